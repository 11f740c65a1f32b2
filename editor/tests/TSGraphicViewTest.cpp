/*
 * Drives a canvas showing one slide through direct calls, posted notifications and sent events,
 * then compares the elements, the selection, the undo history or the drawn pixels with expected
 * values. Apart from the fitting of rectangles, each test builds its own canvas. A newly added
 * element goes to the front and takes index 0, so the indexes of the earlier ones grow by one. The
 * canvas and the array controller hold the same selection, and a change on either side has to
 * reach the other. Tests that count or name undo steps settle the canvas first and let pending
 * events run after the change.
 */
#include <gtest/gtest.h>

#include "TSBezierPathElement.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSGraphicViewTestCanvas.h"
#include "TSLocalizedString.h"
#include "TSImageElement.h"
#include "TSMediaCue.h"
#include "TSTivImageController.h"
#include "TSNotificationCenter.h"
#include "TSPoint.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QMimeData>
#include <QTest>

namespace {

using Canvas = TSGraphicViewTestCanvas;

} // namespace

// The size is scaled to fit into 100 x 100 with its proportions kept, and the alignment only
// places the space left over. 200 x 100 becomes 100 x 50 with 50 free in height: alignment 0 puts
// it at 0, 4 at 25 and 8 at 50. 100 x 200 leaves 50 free in width: 3 puts it at 0, 4 at 25 and 5
// at 50.
TEST(TSGraphicView, RectForSizeFitsByAlignment)
{
    struct Row {
        QSizeF size;
        quint64 alignment;
        QRectF expected;
    };
    const Row rows[] = {
        {{200, 100}, 4, {0, 25, 100, 50}},
        {{200, 100}, 8, {0, 50, 100, 50}},
        {{200, 100}, 0, {0, 0, 100, 50}},
        {{100, 200}, 5, {50, 0, 50, 100}},
        {{100, 200}, 4, {25, 0, 50, 100}},
        {{100, 200}, 3, {0, 0, 50, 100}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSGraphicView::rectForSize(row.size, QSizeF(100, 100), row.alignment), row.expected)
            << row.size.width() << "x" << row.size.height() << " alignment " << row.alignment;
}

TEST(TSGraphicView, FrontElementWinsUnlessASelectedHandleLiesUnderThePoint)
{
    Canvas c;
    auto back = c.addShape(QRectF(100, 100, 400, 300));  // ends at index 2
    auto middle = c.addShape(QRectF(150, 150, 400, 300)); // index 1
    auto front = c.addShape(QRectF(200, 200, 400, 300));  // index 0
    // The start values are wrong on purpose for the first hit, so each of the three has to be
    // written by the call.
    qsizetype index = -1;
    bool selected = true;
    int handle = -1;
    EXPECT_EQ(c.view->graphicUnderPoint(QPointF(300, 300), &index, &selected, &handle), front);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(selected);
    EXPECT_EQ(handle, 0);

    // Handle 6 (bottom right) of the back element, under the two others.
    c.view->changeSelectionIndexes(TSIndexSet(2));
    // The point (500, 400) lies inside the middle and the front shape as well, so going by the
    // stacking order alone would return the front one. The handle of the selected element is
    // preferred.
    EXPECT_EQ(c.view->graphicUnderPoint(QPointF(500, 400), &index, &selected, &handle), back);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(selected);
    EXPECT_EQ(handle, 6);

    // Inside the drawing bounds but in a rounded-off corner: the walk goes on.
    front->setBezelRadius(120);
    // With a radius of 120 the corner's circle has its centre at (320, 320). The point (203, 203)
    // is about 165 away from it and so outside the shape, and the next element behind is hit.
    EXPECT_EQ(c.view->graphicUnderPoint(QPointF(203, 203), &index), middle);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(c.view->graphicUnderPoint(QPointF(1800, 1000)), nullptr);
}

TEST(TSGraphicView, SelectionIsMirroredAndCleanedAndNotifiesFontsOnceForText)
{
    Canvas c;
    auto shape = c.addShape(QRectF(0, 0, 100, 100));
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(QRectF(200, 200, 300, 100));
    c.slide->addElement(text); // index 0: text, 1: shape
    c.addShape(QRectF(600, 0, 100, 100)); // now 0: shape2, 1: text, 2: shape

    int fontPosts = 0;
    const void* fontObject = nullptr;
    // No sender is asked for, so posts from every object count, and the sender is compared
    // separately through fontObject.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSGraphicViewDidChangeFont"), nullptr, [&](const TSNotification& n) {
            ++fontPosts;
            fontObject = n.object;
        });
    // The selection holds a text and a shape, but only the text is a reason to announce a font,
    // hence one post with the text as its object.
    c.view->changeSelectionIndexes(TSIndexSet{1, 2});
    EXPECT_EQ(c.array.selectionIndexes(), (TSIndexSet{1, 2}));
    EXPECT_EQ(fontPosts, 1);
    EXPECT_EQ(fontObject, text.get());

    // The same set again changes nothing and posts nothing.
    auto path = std::make_shared<TSBezierPathElement>();
    c.view->setEditingPath(path);
    // Setting the same selection must return early: a real change would drop the path being
    // edited, as the controller's change below does.
    c.view->changeSelectionIndexes(TSIndexSet{1, 2});
    EXPECT_EQ(fontPosts, 1);
    EXPECT_EQ(c.view->editingPath(), path);

    // The array controller (inspector, build editor) chooses: the canvas follows.
    c.array.setSelectionIndexes(TSIndexSet(0));
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
    EXPECT_EQ(c.view->editingPath(), nullptr);

    // Indexes beyond the list are dropped.
    c.view->changeSelectionIndexes(TSIndexSet{1, 7});
    TSIndexSet cleaned;
    // The list has three elements, so index 7 names nothing. The cleaned set and the returned
    // elements must agree, or later steps would pair an index with the wrong element.
    const auto selected = c.view->selectedGraphicsAtSanityCheckedIndexes(&cleaned);
    EXPECT_EQ(cleaned, TSIndexSet(1));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), text);
}

