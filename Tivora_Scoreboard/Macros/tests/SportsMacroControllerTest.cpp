/*
 * Tests the macro strip of the sport screen by driving a SportsMacroController and its LayoutView
 * without showing a window. A test delegate hands the strip its macros and thumbnail and records
 * the indexes it is asked to trigger. Clicks pass through the view to the controller, which moves
 * its highlight and calls the delegate, so tests compare lastMacroIndex with the recorded list.
 * List positions count from 0, while the numbers given to macroForIndex here start at 1.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "SportScreenCollaborators.h"
#include "SportsMacroController.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSSportsMacro.h"

namespace {

// The sport screen as the strip sees it.
class Screen : public SportsMacroControllerDelegate {
public:
    QList<std::shared_ptr<TSSportsMacro>> macros() const override { return list; }
    void triggerMacro(qint64 index) override { triggered.append(index); }
    QImage scoreboardThumbnail() override { return thumbnail; }

    QList<std::shared_ptr<TSSportsMacro>> list;
    // Kept in call order with repeats, so a second trigger of the same macro can be told from
    // none.
    QList<qint64> triggered;
    QImage thumbnail;
};

QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void click(LayoutView* view, qint64 index)
{
    // Taking the point from the layout hits the middle of the item at whatever size the view has.
    // QTest delivers the event before returning, so callers can check the result at once.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->frameForItem(index).center().toPoint());
}

class SportsMacroControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            screen.list.append(TSSportsMacro::macroForIndex(i + 1));
        strip.setDelegate(&screen);
        strip.view()->resize(600, 200);
    }
    // Declared before the strip, so it is destroyed after it and the delegate pointer stays valid
    // for the strip's whole life.
    Screen screen;
    SportsMacroController strip;
};

TEST(SportsMacroControllerAlone, WithoutDelegateThereIsNothingToShowOrClick)
{
    SportsMacroController strip;
    LayoutView* view = strip.view();
    view->resize(400, 100);
    EXPECT_EQ(strip.numberOfItems(), 0);
    EXPECT_FALSE(strip.itemAtIndex(0));
    EXPECT_TRUE(strip.itemsAtIndexes({0, 1}).isEmpty());
    EXPECT_EQ(strip.lastMacroIndex(), SportsMacroController::NotFound);
    strip.itemSelected(0);
    strip.macroAction(0);
    EXPECT_EQ(strip.lastMacroIndex(), SportsMacroController::NotFound);
    EXPECT_EQ(strip.itemSize(), QSizeF(96, 54));
}

TEST_F(SportsMacroControllerTest, ClickingTriggersAndMovesTheHighlight)
{
    LayoutView* view = strip.view();
    click(view, 1);
    EXPECT_EQ(strip.lastMacroIndex(), 1);
    click(view, 2);
    EXPECT_EQ(strip.lastMacroIndex(), 2);
    // The active macro again: the highlight goes, the same index is triggered (which ends it).
    click(view, 2);
    EXPECT_EQ(strip.lastMacroIndex(), SportsMacroController::NotFound);
    EXPECT_EQ(screen.triggered, (QList<qint64>{1, 2, 2}));
    // Between the buttons nothing happens.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(screen.triggered.size(), 3);
}

TEST_F(SportsMacroControllerTest, SelectingAndClearingDoNotTrigger)
{
    // Selecting from code moves the highlight without calling the delegate, whereas macroAction
    // does both.
    strip.selectMacroAtIndex(2);
    EXPECT_EQ(strip.lastMacroIndex(), 2);
    EXPECT_EQ(strip.selectedIndex(), 2);
    strip.clearSelection();
    EXPECT_EQ(strip.lastMacroIndex(), SportsMacroController::NotFound);
    EXPECT_TRUE(screen.triggered.isEmpty());
}

TEST_F(SportsMacroControllerTest, ButtonActionTogglesOnlyAHighlightInsideTheList)
{
    strip.macroAction(1);
    EXPECT_EQ(strip.lastMacroIndex(), 1);
    strip.macroAction(1);
    EXPECT_EQ(strip.lastMacroIndex(), SportsMacroController::NotFound);
    // A highlight left beyond the list (macros deleted since) is simply replaced.
    strip.selectMacroAtIndex(7);
    strip.macroAction(7);
    EXPECT_EQ(strip.lastMacroIndex(), 7);
    // With three macros, 7 is out of range: macroAction(7) triggers it and leaves the highlight at
    // 7, where the second macroAction(1) cleared its own.
    EXPECT_EQ(screen.triggered, (QList<qint64>{1, 1, 7}));
}

TEST_F(SportsMacroControllerTest, ItemsAtIndexesKeepOnlyIndexesInsideTheList)
{
    const auto items = strip.itemsAtIndexes({5, 1, 99});
    ASSERT_EQ(items.size(), 1);
    // Compares addresses: the strip must hand out the macros themselves, seen through their
    // DrawingItem base, not copies.
    EXPECT_EQ(items[0].get(), static_cast<DrawingItem*>(screen.list[1].get()));
    // Results come back in list order, not in the order written: -1 is dropped and 0 comes before
    // 2.
    const auto ordered = strip.itemsAtIndexes({2, -1, 0});
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].get(), static_cast<DrawingItem*>(screen.list[0].get()));
    EXPECT_TRUE(strip.itemsAtIndexes({}).isEmpty());
}

TEST_F(SportsMacroControllerTest, PicturesFollowTheMacroContent)
{
    QTemporaryDir media;
    const QString still = media.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(filled(320, 180, Qt::red).save(still));
    screen.thumbnail = filled(80, 45, Qt::blue);

    auto withMedia = screen.list[0];
    withMedia->setMediaCue(TSMediaCue::initWithFilePath(still));
    withMedia->setDirectoryPath(media.path()); // the cue decides
    auto live = screen.list[1];
    live->setMediaCue(std::make_shared<TSLiveVideoCue>());
    auto plain = screen.list[2];
    const QImage previous = filled(10, 10, Qt::green);
    plain->setImage(previous);
    auto scoreboard = TSSportsMacro::macroForIndex(4);
    scoreboard->setTriggerScoreboard(true);
    // Two triggers on one macro check precedence: scoreboard wins over social media, and in the
    // next macro social media wins over overlays.
    scoreboard->setTriggerSocialMedia(true);
    auto social = TSSportsMacro::macroForIndex(5);
    social->setTriggerSocialMedia(true);
    social->setTriggerOverlayUUIDS({QStringLiteral("P")});
    auto props = TSSportsMacro::macroForIndex(6);
    props->setTriggerOverlayUUIDS({QStringLiteral("P")});
    screen.list << scoreboard << social << props;

    strip.reloadMacroImages();
    // 320 x 180 scaled by 0.75 gives 240 x 135, and (120, 67) is its middle.
    EXPECT_EQ(withMedia->image().size(), QSize(240, 135));
    EXPECT_EQ(withMedia->image().pixelColor(120, 67), QColor(Qt::red));
    EXPECT_EQ(live->image(), SportsMacroController::applicationImage(QStringLiteral("TBLiveVideo")));
    EXPECT_EQ(plain->image(), previous);
    EXPECT_EQ(scoreboard->image(), screen.thumbnail);
    EXPECT_EQ(social->image(), SportsMacroController::applicationImage(QStringLiteral("TBSocialMedia")));
    EXPECT_EQ(props->image(), SportsMacroController::applicationImage(QStringLiteral("TBProps")));
    // Two null images compare equal, so the comparison with TBProps proves something only if that
    // picture really loads.
    EXPECT_FALSE(SportsMacroController::applicationImage(QStringLiteral("TBProps")).isNull());
}

TEST_F(SportsMacroControllerTest, TheStripGrowsWithItsMacros)
{
    LayoutView* view = strip.view();
    // At the 96 pixel item width checked above, 220 pixels hold at most two items side by side, so
    // going from three macros to nine has to add rows.
    const int oneRow = view->heightForWidth(220);
    for (int i = 0; i < 6; ++i)
        screen.list.append(TSSportsMacro::macroForIndex(10 + i));
    strip.refresh();
    EXPECT_GT(view->heightForWidth(220), oneRow);
    // Each item has its own frame, none overlapping the next.
    EXPECT_FALSE(view->frameForItem(0).intersects(view->frameForItem(1)));
    // The grid goes on past the last item (the height is measured that way).
    EXPECT_GT(view->frameForItem(99).y(), view->frameForItem(8).y());
}

} // namespace
