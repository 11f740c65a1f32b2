/*
 * Drives TSTimer through its life: defaults, text parsing, runs, notifications, settings, undo and
 * XML. The run tests use the ManualTime fixture, where time moves only when a test advances it, so
 * a tick, its text and its notification can be checked at an exact second. Ticks come from the
 * scheduler but texts reach currentTime through the main queue, so a test lets that queue run
 * before it reads a text. The last test repeats a short countdown in real time, and so waits with
 * a limit instead of advancing.
 */
#include "TSTimer.h"

#include "TSClocksTestSupport.h"
#include "TSTestSupport.h"
#include "TSTimerDocument.h"
#include "TSUndoManager.h"

#include <QCoreApplication>

using Style = TSTimeComponentStyle;

namespace {

// For tests that check the whole order of a run. Tests that only count ends give the recorder the
// scheduled end notification alone.
const QStringList events = {TSTimerEventStartNotification, TSTimerEventStopNotification,
                            TSTimerEventResetNotification, TSTimerEventScheduledEndNotification};

// With no hour or minute field the seconds carry the whole amount, so 90 reads "90" and 1200 reads
// "1200". This format also makes the timer tick once a second, which the expected texts of the run
// tests depend on.
std::shared_ptr<TSTimeFormatter> wholeSeconds()
{
    return std::make_shared<TSTimeFormatter>(Style::none, Style::none, Style::oneDigit, Style::none, false);
}

// Minutes are not padded and seconds are: 90 reads "1:30", 300 reads "5:00".
std::shared_ptr<TSTimeFormatter> minutesAndSeconds()
{
    return std::make_shared<TSTimeFormatter>(Style::none, Style::oneDigit, Style::twoDigits, Style::none, false);
}

// Adds a record of shown texts to the manual clock. A test that checks the sequence calls watch()
// before the ticks it cares about.
class TSTimerRun : public ManualTime {
protected:
    // Every text the main thread shows, in order.
    void watch(const std::shared_ptr<TSTimer>& timer)
    {
        // A test may call watch() once per table row, so texts of the previous timer must not stay
        // in the list.
        shown.clear();
        // The callback holds the timer by shared pointer, so the timer lives at least as long as
        // the callback does.
        observation = timer->observe(QStringLiteral("currentTime"), [this, timer](const TSKeyValueChange&) {
            shown.append(timer->currentTime());
        });
    }
    QStringList shown;
    // Declared after shown, so it is destroyed first and its callback cannot append to a list that
    // is already gone.
    TSObservation observation;
};

// Pins the defaults that other tests build on: reset() goes back to the 1200 seconds, and XML with
// unreadable attributes falls back to the same mode, times and name.
TEST(TSTimer, NewTimer)
{
    const auto timer = TSTimer::init();
    EXPECT_EQ(timer->uuid().size(), 36);
    EXPECT_EQ(timer->uuid(), timer->uuid().toUpper());
    EXPECT_EQ(timer->mode(), TSTimerMode::countdown);
    EXPECT_EQ(timer->fromTime(), 1200.0);
    EXPECT_EQ(timer->toTime(), 0.0);
    EXPECT_EQ(timer->name(), QStringLiteral("Timer Name"));
    EXPECT_TRUE(timer->currentTime().isEmpty());
    EXPECT_FALSE(timer->isRunning());
    EXPECT_FALSE(timer->activeSettings());
    // The interval follows the format. The default one asks for hundredths; a format of whole
    // seconds raises it to 1.0.
    EXPECT_DOUBLE_EQ(timer->timerInterval(), 0.01);
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 00:20:00"));
    // The format points back to its timer, a link that reading from XML has to restore as well.
    EXPECT_EQ(timer->format()->parent(), timer);
}

TEST(TSTimer, SecondsFromTimeString)
{
    struct Row {
        const char* text;
        double seconds;
    };
    // Up to three fields are hours, minutes and seconds counted from the right: 1:02:03 is 3600 +
    // 120 + 3. A fourth adds tenths, so 1:2:3:4 is 3723.4, and a fifth makes the result 0. A
    // leading minus covers the whole value, so -1:30 is -90 and not -30. Empty fields drop out
    // (1::30 is 90), while an unreadable or non-finite field counts as 0, which leaves 30 for "
    // 1:30" and 10 for "nan:10".
    const Row rows[] = {
        {"", 0},          {"--:--:--", 0},     {"90", 90},        {"1:30", 90},    {"-1:30", -90},
        {"1:02:03", 3723}, {"0:05:00:5", 300.5}, {"1:2:3:4", 3723.4}, {"1:2:3:4:5", 0}, {" 1:30", 30},
        {"1::30", 90},    {"abc", 0},          {"inf", 0},        {"nan:10", 10},  {"1e1", 10},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(TSTimer::secondsFromTimeString(QString::fromUtf8(row.text)), row.seconds) << row.text;
}

// Only text comes back. A numeric key such as fromTime and an unknown key both give an empty
// string, and since a null QString equals an empty one, the check does not tell these two apart.
TEST(TSTimer, StringForKey)
{
    const auto timer = TSTimer::init();
    timer->setName(QStringLiteral("Game"));
    EXPECT_EQ(timer->stringForKey(QStringLiteral("name")), QStringLiteral("Game"));
    EXPECT_EQ(timer->stringForKey(QStringLiteral("currentTimeFromDevice")), QString());
    EXPECT_EQ(timer->stringForKey(QStringLiteral("fromTime")), QString());
    EXPECT_EQ(timer->stringForKey(QStringLiteral("noSuchKey")), QString());
}

TEST_F(TSTimerRun, CountdownEndsAndRefusesRestartUntilReset)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    ASSERT_DOUBLE_EQ(timer->timerInterval(), 1.0);
    watch(timer);
    NotificationRecorder recorder(events, timer.get());

    timer->startCountdown(3, false);
    EXPECT_TRUE(timer->isRunning());
    // The first advance moves no time; it only lets the text of the first tick through. That tick
    // shows the 3, so a run of three seconds gives four texts.
    for (int i = 0; i < 4; ++i)
        advance(i == 0 ? 0.0 : 1.0);
    EXPECT_EQ(shown, (QStringList{"3", "2", "1", "0"}));
    // The stop is announced before the scheduled end, so whoever hears of the end already finds
    // the timer stopped.
    EXPECT_EQ(recorder.names(), (QStringList{TSTimerEventStartNotification, TSTimerEventStopNotification,
                                             TSTimerEventScheduledEndNotification}));
    EXPECT_EQ(recorder.userInfo().at(0).value(TSTimerUUIDKey).toString(), timer->uuid());
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(timer->hasReachedScheduledEnd());
    // A finished run leaves no tick behind in the scheduler.
    EXPECT_EQ(scheduler.pendingEvents(), 0);

    recorder.clear();
    // A run that has reached its end refuses a new start without any notification until reset()
    // clears that state.
    timer->startCountdown(3, false);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(recorder.names().isEmpty());

    timer->reset();
    EXPECT_EQ(recorder.names(), QStringList{TSTimerEventResetNotification}); // it was not running
    // reset() goes back to the fromTime setting, which startCountdown(3, ...) left at 1200. The
    // text is there at once, without an advance.
    EXPECT_EQ(timer->currentTime(), QStringLiteral("1200"));
    timer->startCountdown(3, false);
    EXPECT_TRUE(timer->isRunning());
    recorder.clear();
    // A running timer is stopped first, so this reset announces two events where the one above
    // announced one.
    timer->reset();
    EXPECT_EQ(recorder.names(), (QStringList{TSTimerEventStopNotification, TSTimerEventResetNotification}));
}

TEST_F(TSTimerRun, CountdownWithOverrun)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    watch(timer);
    NotificationRecorder recorder({TSTimerEventScheduledEndNotification}, timer.get());
    timer->startCountdown(3, true);
    advance(3.0);
    EXPECT_TRUE(timer->isOverrunning());
    // On the end itself both states hold. One second later only the overrun remains, so
    // hasReachedScheduledEnd() cannot serve as a lasting sign that the end has passed.
    EXPECT_TRUE(timer->hasReachedScheduledEnd());
    advance(1.0);
    EXPECT_FALSE(timer->hasReachedScheduledEnd());
    advance(1.0);
    EXPECT_EQ(shown, (QStringList{"3", "2", "1", "0", "-1", "-2"}));
    // Ticks past the end do not announce it again.
    EXPECT_EQ(recorder.names().size(), 1);
    EXPECT_TRUE(timer->isRunning());
    timer->stop();
}

