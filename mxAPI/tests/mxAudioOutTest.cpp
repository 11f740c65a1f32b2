#include "mxAudioDevice.h"
#include "mxAudioOut.h"
#include "mxAudioOutOSX.h"
#include "mxEBuffer.h"
#include "mxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {
// A stream of packets as a player produces them.
class PacketStream {
public:
    PacketStream(int channels, int slots = 8) : channels(channels), headers(slots), storage(slots)
    {
        queue.reserve = 0;
        queue.Init(slots);
        for (int i = 0; i < slots; ++i)
            queue.Set(&headers[i], i);
    }

    // Commits one packet of `frames` frames; value(frame, channel) gives the samples.
    template <typename F> void push(int frames, double time, F value)
    {
        void* block = nullptr;
        ASSERT_EQ(queue.LockInput(&block, 10, 1), 0);
        auto* header = static_cast<sample_header*>(block);
        size_t index = header - headers.data();
        storage[index].resize(size_t(frames) * channels);
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                storage[index][size_t(f) * channels + c] = value(f, c);
        header->data = storage[index].data();
        header->len = frames * channels * 4;
        header->capacity = header->len;
        header->time = time;
        queue.UnlockInput(0);
    }

    int channels;
    mxEBuffer queue;
    std::vector<sample_header> headers;
    std::vector<std::vector<int32_t>> storage;
};

constexpr int32_t Half = 1 << 30; // 0.5 of full scale

std::unique_ptr<mxAudioOut> makeOutput(int channels = 2)
{
    auto out = std::make_unique<mxAudioOut>();
    out->Create("default", 48000, channels);
    out->StartOutput();
    return out;
}
} // namespace

TEST(mxAudioOut, SixteenthClientIsRefusedAndAFreedSlotIsReused)
{
    MessageCapture log;
    auto out = makeOutput();
    std::vector<mxAudioClient*> clients;
    for (int i = 0; i < 15; ++i) {
        clients.push_back(out->CreateClient(0, 10.0));
        EXPECT_EQ(clients.back()->mSlot.load(), i);
    }
    mxAudioClient* refused = out->CreateClient(0, 10.0);
    EXPECT_EQ(refused->mSlot.load(), -1);
    EXPECT_TRUE(log.contains("Fatal error - too many audio clients"));
    refused->Start();
    EXPECT_EQ(refused->GetTime(), 0.0);
    double levels[16];
    refused->GetLevels(levels);
    EXPECT_EQ(levels[0], 0.0);
    delete refused;

    delete clients[4];
    mxAudioClient* again = out->CreateClient(0, 10.0);
    EXPECT_EQ(again->mSlot.load(), 4);
    delete again;
    for (int i = 0; i < 15; ++i)
        if (i != 4)
            delete clients[i];
    EXPECT_EQ(out->NumClients(), 0);
}

