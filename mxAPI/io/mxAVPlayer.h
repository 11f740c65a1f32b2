#pragma once

#include "mxCriticalSection.h"
#include "mxGLContext.h"
#include "mxGeometry.h"
#include "mxTexObj.h"

#include <atomic>
#include <cstdint>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVCodec;
struct AVPacket;
struct AVFrame;
struct SwrContext;
struct SwsContext;
struct sample_header;
class mxFile;
class mxThread;
class mxTimer;
class mxEBuffer;
class mxAudioClient;
class mxAudioOut;
class mxTCClock;

// The one lock around every FFmpeg open, stream-information and close call
// of the engine; decoding runs outside it.
extern mxCriticalSection g_AVCodecLock;

// The planes of one planar frame slot and their textures.
struct _planarBuf {
    int32_t planeCount = 0;
    uint32_t textures[4] = {uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1)};
    uint8_t* planes[4] = {};
    int32_t lineBytes[4] = {};
    int32_t texWidths[4] = {};
    int32_t rows[4] = {};
    int32_t planeBytes[4] = {};
    int32_t bytesPerSample = 1;
    uint8_t* memory = nullptr;
    int32_t memoryBytes = 0;
    int32_t uploadState = 0; // 0 textures read planes; 3 buffers mapped, empty; 4 filled, to upload
    void* mapped[4] = {};
    uint32_t pixelBuffers[4] = {};
    int32_t buffersMapped = 0;
};

// One slot of the decoded-frame queue.
struct _inputFrame {
    uint8_t* pixels = nullptr; // packed UYVY picture (null for planar slots)
    _planarBuf* planar = nullptr;
    int32_t isPlanar = 0;
    int32_t byteSize = 0;
    int32_t width = 0, height = 0;
    int32_t index = 0;
    int32_t field = 0;
    double time = 0;
    int32_t bytesPerPixel = 2;
    uint32_t texture = 0;
};

// One entry of the packet pool.
struct _packetRecord {
    AVPacket* packet = nullptr;
    int32_t inUse = 0;
    int32_t discontinuity = 0;
};

// Plays one movie file (video with any number of audio tracks) as a texture
// object of the compositor. Three worker threads demux, decode the video into
// frame slots and decode and resample the audio into the queues of one client
// of the renderer's audio mixer, whose clock paces the pictures. Each Render
// chooses the frame for the clock, uploads it and converts it to RGBA on the
// GPU, then draws the object as the base class does.
//
// Player states: 1 playing, 3 stopped, 4 seeking, 5 seek requested, 6 seek
// acknowledged, 7 paused, 99 quit, 100 thread ended. Playback behaviour at
// the end of the range: 1 loops back to the in point, anything else pauses.
class mxAVPlayer : public mxTexObj {
public:
    static constexpr int MaxAudioStreams = 20;

    mxAVPlayer(const char* path, mxGLContextObj context);
    ~mxAVPlayer() override;

    // ---- texture object ----
    int ReleaseGL() override;
    void Render(double time, int fieldParity) override;
    bool FillsFrameOpaque(double time, int width, int height) const override;
    using mxTexObj::Create;
    // Places the object: position, size, rotation and crop rectangle.
    int Create(int x, int y, int width, int height, float rotation, float c0, float c1, float c2, float c3);

    // ---- opening ----
    // 0, -1 when the file cannot be opened, or a negative FFmpeg code.
    int Open(const char* path, int fieldOverride);

    // ---- transport ----
    void* Play();
    int Pause();
    int Stop();
    int TogglePlayPause();
    int Seek(double time, int param);
    int SeekFrame(long long frame);
    void* StepForward();
    void* StepBackward();
    int SkipForward();
    int SkipBackward();
    void Preroll();
    int IsBuffered();
    int SetInOut(double in, double out);
    int SetInPoint(double in);
    int SetOutPoint(double out);
    double GetInPoint() const { return inPoint; }
    double GetOutPoint() const { return outPoint; }
    int SetPlaybackBehavior(int behavior);
    int GetPlaybackBehavior() const { return playbackBehavior; }
    int SetMaster(mxAVPlayer* master, double offset);
    int IgnoreTimecode(bool ignore);
    int ShowQ(int show);

