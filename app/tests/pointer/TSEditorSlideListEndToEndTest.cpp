// The slide editor's slide column on an X server: a slide dragged with the
// mouse onto another moves there (Overlay > Edit).
#include "TSPointerAppSupport.h"

#include "SportViewController.h"
#include "TSDisplaySlide.h"
#include "TSEditorLayoutView.h"
#include "TSLocalizedString.h"
#include "TSTemplateDocument.h"
#include "TSUndoManager.h"

#include <functional>

class TSEditorSlideListEndToEnd : public TSPointerAppTest {
protected:
    // Opens the editor by the road, then drags its first slide onto the
    // lower part of the third: the slide goes after it, one undo step back.
    void dragTheFirstSlideAfterTheThird(const std::function<TSEditorController*(TSAppDelegate&)>& open)
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(launch(delegate));
        TSEditorController* editor = open(delegate);
        ASSERT_TRUE(editor);
        const auto document = editor->editedDocument();
        while (editor->currentDocSlides().size() < 3) {
            const auto before = editor->currentDocSlides().size();
            QTest::mouseClick(editor->addSlideButton(), Qt::LeftButton);
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->currentDocSlides().size() > before; }));
        }
        TSTestSupport::processEventsFor(50);
        TSEditorLayoutView* column = editor->layoutView();
        ASSERT_TRUE(column->isVisible());
        EXPECT_TRUE(column->acceptDrops());
        const auto slides = editor->currentDocSlides();
        // The first slide, clicked, is the one the drag carries.
        ASSERT_TRUE(TSXPointer::click(slidePoint(editor, 0)));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->editingSlide() == slides.at(0); }));

        ASSERT_TRUE(TSXPointer::drag(slidePoint(editor, 0), slidePoint(editor, 2, 0.7)));
        const auto moved = [&] {
            const auto now = editor->currentDocSlides();
            return now.size() == slides.size() && now.at(0) == slides.at(1) && now.at(1) == slides.at(2) && now.at(2) == slides.at(0);
        };
        ASSERT_TRUE(TSTestSupport::waitUntil(moved, 5000));
        EXPECT_EQ(document->undoManager()->undoActionName(), TSLocalizedString(QStringLiteral("TS_MOVE_SLIDE"), QString(), QString()));
        document->undoManager()->undo();
        EXPECT_EQ(editor->currentDocSlides().mid(0, 3), slides.mid(0, 3));
        delegate.applicationWillTerminate();
    }
};

TEST_F(TSEditorSlideListEndToEnd, ASlideDraggedWithTheMouseMoves)
{
    dragTheFirstSlideAfterTheThird([this](TSAppDelegate& delegate) { return openOverlayEditor(delegate); });
}

// Settings > Scoreboard Template > Edit.
TEST_F(TSEditorSlideListEndToEnd, ASlideOfTheScoreboardTemplateDraggedWithTheMouseMoves)
{
    dragTheFirstSlideAfterTheThird([](TSAppDelegate& delegate) -> TSEditorController* {
        QTest::mouseClick(delegate.sportViewController()->editSettingsButton(), Qt::LeftButton);
        TSTestSupport::processEventsFor(20);
        QPushButton* edit = nullptr;
        for (auto* button : delegate.window()->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
            if (button->isVisible())
                edit = button;
        if (!edit)
            return nullptr;
        edit->click();
        TSTestSupport::processEventsFor(50);
        TSEditorController* editor = delegate.editorController();
        return editor && editor->editedDocument() ? editor : nullptr;
    });
}
