#include "mxAudioDevice.h"

#include "mxMessage.h"
#include "mxThread.h"

#include <rtaudio/RtAudio.h>

#include <chrono>

mxAudioDevice::mxAudioDevice() = default;

mxAudioDevice::~mxAudioDevice()
{
    Close();
}

std::vector<std::string> mxAudioDevice::OutputDeviceNames()
{
    std::vector<std::string> names;
    try {
        RtAudio probe(RtAudio::LINUX_ALSA);
        probe.showWarnings(false);
        unsigned n = probe.getDeviceCount();
        for (unsigned i = 0; i < n; ++i) {
            RtAudio::DeviceInfo info = probe.getDeviceInfo(i);
            if (info.probed && info.outputChannels > 0)
                names.push_back(info.name);
        }
    } catch (const std::exception& e) {
        mxMessage(2, "audio device list failed: %s", e.what());
    }
    return names;
}

int mxAudioDevice::FindDevice(const std::string& uid)
{
    if (uid == "default")
        return 0;
    try {
        RtAudio probe(RtAudio::LINUX_ALSA);
        probe.showWarnings(false);
        unsigned n = probe.getDeviceCount();
        for (unsigned i = 0; i < n; ++i) {
            RtAudio::DeviceInfo info = probe.getDeviceInfo(i);
            if (info.probed && info.outputChannels > 0 && info.name == uid)
                return int(i) + 1;
        }
    } catch (const std::exception& e) {
        mxMessage(2, "audio device list failed: %s", e.what());
    }
    return 0;
}

bool mxAudioDevice::Open(const std::string& uid, int rate, int channelCount, PullFunction function, bool forceNull)
{
    Close();
    pull = std::move(function);
    sampleRate = rate > 0 ? rate : 48000;
    channels = channelCount > 0 ? channelCount : 2;
    pulled = 0;
    if (!forceNull) {
        try {
            auto device = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
            device->showWarnings(false);
            unsigned count = device->getDeviceCount();
            int chosen = -1;
            for (unsigned i = 0; i < count && uid != "default"; ++i) {
                RtAudio::DeviceInfo info = device->getDeviceInfo(i);
                if (info.probed && info.outputChannels > 0 && info.name == uid)
                    chosen = int(i);
            }
            if (chosen < 0 && count > 0)
                chosen = int(device->getDefaultOutputDevice());
            if (chosen >= 0 && unsigned(chosen) < count) {
                RtAudio::StreamParameters params;
                params.deviceId = unsigned(chosen);
                params.nChannels = unsigned(channels);
                params.firstChannel = 0;
                unsigned frames = BufferFrames;
                device->openStream(&params, nullptr, RTAUDIO_SINT32, unsigned(sampleRate), &frames,
                                   &mxAudioDevice::callback, this);
                rt = std::move(device);
                open = true;
                null = false;
                return true;
            }
        } catch (const std::exception& e) {
            mxMessage(2, "audio device '%s' unavailable (%s); using the null output", uid.c_str(), e.what());
        }
    }
    null = true;
    open = true;
    nullBuffer.assign(size_t(BufferFrames) * channels, 0);
    return true;
}

int mxAudioDevice::callback(void* out, void*, unsigned int frames, double, unsigned int, void* user)
{
    auto* self = static_cast<mxAudioDevice*>(user);
    if (self->pull)
        self->pull(out, int(frames));
    self->pulled += frames;
    return 0;
}

void mxAudioDevice::nullLoop()
{
    mxThread::SetCurrentName("mxAudioNullOut");
    const int frames = int(static_cast<long long>(sampleRate) * 16 / 1000);
    nullBuffer.assign(size_t(frames) * channels, 0);
    const auto period = std::chrono::nanoseconds(1000000000LL * frames / sampleRate);
    auto next = std::chrono::steady_clock::now();
    while (running.load()) {
        if (pull)
            pull(nullBuffer.data(), frames);
        pulled += frames;
        next += period;
        auto now = std::chrono::steady_clock::now();
        // After a long stall, start a new schedule instead of bursting.
        if (now - next > std::chrono::milliseconds(200))
            next = now;
        std::this_thread::sleep_until(next);
    }
}

void mxAudioDevice::Start()
{
    if (!open || running.load())
        return;
    if (null) {
        running = true;
        nullThread = std::thread(&mxAudioDevice::nullLoop, this);
        return;
    }
    try {
        rt->startStream();
        running = true;
    } catch (const std::exception& e) {
        mxMessage(2, "audio start failed: %s", e.what());
    }
}

void mxAudioDevice::Stop()
{
    if (!running.load())
        return;
    if (null) {
        running = false;
        if (nullThread.joinable())
            nullThread.join();
        return;
    }
    try {
        if (rt && rt->isStreamRunning())
            rt->stopStream();
    } catch (const std::exception& e) {
        mxMessage(2, "audio stop failed: %s", e.what());
    }
    running = false;
}

void mxAudioDevice::Close()
{
    Stop();
    if (rt) {
        try {
            if (rt->isStreamOpen())
                rt->closeStream();
        } catch (const std::exception& e) {
            mxMessage(2, "audio close failed: %s", e.what());
        }
        rt.reset();
    }
    open = false;
    null = false;
}
