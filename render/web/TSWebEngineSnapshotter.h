#pragma once

#include "TSWebPageSnapshotter.h"

#include <QObject>

#include <memory>

class QWebChannel;
class QWebEngineView;

// The web view behind a web-page element: a QWebEngineView that is never
// shown (Qt::WA_DontShowOnScreen), of the element's size, whose grab() gives
// the page's pixels. The page reaches the element only through the bridge
// object "TSHTMLShapeElement" of its web channel, which has exactly one
// method, pageIsDoneLoading; the only script put into the page is the
// application's own bridge script (with Qt's web channel client), which makes
// that method window.TSHTMLShapeElement.pageIsDoneLoading.
class TSWebEngineSnapshotter : public QObject, public TSWebPageSnapshotter {
    Q_OBJECT
public:
    explicit TSWebEngineSnapshotter(TSWebPageSnapshotterClient* client);
    ~TSWebEngineSnapshotter() override;

    // Registers this maker for the web-page elements; call before the
    // QApplication exists (the engine shares GL contexts).
    static void install();
    // Before the QApplication: the attributes WebEngine needs.
    static void prepareApplication();

    void setSize(const QSize& size) override;
    void load(const QUrl& url) override;
    void evaluateReadyState(std::function<void(const QString&)> done) override;
    bool snapshot(QImage& image) override;
    void close() override;

private:
    TSWebPageSnapshotterClient* m_client;
    std::unique_ptr<QWebEngineView> m_view;
    QWebChannel* m_channel = nullptr;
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
