// One live-update tick of a 1920 x 1080 web-page element on the output, as
// the element's live-update timer runs it: the page snapshotted, then the
// element's texture redrawn from it. The baseline is the same texture redraw
// from an already decoded 1920 x 1080 picture, that is the picture's upload
// into the element's texture (real engine, EGL surfaceless;
// Qt WebEngine off screen). The goal is a tick under half of a 60 Hz frame;
// the ratio to the baseline is reported.
//
// Each tick follows a new frame of the page. Taking that frame in (the
// browser's frame drawn by Qt's scene graph, on the main thread between
// ticks) is not part of the tick; BM_WebPageFrameIntake shows its main-thread
// time (the CPU column; its real time is the page's frame rate).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSHTMLShapeElement.h"
#include "TSRendererHelper.h"
#include "TSWebEngineSnapshotter.h"

#include <memory>
#include <unistd.h>

namespace {

QByteArray page()
{
    return "<!DOCTYPE html><html><body style=\"margin:0;background:#204080\"><h1 style=\"color:white;font-size:120px\">"
           "Live</h1><script>var n=0;setInterval(function(){document.querySelector('h1').textContent='Live '+(n++);},16);"
           "</script></body></html>";
}

struct Scene {
    QTcpServer server;
    TSRendererHelper helper;
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    std::shared_ptr<TSHTMLShapeElement> web = std::make_shared<TSHTMLShapeElement>();
    QImage decoded{1920, 1080, QImage::Format_ARGB32_Premultiplied};
    bool ready = false;

    Scene()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    const QByteArray body = page();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        helper.initialize();
        helper.stopDisplayLink();
        TSRendererHelper::setInstance(&helper);
        TSOutputConfiguration c;
        c.outputSize = QSize(1920, 1080);
        c.screenColor = Qt::black;
        helper.create(c);
        helper.renderFrame();
        decoded.fill(QColor(32, 64, 128));
        web->setBounds(QRectF(0, 0, 1920, 1080));
        web->setUrlString(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
        web->setRequiresLiveUpdates(true); // the render form creates the web view only for live updates or a timer
        slide->addElement(web);
        TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);
        // The page loads and is snapshotted once before measuring.
        QElapsedTimer wait;
        wait.start();
        while (web->lastWebPageRendering().isNull() && wait.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ready = !web->lastWebPageRendering().isNull();
        // The benchmark runs the ticks itself. Live updates go off, or every
        // texture redraw would start the element's own timer again, whose
        // ticks would then run inside the measured ones. The web view and its
        // bitmap stay.
        web->setRequiresLiveUpdates(false);
        helper.renderFrame();
        if (auto* view = browserFrameWidget())
            QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, &server, [this] {
                ++pageFrames;
                frameLoop.quit();
            });
    }

    // The widget in which Qt draws the browser's frames.
    static QQuickWidget* browserFrameWidget()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* quick = qobject_cast<QQuickWidget*>(widget))
                return quick;
        return nullptr;
    }

    // Processes events until Qt has drawn a new frame of the page (or one
    // frame's time when the frames cannot be seen).
    void waitForPageFrame()
    {
        const int before = pageFrames;
        frameTimeout.setSingleShot(true);
        frameTimeout.start(browserFrameWidget() ? 1000 : 17);
        QObject::connect(&frameTimeout, &QTimer::timeout, &frameLoop, &QEventLoop::quit, Qt::UniqueConnection);
        if (pageFrames == before)
            frameLoop.exec();
        frameTimeout.stop();
    }
    int pageFrames = 0;
    QEventLoop frameLoop;
    QTimer frameTimeout;
    ~Scene()
    {
        web->stopLiveUpdates();
        TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
        TSRendererHelper::setInstance(nullptr);
        helper.shutdown();
    }
};

Scene* g_scene = nullptr;

// Baseline: the element's texture written from a picture already decoded.
void BM_DecodedImageTextureUpload(benchmark::State& state)
{
    if (!g_scene->ready) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state)
        g_scene->web->setLastWebPageRendering(g_scene->decoded);
}
BENCHMARK(BM_DecodedImageTextureUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick, what the live-update timer does: the page's snapshot, then the
// same texture redraw, after a new frame of the page.
void BM_WebLiveUpdateTick(benchmark::State& state)
{
    if (!g_scene->ready) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_scene->waitForPageFrame();
        state.ResumeTiming();
        g_scene->web->_makeWebViewScreenshot(true);
    }
}
BENCHMARK(BM_WebLiveUpdateTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not part of the tick: the main thread taking in one new frame of the page.
void BM_WebPageFrameIntake(benchmark::State& state)
{
    if (!g_scene->ready || !Scene::browserFrameWidget()) {
        state.SkipWithError("no page frames to see");
        return;
    }
    for (auto _ : state)
        g_scene->waitForPageFrame();
}
BENCHMARK(BM_WebPageFrameIntake)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Off screen unless told otherwise (QT_QPA_PLATFORM=xcb under xvfb-run
    // measures the program's own setting).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("EGL_PLATFORM"))
        qputenv("EGL_PLATFORM", "surfaceless");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    TSWebEngineSnapshotter::prepareApplication();
    QApplication app(argc, argv);
    TSWebEngineSnapshotter::install();
    benchmark::Initialize(&argc, argv);
    Scene scene;
    g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    g_scene = nullptr;
    benchmark::Shutdown();
    return 0;
}