TEST_F(TSTimerRun, StopAndResumeGoesOnFromTheShownValue)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    timer->setFromTime(60);
    timer->start();
    advance(10.0);
    timer->stop();
    // No time passes here; it only delivers texts still waiting. Ten of 60 seconds have been
    // counted, which leaves 50.
    advance(0.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("50"));
    // Time that passes while the timer is stopped must not count, neither in the text now nor
    // after the resume below, which starts from 50 again and reaches 49 one second later.
    advance(5.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("50"));
    timer->start();
    advance(0.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("50"));
    advance(1.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("49"));
    timer->start(); // running: nothing changes
    timer->stop();
}

TEST_F(TSTimerRun, ElapsedRuns)
{
    const auto up = TSTimer::init();
    up->setFormat(wholeSeconds());
    NotificationRecorder upEvents({TSTimerEventScheduledEndNotification}, up.get());
    // The arguments are start, end, no limit and overrun. The plain start() below goes on with
    // this same run and its end of 5: the 3 seconds before the stop and the 2 after it reach that
    // end, while the 4 in between do not count.
    up->startElapsedTimer(0, 5, false, false);
    advance(3.0);
    EXPECT_EQ(up->currentTime(), QStringLiteral("3"));
    up->stop();
    advance(4.0);
    up->start();
    advance(2.0);
    EXPECT_EQ(up->currentTime(), QStringLiteral("5"));
    EXPECT_FALSE(up->isRunning());
    EXPECT_EQ(upEvents.names().size(), 1);

    const auto down = TSTimer::init();
    down->setFormat(wholeSeconds());
    // An end below the start makes the elapsed clock run downwards: 10 less 4 seconds shows 6, and
    // the run ends at 0.
    down->startElapsedTimer(10, 0, false, false);
    advance(4.0);
    EXPECT_EQ(down->currentTime(), QStringLiteral("6"));
    advance(6.0);
    EXPECT_EQ(down->currentTime(), QStringLiteral("0"));
    EXPECT_FALSE(down->isRunning());

    const auto open = TSTimer::init();
    open->setFormat(wholeSeconds());
    open->setNoLimit(true);
    NotificationRecorder openEvents({TSTimerEventScheduledEndNotification}, open.get());
    // With no limit the end of 2 has no effect: the clock passes it, keeps running and announces
    // nothing.
    open->startElapsedTimer(0, 2, true, false);
    advance(5.0);
    EXPECT_EQ(open->currentTime(), QStringLiteral("5"));
    EXPECT_TRUE(open->isRunning());
    EXPECT_TRUE(openEvents.names().isEmpty());
    open->stop();
}

