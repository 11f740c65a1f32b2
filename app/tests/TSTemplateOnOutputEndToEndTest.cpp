// A live scoreboard follows its template: leaving the slide editor (which
// saves the template) and the custom sport's Generate Template put the new
// slide on the output at once, without switching the scoreboard off and on.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "CustomSportViewController.h"
#include "SportsDocumentCue.h"
#include "TSQuietSportsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSAdvancedPrefsView.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSDisplaySlideRenderer.h"
#include "TSXMLDocument.h"
#include "TSOutputPrefsPanes.h"
#include "TivPreferenceController.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSOutputFrameSupport.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TivDocumentController.h"

namespace {

// Drives the whole application through its real windows and compares rendered output frames before
// and after a template change. SetUp clears the saved state and open documents, fixes the output
// at 1920 x 1080 and installs scripted sports dialogs before a test launches its own
// TSAppDelegate. A test then opens a sport and calls liveBoard for the baseline frame. It changes
// the template through the user interface, and checks both the identity of the screen's current
// slide and the pixels of a new frame.
class TSTemplateOnOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        auto& controller = TivDocumentController::sharedDocumentController();
        // The loop walks a copy of the list, because removeDocument changes the controller's own
        // list while the loop runs.
        for (const auto& document : std::vector(controller.documents()))
            controller.removeDocument(document);
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        // The shared pointer refers to a member of this fixture, so TearDown must clear it before
        // the fixture is destroyed; otherwise later code would reach a dead object.
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    // The screen's default board on the output, settled.
    static QImage liveBoard(SportViewController* screen)
    {
        // EXPECT is used because ASSERT cannot return from a function that has a result. A timeout
        // is therefore recorded as a failure and the function still goes on to return a frame.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        // The test draws the frames: the shown window's display link stops.
        TSRendererHelper::instance()->stopDisplayLink();
        // The home team's panel is drawn (the board has faded in).
        QImage frame;
        // Pixel (5, 5) lies in the corner outside the panel and (60, 500) inside it, so the two
        // differ only once the panel is visible. The frame of the last poll is the one returned,
        // so callers get the very image that passed the check.
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                frame = settledOutputFrame();
                return frame.pixel(60, 500) != frame.pixel(5, 5);
            },
            10000));
        return frame;
    }

    // Every delegate gets the address of this member. It outlives them, since they are local to
    // the test bodies.
    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};

} // namespace

