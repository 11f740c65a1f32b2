// The canvas's mouse in selection mode, driven by mouse events: moving
// with snapping, the click that edits a text, resizing and rotating by the
// handles, marquee and shift selection, the handle cursors and the crop
// overlay of images.
#include <gtest/gtest.h>

#include "TSCanvasMouseSupport.h"
#include "TSCursors.h"
#include "TSCustomScaleEditor.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QPainter>

namespace {
using TSLocalized::L;

// The element goes in at the front of the slide's list, so as the only one it has index 0. The
// caller shares it with the slide and can read its bounds back after the mouse events.
std::shared_ptr<TSTextElement> addText(TSGraphicViewTestCanvas& c, const QRectF& bounds)
{
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(bounds);
    text->setTextStorage(TSAttributedString(QStringLiteral("Home"), {}));
    c.slide->addElement(text);
    return text;
}
} // namespace

// Each row takes hold of the shape at its centre, (200, 150), so without snapping the centre would
// follow the pointer exactly. An x of 963 is 3 away from the slide's middle at 960 and snaps at
// all three zooms, while 969 is 9 away and stays. The y of 500 is 40 above the middle at 540,
// which is why the horizontal guideline must stay hidden.
TEST(TSGraphicViewMouse, ADragSnapsTheCentreToTheMiddleInOneUndoStepNamedMove)
{
    struct Row {
        double magnification;
        QPointF centreTo;
        double landedX;
        bool guideline;
    };
    for (const Row& row : {Row{1.0, {963, 500}, 960, true}, Row{2.0, {963, 500}, 960, true}, Row{0.5, {963, 500}, 960, true},
                           Row{1.0, {969, 500}, 969, false}}) {
        TSGraphicViewTestCanvas c(row.magnification);
        TSCanvasMouse mouse{c};
        auto shape = c.addShape(QRectF(100, 100, 200, 100));
        c.settle();
        mouse.press(QPointF(200, 150));
        // Four equal steps, the last one exactly at centreTo, so the guideline is checked at the
        // final place while the button is still down.
        for (int i = 1; i <= 4; ++i)
            mouse.drag(QPointF(200, 150) + (row.centreTo - QPointF(200, 150)) * (i / 4.0));
        ASSERT_TRUE(c.view->isTracking());
        EXPECT_EQ(c.view->verticalCenterGuidelineVisible(), row.guideline) << row.magnification;
        EXPECT_FALSE(c.view->horizontalCenterGuidelineVisible());
        mouse.release(row.centreTo);
        EXPECT_FALSE(c.view->isTracking());
        // One screen pixel covers 1 / magnification slide pixels, so at half size the centre may
        // be off by 2. At full and double size the check below asks for the exact value.
        EXPECT_NEAR(shape->bounds().center().x(), row.landedX, 1.0 / row.magnification) << row.magnification;
        if (row.magnification >= 1.0) {
            EXPECT_EQ(shape->bounds().center().x(), row.landedX);
        }
        EXPECT_EQ(shape->bounds().size(), QSizeF(200, 100));
        EXPECT_FALSE(c.view->verticalCenterGuidelineVisible()) << "no guideline stays after the drop";
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
        // Pending events run before the undo history is read. The count of one also needs the
        // adding of the shape to be out of the history, which is why settle() comes before the
        // press.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.undo()->undoCount(), 1) << "the whole drag is one step";
        EXPECT_EQ(c.undo()->undoActionName(), L("TS_MOVE"));
        // One undo has to lead back to the bounds from before the press, not to those of an
        // earlier drag step.
        c.undo()->undo();
        EXPECT_EQ(shape->bounds(), QRectF(100, 100, 200, 100));
    }
}

