#pragma once

#include "TSEffect.h"
#include "TSMediaPathProviding.h"
#include "TSShapeElement.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <mutex>

// The element that shows a still image on a slide or as a media cue's
// element: the shape element's geometry and source, with how the picture
// fills the element, what happens when it ends as a media cue, the
// producer's name and address from the media's metadata, and the render
// effects applied to it. The base of the video and live-video elements.
//
// Scale behaviour: 0 fit, 1 fill, 2 custom, 3 stretch. Playback behaviour:
// 0 stop, 1 loop, 2 next cue, 3 next cue chosen by the operator, 4 soft loop.
class TSImageElement : public TSShapeElement, public TSMediaPathProviding {
    TS_OBJECT(TSImageElement, TSShapeElement)
public:
    TSImageElement();
    ~TSImageElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.imageElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    quint64 elementType() const override { return 2; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSImageElement>(); }
    static QStringList mediaFileTypes();
    static QString mediaTypePresentableName();
    QString elementMediaTypePresentableName() const override { return mediaTypePresentableName(); }
    // "<class> Last Used Directory": the folder last used to pick media of
    // the class, kept in the user defaults.
    // The kind's name for the element class className ("<class> Media Type Name").
    static QString mediaTypeName(const QString& className);
    static QString mediaDirectoryDefaultsKey(const QString& className);
    static QString mediaDirectory(const QString& className);
    static void setMediaDirectory(const QString& className, const QString& path);
    static std::shared_ptr<TSImageElement> prototypeElementWithSource(const QUrl&) { return nullptr; }
    // A new element showing the file, stretched (scale behaviour 3).
    static std::shared_ptr<TSImageElement> elementForSource(const QUrl& source);
    QString description() const;

    // Scale behaviour and geometry.
    qint32 scaleBehavior() const { return m_scaleBehavior; }
    // Undoable ("TS_SCALE_BEHAVIOR"); entering custom keeps the last geometry.
    void setScaleBehavior(qint32 behavior);
    QSizeF scaleSize() const { return m_scaleSize; }
    // (0, 0) is logged and stored all the same.
    void setScaleSize(const QSizeF& size);
    QPointF imageOffset() const { return m_imageOffset; }
    void setImageOffset(const QPointF& offset) { m_imageOffset = offset; }
    double offsetRight() const { return m_imageOffset.x(); }
    void setOffsetRight(double x) { m_imageOffset.setX(x); }
    double offsetDown() const { return m_imageOffset.y(); }
    void setOffsetDown(double y) { m_imageOffset.setY(y); }
    bool customScaleModeConstrainProportions() const { return m_customScaleModeConstrainProportions; }
    void setCustomScaleModeConstrainProportions(bool constrain) { m_customScaleModeConstrainProportions = constrain; }
    virtual bool preserveAspectRatio() const { return quint32(m_scaleBehavior) <= 1; }
    bool isPositionable() const { return quint32(m_scaleBehavior) <= 1; }
    bool currentlyEmployingCustomScaleBehavior() const { return m_scaleBehavior == 2; }
    void setScaleFactorForBehavior(qint32 behavior);
    // The part of the image to draw (a null rectangle for all of it) and the
    // rectangle to draw it into, for the stored behaviour.
    void calculateImagePortionRect(QRectF* portion, QRectF* target);
    void reestablishImageOffsetAndScaleSizeBasedOnOffsetRect(const QRectF& rect);
    void customScaleEditorBoundsHaveChanged(const QRectF& rect) { reestablishImageOffsetAndScaleSizeBasedOnOffsetRect(rect); }
    // While the custom-scale editor edits the element, the picture keeps its
    // place on the canvas.
    void setBounds(const QRectF& bounds) override;

    // Flips and media-cue behaviour (undoable).
    bool isFlippedHorizontally() const { return m_flippedHorizontally; }
    void setFlippedHorizontally(bool flipped);
    bool isFlippedVertically() const { return m_flippedVertically; }
    void setFlippedVertically(bool flipped);
    quint64 playbackBehavior() const { return m_playbackBehavior; }
    void setPlaybackBehavior(quint64 behavior);
    float goToNextDuration() const { return m_goToNextDuration; }
    void setGoToNextDuration(float seconds);

    // Effects: the element owns them and is their parent.
    QList<std::shared_ptr<TSEffect>> effects() const;
    void setEffects(const QList<std::shared_ptr<TSEffect>>& effects);
    // Undoable ("TS_ADD_EFFECT", "TS_REMOVE_EFFECT"); removing takes every
    // entry with the effect's UUID, undoing puts it back at the end.
    void addEffect(const std::shared_ptr<TSEffect>& effect);
    void removeEffect(const std::shared_ptr<TSEffect>& effect);
    void removeAllEffects();

