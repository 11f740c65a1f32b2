// The output window on a real X server (Xvfb) with Qt on EGL: a slide
// triggered through the renderer registry shows on the output screen.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <QDir>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include <malloc.h>

#include <gtest/gtest.h>

#include "../TSRenderTestSupport.h"
#include "RenderView.h"
#include "SharedContext.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSLeakCheckSupport.h"
#include "TSRenderWindow.h"
#include "TSTestSupport.h"
#include "mxSBRender.h"

namespace {
// The bridge with its engine made for the size, the output window up and the
// engine ready: the display link readies it with its first frame (llvmpipe
// compiles the engine's programs then).
void showOutput(TSRendererHelper& helper, const QSize& size, TSRenderWindow*& window)
{
    ASSERT_NE(SharedContext::instance().context(), nullptr) << "no EGL context from Qt";
    helper.initialize();
    TSRendererHelper::setInstance(&helper);
    ASSERT_GE(helper.outputCount(), 1);
    TSOutputConfiguration c;
    c.outputSize = size;
    c.screenColor = Qt::black;
    const int w = size.width(), h = size.height();
    const int corners[8] = {0, 0, w, 0, 0, h, w, h};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    ASSERT_TRUE(helper.create(c).isNull());
    helper.enableOutput(true);
    window = helper.mainOutputWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isExposed() && window->contentView()->isExposed(); }));
    auto ready = [&] {
        mxSBRender* r = helper.getRenderer();
        const bool isReady = r && r->IsReady();
        if (r)
            helper.releaseRenderer();
        return isReady;
    };
    ASSERT_TRUE(TSTestSupport::waitUntil(ready, 30000));
}
} // namespace

namespace {
// The output window's pixels against the engine's frame placed on the
// window's screen as the configuration says; waits for them to agree (past a
// transition, after a resize) and returns the count of pixels that differ.
qint64 waitForWindowToShowFrame(TSRendererHelper& helper, TSRenderWindow* window, const QSize& frameSize,
                                const char* name)
{
    QScreen* screen = window->screen();
    const QRect g = window->geometry();
    const TSOutputConfiguration c = helper.configuration();
    // Edges scale a little differently; everything else matches.
    const qint64 allowed = qint64(g.width()) * g.height() / 200;
    QImage frame, shot, expected;
    qint64 count = -1;
    const bool settled = TSTestSupport::waitUntil(
        [&] {
            frame = helper.frameImage();
            if (frame.size() != frameSize)
                return false;
            shot = screen->grabWindow(0).toImage().copy(g);
            expected = placedOnScreen(frame, g.size(), c.placement, c.scaleToFit, c.screenColor);
            count = differingPixels(shot, expected);
            return count >= 0 && count < allowed;
        },
        30000);
    if (!settled && qEnvironmentVariableIsSet("TS_SAVE_FRAMES")) {
        shot.save(QDir::temp().filePath(QStringLiteral("ts-%1-window.png").arg(QLatin1String(name))));
        expected.save(QDir::temp().filePath(QStringLiteral("ts-%1-expected.png").arg(QLatin1String(name))));
    }
    EXPECT_EQ(frame.size(), frameSize) << name << ": the engine's frame";
    EXPECT_TRUE(settled) << name << ": " << count << " pixels of the window differ from the placed frame";
    return count;
}

// The engine's frame, read back only once it composed another (a frame not
// composed again is the last composite again): a null image until then.
class NewFrames {
public:
    explicit NewFrames(TSRendererHelper& helper) : m_helper(helper) {}
    QImage next()
    {
        long composed = -1;
        if (mxSBRender* r = m_helper.getRenderer()) {
            composed = r->ComposedFrames();
            m_helper.releaseRenderer();
        }
        if (composed == m_seen)
            return QImage();
        m_seen = composed;
        return m_helper.frameImage();
    }

private:
    TSRendererHelper& m_helper;
    long m_seen = -2;
};

bool hasRed(const QImage& image)
{
    TSUncheckedPixelReads unchecked;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 4)
        for (int x = 0; x < rgb.width(); x += 4)
            if (const QRgb p = rgb.pixel(x, y); qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                return true;
    return false;
}
} // namespace