// The pointer travels 305 to the right, which leaves the left edge 5 away from its marker and the
// right edge 7 away from the other. The nearer edge decides, so the shape moves by 300 and not by
// 312, and its width stays 200.
TEST(TSGraphicViewMouse, AMarkerGuideSnapsTheNearerEdgeAndShowsItsGuideline)
{
    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    c.view->makeRulersVisible(true);
    c.view->addMarkerWithLocation(QPointF(400, 0), c.view->hRuler());
    c.view->addMarkerWithLocation(QPointF(612, 0), c.view->hRuler());
    ASSERT_EQ(c.view->horizontalRulerMarkers().size(), 2);
    auto shape = c.addShape(QRectF(100, 100, 200, 100));
    c.settle();
    // The left edge would come to 405 (marker 400), the right to 605 (612).
    mouse.press(QPointF(150, 150));
    mouse.drag(QPointF(300, 150));
    mouse.drag(QPointF(455, 150));
    EXPECT_TRUE(c.view->isMarkerTriggered(c.view->horizontalRulerMarkers().at(0)));
    // The marker at 612 counts as triggered too, although the snapped right edge ends at 600, 12
    // away from it. Being triggered is therefore not the same as winning the snap.
    EXPECT_TRUE(c.view->isMarkerTriggered(c.view->horizontalRulerMarkers().at(1)));
    // The rulers echo the snapped bounds, the same ones the release leaves on the shape.
    EXPECT_EQ(c.view->rulerEchoedBounds(), QRectF(400, 100, 200, 100));
    mouse.release(QPointF(455, 150));
    EXPECT_EQ(shape->bounds(), QRectF(400, 100, 200, 100));
    EXPECT_FALSE(c.view->isMarkerTriggered(c.view->horizontalRulerMarkers().at(0)));
    EXPECT_TRUE(c.view->rulerEchoedBounds().isNull());
    EXPECT_TRUE(c.view->hRuler()->rulerlines().isEmpty()) << "the echo lines go with the drag";
    // The standard defaults outlive this canvas. Markers left in them could turn up in a later
    // test, where they would add places to snap to and upset the count of two checked above.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRulerMarkersUserDefaultKey"));
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
}

// Three things decide together: the text was selected before the press, the pointer stayed within
// less than 2 pixels, and the button came up soon enough (100 ms is quick, 200 ms is too late).
// The offset (1, 1) is about 1.41 long and still a click. The offset (2, 0) reaches the limit and
// moves the text by the whole 2 pixels, even though the button is up after 50 ms.
TEST(TSGraphicViewMouse, AQuickSecondClickOnASelectedTextEditsItAndTwoPixelsMoveIt)
{
    struct Row {
        const char* name;
        bool selectedBefore;
        QPointF releaseOffset;
        quint64 upAfter;
        bool editing;
        QPointF moved;
    };
    const Row rows[] = {
        {"quick click on the selected text", true, {0, 0}, 100, true, {0, 0}},
        {"a 1-pixel diagonal drag is a click", true, {1, 1}, 100, true, {0, 0}},
        {"released after 0.2 s", true, {0, 0}, 200, false, {0, 0}},
        {"not selected before: only selected", false, {0, 0}, 50, false, {0, 0}},
        {"2 pixels start the move", true, {2, 0}, 50, false, {2, 0}},
    };
    for (const Row& row : rows) {
        TSGraphicViewTestCanvas c;
        TSCanvasMouse mouse{c};
        auto text = addText(c, QRectF(100, 100, 400, 200));
        c.settle();
        // In the row that skips this, the press itself selects the text, so the selection
        // afterwards is the same in all rows and only the editing differs.
        if (row.selectedBefore)
            c.view->changeSelectionIndexes(TSIndexSet(0));
        const QPointF at(300, 200);
        mouse.press(at, {}, 1000);
        // The drag takes one half of upAfter and the release the other, so 100 ms becomes 50 + 50
        // and the button is down as long as in a row without a drag.
        if (!row.releaseOffset.isNull())
            mouse.drag(at + row.releaseOffset, {}, row.upAfter / 2);
        mouse.release(at + row.releaseOffset, {}, row.releaseOffset.isNull() ? row.upAfter : row.upAfter / 2);
        EXPECT_EQ(c.view->editingGraphic() == text, row.editing) << row.name;
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0)) << row.name;
        EXPECT_EQ(text->bounds().topLeft(), QPointF(100, 100) + row.moved) << row.name;
        // Closes the editor that the first two rows opened before their canvas goes out of scope.
        c.view->stopEditing();
    }
}