// The points are given in slide coordinates, so the same clicks must hit the same shapes at half
// and at double size. A plain click replaces the selection, a shift-click adds or removes one
// element, and a click on empty space clears it on the canvas and in the controller.
TEST(TSGraphicView, ClicksSelectAndShiftClickTogglesAtAnyZoom)
{
    for (double magnification : {0.5, 2.0}) {
        Canvas c(magnification);
        c.addShape(QRectF(100, 100, 200, 200)); // index 1
        c.addShape(QRectF(600, 100, 200, 200)); // index 0
        c.press(QPointF(150, 150));
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1)) << magnification;
        c.press(QPointF(650, 150), Qt::ShiftModifier);
        EXPECT_EQ(c.view->selectionIndexes(), (TSIndexSet{0, 1})) << magnification;
        c.press(QPointF(150, 150), Qt::ShiftModifier);
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0)) << magnification;
        c.press(QPointF(1500, 900));
        EXPECT_TRUE(c.view->selectionIndexes().isEmpty()) << magnification;
        EXPECT_TRUE(c.array.selectionIndexes().isEmpty()) << magnification;
    }
}

TEST(TSGraphicView, PenModeEmptiesTheSelectionAndClosesTheEditedPath)
{
    Canvas c;
    c.addShape(QRectF(0, 0, 100, 100));
    auto path = std::make_shared<TSBezierPathElement>();
    c.view->changeSelectionIndexes(TSIndexSet(0));
    // Set after the selection, because a change of selection ends the editing of a path.
    c.view->setEditingPath(path);
    EXPECT_TRUE(c.view->isHidingHandles());
    QList<int> modes;
    QObject::connect(c.view, &TSGraphicView::drawingModeChanged, [&](int mode) { modes.append(mode); });
    // Entering the mode has to finish the open work first: the path is closed, the selection
    // emptied and the selected point forgotten.
    c.view->toggleDrawingMode();
    EXPECT_EQ(c.view->drawingMode(), 1);
    EXPECT_TRUE(path->isClosed());
    EXPECT_TRUE(c.view->selectionIndexes().isEmpty());
    EXPECT_EQ(c.view->selectedBezierPathPointIndex(), TSGraphicView::NSNotFound);
    c.view->toggleDrawingMode();
    EXPECT_EQ(modes, (QList<int>{1, 0}));
    c.view->setDrawingMode(0);
    EXPECT_EQ(modes.size(), 2) << "no change, no announcement";
}

