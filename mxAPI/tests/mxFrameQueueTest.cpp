/*
 * Runs the four frame queues through filling, emptying, time-outs and use from two threads. The
 * writer locks a block, fills it and unlocks it, where a non-zero argument cancels the write; the
 * reader gets the block by pointer. Return codes carry the result: 0 is success, 60 or -60 means
 * no frame or no room, and -1 is an immediate refusal. Except for the ring buffer, which allocates
 * its own memory, the queues only point at blocks the test supplies.
 */
#include "mxEBuffer.h"
#include "mxPBuffer.h"
#include "mxRingBuffer.h"
#include "mxSEBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds, so a wait of 9.9 ms reads as 9. The lower bounds in the tests
// are therefore one less than the time-out asked for.
long long msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Blocks the queue points at, one int each.
struct Blocks {
    explicit Blocks(int n) : values(n) {}
    void* at(int i) { return &values[i]; }
    std::vector<int> values;
};

// Init sets the slot count before Set gives each slot its block. The blocks must number at least n
// and stay alive while the queue is used, as the tests compare the very addresses stored here.
template <typename Queue> void fill(Queue& q, Blocks& blocks, int n)
{
    q.Init(n);
    for (int i = 0; i < n; ++i)
        q.Set(blocks.at(i), i);
}
} // namespace

// Two of the eight slots stay in reserve, so 8 - 2 = 6 writes succeed and the seventh waits its 10
// ms and returns 60. One Get takes block 0 and makes room for exactly the next write, which lands
// in block 6.
TEST(mxEBuffer, EightSlotsWithReserveTwoTakeSixWritesThenTimeOut)
{
    mxEBuffer q;
    Blocks blocks(8);
    fill(q, blocks, 8);
    for (int i = 0; i < 6; ++i) {
        void* block = nullptr;
        ASSERT_EQ(q.LockInput(&block, 10, 1), 0) << i;
        EXPECT_EQ(block, blocks.at(i));
        q.UnlockInput(0);
    }
    void* block = nullptr;
    auto t0 = Clock::now();
    EXPECT_EQ(q.LockInput(&block, 10, 1), 60);
    EXPECT_GE(msSince(t0), 9);
    EXPECT_EQ(q.GetCount(), 6);

    void* got = nullptr;
    ASSERT_EQ(q.Get(&got, 10), 0);
    EXPECT_EQ(got, blocks.at(0));
    ASSERT_EQ(q.LockInput(&block, 10, 1), 0);
    EXPECT_EQ(block, blocks.at(6));
}

// A cancelled write must not advance the write position: the count stays 0 and the next lock hands
// out the same block.
TEST(mxEBuffer, CancelledWriteKeepsTheSlotFree)
{
    mxEBuffer q;
    Blocks blocks(4);
    fill(q, blocks, 4);
    void* block = nullptr;
    ASSERT_EQ(q.LockInput(&block, 10, 1), 0);
    q.UnlockInput(1);
    EXPECT_EQ(q.GetCount(), 0);
    void* again = nullptr;
    ASSERT_EQ(q.LockInput(&again, 10, 1), 0);
    EXPECT_EQ(again, block);
}

// A time-out of zero is a separate case: Get returns -1 at once instead of waiting and returning
// 60.
TEST(mxEBuffer, GetOnEmptyQueueTimesOutOrFailsAtOnce)
{
    mxEBuffer q;
    Blocks blocks(4);
    fill(q, blocks, 4);
    void* out = nullptr;
    auto t0 = Clock::now();
    EXPECT_EQ(q.Get(&out, 5), 60);
    EXPECT_GE(msSince(t0), 4);
    EXPECT_EQ(q.Get(&out, 0), -1);
}

