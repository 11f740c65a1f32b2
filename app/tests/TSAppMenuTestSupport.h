#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include "TSRendererHelper.h"
#include "TSTestSupport.h"

// The context menu a right click at that point of the view opens.
inline QMenu* contextMenuAt(QWidget* view, const QPoint& at)
{
    QApplication::setActiveWindow(view->window());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// The item of that object name in the menu or its submenus.
inline QAction* itemNamed(QMenu* menu, const QString& name)
{
    for (QAction* item : menu->actions()) {
        if (item->objectName() == name)
            return item;
        if (item->menu())
            if (QAction* found = itemNamed(item->menu(), name))
                return found;
    }
    return nullptr;
}

// The program ends only after its engine has drawn a frame.
inline void waitForFirstFrame()
{
    TSTestSupport::waitUntil([] { return !TSRendererHelper::instance()->frameImage().isNull(); }, 10000);
}
