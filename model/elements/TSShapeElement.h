#pragma once

#include "TSDisplayElement.h"
#include "TSDisplayElementEditorDelegate.h"
#include "TSDynamicElement.h"
#include "TSRect3D.h"
#include "TSShadowValue.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <mutex>

class QWidget;

// The rectangle-shaped display element and the base of every drawable one:
// its place on the slide (a TSRect3D, y growing downwards), rotation in
// degrees clockwise about the centre, fill, stroke and shadow with their
// switches, corner radius, an optional source file, a hidden flag driven by
// the dynamic properties, the editing handles and the drawing.
//
// Handles: 1 top middle, 2 top left, 3 middle left, 4 bottom left, 5 bottom
// middle, 6 bottom right, 7 middle right, 8 top right; 0 is no handle.
class TSShapeElement : public TSDisplayElement, public TSDynamicElement {
    TS_OBJECT(TSShapeElement, TSDisplayElement)
public:
    static inline const QString strokeColorKey = QStringLiteral("TSShapeElementStrokeColorKey");
    static inline const QString strokeWidthKey = QStringLiteral("TSShapeElementStrokeWidthKey");

    TSShapeElement();
    ~TSShapeElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.shapeElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    quint64 elementType() const override { return 0; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSShapeElement>(); }
    // Elements that can be made from a file answer with a new element.
    static std::shared_ptr<TSShapeElement> prototypeElementWithSource(const QUrl&) { return nullptr; }

    // Position.
    std::shared_ptr<TSRect3D> position() const { return m_position; }
    void setPosition(const std::shared_ptr<TSRect3D>& position);
    virtual QRectF bounds() const;
    virtual void setBounds(const QRectF& bounds);
    double xPosition() const { return bounds().x(); }
    double yPosition() const { return bounds().y(); }
    double width() const { return bounds().width(); }
    double height() const { return bounds().height(); }
    void setXPosition(double x);
    void setYPosition(double y);
    void setWidth(double width);
    void setHeight(double height);
    double zOrder() const { return m_position ? m_position->z() : 0; }
    void setZOrder(double z);
    void translateByX(double dx, double dy);
    void centerInRect(const QRectF& rect);

    // Rotation: a negative angle a is kept as fmod(a, 360) + 360.
    double rotation() const;
    void setRotation(double rotation);

    // Fill, stroke, shadow.
    bool isDrawingFill() const { return m_drawingFill; }
    void setDrawingFill(bool drawing);
    QColor fillColor() const { return m_fillColor; }
    // No colour stores black.
    void setFillColor(const QColor& color);
    bool isDrawingStroke() const { return m_drawingStroke; }
    void setDrawingStroke(bool drawing);
    QVariantMap stroke() const;
    void setStroke(const QVariantMap& stroke);
    QColor strokeColor() const;
    void setStrokeColor(const QColor& color);
    double strokeWidth() const;
    void setStrokeWidth(double width);
    bool isDrawingShadow() const { return m_drawingShadow; }
    void setDrawingShadow(bool drawing);
    TSShadowValue shadow() const;
    void setShadow(const TSShadowValue& shadow);
    QColor shadowColor() const { return shadow().color; }
    void setShadowColor(const QColor& color);
    double shadowBlurRadius() const { return shadow().blurRadius; }
    void setShadowBlurRadius(double radius);
    // The shadow offset in polar form: angle 0 points up (+height), growing
    // towards +width; the angle is kept while the length is 0.
    double shadowLength() const;
    void setShadowLength(double length);
    double shadowAngle() const;
    void setShadowAngle(double angle);
    double cachedShadowAngle() const { return m_cachedShadowAngle; }
    double bezelRadius() const { return m_bezelRadius; }
    void setBezelRadius(double radius);
    // Turns the fill on when needed and sets the fill colour (both undoable).
    void setColor(const QColor& color);