TEST(mxEBuffer, WriterNeedingTwoSlotsPollsForRoom)
{
    mxEBuffer q;
    Blocks blocks(4);
    // One write leaves a single free slot, too few for a writer that asks for two. Here a zero
    // time-out still gives 60, unlike Get on an empty queue.
    fill(q, blocks, 4); // two free slots with reserve 2
    void* block = nullptr;
    ASSERT_EQ(q.LockInput(&block, 10, 2), 0);
    q.UnlockInput(0);
    EXPECT_EQ(q.LockInput(&block, 5, 2), 60);
    EXPECT_EQ(q.LockInput(&block, 0, 2), 60);
}

TEST(mxEBuffer, ResetReleasesABlockedWriter)
{
    mxEBuffer q;
    Blocks blocks(4);
    fill(q, blocks, 4);
    void* block;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(q.LockInput(&block, 10, 1), 0);
        q.UnlockInput(0);
    }
    // Starts at a value the queue does not return in these tests, so a writer that never finished
    // its call cannot pass for a success.
    int result = -2;
    std::thread writer([&] {
        void* b = nullptr;
        result = q.LockInput(&b, 2000, 1);
    });
    // Gives the writer time to block on the full queue. Its own limit is 2000 ms, so finishing in
    // under 1000 ms shows that Reset woke it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto t0 = Clock::now();
    q.Reset();
    writer.join();
    EXPECT_EQ(result, 0);
    EXPECT_LT(msSince(t0), 1000);
    // The released writer holds a lock but never unlocks it, so no frame is counted.
    EXPECT_EQ(q.GetCount(), 0);
    EXPECT_EQ(q.HasRoom(), 1);
}

TEST(mxEBuffer, ReaderAndWriterThreadsPassEveryFrameInOrder)
{
    mxEBuffer q;
    Blocks blocks(8);
    fill(q, blocks, 8);
    const int frames = 500;
    // A time-out does not advance i, so a full queue delays a frame and never skips it. The reader
    // then expects 0 to 499 without gaps.
    std::thread writer([&] {
        for (int i = 0; i < frames;) {
            void* b = nullptr;
            if (q.LockInput(&b, 50, 1) != 0)
                continue;
            *static_cast<int*>(b) = i++;
            q.UnlockInput(0);
        }
    });
    int expected = 0;
    while (expected < frames) {
        void* b = nullptr;
        if (q.Get(&b, 100) == 0) {
            ASSERT_EQ(*static_cast<int*>(b), expected++);
        }
    }
    writer.join();
}

// Six writes into four slots push out frames 0 and 1, which gives two drops and leaves 2 to 5 to
// be read, oldest first.
TEST(mxPBuffer, KeepsTheNewestFramesAndNeverWaits)
{
    mxPBuffer q;
    Blocks blocks(4);
    fill(q, blocks, 4);
    for (int i = 0; i < 6; ++i) {
        void* b = nullptr;
        ASSERT_EQ(q.LockInput(&b), 0);
        *static_cast<int*>(b) = i;
        q.UnlockInput(0);
    }
    EXPECT_EQ(q.GetCount(), 4);
    EXPECT_EQ(q.Dropped(), 2);
    for (int expected = 2; expected < 6; ++expected) {
        void* out = nullptr;
        ASSERT_EQ(q.LockOutput(&out), 0);
        EXPECT_EQ(*static_cast<int*>(out), expected);
        q.UnlockOutput();
    }
}

TEST(mxPBuffer, LockOutputOnEmptyQueueLeavesTheLockFree)
{
    mxPBuffer q;
    Blocks blocks(4);
    fill(q, blocks, 4);
    void* out = nullptr;
    EXPECT_EQ(q.LockOutput(&out), -60);
    int writerResult = -2;
    // Writes from a second thread, because a lock left held by the failed LockOutput would block
    // that thread even if the lock were recursive.
    std::thread writer([&] {
        void* b = nullptr;
        writerResult = q.LockInput(&b);
        q.UnlockInput(0);
    });
    writer.join();
    EXPECT_EQ(writerResult, 0);
    EXPECT_EQ(q.GetCount(), 1);
}

