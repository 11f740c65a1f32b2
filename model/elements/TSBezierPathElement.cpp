/*
 * Keeps a shape as a list of shared anchor points and derives a painter path and cached bounds
 * from it. constructFromPoints does that derivation when drawing starts, after XML is read and
 * while a rotated path is dragged; other point edits touch the anchors and leave the derived data
 * as it was until then. Handle resizing runs the other way: the base class resizes first, and the
 * anchors are then mapped to fit the new cached bounds. Dragging takes two steps,
 * pointNearLocation to pick and mark an anchor or handle, then movePointAtIndex to move what was
 * marked. Undo steps either restore copies of the old anchors or call the inverse operation.
 */
#include "TSBezierPathElement.h"

#include "TSGraphicsContext.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cmath>

Q_LOGGING_CATEGORY(lcBezierPath, "model.bezierpath")

TSBezierPathElement::TSBezierPathElement()
{
    // A new path has a visible outline from the start; white is also the fallback when rendering
    // finds an invalid stroke colour.
    setDrawingStroke(true);
    setStrokeColor(Qt::white);
    setStrokeWidth(1.0);
}

TSBezierPathElement::~TSBezierPathElement() = default;

// Binds key names to accessors. canContainArc has a getter only, so it is read-only by key.
// Because "points" is marked for manual notification, the methods that replace, insert or remove
// anchors send willChange and didChange themselves.
void TSBezierPathElement::registerKeys(TSKeyRegistrar<TSBezierPathElement>& keys)
{
    using E = TSBezierPathElement;
    // A path has no editable position, size or corner radius of its own.
    auto zero = [](const E&) { return QVariant(0.0); };
    // Writes to the five geometry keys are accepted and dropped, and reads give 0, so generic code
    // can use these keys on a path without moving anything.
    auto ignore = [](E&, const QVariant&) {};
    keys.variantKey(QStringLiteral("xPosition"), zero, ignore)
        .variantKey(QStringLiteral("yPosition"), zero, ignore)
        .variantKey(QStringLiteral("width"), zero, ignore)
        .variantKey(QStringLiteral("height"), zero, ignore)
        .variantKey(QStringLiteral("bezelRadius"), zero, ignore)
        .key(QStringLiteral("points"), &E::points, &E::setPoints)
        .key(QStringLiteral("shouldClose"), &E::isClosed, &E::setShouldClose)
        .key(QStringLiteral("isRectangle"), &E::isRectangle, &E::setIsRectangle)
        .key(QStringLiteral("isCircle"), &E::isCircle, &E::setIsCircle)
        .key(QStringLiteral("feather"), &E::feather, &E::setFeather)
        .key(QStringLiteral("canContainArc"), &E::canContainArc)
        .manualNotification(QStringLiteral("points"));
}

QString TSBezierPathElement::description() const
{
    return QStringLiteral("%1 points:%2 closed:%3")
        .arg(className())
        .arg(m_points.size())
        .arg(isClosed() ? QStringLiteral("YES") : QStringLiteral("NO"));
}

// ---- anchors ----

void TSBezierPathElement::setPoints(const QList<std::shared_ptr<TSPoint>>& points)
{
    // The undo step needs copies, not the shared pointers, because mapPoints and dragging change
    // anchors in place and would alter the saved state too. Undoing calls setPoints again, which
    // registers the reverse step and so provides redo.
    QList<std::shared_ptr<TSPoint>> previous;
    for (const auto& p : std::as_const(m_points))
        if (p)
            previous.append(p->duplicate());
    TSModelUndo::registerUndo(undoManager(), this, [previous](TSBezierPathElement& e) { e.setPoints(previous); });
    willChangeValueForKey(QStringLiteral("points"));
    m_points = points;
    didChangeValueForKey(QStringLiteral("points"));
}