TEST_F(TSTimerRun, SetCurrentTimeFromReanchors)
{
    const auto countdown = TSTimer::init();
    countdown->setFormat(minutesAndSeconds());
    // Works on a timer that has never run, and leaves a paused run behind it. The start() below
    // therefore counts on from 5:00 and not from the default of 20 minutes.
    countdown->setCurrentTimeFrom(QStringLiteral("5:00"));
    advance(0.0);
    EXPECT_EQ(countdown->currentTime(), QStringLiteral("5:00"));
    countdown->start(); // resumes the re-anchored run
    advance(1.0);
    EXPECT_EQ(countdown->currentTime(), QStringLiteral("4:59"));
    countdown->stop();

    const auto elapsed = TSTimer::init();
    elapsed->setFormat(minutesAndSeconds());
    elapsed->setMode(TSTimerMode::elapsed);
    elapsed->setFromTime(600);
    elapsed->setToTime(3600);
    // 5:00 lies 300 seconds from the start of 600. An elapsed clock adds that distance to its
    // start, so it shows 900 seconds, 15:00.
    elapsed->setCurrentTimeFrom(QStringLiteral("5:00"));
    advance(0.0);
    EXPECT_EQ(elapsed->currentTime(), QStringLiteral("15:00")); // the counted amount as a magnitude

    const auto copy = TSTimer::init();
    copy->setFormat(minutesAndSeconds());
    copy->setMode(TSTimerMode::elapsed);
    copy->setFromTime(600);
    copy->setToTime(3600);
    // The seconds mean something only together with mode, start and end, so the copy gets the same
    // settings before it is restored.
    copy->restoreCurrentTimeWith(elapsed->currentSeconds());
    advance(0.0);
    EXPECT_EQ(copy->currentTime(), elapsed->currentTime());
}

