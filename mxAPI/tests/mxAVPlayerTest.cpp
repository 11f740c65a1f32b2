#include "mxAVPlayer.h"
#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxGLTestSupport.h"
#include "mxRenderTarget.h"
#include "mxSBRender.h"
#include "mxTCClock.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TSTestPaths.h"

namespace {
// Movie fixtures made once per test run with the ffmpeg command line.
class Fixtures {
public:
    static Fixtures& get()
    {
        static Fixtures f;
        return f;
    }
    // A clip of `seconds` of one colour at `rate` fps, raw video in `pixfmt`,
    // with a 440 Hz tone of `channels` channels (0: no audio).
    std::string clip(const std::string& colour, const std::string& pixfmt, int seconds, int rate, int channels,
                     const std::string& size = "64x48")
    {
        std::string name = colour + "-" + pixfmt + "-" + std::to_string(seconds) + "-" + std::to_string(rate) + "-" +
                           std::to_string(channels) + "-" + size + ".nut";
        auto found = made.find(name);
        if (found != made.end())
            return found->second;
        std::string path = dir.file(name);
        std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=" + colour +
                          ":s=" + size + ":r=" + std::to_string(rate);
        if (channels > 0)
            cmd += " -f lavfi -i sine=f=440:r=48000";
        cmd += " -t " + std::to_string(seconds) + " -c:v rawvideo -pix_fmt " + pixfmt;
        if (channels > 0)
            cmd += " -c:a pcm_s16le -ac " + std::to_string(channels);
        cmd += " '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            return {};
        made[name] = path;
        return path;
    }
    // Several silent one-second 25 fps clips (colour, pixel format) made by
    // one ffmpeg run; clip() then finds them.
    void silentClips(const std::vector<std::pair<std::string, std::string>>& wanted)
    {
        std::string inputs, outputs;
        int n = 0;
        for (const auto& [colour, pixfmt] : wanted) {
            std::string name = colour + "-" + pixfmt + "-1-25-0-64x48.nut";
            if (made.count(name))
                continue;
            inputs += " -f lavfi -i color=c=" + colour + ":s=64x48:r=25";
            outputs += " -map " + std::to_string(n++) + ":v -t 1 -c:v rawvideo -pix_fmt " + pixfmt + " '" +
                       dir.file(name) + "'";
            pending.push_back(name);
        }
        if (n == 0)
            return;
        std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y" + inputs + outputs;
        if (std::system(cmd.c_str()) == 0)
            for (const auto& name : pending)
                made[name] = dir.file(name);
        pending.clear();
    }
    // Any ffmpeg output from the given arguments (between input and file name).
    std::string movie(const std::string& name, const std::string& arguments)
    {
        std::string path = dir.file(name);
        std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + path + "'";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }
    std::string audioOnly()
    {
        std::string path = dir.file("tone.wav");
        std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=f=440:r=48000 -t 1 '" +
                          path + "'";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }
    std::string file(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }

private:
    TempDir dir;
    std::map<std::string, std::string> made;
    std::vector<std::string> pending;
};

// A player on a mixer that nothing pulls unless the test does.
struct Rig {
    Rig()
    {
        out.Create("default", 48000, 2);
        out.StartOutput();
    }
    std::unique_ptr<mxAVPlayer> open(const std::string& path, int* result = nullptr)
    {
        auto p = std::make_unique<mxAVPlayer>("", nullptr);
        p->audioOut = &out;
        int r = p->Open(path.c_str(), 0);
        if (result)
            *result = r;
        return p;
    }
    mxAudioOut out;
};

// Waits (bounded) until a frame is queued.
bool waitQueued(mxAVPlayer& p, int count = 1)
{
    for (int i = 0; i < 2000; ++i) {
        if (p.FrameQueue() && p.FrameQueue()->GetCount() >= count)
            return true;
        mxTimer::Sleep(1);
    }
    return false;
}

double peekTime(mxAVPlayer& p)
{
    void* f = nullptr;
    return p.FrameQueue()->Peek(&f, 0) == 0 ? static_cast<_inputFrame*>(f)->time : -1;
}

int take(mxAVPlayer& p, double* time)
{
    int w, h, dw, dh, s;
    _inputFrame* f = nullptr;
    return p.GetFrame(&w, &h, &dw, &dh, &s, time, &f);
}

// Moves the player's clock to t (the client's time, without audio).
void clockAt(mxAVPlayer& p, double t)
{
    p.GetAudio()->SetTime(t);
}

// Lets the clock advance frame by frame, taking frames, until done(), a jump
// back from after `from` to before `to` (with stopOnWrap) or the end of the
// step budget; returns the times of the frames taken.
template <typename Done>
std::vector<double> playThrough(mxAVPlayer& p, int steps, Done done, bool stopOnWrap = false, double from = 0,
                                double to = 0)
{
    std::vector<double> times;
    const double fd = p.FrameDuration();
    auto wrapped = [&] {
        if (!stopOnWrap)
            return false;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i - 1] > from && times[i] < to)
                return true;
        return false;
    };
    for (int i = 0; i < steps && !done() && !wrapped(); ++i) {
        waitQueued(p);
        clockAt(p, p.GetAudioTime() + fd);
        double t = 0;
        if (take(p, &t) >= 0)
            times.push_back(t);
    }
    return times;
}
} // namespace

