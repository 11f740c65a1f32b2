/*
 * Plays real tones through single audio handlers and through the audio bin, which tracks the
 * current song, fades it when another starts and lets sound effects run beside it. The tones are
 * made by ffmpeg and kept for the whole run, and the fixture sets the master level and fade time
 * through user defaults. Playback runs in real time, so positions and volumes are checked with
 * tolerances, and changes of state are awaited while events are processed. Several expected times
 * rest on the engine stopping half a second before a song ends.
 */
#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioHandler.h"
#include "TSAudioPlayer.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistNode.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivAudioBinController.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Tones made with the ffmpeg command line, once per run.
class Tones {
public:
    // One instance for the process, so its folder and the finished tones are shared by all tests
    // and removed at exit.
    static Tones& get()
    {
        static Tones tones;
        return tones;
    }
    QString tone(double seconds, int hz = 440)
    {
        // The name holds the length in tenths of a second, so 1.5 s at 440 Hz is tone-15-440.wav.
        // Lengths that differ by less than a tenth can share a name.
        const QString path = dir.filePath(QStringLiteral("tone-%1-%2.wav").arg(int(seconds * 10)).arg(hz));
        if (QFileInfo::exists(path))
            return path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=f=%1:r=48000:d=%2").arg(hz).arg(seconds), "-ac", "2", path});
        // Gives an empty path when ffmpeg is missing, fails or takes over 20 s. The tests check
        // for that before they play anything.
        return ffmpeg.waitForFinished(20000) && ffmpeg.exitCode() == 0 ? path : QString();
    }

private:
    QTemporaryDir dir;
};

// Type 0 acts as a song, which the bin tracks, and type 1 as a sound effect. For songs, behaviour
// 0 stops at the end, 1 plays the same cue again and 2 goes on to the next row.
std::shared_ptr<TSAudioCue> audioCue(const QString& path, int type, quint64 behaviour = 0, double volume = 1.0)
{
    auto element = std::make_shared<TSAudioElement>();
    element->setSource(QUrl::fromLocalFile(path));
    element->setAudioType(type);
    element->setLoopBehavior(behaviour);
    element->setVolume(volume);
    auto cue = std::make_shared<TSAudioCue>();
    cue->setElement(element);
    return cue;
}

// The notifications of one name posted while alive.
struct Posted {
    explicit Posted(const QString& name)
        : token(TSNotificationCenter::defaultCenter().addObserverForName(
              name, nullptr, [this](const TSNotification& n) { objects.push_back(n.object); }))
    {
    }
    // Sender addresses in the order of posting, so one comparison checks count, order and identity
    // together.
    std::vector<const void*> objects;
    // Declared after the vector, so the list exists before the first callback and is destroyed
    // after the token.
    TSNotificationToken token;
};

// Sets the fade length in seconds and collects every report in a list, so that a second report for
// one fade would show up.
struct FadeDelegate : TSAudioHandlerDelegate {
    double audioTransitionTime() const override { return time; }
    void cueDidFinishFadeOut(TSAudioHandler* h) override { finished.push_back(h); }
    double time = 0.4;
    std::vector<TSAudioHandler*> finished;
};

class AudioBinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults().setDouble(1.0, QStringLiteral("masterVolumeLevel"));
        defaults().setDouble(0.3, QStringLiteral("TivAudioTransitionTime"));
    }
    void TearDown() override
    {
        defaults().removeObjectForKey(QStringLiteral("masterVolumeLevel"));
        defaults().removeObjectForKey(QStringLiteral("TivAudioTransitionTime"));
    }
    static TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }
    // False for a null handler or one without a player yet, so it can be polled from the moment a
    // cue is triggered.
    static bool sounding(TSAudioHandler* h)
    {
        return h && h->player() && h->player()->averagePowerForChannel(0) > -60;
    }
    TestEngine engine{QSize(320, 180)};
};

