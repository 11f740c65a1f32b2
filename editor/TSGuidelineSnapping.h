#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The guidelines of the editor canvas and how points snap to them, in slide
// pixels. A guideline is named by an edge point: (x, 0) with x not 0 is a
// vertical guideline at x, (0, y) a horizontal one at y. The centre
// guidelines run through the middle of the canvas; the markers of the
// horizontal ruler stand for vertical guidelines, those of the vertical
// ruler for horizontal ones. A point triggers a guideline within 8 pixels.
class TSGuidelineSnapping {
public:
    static constexpr double triggerDistance = 8.0;

    TSGuidelineSnapping() = default;
    TSGuidelineSnapping(const QSizeF& canvasSize, const QList<double>& horizontalRulerMarkers,
                        const QList<double>& verticalRulerMarkers)
        : m_size(canvasSize), m_hMarkers(horizontalRulerMarkers), m_vMarkers(verticalRulerMarkers)
    {
    }

    QSizeF canvasSize() const { return m_size; }
    QList<double> horizontalRulerMarkers() const { return m_hMarkers; }
    QList<double> verticalRulerMarkers() const { return m_vMarkers; }
    QPointF horizontalCenterEdgePoint() const { return QPointF(0, m_size.height() / 2); }
    QPointF verticalCenterEdgePoint() const { return QPointF(m_size.width() / 2, 0); }

    static bool pointTriggersGuideline(const QPointF& point, const QPointF& edgePoint);

    QPointF pointBySnappingPointToCenterGuidelines(const QPointF& point) const;
    // x: the last marker of the horizontal ruler that the point triggers.
    QPointF pointBySnappingPointToHorizontalRulerGuidelines(const QPointF& point) const;
    // y: the last marker of the vertical ruler that the point triggers.
    QPointF pointBySnappingPointToVerticalRulerGuidelines(const QPointF& point) const;

    // What a rectangle proposed by a move triggers, and the correction that
    // snaps it. On each axis the nearest of the centre, the low edge and the
    // high edge that snaps at all wins alone (centre first on a tie), so
    // that two corrections never add up to an overshoot.
    struct MoveSnap {
        QPointF correction;
        bool verticalCenter = false;   // x of the centre near the canvas middle
        bool horizontalCenter = false; // y of the centre near the canvas middle
        QList<int> horizontalRulerMarkers; // indexes of the triggered markers
        QList<int> verticalRulerMarkers;
    };
    MoveSnap snapForProposedRect(const QRectF& proposed) const;

private:
    QSizeF m_size;
    QList<double> m_hMarkers;
    QList<double> m_vMarkers;
};
