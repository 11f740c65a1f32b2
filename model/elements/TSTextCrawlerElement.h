#pragma once

#include "TSTextElement.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;
class QTimer;
class TSXMLDocument;

// A one-line band of text that the render engine scrolls across the output
// (a ticker). Its text is the text element's storage; it comes from the
// element itself (type 0), a web feed (1) or a text file (2), and is read
// again every ten seconds while the crawler is on the output. A changed text
// reaches the engine only at the start of a scrolling pass (updateIfNeeded,
// sent when the engine's ticker is about to loop).
//
// For the engine the text is cut at spaces into segments, one texture each;
// the editor shows only the background shape and a dashed frame.
//
// Sources are untrusted: only file, http and https URLs are read, at most
// maximumSourceSize bytes; a feed is parsed without DTDs or entities; web
// reads are asynchronous on the main thread and deliver their text when
// they finish.
class TSTextCrawlerElement : public TSTextElement {
    TS_OBJECT(TSTextCrawlerElement, TSTextElement)
public:
    static inline const QString defaultSectionDelimiter = QStringLiteral(" \u2022 ");
    static constexpr int refreshIntervalMs = 10000;
    static constexpr qint64 maximumSourceSize = 4 * 1024 * 1024;
    static constexpr int maximumSegments = 1024;
    static constexpr int webReadTimeoutMs = 15000;

