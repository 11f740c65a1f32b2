#pragma once
// Pointer gestures and typed keys as the X server delivers them: xdotool
// drives the server's test input, so the program gets the events a mouse and
// a keyboard give, and a drag runs through the window system's own drag loop.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QTimer>
#include <QDropEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace TSXPointer {

// Empty when the gestures can be made; else what is missing.
inline QString missing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the tests run on an X server (xvfb-run, QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed (scripts/setup --test)");
    return {};
}

// Runs xdotool with the commands while the event loop runs: a drag's own
// loop runs inside it, and the process ends after the button is released.
inline bool run(const QStringList& commands, int timeoutMs = 30000)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), commands);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    // Events that arrived last.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The window is viewable on the server where Qt has it (Qt learns a move
// from the server's answer, which can come after the window shows): a
// point of its widgets is where the server sends a click.
inline bool placed(const QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    QProcess process;
    process.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->windowHandle()->winId())});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return false;
    const QString info = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    return info.contains(QStringLiteral("IsViewable")) && x.hasMatch() && y.hasMatch()
           && QPoint(x.captured(1).toInt(), y.captured(1).toInt()) == window->mapToGlobal(QPoint(0, 0));
}

// Waits until the window of ours that Qt has at the point (global) is
// placed there on the server: a window just shown or moved is where Qt
// asked for it before the window manager has put it there. True when the
// point is on none of ours; says what it waited for when it times out.
inline bool aimedWindowPlaced(const QPoint& at, int timeoutMs = 15000)
{
    QWidget* window = QApplication::topLevelAt(at);
    if (!window)
        return true;
    QElapsedTimer clock;
    clock.start();
    while (!placed(window)) {
        if (clock.elapsed() > timeoutMs) {
            qWarning("TSXPointer: the window %s (%s) under %d,%d was not viewable where Qt has it after %d ms",
                     window->metaObject()->className(), qPrintable(window->windowTitle()), at.x(), at.y(), timeoutMs);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The window may have closed or moved away from the point.
        if (QApplication::topLevelAt(at) != window)
            return aimedWindowPlaced(at, int(qMax<qint64>(0, timeoutMs - clock.elapsed())));
    }
    return true;
}

inline QStringList moveTo(const QPoint& p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"),
            QStringLiteral("0.05")};
}

// Where the program last saw the pointer during a gesture, from the mouse
// moves it handled and the drag moves its drop targets got (a drag's own
// loop takes the mouse moves first).
class PointerSeen : public QObject {
public:
    PointerSeen() { qApp->installEventFilter(this); }
    ~PointerSeen() override { qApp->removeEventFilter(this); }
    QPoint at{-1, -1};
    QString trace; // what came, in order, once for each kind in a row

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const char* kind = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            kind = "press";
            break;
        case QEvent::MouseMove:
            at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            kind = "move";
            break;
        case QEvent::MouseButtonRelease:
            kind = "release";
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            at = widget->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
            kind = "drag over";
            break;
        case QEvent::Drop:
            kind = "drop";
            break;
        default:
            return false;
        }
        const QString line = QStringLiteral("%1 on %2").arg(QLatin1String(kind), QLatin1String(widget->metaObject()->className()));
        if (!trace.endsWith(line))
            trace += (trace.isEmpty() ? QString() : QStringLiteral(", ")) + line;
        return false;
    }
};

// What the program got during the last drag, for a failure's message.
inline QString& lastDragTrace()
{
    static QString trace;
    return trace;
}

// Presses the left button at from (global), moves in steps to to and
// releases there once the program has seen the pointer arrive: on a busy
// machine its events can come seconds after the server sent them, and a
// release before the drag loop has followed the pointer to its target drops
// nothing. Merged, the moves come as a busy machine hands them over: after
// the press, one move from the pressed item straight to the target.
enum class Moves { Steps, Merged };
inline bool drag(const QPoint& from, const QPoint& to, int steps = 16, Moves path = Moves::Steps)
{
    if (!aimedWindowPlaced(from) || !aimedWindowPlaced(to))
        return false;
    QStringList commands = moveTo(from);
    commands << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mousedown") << QStringLiteral("1")
             << QStringLiteral("sleep") << QStringLiteral("0.2");
    if (path == Moves::Steps) {
        // A few points inside the pressed item first: past the drag distance.
        for (int i = 1; i <= 3; ++i)
            commands << moveTo(from + QPoint(3 * i, 3 * i));
        for (int i = 1; i <= steps; ++i)
            commands << moveTo(from + (to - from) * i / steps);
        commands << moveTo(to + QPoint(1, 0));
    }
    commands << moveTo(to) << QStringLiteral("sleep") << QStringLiteral("0.3");

    PointerSeen seen;
    QProcess moves, release;
    bool released = false;
    QElapsedTimer clock;
    // Timers run inside the drag's own loop too: the release is sent from
    // one when the moves are done and the program has followed them.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (released || moves.state() != QProcess::NotRunning)
            return;
        const bool there = (seen.at - to).manhattanLength() <= 2;
        if (!there && clock.elapsed() < 30000)
            return;
        if (!there)
            qWarning("TSXPointer: the program saw the pointer last at %d,%d, not at %d,%d, after 30 s (%s)", seen.at.x(),
                     seen.at.y(), to.x(), to.y(), qPrintable(seen.trace));
        released = true;
        release.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")});
    });
    moves.start(QStringLiteral("xdotool"), commands);
    if (!moves.waitForStarted(5000))
        return false;
    clock.start();
    poll.start();
    while ((!released || release.state() != QProcess::NotRunning) && clock.elapsed() < 90000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    poll.stop();
    lastDragTrace() = seen.trace;
    if (!released || release.state() != QProcess::NotRunning) {
        moves.kill();
        release.kill();
        moves.waitForFinished(2000);
        release.waitForFinished(2000);
        return false;
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return moves.exitStatus() == QProcess::NormalExit && moves.exitCode() == 0
           && release.exitStatus() == QProcess::NormalExit && release.exitCode() == 0;
}

inline bool click(const QPoint& at)
{
    if (!aimedWindowPlaced(at))
        return false;
    QStringList commands = moveTo(at);
    commands << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("click") << QStringLiteral("1");
    return run(commands);
}

inline bool doubleClick(const QPoint& at)
{
    if (!aimedWindowPlaced(at))
        return false;
    QStringList commands = moveTo(at);
    commands << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("click") << QStringLiteral("--repeat")
             << QStringLiteral("2") << QStringLiteral("1");
    return run(commands);
}

// Types text as keys, one every 30 ms.
inline bool type(const QString& text)
{
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Types one key (an X key name: "F5", "a", "shift+Return").
inline bool key(const QString& name)
{
    return run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name});
}

} // namespace TSXPointer
