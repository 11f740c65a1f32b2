#include "TSFramePresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Frames are presented in order on one thread of their own; handing one over
// returns at once, but never while the frame before it is still presented.
TEST(TSFramePresenter, PresentsInOrderOnItsThreadOneFrameAhead)
{
    TSFramePresenter presenter;
    std::atomic<bool> release{false};
    std::atomic<int> running{0}, most{0};
    std::vector<int> order;
    std::thread::id presentingThread;
    auto job = [&](int n) {
        return [&, n] {
            most = std::max(most.load(), ++running);
            presentingThread = std::this_thread::get_id();
            while (n == 0 && !release.load())
                std::this_thread::sleep_for(1ms);
            order.push_back(n);
            --running;
        };
    };
    presenter.present(job(0));
    // The first frame is still being presented: the hand-over returned.
    EXPECT_TRUE(order.empty());
    std::atomic<bool> secondHandedOver{false};
    std::thread composer([&] {
        presenter.present(job(1));
        secondHandedOver = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(secondHandedOver.load());
    release = true;
    composer.join();
    presenter.present(job(2), true);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(most.load(), 1);
    EXPECT_NE(presentingThread, std::this_thread::get_id());

    // A job of the presenting thread's own runs at once, there.
    bool inline_ = false;
    presenter.present([&] { presenter.present([&] { inline_ = true; }); }, true);
    EXPECT_TRUE(inline_);
}

// Stopping lets the frame in hand finish; the next frame starts a new
// thread; waitIdle returns once nothing is in hand.
TEST(TSFramePresenter, StopFinishesTheFrameInHandAndALaterFrameStartsAgain)
{
    TSFramePresenter presenter;
    std::atomic<bool> finished{false};
    presenter.present([&] {
        std::this_thread::sleep_for(30ms);
        finished = true;
    });
    presenter.stop();
    EXPECT_TRUE(finished.load());

    std::atomic<bool> again{false};
    presenter.present([&] {
        std::this_thread::sleep_for(20ms);
        again = true;
    });
    presenter.waitIdle();
    EXPECT_TRUE(again.load());
    presenter.stop();
    presenter.stop(); // nothing running: returns
}
