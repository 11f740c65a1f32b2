#pragma once

// Sizing and placing windows around a fixed point, and opening a window at
// its saved frame. Top-level widgets in Qt's coordinates (y grows down);
// "frame" means the window's geometry. Main thread only.

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QString>

#include <functional>

class QScreen;
class QWidget;
class QWindow;

namespace TSWindowPlacement {

// The given size about the old centre; animated.
void resizeWindowCenteredWithRect(QWidget* window, const QRect& rect);
// The given size; the horizontal centre and the top edge stay, unless the
// window would pass its screen's edge: then it moves back onto the screen.
void resizeWindowTopAlignedWithRect(QWidget* window, const QRect& rect, bool animated = true);
// Where a window of that geometry goes so that, frame and title bar
// included, it lies on its screen (as far as its size allows): the same
// top-left point when it does already.
QPoint placeOnScreenAt(const QWidget* window, const QRect& geometry);
// Grows by delta; the top-left corner stays.
void resizeWindowBy(QWidget* window, const QSize& delta, bool animate);

// The two frames share their centre.
void centerOverWindow(QWidget* window, const QWidget* other);
// Over the main window, or centred on the screen without one.
void centerOverMainWindow(QWidget* window);
// The centre at the other's horizontal middle, 40 % down from its top; kept
// right of its left edge and above its bottom edge.
void centerWeightedOverWindow(QWidget* window, const QWidget* other);
void centerWeightedOverMainWindow(QWidget* window);
void centerOverScreen(QWidget* window, const QScreen* screen);
// Over the screen of other; centred on the primary screen when it has none.
void centerOnScreenOfWindow(QWidget* window, const QWidget* other);
// The window's frame, title bar and borders included, within the available
// area: the size shrunk to fit (a side the area cannot hold at the window's
// minimum keeps its size), then moved inside it. The frame's margins are the window system's once it has
// framed the window, else an allowance for a title bar.
QRect frameFittedIn(const QRect& geometry, const QMargins& frame, const QRect& available, const QSize& minimum = QSize());
QMargins frameMarginsOf(const QWidget* window);
// The window fitted so to its screen's available area (or to available when given).
void fitToScreen(QWidget* window, const QRect& available = QRect());

// Commits the text being edited in the window (the focused editor).
void endEditing(QWidget* window);

// The window that "main window" means here (the application delegate's).
void setMainWindow(QWidget* window);
QWidget* mainWindow();
// Makes window (a Qt::Dialog or Qt::Tool window: the window system keeps
// only those in front of the window they belong to) a window of owner's.
// Owner null means the main window.
void keepInFrontOfOwner(QWidget* window, QWidget* owner = nullptr);
// From now on every dialog, sheet and tool window of the main window's
// (and those without an owner) is kept in front of all the program's
// windows by the window system while it is open: of the main window, and
// of the window covering it (the output window on its screen).
void keepOwnWindowsInFront();
// The window that covers the main window now, or null.
void setCoveringWindowProvider(std::function<QWindow*()> provider);
QWindow* coveringWindow();
// The covering window changed without a window being shown or hidden (the
// main window brought in front of an output not kept above): the open
// windows are given to what covers now, and raised with it.
void coverChanged();
// Whether the window manager stacks upper above lower (X11; false elsewhere
// or while either is not mapped).
bool isStackedAbove(QWindow* upper, QWindow* lower);
// Called on the main thread each time the window manager restacks its
// windows (X11 only); null (as its owner goes) calls nothing more.
void setStackingChangedHandler(std::function<void()> handler);
// The window the keyboard goes on to from the main window under the cover
// (Alt+Tab, a window closed), or null where the main window keeps it.
void setKeyboardCoverProvider(std::function<QWindow*()> provider);
// The program's window in front of the cover that has (or last had) the
// keyboard and is open, or null.
QWindow* ownWindowWithTheKeyboard();
// The cover has just opened: the window that has the keyboard (as
// ownWindowWithTheKeyboard) keeps it until the operator's first key or
// click. False when there is none.
bool keepTheKeyboardThroughTheCoversOpening();

// Escape closes the window when no view in it (nor an open list or menu)
// takes the key.
void closeOnEscape(QWidget* window);

// The user-defaults key of a window's saved frame.
QString frameKey(const QString& autosaveName);
// At the frame saved under the name; without one, at frame (when not null)
// centred over the main window. Then shown, raised and made active.
void openWindowAndCenterIfNeeded(QWidget* window, const QString& autosaveName, const QRect& frame);
// Saves the window's frame under the name.
void saveWindowFrame(const QWidget* window, const QString& autosaveName);

// Background colours of the player and sport panels.
const QColor& accentGreen();
const QColor& gray50();
const QColor& gray55();
const QColor& gray75();
const QColor& gray80();

} // namespace TSWindowPlacement

// A scroll area that shows a document smaller than itself centred.
class TSCenteringClipView : public QScrollArea {
    Q_OBJECT
public:
    explicit TSCenteringClipView(QWidget* parent = nullptr);
};
