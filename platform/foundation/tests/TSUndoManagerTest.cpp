/*
 * Tests TSUndoManager through a small model class and through bare closures that write to a log. A
 * setter registers the inverse of its change before making it; running that inverse registers
 * another one, which is how undo yields redo. The tests cover explicit and nested groups, the
 * automatic group that lasts until the event loop turns, disabled registration, removal by target,
 * the limit on levels and the order of notifications. Where a test needs steps of a fixed size, it
 * turns grouping by event off.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"

namespace {

// A model object with undoable setters, written the way model classes write them.
class UndoShape : public TSObject {
    TS_OBJECT(UndoShape, TSObject)
public:
    // The manager is not owned and may be null, in which case the setters work without undo.
    // Otherwise it must outlive the calls to the setters.
    explicit UndoShape(TSUndoManager* undoManager) : m_undoManager(undoManager) {}
    double x() const { return m_x; }
    double width() const { return m_width; }
    QString label() const { return m_label; }
    void setX(double x) { set("x", m_x, x, "Set X"); }
    void setWidth(double width) { set("width", m_width, width, "Set Width"); }
    void setLabel(const QString& label) { set("label", m_label, label, "Set Label"); }

private:
    // Naming is kept apart from the change itself. Undo and redo run privateSet directly, so they
    // do not replace a group's name, such as "Move Shape", with that of a single setter.
    template <typename T>
    void set(const QString& key, T& field, const T& value, const QString& actionName)
    {
        privateSet(key, field, value);
        if (m_undoManager)
            m_undoManager->setActionName(actionName);
    }
    template <typename T>
    void privateSet(const QString& key, T& field, const T& value)
    {
        // The old value is copied into the closure before the field changes: going from 0 to 5
        // registers a step that restores 0. That step calls privateSet again, so while undoing it
        // records 5 for redo. It holds this and a reference to the field, so the shape must still
        // exist when it runs.
        if (m_undoManager)
            m_undoManager->registerUndo(this, [this, key, &field, old = field] { privateSet(key, field, old); });
        changeValueForKey(key, field, value);
    }
    static void registerKeys(TSKeyRegistrar<UndoShape>& keys)
    {
        // These names must match the keys passed by the setters, since observers are attached by
        // the same strings.
        keys.key("x", &UndoShape::x).key("width", &UndoShape::width).key("label", &UndoShape::label);
    }
    TSUndoManager* m_undoManager;
    double m_x = 0;
    double m_width = 10;
    QString m_label;
};

} // namespace

TEST(TSUndoManager, GroupUndoesInOneStepWithItsNameAndRedoes)
{
    TSUndoManager undo;
    UndoShape shape(&undo);
    int changes = 0;
    TSObservation observation = shape.observe("width", [&](const TSKeyValueChange&) { ++changes; });

    undo.beginUndoGrouping();
    shape.setX(5);
    shape.setWidth(20);
    shape.setLabel("moved");
    // Each setter has already named the open group; the last name given wins, so this one replaces
    // "Set Label".
    undo.setActionName("Move Shape");
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Shape"));

    undo.undo();
    EXPECT_EQ(shape.x(), 0);
    EXPECT_EQ(shape.width(), 10);
    EXPECT_EQ(shape.label(), QString());
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move Shape"));
    EXPECT_EQ(changes, 2); // observers hear the undo

    undo.redo();
    EXPECT_EQ(shape.x(), 5);
    EXPECT_EQ(shape.width(), 20);
    EXPECT_EQ(shape.label(), QStringLiteral("moved"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Shape"));
    EXPECT_FALSE(undo.canRedo());

    // Undo again, then a new action: redo is gone.
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    undo.beginUndoGrouping();
    shape.setX(1);
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set X"));

    // Setters run with registration off (as when copying) record and rename nothing.
    undo.disableUndoRegistration();
    // The label does change, but neither the registration nor the name inside the setter takes
    // effect. The undo below therefore reverts x from 1 to 0, the step recorded before.
    shape.setLabel("copied");
    undo.enableUndoRegistration();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set X"));
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    EXPECT_EQ(shape.x(), 0);
}

TEST(TSUndoManager, NestedGroupsAreOneStepAndUndoInReverseOrder)
{
    TSUndoManager undo;
    QStringList log;
    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, [&] { log << "a"; });
    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, [&] { log << "b"; });
    undo.registerUndo(nullptr, [&] { log << "c"; });
    undo.endUndoGrouping();
    // Closing the inner group returns to the outer one, which is still open, so "d" joins the same
    // step.
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.registerUndo(nullptr, [&] { log << "d"; });
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    EXPECT_EQ(log, QStringList({"d", "c", "b", "a"}));
    EXPECT_FALSE(undo.canRedo()); // nothing registered while undoing
}

TEST(TSUndoManager, AutomaticGroupClosesWhenTheEventLoopTurns)
{
    TSUndoManager undo;
    UndoShape shape(&undo);
    shape.setX(1);
    shape.setWidth(2);
    // No group was begun by hand: the first registration opened one, and it can be undone even
    // while it is still open.
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Width"));

    shape.setX(3); // opens the next automatic group; undo closes it first
    undo.undo();
    // Only the change from 1 to 3 is reverted, because the earlier event's group is a separate
    // step and remains on the stack.
    EXPECT_EQ(shape.x(), 1);
    EXPECT_EQ(undo.undoCount(), 1);
    QCoreApplication::processEvents();

    // Without grouping by event, each registration is a step of its own.
    TSUndoManager plain;
    plain.setGroupsByEvent(false);
    UndoShape other(&plain);
    other.setX(1);
    other.setX(2);
    EXPECT_EQ(plain.groupingLevel(), 0);
    EXPECT_EQ(plain.undoCount(), 2);
}

TEST(TSUndoManager, DisabledRegistrationTargetsAndLevels)
{
    TSUndoManager undo;
    undo.setGroupsByEvent(false);
    int a = 0, b = 0;
    undo.disableUndoRegistration();
    // Disabling nests: two calls need two matching enables, so registration is still off after the
    // first enable.
    undo.disableUndoRegistration();
    // Dropped for good, not held back: once registration is on again there is still nothing to
    // undo.
    undo.registerUndo(&a, [] {});
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    EXPECT_FALSE(undo.canUndo());

    QStringList log;
    undo.registerUndo(&a, [&] { log << "a1"; });
    undo.beginUndoGrouping();
    undo.registerUndo(&a, [&] { log << "a2"; });
    undo.registerUndo(&b, [&] { log << "b2"; });
    undo.endUndoGrouping();
    undo.registerUndo(&b, [&] { log << "b3"; });
    // The mixed group loses a2 but survives with b2, and b3 is untouched, which leaves two steps.
    undo.removeAllActionsWithTarget(&a);
    EXPECT_EQ(undo.undoCount(), 2); // the step holding only a1 is gone
    undo.undo();
    undo.undo();
    EXPECT_EQ(log, QStringList({"b3", "b2"}));

    undo.removeAllActions();
    undo.setLevelsOfUndo(2);
    // Four steps against a limit of two: the oldest, 0 and 1, are discarded. The third undo below
    // finds nothing and adds nothing to the log.
    for (int i = 0; i < 4; ++i)
        undo.registerUndo(nullptr, [&log, i] { log << QString::number(i); });
    EXPECT_EQ(undo.undoCount(), 2);
    log.clear();
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_EQ(log, QStringList({"3", "2"}));
}

TEST(TSUndoManager, SharedTargetsAndNotifications)
{
    TSUndoManager undo;
    undo.setGroupsByEvent(false);
    QStringList names;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(QString(), &undo,
        [&](const TSNotification& n) { names << n.name; });
    int calls = 0;
    {
        // The registration does not keep the target alive, so the integer is destroyed at the end
        // of this block.
        auto target = std::make_shared<int>(0);
        undo.registerUndo<int>(target, [&](int&) { ++calls; });
    }
    undo.undo(); // the target is gone: nothing runs
    EXPECT_EQ(calls, 0);
    // A checkpoint follows the opening and the closing of a group and every undo step.
    EXPECT_EQ(names, QStringList({"TSUndoManagerDidOpenUndoGroupNotification", "NSUndoManagerCheckpointNotification",
                                  "TSUndoManagerDidCloseUndoGroupNotification", "NSUndoManagerCheckpointNotification",
                                  "TSUndoManagerWillUndoChangeNotification", "TSUndoManagerDidUndoChangeNotification",
                                  "NSUndoManagerCheckpointNotification"}));
}
