#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The place of a display element on the slide: a rectangle (x, y, width,
// height in slide coordinates) and z, the element's stacking order. Written
// as an element whose text holds all five numbers: "{x y z width height}".
class TSRect3D : public TSObject, public TSXMLSerializing, public TSCopying, public TSDuplicating {
    TS_OBJECT(TSRect3D, TSObject)
public:
    TSRect3D() = default;
    TSRect3D(double x, double y, double z, double width, double height);
    TSRect3D(const QRectF& rect, double z);

    static std::shared_ptr<TSRect3D> zeroRect3D();
    static std::shared_ptr<TSRect3D> rect3DWithCGRect(const QRectF& rect, double z);
    static std::shared_ptr<TSRect3D> rect3DWithX(double x, double y, double z, double width, double height);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setX(double value) { changeValueForKey(QStringLiteral("x"), m_x, value); }
    void setY(double value) { changeValueForKey(QStringLiteral("y"), m_y, value); }
    void setZ(double value) { changeValueForKey(QStringLiteral("z"), m_z, value); }
    void setWidth(double value) { changeValueForKey(QStringLiteral("width"), m_width, value); }
    void setHeight(double value) { changeValueForKey(QStringLiteral("height"), m_height, value); }

    QPointF origin() const { return QPointF(m_x, m_y); }
    QSizeF size() const { return QSizeF(m_width, m_height); }
    QRectF rect() const { return QRectF(m_x, m_y, m_width, m_height); }

    // Either output may be null.
    void getCGRect(QRectF* rect, double* z) const;
    void setUsingCGRect(const QRectF& rect, double z);
    // Scales x and width by the ratio of the widths, y and height by the ratio
    // of the heights, then makeIntegral. A zero old width or height leaves
    // that direction unscaled.
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize);
    // Scales the size by the ratio of the rectangles' sizes and keeps the
    // position relative to the rectangles' origins (not made integral).
    void resizeToRect(const QRectF& newRect, const QRectF& oldRect);
    // Truncates x, y, width and height towards zero; z is unchanged.
    void makeIntegral();

    void copyPropertiesFrom(const TSRect3D& other);
    void duplicatePropertiesFrom(const TSRect3D& other);
    std::shared_ptr<TSRect3D> copy() const;
    std::shared_ptr<TSRect3D> duplicate() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    std::shared_ptr<TSObject> duplicateObject() const override { return duplicate(); }

    QString description() const;

    // XML.
    QString tsXMLClassName() const override { return QStringLiteral("TSRect3D"); }
    QString tsXMLStringValue() const override;
    TSXMLElementPtr tsXMLElement() const override;
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSRect3D> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElementPtr tsXMLSchemaElementDefinition();
    static TSXMLElementPtr tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSRect3D>& keys);

    double m_x = 0;
    double m_y = 0;
    double m_z = 0;
    double m_width = 0;
    double m_height = 0;
};