TEST_F(TSTimerRun, ADevicesTimeIsShownAsItCameAndKeptInTheSeconds)
{
    // Countdown and elapsed: a restored copy shows the device's time.
    for (const TSTimerMode mode : {TSTimerMode::countdown, TSTimerMode::elapsed}) {
        const auto make = [mode] {
            auto timer = TSTimer::init();
            timer->setFormat(minutesAndSeconds());
            timer->setMode(mode);
            // The start is 12:00, so the 12:34 used below lies 34 seconds past it for the elapsed
            // clock and above the full length for the countdown. Neither may be cut back to the
            // start.
            timer->setFromTime(720);
            timer->setToTime(mode == TSTimerMode::elapsed ? 3600 : 0);
            return timer;
        };
        const auto clock = make();
        clock->takeCurrentTimeFromDevice(QStringLiteral("12:34"));
        // Read without an advance: the device's text is set directly and needs no tick.
        EXPECT_EQ(clock->currentTime(), QStringLiteral("12:34"));
        EXPECT_FALSE(clock->isRunning());
        const auto restored = make();
        // Goes through the seconds and not the text, so this fails if taking a device's time
        // changed only what is shown.
        restored->restoreCurrentTimeWith(clock->currentSeconds());
        advance(0.0);
        EXPECT_EQ(restored->currentTime(), QStringLiteral("12:34")) << int(mode);
    }
    // A running countdown goes on from the device's time.
    const auto running = TSTimer::init();
    running->setFormat(minutesAndSeconds());
    running->setFromTime(600);
    running->start();
    advance(1.0);
    // The run stands at 9:59 here. The new time replaces it without a stop, so one more second
    // gives 4:59.
    running->takeCurrentTimeFromDevice(QStringLiteral("5:00"));
    advance(1.0);
    EXPECT_EQ(running->currentTime(), QStringLiteral("4:59"));
    running->stop();
}

