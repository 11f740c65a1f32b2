#pragma once

class QMenu;

namespace TSMenuOperations {

// Empties the menu as QMenu::clear() does, but the actions and submenus it
// owned are deleted only when the event loop runs again: a handler of one of
// its own actions may rebuild the menu while that action is still being
// delivered (QMenu and QAction use themselves after the signal returns).
// Actions that other widgets show too are only taken off.
void clearLater(QMenu* menu);

} // namespace TSMenuOperations
