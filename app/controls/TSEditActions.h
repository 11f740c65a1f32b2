#pragma once

class QWidget;

// Edit > Cut, Copy, Paste and Delete act on the focused view, or the first
// view around it, that takes them.
enum class TSEditAction { Cut, Copy, Paste, Delete };

class TSEditActionTarget {
public:
    virtual ~TSEditActionTarget() = default;
    // True when the action can act now (the menu item is enabled).
    virtual bool validateEditAction(TSEditAction action) const = 0;
    virtual void performEditAction(TSEditAction action) = 0;
};
