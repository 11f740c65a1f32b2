/*
 * Handles the mouse and the drawing for a path whose points are being laid down or edited on the
 * canvas. A press either adds a point to m_editingPath, creating that element when there is none,
 * or picks an existing point by its distance from the pointer. Drags then change the point at
 * m_selectedBezierPathPointIndex, the path is rebuilt from its points, and a repaint is requested.
 * The index can be NSNotFound or out of date, so it is checked against the current point list
 * before it is used as a subscript. Painting reads the same index together with m_mouseLocation,
 * which presses and moves keep up to date.
 */
#include "TSGraphicView.h"

#include "TSBezierPathElement.h"
#include "TSDisplaySlide.h"
#include "TSGraphicsContext.h"
#include "TSPoint.h"
#include "TSUndoManager.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

Q_DECLARE_LOGGING_CATEGORY(lcGraphicView)

// The pen tool (drawing mode 1) and the editing of a path's points in
// selection mode. A control point drawn out by dragging mirrors the
// opposite one of the same anchor.

namespace {
// On macOS Qt reports the Control key as MetaModifier and the Command key as ControlModifier,
// hence the test for Meta here.
bool controlHeld(Qt::KeyboardModifiers m) { return m & Qt::MetaModifier; }

// Point reflection through the anchor: with the anchor at (10, 10) and p at (13, 14) the result is
// (7, 6). Handles set this way lie on one line through the anchor, so the curve passes it without
// a corner.
QPointF mirrored(const QPointF& anchor, const QPointF& p) { return anchor - (p - anchor); }

const QColor lightGrey(0xd3, 0xd3, 0xd3);
} // namespace

// Moves the selected point, or one of its control points, from q to p, and returns false when
// nothing could be moved. Handles travel by the difference p - q while the anchor is set to p
// itself, so q has to be the anchor's position before the move or the handles shift relative to
// it.
bool TSGraphicView::moveBezierPathToPoint(const QPointF& p, const QPointF& q)
{
    const auto path = m_editingPath;
    if (!path)
        return false;
    const QPointF d = p - q;
    const auto points = path->points();
    const bool valid = m_selectedBezierPathPointIndex != NSNotFound && m_selectedBezierPathPointIndex >= 0
                       && m_selectedBezierPathPointIndex < points.size();
    if (m_drawingMode != 0) {
        if (points.size() < 2 || !valid)
            return false;
        const auto& s = points[m_selectedBezierPathPointIndex];
        // A missing front handle starts on the anchor, so that adding d has a base. With the
        // anchor at (10, 10) and d = (5, 0) the front handle lands on (15, 10) and the mirrored
        // one on (5, 10).
        if (!s->hasFrontControlPoint())
            s->setFrontControlPoint(s->point());
        s->setFrontControlPoint(s->frontControlPoint() + d);
        s->setBehindControlPoint(mirrored(s->point(), s->frontControlPoint()));
        path->constructFromPoints();
        setNeedsDisplay();
        return true;
    }
    if (!valid)
        return false;
    // Taken before any point changes, because the area the path is about to leave must be
    // repainted too.
    const QRectF old = path->drawingBounds();
    if (!path->isCircle()) {
        const auto& s = points[m_selectedBezierPathPointIndex];
        if (s->frontControlPointSelected()) {
            s->setFrontControlPoint(p);
        } else if (s->behindControlPointSelected()) {
            s->setBehindControlPoint(p);
        } else {
            // Both handles go along with the anchor, so the curve keeps its form around the point.
            // A handle that doesn't exist is not created.
            if (s->hasBehindControlPoint())
                s->setBehindControlPoint(s->behindControlPoint() + d);
            if (s->hasFrontControlPoint())
                s->setFrontControlPoint(s->frontControlPoint() + d);
            s->setPoint(p);
        }
        path->constructFromPoints();
    }
    // A rectangle with neither width nor height gives no usable area to invalidate, so the whole
    // view is repainted instead.
    if (old.isNull()) {
        qCInfo(lcGraphicView, "*** %s Couldn't find a valid rect. Redrawing the whole view", Q_FUNC_INFO);
        setNeedsDisplay();
    } else {
        // Covers the old and the shifted place plus 10 units for strokes and markers. Bounds of
        // (0, 0) to (100, 50) moved by (20, 0) give (-10, -10) to (130, 60).
        setNeedsDisplayInRect(old.united(old.translated(d)).adjusted(-10, -10, 10, 10));
    }
    return true;
}

