// The social-media cue as the operator meets it in the running program: the
// cue palette's interactive section holds it, drags it under its own type and
// opens its input view (the duration) in a popover; a social cue on an
// overlay slide is edited from the slide column's Cues > Edit Cue.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include "OverlayWindowController.h"
#include "TSAppMenuTestSupport.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCueController.h"
#include "TSCueLayoutView.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "TSSocialMediaCue.h"
#include "TSSocialMediaCueController.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"

namespace {

// Gives each test a reset application state with the licence question already answered. It then
// clears what can outlive a test: an open input popover and the documents held by the shared
// controller.
class TSSocialCuePaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void TearDown() override
    {
        // The popover is reached through a static accessor, not through the delegate, so one left
        // open by a failed assertion could still be there for the next test.
        if (QWidget* popover = TSCueController::inputPopover())
            popover->close();
        auto& controller = TivDocumentController::sharedDocumentController();
        // The loop walks a copy of the list, because removeDocument changes the controller's own
        // list while the loop is running.
        for (const auto& document : std::vector(controller.documents()))
            controller.removeDocument(document);
    }
    // A fixture member outlives the delegate, which is a local of the test body and is given this
    // object's address.
    ScriptedDialogs dialogs;
};

const QString kSocialCueType = QStringLiteral("com.tessmoor.pasteboardType.socialCue");

// Follows one cue object from tile to popover. The palette hands it out, its drag data must
// rebuild a cue with the same UUID, and the duration set in the popover must land in that same
// object.
TEST_F(TSSocialCuePaletteTest, ThePaletteDragsTheSocialCueAndOpensItsDurationInAPopover)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    QAction* item = delegate.action(QStringLiteral("openCuePanel"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    TSCueController* palette = delegate.cueController();
    ASSERT_TRUE(palette && palette->window()->isVisible());

    // The interactive section's fourth tile.
    const TSIndexPath tile{2, 3};
    auto cue = std::dynamic_pointer_cast<TSSocialMediaCue>(palette->cueAtIndexPath(tile));
    ASSERT_TRUE(cue);
    EXPECT_EQ(palette->labelAtIndexPath(tile), QStringLiteral("Social Media"));
    EXPECT_TRUE(TSCueController::pasteboardTypes().contains(kSocialCueType));

    // Its drag carries a social cue under the social cue's type.
    const TSPasteboardItems dragged = palette->draggingItemsForIndexPaths({tile});
    ASSERT_EQ(dragged.size(), 1);
    ASSERT_TRUE(dragged.first().dataByType.contains(kSocialCueType));
    // Reads the dragged property list back into a cue, which shows that the data is complete
    // enough to decode. The UUID comparison then ties the result to the palette's cue.
    auto copy = TSSocialMediaCue::initWithPasteboardPropertyList(dragged.first().dataByType.value(kSocialCueType),
                                                                 kSocialCueType);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->socialCueUUID(), cue->socialCueUUID());

    // Completing the new cue shows its input view in a popover.
    int completed = 0;
    TSCueController::allowUserInputWithCue(cue, palette->layoutView(), QRectF(0, 0, 60, 60),
                                           [&](const std::shared_ptr<TSCue>& done) {
                                               EXPECT_EQ(done, cue);
                                               ++completed;
                                           });
    // Checked before Done is clicked: the completion callback runs once, inside the call itself,
    // and the popover edits the cue afterwards.
    EXPECT_EQ(completed, 1);
    // A QPointer turns null when its widget is deleted, so the final check accepts a popover that
    // was destroyed as well as one that is only hidden.
    QPointer<QWidget> popover = TSCueController::inputPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    auto* input = popover->findChild<TSSocialMediaCueController*>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->representedObject(), cue);
    // Moving the slider must update the text field at once. The cue's own duration is read after
    // Done, when the 15 has to have reached it.
    input->durationSlider()->setValue(15);
    EXPECT_EQ(input->durationTextField()->text(), QStringLiteral("15"));
    input->doneButton()->click();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(cue->durationTime(), 15);
    EXPECT_TRUE(!popover || !popover->isVisible()) << "Done closes the popover";
    waitForFirstFrame();
}

// Puts a slide with a social cue of duration 8 into the overlay document, opens that document's
// editor and changes the duration to 30 through the slide's context menu. The test keeps its own
// pointer to the cue, so it can see the edit arrive in the model.
TEST_F(TSSocialCuePaletteTest, ASocialCueOnAnOverlaySlideIsEditedFromTheSlideColumn)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    // The overlay controller may not exist yet when the sport's window is shown, so the test runs
    // events for up to five seconds until it does.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Fans"));
    auto social = std::make_shared<TSSocialMediaCue>();
    social->setDurationTime(8);
    slide->addCue(social);
    // Position 0 of group 0 makes this the first slide, which is why the column is asked for index
    // path {0, 0} further down.
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);

    // Window > Overlay, then Edit.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorLayoutView* column = delegate.editorController()->layoutView();
    ASSERT_TRUE(column && column->isVisible());
    const QPoint onFans = column->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint();

    QMenu* menu = contextMenuAt(column, onFans);
    ASSERT_TRUE(menu);
    QAction* editCue = itemNamed(menu, QStringLiteral("editCue"));
    ASSERT_TRUE(editCue);
    EXPECT_EQ(editCue->text(), QStringLiteral("Social Media"));
    editCue->trigger();
    menu->close();
    QPointer<QWidget> popover = TSCueController::inputPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    auto* input = popover->findChild<TSSocialMediaCueController*>();
    ASSERT_TRUE(input);
    // The field must start from the cue's stored duration, the 8 set above, and not from a
    // default.
    EXPECT_EQ(input->durationTextField()->text(), QStringLiteral("8"));
    // The value goes in through the text field here, where the palette test used the slider, so
    // both inputs are covered.
    input->durationTextField()->setText(QStringLiteral("30"));
    input->doneButton()->click();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(social->durationTime(), 30);
    EXPECT_TRUE(!popover || !popover->isVisible()) << "Done closes the popover";
    waitForFirstFrame();
}

} // namespace
