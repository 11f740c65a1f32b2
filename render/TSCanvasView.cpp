/*
 * Shows a list of shape elements and lets the user select, move, resize and rotate them and pull
 * guidelines out of the rulers. A left press is hit-tested and picks one tracking mode; mouse
 * moves feed that mode, and endTracking() closes it together with the undo group opened at the
 * press. Elements come from the data source and the selection from its delegate, asked afresh at
 * each use, so an index fits only the list just fetched. Geometry is in canvas units: events are
 * converted from widget pixels on the way in, repaint rects on the way out. Ruler callbacks share
 * the tracking state.
 */
#include "TSCanvasView.h"

#include "TSCursors.h"
#include "TSGraphicsContext.h"
#include "TSKeyEvent.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSRulerMarkerStore.h"
#include "TSUserDefaults.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
const QString rulersVisibleKey = QStringLiteral("TSLastRulersVisible");

QColor guidelineColor() { return QColor::fromRgbF(0.4f, 0.8f, 1.0f, 1.0f); }

// Rounds up to whole canvas units, so that a drag moves elements in whole steps.
QPointF ceilPoint(const QPointF& p) { return QPointF(std::ceil(float(p.x())), std::ceil(float(p.y()))); }

using TSLocalized::L;
} // namespace

TSCanvasView::TSCanvasView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without mouse tracking Qt sends moves only while a button is down, and the cursor would not
    // change over handles.
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so drawBackgroundInRect() has to fill the
    // whole dirty rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(m_boundsSize.toSize());
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("canvasMenu"));
    QAction* rulers = m_contextMenu->addAction(L("TS_SHOW_RULERS", "Show Rulers"), this, [this] { showOrHideRulers(); });
    rulers->setObjectName(QStringLiteral("showOrHideRulers"));
    // The text and the enabled state are set each time the menu opens, as the rulers may have been
    // switched elsewhere. Without an enclosing scroll view there are no rulers to show and the
    // action is disabled.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this, rulers] {
        rulers->setText(rulersVisible() ? L("TS_HIDE_RULERS", "Hide Rulers") : L("TS_SHOW_RULERS", "Show Rulers"));
        rulers->setEnabled(enclosingScrollView() != nullptr);
    });
}

TSCanvasView::~TSCanvasView()
{
    // A view destroyed in the middle of a drag still closes its undo group, so that
    // beginUndoGrouping() and endUndoGrouping() stay paired.
    if (m_undoGroupOpen && m_trackingUndoManager)
        m_trackingUndoManager->endUndoGrouping();
}

void TSCanvasView::setDataSource(TSCanvasDataSource* dataSource)
{
    m_dataSource = dataSource;
    // The two colours are read here and not at each paint, so a changed canvas colour shows only
    // after the source is set again. A null source keeps the last colours.
    if (dataSource) {
        m_backgroundColor = dataSource->canvasColor();
        m_handleBarColor = TSUIColor::contrastingBlackOrWhiteColor(m_backgroundColor);
    }
    setNeedsDisplay();
}

void TSCanvasView::setBoundsSize(const QSizeF& size)
{
    // An empty size is refused because painting and widgetRectForUnitRect() divide by it. Only the
    // coordinate system changes here; the widget keeps its size in pixels.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_boundsSize = size;
    setNeedsDisplay();
}

// ---------------------------------------------------------------- geometry

QPointF TSCanvasView::unitPointForWidgetPoint(const QPointF& point) const
{
    // Canvas units per widget pixel. With bounds 1920 wide in a widget 960 wide the factor is 2,
    // so widget x 100 becomes canvas x 200. A widget without width or height uses factor 1 and
    // avoids a division by zero.
    const double sx = width() > 0 ? m_boundsSize.width() / width() : 1;
    const double sy = height() > 0 ? m_boundsSize.height() / height() : 1;
    return QPointF(point.x() * sx, point.y() * sy);
}