// Inserts one anchor and registers its removal by pointer. A null point is ignored before any undo
// step or notification is made.
void TSBezierPathElement::_addPointsObject(const std::shared_ptr<TSPoint>& point, qsizetype index)
{
    if (!point)
        return;
    TSModelUndo::registerUndo(undoManager(), this, [point](TSBezierPathElement& e) { e._removePointsObject(point); });
    willChangeValueForKey(QStringLiteral("points"));
    // The index is clamped to the list: with 4 anchors, 9 appends at position 4 and -2 inserts at
    // the front.
    m_points.insert(std::clamp<qsizetype>(index, 0, m_points.size()), point);
    didChangeValueForKey(QStringLiteral("points"));
}

void TSBezierPathElement::_removePointsObject(const std::shared_ptr<TSPoint>& point)
{
    // Shared pointers compare by identity, so a different anchor with equal coordinates is not
    // found, and then nothing happens. The index is captured for undo so that the anchor returns
    // to its old place in the drawing order.
    const qsizetype index = m_points.indexOf(point);
    if (index < 0)
        return;
    TSModelUndo::registerUndo(undoManager(), this,
                              [point, index](TSBezierPathElement& e) { e._addPointsObject(point, index); });
    willChangeValueForKey(QStringLiteral("points"));
    m_points.removeAt(index);
    didChangeValueForKey(QStringLiteral("points"));
}

// Stores the rectangle without moving any anchor. The resize methods depend on this split: they
// compare the old bounds with m_cachedBounds and map the anchors afterwards. The next
// constructFromPoints overwrites the value with the path's own extent.
void TSBezierPathElement::setBounds(const QRectF& bounds)
{
    willChangeValueForKey(QStringLiteral("bounds"));
    m_cachedBounds = bounds;
    didChangeValueForKey(QStringLiteral("bounds"));
}

// Applies f in place to each anchor and to the control points it has, so the curves keep their
// form under a shift or scale. It registers no undo, sends no notification and does not rebuild
// the path; those are left to the caller.
void TSBezierPathElement::mapPoints(const std::function<QPointF(const QPointF&)>& f)
{
    for (const auto& p : std::as_const(m_points)) {
        if (!p)
            continue;
        p->setPoint(f(p->point()));
        if (p->hasFrontControlPoint())
            p->setFrontControlPoint(f(p->frontControlPoint()));
        if (p->hasBehindControlPoint())
            p->setBehindControlPoint(f(p->behindControlPoint()));
    }
}

// ---- building ----

void TSBezierPathElement::constructFromPoints()
{
    // Starting from an empty path makes repeated calls give the same result instead of adding a
    // second outline.
    m_bezierPath = QPainterPath();
    const qsizetype count = m_points.size();
    if (count > 0 && m_isCircle) {
        constructCircle();
    } else if (count > 0) {
        const TSPoint& first = *m_points.first();
        const TSPoint& last = *m_points.last();
        const bool closed = isClosed();
        // A curved closing segment is drawn first, from the last anchor to the first. The loop
        // below then carries on from the first anchor and ends at the last, where the subpath
        // began, so closeSubpath has no gap left to bridge with a straight line.
        if (closed && (first.hasBehindControlPoint() || last.hasFrontControlPoint())) {
            QPointF c1, c2;
            // With a handle on one side only, that handle serves as both cubic control points. The
            // loop below treats the other segments in the same way.
            if (first.hasBehindControlPoint() && !last.hasFrontControlPoint())
                c1 = c2 = first.behindControlPoint();
            else if (last.hasFrontControlPoint() && !first.hasBehindControlPoint())
                c1 = c2 = last.frontControlPoint();
            else {
                c1 = last.frontControlPoint();
                c2 = first.behindControlPoint();
            }
            m_bezierPath.moveTo(last.point());
            m_bezierPath.cubicTo(c1, c2, first.point());
        } else {
            m_bezierPath.moveTo(first.point());
        }
        // Each segment is shaped by the front handle of the anchor it leaves and the behind handle
        // of the anchor it reaches; with neither, it is a straight line.
        for (qsizetype i = 1; i < count; ++i) {
            const TSPoint& a = *m_points[i];
            const TSPoint& p = *m_points[i - 1];
            if (a.hasBehindControlPoint() && !p.hasFrontControlPoint())
                m_bezierPath.cubicTo(a.behindControlPoint(), a.behindControlPoint(), a.point());
            else if (!a.hasBehindControlPoint() && p.hasFrontControlPoint())
                m_bezierPath.cubicTo(p.frontControlPoint(), p.frontControlPoint(), a.point());
            else if (a.hasBehindControlPoint() && p.hasFrontControlPoint())
                m_bezierPath.cubicTo(p.frontControlPoint(), a.behindControlPoint(), a.point());
            else
                m_bezierPath.lineTo(a.point());
        }
        if (closed)
            m_bezierPath.closeSubpath();
    }
    // An empty path gets a null rectangle. A lone anchor yields just one move element, so it is
    // given a zero-size rectangle at its position, which keeps its location known.
    m_cachedBounds = m_bezierPath.elementCount() > 1 ? m_bezierPath.boundingRect() : QRectF();
    if (m_bezierPath.elementCount() == 1)
        m_cachedBounds = QRectF(m_bezierPath.elementAt(0).x, m_bezierPath.elementAt(0).y, 0, 0);
    // Half the stroke lies outside the path, so the margin is about half its width, truncated to
    // whole units: a stroke of 1 gives 1, a stroke of 4 gives int(2.5) = 2.
    m_marginX = m_marginY = int((strokeWidth() + 1) * 0.5);
}

