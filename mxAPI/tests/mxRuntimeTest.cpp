/*
 * Runs the event, lock, thread, timer and string helpers on real threads and against the real
 * clock. Timed tests take a steady_clock reading, make the blocking call and bound the elapsed
 * time from below, above or both. For threads the order matters: the procedure reaches its
 * mxThread through its argument and calls Terminate on it, and the owner calls WaitForExit before
 * the thread object and the argument go out of scope.
 */
#include "mxCriticalSection.h"
#include "mxEvent.h"
#include "mxMessage.h"
#include "mxTestSupport.h"
#include "mxThread.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// duration_cast drops the fraction, so 9.9 ms reads as 9; that is why a 10 ms wait is checked
// against a lower bound of 9.
long long msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}
} // namespace

TEST(mxEvent, TwoSetsReleaseTwoWaitsAndTheThirdTimesOut)
{
    mxEvent event;
    event.Create("test");
    // Signals are counted, not merged: two sets made before any wait satisfy two waits, and the
    // third wait finds none left and runs its full 10 ms.
    event.Set();
    event.Set();
    auto t0 = Clock::now();
    EXPECT_EQ(event.Wait(10), 0);
    EXPECT_EQ(event.Wait(10), 0);
    EXPECT_LT(msSince(t0), 5);
    auto t1 = Clock::now();
    EXPECT_EQ(event.Wait(10), mxTimeout);
    EXPECT_GE(msSince(t1), 9);
}

TEST(mxEvent, WaitZeroWithoutSignalTimesOut)
{
    mxEvent event;
    EXPECT_EQ(event.Wait(0), 60);
}

TEST(mxEvent, SetFromAnotherThreadWakesTheWaiter)
{
    mxEvent event;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Set();
    });
    auto t0 = Clock::now();
    EXPECT_EQ(event.Wait(2000), 0);
    // Well above the setter's 20 ms delay and well below the 2000 ms limit, so a wait that ran to
    // its limit would fail here.
    EXPECT_LT(msSince(t0), 1000);
    setter.join();
}

TEST(mxCriticalSection, IsRecursiveAndCountsEntries)
{
    mxCriticalSection cs;
    cs.Enter();
    cs.Enter();
    EXPECT_EQ(cs.EntryCount(), 2);
    int otherTry = -1;
    // Try has to run on another thread: the lock is recursive, so the owning thread would simply
    // get in again. 0 means entered, anything else refused.
    std::thread other([&] { otherTry = cs.Try(); });
    other.join();
    EXPECT_NE(otherTry, 0);
    cs.Leave();
    cs.Leave();
    EXPECT_EQ(cs.EntryCount(), 0);
    EXPECT_EQ(cs.Try(), 0);
    cs.Leave();
}

