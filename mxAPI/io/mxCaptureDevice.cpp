/*
 * Puts three kinds of video source behind one wrapper that holds a type and one shared pointer per
 * kind. The static functions ask each backend for its devices and fill in the type together with
 * the matching pointer. The accessors then choose by type and forward to that backend, so the two
 * must agree. A wrapper can exist with no device behind it, which is why the accessors test the
 * pointer as well.
 */
#include "mxCaptureDevice.h"

#include "mxCaptureDeviceBM.h"
#include "mxCaptureDeviceSyphon.h"

mxCaptureDevice::mxCaptureDevice() = default;
mxCaptureDevice::~mxCaptureDevice() = default;

std::vector<std::shared_ptr<mxCaptureDevice>> mxCaptureDevice::devicesWithMediaType(const char* mediaType)
{
    std::vector<std::shared_ptr<mxCaptureDevice>> out;
    // Only a starting capacity; the list grows past 15 when more devices are found.
    out.reserve(15);
    for (const mxAVCaptureDevice& d : mxAVCaptureDevice::devicesWithMediaType(mediaType)) {
        if (d.localizedName == "Blackmagic")
            continue;
        auto c = std::make_shared<mxCaptureDevice>();
        c->type = AVFoundation;
        // The wrapper owns its own copy of the record, so it does not depend on the list being
        // walked.
        c->av = std::make_shared<mxAVCaptureDevice>(d);
        out.push_back(c);
    }
    for (auto& d : mxCaptureDeviceBM::devicesWithMediaType(mediaType)) {
        auto c = std::make_shared<mxCaptureDevice>();
        c->type = DeckLink;
        c->bm = d;
        out.push_back(c);
    }
    for (auto& d : mxCaptureDeviceSyphon::devicesWithMediaType(mediaType)) {
        auto c = std::make_shared<mxCaptureDevice>();
        c->type = Syphon;
        c->syphon = d;
        out.push_back(c);
    }
    return out;
}

std::shared_ptr<mxCaptureDevice> mxCaptureDevice::defaultDeviceWithMediaType(const char* mediaType)
{
    auto c = std::make_shared<mxCaptureDevice>();
    c->type = AVFoundation;
    // The wrapper is returned whatever the lookup gives; callers use isValid to learn whether a
    // device was found.
    c->av = mxAVCaptureDevice::defaultDeviceWithMediaType(mediaType);
    return c;
}

std::shared_ptr<mxCaptureDevice> mxCaptureDevice::deviceWithUniqueID(const char* uniqueId, int videoFormat)
{
    auto c = std::make_shared<mxCaptureDevice>();
    // The first backend that knows the id wins: cameras, then DeckLink, then Syphon. A failed
    // lookup leaves its pointer null, so at most one pointer is set at the end.
    if ((c->av = mxAVCaptureDevice::deviceWithUniqueID(uniqueId))) {
        c->type = AVFoundation;
        return c;
    }
    if ((c->bm = mxCaptureDeviceBM::deviceWithUniqueID(uniqueId, videoFormat))) {
        c->type = DeckLink;
        return c;
    }
    c->type = Syphon;
    c->syphon = mxCaptureDeviceSyphon::deviceWithUniqueID(uniqueId, videoFormat);
    return c;
}

bool mxCaptureDevice::isValid() const
{
    // Tests the pointers and not the type, because a new wrapper already has type 0 while it holds
    // no device.
    return av || bm || syphon;
}

std::shared_ptr<mxAVCaptureDevice> mxCaptureDevice::avDevice() const
{
    return type == AVFoundation ? av : nullptr;
}

std::shared_ptr<mxCaptureDeviceBM> mxCaptureDevice::bmDevice() const
{
    return type == DeckLink ? bm : nullptr;
}

std::shared_ptr<mxCaptureDeviceSyphon> mxCaptureDevice::syphonDevice() const
{
    return type == Syphon ? syphon : nullptr;
}

std::string mxCaptureDevice::localizedName() const
{
    // A known kind without a device gives an empty string, so only a type outside the enum reaches
    // the default text. The two getters below follow the same rule.
    switch (type) {
    case AVFoundation: return av ? av->localizedName : std::string();
    case DeckLink: return bm ? bm->localizedName() : std::string();
    case Syphon: return syphon ? syphon->localizedName() : std::string();
    default: return "Unknown type";
    }
}

std::string mxCaptureDevice::uniqueID() const
{
    switch (type) {
    case AVFoundation: return av ? av->uniqueID : std::string();
    case DeckLink: return bm ? bm->uniqueID() : std::string();
    case Syphon: return syphon ? syphon->uniqueID() : std::string();
    default: return "Unknown type";
    }
}

std::string mxCaptureDevice::modelID() const
{
    switch (type) {
    case AVFoundation: return av ? av->modelID : std::string();
    case DeckLink: return bm ? bm->modelID() : std::string();
    case Syphon: return syphon ? syphon->modelID() : std::string();
    default: return "Unknown type";
    }
}

std::vector<std::string> mxCaptureDevice::videoFormats() const
{
    if (type != DeckLink || !bm)
        return {};
    // The modes are looked up by the device's display name, not by its unique id.
    return mxCaptureDeviceBM::videoFormatsForDevice(bm->displayName.c_str());
}

int mxCaptureDevice::getWidth() const
{
    // Sizes come from the DeckLink object alone; 0 means not available here, as for a camera or
    // Syphon source.
    return type == DeckLink && bm ? bm->width : 0;
}

int mxCaptureDevice::getHeight() const
{
    return type == DeckLink && bm ? bm->height : 0;
}

int mxCaptureDevice::getStride() const
{
    return type == DeckLink && bm ? bm->stride : 0;
}
