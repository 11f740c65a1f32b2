/*
 * Plays or records through RtAudio on ALSA, and falls back to a timed thread when no device can be
 * opened, so that the callbacks still run at the pace of the sample rate. Open and OpenInput
 * choose the device but leave it stopped; Start sets the stream or the thread going, and Close
 * stops it before letting the device go. The null output works out from the steady clock how many
 * frames are owed, and both its thread and CatchUp pull them under pullLock.
 */
#include "mxAudioDevice.h"

#include "mxMessage.h"
#include "mxThread.h"

#include <rtaudio/RtAudio.h>

#include <chrono>
#include <cstring>

namespace {
std::mutex gSourceLock;
mxAudioDevice::SourceFunction gNullInputSource;

// Sizes the null input's buffer. The default covers the 32-bit integer and float formats.
int formatBytes(unsigned long format)
{
    switch (format) {
    case RTAUDIO_SINT8: return 1;
    case RTAUDIO_SINT16: return 2;
    case RTAUDIO_SINT24: return 3;
    case RTAUDIO_FLOAT64: return 8;
    default: return 4;
    }
}
}

mxAudioDevice::mxAudioDevice() = default;

mxAudioDevice::~mxAudioDevice()
{
    // The stream and the null thread both hold a pointer to this object, so they must end before
    // its members go. Destroying a thread that is still joinable would also terminate the program.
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
            // A device that could not be probed has no reliable channel counts and is left out.
            // After an exception the names found so far are still returned.
            if (info.probed && info.outputChannels > 0)
                names.push_back(info.name);
        }
    } catch (const std::exception& e) {
        mxMessage(2, "audio device list failed: %s", e.what());
    }
    return names;
}

std::vector<mxAudioDevice::DeviceInfo> mxAudioDevice::Devices()
{
    std::vector<DeviceInfo> devices;
    try {
        RtAudio probe(RtAudio::LINUX_ALSA);
        probe.showWarnings(false);
        unsigned n = probe.getDeviceCount();
        for (unsigned i = 0; i < n; ++i) {
            RtAudio::DeviceInfo info = probe.getDeviceInfo(i);
            if (!info.probed)
                continue;
            DeviceInfo d;
            // The uid is RtAudio's device name, the same text that Open, OpenInput and FindDevice
            // compare with.
            d.uid = info.name;
            d.name = info.name;
            d.manufacturer = "ALSA";
            d.inputChannels = int(info.inputChannels);
            d.outputChannels = int(info.outputChannels);
            devices.push_back(d);
        }
    } catch (const std::exception& e) {
        mxMessage(2, "audio device list failed: %s", e.what());
    }
    return devices;
}

std::vector<mxAudioDevice::DeviceInfo> mxAudioDevice::InputDevices(const std::vector<DeviceInfo>& all)
{
    std::vector<DeviceInfo> inputs;
    for (const DeviceInfo& d : all)
        if (d.inputChannels > 0)
            inputs.push_back(d);
    return inputs;
}

// A device takes its copy when its null input opens, so a change here reaches only inputs opened
// later.
void mxAudioDevice::SetNullInputSource(SourceFunction function)
{
    std::lock_guard<std::mutex> hold(gSourceLock);
    gNullInputSource = std::move(function);
}