    // ---- queries ----
    int GetState();
    bool VerifyState(int s);
    double GetCurPos();
    double GetRemaining();
    double GetDuration() const { return duration; }
    long long GetCurFrame();
    float GetFPS() const { return float(fps); }
    void GetCodecType(char* out);
    void GetWidthHeight(int* w, int* h);
    int GetNumAudioChannels() const { return numAudioChannels; }
    const char* GetFilename() const { return fileName; }
    mxAudioClient* GetAudio() const { return client; }
    // "hh:mm:ss;ff" of t at the file's frame rate.
    void FormatTime(char* out, double t);
    int GetCurPosString(char* out);
    int GetRemainingString(char* out);
    int GetDurationString(char* out);
    int IsAudioStream(int streamIndex);
    double GetStartTimecode() const { return startTimecode; }
    int HasTimecode() const { return hasTimecode; }
    int GetFieldMode() const { return fieldMode; }

    // ---- clock, levels and rate ----
    double GetCurTime();
    double GetAudioTime();
    int SetAudioDelay(double seconds);
    double GetAudioDelay() const { return audioDelay; }
    void SetExternalClock(mxTCClock* clock);
    mxTCClock* GetExternalClock() const { return externalClock; }
    void SetPlayRate(float rate);
    float GetPlayRate() const { return float(playRate); }
    void SetAudioOffset();
    void AdjustAudioOffset(double d);
    void SetDefaultAudioLevel(float v);
    int SetAudioLevel(float v);
    float GetAudioLevel() const { return level; }
    void FadeAudio(double f);
    int SetAudioRamps(double rampIn, double rampOut);
    int SetAudioFade(double start, double length);
    void GetCurLevels(double* levels);
    void CalcFPS();
    float GetMeasuredFPS() const { return measuredFps; }
    // Decoded frames not shown because the clock had passed them (any thread).
    long long FramesSkippedLate() const { return framesSkippedLate.load(); }

    // ---- colour adjustment (stored) ----
    int SetHue(float degrees);
    int SetSaturation(float v);
    int SetContrast(float v);
    int SetBrightness(float v);
    void SetShaders(void* a, void* b);

    // Chooses the frame to show at the render time in *time: the slot index,
    // or -1 when the frame on screen stays.
    int GetFrame(int* width, int* height, int* displayWidth, int* displayHeight, int* state, double* time,
                 _inputFrame** frame);

    // ---- set by the creator before Open: `audioOut` (the renderer's mixer,
    // not owned), `display`, `frameRate` of the base, and ----
    // Smaller queues for a low-priority player (thumbnails).
    int smallQueues = 0;
    // 0 converts every frame in its own pass even where the object's draw
    // could convert it (the tests compare the two).
    int allowDirectDraw = 1;

    // ---- the pixel-format table ----
    // 1 for the formats the GPU converts from planes (sets the description
    // below, which the decoder thread reads: Open's to call once it plays).
    int IsPlanar(int pixelFormat);
    static int IsProRes(int pixelFormat);
    // The decoder's thread count for a pixel format (0: FFmpeg's choice).
    static int DecoderThreads(int pixelFormat);
    int planarKind = 1;   // 0 10-bit YUV, 1 8-bit YUV, 2 10-bit YUVA, 3 8-bit YUVA, 4 packed RGB with alpha
    int packedOrder = 0;  // kind 4: 0 BGRA, 1 ARGB, 2 RGBA, 3 ABGR
    int opaqueRGB = 0;    // kind 4 whose fourth byte is unused (BGR0 and the like)
    int bytesPerSample = 1;
    int planeCount = 1;
    float chromaHeightFactor = 1.0f, chromaWidthFactor = 1.0f;

    // Fills width x height x 2 bytes with UYVY black (nothing below 2 pixels).
    static void ClearFrame(uint32_t* buffer, int width, int height);

    // ---- internals shared by the worker threads and the tests ----
    int SetState(int s);
    int StartMainThreads();
    int StopMainThreads();
    void ShutdownAudio();
    int FlushAudioVideoBufs();
    int CleanupVideoResources();
    void HandleEnd();
    void StartAudioUnits();
    void StopAudioUnits();

    // The decoded-frame queue (null before Open) and its slot count.
    mxEBuffer* FrameQueue() const { return frameQueue; }
    int VideoPacketQueueSize() const { return videoQueueSize; }
    int AudioPacketQueueSize() const { return audioQueueSize; }
    int NumAudioStreams() const { return numAudioStreams; }
    int Opened() const { return opened; }
    int PixelFormat() const { return pixelFormat; }
    int HasAlpha() const { return hasAlpha; }
    int DisplayWidth() const { return displayWidth; }
    int DisplayHeight() const { return displayHeight; }
    double FrameDuration() const { return frameDuration; }
    int FrameDoubling() const { return frameDoubling; }
    double Position() const { return position; }
    unsigned CurrentTarget() const { return targets[currentTarget]; }
    // 1 while the frame is converted by the object's own draw.
    int DrawsDirect() const { return drawingDirect; }

