#pragma once

#include "mxAudioOut.h"

class mxAudioDevice;

// The mixer playing through the engine's audio device (a sound card through
// RtAudio, or the clocked null output without one) as signed 32-bit
// interleaved frames at mSampleRate, pulled 768 frames at a time.
class mxAudioOutOSX : public mxAudioOut {
public:
    mxAudioOutOSX();
    ~mxAudioOutOSX() override;

    void StartOutput() override;
    void StopOutput() override;
    void PauseOutput() override;
    void DestroyDevice() override;
    void CreateDevice() override;
    void CatchUp() override;

    // The device whose identifier equals the output's, or 0 (the default).
    int GetDeviceID();
    // The device is the null output (no sound card, or forced).
    bool IsNullDevice() const;
    long long FramesPulled() const;
    // Skips the sound card for the next CreateDevice (tests, headless runs).
    void SetForceNullDevice(bool on) { forceNull = on; }

    // The render callback: buffer of bytes bytes, 4 bytes per sample.
    int OutputHandler_wrap(void* buffer, int bytes);

    mxAudioDevice* mAudioUnit = nullptr;
    int mDeviceBytesPerSample = 4;

private:
    bool forceNull = false;
};