QRectF TSCanvasView::widgetRectForUnitRect(const QRectF& rect) const
{
    // The inverse factor of unitPointForWidgetPoint(): with bounds 1920 wide and a widget 960
    // wide, a rect at x 200, width 100 becomes x 100, width 50.
    const double sx = width() / m_boundsSize.width();
    const double sy = height() / m_boundsSize.height();
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

TSMagnifyingScrollView* TSCanvasView::enclosingScrollView() const
{
    // Climbs the whole parent chain, since a scroll area puts a viewport widget between itself and
    // its content. Null means that the canvas stands alone: magnification counts as 1 and there
    // are no rulers.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<TSMagnifyingScrollView*>(w))
            return scroll;
    return nullptr;
}

double TSCanvasView::currentMagnificationFactor() const
{
    const TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->magnification() : 1.0;
}

TSUndoManager* TSCanvasView::undoManager() const { return m_dataSource ? m_dataSource->undoManager() : nullptr; }

QList<std::shared_ptr<TSShapeElement>> TSCanvasView::elements() const
{
    return m_dataSource ? m_dataSource->canvasElements() : QList<std::shared_ptr<TSShapeElement>>();
}

TSIndexSet TSCanvasView::selection() const
{
    return m_selectionDelegate ? m_selectionDelegate->selectionIndexes() : TSIndexSet();
}

QList<std::shared_ptr<TSShapeElement>> TSCanvasView::selectedGraphics() const
{
    const auto all = elements();
    QList<std::shared_ptr<TSShapeElement>> selected;
    // The selection may be older than the element list, so indexes past its end and null entries
    // are left out. The result follows the order of the index set.
    for (qsizetype i : selection())
        if (i < all.size() && all[i])
            selected.append(all[i]);
    return selected;
}

// ---------------------------------------------------------------- drawing

void TSCanvasView::setNeedsDisplayInRect(const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // The pending region is in canvas units while update() takes widget pixels. The extra pixel on
    // each side covers rounding and smoothed edges, which would otherwise leave traces.
    m_pending += rect.toAlignedRect();
    update(widgetRectForUnitRect(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TSCanvasView::setNeedsDisplay()
{
    m_pending += bounds().toAlignedRect();
    update();
}

QRegion TSCanvasView::takePendingDisplayRegion()
{
    // Hands over the region collected since the last call or the last paint, and starts a new one.
    QRegion region = m_pending;
    m_pending = QRegion();
    return region;
}

void TSCanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double sx = width() / m_boundsSize.width();
    const double sy = height() / m_boundsSize.height();
    painter.scale(sx, sy);
    int drawn = 0;
    // Each rect of the exposed region is drawn on its own, converted back to canvas units because
    // the painter is already scaled. The clip keeps one pass from painting over the others.
    for (const QRect& r : event->region()) {
        const QRectF dirty(r.x() / sx, r.y() / sy, r.width() / sx, r.height() / sy);
        painter.save();
        painter.setClipRect(dirty);
        drawRect(painter, dirty);
        painter.restore();
        // drawRect() sets the count to zero at its start, so the sum has to be kept here. An
        // element that touches two dirty rects is counted twice.
        drawn += m_lastDrawnCount;
    }
    m_lastDrawnCount = drawn;
    m_pending = QRegion();
}

void TSCanvasView::drawRect(QPainter& painter, const QRectF& dirty)
{
    // The order of the calls is the stacking order: background, elements, selection handles,
    // marquee, and guidelines on top.
    m_lastDrawnCount = 0;
    drawBackgroundInRect(painter, dirty);
    drawContentInRect(painter, dirty);
    drawSelectionHandles(painter, dirty);
    drawMarquee(painter);
    drawGuidelines(painter);
}

void TSCanvasView::drawBackgroundInRect(QPainter& painter, const QRectF& rect)
{
    painter.fillRect(rect, m_backgroundColor);
    if (!m_dataSource)
        return;
    const QImage background = m_dataSource->canvasBackgroundImage();
    if (!background.isNull()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        // The image is stretched over the whole canvas, whatever its own size or proportions; the
        // clip set in paintEvent() limits what is really painted.
        painter.drawImage(bounds(), background, QRectF(background.rect()));
        painter.restore();
    }
}

void TSCanvasView::drawContentInRect(QPainter& painter, const QRectF& rect)
{
    const auto all = elements();
    TSGraphicsContext context(&painter);
    // Runs from the last index to the first, so element 0 is drawn last and lies on top.
    // graphicUnderPoint() searches from 0 upwards to match; change both together.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const auto& element = all[i];
        if (!element || element->isHidden() || !element->drawingBounds().intersects(rect))
            continue;
        context.saveGState();
        element->drawInView(context, this, 0);
        context.restoreGState();
        ++m_lastDrawnCount;
    }
}

void TSCanvasView::drawSelectionHandles(QPainter& painter, const QRectF& rect)
{
    const auto all = elements();
    const TSIndexSet selected = selection();
    // An index past the end means that the selection no longer fits the element list. No handles
    // are drawn then, as all[*it] below would read outside the list.
    if (selected.isEmpty() || selected.lastIndex() >= all.size())
        return;
    TSGraphicsContext context(&painter);
    const double magnification = currentMagnificationFactor();
    const QList<qsizetype> indexes = selected.toList();
    // Backwards for the same reason as the elements: the handles of the frontmost selected element
    // end up on top.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const auto& element = all[*it];
        if (!element || element->isHidden() || !element->drawingBounds().intersects(rect))
            continue;
        context.saveGState();
        element->applyRotation(context);
        // One device pixel, on the pixel grid.
        QPen pen(m_handleBarColor, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Taken after applyRotation(), so it includes the element's rotation as well as the canvas
        // scale.
        const QTransform t = painter.deviceTransform();
        const QRectF device = t.mapRect(element->bounds());
        // Moves each edge to the centre of a device pixel, where a one-pixel line stays sharp: a
        // left edge at 10.3 goes to 10.5 and a right edge at 50.8 to 50.5. The rect is then mapped
        // back, because the painter still applies its transform.
        const QRectF aligned(QPointF(std::floor(device.left()) + 0.5, std::floor(device.top()) + 0.5),
                             QPointF(std::floor(device.right()) + 0.5, std::floor(device.bottom()) + 0.5));
        painter.drawRect(t.inverted().mapRect(aligned));
        // Restored before the handles are drawn, so drawHandlesInView() starts without the
        // rotation applied above.
        context.restoreGState();
        element->drawHandlesInView(context, this, magnification);
        ++m_lastDrawnCount;
    }
}

void TSCanvasView::drawMarquee(QPainter& painter)
{
    // A press on empty canvas starts marquee tracking with a null rect, so nothing shows until the
    // mouse has moved.
    if (m_marquee.isNull())
        return;
    painter.save();
    painter.fillRect(m_marquee, QColor::fromRgbF(1, 1, 1, 0.2f));
    QPen pen(Qt::white, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_marquee);
    painter.restore();
}

// ---------------------------------------------------------------- selection and hit tests

std::shared_ptr<TSShapeElement> TSCanvasView::graphicUnderPoint(const QPointF& point, qsizetype* index,
                                                                bool* isSelected, int* handle) const
{
    const auto all = elements();
    const TSIndexSet selected = selection();
    std::shared_ptr<TSShapeElement> candidate;
    qsizetype candidateIndex = -1;
    bool candidateSelected = false;
    int candidateHandle = 0;
    // Finds the frontmost element under the point, but lets a selected element's handle win over
    // contents in front of it. The search therefore goes on after the first hit. With element 0
    // unselected and hit on its contents, and element 3 selected with a handle at the same point,
    // the result is 3 with that handle. Without any hit the index is -1 and the handle 0.
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& element = all[i];
        if (!element || !element->drawingBounds().contains(point))
            continue;
        const bool sel = selected.contains(i);
        // Only a selected element is asked for handles, so a handle above 0 also tells the caller
        // that the element is selected.
        const int h = sel ? element->handleUnderPoint(point, false) : 0;
        if (!candidate) {
            if (h > 0) {
                candidate = element;
                candidateHandle = h;
            } else if (!element->isHidden() && element->isContentsUnderPoint(point)) {
                candidate = element;
                candidateHandle = 0;
            }
            if (candidate) {
                candidateIndex = i;
                candidateSelected = sel;
            }
        } else if (h > 0) {
            candidate = element;
            candidateIndex = i;
            candidateSelected = sel;
            candidateHandle = h;
            break;
        }
    }
    if (index)
        *index = candidateIndex;
    if (isSelected)
        *isSelected = candidateSelected;
    if (handle)
        *handle = candidateHandle;
    return candidate;
}

TSIndexSet TSCanvasView::indexesOfGraphicsIntersectingRect(const QRectF& rect) const
{
    const auto all = elements();
    TSIndexSet set;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->drawingBounds().intersects(rect))
            set.addIndex(i);
    return set;
}

