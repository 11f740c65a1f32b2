#pragma once

#include "TSPoint.h"
#include "TSShapeElement.h"

#include <QColor>
#include <QList>
#include <QPainterPath>

#include <atomic>

// A free-form shape: anchors (TSPoint) joined by straight and cubic Bezier
// segments, filled, stroked and shadowed like any shape; or a circle given
// by its centre and a point on it. Anchors are slide coordinates of the
// unrotated element; the path is built again from them at every use.
class TSBezierPathElement : public TSShapeElement {
    TS_OBJECT(TSBezierPathElement, TSShapeElement)
public:
    TSBezierPathElement();
    ~TSBezierPathElement() override;

    static std::shared_ptr<TSBezierPathElement> path() { return std::make_shared<TSBezierPathElement>(); }
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.bezierPathElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return path(); }
    QString description() const;

    // Anchors. setPoints registers the previous anchors (duplicated) for undo.
    QList<std::shared_ptr<TSPoint>> points() const { return m_points; }
    void setPoints(const QList<std::shared_ptr<TSPoint>>& points);
    void _addPointsObject(const std::shared_ptr<TSPoint>& point, qsizetype index);
    void removePointsObject(const std::shared_ptr<TSPoint>& point) { _removePointsObject(point); }
    void _removePointsObject(const std::shared_ptr<TSPoint>& point);

    bool isClosed() const { return m_shouldClose; }
    void setShouldClose(bool close) { changeValueForKey(QStringLiteral("shouldClose"), m_shouldClose, close); }
    bool isRectangle() const { return m_isRectangle; }
    void setIsRectangle(bool rectangle) { changeValueForKey(QStringLiteral("isRectangle"), m_isRectangle, rectangle); }
    bool isCircle() const { return m_isCircle; }
    void setIsCircle(bool circle) { changeValueForKey(QStringLiteral("isCircle"), m_isCircle, circle); }
    double feather() const { return m_feather; }
    void setFeather(double feather) { changeValueForKey(QStringLiteral("feather"), m_feather, feather); }
    bool draggingBounds() const { return m_draggingBounds; }
    void setDraggingBounds(bool dragging) { m_draggingBounds = dragging; }
    QPainterPath bezierPath() const { return m_bezierPath; }
    bool canContainArc() const { return !m_isRectangle && !m_isCircle; }
    bool isBezierPath() const override { return true; }

    // The bounds of the last built path; setting them moves no anchor.
    QRectF bounds() const override { return m_cachedBounds; }
    void setBounds(const QRectF& bounds) override;
    QPainterPath bezierPathForDrawing() const override { return m_bezierPath; }

    // Building.
    void constructFromPoints();
    void constructCircle();
    // For a circle of two anchors, the first-to-last distance; else 0.
    double radius() const;

    // Editing.
    QRectF rectForSelectingPoint(const QPointF& point) const;
    QRectF rectForSelectingTSPoint(const TSPoint& point, bool includeControlPoints) const;
    QList<QRectF> pointRects() const;
    // The anchor under the location (rotated slide coordinates), its index
    // written to index; control points mark themselves selected.
    std::shared_ptr<TSPoint> pointNearLocation(const QPointF& location, qsizetype* index) const;
    QTransform inverseRotationAffineTransform() const;
    void movePointAtIndex(qsizetype index, const QPointF& location);
    void adjustPointsForRotationFromBounds(const QRectF& oldBounds);
    int resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio) override;
    int resizeByMovingHandleWithCenter(int handle, const QPointF& point, const QPointF& center);
    int resizeByMovingHandlePreservingAspectRatioWithCenter(int handle, const QPointF& point, double aspectRatio,
                                                            const QPointF& center);
    // Scales every coordinate by newSize / oldSize; undoable.
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes) override;
    void translatePointsByTranslationVector(const QPointF& vector);
    bool translatePointsByTranslationVectorValue(const QPointF& vector) override
    {
        translatePointsByTranslationVector(vector);
        return true;
    }
    static void drawCircleAtPoint(QPainter* painter, const QPointF& point, const QColor& fill, const QColor& stroke,
                                  double magnification);

    // Drawing.
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints) override;
    QStringList keysForValuesAffectingDrawingBounds() const override;
    QStringList keysForValuesAffectingDrawingContents() const override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSBezierPathElement> initWithTSXMLNode(const TSXMLNode& node);
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    static std::shared_ptr<TSBezierPathElement> initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                              const QString& type)
    {
        return TSDisplayElement::initWithPasteboardPropertyList<TSBezierPathElement>(propertyList, type);
    }

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;
    bool readTSXMLChild(const QString& ivarName, const TSXMLElement& child) override;

private:
    static void registerKeys(TSKeyRegistrar<TSBezierPathElement>& keys);
    // Applies f to every anchor and every present control point.
    void mapPoints(const std::function<QPointF(const QPointF&)>& f);

    QList<std::shared_ptr<TSPoint>> m_points;
    std::atomic<bool> m_shouldClose{false};
    bool m_isRectangle = false;
    bool m_isCircle = false;
    double m_feather = 0;
    bool m_draggingBounds = false;
    QPainterPath m_bezierPath;
    QRectF m_cachedBounds;
    int m_marginX = 0;
    int m_marginY = 0;
};
