/*
 * Plays files generated by ffmpeg through the audio player and measures what comes out, by level
 * (RMS) and by pitch (rising zero crossings). Two kinds of output drive it: one that the test
 * pulls by hand, which gives known frame counts for checking samples and positions, and one whose
 * null device pulls in real time, for tests that wait on end notices, loops and the clock.
 * Decoding runs alongside the test, so waits with a time limit come before pulls and checks. State
 * 1 is playing and 7 is paused.
 */
#include "mxAudioOut.h"
#include "mxAudioOutOSX.h"
#include "mxAudioPlayer.h"
#include "mxRecords.h"
#include "mxSBRender.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTiv6AudioPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// Audio files made with the ffmpeg command line, once per test run.
class AudioFiles {
public:
    static AudioFiles& get()
    {
        static AudioFiles files;
        return files;
    }
    // ffmpeg with the given input and output arguments writing `name`.
    std::string make(const std::string& name, const std::string& arguments)
    {
        // The name alone is the key: a second call with the same name but other arguments returns
        // the first file.
        auto found = made.find(name);
        if (found != made.end())
            return found->second;
        const std::string path = dir.file(name);
        const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + path + "'";
        // A failure returns an empty path and is not remembered, so the next call tries again.
        // REQUIRE_FILE turns the empty path into a test failure.
        if (std::system(cmd.c_str()) != 0)
            return {};
        made[name] = path;
        return path;
    }
    // Samples from an expression per channel ("a|b" for stereo), 16-bit WAV.
    std::string wave(const std::string& name, const std::string& exprs, double seconds,
                     const std::string& extra = {})
    {
        // The filter stands in double quotes so that the shell leaves the `|` between channels and
        // the parentheses alone. `extra` follows the input, so ffmpeg applies it to the output
        // file.
        return make(name, "-f lavfi -i \"aevalsrc=exprs='" + exprs + "':s=48000:d=" + std::to_string(seconds) +
                              "\" " + extra + " -c:a pcm_s16le");
    }
    // The name carries tenths of a second: tone(4) makes tone40.wav. Lengths that agree to the
    // tenth share one file.
    std::string tone(double seconds) { return wave("tone" + std::to_string(int(seconds * 10)) + ".wav",
                                                   "0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)", seconds); }
    std::string missing() const { return dir.file("missing.wav"); }

private:
    TempDir dir;
    std::map<std::string, std::string> made;
};

constexpr double FullScale = 2147483648.0;
// A sine with a peak of 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
constexpr double ToneRms = 0.5 / 1.4142135623730951;

