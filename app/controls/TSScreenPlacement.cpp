/*
 * Fits popovers, popups and windows into the available area of the screen their anchor or owner is
 * on, or of the primary screen without one. Each function builds a global rectangle and passes it
 * through keptWithin. When no area is known, the geometry stays as it was.
 */
#include "TSScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace TSScreenPlacement {

QRect keptWithin(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    // The size is cut first, as std::clamp needs its upper bound not below the lower. In an area
    // 1920 wide from 0, a frame 300 wide at 1800 moves to 1620.
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
    return r;
}

namespace {
QRect availableAreaOf(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

QPoint popoverOrigin(const QWidget* anchor, const QSize& size, QPoint at)
{
    if (!anchor)
        return QPoint();
    // A negative y stands for the anchor's bottom edge.
    if (at.y() < 0)
        at.setY(anchor->height());
    QPoint origin = anchor->mapToGlobal(at);
    const QRect area = availableAreaOf(anchor);
    if (area.isEmpty())
        return origin;
    // Above the anchor where there is no room below it.
    if (origin.y() + size.height() > area.bottom() + 1)
        origin.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - size.height());
    return keptWithin(QRect(origin, size), area).topLeft();
}

void keepShownOnScreen(QWidget* popup, const QWidget* anchor)
{
    if (!popup)
        return;
    const QRect area = availableAreaOf(anchor ? anchor : popup);
    const QRect kept = keptWithin(popup->geometry(), area);
    // Only the position is applied; the popup keeps its size.
    if (kept.topLeft() != popup->pos())
        popup->move(kept.topLeft());
}

QRect windowOnScreenOf(const QWidget* owner, const QRect& geometry, const QMargins& frame)
{
    const QRect area = availableAreaOf(owner);
    if (area.isEmpty())
        return geometry;
    return keptWithin(geometry.marginsAdded(frame), area).marginsRemoved(frame);
}

} // namespace TSScreenPlacement