TEST_F(AudioBinTest, HandlerPlaysAtTheElementVolumeTimesTheMasterLevel)
{
    const QString path = Tones::get().tone(4);
    ASSERT_FALSE(path.isEmpty());
    defaults().setDouble(0.5, QStringLiteral("masterVolumeLevel"));
    // A cue without an element gives no handler at all.
    EXPECT_EQ(TSAudioHandler::audioHandlerForCue(std::make_shared<TSAudioCue>()), nullptr);
    std::unique_ptr<TSAudioHandler> h(TSAudioHandler::audioHandlerForCue(audioCue(path, 0, 0, 0.8)));
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->masterVolumeLevel(), 0.5f);
    // The player is made on the first play, not together with the handler.
    EXPECT_EQ(h->player(), nullptr);
    Posted playPause(QStringLiteral("TSDidPlayPauseAudio"));
    h->play();
    ASSERT_TRUE(h->player());
    EXPECT_TRUE(h->isPlaying());
    // The element's 0.8 times the master's 0.5 is 0.4.
    EXPECT_NEAR(h->player()->volume(), 0.4, 1e-6);
    // Changing the default reaches a player that is already running, and the product becomes 0.8 *
    // 1.0.
    defaults().setDouble(1.0, QStringLiteral("masterVolumeLevel"));
    EXPECT_NEAR(h->player()->volume(), 0.8, 1e-6);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return sounding(h.get()); }));
    h->pause();
    EXPECT_FALSE(h->isPlaying());
    // The sender tells the two events apart: one marker object stands for play, another for pause.
    EXPECT_EQ(playPause.objects, (std::vector<const void*>{&TSAudioHandler::playObject(), &TSAudioHandler::pauseObject()}));

    // Seeking by fraction of the duration; the engine stops half a second
    // before the end.
    h->seek(0.5);
    // Half of the 4 s tone is 2.0. The full fraction would be 4.0 but is held at 4 - 0.5 = 3.5.
    EXPECT_NEAR(h->currentTime(), 2.0, 0.1);
    h->seek(1.0);
    EXPECT_NEAR(h->currentTime(), 3.5, 0.1);
    h->rewind();
    // The handler was paused above, and rewinding leaves it playing from near the start.
    EXPECT_TRUE(h->isPlaying());
    EXPECT_LT(h->currentTime(), 0.5);
}

TEST_F(AudioBinTest, FadeOutRampsToSilenceThenPausesAndReportsOnce)
{
    const QString path = Tones::get().tone(4);
    ASSERT_FALSE(path.isEmpty());
    // Declared before the handler that calls it back, so it is destroyed after it.
    FadeDelegate delegate;
    std::unique_ptr<TSAudioHandler> h(TSAudioHandler::audioHandlerForCue(audioCue(path, 0)));
    h->play();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sounding(h.get()); }));
    Posted playPause(QStringLiteral("TSDidPlayPauseAudio"));
    QElapsedTimer clock;
    clock.start();
    h->fadeOutWithCallBack(&delegate);
    EXPECT_TRUE(h->isFading());
    // Half way through the ramp the volume is about half.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return clock.elapsed() >= 200; }));
    // The ramp lasts 400 ms, so about 0.5 is expected at 200 ms. On a busy machine the wait may
    // end late, and the volume would then say nothing about the middle of the ramp.
    if (clock.elapsed() < 260) {
        EXPECT_NEAR(h->player()->volume(), 0.5, 0.2);
    }
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !delegate.finished.empty(); }));
    // Just under the 400 ms of the fade, to leave room for timer rounding.
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(h->player()->volume(), 0.0);
    EXPECT_FALSE(h->isPlaying());
    EXPECT_TRUE(playPause.objects.empty()); // the fade's pause posts nothing
    // Asking for a fade on a handler that has already finished one must not report again, so the
    // count is checked after a further 100 ms.
    h->fadeOutWithCallBack(&delegate);
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(delegate.finished.size(), 1u);

    // Zero fade time: over on the first tick. A fade-in ramps up from silence.
    FadeDelegate instant;
    instant.time = 0;
    std::unique_ptr<TSAudioHandler> quick(TSAudioHandler::audioHandlerForCue(audioCue(path, 1)));
    quick->play();
    quick->fadeOutWithCallBack(&instant);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return instant.finished.size() == 1; }, 1000));
    EXPECT_EQ(quick->player()->volume(), 0.0);

    std::unique_ptr<TSAudioHandler> in(TSAudioHandler::audioHandlerForCue(audioCue(path, 0, 0, 0.6)));
    in->setDelegate(&delegate);
    // Starts playback by itself, as play is not called on this handler, and takes the fade time
    // from the delegate set just before.
    in->fadeIn();
    TSTestSupport::processEventsFor(60);
    // After 60 of 400 ms a linear ramp to 0.6 stands near 0.09, so 0.4 leaves wide room for a late
    // check.
    EXPECT_LT(in->player()->volume(), 0.4);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !in->isFading(); }));
    EXPECT_NEAR(in->player()->volume(), 0.6, 1e-6);
    EXPECT_TRUE(in->isPlaying());
}

