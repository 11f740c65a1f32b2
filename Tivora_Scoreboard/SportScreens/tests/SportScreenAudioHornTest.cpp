/*
 * Sounds a generated tone as the game horn through the audio bin, and checks when it starts, that
 * its level can be measured and that switching off begins the fade at once. The tone, defaults and
 * engine come first, then the cue and screen, and the horn is driven only with setHorn while the
 * test polls the shared bin controller. That controller is not the test's own, so the bin must be
 * empty before the horn sounds and must empty again afterwards.
 */
#include <QElapsedTimer>
#include <QProcess>

#include "SportScreenTestSupport.h"
#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioHandler.h"
#include "TSAudioPlayer.h"
#include "TSRenderTestSupport.h"
#include "TSSportViewControllers.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TivAudioBinController.h"

TEST_F(SportScreenTest, AudioHornSoundsThroughTheAudioBinAfterItsDelayAndStopsAtOnce)
{
    const QString tone = file(QStringLiteral("horn.wav"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=880:r=48000:d=4", tone});
    ASSERT_TRUE(ffmpeg.waitForFinished(20000) && ffmpeg.exitCode() == 0);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setDouble(0.5, QStringLiteral("HornDelay"));
    defaults.setDouble(1.0, QStringLiteral("masterVolumeLevel"));
    defaults.setDouble(0.2, QStringLiteral("TivAudioTransitionTime"));

    TestEngine engine(QSize(320, 180));
    TSSportScreenOutput::setShared(nullptr); // the built-in output: the audio bin
    auto element = std::make_shared<TSAudioElement>();
    element->setSource(QUrl::fromLocalFile(tone));
    element->setAudioType(1);
    auto horn = std::make_shared<TSAudioCue>();
    horn->setElement(element);
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.sportsData()->setHorn(horn);
    TivAudioBinController* bin = TivAudioBinController::sharedAudioController();
    ASSERT_TRUE(bin->audioHandlers().isEmpty());

    QElapsedTimer clock;
    clock.start();
    screen.setHorn(true);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->audioHandlers().isEmpty(); }));
    // HornDelay is 0.5 s, so a handler may appear after about 500 ms; the limit of 450 leaves 50
    // ms for timers that fire early.
    EXPECT_GE(clock.elapsed(), 450);
    TSAudioHandler* handler = bin->audioHandlers().last();
    EXPECT_EQ(handler->cue(), horn);
    // The horn's samples reach the engine's output.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return handler->player()->averagePowerForChannel(0) > -60; }));

    screen.setHorn(false);
    // Read with no wait in between, so the fade has to begin inside setHorn(false) itself.
    EXPECT_TRUE(handler->fadeStarted());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin->audioHandlers().isEmpty(); }));
    defaults.removeObjectForKey(QStringLiteral("masterVolumeLevel"));
    defaults.removeObjectForKey(QStringLiteral("TivAudioTransitionTime"));
}
