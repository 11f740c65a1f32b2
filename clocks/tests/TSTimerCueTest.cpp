/*
 * Follows timer cues through their life: a cue is made for a clock, saved, read back, fired and
 * finally left without its clock. The tests share one controller, so a clock added by one test
 * stays registered when the next one runs, unless the test removes it. A cue that is read back
 * holds the uuid and finds its clock through that controller. Time is moved by hand and the
 * clock's text compared, so no test waits for real seconds.
 */
#include "TSClockController.h"
#include "TSTimerCue.h"

#include "../../TSClocks/tests/TSClocksTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The module's shared controller, on a bundle of the test's own.
class TSTimerCueTest : public ManualTime {
protected:
    // The shared controller outlives every test: its system clock is made
    // on the program's own scheduler, not on a test's manual one.
    static void SetUpTestSuite() { module(); }
    // The bundle is allocated once and never deleted: the shared controller outlives the tests,
    // and QTemporaryDir would remove the folder in its destructor. The path provider is set before
    // sharedController() is called, so that the first call already finds the test's folder.
    static TSClockController& module()
    {
        static QTemporaryDir* bundle = new QTemporaryDir;
        TSClockController::setUserDataPathProvider([] { return bundle->path(); });
        return TSClockController::sharedController();
    }
    // Registers the clock as well as making it, because a cue read from XML can find it only
    // through the controller.
    std::shared_ptr<TSClock> addClock(const QString& name, const QString& duration)
    {
        auto clock = TSClock::initWithType(TSTimerTypeCountDown);
        clock->setName(name);
        clock->setDuration(duration);
        module().addClocksObject(clock);
        return clock;
    }
};

TEST_F(TSTimerCueTest, NewCueAndItsXMLForm)
{
    TSTimerCue cue;
    EXPECT_EQ(cue.displayName(), QStringLiteral("Timer"));
    EXPECT_EQ(cue.timerUUID(), QString(QLatin1String("")));
    EXPECT_EQ(cue.actionType(), 7u);
    EXPECT_EQ(TSTimerCue::pasteboardType(), QStringLiteral("com.tessmoor.pasteboardType.timerCue"));
    EXPECT_TRUE(cue.filePath().isNull());
    EXPECT_TRUE(cue.isSelectable());
    EXPECT_FALSE(cue.iconImage().isNull());

    // No clock was added under this uuid, and the XML must carry it all the same: saving a cue
    // does not depend on finding its clock.
    cue.setTimerUUID(QStringLiteral("no-such-clock"));
    const TSXMLElement element = cue.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSTimerCue"));
    EXPECT_EQ(element.attributeForName(QStringLiteral("timerUUID")).stringValue(), QStringLiteral("no-such-clock"));
    const TSXMLElement type = TSTimerCue::tsXMLSchemaTypeDefinition();
    EXPECT_EQ(type.attributeForName(QStringLiteral("name")).stringValue(), QStringLiteral("TSTimerCueType"));
}

