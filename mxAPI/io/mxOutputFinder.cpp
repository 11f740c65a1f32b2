/*
 * Builds the list of outputs that a program can choose from and deletes them together with itself.
 * FindDevices runs the searches, and each result goes through append, which takes ownership;
 * GetDevice then hands out borrowed pointers by index.
 */
#include "mxOutputFinder.h"

#include "mxBaseOutput.h"
#include "mxDeckLinkAPI.h"
#include "mxDecklinkOutput.h"
#include "mxDisplayList.h"
#include "mxMessage.h"
#include "mxNDIOutput.h"
#include "mxNDIRuntime.h"

#include <cstdio>
#include <cstdlib>

mxOutputFinder::mxOutputFinder()
{
    mxMessage(2, "Using %s", mxNDIVersionText());
}

mxOutputFinder::~mxOutputFinder()
{
    for (int i = 0; i < count; ++i)
        delete outputs[i];
    std::free(outputs);
}

void mxOutputFinder::append(mxBaseOutput* output)
{
    auto* grown = static_cast<mxBaseOutput**>(std::realloc(outputs, sizeof(mxBaseOutput*) * size_t(count + 1)));
    // The old list stays valid when realloc fails, so only the new output is lost.
    if (!grown) {
        delete output;
        return;
    }
    outputs = grown;
    outputs[count++] = output;
}

int mxOutputFinder::FindDevices()
{
    // Room for eight displays, as the window system's list gives them.
    mxDisplayInfo displays[8];
    const int total = mxGetActiveDisplayList(displays, 8);
    for (int i = 0; i < total && i < 8; ++i) {
        auto* display = new mxBaseOutput;
        display->type = 1;
        std::snprintf(display->name, sizeof(display->name), "Display-%d", i);
        float rate = displays[i].refreshRate;
        // The negated test also catches a NaN rate, which fails both comparisons.
        if (!(rate >= 23.0f && rate <= 240.0f))
            rate = 60.0f;
        display->AddMode(displays[i].width, displays[i].height, rate);
        append(display);
    }
    FindDecklink();
    FindNDI();
    return count;
}

mxBaseOutput* mxOutputFinder::GetDevice(int i)
{
    if (i < 0 || i >= count)
        return nullptr;
    return outputs[i];
}

int mxOutputFinder::FindDecklink()
{
    mxMessage(1, "FindDeckLink start");
    // With a null iterator the DeckLink search adds nothing, and this is not treated as an error.
    if (IDeckLinkIterator* iterator = CreateDeckLinkIteratorInstance()) {
        IDeckLink* device = nullptr;
        while (iterator->Next(&device) == S_OK && device) {
            auto* output = new mxDecklinkOutput;
            output->BuildDevice(device);
            append(output);
            device = nullptr;
        }
        iterator->Release();
    }
    mxMessage(1, "FindDeckLink done");
    return 0;
}

int mxOutputFinder::FindNDI()
{
    // Listed without asking whether the NDI runtime is there; that shows only when SetMode is
    // called.
    auto* ndi = new mxNDIOutput;
    ndi->BuildDevice(nullptr);
    append(ndi);
    return 0;
}
