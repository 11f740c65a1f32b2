/*
 * Turns pointer positions into translations: begin() stores the start, and each step() measures
 * from the point the previous one handed out, so it needs the bounds as they stand after that
 * translation.
 */
#include "TSMoveTracker.h"

#include <cmath>

QPointF TSMoveTracker::documentPoint(const QPointF& p, double sx, double sy)
{
    return QPointF(std::ceil(float(p.x()) * float(sx)), std::ceil(float(p.y()) * float(sy)));
}

void TSMoveTracker::begin(const QPointF& downPoint, const QRectF& startBounds)
{
    m_last = downPoint;
    m_startBounds = startBounds;
    m_grab = downPoint - startBounds.topLeft();
    m_stepTaken = false;
    m_moved = false;
}

std::optional<TSMoveTracker::Step> TSMoveTracker::step(const QPointF& cur, const QRectF& r, const TSGuidelineSnapping& snapping)
{
    if (!m_stepTaken && std::fabs(cur.x() - m_last.x()) < dragThreshold && std::fabs(cur.y() - m_last.y()) < dragThreshold)
        return std::nullopt;
    Step step;
    const QPointF d = cur - m_last;
    step.snap = snapping.snapForProposedRect(r.translated(d));
    step.target = cur + step.snap.correction;
    if (step.target != m_last) {
        step.translation = step.target - m_last;
        m_moved = true;
    }
    step.echoedRect = QRectF(step.target - m_grab, m_startBounds.size());
    m_stepTaken = true;
    // The snapped pointer, not the raw one: from 100, a pointer at 110 with correction 3 moves the
    // elements by 13, and the next step counts from 113.
    m_last = step.target;
    return step;
}
