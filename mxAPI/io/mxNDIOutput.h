#pragma once

#include "mxBaseOutput.h"
#include "mxNDIRuntime.h"

// The NDI source "Tiv6NDIVideo": 17 fixed modes, one frame buffer per mode
// and planar float audio. The sender is made by the first SetMode; without
// the NDI runtime SetMode answers -1.
class mxNDIOutput : public mxBaseOutput {
public:
    static constexpr int MaxModes = 48;
    static constexpr int AudioFloats = 15360;

    mxNDIOutput();
    ~mxNDIOutput() override;

    int GetNumModes() override;
    int SetMode(int i) override;
    void GetBytes(void** out) override;

    int BuildDevice(void* sender);
    void AddMode(int width, int height, int rateNumerator, int rateDenominator, int interlaced);
    void SetKeyLevel(int) {}
    // 1 or 2: BGRA with alpha; 0: UYVY; any other value changes nothing.
    void EnableKey(int keyMode);
    void SendFrame();
    void SendFrame(void* data, int, int, int);
    // Planar samples: numSamples of channel 0, then of channel 1...
    void SendAudio(void* samples, int numSamples, int numChannels);

    NDIlib_send_instance_t sender = nullptr;
    NDIlib_video_frame_t videoFrames[MaxModes];
    NDIlib_audio_frame_t audioFrame;
    // The frame buffer of each mode (allocated on first use) and its size.
    unsigned char* frameBuffers[MaxModes] = {};
    int frameBufferBytes[MaxModes] = {};
    float* audioBuffer = nullptr;
};
