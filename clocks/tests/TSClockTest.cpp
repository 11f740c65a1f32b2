/*
 * Tests the clock from its text conversions up to complete runs, along with the system clock and
 * the queue timer beneath it. Most runs use a scheduler whose time moves only when a test advances
 * it, which makes expiry, overrun and time-of-day targets exact. The last tests use real time to
 * check what a manual scheduler cannot: which thread runs the callbacks and when a timer lets go
 * of itself.
 */
#include "TSClock.h"

#include "../../TSClocks/tests/TSClocksTestSupport.h"
#include "GCDTimer.h"
#include "TSDateFormatter.h"
#include "TSDispatchQueue.h"
#include "TSMainThread.h"
#include "TSSystemClock.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QLocale>

#include <atomic>

namespace {

class TSClockTime : public ManualTime {
protected:
    // Setting the duration on a fresh clock also sets its shown time, so callers can start it
    // without a reset.
    std::shared_ptr<TSClock> countdown(const char* duration, bool overrun = false)
    {
        auto clock = TSClock::init();
        clock->setDuration(QString::fromLatin1(duration));
        clock->setAllowOverrun(overrun);
        return clock;
    }
};

TEST(TSClockText, SecondsFromString)
{
    // Parts count from the right as seconds, minutes and hours: "1:02:03" is 3600 + 120 + 3 =
    // 3723. A fourth part is read as tenths, a minus sign covers the whole value, and a comma
    // separates like a colon. A part that is no number counts as 0, while five parts make the
    // whole text 0.
    const std::pair<const char*, double> rows[] = {
        {"1:30", 90},   {"1:02:03", 3723}, {"1:02:03:5", 3723.5}, {"-1:02:03", -3723}, {"", 0},
        {"--:--:--", 0}, {"1:2:3:4:5", 0},  {"03.5", 3.5},         {"1,30", 90},        {"x:30", 30},
    };
    for (const auto& [text, seconds] : rows)
        EXPECT_DOUBLE_EQ(TSClock::secondsFromString(QString::fromLatin1(text)), seconds) << text;
    // A time of day counts from the left instead, so "2:30" is 2 x 3600 + 30 x 60 = 9000 seconds,
    // where the duration reading would give 150. A lone "14" is 14 hours.
    EXPECT_DOUBLE_EQ(TSClock::secondsFromTimeOfDayString(QStringLiteral("2:30")), 9000);
    EXPECT_DOUBLE_EQ(TSClock::secondsFromTimeOfDayString(QStringLiteral("14")), 50400);
}

TEST(TSClockText, StringFromSecondsAndFormats)
{
    struct Row {
        double seconds;
        quint64 code;
        quint64 level;
        const char* text;
    };
    // The code picks the layout and the level how much leading zero text is stripped: with code 2,
    // five seconds reads "0:00:05", "0:05", "05" or "5" at levels 0 to 3, and level 7 acts like 0.
    // Code 0 lets minutes pass 59, so 4503 is "75:03". Code 4 drops the seconds, code 6 rounds to
    // tenths (5.97 gives "6.0"), and negative zero shows no minus sign.
    const Row rows[] = {
        {5, 2, 0, "0:00:05"},   {125, 2, 0, "0:02:05"}, {3723, 2, 0, "1:02:03"}, {-7, 2, 0, "-0:00:07"},
        {5, 2, 3, "5"},         {125, 2, 3, "2:05"},    {125, 2, 1, "2:05"},     {5, 2, 1, "0:05"},
        {5, 2, 2, "05"},        {4503, 0, 0, "75:03"},  {5, 0, 0, "0:05"},       {5, 0, 1, "05"},
        {5, 0, 3, "5"},         {125, 4, 1, "02"},      {125, 4, 0, "0:02"},     {3723, 4, 0, "1:02"},
        {3723, 5, 0, "01:02:03"}, {3723, 9, 0, "01:02:03"}, {3723, 7, 0, ""},    {5.3, 6, 0, "5.3"},
        {5.97, 6, 0, "6.0"},    {-0.0, 2, 0, "0:00:00"}, {5, 2, 7, "0:00:05"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSClock::stringFromSeconds(row.seconds, row.code, row.level), QString::fromUtf8(row.text))
            << row.seconds << " code " << row.code << " level " << row.level;

    // Matching is case-sensitive, as "MM:SS" and "mm:ss" give different codes. "HH:MM" is not
    // taken for "H:MM": it gives 2, the same as "H:MM:SS".
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("MM:SS")), 0u);
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("mm:ss")), 1u);
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("H:MM:SS")), 2u);
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("MMM:SS")), 3u);
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("H:MM")), 4u);
    EXPECT_EQ(TSClock::timeFormatFromString(QStringLiteral("HH:MM")), 2u);
}

