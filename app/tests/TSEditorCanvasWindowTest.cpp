// The slide editor's canvas as a user meets it in the program: the basketball
// screen's Settings > Edit opens the editor; the text tool adds a text that is
// edited in place, a click beside it ends the editing, a click selects it,
// Shift-Right moves it and Edit > Undo puts it back; Edit > Copy and Paste
// place a copy 10 pixels further, Edit > Delete removes it; the canvas's
// context menu shows the rulers and a guide dragged out of the top ruler is
// stored.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BasketballSportViewController.h"
#include "TSBasketballWindowSupport.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSGraphicView.h"
#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSScrollViews.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "TSQuietSportsDialogs.h"

namespace {

// Each test builds its own TSAppDelegate as a local, so the delegate is gone before TearDown runs,
// while the dialog objects it was given are members here and outlive it. A delegate must not be
// moved into the fixture above these members without keeping that order.
class TSEditorCanvasWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two keys below are written after this reset, so that the reset cannot undo them, and
        // before a test launches its delegate.
        resetAppState();
        closeAllDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        // The guide test expects exactly one stored marker, so one left by an earlier run would
        // make its count 2.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRulerMarkersUserDefaultKey"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        SportsSettingsDialogs::setShared(nullptr);
        closeAllDocuments();
    }

    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};

// Finds a top-level menu by the object name of an item in it, which does not depend on the visible
// titles. The search goes down through children, so an item of a submenu also counts, and the top
// menu is what comes back; null when no menu holds the name.
QMenu* menuHolding(TivWindow* window, const char* itemName)
{
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->menu()->findChild<QAction*>(QString::fromLatin1(itemName)))
            return top->menu();
    return nullptr;
}

// Opens the menu's items the way the menu does, then triggers the item.
bool choose(QMenu* menu, const char* itemName)
{
    // Slots connected to aboutToShow can bring the items up to date here. Reading isEnabled()
    // first would test the state left from the last opening.
    emit menu->aboutToShow();
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(itemName));
    // A missing item and a disabled one both give false, so ASSERT_TRUE(choose(...)) also checks
    // that the user could have picked the item.
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

// A template of one dark blue slide at path, made the screen's scoreboard.
void useBlueTemplate(SportViewController* screen, const QString& templatePath)
{
    // The ASSERT macros only leave this helper, not the test that called it, and they need a void
    // function. Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on
    // without a template.
    TSPresentationDocument presentation;
    ASSERT_TRUE(presentation.objectInGroupsAtIndex(0));
    auto slide = std::make_shared<TSDisplaySlide>();
    // This exact colour matters to the thumbnail test, which looks for (0, 40, 120) in the middle
    // of the picture.
    slide->setBackgroundColor(QColor(0, 40, 120));
    slide->setDrawingBackgroundColor(true);
    presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
    TSError error;
    ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
        << qPrintable(error.localizedDescription());
    // The file is written before the screen is given its path. The slide index stored next is 0,
    // because the slide was inserted at the front of the group.
    screen->setScoreboardTemplatePath(templatePath);
    TSUserDefaults::standardUserDefaults().setInteger(0, screen->scoreboardSlideIndexKey());
}

} // namespace

