/*
 * Presents one stored shadow as angle, length, blur radius and colour. Getters derive their value
 * from the stored offset, and setters read the shadow, alter a copy and hand it to setShadow,
 * which stores it and announces the change. A zero offset has no direction, so the angle is then
 * kept separately in m_cachedAngle; the mutex guards both fields.
 */
#include "TSShadow.h"

#include <cmath>

namespace {

// Radians times the first give degrees, degrees times the second give radians.
constexpr float degreeFactor = 57.2957763671875f;
constexpr float radianFactor = 0.01745329238474369f;

float lengthOf(const QSizeF& offset) { return std::hypot(float(offset.width()), float(offset.height())); }

} // namespace

void TSShadow::registerKeys(TSKeyRegistrar<TSShadow>& keys)
{
    keys.key(QStringLiteral("shadow"), &TSShadow::shadow, &TSShadow::setShadow)
        .key(QStringLiteral("angle"), &TSShadow::angle, &TSShadow::setAngle)
        .key(QStringLiteral("length"), &TSShadow::length, &TSShadow::setLength)
        .key(QStringLiteral("blurRadius"), &TSShadow::blurRadius, &TSShadow::setBlurRadius)
        .key(QStringLiteral("color"), &TSShadow::color, &TSShadow::setColor);
    // The setters announce "shadow" alone; observers of these four keys are reached through this
    // dependency.
    for (const char* key : {"angle", "length", "blurRadius", "color"})
        keys.dependsOn(QString::fromLatin1(key), {QStringLiteral("shadow")});
}

TSShadowValue TSShadow::shadow() const
{
    std::lock_guard lock(m_mutex);
    return m_shadow;
}

void TSShadow::setShadow(const TSShadowValue& shadow)
{
    willChangeValueForKey(QStringLiteral("shadow"));
    {
        // The lock covers just the assignment, so it is not held by this call while observers are
        // notified.
        std::lock_guard lock(m_mutex);
        m_shadow = shadow;
    }
    didChangeValueForKey(QStringLiteral("shadow"));
}

double TSShadow::length() const { return lengthOf(shadow().offset); }

double TSShadow::angle() const
{
    std::lock_guard lock(m_mutex);
    const QSizeF offset = m_shadow.offset;
    if (lengthOf(offset) == 0)
        return m_cachedAngle;
    // Turns a counterclockwise angle from the x axis into a clockwise one from straight up: offset
    // (10, 0) gives 90, (0, 10) gives 0, and (-10, 0) gives -90, folded to 270.
    float a = 90.0f - std::atan2(float(offset.height()), float(offset.width())) * degreeFactor;
    if (a < 0)
        a = std::fmod(a, 360.0f) + 360.0f;
    return a;
}

TSShadowValue TSShadow::turnedTo(const TSShadowValue& shadow, double a) const
{
    float angle = float(a);
    if (angle < 0)
        angle = std::fmod(angle, 360.0f) + 360.0f;
    const float r = lengthOf(shadow.offset);
    // The inverse of the formula in angle(): for 90, phi is 0 and the offset becomes (r, 0).
    const float phi = (90.0f - angle) * radianFactor;
    TSShadowValue turned = shadow;
    turned.offset = QSizeF(r * std::cos(phi), r * std::sin(phi));
    return turned;
}

void TSShadow::setAngle(double a)
{
    TSShadowValue current = shadow();
    // Without a length there is no offset to turn, so the angle is remembered for setLength and no
    // change is announced.
    if (lengthOf(current.offset) == 0) {
        std::lock_guard lock(m_mutex);
        m_cachedAngle = a;
        return;
    }
    setShadow(turnedTo(current, a));
}

void TSShadow::setLength(double r)
{
    TSShadowValue current = shadow();
    if (lengthOf(current.offset) > 0) {
        const float theta = std::atan2(float(current.offset.height()), float(current.offset.width()));
        // Must be read while the offset still has a direction. Going from (0, -10) to length 0
        // remembers 180, and a later length of 5 gives about (0, -5).
        const double noted = angle();
        current.offset = QSizeF(float(r) * std::cos(theta), float(r) * std::sin(theta));
        // Stored before setShadow, so observers that ask for the angle already get the remembered
        // one.
        if (r == 0) {
            std::lock_guard lock(m_mutex);
            m_cachedAngle = noted;
        }
        setShadow(current);
        return;
    }
    // A provisional direction that gives turnedTo a length to work with; the cached angle then
    // sets the real one.
    current.offset = QSizeF(r, 0);
    double cached;
    {
        std::lock_guard lock(m_mutex);
        cached = m_cachedAngle;
    }
    if (lengthOf(current.offset) == 0) {
        setShadow(current);
        std::lock_guard lock(m_mutex);
        m_cachedAngle = cached;
        return;
    }
    setShadow(turnedTo(current, cached));
}

double TSShadow::blurRadius() const { return shadow().blurRadius; }

void TSShadow::setBlurRadius(double radius)
{
    TSShadowValue current = shadow();
    current.blurRadius = radius;
    setShadow(current);
}

QColor TSShadow::color() const { return shadow().color; }

void TSShadow::setColor(const QColor& color)
{
    TSShadowValue current = shadow();
    current.color = color;
    setShadow(current);
}