// A frame larger than the screen, placed at its own size in the top-left
// corner (placement 0, not scaled), then scaled to fit and centred.
TEST(TSRenderWindow, OutputWindowShowsTheTriggeredSlide)
{
    auto display = TSDisplaySettingsController::sharedController().displaySettings();
    ASSERT_TRUE(display);
    display->setOutputWidth(1920);
    display->setOutputHeight(1080);
    TSRendererHelper helper;
    TSRenderWindow* window = nullptr;
    showOutput(helper, QSize(1920, 1080), window);
    if (HasFatalFailure())
        return;
    // An update with the window up returns (the access lock is not taken
    // twice) and leaves the window up.
    ASSERT_TRUE(helper.update(helper.configuration()).isNull());
    EXPECT_TRUE(window->isVisible());

    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))
        ->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    EXPECT_EQ(helper.elementBufferLocks(), 2u);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return hasRed(helper.frameImage()); }, 30000));
    waitForWindowToShowFrame(helper, window, QSize(1920, 1080), "top-left");

    TSOutputConfiguration fitted = helper.configuration();
    fitted.scaleToFit = true;
    fitted.placement = 4;
    ASSERT_TRUE(helper.update(fitted).isNull());
    waitForWindowToShowFrame(helper, window, QSize(1920, 1080), "fitted");

    // The engine made again: a new thread presents into the same window,
    // which shows the slide again.
    helper.shutdown();
    showOutput(helper, QSize(1920, 1080), window);
    if (HasFatalFailure())
        return;
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))
        ->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return hasRed(helper.frameImage()); }, 30000));
    waitForWindowToShowFrame(helper, window, QSize(1920, 1080), "again");

    helper.enableOutput(false);
    EXPECT_FALSE(window->isVisible());
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))->removeAllObservingObjects();
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}

// A board that does not change is not composed again while the window is
// up: the display link's frames are the last composite again. A score
// change is composed at once and reaches the window.
TEST(TSRenderWindow, UnchangedBoardIsNotComposedAgainAndAScoreChangeReachesTheWindow)
{
    auto display = TSDisplaySettingsController::sharedController().displaySettings();
    ASSERT_TRUE(display);
    display->setOutputWidth(1920);
    display->setOutputHeight(1080);
    TSRendererHelper helper;
    TSRenderWindow* window = nullptr;
    showOutput(helper, QSize(1920, 1080), window);
    if (HasFatalFailure())
        return;
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))
        ->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    NewFrames frames(helper);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return hasRed(frames.next()); }, 30000));
    waitForWindowToShowFrame(helper, window, QSize(1920, 1080), "board");
    auto counts = [&] {
        std::pair<long, long> c{0, 0};
        if (mxSBRender* r = helper.getRenderer()) {
            c = {r->ComposedFrames(), r->ReusedFrames()};
            helper.releaseRenderer();
        }
        return c;
    };
    // Settled (a still picture is drawn twice before its frame is reused).
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        const long reused = counts().second;
        TSTestSupport::processEventsFor(100);
        return counts().second > reused;
    }, 30000));
    const auto [composed, reused] = counts();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return counts().second >= reused + 10; }, 30000));
    EXPECT_EQ(counts().first, composed) << "an unchanged board was composed again";

    const QImage before = helper.frameImage().copy(1000, 100, 400, 200);
    card->setTeamOneScore(QStringLiteral("88"));
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QImage now = frames.next();
            return !now.isNull() && differingPixels(now.copy(1000, 100, 400, 200), before) > 100;
        },
        30000))
        << "the new score did not reach the frame";
    EXPECT_GT(counts().first, composed);
    waitForWindowToShowFrame(helper, window, QSize(1920, 1080), "new score");

    // Changes made on this thread while the display link reuses frames on
    // its own: every one reaches the frame (the scores take turns, so each
    // differs from the one before).
    const int cycles = qEnvironmentVariableIntValue("TS_REUSE_STRESS_CYCLES") > 0
                           ? qEnvironmentVariableIntValue("TS_REUSE_STRESS_CYCLES")
                           : 200;
    QImage shown = helper.frameImage().copy(1000, 100, 400, 200);
    int missed = 0;
    for (int i = 0; i < cycles && missed == 0; ++i) {
        card->setTeamOneScore(i % 2 ? QStringLiteral("88") : QStringLiteral("1"));
        if (!TSTestSupport::waitUntil(
                [&] {
                    const QImage frame = frames.next();
                    if (frame.isNull())
                        return false;
                    const QImage now = frame.copy(1000, 100, 400, 200);
                    if (differingPixels(now, shown) <= 100)
                        return false;
                    shown = now;
                    return true;
                },
                30000))
            missed = i + 1;
    }
    EXPECT_EQ(missed, 0) << "change " << missed << " did not reach the frame";

    helper.enableOutput(false);
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))->removeAllObservingObjects();
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}

namespace {
// Resident memory of the process in bytes.
size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// One bridge with its output window, shown until the screen colour is on
// the window, then hidden and shut down with the bridge.
void openAndCloseTheOutputWindow(const QColor& colour)
{
    TSRendererHelper helper;
    helper.initialize();
    TSRendererHelper::setInstance(&helper);
    ASSERT_GE(helper.outputCount(), 1);
    TSOutputConfiguration c;
    c.outputSize = QSize(640, 360);
    c.screenColor = colour;
    const int corners[8] = {0, 0, 640, 0, 0, 360, 640, 360};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    ASSERT_TRUE(helper.create(c).isNull());
    helper.enableOutput(true);
    TSRenderWindow* window = helper.mainOutputWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isExposed() && window->contentView()->isExposed(); }));
    const QPoint centre = window->geometry().center();
    QRgb pixel = 0;
    const bool shown = TSTestSupport::waitUntil(
        [&] {
            pixel = window->screen()->grabWindow(0).toImage().pixel(centre);
            return qAbs(qRed(pixel) - colour.red()) < 8 && qAbs(qGreen(pixel) - colour.green()) < 8
                   && qAbs(qBlue(pixel) - colour.blue()) < 8;
        },
        30000);
    EXPECT_TRUE(shown) << "pixel " << std::hex << pixel;
    helper.enableOutput(false);
    EXPECT_FALSE(window->isVisible());
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}
} // namespace

