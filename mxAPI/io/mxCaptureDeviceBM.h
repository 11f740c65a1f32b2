#pragma once

#include <memory>
#include <string>
#include <vector>

// The description of a DeckLink input (names only), found through the
// DeckLink API.
class mxCaptureDeviceBM {
public:
    // Every device with an input; empty when there is no DeckLink driver.
    static std::vector<std::shared_ptr<mxCaptureDeviceBM>> devicesWithMediaType(const char* mediaType);
    // The in-use description with that display name (counted again), else a
    // new one from the devices; null when none matches.
    static std::shared_ptr<mxCaptureDeviceBM> deviceWithUniqueID(const char* uniqueId, int videoFormat);
    // The mode names of the device with that display name, in its order.
    static std::vector<std::string> videoFormatsForDevice(const char* displayName);

    std::string localizedName() const { return displayName; }
    std::string uniqueID() const { return displayName; }
    std::string modelID() const { return modelName; }

    std::string displayName;
    std::string modelName;
    int refCount = 0;
    int width = 0, height = 0, stride = 0, videoFormatIndex = 0;
};
