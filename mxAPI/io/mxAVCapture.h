#pragma once

#include "mxGLContext.h"

#include <atomic>
#include <string>
#include <thread>

class mxCriticalSection;
class mxPBuffer;
struct _dlinputFrame;

// An open capture session: BGRA video frames as GL textures through a frame
// queue of 4 slots, and 16-bit stereo audio at 48 kHz that travels with the
// next video frame. Video comes from a video4linux2 device, sound from an
// ALSA capture device, both read through libavdevice on the session's own
// threads.
class mxAVCapture {
public:
    static constexpr int QueueSlots = 4;
    static constexpr int AudioChunk = 65536;

    mxAVCapture();
    ~mxAVCapture();
    mxAVCapture(const mxAVCapture&) = delete;
    mxAVCapture& operator=(const mxAVCapture&) = delete;

    // Opens the listed video device with that identifier, with the listed
    // sound device audioId when there is one.
    void create(const char* videoId, const char* audioId, mxGLContextObj context);
    void close();

    // The session on FFmpeg input formats and URLs; create() uses it with
    // "video4linux2" and "alsa". 0, or -1 when the video input did not open.
    int openSource(const char* videoFormat, const char* videoUrl, const char* audioFormat, const char* audioUrl,
                   mxGLContextObj context);

    // Frames published so far.
    int FramesDelivered() const { return framesDelivered.load(); }

    unsigned char* mAudioBuffer = nullptr;
    int mAudioBufferMaxSize = 0;
    int mAudioBufferCurrentSize = 0;
    mxCriticalSection* mAudioLock;
    mxPBuffer* mVideoQueue = nullptr;
    _dlinputFrame* mInputFrames = nullptr;
    mxGLContextObj mContext = nullptr;

private:
    struct Input;
    void videoLoop();
    void audioLoop();
    void appendAudio(const unsigned char* data, int bytes);

    Input* video = nullptr;
    Input* audio = nullptr;
    std::thread videoThread;
    std::thread audioThread;
    std::atomic<bool> running{false};
    std::atomic<int> framesDelivered{0};
    bool sessionOpen = false;
};