// Deals with multiple clicks first, then with the pen, and last with plain point selection. With
// the pen, a repeated click while a path is being edited ends it before another point can be
// added.
void TSGraphicView::bezierPathMouseDown(QMouseEvent* event, const std::shared_ptr<TSShapeElement>& clicked,
                                        bool usingPenTool, int clickCount)
{
    m_mouseLocation = slidePointForWidgetPoint(event->position());
    if (m_editingPath) {
        if (usingPenTool && clickCount > 1) {
            closePath();
            return;
        }
    } else if (clickCount > 1) {
        // A double click with nothing being drawn returns to selection mode.
        setEditingPath(std::dynamic_pointer_cast<TSBezierPathElement>(clicked));
        setDrawingMode(0);
        return;
    }
    if (usingPenTool) {
        if (!m_editingPath) {
            if (!m_currentSlide)
                return;
            auto path = TSBezierPathElement::path();
            path->setSlide(m_currentSlide);
            m_currentSlide->insertDisplayElements({path}, TSIndexSet(0));
            setEditingPath(path);
        }
        const auto path = m_editingPath;
        // Tracking is stopped while the points change and taken up again at the end of this
        // branch.
        stopCursorTrackingGraphic(path.get());
        qsizetype index = NSNotFound;
        const auto near = path->pointNearLocation(m_mouseLocation, &index);
        // This list is a snapshot: points.size() below is still the count before the insertion,
        // which makes it the append position.
        const auto points = path->points();
        // A click near the first point finishes the path, unless that point is the selected one.
        // After four points index 3 is selected and a hit on index 0 ends the drawing; with a
        // single point both are 0, so a second point is added instead.
        if (near && !points.isEmpty() && near == points.first() && index != m_selectedBezierPathPointIndex) {
            closePath();
        } else {
            auto point = std::make_shared<TSPoint>(m_mouseLocation);
            point->setParentPath(path.get());
            qCDebug(lcGraphicView, "create new point");
            const bool valid = m_selectedBezierPathPointIndex != NSNotFound && m_selectedBezierPathPointIndex >= 0
                               && m_selectedBezierPathPointIndex < points.size();
            // In a closed path the new point goes in at the selected index and the index stays as
            // it is. Otherwise it is appended and becomes the selection: with three points it goes
            // in at 3, and index 3 is then selected.
            if (valid && path->isClosed()) {
                path->_addPointsObject(point, m_selectedBezierPathPointIndex);
            } else {
                path->_addPointsObject(point, points.size());
                m_selectedBezierPathPointIndex = path->points().size() - 1;
            }
            path->constructFromPoints();
            setNeedsDisplay();
        }
        // closePath() above may have ended the editing, so the member is tested again rather than
        // the local copy.
        if (m_editingPath)
            startCursorTrackingGraphic(m_editingPath);
        return;
    }
    if (m_editingPath) {
        // Cleared first, so a press away from the points, or on a locked path, ends with no
        // selection.
        m_selectedBezierPathPointIndex = NSNotFound;
        qsizetype index = NSNotFound;
        if (m_editingPath->pointNearLocation(m_mouseLocation, &index) && !m_editingPath->isLocked()) {
            m_selectedBezierPathPointIndex = index;
            qCDebug(lcGraphicView, "selected point: %ld", long(index));
            setNeedsDisplay();
        }
    }
}

void TSGraphicView::closePath()
{
    setDrawingMode(0, false);
    setEditingPath(nullptr);
}

// Prepares the state for a possible drag. With Control held and a point selected, the press bends
// the curve at that point; otherwise it selects whatever point lies near the pointer, or none.
void TSGraphicView::bezierMouseDown(QMouseEvent* event)
{
    m_mouseStartPoint = slidePointForWidgetPoint(event->position());
    m_dragged = false;
    m_pointWasSelected = false;
    const auto path = m_editingPath;
    if (!path)
        return;
    const auto points = path->points();
    const bool valid = m_selectedBezierPathPointIndex != NSNotFound && m_selectedBezierPathPointIndex >= 0
                       && m_selectedBezierPathPointIndex < points.size();
    if (controlHeld(event->modifiers()) && valid && path->canContainArc()) {
        qCDebug(lcGraphicView, "Action: %s", "Create Arc");
        const auto& s = points[m_selectedBezierPathPointIndex];
        // The pointer becomes the front handle and its mirror the one behind, the same assignment
        // that drawBezierPath() previews while Control is held.
        s->setFrontControlPoint(m_mouseStartPoint);
        s->setBehindControlPoint(mirrored(s->point(), m_mouseStartPoint));
        path->constructFromPoints();
    } else {
        qsizetype index = NSNotFound;
        const bool found = path->pointNearLocation(m_mouseStartPoint, &index) != nullptr;
        m_selectedBezierPathPointIndex = found ? index : NSNotFound;
        m_pointWasSelected = found;
    }
    setNeedsDisplay();
}

