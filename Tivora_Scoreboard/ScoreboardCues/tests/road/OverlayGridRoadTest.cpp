// A new user's road through the overlay window: the basketball bundle's
// overlay presentation holds three slides; Window > Overlay shows them as a
// grid of thumbnails in the main window; a click puts the score slide up on
// the engine's layer 3 with a clear button, the home score changes its text
// on the output, and the clear button takes it down again.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "BasketballSportViewController.h"
#include "ModuleLayoutButtonController.h"
#include "OverlayWindowController.h"
#include "TSAppTestSupport.h"
#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSDispatchQueue.h"
#include "TSDocumentLayoutView.h"
#include "TSGraphicsContext.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TivDocumentController.h"
#include "TivWindowController.h"

namespace {

// The part of the frame that shows the document rectangle r.
QRect frameRect(const QImage& frame, const QSizeF& document, const QRectF& r)
{
    // Document units become frame pixels by separate x and y factors: in a frame half the
    // document's size, (100, 100, 500, 300) becomes (50, 50, 250, 150). toAlignedRect rounds
    // outwards so that no partly covered pixel is lost, and the intersection keeps later pixel
    // reads and crops inside the frame.
    const double sx = frame.width() / document.width();
    const double sy = frame.height() / document.height();
    return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy).toAlignedRect().intersected(frame.rect());
}

bool isMostlyRed(const QImage& frame, const QRect& r)
{
    // Only the centre pixel is sampled, so r must not be empty. The thresholds leave room for
    // small colour shifts, while white still fails on its green and blue.
    const QColor c = frame.pixelColor(r.center());
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// One fixed format without alpha lets two crops be compared by their pixels alone.
QImage crop(const QImage& frame, const QRect& r) { return frame.copy(r).convertToFormat(QImage::Format_RGB32); }

class OverlayGridRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        closeAllDocuments();
    }
    // A failed ASSERT returns from the test body early, so open documents are closed here as well
    // and not left for the next test.
    void TearDown() override { closeAllDocuments(); }
};

} // namespace

