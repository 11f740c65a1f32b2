/*
 * Checks TSGCDTimer, which calls a function once or repeatedly, and TSWallClock, which shows the
 * time of day and changes its text as each second turns. Both follow the fixture's manual
 * scheduler, so tests can place the wall clock at a chosen fraction of a second and even move it
 * back. A last test runs the clock in real time.
 */
#include "TSWallClock.h"

#include "TSClocksTestSupport.h"
#include "TSDispatchQueue.h"
#include "TSGCDTimer.h"
#include "TSTestSupport.h"

#include <atomic>

namespace {

// Adds nothing; TEST_F names a suite after its fixture class, so these tests need a class of their
// own.
class TSWallClockTime : public ManualTime {};

TEST_F(TSWallClockTime, AlignedRepeatingTimerFiresOnWholeSeconds)
{
    const double start = localTime(2026, 12, 14, 12, 0, 10.4);
    scheduler.setWallTime(start);
    QList<double> calls;
    // Repeating and aligned, every 2 seconds. Calls are noted as seconds past 12:00:00. Two
    // seconds from 10.4 is 12.4, and the first whole second from there on is 13.
    auto timer = TSGCDTimer::scheduledTimer(2, true, true, TSDispatchQueue::main(),
                                            [&] { calls.append(scheduler.wallTime() - (start - 10.4)); });
    EXPECT_TRUE(timer->isRunning());
    timer->start(); // running: nothing changes
    scheduler.advance(7.0);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_DOUBLE_EQ(calls[0], 13.0); // the turn at 11.0 is skipped
    EXPECT_DOUBLE_EQ(calls[1], 15.0);
    EXPECT_DOUBLE_EQ(calls[2], 17.0);

    // It follows the wall clock: put back by half a second, the next call
    // still comes on a whole second.
    scheduler.setWallTime(scheduler.wallTime() - 0.5);
    // The clock goes from 16.9 to 19.4 and so passes 17 a second time, which must not bring a
    // second call for it.
    scheduler.advance(2.5);
    ASSERT_EQ(calls.size(), 4);
    EXPECT_DOUBLE_EQ(calls[3], 19.0);
    timer->invalidate();
    EXPECT_FALSE(timer->isRunning());
    // Ten more seconds would hold five calls if the timer were still alive.
    scheduler.advance(10.0);
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(TSWallClockTime, OneShotTimerFiresOnceAfterItsInterval)
{
    int calls = 0;
    double at = 0;
    auto timer = TSGCDTimer::scheduledTimer(1, false, false, TSDispatchQueue::main(), [&] {
        ++calls;
        at = scheduler.now(TSTimerScheduler::Clock::Monotonic);
    });
    scheduler.advance(0.5);
    EXPECT_EQ(calls, 0);
    // Goes well past a second and third interval, which would show up as extra calls if the timer
    // repeated.
    scheduler.advance(3.0);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(at, 1.0);
    EXPECT_FALSE(timer->isRunning());

    TSGCDTimer idle(1, true, false, TSDispatchQueue::main(), [] {});
    idle.invalidate();
    EXPECT_FALSE(idle.isRunning());
}

TEST_F(TSWallClockTime, RefreshesOnTheTurnOfEachSecond)
{
    scheduler.setWallTime(localTime(2026, 12, 14, 12, 0, 0.7));
    TSWallClock clock(0, 2); // time alone, medium: with seconds
    const QString first = clock.currentTime();
    EXPECT_FALSE(first.isEmpty());
    // At 0.7 the text is that of second 0: the fraction is dropped, not rounded to the nearest
    // second.
    EXPECT_EQ(first, clock.stringFromDate(localTime(2026, 12, 14, 12, 0, 0)));
    QStringList seen;
    TSObservation observation =
        clock.observe(QStringLiteral("currentTime"), [&](const TSKeyValueChange&) { seen.append(clock.currentTime()); });
    advance(0.3);
    EXPECT_EQ(seen, QStringList{clock.stringFromDate(localTime(2026, 12, 14, 12, 0, 1))});
    advance(1.0);
    EXPECT_EQ(seen.last(), clock.stringFromDate(localTime(2026, 12, 14, 12, 0, 2)));

    // An event that comes early shows the second it belongs to.
    scheduler.setWallTime(localTime(2026, 12, 14, 12, 0, 2.998));
    // Only a very small lead counts as the next second: 2.998 shows 3, whereas 0.7 above still
    // showed 0.
    clock.updateCurrentTime();
    EXPECT_EQ(clock.currentTime(), clock.stringFromDate(localTime(2026, 12, 14, 12, 0, 3)));
}

TEST_F(TSWallClockTime, Styles)
{
    TSWallClock clock(0, 1);
    const QString timeOnly = clock.currentTime();
    EXPECT_FALSE(timeOnly.isEmpty());
    EXPECT_FALSE(timeOnly.contains(QStringLiteral("2026")));
    // The setters renew the text at once, as no time is advanced here. The check for the year
    // relies on the fixture's clock standing in 2026.
    clock.setDateStyle(3);
    EXPECT_TRUE(clock.currentTime().contains(QStringLiteral("2026")));
    clock.setDateStyle(0);
    clock.setTimeStyle(0);
    EXPECT_EQ(clock.currentTime(), QString());
}

TEST(TSWallClockRealTime, TicksOnTheTimerQueue)
{
    TSWallClock clock(0, 2);
    const QString first = clock.currentTime();
    // The text changes within about a second; the rest of the 2500 ms is slack.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return clock.currentTime() != first; }, 2500));
}

} // namespace