// A circle is stored as two anchors, the centre and a point on the rim. Centre (10,10) and rim
// (13,14) give 3 and 4 for the differences, hence radius 5. Anything else reports 0.
double TSBezierPathElement::radius() const
{
    if (!m_isCircle || m_points.size() != 2)
        return 0;
    const QPointF a = m_points.first()->point(), b = m_points.last()->point();
    const float dx = float(b.x() - a.x()), dy = float(b.y() - a.y());
    return double(std::sqrt(dx * dx + dy * dy));
}

// Traces the circle as short lines, one per unit of x: left to right along y + root, then back
// along y - root. With centre (10,10) and radius 5, x = 6 gives root 3, so the passes visit (6,13)
// and (6,7). The caller has already emptied the path, so an invalid circle leaves it empty.
void TSBezierPathElement::constructCircle()
{
    if (!m_isCircle || m_points.size() != 2) {
        qCWarning(lcBezierPath, "%s self is invalid circle", Q_FUNC_INFO);
        return;
    }
    const QPointF c = m_points.first()->point();
    double r = radius();
    // Coinciding anchors still produce a small circle of radius 1 rather than an empty path.
    if (r <= 0)
        r = 1.0;
    const float r2 = float(r) * float(r);
    m_bezierPath.moveTo(c.x() - r, c.y());
    for (double x = c.x() - r; x < c.x() + r; x += 1.0) {
        const float dx = float(x - c.x());
        const float root = std::sqrt(r2 - dx * dx);
        // Rounding can put x slightly beyond the rim, making the square root's argument negative;
        // such a step is skipped so that no NaN coordinate enters the path.
        if (std::isnan(root))
            continue;
        m_bezierPath.lineTo(x, c.y() + double(root));
    }
    for (double x = c.x() + r; x > c.x() - r; x -= 1.0) {
        const float dx = float(x - c.x());
        const float root = std::sqrt(r2 - dx * dx);
        if (std::isnan(root))
            continue;
        m_bezierPath.lineTo(x, c.y() - double(root));
    }
    // The return loop stops before reaching the leftmost point, so this line joins the outline to
    // its start.
    m_bezierPath.lineTo(c.x() - r, c.y());
}

// ---- editing ----

QRectF TSBezierPathElement::rectForSelectingPoint(const QPointF& point) const
{
    // Anchors are stored unrotated, so the position is turned first. The 20 by 20 square is
    // centred on the turned position and stays upright itself.
    const QPointF p = rotationAffineTransform().map(point);
    return QRectF(p.x() - 10, p.y() - 10, 20, 20);
}