// Tries the named input, then the default one, then the null input, and returns true for each; the
// null member tells which kind was opened. Nothing is delivered until Start.
bool mxAudioDevice::OpenInput(const std::string& uid, int rate, int channelCount, unsigned long sampleFormat,
                              int frames, PushFunction function, bool forceNull)
{
    Close();
    input = true;
    push = std::move(function);
    sampleRate = rate > 0 ? rate : 48000;
    channels = channelCount > 0 ? channelCount : 1;
    format = sampleFormat;
    bytesPerSample = formatBytes(sampleFormat);
    bufferFrames = frames > 0 ? frames : BufferFrames;
    pulled = 0;
    if (!forceNull) {
        try {
            auto device = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
            device->showWarnings(false);
            unsigned count = device->getDeviceCount();
            int chosen = -1;
            // The name default skips the search. The search does not stop at a match, so the last
            // of several devices with the same name is taken.
            for (unsigned i = 0; i < count && uid != "default"; ++i) {
                RtAudio::DeviceInfo info = device->getDeviceInfo(i);
                if (info.probed && info.inputChannels > 0 && info.name == uid)
                    chosen = int(i);
            }
            if (chosen < 0 && count > 0) {
                unsigned def = device->getDefaultInputDevice();
                if (def < count && device->getDeviceInfo(def).inputChannels > 0)
                    chosen = int(def);
            }
            if (chosen >= 0) {
                RtAudio::StreamParameters params;
                params.deviceId = unsigned(chosen);
                params.nChannels = unsigned(channels);
                unsigned n = unsigned(bufferFrames);
                // RtAudio may change n to the buffer size it grants. The value is not kept,
                // because the callback is told its frame count each time.
                device->openStream(nullptr, &params, RtAudioFormat(sampleFormat), unsigned(sampleRate), &n,
                                   &mxAudioDevice::callback, this);
                // Ownership moves only once the stream is open. If openStream throws, the local
                // device is destroyed and the null input takes over.
                rt = std::move(device);
                open = true;
                null = false;
                return true;
            }
        } catch (const std::exception& e) {
            mxMessage(2, "audio input '%s' unavailable (%s); using the null input", uid.c_str(), e.what());
        }
    }
    {
        std::lock_guard<std::mutex> hold(gSourceLock);
        source = gNullInputSource;
    }
    null = true;
    open = true;
    // In bytes: 512 frames of 2 channels with 4-byte samples take 4096.
    inputBuffer.assign(size_t(bufferFrames) * channels * bytesPerSample, 0);
    return true;
}

// Pushes one buffer each period, silent unless source fills it: 480 frames at 48000 Hz make a
// period of 10 ms. Sleeping until a fixed deadline keeps the time spent in the callbacks from
// adding up as drift.
void mxAudioDevice::nullInputLoop()
{
    mxThread::SetCurrentName("mxAudioNullIn");
    const int frames = bufferFrames;
    const auto period = std::chrono::nanoseconds(1000000000LL * frames / sampleRate);
    // Unsigned 8-bit silence is the mid value; the signed formats are 0.
    const int silence = 0;
    auto next = std::chrono::steady_clock::now() + period;
    while (running.load()) {
        // Stop may clear running during this sleep, hence the second test before anything is
        // pushed.
        std::this_thread::sleep_until(next);
        if (!running.load())
            break;
        std::memset(inputBuffer.data(), silence, inputBuffer.size());
        if (source)
            source(inputBuffer.data(), frames);
        // Taken before the count moves, so push receives the index of the buffer's first frame.
        long long start = pulled.load();
        pulled += frames;
        if (push)
            push(inputBuffer.data(), frames, start);
        next += period;
        auto now = std::chrono::steady_clock::now();
        // More than 200 ms behind, the schedule restarts from now instead of sending a burst of
        // late buffers.
        if (now - next > std::chrono::milliseconds(200))
            next = now;
    }
}

// Returns the device index plus one, so device 0 gives 1. Zero stands for the default device, an
// unknown name and a failed listing alike.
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

// Goes from the named output to the default one and then to the null output, returning true in
// each case. The Close at the top also clears input, so a device used for recording before becomes
// an output.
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
                // The stream is opened for 32-bit integers, so pull must write that format.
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

// Called by RtAudio, with user being the pointer given to openStream. Returning 0 keeps the stream
// running.
int mxAudioDevice::callback(void* out, void* in, unsigned int frames, double, unsigned int, void* user)
{
    auto* self = static_cast<mxAudioDevice*>(user);
    if (self->input) {
        long long start = self->pulled.load();
        self->pulled += frames;
        if (self->push && in)
            self->push(in, int(frames), start);
        return 0;
    }
    if (self->pull)
        self->pull(out, int(frames));
    self->pulled += frames;
    return 0;
}

namespace {
constexpr long long NanosPerSecond = 1000000000LL;
// Frames in a time and the time of frames at a rate, without overflow in a
// program that runs for weeks.
long long framesIn(std::chrono::nanoseconds t, int rate)
{
    const long long ns = t.count();
    // Whole seconds and the remainder are scaled apart: 1.5 s at 48000 Hz gives 48000 + 24000 =
    // 72000. Multiplying all the nanoseconds by that rate would overflow after about 53 hours.
    return ns / NanosPerSecond * rate + ns % NanosPerSecond * rate / NanosPerSecond;
}
std::chrono::nanoseconds timeOf(long long frames, int rate)
{
    return std::chrono::nanoseconds(frames / rate * NanosPerSecond + frames % rate * NanosPerSecond / rate);
}
} // namespace