TEST_F(AudioBinTest, ANewSongFadesTheOldOneWhileASoundEffectPlaysOn)
{
    // The other pitch gives the effect a file of its own. Both run 6 s, long enough not to end
    // during the checks.
    const QString song = Tones::get().tone(6), effect = Tones::get().tone(6, 660);
    ASSERT_FALSE(song.isEmpty());
    ASSERT_FALSE(effect.isEmpty());
    TivAudioBinController bin;
    Posted triggered(QStringLiteral("TSDidTriggerAudio"));
    auto first = audioCue(song, 0), horn = audioCue(effect, 1), second = audioCue(song, 0);
    bin.playAudioCue(first);
    TSAudioHandler* a = bin.trackingHandler();
    ASSERT_TRUE(a);
    EXPECT_TRUE(bin.hasAudio());
    EXPECT_EQ(bin.playPauseImage(), QStringLiteral("whitePause"));
    bin.playAudioCue(horn);
    EXPECT_EQ(bin.trackingHandler(), a); // effects are not tracked
    // New handlers are appended, so the last one belongs to the effect just triggered.
    TSAudioHandler* e = bin.audioHandlers().last();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sounding(a) && sounding(e); }));

    bin.playAudioCue(second);
    TSAudioHandler* b = bin.trackingHandler();
    EXPECT_NE(b, a);
    EXPECT_EQ(bin.currentSongCue(), second);
    // The old song fades while the new one starts, and the effect, being untracked, is left alone.
    EXPECT_TRUE(a->isFading());
    EXPECT_FALSE(e->fadeStarted());
    EXPECT_EQ(triggered.objects, (std::vector<const void*>{first.get(), horn.get(), second.get()}));
    // The first song's handler leaves the list when its fade is over, and the remaining two keep
    // their order.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().size() == 2; }));
    EXPECT_EQ(bin.audioHandlers(), (QList<TSAudioHandler*>{e, b}));
    EXPECT_TRUE(sounding(b));
    EXPECT_NEAR(b->player()->volume(), 1.0, 1e-6);

    // The shell's clear: announced for the remote, everything fades.
    Posted remote(QStringLiteral("TSDidClearAudioForRemote"));
    bin.clearAudio(this);
    EXPECT_EQ(remote.objects.size(), 1u);
    // Unlike a change of song, clearing fades sound effects too.
    EXPECT_TRUE(e->isFading());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().isEmpty(); }));
    EXPECT_FALSE(bin.hasAudio());
    EXPECT_EQ(bin.trackingHandler(), nullptr);
    EXPECT_EQ(bin.currentTimeText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(bin.progressValue(), 0.0);
    EXPECT_FALSE(bin.isFollowingProgress());
}

TEST_F(AudioBinTest, TransportShowsTheSongAndPausesResumesAndRewinds)
{
    const QString path = Tones::get().tone(6);
    ASSERT_FALSE(path.isEmpty());
    TivAudioBinController bin;
    bin.playAudioCue(audioCue(path, 0));
    TSAudioHandler* h = bin.trackingHandler();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.currentTimeText() == QStringLiteral("00:00:01"); }));
    // Whole seconds are shown with the fraction cut off: at 1.2 s of 6 s the remaining 4.8 s reads
    // as 4.
    EXPECT_EQ(bin.remainingTimeText(), QStringLiteral("00:00:04"));
    // The tolerance reaches up to about 1.3 s, so this relies on the wait ending soon after the
    // first second.
    EXPECT_NEAR(bin.progressValue(), 1.0 / 6, 0.05);
    ASSERT_EQ(bin.meterChannels(), 2);
    EXPECT_GT(bin.meterLevels()[0], -60);
    EXPECT_GE(bin.meterPeaks()[0], bin.meterLevels()[0] - 1);

    bin.togglePlayback();
    EXPECT_EQ(bin.playPauseImage(), QStringLiteral("whitePlay"));
    EXPECT_FALSE(h->isPlaying());
    EXPECT_FALSE(bin.isFollowingProgress());
    const double paused = h->currentTime();
    TSTestSupport::processEventsFor(300);
    // Audio already requested may still move the position a little after the pause, hence the
    // tolerance.
    EXPECT_NEAR(h->currentTime(), paused, 0.2); // one pull, or a late one on a busy machine
    bin.play();
    EXPECT_TRUE(h->isPlaying());
    EXPECT_EQ(bin.playPauseImage(), QStringLiteral("whitePause"));
    // Measured from the paused position, so playback has to go on from there and really advance.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return h->currentTime() > paused + 0.2; }));

    bin.rewind();
    EXPECT_EQ(bin.currentTimeText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(bin.remainingTimeText(), QStringLiteral("00:00:06"));
    EXPECT_LT(h->currentTime(), 0.5);

    // Scrubbing to the right end: the engine stops half a second before the end.
    bin.prepareToSeek(1.0);
    // The right end of the 6 s tone is held at 6 - 0.5 = 5.5.
    EXPECT_NEAR(h->currentTime(), 5.5, 0.1);
    bin.endSeek();
    EXPECT_TRUE(bin.isFollowingProgress());
}

