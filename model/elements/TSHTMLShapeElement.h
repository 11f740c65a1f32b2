#pragma once

#include "TSShapeElement.h"
#include "TSWebPageSnapshotter.h"

#include <QDateTime>
#include <QImage>

#include <memory>
#include <mutex>

class QTimer;

// A rectangle that shows a web page: the page loads into an off-screen web
// view of the element's size, is snapshotted into a bitmap, and the bitmap
// is drawn wherever the element is drawn. The page can be reloaded every
// 10, 30 or 60 s (interval codes 1, 2, 3) or snapshotted about 60 times a
// second (live updates). Pages that keep loading after their load event tell
// the element they are ready through the bridge's pageIsDoneLoading.
class TSHTMLShapeElement : public TSShapeElement, public TSWebPageSnapshotterClient {
    TS_OBJECT(TSHTMLShapeElement, TSShapeElement)
public:
    static inline const QString didChangeNotification = QStringLiteral("TSHTMLShapeElementDidChangeNotification");
    // The user default that holds the address of a new element.
    static inline const QString defaultURLKey = QStringLiteral("TSHTMLShapeElementDefaultURL");

    TSHTMLShapeElement();
    ~TSHTMLShapeElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.htmlElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSHTMLShapeElement>(); }
    static QString defaultAddress();
    QString description() const;

    QString urlString() const { return m_urlString; }
    // Undoable ("TS_URL"); no address becomes the default one, an address
    // without "http://" or "https://" gets "http://"; then reloads.
    void setUrlString(const QString& url);
    quint64 requestInterval() const { return m_requestInterval; }
    void setRequestInterval(quint64 code) { changeValueForKey(QStringLiteral("requestInterval"), m_requestInterval, code); }
    // Seconds between reloads for an interval code; 0 for none.
    static double intervalForCode(quint64 code);
    bool requiresLiveUpdates() const { return m_requiresLiveUpdates; }
    // Undoable ("TS_LIVE_UPDATE"); turning it off stops both timers.
    void setRequiresLiveUpdates(bool live);
    QImage lastWebPageRendering() const;
    void setLastWebPageRendering(const QImage& image);
    bool isLoaded() const { return m_isLoaded; }

    // The bounds also size the page, which then reloads.
    void setBounds(const QRectF& bounds) override;

    // Loading and snapshots.
    void updateWebView();
    void _reloadRequest(bool force);
    void _makeWebViewScreenshot(bool announce);
    void webPageDidFinishLoad(bool ok) override;
    void pageIsDoneLoading(const QString& text) override;
    void startLiveUpdates();
    void stopLiveUpdates() override;
    bool respondsToStopLiveUpdates() const override { return true; }
    void requestTimerFired();
    // The editing of the address field stops live updates.
    void controlTextDidBeginEditing() { stopLiveUpdates(); }
    // For the inspector and tests: the running timers' intervals in
    // milliseconds, 0 when a timer does not run.
    int requestTimerInterval() const;
    // Whether the page, just ready, is still being snapshotted while it paints.
    bool isSettling() const;
    int liveUpdateTimerInterval() const;
    bool hasWebView() const { return static_cast<bool>(m_webView); }

    // Drawing.
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints) override;
    // The snapshot itself when it fills the texture 1:1 with nothing drawn
    // over or around it (opaque element, no stroke, no shadow).
    QImage slideTexturePicture(const QSize& textureSize) override;

    // The element itself, key "lastWebPageRendering": every snapshot
    // redraws the element's output texture.
    QVariantList dynamicProperties() const override;
    void setDynamicProperties(const QVariantList&) override {}
    void updateDynamicElement() override {}

    void copyPropertiesFrom(const TSDisplayElement& other) override;
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSHTMLShapeElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    static std::shared_ptr<TSHTMLShapeElement> initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                             const QString& type)
    {
        return TSDisplayElement::initWithPasteboardPropertyList<TSHTMLShapeElement>(propertyList, type);
    }

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSHTMLShapeElement>& keys);
    void _drawContents(TSGraphicsContext& context, bool render, const QPaintDevice* view);
    void newProxyBitmap();
    void dropProxyBitmap();
    bool snapshotIsCurrent();
    void startUpdatesFromRenderDrawing();
    void checkReadyState(int attempt);
    void startRequestTimer();
    void pageDidBecomeReady();
    void settleSnapshot();
    void announceSnapshot();

    QString m_urlString;
    quint64 m_requestInterval = 0;
    bool m_requiresLiveUpdates = false;
    mutable std::mutex m_renderingMutex;
    QImage m_lastWebPageRendering;
    QDateTime m_lastRequestDate = QDateTime::currentDateTimeUtc();
    std::unique_ptr<TSWebPageSnapshotter> m_webView;
    std::unique_ptr<QTimer> m_requestTimer;
    std::unique_ptr<QTimer> m_liveUpdateTimer;
    std::unique_ptr<QTimer> m_settleTimer;
    int m_settleSnapshotsLeft = 0;
    QImage m_proxyBitmap;
    // Snapshots alternate between the proxy bitmap and this one, so that
    // the bitmap just handed over as the rendering is not written while it
    // is shown (writing it would copy it first).
    QImage m_spareBitmap;
    // The web view's picture generation and the rendering of the last
    // snapshot (0: none since the bitmap was made).
    quint64 m_snapshotGeneration = 0;
    qint64 m_snapshotKey = 0;
    bool m_isLoaded = false;
    bool m_webViewPending = false;
    quint64 m_loadGeneration = 0;
};