QRectF TSGraphicView::editedPathControlBounds() const
{
    if (!m_editingPath)
        return QRectF();
    // The control point rectangle encloses the handles as well as the curve, and may be larger
    // than the curve itself. The 30 units around it leave room for markers and pen widths.
    return m_editingPath->rotationAffineTransform().map(m_editingPath->bezierPath()).controlPointRect().adjusted(-30, -30, 30, 30);
}

void TSGraphicView::bezierMouseDragged(QMouseEvent* event, bool)
{
    const auto path = m_editingPath;
    if (!path)
        return;
    const auto points = path->points();
    if (m_selectedBezierPathPointIndex == NSNotFound || m_selectedBezierPathPointIndex < 0
        || m_selectedBezierPathPointIndex >= points.size())
        return;
    m_dragged = true;
    // The undo step is registered once, before the first change, so one undo takes back the whole
    // drag and not a single mouse step. The points are duplicated because the drag alters the
    // originals in place; a list of the same pointers would hold the moved positions.
    if (!m_pointUndoRegistered) {
        openDragUndoGroup();
        if (TSUndoManager* undo = undoManager()) {
            QList<std::shared_ptr<TSPoint>> copies;
            for (const auto& point : points)
                copies.append(point->duplicate());
            undo->registerUndo<TSBezierPathElement>(path, [copies](TSBezierPathElement& p) { p.setPoints(copies); });
        }
        m_pointUndoRegistered = true;
    }
    const QPointF m = slidePointForWidgetPoint(event->position());
    autoscroll(event);
    // Invalidated here for the old shape and again after the rebuild for the new one, since a
    // handle may swing far out of the earlier bounds.
    setNeedsDisplayInRect(editedPathControlBounds());
    const auto& s = points[m_selectedBezierPathPointIndex];
    if (m_drawingMode != 0) {
        if (!s->hasFrontControlPoint())
            s->setFrontControlPoint(s->point());
        // While drawing, the anchor stays put and the pointer pulls out its handles; in selection
        // mode the point itself is moved.
        s->setFrontControlPoint(m);
        s->setBehindControlPoint(mirrored(s->point(), m));
    } else {
        path->movePointAtIndex(m_selectedBezierPathPointIndex, m);
    }
    path->constructFromPoints();
    setNeedsDisplayInRect(editedPathControlBounds());
}

void TSGraphicView::bezierMouseMoved(QMouseEvent* event)
{
    m_mouseLocation = slidePointForWidgetPoint(event->position());
    if (m_editingPath && !m_editingPath->points().isEmpty()) {
        qsizetype index = NSNotFound;
        if (m_editingPath->pointNearLocation(m_mouseLocation, &index))
            setCanvasCursor(QCursor(Qt::PointingHandCursor));
        else
            setCanvasCursor(QCursor(m_drawingMode != 0 ? Qt::CrossCursor : Qt::ArrowCursor));
    }
    // The rubber band follows the pointer.
    setNeedsDisplay();
}

void TSGraphicView::bezierMouseUp()
{
    if (m_dragged) {
        if (m_editingPath)
            m_editingPath->setDraggingBounds(false);
        // drawBezierPath() leaves out the preview as long as this flag is set, so it must be false
        // before the next paint.
        m_dragged = false;
    }
    if (m_drawingMode != 0 || m_editingPath)
        setNeedsDisplay();
}