TEST(TSGraphicView, DrawsTheSlideInSlidePixelsAtHalfAndDoubleSize)
{
    for (double magnification : {0.5, 2.0}) {
        Canvas c(magnification);
        c.slide->setBackgroundColor(QColor(0, 0, 255));
        c.slide->setDrawingBackgroundColor(true);
        c.addShape(QRectF(100, 100, 400, 200), QColor(255, 0, 0));
        c.addShape(QRectF(1200, 600, 300, 300), QColor(0, 255, 0));
        // Index 1 is the red shape. Its handles sit on its edges, so the pixel checked in its
        // middle keeps the pure colour.
        c.view->changeSelectionIndexes(TSIndexSet(1));
        const QImage grab = c.view->grab().toImage();
        ASSERT_EQ(grab.size(), QSize(int(1920 * magnification), int(1080 * magnification)));
        // Turns a slide position into a pixel of the grab; (300, 200) is read at (150, 100) at
        // half size and at (600, 400) at double size.
        auto at = [&](double x, double y) { return grab.pixelColor(QPointF(x * magnification, y * magnification).toPoint()); };
        EXPECT_EQ(at(300, 200), QColor(255, 0, 0)) << magnification;
        EXPECT_EQ(at(1350, 750), QColor(0, 255, 0)) << magnification;
        EXPECT_EQ(at(900, 500), QColor(0, 0, 255)) << magnification;
        // The variable holds the folder for the pictures, which get the zoom in percent as their
        // name: canvas-50.png and canvas-200.png. Without it nothing is written.
        if (qEnvironmentVariableIsSet("TS_SAVE_CANVAS_GRABS"))
            grab.save(QStringLiteral("%1/canvas-%2.png").arg(qEnvironmentVariable("TS_SAVE_CANVAS_GRABS")).arg(int(magnification * 100)));
    }
}

TEST(TSGraphicView, AMovedElementRedrawsOnlyItsOldAndNewPlace)
{
    Canvas c;
    for (int i = 0; i < 20; ++i)
        c.addShape(QRectF(50 + 80 * i, 50, 60, 60));
    // The shape added last is at index 0. It stands at x = 1570, and the move takes it down from y
    // = 50 to y = 550.
    auto moved = std::dynamic_pointer_cast<TSShapeElement>(c.slide->displayElements().at(0));
    c.view->grab();
    // Painting and taking the region leave nothing pending, so what is collected next comes from
    // the move alone.
    c.view->takePendingDisplayRegion();
    const QRectF before = moved->drawingBounds();
    moved->translateByX(0, 500);
    const QRegion pending = c.view->takePendingDisplayRegion();
    EXPECT_TRUE(pending.contains(before.center().toPoint()));
    EXPECT_TRUE(pending.contains(moved->drawingBounds().center().toPoint()));
    // The point lies between the old row and the new place. A region that simply spanned both
    // would be too large in height, and one for the whole canvas would contain this point too.
    EXPECT_FALSE(pending.contains(QPoint(960, 300))) << "not the whole canvas";

    // A change of the slide's background redraws everything.
    c.slide->setBackgroundColor(Qt::darkGray);
    EXPECT_TRUE(c.view->takePendingDisplayRegion().contains(QRect(0, 0, 1920, 1080)));
}

// A text takes 80 percent of the slide in both directions, 1536 x 864, and a shape a quarter, 480
// x 270. Both are centred: (1920 - 480) / 2 = 720 and (1080 - 270) / 2 = 405. The fill of a shape
// depends on the main view type, white for 0 and black for 3.
TEST(TSGraphicView, NewElementsTakeTheirDefaultsInOneUndoStep)
{
    struct Row {
        std::function<std::shared_ptr<TSShapeElement>()> ofClass;
        int mainViewType;
        QRectF bounds;
        QColor fill; // invalid: no fill
    };
    const Row rows[] = {
        {[] { return std::make_shared<TSTextElement>(); }, 0, QRectF(192, 108, 1536, 864), QColor()},
        {[] { return std::make_shared<TSShapeElement>(); }, 0, QRectF(720, 405, 480, 270), QColor(Qt::white)},
        {[] { return std::make_shared<TSShapeElement>(); }, 3, QRectF(720, 405, 480, 270), QColor(Qt::black)},
    };
    for (const Row& row : rows) {
        Canvas c;
        // The provider belongs to the class and not to this canvas, so it captures the type by
        // value and does not refer to the row.
        TSGraphicView::setMainViewTypeProvider([type = row.mainViewType] { return type; });
        c.addShape(QRectF(0, 0, 10, 10));
        c.settle();
        c.view->addPrototypeElementOfClass(*row.ofClass());
        QCoreApplication::processEvents();
        ASSERT_EQ(c.slide->displayElements().size(), 2);
        auto added = std::dynamic_pointer_cast<TSShapeElement>(c.slide->displayElements().at(0));
        EXPECT_EQ(added->bounds(), row.bounds);
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
        if (row.fill.isValid()) {
            EXPECT_TRUE(added->isDrawingFill());
            EXPECT_EQ(added->fillColor(), row.fill);
        }
        // Editing starts and ends without any typing. That must leave the placeholder in place and
        // add no step of its own, as the count of one below shows.
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(added)) {
            EXPECT_FALSE(text->isDrawingFill());
            EXPECT_EQ(c.view->editingGraphic(), added) << "a new text is edited at once";
            c.view->stopEditing();
            EXPECT_EQ(text->text(), TSTextElement::placeholderText);
        }
        EXPECT_EQ(c.undo()->undoCount(), 1);
        EXPECT_EQ(c.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_ADD_SLIDE_ELEMENT")));
        // The single undo has to remove the element again and empty the history. A default set on
        // the prototype and recorded by itself would still be there to undo.
        c.undo()->undo();
        EXPECT_EQ(c.slide->displayElements().size(), 1);
        EXPECT_FALSE(c.undo()->canUndo()) << "making the prototype left nothing to undo";
    }
}

