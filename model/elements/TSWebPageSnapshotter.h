#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What a web-page element needs of the off-screen web view that renders its
// page: the program registers the maker (built on Qt WebEngine) at start-up,
// so that the model links no browser. Without a maker, pages never load.
class TSWebPageSnapshotterClient {
public:
    virtual ~TSWebPageSnapshotterClient() = default;
    // The main frame finished loading (ok false: it failed).
    virtual void webPageDidFinishLoad(bool ok) = 0;
    // The page's script called its bridge's pageIsDoneLoading(text).
    virtual void pageIsDoneLoading(const QString& text) = 0;
};

class TSWebPageSnapshotter {
public:
    virtual ~TSWebPageSnapshotter() = default;
    virtual void setSize(const QSize& size) = 0;
    virtual void load(const QUrl& url) = 0;
    // The page's "document.readyState", delivered later on the main thread.
    virtual void evaluateReadyState(std::function<void(const QString&)> done) = 0;
    // Draws the page into the image (cleared by the caller); false when the
    // view has nothing to draw.
    virtual bool snapshot(QImage& image) = 0;
    // A number that changes whenever the view may show a new picture, so
    // that an unchanged page need not be snapshotted again; 0 when the view
    // cannot tell (every snapshot is then taken).
    virtual quint64 pictureGeneration() { return 0; }
    virtual void close() = 0;

    using Factory = std::function<std::unique_ptr<TSWebPageSnapshotter>(TSWebPageSnapshotterClient* client)>;
    static void setFactory(Factory factory);
    static bool hasFactory();
    // A new view for the client; null without a registered maker.
    static std::unique_ptr<TSWebPageSnapshotter> make(TSWebPageSnapshotterClient* client);
    // Why the maker makes no views here, for the operator; empty when it can.
    using ReasonProvider = std::function<QString()>;
    static void setUnavailableReasonProvider(ReasonProvider provider);
    static QString unavailableReason();
};
