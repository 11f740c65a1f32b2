/*
 * Computes edges, centres, placements, rotations and unions of QRectF values, most of them
 * tolerating negative widths and heights. The edge functions at the top sort the two sides, and
 * nearly everything below builds on them instead of on QRectF's own left and right. Functions
 * return new values, except the setters and round, which change the rectangle passed in. No state
 * is kept between calls.
 */
#include "TSRectGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace TSRectGeometry {

// A rectangle with x = 10 and width = -4 reaches from 6 to 10, so minX is 6 and maxX is 10.
double minX(const QRectF& r) { return std::min(r.x(), r.x() + r.width()); }
double maxX(const QRectF& r) { return std::max(r.x(), r.x() + r.width()); }
double minY(const QRectF& r) { return std::min(r.y(), r.y() + r.height()); }
double maxY(const QRectF& r) { return std::max(r.y(), r.y() + r.height()); }
double midX(const QRectF& r) { return r.x() + r.width() * 0.5; }
double midY(const QRectF& r) { return r.y() + r.height() * 0.5; }

bool hasNonNegativeEdges(const QRectF& r)
{
    // NaN fails every comparison, so it counts as negative.
    return minX(r) >= 0 && minY(r) >= 0 && maxX(r) >= 0 && maxY(r) >= 0;
}

QPointF centerPoint(const QRectF& r) { return {midX(r), midY(r)}; }
QPointF minXMinYPoint(const QRectF& r) { return {minX(r), minY(r)}; }
QPointF maxXMinYPoint(const QRectF& r) { return {maxX(r), minY(r)}; }
QPointF minXMaxYPoint(const QRectF& r) { return {minX(r), maxY(r)}; }
QPointF maxXMaxYPoint(const QRectF& r) { return {maxX(r), maxY(r)}; }
QPointF midXMinYPoint(const QRectF& r) { return {midX(r), minY(r)}; }
QPointF midXMaxYPoint(const QRectF& r) { return {midX(r), maxY(r)}; }
QPointF minXMidYPoint(const QRectF& r) { return {minX(r), midY(r)}; }
QPointF maxXMidYPoint(const QRectF& r) { return {maxX(r), midY(r)}; }

// The setters move the rectangle and keep its size, sign included. With width -4 and v = 10 the
// stored x becomes 14, so that 14 - 4 lands on 10; with a positive width x is simply v.
void setMinX(QRectF& r, double v) { r.moveLeft(v - std::min(r.width(), 0.0)); }
void setMinY(QRectF& r, double v) { r.moveTop(v - std::min(r.height(), 0.0)); }
void setMaxX(QRectF& r, double v) { r.moveLeft(v - std::max(r.width(), 0.0)); }
void setMaxY(QRectF& r, double v) { r.moveTop(v - std::max(r.height(), 0.0)); }
void setMidX(QRectF& r, double v) { r.moveLeft(v - r.width() * 0.5); }
void setMidY(QRectF& r, double v) { r.moveTop(v - r.height() * 0.5); }

// Six tenths of the height up from the lower edge: 6 for a height of 10, a little above the true
// middle as y grows upwards.
double visualCenterY(const QRectF& r) { return minY(r) + 0.6 * std::abs(r.height()); }
QPointF visualCenter(const QRectF& r) { return {midX(r), visualCenterY(r)}; }

// Moves r by the distance between the two centres, so its size may be negative or exceed c's. An r
// of width 20 ends at x = 40 in a c from 0 to 100.
QRectF centeredIn(const QRectF& r, const QRectF& c)
{
    return QRectF(midX(c) - midX(r) + r.x(), midY(c) - midY(r) + r.y(), r.width(), r.height());
}

// Puts the middle of r at six tenths of c's height, but never lets its x or y fall below c's. An r
// 120 wide in a c of 100 would start at -10; it starts at 0 and runs over the far side instead.
QRectF visuallyCenteredIn(const QRectF& r, const QRectF& c)
{
    const double x = std::max(c.x(), midX(c) - midX(r) + r.x());
    const double y = std::max(c.y(), minY(c) + 0.6 * c.height() - midY(r) + r.y());
    return QRectF(x, y, r.width(), r.height());
}

