#pragma once

#include "mxAPIExport.h"
#include "mxCriticalSection.h"
#include "mxTimer.h"

#include <atomic>
#include <cstdint>
#include <vector>

class mxEBuffer;
class mxAudioOut;

// One packet of one stream: interleaved signed 32-bit frames (full scale 2^31).
struct sample_header {
    int32_t* data;
    int32_t len;      // valid bytes in data
    int32_t capacity; // bytes allocated for data
    double time;      // media time of the first frame, seconds
};

// A source's handle in an output; every call forwards to the output while
// attached and does nothing once detached or refused. The link (mOutput,
// mSlot) is the output's: it sets and clears it under its lock, while the
// owner of the client may read it on any thread; every call then goes
// through the output, which checks the slot again under its lock.
class mxAudioClient {
public:
    explicit mxAudioClient(mxAudioOut* output);
    virtual ~mxAudioClient();
    mxAudioClient(const mxAudioClient&) = delete;
    mxAudioClient& operator=(const mxAudioClient&) = delete;

    void SetStream(int index, mxEBuffer* queue, int channels);
    void Start();
    void Stop();
    double GetTime();
    void SetTime(double t);
    void SetRate(double rate);
    void SetLevel(float level);
    void GetLevels(double* levels);

    std::atomic<mxAudioOut*> mOutput;
    std::atomic<int32_t> mSlot{-1};
};

// Mixes every audio client of one renderer into one output signal. Pulled:
// each OutputHandler call produces the given number of frames. The type is
// exported (the application holds outputs the engine made, and checks them
// under the sanitizers); its members stay inside the library.
class MXAPI_EXPORT mxAudioOut {
public:
    static constexpr int MaxSlots = 16;
    static constexpr int MaxStreams = 16;
    static constexpr int LeftoverSamples = 16384;
    static constexpr int MaxPullFrames = 16384;

    MXAPI_INTERNAL mxAudioOut();
    MXAPI_INTERNAL virtual ~mxAudioOut();
    mxAudioOut(const mxAudioOut&) = delete;
    mxAudioOut& operator=(const mxAudioOut&) = delete;

    MXAPI_INTERNAL virtual int Create(const char* uid, int sampleRate, int channels);
    MXAPI_INTERNAL virtual void StartOutput();
    MXAPI_INTERNAL virtual void StopOutput();
    MXAPI_INTERNAL virtual void PauseOutput();
    MXAPI_INTERNAL virtual void DestroyDevice();
    MXAPI_INTERNAL virtual void CreateDevice();
    MXAPI_INTERNAL virtual double GetTime(mxAudioClient* client);
    MXAPI_INTERNAL virtual void SetLevel(mxAudioClient* client, float level);
    // A clocked output without a sound card pulls what is due by now, so
    // that the recording copy holds the sound up to this moment.
    MXAPI_INTERNAL virtual void CatchUp() {}

    MXAPI_INTERNAL void SetDeviceUID(const char* uid);
    MXAPI_INTERNAL void SetDelay(double ms);
    MXAPI_INTERNAL mxAudioClient* CreateClient(int unused, double duration);
    MXAPI_INTERNAL void InitClient(mxAudioClient* client, int slot, double duration);
    MXAPI_INTERNAL void SetStream(mxAudioClient* client, int index, mxEBuffer* queue, int channels);
    MXAPI_INTERNAL void StartClient(mxAudioClient* client);
    MXAPI_INTERNAL void StopClient(mxAudioClient* client);
    MXAPI_INTERNAL void DestroyClient(mxAudioClient* client);
    MXAPI_INTERNAL void SetTime(mxAudioClient* client, double t);
    MXAPI_INTERNAL void SetRate(mxAudioClient* client, double rate);
    MXAPI_INTERNAL void GetLevels(mxAudioClient* client, double* levels);
    MXAPI_INTERNAL void GetLevels(double* levels);
    MXAPI_INTERNAL void SetMasterVolume(float volume);
    MXAPI_INTERNAL void StartRecording();
    MXAPI_INTERNAL void StopRecording();
    MXAPI_INTERNAL void GetSamples(void* dst, int* frames, int dstBytes);
    // One pull; padChannels silent channels follow each frame's own in the
    // integer formats (a device that takes more channels than are mixed).
    MXAPI_INTERNAL int OutputHandler(void* buffer, int frames, int padChannels = 0);
    MXAPI_INTERNAL int GetPacket(int slot, int stream, sample_header** out, int timeoutMs);
    MXAPI_INTERNAL void ConvertOut(int* out, double* mix, int frames, int padChannels = 0);
    // The format of the pulls (0 signed 32-bit interleaved, 1 float planar,
    // 2 signed 16-bit interleaved); set under the lock the pulls hold, so a
    // pull never sees it half changed.
    MXAPI_INTERNAL void SetFormat(int format);
    MXAPI_INTERNAL int Format() const;
    // The output clock: seconds since the mixer started, or since the last
    // RestartClock. The compositor's time base reads it.
    MXAPI_INTERNAL double OutputClock();
    MXAPI_INTERNAL void RestartClock();

