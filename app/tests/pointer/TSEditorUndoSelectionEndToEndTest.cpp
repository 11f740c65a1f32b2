// Undo and redo in the slide editor on an X server: after Edit > Undo and
// Edit > Redo (clicked) and Ctrl+Z (typed) the canvas selects what the step
// put back or changed, or nothing, never an element that only moved in the
// list; a run of typing is undone in one step.
#include "TSPointerAppSupport.h"

#include <QApplication>

#include "TSDisplaySlide.h"
#include "TSGraphicView.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

class TSEditorUndoSelection : public TSPointerCanvasTest {
protected:
    void clickMenu(TSAppDelegate& delegate, const char* item)
    {
        QString why;
        ASSERT_TRUE(clickEditMenuItem(delegate, QString::fromLatin1(item), &why)) << why.toStdString();
        TSTestSupport::processEventsFor(50);
    }
};

TEST_F(TSEditorUndoSelection, UndoAndRedoSelectOnlyWhatTheyRestore)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    // A slide with a crawler-wide text at its foot in front, a lamp and a title.
    slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Game"));
    const auto crawler = whiteText(QStringLiteral("Next game Saturday"), QRectF(0, 960, 1920, 100), 60);
    auto lamp = std::make_shared<TSShapeElement>();
    lamp->setBounds(QRectF(1500, 200, 120, 120));
    lamp->setDrawingFill(true);
    lamp->setFillColor(Qt::red);
    const auto title = whiteText(QStringLiteral("HOME"), QRectF(200, 200, 600, 120), 60);
    // Each goes in front of those before it.
    for (const auto& element : TSDisplaySlide::ElementList{title, lamp, crawler})
        slide->addElement(element);
    ASSERT_EQ(slide->displayElements(), (TSDisplaySlide::ElementList{crawler, lamp, title}));
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    TSUndoManager* undo = delegate.overlayWindowController()->document()->undoManager();

    // The title clicked, copied and pasted: the copy goes in front, selected.
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{title}; }));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); }));
    key("ctrl+c");
    key("ctrl+v");
    ASSERT_EQ(slide->displayElements().size(), 4);
    const auto copy = slide->displayElements().at(0);
    ASSERT_NE(copy, title);
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{copy});

    // Edit > Undo takes the copy away and selects nothing: not the crawler
    // that is first in the list again.
    clickMenu(delegate, "undo");
    ASSERT_EQ(slide->displayElements().size(), 3);
    EXPECT_TRUE(canvas->selectionIndexes().isEmpty()) << "selected: " << canvas->selectionIndexes().count();
    EXPECT_TRUE(editor->elementArrayController()->selectionIndexes().isEmpty());
    // So Cut cuts nothing.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); }));
    key("ctrl+x");
    ASSERT_EQ(slide->displayElements().size(), 3);
    EXPECT_EQ(slide->displayElements(), (TSDisplaySlide::ElementList{crawler, lamp, title}));

    // Edit > Redo brings the copy back, and only it is selected.
    clickMenu(delegate, "redo");
    ASSERT_EQ(slide->displayElements().size(), 4);
    EXPECT_EQ(slide->displayElements().at(0), copy);
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{copy});

    // The lamp nudged with the arrow key, then Ctrl+Z: back in place and
    // the lamp is what is selected, at its index after the copy.
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(lamp)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{lamp}; }));
    const QRectF lampPlace = lamp->bounds();
    key("Right");
    ASSERT_NE(lamp->bounds(), lampPlace);
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(crawler)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{crawler}; }));
    key("ctrl+z");
    EXPECT_EQ(lamp->bounds(), lampPlace);
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{lamp});
    // A Cut after it cuts the lamp, as the selection says, and Undo puts it back selected.
    key("ctrl+x");
    EXPECT_FALSE(slide->displayElements().contains(lamp));
    EXPECT_TRUE(slide->displayElements().contains(crawler));
    key("ctrl+z");
    EXPECT_TRUE(slide->displayElements().contains(lamp));
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{lamp});

    // A run of typing in the copy (in front of the title) is one step: one
    // Ctrl+Z takes it all back, Edit > Redo brings it all again.
    const auto typed = std::dynamic_pointer_cast<TSTextElement>(copy);
    ASSERT_TRUE(typed);
    const QPoint typedAt = globalCentreOf(typed);
    ASSERT_TRUE(TSXPointer::doubleClick(typedAt));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingGraphic() == typed && canvas->editingView(); }))
        << "editing: " << (canvas->editingGraphic() ? canvas->editingGraphic()->displayName().toStdString() : "nothing")
        << ", selected: " << canvas->selectionIndexes().count();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView()->hasFocus(); }));
    const QString before = typed->textStorage().string();
    key("ctrl+a");
    ASSERT_TRUE(TSXPointer::type(QStringLiteral("Guests lead")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return typed->textStorage().string() == QLatin1String("Guests lead"); }, 5000))
        << typed->textStorage().string().toStdString();
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Typing"));
    key("ctrl+z");
    EXPECT_EQ(typed->textStorage().string(), before) << "one Ctrl+Z undoes the whole run";
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{typed});
    clickMenu(delegate, "redo");
    EXPECT_EQ(typed->textStorage().string(), QStringLiteral("Guests lead"));
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{typed});
    // Typing on after a redo is a step of its own; Backspaces are one more.
    key("End");
    ASSERT_TRUE(TSXPointer::type(QStringLiteral(" by 3")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return typed->textStorage().string() == QLatin1String("Guests lead by 3"); }, 5000));
    for (int i = 0; i < 5; ++i)
        key("BackSpace");
    ASSERT_EQ(typed->textStorage().string(), QStringLiteral("Guests lead"));
    key("ctrl+z");
    EXPECT_EQ(typed->textStorage().string(), QStringLiteral("Guests lead by 3"));
    key("ctrl+z");
    EXPECT_EQ(typed->textStorage().string(), QStringLiteral("Guests lead"));
    key("ctrl+z");
    EXPECT_EQ(typed->textStorage().string(), before);
    delegate.applicationWillTerminate();
}