TEST(mxAVPlayerOpen, ReportsDurationRateStreamsAndQueueSizes)
{
    Rig rig;
    std::string path = Fixtures::get().clip("red", "yuv420p", 2, 25, 2, "320x240");
    ASSERT_FALSE(path.empty());
    int r = -99;
    auto p = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    EXPECT_NEAR(p->GetDuration(), 2.0, 0.05);
    EXPECT_FLOAT_EQ(p->GetFPS(), 25.0f);
    EXPECT_EQ(p->GetNumAudioChannels(), 2);
    EXPECT_EQ(p->NumAudioStreams(), 1);
    char codec[128];
    p->GetCodecType(codec);
    EXPECT_STREQ(codec, "rawvideo");
    int w = 0, h = 0;
    p->GetWidthHeight(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(p->AudioPacketQueueSize(), 100);
    EXPECT_EQ(p->VideoPacketQueueSize(), 100);
    EXPECT_EQ(p->FrameQueue()->SlotCount(), 5);
    EXPECT_EQ(p->GetState(), 7);
    EXPECT_DOUBLE_EQ(p->GetInPoint(), 0);
    EXPECT_DOUBLE_EQ(p->GetOutPoint(), p->GetDuration());
    EXPECT_EQ(p->objectKind, 1);

    // Without audio the video packet queue holds 1.5 s.
    auto silent = rig.open(Fixtures::get().clip("red", "yuv420p", 2, 25, 0), &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(silent->NumAudioStreams(), 0);
    EXPECT_EQ(silent->VideoPacketQueueSize(), 37);

    // A mono file plays its one channel on two outputs.
    auto mono = rig.open(Fixtures::get().clip("red", "yuv420p", 2, 25, 1), &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(mono->GetNumAudioChannels(), 1);
}

TEST(mxAVPlayerOpen, FilesThatAreNotMoviesFailCleanly)
{
    Rig rig;
    MessageCapture log;
    struct Row {
        const char* name;
        std::string path;
        const char* message;
    } rows[] = {
        {"missing", "/nonexistent/clip.mov", "Couldn't open /nonexistent/clip.mov"},
        {"text", Fixtures::get().file("notes.mov", "this is not a movie\n"), "opening"},
        {"empty", Fixtures::get().file("empty.mp4", ""), "opening"},
        {"audio only", Fixtures::get().audioOnly(), "finding video stream"},
    };
    for (const Row& row : rows) {
        log.clear();
        int r = 0;
        auto p = rig.open(row.path, &r);
        EXPECT_LT(r, 0) << row.name;
        EXPECT_TRUE(log.contains(row.message)) << row.name;
        // Nothing runs: buffering, seeking and frame selection answer at once.
        EXPECT_EQ(p->IsBuffered(), 0) << row.name;
        auto started = std::chrono::steady_clock::now();
        p->Seek(1.0, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << row.name;
        double t = 0;
        EXPECT_EQ(take(*p, &t), -1) << row.name;
        EXPECT_EQ(p->ReleaseGL(), 1) << row.name; // the compositor can delete it
    }
}

TEST(mxAVPlayerTransport, RangesTimesAndTimecodeText)
{
    Rig rig;
    int r = 0;
    auto p = rig.open(Fixtures::get().clip("red", "yuv420p", 6, 25, 0), &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(p->SetInOut(5, 6), -1); // two seconds or less are refused
    EXPECT_DOUBLE_EQ(p->GetOutPoint(), p->GetDuration());
    EXPECT_EQ(p->SetInOut(-3, p->GetDuration() + 10), 0);
    EXPECT_DOUBLE_EQ(p->GetInPoint(), 0);
    EXPECT_DOUBLE_EQ(p->GetOutPoint(), p->GetDuration());
    EXPECT_EQ(p->SetInPoint(3), 0);
    EXPECT_EQ(p->SetOutPoint(2), -1);
    EXPECT_EQ(p->SetOutPoint(4), 0);
    EXPECT_DOUBLE_EQ(p->GetOutPoint(), 4);

    char text[32];
    p->FormatTime(text, 3725.5);
    EXPECT_STREQ(text, "01:02:05;12");
    p->GetDurationString(text);
    EXPECT_STREQ(text, "00:00:00");

    p->SetPlayRate(0.01f);
    EXPECT_FLOAT_EQ(p->GetPlayRate(), 0.1f);

    MessageCapture log;
    p->SetDefaultAudioLevel(0.5f);
    EXPECT_EQ(p->SetAudioLevel(1.5f), 0);
    EXPECT_FLOAT_EQ(p->GetAudioLevel(), 0.75f);
    EXPECT_EQ(p->SetAudioLevel(2.5f), -1);
    EXPECT_TRUE(log.contains("Invalid param SetAudioLevel"));
    EXPECT_FLOAT_EQ(p->GetAudioLevel(), 0.75f);
}

TEST(mxAVPlayerOpen, StartTimecodeAndFrameQueueSizes)
{
    Rig rig;
    struct Row {
        const char* name;
        const char* arguments;
        int hasTimecode;
        double start;
    } rows[] = {
        {"drop.mov", "-f lavfi -i color=c=red:s=64x48:r=30000/1001 -t 1 -c:v mjpeg -timecode '10:00:00;00'", 1, 36000},
        {"colons.mov", "-f lavfi -i color=c=red:s=64x48:r=25 -t 1 -c:v mjpeg -timecode 10:00:00:00", 0, 0},
    };
    for (const Row& row : rows) {
        std::string path = Fixtures::get().movie(row.name, row.arguments);
        ASSERT_FALSE(path.empty()) << row.name;
        int r = -1;
        auto p = rig.open(path, &r);
        ASSERT_EQ(r, 0) << row.name;
        EXPECT_EQ(p->HasTimecode(), row.hasTimecode) << row.name;
        EXPECT_NEAR(p->GetStartTimecode(), row.start, 1e-6) << row.name;
    }
    // Above 100 fps the frame queue doubles; a small-queue player keeps 3.
    int r = -1;
    auto fast = rig.open(Fixtures::get().clip("red", "yuv420p", 1, 120, 0), &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(fast->FrameQueue()->SlotCount(), 10);
    auto small = std::make_unique<mxAVPlayer>("", nullptr);
    small->audioOut = &rig.out;
    small->smallQueues = 1;
    ASSERT_EQ(small->Open(Fixtures::get().clip("red", "yuv420p", 1, 25, 2).c_str(), 0), 0);
    EXPECT_EQ(small->FrameQueue()->SlotCount(), 3);
    EXPECT_EQ(small->VideoPacketQueueSize(), 30);
}

TEST(mxAVPlayerTransport, StepsAndMasterFollowing)
{
    Rig rig;
    int r = 0;
    const std::string path = Fixtures::get().clip("red", "yuv420p", 6, 25, 0);
    auto p = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    p->SeekFrame(100);
    double t = 0;
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_EQ(p->GetCurFrame(), 100);
    p->StepForward();
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_EQ(p->GetCurFrame(), 101);
    p->StepBackward();
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_EQ(p->GetCurFrame(), 100);

    // A slave within 0.7 s of its master does not seek; further off it does.
    auto slave = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    slave->Seek(3.5, 0);
    ASSERT_GE(take(*slave, &t), 0);
    EXPECT_EQ(slave->SetMaster(p.get(), 0), 0); // master at 4.0: 0.5 s ahead
    EXPECT_NEAR(slave->GetCurPos(), 3.48, 0.001);
    p->Seek(4.4, 0);
    take(*p, &t);
    slave->SetMaster(p.get(), 0); // 0.9 s ahead: follows
    EXPECT_NEAR(slave->GetCurPos(), 4.4, 0.001);
    EXPECT_EQ(slave->SetMaster(nullptr, 0), 0);
}

TEST(mxAVPlayerTransport, SeekWhilePausedShowsOneFrameAtTheTarget)
{
    Rig rig;
    int r = 0;
    auto p = rig.open(Fixtures::get().clip("red", "yuv420p", 6, 25, 2), &r);
    ASSERT_EQ(r, 0);
    ASSERT_TRUE(waitQueued(*p));
    p->Seek(5.0, 0);
    EXPECT_EQ(p->GetState(), 7);
    EXPECT_NEAR(p->GetCurPos(), 5.0, 1e-9);
    double t = 0;
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_NEAR(t, 5.0, 0.001);
    EXPECT_NEAR(p->GetCurPos(), 5.0, 0.001);
    // Paused: nothing further until Play.
    waitQueued(*p);
    EXPECT_EQ(take(*p, &t), -1);

    // A time on a frame lands on that frame; between frames, on the one before.
    p->Seek(3.6, 0);
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_NEAR(t, 3.6, 0.001);
    p->Seek(3.5, 0);
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_NEAR(t, 3.48, 0.001);
}

TEST(mxAVPlayerClock, FrameSelectionFollowsTheClock)
{
    Rig rig;
    int r = 0;
    auto p = rig.open(Fixtures::get().clip("red", "yuv420p", 4, 25, 0), &r);
    ASSERT_EQ(r, 0);
    // A timecode clock stands still between the steps of the test.
    auto* clock = new mxTCClock;
    p->SetExternalClock(clock);
    EXPECT_EQ(p->GetExternalClock(), clock);
    p->Play();
    ASSERT_EQ(p->GetState(), 1);
    ASSERT_TRUE(waitQueued(*p));
    double t0 = 0;
    clock->SetTime(0);
    ASSERT_GE(take(*p, &t0), 0); // no reference yet: taken at once
    ASSERT_TRUE(waitQueued(*p));
    const double t1 = peekTime(*p);
    EXPECT_NEAR(t1 - t0, 0.04, 1e-6);
    double t = 0;
    clock->SetTime(t1 - 0.08); // two frames ahead of the clock: stays queued
    EXPECT_EQ(take(*p, &t), -1);
    clock->SetTime(t1 - 0.06); // 1.5 frames ahead: taken
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_DOUBLE_EQ(t, t1);

    // 2.5 frames behind the clock: late frames are dropped until one is less
    // than a frame old, or the decoder is told to drop one when the queue
    // runs dry.
    ASSERT_TRUE(waitQueued(*p, 2));
    const double late = peekTime(*p) + 0.1;
    clock->SetTime(late);
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_GT(t, t1);
    EXPECT_LT(late - t, 0.1);
    EXPECT_DOUBLE_EQ(p->Position(), t);

    // An audio delay moves the clock.
    p->SetAudioDelay(0.5);
    EXPECT_DOUBLE_EQ(p->GetCurTime(), late + 0.5);
    p->SetExternalClock(nullptr);
    EXPECT_EQ(p->GetExternalClock(), nullptr);
}

// Refreshes missed for three seconds (the clock jumps on while no frame is
// taken): the movie keeps time. The frames the clock has passed are let go
// by the decoder, so that after the queue's stale frames the next frame
// taken is at the clock, not one decoded frame after the last shown. A
// compressed movie with frames no other frame needs skips their decoding too.
TEST(mxAVPlayerClock, FramesTheClockPassedAreSkippedNotShownLate)
{
    struct Case {
        const char* name;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"raw video", Fixtures::get().clip("blue", "yuv420p", 8, 25, 0)},
        {"H.264 with B-frames",
         Fixtures::get().movie("skip-h264.mp4", "-f lavfi -i testsrc2=s=160x90:r=25 -t 8 -c:v libx264 -preset veryfast "
                                                "-bf 3 -pix_fmt yuv420p")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        Rig rig;
        int r = 0;
        auto p = rig.open(c.path, &r);
        ASSERT_EQ(r, 0);
        auto* clock = new mxTCClock;
        p->SetExternalClock(clock);
        clock->SetTime(0);
        p->Play();
        ASSERT_TRUE(waitQueued(*p));
        double t = 0;
        ASSERT_GE(take(*p, &t), 0);
        ASSERT_LT(t, 0.5);
        ASSERT_TRUE(waitQueued(*p, 2));

        const double fd = p->FrameDuration();
        const double now = 3.0;
        clock->SetTime(now);
        std::vector<double> late;
        bool atTheClock = false;
        for (int i = 0; i < 40 && !atTheClock; ++i) {
            if (!waitQueued(*p))
                break;
            if (take(*p, &t) < 0)
                continue;
            if (now - t > 2 * fd)
                late.push_back(t);
            else
                atTheClock = true;
        }
        EXPECT_TRUE(atTheClock);
        EXPECT_NEAR(p->Position(), now, 2 * fd);
        // At most the frames queued or in the decoder when the clock jumped.
        EXPECT_LE(late.size(), 2u) << "late frames shown: " << late.size() << ", the first at " << late.front();
        EXPECT_GT(p->FramesSkippedLate(), 0);
        p->SetExternalClock(nullptr);
    }
}

// A looping movie on a slow output: no frame is taken while the clock runs
// over the loop point (the decoder letting go of late frames, or refreshes
// missed), so that the clock is well into the next pass when the queue holds
// the last pass's pictures. The loop comes on time: the stale pictures are
// let go of and the next pass plays at the clock, instead of waiting for the
// clock to come round to them again.
TEST(mxAVPlayer, ALoopingMovieLoopsOnTimeWhenFramesAreSkipped)
{
    struct Case {
        const char* name;
        std::string path;
        double stallFrom;  // the clock when the output stops taking frames
        double resumeAt;   // and when it takes them again, in the next pass
    };
    const std::vector<Case> cases = {
        {"raw video, stalled before the last frames", Fixtures::get().clip("green", "yuv420p", 3, 30, 0), 2.4, 0.5},
        {"raw video, stalled at the last frames", Fixtures::get().clip("green", "yuv420p", 3, 30, 0), 2.85, 0.3},
        {"H.264 with B-frames",
         Fixtures::get().movie("loop-h264.mp4", "-f lavfi -i testsrc2=s=160x90:r=30 -t 3 -c:v libx264 "
                                                "-preset veryfast -bf 3 -pix_fmt yuv420p"),
         2.6, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        Rig rig;
        int r = 0;
        auto p = rig.open(c.path, &r);
        ASSERT_EQ(r, 0);
        p->SetPlaybackBehavior(1);
        auto* clock = new mxTCClock;
        p->SetExternalClock(clock);
        clock->SetTime(0);
        p->Play();
        const double fd = p->FrameDuration();
        // Played at the clock up to the stall.
        double now = 0, t = 0;
        for (int i = 0; i < 400 && now < c.stallFrom; ++i) {
            waitQueued(*p);
            take(*p, &t);
            now += fd;
            clock->SetTime(now);
        }
        ASSERT_NEAR(p->Position(), c.stallFrom, 3 * fd);
        // The clock runs over the loop point with no frame taken.
        ASSERT_TRUE(waitQueued(*p, 2));
        now = c.resumeAt;
        clock->SetTime(now);
        mxTimer::Sleep(100);
        // Then the output takes frames again, one a tick of the clock.
        std::vector<std::pair<double, double>> shown;  // clock, frame
        for (int i = 0; i < 90; ++i) {
            waitQueued(*p);
            if (take(*p, &t) >= 0)
                shown.push_back({now, t});
            now += fd;
            clock->SetTime(now);
        }
        EXPECT_EQ(p->GetState(), 1);
        ASSERT_FALSE(shown.empty()) << "no frame taken in 90 ticks";
        // Within a few ticks the frames shown are the next pass's, at the clock.
        int firstOnTime = -1;
        for (size_t i = 0; i < shown.size(); ++i)
            if (std::fabs(shown[i].first - shown[i].second) <= 2 * fd) {
                firstOnTime = int(i);
                break;
            }
        ASSERT_GE(firstOnTime, 0) << "the first frame shown was " << shown.front().second << " at "
                                  << shown.front().first;
        std::string seen;
        for (const auto& [at, frame] : shown)
            seen += std::to_string(frame) + "@" + std::to_string(at) + " ";
        EXPECT_LE(shown[size_t(firstOnTime)].first - (now - 90 * fd), 12 * fd) << "on time after the stall: " << seen;
        for (size_t i = size_t(firstOnTime); i < shown.size(); ++i)
            EXPECT_NEAR(shown[i].second, shown[i].first, 2.5 * fd) << "frame " << i;
        p->SetExternalClock(nullptr);
    }
}

TEST(mxAVPlayerClock, MeasuredRateStartsAtSixty)
{
    mxAVPlayer p("", nullptr);
    p.CalcFPS();
    EXPECT_NEAR(p.GetMeasuredFPS(), 60.0f, 0.01f);
}

TEST(mxAVPlayerEnd, PausesOnTheLastFrameOrLoops)
{
    Rig rig;
    int r = 0;
    const std::string path = Fixtures::get().clip("red", "yuv420p", 3, 30, 0);

    // Out point at the end, pause behaviour: the last frame stays, paused.
    auto p = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    p->SetPlaybackBehavior(0);
    p->Play();
    auto times = playThrough(*p, 400, [&] { return p->GetState() == 7; });
    EXPECT_EQ(p->GetState(), 7);
    ASSERT_FALSE(times.empty());
    // The end came with one of the last frames (late ones are skipped).
    EXPECT_GE(times.back(), p->GetOutPoint() - 4 * p->FrameDuration());

    // Looping the whole file: the pictures start again from 0 and it keeps playing.
    auto wrappedIn = [](const std::vector<double>& t, double from, double to) {
        for (size_t i = 1; i < t.size(); ++i)
            if (t[i - 1] > from && t[i] < to)
                return true;
        return false;
    };
    auto loop = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    loop->SetPlaybackBehavior(1);
    loop->Play();
    times = playThrough(*loop, 400, [] { return false; }, true, 2.8, 0.2);
    EXPECT_TRUE(wrappedIn(times, 2.8, 0.2));
    EXPECT_EQ(loop->GetState(), 1);

    // Looping a range: back to the in point by a seek.
    auto range = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(range->SetInOut(0.5, 2.6), 0);
    range->SetPlaybackBehavior(1);
    range->Seek(0.5, 0);
    range->Play();
    times = playThrough(*range, 400, [] { return false; }, true, 2.4, 0.7);
    EXPECT_TRUE(wrappedIn(times, 2.4, 0.7));
    for (double t : times)
        EXPECT_LT(t, 2.6 + 0.05);
    EXPECT_EQ(range->GetState(), 1);
}

TEST(mxAVPlayerAudio, SoundReachesTheMixer)
{
    for (int channels : {2, 1}) {
        Rig rig;
        int r = 0;
        auto p = rig.open(Fixtures::get().clip("red", "yuv420p", 2, 25, channels), &r);
        ASSERT_EQ(r, 0);
        p->Play();
        EXPECT_EQ(p->IsBuffered(), 1) << channels;
        std::vector<int32_t> buffer(4800 * 2);
        int64_t peak[2] = {0, 0};
        for (int pull = 0; pull < 5; ++pull) {
            rig.out.OutputHandler(buffer.data(), 4800);
            for (int f = 0; f < 4800; ++f)
                for (int c = 0; c < 2; ++c)
                    peak[c] = std::max<int64_t>(peak[c], std::llabs(int64_t(buffer[size_t(f) * 2 + c])));
        }
        // The tone plays on both outputs (a mono track through its duplicate).
        EXPECT_GT(peak[0], int64_t(1) << 26) << channels;
        EXPECT_GT(peak[1], int64_t(1) << 26) << channels;
        EXPECT_NEAR(p->GetAudioTime(), 0.5, 0.1) << channels;
        double levels[16] = {};
        p->GetCurLevels(levels);
        EXPECT_GT(levels[0], -60.0) << channels;
    }
}

TEST(mxAVPlayerAudio, CompressedMovieSeeksAndSounds)
{
    // H.264 with one key frame and AAC at 44.1 kHz: the seek decodes from the
    // start and discards up to the target; the sound is resampled to 48 kHz.
    std::string path = Fixtures::get().movie(
        "h264.mp4", "-f lavfi -i testsrc2=s=160x120:r=25 -f lavfi -i sine=f=440:r=44100 -t 6 -c:v libx264 "
                    "-preset ultrafast -g 250 -c:a aac -ac 2");
    ASSERT_FALSE(path.empty());
    Rig rig;
    int r = -1;
    auto p = rig.open(path, &r);
    ASSERT_EQ(r, 0);
    p->Seek(5.0, 0);
    ASSERT_TRUE(waitQueued(*p));
    double t = 0;
    ASSERT_GE(take(*p, &t), 0);
    EXPECT_NEAR(t, 5.0, 0.001);
    p->Play();
    std::vector<int32_t> buffer(4800 * 2);
    int64_t peak = 0;
    for (int pull = 0; pull < 5; ++pull) {
        rig.out.OutputHandler(buffer.data(), 4800);
        for (int32_t v : buffer)
            peak = std::max<int64_t>(peak, std::llabs(int64_t(v)));
    }
    EXPECT_GT(peak, int64_t(1) << 26);
    EXPECT_NEAR(p->GetAudioTime(), 5.5, 0.15);
}

TEST(mxAVPlayerAudio, PlayRateSpeedsUpTheSound)
{
    Rig rig;
    int r = 0;
    auto p = rig.open(Fixtures::get().clip("red", "yuv420p", 4, 25, 2), &r);
    ASSERT_EQ(r, 0);
    p->SetPlayRate(2.0f);
    p->Seek(0, 0); // what was decoded at the old rate is dropped
    p->Play();
    std::vector<int32_t> buffer(4800 * 2);
    for (int pull = 0; pull < 5; ++pull)
        rig.out.OutputHandler(buffer.data(), 4800);
    // Half a second of output carries a second of the file (the mixer's
    // clock steps to each block's media time, so it may lag by part of one).
    EXPECT_GT(p->GetAudioTime(), 0.7);
    EXPECT_LT(p->GetAudioTime(), 1.1);
}

// ---- pictures through the compositor ----

namespace {
struct Target : RenderTarget {
    using RenderTarget::RenderTarget;
    void at(int x, int y, unsigned char* rgba) const
    {
        const uint32_t c = RenderTarget::at(x, y);
        for (int i = 0; i < 4; ++i)
            rgba[i] = (unsigned char)(c >> (24 - 8 * i));
    }
};

class mxAVPlayerPicture : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        display.type = 1;
        display.AddMode(W, H, 60);
        float black[4] = {0, 0, 0, 1};
        const mxCornerPinning corners = {0, 0, W, 0, 0, H, W, H};
        ASSERT_EQ(render.Create(root, MXAPI_ENGINE_DIR, 1, W, H, black, 0, 0, &head, &blend, 0, &corners), 0);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, W, H, 0, 0);
        render.SetOutputsEnd();
        target = std::make_unique<Target>(W, H);
        frame();
        ASSERT_EQ(render.IsReady(), 1);
    }
    void TearDown() override
    {
        target.reset();
        GLTest::TearDown();
    }
    void frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        render.Render(0, 1);
    }
    // Shows the file's first frame full-surface and returns the centre pixel.
    mxAVPlayer* show(const std::string& path, int fieldOverride = 0, bool direct = true, int w = W, int h = H)
    {
        auto* p = new mxAVPlayer("", nullptr);
        p->audioOut = &mixer;
        p->allowDirectDraw = direct ? 1 : 0;
        p->display = render.MainRenderer()->display;
        if (p->Open(path.c_str(), fieldOverride) != 0) {
            delete p;
            return nullptr;
        }
        p->Create(0, 0, w, h, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        p->SetBaseSize(W, H);
        p->inTransition = {4095, 0, 0.0f, 0, 0};
        p->outTransition = {4095, 0, 0.0f, 0, 0};
        p->Preroll();
        render.MainRenderer()->AddObject(1, p, 4095, 0);
        p->TriggerIn(render.MainRenderer()->GetRenderTime());
        for (int i = 0; i < 4; ++i)
            frame();
        return p;
    }
    static constexpr int W = 64, H = 48;
    mxAudioOut mixer; // outlives the compositor, which deletes the players
    mxSBRender render;
    mxBaseOutput display;
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    std::unique_ptr<Target> target;
};

TEST_F(mxAVPlayerPicture, PixelFormatsConvertToTheirColour)
{
    struct Row {
        const char* pixfmt;
        const char* colour;
        int r, g, b;
        int planar;
    } rows[] = {
        {"yuv420p", "red", 255, 0, 0, 1},       {"yuv422p", "lime", 0, 255, 0, 1},
        {"yuv444p", "blue", 0, 0, 255, 1},      {"yuvj420p", "yellow", 255, 255, 0, 1},
        {"yuv420p10le", "magenta", 255, 0, 255, 1}, {"rgba", "red", 255, 0, 0, 1},
        {"bgra", "lime", 0, 255, 0, 1},         {"argb", "blue", 0, 0, 255, 1},
        {"abgr", "cyan", 0, 255, 255, 1},       {"yuva444p", "red", 255, 0, 0, 1},
        {"nv12", "red", 255, 0, 0, 0},          {"rgb24", "blue", 0, 0, 255, 0},
    };
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const Row& row : rows)
        wanted.emplace_back(row.colour, row.pixfmt);
    Fixtures::get().silentClips(wanted);
    for (const Row& row : rows) {
        std::string path = Fixtures::get().clip(row.colour, row.pixfmt, 1, 25, 0);
        ASSERT_FALSE(path.empty()) << row.pixfmt;
        mxAVPlayer* p = show(path);
        ASSERT_NE(p, nullptr) << row.pixfmt;
        // Asked of a player that does not play: the answer sets the playing
        // one's frame description, which its decoder thread reads.
        EXPECT_EQ(mxAVPlayer("", nullptr).IsPlanar(p->PixelFormat()), row.planar) << row.pixfmt;
        unsigned char px[4] = {};
        target->at(W / 2, H / 2, px);
        EXPECT_NEAR(px[0], row.r, 12) << row.pixfmt;
        EXPECT_NEAR(px[1], row.g, 12) << row.pixfmt;
        EXPECT_NEAR(px[2], row.b, 12) << row.pixfmt;
        render.ClearBackground();
        for (int i = 0; i < 3; ++i)
            frame();
    }
}

// A still frame drawn straight onto the composite, converted by the object's
// own draw, reads as the conversion pass and the target drew it, pixel for
// pixel.
TEST_F(mxAVPlayerPicture, DirectDrawMatchesTheConversionPass)
{
    struct Row {
        const char* name;
        const char* codec;
        int planar;
    } rows[] = {
        {"h264-420.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", 1},
        {"prores-422-10.mov", "-c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le", 1},
        {"ffv1-bgr0.nut", "-c:v ffv1 -pix_fmt bgr0", 1},
        {"raw-yuva444.nut", "-c:v rawvideo -pix_fmt yuva444p", 1},
    };
    auto picture = [&] {
        std::vector<unsigned char> pixels(size_t(W) * H * 4);
        target->bind();
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // The largest difference of two pictures' bytes.
    auto differences = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    };
    for (const Row& row : rows) {
        // At the frame's size texel for texel drawn directly, and a frame
        // of half the size scaled up to the output through the conversion.
        for (const int direct : {1, 0}) {
            const std::string size = direct ? "64x48" : "32x24";
            const std::string path = Fixtures::get().movie(
                size + "-" + row.name, "-f lavfi -i testsrc2=s=" + size + ":r=25 -frames:v 1 " + row.codec);
            ASSERT_FALSE(path.empty()) << row.name;
            std::vector<unsigned char> drawn[2];
            for (int allow = 0; allow < 2; ++allow) {
                mxAVPlayer* p = show(path, 0, allow == 1);
                ASSERT_NE(p, nullptr) << row.name;
                EXPECT_EQ(mxAVPlayer("", nullptr).IsPlanar(p->PixelFormat()), row.planar) << row.name;
                EXPECT_EQ(p->DrawsDirect(), allow * row.planar * direct) << row.name << " " << size;
                drawn[allow] = picture();
                render.ClearBackground();
                for (int i = 0; i < 3; ++i)
                    frame();
            }
            EXPECT_LE(differences(drawn[0], drawn[1]), 1) << row.name << " " << size;
            // The test pattern's detail is there (not one flat colour).
            EXPECT_GT(differences(drawn[1], std::vector<unsigned char>(drawn[1].size(), drawn[1][0])), 100)
                << row.name << " " << size;
        }
    }
    // BGR0, drawn by the GPU rather than through 4:2:2 on the CPU, reads as
    // its source frame (bottom row first, as GL reads it).
    const std::string raw = Fixtures::get().movie("source.rgba", "-f lavfi -i testsrc2=s=64x48:r=25 -frames:v 1 "
                                                                 "-f rawvideo -pix_fmt rgba");
    ASSERT_FALSE(raw.empty());
    std::vector<unsigned char> source(size_t(W) * H * 4), expected(size_t(W) * H * 4);
    FILE* in = std::fopen(raw.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    const size_t got = std::fread(source.data(), 1, source.size(), in);
    std::fclose(in);
    ASSERT_EQ(got, source.size());
    for (int y = 0; y < H; ++y)
        std::memcpy(&expected[size_t(H - 1 - y) * W * 4], &source[size_t(y) * W * 4], size_t(W) * 4);
    mxAVPlayer* p = show(Fixtures::get().movie("64x48-ffv1-bgr0.nut", "-f lavfi -i testsrc2=s=64x48:r=25 -frames:v 1 "
                                                                      "-c:v ffv1 -pix_fmt bgr0"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->DrawsDirect(), 1);
    EXPECT_LE(differences(picture(), expected), 1);
}

// A movie composed straight into the caller's texture (drawn directly, with
// or without the clear under it), or blitted there, reads as the frame
// copied there by the textured draw.
TEST_F(mxAVPlayerPicture, MovieComposedIntoTheCallersTextureOrBlittedEqualsTheCopy)
{
    struct Row {
        const char* name;
        const char* codec;
        bool opaque;
    } rows[] = {
        {"h264-420.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", true},
        {"raw-yuva444.nut", "-c:v rawvideo -pix_fmt yuva444p", false},
    };
    mxTexObjRenderer* engine = render.MainRenderer();
    auto picture = [&](int allow, int blit) {
        engine->allowComposeIntoCaller = allow;
        engine->allowBlitPresent = blit;
        target->bind();
        glClearColor(0.3f, 0.6f, 0.9f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        frame();
        std::vector<unsigned char> pixels(size_t(W) * H * 4);
        target->bind();
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    for (const Row& row : rows) {
        const std::string path =
            Fixtures::get().movie(std::string("64x48-") + row.name,
                                  std::string("-f lavfi -i testsrc2=s=64x48:r=25 -frames:v 1 ") + row.codec);
        ASSERT_FALSE(path.empty()) << row.name;
        mxAVPlayer* p = show(path);
        ASSERT_NE(p, nullptr) << row.name;
        EXPECT_EQ(p->DrawsDirect(), 1) << row.name;
        EXPECT_EQ(p->FillsFrameOpaque(engine->GetRenderTime(), W, H), row.opaque) << row.name;
        const std::vector<unsigned char> copied = picture(0, 0);
        const long blits = engine->blitPresents;
        EXPECT_TRUE(copied == picture(0, 1)) << row.name;
        EXPECT_EQ(engine->blitPresents, blits + 1) << row.name;
        const long before = engine->composedIntoCaller;
        const std::vector<unsigned char> composed = picture(1, 1);
        EXPECT_EQ(engine->composedIntoCaller, before + 1) << row.name;
        EXPECT_TRUE(copied == composed) << row.name;
        render.ClearBackground();
        for (int i = 0; i < 3; ++i)
            frame();
    }
    engine->allowComposeIntoCaller = 1;
    engine->allowBlitPresent = 1;
}

// A movie drawn directly over the whole frame stands for the frame's clear;
// once it has gone the frame is cleared again.
TEST_F(mxAVPlayerPicture, FrameIsClearedAgainOnceTheFullFrameMovieGoes)
{
    mxAVPlayer* p = show(Fixtures::get().clip("red", "yuv420p", 1, 25, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->DrawsDirect(), 1);
    EXPECT_TRUE(p->FillsFrameOpaque(render.MainRenderer()->GetRenderTime(), W, H));
    unsigned char px[4] = {};
    target->at(W / 2, H / 2, px);
    EXPECT_NEAR(px[0], 255, 12);
    render.ClearBackground();
    for (int i = 0; i < 3; ++i)
        frame();
    target->at(W / 2, H / 2, px);
    EXPECT_LE(px[0], 12);
    EXPECT_LE(px[1], 12);
}

TEST_F(mxAVPlayerPicture, InterlacedVideoIsShownFieldByField)
{
    struct Row {
        const char* pixfmt;
        int fieldOverride, fieldMode;
    } rows[] = {{"yuv420p", 2, 2}, {"yuv420p", 3, 3}, {"nv12", 2, 2}, {"yuv420p", 1, 0}};
    for (const Row& row : rows) {
        mxAVPlayer* p = show(Fixtures::get().clip("red", row.pixfmt, 1, 25, 0), row.fieldOverride);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetFieldMode(), row.fieldMode) << row.pixfmt << " " << row.fieldOverride;
        unsigned char px[4] = {};
        target->at(W / 2, H / 2, px);
        EXPECT_NEAR(px[0], 255, 12) << row.pixfmt << " " << row.fieldOverride;
        EXPECT_NEAR(px[1], 0, 12) << row.pixfmt << " " << row.fieldOverride;
        render.ClearBackground();
        for (int i = 0; i < 3; ++i)
            frame();
    }
}

TEST_F(mxAVPlayerPicture, ReleaseWaitsForTheThreads)
{
    auto p = std::make_unique<mxAVPlayer>("", nullptr);
    p->audioOut = &mixer;
    ASSERT_EQ(p->Open(Fixtures::get().clip("red", "yuv420p", 1, 25, 0).c_str(), 0), 0);
    p->Play();
    EXPECT_EQ(p->ReleaseGL(), 0); // the threads are asked to quit
    int tries = 0;
    while (p->ReleaseGL() == 0 && tries < 500) {
        mxTimer::Sleep(2);
        ++tries;
    }
    EXPECT_LT(tries, 500);
    EXPECT_EQ(p->GetState(), 100);
}

} // namespace
