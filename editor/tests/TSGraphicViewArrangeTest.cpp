// The canvas's arrangement commands: stacking order, alignment against the
// front-most selected element, equal sizes and the text relays.
#include <gtest/gtest.h>

#include "TSGraphicViewTestCanvas.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSTextElement.h"

namespace {
using TSLocalized::L;

// Elements A, B, C, D from the front; the names are their display names.
QStringList names(const TSDisplaySlide& slide)
{
    // Position 0 is the front of the stack, so the returned list reads from front to back, as the
    // rows below do.
    QStringList list;
    for (const auto& element : slide.displayElements())
        list.append(element->storedDisplayName());
    return list;
}

// The shapes are added in the order D, C, B, A because each new shape goes to the front; A
// therefore ends at index 0 and D at index 3. The undo counts in the stacking test start from zero
// after settle().
void addABCD(TSGraphicViewTestCanvas& c)
{
    for (const char* name : {"D", "C", "B", "A"}) {
        auto shape = c.addShape(QRectF(10, 10, 10, 10));
        shape->setDisplayName(QString::fromLatin1(name));
    }
    c.settle();
}
} // namespace

// A selected element that is already as far as it can go stays put while the others move. With {0,
// 2} brought forward, A is at the front and stays, C passes B, and the order becomes A, C, B, D
// with {0, 1} selected. Moves to either end keep the relative order: {1, 3} brought to the front
// gives B, D, A, C.
TEST(TSGraphicViewArrange, StackingCommandsMoveTheSelectionAndKeepItSelected)
{
    struct Row {
        const char* command;
        TSIndexSet selection;
        QStringList order;
        TSIndexSet selectedAfter;
        const char* actionKey; // none: nothing happens
    };
    const Row rows[] = {
        {"bringForward", {0, 2}, {"A", "C", "B", "D"}, {0, 1}, "TS_BRING_FORWARD"},
        {"bringForward", {2, 3}, {"A", "C", "D", "B"}, {1, 2}, "TS_BRING_FORWARD"},
        {"bringForward", {0, 1}, {"A", "B", "C", "D"}, {0, 1}, nullptr},
        {"sendBackward", {0, 2}, {"B", "A", "D", "C"}, {1, 3}, "TS_SEND_BACKWARD"},
        {"sendBackward", {3}, {"A", "B", "C", "D"}, {3}, nullptr},
        {"bringToFront", {1, 3}, {"B", "D", "A", "C"}, {0, 1}, "TS_BRING_FRONT"},
        {"bringToFront", {0, 1}, {"A", "B", "C", "D"}, {0, 1}, nullptr},
        {"sendToBack", {0, 2}, {"B", "D", "A", "C"}, {2, 3}, "TS_SEND_BACK"},
        {"sendToBack", {2, 3}, {"A", "B", "C", "D"}, {2, 3}, nullptr},
    };
    for (const Row& row : rows) {
        TSGraphicViewTestCanvas c;
        addABCD(c);
        c.view->changeSelectionIndexes(row.selection);
        // The result is true in the rows where nothing moves as well; it says that the command
        // name is known, not that the order changed.
        ASSERT_TRUE(c.view->performArrangementCommand(QString::fromLatin1(row.command)));
        EXPECT_EQ(names(*c.slide), row.order) << row.command;
        EXPECT_EQ(c.view->selectionIndexes(), row.selectedAfter) << row.command;
        // The view and the array controller must agree on the new indexes, since the moved
        // elements sit at other positions than before.
        EXPECT_EQ(c.array.selectionIndexes(), row.selectedAfter) << row.command;
        QCoreApplication::processEvents();
        // A command that changes nothing must not leave an empty undo step, so the count stays at
        // 0.
        if (!row.actionKey) {
            EXPECT_EQ(c.undo()->undoCount(), 0) << row.command;
            continue;
        }
        ASSERT_EQ(c.undo()->undoCount(), 1) << row.command;
        EXPECT_EQ(c.undo()->undoActionName(), L(row.actionKey)) << row.command;
        c.undo()->undo();
        EXPECT_EQ(names(*c.slide), (QStringList{"A", "B", "C", "D"})) << row.command;
    }
}

