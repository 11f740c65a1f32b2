#include "RenderView.h"
#include "TSDisplayLink.h"
#include "TSDisplaySettingsController.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
struct Toggles : RenderViewDelegate {
    int count = 0;
    void toggleOutputWindow() override { ++count; }
};
} // namespace

TEST(TSRenderWindow, LevelFollowsTheDisplaySettingsOnly)
{
    auto& settings = TSDisplaySettingsController::sharedController();
    settings.setDisplayAtTopMost(false);
    RenderView view;
    TSRenderWindow window(QRect(0, 0, 320, 180), &view);
    EXPECT_EQ(view.parent(), &window);
    // First the opposite level, the right one 0.3 s later.
    EXPECT_EQ(window.level(), 1000);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return window.level() == 0; }, 2000));
    window.setLevel(1000);
    EXPECT_EQ(window.level(), 0);
    settings.setDisplayAtTopMost(true);
    EXPECT_EQ(window.level(), 1000);
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    settings.setDisplayAtTopMost(false);
    EXPECT_EQ(window.level(), 0);
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
}

TEST(RenderView, CloseButtonAndLock)
{
    Toggles toggles;
    RenderView view;
    view.setRenderViewType(1); // a preview: no close button, but the square still toggles
    view.setPreviewDelegate(&toggles);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return view.isExposed(); }));
    EXPECT_EQ(view.closeButtonRect(), QRectF(10, 10, 50, 50));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(30, 300 - 30)); // 20 up from the lower-left corner
    EXPECT_EQ(toggles.count, 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(toggles.count, 1);
    EXPECT_FALSE(view.shouldDrawCloseButton());
    // Without a shared Qt context nothing can be drawn: the view is skipped.
    EXPECT_FALSE(view.lock());
    EXPECT_FALSE(view.isShown());
    view.setServeToSyphon(true);
    EXPECT_TRUE(view.serveToSyphon());
    EXPECT_EQ(view.syphonServer(), nullptr);
}

TEST(RenderView, ViewportFollowsTheScrolledContent)
{
    RenderView view;
    view.resize(400, 300);
    view.reallyUpdate(true);
    EXPECT_EQ(view.viewX(), 0);
    EXPECT_EQ(view.viewY(), 0);
    EXPECT_TRUE(view.frameCoversSurface());
    struct Row {
        QPointF origin;
        double magnification;
        int x, y;
    };
    for (const Row& row : {Row{{30, 40.7}, 2.0, -60, -81}, Row{{-10, 5}, 1.0, 0, -5}, Row{{0, 0}, 3.0, 0, 0}}) {
        view.setScrollOrigin(row.origin, row.magnification);
        view.reallyUpdate(true);
        EXPECT_EQ(view.viewX(), row.x) << row.origin.x();
        EXPECT_EQ(view.viewY(), row.y) << row.origin.y();
        // A view scrolled away leaves the window's edge to be cleared.
        EXPECT_EQ(view.frameCoversSurface(), row.x == 0 && row.y == 0) << row.origin.x();
    }
    view.setScrollOrigin({50, 50}, 1.0);
    view.clearScrollOrigin();
    view.reallyUpdate(true);
    EXPECT_EQ(view.viewX(), 0);
    EXPECT_EQ(view.viewY(), 0);
    EXPECT_TRUE(view.frameCoversSurface());
}

TEST(RenderView, DestroyedViewLeavesItsSlot)
{
    TSRendererHelper helper;
    auto* view = new RenderView;
    helper.setRenderView(view, 1);
    EXPECT_EQ(helper.renderView(1), view);
    EXPECT_EQ(view->renderViewType(), 1);
    delete view;
    EXPECT_EQ(helper.renderView(1), nullptr);
    helper.setRenderView(nullptr, 7); // no such slot
}

TEST(TSDisplayLink, CallsOncePerRefreshAndStopsAtOnce)
{
    std::atomic<int> calls{0};
    TSDisplayLink link(0.01, [&] { ++calls; });
    const auto started = std::chrono::steady_clock::now();
    link.start();
    EXPECT_TRUE(link.isRunning());
    // A loaded machine wakes late, so wait for the calls rather than a time.
    const auto deadline = started + std::chrono::seconds(10);
    while (calls.load() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    link.stop();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int counted = calls.load();
    EXPECT_GE(counted, 5);
    // Missed refreshes are dropped, never made up in a burst.
    EXPECT_LE(counted, int(elapsed / 0.01) + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.load(), counted);
    EXPECT_FALSE(link.isRunning());
    EXPECT_GT(TSDisplayLink::firstScreenInterval(), 1.0 / 241);
}

TEST(TSDisplayLink, StatisticsNameTheLongestCallbackAndWhenItEnded)
{
    // The third callback takes 200 ms, the others none (a busy machine may
    // hold one of those back for some tens of milliseconds).
    std::atomic<int> calls{0};
    std::chrono::steady_clock::time_point slowEnded{};
    TSDisplayLink link(0.01, [&] {
        if (++calls == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            slowEnded = std::chrono::steady_clock::now();
        }
    });
    link.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls.load() < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    link.stop();
    const TSDisplayLink::Statistics s = link.takeStatistics();
    ASSERT_GE(s.durations.size(), 6u);
    EXPECT_DOUBLE_EQ(s.longest, *std::max_element(s.durations.begin(), s.durations.end()));
    EXPECT_GE(s.longest, 0.2);
    EXPECT_GT(s.skipped, 0u) << "the slow callback missed refreshes";
    EXPECT_GE(s.longestEnded, slowEnded);
    EXPECT_LT(s.longestEnded - slowEnded, std::chrono::milliseconds(150));
    // Taken: the next statistics start again.
    EXPECT_EQ(link.takeStatistics().longest, 0.0);
}

TEST(TSDisplayLink, FireNowCallsAtOnceAndPacesFromThen)
{
    // A refresh every 5 s: only fireNow calls within the test.
    std::atomic<int> calls{0};
    TSDisplayLink link(5.0, [&] { ++calls; });
    link.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 0);
    for (int expected = 1; expected <= 2; ++expected) {
        link.fireNow();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (calls.load() < expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(calls.load(), expected);
    }
    // No burst of the refreshes the early calls stood in for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 2);
    link.stop();
    // A stopped link is not woken.
    link.fireNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls.load(), 2);
}

TEST(RenderView, OutputOnTheMainScreenShowsItsCloseButtonAndEscapeCloses)
{
    Toggles toggles;
    RenderView::setApplicationDelegate(nullptr);
    RenderView view;
    view.setRenderViewType(0);
    view.setPreviewDelegate(&toggles);
    TSRenderWindow window(QRect(0, 0, 320, 180), &view);
    window.show();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return view.isExposed(); }));
    // A single screen: the output lies on the main window's screen.
    QTest::mouseMove(&view, QPoint(100, 100));
    EXPECT_TRUE(view.shouldDrawCloseButton());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(toggles.count, 1);
    EXPECT_FALSE(view.shouldDrawCloseButton());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(toggles.count, 2);
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(toggles.count, 2);
}
