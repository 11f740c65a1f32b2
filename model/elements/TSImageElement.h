#pragma once

#include "TSShapeElement.h"

#include <QSizeF>
#include <QUrl>

// The element that shows a still image (or a page of a PDF) on a slide or as
// a media cue's element: the shape element's geometry and source, with how
// the picture fills the element, what happens when it ends as a media cue,
// and the producer's name and address from the media's metadata.
//
// Scale behaviour: 0 fit, 1 fill, 2 custom, 3 stretch. Playback behaviour:
// 0 stop, 1 loop, 2 next cue, 3 next cue chosen by the operator, 4 soft loop.
class TSImageElement : public TSShapeElement {
    TS_OBJECT(TSImageElement, TSShapeElement)
public:
    TSImageElement();
    ~TSImageElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.imageElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    quint64 elementType() const override { return 2; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSImageElement>(); }
    // A new element showing the file, stretched (scale behaviour 3).
    static std::shared_ptr<TSImageElement> elementForSource(const QUrl& source);

    qint32 scaleBehavior() const { return m_scaleBehavior; }
    // Undoable ("TS_SCALE_BEHAVIOR").
    void setScaleBehavior(qint32 behavior);
    quint64 playbackBehavior() const { return m_playbackBehavior; }
    void setPlaybackBehavior(quint64 behavior) { changeValueForKey(QStringLiteral("playbackBehavior"), m_playbackBehavior, behavior); }
    float goToNextDuration() const { return m_goToNextDuration; }
    void setGoToNextDuration(float seconds) { changeValueForKey(QStringLiteral("goToNextDuration"), m_goToNextDuration, seconds); }
    bool isFlippedHorizontally() const { return m_flippedHorizontally; }
    void setFlippedHorizontally(bool flipped) { changeValueForKey(QStringLiteral("flippedHorizontally"), m_flippedHorizontally, flipped); }
    bool isFlippedVertically() const { return m_flippedVertically; }
    void setFlippedVertically(bool flipped) { changeValueForKey(QStringLiteral("flippedVertically"), m_flippedVertically, flipped); }
    QSizeF scaleSize() const { return m_scaleSize; }
    void setScaleSize(const QSizeF& size) { m_scaleSize = size; }
    QPointF imageOffset() const { return m_imageOffset; }
    void setImageOffset(const QPointF& offset) { m_imageOffset = offset; }
    // The media's own pixel size.
    QSizeF naturalSize() const { return m_naturalSize; }
    void setNaturalSize(const QSizeF& size) { changeValueForKey(QStringLiteral("naturalSize"), m_naturalSize, size); }
    QString manufactureName() const { return m_manufactureName; }
    void setManufactureName(const QString& name) { changeValueForKey(QStringLiteral("manufactureName"), m_manufactureName, name); }
    QString manufactureURL() const { return m_manufactureURL; }
    void setManufactureURL(const QString& url) { changeValueForKey(QStringLiteral("manufactureURL"), m_manufactureURL, url); }
    // A readable name of the media's kind (the codec for video).
    QString format() const { return m_format; }
    void setFormat(const QString& format) { changeValueForKey(QStringLiteral("format"), m_format, format); }

    // "<extension> <width> x <height>"; the size is read from the file
    // while it is still unknown.
    QString information() const override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSImageElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;
    // The lower-cased extension of the source's file.
    QString sourceExtension() const;

private:
    static void registerKeys(TSKeyRegistrar<TSImageElement>& keys);
    void _setScaleBehavior(qint32 behavior);

    qint32 m_scaleBehavior = 0;
    quint64 m_playbackBehavior = 1;
    float m_goToNextDuration = 10.0f;
    bool m_flippedHorizontally = false;
    bool m_flippedVertically = false;
    QSizeF m_scaleSize{1, 1};
    QPointF m_imageOffset;
    mutable QSizeF m_naturalSize{0, 0};
    QString m_manufactureName;
    QString m_manufactureURL;
    QString m_format;
};
