#include "TSWebEngineSnapshotter.h"

#include "TSBundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
Q_LOGGING_CATEGORY(lcWeb, "render.web")

QByteArray readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << "cannot read the page bridge script" << path;
        return {};
    }
    return file.readAll();
}

// The web channel's client (from Qt's own resources) and our bridge script,
// read once; empty when either is missing, so that nothing half-made runs.
const QString& bridgeScriptSource()
{
    static const QString source = [] {
        const QByteArray channel = readScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        const QByteArray bridge = readScript(TSBundle::mainBundle().pathForResource(
            QStringLiteral("TSHTMLShapeElementBridge"), QStringLiteral("js"), QStringLiteral("webpage")));
        if (channel.isEmpty() || bridge.isEmpty())
            return QString();
        return QString::fromUtf8(channel + "\n" + bridge);
    }();
    return source;
}
} // namespace

TSWebEngineSnapshotter::TSWebEngineSnapshotter(TSWebPageSnapshotterClient* client)
    : m_client(client), m_view(std::make_unique<QWebEngineView>())
{
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    QWebEngineSettings* settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_channel = new QWebChannel(m_view.get());
    m_channel->registerObject(QStringLiteral("TSHTMLShapeElement"), new TSWebPageBridge(client, m_channel));
    m_view->page()->setWebChannel(m_channel);
    // The page's script reaches the element as window.TSHTMLShapeElement.
    if (const QString& source = bridgeScriptSource(); !source.isEmpty()) {
        QWebEngineScript script;
        script.setName(QStringLiteral("TSHTMLShapeElementBridge"));
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        m_view->page()->scripts().insert(script);
    }
    connect(m_view.get(), &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (m_client)
            m_client->webPageDidFinishLoad(ok);
    });
    m_view->show();
}

TSWebEngineSnapshotter::~TSWebEngineSnapshotter()
{
    close();
}

void TSWebEngineSnapshotter::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Pages are drawn in software (the browser's software compositor and Qt
    // Quick's software renderer), so that the frame Qt has drawn can be read
    // without drawing it again and reading it back from the GPU. Qt Quick
    // draws nothing else in this program.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TSWebEngineSnapshotter::install()
{
    TSWebPageSnapshotter::setFactory([](TSWebPageSnapshotterClient* client) -> std::unique_ptr<TSWebPageSnapshotter> {
        return std::make_unique<TSWebEngineSnapshotter>(client);
    });
}

void TSWebEngineSnapshotter::setSize(const QSize& size)
{
    if (m_view && !size.isEmpty())
        m_view->resize(size);
}

void TSWebEngineSnapshotter::load(const QUrl& url)
{
    if (m_view)
        m_view->load(url);
}

void TSWebEngineSnapshotter::evaluateReadyState(std::function<void(const QString&)> done)
{
    if (!m_view)
        return;
    m_view->page()->runJavaScript(QStringLiteral("document.readyState"),
                                  [done = std::move(done)](const QVariant& result) { done(result.toString()); });
}

QQuickWidget* TSWebEngineSnapshotter::frameWidget()
{
    auto* widget = m_view ? m_view->findChild<QQuickWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (widget != m_frameWidget || (!widget && m_frameConnection)) {
        QObject::disconnect(m_frameConnection);
        m_frameConnection = {};
        m_frameWidget = widget;
        ++m_generation;
        if (widget && widget->quickWindow())
            m_frameConnection = connect(widget->quickWindow(), &QQuickWindow::afterRendering, this,
                                        [this] { ++m_generation; }, Qt::DirectConnection);
    }
    return widget;
}

quint64 TSWebEngineSnapshotter::pictureGeneration()
{
    // Without a frame widget to watch, every snapshot is taken.
    if (!frameWidget())
        return 0;
    return m_generation.load();
}

bool TSWebEngineSnapshotter::snapshot(QImage& image)
{
    if (!m_view || image.isNull())
        return false;
    // The software renderer keeps the frame it drew last: painting the
    // widget copies that frame into the image without drawing a new one.
    QQuickWidget* widget = frameWidget();
    const QSGRendererInterface* renderer =
        widget && widget->quickWindow() ? widget->quickWindow()->rendererInterface() : nullptr;
    if (renderer && renderer->graphicsApi() == QSGRendererInterface::Software && widget->isVisible()
        && widget->size() == image.size() && image.devicePixelRatio() == 1 && widget->devicePixelRatio() == 1) {
        widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return true;
    }
    const QPixmap pixels = m_view->grab();
    if (pixels.isNull())
        return false;
    QPainter painter(&image);
    painter.drawPixmap(QRect(QPoint(0, 0), image.size() / image.devicePixelRatio()), pixels);
    return true;
}

void TSWebEngineSnapshotter::close()
{
    m_client = nullptr;
    // Past the application's end (an element freed by a static at exit) the
    // browser engine has gone: its view is left as it is, never touched.
    if (!QCoreApplication::instance()) {
        (void)m_view.release();
        return;
    }
    QObject::disconnect(m_frameConnection);
    m_frameConnection = {};
    if (m_view) {
        m_view->disconnect(this);
        m_view->stop();
        m_view.reset();
    }
}

void TSWebPageBridge::pageIsDoneLoading(const QString& text)
{
    if (m_client)
        m_client->pageIsDoneLoading(text);
}

#include "moc_TSWebEngineSnapshotter.cpp"