TEST_F(TSTemplateOnOutputTest, LeavingTheEditorPutsTheSavedTemplateOnTheLiveOutput)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    // The baseline has to be taken before Settings is opened; the later pixel counts are
    // differences from this frame.
    const QImage before = liveBoard(screen);
    const auto shownBefore = screen->currentSlide();

    // Settings, Edit: the scoreboard slide in the slide editor; the text
    // tool adds a line of white text over the board's empty lower middle.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QPushButton* edit = nullptr;
    // Several pages may hold a button of this name, so only a visible one is accepted. If none is
    // visible the pointer stays null and the ASSERT stops the test.
    for (auto* button : delegate.window()->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());
    const auto slide = editor->editingSlide();
    // The list is kept from before the text tool is used, so that the new element can be found as
    // the one that is not in it.
    const TSDisplaySlide::ElementList old = slide->displayElements();
    const qsizetype count = old.size();
    editor->toolButton(TSEditorController::TextTool)->click();
    ASSERT_EQ(slide->displayElements().size(), count + 1);
    std::shared_ptr<TSTextElement> text;
    // The cast gives null when the added element is not a text element, which the ASSERT below
    // catches.
    for (const auto& element : slide->displayElements())
        if (!old.contains(element))
            text = std::dynamic_pointer_cast<TSTextElement>(element);
    ASSERT_TRUE(text);
    text->replaceTextContentsWithAttributedString(TSAttributedString(
        QStringLiteral("SPONSOR"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("DejaVu Sans"), 90)},
                                    {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
    // Slide and output are both 1920 x 1080 here, so slide coordinates are output pixels. The same
    // rectangle, x 700 to 1220 and y 560 to 700, is counted in the output frame further down.
    text->setBounds(QRectF(700, 560, 520, 140));
    EXPECT_EQ(screen->currentSlide(), shownBefore) << "editing alone leaves the output as it is";

    // Window > Editor: back to the screen; the saved slide is on the output.
    QAction* leave = menuBarAction(delegate, QStringLiteral("toggleEditor"));
    ASSERT_TRUE(leave);
    leave->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_TRUE(screen->isScoreboardLive());
    // Two checks work together: a different slide object shows that the output was given something
    // new, and one element more than before shows that it carries the edit.
    EXPECT_NE(screen->currentSlide(), shownBefore) << "a copy of the saved slide is shown";
    ASSERT_EQ(screen->currentSlide()->displayElements().size(), count + 1);
    const QImage after = settledOutputFrame();
    EXPECT_GT(changedOutputPixels(before, after, QRect(700, 560, 520, 140)), 50) << "the new text is on the output";
    // This pixel lies left of the text rectangle (60 is less than 700), so it must be unchanged:
    // the new slide still draws the rest of the board.
    EXPECT_EQ(after.pixel(60, 500), before.pixel(60, 500)) << "the home panel stays";
    delegate.applicationWillTerminate();
}

TEST_F(TSTemplateOnOutputTest, GenerateTemplatePutsTheNewSlideOnTheLiveOutputAtOnce)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
    ASSERT_TRUE(tile);
    tile->click();
    auto* screen = dynamic_cast<CustomSportViewController*>(delegate.sportViewController());
    ASSERT_TRUE(screen);
    // The window must be shown before the Settings click, and the search for a visible Generate
    // Template button below depends on it too.
    delegate.window()->resize(1600, 1000);
    delegate.window()->show();
    const QImage before = liveBoard(screen);
    const auto shownBefore = screen->currentSlide();

    // Settings, then Generate Template > Overwrite current Template.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QToolButton* generate = nullptr;
    for (auto* button : delegate.window()->findChildren<QToolButton*>(QStringLiteral("generateTemplateControl")))
        if (button->isVisible())
            generate = button;
    ASSERT_TRUE(generate && generate->menu());
    // The action is taken from the button's menu and triggered directly, so no popup has to be
    // opened and closed by the test.
    QAction* overwrite = generate->menu()->findChild<QAction*>(QStringLiteral("generateTemplate"));
    ASSERT_TRUE(overwrite);
    overwrite->trigger();
    TSTestSupport::processEventsFor(10);

    const auto document = screen->representedObject() ? screen->representedObject()->document() : nullptr;
    ASSERT_TRUE(document);
    // value(0) gives a null slide for an empty document instead of reading out of range, so the
    // ASSERT can report it.
    const auto generated = document->allSlides().value(0);
    ASSERT_TRUE(generated);
    EXPECT_TRUE(screen->isScoreboardLive()) << "the scoreboard stays on";
    EXPECT_NE(screen->currentSlide(), shownBefore) << "the generated slide is shown at once";
    ASSERT_TRUE(screen->currentSlide());
    // The slide on the output need not be the document's own object, so the two are compared by
    // their number of elements.
    EXPECT_EQ(screen->currentSlide()->displayElements().size(), generated->displayElements().size());
    const QImage after = settledOutputFrame();
    // The rectangle covers x 40 to 680 and y 40 to 1040, the left side of the board, which
    // includes the home panel's test pixel.
    EXPECT_GT(changedOutputPixels(before, after, QRect(40, 40, 640, 1000)), 100) << "the default board left the output";
    delegate.applicationWillTerminate();
}