TEST(TSGraphicView, AConfirmedTextCrawlerLandsCentredAtTheFront)
{
    Canvas c;
    c.addShape(QRectF(0, 0, 10, 10));
    c.settle();
    bool askedNew = false;
    std::shared_ptr<TSTextCrawlerElement> edited;
    // Stands in for the dialog: it keeps the element it is handed and confirms nothing, so the
    // state before the confirmation can be checked.
    c.view->setTextCrawlerSourceEditor([&](const std::shared_ptr<TSTextCrawlerElement>& element, bool isNew) {
        edited = element;
        askedNew = isNew;
    });
    // Passing no element asks for a new one, which the editor learns through isNew.
    c.view->editTextCrawlerSource(nullptr);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(askedNew);
    EXPECT_EQ(c.slide->displayElements().size(), 1) << "not on the slide before it is confirmed";
    // This notification is the confirmation. It carries the element in its user info, and only
    // then does the canvas put it on the slide.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNewTextCrawlerElementCreated"), edited.get(),
                                              {{QStringLiteral("element"), QVariant::fromValue(edited)}});
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 2);
    EXPECT_EQ(c.slide->displayElements().at(0), edited);
    // A margin of 50 on both sides leaves 1920 - 100 = 1820 for the width, and a height of 32 is
    // centred at (1080 - 32) / 2 = 524.
    EXPECT_EQ(edited->bounds(), QRectF(50, 524, 1820, 32));
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
    EXPECT_EQ(c.undo()->undoCount(), 1);
    EXPECT_EQ(c.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_ADD_SLIDE_ELEMENT")));
}

// Shift makes a step of 50 named as a move, a plain arrow a step of 1 named as a nudge. Shift with
// option is no move at all and must leave the undo history empty. The y axis points down, so the
// up key gives a negative offset.
TEST(TSGraphicView, ArrowKeysMoveTheSelectionAndNameTheStep)
{
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPointF offset;
        QString action;
    };
    const Row rows[] = {
        {Qt::Key_Right, Qt::ShiftModifier, {50, 0}, QStringLiteral("TS_MOVE")},
        {Qt::Key_Left, Qt::ShiftModifier, {-50, 0}, QStringLiteral("TS_MOVE")},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 50}, QStringLiteral("TS_MOVE")},
        {Qt::Key_Up, Qt::ShiftModifier, {0, -50}, QStringLiteral("TS_MOVE")},
        {Qt::Key_Right, Qt::NoModifier, {1, 0}, QStringLiteral("TS_NUDGE")},
        {Qt::Key_Up, Qt::NoModifier, {0, -1}, QStringLiteral("TS_NUDGE")},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier, {0, 0}, QString()},
    };
    for (const Row& row : rows) {
        Canvas c;
        auto locked = c.addShape(QRectF(500, 500, 100, 100));
        locked->setLocked(true);
        auto shape = c.addShape(QRectF(200, 200, 100, 100));
        // The locked shape is part of the selection, so it has to be skipped during the move and
        // not merely be unselected.
        c.view->changeSelectionIndexes(TSIndexSet{0, 1});
        c.settle();
        // The key press is meant for the canvas, so it gets the focus before the key is sent.
        c.view->setFocus();
        QTest::keyClick(c.view, row.key, row.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(shape->bounds().topLeft(), QPointF(200, 200) + row.offset) << row.action.toStdString();
        EXPECT_EQ(locked->bounds().topLeft(), QPointF(500, 500)) << "locked elements stay";
        if (row.action.isEmpty())
            EXPECT_FALSE(c.undo()->canUndo());
        else
            EXPECT_EQ(c.undo()->undoActionName(), TSLocalizedString(row.action));
    }
}