QRectF TSBezierPathElement::rectForSelectingTSPoint(const TSPoint& point, bool includeControlPoints) const
{
    QRectF r = rectForSelectingPoint(point.point());
    if (includeControlPoints)
        r = r.united(rectForSelectingPoint(point.frontControlPoint())).united(rectForSelectingPoint(point.behindControlPoint()));
    return r;
}

QList<QRectF> TSBezierPathElement::pointRects() const
{
    QList<QRectF> rects;
    for (const auto& p : m_points)
        if (p)
            rects.append(rectForSelectingPoint(p->point()));
    return rects;
}

// Finds the first anchor or handle at a location given in rotated coordinates, and records through
// the selection flags which part was hit. movePointAtIndex reads those flags, so this call has to
// come before a drag. On a miss the result is null and *index is left untouched.
std::shared_ptr<TSPoint> TSBezierPathElement::pointNearLocation(const QPointF& location, qsizetype* index) const
{
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const auto& p = m_points[i];
        if (!p)
            continue;
        // Growing the square by 5 on each side gives the anchor a 30 by 30 target against 20 by 20
        // for handles. As it is also tested first, the anchor wins where it overlaps its own
        // handles.
        if (rectForSelectingPoint(p->point()).adjusted(-5, -5, 5, 5).contains(location)) {
            if (index)
                *index = i;
            // The anchor itself is hit: a drag that follows moves the anchor.
            p->setFrontControlPointSelected(false);
            p->setBehindControlPointSelected(false);
            return p;
        }
        if (p->hasFrontControlPoint()) {
            if (rectForSelectingPoint(p->frontControlPoint()).contains(location)) {
                if (index)
                    *index = i;
                p->setFrontControlPointSelected(true);
                p->setBehindControlPointSelected(false);
                return p;
            }
            // A handle that is tested and missed loses its mark, so an earlier pick does not
            // linger on it.
            p->setFrontControlPointSelected(false);
        }
        if (p->hasBehindControlPoint()) {
            if (rectForSelectingPoint(p->behindControlPoint()).contains(location)) {
                if (index)
                    *index = i;
                p->setBehindControlPointSelected(true);
                p->setFrontControlPointSelected(false);
                return p;
            }
            p->setBehindControlPointSelected(false);
        }
    }
    return nullptr;
}

// Turns a location on the rotated shape back into the anchors' own coordinates. QTransform applies
// the last added operation first: move the centre to the origin, rotate back, move out again. With
// centre (10,10) and rotation 90, (10,20) becomes (20,10).
QTransform TSBezierPathElement::inverseRotationAffineTransform() const
{
    const QPointF c = bounds().center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-rotation());
    t.translate(-c.x(), -c.y());
    return t;
}

// Moves the part marked by pointNearLocation to a location in rotated coordinates. A bad index or
// a null anchor is ignored.
void TSBezierPathElement::movePointAtIndex(qsizetype index, const QPointF& location)
{
    if (index < 0 || index >= m_points.size() || !m_points[index])
        return;
    TSPoint& p = *m_points[index];
    const QPointF l = inverseRotationAffineTransform().map(location);
    if (p.frontControlPointSelected()) {
        p.setFrontControlPoint(l);
    } else if (p.behindControlPointSelected()) {
        p.setBehindControlPoint(l);
    } else {
        // Moving an anchor carries its handles along by the same offset, so the curve around it
        // keeps its shape.
        const QPointF offset = l - p.point();
        p.setPoint(l);
        if (p.hasFrontControlPoint())
            p.setFrontControlPoint(p.frontControlPoint() + offset);
        if (p.hasBehindControlPoint())
            p.setBehindControlPoint(p.behindControlPoint() + offset);
    }
    const double angle = rotation();
    // Moving one anchor can shift the centre of the bounds, which is also the rotation centre, and
    // the untouched anchors would then appear to jump. If the centre moves by d, shifting all
    // anchors by (d rotated) - d cancels this: at 90 degrees d = (10,0) turns into (0,10), so the
    // shift is (-10,10).
    if (angle != 0 || std::isnan(angle)) {
        // The old centre must be read before constructFromPoints replaces m_cachedBounds.
        const QPointF before = m_cachedBounds.center();
        constructFromPoints();
        const QPointF d = m_cachedBounds.center() - before;
        const QPointF turned = QTransform().rotate(angle).map(d);
        const QPointF shift = turned - d;
        mapPoints([shift](const QPointF& q) { return q + shift; });
    }
}