QRectF TSCanvasView::selectedDrawingBounds() const
{
    // The area to repaint for the selection. An empty selection gives a null rect, which
    // setNeedsDisplayInRect() ignores, so callers need not check.
    QRectF r;
    for (const auto& g : selectedGraphics())
        r = r.isNull() ? g->drawingBounds() : r.united(g->drawingBounds());
    return r;
}

QRectF TSCanvasView::selectedBoundingRect() const
{
    // Joins the elements' bounds() and not their drawing bounds; snapping and the ruler lines work
    // on this rect.
    QRectF r;
    for (const auto& g : selectedGraphics())
        r = r.isNull() ? g->bounds() : r.united(g->bounds());
    return r;
}

void TSCanvasView::moveSelectedGraphicsByX(double dx, double dy)
{
    for (const auto& g : selectedGraphics()) {
        // Marked before and after the move: the first call repaints the place the element leaves,
        // the second the place it reaches.
        setNeedsDisplayInRect(g->drawingBounds());
        g->translateByX(dx, dy);
        setNeedsDisplayInRect(g->drawingBounds());
    }
}

void TSCanvasView::deleteSelection()
{
    // The cursor areas of every element go first, so that none stays behind for an element that is
    // being deleted.
    removeAllTrackingAreas();
    if (m_dataSource)
        m_dataSource->deleteSelection(this);
}

// ---------------------------------------------------------------- mouse

void TSCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A drag can still be open here if its release never arrived. Ending it first closes its undo
    // group before a new press overwrites m_trackingUndoManager.
    if (m_tracking != Tracking::None)
        endTracking(true);
    selectAndTrackMouse(unitPointForWidgetPoint(event->position()), event->modifiers());
}

// Turns a press into a selection change and a tracking mode. Empty canvas starts a marquee, a
// handle starts a resize or a rotation, and an element's contents start a move. The move and
// handle modes open an undo group, which endTracking() closes.
void TSCanvasView::selectAndTrackMouse(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    m_pressPoint = point;
    m_pressModifiers = modifiers;
    m_stepped = false;
    const bool extending = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    qsizetype index = -1;
    bool isSelected = false;
    int handle = 0;
    const auto graphic = graphicUnderPoint(point, &index, &isSelected, &handle);
    auto beginGroup = [this] {
        // The manager is remembered, because undoManager() asks the data source each time and that
        // source may change during the drag. The group has to be closed on the manager that opened
        // it.
        m_trackingUndoManager = undoManager();
        if (m_trackingUndoManager) {
            m_trackingUndoManager->beginUndoGrouping();
            m_undoGroupOpen = true;
        }
    };
    if (!graphic) {
        if (!extending) {
            // Has to come before the selection is cleared; afterwards the selected bounds would be
            // null and the old handles would stay on screen.
            setNeedsDisplayInRect(selectedDrawingBounds());
            if (m_selectionDelegate)
                m_selectionDelegate->removeAllSelectionIndexes();
        }
        m_tracking = Tracking::Marquee;
        return;
    }
    setNeedsDisplayInRect(graphic->drawingBounds());
    m_trackedGraphic = graphic;
    // A handle is reported only for an element that is already selected, so the selection is left
    // as it is. Shift or Control on a handle rotates the element; a plain press resizes it.
    if (handle > 0) {
        m_trackedHandle = handle;
        m_startBounds = graphic->bounds();
        beginGroup();
        if (rulersVisible())
            beginEchoingMoveToRulers(m_startBounds);
        if (!extending) {
            const double w = m_startBounds.width(), h = m_startBounds.height();
            const double ratio = h != 0 ? w / h : 0;
            m_aspectRatio = (modifiers & Qt::ShiftModifier) ? ratio : -1;
            m_resizeCenter = QPointF(w / 2, h / 2);
            m_tracking = Tracking::Resize;
        } else {
            m_startAngle = graphic->rotation();
            m_tracking = Tracking::Rotate;
        }
        return;
    }
    if (!extending) {
        // A plain press on an element that is already selected keeps the selection, so that
        // several elements can be dragged together. On an unselected one it replaces the
        // selection.
        if (!isSelected) {
            setNeedsDisplayInRect(selectedDrawingBounds());
            if (m_selectionDelegate)
                m_selectionDelegate->setSelectionIndexes(TSIndexSet(index));
        }
    } else if (isSelected) {
        // Shift or Control on a selected element's contents only takes it out of the selection. No
        // tracking starts and no undo group is opened.
        if (m_selectionDelegate)
            m_selectionDelegate->removeSelectionIndexes(TSIndexSet(index));
        setNeedsDisplayInRect(selectedDrawingBounds());
        m_trackedGraphic.reset();
        return;
    } else if (m_selectionDelegate) {
        m_selectionDelegate->addSelectionIndexes(TSIndexSet(index));
    }
    // All selected elements move with the mouse.
    m_movedGraphics = selectedGraphics();
    // Rounded in the same way as trackMove() rounds, so the two can be compared. A press at 10.2
    // is kept as 11, and a move to 10.9 also gives 11, which is no movement.
    m_lastPoint = ceilPoint(point);
    beginGroup();
    if (rulersVisible())
        beginEchoingMoveToRulers(selectedBoundingRect());
    m_tracking = Tracking::Move;
}

void TSCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = unitPointForWidgetPoint(event->position());
    // Moves without the left button only update the cursor, even if a tracking mode is still set
    // because its release was lost.
    if (m_tracking == Tracking::None || !(event->buttons() & Qt::LeftButton)) {
        cursorUpdate(point, event->modifiers());
        return;
    }
    // Scrolls first, so that the canvas follows a drag that leaves the visible part.
    autoscroll(event->position());
    switch (m_tracking) {
    case Tracking::Marquee: trackMarquee(point); break;
    case Tracking::Move: trackMove(point); break;
    case Tracking::Resize: trackResize(point); break;
    case Tracking::Rotate: trackRotate(point); break;
    case Tracking::NewMarker: trackNewMarker(point); break;
    case Tracking::None: break;
    }
}

void TSCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_tracking == Tracking::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    endTracking(false);
}