// The shape is twice as wide as high, and in both shift rows the width follows the height.
// Dragging to (500, 290) gives a height of 190 and so a width of 380, not the pointer's 400. With
// option the height grows by 20 at both ends to 140, the width becomes 280 and not 240, and the
// centre stays at (200, 150).
TEST(TSGraphicViewMouse, HandlesResizeByTheirModifiersAndCommandRotatesBy45WithShift)
{
    struct Row {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QPointF to; // handle 6 (bottom right) of (100, 100, 200, 100) dragged here
        QRectF bounds;
    };
    const Row rows[] = {
        {"free", {}, {400, 150}, QRectF(100, 100, 300, 50)},
        {"shift keeps the aspect ratio", Qt::ShiftModifier, {500, 290}, QRectF(100, 100, 380, 190)},
        {"option about the centre", Qt::AltModifier, {320, 220}, QRectF(80, 80, 240, 140)},
        {"shift and option: the ratio about the centre", Qt::ShiftModifier | Qt::AltModifier, {320, 220}, QRectF(60, 80, 280, 140)},
    };
    for (const Row& row : rows) {
        TSGraphicViewTestCanvas c;
        TSCanvasMouse mouse{c};
        auto shape = c.addShape(QRectF(100, 100, 200, 100));
        c.settle();
        // The selection comes before the drag, because the press at (300, 200) has to find a
        // handle there and not just the body of the shape.
        c.view->changeSelectionIndexes(TSIndexSet(0));
        mouse.dragFromTo(QPointF(300, 200), row.to, row.modifiers);
        EXPECT_EQ(shape->bounds(), row.bounds) << row.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(c.undo()->undoCount(), 1) << row.name;
        EXPECT_EQ(c.undo()->undoActionName(), L("TS_RESIZE")) << row.name;
    }

    {
        // A custom-scaled image that keeps its proportions needs no shift.
        TSGraphicViewTestCanvas c;
        TSCanvasMouse mouse{c};
        auto image = std::make_shared<TSImageElement>();
        image->setBounds(QRectF(100, 100, 200, 100));
        image->setScaleBehavior(2);
        image->setCustomScaleModeConstrainProportions(true);
        c.slide->addElement(image);
        c.settle();
        c.view->changeSelectionIndexes(TSIndexSet(0));
        // The same end point as in the shift row, but without a modifier, has to give the same 380
        // x 190.
        mouse.dragFromTo(QPointF(300, 200), QPointF(500, 290));
        EXPECT_EQ(image->bounds(), QRectF(100, 100, 380, 190));
    }

    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    auto shape = c.addShape(QRectF(100, 100, 200, 100));
    c.settle();
    c.view->changeSelectionIndexes(TSIndexSet(0));
    // Command-drag on handle 8 (top right) turns it; shift gives multiples of 45.
    mouse.press(QPointF(300, 100), Qt::ControlModifier | Qt::ShiftModifier);
    // Seen from the centre (200, 150), the pointer turns by about 60 degrees on its way from the
    // corner to (260, 190). That is no multiple of 45, so the checks below hold only if the angle
    // is rounded.
    for (const QPointF& p : {QPointF(305, 120), QPointF(290, 160), QPointF(260, 190)})
        mouse.drag(p, Qt::ControlModifier | Qt::ShiftModifier);
    mouse.release(QPointF(260, 190), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shape->bounds(), QRectF(100, 100, 200, 100)) << "rotation keeps the bounds";
    EXPECT_NE(shape->rotation(), 0.0);
    EXPECT_EQ(std::fmod(shape->rotation(), 45.0), 0.0) << shape->rotation();
    QCoreApplication::processEvents();
    // A rotation by a handle carries the same step name as a resize.
    EXPECT_EQ(c.undo()->undoActionName(), L("TS_RESIZE"));
    // A click on a handle that moves nothing records nothing (the redo
    // of the rotation stays).
    c.undo()->undo();
    ASSERT_EQ(shape->rotation(), 0.0);
    // Counted after the undo, so the click is measured against this state. A newly recorded step
    // would also throw away the redo of the rotation, which the canRedo() check notices.
    const int steps = c.undo()->undoCount();
    mouse.click(QPointF(100, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(shape->bounds(), QRectF(100, 100, 200, 100));
    EXPECT_EQ(c.undo()->undoCount(), steps);
    EXPECT_TRUE(c.undo()->canRedo());
}

// The gestures build on each other: the shapes stay where one gesture left them, and the next one
// starts from there.
TEST(TSGraphicViewMouse, MarqueeAndShiftClicksChooseTheSelection)
{
    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    auto back = c.addShape(QRectF(100, 100, 100, 100));
    auto front = c.addShape(QRectF(400, 100, 100, 100)); // index 0
    c.settle();
    // From empty space: touching the drawing bounds selects, backing off deselects.
    mouse.press(QPointF(50, 50));
    mouse.drag(QPointF(120, 120));
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    EXPECT_EQ(c.view->marqueeSelectionBounds(), QRectF(50, 50, 70, 70));
    // The marquee now reaches from 50 to 420 in x and from 50 to 120 in y and cuts both shapes.
    // Pulled back to (90, 90) it ends before 100 and touches neither, so the selection has to
    // shrink with it and not only grow.
    mouse.drag(QPointF(420, 120));
    EXPECT_EQ(c.view->selectionIndexes(), (TSIndexSet{0, 1}));
    mouse.drag(QPointF(90, 90));
    EXPECT_TRUE(c.view->selectionIndexes().isEmpty());
    mouse.release(QPointF(90, 90));
    EXPECT_TRUE(c.view->marqueeSelectionBounds().isNull());

    // Shift-click adds and drags the whole selection; on a selected one it
    // deselects and moves nothing.
    mouse.click(QPointF(150, 150));
    ASSERT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    // The press adds the front shape, and the same gesture then moves both shapes by (10, 10),
    // including the one selected earlier.
    mouse.dragFromTo(QPointF(450, 150), QPointF(460, 160), Qt::ShiftModifier);
    EXPECT_EQ(c.view->selectionIndexes(), (TSIndexSet{0, 1}));
    EXPECT_EQ(front->bounds().topLeft(), QPointF(410, 110));
    EXPECT_EQ(back->bounds().topLeft(), QPointF(110, 110));
    mouse.dragFromTo(QPointF(460, 160), QPointF(480, 180), Qt::ShiftModifier);
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(1));
    EXPECT_EQ(front->bounds().topLeft(), QPointF(410, 110));
    // Command toggles like shift.
    mouse.click(QPointF(450, 150), Qt::ControlModifier);
    EXPECT_EQ(c.view->selectionIndexes(), (TSIndexSet{0, 1}));
}

TEST(TSGraphicViewMouse, HandleCursorsFollowCommandAndTheElementsRotation)
{
    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    auto shape = c.addShape(QRectF(100, 100, 200, 100));
    auto turned = c.addShape(QRectF(600, 300, 200, 100)); // index 0
    turned->setRotation(90);
    c.settle();
    // Reads the view's cursor anew at each call, so it can be asked again after every event.
    auto same = [&](const QCursor& expected) { return TSCursors::sameCursor(c.view->cursor(), expected); };

    mouse.hover(QPointF(100, 150));
    EXPECT_FALSE(same(TSCursors::ts_scaleLeftRight())) << "no cursor for unselected handles";
    c.view->changeSelectionIndexes(TSIndexSet{0, 1});
    EXPECT_EQ(c.view->trackedCursorGraphics().size(), 2);
    mouse.hover(QPointF(100, 150)); // handle 3 of the unrotated one
    EXPECT_TRUE(same(TSCursors::ts_scaleLeftRight()));
    EXPECT_EQ(c.view->currentCursorGraphicHandle(), 3);
    // As the window system sends them: the state before the key.
    QKeyEvent command(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(c.view, &command);
    EXPECT_TRUE(same(TSCursors::ts_rotateLeft()));
    // The release still carries the control modifier, as the press came without it. The cursor can
    // only be right if the key itself is looked at and not the modifiers alone.
    QKeyEvent commandUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(c.view, &commandUp);
    EXPECT_TRUE(same(TSCursors::ts_scaleLeftRight()));
    // Turned by 90 degrees: its own top-middle handle counts as 7.
    const QPointF top = turned->rotationAffineTransform().map(QPointF(700, 300));
    // The point went through the element's own rotation, so it is where the handle is really
    // drawn. After a quarter turn the top-middle handle lies at a side, which is why the
    // left-right cursor is expected and not the up-down one.
    mouse.hover(top);
    EXPECT_EQ(c.view->currentCursorGraphicHandle(), 7);
    EXPECT_TRUE(same(TSCursors::ts_scaleLeftRight()));
    mouse.hover(QPointF(1000, 800));
    EXPECT_EQ(c.view->cursor().shape(), Qt::ArrowCursor);
    // Deselected: its handles no longer change the cursor.
    c.view->changeSelectionIndexes(TSIndexSet(0));
    // Index 0 is the turned shape, so the unrotated one has dropped out, and the point at its left
    // edge gives the plain arrow again.
    EXPECT_EQ(c.view->trackedCursorGraphics().size(), 1);
    mouse.hover(QPointF(100, 150));
    EXPECT_EQ(c.view->cursor().shape(), Qt::ArrowCursor);
    // Every cursor picture is there, with its hot spot in the middle.
    for (const QCursor* cursor : {&TSCursors::ts_scaleUpDown(), &TSCursors::ts_scaleDiagLeft(), &TSCursors::ts_rotateTopRight(),
                                  &TSCursors::ts_rotateBottom()}) {
        // Checked first, because the pixmap and hot spot read next mean something only for a
        // bitmap cursor.
        ASSERT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor->hotSpot(), QPoint(cursor->pixmap().width() / 2, cursor->pixmap().height() / 2));
    }
}

// The overlay spans the whole scaled picture, the element's frame only the part that shows. The
// frame of 400 x 300 times 1.5 gives 600 x 450 around the centre (300, 250), hence the corner (0,
// 25). The offset counts in frame widths: 0.25 shifts the overlay by 100, and a drag by 10 adds 10
// / 400 = 0.025.
TEST(TSGraphicViewMouse, ADoubleClickedImageGetsTheCropOverlayThatMovesItsPicture)
{
    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    auto image = std::make_shared<TSImageElement>();
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    image->setImage(picture);
    image->setBounds(QRectF(100, 100, 400, 300));
    image->setScaleBehavior(2);
    image->setScaleSize(QSizeF(1.5, 1.5));
    image->setImageOffset(QPointF(0, 0));
    c.slide->addElement(image);
    c.settle();
    TSCustomScaleEditor* overlay = c.view->customScaleEditor();
    ASSERT_TRUE(overlay);

    mouse.doubleClick(QPointF(300, 250));
    ASSERT_TRUE(overlay->isEditingElement(image.get()));
    EXPECT_EQ(image->scaleBehavior(), 2);
    EXPECT_EQ(overlay->bounds(), QRectF(0, 25, 600, 450));
    image->setImageOffset(QPointF(0.25, 0));
    // The offset was set on the element directly, so the overlay is told to measure again before
    // its bounds are compared.
    overlay->reestablishMetrics();
    EXPECT_EQ(overlay->bounds(), QRectF(100, 25, 600, 450));

    // A press on the overlay's handle hits the overlay (index -2).
    qsizetype index = 0;
    // The start values differ from the expected ones, so the checks pass only if the call writes
    // all three.
    bool selected = false;
    int handle = 0;
    EXPECT_EQ(c.view->graphicUnderPoint(QPointF(100, 25), &index, &selected, &handle).get(), overlay);
    EXPECT_EQ(index, -2);
    EXPECT_TRUE(selected);
    EXPECT_EQ(handle, 2);

    // Dragging the overlay beyond the frame by 10 moves the picture, not the frame.
    mouse.dragFromTo(QPointF(150, 50), QPointF(160, 50));
    // The press at (150, 50) was above the frame, whose top is at 100, but inside the overlay, so
    // the overlay took the drag.
    EXPECT_EQ(image->bounds(), QRectF(100, 100, 400, 300));
    EXPECT_EQ(overlay->bounds(), QRectF(110, 25, 600, 450));
    EXPECT_NEAR(image->imageOffset().x(), 0.275, 1e-9);

    // Drawn: the picture beyond the frame dimmed, white handle squares; a
    // locked overlay shows red crosses instead.
    auto render = [&] {
        // The image has the size of the slide, so pixel positions below are slide positions.
        QImage out(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        c.view->drawRect(painter, QRectF(0, 0, 1920, 1080));
        return out;
    };
    const QImage unlocked = render();
    // This point is above and to the right of the frame but inside the overlay, which now reaches
    // from (110, 25) to (710, 475). Undimmed green would read 255, so the range accepts only a
    // weakened picture.
    const QColor dimmed = unlocked.pixelColor(600, 60);
    EXPECT_GT(dimmed.green(), 40);
    EXPECT_LT(dimmed.green(), 220);
    overlay->setLocked(true);
    const QImage locked = render();
    int red = 0;
    // The 11 x 11 box is centred on the overlay's top-left corner, at (110, 25) since the drag.
    // Neither the white squares nor the green picture has pixels with much red and little green.
    for (int y = 20; y < 31; ++y)
        for (int x = 105; x < 116; ++x)
            red += locked.pixelColor(x, y).red() > 200 && locked.pixelColor(x, y).green() < 60;
    EXPECT_GT(red, 4) << "a red cross on the top-left handle";
    overlay->setLocked(false);

    // A click elsewhere ends it; the element keeps its new crop.
    mouse.click(QPointF(1500, 900));
    EXPECT_FALSE(overlay->isEditing());
    EXPECT_EQ(image->editor(), nullptr);
    EXPECT_NEAR(image->imageOffset().x(), 0.275, 1e-9);
}

TEST(TSGraphicViewMouse, APointerHeldBeyondTheVisiblePartKeepsScrollingAndMoving)
{
    TSGraphicViewTestCanvas c;
    TSCanvasMouse mouse{c};
    auto shape = c.addShape(QRectF(100, 100, 200, 100));
    c.settle();
    QScrollBar* bar = c.scroll.horizontalScrollBar();
    // With the bar at 0, the width of the viewport is also where the visible part ends, so the
    // drag below really goes beyond it.
    ASSERT_EQ(bar->value(), 0);
    const int visible = c.scroll.viewport()->width();
    mouse.press(QPointF(200, 150));
    // Held 40 pixels right of the visible part.
    mouse.drag(QPointF(visible + 40, 150));
    const int first = bar->value();
    EXPECT_GT(first, 0);
    const double leftAfterFirst = shape->bounds().x();
    // No mouse event is sent during the wait. The running event loop alone has to keep the
    // scrolling and the move going, as with a pointer that is held still.
    QTest::qWait(400);
    EXPECT_GT(bar->value(), first) << "the canvas goes on scrolling";
    EXPECT_GT(shape->bounds().x(), leftAfterFirst) << "and the element with the pointer";
    mouse.release(QPointF(visible + 40, 150));
    // Read after the release, so a different value after the second wait would mean that the
    // scrolling had not stopped.
    const int stopped = bar->value();
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), stopped) << "the release ends it";
}
