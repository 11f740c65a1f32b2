// A message cue dragged with the mouse from Window > Cue Palette onto an
// overlay slide in the slide editor: its editor opens beside the slide, and
// the slide, shown from the overlay window, shows the message.
#include "TSPointerAppSupport.h"

#include <QApplication>

#include "TSAnnouncementController.h"
#include "TSCueController.h"
#include "TSCueLayoutView.h"
#include "TSDisplaySlide.h"
#include "TSEditorLayoutView.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSMessageCueController.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSToolView.h"
#include "TSUndoManager.h"

class TSMessageCueEndToEnd : public TSPointerAppTest {};

TEST_F(TSMessageCueEndToEnd, AMessageCueDroppedFromTheCuePaletteShowsOnTheOutput)
{
    TSToolView::setAnimationDuration(0);
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    auto* module = qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
    ASSERT_TRUE(module && !module->messages().isEmpty());
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto doors = std::make_shared<TSDisplaySlide>();
    doors->setLabel(QStringLiteral("Doors"));
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(doors, 0);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->slideAtIndexPath({0, 0}), doors);

    // Window > Cue Palette, beside the slide column.
    delegate.action(QStringLiteral("openCuePanel"))->trigger();
    TSCueController* palette = delegate.cueController();
    ASSERT_TRUE(palette && palette->window()->isVisible());
    palette->window()->move(delegate.window()->geometry().right() - palette->window()->width() - 40, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette->window()));
    // The tiles are aimed at where Qt has the palette: wait for the window
    // manager to have moved it there.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return TSXPointer::placed(palette->window()); }, 30000))
        << "the palette was not viewable where it was moved after 30 s";
    TSTestSupport::processEventsFor(100);
    const TSIndexPath message{2, 2};
    ASSERT_EQ(palette->labelAtIndexPath(message), QStringLiteral("Message"));
    TSCueLayoutView* tiles = palette->layoutView();
    const QPoint from = tiles->mapToGlobal(tiles->rectForItemAtIndexPath(message).center().toPoint());
    ASSERT_TRUE(delegate.window()->geometry().contains(slidePoint(editor, 0)));

    ASSERT_TRUE(TSXPointer::drag(from, slidePoint(editor, 0)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return doors->cues().size() == 1; }, 5000))
        << "the drag: " << TSXPointer::lastDragTrace().toStdString();
    auto cue = std::dynamic_pointer_cast<TSMessageCue>(doors->cues().first());
    ASSERT_TRUE(cue);
    EXPECT_TRUE(overlay->undoManager()->canUndo());
    // Its editor opens beside the slide and gives the cue the first message.
    QWidget* popover = TSCueController::inputPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    ASSERT_TRUE(popover->findChild<TSMessageCueController*>());
    EXPECT_EQ(cue->messageUUID(), module->messages().first()->uuid());
    cue->valuesDictionary()->insert(QStringLiteral("Message"), QStringLiteral("Doors open"));
    popover->close();
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(20);

    // The operator shows the slide from the overlay window: the message shows.
    EXPECT_TRUE(module->messageSlideLookup().isEmpty());
    delegate.overlayWindowController()->triggerWithUUID(doors->UUID());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->messageSlideLookup().contains(QStringLiteral("0")); }, 3000));
    EXPECT_EQ(module->messageSlideLookup().value(QStringLiteral("0"))->firstTextElement()->text(), QStringLiteral("Doors open"));
    module->hideMessage(0);
    delegate.applicationWillTerminate();
}