void TSCanvasView::hideEvent(QHideEvent* event)
{
    // A hidden widget may not see the release of the button, so the drag ends here and its undo
    // group does not stay open.
    if (m_tracking != Tracking::None)
        endTracking(true);
    QWidget::hideEvent(event);
}

void TSCanvasView::endTracking(bool)
{
    // The mode is cleared before the clean-up, so calls made from here already see the canvas as
    // idle. The elements keep the state of the last tracking step; nothing is moved back.
    const Tracking tracking = m_tracking;
    m_tracking = Tracking::None;
    switch (tracking) {
    case Tracking::Marquee:
        // The margin of 2 units matches trackMarquee() and takes in the outline, which lies partly
        // outside the rect.
        setNeedsDisplayInRect(m_marquee.adjusted(-2, -2, 2, 2));
        m_marquee = QRectF();
        break;
    case Tracking::Move:
        hideDynamicGuidelines();
        if (rulersVisible())
            stopEchoingMoveToRulers();
        // The cursor areas were computed from the old positions and are not updated during the
        // drag, so they are made again for each element that took part.
        for (const auto& g : m_movedGraphics)
            updateCursorTrackingAreasForGraphic(g);
        setNeedsDisplayInRect(selectedDrawingBounds());
        break;
    case Tracking::Resize:
    case Tracking::Rotate:
        if (rulersVisible())
            stopEchoingMoveToRulers();
        if (m_trackedGraphic)
            updateCursorTrackingAreasForGraphic(m_trackedGraphic);
        setNeedsDisplayInRect(selectedDrawingBounds());
        break;
    case Tracking::NewMarker:
    case Tracking::None: break;
    }
    m_movedGraphics.clear();
    m_trackedGraphic.reset();
    // Comes last, after all tracking state has been used. A marquee or a new guideline opened no
    // group, and the flag keeps endUndoGrouping() from being called for those.
    if (m_undoGroupOpen && m_trackingUndoManager)
        m_trackingUndoManager->endUndoGrouping();
    m_undoGroupOpen = false;
    m_trackingUndoManager = nullptr;
}

void TSCanvasView::autoscroll(const QPointF& widgetPoint)
{
    if (TSMagnifyingScrollView* scroll = enclosingScrollView())
        scroll->ensureVisible(int(widgetPoint.x()), int(widgetPoint.y()), 0, 0);
}

void TSCanvasView::trackMarquee(const QPointF& point)
{
    // The old marquee is marked before m_marquee changes; the last line of this method marks the
    // new one.
    setNeedsDisplayInRect(m_marquee.adjusted(-2, -2, 2, 2));
    // The drag may go in any direction, so the corner is the smaller coordinate of each axis and
    // the size is the absolute difference.
    const QRectF rect(QPointF(std::min(m_pressPoint.x(), point.x()), std::min(m_pressPoint.y(), point.y())),
                      QSizeF(std::fabs(point.x() - m_pressPoint.x()), std::fabs(point.y() - m_pressPoint.y())));
    if (rect == m_marquee)
        return;
    // Rounded outwards to whole units. A drag from (10.2, 10.7) to (20.5, 15) gives a rect from
    // (10, 10) to (21, 15).
    m_marquee = QRectF(rect.toAlignedRect());
    // Called on both sides of the selection change, since it reads the current selection: first
    // for elements that may lose their handles, then for those that gain them.
    setNeedsDisplayInRect(selectedDrawingBounds());
    if (m_selectionDelegate)
        m_selectionDelegate->setSelectionIndexes(indexesOfGraphicsIntersectingRect(m_marquee));
    setNeedsDisplayInRect(selectedDrawingBounds());
    setNeedsDisplayInRect(m_marquee.adjusted(-2, -2, 2, 2));
}

// Moves the selection by the rounded mouse distance plus the corrections that pull its centre or
// edges onto guidelines. m_lastPoint holds the point the selection has really reached, snapping
// included, so each step is measured from there.
void TSCanvasView::trackMove(const QPointF& point)
{
    const QPointF q = ceilPoint(point);
    const QPointF d = q - m_lastPoint;
    // Small jitter after a press does not move anything. m_lastPoint stays where it was, so a slow
    // drag adds up and starts once one axis reaches 2 units. After that first step single units
    // count as well.
    if (!m_stepped && std::fabs(d.x()) < 2 && std::fabs(d.y()) < 2)
        return;
    m_stepped = true;
    // The place the selection would take without snapping; the elements themselves have not moved
    // yet.
    const QRectF r = selectedBoundingRect().translated(d);
    const QPointF c = r.center();
    // Guidelines lit by the previous step are switched off first, then those near the new place
    // are switched on.
    hideDynamicGuidelines();
    showVerticalRulerGuidelinesWithinTriggerDistanceOfPoint(QPointF(c.x(), r.top()));
    showCenterGuidelinesWithinTriggerDistanceOfPoint(c);
    showHorizontalRulerGuidelinesWithinTriggerDistanceOfPoint(QPointF(r.left(), c.y()));
    showHorizontalRulerGuidelinesWithinTriggerDistanceOfPoint(QPointF(r.right(), c.y()));
    showVerticalRulerGuidelinesWithinTriggerDistanceOfPoint(QPointF(c.x(), r.bottom()));

    // The corrections add up, as both edges of an axis may snap.
    QPointF correction = pointBySnappingPointToCenterGuidelines(c) - c;
    correction.rx() += pointBySnappingPointToHorizontalRulerGuidelines(QPointF(r.left(), c.y())).x() - r.left();
    correction.rx() += pointBySnappingPointToHorizontalRulerGuidelines(QPointF(r.right(), c.y())).x() - r.right();
    correction.ry() += pointBySnappingPointToVerticalRulerGuidelines(QPointF(c.x(), r.top())).y() - r.top();
    correction.ry() += pointBySnappingPointToVerticalRulerGuidelines(QPointF(c.x(), r.bottom())).y() - r.bottom();
    // Suppose m_lastPoint.x is 100, q.x is 104 and the moved centre falls 1 unit short of a centre
    // guideline within trigger distance. The correction is 1, so n.x is 105 and the step is 5. If
    // the mouse then reaches 106, the correction is -1, n.x is 105 again and the selection stays
    // on the guideline.
    const QPointF n = q + correction;
    if (n != m_lastPoint) {
        const QPointF step = n - m_lastPoint;
        moveSelectedGraphicsByX(step.x(), step.y());
        if (rulersVisible())
            continueEchoingMoveToRulers(selectedBoundingRect());
    }
    m_lastPoint = n;
}

