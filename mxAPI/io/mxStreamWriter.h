#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mxAtom;
class mxCriticalSection;
class mxFile;

// Writes a QuickTime movie: compressed video frames, one timecode sample and
// 16-bit PCM audio at 48000 Hz in one-second chunks, appended by a writer
// thread; the movie header (moov) follows when the file is finalised.
// Codec types: 0 ProRes 4444, 1 422 HQ, 2 422, 3 422 LT, 4 422 Proxy,
// 5 H.264, 6 Motion-JPEG A.
class mxStreamWriter {
public:
    static constexpr int AudioRate = 48000;
    static constexpr int MaxPath = 2047;

    explicit mxStreamWriter(int codecType = 1);
    ~mxStreamWriter();
    mxStreamWriter(const mxStreamWriter&) = delete;
    mxStreamWriter& operator=(const mxStreamWriter&) = delete;

    int Create(const char* path, int width, int height, double frameRate, int interlaced, double duration, int,
               int channels, int frameSlotBytes, int);
    void AddVideoFrame(const void* data, int length, double presentationTime, int keyFrame);
    void AddAudioFrame(const int16_t* samples, int frames);
    // The last frame added lasts `count` frame periods more (a growing file
    // only): a recording whose encoder fell behind keeps its time.
    void RepeatLastFrame(int count);
    void AddSPS(const void* data, int length);
    void AddPPS(const void* data, int length);
    void SetNALLenght(int size) { nalLengthSize = size; }
    void SetTimecodeTime(double seconds);
    void LockThread(int frameNumber);
    void Unlock();
    void Finalize();
    void StopWriter();
    void Reset() { resetPending = 1; }
    void CreateHeader() {}
    int WriteHeader(int final);
    static void SwitchEndian(uint64_t* words, int bytes);
    static void SwitchEndian(uint32_t* words, int bytes);
    static void SwitchEndian16(uint16_t* words, int bytes);

    // Why the last Create failed: the system's error number (0 when the
    // failure was not the file's) and the message logged.
    int ErrorNumber() const { return errorNumber; }
    const std::string& ErrorText() const { return errorText; }
    int FrameCount() const { return frameCount; }
    int ChunkCount() const { return chunkCount; }
    int FrameCapacity() const { return frameCapacity; }
    double DurationSeconds() const { return durationSeconds; }
    double FrameRate() const { return frameRate; }
    int IsFixedSize() const { return fixedSize; }
    int IsFinalized() const { return finalized; }
    int FrameDuration() const { return frameDuration; }
    int TimeScale() const { return timeScale; }
    uint32_t TimecodeSample() const { return timecodeSample; }
    int DroppedFrames() const { return droppedFrames.load(); }
    // Frame periods the video lasts: the frames and their repeats.
    int FramePeriods() const { return framePeriods; }

private:
    struct VideoSlot {
        std::vector<unsigned char> data;
        int length = 0;
        int audioFollows = 0;  // audio chunks written after the frame
    };
    struct AudioSlot {
        std::vector<unsigned char> data;
    };
    // Slots handed from producer to writer thread: a free list and a queue.
    template <typename Slot> struct SlotQueue {
        std::vector<std::unique_ptr<Slot>> all;
        std::deque<Slot*> free, filled;
        std::mutex lock;
        std::condition_variable freeReady, filledReady;
        Slot* take(int ms);
        void publish(Slot* s);
        void cancel(Slot* s);
        Slot* next(int ms);
        void release(Slot* s);
    };

    void calculateFrames();
    void growFrameTables();
    void updateIndices();
    void writeMediaHeader(int64_t at, uint64_t size);
    void writeTimecode();
    void writerLoop();
    mxAtom* atom(const char* type);
    void freeAtoms();

    std::string path;
    int errorNumber = 0;
    std::string errorText;
    mxFile* file = nullptr;
    int width = 0, height = 0;
    double frameRate = 30;
    int interlaced = 0;
    int codecType = 1;
    int channels = 2;
    double sampleRate = AudioRate;
    int frameDuration = 1001, timeScale = 30000;
    int fixedSize = 0;
    double durationSeconds = 10;
    int frameCapacity = 0;
    int frameSlotBytes = 0;
    int audioChunkBytes = 192000;
    int frameCount = 0;
    std::vector<int64_t> frameOffsets;
    std::vector<int> frameSizes;
    std::vector<int> compositionOffsets;
    std::vector<int> frameSpans;  // frame periods each frame lasts (1, or more when repeated)
    int framePeriods = 0;
    std::vector<int> keyFrames;
    std::vector<int64_t> audioChunkOffsets;
    int chunkCount = 0;
    std::vector<int> audioAfterFrame;
    size_t nextAudioPlan = 0;
    std::vector<unsigned char> pendingAudio;
    int64_t writePosition = 0, headerPosition = 0, mediaStart = 16;
    int64_t mediaEnd = 0;
    uint32_t timecodeSample = 0;
    std::vector<unsigned char> sps, pps;
    int nalLengthSize = 4;
    SlotQueue<VideoSlot> videoQueue;
    SlotQueue<AudioSlot> audioQueue;
    std::thread writer;
    std::atomic<int> writerState{2};
    mxCriticalSection* writerLock;
    std::mutex orderLock;
    int finalized = 0;
    int resetPending = 0;
    int audioEnabled = 1;
    bool firstAudioLogged = false;
    std::atomic<int> droppedFrames{0};
    std::vector<unsigned char> zeros;
    std::vector<std::unique_ptr<mxAtom>> atoms;
    mxAtom* videoCo64 = nullptr;
    mxAtom* audioCo64 = nullptr;
};
