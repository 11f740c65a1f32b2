// The slide editor's slide column on an X server: a slide dragged with the
// mouse onto another moves there (Overlay > Edit).
#include "TSPointerAppSupport.h"

#include "TSDisplaySlide.h"
#include "TSEditorLayoutView.h"
#include "TSLocalizedString.h"
#include "TSTemplateDocument.h"
#include "TSUndoManager.h"

class TSEditorSlideListEndToEnd : public TSPointerAppTest {};

TEST_F(TSEditorSlideListEndToEnd, ASlideDraggedWithTheMouseMoves)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    TSEditorController* editor = openOverlayEditor(delegate);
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

    // Dropped on the lower part of the third slide: after it.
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
