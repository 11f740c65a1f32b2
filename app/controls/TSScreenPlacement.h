#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Pop-ups and windows placed wholly on the screen that shows what opened
// them. Qt's coordinates (y grows down). Main thread only.
namespace TSScreenPlacement {

// The rectangle moved inside area, shrunk first where it is larger.
QRect keptWithin(const QRect& frame, const QRect& area);

// Where a pop-up of that size opens for the anchor: its top-left at the
// anchor's local point at (the anchor's bottom-left by default), or above
// the anchor where the screen ends first below it; moved along so that it
// stays wholly on the anchor's screen (its available area).
QPoint popoverOrigin(const QWidget* anchor, const QSize& size, QPoint at = QPoint(0, -1));

// The pop-up once shown (the window system may have made it a little
// larger than asked) moved back wholly onto the anchor's screen.
void keepShownOnScreen(QWidget* popup, const QWidget* anchor);

// A window of that geometry (its frame, title bar and borders outside it)
// moved wholly onto the available area of the screen that shows owner.
QRect windowOnScreenOf(const QWidget* owner, const QRect& geometry, const QMargins& frame);

} // namespace TSScreenPlacement
