#pragma once

#include <atomic>
#include <cstdint>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;
struct sample_header;
class mxCriticalSection;
class mxThread;
class mxEBuffer;
class mxAudioClient;
class mxAudioOut;

// Told once when a file that does not loop has played to its end.
class mxAudioPlayerDelegate {
public:
    virtual ~mxAudioPlayerDelegate() = default;
    virtual void EndPointReached() {}
};

// One entry of an audio player's packet pool.
struct _audioPacketSlot {
    AVPacket* packet = nullptr;
    int32_t inUse = 0;
};

// Plays one audio file through one client of an audio output. A demuxer and
// an audio thread read, decode and resample every audio stream to signed
// 32-bit samples at 48000 Hz / play rate; the client's clock is the position.
//
// States (both threads): 1 playing, 7 paused, 4 seek requested, 5 asked to
// park, 6 parked, 99 asked to exit. Playback behaviour 1 loops from the in
// point at the end of the file; other values pause there and tell the delegate.
class mxAudioPlayer {
public:
    static constexpr int MaxStreams = 20;
    static constexpr int PacketQueueSize = 60;
    static constexpr int SampleQueueSize = 48;
    static constexpr int CopyQueueSize = 80;

    explicit mxAudioPlayer(mxAudioOut* output);
    virtual ~mxAudioPlayer();
    mxAudioPlayer(const mxAudioPlayer&) = delete;
    mxAudioPlayer& operator=(const mxAudioPlayer&) = delete;

    // 0, an FFmpeg error code, or -12 when no decoder could be set up.
    int Open(const char* path);
    void Play();
    void Pause();
    int Seek(double seconds, int unused = 0);
    void SetPlayRate(float rate);
    void SetVolume(double volume);
    int SetAudioLevel(float level);
    void SetPlaybackBehavior(int behavior) { mPlaybackBehavior = behavior; }
    int GetPlaybackBehavior() const { return mPlaybackBehavior; }
    int SetInOut(double in, double out);
    int SetInPoint(double in);
    int SetOutPoint(double out);
    double GetInPoint() const { return mInPoint; }
    double GetOutPoint() const { return mOutPoint; }
    double GetDuration() const { return mDuration; }
    double CalcDuration() const { return mDuration; }
    double GetCurPos();
    double GetCurTime() { return GetCurPos(); }
    double GetRemaining() { return mDuration - GetCurPos(); }
    void GetCurLevels(double* levels);
    int GetState();
    int IsBuffered();
    int IsAudioStream(int fileStream) const;
    void Stop();
    void StopAudioUnits();
    void StartAudioUnits();
    void FormatTime(char* out, double seconds) const;
    int GetCurPosString(char* out);
    int GetRemainingString(char* out);
    // Recorded only; playback does not apply them.
    void SetAudioRamps(double rampIn, double rampOut);
    void SetAudioFade(double start, double length);

    const char* GetPath() const { return mPath; }
    const char* GetTitle() const { return mTitle; }
    const char* GetArtist() const { return mArtist; }
    int NumStreams() const { return mNumStreams; }
    int TotalChannels() const { return mTotalChannels; }
    int IsMono() const { return mMono; }
    int Opened() const { return mOpened; }
    mxAudioClient* Client() const { return mClient; }
    float Volume() const { return mVolume; }
    // Decoded packets waiting for the mixer, and whether the file was read to its end.
    int QueuedPackets(int stream) const;
    int ReadToEnd() const { return mAtEnd; }
    double PlayRate() const { return mPlayRate; }

    mxAudioPlayerDelegate* mDelegate = nullptr;

    // Thread bodies.
    void DeMuxer();
    void ProcessAudio();
    mxThread* DemuxThread() const { return mDemuxThread; }
    mxThread* AudioThread() const { return mAudioThread; }

private:
    void SetState(int s);
    bool VerifyState(int s);
    bool waitForState(int s, int milliseconds);
    void HandleEnd();
    void demuxSeek();
    void readPacket();
    void decodePacket(int stream);
    bool makeResampler(int stream);
    void flushQueues();
    bool drained();
    void close();

    char mPath[1024] = {};
    char mTitle[128] = {};
    char mArtist[128] = {};
    AVFormatContext* mFormatContext = nullptr;
    AVCodecContext* mCodecContexts[MaxStreams] = {};
    SwrContext* mResamplers[MaxStreams] = {};
    double mTimeBases[MaxStreams] = {};
    int mChannels[MaxStreams] = {};
    mxEBuffer* mSampleQueues[MaxStreams] = {};
    mxEBuffer* mPacketQueues[MaxStreams] = {};
    sample_header* mSampleHeaders[MaxStreams] = {};
    mxEBuffer* mCopyQueue = nullptr;
    sample_header* mCopyHeaders = nullptr;
    mxAudioClient* mClient = nullptr;
    mxCriticalSection* mDemuxLock;
    mxCriticalSection* mAudioLock;
    mxCriticalSection* mSeekLock;
    int mMono = 0;
    std::atomic<int> mDestroying{0};
    AVFrame* mFrame = nullptr;
    AVPacket* mReadPacket = nullptr;
    _audioPacketSlot* mPacketSlots = nullptr;
    int mPacketSlotCount = 0;
    std::atomic<int> mDemuxState{7};
    std::atomic<int> mAudioState{7};
    int mNumStreams = 0;
    std::atomic<double> mDuration{0};
    double mFileDuration = 0;
    std::atomic<double> mSeekTarget{0};
    double mEndMargin = 0.03;
    std::atomic<int> mEndHandled{0};
    std::atomic<int> mAtEnd{0};         // the demuxer read the file to its end
    std::atomic<int> mResumeAfterSeek{0}; // the demuxer plays on after its own seek
    int64_t mDrainedSince = -1;
    int mOpened = 0;
    int mOutputRate = 48000;
    std::atomic<double> mInPoint{0};
    std::atomic<double> mOutPoint{0};
    std::atomic<int> mPlaybackBehavior{0};
    int mTotalChannels = 0;
    std::atomic<double> mPlayRate{1.0};
    double mPreviousRate[MaxStreams] = {};
    float mVolume = 1.0f;
    double mFadeInEnd = 0, mFadeOutStart = 0, mFadeOutEnd = 0;
    int mStreamIndex[MaxStreams] = {};
    mxThread* mAudioThread = nullptr;
    mxThread* mDemuxThread = nullptr;
    mxAudioOut* mAudioOut;
};