void TSCanvasView::trackResize(const QPointF& point)
{
    if (!m_trackedGraphic)
        return;
    // The horizontal ruler's markers change only x and the vertical ruler's only y, so nesting the
    // two calls snaps both axes.
    QPointF p = pointBySnappingPointToVerticalRulerGuidelines(pointBySnappingPointToHorizontalRulerGuidelines(point));
    // Drops the fraction, so that a handle moves to whole units.
    p = QPointF(std::trunc(p.x()), std::trunc(p.y()));
    setNeedsDisplayInRect(m_trackedGraphic->drawingBounds());
    const bool shift = m_pressModifiers & Qt::ShiftModifier;
    const bool option = m_pressModifiers & Qt::AltModifier;
    const double ratio = m_startBounds.height() != 0 ? m_startBounds.width() / m_startBounds.height() : 0;
    // The element returns the handle to go on with, and it has to be stored, since the next mouse
    // move passes it back in.
    if (shift && option)
        m_trackedHandle = m_trackedGraphic->resizeByMovingHandlePreservingAspectRatioWithCenter(m_trackedHandle, p, ratio,
                                                                                              m_resizeCenter);
    else if (option)
        m_trackedHandle = m_trackedGraphic->resizeByMovingHandleWithCenter(m_trackedHandle, p, m_resizeCenter);
    else
        m_trackedHandle = m_trackedGraphic->resizeByMovingHandle(m_trackedHandle, p, m_aspectRatio);
    setNeedsDisplayInRect(m_trackedGraphic->drawingBounds());
    if (rulersVisible())
        continueEchoingMoveToRulers(m_trackedGraphic->bounds());
}

void TSCanvasView::trackRotate(const QPointF& point)
{
    if (!m_trackedGraphic)
        return;
    const QPointF p =
        pointBySnappingPointToVerticalRulerGuidelines(pointBySnappingPointToHorizontalRulerGuidelines(point));
    setNeedsDisplayInRect(m_trackedGraphic->drawingBounds());
    // Gets the press point and the rotation at the press at every move, so the new angle does not
    // depend on the steps in between.
    m_trackedGraphic->rotateToPoint(p, m_pressPoint, m_startAngle, m_pressModifiers & Qt::ShiftModifier);
    setNeedsDisplayInRect(m_trackedGraphic->drawingBounds());
    if (rulersVisible())
        continueEchoingMoveToRulers(m_startBounds);
}

// ---------------------------------------------------------------- keys and menus

void TSCanvasView::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped because it can come with arrow keys, and the exact comparisons
    // with the modifiers below would then fail.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int code = TSKeyCodeForQtKey(event->key());
    // A modifier pressed alone is no key of its own.
    const int key = event->key();
    if (key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Any key pressed together with Alt posts the notification and is then passed on to the base
    // class, so the arrow and delete handling below is not reached.
    if (mods & Qt::AltModifier) {
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseEditor"));
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift and an arrow key move the selection by 50 units. The codes 123 to 126 stand for left,
    // right, down and up; y grows downwards, so down is +50.
    if (mods == Qt::ShiftModifier && code >= 123 && code <= 126) {
        switch (code) {
        case 123: moveSelectedGraphicsByX(-50, 0); break;
        case 124: moveSelectedGraphicsByX(50, 0); break;
        case 125: moveSelectedGraphicsByX(0, 50); break;
        case 126: moveSelectedGraphicsByX(0, -50); break;
        }
        return;
    }
    if (mods == Qt::NoModifier) {
        switch (code) {
        case 123: moveLeft(); return;
        case 124: moveRight(); return;
        case 125: moveDown(); return;
        case 126: moveUp(); return;
        default: break;
        }
        if (event->key() == Qt::Key_Backspace) {
            deleteBackward();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            deleteForward();
            return;
        }
    }
    // The base class ignores the event, which lets Qt offer the key to the parent widget. The keys
    // handled above return earlier and stop here.
    QWidget::keyPressEvent(event);
}

void TSCanvasView::contextMenuEvent(QContextMenuEvent* event) { m_contextMenu->popup(event->globalPos()); }

// ---------------------------------------------------------------- cursors

QCursor TSCanvasView::cursorForHandle(int handle, Qt::KeyboardModifiers modifiers) const
{
    // When no cursor belongs to the handle, the present one is kept. Control is passed on as a
    // flag of its own, as it picks rotation on a handle.
    return TSCursors::cursorForHandle(handle, modifiers & Qt::ControlModifier).value_or(cursor());
}

void TSCanvasView::cursorUpdate(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    QCursor chosen(Qt::ArrowCursor);
    bool chosenArrow = true;
    // Looks for the first tracked element with a handle area under the mouse; without one the
    // arrow is set. Entries whose element no longer exists are skipped and stay in the table until
    // they are removed.
    for (auto it = m_trackingTable.cbegin(); it != m_trackingTable.cend(); ++it) {
        const auto graphic = it->graphic.lock();
        if (!graphic)
            continue;
        const bool inside = std::any_of(it->areas.cbegin(), it->areas.cend(), [&](const QRectF& r) { return r.contains(point); });
        if (!inside)
            continue;
        bool selected = false;
        // The handle areas alone are not enough: the topmost hit has to be a selected element,
        // otherwise the arrow stays.
        if (graphicUnderPoint(point, nullptr, &selected) && selected) {
            m_currentCursorHandle = graphic->handleUnderPoint(point, true);
            chosen = cursorForHandle(m_currentCursorHandle, modifiers);
            chosenArrow = m_currentCursorHandle == 0;
        }
        break;
    }
    // Whenever the arrow is shown, the stored handle is 0 as well.
    if (chosenArrow)
        m_currentCursorHandle = 0;
    setCursor(chosen);
}

void TSCanvasView::startCursorTrackingGraphic(const std::shared_ptr<TSShapeElement>& graphic)
{
    if (!graphic)
        return;
    TrackingEntry entry;
    // The entry holds the element weakly, so tracking does not keep a deleted element alive. The
    // raw pointer serves only as the key.
    entry.graphic = graphic;
    // The areas fit the element's geometry and the magnification at this moment. After a change of
    // either they have to be made again with updateCursorTrackingAreasForGraphic().
    entry.areas = graphic->handleRectsForView(this, currentMagnificationFactor());
    m_trackingTable.insert(graphic.get(), entry);
}

void TSCanvasView::stopCursorTrackingGraphic(const TSShapeElement* graphic) { m_trackingTable.remove(graphic); }

void TSCanvasView::updateCursorTrackingAreasForGraphic(const std::shared_ptr<TSShapeElement>& graphic)
{
    stopCursorTrackingGraphic(graphic.get());
    startCursorTrackingGraphic(graphic);
}

void TSCanvasView::removeAllTrackingAreas()
{
    m_trackingTable.clear();
    unsetCursor();
}

int TSCanvasView::trackingAreaCount() const
{
    // Counts the rects of all entries, not the entries.
    int n = 0;
    for (const auto& entry : m_trackingTable)
        n += int(entry.areas.size());
    return n;
}

// ---------------------------------------------------------------- rulers

TSRulerView* TSCanvasView::hRuler() const
{
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->horizontalRulerView() : nullptr;
}

TSRulerView* TSCanvasView::vRuler() const
{
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->verticalRulerView() : nullptr;
}

QList<TSRulerMarker*> TSCanvasView::horizontalRulerMarkers() const
{
    TSRulerView* ruler = hRuler();
    return ruler ? ruler->markers() : QList<TSRulerMarker*>();
}

QList<TSRulerMarker*> TSCanvasView::verticalRulerMarkers() const
{
    TSRulerView* ruler = vRuler();
    return ruler ? ruler->markers() : QList<TSRulerMarker*>();
}

bool TSCanvasView::rulersVisible() const
{
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll && scroll->rulersVisible();
}

void TSCanvasView::showOrHideRulers() { makeRulersVisible(!rulersVisible()); }

void TSCanvasView::makeRulersVisible(bool visible)
{
    // Without a scroll view nothing happens, and the stored preference is not changed either.
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    if (!scroll)
        return;
    if (visible) {
        // The unit is registered before the rulers are told to use it by name. Units, client and
        // markers are all set before the rulers are shown.
        TSRulerView::registerUnitWithName(QStringLiteral("Pixels"), QStringLiteral("pxl"), 1.0, {10.0}, {0.2});
        for (TSRulerView* ruler : {hRuler(), vRuler()}) {
            ruler->setMeasurementUnits(QStringLiteral("Pixels"));
            ruler->setClientView(this, this);
        }
        recallRulerMarkers();
    }
    scroll->setRulersVisible(visible);
    TSUserDefaults::standardUserDefaults().setBool(visible, rulersVisibleKey);
    setNeedsDisplay();
}

QImage TSCanvasView::horizontalRulerImage()
{
    // Drawn with y up, then flipped: the point faces the canvas below.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 16);
    p.scale(1, -1);
    // With y up the tip is at (8, 0). The flip above puts it at the bottom edge of the 16-pixel
    // image.
    QPainterPath path;
    path.moveTo(1, 15);
    path.lineTo(15, 15);
    path.lineTo(15, 5.6);
    path.lineTo(8, 0);
    path.lineTo(1, 5.6);
    path.closeSubpath();
    p.fillPath(path, QColor(Qt::lightGray));
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(path);
    return image;
}

QImage TSCanvasView::verticalRulerImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 16);
    p.scale(1, -1);
    // The tip at (15, 8) points right, towards the canvas beside the vertical ruler. At y 8 it is
    // on the middle line, so the flip leaves it in place.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, 15);
    path.lineTo(8.4, 15);
    path.lineTo(15, 8);
    path.lineTo(8.4, 0);
    path.closeSubpath();
    p.fillPath(path, QColor(Qt::lightGray));
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(path);
    return image;
}