TEST(mxAudioOut, StreamsMapToOutputChannels)
{
    struct Row {
        const char* name;
        std::vector<int> streamChannels;
        // expected left and right sums in units of Half / 2^31
        double left, right;
    } rows[] = {
        {"two mono streams", {1, 1}, 0.5, 0.25},
        {"one six-channel stream", {6}, 0.05 + 0.15 + 0.25, 0.10 + 0.20 + 0.30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto out = makeOutput();
        mxAudioClient* client = out->CreateClient(0, 100.0);
        std::vector<std::unique_ptr<PacketStream>> streams;
        for (size_t s = 0; s < row.streamChannels.size(); ++s) {
            int h = row.streamChannels[s];
            streams.push_back(std::make_unique<PacketStream>(h));
            // Mono streams: stream 0 carries 0.5, stream 1 0.25; the
            // six-channel stream carries 0.05 x (k + 1) on channel k.
            streams.back()->push(768, 0.0, [&](int, int c) {
                if (row.streamChannels.size() == 1)
                    return int32_t(0.05 * (c + 1) * 2147483648.0);
                return s == 0 ? Half : Half / 2;
            });
            client->SetStream(int(s), &streams.back()->queue, h);
        }
        client->Start();
        std::vector<int32_t> buffer(768 * 2);
        out->OutputHandler(buffer.data(), 768);
        EXPECT_NEAR(buffer[0] / 2147483647.0, row.left, 1e-6);
        EXPECT_NEAR(buffer[1] / 2147483647.0, row.right, 1e-6);
        delete client;
    }
}

TEST(mxAudioOut, TailOfALongPacketIsMixedFirstInTheNextPull)
{
    auto out = makeOutput(1);
    mxAudioClient* client = out->CreateClient(0, 100.0);
    PacketStream stream(1);
    stream.push(1000, 2.0, [](int f, int) { return f < 768 ? 0 : Half; });
    stream.push(768, 3.0, [](int, int) { return Half / 2; });
    client->SetStream(0, &stream.queue, 1);
    client->Start();
    std::vector<int32_t> buffer(768);
    out->OutputHandler(buffer.data(), 768);
    EXPECT_EQ(buffer[767], 0);
    out->OutputHandler(buffer.data(), 768);
    EXPECT_NEAR(buffer[0] / 2147483647.0, 0.5, 1e-6);
    EXPECT_NEAR(buffer[231] / 2147483647.0, 0.5, 1e-6);
    EXPECT_NEAR(buffer[232] / 2147483647.0, 0.25, 1e-6);
    // The clock follows stream 0: the second packet's time plus its mixed frames.
    out->OutputHandler(buffer.data(), 768); // no data: clock runs on by the pull
    delete client;
}

TEST(mxAudioOut, PacketLargerThanTheHoldOverIsKeptWhole)
{
    MessageCapture log;
    auto out = makeOutput(2);
    mxAudioClient* client = out->CreateClient(0, 100.0);
    PacketStream stream(8);
    stream.push(4096, 0.0, [](int f, int c) { return c == 0 && f == 4095 ? Half : 0; });
    client->SetStream(0, &stream.queue, 8);
    client->Start();
    std::vector<int32_t> buffer(768 * 2);
    int32_t last = 0;
    for (int pull = 0; pull < 6; ++pull) {
        out->OutputHandler(buffer.data(), 768);
        for (int f = 0; f < 768; ++f)
            if (buffer[size_t(f) * 2] != 0)
                last = buffer[size_t(f) * 2];
    }
    EXPECT_NEAR(last / 2147483647.0, 0.5, 1e-6);
    delete client;
}

TEST(mxAudioOut, DelayOfOneHundredMillisecondsGivesFortyEightHundredFramesOfSilence)
{
    auto out = makeOutput(1);
    out->SetDelay(-5);
    out->SetDelay(100);
    mxAudioClient* client = out->CreateClient(0, 100.0);
    PacketStream stream(1, 16);
    for (int i = 0; i < 10; ++i)
        stream.push(768, i * 0.016, [](int, int) { return Half; });
    client->SetStream(0, &stream.queue, 1);
    client->Start();
    std::vector<int32_t> all;
    std::vector<int32_t> buffer(768);
    for (int i = 0; i < 10; ++i) {
        out->OutputHandler(buffer.data(), 768);
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    EXPECT_EQ(all[4799], 0);
    EXPECT_NE(all[4800], 0);
    delete client;
}

TEST(mxAudioOut, SamplesBeyondFullScaleAreLimitedInIntegerFormats)
{
    struct Row {
        int format;
        double expected;
    } rows[] = {{0, double(int32_t(0.99 * 2147483647.0))}, {2, double(int16_t(0.99 * 32767.0))}, {1, 1.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        auto out = makeOutput(1);
        out->SetFormat(row.format);
        mxAudioClient* client = out->CreateClient(0, 100.0);
        client->SetLevel(3.0f); // 0.5 x 3 = 1.5
        PacketStream stream(1);
        stream.push(16, 0.0, [](int, int) { return Half; });
        client->SetStream(0, &stream.queue, 1);
        client->Start();
        std::vector<int32_t> buffer(16);
        out->OutputHandler(buffer.data(), 16);
        double got = row.format == 0   ? double(buffer[0])
                     : row.format == 2 ? double(reinterpret_cast<int16_t*>(buffer.data())[0])
                                       : double(reinterpret_cast<float*>(buffer.data())[0]);
        EXPECT_DOUBLE_EQ(got, row.expected);
        delete client;
    }
}

// Two pullers at once (a device's callback and the null output's thread):
// each pull writes its own frame layout, and never past its buffer.
TEST(mxAudioOut, EachPullPadsItsOwnFramesOnly)
{
    struct Row {
        int format, sampleBytes;
    } rows[] = {{0, 4}, {2, 2}};
    constexpr int Frames = 64, Channels = 2, Pad = 2, Guard = 16;
    constexpr uint8_t Sentinel = 0x5a;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        auto out = makeOutput(Channels);
        out->SetFormat(row.format);
        auto pull = [&](int pad, int times) {
            const size_t bytes = size_t(Frames) * (Channels + pad) * size_t(row.sampleBytes);
            std::vector<uint8_t> buffer(bytes + Guard);
            int overruns = 0;
            for (int i = 0; i < times; ++i) {
                std::fill(buffer.begin(), buffer.end(), Sentinel);
                out->OutputHandler(buffer.data(), Frames, pad);
                // Silence throughout the frames, the guard untouched.
                overruns += std::count(buffer.begin(), buffer.begin() + long(bytes), Sentinel) != 0 ||
                            std::count(buffer.begin() + long(bytes), buffer.end(), Sentinel) != Guard;
            }
            return overruns;
        };
        int padded = 0, plain = 0;
        std::thread device([&] { padded = pull(Pad, 300); });
        plain = pull(0, 300);
        device.join();
        EXPECT_EQ(padded, 0);
        EXPECT_EQ(plain, 0);
    }
}

TEST(mxAudioOut, LevelsReadMinusHundredInSilenceAndFallForStoppedClients)
{
    auto out = makeOutput();
    double levels[16];
    out->GetLevels(levels);
    EXPECT_NEAR(levels[0], -100.0, 1e-9);

    mxAudioClient* client = out->CreateClient(0, 100.0);
    PacketStream stream(2);
    stream.push(768, 0.0, [](int, int) { return Half; });
    client->SetStream(0, &stream.queue, 2);
    client->Start();
    std::vector<int32_t> buffer(768 * 2);
    out->OutputHandler(buffer.data(), 768);
    client->GetLevels(levels);
    double before = std::pow(10.0, levels[0] / 20.0) - 0.00001;
    EXPECT_NEAR(levels[0], 20.0 * std::log10(0.25 + 0.00001), 0.5); // squared level of 0.5
    client->Stop();
    out->OutputHandler(buffer.data(), 768);
    client->GetLevels(levels);
    double after = std::pow(10.0, levels[0] / 20.0) - 0.00001;
    EXPECT_NEAR(after / before, 0.82, 1e-6);
    delete client;
}

TEST(mxAudioOut, RecordingDrainIntoASmallBufferCopiesWhatFits)
{
    MessageCapture log;
    auto out = makeOutput();
    out->StartRecording();
    std::vector<int32_t> buffer(768 * 2);
    out->OutputHandler(buffer.data(), 768);
    std::vector<int16_t> half(768);
    int frames = -1;
    out->GetSamples(half.data(), &frames, int(half.size() * 2));
    EXPECT_EQ(frames, 384);
    EXPECT_TRUE(log.contains("Gotcha 3072 vs 1536"));
    out->GetSamples(half.data(), &frames, int(half.size() * 2));
    EXPECT_EQ(frames, 0);
}

TEST(mxAudioOut, PullBeforeStartIsSilentAndTouchesNoClient)
{
    mxAudioOut out;
    out.Create("default", 48000, 2);
    mxAudioClient* client = out.CreateClient(0, 100.0);
    PacketStream stream(2);
    stream.push(768, 5.0, [](int, int) { return Half; });
    client->SetStream(0, &stream.queue, 2);
    client->Start();
    std::vector<int32_t> buffer(768 * 2, 7);
    out.OutputHandler(buffer.data(), 768);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(stream.queue.GetCount(), 1);
    delete client;
}

TEST(mxAudioOut, StopOutputDetachesClientsSafely)
{
    auto out = makeOutput();
    mxAudioClient* client = out->CreateClient(0, 100.0);
    out->StopOutput();
    EXPECT_EQ(client->mOutput.load(), nullptr);
    EXPECT_EQ(out->NumClients(), 0);
    delete client; // must not reach the output
    std::vector<int32_t> buffer(768 * 2);
    out->OutputHandler(buffer.data(), 768);
}

// Players stop and delete their clients on their own threads while the
// device pulls, the volume and the meters are set and read, and the
// renderer stops the output: each client is let go of whole, hundreds of
// times (the sanitizer run checks who touches the link when).
TEST(mxAudioOut, ClientsStoppedAndDeletedWhileTheDevicePullsAndTheOutputStops)
{
    auto out = makeOutput();
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<int32_t> buffer(256 * 2);
        double levels[16];
        while (!done.load()) {
            out->OutputHandler(buffer.data(), 256);
            out->GetLevels(levels);
            std::this_thread::yield();
        }
    });
    std::thread mixer([&] {
        for (int i = 0; !done.load(); ++i) {
            out->SetMasterVolume(i % 2 ? 0.5f : 1.0f);
            std::this_thread::yield();
        }
    });
    for (int cycle = 0; cycle < 300; ++cycle) {
        std::vector<mxAudioClient*> clients;
        for (int i = 0; i < 4; ++i) {
            clients.push_back(out->CreateClient(0, 100.0));
            clients.back()->Start();
        }
        std::thread renderer([&] { out->StopOutput(); });
        std::thread player([&] {
            for (mxAudioClient* client : clients) {
                client->Stop();
                delete client;
            }
        });
        renderer.join();
        player.join();
        ASSERT_EQ(out->NumClients(), 0) << cycle;
        out->StartOutput();
    }
    done = true;
    device.join();
    mixer.join();
}

