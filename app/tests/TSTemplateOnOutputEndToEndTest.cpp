// A live scoreboard follows its template: leaving the slide editor (which
// saves the template) and the custom sport's Generate Template put the new
// slide on the output at once, without switching the scoreboard off and on.
#include <gtest/gtest.h>

#include <QAction>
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
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSOutputFrameSupport.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TivDocumentController.h"

namespace {

class TSTemplateOnOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        auto& controller = TivDocumentController::sharedDocumentController();
        for (const auto& document : std::vector(controller.documents()))
            controller.removeDocument(document);
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    // The screen's default board on the output, settled.
    static QImage liveBoard(SportViewController* screen)
    {
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        // The test draws the frames: the shown window's display link stops.
        TSRendererHelper::instance()->stopDisplayLink();
        // The home team's panel is drawn (the board has faded in).
        QImage frame;
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                frame = settledOutputFrame();
                return frame.pixel(60, 500) != frame.pixel(5, 5);
            },
            10000));
        return frame;
    }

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
    const QImage before = liveBoard(screen);
    const auto shownBefore = screen->currentSlide();

    // Settings, Edit: the scoreboard slide in the slide editor; the text
    // tool adds a line of white text over the board's empty lower middle.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QPushButton* edit = nullptr;
    for (auto* button : delegate.window()->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());
    const auto slide = editor->editingSlide();
    const TSDisplaySlide::ElementList old = slide->displayElements();
    const qsizetype count = old.size();
    editor->toolButton(TSEditorController::TextTool)->click();
    ASSERT_EQ(slide->displayElements().size(), count + 1);
    std::shared_ptr<TSTextElement> text;
    for (const auto& element : slide->displayElements())
        if (!old.contains(element))
            text = std::dynamic_pointer_cast<TSTextElement>(element);
    ASSERT_TRUE(text);
    text->replaceTextContentsWithAttributedString(TSAttributedString(
        QStringLiteral("SPONSOR"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("DejaVu Sans"), 90)},
                                    {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
    text->setBounds(QRectF(700, 560, 520, 140));
    EXPECT_EQ(screen->currentSlide(), shownBefore) << "editing alone leaves the output as it is";

    // Window > Editor: back to the screen; the saved slide is on the output.
    QAction* leave = menuBarAction(delegate, QStringLiteral("toggleEditor"));
    ASSERT_TRUE(leave);
    leave->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_TRUE(screen->isScoreboardLive());
    EXPECT_NE(screen->currentSlide(), shownBefore) << "a copy of the saved slide is shown";
    ASSERT_EQ(screen->currentSlide()->displayElements().size(), count + 1);
    const QImage after = settledOutputFrame();
    EXPECT_GT(changedOutputPixels(before, after, QRect(700, 560, 520, 140)), 50) << "the new text is on the output";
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
    QAction* overwrite = generate->menu()->findChild<QAction*>(QStringLiteral("generateTemplate"));
    ASSERT_TRUE(overwrite);
    overwrite->trigger();
    TSTestSupport::processEventsFor(10);

    const auto document = screen->representedObject() ? screen->representedObject()->document() : nullptr;
    ASSERT_TRUE(document);
    const auto generated = document->allSlides().value(0);
    ASSERT_TRUE(generated);
    EXPECT_TRUE(screen->isScoreboardLive()) << "the scoreboard stays on";
    EXPECT_NE(screen->currentSlide(), shownBefore) << "the generated slide is shown at once";
    ASSERT_TRUE(screen->currentSlide());
    EXPECT_EQ(screen->currentSlide()->displayElements().size(), generated->displayElements().size());
    const QImage after = settledOutputFrame();
    EXPECT_GT(changedOutputPixels(before, after, QRect(40, 40, 640, 1000)), 100) << "the default board left the output";
    delegate.applicationWillTerminate();
}
