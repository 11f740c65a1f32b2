#pragma once

#include "TSWebPageSnapshotter.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QQuickWidget;
class QWebChannel;
class QWebEngineView;

// The web view behind a web-page element: a QWebEngineView that is never
// shown (Qt::WA_DontShowOnScreen), of the element's size, whose grab() gives
// the page's pixels. The page reaches the element only through the bridge
// object "TSHTMLShapeElement" of its web channel, which has exactly one
// method, pageIsDoneLoading; the only script put into the page is the
// application's own bridge script (with Qt's web channel client), which makes
// that method window.TSHTMLShapeElement.pageIsDoneLoading.
//
// A snapshot is the frame that Qt has already drawn from the browser's last
// frame (the view's Qt Quick widget, with Qt Quick's software renderer),
// painted straight into the caller's image; where that frame cannot be read
// so, the view is grabbed.
class TSWebEngineSnapshotter : public QObject, public TSWebPageSnapshotter {
    Q_OBJECT
public:
    explicit TSWebEngineSnapshotter(TSWebPageSnapshotterClient* client);
    ~TSWebEngineSnapshotter() override;

    // Registers this maker for the web-page elements; call before the
    // QApplication exists (the engine shares GL contexts).
    static void install();
    // Before the QApplication: the attributes WebEngine needs, and software
    // drawing of pages.
    static void prepareApplication();

    void setSize(const QSize& size) override;
    void load(const QUrl& url) override;
    void evaluateReadyState(std::function<void(const QString&)> done) override;
    bool snapshot(QImage& image) override;
    // Counts the frames Qt draws for the view.
    quint64 pictureGeneration() override;
    void close() override;

private:
    // The widget in which Qt draws the browser's frames (a new page can
    // replace it); null when the view has none.
    QQuickWidget* frameWidget();

    TSWebPageSnapshotterClient* m_client;
    std::unique_ptr<QWebEngineView> m_view;
    QWebChannel* m_channel = nullptr;
    QPointer<QQuickWidget> m_frameWidget;
    QMetaObject::Connection m_frameConnection;
    std::atomic<quint64> m_generation{1};
};

// The page-script side of the bridge.
class TSWebPageBridge : public QObject {
    Q_OBJECT
public:
    explicit TSWebPageBridge(TSWebPageSnapshotterClient* client, QObject* parent) : QObject(parent), m_client(client) {}
    Q_INVOKABLE void pageIsDoneLoading(const QString& text);

private:
    TSWebPageSnapshotterClient* m_client;
};
