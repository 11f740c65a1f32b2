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

TEST(TSRenderWindow, OutputWindowShowsTheTriggeredSlide)
{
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

    QScreen* screen = window->screen();
    const QRect frame = window->geometry();
    // The rectangle's centre (300, 350 of 1920 x 1080) on the window.
    const QPoint centre(frame.x() + 300 * frame.width() / 1920, frame.y() + 350 * frame.height() / 1080);
    const QPoint outside(frame.x() + 1500 * frame.width() / 1920, frame.y() + 900 * frame.height() / 1080);
    QImage shot;
    const bool shown = TSTestSupport::waitUntil([&] {
        shot = screen->grabWindow(0).toImage();
        const QRgb p = shot.pixel(centre);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    });
    if (!shown && qEnvironmentVariableIsSet("TS_SAVE_FRAMES")) {
        shot.save(QDir::temp().filePath(QStringLiteral("ts-output-window.png")));
        helper.frameImage().save(QDir::temp().filePath(QStringLiteral("ts-output-frame.png")));
    }
    EXPECT_TRUE(shown) << "pixel " << std::hex << shot.pixel(centre);
    const QRgb off = shot.pixel(outside);
    EXPECT_LT(qRed(off), 60);

    // The engine made again: a new thread presents into the same window,
    // which shows the slide again.
    helper.shutdown();
    showOutput(helper, QSize(1920, 1080), window);
    if (HasFatalFailure())
        return;
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))
        ->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        const QRgb p = screen->grabWindow(0).toImage().pixel(centre);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }));

    helper.enableOutput(false);
    EXPECT_FALSE(window->isVisible());
    TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide))->removeAllObservingObjects();
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}

// A Screen Size change with the output window up: the window shows the
// whole frame at the new size, as the engine composites it, not a part of it
// magnified.
TEST(TSRenderWindow, OutputFollowsAScreenSizeChange)
{
    // Slides are laid out at the display settings' size: it starts as the
    // output's, whatever an earlier run left in the settings file.
    auto display = TSDisplaySettingsController::sharedController().displaySettings();
    ASSERT_TRUE(display);
    display->setOutputWidth(1280);
    display->setOutputHeight(720);
    TSRendererHelper helper;
    TSRenderWindow* window = nullptr;
    showOutput(helper, QSize(1280, 720), window);
    if (HasFatalFailure())
        return;
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer* layout = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide));
    layout->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    QScreen* screen = window->screen();
    auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    // The rectangle (100, 200, 400 x 300) at a point of a frame of the given size.
    auto at = [&](const QSize& frame, int x, int y) {
        const QRect g = window->geometry();
        return QPoint(g.x() + x * g.width() / frame.width(), g.y() + y * g.height() / frame.height());
    };
    QImage shot;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            shot = screen->grabWindow(0).toImage();
            return red(shot.pixel(at(QSize(1280, 720), 300, 350)));
        },
        30000))
        << "the slide is on the output: " << std::hex << shot.pixel(at(QSize(1280, 720), 300, 350));

    TSOutputConfiguration larger = helper.configuration();
    larger.outputSize = QSize(1920, 1080);
    ASSERT_TRUE(helper.update(larger).isNull());
    EXPECT_TRUE(window->isVisible());
    layout->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    const QSize big(1920, 1080);
    // The window, pixel by pixel, against the engine's frame scaled to it.
    const QRect g = window->geometry();
    auto differing = [&](const QImage& shown, const QImage& frame) {
        const QRect seen = g.intersected(shown.rect());
        const QImage a = shown.copy(seen).convertToFormat(QImage::Format_RGB32);
        const QImage b = frame.convertToFormat(QImage::Format_RGB32)
                             .scaled(g.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .copy(QRect(seen.topLeft() - g.topLeft(), seen.size()));
        qint64 count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (qAbs(qRed(p) - qRed(q)) > 48 || qAbs(qGreen(p) - qGreen(q)) > 48 || qAbs(qBlue(p) - qBlue(q)) > 48)
                    ++count;
            }
        return count;
    };
    // Edges scale a little differently; everything else matches.
    const qint64 allowed = qint64(g.width()) * g.height() / 200;
    QImage frame;
    qint64 count = -1;
    const bool settled = TSTestSupport::waitUntil(
        [&] {
            frame = helper.frameImage();
            shot = screen->grabWindow(0).toImage();
            count = frame.size() == big ? differing(shot, frame) : -1;
            return count >= 0 && count < allowed;
        },
        30000);
    if (!settled && qEnvironmentVariableIsSet("TS_SAVE_FRAMES")) {
        shot.save(QDir::temp().filePath(QStringLiteral("ts-resized-window.png")));
        frame.save(QDir::temp().filePath(QStringLiteral("ts-resized-frame.png")));
    }
    EXPECT_EQ(frame.size(), big) << "the engine's frame has the new size";
    EXPECT_TRUE(settled) << count << " pixels of the window differ from the frame";
    // And the slide is on it.
    EXPECT_TRUE(red(shot.pixel(at(big, 450, 525))));

    helper.enableOutput(false);
    layout->removeAllObservingObjects();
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
// each time). The sanitizer build's leak check at the program's end sees the
// rest.
TEST(TSRenderWindow, OpeningAndClosingTheOutputWindowTwentyTimesKeepsMemoryBounded)
{
    ASSERT_NE(SharedContext::instance().context(), nullptr) << "no EGL context from Qt";
    const QColor colours[] = {Qt::blue, Qt::green};
    size_t heapAfterFirst = 0, residentAfterFirst = 0;
    for (int i = 0; i < 20; ++i) {
        openAndCloseTheOutputWindow(colours[i % 2]);
        if (HasFatalFailure())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i == 0) {
            heapAfterFirst = mallinfo2().uordblks;
            residentAfterFirst = residentBytes();
        }
    }
    constexpr size_t MB = 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own count, and freed blocks wait
    // in its quarantine (256 MB), still resident.
    constexpr size_t slack = 256 * MB;
#else
    constexpr size_t slack = 0;
    EXPECT_LT(mallinfo2().uordblks, heapAfterFirst + 19 * 3 * MB / 2);
#endif
    // The GL driver's caches fill over the first rounds.
    EXPECT_LT(residentBytes(), residentAfterFirst + slack + 19 * 6 * MB);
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
