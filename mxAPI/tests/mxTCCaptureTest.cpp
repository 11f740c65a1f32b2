/*
 * Encodes LTC audio with libltc and checks the time that mxTCCapture reports for it. Two tests
 * push buffers straight into ProcessBuffer with an explicit sample clock, so their times are exact
 * and nobody waits. A third serves the same kind of audio through the null input source after
 * Start, so it runs in real time and has to poll and sleep. The last one looks at the filtering
 * and listing of input devices.
 */
#include "mxAudioDevice.h"
#include "mxTCCapture.h"
#include "mxTCClock.h"

#include <gtest/gtest.h>

#include <ltc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int Rate = 48000;
constexpr int Fps = 30;
// Divides evenly, 48000 / 30 = 1600, so buffers of this size stay in step with the video frames.
constexpr int FrameSamples = Rate / Fps;

// LTC audio from libltc's encoder: unsigned 8-bit samples, one video frame
// per encode, advancing by step frames each time.
class LTCSource {
public:
    LTCSource(int h, int m, int s, int f, int step = 1) : step(step)
    {
        encoder = ltc_encoder_create(Rate, Fps, LTC_TV_525_60, LTC_USE_DATE);
        SMPTETimecode t{};
        std::snprintf(t.timezone, sizeof(t.timezone), "+0000");
        t.hours = (unsigned char)h;
        t.mins = (unsigned char)m;
        t.secs = (unsigned char)s;
        t.frame = (unsigned char)f;
        ltc_encoder_set_timecode(encoder, &t);
    }
    ~LTCSource() { ltc_encoder_free(encoder); }

    // Appends the samples of the next frame.
    void next(std::vector<unsigned char>& out)
    {
        ltc_encoder_encode_frame(encoder);
        ltcsnd_sample_t* buffer = nullptr;
        // The final 1 flushes the encoder's buffer, so a call yields just the frame encoded above.
        // The bytes have to be copied out before the next encode reuses the memory.
        int n = ltc_encoder_get_bufferptr(encoder, &buffer, 1);
        out.insert(out.end(), buffer, buffer + n);
        // Counting up after encoding lets the first frame carry the constructor's timecode. With
        // step 2 the frames run 0, 2, 4.
        for (int i = 0; i < step; ++i)
            ltc_encoder_inc_timecode(encoder);
    }

private:
    LTCEncoder* encoder;
    int step;
};

// Feeds frames of LTC to the capture in buffers of one video frame each and
// returns the sample clock after the last one.
long long feed(mxTCCapture& capture, LTCSource& source, int frames, long long start = 0)
{
    std::vector<unsigned char> samples;
    for (int i = 0; i < frames; ++i)
        source.next(samples);
    long long t = start;
    for (size_t at = 0; at + FrameSamples <= samples.size(); at += FrameSamples) {
        // The two clock values are the positions of the buffer's first sample and of the one after
        // its last.
        capture.ProcessBuffer(samples.data() + at, FrameSamples, t, t + FrameSamples);
        t += FrameSamples;
    }
    return t;
}
} // namespace

TEST(mxTCCapture, ExtrapolatesBetweenFramesAndHoldsAfterATenthOfASecond)
{
    mxTCCapture capture;
    EXPECT_EQ(capture.TimeAt(0), 0) << "no frame decoded yet";
    LTCSource source(1, 2, 3, 4);
    long long now = feed(capture, source, 20);
    // In seconds: 01:02:03 is 3600 + 120 + 3 = 3723, and frame 04 adds 4/30. The bounds leave room
    // for the decoder to lag a few frames behind the audio.
    const double at = capture.TimeAt(now);
    // Frames 01:02:03:04 and the 19 after it; the last decoded one is near the end.
    EXPECT_GT(at, 3723 + 4.0 / 30 + 15.0 / 30);
    EXPECT_LT(at, 3723 + 4.0 / 30 + 21.0 / 30);
    EXPECT_NEAR(capture.TimeAt(now + Rate / 20) - at, 0.05, 1e-6) << "runs on at the timecode's speed";
    // 48000 / 5 samples are 0.2 s, past the limit, so a whole second must give the same value.
    EXPECT_DOUBLE_EQ(capture.TimeAt(now + Rate / 5), capture.TimeAt(now + Rate)) << "held after 0.1 s";
    EXPECT_LT(capture.TimeAt(now + Rate / 5), at + 0.1);
    EXPECT_EQ(capture.IsDropFrame(), 0);
    EXPECT_EQ(capture.GetFPS(), 30);
}