namespace {
struct ThreadProbe {
    mxThread* thread = nullptr;
    std::atomic<int> policy{-1};
    std::atomic<bool> stop{false};
};

void* probeProc(void* arg)
{
    auto* probe = static_cast<ThreadProbe*>(arg);
    sched_param param;
    int policy;
    pthread_getschedparam(pthread_self(), &policy, &param);
    while (!probe->stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The policy is applied just after start; read it again at the end.
    pthread_getschedparam(pthread_self(), &policy, &param);
    // Stored before Terminate, so the owner can compare it once WaitForExit has returned.
    probe->policy = policy;
    probe->thread->Terminate();
    return nullptr;
}
} // namespace

TEST(mxThread, RunsTheProcedureAndWaitForExitReturnsAfterTerminate)
{
    MessageCapture log;
    for (int priority : {0, 30, 50, 51, 100}) {
        SCOPED_TRACE(priority);
        mxThread thread;
        ThreadProbe probe;
        probe.thread = &thread;
        ASSERT_EQ(thread.Create(priority, &probe, probeProc, "probe"), 0);
        EXPECT_STREQ(thread.Name(), "probe");
        // Must come before WaitForExit: probeProc loops until it sees stop and calls Terminate
        // only after that.
        probe.stop = true;
        auto t0 = Clock::now();
        thread.WaitForExit();
        EXPECT_LT(msSince(t0), 400);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(probe.policy.load(), thread.Policy());
        if (priority > 0 && priority < 51) {
            EXPECT_EQ(thread.Policy(), SCHED_OTHER);
        }
        // The system may deny real-time scheduling to the process, so from 51 up either SCHED_RR
        // or the logged fallback passes.
        if (priority >= 51) {
            EXPECT_TRUE(thread.Policy() == SCHED_RR || log.contains("keeps inherited scheduling"));
        }
    }
    EXPECT_FALSE(log.contains("WaitForExit failed"));
}

// The owner deletes what the thread used once WaitForExit returns, and the
// program may end: the thread must be gone by then, not still on its way
// out (a thread left running into the leak check at exit broke it).
TEST(mxThread, WaitForExitReturnsOnlyOnceTheThreadHasEnded)
{
    struct Ending {
        mxThread* thread = nullptr;
        std::atomic<bool> ended{false};
    } ending;
    mxThread thread;
    ending.thread = &thread;
    // The lambda captures nothing, which lets it convert to a plain function pointer; its state
    // comes in through arg.
    ASSERT_EQ(thread.Create(0, &ending, [](void* arg) -> void* {
        auto* e = static_cast<Ending*>(arg);
        e->thread->Terminate();
        // What a thread still does after its last step: its own clean-up.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        e->ended = true;
        return nullptr;
    }, "ending"), 0);
    thread.WaitForExit();
    EXPECT_TRUE(ending.ended.load());
}

TEST(mxThread, WaitForExitAfterTerminateIsSilent)
{
    MessageCapture log;
    mxThread thread;
    thread.Terminate();
    thread.WaitForExit();
    EXPECT_EQ(log.count(), 0u);
}

TEST(mxTimer, ElapsedMovesTheCheckpointAndPeekDoesNot)
{
    mxTimer timer;
    timer.GetElapsedTime();
    mxTimer::Sleep(20);
    int64_t elapsed = timer.GetElapsedTime();
    EXPECT_GE(elapsed, 19);
    EXPECT_LT(elapsed, 200);
    mxTimer::Sleep(5);
    int64_t p1 = timer.PeekElapsedTime();
    mxTimer::Sleep(5);
    int64_t p2 = timer.PeekElapsedTime();
    EXPECT_GE(p1, 4);
    EXPECT_GT(p2, p1);
    int64_t app = timer.GetAppTime();
    timer.Advance();
    EXPECT_GE(timer.GetAppTime(), app + 100);
}

TEST(mxStrings, ReStringReusesTheBlockWhenTheTextFits)
{
    char* s = mxAllocString("hello");
    char* same = mxAllocReString(s, "hi");
    EXPECT_EQ(same, s);
    EXPECT_STREQ(same, "hi");
    char* same2 = mxAllocReString(same, "ho"); // equal length
    EXPECT_EQ(same2, s);
    // This text does not fit the six bytes of "hello", so the result may be another block: s and
    // same2 must not be used from here on, and only longer is freed.
    char* longer = mxAllocReString(same2, "a much longer text");
    EXPECT_STREQ(longer, "a much longer text");
    std::free(longer);
    EXPECT_EQ(mxAllocString(nullptr), nullptr);
    char* empty = mxAllocNullString(0);
    EXPECT_EQ(empty[0], 0);
    std::free(empty);
}

TEST(mxStrings, StricmpMatchesLettersRegardlessOfCase)
{
    // The result is 0 or 1 and gives no ordering: "abc" against "abd" is 1. "@" (0x40) and "`"
    // (0x60) differ just in bit 0x20, as "[" and "{" do, and compare equal, so the folding reaches
    // beyond letters. A null on either side counts as a mismatch.
    struct Row {
        const char* a;
        const char* b;
        int expected;
    } rows[] = {
        {"ABC", "abc", 0}, {"abc", "abcd", 1}, {nullptr, "abc", 1}, {"abc", nullptr, 1},
        {"GridRects.tga", "gridrects.TGA", 0}, {"@", "`", 0}, {"[", "{", 0}, {"abc", "abd", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a ? row.a : "null") + " / " + (row.b ? row.b : "null"));
        EXPECT_EQ(_stricmp(row.a, row.b), row.expected);
    }
}
