// The cue palette's social-media tile dragged with the mouse onto two
// overlay slides in the slide editor: each drop makes a cue of its own, with
// its own UUID and its own social-cue identifier. The second drag comes as a
// busy machine hands it over: one move from the tile straight to the slide.
#include "TSPointerAppSupport.h"

#include "TSCueController.h"
#include "TSCueLayoutView.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSocialMediaCue.h"
#include "TSToolView.h"

class TSSocialCueDropEndToEnd : public TSPointerAppTest {};

TEST_F(TSSocialCueDropEndToEnd, TwoDropsOfTheSocialMediaTileMakeCuesWithTheirOwnIdentifiers)
{
    TSToolView::setAnimationDuration(0);
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (const char* label : {"Fans", "Crowd"}) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QString::fromLatin1(label));
        overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, slides.size());
        slides.append(slide);
    }
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->slideAtIndexPath({0, 0}), slides[0]);
    ASSERT_EQ(editor->slideAtIndexPath({0, 1}), slides[1]);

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
    const TSIndexPath social{2, 3};
    ASSERT_EQ(palette->labelAtIndexPath(social), QStringLiteral("Social Media"));
    const auto tile = std::dynamic_pointer_cast<TSSocialMediaCue>(palette->cueAtIndexPath(social));
    ASSERT_TRUE(tile);
    TSCueLayoutView* tiles = palette->layoutView();

    QList<std::shared_ptr<TSSocialMediaCue>> dropped;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        const QPoint from = tiles->mapToGlobal(tiles->rectForItemAtIndexPath(social).center().toPoint());
        // The second as a busy machine hands it over: one move from the
        // tile straight to the slide.
        ASSERT_TRUE(TSXPointer::drag(from, slidePoint(editor, i), 16,
                                     i == 0 ? TSXPointer::Moves::Steps : TSXPointer::Moves::Merged));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return slides[i]->cues().size() == 1; }, 5000)) << "drop " << i + 1 << ": " << TSXPointer::lastDragTrace().toStdString();
        auto cue = std::dynamic_pointer_cast<TSSocialMediaCue>(slides[i]->cues().first());
        ASSERT_TRUE(cue);
        dropped.append(cue);
        // Its duration opens beside the slide; the operator closes it.
        if (QWidget* popover = TSCueController::inputPopover())
            popover->close();
        TSTestSupport::processEventsFor(50);
    }
    // The same tile both times (the palette stayed open).
    EXPECT_EQ(palette->cueAtIndexPath(social), tile);
    EXPECT_NE(dropped[0], dropped[1]);
    EXPECT_NE(dropped[0]->UUID(), dropped[1]->UUID());
    EXPECT_NE(dropped[0]->socialCueUUID(), dropped[1]->socialCueUUID());
    for (const auto& cue : dropped) {
        EXPECT_FALSE(cue->socialCueUUID().isEmpty());
        EXPECT_NE(cue->UUID(), tile->UUID());
        EXPECT_NE(cue->socialCueUUID(), tile->socialCueUUID());
    }
    // Each slide keeps its own.
    EXPECT_EQ(slides[0]->cues().first(), dropped[0]);
    EXPECT_EQ(slides[1]->cues().first(), dropped[1]);
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(20);
    delegate.applicationWillTerminate();
}