TEST(TSClockModel, NewClockAndSetters)
{
    auto clock = TSClock::init();
    EXPECT_EQ(clock->name(), QStringLiteral("Countdown"));
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:00:00"));
    EXPECT_EQ(clock->endTime(), QStringLiteral("--:--:--"));
    EXPECT_TRUE(clock->isEditing());
    EXPECT_EQ(clock->buttonTitle(), QStringLiteral("Start"));
    // A type above the last valid one is brought down to 2.
    EXPECT_EQ(TSClock::initWithType(9)->type(), 2u);

    // An empty name leaves the old one in place, while an empty end time becomes the placeholder.
    clock->setName(QStringLiteral(""));
    EXPECT_EQ(clock->name(), QStringLiteral("Countdown"));
    clock->setEndTime(QStringLiteral(""));
    EXPECT_EQ(clock->endTime(), QStringLiteral("--:--:--"));
    // A single number is seconds, so 90 becomes one minute and thirty seconds; text without any
    // number becomes zero.
    clock->setEndTime(QStringLiteral("90"));
    EXPECT_EQ(clock->endTime(), QStringLiteral("0:01:30"));
    clock->setDuration(QStringLiteral("bad"));
    EXPECT_EQ(clock->duration(), QStringLiteral("0:00:00"));
    EXPECT_TRUE(clock->description().contains(QStringLiteral("type:TSTimerTypeCountDown")));

    bool changed = true;
    clock->setActiveHeaderUUID(QStringLiteral("H"), [&](bool c) { changed = c; });
    EXPECT_TRUE(changed);
    // The callback reports whether the value differs from the one held, so setting the same header
    // again reports false.
    clock->setActiveHeaderUUID(QStringLiteral("H"), [&](bool c) { changed = c; });
    EXPECT_FALSE(changed);
}

