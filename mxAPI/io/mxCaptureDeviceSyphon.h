#pragma once

#include "mxGLContext.h"

#include <memory>
#include <string>
#include <vector>

class mxPBuffer;
struct _dlinputFrame;
struct mxSyphonServerDescription;

// A Syphon source: its description while listing and, once opened, the
// client that receives the server's frames as GL textures.
class mxCaptureDeviceSyphon {
public:
    static constexpr int QueueSlots = 4;

    mxCaptureDeviceSyphon() = default;
    ~mxCaptureDeviceSyphon();
    mxCaptureDeviceSyphon(const mxCaptureDeviceSyphon&) = delete;
    mxCaptureDeviceSyphon& operator=(const mxCaptureDeviceSyphon&) = delete;

    static std::vector<std::shared_ptr<mxCaptureDeviceSyphon>> devicesWithMediaType(const char* mediaType);
    static std::shared_ptr<mxCaptureDeviceSyphon> deviceWithUniqueID(const char* uniqueId, int videoFormat);
    // The server whose UUID is the string; false for an empty string or no match.
    static bool syphonServerWithName(const char* uuid, mxSyphonServerDescription* out);

    // Opens the source; without a server of that identifier nothing happens.
    void create(const char* uniqueId, mxGLContextObj context);
    void setupWithContext(mxGLContextObj context);
    // A new frame of the server: its texture into the next queue slot.
    void newFrameAvailable(unsigned texture, int width, int height);

    std::string localizedName() const { return serverName; }
    std::string uniqueID() const { return serverUUID; }
    std::string modelID() const { return serverName; }

    mxPBuffer* mVideoQueue = nullptr;
    _dlinputFrame* mInputFrames = nullptr;
    std::string serverName;
    std::string serverUUID;
    int refCount = 0;
    int mActive = 0;
    mxGLContextObj mContext = nullptr;
    int width = 0, height = 0, stride = 0, videoFormatIndex = 0;
};
