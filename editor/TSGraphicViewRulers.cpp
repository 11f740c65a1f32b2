/*
 * Makes the canvas the client of the scroll view's two rulers and draws a guideline for each of
 * their markers. A guide is described by an edge point, where the nonzero coordinate tells both
 * its position and its direction. Pulling a new guide starts with a press on a ruler, follows the
 * mouse, and on release may turn into a marker on the other ruler. Meanwhile
 * m_newRulerMarkerLocation holds the provisional guide, and a null point means there is none.
 * Marker changes are written to the store, from which showing the rulers brings them back.
 */
#include "TSGraphicView.h"

#include "TSCanvasView.h"
#include "TSScrollViews.h"
#include "TSRulerMarkerStore.h"
#include "TSUserDefaults.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
const QString kRulersVisibleKey = QStringLiteral("TSLastRulersVisible");

QColor guidelineColor() { return QColor::fromRgbF(0.4f, 0.8f, 1.0f, 1.0f); }

// A marker at 120 on the vertical ruler gives (0, 120), a horizontal line; one at 120 on the
// horizontal ruler gives (120, 0), a vertical line. A marker without a ruler is treated as
// horizontal.
QPointF edgePointForMarker(const TSRulerMarker* marker)
{
    if (marker->ruler() && marker->ruler()->orientation() == TSRulerView::Vertical)
        return QPointF(0, marker->markerLocation());
    return QPointF(marker->markerLocation(), 0);
}

// The guideline of a marker before its move, grown by 5 (one for all canvases).
QRectF& movingMarkerRect()
{
    // Filled in rulerViewShouldMoveMarker() and read by the later move and remove callbacks, which
    // no longer know where the marker began.
    static QRectF rect;
    return rect;
}
} // namespace

TSRulerView* TSGraphicView::hRuler() const
{
    const TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->horizontalRulerView() : nullptr;
}

TSRulerView* TSGraphicView::vRuler() const
{
    const TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->verticalRulerView() : nullptr;
}

QList<TSRulerMarker*> TSGraphicView::horizontalRulerMarkers() const
{
    TSRulerView* ruler = hRuler();
    // A ruler that currently serves another client holds that client's markers, so this canvas
    // must neither draw nor save them.
    return ruler && ruler->client() == this ? ruler->markers() : QList<TSRulerMarker*>();
}

QList<TSRulerMarker*> TSGraphicView::verticalRulerMarkers() const
{
    TSRulerView* ruler = vRuler();
    return ruler && ruler->client() == this ? ruler->markers() : QList<TSRulerMarker*>();
}

bool TSGraphicView::rulersVisible() const
{
    const TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll && scroll->rulersVisible();
}

void TSGraphicView::makeRulersVisible(bool visible)
{
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    if (visible && scroll) {
        TSRulerView::registerUnitWithName(QStringLiteral("Pixels"), QStringLiteral("pxl"), 1.0, {10.0}, {0.2});
        // The client has to be set before the markers are recalled, because the marker lists of
        // this canvas stay empty until it is the ruler's client.
        for (TSRulerView* ruler : {hRuler(), vRuler()}) {
            ruler->setMeasurementUnits(QStringLiteral("Pixels"));
            ruler->setClientView(this, this);
        }
        recallRulerMarkers();
    }
    if (scroll)
        scroll->setRulersVisible(visible);
    // Stored even without a scroll view, so the preference outlasts a canvas that can't show
    // rulers at the moment.
    TSUserDefaults::standardUserDefaults().setBool(visible, kRulersVisibleKey);
    setNeedsDisplay();
}

QImage TSGraphicView::horizontalRulerImage() { return TSCanvasView::horizontalRulerImage(); }

QImage TSGraphicView::verticalRulerImage() { return TSCanvasView::verticalRulerImage(); }