// On a busy machine the tick due at the end can wake late, past the end
// rather than within half an interval of it: the run still ends there (once,
// for a run that goes on past its end).
TEST_F(TSTimerRun, ATickThatWakesLateAtTheEndStillEndsTheRun)
{
    // The tick due at 3 s reads a clock at 3.6 s. Without overrun the run stops and shows its end,
    // 0 or 3. With overrun the countdown stands at -0.6, which reads -1, so 0 is never shown,
    // while the elapsed clock at 3.6 reads 3.
    const struct {
        const char* what;
        TSTimerMode mode;
        bool overrun;
        QStringList shown; // the last ticks, from the one due at the end
        bool runningAfter;
    } rows[] = {
        {"a countdown", TSTimerMode::countdown, false, {"0"}, false},
        {"a countdown that overruns", TSTimerMode::countdown, true, {"-1", "-2", "-3"}, true},
        {"an elapsed clock up to 3", TSTimerMode::elapsed, false, {"3"}, false},
        {"an elapsed clock that overruns", TSTimerMode::elapsed, true, {"3", "4", "5"}, true},
    };
    for (const auto& row : rows) {
        const auto timer = TSTimer::init();
        timer->setFormat(wholeSeconds());
        NotificationRecorder ends({TSTimerEventScheduledEndNotification}, timer.get());
        if (row.mode == TSTimerMode::countdown)
            timer->startCountdown(3, row.overrun);
        else
            timer->startElapsedTimer(0, 3, false, row.overrun);
        // These three calls use up the ticks at 0, 1 and 2 seconds. Watching starts only after
        // them, so that the first recorded text is that of the late tick.
        advance(0.0);
        advance(1.0);
        advance(1.0);
        watch(timer);
        // The wall clock is 0.6 s on when the tick due at 3 s runs.
        scheduler.setWallTime(scheduler.now(TSTimerScheduler::Clock::Wall) + 0.6);
        // A run that has ended gives no further texts, so its list keeps one entry after three
        // advances.
        for (int i = 0; i < 3; ++i)
            advance(1.0);
        EXPECT_EQ(shown, row.shown) << row.what;
        EXPECT_EQ(ends.names().size(), 1) << row.what << ": the end is told once";
        EXPECT_EQ(timer->isRunning(), row.runningAfter) << row.what;
        EXPECT_EQ(timer->isOverrunning(), row.overrun) << row.what;
        timer->stop();
    }
}

TEST_F(TSTimerRun, ZeroLengthCountdownEndsOnItsFirstTick)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    NotificationRecorder recorder(events, timer.get());
    // No advance follows: the first tick belongs to the start, so a run of no length is over by
    // the time the call returns.
    timer->startCountdown(0, false);
    EXPECT_FALSE(timer->isRunning());
    // The run is announced as started, then as stopped: the last word is the true state.
    EXPECT_EQ(recorder.names(), (QStringList{TSTimerEventStartNotification, TSTimerEventStopNotification,
                                             TSTimerEventScheduledEndNotification}));
}

TEST_F(TSTimerRun, CountdownToTimeTicksOnWholeSeconds)
{
    // 12:00:00.4 now; 11:00 has passed today, so the target is tomorrow.
    scheduler.setWallTime(localTime(2026, 12, 14, 12, 0, 0.4));
    const auto timer = TSTimer::init();
    timer->setFormat(std::make_shared<TSTimeFormatter>(Style::twoDigits, Style::twoDigits, Style::twoDigits,
                                                       Style::none, false));
    timer->setMode(TSTimerMode::countdownToTime);
    // The mode marks the timer's format as taking a time of day. Leaving the mode, as at the end
    // of this test, has to clear the mark.
    EXPECT_TRUE(timer->format()->inputIsWallClockTime());
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown to 00:00:00"));
    // The target is given in seconds since midnight. From 12:00:00.4 to 11:00 tomorrow is
    // 22:59:59.6, and the fraction is dropped for the text.
    timer->startCountdownToTime(11 * 3600, false);
    advance(0.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("22:59:59"));
    advance(0.6); // the first tick of the source is on the turn of the second
    EXPECT_EQ(timer->currentTime(), QStringLiteral("22:59:59"));
    // Confirms that the advance of 0.6 landed on the whole second, where exactly 22:59:59 remains.
    // That is why the text stays the same over this tick and changes one second later.
    EXPECT_DOUBLE_EQ(scheduler.wallTime(), localTime(2026, 12, 14, 12, 0, 1.0));
    advance(1.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("22:59:58"));
    timer->stop();
    timer->setMode(TSTimerMode::countdown);
    EXPECT_FALSE(timer->format()->inputIsWallClockTime());
}

TEST_F(TSTimerRun, FormatChangeShowsAtOnce)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    timer->startCountdown(90, false);
    advance(0.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("90"));
    timer->setFormat(minutesAndSeconds());
    // The next tick is a second away, so the new text can only come from the format change itself.
    advance(0.0);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("1:30"));
    timer->stop();
}