    TSTextCrawlerElement();
    ~TSTextCrawlerElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.textCrawlerElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override
    {
        return std::make_shared<TSTextCrawlerElement>();
    }
    // The text element's prototype, as a crawler.
    static std::shared_ptr<TSTextCrawlerElement> prototypeElementWithSource(const QUrl& source);
    static std::shared_ptr<TSTextCrawlerElement> initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                                const QString& type)
    {
        return TSDisplayElement::initWithPasteboardPropertyList<TSTextCrawlerElement>(propertyList, type);
    }

    // Properties (plain stores, no undo, except the type's source adjustment).
    qint64 textCrawlerType() const { return m_textCrawlerType; }
    // 0 clears the source, 1 clears a file source, 2 keeps only a file source.
    void setTextCrawlerType(qint64 type);
    float textCrawlerSpeed() const { return m_textCrawlerSpeed; }
    void setTextCrawlerSpeed(float speed) { changeValueForKey(QStringLiteral("textCrawlerSpeed"), m_textCrawlerSpeed, speed); }
    qint32 loopBehavior() const { return m_loopBehavior; }
    void setLoopBehavior(qint32 behavior) { changeValueForKey(QStringLiteral("loopBehavior"), m_loopBehavior, behavior); }
    // 0 titles, 1 "title: description".
    qint64 rssParsingStyle() const { return m_rssParsingStyle; }
    void setRssParsingStyle(qint64 style) { changeValueForKey(QStringLiteral("rssParsingStyle"), m_rssParsingStyle, style); }
    QString textCrawlerSectionDelimiter() const { return m_sectionDelimiter; }
    void setTextCrawlerSectionDelimiter(const QString& delimiter)
    {
        changeValueForKey(QStringLiteral("textCrawlerSectionDelimiter"), m_sectionDelimiter, delimiter);
    }

    // Fixed behaviour: the height always fits one line; no in-place editing.
    void setAdjustsHeightToFit(bool) override {}
    QWidget* newEditingViewWithSuperviewBounds(const QRectF&) override { return nullptr; }
    bool canSetDrawingFill() const override { return false; }
    bool canSetDrawingStroke() const override { return false; }
    bool canSetAngle() const override { return false; }
    bool canSetOpacity() const override { return false; }

    // Source and content.
    // Undoable source change; a source read at once replaces the text.
    void setSource(const QVariant& source) override;
    void setSource(const QUrl& source) { setSource(QVariant(source)); }
    // A string is trimmed and made a URL (a file URL when it is none); a URL
    // without a scheme but with a path becomes "http://" and that path.
    QUrl validateSource(const QVariant& source) override;
    // Reads the source and hands its cleaned text to completion: nothing
    // without a source, " " when it cannot be read. A file is read before
    // this returns; a web source when its answer arrives (on the main thread).
    void updatedContentString(const std::function<void(std::optional<QString>)>& completion);
    // The text of fetched data, as updatedContentString() cleans it.
    std::optional<QString> contentStringFromData(const QByteArray& data, bool fromFile);
    // The items of an "rss" document whose first child is "channel".
    std::optional<QString> parsedXMLDocument(const TSXMLDocument& document) const;
    static QString stringByStrippingHTMLTags(const QString& string);
    // Reads the source; a different text replaces the storage's. completion
    // gets whether the text changed (a web source: when it arrives).
    void updateContents(const std::function<void(bool changed)>& completion = {});
    bool isReadingSource() const { return m_reading; }

    // Refresh cycle.
    void startTextCrawlerUpdaterOnLayer(qint64 layer);
    void stopTextCrawlerUpdater();
    bool performTextOperation(const QString& name, const QVariantList& arguments) override;
    // One refresh: a changed text sets the needs-update flag and stops the
    // updater; after a blank text it is handed on at once.
    void updateTextCrawler();
    // Hands a changed text to the engine through the output updater and
    // restarts the updater (on the main thread; queued from other threads).
    void updateIfNeeded();
    // How a changed crawler reaches the output: the render bridge registers
    // its slide renderers' update when the program starts; without one the
    // text only changes in the model.
    using OutputUpdater =
        std::function<void(TSTextCrawlerElement* element, const std::shared_ptr<TSDisplaySlide>& slide, int layer)>;
    static void setOutputUpdater(OutputUpdater updater);
    static OutputUpdater outputUpdater();
    bool needsUpdate() const { return m_needsUpdate; }
    bool isUpdaterRunning() const;
    int updaterInterval() const;
    qint64 updaterLayer() const { return m_layer; }

    // Segments.
    qint32 getNumSegments();
    // Writes each segment's width into sizes (room for the count); the strip's height.
    qint32 getSegmentSizes(qint32* sizes);
    qint32 getShadowOffset() const { return m_shadowOffsetX; }
    qint32 shadowOffsetY() const { return m_shadowOffsetY; }
    QList<qint32> segmentLengths() const { return QList<qint32>(m_segments.begin(), m_segments.end()); }
    double layoutOverhead() const { return m_layoutOverhead; }
    QSizeF segmentSize(TSTextRange range);
    QSizeF naturalSize() const override;
    void renderTextRange(TSGraphicsContext& context, TSTextRange range);
    // Draws segment index for the engine into a bitmap of its width and the strip height.
    void renderContentsForSlideSeg(TSGraphicsContext& context, int segment, quint64 hints);
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;

    // Copying and XML.
    void copyPropertiesFrom(const TSDisplayElement& other) override;
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSTextCrawlerElement> initWithTSXMLNode(const TSXMLNode& node);
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSTextCrawlerElement>& keys);
    // 0 for no source, 1 for a web address, 2 for a file.
    static qint64 typeOfSource(const QUrl& url);
    // A set source gives the type (0, 1, 2) that keeps it; undoable with it.
    void matchTypeToSource();
    // A source that cannot be read: the text is " " (the updater keeps running).
    QString unreadableSource();
    void readWebSource(const QUrl& url, const std::function<void(std::optional<QString>)>& completion);
    void fitHeight();

    qint64 m_textCrawlerType = 0;
    float m_textCrawlerSpeed = 5.0f;
    qint32 m_loopBehavior = 0;
    qint64 m_rssParsingStyle = 0;
    QString m_sectionDelimiter = defaultSectionDelimiter;

    std::unique_ptr<QTimer> m_updater;
    qint64 m_layer = 0;
    std::atomic<bool> m_needsUpdate{false};
    bool m_reading = false;
    QPointer<QNetworkReply> m_reply;

    std::vector<qint32> m_segments;
    float m_layoutOverhead = -1.0f;
    qint32 m_shadowOffsetX = 0;
    qint32 m_shadowOffsetY = 0;
};