// A mixer that only the test pulls, 768 frames at a time.
class ManualOutput {
public:
    ManualOutput()
    {
        out.Create("default", 48000, 2);
        out.StartOutput();
    }
    // Pulls about `frames` stereo frames, each pull once the player has
    // decoded enough ahead (or read its file to the end).
    std::vector<int32_t> pull(mxAudioPlayer& player, int frames)
    {
        std::vector<int32_t> all;
        std::vector<int32_t> buffer(768 * 2);
        // Only whole pulls are made, so the count rounds up: 48000 frames take 63 pulls and give
        // 48384. Callers that need the exact number use the size of the result.
        for (int done = 0; done < frames; done += 768) {
            // Waiting for two queued packets, or one when the file is read out, keeps a slow
            // decoder from putting silence into the measurement. After 5000 steps of 1 ms it pulls
            // anyway, so a stuck player shows as a wrong result and not as a hang.
            for (int i = 0; i < 5000 && player.QueuedPackets(0) < 2 &&
                            !(player.ReadToEnd() && player.QueuedPackets(0) >= 1);
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            out.OutputHandler(buffer.data(), 768);
            all.insert(all.end(), buffer.begin(), buffer.end());
        }
        return all;
    }
    mxAudioOut out;
};

// Expects interleaved stereo. By default the first pull of 768 frames is left out, so that the
// start of playback does not weigh on the result. With no frames left to measure it gives 0.
double rms(const std::vector<int32_t>& samples, int channel, size_t firstFrame = 768)
{
    double sum = 0;
    size_t n = 0;
    for (size_t f = firstFrame; f * 2 + channel < samples.size(); ++f, ++n)
        sum += std::pow(samples[f * 2 + channel] / FullScale, 2);
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Rising zero crossings of one channel.
int crossings(const std::vector<int32_t>& samples, int channel, size_t firstFrame = 768)
{
    int count = 0;
    for (size_t f = firstFrame + 1; f * 2 + channel < samples.size(); ++f)
        if (samples[(f - 1) * 2 + channel] < 0 && samples[f * 2 + channel] >= 0)
            ++count;
    return count;
}

// Tests the condition before the clock, so one that already holds passes whatever the time limit.
// Returns false only on a timeout.
bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A device-paced output: the null device pulls in real time.
std::unique_ptr<mxAudioOutOSX> deviceOutput()
{
    auto out = std::make_unique<mxAudioOutOSX>();
    out->SetForceNullDevice(true);
    out->Create("default", 48000, 2);
    out->CreateDevice();
    out->StartOutput();
    return out;
}

// The count goes up while the test thread waits, so it is atomic. Tests declare the counter before
// the player, which holds a plain pointer to it and is therefore destroyed first.
struct EndCounter : mxAudioPlayerDelegate {
    void EndPointReached() override { ++count; }
    std::atomic<int> count{0};
};

// A macro because ASSERT_FALSE returns from the function it stands in: it has to end the test
// itself, not a helper.
#define REQUIRE_FILE(path) ASSERT_FALSE((path).empty()) << "ffmpeg could not make the fixture"
} // namespace

TEST(mxAudioPlayer, StereoFilePlaysEachChannelOnItsOwnOutputChannel)
{
    const std::string path =
        AudioFiles::get().wave("stereo.wav", "0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t)", 2);
    REQUIRE_FILE(path);
    ManualOutput output;
    mxAudioPlayer player(&output.out);
    ASSERT_EQ(player.Open(path.c_str()), 0);
    EXPECT_EQ(player.NumStreams(), 1);
    EXPECT_EQ(player.TotalChannels(), 2);
    EXPECT_FALSE(player.IsMono());
    EXPECT_NEAR(player.GetDuration(), 2.0, 0.01);
    player.Play();
    EXPECT_EQ(player.GetState(), 1);
    const auto samples = output.pull(player, 48000);
    EXPECT_NEAR(rms(samples, 0), ToneRms, 0.02);
    EXPECT_NEAR(rms(samples, 1), ToneRms / 2, 0.02);
    // A tone rises through zero once per cycle, so pitch times seconds gives the count: 440 Hz
    // over 48384 - 768 = 47616 frames is about 436.
    EXPECT_NEAR(crossings(samples, 0), 440.0 * double(samples.size() / 2 - 768) / 48000.0, 3);
    EXPECT_NEAR(player.GetCurPos(), 1.0, 0.1);
    double levels[16];
    player.GetCurLevels(levels);
    EXPECT_GT(levels[0], levels[1]);
    EXPECT_GT(levels[1], -30.0);
    EXPECT_LE(levels[2], -99.0);
}

TEST(mxAudioPlayer, MonoFilePlaysOnBothChannelsAndVolumeScalesIt)
{
    const std::string path = AudioFiles::get().wave("mono.wav", "0.5*sin(2*PI*440*t)", 2);
    REQUIRE_FILE(path);
    struct Case {
        double volume;
        double expected;
    };
    for (const Case& c : {Case{1.0, ToneRms}, Case{0.5, ToneRms / 2}}) {
        ManualOutput output;
        mxAudioPlayer player(&output.out);
        ASSERT_EQ(player.Open(path.c_str()), 0);
        EXPECT_TRUE(player.IsMono());
        player.SetVolume(c.volume);
        EXPECT_FLOAT_EQ(player.Volume(), float(c.volume));
        player.Play();
        const auto samples = output.pull(player, 24000);
        EXPECT_NEAR(rms(samples, 0), c.expected, 0.02) << c.volume;
        EXPECT_NEAR(rms(samples, 1), c.expected, 0.02) << c.volume;
        // The levels above allow some error, but both sides come from the same single channel and
        // must match exactly.
        for (size_t f = 768; f < samples.size() / 2; ++f)
            ASSERT_EQ(samples[f * 2], samples[f * 2 + 1]) << "frame " << f;
    }
}

TEST(mxAudioPlayer, PlayRateTwoPlaysTwiceAsFastAnOctaveHigherOnMediaTime)
{
    const std::string path = AudioFiles::get().tone(4);
    REQUIRE_FILE(path);
    ManualOutput output;
    mxAudioPlayer player(&output.out);
    player.SetPlayRate(2.0f);
    ASSERT_EQ(player.Open(path.c_str()), 0);
    player.Play();
    const auto samples = output.pull(player, 24000);
    // 440 Hz played twice as fast sounds at 880 Hz.
    EXPECT_NEAR(crossings(samples, 0), 880.0 * double(samples.size() / 2 - 768) / 48000.0, 6);
    // 32 pulls are 0.512 s of output, which at rate 2 is 1.024 s of the file: the position counts
    // media time.
    EXPECT_NEAR(player.GetCurPos(), 1.0, 0.15);
    player.SetPlayRate(0.0f); // no such rate: ignored
    EXPECT_DOUBLE_EQ(player.PlayRate(), 2.0);
}

TEST(mxAudioPlayer, SeekLandsWhereAskedAndKeepsTheTransportState)
{
    // Two seconds of silence, then two of tone.
    const std::string path = AudioFiles::get().wave("step.wav", "if(lt(t,2),0,0.5*sin(2*PI*440*t))", 4);
    REQUIRE_FILE(path);
    ManualOutput output;
    mxAudioPlayer player(&output.out);
    ASSERT_EQ(player.Open(path.c_str()), 0);

    player.Seek(10.0); // beyond the end: half a second before it
    EXPECT_NEAR(player.GetCurPos(), 3.5, 0.2);
    EXPECT_EQ(player.GetState(), 7);

    player.Seek(2.5);
    player.Play();
    auto samples = output.pull(player, 12000);
    EXPECT_NEAR(rms(samples, 0), ToneRms, 0.03);
    // 16 pulls are 12288 frames or 0.256 s, so 2.5 becomes about 2.756.
    EXPECT_NEAR(player.GetCurPos(), 2.75, 0.1);

    player.Seek(0.5); // while playing: plays on
    EXPECT_EQ(player.GetState(), 1);
    samples = output.pull(player, 12000);
    // Tone decoded ahead before the seek would show here if it were still played after the first
    // pull, so the seek must drop what was queued.
    EXPECT_LT(rms(samples, 0), 0.001);
    EXPECT_NEAR(player.GetCurPos(), 0.75, 0.1);

    player.Pause();
    EXPECT_EQ(player.GetState(), 7);
    player.Seek(3.0); // while paused: stays paused
    EXPECT_EQ(player.GetState(), 7);
}

TEST(mxAudioPlayer, EndOfAFileThatDoesNotLoopIsReportedOnceAndPauses)
{
    const std::string path = AudioFiles::get().tone(1);
    REQUIRE_FILE(path);
    MessageCapture messages;
    auto out = deviceOutput();
    EndCounter ends;
    mxAudioPlayer player(out.get());
    player.mDelegate = &ends;
    ASSERT_EQ(player.Open(path.c_str()), 0);
    player.Play();
    ASSERT_TRUE(waitFor([&] { return ends.count > 0; }));
    EXPECT_TRUE(waitFor([&] { return player.GetState() == 7; }));
    EXPECT_TRUE(messages.contains("audio reached end. now paused"));
    // Leaves time for a wrong second notice to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ends.count, 1);

    // After a seek the end can be reported again.
    player.Seek(0);
    player.Play();
    EXPECT_TRUE(waitFor([&] { return ends.count == 2; }));
}

TEST(mxAudioPlayer, LoopingFileRestartsWithoutANotice)
{
    const std::string path = AudioFiles::get().tone(1);
    REQUIRE_FILE(path);
    auto out = deviceOutput();
    EndCounter ends;
    mxAudioPlayer player(out.get());
    player.mDelegate = &ends;
    player.SetPlaybackBehavior(1);
    ASSERT_EQ(player.Open(path.c_str()), 0);
    player.Play();
    double last = 0;
    bool wrapped = false;
    ASSERT_TRUE(waitFor([&] {
        const double now = player.GetCurPos();
        // A restart shows as a step back of more than 0.3 s after the position has passed 0.6 s,
        // so small wobbles of the clock do not count as a loop.
        wrapped = wrapped || (last > 0.6 && now < last - 0.3);
        last = now;
        return wrapped;
    }));
    EXPECT_EQ(player.GetState(), 1);
    EXPECT_EQ(ends.count, 0);
    double levels[16];
    player.GetCurLevels(levels);
    EXPECT_GT(levels[0], -20.0); // still sounding after the loop
}

TEST(mxAudioPlayer, OutTimeEndsPlaybackThereAndNearTheEndKeepsTheDuration)
{
    const std::string path = AudioFiles::get().tone(4);
    REQUIRE_FILE(path);
    auto out = deviceOutput();
    std::atomic<int> ends{0};
    // A lambda without captures can serve as a plain function pointer, so the counter has to
    // arrive through `object`.
    mxTiv6AudioPlayer player(out.get(), &ends, [](void* object) { ++*static_cast<std::atomic<int>*>(object); });
    ASSERT_EQ(player.Open(path.c_str()), 0);
    EXPECT_EQ(player.Player()->SetInOut(0, 0), -1); // refused, nothing changes
    EXPECT_NEAR(player.GetDuration(), 4.0, 0.01);
    player.SetOutTime(3.0); // within 2 s of the end
    EXPECT_NEAR(player.GetDuration(), 4.0, 0.01);
    player.SetOutTime(10.0);
    EXPECT_NEAR(player.GetDuration(), 4.0, 0.01);
    // This is 3 s before the end and so outside the 2 s margin: it takes effect, whereas 3.0 and
    // 10.0 left the duration at 4.
    player.SetOutTime(1.0);
    EXPECT_DOUBLE_EQ(player.GetDuration(), 1.0);
    player.Play();
    ASSERT_TRUE(waitFor([&] { return ends > 0; }));
    EXPECT_TRUE(waitFor([&] { return player.Player()->GetState() == 7; }));
    EXPECT_LT(player.GetCurPos(), 1.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ends, 1);
}

TEST(mxAudioPlayer, AudioEndingBeforeTheStatedDurationStillEnds)
{
    // Three seconds of picture and one of sound: the file lasts three.
    const std::string path = AudioFiles::get().make(
        "short-audio.nut", "-f lavfi -i color=c=red:s=16x16:r=5:d=3 -f lavfi -i sine=f=440:r=48000:d=1 "
                           "-c:v rawvideo -pix_fmt yuv420p -c:a pcm_s16le");
    REQUIRE_FILE(path);
    auto out = deviceOutput();
    EndCounter ends;
    mxAudioPlayer player(out.get());
    player.mDelegate = &ends;
    ASSERT_EQ(player.Open(path.c_str()), 0);
    EXPECT_GT(player.GetDuration(), 2.5);
    player.Play();
    // The ten-second limit covers both an end reported when the sound runs out after one second
    // and one reported at the stated three.
    EXPECT_TRUE(waitFor([&] { return ends.count > 0; }));
    EXPECT_TRUE(waitFor([&] { return player.GetState() == 7; }));
}

TEST(mxAudioPlayer, FileWithoutSoundRunsItsClockAndMissingFileFails)
{
    const std::string video =
        AudioFiles::get().make("silent.nut", "-f lavfi -i color=c=blue:s=16x16:r=5:d=2 -c:v rawvideo -pix_fmt yuv420p");
    REQUIRE_FILE(video);
    auto out = deviceOutput();
    {
        mxAudioPlayer player(out.get());
        ASSERT_EQ(player.Open(video.c_str()), 0);
        EXPECT_EQ(player.NumStreams(), 0);
        player.Play();
        EXPECT_TRUE(waitFor([&] { return player.GetCurPos() > 0.2; }));
    }
    MessageCapture messages;
    mxTiv6AudioPlayer player(out.get(), nullptr);
    EXPECT_LT(player.Open(AudioFiles::get().missing().c_str()), 0);
    EXPECT_TRUE(messages.contains("opening"));
    // After a failed open these calls must still return, and the getters below must read 0 instead
    // of stale values.
    player.Play();
    player.Seek(1.0);
    EXPECT_EQ(player.GetDuration(), 0.0);
    EXPECT_EQ(player.GetCurPos(), 0.0);
    EXPECT_EQ(player.AvgPower(0), 0.0);
}

TEST(mxTiv6AudioPlayer, PeaksStartLowAndAlternateOverSilence)
{
    const std::string path = AudioFiles::get().wave("silence.wav", "0|0", 1);
    REQUIRE_FILE(path);
    ManualOutput output;
    mxTiv6AudioPlayer player(&output.out, nullptr);
    ASSERT_EQ(player.Open(path.c_str()), 0);
    EXPECT_NEAR(player.AvgPower(0), -100.0, 1e-6);
    EXPECT_NEAR(player.PeakPower(0), -100.0, 1e-6);
    // Each call moves the channel on: -100, -100.4, then -100 again. Channel 1 begins at -100 by
    // itself, so the alternation is kept per channel, and an extra call here would shift the
    // values expected after it.
    EXPECT_NEAR(player.PeakPower(0), -100.4, 1e-6);
    EXPECT_NEAR(player.PeakPower(0), -100.0, 1e-6);
    EXPECT_NEAR(player.PeakPower(1), -100.0, 1e-6);
    EXPECT_EQ(player.AvgPower(16), 0.0);
}

TEST(mxTiv6AudioPlayer, ASongAndAHornMixOnOneOutput)
{
    const std::string song = AudioFiles::get().wave("left.wav", "0.25*sin(2*PI*440*t)|0", 2);
    const std::string horn = AudioFiles::get().wave("right.wav", "0|0.25*sin(2*PI*660*t)", 2);
    REQUIRE_FILE(song);
    REQUIRE_FILE(horn);
    ManualOutput output;
    mxAudioPlayer a(&output.out), b(&output.out);
    ASSERT_EQ(a.Open(song.c_str()), 0);
    ASSERT_EQ(b.Open(horn.c_str()), 0);
    a.Play();
    b.Play();
    std::vector<int32_t> samples;
    std::vector<int32_t> buffer(768 * 2);
    for (int i = 0; i < 30; ++i) {
        // ManualOutput::pull waits for one player only. This loop waits for both, or one of them
        // could be absent from part of the mix.
        waitFor([&] { return a.QueuedPackets(0) >= 2 && b.QueuedPackets(0) >= 2; }, 5000);
        output.out.OutputHandler(buffer.data(), 768);
        samples.insert(samples.end(), buffer.begin(), buffer.end());
    }
    // Each file is silent on the other's channel, so the RMS stays near 0.177. If the other tone
    // leaked across at full level it would rise to 0.25.
    EXPECT_NEAR(rms(samples, 0), ToneRms / 2, 0.02);
    EXPECT_NEAR(rms(samples, 1), ToneRms / 2, 0.02);
    // The first of the 30 pulls is skipped, which leaves 29: 440 * 29 * 768 / 48000 is 204 in
    // whole numbers.
    EXPECT_NEAR(crossings(samples, 0), 440 * 29 * 768 / 48000, 3);
    EXPECT_NEAR(crossings(samples, 1), 660 * 29 * 768 / 48000, 3);
}

TEST(mxSBRender, MediaFileOpenReadsAnAudioFilesDurationTitleAndArtist)
{
    const std::string path = AudioFiles::get().wave("tagged.wav", "0.5*sin(2*PI*440*t)", 2,
                                                    "-metadata title=Horn -metadata artist=Tivora");
    REQUIRE_FILE(path);
    mxSBRender render;
    render.CreateAudio("default", "default", 2, 0);
    _mediaData data{};
    // Not zero on purpose, so that the 0 expected below shows that opening an audio file wrote the
    // field.
    data.fps = 30;
    ASSERT_EQ(render.MediaFileOpen(path.c_str(), &data), 0);
    EXPECT_NEAR(data.duration, 2.0f, 0.01f);
    EXPECT_STREQ(data.title, "Horn");
    EXPECT_STREQ(data.artist, "Tivora");
    EXPECT_EQ(data.fps, 0.0f);
    // A player left behind by the open would still hold a client slot on this output.
    EXPECT_EQ(render.CueInspectorAudioOut()->NumClients(), 0); // nothing kept
    EXPECT_LT(render.MediaFileOpen(AudioFiles::get().missing().c_str(), &data), 0);
    EXPECT_EQ(render.MediaFileOpen(nullptr, &data), -1);
}