    mxThread* DemuxThread() const { return demuxThread; }
    mxThread* DecodeThread() const { return decodeThread; }
    mxThread* AudioThread() const { return audioThread; }

    // Worker loops (thread entries call these).
    void DeMuxer();
    void DecodeVideo();
    void ProcessAudio();

    // FFmpeg I/O callbacks over `file`.
    int ReadPacket(uint8_t* buffer, int size);
    int64_t SeekFile(int64_t offset, int whence);

private:
    // Conversion and upload.
    int InitTransferMemory(int width, int height);
    int CopyVideoFrame(_inputFrame* slot, AVFrame* frame, int field);
    int CopyVideoFrame2(_inputFrame* slot, AVFrame* frame, int field);
    int CopyVideoFramePlanar(_inputFrame* slot, AVFrame* frame);
    _planarBuf* CreatePlanarMem(AVFrame* frame);
    int CreatePlanarTex(_planarBuf* buffer);
    void InitTransferTex(int width, int height);
    void InitConversionFBO(int width, int height);
    void BuildConversionPrograms();
    void UploadFrame(_inputFrame* frame, bool upload = true);
    bool drawsDirect(double time) const;
    void setDirect(bool on);
    void DrawConversion(unsigned program, int vScaleLocation, int hScaleLocation);
    int ReleaseGLResources();
    void FreeFrameMemory();
    void demuxSeek();
    void readOnePacket(int* videoFlag, int* audioFlags);
    bool makeResampler(int track, double rate);
    void fillSilence(int track, sample_header** block, double gap);
    void resetClockMarkers();
    // Decoder thread: how far the clock is past a decoded frame's time while
    // the movie plays at the clock, else 0.
    double lateness(double frameTime);
    long long landedFrame();
    void deleteQueues();
    void setupAudioQueues();

    // file
    char fileName[1028] = {};
    mxFile* file = nullptr;
    AVFormatContext* formatCtx = nullptr;
    AVIOContext* ioCtx = nullptr;
    uint8_t* ioBuffer = nullptr;
    int ioBufferSize = 0x8000;

    // video
    int videoStream = -1;
    AVCodecContext* videoCodecCtx = nullptr;
    const AVCodec* videoDecoder = nullptr;
    char codecName[128] = "Unknown";
    int pixelFormat = -1;
    int displayWidth = 0, displayHeight = 0;
    int hasAlpha = 0;
    int oddWidth = 0;
    double fps = 29.97;
    double frameDuration = 1.0 / 29.97;
    int frameDoubling = 0;
    int fieldOverride = 0;
    int colourMatrix = 0; // 0 BT.601, 1 BT.709
    int fullRange = 0;

    // audio
    int audioStreams[MaxAudioStreams] = {};
    AVCodecContext* audioCodecCtx[MaxAudioStreams] = {};
    SwrContext* resampler[MaxAudioStreams] = {};
    int audioChannels[MaxAudioStreams] = {};
    int numAudioStreams = 0;
    int numAudioChannels = 0;
    int monoDuplicate = 0;
    double maxAudioDuration = 0;
    int outputRate = 48000;
    mxAudioClient* client = nullptr;

    // timecode
    int tcHours = 0, tcMinutes = 0, tcSeconds = 0, tcFrames = 0;
    int hasTimecode = 0;
    char timecodeText[64] = {};
    double startTimecode = 0;
    int ignoreTimecode = 0;
    int showQueue = 0;

    // times
    double duration = 0;
    std::atomic<double> position{0};
    std::atomic<double> seekTarget{0};
    std::atomic<int> seekPending{0};
    int seekParam = 0;
    double seekTime = 0;
    std::atomic<int> seekInProgress{0};
    std::atomic<int> syncFlags{0};
    // Set by the transport's caller, read by the demuxer and decoder threads.
    std::atomic<double> inPoint{0}, outPoint{0};
    std::atomic<int> playbackBehavior{1};
    std::atomic<int> endHandled{0};
    int stepDirection = 0;
    std::atomic<int> looped{0};

