#pragma once

// Mouse events for the editor canvas in slide pixels, with timestamps of
// the test's choosing (milliseconds): presses, drags and releases as the
// window system sends them.

#include "TSGraphicViewTestCanvas.h"

#include <QMouseEvent>

struct TSCanvasMouse {
    TSGraphicViewTestCanvas& canvas;
    quint64 time = 100000;

    QPointF widgetPoint(const QPointF& slide) const { return slide * canvas.scroll.magnification(); }
    void send(QEvent::Type type, const QPointF& slide, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
              Qt::MouseButtons buttons)
    {
        const QPointF w = widgetPoint(slide);
        QMouseEvent event(type, w, canvas.view->mapToGlobal(w), button, buttons, modifiers);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(canvas.view, &event);
    }
    void press(const QPointF& p, Qt::KeyboardModifiers m = {}, quint64 after = 10)
    {
        time += after;
        send(QEvent::MouseButtonPress, p, m, Qt::LeftButton, Qt::LeftButton);
    }
    void doublePress(const QPointF& p, Qt::KeyboardModifiers m = {}, quint64 after = 10)
    {
        time += after;
        send(QEvent::MouseButtonDblClick, p, m, Qt::LeftButton, Qt::LeftButton);
    }
    void drag(const QPointF& p, Qt::KeyboardModifiers m = {}, quint64 after = 10)
    {
        time += after;
        send(QEvent::MouseMove, p, m, Qt::NoButton, Qt::LeftButton);
    }
    void hover(const QPointF& p, Qt::KeyboardModifiers m = {}, quint64 after = 10)
    {
        time += after;
        send(QEvent::MouseMove, p, m, Qt::NoButton, Qt::NoButton);
    }
    void release(const QPointF& p, Qt::KeyboardModifiers m = {}, quint64 after = 10)
    {
        time += after;
        send(QEvent::MouseButtonRelease, p, m, Qt::LeftButton, Qt::NoButton);
    }
    void click(const QPointF& p, Qt::KeyboardModifiers m = {})
    {
        press(p, m, 500);
        release(p, m);
    }
    // A double click as the window system delivers it.
    void doubleClick(const QPointF& p, Qt::KeyboardModifiers m = {})
    {
        press(p, m, 500);
        release(p, m);
        doublePress(p, m, 60);
        release(p, m);
    }
    // Press at from, move in steps to to, release there.
    void dragFromTo(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers m = {}, int steps = 4)
    {
        press(from, m, 500);
        for (int i = 1; i <= steps; ++i)
            drag(from + (to - from) * (double(i) / steps), m);
        release(to, m);
    }
};