TEST_F(TSClockTime, CountdownExpiresOnce)
{
    auto clock = countdown("20:00");
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:20:00"));
    NotificationRecorder expired({TSTimerExpiredNotification}, clock.get());
    int titles = 0;
    // The observation is kept in a variable for as long as the title changes are to be counted.
    TSObservation observation = clock->observe(QStringLiteral("buttonTitle"), [&](const TSKeyValueChange&) { ++titles; });
    clock->start();
    EXPECT_EQ(clock->buttonTitle(), QStringLiteral("Stop"));
    EXPECT_EQ(titles, 1);
    advance(1.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:19:59"));
    // With the second already advanced this makes 1200, exactly the twenty minutes set.
    advance(1199.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:00:00"));
    EXPECT_FALSE(clock->isRunning());
    // Time after the expiry must not post it again, and the empty schedule shows that the stopped
    // clock left no tick behind.
    advance(5.0);
    EXPECT_EQ(expired.names().size(), 1);
    EXPECT_EQ(scheduler.pendingEvents(), 0);
}

TEST_F(TSClockTime, CountdownOverrunAndResume)
{
    auto clock = countdown("0:10", true);
    clock->start();
    // Eleven seconds into a ten-second countdown gives -1, and six more give -7: with overrun
    // allowed the clock runs on past zero.
    advance(11.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("-0:00:01"));
    advance(6.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("-0:00:07"));
    clock->stop();
    // Time spent stopped does not count. The clock resumes from -7, so one further second shows
    // -8.
    advance(30.0);
    clock->start();
    advance(1.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("-0:00:08"));
    clock->stop();
    clock->reset();
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:00:10"));
}

TEST_F(TSClockTime, CountdownToTimeOfDay)
{
    auto clock = TSClock::initWithType(TSTimerTypeCountDownToTime);
    clock->setCountDownToTimeFormat(1); // PM
    clock->setDuration(QStringLiteral("2:30"));
    EXPECT_EQ(clock->duration(), QStringLiteral("2:30:00"));

    // The target is 2:30 PM and it is already 3:00 PM, so the clock aims at the next day: 24 hours
    // less 30 minutes is 23:30:00.
    scheduler.setWallTime(localTime(2026, 12, 14, 15, 0, 0));
    clock->reset();
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:00:00"));
    clock->start();
    // Advancing by zero lets the first tick run without moving the time; until then the clock
    // still shows zero.
    advance(0.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("23:30:00"));
    clock->stop();

    // Now the target is still ahead on the same day, 30 minutes away, so 1800 seconds bring the
    // clock exactly to its expiry.
    scheduler.setWallTime(localTime(2026, 12, 14, 14, 0, 0));
    NotificationRecorder expired({TSTimerExpiredNotification}, clock.get());
    clock->reset();
    clock->start();
    advance(0.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:30:00"));
    advance(1800.0);
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(expired.names().size(), 1);
}

TEST_F(TSClockTime, ElapsedClocks)
{
    auto limited = TSClock::initWithType(TSTimerTypeElapsedTime);
    // For an elapsed clock the duration is the starting value: 10 plus 3 seconds shows 13. Ten
    // more would make 23, but the end time holds it at 15 and stops it.
    limited->setDuration(QStringLiteral("0:00:10"));
    limited->setEndTime(QStringLiteral("0:00:15"));
    limited->reset();
    EXPECT_EQ(limited->currentTime(), QStringLiteral("0:00:10"));
    limited->start();
    advance(3.0);
    EXPECT_EQ(limited->currentTime(), QStringLiteral("0:00:13"));
    advance(10.0);
    EXPECT_EQ(limited->currentTime(), QStringLiteral("0:00:15"));
    EXPECT_FALSE(limited->isRunning());

    // No end time is set, so the clock has no limit: 10 + 100 = 110 seconds, shown as 1:50, and it
    // keeps running.
    auto open = TSClock::initWithType(TSTimerTypeElapsedTime);
    open->setDuration(QStringLiteral("0:00:10"));
    open->reset();
    open->start();
    advance(100.0);
    EXPECT_EQ(open->currentTime(), QStringLiteral("0:01:50"));
    EXPECT_TRUE(open->isRunning());
    open->stop();

    // The start already lies beyond the end, so the first tick stops the clock and its value stays
    // at 20 instead of jumping back to 15.
    auto backwards = TSClock::initWithType(TSTimerTypeElapsedTime);
    backwards->setDuration(QStringLiteral("0:00:20"));
    backwards->setEndTime(QStringLiteral("0:00:15"));
    backwards->reset();
    backwards->start();
    advance(0.0);
    EXPECT_FALSE(backwards->isRunning());
    EXPECT_EQ(backwards->currentTime(), QStringLiteral("0:00:20"));
}

// The shown time follows the run's end instant, not the whole seconds of the
// display: ticks that come late do not make the countdown slow.
TEST_F(TSClockTime, CountdownDoesNotDrift)
{
    auto clock = countdown("10:00");
    clock->start();
    // Many short steps let a small error per tick add up: 10 ms lost on each would be 3 seconds
    // after 300 ticks, enough to change the text.
    for (int i = 0; i < 300; ++i)
        advance(1.0);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:05:00"));
    clock->stop();
}

TEST_F(TSClockTime, TokensAndXML)
{
    auto clock = countdown("0:05");
    // An unknown key and a key that is not offered as text both give no value, which differs from
    // an empty text.
    EXPECT_EQ(clock->valueTextForKey(QStringLiteral("noSuchKey"), QStringLiteral("H:MM:SS")), std::nullopt);
    EXPECT_EQ(clock->valueTextForKey(QStringLiteral("uuid"), QStringLiteral("H:MM:SS")), std::nullopt);
    // Strip level 3 reduces "0:00:05" to "5". The user defaults are shared by the whole process,
    // so the key is removed again before other tests format a time.
    TSUserDefaults::standardUserDefaults().setInteger(3, QStringLiteral("TSStripLeadingZeros"));
    EXPECT_EQ(clock->valueTextForKey(QStringLiteral("currentTime"), QStringLiteral("H:MM:SS")), QStringLiteral("5"));
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSStripLeadingZeros"));
    // Text received from a device is passed through as it is, whatever format the caller asks for.
    clock->setCurrentTimeFromDevice(QStringLiteral("4.2"));
    EXPECT_EQ(clock->valueTextForKey(QStringLiteral("currentTime"), QStringLiteral("MM:SS")), QStringLiteral("4.2"));

    clock->setName(QStringLiteral("Walk-in"));
    clock->setAllowOverrun(true);
    const TSXMLElement element = clock->tsXMLElement();
    // The comparison is with the whole string, so attribute order and the padded duration are part
    // of what is checked.
    EXPECT_EQ(element.xmlString(),
              QStringLiteral("<TSClock name=\"Walk-in\" uuid=\"%1\" duration=\"0:00:05\" endTime=\"--:--:--\" "
                             "type=\"0\" countDownToTimeFormat=\"0\" allowOverrun=\"true\"></TSClock>")
                  .arg(clock->uuid()));
    const auto read = TSClock::initWithTSXMLNode(element);
    EXPECT_EQ(read->uuid(), clock->uuid());
    EXPECT_EQ(read->name(), QStringLiteral("Walk-in"));
    EXPECT_TRUE(read->allowOverrun());
    EXPECT_TRUE(read->isEditing());
    // A text node is not an element and cannot hold a clock, so reading it throws.
    EXPECT_THROW(TSClock::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x"))), TSXMLException);
    EXPECT_EQ(TSClock::tsXMLSchemaTypeDefinition().attributeForName(QStringLiteral("name")).stringValue(),
              QStringLiteral("TSClockType"));
}

TEST(TSSystemClock, FormattedSystemTime)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The defaults must be set before the clock is built, because its constructor reads them.
    // Stored time code 1 becomes format index 2.
    defaults.setInteger(1, QStringLiteral("SystemClockDateFormat"));
    defaults.setInteger(1, QStringLiteral("SystemClockTimeFormat"));
    defaults.setBool(false, QStringLiteral("SystemClockTimeIs24Hour"));
    TSSystemClock clock;
    EXPECT_EQ(clock.dateFormat(), 1u);
    EXPECT_EQ(clock.timeFormat(), 2u);
    EXPECT_EQ(TSSystemClock::timePattern(5, false), QStringLiteral("h:mm:ss a zzz"));
    EXPECT_EQ(TSSystemClock::timePattern(4, true), QStringLiteral("H:mm"));
    EXPECT_EQ(TSSystemClock::timePattern(6, true), QString());
    EXPECT_EQ(TSSystemClock::datePattern(3), QString());

    // Like "Dec 14, 2026, 3:04:05 PM": compare within the same second.
    QString expected, text;
    // The two texts are made one after the other and the second may turn between them, so a
    // mismatch gets up to two more tries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const TSDateFormatter formatter(QStringLiteral("MMM dd, yyyy, h:mm:ss a"), QLocale().name());
        expected = formatter.stringFromDate(QDateTime::currentDateTime());
        text = clock.formattedSystemTime();
        if (text == expected)
            break;
    }
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(clock.currentTime().isEmpty());

    clock.setTimeFormat(5);
    // Saving turns the index back into its stored code: 5 is kept as 2 and 4 as 0.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("SystemClockTimeFormat")), 2);
    clock.setTimeFormat(4);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("SystemClockTimeFormat")), 0);
}