// Gives the margin left on each side after scaling r to fit. A 20 by 10 rectangle in 100 by 100
// scales by 5 and gives (0, 25). At least one of r's sides must differ from zero, or the result is
// NaN.
QPointF aspectFitOffsetIn(const QRectF& r, const QSizeF& size)
{
    const double w = r.width(), h = r.height();
    const double s = std::min(size.height() / h, size.width() / w);
    return {(size.width() - w * s) * 0.5, (size.height() - h * s) * 0.5};
}

// Nothing stops the insets from exceeding the size: 6 from the left and 6 from the right of a
// width of 10 give a width of -2.
QRectF insetBy(const QRectF& r, double top, double left, double bottom, double right)
{
    return QRectF(r.x() + left, r.y() + top, r.width() - left - right, r.height() - top - bottom);
}

// The platform's transforms apply the last step first: translate to the
// centre, rotate, translate back, as p -> R(p - c) + c.
static QTransform rotationAbout(const QPointF& c, double angle)
{
    // Callers pass radians; QTransform::rotate expects degrees.
    const double degrees = angle * 180.0 / M_PI;
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(degrees);
    t.translate(-c.x(), -c.y());
    return t;
}

QTransform rotationTransform(const QRectF& r, double angle) { return rotationAbout(centerPoint(r), angle); }

// Finds the unrotated frame which, turned about its own centre, covers the place f reaches when
// turned about the centre of around. The corner is turned first, then the rectangle about that
// corner, and the centre of the bounding box is kept. A quarter turn of (0, 0, 2, 2) in (0, 0, 10,
// 10) takes the corner to (10, 0) and gives (8, 0, 2, 2).
QRectF rotatedFrame(const QRectF& f, double angle, const QRectF& around)
{
    const QTransform t1 = rotationAbout(centerPoint(around), angle);
    const QPointF p = t1.map(QPointF(f.x(), f.y()));
    const QRectF f2(p, f.size());
    const QTransform t2 = rotationAbout(QPointF(minX(f2), minY(f2)), angle);
    const QRectF b = t2.mapRect(f2.normalized());
    return QRectF(b.center().x() - f.width() * 0.5, b.center().y() - f.height() * 0.5, f.width(), f.height());
}

// Signed: 4 by -3 gives -12.
double area(const QRectF& r) { return r.width() * r.height(); }

static bool hasSize(const QRectF& r) { return r.width() != 0 || r.height() != 0; }

// Rectangles with neither width nor height are skipped, but a line still counts: (0, 0, 10, 0)
// with (5, 5, 1, 1) gives (0, 0, 10, 6). A single rectangle comes back as given, negative sizes
// included; an empty list gives a zero rectangle.
QRectF unionOfRects(const QList<QRectF>& rects)
{
    std::optional<QRectF> acc;
    for (const QRectF& r : rects) {
        if (!hasSize(r))
            continue;
        if (acc && hasSize(*acc)) {
            const double x0 = std::min(minX(*acc), minX(r)), x1 = std::max(maxX(*acc), maxX(r));
            const double y0 = std::min(minY(*acc), minY(r)), y1 = std::max(maxY(*acc), maxY(r));
            acc = QRectF(x0, y0, x1 - x0, y1 - y0);
        } else {
            acc = r;
        }
    }
    return acc.value_or(QRectF(0, 0, 0, 0));
}

QRectF unitRect() { return QRectF(0, 0, 1, 1); }

static double roundHalfAway(double v)
{
    // The constant is the largest double below 0.5. Adding a full 0.5 would lift
    // 0.49999999999999994 to 1, whereas this keeps it at 0, and 2.5 still becomes 3 and -2.5
    // becomes -3.
    return std::trunc(v + std::copysign(0.49999999999999994, v));
}

// Each of the four numbers is rounded by itself, so the far edge is not the rounded far edge: x =
// 0.4 with width 1.4 ends at 1, not at 2.
QRectF rounded(const QRectF& r)
{
    return QRectF(roundHalfAway(r.x()), roundHalfAway(r.y()), roundHalfAway(r.width()), roundHalfAway(r.height()));
}

void round(QRectF& r) { r = rounded(r); }

QRectF rectWithEdges(double x0, double x1, double y0, double y1) { return QRectF(x0, y0, x1 - x0, y1 - y0); }

// Both edges belong to the rectangle, so one of zero width still contains its own x.
bool horizontallyContains(const QRectF& r, double x) { return minX(r) <= x && x <= maxX(r); }
bool verticallyContains(const QRectF& r, double y) { return minY(r) <= y && y <= maxY(r); }

} // namespace TSRectGeometry