TEST_F(AudioBinTest, EndBehavioursStopLoopAndGoToTheNextRow)
{
    const QString path = Tones::get().tone(1.5);
    ASSERT_FALSE(path.isEmpty());
    // With a 1.5 s tone the engine stops at 1.0 s, so a fade of 0.2 s has to begin at about 0.8 s.
    defaults().setDouble(0.2, QStringLiteral("TivAudioTransitionTime"));
    struct Case {
        quint64 behaviour;
        int startRow;
    };
    // The last case starts on row 1 of two, so going to the next row has to wrap round to row 0.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.behaviour);
        TivAudioBinController bin;
        auto a = audioCue(path, 0, c.behaviour), b = audioCue(path, 0, c.behaviour);
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"), {a, b});
        bin.setSelectedPlaylistNode(playlist);
        // There are two rows, so index 2 lies just past the end and is refused.
        EXPECT_FALSE(bin.selectPlaylistItemAtIndex(2));
        ASSERT_TRUE(bin.selectPlaylistItemAtIndex(c.startRow));
        TSAudioHandler* first = bin.trackingHandler();
        ASSERT_TRUE(first);
        if (c.behaviour == 0) {
            // The fade ends 0.5 s before the song's end; the transport goes idle.
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().isEmpty(); }));
            EXPECT_FALSE(bin.hasAudio());
            EXPECT_TRUE(bin.selectedRows().isEmpty());
            EXPECT_EQ(bin.playPauseImage(), QStringLiteral("whitePause"));
            continue;
        }
        // A different handler address marks the change of song, even where the cue is the same.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.trackingHandler() && bin.trackingHandler() != first; }));
        if (c.behaviour == 1) {
            EXPECT_EQ(bin.currentSongCue(), a); // the same cue again, a new handler
        } else {
            EXPECT_EQ(bin.currentSongCue(), a); // after the last row comes the first
            EXPECT_EQ(bin.selectedRows(), (QList<int>{0}));
        }
        // The old handler fades as its successor starts, so the two overlap.
        EXPECT_TRUE(first->fadeStarted());
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return sounding(bin.trackingHandler()); }));
        // Behaviours 1 and 2 would go on starting songs without end, so the bin is cleared before
        // the next case.
        bin.clearAudio();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().isEmpty(); }));
    }
}

TEST_F(AudioBinTest, ASoundEffectIsRetiredWhenItsPlayerReachesItsEnd)
{
    const QString path = Tones::get().tone(1);
    ASSERT_FALSE(path.isEmpty());
    TivAudioBinController bin;
    bin.playAudioCue(audioCue(path, 1));
    ASSERT_EQ(bin.audioHandlers().size(), 1);
    // An effect has a handler but does not count as audio for the transport, which follows songs.
    EXPECT_FALSE(bin.hasAudio());
    // An end point of a player no handler owns is ignored.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("AudioEndpointReachedNotification"), &bin);
    EXPECT_EQ(bin.audioHandlers().size(), 1);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().isEmpty(); }, 10000));

    // The bridge's clear notification clears the bin too.
    bin.playAudioCue(audioCue(path, 1));
    // Posted with the engine as sender instead of calling the bin; the handler starts to fade
    // before post returns.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAudioNotification"), &engine);
    EXPECT_TRUE(bin.audioHandlers().first()->fadeStarted());
}

TEST_F(AudioBinTest, ShuffleStartsARandomRowWhenNothingPlays)
{
    const QString path = Tones::get().tone(4);
    ASSERT_FALSE(path.isEmpty());
    TivAudioBinController bin;
    const QList<std::shared_ptr<TSAudioCue>> cues{audioCue(path, 0), audioCue(path, 0), audioCue(path, 0)};
    bin.setFilteredContents(cues);
    bin.setShuffle(true);
    EXPECT_EQ(bin.shuffleImage(), QStringLiteral("shuffle-IconGreen.png"));
    ASSERT_EQ(bin.audioHandlers().size(), 1);
    ASSERT_EQ(bin.selectedRows().size(), 1);
    // The row is random, so the song is compared with whichever row got selected.
    EXPECT_EQ(bin.currentSongCue(), cues[bin.selectedRows().first()]);
    // While a song plays, turning shuffle on again starts nothing.
    bin.setShuffle(false);
    EXPECT_EQ(bin.shuffleImage(), QStringLiteral("shuffle-Icon.png"));
    bin.setShuffle(true);
    // Shuffle starts a song when the transport is idle. A second handler here would mean it had
    // cut into the running one.
    EXPECT_EQ(bin.audioHandlers().size(), 1);
    bin.clearAudio();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin.audioHandlers().isEmpty(); }));
}

} // namespace