    const char* DeviceUID() const { return mDeviceUID; }
    MXAPI_INTERNAL int NumClients() const;

    // Set by StartOutput, PauseOutput and StopOutput under the lock the
    // pulls hold; read by the caller.
    std::atomic<int32_t> mState{0};
    int32_t mSampleRate = 48000;
    int32_t mChannels = 2;
    double mSecondsPerFrame[MaxSlots];

protected:
    // Bytes one pull writes for the given frame count in the current format.
    MXAPI_INTERNAL int OutputBytes(int frames, int padChannels) const;

private:
    MXAPI_INTERNAL int clientSlot(mxAudioClient* client) const;
    MXAPI_INTERNAL void OutputHandlerSub(void* buffer, int frames, int padChannels);
    MXAPI_INTERNAL void mixStream(int slot, int stream, const int32_t* samples, int frames, int outChannel,
                                  int levelBase, int mixOffset);
    MXAPI_INTERNAL void silenceLevels(int slot, int levelBase, int channels, int frames);
    MXAPI_INTERNAL void allocateDelayLine();
    MXAPI_INTERNAL void recordFrames(int frames);
    MXAPI_INTERNAL void ConvertOutDelay(int32_t* out, int frames, int padChannels);
    MXAPI_INTERNAL void ConvertOutDelayS16(int16_t* out, int frames, int padChannels);
    MXAPI_INTERNAL void ConvertOutDelayFloat(float* out, int frames);
    MXAPI_INTERNAL void advanceDelayLine(int frames);

    mxCriticalSection* mClientLock;
    int32_t mFormat = 0; // guarded by mClientLock
    int32_t mNumClients = 0;
    mxAudioClient* mClients[MaxSlots] = {};
    double mClientTime[MaxSlots] = {};
    double mCallbackTime[MaxSlots] = {};
    double mCallbackWallTime[MaxSlots] = {};
    int32_t mPlaying[MaxSlots] = {};
    double mRate[MaxSlots];
    double mMasterVolume = 1.0; // guarded by mClientLock
    mxTimer* mTimer;
    char mDeviceUID[1024];
    mxEBuffer* mStreams[MaxSlots][MaxStreams] = {};
    // Pulls that found a stream empty in a row: "no audio data" is said
    // when they begin and their count when data comes again or the stream
    // goes (guarded by mClientLock).
    int64_t mEmptyReads[MaxSlots][MaxStreams] = {};
    // Pulls in a row that were too long, said in the same way.
    int64_t mLongPulls = 0;
    void endEmptyReads(int slot, int stream, const char* how);
    int32_t mStreamChannels[MaxSlots][MaxStreams] = {};
    int32_t mNumStreams[MaxSlots] = {};
    double mDuration[MaxSlots] = {};
    int32_t mRecordFrames = 0;
    int32_t mRecordCapacity = 0;
    std::vector<int16_t> mRecordBuffer;
    mxCriticalSection* mRecordLock;
    int32_t mRecording = 0;
    double mLevels[MaxSlots][16] = {};
    double mGain[MaxSlots];
    double* mDelayWrite = nullptr;
    std::vector<double> mDelayBuffer;
    int32_t mDelayLineFrames = 0;
    double mDelayMs = 0;
    int32_t mDelayFrames = 0;
    // Held-over tails; a stream's storage grows (once) when a packet's tail
    // does not fit, so no sample is dropped.
    std::vector<std::vector<int32_t>> mLeftover;
    int32_t mLeftoverPos[MaxSlots][MaxStreams] = {};
    int32_t mLeftoverCount[MaxSlots][MaxStreams] = {};
};