void TSGraphicView::drawBezierPath(QPainter& painter)
{
    const auto path = m_editingPath;
    if (!path || path->points().isEmpty())
        return;
    // Markers and handles are drawn during a drag as well; what follows is the preview for an idle
    // pointer.
    constructPath(painter, *path);
    if (m_dragged)
        return;
    const auto points = path->points();
    const double m = currentMagnificationFactor();
    const qsizetype sel = m_selectedBezierPathPointIndex;
    const bool valid = sel != NSNotFound && sel >= 0 && sel < points.size();
    const bool control = controlHeld(m_modifiers);
    painter.save();
    painter.setTransform(path->rotationAffineTransform(), true);
    painter.setBrush(Qt::NoBrush);
    if (m_drawingMode != 0 && !control) {
        QPainterPath preview;
        if (valid) {
            const auto& s = points[sel];
            preview.moveTo(s->point());
            if (s->hasFrontControlPoint())
                preview.cubicTo(s->frontControlPoint(), s->frontControlPoint(), m_mouseLocation);
            else
                preview.lineTo(m_mouseLocation);
            // In a closed path a new point goes in at the selected index, between the previous
            // point and the selected one, so both future neighbours are joined to the pointer. For
            // index 0 of 4 the previous point is 3.
            if (path->isClosed()) {
                const auto& previous = points[sel == 0 ? points.size() - 1 : sel - 1];
                preview.moveTo(previous->point());
                preview.lineTo(m_mouseLocation);
            }
        }
        painter.setPen(QPen(path->strokeColor(), 3 / m));
        painter.drawPath(preview);
    } else if (control && m_drawingMode == 0 && points.size() > 1 && valid) {
        const auto& s = points[sel];
        const QPointF mirror = mirrored(s->point(), m_mouseLocation);
        const auto& r = points[sel == 0 ? points.size() - 1 : sel - 1];
        painter.setPen(QPen(path->strokeColor(), 3 / m));
        QPainterPath arc;
        arc.moveTo(r->point());
        // A neighbour without a handle lends none to the segment, so the selected point's handle
        // fills both control positions.
        arc.cubicTo(r->hasFrontControlPoint() ? r->frontControlPoint() : mirror, mirror, s->point());
        if (path->isClosed()) {
            const auto& n = points[sel == points.size() - 1 ? 0 : sel + 1];
            arc.moveTo(s->point());
            arc.cubicTo(m_mouseLocation, n->hasBehindControlPoint() ? n->behindControlPoint() : m_mouseLocation, n->point());
        }
        painter.drawPath(arc);
        painter.setPen(QPen(lightGrey, 2 / m));
        painter.drawLine(m_mouseLocation, s->point());
        painter.drawLine(mirror, s->point());
        TSBezierPathElement::drawCircleAtPoint(&painter, m_mouseLocation, Qt::white, lightGrey, m);
        TSBezierPathElement::drawCircleAtPoint(&painter, mirror, Qt::white, lightGrey, m);
    }
    painter.restore();
}

// Draws markers and handle lines over a path without changing its points. For a path other than
// the edited one no point counts as selected.
void TSGraphicView::constructPath(QPainter& painter, TSBezierPathElement& path)
{
    const auto points = path.points();
    if (points.isEmpty())
        return;
    const double m = currentMagnificationFactor();
    const bool editing = m_editingPath.get() == &path;
    const qsizetype sel = editing ? m_selectedBezierPathPointIndex : NSNotFound;
    painter.save();
    painter.setTransform(path.rotationAffineTransform(), true);
    painter.setBrush(Qt::NoBrush);

    // The element draws its own outline; here go the markers and handle lines.
    QList<QPointF> controls;
    QList<QLineF> handleLines;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const auto& s = points[i];
        const auto& r = points[i == 0 ? points.size() - 1 : i - 1];
        // No range check is needed: NSNotFound or an outdated index matches no i, and all points
        // then get the plain marker.
        if (i == sel) {
            const auto& n = points[i == points.size() - 1 ? 0 : i + 1];
            auto line = [&](const QPointF& from, const QPointF& to) {
                handleLines.append(QLineF(from, to));
                controls.append(from);
            };
            // Four handles shape the two segments that meet at the selected point: its own two,
            // the next point's behind handle and the previous point's front handle.
            if (s->hasFrontControlPoint())
                line(s->frontControlPoint(), s->point());
            if (n->hasBehindControlPoint())
                line(n->behindControlPoint(), n->point());
            if (r->hasFrontControlPoint())
                line(r->frontControlPoint(), r->point());
            if (s->hasBehindControlPoint())
                line(s->behindControlPoint(), s->point());
        }
    }
    // Lines are painted before the circles, so that the markers cover the line ends.
    painter.setPen(QPen(lightGrey, 2 / m));
    for (const QLineF& line : handleLines)
        painter.drawLine(line);
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == sel) {
            for (const QPointF& c : controls)
                TSBezierPathElement::drawCircleAtPoint(&painter, c, Qt::white, lightGrey, m);
            TSBezierPathElement::drawCircleAtPoint(&painter, points[i]->point(), Qt::white, Qt::red, m);
        } else {
            TSBezierPathElement::drawCircleAtPoint(&painter, points[i]->point(), Qt::red, Qt::black, m);
        }
    }
    painter.restore();
}
