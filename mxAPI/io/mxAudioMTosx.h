#pragma once

#include "mxAudioMT.h"

#include <atomic>
#include <memory>

class mxAudioDevice;

// The multi-track mixer on the engine's audio device: the mix plays on an
// output of the device layer, and an input (16-bit mono) feeds the input
// ring for recording.
class MXAPI_EXPORT mxAudioMTosx : public mxAudioMT {
public:
    static constexpr int MaxChannels = 16;

    mxAudioMTosx();
    ~mxAudioMTosx() override;

    int CreateOutputDevice() override;
    int DestroyOutputDevice() override;
    int DestroyInputDevice() override;
    int StartPlaying() override;
    int StopPlaying() override;
    int StartRecording() override;
    int StopRecording() override;
    int SetLevel(float level) override;
    int GetVolume() override { return 10; }
    int CanRecord() override;
    double GetTime() override { return clock.load(); }
    double GetBaseTime() { return clock.load(); }
    void GetCurLevels(float* levels);
    void StopAt(double t) { stopTime = t; }
    int GetPacket(int stream, void** out, int timeout);
    mxAudioDevice* OutputDevice() const { return output.get(); }

    void Playback(void* buffer, int frames);
    void Input(const void* buffer, int frames, long long start);

private:
    std::unique_ptr<mxAudioDevice> output;
    std::unique_ptr<mxAudioDevice> input;
    std::atomic<double> clock{0};
    double secondsPerFrame = 1.0 / 48000;
    float levels[MaxChannels] = {};
    double stopTime = 1e14;
    std::atomic<int> running{0};
    std::atomic<int> exitFlag{0};
    long long inputStart = -1;
    std::vector<uint32_t> mix;
};
