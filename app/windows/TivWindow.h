#pragma once

#include <QMainWindow>
#include <QPointer>

#include "TSEditActions.h"
#include "TSKeyEvent.h"

class QTimer;
class TSKeyInputObject;
class TivWindowController;
class TSUndoManager;
class QAction;


// The main window: it cannot be closed by its close box, turns navigation
// keys that no view takes into "TSNavKeyDownNotification", and shows typed
// keys in the typed-key overlay (letters and digits without modifiers; the
// keypad's Enter commits an entry to the keyboard shortcuts).
class TivWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TivWindow(QWidget* parent = nullptr);
    ~TivWindow() override;

    TivWindowController* windowController() const { return m_controller; }
    void setWindowController(TivWindowController* controller) { m_controller = controller; }

    // Posts the navigation notification for the keys above; false for others.
    bool handleKeyDown(QKeyEvent* event);
    // A text field, a number box or a text view, or inside one: keys typed
    // while it has the focus are its own, never hot keys.
    static bool isTextField(const QWidget* widget);

    TSKeyInputObject* keyInputObject() const { return m_keyInputObject; }
    // Starts or extends the typed entry with key.
    void typeKey(const QString& key);
    void createNumberCancelTimerWithDuration(double seconds);
    void cancelKeyTimer();
    void numberTimerAction();
    void endInputTimer(TSKeyInputObject* sender);
    void executeKeyDown();
    QTimer* numberTimer() const { return m_numberTimer; }
    bool optionDown() const { return m_optionDown; }

    // Termination lets the window close.
    void setClosingAllowed(bool allowed) { m_closingAllowed = allowed; }

    // Another window with the Edit menu in its own menu bar: while it is the
    // active window, the Edit menu acts on its focus.
    void addEditMenuWindow(QWidget* window);
    // The window whose focus the Edit menu acts on: such a window while it is
    // active, else this one.
    const QWidget* editMenuWindow() const;

    // Undo and Redo act on the manager the focused view (or a view around
    // it) answers, else on the window controller's (in this window).
    void undo();
    void redo();
    TSUndoManager* undoManagerForFocus() const;
    // Edit > Undo's and Redo's titles: "Undo <step>" and "Redo <step>" from
    // the focused manager's action names, the bare word without a name.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;
    // Cut, Copy, Paste and Delete act on the focused text field, else on the
    // focused view or the first view around it that is an edit-action target.
    QWidget* editActionFocus() const;
    TSEditActionTarget* editActionTargetForFocus() const;
    bool validateEditAction(TSEditAction action) const;
    void performEditAction(TSEditAction action);
    // "undo" and "redo" (object names) are enabled when that manager can undo
    // or redo, "cut", "copy", "paste" and "delete" when the focused view takes
    // them; any other action is enabled.
    bool validateMenuItem(const QAction* item) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void flagsChanged(Qt::KeyboardModifiers modifiers);
    void dropKeyInputObject();

    TivWindowController* m_controller = nullptr;
    TSKeyInputObject* m_keyInputObject = nullptr;
    QTimer* m_keyTimer = nullptr;
    QTimer* m_numberTimer = nullptr;
    bool m_optionDown = false;
    bool m_closingAllowed = false;
    QList<QPointer<QWidget>> m_editMenuWindows;
};