TEST_F(TSTimerCueTest, FindsItsClockByUuidAfterSaveAndReload)
{
    const auto game = addClock(QStringLiteral("Game"), QStringLiteral("20:00"));
    const auto cue = TSTimerCue::initWithTimer(game);
    EXPECT_EQ(cue->displayName(), QStringLiteral("Game"));
    EXPECT_EQ(cue->timerUUID(), game->uuid());

    // Through a slide's XML, and through the pasteboard.
    TSTimerCue::registerXMLClass();
    auto slide = TSDisplaySlide::displaySlide();
    slide->addCue(cue);
    const auto read = TSDisplaySlide::initWithTSXMLNode(slide->tsXMLElement());
    ASSERT_EQ(read->cues().size(), 1);
    const auto readCue = std::dynamic_pointer_cast<TSTimerCue>(read->cues().first());
    ASSERT_TRUE(readCue);
    EXPECT_EQ(readCue->timerUUID(), game->uuid());
    // Compares shared pointers, so the cue must have found the same clock object and not one with
    // equal values.
    EXPECT_EQ(readCue->timer(), game);
    EXPECT_EQ(readCue->displayName(), QStringLiteral("Game"));
    const auto pasted = TSTimerCue::initWithPasteboardPropertyList(cue->pasteboardPropertyListForType(TSTimerCue::pasteboardType()),
                                                                   TSTimerCue::pasteboardType());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->timer(), game);

    // A second cue for the same clock replaces the first on a slide; another clock's does not.
    slide->addCue(TSTimerCue::initWithTimer(game));
    EXPECT_EQ(slide->cues().size(), 1);
    slide->addCue(TSTimerCue::initWithTimer(addClock(QStringLiteral("Shot"), QStringLiteral("0:30"))));
    EXPECT_EQ(slide->cues().size(), 2);

    // Copies take the uuid and the clock.
    TSTimerCue copy;
    copy.copyPropertiesFrom(*cue);
    EXPECT_EQ(copy.timerUUID(), game->uuid());
    EXPECT_EQ(copy.timer(), game);
}

TEST_F(TSTimerCueTest, FiringActsOnTheClockAndPostsNothing)
{
    const auto clock = addClock(QStringLiteral("Period"), QStringLiteral("5:00"));
    const auto cue = TSTimerCue::initWithTimer(clock);
    // Listens from before the first firing until after the last stop, so that a notification from
    // any step between fails the final check.
    NotificationRecorder posted({TSDidTriggerClock, TSDidResetClock}, &module());
    cue->setActionType(TSTimerCue::actionResetStart);
    // Moves the clock away from its 5:00 duration first. Otherwise a cue that started the clock
    // without resetting it would also pass the check for 0:05:00.
    clock->setCurrentTime(QStringLiteral("0:01:00"));
    module().timerCueDidFire(cue);
    EXPECT_TRUE(clock->isRunning());
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:05:00"));
    advance(1.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:04:59"));
    cue->setActionType(TSTimerCue::actionStop);
    module().timerCueDidFire(cue);
    EXPECT_FALSE(clock->isRunning());
    // The clock was stopped at 0:04:59, so only a reset can bring back 0:05:00.
    cue->setActionType(TSTimerCue::actionReset);
    module().timerCueDidFire(cue);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:05:00"));
    cue->setActionType(TSTimerCue::actionStart);
    module().timerCueDidFire(cue);
    EXPECT_TRUE(clock->isRunning());
    cue->setActionType(3); // not a clock action
    module().timerCueDidFire(cue);
    EXPECT_TRUE(clock->isRunning());
    // The controller keeps the clock after this test, so it must not be left running.
    clock->stop();
    EXPECT_TRUE(posted.names().isEmpty());
}

TEST_F(TSTimerCueTest, ACueWhoseClockWasDeletedLogsAndChangesNothing)
{
    auto cue = std::make_shared<TSTimerCue>();
    {
        // This pointer ends with the block, so after the removal only the cue could still hold the
        // clock. The empty timer() below shows that it does not.
        const auto doomed = addClock(QStringLiteral("Doomed"), QStringLiteral("1:00"));
        cue->setTimer(doomed);
        EXPECT_EQ(cue->displayName(), QStringLiteral("Doomed"));
        module().removeClocksObject(doomed);
    }
    EXPECT_FALSE(cue->timer());
    EXPECT_EQ(cue->displayName(), QStringLiteral("Timer"));
    // Static because a message handler is a plain function pointer, so its lambda cannot capture a
    // local list. Cleared because a static list would keep its lines if the test ran again.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    module().timerCueDidFire(cue);
    // The old handler is put back before the checks: a failing ASSERT returns at once and would
    // leave this one installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("Could not find a timer for TSTimerCue:"))) << logged.first().toStdString();
    EXPECT_TRUE(logged.first().contains(QStringLiteral("timerUUID:") + cue->timerUUID()));
}

} // namespace
