#pragma once

#include "mxAPIExport.h"
#include "mxAVCaptureDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mxCaptureDeviceBM;
class mxCaptureDeviceSyphon;

// One live-video source of any kind, as the application lists and stores
// them: 0 a camera or capture card (video4linux2, with ALSA sound), 1 a
// DeckLink input, 2 a Syphon server.
class MXAPI_EXPORT mxCaptureDevice {
public:
    enum Kind { AVFoundation = 0, DeckLink = 1, Syphon = 2 };

    mxCaptureDevice();
    ~mxCaptureDevice();

    // Cameras of that media type (except one named exactly "Blackmagic"),
    // then every DeckLink input and every Syphon server, whatever the type.
    static std::vector<std::shared_ptr<mxCaptureDevice>> devicesWithMediaType(const char* mediaType);
    static std::shared_ptr<mxCaptureDevice> defaultDeviceWithMediaType(const char* mediaType);
    // Always an object; when nothing matches, its kind is 2 and it is not valid.
    static std::shared_ptr<mxCaptureDevice> deviceWithUniqueID(const char* uniqueId, int videoFormat);

    bool isValid() const;
    int getType() const { return type; }
    std::shared_ptr<mxAVCaptureDevice> avDevice() const;
    std::shared_ptr<mxCaptureDeviceBM> bmDevice() const;
    std::shared_ptr<mxCaptureDeviceSyphon> syphonDevice() const;
    // "Unknown type" for a kind outside 0..2.
    std::string localizedName() const;
    std::string uniqueID() const;
    std::string modelID() const;
    // The DeckLink mode names of a DeckLink input; empty for the other kinds.
    std::vector<std::string> videoFormats() const;
    int getWidth() const;
    int getHeight() const;
    int getStride() const;
    int64_t videoFormatIndex() const { return formatIndex; }
    void setVideoFormatIndex(int64_t index) { formatIndex = index; }

private:
    int type = 0;
    std::shared_ptr<mxAVCaptureDevice> av;
    std::shared_ptr<mxCaptureDeviceBM> bm;
    std::shared_ptr<mxCaptureDeviceSyphon> syphon;
    int64_t formatIndex = 0;
};