    // state
    std::atomic<int> state{7}, decodeState{7}, audioState{7};
    std::atomic<int> opened{0};
    std::atomic<int> decoderRunning{0};
    std::atomic<int> waitingForFirstFrame{1};
    std::atomic<int> showFramesWhilePaused{0};
    std::atomic<int> prerolling{0};
    std::atomic<int> closing{0};
    std::atomic<int> released{0};
    int threadsStarted = 0;
    mxCriticalSection* stateLock;
    mxCriticalSection* decodeLock;
    mxCriticalSection* audioLock;
    mxCriticalSection* seekLock;
    mxThread* demuxThread = nullptr;
    mxThread* decodeThread = nullptr;
    mxThread* audioThread = nullptr;
    mxTimer* timer;
    mxAVPlayer* master;
    double masterOffset = 0;
    mxGLContextObj glContext = nullptr;

    // queues and pools
    mxEBuffer* frameQueue = nullptr;
    mxEBuffer* videoPacketQueue = nullptr;
    mxEBuffer* audioPacketQueue[MaxAudioStreams] = {};
    mxEBuffer* sampleQueue[MaxAudioStreams] = {};
    mxEBuffer* duplicateQueue = nullptr;
    sample_header* sampleBlocks[MaxAudioStreams] = {};
    sample_header* duplicateBlocks = nullptr;
    _packetRecord* packetRecords = nullptr;
    AVPacket* readPacket = nullptr; // the demuxer's
    int packetCount = 0;
    int videoQueueSize = 0, audioQueueSize = 0;
    int videoRecordsPending = 0;
    int frameSlots = 0;
    int skipCounter[MaxAudioStreams] = {};
    double trackEndTime[MaxAudioStreams] = {};
    std::atomic<int> videoSkip{0};
    std::atomic<int> dropNextFrame{0};
    // The clock read for the last frame taken (render thread; the decoder
    // reads it), kNoClockSeen after a seek, a loop or a restart.
    static constexpr double kNoClockSeen = -1e9;
    std::atomic<double> clockSeen{kNoClockSeen};
    // Frames the decoder let go because the clock had passed them.
    std::atomic<long long> framesSkippedLate{0};
    std::atomic<double> lastVideoPacketTime{1.5};
    std::atomic<double> playRate{1.0};
    double resamplerRate = 1.0;
    double trackRate[MaxAudioStreams] = {}; // the rate each track's resampler was made for
    std::atomic<double> resamplerDelay{0};

    // clock and selection
    double audioDelay = 0;
    mxTCClock* externalClock = nullptr;
    float level = 1.0f;
    float defaultLevel = 1.0f;
    double fadeInEnd = 0, fadeOutStart = 0, fadeOutEnd = 0;
    double rampInDuration = 0, rampOutDuration = 0;
    double lastClock = -10, lastFrameTime = -10;
    int videoWrapped = 0, clockWrapped = 0;
    std::atomic<int> firstFrameAfterSeek{0};
    _inputFrame* currentFrame = nullptr;
    int64_t intervals[120] = {};
    int64_t intervalSum = 0;
    int intervalIndex = 0;
    int64_t lastTakeTime = -1;
    float measuredFps = 60.0f;

    // conversion
    _inputFrame* frames = nullptr;
    uint8_t* frameMemory = nullptr;
    SwsContext* converter = nullptr;
    int converterFailed = 0;
    unsigned* slotTextures = nullptr;
    int conversionWidth = 0;
    unsigned conversionFramebuffer = 0;
    unsigned targets[2] = {0, 0};
    int currentTarget = 0;
    unsigned convVao = unsigned(-1), convVbo = unsigned(-1);
    mx_matrix convMatrix{};
    unsigned progressiveProgram = 0, evenFieldProgram = 0, oddFieldProgram = 0;
    // The planes drawn straight onto the frame by the object's own draw,
    // converted on the way (progressive planar video at the frame's size,
    // shown still, no effects): no conversion pass, no intermediate target.
    unsigned directProgram = 0;
    int directVScale = -1, directHScale = -1;
    int drawingDirect = 0;
    int evenVScale = -1, oddVScale = -1, evenHScale = -1, oddHScale = -1;
    float hueCos = 1, hueSin = 0, saturation = 1, contrast = 1, brightness = 0;
    int adjustChanged[2] = {0, 0};
    int adjustEnabled = 0;
    void* shaderA = nullptr;
    void* shaderB = nullptr;
    char durationText[16] = "00:00:00";
};
