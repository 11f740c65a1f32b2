/*
 * Drives the list widgets with key presses, context-menu events and direct calls, then reads back
 * their selection, menus, title area and counters. Most tests build a small model with rows(),
 * give it to a table and attach a helper object as delegate or data source. The helpers count what
 * reaches them, so a test can tell a request that was passed on from one that was not. Reloads and
 * animations finish later on the event loop, so those tests first check the state before the loop
 * has run and then wait for the result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "TSOutlineView.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"

namespace {

// The parent owns the model, so passing the table ties the model's life to it. With a count of 0
// the three header columns still exist.
QStandardItemModel* rows(int count, QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    // The middle title is left empty on purpose: the header menu test needs an untitled column
    // between two titled ones.
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QString(), QStringLiteral("Length")});
    for (int i = 0; i < count; ++i)
        model->appendRow({new QStandardItem(QStringLiteral("Row %1").arg(i)), new QStandardItem, new QStandardItem});
    return model;
}

// Implements three separate handler interfaces on one QObject. Mute below is accepted by the same
// setDelegate() with none of them, so each interface is optional for a delegate. The counters only
// grow; a test compares differences or uses a new object.
class Delegate : public QObject, public TSTableViewActionHandler, public TSListDeleteHandler, public TSListDuplicateHandler {
public:
    void tableViewAction(QAbstractItemView*) override { ++actions; }
    void listDelete(QObject*) override { ++deletes; }
    void listDuplicate(QObject*) override { ++duplicates; }
    int actions = 0, deletes = 0, duplicates = 0;
};

// A delegate that answers nothing.
class Mute : public QObject {};

// One object plays both data source roles, menu and undo, and holds no rows. A table using it
// therefore gets its rows through setModel().
class Source : public QObject, public TSContextualMenuSource, public TSUndoManagerSource {
public:
    QMenu* contextualMenu(QObject*) override
    {
        ++menus;
        // With no menu to open, the test can count the requests without a popup getting in the
        // way.
        return nullptr;
    }
    TSUndoManager* undoManager() const override { return &manager; }
    int menus = 0;
    // Mutable because the const getter hands out a non-const pointer to it. The undo test compares
    // against this very address.
    mutable TSUndoManager manager;
};

} // namespace

TEST(TSTableViews, UpAndDownMoveTheSelectionAndTellTheDelegate)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "library" : "playlist");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The two branches have different pointer types, so one is cast to the shared base to give
        // the conditional a common type.
        TSTableView* table = kind == 0 ? static_cast<TSTableView*>(new TSLibraryTableView) : new TSPlaylistTableView;
        layout->addWidget(table);
        table->setDataSource(rows(5, table));
        Delegate delegate;
        table->setDelegate(&delegate);
        window.show();
        table->setFocus();
        // Row indexes before, the key, and row indexes after. With five rows, Down on row 4 and Up
        // on row 0 stay put. With nothing selected, both keys pick row 0. Shift extends, so Down
        // from 2 gives 2 and 3.
        struct Step { QList<int> before; Qt::Key key; Qt::KeyboardModifiers modifiers; QList<int> after; } steps[] = {
            {{4}, Qt::Key_Down, {}, {4}},
            {{0}, Qt::Key_Up, {}, {0}},
            {{1}, Qt::Key_Up, {}, {0}},
            {{}, Qt::Key_Up, {}, {0}},
            {{}, Qt::Key_Down, {}, {0}},
            {{2}, Qt::Key_Down, {}, {3}},
            {{2}, Qt::Key_Down, Qt::ShiftModifier, {2, 3}},
            {{3}, Qt::Key_Up, {}, {2}},
        };
        for (const Step& step : steps) {
            table->selectRowIndexes(step.before, false);
            // Makes sure the step starts with nothing selected, whatever the step before it left
            // behind.
            if (step.before.isEmpty())
                table->deselectAll();
            // The counter runs on across the steps, so only the difference counts. Exactly one
            // action is expected even where the selection cannot move, as with Down on the last
            // row.
            const int before = delegate.actions;
            QTest::keyClick(table, step.key, step.modifiers);
            EXPECT_EQ(table->selectedRowIndexes(), step.after);
            EXPECT_EQ(delegate.actions, before + 1);
        }
        // A delegate without the action only sees the selection move.
        Mute mute;
        table->setDelegate(&mute);
        table->selectRowIndexes({1}, false);
        QTest::keyClick(table, Qt::Key_Down);
        EXPECT_EQ(table->selectedRowIndexes(), QList<int>{2});
        // Delete and Forward Delete go to a delegate that takes them.
        table->setDelegate(&delegate);
        QTest::keyClick(table, Qt::Key_Delete);
        QTest::keyClick(table, Qt::Key_Backspace);
        // Exactly 2, one for each key, since the delegate is new for each kind of table and no
        // earlier step deletes.
        EXPECT_EQ(delegate.deletes, 2);
        table->duplicate();
        EXPECT_EQ(delegate.duplicates, 1);
    }
}

// Without rows there is no row 0 to fall back on, so the rule that a key press on an empty
// selection picks the first row must not apply.
TEST(TSTableViews, AnEmptyTableKeepsAnEmptySelection)
{
    TSPlaylistTableView table;
    table.setDataSource(rows(0, &table));
    Delegate delegate;
    table.setDelegate(&delegate);
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Up);
    EXPECT_TRUE(table.selectedRowIndexes().isEmpty());
}

TEST(TSTableViews, HeaderMenuListsTitledColumnsWithTheirOwnIndexes)
{
    TSTableView table;
    table.setDataSource(rows(2, &table));
    table.setColumnHidden(2, true);
    // The caller owns the menu it gets, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(table.tableHeaderView()->menuForColumns());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Name"));
    EXPECT_EQ(items[0]->data().toInt(), 0);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(items[1]->text(), QStringLiteral("Length"));
    // The second entry stands for column 2, not 1, because the untitled column is left out. Code
    // that used the entry's position as the column would toggle the wrong one.
    EXPECT_EQ(items[1]->data().toInt(), 2);
    EXPECT_FALSE(items[1]->isChecked());
    // Triggering flips the column's visibility: the hidden Length column appears, and the shown
    // Name column below goes away.
    items[1]->trigger();
    EXPECT_FALSE(table.isColumnHidden(2));
    items[0]->trigger();
    EXPECT_TRUE(table.isColumnHidden(0));
}

TEST(TSTableViews, RightClickSelectsAnUnselectedRowBeforeAskingForTheMenu)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* table = new TSTableView;
    layout->addWidget(table);
    window.resize(300, 300);
    Source source;
    table->setModel(rows(5, table));
    table->setDataSource(&source);
    window.show();
    // Aims at the middle of the row's first cell, or for -1 at a point near the bottom of the
    // window, below the five rows. The event goes straight to the viewport, so its position is in
    // viewport coordinates.
    auto rightClick = [table](int row) {
        const QPoint point = row >= 0 ? table->visualRect(table->model()->index(row, 0)).center() : QPoint(5, 280);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, table->viewport()->mapToGlobal(point));
        QApplication::sendEvent(table->viewport(), &event);
    };
    // A click inside the selection keeps 1 and 2, a click on row 4 replaces them, and a click on
    // blank space leaves 4 selected. The menu is asked for in all three cases.
    table->selectRowIndexes({1, 2}, false);
    rightClick(2);
    EXPECT_EQ(table->selectedRowIndexes(), (QList<int>{1, 2}));
    rightClick(4);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{4});
    rightClick(-1);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{4});
    EXPECT_EQ(source.menus, 3);
}

TEST(TSTableViews, AFocusedListUndoesWithItsDataSourcesManager)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* table = new TSTableView;
    auto* other = new TSTableView;
    layout->addWidget(table);
    layout->addWidget(other);
    Source source;
    table->setModel(rows(1, table));
    table->setDataSource(&source);
    window.show();
    window.activateWindow();
    int value = 0;
    // Grouping by hand closes the undo group at once, so the undo is ready without a turn of the
    // event loop.
    source.manager.setGroupsByEvent(false);
    source.manager.beginUndoGrouping();
    value = 1;
    source.manager.registerUndo(&value, [&value] { value = 0; });
    source.manager.endUndoGrouping();
    QAction undo(QStringLiteral("Undo"));
    undo.setObjectName(QStringLiteral("undo"));
    QAction redo(QStringLiteral("Redo"));
    redo.setObjectName(QStringLiteral("redo"));
    QAction other_(QStringLiteral("Other"));
    other->setFocus();
    // The source already has something to undo, but the table lacks the focus, so it reports no
    // manager and Undo is off. An unrelated item stays enabled.
    EXPECT_EQ(TSListUndo::managerFor(table), nullptr);
    EXPECT_FALSE(table->validateMenuItem(&undo));
    EXPECT_TRUE(table->validateMenuItem(&other_));
    table->setFocus();
    EXPECT_EQ(TSListUndo::managerFor(table), &source.manager);
    EXPECT_TRUE(table->validateMenuItem(&undo));
    // Nothing has been undone yet, so there is nothing to redo.
    EXPECT_FALSE(table->validateMenuItem(&redo));
    table->undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(table->validateMenuItem(&undo));
    // A focused library list works with the current document's manager (none here).
    TSLibraryTableView library;
    EXPECT_EQ(library.responderUndoManager(), nullptr);
}

TEST(TSTableViews, DelayedReloadsAreNotJoined)
{
    TSTableView table;
    table.setDataSource(rows(3, &table));
    int reloads = 0;
    QObject::connect(&table, &TSTableView::didReloadData, [&reloads] { ++reloads; });
    for (int i = 0; i < 3; ++i)
        TSDelayedReload::delayedReloadData(&table, 5);
    // None of the three requests reloads at once, and later each gives its own reload instead of
    // being merged into one.
    EXPECT_EQ(reloads, 0);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return reloads == 3; }));
    table.selectRowIndexes({0, 2}, false);
    // The selection is changed after the request and before the reload. Row 1 survives, not 0 and
    // 2, so the selection kept is the one at the time of the reload.
    TSDelayedReload::delayedReloadDataPreservingSelection(&table, 5);
    table.selectRowIndexes({1}, false);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return reloads == 4; }));
    EXPECT_EQ(table.selectedRowIndexes(), QList<int>{1});
    // A list gone before its reload is skipped.
    auto* gone = new TSTableView;
    TSDelayedReload::delayedReloadData(gone, 5);
    delete gone;
    // Waits well past the delay of 5, so the pending reload comes due after the table is deleted.
    // Getting through this without a crash is the check.
    TSTestSupport::processEventsFor(20);
}

TEST(TSTableViews, ContentAwareTableTitlesOnlyAnEmptyQuietTable)
{
    TSContentAwareTableView table;
    auto* model = rows(0, &table);
    table.setModel(model);
    table.resize(300, 200);
    table.show();
    EXPECT_TRUE(table.titleRect().isEmpty());
    table.setContentTitle(QStringLiteral("No Clocks"), Qt::white, table.font(), 10);
    const QRectF title = table.titleRect();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.center().x(), table.viewport()->width() / 2.0, 1);
    // The last argument of setContentTitle() moves the title down from the centre, here by 10.
    EXPECT_NEAR(title.center().y(), table.viewport()->height() / 2.0 + 10, 1);
    const QImage drawn = table.viewport()->grab().toImage();
    int white = 0;
    for (int y = int(title.top()); y < int(title.bottom()); ++y)
        for (int x = int(title.left()); x < int(title.right()); ++x)
            white += drawn.pixelColor(x, y) == QColor(Qt::white);
    // Glyph shapes depend on the font, so the test asks for some pure white pixels, not an exact
    // number.
    EXPECT_GT(white, 10);
    table.setAnimationInterval(10);
    table.insertRowsAtIndexes({0});
    table.removeRowsAtIndexes({0});
    // The title stays away while rows are animated and returns once the animation ends.
    EXPECT_TRUE(table.isAnimating());
    EXPECT_TRUE(table.titleRect().isEmpty());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !table.isAnimating(); }));
    EXPECT_FALSE(table.titleRect().isEmpty());
    model->appendRow(new QStandardItem(QStringLiteral("x")));
    EXPECT_TRUE(table.titleRect().isEmpty());
    // This flag lifts the rule that a table with rows shows no title.
    table.setShowTitleWithContent(true);
    EXPECT_FALSE(table.titleRect().isEmpty());
}

TEST(TSTableViews, BuildListHandsEveryKeyToItsDelegateAndDragsOneRow)
{
    class Keys : public QObject, public TSListKeyHandler {
    public:
        void listKeyDown(QKeyEvent* event) override { keys.append(event->key()); }
        QList<int> keys;
    } keys;
    TSBuildInOutTableView table;
    table.setModel(rows(3, &table));
    table.setDelegate(&keys);
    table.selectRow(0);
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_A);
    // Down reaches the handler like any other key and the table does not act on it, so row 0 is
    // still selected afterwards.
    EXPECT_EQ(keys.keys, (QList<int>{Qt::Key_Down, Qt::Key_A}));
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), 0);
    EXPECT_TRUE(TSBuildInOutTableView::canDragRowsWithIndexes({1}));
    EXPECT_FALSE(TSBuildInOutTableView::canDragRowsWithIndexes({1, 2}));
}

TEST(TSOutlineViews, SelectsShownItemsAndAnswersThemInRowOrder)
{
    QStandardItemModel model;
    auto* group = new QStandardItem(QStringLiteral("Group"));
    group->appendRow(new QStandardItem(QStringLiteral("Child")));
    model.appendRow(group);
    model.appendRow(new QStandardItem(QStringLiteral("Second")));
    model.appendRow(new QStandardItem(QStringLiteral("Third")));
    TSOutlineView outline;
    outline.setDataSource(&model);
    outline.resize(200, 200);
    outline.show();
    const QModelIndex child = model.index(0, 0, model.index(0, 0));
    // Given out of order on purpose: the answer must come in row order, Group and then Third.
    outline.selectItems({model.index(2, 0), child, model.index(0, 0)}, false);
    // The child is hidden in its collapsed group.
    const QModelIndexList selected = outline.allSelectedItems();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0], model.index(0, 0));
    EXPECT_EQ(selected[1], model.index(2, 0));
    outline.expandAll();
    // Once expanded, the rows are Group 0, Child 1, Second 2 and Third 3.
    EXPECT_EQ(outline.rowForItem(child), 1);
    // True adds to the two items already selected, giving three; false, as in the next call,
    // replaces them.
    outline.selectItems({child}, true);
    EXPECT_EQ(outline.allSelectedItems().size(), 3);
    outline.selectItems({model.index(1, 0)}, false);
    EXPECT_EQ(outline.allSelectedItems(), QModelIndexList{model.index(1, 0)});
    Delegate delegate;
    outline.setDelegate(&delegate);
    QTest::keyClick(&outline, Qt::Key_Delete);
    EXPECT_EQ(delegate.deletes, 1);
}