TEST(mxTCCapture, FollowsATimecodeRunningAtAnotherSpeed)
{
    mxTCCapture capture;
    LTCSource source(10, 0, 0, 0, 2);  // two frames of timecode per frame of audio
    long long now = feed(capture, source, 20);
    const double at = capture.TimeAt(now);
    // 48000 / 25 samples are 0.04 s of audio, which at double speed is 0.08 s of timecode.
    EXPECT_NEAR(capture.TimeAt(now + Rate / 25) - at, 0.08, 1e-6);
}

TEST(mxTCCapture, DecodesLTCFromTheClockedInputAndFreezesWhenItStops)
{
    std::mutex lock;
    std::atomic<bool> sending{true};
    LTCSource source(5, 6, 7, 0);
    std::vector<unsigned char> pending;
    // The lambda refers to locals of this test, so it must be removed before they go out of scope.
    mxAudioDevice::SetNullInputSource([&](void* buffer, int frames) {
        std::lock_guard<std::mutex> hold(lock);
        auto* out = static_cast<signed char*>(buffer);
        // Requests need not match the 1600 samples of a frame; what is left over stays in pending
        // for the next call.
        while (sending && int(pending.size()) < frames)
            source.next(pending);
        // Flipping the top bit turns unsigned samples into signed ones: 0x80 becomes 0 and 0xFF
        // becomes 127. After sending ends the input is silence.
        for (int i = 0; i < frames; ++i)
            out[i] = sending ? (signed char)(pending[size_t(i)] ^ 0x80) : 0;
        if (sending)
            pending.erase(pending.begin(), pending.begin() + frames);
    });
    mxTCCapture capture;
    ASSERT_EQ(capture.Start(25, "default"), 0);
    EXPECT_EQ(capture.GetFPS(), 30);
    // Waits up to 3 s. The timecode starts at 18367 s, so a value below 1 means nothing has been
    // decoded yet.
    for (int i = 0; i < 300 && capture.GetTime() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    double t = capture.GetTime();
    EXPECT_GE(t, 5 * 3600 + 6 * 60 + 7);
    EXPECT_LT(t, 5 * 3600 + 6 * 60 + 12);
    mxTCClock clock(&capture, 3600);
    // The two reads happen at different moments of a running clock, hence the tolerance.
    EXPECT_NEAR(clock.GetTime(), capture.GetTime() - 3600, 0.1);

    // Switching the device hands the input a new set of buffers, the old one freed.
    EXPECT_EQ(capture.BuffersAllocated(), mxTCCapture::BufferCount);
    // Start and the two switches make three sets in total, of which one may still be live.
    capture.SetDeviceUID("default");
    capture.SetDeviceUID(nullptr);
    EXPECT_EQ(capture.BuffersAllocated(), 3 * mxTCCapture::BufferCount);
    EXPECT_EQ(capture.BuffersLive(), mxTCCapture::BufferCount);

    sending = false;
    // Longer than the 0.1 s of extrapolation, so the time must already stand still at the first
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    double held = capture.GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_DOUBLE_EQ(capture.GetTime(), held);
    capture.Stop();
    mxAudioDevice::SetNullInputSource({});
}

TEST(mxTCCapture, ListsOnlyDevicesWithInputs)
{
    std::vector<mxAudioDevice::DeviceInfo> all = {
        {"hw:0", "Speakers", "ALSA", 0, 2}, {"hw:1", "Line In", "ALSA", 2, 0}, {"hw:2", "Headset", "ALSA", 1, 2}};
    std::vector<mxAudioDevice::DeviceInfo> inputs = mxAudioDevice::InputDevices(all);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].name, "Line In");
    EXPECT_EQ(inputs[1].name, "Headset");
    std::shared_ptr<const mxInputDeviceArray> listed = CreateInputDeviceArray();
    ASSERT_NE(listed, nullptr);
    // A machine without inputs gives an empty list, which passes.
    for (const auto& d : *listed) {
        EXPECT_EQ(d.count("deviceUID"), 1u);
        EXPECT_EQ(d.count("deviceName"), 1u);
        EXPECT_EQ(d.count("deviceManufacturer"), 1u);
    }
}
