/*
 * Finds which guidelines a point or a dragged rectangle comes near and where it would land on
 * them. pointTriggersGuideline() makes the distance test that the three snapping methods share,
 * and snapForProposedRect() runs both on the rectangle's centre and edges, to report the triggered
 * guidelines and one correction for each axis. Nothing here changes the object's state.
 */
#include "TSGuidelineSnapping.h"

#include <cmath>
#include <optional>

bool TSGuidelineSnapping::pointTriggersGuideline(const QPointF& point, const QPointF& edge)
{
    // The edge point's x picks the axis, and the other coordinate of the point is ignored: with
    // the edge at (100, 0) a point at x = 92 or 108 triggers, one at 108.5 does not.
    if (edge.x() != 0)
        return std::fabs(point.x() - edge.x()) <= triggerDistance;
    return std::fabs(point.y() - edge.y()) <= triggerDistance;
}

QPointF TSGuidelineSnapping::pointBySnappingPointToCenterGuidelines(const QPointF& p) const
{
    const double x = pointTriggersGuideline(p, verticalCenterEdgePoint()) ? m_size.width() / 2 : p.x();
    const double y = pointTriggersGuideline(p, horizontalCenterEdgePoint()) ? m_size.height() / 2 : p.y();
    return QPointF(x, y);
}

QPointF TSGuidelineSnapping::pointBySnappingPointToHorizontalRulerGuidelines(const QPointF& p) const
{
    double x = p.x();
    for (double location : m_hMarkers)
        if (pointTriggersGuideline(p, QPointF(location, 0)))
            x = location;
    return QPointF(x, p.y());
}

QPointF TSGuidelineSnapping::pointBySnappingPointToVerticalRulerGuidelines(const QPointF& p) const
{
    double y = p.y();
    for (double location : m_vMarkers)
        if (pointTriggersGuideline(p, QPointF(0, location)))
            y = location;
    return QPointF(p.x(), y);
}

TSGuidelineSnapping::MoveSnap TSGuidelineSnapping::snapForProposedRect(const QRectF& r) const
{
    MoveSnap snap;
    const QPointF min = r.topLeft();
    const QPointF max = r.topLeft() + QPointF(r.width(), r.height());
    const QPointF centre = r.topLeft() + QPointF(r.width() / 2, r.height() / 2);

    snap.verticalCenter = pointTriggersGuideline(centre, verticalCenterEdgePoint());
    snap.horizontalCenter = pointTriggersGuideline(centre, horizontalCenterEdgePoint());
    for (int i = 0; i < m_hMarkers.size(); ++i) {
        const QPointF edge(m_hMarkers[i], 0);
        // Either edge is enough, and a marker near both edges is listed once.
        if (pointTriggersGuideline(QPointF(min.x(), centre.y()), edge) || pointTriggersGuideline(QPointF(max.x(), centre.y()), edge))
            snap.horizontalRulerMarkers.append(i);
    }
    for (int i = 0; i < m_vMarkers.size(); ++i) {
        const QPointF edge(0, m_vMarkers[i]);
        if (pointTriggersGuideline(QPointF(centre.x(), min.y()), edge) || pointTriggersGuideline(QPointF(centre.x(), max.y()), edge))
            snap.verticalRulerMarkers.append(i);
    }

    const QPointF snappedCentre = pointBySnappingPointToCenterGuidelines(centre);
    const double minX = pointBySnappingPointToHorizontalRulerGuidelines(QPointF(min.x(), centre.y())).x();
    const double maxX = pointBySnappingPointToHorizontalRulerGuidelines(QPointF(max.x(), centre.y())).x();
    const double minY = pointBySnappingPointToVerticalRulerGuidelines(QPointF(centre.x(), min.y())).y();
    const double maxY = pointBySnappingPointToVerticalRulerGuidelines(QPointF(centre.x(), max.y())).y();

    // A difference of 0 means no snap or a part already in place, and is passed over. With the
    // centre at 495 and the canvas middle at 500, and the left edge at 97 with a marker at 100,
    // the candidates are 5 and 3, and 3 is the correction.
    auto nearest = [](std::initializer_list<double> corrections) {
        std::optional<double> best;
        for (double c : corrections)
            if (c != 0 && (!best || std::fabs(c) < std::fabs(*best)))
                best = c;
        return best.value_or(0.0);
    };
    snap.correction = QPointF(nearest({snappedCentre.x() - centre.x(), minX - min.x(), maxX - max.x()}),
                              nearest({snappedCentre.y() - centre.y(), minY - min.y(), maxY - max.y()}));
    return snap;
}