// Maps the anchors from the old bounds o to the present m_cachedBounds, scaling and shifting each
// axis separately. From (0,0,100,50) to (10,0,200,50), the point (50,25) goes to (110,25).
void TSBezierPathElement::adjustPointsForRotationFromBounds(const QRectF& o)
{
    const QRectF n = m_cachedBounds;
    // An old width or height of 0 would divide by zero; factor 1 leaves that axis with the shift
    // alone.
    const double sx = o.width() == 0 ? 1 : n.width() / o.width();
    const double sy = o.height() == 0 ? 1 : n.height() / o.height();
    mapPoints([&](const QPointF& q) { return QPointF((q.x() - o.x()) * sx + n.x(), (q.y() - o.y()) * sy + n.y()); });
}

// Lets the base class carry out the resize, then fits the anchors to the bounds it leaves. The
// copies for undo are taken first, because the mapping changes the anchors in place.
int TSBezierPathElement::resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio)
{
    QList<std::shared_ptr<TSPoint>> previous;
    for (const auto& p : std::as_const(m_points))
        if (p)
            previous.append(p->duplicate());
    TSModelUndo::registerUndo(undoManager(), this, [previous](TSBezierPathElement& e) { e.setPoints(previous); });
    const QRectF before = bounds();
    const int result = TSShapeElement::resizeByMovingHandle(handle, point, aspectRatio);
    adjustPointsForRotationFromBounds(before);
    return result;
}

int TSBezierPathElement::resizeByMovingHandleWithCenter(int handle, const QPointF& point, const QPointF& center)
{
    // Has to be read before the base call, since the mapping needs the bounds from both before and
    // after it.
    const QRectF before = bounds();
    const int result = TSShapeElement::resizeByMovingHandleWithCenter(handle, point, center);
    adjustPointsForRotationFromBounds(before);
    return result;
}

int TSBezierPathElement::resizeByMovingHandlePreservingAspectRatioWithCenter(int handle, const QPointF& point,
                                                                             double aspectRatio, const QPointF& center)
{
    const QRectF before = bounds();
    const int result = TSShapeElement::resizeByMovingHandlePreservingAspectRatioWithCenter(handle, point, aspectRatio, center);
    adjustPointsForRotationFromBounds(before);
    return result;
}

// Scales the anchors for a change of slide size from one size to another. Undo calls it with the
// two sizes swapped.
void TSBezierPathElement::resizeToSize(const QSizeF& to, const QSizeF& from, bool shouldScaleFontSizes)
{
    // The target size is a divisor below, so a zero side ends the call before an undo step is
    // registered.
    if (to.width() == 0 || to.height() == 0)
        return;
    TSModelUndo::registerUndo(undoManager(), this, [to, from, shouldScaleFontSizes](TSBezierPathElement& e) {
        e.resizeToSize(from, to, shouldScaleFontSizes);
    });
    const double kx = from.width() / to.width(), ky = from.height() / to.height();
    const QRectF b = m_cachedBounds;
    if (b.width() == 0 || b.height() == 0) {
        // Nothing to map between: scale about the slide origin directly.
        mapPoints([kx, ky](const QPointF& q) { return QPointF(q.x() / kx, q.y() / ky); });
        return;
    }
    // Passing the bounds scaled by from/to as the old ones makes each coordinate grow by to/from
    // about the slide origin. Going from width 100 to 200, kx is 0.5; bounds with x 10 and width
    // 40 give old x 5 and width 20, so an anchor at 30 goes to (30 - 5) * 2 + 10 = 60.
    adjustPointsForRotationFromBounds(QRectF(b.x() * kx, b.y() * ky, b.width() * kx, b.height() * ky));
}

