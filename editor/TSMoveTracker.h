#pragma once

#include "TSGuidelineSnapping.h"

#include <QPointF>
#include <QRectF>

#include <optional>

// The arithmetic of dragging elements on the editor canvas, one pointer
// position at a time: nothing moves until the pointer is 2 pixels away from
// where it went down; then each step proposes the elements' rectangle moved
// by the pointer, snaps it to the guidelines and hands out the translation
// that takes the elements there. Pointer positions are document points:
// slide pixels rounded up, in single precision.
class TSMoveTracker {
public:
    static constexpr double dragThreshold = 2.0;
    // A mouse-up sooner than this after the click that found the text
    // selected already starts editing it.
    static constexpr quint64 quickClickMilliseconds = 125;

    static QPointF documentPoint(const QPointF& slidePoint, double scaleX = 1.0, double scaleY = 1.0);
    static bool isQuickClick(quint64 clickMilliseconds, quint64 upMilliseconds)
    {
        return upMilliseconds >= clickMilliseconds && upMilliseconds - clickMilliseconds < quickClickMilliseconds;
    }

    // downPoint in document points; startBounds the union of the moved
    // elements' bounds.
    void begin(const QPointF& downPoint, const QRectF& startBounds);

    struct Step {
        QPointF target;      // the snapped pointer
        QPointF translation; // (0, 0) when nothing moves in this step
        TSGuidelineSnapping::MoveSnap snap;
        QRectF echoedRect; // the dragged rectangle for the rulers
    };
    // None while the pointer has not left the threshold yet.
    std::optional<Step> step(const QPointF& point, const QRectF& currentBounds, const TSGuidelineSnapping& snapping);

    bool stepTaken() const { return m_stepTaken; }
    bool moved() const { return m_moved; }
    QPointF last() const { return m_last; }
    QRectF startBounds() const { return m_startBounds; }

private:
    QPointF m_last;
    QPointF m_grab;
    QRectF m_startBounds;
    bool m_stepTaken = false;
    bool m_moved = false;
};