namespace {

// Uses an output whose shape differs from the board's, so that fitting and stretching give
// different frames. Fitted, 1920 x 1080 is scaled by 1280 / 1920 to 1280 x 720, which leaves 80 of
// the 800 rows: a band of 40 above and 40 below. Stretched, the board takes all 800 rows.
class TSAnamorphicEndToEnd : public TSTemplateOnOutputTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it resets the state and sets 1920 x 1080; the smaller
        // size below must overwrite that.
        TSTemplateOnOutputTest::SetUp();
        TSDisplaySettingsController::sharedController().setOutputWidth(1280);
        TSDisplaySettingsController::sharedController().setOutputHeight(800);
        TSGeneralDataController::sharedController().generalSettings()->setAnamorphic(false);
    }
    void TearDown() override
    {
        // The settings live in shared controllers that outlast the test, so they are put back here
        // even when an ASSERT ended the test early.
        TSGeneralDataController::sharedController().generalSettings()->setAnamorphic(false);
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        TSTemplateOnOutputTest::TearDown();
    }
    // The rows of the frame that hold anything of the board (not the
    // screen colour of the bands).
    static std::pair<int, int> boardRows(const QImage& frame, QRgb screen)
    {
        // Both stay -1 when the whole frame has the screen colour. Otherwise they are the first
        // and last board rows, both included: a fitted board gives about 40 and 759.
        int top = -1, bottom = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); x += 2)
                if (frame.pixel(x, y) != screen) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    // Leaves only the column loop. One differing pixel is enough for a row, and
                    // later rows can still move the bottom down.
                    break;
                }
        return {top, bottom};
    }
    // Preferences… from the menu, then the tab of that identifier, clicked.
    static TivPreferenceController* preferencesOn(TSAppDelegate& delegate, const QString& tab)
    {
        // Each step that fails returns null, so callers can assert on the result instead of
        // clicking in a panel that is not there.
        QAction* open = menuBarAction(delegate, QStringLiteral("openPrefs"));
        if (!open)
            return nullptr;
        open->trigger();
        TSTestSupport::processEventsFor(20);
        TivPreferenceController* preferences = delegate.preferenceController();
        if (!preferences || !preferences->preferencesPanel()->isVisible())
            return nullptr;
        QTabWidget* tabs = preferences->tabView();
        // indexOf gives -1 when the page is not among the tabs.
        const int index = tabs->indexOf(preferences->pageForIdentifier(tab));
        if (index < 0)
            return nullptr;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        TSTestSupport::processEventsFor(20);
        // The click counts only if the tab really became current.
        return tabs->currentIndex() == index ? preferences : nullptr;
    }
    // Clicks 8 pixels from the left edge, on the tick box itself. The middle of a wide check box
    // can lie beyond its text, where Qt ignores the click.
    static void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
};

} // namespace