TEST_F(OverlayGridRoadTest, WindowOverlayShowsThumbnailsAndAClickPutsTheSlideUp)
{
    // The two areas don't overlap: the box ends at x = 600 and the score text starts at x = 700. A
    // change of the score therefore can't disturb the red probe, nor the box the score crop.
    const QRectF box(100, 100, 500, 300);
    const QRectF scoreBounds(700, 100, 600, 300);
    QString overlayPath;
    {
        // First start: basketball from the chooser makes the overlay presentation.
        ScriptedDialogs dialogs;
        // The delegate is given a pointer to dialogs, so dialogs is declared first and destroyed
        // last.
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
        const auto document = delegate.overlayWindowController()->document();
        ASSERT_TRUE(document);
        overlayPath = document->fileURL();
        ASSERT_TRUE(overlayPath.endsWith(QStringLiteral("BasketballOverlay.tiv6"))) << overlayPath.toStdString();

        // The operator's three overlay slides; the second shows the home score.
        auto first = document->allSlides().value(0);
        // value(0) gives a null pointer when the list is empty, which this check turns into a test
        // failure instead of a crash.
        ASSERT_TRUE(first);
        first->setLabel(QStringLiteral("Welcome"));
        first->setBackgroundColor(QColor(0, 90, 200));
        first->setDrawingBackgroundColor(true);
        auto score = std::make_shared<TSDisplaySlide>();
        score->setLabel(QStringLiteral("Score"));
        auto rectangle = std::make_shared<TSShapeElement>();
        rectangle->setBounds(box);
        rectangle->setFillColor(Qt::red);
        rectangle->setDrawingFill(true);
        auto text = std::make_shared<TSTextElement>();
        text->setBounds(scoreBounds);
        text->setTextStorage(TSAttributedString(
            QStringLiteral("0"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 200)},
                                  {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
        // This name is the only thing in the test that ties the text to the home team's score; the
        // score change further down relies on it.
        text->setDisplayName(QStringLiteral("teamOneScore"));
        score->addElement(text);
        score->addElement(rectangle);
        // The order of adding fixes the indexes used later: the existing slide is 0, the score
        // slide 1 and the sponsor slide 2.
        document->addScoreboardSlide(score);
        auto third = std::make_shared<TSDisplaySlide>();
        third->setLabel(QStringLiteral("Sponsor"));
        third->setBackgroundColor(QColor(20, 160, 40));
        third->setDrawingBackgroundColor(true);
        document->addScoreboardSlide(third);
        TSError error;
        ASSERT_TRUE(document->writeToURL(overlayPath, TSPresentationDocumentType, &error))
            << error.localizedDescription().toStdString();
        delegate.applicationWillTerminate();
    }
    // The second start has to work from what was stored, so the defaults are written out and the
    // documents closed before another delegate is created.
    TSUserDefaults::standardUserDefaults().synchronize();
    closeAllDocuments();

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // The chooser isn't clicked this time. The cast gives null for any other sport's controller,
    // so the check also proves that basketball was remembered.
    auto* screen = dynamic_cast<BasketballSportViewController*>(delegate.sportViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    OverlayWindowController* overlay = delegate.overlayWindowController();
    ASSERT_EQ(overlay->document()->allSlides().size(), 3);
    // Qt reports a child widget as visible only when its window is shown too, so this has to come
    // before the visibility checks.
    delegate.window()->resize(1200, 800);
    delegate.window()->show();

    // Window > Overlay: a new user's overlay is not windowed, so it fills the
    // main window.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    ASSERT_TRUE(overlay->isOpen());
    QWidget* view = overlay->view();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->window(), delegate.window());
    TSModuleLayoutView* grid = overlay->layoutView();
    // Both conditions are needed: three images could be cached while a task is still running.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return grid->cachedImageCount() == 3 && grid->pendingCacheTasks() == 0; }));
    QApplication::processEvents();

    // Three thumbnails, none of them blank.
    auto blank = std::make_shared<TSDisplaySlide>();
    // This slide never joins the document. It is cached only after the wait for exactly three
    // images, so it can't upset that count.
    blank->setUUID(QStringLiteral("blank"));
    grid->cacheItem(blank, false, nullptr);
    const QImage blankImage = grid->cachedImageForItem(blank).convertToFormat(QImage::Format_ARGB32);
    for (const auto& slide : overlay->document()->allSlides()) {
        const QImage thumb = grid->cachedImageForItem(slide).convertToFormat(QImage::Format_ARGB32);
        // A null image would also differ from the blank one and pass the comparison below, so it
        // is ruled out first.
        ASSERT_FALSE(thumb.isNull());
        EXPECT_NE(thumb, blankImage) << slide->label().toStdString();
    }
    const QImage shot = delegate.window()->grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("overlay-grid-main-window.png")));
    const QRectF scoreTile = grid->rectForItemAtIndexPath(TSIndexPath{0, 1});
    // The grab covers the whole window, so the tile's centre is mapped from grid to window
    // coordinates.
    const QPoint scoreInWindow = grid->mapTo(delegate.window(), scoreTile.center().toPoint());
    EXPECT_NE(shot.pixelColor(scoreInWindow), shot.pixelColor(grid->mapTo(delegate.window(), QPoint(2, 2))));

    // Click the score tile: the slide goes up on layer 3 with a clear button.
    TSRendererHelper* engine = TSRendererHelper::instance();
    // With the display link stopped, the test drives the output itself through the frame lambda.
    engine->stopDisplayLink();
    const QSizeF docSize(double(overlay->document()->width()), double(overlay->document()->height()));
    auto frame = [&] {
        // The empty block waits its turn behind triggers already queued, so their effect is there
        // before rendering starts.
        engine->triggerQueue().sync([] {});
        for (int i = 0; i < 3; ++i)
            engine->renderFrame();
        return engine->frameImage();
    };
    QImage before = frame();
    ASSERT_FALSE(before.isNull());
    const QRect red = frameRect(before, docSize, box);
    // This baseline shows that the red found later comes from the click.
    EXPECT_FALSE(isMostlyRed(before, red));
    QTest::mouseClick(grid, Qt::LeftButton, {}, scoreTile.center().toPoint());
    EXPECT_TRUE(overlay->isSlideTriggered(overlay->document()->allSlides().at(1)->UUID()));
    ASSERT_EQ(overlay->triggeredSlideControllers().size(), 1);
    EXPECT_TRUE(overlay->triggeredSlideControllers().at(0)->view()->isVisible());
    QImage shown;
    // The predicate stores each frame in shown, so after success it holds the very frame that
    // passed, which then serves as the baseline for the score text.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return isMostlyRed(shown = frame(), red); }, 5000))
        << "the score slide's rectangle on the output";
    grid->grab().save(QDir::temp().filePath(QStringLiteral("overlay-grid-triggered.png")));

    // The home score changes the text on the output.
    const QRect scoreArea = frameRect(shown, docSize, scoreBounds);
    const QImage scoreBefore = crop(shown, scoreArea);
    screen->teamViewSetIntValueForKey(screen->homeTeamController(), 88, QStringLiteral("score"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return crop(frame(), scoreArea) != scoreBefore; }, 5000))
        << "the bound score text is redrawn";

    // The clear button takes it down.
    overlay->triggeredSlideControllers().at(0)->button()->click();
    // The controller list empties at once, whereas the output is polled until a rendered frame has
    // lost the red.
    EXPECT_TRUE(overlay->triggeredSlideControllers().isEmpty());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !isMostlyRed(frame(), red); }, 5000)) << "layer 3 is empty";
    EXPECT_FALSE(overlay->isSlideTriggered(overlay->document()->allSlides().at(1)->UUID()));

    // The toolbar item closes and reopens it.
    QAction* item = delegate.windowController()->toolbarItem(QStringLiteral("TSOverlay"));
    ASSERT_TRUE(item);
    // The overlay is open at this point, so the first trigger closes it and the second opens it
    // again.
    item->trigger();
    EXPECT_FALSE(overlay->isShowingWindow());
    item->trigger();
    EXPECT_TRUE(overlay->isOpen());
    delegate.applicationWillTerminate();
}
