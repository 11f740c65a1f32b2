// One live-update tick of a 1920 x 1080 web-page element on the output (the
// page snapshotted, then the element's texture redrawn from it), against the
// texture redraw alone from an already decoded 1920 x 1080 picture (real
// engine, EGL surfaceless; Qt WebEngine off screen). The goal is a tick under
// half of a 60 Hz frame; the ratio to the baseline is reported.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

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
        web->stopLiveUpdates(); // the benchmark drives the ticks; the web view and its bitmap stay
        helper.renderFrame();
    }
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

// One tick: the page's snapshot, then the same texture redraw.
void BM_WebLiveUpdateTick(benchmark::State& state)
{
    if (!g_scene->ready) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state) {
        QApplication::processEvents();
        g_scene->web->_makeWebViewScreenshot(true);
    }
}
BENCHMARK(BM_WebLiveUpdateTick)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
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
