#pragma once

#include "mxGLContext.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mxCriticalSection;
class mxEBuffer;
class mxStreamWriter;
class mxTimer;
struct _dlinputFrame;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Records frames to a movie: takes 4:2:2 frame records ('2vuy', Cb Y0 Cr Y1)
// from the renderer's queue on the "mediaEncoder" thread, reads each one
// back from its GL texture when it has one, compresses it with FFmpeg
// (prores for ProRes, libx264 for H.264) and hands the packets and the
// frame's audio to the movie writer. The compressor is fed on a thread of
// its own from a short queue of converted frames, so that the renderer's
// slots free up while it is busy.
class mxMediaEncoder {
public:
    explicit mxMediaEncoder(const char* installPath);
    ~mxMediaEncoder();
    mxMediaEncoder(const mxMediaEncoder&) = delete;
    mxMediaEncoder& operator=(const mxMediaEncoder&) = delete;

    int Create(const char* path);
    void EnableAudioMonitor(int flag) { audioMonitor = flag; }
    int Init(int width, int height, double frameRate, int interlaced, int channels, int duration, int codecType);
    // Why the last Init failed: the system's error number when the file
    // could not be made (else 0) and the message logged.
    int ErrorNumber() const { return errorNumber; }
    const std::string& ErrorText() const { return errorText; }
    // Both may be set while the encoder thread runs (it takes them under the lock).
    void SetInput(mxEBuffer* queue);
    // The renderer's context; the encoder thread reads back on a clone of it.
    void SetContext(mxGLContextObj context);
    int Start();
    // What the take holds after its last frame record: frame periods for
    // which the last frame is repeated, and the sound mixed in them (16-bit
    // stereo). Written when the file is finished; set before Stop.
    void SetTail(int periods, std::vector<int16_t> sound);
    int Stop();
    int End();
    int Preview();
    static int HasH264HardwareEncoder();
    double GetCurTime() const { return frameTime - startTime; }
    double GetDuration() const;
    int GetRepeatedFrames();
    long long CalcFileSize(int codec, double seconds) const;
    void RenderPreview() {}
    static void CopyConvert(const uint32_t* samples, float* first, float* second, int count);
    // The expected compressed frame size; false for an unknown codec.
    static bool SetCodec(int codecType, int width, int height, int* frameBytes);

    int State() const;
    int FramesWritten() const { return framesWritten.load(); }
    // Converts the next queued frame and hands it to the compressor: 1 done,
    // 0 nothing came, -1 no queue.
    int Encode();
    // Tests: every frame handed to the compressor waits this long first, as
    // an encoder that cannot keep up would.
    static void SetCompressDelayForTesting(int milliseconds);

private:
    // A converted frame (a reference to it) and the audio that came with it.
    struct Pending {
        AVFrame* frame = nullptr;
        AVFrame* source = nullptr; // the one of frames it refers to
        std::vector<int16_t> audio;
        int audioFrames = 0;
        double timeOfDay = 0;
    };
    static constexpr size_t MaxPending = 12;

    void threadLoop();
    void feedLoop();
    void feed(Pending& item);
    void queue(Pending item);
    void waitFed();
    int openCodec();
    void closeCodec();
    AVFrame* newFrame();
    void convert(const _dlinputFrame* record);
    int drain(bool flushing);
    void handlePacket(AVPacket* packet);

    std::string path;
    std::string resources;
    int errorNumber = 0;
    std::string errorText;
    int width = 0, height = 0;
    double frameRate = 30;
    int codecType = 1;
    int frameBytes = 0;
    int channels = 2;
    mxStreamWriter* writer = nullptr;
    mxEBuffer* input = nullptr;              // under lock
    mxGLContextObj sharedContext = nullptr;  // under lock
    mxGLContextObj context = nullptr;
    int state = 0;
    std::atomic<int> recording{0};
    double frameTime = -1, startTime = 0, frameStep = 1.01 / 30;
    std::thread thread;
    mxCriticalSection* lock;
    mxTimer* timer;
    std::atomic<int> repeatedFrames{0};
    int audioMonitor = 1;
    AVCodecContext* codec = nullptr;
    // The frame being filled, one of frames; the encoder holds the others
    // until it is done with them.
    static constexpr size_t MaxFrames = 64;
    AVFrame* frame = nullptr;
    std::vector<AVFrame*> frames;
    AVPacket* packet = nullptr;
    double timeOfDay = 0;
    bool haveParameterSets = false;
    std::vector<unsigned char> nal;
    std::atomic<int> framesWritten{0};
    // Frame times (the compressor's time base) whose frames stand for more
    // than one frame period, with the repeats they need (under repeatLock).
    std::map<int64_t, int> repeatsAt;
    std::mutex repeatLock;
    int tailPeriods = 0;               // under lock
    std::vector<int16_t> tailSound;    // under lock
    std::deque<Pending> pending;
    int pendingCount = 0;  // queued or being fed
    // The frames whose picture is queued or being fed: the converter fills
    // none of them until the feeder has handed it back here (FFmpeg's own
    // reference counts say when the compressor let go, but through atomics
    // the sanitizer cannot see).
    std::vector<AVFrame*> framesInFlight;
    bool feederStop = false;
    std::mutex pendingLock;
    std::condition_variable pendingReady, pendingDone;
};