// The first part has only a locked element selected and the second a locked and a free one, so
// skipping is tested both with nothing left to remove and with one element left.
TEST(TSGraphicView, DeleteKeysAndDeleteSkipLockedElements)
{
    Canvas c;
    auto locked = c.addShape(QRectF(500, 500, 100, 100));
    locked->setLocked(true);
    c.view->changeSelectionIndexes(TSIndexSet(0));
    c.settle();
    // Leaves one named step in the history. Deleting or cutting nothing must neither add a second
    // step nor give this one the name of a deletion.
    locked->setOpacity(0.5);
    QCoreApplication::processEvents();
    const QString before = c.undo()->undoActionName();
    c.view->deleteSelection();
    c.view->cut();
    EXPECT_EQ(c.slide->displayElements().size(), 1) << "only locked elements selected: nothing";
    EXPECT_EQ(c.undo()->undoCount(), 1);
    EXPECT_EQ(c.undo()->undoActionName(), before) << "the step before keeps its name";
    c.settle();

    auto free = c.addShape(QRectF(0, 0, 100, 100));
    c.view->changeSelectionIndexes(TSIndexSet{0, 1});
    c.settle();
    c.view->setFocus();
    QTest::keyClick(c.view, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 1);
    EXPECT_EQ(c.slide->displayElements().at(0), locked);
    EXPECT_EQ(c.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_DELETE")));
    // One element is left, so index 1 of the earlier selection must be gone, while index 0 may
    // stay selected or not.
    EXPECT_TRUE(c.view->selectionIndexes().count() <= 1) << "the selection names no removed index";

    // Undo puts the element back and selects it.
    c.view->changeSelectionIndexes(TSIndexSet());
    c.view->undo();
    ASSERT_EQ(c.slide->displayElements().size(), 2);
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
}

// While a path is edited, the same delete call works on its points and not on the selected
// elements.
TEST(TSGraphicView, DeleteWhileEditingAPathRemovesTheSelectedPoint)
{
    Canvas c;
    auto path = std::make_shared<TSBezierPathElement>();
    path->setPoints({std::make_shared<TSPoint>(QPointF(10, 10)), std::make_shared<TSPoint>(QPointF(100, 10)),
                     std::make_shared<TSPoint>(QPointF(100, 100))});
    c.slide->addElement(path);
    c.view->changeSelectionIndexes(TSIndexSet(0));
    c.view->setEditingPath(path);
    // Comes last in the setup, after the path it refers to has been set.
    c.view->setSelectedBezierPathPointIndex(0);
    c.view->deleteSelection();
    EXPECT_EQ(c.slide->displayElements().size(), 1) << "the path itself stays";
    EXPECT_EQ(path->points().size(), 2);
    // The index stays at 0 and now names the point that used to be second, so another delete would
    // have a valid target.
    EXPECT_EQ(c.view->selectedBezierPathPointIndex(), 0);
}

TEST(TSGraphicView, TheBackgroundMediaIsDrawnFittedByItsAlignment)
{
    QTemporaryDir folder;
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(255, 0, 0));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("square.png"));
    ASSERT_TRUE(picture.save(path));
    struct Row {
        quint64 alignment;
        QPointF inside;
        QPointF outside;
    };
    // The square picture grows to 1080 x 1080 and leaves 840 free in width. It covers x from 420
    // to 1500 for alignment 4, from 0 to 1080 for 3 and from 840 to 1920 for 5. Each row probes
    // one point inside that range and one in the background beside it.
    const Row rows[] = {{4, {960, 540}, {300, 540}}, {3, {100, 540}, {1200, 540}}, {5, {1800, 540}, {700, 540}}};
    for (const Row& row : rows) {
        Canvas c(0.5);
        c.slide->setBackgroundColor(QColor(0, 0, 255));
        c.slide->setDrawingBackgroundColor(true);
        auto cue = TSMediaCue::initWithFilePath(path);
        ASSERT_TRUE(cue);
        auto image = std::dynamic_pointer_cast<TSImageElement>(cue->element());
        ASSERT_TRUE(image);
        image->setScaleBehavior(0);
        cue->setAlignment(row.alignment);
        // The picture is filed under the cue's UUID before the cue becomes the background, so it
        // is at hand when the grab draws the slide.
        TSTivImageController::sharedImageController().setImageForUUID(cue->UUID(), picture);
        c.slide->setBackgroundMediaCue(cue);
        const QImage grab = c.view->grab().toImage();
        EXPECT_EQ(grab.pixelColor((row.inside * 0.5).toPoint()), QColor(255, 0, 0)) << row.alignment;
        EXPECT_EQ(grab.pixelColor((row.outside * 0.5).toPoint()), QColor(0, 0, 255)) << row.alignment;
    }
}

