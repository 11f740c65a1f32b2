/*
 * Checks serial queues, the main queue and their timers by letting blocks write into captured
 * locals and then reading those on the test's thread. That thread is the main thread, so blocks
 * queued for the main queue run only when the test lets the event loop turn, through waitUntil or
 * processEvents. Locals that are not atomic are read after something that orders the threads: a
 * sync, or an atomic flag which the block sets last.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "TSDispatchQueue.h"
#include "TSMainThread.h"
#include "TSTestSupport.h"

using namespace std::chrono_literals;
using TSTestSupport::waitUntil;

TEST(TSDispatchQueue, SerialQueueRunsInOrderOnItsOwnThread)
{
    TSDispatchQueue queue("test.serial");
    std::vector<int> order;
    std::thread::id ranOn;
    std::atomic<bool> overlap{false};
    std::atomic<int> inside{0};
    for (int i = 0; i < 100; ++i) {
        // i is captured by value because the loop moves on before the block runs; the other locals
        // must outlive the queued blocks.
        queue.async([&, i] {
            // A second block entering before the first has left would see 2 here and record the
            // overlap.
            if (++inside > 1)
                overlap = true;
            // order has no lock: it relies on blocks running one at a time.
            order.push_back(i);
            ranOn = std::this_thread::get_id();
            --inside;
        });
    }
    bool wasCurrent = false;
    // This sync lines up behind the 100 blocks, so its return also means that order and ranOn are
    // complete and can be read here.
    queue.sync([&] { wasCurrent = queue.isCurrent() && TSDispatchQueue::current() == &queue; });
    ASSERT_EQ(order.size(), 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(overlap);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(queue.label(), QStringLiteral("test.serial"));
}

TEST(TSDispatchQueue, NestedSyncsDoNotDeadlock)
{
    TSDispatchQueue a("test.a");
    TSDispatchQueue b("test.b");
    QStringList log;
    a.sync([&] {
        a.sync([&] { log << "a in a"; });
        b.sync([&] {
            // The outer block still occupies a while it waits for b, so a block merely queued
            // behind it would never start. The sync has to notice that a already belongs to this
            // chain of waits.
            a.sync([&] { log << "a in b in a"; });
            // The main thread is itself waiting in the outermost a.sync and turns no event loop,
            // so an ordinary hop to it would hang as well.
            TSDispatchQueue::main().sync([&] { log << "main from the main thread's sync"; });
        });
    });
    EXPECT_EQ(log, QStringList({"a in a", "a in b in a", "main from the main thread's sync"}));
}

TEST(TSDispatchQueue, MainQueueRunsOnTheEventLoop)
{
    EXPECT_TRUE(TSMainThread::isMainThread());
    EXPECT_TRUE(TSDispatchQueue::main().isCurrent());
    std::atomic<bool> onMain{false};
    std::atomic<bool> ran{false};
    TSDispatchQueue worker("test.worker");
    worker.async([&] {
        EXPECT_FALSE(TSMainThread::isMainThread());
        dispatchMain([&] {
            onMain = TSMainThread::isMainThread();
            // Set last, so that onMain already holds its result when the wait below sees ran.
            ran = true;
        });
    });
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);

    // dispatchMain queues even on the main thread; runOnMain runs at once there.
    bool queued = false, immediate = false;
    dispatchMain([&] { queued = true; });
    TSMainThread::runOnMain([&] { immediate = true; });
    EXPECT_TRUE(immediate);
    EXPECT_FALSE(queued);
    QCoreApplication::processEvents();
    EXPECT_TRUE(queued);

    // A worker waiting on the main thread while the event loop runs.
    std::atomic<bool> done{false};
    int value = 0;
    worker.async([&] {
        // The worker blocks here until the main thread has run the block, which is why value can
        // be a plain int; done follows it.
        TSMainThread::runOnMainSync([&] { value = TSMainThread::isMainThread() ? 1 : -1; });
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_EQ(value, 1);
}

TEST(TSDispatchQueue, AfterAndTimers)
{
    TSDispatchQueue queue("test.timers");
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> late{false};
    std::chrono::steady_clock::duration lateDelay{};
    queue.after(50ms, [&] {
        // Written before the atomic flag late, which the test reads first. start was taken before
        // scheduling, so the measured delay cannot come out shorter than the real one.
        lateDelay = std::chrono::steady_clock::now() - start;
        late = true;
    });
    std::atomic<int> ticks{0};
    TSDispatchTimer repeating = queue.scheduleTimer(10ms, true, [&] { ++ticks; });
    std::atomic<int> once{0};
    TSDispatchTimer oneShot = queue.scheduleTimer(0.01, false, [&] { ++once; });
    EXPECT_TRUE(waitUntil([&] { return late.load() && ticks >= 3; }));
    EXPECT_GE(lateDelay, 50ms);
    EXPECT_TRUE(repeating.isActive());
    repeating.cancel();
    EXPECT_FALSE(repeating.isActive());
    // Can be read straight after cancel because no callback is still running then. The 40 ms sleep
    // covers four periods of 10 ms, enough for a surviving timer to show itself.
    const int ticksAtCancel = ticks;
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(ticks.load(), ticksAtCancel);
    EXPECT_EQ(once.load(), 1);
    EXPECT_FALSE(oneShot.isActive());

    // Main-queue timers run on the main thread; a destroyed timer stops.
    int mainTicks = 0;
    bool onMain = true;
    {
        // mainTicks and onMain need no atomics: the callback runs on the same thread as the test,
        // inside waitUntil. Leaving the scope destroys the timer while its locals still exist.
        TSDispatchTimer mainTimer = TSDispatchQueue::main().scheduleTimer(5ms, true, [&] {
            ++mainTicks;
            onMain = onMain && TSMainThread::isMainThread();
        });
        EXPECT_TRUE(waitUntil([&] { return mainTicks >= 2; }));
    }
    const int mainAtEnd = mainTicks;
    TSTestSupport::processEventsFor(30);
    EXPECT_EQ(mainTicks, mainAtEnd);
    EXPECT_TRUE(onMain);
    bool mainLater = false;
    TSDispatchQueue::main().after(0.01, [&] { mainLater = true; });
    EXPECT_TRUE(waitUntil([&] { return mainLater; }));
}

TEST(TSDispatchQueue, CancelWaitsForARunningCallback)
{
    TSDispatchQueue queue("test.cancel");
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    TSDispatchTimer timer = queue.scheduleTimer(1ms, false, [&] {
        started = true;
        std::this_thread::sleep_for(30ms);
        finished = true;
    });
    // cancel has to arrive during the callback's 30 ms sleep. Cancelling before it started could
    // leave finished false and prove nothing.
    while (!started)
        std::this_thread::sleep_for(1ms);
    timer.cancel();
    EXPECT_TRUE(finished);
}

TEST(TSDispatchQueue, ShutdownRunsQueuedWorkAndDropsLaterWork)
{
    std::atomic<int> ran{0};
    std::atomic<bool> delayedRan{false};
    {
        TSDispatchQueue queue("test.shutdown");
        queue.async([&] { std::this_thread::sleep_for(20ms); ++ran; });
        queue.async([&] { ++ran; });
        queue.after(1h, [&] { delayedRan = true; });
        TSDispatchTimer timer = queue.scheduleTimer(1h, true, [] {});
        // Shutdown lets the two queued blocks finish, giving ran == 2, but does not wait for the
        // work due in an hour. The async and sync after it return without running their blocks, so
        // ran stays 2.
        queue.shutdown();
        EXPECT_EQ(ran.load(), 2);
        queue.async([&] { ++ran; });
        queue.sync([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 2);
    EXPECT_FALSE(delayedRan);

    // A queue destroyed by its own work.
    std::atomic<bool> go{false};
    std::atomic<bool> gone{false};
    auto* queue = new TSDispatchQueue("test.self");
    queue->async([&] {
        // Holds the block until the test thread has left async, so the queue is not deleted while
        // that call still uses it.
        while (!go)
            std::this_thread::yield();
        delete queue;
        gone = true;
    });
    go = true;
    EXPECT_TRUE(waitUntil([&] { return gone.load(); }));
}

// Work handed to the main queue from another queue's thread while the
// process exits (as the system clock's tick does) finds the queue still
// there. The child process starts afresh, so the main queue is first made
// after the exit handler below, which then runs once the queue's own end
// would have come.
TEST(TSDispatchQueue, MainQueueWorkFromAnotherThreadDuringExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // worker and timer are static pointers that are not deleted, so ticks keep reaching the main
    // queue while the exit handler sleeps. Code 3 would mean that the timer had already stopped
    // before the exit.
    EXPECT_EXIT(
        {
            std::atexit([] { std::this_thread::sleep_for(100ms); });
            TSDispatchQueue::main();
            static auto* worker = new TSDispatchQueue("test.exit");
            static auto* timer = new TSDispatchTimer(worker->scheduleTimer(1ms, true, [] { dispatchMain([] {}); }));
            std::this_thread::sleep_for(20ms);
            std::exit(timer->isActive() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