TEST(GCDTimer, RunsOnItsQueueUntilInvalidated)
{
    TSDispatchQueue queue(QStringLiteral("test.gcd"));
    // The counters are atomic because the queue's thread raises them while the test thread reads
    // them.
    std::atomic<int> once{0};
    auto oneShot = GCDTimer::scheduledTimerWithTimeInterval(0.02, false, queue, [&] { ++once; });
    std::atomic<int> repeated{0};
    auto repeating = GCDTimer::scheduledTimerWithTimeInterval(0.01, true, queue, [&] { ++repeated; });
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return once == 1 && repeated >= 3; }, 2000));
    EXPECT_FALSE(oneShot->isValid());
    // A running timer keeps itself: dropping the reference does not stop it.
    std::weak_ptr<GCDTimer> kept = repeating;
    repeating.reset();
    const int dropped = repeated;
    // Two more ticks are awaited, since a single one might already have been under way when the
    // reference was dropped.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return repeated >= dropped + 2; }, 2000));
    ASSERT_FALSE(kept.expired());
    // The temporary shared_ptr from lock() dies at the end of this statement. If invalidating has
    // also released the timer's hold on itself, nothing owns it any more and the weak pointer is
    // expired on the next line.
    kept.lock()->invalidate(); // invalidating ends it
    EXPECT_TRUE(kept.expired());
    const int count = repeated;
    // Waits long enough for further ticks to arrive if the timer were still running.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(repeated, count);
    EXPECT_EQ(once, 1);
}

// Real time: the tick on the clock queue, its changes on the main thread.
TEST(TSClockRealTime, ExpiresThroughTheClockQueue)
{
    auto clock = TSClock::init();
    clock->setDuration(QStringLiteral("0:01"));
    NotificationRecorder expired({TSTimerExpiredNotification}, clock.get());
    QStringList shown;
    std::atomic<bool> onMain{true};
    // Observing begins after the duration is set, so the list holds only changes made by the run.
    // The thread flag stays false once a single callback has come from another thread.
    TSObservation observation = clock->observe(QStringLiteral("currentTime"), [&](const TSKeyValueChange&) {
        onMain = onMain && TSMainThread::isMainThread();
        shown.append(clock->currentTime());
    });
    clock->start();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !expired.names().isEmpty(); }, 3000));
    EXPECT_FALSE(clock->isRunning());
    // A one-second clock already shows "0:00:01" when it starts, so the only change is the step to
    // zero, announced once.
    EXPECT_EQ(shown, QStringList{"0:00:00"});
    EXPECT_TRUE(onMain);
}

} // namespace
