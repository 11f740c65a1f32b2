// The video transport bar in both modes, against a scripted player.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "TSNotificationCenter.h"
#include "TSProgressView.h"
#include "TSImageElement.h"
#include "TSVideoElement.h"
#include "TSVideoUIController.h"

namespace {

// A player whose position and duration the test sets; it records the calls.
class ScriptedTransport : public TSVideoUIController {
public:
    // Both start at zero, so a bar has no known duration until a test sets one; the last test of
    // the file depends on that.
    double position = 0, duration = 0;
    QStringList calls;
    int positionReads = 0;

protected:
    double mediaPosition() override
    {
        ++positionReads;
        return position;
    }
    double mediaDuration() override { return duration; }
    void seekMedia(double seconds) override { calls.append(QStringLiteral("seek %1").arg(seconds)); }
    // The mode goes into the recorded name, so a test sees not only that the player was started
    // but also in which mode the bar was at that moment.
    void playMedia() override { calls.append(controlsCueInspector() ? QStringLiteral("playCI") : QStringLiteral("play")); }
    void pauseMedia() override { calls.append(controlsCueInspector() ? QStringLiteral("pauseCI") : QStringLiteral("pause")); }
    void gotoStartMedia() override { calls.append(QStringLiteral("start")); }
};

// Points are stored in units of the time scale: video(60, 600, 10, 30) has its end at 36000, its
// in point at 6000 and its out point at 18000. A negative out means the end of the video. A scale
// of zero makes all three points zero.
std::shared_ptr<TSVideoElement> video(double seconds, qint64 scale = 600, double in = 0, double out = -1)
{
    auto v = std::make_shared<TSVideoElement>();
    v->setTimeScale(scale);
    v->setEndPoint(seconds * double(scale));
    v->setInPoint(in * double(scale));
    v->setOutPoint((out < 0 ? seconds : out) * double(scale));
    return v;
}

} // namespace

TEST(TSVideoUIController, FieldsShowElapsedAndRemainingWholeSeconds)
{
    ScriptedTransport bar;
    bar.setControlsCueInspector(true);
    // The bar starts while the player still reports a duration of 0. It must follow and enable
    // itself all the same, since the duration may arrive later.
    bar.startProgressBarUpdating(video(95.4));
    EXPECT_TRUE(bar.isUpdating());
    EXPECT_TRUE(bar.progressView()->isEnabledBar());
    EXPECT_EQ(bar.progressView()->type(), 1);
    bar.duration = 95.4;
    const struct {
        double position;
        const char* elapsed;
        const char* remaining;
    } cases[] = {{0, "00:00:00", "00:01:35"}, {94.9, "00:01:34", "00:00:00"}, {61.5, "00:01:01", "00:00:33"}};
    // Both fields cut fractions off, each on its own. At 61.5 of 95.4 seconds, 61 have passed and
    // 33.9 remain, shown as 33, so the two need not add up to the full length.
    for (const auto& c : cases) {
        bar.position = c.position;
        bar.updateUI();
        EXPECT_EQ(bar.durationTextField()->text(), QString::fromLatin1(c.elapsed)) << c.position;
        EXPECT_EQ(bar.remainingTextField()->text(), QString::fromLatin1(c.remaining)) << c.position;
        EXPECT_DOUBLE_EQ(bar.progressView()->doubleValue(), c.position / 95.4);
    }
    // The same position again redraws nothing.
    bar.durationTextField()->setText(QStringLiteral("untouched"));
    // The position is still the 61.5 of the last case, and the replaced text would be overwritten
    // if the bar wrote its fields again.
    bar.updateUI();
    EXPECT_EQ(bar.durationTextField()->text(), QStringLiteral("untouched"));
}

TEST(TSVideoUIController, MainModeSpansTheInToOutPartAndSeeksInIt)
{
    ScriptedTransport bar;
    bar.duration = 60;
    bar.startProgressBarUpdating(video(60, 600, 10, 30));
    // The marks are shares of the whole video, 10 and 30 of 60 seconds, whereas the progress value
    // below is a share of the part between them: 5 of 20 seconds is 0.25.
    EXPECT_FLOAT_EQ(float(bar.progressView()->inValue()), 10.0f / 60.0f);
    EXPECT_FLOAT_EQ(float(bar.progressView()->outValue()), 30.0f / 60.0f);
    bar.position = 15; // 5 s after the in point, of a 20 s span
    bar.updateUI();
    EXPECT_EQ(bar.durationTextField()->text(), QStringLiteral("00:00:05"));
    EXPECT_EQ(bar.remainingTextField()->text(), QStringLiteral("00:00:15"));
    EXPECT_DOUBLE_EQ(bar.progressView()->doubleValue(), 0.25);

    // 0.5 of a 9 s span lands on 5 s.
    ScriptedTransport nine;
    nine.startProgressBarUpdating(video(9));
    nine.progressView()->setDoubleValue(0.5);
    nine.seek(nine.progressView());
    EXPECT_EQ(nine.calls, QStringList{QStringLiteral("seek 5")});

    // Out at in: seeks cover the whole video, not only the in point.
    ScriptedTransport flat;
    // With in and out both at 10 the span would be empty, so the full 40 seconds are used and
    // added to the in point: 10 + 0.5 * 40 = 30.
    flat.duration = 40;
    flat.startProgressBarUpdating(video(40, 600, 10, 10));
    flat.progressView()->setDoubleValue(0.5);
    flat.seek(flat.progressView());
    EXPECT_EQ(flat.calls, QStringList{QStringLiteral("seek 30")});
}

