#include "TSDisplayLink.h"
#include "TSOutputPaceMonitor.h"
#include "TSTestSupport.h"

#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One second of a 60 Hz output: refreshes drawn and skipped, and whether the
// output window is up.
struct Second {
    int drawn;
    int skipped;
    bool shown = true;
};

struct PaceCase {
    const char* name;
    std::vector<Second> seconds;
    bool behind;            // after the last second
    const char* text = "";  // a part of the notice
    int noticeChanges = -1; // how often the notice changed, -1: any
};

} // namespace

// The monitor fed second by second from scripted totals.
TEST(TSOutputPaceMonitor, SaysWhenTheOutputCannotKeepUp)
{
    const Second full{60, 0}, half{30, 30}, most{57, 3}, closed{60, 0, false};
    const std::vector<PaceCase> cases = {
        {"every refresh drawn", {full, full, full, full, full, full}, false, "", 0},
        {"half the refreshes missed", {half, half, half, half, half}, true, "30 of 60 frames a second", 1},
        {"under three seconds are not judged", {half, half}, false, "", 0},
        {"nineteen in twenty drawn is not behind", {most, most, most, most, most, most}, false, "", 0},
        // Once behind, 95 % is not yet keeping up; 100 % over the window is.
        {"behind stays behind at 95 %", {half, half, half, half, most, most, most, most, most}, true},
        {"and catches up at full rate", {half, half, half, half, full, full, full, full, full, full}, false},
        {"the output window closed clears it", {half, half, half, half, closed}, false, "", 2},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSRendererHelper::OutputPace totals;
        totals.interval = 1.0 / 60;
        totals.outputShown = true;
        TSOutputPaceMonitor monitor([&totals] { return totals; });
        QSignalSpy changes(&monitor, &TSOutputPaceMonitor::noticeChanged);
        monitor.sample();
        for (const Second& s : c.seconds) {
            totals.callbacks += quint64(s.drawn);
            totals.skipped += quint64(s.skipped);
            totals.outputShown = s.shown;
            monitor.sample();
        }
        EXPECT_EQ(monitor.isBehind(), c.behind);
        EXPECT_TRUE(monitor.notice().contains(QLatin1String(c.text))) << monitor.notice().toStdString();
        if (c.noticeChanges >= 0) {
            EXPECT_EQ(changes.count(), c.noticeChanges);
        }
    }
}

// A new display link (totals that start again from zero) is watched afresh,
// not taken for a jump of missed refreshes.
TEST(TSOutputPaceMonitor, ANewDisplayLinkStartsAfresh)
{
    TSRendererHelper::OutputPace totals;
    totals.interval = 1.0 / 60;
    totals.outputShown = true;
    totals.callbacks = 100000;
    TSOutputPaceMonitor monitor([&totals] { return totals; });
    monitor.sample();
    totals.callbacks = 0;
    for (int s = 0; s < 6; ++s) {
        monitor.sample();
        totals.callbacks += 60;
    }
    EXPECT_FALSE(monitor.isBehind());
}

// The real display link with a callback that takes three refreshes: the
// monitor, on its timer, says the output is behind; once the callback is
// quick again it says nothing. A slow machine only misses more refreshes in
// the first part, and the second waits for the link to catch up.
TEST(TSOutputPaceMonitor, FollowsARealDisplayLink)
{
    constexpr double interval = 0.05;
    std::atomic<bool> slow{true};
    TSDisplayLink link(interval, [&slow] {
        if (slow.load())
            std::this_thread::sleep_for(std::chrono::duration<double>(3 * interval));
    });
    TSOutputPaceMonitor monitor([&link] {
        TSRendererHelper::OutputPace pace;
        pace.interval = link.interval();
        pace.callbacks = link.totalCallbacks();
        pace.skipped = link.totalSkipped();
        pace.outputShown = true;
        return pace;
    });
    link.start();
    monitor.start(200);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return monitor.isBehind(); }, 20000));
    EXPECT_TRUE(monitor.notice().contains(QLatin1String("of 20 frames a second")));
    slow = false;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !monitor.isBehind(); }, 60000));
    monitor.stop();
    link.stop();
}
