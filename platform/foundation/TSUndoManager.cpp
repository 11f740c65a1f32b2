/*
 * Keeps undo and redo as two stacks of groups, each group a tree of callbacks that reverse a
 * change. Registered actions go into the innermost open group; closing the outermost one pushes it
 * onto the stack m_target points to. undo() and redo() both go through runStep(), which runs the
 * latest group with m_target switched to the other stack, so whatever the actions register in turn
 * becomes the opposite step. Begin and end calls must balance, and undo or redo is refused while
 * an explicit group is open.
 */
#include "TSUndoManager.h"
#include "TSUndoCheckpoint.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <algorithm>

#include "TSNotificationCenter.h"

Q_LOGGING_CATEGORY(lcUndo, "foundation.undo")

struct TSUndoManager::Group {
    // An entry holds either an action or a nested group. The target is only compared, never
    // dereferenced, and is null for nested groups.
    struct Item {
        const void* target = nullptr;
        std::function<void()> action;
        std::unique_ptr<Group> group; // a nested group instead of an action
    };
    std::vector<Item> items;
    QString actionName;

    bool isEmpty() const { return items.empty(); }

    void removeTarget(const void* target)
    {
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [target](Item& item) {
                                       // Nested groups are tested first because their own target
                                       // is null; they are pruned recursively and dropped once
                                       // nothing is left in them.
                                       if (item.group) {
                                           item.group->removeTarget(target);
                                           return item.group->isEmpty();
                                       }
                                       return item.target == target;
                                   }),
                    items.end());
    }
};

TSUndoManager::TSUndoManager() : m_context(std::make_unique<QObject>()) {}

// Defined here, where Group is complete, because destroying a unique_ptr to it needs the full
// type.
TSUndoManager::~TSUndoManager() = default;

void TSUndoManager::registerUndo(const void* target, std::function<void()> action)
{
    if (!action || !isUndoRegistrationEnabled())
        return;
    // A fresh change makes the undone steps inapplicable. During undo or redo the stack must stay:
    // a redo that registers its reverse would otherwise wipe the redo steps still waiting.
    if (!m_undoing && !m_redoing)
        m_redoStack.clear();
    record(target, std::move(action));
}

void TSUndoManager::record(const void* target, std::function<void()> action)
{
    if (m_openGroups.empty()) {
        // Without grouping by event each registration outside a group is one step; with it, three
        // registrations before control returns to the event loop share one group and are undone
        // together.
        if (!m_groupsByEvent) {
            // A step of its own.
            beginUndoGrouping();
            m_openGroups.back()->items.push_back(Group::Item{target, std::move(action), nullptr});
            endUndoGrouping();
            return;
        }
        beginUndoGrouping();
        m_automaticGroupOpen = true;
        closeAutomaticGroupSoon();
    }
    m_openGroups.back()->items.push_back(Group::Item{target, std::move(action), nullptr});
}

void TSUndoManager::closeAutomaticGroupSoon()
{
    if (!QCoreApplication::instance())
        return;
    // The zero timer fires once control is back in the event loop. Using m_context as the context
    // object cancels the callback when the manager is destroyed, so it cannot run on a dangling
    // this.
    QTimer::singleShot(0, m_context.get(), [this] {
        if (!m_automaticGroupOpen)
            return;
        if (groupingLevel() == 1)
            endUndoGrouping();
        else
            closeAutomaticGroupSoon(); // an explicit group is still open inside it
    });
}

void TSUndoManager::setActionName(const QString& name)
{
    // With registration off nothing is recorded, so nothing is named: a
    // setter run then must not rename the step before it.
    if (!isUndoRegistrationEnabled())
        return;
    // The outermost group gets the name, since only groups on the stacks are asked for theirs.
    // With none open, the latest finished step is renamed.
    if (!m_openGroups.empty())
        m_openGroups.front()->actionName = name;
    else if (!m_target->empty())
        m_target->back()->actionName = name;
}

QString TSUndoManager::undoActionName() const
{
    if (m_automaticGroupOpen && groupingLevel() == 1 && !m_openGroups.front()->isEmpty())
        return m_openGroups.front()->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString TSUndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName;
}

void TSUndoManager::beginUndoGrouping()
{
    m_openGroups.push_back(std::make_unique<Group>());
    if (!m_undoing && !m_redoing)
        TSNotificationCenter::defaultCenter().post(TSUndoManagerDidOpenUndoGroupNotification, this);
    TSNotificationCenter::defaultCenter().post(TSUndoManagerCheckpointNotification, this);
}

void TSUndoManager::endUndoGrouping()
{
    // While undoing or redoing, the bottom group belongs to runStep(), so an action may close only
    // groups it opened itself.
    if (m_openGroups.empty() || ((m_undoing || m_redoing) && m_openGroups.size() == 1)) {
        qCWarning(lcUndo) << "endUndoGrouping without an open group";
        return;
    }
    std::unique_ptr<Group> group = std::move(m_openGroups.back());
    m_openGroups.pop_back();
    if (!m_openGroups.empty()) {
        if (!group->isEmpty())
            m_openGroups.back()->items.push_back(Group::Item{nullptr, {}, std::move(group)});
    } else {
        // Clearing the flag turns a timer callback still pending for this group into a no-op.
        m_automaticGroupOpen = false;
        pushClosedGroup(std::move(group));
    }
    if (!m_undoing && !m_redoing)
        TSNotificationCenter::defaultCenter().post(TSUndoManagerDidCloseUndoGroupNotification, this);
    TSNotificationCenter::defaultCenter().post(TSUndoManagerCheckpointNotification, this);
}