// Each expected rectangle comes from the front element. Its right edge is 100 + 200 = 300, so a
// width of 100 starts at 200; its bottom is 150, so a height of 60 starts at 90. The centres are
// at 200 and 100, which gives x = 200 - 50 = 150 and y = 100 - 30 = 70. The size commands keep the
// origin.
TEST(TSGraphicViewArrange, AlignmentAndSizesFollowTheFrontMostSelectedElement)
{
    struct Row {
        const char* command;
        QRectF moved;
        const char* actionKey;
    };
    // The front element (100, 50, 200, 100) stays; the other starts at (300, 400, 100, 60).
    const Row rows[] = {
        {"alignLeftEdges", QRectF(100, 400, 100, 60), "TS_ALIGN_LEFT"},
        {"alignRightEdges", QRectF(200, 400, 100, 60), "TS_ALIGN_RIGHT"},
        {"alignTopEdges", QRectF(300, 50, 100, 60), "TS_ALIGN_TOP"},
        {"alignBottomEdges", QRectF(300, 90, 100, 60), "TS_ALIGN_BOTTOM"},
        {"alignHorizontalCenters", QRectF(150, 400, 100, 60), "TS_ALIGN_HORIZONTAL"},
        {"alignVerticalCenters", QRectF(300, 70, 100, 60), "TS_ALIGN_VERTICAL"},
        {"makeSameWidth", QRectF(300, 400, 200, 60), "TS_MAKE_SAME_WIDTH"},
        {"makeSameHeight", QRectF(300, 400, 100, 100), "TS_MAKE_SAME_HEIGHT"},
    };
    for (const Row& row : rows) {
        TSGraphicViewTestCanvas c;
        auto other = c.addShape(QRectF(300, 400, 100, 60));
        // Added last, this shape has index 0 and so becomes the reference; swapping the two
        // additions would swap their roles.
        auto front = c.addShape(QRectF(100, 50, 200, 100));
        c.settle();
        c.view->changeSelectionIndexes(TSIndexSet{0, 1});
        ASSERT_TRUE(c.view->performArrangementCommand(QString::fromLatin1(row.command)));
        EXPECT_EQ(other->bounds(), row.moved) << row.command;
        EXPECT_EQ(front->bounds(), QRectF(100, 50, 200, 100)) << row.command;
        QCoreApplication::processEvents();
        ASSERT_EQ(c.undo()->undoCount(), 1) << row.command;
        EXPECT_EQ(c.undo()->undoActionName(), L(row.actionKey)) << row.command;
        // Already aligned: no step at all, and the last one keeps its name.
        ASSERT_TRUE(c.view->performArrangementCommand(QString::fromLatin1(row.command)));
        QCoreApplication::processEvents();
        EXPECT_EQ(c.undo()->undoCount(), 1) << row.command;
        EXPECT_EQ(c.undo()->undoActionName(), L(row.actionKey)) << row.command;
    }
    // One element selected: nothing to align with.
    TSGraphicViewTestCanvas c;
    auto shape = c.addShape(QRectF(300, 400, 100, 60));
    c.addShape(QRectF(100, 50, 200, 100));
    c.settle();
    // Index 1 is the shape at x = 300, because the second addition took index 0. With a single
    // selected element its left edge must stay at 300.
    c.view->changeSelectionIndexes(TSIndexSet(1));
    c.view->alignLeftEdges();
    EXPECT_EQ(shape->bounds().x(), 300);
}

TEST(TSGraphicViewArrange, SelectAllNaturalSizeAndTextRelaysReachOnlyWhatAnswers)
{
    TSGraphicViewTestCanvas c;
    auto square = c.addShape(QRectF(0, 0, 100, 100));
    auto wide = c.addShape(QRectF(0, 200, 300, 100));
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(QRectF(0, 400, 300, 100));
    text->setTextStorage(TSAttributedString(QStringLiteral("Guests"), {}));
    c.slide->addElement(text);
    c.settle();
    c.view->selectAll();
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet::fromRange(0, 3));
    // The whole selection gets the call, but kerning is checked on the text element alone; the two
    // plain shapes in the selection must not get in the way.
    c.view->changeKerning(4);
    EXPECT_EQ(text->textStorage().attributesAtIndex(0).value(TSTextAttributeName::kern).toDouble(), 4.0);
    // The 300 by 100 shape becomes 100 by 100 with its origin kept, while the square already has
    // that form and does not change.
    c.view->makeNaturalSize();
    EXPECT_EQ(wide->bounds(), QRectF(0, 200, 100, 100));
    EXPECT_EQ(square->bounds(), QRectF(0, 0, 100, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.undo()->undoActionName(), L("TS_NATURAL_SIZE"));
    c.view->deselectAll();
    EXPECT_TRUE(c.view->selectionIndexes().isEmpty());
    // An unknown name is reported with false, in contrast to a known command that finds nothing to
    // do.
    EXPECT_FALSE(c.view->performArrangementCommand(QStringLiteral("noSuchCommand")));
}
