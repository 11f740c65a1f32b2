#pragma once

#include "TSObject.h"
#include "TSShadowValue.h"

#include <mutex>

// A shadow seen as angle, length, blur radius and colour, the way the element
// inspector edits it. The angle runs clockwise from straight up (0 up, 90
// right) over offsets in a y-up space; while the length is 0 the last angle is
// kept, so a shadow set to length 0 and back comes back in its direction.
// "angle", "length", "blurRadius" and "color" depend on "shadow".
class TSShadow : public TSObject {
    TS_OBJECT(TSShadow, TSObject)
public:
    TSShadow() = default;

    TSShadowValue shadow() const;
    void setShadow(const TSShadowValue& shadow);

    double angle() const;
    void setAngle(double angle);
    double length() const;
    void setLength(double length);
    double blurRadius() const;
    void setBlurRadius(double radius);
    QColor color() const;
    void setColor(const QColor& color);

private:
    static void registerKeys(TSKeyRegistrar<TSShadow>& keys);
    // The offset of a shadow turned to angle a, keeping its length.
    TSShadowValue turnedTo(const TSShadowValue& shadow, double a) const;

    mutable std::recursive_mutex m_mutex;
    TSShadowValue m_shadow;
    double m_cachedAngle = 0;
};