// The rate itself is measured by bench_mxapi_realtime; this checks that the
// null output streams whole buffers paced by the clock rather than bursting.
TEST(mxAudioDevice, NullOutputPullsPacedBuffers)
{
    mxAudioDevice device;
    std::atomic<long long> frames{0};
    ASSERT_TRUE(device.Open("default", 48000, 2, [&](void*, int n) { frames += n; }, true));
    EXPECT_TRUE(device.IsNull());
    auto t0 = std::chrono::steady_clock::now();
    device.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    device.Stop();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double expected = seconds * 48000.0;
    EXPECT_GT(double(frames.load()), expected / 2);
    EXPECT_LE(double(frames.load()), expected + 2 * 768.0);
    EXPECT_EQ(frames.load() % 768, 0);
}

// A stall of the thread that pulls (a loaded machine) costs the null output
// no time: it pulls what fell due as soon as it runs again, so that its sound
// and its clients' clocks keep the wall clock's time (before, a stall of more
// than 200 ms was dropped for good). After a stall longer than it makes up
// for, it starts again from the time it woke. CatchUp pulls every frame due
// by the moment it is called.
TEST(mxAudioDevice, TheNullOutputMakesUpForAStallAndCatchesUpToNow)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    struct Row {
        const char* name;
        int stallMs;
        bool madeUp;
    } rows[] = {{"a stall of 400 ms", 400, true}, {"a stall longer than is made up for", 2500, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageCapture log;
        mxAudioDevice device;
        std::atomic<long long> frames{0};
        std::atomic<int> calls{0};
        std::atomic<bool> stalled{false};
        Clock::time_point first{};
        ASSERT_TRUE(device.Open("default", 48000, 2,
                                [&](void*, int n) {
                                    if (calls++ == 0)
                                        first = Clock::now();
                                    if (calls == 3) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(row.stallMs));
                                        stalled = true;
                                    }
                                    frames += n;
                                },
                                true));
        device.Start();
        // Seconds the output is behind the time since its first pull (which
        // came when it started: its clock then read one buffer).
        const auto behind = [&] { return seconds(Clock::now() - first) - double(frames.load()) / 48000.0; };
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!stalled && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(stalled);
        if (row.madeUp) {
            double lag = 1e9;
            while ((lag = behind()) > 0.1 && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_LE(lag, 0.1) << "the stall was made up for";
            EXPECT_FALSE(log.contains("audio output stalled"));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_GE(behind(), 2.0) << "the clock started again after the stall";
            EXPECT_TRUE(log.contains("audio output stalled"));
        }
        const Clock::time_point before = Clock::now();
        device.CatchUp();
        const double pulled = double(frames.load()) / 48000.0;
        // (After a stall not made up for, less the stall and the moment it woke.)
        const double due = seconds(before - first) - (row.madeUp ? 0.0 : double(row.stallMs) / 1000.0 + 0.2);
        EXPECT_GE(pulled, due) << "every frame due by the call";
        device.Stop();
    }
}

