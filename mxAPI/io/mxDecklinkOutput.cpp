/*
 * Prepares a DeckLink device for output and controls its keyer. BuildDevice comes first: it
 * collects the output interface, the optional keyer and the display modes, which the keying
 * methods and the mode list then rely on. A mode's interface and its record are added in the same
 * pass, and a mode without a readable name is skipped before either is stored, so both keep the
 * same index. The destructor releases all the interfaces.
 */
#include "mxDecklinkOutput.h"

#include "mxDeckLinkAPI.h"
#include "mxMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

mxDecklinkOutput::mxDecklinkOutput()
{
    type = 2;
}

mxDecklinkOutput::~mxDecklinkOutput()
{
    for (int i = 0; i < modeSlots; ++i)
        if (displayModes[i])
            displayModes[i]->Release();
    std::free(displayModes);
    if (keyer)
        keyer->Release();
    if (output)
        output->Release();
    if (device)
        device->Release();
}

int mxDecklinkOutput::GetNumModes()
{
    return numModes;
}

int mxDecklinkOutput::SetMode(int i)
{
    return mxBaseOutput::SetMode(i);
}

int mxDecklinkOutput::BuildDevice(IDeckLink* d)
{
    // No reference is added, yet the destructor releases device: the caller's reference passes to
    // this object, even when the result is -1.
    device = d;
    char* displayName = nullptr;
    if (!d || d->GetDisplayName(&displayName) != S_OK || !displayName)
        std::snprintf(name, sizeof(name), "%s", "Unknown DeckLink");
    else
        std::snprintf(name, 255, "%.254s", displayName);
    std::free(displayName);
    mxMessage(1, "Building device for %s", name);
    std::memcpy(deviceName, name, sizeof(deviceName));
    if (!d)
        return -1;

    void* found = nullptr;
    // The keyer is optional; without one the pointer stays null and the keying methods do nothing.
    if (d->QueryInterface(IID_IDeckLinkKeyer, &found) == S_OK && found)
        keyer = static_cast<IDeckLinkKeyer*>(found);
    found = nullptr;
    if (d->QueryInterface(IID_IDeckLinkOutput, &found) != S_OK || !found)
        return -1;
    output = static_cast<IDeckLinkOutput*>(found);

    IDeckLinkDisplayModeIterator* iterator = nullptr;
    if (output->GetDisplayModeIterator(&iterator) != S_OK || !iterator)
        return 0;
    IDeckLinkDisplayMode* mode = nullptr;
    while (iterator->Next(&mode) == S_OK && mode) {
        char* modeName = nullptr;
        if (mode->GetName(&modeName) != S_OK || !modeName) {
            mode->Release();
            continue;
        }
        auto* grownModes = static_cast<IDeckLinkDisplayMode**>(
            std::realloc(displayModes, sizeof(IDeckLinkDisplayMode*) * size_t(numModes + 1)));
        if (!grownModes) {
            std::free(modeName);
            mode->Release();
            break;
        }
        displayModes = grownModes;
        displayModes[numModes] = mode;
        // Set as soon as the interface is stored, before AddMode runs, because the destructor uses
        // this count to release the table.
        modeSlots = numModes + 1;
        BMDTimeValue duration = 0;
        BMDTimeScale scale = 0;
        mode->GetFrameRate(&duration, &scale);
        // A scale of 25000 over a duration of 1000 gives 25 frames a second; a duration of 0 gives
        // 0.
        const float rate = duration > 0 ? float(scale) / float(duration) : 0.0f;
        AddMode(int(mode->GetWidth()), int(mode->GetHeight()), rate);
        mxOutputMode& record = modes[numModes - 1];
        std::snprintf(record.name, sizeof(record.name), "%.62s", modeName);
        record.interlaced = mode->GetFieldDominance() == bmdProgressiveFrame ? 0 : 1;
        std::free(modeName);
    }
    iterator->Release();
    return 0;
}

void mxDecklinkOutput::SetKeyLevel(int level)
{
    // Only the low byte counts: 255 stays 255, but 256 becomes 0 and 300 becomes 44.
    if (keyer)
        keyer->SetLevel(uint8_t(level & 0xFF));
}

void mxDecklinkOutput::EnableKey(int keyMode)
{
    if (!keyer)
        return;
    if (keyMode == 1 || keyMode == 2) {
        keyer->Enable(keyMode == 2);
        // Enabling resets the level to full, so a level meant to last must be set after this call.
        keyer->SetLevel(255);
    } else {
        keyer->Disable();
    }
}