// Uses just the coordinate that runs along the ruler, y for a vertical one and x otherwise, and
// does nothing without a ruler. The new marker is also saved, whether it was dragged out or
// recalled.
void TSGraphicView::addMarkerWithLocation(const QPointF& point, TSRulerView* ruler)
{
    if (!ruler)
        return;
    std::unique_ptr<TSRulerMarker> marker;
    // Image origins in image pixels with y down.
    if (ruler->orientation() == TSRulerView::Vertical)
        marker = std::make_unique<TSRulerMarker>(ruler, point.y(), verticalRulerImage(), QPointF(8, 8));
    else
        marker = std::make_unique<TSRulerMarker>(ruler, point.x(), horizontalRulerImage(), QPointF(8, 16 - 6.4));
    marker->setRemovable(true);
    // The raw pointer is kept because the unique_ptr is empty once the ruler has taken ownership.
    TSRulerMarker* added = marker.get();
    ruler->addMarker(std::move(marker));
    ruler->update();
    setNeedsDisplayForMarker(added);
    saveRulerMarkers();
}

void TSGraphicView::saveRulerMarkers()
{
    TSRulerMarkerStore::save(horizontalRulerMarkers(), verticalRulerMarkers());
}

void TSGraphicView::recallRulerMarkers()
{
    TSRulerView* h = hRuler();
    TSRulerView* v = vRuler();
    if (!h || !v)
        return;
    TSRulerMarkerStore::recall(h, v, [this](const QPointF& point, TSRulerView* ruler) { addMarkerWithLocation(point, ruler); });
    setNeedsDisplay();
}

void TSGraphicView::setNeedsDisplayForMarker(TSRulerMarker* marker)
{
    if (marker)
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(edgePointForMarker(marker)));
}

QRectF TSGraphicView::rectForGuidelineAtEdgePoint(const QPointF& edge) const
{
    // (300, 0) gives a strip at x = 300 over the full slide height, (0, 120) one at y = 120 over
    // the full width.
    if (edge.x() != 0)
        return QRectF(edge.x(), 0, guidelineThickness, double(m_frameHeight));
    return QRectF(0, edge.y(), double(m_frameWidth), guidelineThickness);
}

void TSGraphicView::drawGuidelines(QPainter& painter)
{
    if (m_horizontalCenterGuidelineVisible)
        painter.fillRect(rectForGuidelineAtEdgePoint(horizontalCenterEdgePoint()), Qt::yellow);
    if (m_verticalCenterGuidelineVisible)
        painter.fillRect(rectForGuidelineAtEdgePoint(verticalCenterEdgePoint()), Qt::yellow);
    // Marker guides are hidden while a graphic is being edited; the centre guides and the
    // provisional one are still painted.
    if (!m_editingGraphic) {
        for (TSRulerMarker* m : horizontalRulerMarkers())
            painter.fillRect(rectForGuidelineAtEdgePoint(QPointF(m->markerLocation(), 0)), guidelineColor());
        for (TSRulerMarker* m : verticalRulerMarkers())
            painter.fillRect(rectForGuidelineAtEdgePoint(QPointF(0, m->markerLocation())), guidelineColor());
    }
    if (!m_newRulerMarkerLocation.isNull())
        painter.fillRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation), guidelineColor());
}

// ---------------------------------------------------------------- ruler client

double TSGraphicView::rulerScale() const { return m_frameWidth ? width() / double(m_frameWidth) : 1.0; }

QPointF TSGraphicView::widgetPointForRulerPoint(const TSRulerView* ruler, const QPointF& point) const
{
    QWidget* top = window();
    // mapTo() and mapFrom() work between a widget and its ancestor, so the point goes by way of
    // the window, the ancestor the ruler and the canvas have in common.
    return mapFrom(top, ruler->mapTo(top, point));
}

bool TSGraphicView::rulerViewHandleMouseDown(TSRulerView* ruler, QMouseEvent* event)
{
    trackNewRulerMarker(ruler, slidePointForWidgetPoint(widgetPointForRulerPoint(ruler, event->position())));
    return true;
}

void TSGraphicView::trackNewRulerMarker(TSRulerView* ruler, const QPointF& point)
{
    // Remembers which ruler the drag came from; rulerViewTrackMouse() ignores events from the
    // other one.
    m_markerRuler = ruler;
    m_trackingNewMarker = true;
    // Out of the horizontal ruler comes a horizontal guide, whose marker
    // stands on the vertical ruler.
    if (!m_newRulerMarkerLocation.isNull())
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    if (ruler->orientation() == TSRulerView::Horizontal)
        m_newRulerMarkerLocation = QPointF(0, point.y());
    else
        m_newRulerMarkerLocation = QPointF(point.x(), 0);
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
}