    // Source file.
    QUrl source() const { return m_source; }
    // Takes a URL or a path string; validated (see validateSource).
    virtual void setSource(const QVariant& source);
    void setSource(const QUrl& source) { setSource(QVariant(source)); }
    // The URL to store for a source: an existing file as it is, a missing
    // one resolved in the media folders, else the URL itself (and the
    // element notes that its source was not found); an empty URL for none.
    virtual QUrl validateSource(const QVariant& source);
    bool elementSourceNotFound() const { return m_elementSourceNotFound; }
    void setElementSourceNotFound(bool notFound) { m_elementSourceNotFound = notFound; }
    QString filepath() const;
    QString filename() const;

    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    bool isOpaque() const;

    // Dynamic binding: the last binding's boolean value shows or hides the shape.
    QVariantList dynamicProperties() const override { return m_dynamicProperties; }
    void setDynamicProperties(const QVariantList& properties) override { m_dynamicProperties = properties; }
    void prepareDynamicElement() override;
    void updateDynamicElement() override;

    TSDisplayElementEditorDelegate* editor() const { return m_editor; }
    void setEditor(TSDisplayElementEditorDelegate* editor) { m_editor = editor; }
    double currentHandleWidth() const { return m_currentHandleWidth; }
    double currentHandleStrokeWidth() const { return m_currentHandleStrokeWidth; }

    // Capabilities read by key-value coding.
    virtual bool canSetDrawingFill() const { return true; }
    virtual bool canSetDrawingStroke() const { return true; }
    virtual bool canSetDrawingShadow() const { return true; }
    virtual bool canSetAngle() const { return true; }
    virtual bool canSetOpacity() const { return true; }
    virtual QString durationString() const { return QStringLiteral(""); }
    virtual QString originalDurationString() const { return QStringLiteral(""); }
    virtual QImage thumbnailForSize(const QSizeF& size, const QVariantMap& updateDictionary);
    // Text elements edit in a view of their own.
    virtual QWidget* newEditingViewWithSuperviewBounds(const QRectF&) { return nullptr; }
    virtual void finalizeEditingView(QWidget*) {}

    // Change observation: "drawingBounds" and "drawingContents" follow these keys.
    virtual QStringList keysForValuesAffectingDrawingBounds() const;
    virtual QStringList keysForValuesAffectingDrawingContents() const;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

    // Geometry.
    QTransform rotationAffineTransform() const;
    void applyRotation(TSGraphicsContext& context) const;
    QPointF transformPointToRotatedSpace(const QPointF& point) const;
    QRectF renderBounds() const;
    virtual QRectF tightBounds() const { return renderBounds(); }
    QPoint shadowOffset() const;
    virtual QRectF drawingBounds() const;
    virtual bool isContentsUnderPoint(const QPointF& point) const;
    virtual bool canMakeNaturalSize() const;
    virtual void makeNaturalSize();
    virtual QPainterPath bezierPathForDrawing() const;
    virtual void flipHorizontally() {}
    virtual void flipVertically() {}