int TSUndoManager::groupingLevel() const
{
    return static_cast<int>(m_openGroups.size());
}

void TSUndoManager::pushClosedGroup(std::unique_ptr<Group> group)
{
    // Empty groups never become steps, so an undo always has something to run.
    if (group->isEmpty())
        return;
    m_target->push_back(std::move(group));
    trim(*m_target);
}

void TSUndoManager::trim(std::vector<std::unique_ptr<Group>>& stack)
{
    // Drops the oldest steps from the front: with a limit of 3 and 5 steps, the first 2 go. A
    // limit of 0 means no limit.
    if (m_levelsOfUndo > 0 && stack.size() > static_cast<std::size_t>(m_levelsOfUndo))
        stack.erase(stack.begin(), stack.end() - m_levelsOfUndo);
}

bool TSUndoManager::canUndo() const
{
    // An open automatic group with content counts as undoable because undo() closes it first.
    if (m_automaticGroupOpen && groupingLevel() == 1 && !m_openGroups.front()->isEmpty())
        return true;
    return !m_undoStack.empty();
}

bool TSUndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void TSUndoManager::runGroup(Group& group)
{
    // Latest first. Items are moved out so that an action may clear the stacks.
    std::vector<Group::Item> items = std::move(group.items);
    // Items A, [B, C], D run as D, C, B, A, so each action meets the state its change left behind.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->group)
            runGroup(*it->group);
        else if (it->action)
            it->action();
    }
}

void TSUndoManager::undo()
{
    if (m_undoing || m_redoing) {
        qCWarning(lcUndo) << "undo while undoing or redoing";
        return;
    }
    // Closing the automatic group here makes the changes of the current event the step to be
    // undone, without waiting for the timer.
    if (m_automaticGroupOpen && groupingLevel() == 1)
        endUndoGrouping();
    if (groupingLevel() > 0) {
        qCWarning(lcUndo) << "undo inside an open undo group";
        return;
    }
    if (m_undoStack.empty())
        return;
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    center.post(TSUndoManagerWillUndoChangeNotification, this);
    m_undoing = true;
    runStep(m_undoStack, m_redoStack);
    m_undoing = false;
    center.post(TSUndoManagerDidUndoChangeNotification, this);
    center.post(TSUndoManagerCheckpointNotification, this);
}

void TSUndoManager::redo()
{
    if (m_undoing || m_redoing) {
        qCWarning(lcUndo) << "redo while undoing or redoing";
        return;
    }
    // An automatic group is not closed here as in undo(): registering the action that opened it
    // has already emptied the redo stack.
    if (groupingLevel() > 0) {
        qCWarning(lcUndo) << "redo inside an open undo group";
        return;
    }
    if (m_redoStack.empty())
        return;
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    center.post(TSUndoManagerWillRedoChangeNotification, this);
    m_redoing = true;
    runStep(m_redoStack, m_undoStack);
    m_redoing = false;
    center.post(TSUndoManagerDidRedoChangeNotification, this);
    center.post(TSUndoManagerCheckpointNotification, this);
}

void TSUndoManager::runStep(std::vector<std::unique_ptr<Group>>& from, std::vector<std::unique_ptr<Group>>& to)
{
    // The step leaves its stack before it runs, so actions that clear the stacks cannot destroy
    // the group in use.
    std::unique_ptr<Group> group = std::move(from.back());
    from.pop_back();
    // What the actions register becomes the opposite step, under the same name.
    m_target = &to;
    // This group collects what the actions register; being open, it also keeps record() from
    // starting an automatic group.
    m_openGroups.push_back(std::make_unique<Group>());
    runGroup(*group);
    while (m_openGroups.size() > 1) { // groups the actions left open
        std::unique_ptr<Group> inner = std::move(m_openGroups.back());
        m_openGroups.pop_back();
        if (!inner->isEmpty())
            m_openGroups.back()->items.push_back(Group::Item{nullptr, {}, std::move(inner)});
    }
    std::unique_ptr<Group> opposite = std::move(m_openGroups.back());
    m_openGroups.clear();
    // Overwrites any name the actions set through setActionName().
    opposite->actionName = group->actionName;
    // Must come before m_target is reset, as it pushes there. If the actions registered nothing,
    // no opposite step appears.
    pushClosedGroup(std::move(opposite));
    m_target = &m_undoStack;
}

void TSUndoManager::disableUndoRegistration()
{
    // Calls nest: after two disables, registration resumes only at the second enable.
    ++m_disableCount;
}

void TSUndoManager::enableUndoRegistration()
{
    if (m_disableCount == 0) {
        qCWarning(lcUndo) << "enableUndoRegistration without a matching disable";
        return;
    }
    --m_disableCount;
}

void TSUndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    // Open groups are emptied but stay open, so the pending endUndoGrouping() calls still match.
    for (auto& group : m_openGroups)
        group->items.clear();
}

void TSUndoManager::removeAllActionsWithTarget(const void* target)
{
    for (auto* stack : {&m_undoStack, &m_redoStack}) {
        for (auto& group : *stack)
            group->removeTarget(target);
        // Steps left without items are removed, otherwise canUndo() would report a step that does
        // nothing.
        stack->erase(std::remove_if(stack->begin(), stack->end(), [](const auto& group) { return group->isEmpty(); }),
                     stack->end());
    }
    for (auto& group : m_openGroups)
        group->removeTarget(target);
}

void TSUndoManager::setLevelsOfUndo(int levels)
{
    // Negative values become 0, which is unlimited; a lower limit trims both stacks at once.
    m_levelsOfUndo = std::max(0, levels);
    trim(m_undoStack);
    trim(m_redoStack);
}