void TSBezierPathElement::translatePointsByTranslationVector(const QPointF& vector)
{
    // A zero move returns early, so it leaves no empty undo step and sends no notification.
    if (vector.isNull())
        return;
    TSModelUndo::registerUndo(undoManager(), this,
                              [vector](TSBezierPathElement& e) { e.translatePointsByTranslationVector(-vector); });
    willChangeValueForKey(QStringLiteral("drawingBounds"));
    mapPoints([vector](const QPointF& q) { return q + vector; });
    didChangeValueForKey(QStringLiteral("drawingBounds"));
}

// Draws a marker whose size is divided by m: for m = 2 the diameter is 4 and the pen 0.5 wide. On
// a painter scaled by m it therefore keeps a diameter of 8 and a 1-wide outline. A null painter or
// an m of 0 or less draws nothing.
void TSBezierPathElement::drawCircleAtPoint(QPainter* painter, const QPointF& point, const QColor& fill,
                                            const QColor& stroke, double m)
{
    if (!painter || m <= 0)
        return;
    const double d = 8.0 / m;
    QPainterPath circle;
    circle.addEllipse(QRectF(point.x() - d / 2, point.y() - d / 2, d, d));
    painter->fillPath(circle, fill);
    painter->strokePath(circle, QPen(stroke, 1.0 / m));
}

// ---- drawing ----

void TSBezierPathElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    // The rebuild comes before the base drawing so that it works with a path and bounds that match
    // the current anchors.
    constructFromPoints();
    TSShapeElement::drawInView(context, view, hints);
}

void TSBezierPathElement::renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF&, quint64)
{
    if (isHidden())
        return;
    constructFromPoints();
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0 || m_bezierPath.isEmpty())
        return;
    context.saveGState();
    const QRectF pb = m_bezierPath.boundingRect();
    // Shifts the path by whole units so that its top left corner lies about one margin from the
    // origin, leaving room for the outer half of the stroke. With pb.x() 20.3 and margin 1, the
    // shift is -int(19.8) = -19 and the path starts at 1.3.
    const QPainterPath moved =
        m_bezierPath.translated(-int(pb.x() - m_marginX + 0.5), -int(pb.y() - m_marginY + 0.5));
    // The shadow is prepared before the fill and stroke and applied after them, with all of it
    // inside the saved graphics state.
    if (isDrawingShadow())
        prepareUnrotatedShadowWithContext(context);
    QPainter* painter = context.painter();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isDrawingFill() && fillColor().isValid())
        painter->fillPath(moved, fillColor());
    if (isDrawingStroke()) {
        QPen pen(strokeColor().isValid() ? strokeColor() : QColor(Qt::white), strokeWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        // The limit counts in pen widths, so with a 2-wide pen the tip of a sharp corner may
        // extend up to 10 units.
        pen.setMiterLimit(5.0);
        painter->strokePath(moved, pen);
    }
    if (isDrawingShadow())
        applyShadowWithContext(context);
    context.restoreGState();
}

QStringList TSBezierPathElement::keysForValuesAffectingDrawingBounds() const
{
    // Adding "points" to the base list makes a change of anchors count as a change of the drawing
    // bounds as well.
    return TSShapeElement::keysForValuesAffectingDrawingBounds() << QStringLiteral("points");
}

QStringList TSBezierPathElement::keysForValuesAffectingDrawingContents() const
{
    return TSShapeElement::keysForValuesAffectingDrawingContents() << QStringLiteral("points");
}

// ---- copying and XML ----

void TSBezierPathElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    // The base properties are copied whatever the other element's type; the path data below
    // follows only if it is a bezier path too.
    TSShapeElement::copyPropertiesFrom(other);
    const auto* source = dynamic_cast<const TSBezierPathElement*>(&other);
    if (!source)
        return;
    m_shouldClose = source->isClosed();
    m_bezierPath = source->m_bezierPath;
    m_points.clear();
    for (const auto& p : source->m_points) {
        if (!p)
            continue;
        // Anchors are copied rather than shared, and each copy is given this element as parent, so
        // editing one element does not move the other's anchors.
        auto copied = p->copy();
        copied->setParentPath(this);
        m_points.append(copied);
    }
    m_isRectangle = source->m_isRectangle;
    m_isCircle = source->m_isCircle;
    m_feather = source->m_feather;
    m_cachedBounds = source->m_cachedBounds;
}

// Writes the path settings as attributes and the anchors as a child array. The attribute names
// must stay in step with readTSXMLAttributes and the schema type definition.
TSXMLElement TSBezierPathElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSShapeElement::tsXMLElement();
    element.setName(className());
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("shouldClose"), isClosed()));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("isCircle"), m_isCircle));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("isRectangle"), m_isRectangle));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("feather"), m_feather));
    if (!m_points.isEmpty()) {
        QVariantList members;
        for (const auto& p : m_points)
            if (p)
                members.append(QVariant::fromValue(p));
        TSXMLElement array = TSXMLCollections::arrayElement(members);
        // This name is what readTSXMLChild compares with to recognise the array as the anchor
        // list.
        array.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("points")));
        element.addChild(array);
    }
    return element;
}

void TSBezierPathElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using TSXMLReading::attributeText;
    // The base class reads its own attributes first; the four below belong to the path itself.
    TSShapeElement::readTSXMLAttributes(element);
    m_shouldClose = TSXMLBoolValue(attributeText(element, QStringLiteral("shouldClose")));
    m_isCircle = TSXMLBoolValue(attributeText(element, QStringLiteral("isCircle")));
    m_isRectangle = TSXMLBoolValue(attributeText(element, QStringLiteral("isRectangle")));
    m_feather = TSXMLDoubleValue(attributeText(element, QStringLiteral("feather")));
}

// Takes over the child named "points" and passes other names to the base class. Members that are
// not points are skipped, and the list is replaced without undo or notification, unlike in
// setPoints.
bool TSBezierPathElement::readTSXMLChild(const QString& ivarName, const TSXMLElement& child)
{
    if (ivarName == QLatin1String("points")) {
        QList<std::shared_ptr<TSPoint>> list;
        for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(child))
            if (auto p = TSXMLObjectCast<TSPoint>(member)) {
                p->setParentPath(this);
                list.append(p);
            }
        m_points = list;
        return true;
    }
    return TSShapeElement::readTSXMLChild(ivarName, child);
}

void TSBezierPathElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSShapeElement::deserializeWithTSXMLNode(node);
    // The painter path is not written to the XML, so it is built here, once the base class has
    // finished reading the node.
    constructFromPoints();
}

std::shared_ptr<TSBezierPathElement> TSBezierPathElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSBezierPathElement>(node);
}

TSXMLElement TSBezierPathElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSBezierPathElement"));
}

// Describes the same four attributes that tsXMLElement writes, plus the array child that holds the
// anchors; a new attribute has to be added here too.
TSXMLElement TSBezierPathElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSBezierPathElement");
    type.baseClassName = QStringLiteral("TSShapeElement");
    type.childReferences = {QStringLiteral("array")};
    type.maxOccurs = QStringLiteral("1");
    const QString b = QStringLiteral("xs:boolean");
    type.attributes = {{QStringLiteral("shouldClose"), b, true},
                       {QStringLiteral("isCircle"), b, true},
                       {QStringLiteral("isRectangle"), b, true},
                       {QStringLiteral("feather"), QStringLiteral("xs:float"), true}};
    return type.element();
}

void TSBezierPathElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSBezierPathElement>(QStringLiteral("TSBezierPathElement"));
}
