#pragma once

#include "mxAPIExport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Media types of the capture devices.
inline constexpr const char* mxMediaTypeVideo = "vide";
inline constexpr const char* mxMediaTypeAudio = "soun";

// A camera, capture card or sound input of the system: video4linux2 devices
// for video and ALSA capture devices for sound, listed through libavdevice.
struct MXAPI_EXPORT mxAVCaptureDevice {
    std::string uniqueID;      // the device node or ALSA name the input opens
    std::string localizedName; // the name shown to the user
    std::string modelID;
    std::string mediaType;     // mxMediaTypeVideo or mxMediaTypeAudio

    static std::vector<mxAVCaptureDevice> devicesWithMediaType(const char* mediaType);
    static std::shared_ptr<mxAVCaptureDevice> defaultDeviceWithMediaType(const char* mediaType);
    // The listed device of either type with that identifier, or null.
    static std::shared_ptr<mxAVCaptureDevice> deviceWithUniqueID(const char* uniqueId);

    // Replaces the system's device list (an empty function restores it);
    // lets the engine be driven by a device model in tests.
    using Lister = std::function<std::vector<mxAVCaptureDevice>(const char* mediaType)>;
    static void SetLister(Lister lister);
};