void TSGraphicView::rulerViewTrackMouse(TSRulerView* ruler, QMouseEvent* event, bool released)
{
    if (!m_trackingNewMarker || ruler != m_markerRuler)
        return;
    const QPointF inCanvas = widgetPointForRulerPoint(ruler, event->position());
    // Scrolls the canvas along with the pointer during the drag, but not on the release.
    if (TSMagnifyingScrollView* scroll = enclosingScrollView(); scroll && !released)
        scroll->ensureVisible(int(inCanvas.x()), int(inCanvas.y()), 0, 0);
    const QPointF point = slidePointForWidgetPoint(inCanvas);
    // The old strip is invalidated before the location is overwritten, otherwise the guide would
    // leave its image behind.
    if (!m_newRulerMarkerLocation.isNull())
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    const bool horizontal = ruler->orientation() == TSRulerView::Horizontal;
    m_newRulerMarkerLocation = horizontal ? QPointF(0, point.y()) : QPointF(point.x(), 0);
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    if (!released)
        return;
    m_trackingNewMarker = false;
    m_markerRuler = nullptr;
    // Kept only when released beyond the ruler's far edge.
    const double across = horizontal ? event->position().y() : event->position().x();
    const double farEdge = horizontal ? ruler->height() : ruler->width();
    // Measured across the ruler: with a horizontal ruler 20 high, a release at y = 25 keeps the
    // guide and one at y = 20 drops it. The marker goes to the other ruler, since a horizontal
    // guide has its position on the vertical scale.
    if (across > farEdge)
        addMarkerWithLocation(m_newRulerMarkerLocation, horizontal ? vRuler() : hRuler());
    // A guide released over the ruler is not drawn on.
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    // Reset last, as the marker and the final repaint above still need the location.
    m_newRulerMarkerLocation = QPointF();
}

bool TSGraphicView::rulerViewShouldMoveMarker(TSRulerView*, TSRulerMarker* marker)
{
    // Recorded before the move begins, with a margin of 5 that takes in the edges of the thin
    // strip.
    movingMarkerRect() = rectForGuidelineAtEdgePoint(edgePointForMarker(marker)).adjusted(-5, -5, 5, 5);
    return true;
}

// Shows the guide at the proposed place through the same provisional location used for new guides.
// The location is returned unchanged, so there is no snapping.
double TSGraphicView::rulerViewWillMoveMarker(TSRulerView* ruler, TSRulerMarker*, double location)
{
    if (!m_newRulerMarkerLocation.isNull())
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    m_newRulerMarkerLocation = ruler->orientation() == TSRulerView::Vertical ? QPointF(0, location) : QPointF(location, 0);
    setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    setNeedsDisplayInRect(movingMarkerRect());
    return location;
}

void TSGraphicView::rulerViewDidMoveMarker(TSRulerView*, TSRulerMarker* marker)
{
    setNeedsDisplayInRect(movingMarkerRect());
    if (!m_newRulerMarkerLocation.isNull())
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    // Cleared so that the provisional guide isn't painted on top of the marker's own, which is
    // repainted next at its final place.
    m_newRulerMarkerLocation = QPointF();
    setNeedsDisplayForMarker(marker);
    saveRulerMarkers();
}

void TSGraphicView::rulerViewDidAddMarker(TSRulerView*, TSRulerMarker* marker)
{
    setNeedsDisplayForMarker(marker);
    saveRulerMarkers();
}

void TSGraphicView::rulerViewDidRemoveMarker(TSRulerView* ruler, TSRulerMarker* marker)
{
    setNeedsDisplayForMarker(marker);
    setNeedsDisplayInRect(movingMarkerRect());
    saveRulerMarkers();
    if (!m_newRulerMarkerLocation.isNull())
        setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(m_newRulerMarkerLocation));
    // Zeroes the coordinate that a move on this ruler had set. On the vertical ruler (0, 120)
    // becomes (0, 0), which counts as null, so drawGuidelines() no longer paints the provisional
    // guide.
    if (ruler->orientation() == TSRulerView::Vertical)
        m_newRulerMarkerLocation.setY(0);
    else
        m_newRulerMarkerLocation.setX(0);
}
