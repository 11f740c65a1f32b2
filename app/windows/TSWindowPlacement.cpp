#include "TSWindowPlacement.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "TSUserDefaults.h"

namespace TSWindowPlacement {

namespace {

QPointer<QWidget> s_mainWindow;
std::function<QWindow*()> s_coveringWindow;

void applyFrame(QWidget* window, const QRect& frame, bool animate)
{
    if (!window)
        return;
    if (!animate || !window->isVisible()) {
        window->setGeometry(frame);
        return;
    }
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(150);
    animation->setEndValue(frame);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect centredIn(const QRect& frame, const QRect& area)
{
    QRect moved = frame;
    moved.moveCenter(area.center());
    return moved;
}

QScreen* screenOf(const QWidget* window)
{
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

void resizeWindowCenteredWithRect(QWidget* window, const QRect& rect)
{
    if (!window)
        return;
    const QRect old = window->geometry();
    const int dw = rect.width() - old.width();
    const int dh = rect.height() - old.height();
    applyFrame(window, QRect(old.x() - dw / 2, old.y() - dh / 2, rect.width(), rect.height()), true);
}

void resizeWindowTopAlignedWithRect(QWidget* window, const QRect& rect, bool animated)
{
    if (!window)
        return;
    const QRect old = window->geometry();
    const int dw = rect.width() - old.width();
    applyFrame(window, QRect(old.x() - dw / 2, old.y(), rect.width(), rect.height()), animated);
}

void resizeWindowBy(QWidget* window, const QSize& delta, bool animate)
{
    if (!window)
        return;
    const QRect old = window->geometry();
    applyFrame(window, QRect(old.topLeft(), old.size() + delta), animate);
}

QRect frameFittedIn(const QRect& geometry, const QMargins& frame, const QRect& available, const QSize& minimum)
{
    if (available.isEmpty())
        return geometry;
    const QSize room = available.size().shrunkBy(frame);
    QSize size = geometry.size().boundedTo(room);
    // A side the screen cannot hold at the window's minimum keeps its size: shrinking it would not make it fit.
    if (minimum.isValid()) {
        if (room.width() < minimum.width())
            size.setWidth(geometry.width());
        if (room.height() < minimum.height())
            size.setHeight(geometry.height());
    }
    QRect fitted(geometry.topLeft(), size);
    // The frame's top left, then kept inside the area.
    QRect outer = fitted.marginsAdded(frame);
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

QMargins frameMarginsOf(const QWidget* window)
{
    if (!window)
        return {};
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // Not framed yet (or by no window manager): room for a title bar and borders.
    if (known.top() < 8 && !(window->windowFlags() & Qt::FramelessWindowHint) && window->windowType() != Qt::Popup)
        return QMargins(4, 32, 4, 4);
    return known;
}

void fitToScreen(QWidget* window, const QRect& available)
{
    if (!window)
        return;
    QRect area = available;
    if (area.isNull()) {
        const QScreen* screen = screenOf(window);
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    const QRect fitted = frameFittedIn(window->geometry(), frameMarginsOf(window), area, window->minimumSize());
    if (fitted != window->geometry())
        window->setGeometry(fitted);
}

void centerOverWindow(QWidget* window, const QWidget* other)
{
    if (!window || !other)
        return;
    window->move(centredIn(window->geometry(), other->geometry()).topLeft());
}

void centerOverScreen(QWidget* window, const QScreen* screen)
{
    if (!window || !screen)
        return;
    window->move(centredIn(window->geometry(), screen->availableGeometry()).topLeft());
}

void centerOnScreenOfWindow(QWidget* window, const QWidget* other)
{
    centerOverScreen(window, screenOf(other));
}

void centerOverMainWindow(QWidget* window)
{
    if (!window)
        return;
    window->adjustSize();
    if (QWidget* main = mainWindow())
        centerOverWindow(window, main);
    else
        centerOverScreen(window, QGuiApplication::primaryScreen());
}

void centerWeightedOverWindow(QWidget* window, const QWidget* other)
{
    if (!window || !other)
        return;
    const QRect o = other->geometry();
    const QRect w = window->geometry();
    int x = o.x() + o.width() / 2 - w.width() / 2;
    int y = int(o.y() + 0.4 * o.height() - w.height() / 2.0);
    x = std::max(x, o.x());
    // Never lower than the other's bottom edge.
    if (y + w.height() > o.y() + o.height())
        y = o.y() + o.height() - w.height();
    window->move(x, y);
}

void centerWeightedOverMainWindow(QWidget* window)
{
    if (!window)
        return;
    window->adjustSize();
    if (QWidget* main = mainWindow())
        centerWeightedOverWindow(window, main);
    else
        centerOverScreen(window, QGuiApplication::primaryScreen());
}

void endEditing(QWidget* window)
{
    if (!window)
        return;
    QWidget* focused = window->focusWidget();
    // Leaving the editor commits its text (editingFinished and the like).
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused))
        focused->clearFocus();
}

void setMainWindow(QWidget* window) { s_mainWindow = window; }
QWidget* mainWindow() { return s_mainWindow; }

namespace {
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a key that reached the window itself: a view or a popup that
        // took it keeps it.
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_window->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};
} // namespace

void closeOnEscape(QWidget* window)
{
    if (window)
        window->installEventFilter(new EscapeCloses(window));
}

void setCoveringWindowProvider(std::function<QWindow*()> provider) { s_coveringWindow = std::move(provider); }

QWindow* coveringWindow() { return s_coveringWindow ? s_coveringWindow() : nullptr; }

namespace {
// Makes the window's platform window as showing it does. Not winId(): that
// marks the window native, and Qt then makes every child of its parent
// native too; over the main window's children those native windows cover
// the preview, which stays grey.
struct WindowMaker : QWidget {
    static void make(QWidget* window) { (window->*(&WindowMaker::create))(0, true, true); }
};

void createWindow(QWidget* window)
{
    if (window->isWindow())
        WindowMaker::make(window);
}
} // namespace

void keepInFrontOfOwner(QWidget* window, QWidget* owner)
{
    if (!owner)
        owner = s_mainWindow;
    if (!window || !owner || window == owner)
        return;
    createWindow(window);
    createWindow(owner);
    QWindow* parent = owner->windowHandle();
    // The window manager stacks a window of the covering one in front of it.
    if (QWindow* cover = coveringWindow(); cover && owner == s_mainWindow)
        parent = cover;
    if (window->windowHandle() && parent && window->windowHandle()->transientParent() != parent)
        window->windowHandle()->setTransientParent(parent);
}

QString frameKey(const QString& autosaveName) { return QStringLiteral("NSWindow Frame ") + autosaveName; }

void saveWindowFrame(const QWidget* window, const QString& autosaveName)
{
    if (window && !autosaveName.isEmpty())
        TSUserDefaults::standardUserDefaults().setObject(window->saveGeometry(), frameKey(autosaveName));
}

void openWindowAndCenterIfNeeded(QWidget* window, const QString& autosaveName, const QRect& frame)
{
    if (!window)
        return;
    const QByteArray saved = TSUserDefaults::standardUserDefaults().dataForKey(frameKey(autosaveName));
    if (saved.isEmpty() || !window->restoreGeometry(saved)) {
        if (!frame.isNull())
            window->setGeometry(frame);
        centerOverMainWindow(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

const QColor& accentGreen()
{
    static const QColor c = QColor::fromRgbF(0.28515625f, 0.5703125f, 0.359375f);
    return c;
}
const QColor& gray50()
{
    static const QColor c = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    return c;
}
const QColor& gray55()
{
    static const QColor c = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    return c;
}
const QColor& gray75()
{
    static const QColor c = QColor::fromRgbF(0.75f, 0.75f, 0.75f);
    return c;
}
const QColor& gray80()
{
    static const QColor c = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    return c;
}

} // namespace TSWindowPlacement

TSCenteringClipView::TSCenteringClipView(QWidget* parent) : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
}

#include "moc_TSWindowPlacement.cpp"