// A recording's stop calls CatchUp on its own thread while the output may be
// started and stopped: three hundred cycles, each pull whole and counted
// once, and never a stall reported.
TEST(mxAudioDevice, CatchUpFromAnotherThreadWhileTheNullOutputStartsAndStops)
{
    MessageCapture log;
    mxAudioDevice device;
    std::atomic<long long> frames{0};
    std::atomic<int> inside{0}, overlapped{0};
    ASSERT_TRUE(device.Open("default", 48000, 2,
                            [&](void*, int n) {
                                if (inside++ > 0)
                                    ++overlapped;
                                frames += n;
                                --inside;
                            },
                            true));
    std::atomic<bool> done{false};
    std::thread caller([&] {
        while (!done) {
            device.CatchUp();
            std::this_thread::yield();
        }
    });
    long long last = 0;
    for (int i = 0; i < 300; ++i) {
        device.Start();
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (i % 7) * 700));
        device.CatchUp();
        device.Stop();
        EXPECT_GE(frames.load(), last);
        last = frames.load();
        EXPECT_EQ(device.FramesPulled(), frames.load());
    }
    done = true;
    caller.join();
    EXPECT_EQ(overlapped.load(), 0) << "one pull at a time";
    EXPECT_GE(frames.load(), 300LL * 768) << "each start pulls its first buffer at once";
    EXPECT_FALSE(log.contains("audio output stalled"));
}