// Preferences ▸ Advanced ▸ "Stretch slides to the output (anamorphic)": the
// 1920 x 1080 board on a 1280 x 800 output fills the output's height (no
// bands) at once, the Display tab's note says it is stretched, the choice is
// in the general settings' file, and after a restart the box is ticked and
// the board stretched.
TEST_F(TSAnamorphicEndToEnd, TheSettingStretchesTheOutputAndIsKept)
{
    // Held by pointer so that the application can be destroyed and started again within one test.
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(*delegate);
    ASSERT_TRUE(screen);
    const QImage fitted = liveBoard(screen);
    ASSERT_EQ(fitted.size(), QSize(1280, 800));
    // The top left pixel lies in the upper band, so it supplies the band colour. The same colour
    // is used to measure the later frames.
    const QRgb band = fitted.pixel(0, 0);
    const auto [fitTop, fitBottom] = boardRows(fitted, band);
    ASSERT_GE(fitTop, 0);
    // The computed rows are 40 and 759; the limits 39 and 760 leave one row for rounding at each
    // edge.
    EXPECT_GE(fitTop, 39) << "a band above the fitted board";
    EXPECT_LE(fitBottom, 760) << "a band below it";

    TivPreferenceController* preferences = preferencesOn(*delegate, QStringLiteral("AdvancedTab"));
    ASSERT_TRUE(preferences);
    QCheckBox* box = preferences->advancedPane()->anamorphicBox();
    ASSERT_TRUE(box && box->isVisible());
    EXPECT_FALSE(box->isChecked());
    clickBox(box);
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(TSGeneralDataController::sharedController().generalSettings()->anamorphic());

    // The board on the output is made again, stretched over the whole height.
    QImage stretched;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            stretched = settledOutputFrame();
            const auto [top, bottom] = boardRows(stretched, band);
            // Fitted, the distance is about 759 - 40 = 719, and 719 * 105 / 100 is 754 in whole
            // numbers. A stretched board reaches about 799 and passes, while one that is still
            // fitted does not.
            return top >= 0 && bottom - top > (fitBottom - fitTop) * 105 / 100;
        },
        10000))
        << "the board keeps its bands: rows " << boardRows(stretched, band).first << " to " << boardRows(stretched, band).second
        << ", scale mode " << TSRendererHelper::instance()->slideLayerScaleMode() << ", live " << screen->isScoreboardLive()
        << ", fitted " << fitTop << " to " << fitBottom;
    stretched.save(QDir::temp().filePath(QStringLiteral("anamorphic-stretched.png")));
    const auto [top, bottom] = boardRows(stretched, band);
    // The expected growth is 800 / 720, about 1.111; the measured 799 / 719 is almost the same,
    // well within the tolerance.
    EXPECT_NEAR(double(bottom - top) / double(fitBottom - fitTop), 800.0 / 720.0, 0.03);
    EXPECT_EQ(TSRendererHelper::instance()->slideLayerScaleMode(), 3);
    ASSERT_TRUE(preferencesOn(*delegate, QStringLiteral("DisplayTab")));
    auto* note = preferences->displayPane()->findChild<QLabel*>(QStringLiteral("outputFitNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return note->text().contains(QStringLiteral("stretched")); }, 3000))
        << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("centred")));

    // Written with the general settings at once.
    const QString file = TSGeneralDataController::sharedController().dataPath();
    // The file is read without waiting, so this holds only if ticking the box has already written
    // it.
    EXPECT_TRUE(TSTestSupport::readFile(file).contains("anamorphic=\"true\"")) << file.toStdString();

    // Unticked: the bands are back; ticked again for the next start.
    ASSERT_TRUE(preferencesOn(*delegate, QStringLiteral("AdvancedTab")));
    clickBox(box);
    EXPECT_FALSE(TSGeneralDataController::sharedController().generalSettings()->anamorphic());
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // A frame without any board gives -1 for the top and so does not pass as having bands.
            const auto [t, b] = boardRows(settledOutputFrame(), band);
            return t >= 39 && b <= 760;
        },
        10000))
        << "the bands come back";
    EXPECT_TRUE(TSTestSupport::readFile(file).contains("anamorphic=\"false\""));
    clickBox(box);
    ASSERT_TRUE(TSGeneralDataController::sharedController().generalSettings()->anamorphic());
    preferences->preferencesPanel()->close();
    delegate->applicationWillTerminate();
    // The first application is destroyed completely before the second is made. The preferences and
    // box pointers obtained through it must not be used after this.
    delegate.reset();

    // The next start reads it back from the file: the box is ticked and
    // slides are made stretched.
    const TSXMLDocument stored = TSXMLDocument::initWithData(TSTestSupport::readFile(file));
    ASSERT_FALSE(stored.rootElement().isNull());
    EXPECT_TRUE(TSGeneralSettings::settingsWithTSXMLNode(stored.rootElement())->anamorphic());
    // The shared controller survives the delegate, so without this reload the second start could
    // see the value left in memory rather than the stored one.
    TSGeneralDataController::sharedController().reloadForTesting();
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    // The second launch may already have a sport open; basketball is opened only when there is
    // none.
    if (!delegate->sportViewController()) {
        ASSERT_TRUE(openBasketballInShownWindow(*delegate));
    }
    delegate->window()->show();
    EXPECT_EQ(TSDisplaySlideRenderer::slideScaleMode(), 3);
    // Fetched again from the new delegate, since the earlier pointer belongs to the first run.
    preferences = preferencesOn(*delegate, QStringLiteral("AdvancedTab"));
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences->advancedPane()->anamorphicBox()->isChecked());
    preferences->preferencesPanel()->close();
    delegate->applicationWillTerminate();
}
