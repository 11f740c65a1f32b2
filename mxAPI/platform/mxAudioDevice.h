#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RtAudio;

// The engine's audio output device: RtAudio on ALSA, or, when no sound card
// can be opened, a clocked null output that pulls the same buffers at the
// sample rate in real time (768 frames every 16 ms at 48000 Hz).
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

    // Names of the output devices RtAudio lists (empty without a sound card).
    static std::vector<std::string> OutputDeviceNames();
    // 1 + the index of the output device named uid, or 0 when none is.
    static int FindDevice(const std::string& uid);

private:
    static int callback(void* out, void* in, unsigned int frames, double time, unsigned int status, void* user);
    void nullLoop();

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
};