TEST(mxAudioOutOSX, DeviceChangeRecreatesAndPauseResumesTheSameDevice)
{
    mxAudioOutOSX out;
    out.SetForceNullDevice(true);
    out.Create("default", 48000, 2);
    out.SetDeviceUID("other"); // before start: only stored
    EXPECT_STREQ(out.DeviceUID(), "other");
    EXPECT_EQ(mxAudioDevice::FindDevice("no such device"), 0);
    out.CreateDevice();
    out.StartOutput();
    mxAudioDevice* device = out.mAudioUnit;
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(out.IsNullDevice());
    out.PauseOutput();
    out.StartOutput();
    EXPECT_EQ(out.mAudioUnit, device);
    out.SetDeviceUID("other");
    EXPECT_EQ(out.mAudioUnit, device);
    out.SetDeviceUID(nullptr);
    EXPECT_STREQ(out.DeviceUID(), "default");
    EXPECT_EQ(out.mState, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(out.FramesPulled(), 0);
}

// A stream that has nothing at every pull (a cue inspector closed while its
// movie plays) is said once when it begins, with its count when data comes
// again, and with its count when the stream goes.
TEST(TSLogOnce, AnEmptyAudioStreamIsLoggedOnceWithItsCount)
{
    MessageCapture log;
    auto out = makeOutput(1);
    mxAudioClient* client = out->CreateClient(0, 100.0);
    PacketStream stream(1);
    client->SetStream(0, &stream.queue, 1);
    client->Start();
    std::vector<int32_t> buffer(768);
    const int pulls = 300;
    for (int i = 0; i < pulls; ++i)
        out->OutputHandler(buffer.data(), 768);
    EXPECT_EQ(log.count("no audio data"), 1u);
    // A count in a line of the form "<before><count><after>".
    auto countIn = [&](const std::string& before, const std::string& after) -> long long {
        for (const std::string& line : log.lines())
            if (line.rfind(before, 0) == 0 && line.size() > before.size() + after.size() &&
                line.compare(line.size() - after.size(), after.size(), after) == 0)
                return std::stoll(line.substr(before.size(), line.size() - before.size() - after.size()));
        return -1;
    };
    stream.push(768, 0.0, [](int, int) { return Half; });
    out->OutputHandler(buffer.data(), 768);
    EXPECT_GE(countIn("audio data again after ", " pulls without"), pulls);
    // Empty again, then the stream goes with its client.
    for (int i = 0; i < pulls; ++i)
        out->OutputHandler(buffer.data(), 768);
    EXPECT_EQ(log.count("no audio data"), 2u);
    delete client;
    EXPECT_GE(countIn("no audio data in ", " pulls until the stream closed"), pulls);
    EXPECT_EQ(log.count("no audio data"), 3u) << "the two beginnings and the end";
}