// One long session: each step starts from the state the last one left, so the steps cannot be
// reordered. The text's bounds, taken once while it is being edited, are the reference for the
// move, the undo and the paste.
TEST_F(TSEditorCanvasWindowTest, TheCanvasTakesClicksKeysTheEditMenuAndGuides)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();

    const QString templatePath = TSPaths::dataHome() + QStringLiteral("/Canvas Scoreboard.tiv6");
    ASSERT_NO_FATAL_FAILURE(useBlueTemplate(screen, templatePath));

    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QPushButton* edit = nullptr;
    // Several buttons in the window may carry this object name, so visibility picks the one on the
    // pane that is open. If none is visible, the pointer stays null and the assertion below stops
    // the test.
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit) << "the settings pane's Edit button";
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor);
    TSGraphicView* canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    // The shared pointer keeps the slide alive, and the canvas must show this very object: the
    // element counts below are read from it and not from the canvas.
    const auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    ASSERT_EQ(canvas->currentSlide(), slide);

    // The text tool: a new text, edited in place at once.
    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    // The template's slide was written without elements, so a count of 1 means that the tool added
    // exactly one.
    ASSERT_EQ(slide->displayElements().size(), 1);
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(canvas->editingGraphic(), text);
    ASSERT_NE(canvas->editingView(), nullptr);
    EXPECT_TRUE(canvas->editingView()->isVisible());

    // A click beside it ends the editing; a click on it selects it.
    const QRectF bounds = text->bounds();
    // Clicks are given in slide coordinates and converted, so they hold at any zoom. The centre
    // here is (5.5, 5.5), near the slide's corner and clear of the text. This click only ends the
    // editing and must leave nothing selected; the next one, on the text, selects.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    EXPECT_EQ(canvas->editingGraphic(), nullptr);
    EXPECT_TRUE(canvas->selectionIndexes().isEmpty());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(bounds).center().toPoint());
    ASSERT_EQ(canvas->selectionIndexes(), TSIndexSet(0));
    // The canvas and the editor's array controller each report a selection, and the two must
    // agree.
    EXPECT_EQ(editor->elementArrayController()->selectionIndexes(), TSIndexSet(0));

    // Shift-Right moves it by 50; Edit > Undo puts it back.
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    // QTest sends the key straight to the widget it is given. The focus check above is what shows
    // that a key typed by a user would arrive here too.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->bounds().topLeft(), bounds.topLeft() + QPointF(50, 0));
    TSTestSupport::processEventsFor(5);
    // The Edit menu is recognised by its undo item, and the same menu then serves copy, paste and
    // delete.
    QMenu* editMenu = menuHolding(window, "undo");
    ASSERT_TRUE(editMenu);
    ASSERT_TRUE(choose(editMenu, "undo"));
    EXPECT_EQ(text->bounds().topLeft(), bounds.topLeft());

    // Edit > Copy, Paste: a copy 10 further, selected; Edit > Delete removes it.
    ASSERT_TRUE(choose(editMenu, "copy"));
    ASSERT_TRUE(choose(editMenu, "paste"));
    ASSERT_EQ(slide->displayElements().size(), 2);
    // The copy goes in at index 0 and the original moves to index 1. The selection {0} checked
    // below therefore means the copy, although it is the same number that stood for the original
    // before.
    auto pasted = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().at(0));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->bounds().topLeft(), bounds.topLeft() + QPointF(10, 10));
    EXPECT_EQ(canvas->selectionIndexes(), TSIndexSet(0));
    // Delete acts on the selection, which is the copy. Comparing pointers afterwards proves that
    // the original is what stayed, since an equal copy would not pass.
    ASSERT_TRUE(choose(editMenu, "delete"));
    ASSERT_EQ(slide->displayElements().size(), 1);
    EXPECT_EQ(slide->displayElements().at(0), text);

    // The canvas's context menu shows the rulers; a guide comes out of the top one.
    QMenu* context = canvas->contextMenu();
    // The event carries the same point twice, in canvas and in screen coordinates. The menu may
    // open after sendEvent has returned, hence the wait of up to two seconds.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(40, 40), canvas->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::sendEvent(canvas, &open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return context->isVisible(); }, 2000));
    QAction* rulers = context->findChild<QAction*>(QStringLiteral("showOrHideRulers"));
    ASSERT_TRUE(rulers && rulers->isEnabled());
    rulers->trigger();
    // Triggering an action from code does not close its menu as a click would, and an open popup
    // would take the mouse events meant for the ruler.
    context->hide();
    auto* scroll = canvas->enclosingScrollView();
    ASSERT_TRUE(scroll && scroll->rulersVisible());
    TSRulerView* top = scroll->horizontalRulerView();
    // The rulers have just appeared, so pending layout is handled before any position is measured.
    // Mapping earlier could give a point that is off by the space they take.
    TSTestSupport::processEventsFor(5);
    // Slide point (300, 300) goes to canvas, then window, then ruler coordinates. The window is
    // the step between because mapTo and mapFrom need an ancestor of the widget.
    const QPoint to = top->mapFrom(window, canvas->mapTo(window, canvas->widgetRectForSlideRect(QRectF(300, 300, 0, 0)).topLeft().toPoint()));
    // The press is inside the ruler, at the x where the guide is to land, and the drag goes from
    // there to the slide point. Move and release are also sent to the ruler, since Qt keeps
    // sending a drag to the widget that was pressed.
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(to.x(), 12));
    QTest::mouseMove(top, to);
    QTest::mouseRelease(top, Qt::LeftButton, {}, to);
    const QVariantList stored = TSUserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("TSRulerMarkersUserDefaultKey"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value(QStringLiteral("TSRulerMarkerInfoOrientationKey")).toULongLong(), 1u);
    // Mouse positions are whole pixels, and one pixel covers 1 / magnification slide units. At a
    // magnification of 0.5 the guide may thus be 2 units off.
    EXPECT_NEAR(stored.first().toMap().value(QStringLiteral("TSRulerMarkerInfoLocationKey")).toDouble(), 300.0,
                1.0 / canvas->currentMagnificationFactor());
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-canvas-window.png")));

    // The editor is left before the program ends, and the two ruler keys are removed only after
    // that, so that nothing done on leaving can put them back for later tests.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRulerMarkersUserDefaultKey"));
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
    delegate.applicationWillTerminate();
}