    // Handles.
    QPointF pointForHandle(int handle) const { return pointForHandle(handle, bounds()); }
    static QPointF pointForHandle(int handle, const QRectF& bounds);
    QList<QPointF> handlePoints() const;
    QRectF boundsOfHandlePoint(const QPointF& point, const QPaintDevice* view, double magnification = 1.0);
    QList<QRectF> handleRectsForView(const QPaintDevice* view, double magnification = 1.0);
    virtual void drawHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification = 1.0);
    void drawHandlesInViewAtPoint(TSGraphicsContext& context, const QPaintDevice* view, const QPointF& point,
                                  double magnification = 1.0);
    virtual int handleUnderPoint(const QPointF& point, bool includeRotation) const;
    bool isHandleAtPoint(const QPointF& handlePoint, const QPointF& point) const;
    static int horizontalMirror(int handle);
    static int verticalMirror(int handle);

    // Editing; a locked element changes nothing.
    virtual int resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio);
    int resizeByMovingHandleWithCenter(int handle, const QPointF& point, const QPointF& center);
    int resizeByMovingHandlePreservingAspectRatioWithCenter(int handle, const QPointF& point, double aspectRatio,
                                                            const QPointF& center);
    void rotateToPoint(const QPointF& point, const QPointF& fromPoint, double originalAngle, bool snapTo45);

    static QRectF boundsOfGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics);
    static QRectF drawingBoundsOfGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics);
    static void translateGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics, double dx, double dy);
    // Elements that move point by point (paths) take the whole translation.
    virtual bool translatePointsByTranslationVectorValue(const QPointF&) { return false; }

    // Drawing.
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints) override;
    // The shadow bracket: the drawing between prepare and apply casts the
    // element's shadow.
    void prepareShadowWithContext(TSGraphicsContext& context, const QPaintDevice* view) const;
    void prepareUnrotatedShadowWithContext(TSGraphicsContext& context) const;
    void applyShadowWithContext(TSGraphicsContext& context) const;

    // Copying: the position, shadow, stroke and dynamic properties are the
    // copy's own.
    void copyPropertiesFrom(const TSDisplayElement& other) override;
    // Scales the position with the slide; undoable without an action name.
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes) override;
    // Any key given no value becomes 0.
    void setNilValueForKey(const QString& key) override;

    // The Loopwright export element "frame".
    virtual TSXMLElement lwk2SlideXML() const;

    // XML.
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSShapeElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    static std::shared_ptr<TSShapeElement> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type)
    {
        return TSDisplayElement::initWithPasteboardPropertyList<TSShapeElement>(propertyList, type);
    }

protected:
    bool streamsTSXMLElement() const override;
    void writeTSXMLAttributes(TSXMLStreamWriter& writer) const override;
    void writeTSXMLChildren(TSXMLStreamWriter& writer) const override;
    void readTSXMLAttributes(const TSXMLElement& element) override;
    bool readTSXMLChild(const QString& ivarName, const TSXMLElement& child) override;
    // The source as read from a file: "~" expanded, "%%TEMPLATE_IMAGE_ROOT%%"
    // paths inside the template images folder.
    QUrl sourceFromXMLText(const QString& text) const;

private:
    static void registerKeys(TSKeyRegistrar<TSShapeElement>& keys);

    void _setPosition(const std::shared_ptr<TSRect3D>& position);
    void _setRotation(double rotation);
    void _setDrawingFill(bool drawing);
    void _setFillColor(const QColor& color);
    void _setDrawingStroke(bool drawing);
    void _setStrokeColor(const QColor& color);
    void _setStrokeWidth(double width);
    void _setDrawingShadow(bool drawing);
    void _setShadowColor(const QColor& color);
    void _setShadowBlurRadius(double radius);
    void _setShadowLength(double length);
    void _setShadowAngle(double angle);
    void _setBezelRadius(double radius);
    void storeSource(const QUrl& source);
    // The shadow offset turned by the rotation (y up).
    QPointF rotatedShadowDisplacement() const;

    std::shared_ptr<TSRect3D> m_position = TSRect3D::zeroRect3D();
    double m_rotation = 0;
    bool m_drawingFill = false;
    QColor m_fillColor;
    bool m_drawingStroke = false;
    mutable std::mutex m_mutex; // stroke and shadow are read from render threads
    QVariantMap m_stroke;
    bool m_drawingShadow = false;
    TSShadowValue m_shadow;
    double m_cachedShadowAngle = 4.0;
    double m_bezelRadius = 0;
    QUrl m_source;
    std::atomic<bool> m_elementSourceNotFound{false};
    std::atomic<bool> m_isHidden{false};
    QVariantList m_dynamicProperties;
    TSDisplayElementEditorDelegate* m_editor = nullptr;
    double m_currentHandleWidth = 7.0;
    double m_currentHandleStrokeWidth = 1.0;
};