TEST(TSVideoUIController, SeekingHoldsThePlayStateAndPlayPauseUsesTheModesCalls)
{
    for (bool inspector : {false, true}) {
        ScriptedTransport bar;
        bar.setControlsCueInspector(inspector);
        bar.duration = 10;
        bar.startProgressBarUpdating(video(10));
        bar.setIsPlaying(true);
        // Whatever the set-up recorded is dropped here, so the list below holds only the calls of
        // the seek.
        bar.calls.clear();
        // 0.31 of 10 seconds is 3.1, and the seek goes to 4: positions are rounded up to a whole
        // second, not to the nearest.
        bar.progressView()->setDoubleValue(0.31);
        bar.prepareToSeek(bar.progressView());
        EXPECT_FALSE(bar.playButton()->isEnabled());
        bar.endSeek(bar.progressView());
        EXPECT_TRUE(bar.playButton()->isEnabled());
        const QString play = inspector ? QStringLiteral("playCI") : QStringLiteral("play");
        const QString pause = inspector ? QStringLiteral("pauseCI") : QStringLiteral("pause");
        // The order counts: pause before the seek and play after it, because the bar was playing
        // when the seek began.
        EXPECT_EQ(bar.calls, (QStringList{pause, QStringLiteral("seek 4"), play})) << inspector;

        bar.calls.clear();
        // The bar is playing, so the first call pauses and the second plays again, which leaves it
        // playing at the end.
        bar.playPause();
        bar.playPause();
        EXPECT_EQ(bar.calls, (QStringList{pause, play})) << inspector;
        EXPECT_TRUE(bar.isPlaying());
    }
}

TEST(TSVideoUIController, TriggerNotificationsStartAndClearsStopTheMainBar)
{
    ScriptedTransport bar;
    EXPECT_FALSE(bar.progressView()->isEnabledBar());
    EXPECT_EQ(bar.durationTextField()->text(), QStringLiteral("00:00:00"));
    // "autoStart" NO: following, but the button still shows play.
    bar.startProgressBarUpdating(video(12), false);
    EXPECT_TRUE(bar.isUpdating());
    EXPECT_FALSE(bar.isPlaying());
    EXPECT_EQ(bar.playButtonImageName(), QStringLiteral("whitePlay"));
    bar.startProgressBarUpdating(video(12), true);
    EXPECT_EQ(bar.playButtonImageName(), QStringLiteral("whitePause"));
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearBackgroundNotification"));
    EXPECT_FALSE(bar.isUpdating());
    EXPECT_FALSE(bar.progressView()->isEnabledBar());
    EXPECT_FALSE(bar.playButton()->isEnabled());

    // The inspector's bar listens to no output notifications.
    ScriptedTransport inspector;
    // The mode is set before the bar starts. A main bar stops on a clear notification, as seen
    // above, and this one must keep running.
    inspector.setControlsCueInspector(true);
    inspector.startProgressBarUpdating(video(12));
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAllNotification"));
    EXPECT_TRUE(inspector.isUpdating());
}

TEST(TSVideoUIController, WhatCannotBeShownStopsTheBar)
{
    const struct {
        const char* name;
        std::shared_ptr<TSDisplayElement> element;
    } cases[] = {
        {"zero time scale", video(10, 0)},
        {"zero end point", video(0)},
        {"not a video", std::make_shared<TSImageElement>()},
        {"nothing", nullptr},
    };
    for (const auto& c : cases) {
        ScriptedTransport bar;
        // Each case first follows a good video, so the checks after it show a running bar being
        // stopped and its field reset, not one that never started.
        bar.startProgressBarUpdating(video(5));
        ASSERT_TRUE(bar.isUpdating());
        bar.startProgressBarUpdating(c.element);
        EXPECT_FALSE(bar.isUpdating()) << c.name;
        EXPECT_FALSE(bar.progressView()->isEnabledBar()) << c.name;
        EXPECT_EQ(bar.durationTextField()->text(), QStringLiteral("00:00:00")) << c.name;
    }
    // Without a duration nothing changes.
    ScriptedTransport idle;
    idle.setControlsCueInspector(true);
    // The player's duration stays 0 here, so updateUI() has nothing to divide by and must leave
    // the text alone, although the bar is following a video.
    idle.startProgressBarUpdating(video(5));
    idle.durationTextField()->setText(QStringLiteral("kept"));
    idle.updateUI();
    EXPECT_EQ(idle.durationTextField()->text(), QStringLiteral("kept"));
}