// The template's thumbnail in the sport's Settings shows the template as the
// editor saved it: Settings > Edit, a new text, Window > Editor to leave.
TEST_F(TSEditorCanvasWindowTest, SettingsShowTheTemplateAsTheEditorSavedIt)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    const QString templatePath = TSPaths::dataHome() + QStringLiteral("/Thumbnail Scoreboard.tiv6");
    ASSERT_NO_FATAL_FAILURE(useBlueTemplate(screen, templatePath));

    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    QLabel* thumbnail = nullptr;
    // As with the buttons, only the label on the open pane is visible, and its pointer is kept
    // through the whole editing session.
    for (auto* label : window->findChildren<QLabel*>(QStringLiteral("scoreBoardThumbnail")))
        if (label->isVisible())
            thumbnail = label;
    ASSERT_TRUE(thumbnail) << "the settings pane's template thumbnail";
    // Reads the label anew on each call, so the waits below see a replaced pixmap. The fixed
    // format makes the later comparison one of pixels and not of image formats.
    auto shown = [&] { return thumbnail->pixmap().toImage().convertToFormat(QImage::Format_RGB32); };
    // The picture need not be there when the pane opens, so the test waits for it; an image taken
    // too early would be null and differ from any later one.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !thumbnail->pixmap().isNull(); }, 5000));
    const QImage before = shown();
    const QPoint middle(before.width() / 2, before.height() / 2);
    ASSERT_EQ(QColor(before.pixel(middle)), QColor(0, 40, 120)) << "the thumbnail shows the template";

    QPushButton* edit = nullptr;
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());

    // The shape tool adds a shape.
    const auto slide = editor->editingSlide();
    // The template was one plain colour, so a new shape is enough to change its picture.
    editor->toolButton(TSEditorController::ShapeTool)->click();
    TSTestSupport::processEventsFor(5);
    ASSERT_EQ(slide->displayElements().size(), 1) << "the shape tool adds a shape";

    // Window > Editor leaves the editor, which saves the template.
    QAction* leave = menuBarAction(delegate, QStringLiteral("toggleEditor"));
    ASSERT_TRUE(leave && leave->isEnabled());
    leave->trigger();
    TSTestSupport::processEventsFor(20);
    // Once the background view is hidden the editor has been left, and only then is a new
    // thumbnail expected.
    ASSERT_FALSE(editor->backgroundView()->isVisible());
    // Any differing pixel ends the wait. The new picture may come some time after the editor
    // closes, so up to five seconds are allowed.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shown() != before; }, 5000))
        << "the thumbnail still shows the template as it was before the editor";
    delegate.applicationWillTerminate();
}

// Escape in the in-place text editor ends the editing and leaves the text
// selected with the canvas holding the keyboard: the Edit menu's items follow
// the selection, and Ctrl+C, Ctrl+V (typed keys) paste a copy 10 pixels
// further, then 20, each a second element of its own.
TEST_F(TSEditorCanvasWindowTest, EscapeEndsTheTextEditingAndTheCopyKeysPasteVisibleCopies)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    ASSERT_NO_FATAL_FAILURE(useBlueTemplate(screen, TSPaths::dataHome() + QStringLiteral("/Escape Scoreboard.tiv6")));
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QPushButton* edit = nullptr;
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());
    TSGraphicView* canvas = editor->canvasView();
    const auto slide = editor->editingSlide();

    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    ASSERT_EQ(slide->displayElements().size(), 1);
    const auto text = slide->displayElements().at(0);
    QWidget* editing = canvas->editingView();
    ASSERT_TRUE(editing);
    // The editor widget may get the keyboard only after some events, and Escape should be typed
    // where the user's key would go.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return QApplication::focusWidget() == editing; }, 2000));

    QTest::keyClick(editing, Qt::Key_Escape);
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(canvas->editingView(), nullptr) << "Escape ends the editing";
    // This differs from a click beside the text, which ends the editing with an empty selection.
    EXPECT_EQ(canvas->selectionIndexes(), TSIndexSet(0)) << "the text stays selected";
    EXPECT_EQ(QApplication::focusWidget(), canvas);
    QMenu* editMenu = menuHolding(window, "undo");
    ASSERT_TRUE(editMenu);
    // One signal refreshes all the items. They are only looked at here and not triggered, so the
    // slide still has its single element when the key steps start.
    emit editMenu->aboutToShow();
    for (const char* name : {"undo", "cut", "copy", "paste", "delete"}) {
        QAction* item = editMenu->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        EXPECT_TRUE(item->isEnabled()) << name << " after Escape";
    }

    const QRectF bounds = std::dynamic_pointer_cast<TSShapeElement>(text)->bounds();
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    TSTestSupport::processEventsFor(5);
    // Each paste is measured from the original: the first lands at +(10, 10) with 2 elements on
    // the slide, the second at +(20, 20) with 3. The newest is at index 0 both times.
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        // The key goes to whatever holds the focus, not to the canvas by name, so a paste that
        // moved the focus elsewhere would make the second round fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        TSTestSupport::processEventsFor(5);
        ASSERT_EQ(slide->displayElements().size(), 1 + paste);
        auto pasted = std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().at(0));
        ASSERT_TRUE(pasted);
        EXPECT_NE(pasted, text);
        EXPECT_EQ(pasted->bounds().topLeft(), bounds.topLeft() + QPointF(10, 10) * paste);
        EXPECT_EQ(canvas->selectionIndexes(), TSIndexSet(0));
    }
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    delegate.applicationWillTerminate();
}
