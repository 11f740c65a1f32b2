/*
 * Plays a generated tone through a real engine and checks the player's levels, times and end-point
 * notifications. EndPoints collects the notifications while the tests wait with the event loop
 * running, which the notices need to arrive. The last test holds that loop back on purpose, to
 * release the player while its notice is still waiting.
 */
#include "TSAudioPlayer.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSMainThread.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {
// Tones made with the ffmpeg command line, once per run.
struct Tones {
    QTemporaryDir dir;
    QString threeSeconds;
    bool ok = false;
    static const Tones& get()
    {
        // Built at the first call and shared by the tests of the run; the folder goes when the
        // program ends.
        static Tones tones;
        return tones;
    }

private:
    Tones()
    {
        threeSeconds = dir.filePath(QStringLiteral("tone.wav"));
        // Stays false when ffmpeg is missing or fails, and the tests that need the tone then stop
        // at their first assertion.
        ok = runToEnd(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=48000:d=3",
                                                  "-ac", "2", threeSeconds});
    }
};

// The end-point notifications posted while alive, with the thread they came on.
struct EndPoints {
    EndPoints()
        : token(TSNotificationCenter::defaultCenter().addObserverForName(
              QStringLiteral("AudioEndpointReachedNotification"), nullptr, [this](const TSNotification& n) {
                  objects.push_back(n.object);
                  // One notice on another thread turns this false for good.
                  onMain = onMain && TSMainThread::isMainThread();
              }))
    {
    }
    std::vector<const void*> objects;
    bool onMain = true;
    // Declared last, so it is made after the members the observer writes to and destroyed before
    // them.
    TSNotificationToken token;
};
} // namespace

TEST(TSAudioPlayer, PlaysThroughTheEngineAndPostsItsEndPointOnceOnTheMainThread)
{
    ASSERT_TRUE(Tones::get().ok);
    TestEngine engine(QSize(320, 180));
    EndPoints ends;
    auto player = TSAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(Tones::get().threeSeconds));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->numberOfChannels(), 2);
    EXPECT_NEAR(player->duration(), 3.0, 0.01);
    player->setVolume(0.5);
    EXPECT_EQ(player->volume(), 0.5);
    // Moves the end point from 3 s to 0.8 s, and duration follows it.
    player->setOutTime(0.8);
    EXPECT_NEAR(player->duration(), 0.8, 1e-9);
    player->play();
    // Samples reach the mixer: the level rises above silence.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return player->averagePowerForChannel(0) > -60; }));
    EXPECT_GT(player->peakPowerForChannel(1), -60);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !ends.objects.empty(); }, 10000));
    ASSERT_EQ(ends.objects.size(), 1u);
    EXPECT_EQ(ends.objects[0], player.get());
    EXPECT_TRUE(ends.onMain);
    // The out time of 0.8 s plus some slack, well short of the tone's 3 s: playing stopped at the
    // end point.
    EXPECT_LT(player->currentTime(), 1.3);
    // Gives a second, unwanted notice time to turn up before the count is checked again.
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(ends.objects.size(), 1u);

    // A seek and play from the start again reach the end point again.
    player->playAtTime(0);
    // Two in all, as the notice from the first run is still in the list.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return ends.objects.size() == 2; }, 10000));
}

TEST(TSAudioPlayer, AMissingFileGivesAPlayerThatPlaysNothing)
{
    TestEngine engine(QSize(320, 180));
    EndPoints ends;
    QTemporaryDir dir;
    auto player = TSAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.mp3"))));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->duration(), 0.0);
    player->play();
    player->setCurrentTime(2);
    EXPECT_EQ(player->currentTime(), 0.0);
    EXPECT_EQ(player->averagePowerForChannel(0), 0.0);
    TSTestSupport::processEventsFor(300);
    // A player without media must not report an end either, although play was called.
    EXPECT_TRUE(ends.objects.empty());
    // A path longer than the engine takes opens nothing.
    auto longPath = TSAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(QLatin1Char('/') + QString(1100, QLatin1Char('a'))));
    // The path has 1101 characters, the slash included.
    EXPECT_EQ(longPath->duration(), 0.0);
}

TEST(TSAudioPlayer, ANoticeQueuedForAReleasedPlayerIsDropped)
{
    ASSERT_TRUE(Tones::get().ok);
    TestEngine engine(QSize(320, 180));
    EndPoints ends;
    auto player = TSAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(Tones::get().threeSeconds));
    player->setOutTime(0.3);
    player->play();
    // Released without processing events: the queued notice finds it gone.
    QThread::msleep(1500);
    player.reset();
    TSTestSupport::processEventsFor(300);
    EXPECT_TRUE(ends.objects.empty());
}
