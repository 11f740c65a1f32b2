#pragma once

#include "mxAPIExport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class mxAudioDevice;
class mxCriticalSection;

// Linear timecode read from an audio input (8-bit mono at 48000 Hz) and
// decoded by libltc; every decoded frame re-anchors a time of day in seconds
// that runs on between frames at the timecode's own speed.
class MXAPI_EXPORT mxTCCapture {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int BufferCount = 8;

    mxTCCapture();
    ~mxTCCapture();
    mxTCCapture(const mxTCCapture&) = delete;
    mxTCCapture& operator=(const mxTCCapture&) = delete;

    // Opens the input on first use and starts it; 0, or -1 when no input
    // can be opened.
    int Start(int frameRate, const char* deviceUID);
    void Stop();
    // Moves a running input to another device (null: the current one).
    void SetDeviceUID(const char* deviceUID);
    double GetTime();
    int GetFPS() { return 30; }
    int IsDropFrame();

    // One buffer of unsigned 8-bit samples whose first sample is at
    // startSample, with the input's clock at nowSample (the input's callback).
    void ProcessBuffer(const unsigned char* samples, int count, long long startSample, long long nowSample);
    // The time at the given input sample time.
    double TimeAt(long long nowSample);
    // Buffers handed to the input so far; each device change hands a new set.
    int BuffersAllocated() const { return buffersAllocated; }
    int BuffersLive() const { return int(buffers.size()); }

private:
    void allocateBuffers(int bytes);
    long long queueTime();

    mxCriticalSection* lock;
    mxAudioDevice* device = nullptr;
    void* decoder = nullptr;
    std::string deviceUID = "default";
    bool dropFrame = false;
    double refTime = 0, refQueueTime = 0;
    double curTimecode = 0, prevTimecode = 0;
    double curSampleTime = 0, prevSampleTime = 0;
    double frameDuration = 1.0 / 30;
    long long totalSamples = 0;
    int bufferBytes = 1600;
    int fill = 0;
    int current = 0;
    int buffersAllocated = 0;
    std::vector<std::vector<unsigned char>> buffers;
    std::vector<unsigned char> converted;
};

// The audio devices that have inputs, each with "deviceUID", "deviceName" and
// "deviceManufacturer"; null when the devices cannot be listed.
using mxInputDeviceArray = std::vector<std::map<std::string, std::string>>;
MXAPI_EXPORT std::shared_ptr<const mxInputDeviceArray> CreateInputDeviceArray();