// The output window opened and closed again leaves little behind: the
// window's view no longer holds the engine's last frame (a 640 x 360 texture
// each time), nor the engine its frame stream's framebuffers and with them
// their textures (1 MB each time). The sanitizer build's leak check at the
// program's end sees the rest.
TEST(TSRenderWindow, OpeningAndClosingTheOutputWindowTwentyTimesKeepsMemoryBounded)
{
    ASSERT_NE(SharedContext::instance().context(), nullptr) << "no EGL context from Qt";
    const QColor colours[] = {Qt::blue, Qt::green};
    // Freed memory that glibc keeps in its per-thread arenas is given back
    // before each reading: on two busy cores the arenas keep up to 170 MB
    // more of it than on idle ones (a plateau after about 30 rounds), while
    // the blocks in use stay the same.
    auto heapInUse = [] {
        malloc_trim(0);
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    size_t heapAfterFirst = 0, residentAfterFirst = 0;
    for (int i = 0; i < 20; ++i) {
        openAndCloseTheOutputWindow(colours[i % 2]);
        if (HasFatalFailure())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i == 0) {
            heapAfterFirst = heapInUse();
            residentAfterFirst = residentBytes();
        }
    }
    constexpr size_t MB = 1024 * 1024;
    const size_t heap = heapInUse();
    const size_t resident = residentBytes();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer's allocator keeps its own count, and freed blocks wait
    // in its quarantine (256 MB), still resident (ThreadSanitizer keeps its
    // shadow of every block and thread too).
    constexpr size_t slack = 256 * MB;
    (void)heap;
    (void)heapAfterFirst;
#else
    constexpr size_t slack = 0;
    // About 13 KB a round is measured.
    EXPECT_LT(heap, heapAfterFirst + 19 * MB / 4);
#endif
    // The GL driver's caches fill over the first rounds (about 2 MB in all
    // is measured).
    EXPECT_LT(resident, residentAfterFirst + slack + 19 * 2 * MB);
}

// The preview and the inspector's views torn down while the drawing thread
// draws them, many times and with the processors busy: closing a window,
// destroying its surface alone, or deleting the view, each at a different
// moment of the frame.
TEST(TSRenderWindow, ViewsTornDownWhileDrawnNeverCrash)
{
    ASSERT_NE(SharedContext::instance().context(), nullptr) << "no EGL context from Qt";
    TSRendererHelper helper;
    helper.initialize();
    TSRendererHelper::setInstance(&helper);
    TSOutputConfiguration c;
    c.outputSize = QSize(640, 360);
    c.screenColor = Qt::darkBlue;
    const int corners[8] = {0, 0, 640, 0, 0, 360, 640, 360};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    ASSERT_TRUE(helper.create(c).isNull());
    helper.enableOutput(true);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        mxSBRender* r = helper.getRenderer();
        const bool ready = r && r->IsReady();
        if (r)
            helper.releaseRenderer();
        return ready;
    }, 30000));

    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (int i = 0; i < 2; ++i)
        load.emplace_back([&] {
            volatile unsigned long spin = 0;
            while (busy.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        auto* window = new QWindow;
        window->setGeometry(40 + round % 7 * 10, 40, 960, 540);
        auto* view = new RenderView(window);
        view->setGeometry(0, 0, 960, 540);
        const int type = 1 + round % 2;
        helper.setRenderView(view, type);
        window->show();
        view->show();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return view->isExposed(); }, 10000));
        TSTestSupport::processEventsFor(round % 17);
        switch (round % 3) {
        case 0: // the window closes with its view inside
            delete window;
            break;
        case 1: // the surface goes first, the view later
            view->destroy();
            TSTestSupport::processEventsFor(round % 4);
            delete window;
            break;
        default: // the view leaves, then the window
            view->hide();
            delete view;
            delete window;
            break;
        }
        EXPECT_EQ(helper.renderView(type), nullptr);
    }
    busy = false;
    for (std::thread& t : load)
        t.join();
    helper.enableOutput(false);
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt on EGL, so that the engine shares with the views.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    qunsetenv("EGL_PLATFORM");
    QGuiApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    TSTestSupport::keepGLDriversLoaded();
    return result;
}