TEST_F(TSTimerRun, LateTextAfterResetIsDropped)
{
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    timer->startCountdown(30, false);
    // Advances the scheduler directly because the fixture's advance() would also deliver the
    // texts. Those of the first ticks are now queued, older than the reset that follows.
    scheduler.advance(2.0); // texts wait for the main queue
    timer->reset();
    // Delivers the queued texts. Were they not dropped, one of them would replace the 1200 that
    // reset() has set.
    QCoreApplication::processEvents();
    EXPECT_EQ(timer->currentTime(), QStringLiteral("1200"));
}

TEST(TSTimerSettings, DescriptionsAndNotifications)
{
    const auto timer = TSTimer::init();
    timer->setFormat(minutesAndSeconds());
    NotificationRecorder recorder({TSTimerSettingsDidChangeNotification}, timer.get());
    timer->setAllowsOverrun(true);
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 20:00 allowing overrun"));
    timer->setMode(TSTimerMode::elapsed);
    timer->setToTime(2700);
    EXPECT_EQ(timer->functionalDescription(),
              QStringLiteral("Elapsed time starting at 20:00 and ending at 45:00 allowing overrun"));
    // No limit takes both the end and the overrun out of the description, though both settings
    // keep their values.
    timer->setNoLimit(true);
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Elapsed time starting at 20:00"));
    timer->setName(QStringLiteral("Half"));
    ASSERT_EQ(recorder.userInfo().size(), 4); // toTime is not announced
    EXPECT_EQ(recorder.userInfo().at(0), (QVariantMap{{"allowsOverrun", true}}));
    // The mode travels as its number, the same 2 that the XML carries for elapsed.
    EXPECT_EQ(recorder.userInfo().at(1), (QVariantMap{{"mode", 2}}));
    EXPECT_EQ(recorder.userInfo().at(3), (QVariantMap{{"name", "Half"}}));
    // The duration is fromTime in the timer's own format: 1:30 is read as 90 seconds and written
    // back as 1:30.
    timer->setDuration(QStringLiteral("1:30"));
    EXPECT_EQ(timer->fromTime(), 90.0);
    EXPECT_EQ(timer->duration(), QStringLiteral("1:30"));
}

TEST(TSTimerSettings, UndoThroughTheDocument)
{
    auto document = std::make_shared<TSTimerDocument>();
    auto timer = TSTimer::init();
    document->addTimer(timer);
    TSUndoManager* undo = document->undoManager();
    // Clears whatever adding the timer has registered, so that undo() below meets the change of
    // fromTime and nothing else.
    undo->removeAllActions();
    // Groups are opened and closed by hand here, since no event loop runs between the steps to
    // separate them.
    undo->setGroupsByEvent(false);

    undo->beginUndoGrouping();
    timer->setFromTime(600);
    undo->endUndoGrouping();
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 00:10:00"));
    undo->undo();
    EXPECT_EQ(timer->fromTime(), 1200.0);
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 00:20:00"));
    undo->redo();
    EXPECT_EQ(timer->fromTime(), 600.0);

    // This timer belongs to no document, so its change must leave the document's undo stack as it
    // was.
    auto loose = TSTimer::init();
    const int count = undo->undoCount();
    loose->setFromTime(5);
    EXPECT_EQ(undo->undoCount(), count);
}

