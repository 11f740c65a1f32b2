#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mxAPIExport.h"

class RtAudio;

// The engine's audio output device: RtAudio on ALSA, or, when no sound card
// can be opened, a clocked null output that pulls the same buffers at the
// sample rate in real time (768 frames every 16 ms at 48000 Hz). The null
// output keeps the wall clock's time: after a stall it pulls what fell due.
// The pull function receives interleaved signed 32-bit frames.
class mxAudioDevice {
public:
    using PullFunction = std::function<void(void* buffer, int frames)>;

    static constexpr int BufferFrames = 768;

    mxAudioDevice();
    ~mxAudioDevice();
    mxAudioDevice(const mxAudioDevice&) = delete;
    mxAudioDevice& operator=(const mxAudioDevice&) = delete;

    // Opens the device named uid ("default" or an unknown name: the system's
    // default output). forceNull skips the sound card. Returns true when a
    // device (real or null) is open.
    bool Open(const std::string& uid, int sampleRate, int channels, PullFunction pull, bool forceNull = false);
    void Start();
    void Stop();
    void Close();

    bool IsNull() const { return null; }
    bool IsOpen() const { return open; }
    bool IsRunning() const { return running.load(); }
    // Frames pulled since Open.
    long long FramesPulled() const { return pulled.load(); }
    // The null output pulls every frame due by now, on the caller's thread
    // (a recording's end takes the sound up to its stop); a sound card runs
    // on its own clock and is left alone.
    void CatchUp();
    // Longest stall the null output makes up for; after a longer one its
    // clock starts again from the time it woke.
    static constexpr int MaxCatchUpMs = 2000;

    // Opens an input of the device named uid ("default" or an unknown name:
    // the system's default input) delivering channels of the given RtAudio
    // sample format (RTAUDIO_SINT8, RTAUDIO_SINT16, ...). Without a device
    // that can capture, a clocked null input delivers the null input source's
    // samples (silence without one) at the sample rate in real time. The push
    // function receives each filled buffer and the sample time of its first
    // frame. Start and Stop apply as for outputs.
    using PushFunction = std::function<void(const void* buffer, int frames, long long startFrame)>;
    using SourceFunction = std::function<void(void* buffer, int frames)>;
    bool OpenInput(const std::string& uid, int sampleRate, int channels, unsigned long format, int bufferFrames,
                   PushFunction push, bool forceNull = false);
    // Sample source of every clocked null input opened afterwards (tests feed
    // timecode through it); an empty function gives silence.
    static void SetNullInputSource(SourceFunction source);

    // Frames delivered (input) or pulled (output) since Open: the device's
    // sample clock.
    long long SampleTime() const { return pulled.load(); }

    struct DeviceInfo {
        std::string uid;
        std::string name;
        std::string manufacturer;
        int inputChannels = 0;
        int outputChannels = 0;
    };
    // Every device RtAudio lists, and the ones among a list that have inputs.
    MXAPI_EXPORT static std::vector<DeviceInfo> Devices();
    static std::vector<DeviceInfo> InputDevices(const std::vector<DeviceInfo>& all);

    // Names of the output devices RtAudio lists (empty without a sound card).
    static std::vector<std::string> OutputDeviceNames();
    // 1 + the index of the output device named uid, or 0 when none is.
    static int FindDevice(const std::string& uid);

private:
    static int callback(void* out, void* in, unsigned int frames, double time, unsigned int status, void* user);
    void nullLoop();
    void nullInputLoop();
    // Pulls the frames due by now (whole buffers unless all is asked for);
    // returns the time the next whole buffer is due. Under pullLock.
    std::chrono::steady_clock::time_point pullDue(bool all);

    std::unique_ptr<RtAudio> rt;
    PullFunction pull;
    int sampleRate = 48000;
    int channels = 2;
    bool open = false;
    bool null = false;
    std::atomic<bool> running{false};
    std::atomic<long long> pulled{0};
    std::thread nullThread;
    std::vector<int32_t> nullBuffer;
    // The null output's clock: frames pulled since it started at nullStart.
    std::mutex pullLock;
    std::chrono::steady_clock::time_point nullStart;
    long long nullPulled = 0;
    bool input = false;
    PushFunction push;
    int bufferFrames = BufferFrames;
    int bytesPerSample = 4;
    unsigned long format = 0;
    SourceFunction source;
    std::vector<unsigned char> inputBuffer;
};