void TSCanvasView::addMarkerWithLocation(const QPointF& point, TSRulerView* ruler)
{
    if (!ruler)
        return;
    std::unique_ptr<TSRulerMarker> marker;
    // A marker stores one coordinate: y in the vertical ruler, x in the horizontal one. The other
    // coordinate of the point is not used.
    if (ruler->orientation() == TSRulerView::Vertical)
        marker = std::make_unique<TSRulerMarker>(ruler, point.y(), verticalRulerImage(), QPointF(8, 8));
    else // the origin (8, 6.4) with y up
        marker = std::make_unique<TSRulerMarker>(ruler, point.x(), horizontalRulerImage(), QPointF(8, 16 - 6.4));
    marker->setRemovable(true);
    // The ruler takes ownership and the local pointer is null afterwards, so every setting on the
    // marker comes before this line.
    ruler->addMarker(std::move(marker));
    ruler->update();
    saveRulerMarkers();
}

void TSCanvasView::saveRulerMarkers()
{
    TSRulerMarkerStore::save(horizontalRulerMarkers(), verticalRulerMarkers());
}

void TSCanvasView::recallRulerMarkers()
{
    TSRulerView* h = hRuler();
    TSRulerView* v = vRuler();
    // Both rulers are needed, since the saved markers are shared out between them.
    if (!h || !v)
        return;
    // Each recalled point goes through addMarkerWithLocation(), which gives it its image and also
    // saves the marker lists again.
    TSRulerMarkerStore::recall(h, v, [this](const QPointF& point, TSRulerView* ruler) { addMarkerWithLocation(point, ruler); });
    setNeedsDisplay();
}

static QPointF edgePointForMarker(const TSRulerMarker* marker)
{
    // An edge point describes a guideline by the place where it meets the canvas edge. A marker at
    // 80 in the vertical ruler gives (0, 80), a horizontal line; one at 120 in the horizontal
    // ruler gives (120, 0), a vertical line.
    if (marker->ruler() && marker->ruler()->orientation() == TSRulerView::Vertical)
        return QPointF(0, marker->markerLocation());
    return QPointF(marker->markerLocation(), 0);
}

void TSCanvasView::setNeedsDisplayForMarker(TSRulerMarker* marker)
{
    if (marker)
        setNeedsDisplayForGuidelineAtEdgePoint(edgePointForMarker(marker));
}

QRectF TSCanvasView::rectForGuidelineAtEdgePoint(const QPointF& edge) const
{
    // A non-zero x means a vertical line over the full height, otherwise a horizontal line over
    // the full width. So (120, 0) gives a strip at x 120 and (0, 80) one at y 80.
    if (edge.x() != 0)
        return QRectF(edge.x(), 0, guidelineThickness, m_boundsSize.height());
    return QRectF(0, edge.y(), m_boundsSize.width(), guidelineThickness);
}

