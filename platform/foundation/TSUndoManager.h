#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// Records undo actions as closures in groups, and runs them back.
//
// An undoable setter registers its own call with the old value, so that undo
// runs the setter, which in turn registers the redo (registrations made while
// undoing go to the redo stack, those made while redoing to the undo stack):
//
//     void TSShape::setRotation(double rotation)
//     {
//         if (TSUndoManager* undo = undoManager()) {
//             undo->registerUndo(this, [this, old = m_rotation] { setRotation(old); });
//             undo->setActionName(TSLocalizedString("TS_ROTATE"));
//         }
//         changeValueForKey("rotation", m_rotation, rotation);
//     }
//
// Every top-level group is one undo step. With groupsByEvent (the default) a
// registration made outside any group opens a group that closes when control
// returns to the Qt event loop of the manager's thread; explicit
// beginUndoGrouping/endUndoGrouping groups nest. Not thread-safe: use one
// manager from one thread (documents use the main thread).
//
// Notifications (object: the manager) go to TSNotificationCenter::defaultCenter().
class TSUndoManager {
public:
    TSUndoManager();
    ~TSUndoManager();
    TSUndoManager(const TSUndoManager&) = delete;
    TSUndoManager& operator=(const TSUndoManager&) = delete;

    // Registers action for target (an address that identifies the object the
    // action works on; see removeAllActionsWithTarget). Ignored while
    // registration is disabled. A registration made outside undo and redo
    // clears the redo stack.
    void registerUndo(const void* target, std::function<void()> action);
    // The same for an object held by a shared_ptr: the action runs only while
    // the object lives.
    template <typename T>
    void registerUndo(const std::shared_ptr<T>& target, std::function<void(T&)> action)
    {
        std::weak_ptr<T> weak = target;
        registerUndo(static_cast<const void*>(target.get()), [weak, action = std::move(action)] {
            if (auto object = weak.lock())
                action(*object);
        });
    }

    // Names the step being recorded (during undo: the redo step); ignored
    // while registration is disabled.
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }

    bool canUndo() const;
    bool canRedo() const;
    // Undo closes an open automatic group first; inside an explicit group it
    // does nothing (and logs).
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    // Nestable: registration is enabled again after as many enables as disables.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);

    // How many steps the undo stack keeps; 0 keeps all.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    int undoCount() const { return static_cast<int>(m_undoStack.size()); }
    int redoCount() const { return static_cast<int>(m_redoStack.size()); }

    struct Group;

private:
    void record(const void* target, std::function<void()> action);
    void pushClosedGroup(std::unique_ptr<Group> group);
    void closeAutomaticGroupSoon();
    void runGroup(Group& group);
    void runStep(std::vector<std::unique_ptr<Group>>& from, std::vector<std::unique_ptr<Group>>& to);
    void trim(std::vector<std::unique_ptr<Group>>& stack);

    std::vector<std::unique_ptr<Group>> m_undoStack;
    std::vector<std::unique_ptr<Group>> m_redoStack;
    std::vector<std::unique_ptr<Group>> m_openGroups; // innermost last
    std::vector<std::unique_ptr<Group>>* m_target = &m_undoStack; // where closed top-level groups go
    bool m_groupsByEvent = true;
    bool m_automaticGroupOpen = false;
    bool m_undoing = false;
    bool m_redoing = false;
    int m_disableCount = 0;
    int m_levelsOfUndo = 0;
    std::unique_ptr<QObject> m_context; // for the automatic group's close on the event loop
};

// Names of the notifications the manager posts.
inline const QString TSUndoManagerWillUndoChangeNotification = QStringLiteral("TSUndoManagerWillUndoChangeNotification");
inline const QString TSUndoManagerDidUndoChangeNotification = QStringLiteral("TSUndoManagerDidUndoChangeNotification");
inline const QString TSUndoManagerWillRedoChangeNotification = QStringLiteral("TSUndoManagerWillRedoChangeNotification");
inline const QString TSUndoManagerDidRedoChangeNotification = QStringLiteral("TSUndoManagerDidRedoChangeNotification");
inline const QString TSUndoManagerDidOpenUndoGroupNotification = QStringLiteral("TSUndoManagerDidOpenUndoGroupNotification");
inline const QString TSUndoManagerDidCloseUndoGroupNotification = QStringLiteral("TSUndoManagerDidCloseUndoGroupNotification");
