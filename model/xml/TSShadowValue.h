#pragma once

#include <QColor>
#include <QMetaType>
#include <QSizeF>

// A drop shadow as the model stores it: offset (width to the right, height
// upwards), blur radius and colour. The default is no offset, no blur and
// black with an alpha of one third.
struct TSShadowValue {
    QSizeF offset{0, 0};
    double blurRadius = 0;
    QColor color = defaultColor();

    static QColor defaultColor() { return QColor::fromRgbF(0, 0, 0, 1.0f / 3.0f); }
    friend bool operator==(const TSShadowValue& a, const TSShadowValue& b)
    {
        return a.offset == b.offset && a.blurRadius == b.blurRadius && a.color == b.color;
    }
};
Q_DECLARE_METATYPE(TSShadowValue)