// The caller must hold pullLock. Pulls what the clock owes since nullStart, in whole buffers, or
// down to the last frame if all is set. With 768-frame buffers and 2000 frames due, two buffers
// are pulled and 464 frames wait, unless all asks for them too. Returns the time when the next
// full buffer is due.
std::chrono::steady_clock::time_point mxAudioDevice::pullDue(bool all)
{
    const int frames = int(nullBuffer.size() / size_t(channels));
    const auto now = std::chrono::steady_clock::now();
    long long due = framesIn(now - nullStart, sampleRate);
    if (due - nullPulled > (long long)sampleRate * MaxCatchUpMs / 1000) {
        mxMessage(2, "audio output stalled for %lld ms; its clock starts again",
                  (due - nullPulled) * 1000 / sampleRate);
        // Moves the start so that the frames already pulled end exactly now. The missed ones are
        // skipped, not pulled late.
        nullStart = now - timeOf(nullPulled, sampleRate);
        due = nullPulled;
    }
    while (due - nullPulled >= (all ? 1 : frames)) {
        const int n = int(std::min<long long>(frames, due - nullPulled));
        if (pull)
            pull(nullBuffer.data(), n);
        pulled += n;
        nullPulled += n;
    }
    return nullStart + timeOf(nullPulled + frames, sampleRate);
}

void mxAudioDevice::nullLoop()
{
    mxThread::SetCurrentName("mxAudioNullOut");
    while (running.load()) {
        std::chrono::steady_clock::time_point next;
        {
            std::lock_guard<std::mutex> hold(pullLock);
            next = pullDue(false);
        }
        // Sleeps without the lock, so CatchUp can pull meanwhile. If it did, the loop may find
        // less than a buffer due and simply sleeps again.
        std::this_thread::sleep_until(next);
    }
}

// Brings the null output up to the present on the caller's thread. The pull function can therefore
// run on two threads, though never on both at once.
void mxAudioDevice::CatchUp()
{
    if (!null || input || !running.load())
        return;
    std::lock_guard<std::mutex> hold(pullLock);
    // Tested again under the lock, as Stop may have emptied the buffer since. With an empty one
    // frames would be 0, and the loop in pullDue would never advance.
    if (running.load() && !nullBuffer.empty())
        pullDue(true);
}

void mxAudioDevice::Start()
{
    if (!open || running.load())
        return;
    if (null) {
        if (!input) {
            std::lock_guard<std::mutex> hold(pullLock);
            // 16 ms of frames, 768 at 48000 Hz, replacing the buffer that Open made.
            const int frames = int(static_cast<long long>(sampleRate) * 16 / 1000);
            nullBuffer.assign(size_t(frames) * channels, 0);
            // The first buffer at once, as a device asks for it on starting.
            nullStart = std::chrono::steady_clock::now() - std::chrono::milliseconds(16);
            nullPulled = 0;
        }
        // Set before the thread exists, because both loops leave at once if they find it false.
        running = true;
        nullThread = std::thread(input ? &mxAudioDevice::nullInputLoop : &mxAudioDevice::nullLoop, this);
        return;
    }
    try {
        rt->startStream();
        running = true;
    } catch (const std::exception& e) {
        mxMessage(2, "audio start failed: %s", e.what());
    }
}

// With a null device this joins the thread, so it must not be called from within pull or push.
void mxAudioDevice::Stop()
{
    if (!running.load())
        return;
    if (null) {
        running = false;
        // Joined before pullLock is taken: nullLoop needs that lock, and holding it here could
        // leave both waiting. The buffer is cleared only when the loop can no longer use it.
        if (nullThread.joinable())
            nullThread.join();
        std::lock_guard<std::mutex> hold(pullLock);
        nullBuffer.clear();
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
    // Must come before the flags are reset, since Stop uses null to tell a thread from a stream.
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
    input = false;
}
