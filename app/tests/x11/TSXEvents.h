#pragma once

// The operator's mouse and keyboard as the X server sees them: xdotool sends
// XTest events to the display the test runs on, and the window system
// routes them (focus, stacking) as it does a user's. xwininfo and xprop
// read the server's windows. Main thread only.

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <QWidget>
#include <QWindow>

#include "TSTestSupport.h"

namespace TSXEvents {

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Lets the program take the events the server has sent it.
inline void settle(int milliseconds = 60) { TSTestSupport::processEventsFor(milliseconds); }

inline bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool done = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
                      && process.exitCode() == 0;
    settle();
    return done;
}

inline quint64 windowId(const QWidget* widget);

// The widget's window is viewable on the server, where Qt has it: the
// window manager has placed it and Qt knows the place, so a point of the
// widget's is where the server sends the click.
inline bool placed(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId(window))});
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    return info.contains(QStringLiteral("IsViewable")) && x.hasMatch() && y.hasMatch()
           && QPoint(x.captured(1).toInt(), y.captured(1).toInt()) == window->mapToGlobal(QPoint(0, 0));
}

// Waits until the widget's window is placed (as placed()); says so when it
// is not after the time.
inline bool waitUntilPlaced(const QWidget* widget, int timeoutMs = 10000)
{
    if (TSTestSupport::waitUntil([&] { return placed(widget); }, timeoutMs))
        return true;
    qWarning("TSXEvents: the window of %s (%s) was not viewable where Qt has it after %d ms",
             widget ? widget->metaObject()->className() : "no widget",
             widget ? qPrintable(widget->objectName()) : "", timeoutMs);
    return false;
}

// A left click at the widget's point (its centre by default), once its
// window is placed.
inline bool click(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    if (!widget || !waitUntilPlaced(widget))
        return false;
    const QPoint local = at.x() < 0 ? widget->rect().center() : at;
    const QPoint global = widget->mapToGlobal(local);
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())})
           && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The text typed on the keyboard, into whichever window has the focus.
inline bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// One key or chord, in xdotool's names ("Return", "ctrl+q").
inline bool key(const QString& keys) { return xdotool({QStringLiteral("key"), keys}); }

// Makes the window the active one as the operator does when the window
// manager keeps another in front: a click into it, where nothing starts (the
// empty end of its menu bar, or its top-left corner).
inline bool activate(QWidget* window, QWidget* quiet = nullptr)
{
    window->raise();
    window->activateWindow();
    if (TSTestSupport::waitUntil([&] { return window->isActiveWindow(); }, 2000))
        return true;
    QWidget* target = quiet ? quiet : window;
    const QPoint at = quiet ? QPoint(quiet->width() - 4, quiet->height() / 2) : QPoint(2, 2);
    click(target, at);
    return TSTestSupport::waitUntil([&] { return window->isActiveWindow(); }, 3000);
}

inline quint64 windowId(const QWidget* widget)
{
    return widget && widget->windowHandle() ? quint64(widget->windowHandle()->winId()) : 0;
}

// Every window of the server, mapped or not, the root's descendants.
inline int windowCount()
{
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    static const QRegularExpression line(QStringLiteral("^\\s+0x[0-9a-f]+ "), QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = line.globalMatch(tree); it.hasNext(); it.next())
        ++count;
    return count;
}

// The window's WM_TRANSIENT_FOR, 0 when unset.
inline quint64 transientFor(const QWidget* widget)
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(windowId(widget)),
                                                      QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// The root window: the owner of a window that belongs to all the windows of
// its program (its group).
inline quint64 rootWindow()
{
    const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// Whether a window manager manages this display (it names itself on the root).
inline bool windowManagerRuns()
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QStringLiteral("window id"));
}

// The window manager's clients from bottom to top.
inline QList<quint64> stackingOrder()
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = id.globalMatch(out.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

// Whether the window manager stacks upper above lower (both its clients).
inline bool isAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<quint64> order = stackingOrder();
    const qsizetype u = order.indexOf(windowId(upper));
    const qsizetype l = order.indexOf(windowId(lower));
    return u >= 0 && l >= 0 && u > l;
}

// The window the window manager names active (_NET_ACTIVE_WINDOW), 0 when none.
inline quint64 activeWindow()
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// The window the server gives the keyboard to.
inline quint64 focusedWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
}

// One edit of a score field: a click on it, the digits typed into the edit
// window it opens, Return. What went wrong, or empty.
template <typename ScoreField>
std::string typeIntoScoreField(ScoreField* field, const QString& digits)
{
    if (!field || !click(field))
        return "the click was not sent";
    if (!TSTestSupport::waitUntil([&] { return field->popOver() && field->popOver()->isVisible(); }, 3000))
        return "the click opened no edit field";
    QWidget* popover = field->popOver();
    if (!TSTestSupport::waitUntil([&] { return focusedWindow() == windowId(popover); }, 3000))
        return "the keyboard stays with another window";
    if (!type(digits) || !key(QStringLiteral("Return")))
        return "the keys were not sent";
    if (!TSTestSupport::waitUntil([&] { return !field->popOver() || !field->popOver()->isVisible(); }, 3000))
        return "Return left the edit field open";
    return {};
}

// The menu bar's item of that action, chosen with two clicks as the
// operator does: its menu, then the item once the menu shows. A greyed
// item is not clicked (the menu is closed with Escape); *why says what
// went wrong, naming the item as `name`.
inline bool clickMenuBarItem(QMenuBar* bar, QAction* item, const std::string& name, std::string* why)
{
    QAction* top = nullptr;
    if (bar && item)
        for (QAction* candidate : bar->actions())
            if (candidate->menu() && candidate->menu()->actions().contains(item))
                top = candidate;
    if (!top || !click(bar, bar->actionGeometry(top).center())) {
        *why = "no menu holds " + name;
        return false;
    }
    QMenu* menu = top->menu();
    if (!TSTestSupport::waitUntil([&] { return menu->isVisible(); }, 3000)) {
        *why = "the menu of " + name + " did not open";
        return false;
    }
    if (!item->isEnabled()) {
        *why = name + " is greyed";
        key(QStringLiteral("Escape"));
        return false;
    }
    return click(menu, menu->actionGeometry(item).center());
}

// A tool button's menu item of that title, chosen by clicks. The menu runs
// its own event loop while it is open: the click on the item is sent from a
// timer of that loop, without waiting for it.
inline bool chooseFromMenu(QToolButton* button, const QString& title)
{
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu)
        return false;
    bool sent = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (sent || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->text() == title) {
                const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
                QProcess::startDetached(QStringLiteral("xdotool"),
                                        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                         QStringLiteral("click"), QStringLiteral("1")});
                sent = true;
            }
    });
    poll.start();
    const bool clicked = click(button);
    const bool closed = TSTestSupport::waitUntil([&] { return sent && !menu->isVisible(); }, 5000);
    return clicked && closed;
}

} // namespace TSXEvents
