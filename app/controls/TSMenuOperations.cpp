/*
 * Empties a menu at once by walking a copy of its action list, and schedules what the menu
 * parented for deletion.
 */
#include "TSMenuOperations.h"

#include <QAction>
#include <QMenu>

void TSMenuOperations::clearLater(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        menu->removeAction(action);
        QMenu* submenu = action->menu();
        if (submenu && submenu->parent() == menu) {
            submenu->hide();
            submenu->deleteLater();
        }
        // removeAction() has already taken this menu out of the list, so an empty list means
        // nothing else shows the action.
        if (action->parent() == menu && action->associatedObjects().isEmpty())
            action->deleteLater();
    }
}
