/*
 * Drives a slide-build controller against a template document and checks the list of builds it
 * keeps on the slide: which transitions are in it, in what order, and which group index and action
 * each ends up with. The tests set up their own fixtures, so no state passes from one to the next.
 * Elements go onto the slide, their in or out transitions get a type, and the controller then
 * completes or recalculates the list. Results are read back from the slide and from the transition
 * objects, and in later tests also from the table, the choosers and the undo manager. Selection
 * changes are followed by a round of Qt event processing before anything is checked, so a
 * QApplication has to exist.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "TSBezierPathElement.h"
#include "TSDisplaySlide.h"
#include "TSElementArrayController.h"
#include "TSLocalizedString.h"
#include "TSTableView.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUndoManager.h"
#include "inspector/TSSlideBuildController.h"

namespace {

// A slide of a template document with a build controller following it.
struct BuildFixture {
    std::shared_ptr<TSTemplateDocument> document = std::make_shared<TSTemplateDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSElementArrayController array;
    TSSlideBuildController controller{&array};

    // The slide gets its document before the array and the controller are pointed at it, so both
    // start out with a slide that already belongs to a document with an undo manager.
    BuildFixture()
    {
        slide->setDocument(document);
        array.setContent(slide);
        controller.setEditingSlide(slide);
    }
    TSUndoManager* undo() const { return document->undoManager(); }
    // Appended at the back, so the first added stays at the back.
    std::shared_ptr<TSShapeElement> addShape(const QString& name)
    {
        auto shape = std::make_shared<TSShapeElement>();
        shape->setDisplayName(name);
        // The index set holds just 0, so each new element is inserted at index 0 and moves the
        // earlier ones up by one. After adding A, B and C, the indexes are C 0, B 1, A 2, which is
        // the reverse of the order in which the tests add builds.
        slide->insertDisplayElements({shape}, TSIndexSet::fromRange(0, 1));
        return shape;
    }
    std::shared_ptr<TSTextElement> addText(const QString& text)
    {
        auto element = std::make_shared<TSTextElement>();
        element->replaceTextContentsWithAttributedString(
            TSAttributedString(text, {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 24)}}));
        slide->insertDisplayElements({element}, TSIndexSet::fromRange(0, 1));
        return element;
    }
    // A build the way the page's chooser makes one: the type, then the list is completed.
    void build(const std::shared_ptr<TSTransition>& transition, qint32 action = -1)
    {
        transition->setTransitionType(0);
        if (action >= 0)
            transition->updateGroupIndex(transition->groupIndex(), transition->orderIndex(), action);
        controller.makeSureBuildArrayContainsProperTransitions();
    }
    QList<std::shared_ptr<TSTransition>> list() const { return slide->elementBuildArray(); }
    // Runs the pending Qt events, so that updates queued by a change have happened before the next
    // check reads the result.
    void settle() { QApplication::processEvents(); }
};

} // namespace

TEST(TSSlideBuildController, AnEmptyListGainingAnOutBuildMakesItTheFirstClick)
{
    BuildFixture f;
    auto shape = f.addShape(QStringLiteral("A"));
    ASSERT_TRUE(f.list().isEmpty());
    f.build(shape->transitionOutObject());
    // Stops the test on failure, because taking the first entry of an empty list is not allowed.
    ASSERT_EQ(f.list().size(), 1);
    const auto out = f.list().first();
    // Compares pointers: the list holds the shape's own transition object, so indexes and actions
    // written through the list show on the shape as well.
    EXPECT_EQ(out, shape->transitionOutObject());
    EXPECT_EQ(out->groupIndex(), 1u);
    EXPECT_EQ(out->slideBuildAction(), 1);
    EXPECT_EQ(f.slide->maxClickCount(), qint64(f.slide->numberOfClicksForSlide()) + 2);
}

TEST(TSSlideBuildController, NewInBuildsJoinTheOpeningGroupAndFirstEntriesAreNormalised)
{
    {
        // [A in, action 0] gaining B's in-build: B plays with A in group 0.
        BuildFixture f;
        auto a = f.addShape(QStringLiteral("A"));
        auto b = f.addShape(QStringLiteral("B"));
        f.build(a->transitionInObject(), 0);
        ASSERT_EQ(f.list().size(), 1);
        f.build(b->transitionInObject(), 0);
        ASSERT_EQ(f.list().size(), 2);
        EXPECT_EQ(f.list()[0], a->transitionInObject());
        EXPECT_EQ(b->transitionInObject()->groupIndex(), 0u);
        // B was given action 0 as well, but it is not the first entry of the group. It ends with
        // 2, which plays it along with A instead of opening the list.
        EXPECT_EQ(b->transitionInObject()->slideBuildAction(), 2);
        EXPECT_EQ(f.list()[1]->previousObject(), f.list()[0]);
        EXPECT_EQ(f.list()[0]->nextObject(), f.list()[1]);
    }
    // The first entry: an in-build with action 2 becomes 0, action 3 stays, an out-build ends with 2.
    const struct {
        const char* name;
        bool in;
        qint32 action;
        qint32 expected;
    } rows[] = {
        {"in with 2", true, 2, 0},
        {"in with 3", true, 3, 3},
        {"out with 0", false, 0, 2},
    };
    // Each row gets a fresh fixture, and the list is set by hand instead of through the fixture's
    // build step, so the recalculation is what changes the action.
    for (const auto& row : rows) {
        BuildFixture f;
        auto shape = f.addShape(QStringLiteral("S"));
        auto transition = row.in ? shape->transitionInObject() : shape->transitionOutObject();
        transition->setTransitionType(0);
        transition->updateGroupIndex(0, 0, row.action);
        f.slide->setElementBuildArray({transition});
        f.controller.recalculateClickCountWithReOrderUpdate(false);
        EXPECT_EQ(transition->slideBuildAction(), row.expected) << row.name;
    }
}

TEST(TSSlideBuildController, ClicksOfARevealComeBeforeTheNextClickGroup)
{
    BuildFixture f;
    auto text = f.addText(QStringLiteral("one\ntwo\nthree\nfour"));
    auto shape = f.addShape(QStringLiteral("X"));
    text->setRevealType(1);
    // Four paragraphs give 3 further clicks, as the first paragraph comes with the build itself.
    ASSERT_EQ(text->maxClickCount(), 3u);
    // The text comes with click 1, the shape on the click after it.
    text->transitionInObject()->setTransitionType(0);
    text->transitionInObject()->updateGroupIndex(1, 0, 1);
    shape->transitionInObject()->setTransitionType(0);
    // Group 2 is deliberately too low, since it ignores the clicks that the text's reveal takes
    // up.
    shape->transitionInObject()->updateGroupIndex(2, 0, 1);
    f.slide->setElementBuildArray({text->transitionInObject(), shape->transitionInObject()});
    f.controller.recalculateClickCountWithReOrderUpdate(false);
    EXPECT_EQ(text->transitionInObject()->groupIndex(), 1u);
    // The text starts at click 1 and its reveal uses 3 more, clicks 2 to 4, so the next click
    // group is 1 + 3 + 1 = 5. The 2 set above is replaced.
    EXPECT_EQ(shape->transitionInObject()->groupIndex(), 5u);
    EXPECT_EQ(f.slide->maxClickCount(), qint64(f.slide->numberOfClicksForSlide()) + 3);

    // A later out-build with action 0 is written back with 2.
    auto out = shape->transitionOutObject();
    out->setTransitionType(0);
    out->updateGroupIndex(6, 0, 0);
    f.slide->setElementBuildArray({text->transitionInObject(), shape->transitionInObject(), out});
    f.controller.recalculateClickCountWithReOrderUpdate(false);
    EXPECT_EQ(out->slideBuildAction(), 2);
    // With action 2 the out-build plays along with the entry before it, so it takes the shape's
    // group 5 and not the 6 it was given.
    EXPECT_EQ(out->groupIndex(), 5u);
}

TEST(TSSlideBuildController, TheInChooserFollowsTheSelectionAndTypeMinusOneRemovesTheBuild)
{
    BuildFixture f;
    auto a = f.addShape(QStringLiteral("A"));
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    f.slide->insertDisplayElements({crawler}, TSIndexSet::fromRange(0, 1));
    auto b = f.addShape(QStringLiteral("B"));
    f.build(a->transitionInObject(), 0);
    f.build(b->transitionInObject(), 0);
    ASSERT_EQ(f.list().size(), 2);

    // Crawlers take no builds: the choosers get only the shapes' transitions.
    f.array.setSelectionIndexes(TSIndexSet::fromRange(0, 3));
    f.settle();
    EXPECT_EQ(f.controller.inTransitionController()->bindingObject().size(), 2);
    EXPECT_EQ(f.controller.outTransitionController()->bindingObject().size(), 2);

    // Choosing "none" (-1) for the selected element takes its build out.
    f.array.setSelectionIndexes(TSIndexSet(f.slide->displayElements().indexOf(std::static_pointer_cast<TSDisplayElement>(a))));
    f.settle();
    ASSERT_EQ(f.controller.inTransitionController()->bindingObject(), QList{a->transitionInObject()});
    // The chooser follows its transitions while it is open.
    TSTransitionController* chooser = f.controller.inTransitionController();
    chooser->openTransitions();
    ASSERT_TRUE(chooser->isVisible());
    // Nothing here calls the controller directly: the new type reaches it through the open
    // chooser, which is why the chooser is opened first and closed only after the events have run.
    a->transitionInObject()->setTransitionType(-1);
    f.settle();
    chooser->closeTransitions();
    ASSERT_EQ(f.list().size(), 1);
    EXPECT_EQ(f.list().first(), b->transitionInObject());
    // B had joined A's group with action 2. Once A's build is gone B is the first entry, and a
    // first in-build with 2 becomes 0.
    EXPECT_EQ(b->transitionInObject()->slideBuildAction(), 0);
}

TEST(TSSlideBuildController, TheTableSelectsTheSelectedElementsBuildsAndArrowsStopAtTheEnds)
{
    BuildFixture f;
    auto a = f.addShape(QStringLiteral("A"));
    auto b = f.addShape(QStringLiteral("B"));
    auto c = f.addShape(QStringLiteral("C"));
    for (const auto& shape : {a, b, c})
        f.build(shape->transitionInObject(), 1);
    ASSERT_EQ(f.list().size(), 3);
    f.settle();
    EXPECT_EQ(f.controller.buildTable()->model()->rowCount(), 3);

    // Selecting B on the canvas selects B's row.
    f.array.setSelectionIndexes(TSIndexSet(1));
    f.settle();
    f.settle();
    const qsizetype bRow = f.list().indexOf(b->transitionInObject());
    EXPECT_EQ(f.controller.currentRowIndexes(), TSIndexSet(bRow));
    EXPECT_EQ(f.controller.selectedSlideElementTransitionObject(), b->transitionInObject());
    EXPECT_TRUE(f.controller.isTransitionInSelection());

    // Reads the live selection each time it is called. With nothing selected, value(0) yields an
    // invalid index whose row is -1, so a lost selection fails the comparison instead of crashing.
    const auto rowOf = [&] { return f.controller.buildTable()->selectionModel()->selectedRows().value(0).row(); };
    // Key 125 moves the selection one row down. From B in the middle, the first press reaches row
    // 2 and the other two must leave it there; wrapping around would end on row 1.
    f.controller.keyDown(125);
    f.controller.keyDown(125);
    f.controller.keyDown(125);
    EXPECT_EQ(rowOf(), 2);
    EXPECT_TRUE(f.controller.isNotFirstSelection());
    // Table rows and element indexes are different numberings, so the expected index is found by
    // going from the row's transition to its parent element and then to that element's place on
    // the slide. The lookup needs a shared pointer, hence shared_from_this.
    EXPECT_EQ(f.array.selectionIndexes(), TSIndexSet(f.slide->displayElements().indexOf(f.list()[2]->parentElement()->shared_from_this())));
    // Key 126 moves up: 2, 1, 0, and the third press stays at 0, where wrapping would give 2.
    f.controller.keyDown(126);
    f.controller.keyDown(126);
    f.controller.keyDown(126);
    EXPECT_EQ(rowOf(), 0);
    EXPECT_FALSE(f.controller.isNotFirstSelection());

    // A click on a row's view selects the row and the row's element.
    f.controller.view()->resize(320, 500);
    // The view has to be shown for its rows to be laid out and take mouse events; this attribute
    // lets it count as shown without appearing on the screen.
    f.controller.view()->setAttribute(Qt::WA_DontShowOnScreen);
    f.controller.view()->show();
    f.settle();
    QWidget* rowView = f.controller.buildTable()->indexWidget(f.controller.buildTable()->model()->index(1, 0));
    ASSERT_TRUE(rowView);
    // The guard becomes null if the press handling destroys the row's view, for example by
    // rebuilding the rows. Without that check the release below would go to a dangling pointer.
    QPointer<QWidget> guard(rowView);
    QTest::mousePress(rowView, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(guard) << "the press kept the row's view";
    QTest::mouseRelease(rowView, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(rowOf(), 1);
    EXPECT_EQ(f.controller.selectedSlideElementTransitionObject(), f.list()[1]);
    EXPECT_EQ(f.array.selectionIndexes(), TSIndexSet(f.slide->displayElements().indexOf(f.list()[1]->parentElement()->shared_from_this())));

    // An out-build's row shows the out page.
    f.build(a->transitionOutObject());
    f.settle();
    const int outRow = int(f.list().indexOf(a->transitionOutObject()));
    f.controller.buildTable()->selectionModel()->select(f.controller.buildTable()->model()->index(outRow, 0),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The table's selection is set directly through its model, then the controller is told to take
    // it over, which switches the tab to the out page at index 1.
    f.controller.selectTableViewItem();
    EXPECT_EQ(f.controller.tabView()->currentIndex(), 1);
    EXPECT_FALSE(f.controller.isTransitionInSelection());
}

TEST(TSSlideBuildController, DeletingBuildsIsOneUndoStepThatComesBack)
{
    BuildFixture f;
    auto a = f.addShape(QStringLiteral("A"));
    auto b = f.addShape(QStringLiteral("B"));
    f.build(a->transitionInObject(), 0);
    f.build(b->transitionInObject(), 1);
    f.settle();
    // Clears what the setup recorded, so the single undo further down can only take back the
    // deletion.
    f.undo()->removeAllActions();
    ASSERT_EQ(f.list().size(), 2);

    auto* table = f.controller.buildTable();
    table->selectionModel()->select(table->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Key 51 deletes the selected row's build, here A's in-build in row 0.
    f.controller.keyDown(51);
    ASSERT_EQ(f.list().size(), 1);
    EXPECT_EQ(a->transitionInObject()->transitionType(), -1);
    // B is now first but keeps its click: unlike action 2, an action of 1 on a first in-build is
    // not turned into 0, and its group stays 1.
    EXPECT_EQ(f.list().first()->slideBuildAction(), 1);
    EXPECT_EQ(f.list().first()->groupIndex(), 1u);
    f.settle();

    f.undo()->undo();
    f.settle();
    // One undo has to restore both halves of the deletion, the transition's type and its place in
    // the list.
    EXPECT_EQ(a->transitionInObject()->transitionType(), 0);
    EXPECT_EQ(f.list().size(), 2);

    // A selection reaching past the list does nothing; an empty list ignores the arrows.
    BuildFixture empty;
    empty.controller.keyDown(125);
    empty.controller.keyDown(117);
    EXPECT_TRUE(empty.list().isEmpty());
}

TEST(TSSlideBuildController, DroppingABlockJoinsOrStartsAClickGroup)
{
    // Four builds: P (group 0), Q on click, R with Q, S on click.
    auto make = [](BuildFixture& f) {
        QList<std::shared_ptr<TSShapeElement>> shapes;
        for (const char* name : {"P", "Q", "R", "S"})
            shapes.append(f.addShape(QString::fromLatin1(name)));
        const qint32 actions[] = {0, 1, 2, 1};
        for (int i = 0; i < 4; ++i)
            f.build(shapes[i]->transitionInObject(), actions[i]);
        f.controller.recalculateClickCountWithReOrderUpdate(false);
        f.settle();
        f.undo()->removeAllActions();
        return shapes;
    };
    auto names = [](const BuildFixture& f) {
        QStringList result;
        for (const auto& entry : f.list())
            result << entry->parentElement()->displayName();
        return result;
    };
    {
        // P moved right before S (action 1): it starts its own click group.
        BuildFixture f;
        make(f);
        ASSERT_EQ(names(f), (QStringList{"P", "Q", "R", "S"}));
        // The target row counts positions before the move. P leaves row 0 and goes above row 3, so
        // with its own old row gone it lands at index 2. Its action changes from 0 to 1 because
        // the entry after it, S, starts a click.
        f.controller.performDragReorder(TSIndexSet(0), 3, TSSlideBuildController::DropAbove);
        EXPECT_EQ(names(f), (QStringList{"Q", "R", "P", "S"}));
        EXPECT_EQ(f.list()[2]->slideBuildAction(), 1);
        EXPECT_EQ(f.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_SLIDE_BUILD_ORDER")));
        // Q, first now, keeps its click.
        EXPECT_EQ(f.list()[0]->slideBuildAction(), 1);
    }
    {
        // S moved between Q and R: it plays with Q, and R plays with S.
        BuildFixture f;
        make(f);
        // S comes from below the target, so nothing shifts and it lands at index 2 exactly. R
        // keeps action 2 and so goes with whatever now stands before it, which is S.
        f.controller.performDragReorder(TSIndexSet(3), 2, TSSlideBuildController::DropAbove);
        EXPECT_EQ(names(f), (QStringList{"P", "Q", "S", "R"}));
        EXPECT_EQ(f.list()[2]->slideBuildAction(), 1) << "an entry with action 1 keeps it";
        EXPECT_EQ(f.list()[3]->slideBuildAction(), 2);
    }
    {
        // R dropped between P and Q, right before Q's click: R starts a click of its own.
        BuildFixture f;
        make(f);
        // R had action 2 and would otherwise have joined P in group 0. As Q behind it starts a
        // click, R gets action 1 and the first click group, 1.
        f.controller.performDragReorder(TSIndexSet(2), 1, TSSlideBuildController::DropAbove);
        EXPECT_EQ(names(f), (QStringList{"P", "R", "Q", "S"}));
        EXPECT_EQ(f.list()[1]->slideBuildAction(), 1) << "right before an entry with action 1";
        EXPECT_EQ(f.list()[1]->groupIndex(), 1u);
    }
    {
        // Dropped on a row (through the table's drop): the block plays with that entry.
        BuildFixture f;
        make(f);
        f.controller.setEditingSlide(f.slide);
        QAbstractItemModel* model = f.controller.buildTable()->model();
        ASSERT_EQ(model->rowCount(), 4);
        // mimeData returns an object that the caller owns, and the drop below only borrows it.
        std::unique_ptr<QMimeData> drag(model->mimeData({model->index(3, 0)}));
        // A row of -1 with a valid parent index is Qt's way of saying that the drop landed on the
        // item itself and not between two rows.
        ASSERT_TRUE(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, model->index(0, 0)));
        f.settle();
        EXPECT_EQ(names(f), (QStringList{"P", "S", "Q", "R"}));
        // S had action 1, which a drop between rows leaves alone; dropped onto P it takes 2 and
        // P's group 0.
        EXPECT_EQ(f.list()[1]->slideBuildAction(), 2);
        EXPECT_EQ(f.list()[1]->groupIndex(), 0u);
        // One undo step puts the order back.
        f.undo()->undo();
        f.controller.recalculateClickCountWithReOrderUpdate(false);
        EXPECT_EQ(names(f), (QStringList{"P", "Q", "R", "S"}));
    }
}