void TSCanvasView::setNeedsDisplayForGuidelineAtEdgePoint(const QPointF& edge)
{
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(edge));
}

bool TSCanvasView::pointTriggersGuidelineWithEdgePoint(const QPointF& point, const QPointF& edge)
{
    // Only the distance across the guideline counts, and a distance equal to triggerDistance still
    // triggers. For the edge point (120, 0) the point's y does not matter.
    if (edge.x() != 0)
        return std::fabs(point.x() - edge.x()) <= triggerDistance;
    return std::fabs(point.y() - edge.y()) <= triggerDistance;
}

void TSCanvasView::showCenterGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point)
{
    if (pointTriggersGuidelineWithEdgePoint(point, horizontalCenterEdgePoint())) {
        m_horizontalCenterGuidelineVisible = true;
        setNeedsDisplayForGuidelineAtEdgePoint(horizontalCenterEdgePoint());
    }
    if (pointTriggersGuidelineWithEdgePoint(point, verticalCenterEdgePoint())) {
        m_verticalCenterGuidelineVisible = true;
        setNeedsDisplayForGuidelineAtEdgePoint(verticalCenterEdgePoint());
    }
}

void TSCanvasView::showHorizontalRulerGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point)
{
    // Ruler guidelines have no visible flag: drawGuidelines() paints one for each marker. Coming
    // near one only asks for its strip to be repainted.
    for (TSRulerMarker* m : horizontalRulerMarkers())
        if (pointTriggersGuidelineWithEdgePoint(point, edgePointForMarker(m)))
            setNeedsDisplayForMarker(m);
}

void TSCanvasView::showVerticalRulerGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point)
{
    for (TSRulerMarker* m : verticalRulerMarkers())
        if (pointTriggersGuidelineWithEdgePoint(point, edgePointForMarker(m)))
            setNeedsDisplayForMarker(m);
}

void TSCanvasView::hideDynamicGuidelines()
{
    // Only the two centre guidelines are switched off by flags. The strips are marked all the
    // same, so the next paint removes the yellow lines.
    m_horizontalCenterGuidelineVisible = false;
    m_verticalCenterGuidelineVisible = false;
    setNeedsDisplayForGuidelineAtEdgePoint(horizontalCenterEdgePoint());
    setNeedsDisplayForGuidelineAtEdgePoint(verticalCenterEdgePoint());
    for (TSRulerMarker* m : horizontalRulerMarkers())
        setNeedsDisplayForMarker(m);
    for (TSRulerMarker* m : verticalRulerMarkers())
        setNeedsDisplayForMarker(m);
}

QPointF TSCanvasView::pointBySnappingPointToCenterGuidelines(const QPointF& point) const
{
    QPointF p = point;
    // Both tests use the unsnapped point, so snapping one axis cannot affect the other. Outside
    // the trigger distance a coordinate comes back unchanged, and trackMove() then gets a
    // correction of 0.
    if (pointTriggersGuidelineWithEdgePoint(point, verticalCenterEdgePoint()))
        p.setX(m_boundsSize.width() / 2);
    if (pointTriggersGuidelineWithEdgePoint(point, horizontalCenterEdgePoint()))
        p.setY(m_boundsSize.height() / 2);
    return p;
}

QPointF TSCanvasView::pointBySnappingPointToHorizontalRulerGuidelines(const QPointF& point) const
{
    QPointF p = point;
    // Each marker is tested against the original point. If several are close enough, the last one
    // in the list decides.
    for (TSRulerMarker* m : horizontalRulerMarkers())
        if (pointTriggersGuidelineWithEdgePoint(point, edgePointForMarker(m)))
            p.setX(m->markerLocation());
    return p;
}

QPointF TSCanvasView::pointBySnappingPointToVerticalRulerGuidelines(const QPointF& point) const
{
    QPointF p = point;
    for (TSRulerMarker* m : verticalRulerMarkers())
        if (pointTriggersGuidelineWithEdgePoint(point, edgePointForMarker(m)))
            p.setY(m->markerLocation());
    return p;
}

// Only remembers the starting rect; the rulers get their first lines from
// continueEchoingMoveToRulers().
void TSCanvasView::beginEchoingMoveToRulers(const QRectF& rect) { m_echoRect = rect; }

void TSCanvasView::continueEchoingMoveToRulers(const QRectF& rect)
{
    TSRulerView* h = hRuler();
    TSRulerView* v = vRuler();
    if (!h || !v)
        return;
    // Each ruler follows three lines: both edges and the centre of the rect. m_echoRect is what
    // the rulers were last told, so every line is moved from there to its new place, and the rect
    // is replaced only after all six moves.
    const QRectF old = m_echoRect;
    const double oldX[] = {old.left(), old.center().x(), old.right()};
    const double newX[] = {rect.left(), rect.center().x(), rect.right()};
    const double oldY[] = {old.top(), old.center().y(), old.bottom()};
    const double newY[] = {rect.top(), rect.center().y(), rect.bottom()};
    for (int i = 0; i < 3; ++i) {
        h->moveRulerlineFromLocation(h->positionForLocation(oldX[i]), h->positionForLocation(newX[i]));
        v->moveRulerlineFromLocation(v->positionForLocation(oldY[i]), v->positionForLocation(newY[i]));
    }
    m_echoRect = rect;
}

void TSCanvasView::stopEchoingMoveToRulers()
{
    TSRulerView* h = hRuler();
    TSRulerView* v = vRuler();
    if (h && v) {
        // Sends each of the six lines from its last place to -1, which is given directly and not
        // converted from a canvas location.
        const QRectF r = m_echoRect;
        for (double x : {r.left(), r.center().x(), r.right()})
            h->moveRulerlineFromLocation(h->positionForLocation(x), -1);
        for (double y : {r.top(), r.center().y(), r.bottom()})
            v->moveRulerlineFromLocation(v->positionForLocation(y), -1);
    }
    m_echoRect = QRectF();
}