TEST(TSTimerXML, HalfWritesAndReadsBack)
{
    TSRegisterClocksXMLClasses();
    const auto timer = TSTimer::init();
    timer->setName(QStringLiteral("Half"));
    timer->setMode(TSTimerMode::elapsed);
    timer->setFromTime(0);
    timer->setToTime(2700);
    timer->setAllowsOverrun(true);
    timer->setNoLimit(true);
    const TSXMLElement element = timer->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSClocks.TSTimer"));
    QStringList attributes;
    for (const TSXMLNode& attribute : element.attributes())
        attributes.append(attribute.name() + QLatin1Char('=') + attribute.stringValue());
    // The order of attributes is part of the check. Times carry six decimals, and noLimit is not
    // written although it is set.
    EXPECT_EQ(attributes, (QStringList{"name=Half", "uuid=" + timer->uuid(), "fromTime=0.000000",
                                       "toTime=2700.000000", "mode=2", "allowsOverrun=true"}));
    ASSERT_EQ(element.childElements().size(), 1);
    const TSXMLElement format = element.childElements().first();
    EXPECT_EQ(format.name(), QStringLiteral("TSClocks.TSTimeFormatter"));
    // The format's element gets this attribute after its own; it names the member of the timer
    // that the child fills.
    EXPECT_EQ(format.attributes().last().name(), QStringLiteral("tsXMLIvarName"));
    EXPECT_EQ(format.attributeForName(QStringLiteral("tsXMLIvarName")).stringValue(), QStringLiteral("format"));

    const auto read = TSTimer::initWithTSXMLNode(element);
    EXPECT_EQ(read->uuid(), timer->uuid());
    EXPECT_EQ(read->name(), QStringLiteral("Half"));
    EXPECT_EQ(read->mode(), TSTimerMode::elapsed);
    EXPECT_EQ(read->toTime(), 2700.0);
    EXPECT_TRUE(read->allowsOverrun());
    // Not among the written attributes, so it comes back as its default. The current time below is
    // empty for a like reason: a timer read from XML has not run.
    EXPECT_FALSE(read->noLimit());
    EXPECT_TRUE(read->currentTime().isEmpty());
    EXPECT_EQ(read->format()->parent(), read);
}

TEST(TSTimerXML, UnreadableAttributesTakeDefaults)
{
    // Each value is wrong in its own way: 7 is no known mode, abc is no number, nan parses but is
    // not finite, and TRUE is not the lower-case form that is written. With no uuid attribute the
    // timer gets a new one.
    TSXMLElement element(QStringLiteral("TSClocks.TSTimer"));
    element.setAttribute(QStringLiteral("mode"), QStringLiteral("7"));
    element.setAttribute(QStringLiteral("fromTime"), QStringLiteral("abc"));
    element.setAttribute(QStringLiteral("toTime"), QStringLiteral("nan"));
    element.setAttribute(QStringLiteral("allowsOverrun"), QStringLiteral("TRUE"));
    const auto read = TSTimer::initWithTSXMLNode(element);
    EXPECT_EQ(read->mode(), TSTimerMode::countdown);
    EXPECT_EQ(read->fromTime(), 1200.0);
    EXPECT_EQ(read->toTime(), 0.0);
    EXPECT_FALSE(read->allowsOverrun());
    EXPECT_EQ(read->uuid().size(), 36);
    EXPECT_EQ(read->name(), QStringLiteral("Timer Name"));

    // A note beside the format child does not lose the format.
    const auto timer = TSTimer::init();
    timer->setFormat(wholeSeconds());
    TSXMLElement withNote = timer->tsXMLElement();
    // Puts a comment before the format and a text after it, so a reader that took the first or
    // last child would miss the format.
    withNote.insertChild(TSXMLNode::commentWithStringValue(QStringLiteral("note")), 0);
    withNote.addChild(TSXMLNode::textWithStringValue(QStringLiteral("text")));
    const auto noted = TSTimer::initWithTSXMLNode(withNote);
    EXPECT_EQ(noted->format()->secondFormat(), Style::oneDigit);
    EXPECT_EQ(noted->format()->hourFormat(), Style::none);
}

// Real time, short intervals: the system scheduler and the timer queue.
TEST(TSTimerRealTime, CountdownEndsOnTheTimerQueue)
{
    const auto timer = TSTimer::init();
    timer->setFormat(std::make_shared<TSTimeFormatter>(Style::none, Style::none, Style::oneDigit, Style::oneDigit,
                                                       false));
    NotificationRecorder recorder({TSTimerEventScheduledEndNotification}, timer.get());
    timer->startCountdown(0.3, false);
    // The notification and the last text arrive separately, so each gets its own wait. The 3000 ms
    // are an upper limit, far above the 0.3 s run, to allow for a busy machine.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !recorder.names().isEmpty(); }, 3000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return timer->currentTime() == QStringLiteral("0.0"); }, 3000));
    EXPECT_FALSE(timer->isRunning());
}

} // namespace