    // Media information.
    QSizeF naturalSize() const { return m_naturalSize; }
    // Non-positive parts become the element's width or height; no undo.
    void setNaturalSize(const QSizeF& size);
    // Stores exactly the size; undoable, no action name.
    void updateNaturalSize(const QSizeF& size);
    QString manufactureName() const { return m_manufactureName; }
    void setManufactureName(const QString& name) { changeValueForKey(QStringLiteral("manufactureName"), m_manufactureName, name); }
    QString manufactureURL() const { return m_manufactureURL.isNull() ? QStringLiteral("") : m_manufactureURL; }
    void setManufactureURL(const QString& url) { changeValueForKey(QStringLiteral("manufactureURL"), m_manufactureURL, url); }
    // A readable name of the file's kind, looked up once while empty.
    QString format() const;
    void setFormat(const QString& format) { changeValueForKey(QStringLiteral("format"), m_format, format); }
    QString formatString() const { return m_formatString; }
    void setFormatString(const QString& text) { m_formatString = text; }
    virtual bool isForRenderingVideo() const { return m_isForRenderingVideo; }
    void setIsForRenderingVideo(bool video) { m_isForRenderingVideo = video; }
    // The file's content type; a null string without a source.
    QString fileUTI() const;
    QVariantMap mediaProperties();
    // "Extension: <EXT>\nSize: <w>x<h>"; the size is read from the file
    // while it is still unknown.
    QString information() const override;

    // The picture.
    void setSource(const QVariant& source) override;
    using TSShapeElement::setSource;
    QImage image();
    void setImage(const QImage& image);
    virtual void initImage(const QUrl& url);
    void clearImage();
    // The picture at the output's scale (display size only; the pixels stay).
    virtual QImage imageForCanvas();
    // The file's picture with the flips applied, at its own size; null for a
    // non-positive size or an unreadable file.
    QImage thumbnailForSize(const QSizeF& size, const QVariantMap& updateDictionary) override;

    // Media paths.
    QString exportedMediaPath() const override;
    bool respondsToUpdateMediaFilePaths() const override { return true; }
    void updateMediaFilePaths(const QVariantList& entries) override;

    // Drawing.
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints) override;
    QStringList keysForValuesAffectingDrawingContents() const override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSImageElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    bool streamsTSXMLElement() const override;
    void writeTSXMLAttributes(TSXMLStreamWriter& writer) const override;
    void writeTSXMLChildren(TSXMLStreamWriter& writer) const override;
    void readTSXMLAttributes(const TSXMLElement& element) override;
    bool readTSXMLChild(const QString& ivarName, const TSXMLElement& child) override;
    // The lower-cased extension of the source's file.
    QString sourceExtension() const;
    bool hasImage() const { return !m_image.isNull(); }
    // Replaces the stored scale behaviour outside 0 to 3 by 0 (drawing only).
    void resetUnknownScaleBehavior();
    // The placeholder colour a video element fills its picture's place with.
    QColor videoPlaceholderColor() const;
    QImage m_imageForCanvas;

private:
    static void registerKeys(TSKeyRegistrar<TSImageElement>& keys);
    void _setScaleBehavior(qint32 behavior);
    void _setPlaybackBehavior(quint64 behavior);
    void _setGoToNextDuration(float seconds);
    void _setFlippedHorizontally(bool flipped);
    void _setFlippedVertically(bool flipped);
    void _addEffect(const std::shared_ptr<TSEffect>& effect);
    void _removeEffect(const std::shared_ptr<TSEffect>& effect);
    void drawPicture(QPainter* painter, const QRectF& target, const QRectF& portion, double fraction);

    qint32 m_scaleBehavior = 0;
    quint64 m_playbackBehavior = 1;
    float m_goToNextDuration = 10.0f;
    bool m_flippedHorizontally = false;
    bool m_flippedVertically = false;
    bool m_customScaleModeConstrainProportions = false;
    bool m_isForRenderingVideo = false;
    QSizeF m_scaleSize{1, 1};
    QPointF m_imageOffset;
    mutable QSizeF m_naturalSize{0, 0};
    QString m_manufactureName = QStringLiteral("");
    QString m_manufactureURL;
    mutable QString m_format = QStringLiteral("");
    QString m_formatString;
    QImage m_image;
    mutable std::mutex m_effectsMutex;
    QList<std::shared_ptr<TSEffect>> m_effects;
};
