#include "TSRendererHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
TSOutputConfiguration smallOutput()
{
    TSOutputConfiguration c;
    c.outputSize = QSize(640, 360);
    c.screenColor = Qt::black;
    const int corners[8] = {0, 0, 640, 0, 0, 360, 640, 360};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    return c;
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
} // namespace

// The display link starts drawing (and so compiling the engine's shaders)
// as soon as the engine exists; shutting down at once meets that first frame.
TEST(TSRendererShutdown, AnEngineShutDownAtOnceNeverCrashes)
{
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    for (int i = 0; i < 16; ++i) {
        TSRendererHelper helper;
        helper.initialize();
        ASSERT_TRUE(helper.isDisplayLinkRunning());
        ASSERT_TRUE(helper.create(smallOutput()).isNull());
        pause(i % 4 * 3);
        helper.shutdown();
        EXPECT_FALSE(helper.hasEngine());
        EXPECT_FALSE(helper.isDisplayLinkRunning());
        if (i % 2) { // a shut-down bridge works again
            ASSERT_TRUE(helper.create(smallOutput()).isNull());
            EXPECT_TRUE(helper.hasEngine());
            EXPECT_TRUE(helper.isDisplayLinkRunning()) << "the engine is drawn again";
        }
    }
}

// A program that ends while its engine runs (nobody called shutdown) exits
// cleanly, however soon after the start it ends.
TEST(TSRendererShutdown, AProcessEndingWhileItsEngineRunsExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    for (int delay : {0, 1, 3, 6, 10, 20, 40, 80, 160, 320}) {
        EXPECT_EXIT(
            {
                TSRendererHelper* helper = TSRendererHelper::instance(); // the program's own, never deleted
                if (!helper->create(smallOutput()).isNull())
                    std::_Exit(3);
                pause(delay);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << "ended " << delay << " ms after the start";
    }
}