// Both slots are full, so the next write has to reuse the oldest one, and that is the frame the
// reader holds. The writer may go on only after UnlockOutput.
TEST(mxPBuffer, WriterWaitsWhileTheReaderHoldsAFrame)
{
    mxPBuffer q;
    Blocks blocks(2);
    fill(q, blocks, 2);
    for (int i = 0; i < 2; ++i) {
        void* b;
        q.LockInput(&b);
        q.UnlockInput(0);
    }
    void* held = nullptr;
    ASSERT_EQ(q.LockOutput(&held), 0);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        void* b = nullptr;
        q.LockInput(&b);
        EXPECT_NE(b, nullptr);
        q.UnlockInput(0);
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(written.load());
    q.UnlockOutput();
    writer.join();
    EXPECT_TRUE(written.load());
}

TEST(mxSEBuffer, TwoClientsReadTheSameBlockAndTheSlotFreesAfterBoth)
{
    mxSEBuffer q;
    Blocks blocks(6);
    fill(q, blocks, 6);
    ASSERT_EQ(q.AddClient(), 0);
    ASSERT_EQ(q.AddClient(), 1);
    void* b = nullptr;
    ASSERT_EQ(q.LockInput(&b, 10), 0);
    q.UnlockInput(0);
    void* a0 = nullptr;
    void* a1 = nullptr;
    ASSERT_EQ(q.Get(0, &a0, 10), 0);
    ASSERT_EQ(q.Get(1, &a1, 10), 0);
    EXPECT_EQ(a0, b);
    EXPECT_EQ(a1, b);
    EXPECT_EQ(q.GetCount(0), 0);
}

// Client 0 reads every frame at once, but client 1 reads none, so nine frames stay occupied and
// the tenth write times out. A single read by client 1 frees a slot.
TEST(mxSEBuffer, AStalledClientHoldsSlotsUntilItReads)
{
    mxSEBuffer q;
    Blocks blocks(12);
    fill(q, blocks, 12);
    q.AddClient();
    q.AddClient();
    for (int i = 0; i < 9; ++i) {
        void* b = nullptr;
        ASSERT_EQ(q.LockInput(&b, 10), 0) << i;
        q.UnlockInput(0);
        void* got = nullptr;
        ASSERT_EQ(q.Get(0, &got, 10), 0);
    }
    void* b = nullptr;
    EXPECT_EQ(q.LockInput(&b, 10), 60);
    void* got = nullptr;
    ASSERT_EQ(q.Get(1, &got, 10), 0);
    EXPECT_EQ(q.LockInput(&b, 10), 0);
}

TEST(mxSEBuffer, RefusesASeventeenthClient)
{
    mxSEBuffer q;
    q.Init(4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(q.AddClient(), i);
    EXPECT_EQ(q.AddClient(), -1);
}

// A request of 57 bytes exceeds the 56-byte block and is refused without using a slot. Full and
// empty queues also answer -1 without waiting, and the two values come back in the order written.
TEST(mxRingBuffer, CopiesThroughOwnedBlocksAndRefusesOversizedRequests)
{
    mxRingBuffer q;
    ASSERT_EQ(q.Allocate(2, 56), 0);
    void* b = nullptr;
    EXPECT_EQ(q.LockInput(&b, 57), -1);
    EXPECT_EQ(q.GetCount(), 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(q.LockInput(&b, 56), 0);
        *static_cast<int*>(b) = 40 + i;
        q.UnlockInput();
    }
    EXPECT_EQ(q.LockInput(&b, 4), -1);
    EXPECT_EQ(q.Room(), 0);
    ASSERT_EQ(q.LockOutput(&b, 4), 0);
    EXPECT_EQ(*static_cast<int*>(b), 40);
    q.UnlockOutput();
    ASSERT_EQ(q.LockOutput(&b, 4), 0);
    EXPECT_EQ(*static_cast<int*>(b), 41);
    q.UnlockOutput();
    EXPECT_EQ(q.LockOutput(&b, 4), -1);
}
