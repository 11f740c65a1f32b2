#pragma once

#include "mxAPIExport.h"

#include <atomic>
#include <cstdint>
#include <vector>

class mxAudioBuffer;
class mxCriticalSection;
class mxEvent;
class mxFile;
class mxRingBuffer;
class mxThread;

// The multi-track mixer: mixes its tracks into 16-bit stereo (left in the
// high, right in the low half of a 32-bit word) and can record an input to a
// WAV file. The device side comes from a subclass (mxAudioMTosx).
class MXAPI_EXPORT mxAudioMT {
public:
    static constexpr int RecordBytes = 56;
    static constexpr int ScratchBytes = 12288;

    mxAudioMT();
    virtual ~mxAudioMT();
    mxAudioMT(const mxAudioMT&) = delete;
    mxAudioMT& operator=(const mxAudioMT&) = delete;

    virtual int Create(int rate, int channels, int bytesPerSample, int interleaved, int outputOnly);
    virtual int StopBuffer(mxAudioBuffer* track);
    virtual int AddBuffer(mxAudioBuffer* track);
    virtual int RemoveBuffer(mxAudioBuffer* track);
    virtual int SetVolume(int, mxAudioBuffer*) { return 0; }
    virtual int GetVolume() { return 0; }
    virtual int CreateInputDevice() { return 0; }
    virtual int CreateOutputDevice() { return 0; }
    virtual int DestroyInputDevice() { return 0; }
    virtual int DestroyOutputDevice() { return 0; }
    virtual int WriteInput() { return 0; }
    virtual int WriteOutput() { return 0; }
    virtual int StartRecording();
    virtual int StopRecording() { return 0; }
    virtual int StartPlaying();
    virtual int StopPlaying();
    virtual int Pause();
    virtual int Seek(long long frame);
    virtual int Cleanup();
    virtual int CanRecord() { return 1; }
    virtual double GetTime();
    virtual int SetLevel(float) { return 0; }

    int SetRecFile(mxFile* file);
    void StopThreads();
    void RestartThreads();
    // Mixes frames of every playing track into packed stereo words.
    int MixFrames(uint32_t* out, int frames);
    // Fills the free records of the output ring.
    void UpdateOutput();
    void UpdateOutputMono(uint32_t* out, int frames);
    // Takes the next filled input record: recording and the turn table.
    void UpdateInput();

    int State() const { return state.load(); }
    int Ended() const { return ended.load(); }
    const unsigned char* ZeroCrossings() const { return zeroCrossings; }
    long long RecordedBytes() const { return recordedBytes; }
    long long Position() const { return position; }

protected:
    static void* inputThreadProc(void* self);
    void processInput();

    mxRingBuffer* outputRing = nullptr;
    mxRingBuffer* inputRing = nullptr;
    mxCriticalSection* lock = nullptr;
    mxThread* outputThread = nullptr;
    mxThread* inputThread = nullptr;
    mxEvent* outputReady = nullptr;
    mxEvent* outputDone = nullptr;
    mxEvent* inputReady = nullptr;
    mxEvent* inputDone = nullptr;
    mxFile* recFile = nullptr;
    std::vector<mxAudioBuffer*> tracks;
    long long longest = 0;
    long long position = 0;
    std::atomic<int> state{-1};
    std::atomic<int> ended{0};
    int restart = 1;
    int sampleRate = 22050;
    int framesPerBuffer = 512;
    int channels = 2;
    int stereo = 0;
    float master = 1.0f;
    int interpolate = 0;
    std::atomic<int> recording{0};
    long long recordedBytes = 0;
    unsigned char zeroCrossings[268] = {};
    int bytesPerSample = 2;
    int interleaved = 1;
    int outputOnly = 0;
    unsigned char* scratch = nullptr;
    std::atomic<int> stop{0};
    std::atomic<int> inputExit{0};
    std::atomic<int> outputExit{0};
    int lastSample = 0;
    int rising = 0;
    std::vector<int32_t> previous;
    int inputRecordBytes = 1024;
};