TEST(TSGraphicView, UndoAndRedoSelectWhatTheyChanged)
{
    Canvas c;
    c.addShape(QRectF(100, 100, 100, 100));
    auto moved = c.addShape(QRectF(400, 100, 100, 100));
    c.addShape(QRectF(700, 100, 100, 100)); // moved is now at index 1
    c.settle();
    c.view->changeSelectionIndexes(TSIndexSet(1));
    c.view->moveRight();
    QCoreApplication::processEvents();
    // Another element is selected before the undo, and none before the redo. The selection found
    // afterwards can then only come from the undo and the redo themselves.
    c.view->changeSelectionIndexes(TSIndexSet(0));
    c.view->undo();
    EXPECT_EQ(moved->bounds().topLeft(), QPointF(400, 100));
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    c.view->changeSelectionIndexes(TSIndexSet());
    c.view->redo();
    // The nudge was by 1, so the redo leads from 400 back to 401, and both holders of the
    // selection have to name the moved element.
    EXPECT_EQ(moved->bounds().topLeft(), QPointF(401, 100));
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    EXPECT_EQ(c.array.selectionIndexes(), TSIndexSet(1));
}

TEST(TSGraphicView, TheSlideListCanAskForTheFirstTextToBeEdited)
{
    Canvas c;
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(QRectF(100, 100, 600, 200));
    text->replaceTextContentsWithAttributedString(TSAttributedString(QStringLiteral("Score"), {}));
    c.slide->addElement(text);
    c.addShape(QRectF(0, 0, 50, 50)); // in front of the text
    // Checked without running the event loop, so the canvas has to answer the notification at
    // once. The shape at index 0 is no text and is passed over, which makes index 1 the first
    // text.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSEditorSelectFirstTextElementAndEdit"), nullptr);
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    EXPECT_EQ(c.view->editingGraphic(), text);
    ASSERT_NE(c.view->editingView(), nullptr);
    EXPECT_TRUE(c.view->editingView()->isVisible());

    // Removing the edited element ends the editing.
    c.slide->removeDisplayElementsInArray({text});
    // Both are cleared together; an editor left open would write into an element that is no longer
    // on the slide.
    EXPECT_EQ(c.view->editingGraphic(), nullptr);
    EXPECT_EQ(c.view->editingView(), nullptr);
}

TEST(TSGraphicView, ThePlaceholderTextIsDrawnOnTheCanvas)
{
    Canvas c;
    c.slide->setBackgroundColor(QColor(0, 0, 0));
    c.slide->setDrawingBackgroundColor(true);
    c.view->addPrototypeElementOfClass(TSTextElement());
    // The new text is being edited at this point. Ending that and emptying the selection leaves
    // the canvas itself to draw the letters, with no editor or handles adding bright pixels to the
    // count.
    c.view->stopEditing();
    c.view->changeSelectionIndexes(TSIndexSet());
    const QImage grab = c.view->grab().toImage();
    // Looks at every second pixel in both directions within the text's bounds, which start at
    // (192, 108) and measure 1536 x 864. The background is black, so anything brighter than
    // mid-grey belongs to the letters. The low limit of 50 leaves room for differences between
    // fonts.
    int lit = 0;
    for (int y = 108; y < 108 + 864; y += 2)
        for (int x = 192; x < 192 + 1536; x += 2)
            if (qGray(grab.pixel(x, y)) > 128)
                ++lit;
    EXPECT_GT(lit, 50) << "the placeholder's white letters";
}
