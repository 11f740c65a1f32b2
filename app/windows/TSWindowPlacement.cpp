#include "TSWindowPlacement.h"

#include <QAbstractAnimation>
#include <QAbstractNativeEventFilter>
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
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <utility>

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
    QRect frame(old.x() - dw / 2, old.y(), rect.width(), rect.height());
    frame.moveTopLeft(placeOnScreenAt(window, frame));
    applyFrame(window, frame, animated);
}

QPoint placeOnScreenAt(const QWidget* window, const QRect& geometry)
{
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen)
        return geometry.topLeft();
    const QMargins frame = frameMarginsOf(window);
    // Moved only: the size is the window's to choose.
    const QRect outer = geometry.marginsAdded(frame);
    const QRect area = screen->availableGeometry();
    QPoint at = outer.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    return at + QPoint(frame.left(), frame.top());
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
    if (window->windowHandle() && parent && window->windowHandle()->transientParent() != parent)
        window->windowHandle()->setTransientParent(parent);
}

void setCoveringWindowProvider(std::function<QWindow*()> provider) { s_coveringWindow = std::move(provider); }

QWindow* coveringWindow() { return s_coveringWindow ? s_coveringWindow() : nullptr; }

namespace {

bool isTransientType(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::Drawer:
        return true;
    default:
        return false;
    }
}

// A dialog, sheet or tool window of the main window's (or of none, or
// of the output's); one of another window's stays with that window.
bool followsTheCover(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || widget == s_mainWindow || !isTransientType(widget) || !widget->windowHandle())
        return false;
    const QWindow* parent = widget->windowHandle()->transientParent();
    return !parent || (s_mainWindow && parent == s_mainWindow->windowHandle()) || parent->inherits("TSRenderWindow");
}

const char* const kWrittenOwner = "_ts_transientForWritten";

// On X11, the window the window manager keeps the window in front of,
// written on the mapped window (Qt writes its transient parent only as it
// maps a window): the window covering the main window while there is one,
// which the window manager then raises with its windows in front of it;
// else every window of the program (its group, the root window in the
// window manager's terms). Openbox stacks a window of the group only as
// high as the last of the group's windows it looks at, so in front of an
// output kept above all others only as that window's own. Qt's transient
// parent stays, and with it what a modal window blocks.
void writeOwner(QWindow* window, bool raise = false)
{
    // The offscreen platform answers for X11 too, without a connection of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window || !window->handle() || !window->isVisible())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    xcb_window_t owner = 0;
    QWindow* cover = coveringWindow();
    if (cover && cover->isVisible() && cover->handle()) {
        owner = xcb_window_t(cover->winId());
    } else {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
        if (!tree)
            return;
        owner = tree->root;
        free(tree);
    }
    if (window->property(kWrittenOwner).toULongLong() == owner) {
        if (raise) {
            window->raise();
        }
        return;
    }
    window->setProperty(kWrittenOwner, qulonglong(owner));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(connection);
    // Stacked anew in front of its new owner.
    window->raise();
}

// Raised too where asked: an output window mapped anew is stacked in
// front of the program's windows at first.
void writeOwners(bool raise)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && followsTheCover(top))
            writeOwner(top->windowHandle(), raise);
}

class InFrontOfTheProgramsWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (auto* widget = qobject_cast<QWidget*>(watched); followsTheCover(widget)) {
                // After Qt has mapped it (and written its own owner).
                QPointer<QWindow> window = widget->windowHandle();
                window->setProperty(kWrittenOwner, QVariant());
                QMetaObject::invokeMethod(this, [window] { writeOwner(window); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Expose:
            // The output shown, or made anew (a new window, with a new id).
            if (auto* output = qobject_cast<QWindow*>(watched); output && output->inherits("TSRenderWindow")
                                                                  && output->isExposed() && output->handle()
                                                                  && output->winId() != m_shownOutput) {
                m_shownOutput = output->winId();
                QMetaObject::invokeMethod(this, [] { writeOwners(true); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Hide:
            if (watched->inherits("TSRenderWindow")) {
                m_shownOutput = 0;
                QMetaObject::invokeMethod(this, [] { writeOwners(false); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    WId m_shownOutput = 0; // the output window last seen mapped
};

// Which of the program's windows has the keyboard while the main window is
// covered. A window in front of the cover (the recorder, Preferences) keeps
// it: through the cover's opening (the window manager focuses a window it
// maps) until the operator's first key or click, and through a question it
// asked (the window manager gives the keyboard to the question's owner, the
// cover, when it closes). The main window under the cover hands it on.
class KeyboardKeeper : public QObject {
public:
    explicit KeyboardKeeper(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardKeeper::focusChanged);
    }

    QWindow* keeper() const { return m_keeper && m_keeper->isVisible() ? m_keeper.data() : nullptr; }

    bool holdThroughOpening()
    {
        QWindow* window = keeper();
        if (!window)
            return false;
        if (!m_holding) {
            m_holding = true;
            qApp->installEventFilter(this);
        }
        window->requestActivate();
        return true;
    }

    std::function<QWindow*()> keyboardCover;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            endHold();
        return false;
    }

private:
    static QWidget* widgetOf(const QWindow* window)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
        return nullptr;
    }

    // A dialog or tool window in front of the cover that keeps the keyboard
    // it is given: not a question (modal), a menu or a list.
    static bool keeps(const QWindow* window)
    {
        const QWidget* widget = widgetOf(window);
        return widget && widget->windowType() != Qt::Popup && !widget->isModal() && followsTheCover(widget);
    }

    void endHold()
    {
        if (!m_holding)
            return;
        m_holding = false;
        qApp->removeEventFilter(this);
    }

    void focusChanged(QWindow* focus)
    {
        // No window between two (the keyboard on its way) is not one.
        if (!focus)
            return;
        const QPointer<QWindow> before = m_before;
        const bool hadBefore = std::exchange(m_hadBefore, true);
        m_before = focus;
        if (keeps(focus)) {
            m_keeper = focus;
            m_returning = false;
            return;
        }
        QWindow* cover = coveringWindow();
        QWindow* main = s_mainWindow ? s_mainWindow->windowHandle() : nullptr;
        const bool toCoverOrMain = cover && (focus == cover || focus->parent() == cover || focus == main);
        if (!toCoverOrMain) {
            m_returning = false;
            return;
        }
        if (QApplication::activeModalWidget())
            return;
        QWindow* window = keeper();
        // The keyboard may pass through the main window and the cover on its way back.
        // (A question is gone with its window once it is answered.)
        const bool fromClosedWindow = hadBefore && (!before || (before != focus && !before->isVisible()));
        if (window && (m_holding || m_returning || fromClosedWindow)) {
            m_returning = true;
            window->requestActivate();
            return;
        }
        m_returning = false;
        // The operator chose the cover or the main window.
        m_keeper = nullptr;
        endHold();
        if (focus == main && keyboardCover)
            if (QWindow* to = keyboardCover())
                to->requestActivate();
    }

    QPointer<QWindow> m_keeper; // the window in front of the cover that had the keyboard last
    QPointer<QWindow> m_before; // the window that had the keyboard before the present one
    bool m_hadBefore = false;   // whether one had it
    bool m_holding = false;   // the cover is opening
    bool m_returning = false; // the keyboard is on its way back to the keeper
};

QPointer<KeyboardKeeper> s_keyboardKeeper;

} // namespace


namespace {
xcb_atom_t stackingAtom(xcb_connection_t* connection)
{
    static const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = atom->atom;
    free(atom);
    return value;
}

// The handler of the moment: the one who set it may go (a program made
// anew in one process), and with it its handler.
std::function<void()>& stackingHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Tells the handler when the root window's stacking list changes.
class StackingWatcher : public QAbstractNativeEventFilter {
public:
    explicit StackingWatcher(xcb_atom_t atom) : m_atom(atom) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_atom)
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (const std::function<void()> handler = stackingHandler())
                        handler();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    xcb_atom_t m_atom;
};

StackingWatcher* s_stackingWatcher = nullptr;
} // namespace

void setStackingChangedHandler(std::function<void()> handler)
{
    stackingHandler() = std::move(handler);
    if (QGuiApplication::platformName() != QLatin1String("xcb") || s_stackingWatcher || !stackingHandler())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    const xcb_atom_t atom = stackingAtom(connection);
    if (!screens.rem || atom == XCB_ATOM_NONE)
        return;
    // The root's property changes, added to what Qt already listens for there.
    const xcb_window_t root = screens.data->root;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    s_stackingWatcher = new StackingWatcher(atom);
    qApp->installNativeEventFilter(s_stackingWatcher);
}

bool isStackedAbove(QWindow* upper, QWindow* lower)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !upper || !lower || !upper->handle() || !lower->handle())
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    const xcb_atom_t list = stackingAtom(connection);
    if (list == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screens.data->root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!reply)
        return false;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
    int u = -1, l = -1;
    for (int i = 0; i < count; ++i) {
        if (ids[i] == xcb_window_t(upper->winId()))
            u = i;
        if (ids[i] == xcb_window_t(lower->winId()))
            l = i;
    }
    free(reply);
    return u >= 0 && l >= 0 && u > l;
}

void coverChanged()
{
    if (qApp)
        QMetaObject::invokeMethod(qApp, [] { writeOwners(true); }, Qt::QueuedConnection);
}

void keepOwnWindowsInFront()
{
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new InFrontOfTheProgramsWindows(qApp);
    qApp->installEventFilter(filter);
    s_keyboardKeeper = new KeyboardKeeper(qApp);
}

void setKeyboardCoverProvider(std::function<QWindow*()> provider)
{
    if (s_keyboardKeeper)
        s_keyboardKeeper->keyboardCover = std::move(provider);
}

QWindow* ownWindowWithTheKeyboard() { return s_keyboardKeeper ? s_keyboardKeeper->keeper() : nullptr; }

bool keepTheKeyboardThroughTheCoversOpening() { return s_keyboardKeeper && s_keyboardKeeper->holdThroughOpening(); }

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