void TSCanvasView::drawGuidelines(QPainter& painter)
{
    if (m_horizontalCenterGuidelineVisible)
        painter.fillRect(rectForGuidelineAtEdgePoint(horizontalCenterEdgePoint()), QColor(Qt::yellow));
    if (m_verticalCenterGuidelineVisible)
        painter.fillRect(rectForGuidelineAtEdgePoint(verticalCenterEdgePoint()), QColor(Qt::yellow));
    for (TSRulerMarker* m : horizontalRulerMarkers())
        painter.fillRect(rectForGuidelineAtEdgePoint(QPointF(m->markerLocation(), 0)), guidelineColor());
    for (TSRulerMarker* m : verticalRulerMarkers())
        painter.fillRect(rectForGuidelineAtEdgePoint(QPointF(0, m->markerLocation())), guidelineColor());
    // The guideline being dragged belongs to no marker yet. A null location means that there is
    // none.
    if (!m_newMarkerLocation.isNull())
        painter.fillRect(rectForGuidelineAtEdgePoint(m_newMarkerLocation), guidelineColor());
}

// ---------------------------------------------------------------- ruler client

double TSCanvasView::rulerScale() const { return m_boundsSize.width() > 0 ? width() / m_boundsSize.width() : 1.0; }

QPointF TSCanvasView::widgetPointForRulerPoint(const TSRulerView* ruler, const QPointF& point) const
{
    // mapTo() and mapFrom() need an ancestor of the widget. Ruler and canvas do not contain each
    // other, so the point goes through the window that holds both.
    QWidget* top = window();
    return mapFrom(top, ruler->mapTo(top, point));
}

bool TSCanvasView::rulerViewHandleMouseDown(TSRulerView* ruler, QMouseEvent* event)
{
    // Two conversions: ruler pixels to canvas widget pixels, then to canvas units.
    const QPointF canvasPoint = unitPointForWidgetPoint(widgetPointForRulerPoint(ruler, event->position()));
    trackNewRulerMarker(ruler, canvasPoint);
    return true;
}

void TSCanvasView::trackNewRulerMarker(TSRulerView* ruler, const QPointF& canvasPoint)
{
    // Remembered so that rulerViewTrackMouse() accepts further mouse events only from the ruler in
    // which the press was made.
    m_markerRuler = ruler;
    // A press in the horizontal ruler makes a horizontal guideline.
    if (ruler->orientation() == TSRulerView::Horizontal)
        m_newMarkerLocation = QPointF(0, canvasPoint.y());
    else
        m_newMarkerLocation = QPointF(canvasPoint.x(), 0);
    m_tracking = Tracking::NewMarker;
}

void TSCanvasView::trackNewMarker(const QPointF& point)
{
    TSRulerView* ruler = m_markerRuler;
    if (!ruler)
        return;
    if (!m_newMarkerLocation.isNull())
        setNeedsDisplayForGuidelineAtEdgePoint(m_newMarkerLocation);
    m_newMarkerLocation = ruler->orientation() == TSRulerView::Horizontal ? QPointF(0, point.y()) : QPointF(point.x(), 0);
    setNeedsDisplayForGuidelineAtEdgePoint(m_newMarkerLocation);
    setNeedsDisplay();
}

void TSCanvasView::rulerViewTrackMouse(TSRulerView* ruler, QMouseEvent* event, bool released)
{
    if (m_tracking != Tracking::NewMarker || ruler != m_markerRuler)
        return;
    // Stays in widget pixels, as autoscroll() needs them; trackNewMarker() gets the point
    // converted to canvas units.
    const QPointF inCanvas = widgetPointForRulerPoint(ruler, event->position());
    if (!released) {
        autoscroll(inCanvas);
        trackNewMarker(unitPointForWidgetPoint(inCanvas));
        return;
    }
    trackNewMarker(unitPointForWidgetPoint(inCanvas));
    m_tracking = Tracking::None;
    // Kept only when released past the ruler's far edge.
    const bool horizontal = ruler->orientation() == TSRulerView::Horizontal;
    const double along = horizontal ? event->position().y() : event->position().x();
    const double farEdge = horizontal ? ruler->height() : ruler->width();
    // With a horizontal ruler 20 pixels high, a release at y 25 keeps the guideline and one at y
    // 12 drops it. The marker goes to the other ruler: a guideline pulled from the horizontal
    // ruler lies at a y, and the vertical ruler holds y locations.
    if (along > farEdge)
        addMarkerWithLocation(m_newMarkerLocation, horizontal ? vRuler() : hRuler());
    // Cleared once the marker exists, as the guideline is then drawn from the marker.
    m_newMarkerLocation = QPointF();
    m_markerRuler = nullptr;
    setNeedsDisplay();
}

bool TSCanvasView::rulerViewShouldMoveMarker(TSRulerView*, TSRulerMarker* marker)
{
    // Marks the old strip with a margin of 5 units before the marker leaves it.
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(edgePointForMarker(marker)).adjusted(-5, -5, 5, 5));
    return true;
}

double TSCanvasView::rulerViewWillMoveMarker(TSRulerView* ruler, TSRulerMarker*, double location)
{
    // The orientation works the other way round from trackNewRulerMarker(): here the ruler is the
    // one that holds the marker, so the vertical ruler gives a horizontal guideline. The location
    // is returned unchanged, so marker moves are not snapped.
    m_newMarkerLocation = ruler->orientation() == TSRulerView::Vertical ? QPointF(0, location) : QPointF(location, 0);
    setNeedsDisplayForGuidelineAtEdgePoint(m_newMarkerLocation);
    setNeedsDisplay();
    return location;
}

void TSCanvasView::rulerViewDidMoveMarker(TSRulerView*, TSRulerMarker* marker)
{
    setNeedsDisplayForMarker(marker);
    saveRulerMarkers();
}

void TSCanvasView::rulerViewDidAddMarker(TSRulerView*, TSRulerMarker* marker)
{
    setNeedsDisplayForMarker(marker);
    saveRulerMarkers();
}

void TSCanvasView::rulerViewDidRemoveMarker(TSRulerView* ruler, TSRulerMarker* marker)
{
    setNeedsDisplayForMarker(marker);
    saveRulerMarkers();
    // Clears the coordinate that rulerViewWillMoveMarker() set for this ruler. The location is
    // then null again, and drawGuidelines() stops drawing the line of the removed marker.
    if (ruler->orientation() == TSRulerView::Horizontal)
        m_newMarkerLocation.setX(0);
    else
        m_newMarkerLocation.setY(0);
    setNeedsDisplay();
}

#include "moc_TSCanvasView.cpp"
