/*
 * Finds DeckLink devices that have an input and hands out plain descriptions of them, identified
 * by display name. The static queries reach the hardware through forEachInput, which owns the
 * iterator and the interface references, so a visitor may use its pointers only until it returns.
 * A description holds copied strings and no device reference. deviceWithUniqueID first looks in a
 * shared in-use list guarded by inUseMutex; the other queries describe the devices afresh on each
 * call.
 */
#include "mxCaptureDeviceBM.h"

#include "mxDeckLinkAPI.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex inUseMutex;
// The list is built on first use. Callers hold inUseMutex while they use it, and its shared
// pointers keep a description alive after the users have dropped theirs.
std::vector<std::shared_ptr<mxCaptureDeviceBM>>& inUse()
{
    static std::vector<std::shared_ptr<mxCaptureDeviceBM>> list;
    return list;
}

// Takes ownership of the string: it is copied, then freed whatever the result code says. A failed
// read gives an empty name.
std::string takeName(HRESULT r, char* name)
{
    std::string s = r == S_OK && name ? name : "";
    std::free(name);
    return s;
}

// Calls visit for every device that has an input interface; false without a driver.
template <typename F> bool forEachInput(F visit)
{
    IDeckLinkIterator* iterator = CreateDeckLinkIteratorInstance();
    if (!iterator)
        return false;
    IDeckLink* device = nullptr;
    bool more = true;
    while (more && iterator->Next(&device) == S_OK && device) {
        void* input = nullptr;
        if (device->QueryInterface(IID_IDeckLinkInput, &input) == S_OK && input) {
            // A visitor returns false to end the walk. The releases below still run for that
            // device before the loop tests the flag.
            more = visit(device, static_cast<IDeckLinkInput*>(input));
            static_cast<IDeckLinkInput*>(input)->Release();
        }
        device->Release();
        device = nullptr;
    }
    iterator->Release();
    return true;
}

std::shared_ptr<mxCaptureDeviceBM> describe(IDeckLink* device)
{
    auto d = std::make_shared<mxCaptureDeviceBM>();
    char* name = nullptr;
    HRESULT r = device->GetDisplayName(&name);
    d->displayName = takeName(r, name);
    name = nullptr;
    r = device->GetModelName(&name);
    d->modelName = takeName(r, name);
    return d;
}
} // namespace

std::vector<std::shared_ptr<mxCaptureDeviceBM>> mxCaptureDeviceBM::devicesWithMediaType(const char*)
{
    std::vector<std::shared_ptr<mxCaptureDeviceBM>> out;
    forEachInput([&](IDeckLink* device, IDeckLinkInput*) {
        out.push_back(describe(device));
        return true;
    });
    return out;
}

std::shared_ptr<mxCaptureDeviceBM> mxCaptureDeviceBM::deviceWithUniqueID(const char* uniqueId, int videoFormat)
{
    if (!uniqueId)
        return nullptr;
    // Held across the device search too, so two callers asking for the same name cannot both add
    // an entry.
    std::lock_guard<std::mutex> hold(inUseMutex);
    for (auto& d : inUse()) {
        if (d->displayName == uniqueId) {
            // The description is shared, so a new format reaches all its holders: a request with
            // format 3 and then one with 5 leave one object with format 5 and refCount 2.
            ++d->refCount;
            if (d->videoFormatIndex != videoFormat)
                d->videoFormatIndex = videoFormat;
            return d;
        }
    }
    std::shared_ptr<mxCaptureDeviceBM> found;
    forEachInput([&](IDeckLink* device, IDeckLinkInput*) {
        auto d = describe(device);
        d->videoFormatIndex = videoFormat;
        if (d->displayName == uniqueId) {
            found = d;
            // Stops at the first match; of two devices with the same display name the earlier one
            // wins.
            return false;
        }
        return true;
    });
    if (found) {
        found->refCount = 1;
        inUse().push_back(found);
    }
    return found;
}

std::vector<std::string> mxCaptureDeviceBM::videoFormatsForDevice(const char* displayName)
{
    std::vector<std::string> names;
    if (!displayName)
        return names;
    forEachInput([&](IDeckLink* device, IDeckLinkInput* input) {
        if (describe(device)->displayName != displayName)
            return true;
        IDeckLinkDisplayModeIterator* modes = nullptr;
        if (input->GetDisplayModeIterator(&modes) == S_OK && modes) {
            IDeckLinkDisplayMode* mode = nullptr;
            while (modes->Next(&mode) == S_OK && mode) {
                char* name = nullptr;
                HRESULT r = mode->GetName(&name);
                if (r == S_OK && name)
                    names.push_back(name);
                std::free(name);
                mode->Release();
                mode = nullptr;
            }
            modes->Release();
        }
        return false;
    });
    return names;
}
