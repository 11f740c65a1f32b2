// The cue palette and the slide column's cue items as a new user reaches
// them: Window > Cue Palette opens and closes the palette; in the overlay's
// editor the slide column's Cues menu edits a prop cue in its popover (the
// overlay's slides are the props) and adds a media cue from a chosen file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "OverlayWindowController.h"
#include "TSAppMenuTestSupport.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCueController.h"
#include "TSCueLayoutView.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSMediaCue.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "TSPropCueInput.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"
#include "TivWindow.h"

namespace {

// Starts the whole application for a test. The scripted dialogs belong to the fixture and so
// outlive the delegate that a test body creates with a pointer to them.
class TSCuePaletteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Set after the reset, so that the reset cannot take the flag away again.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void TearDown() override
    {
        // The open panel hook is static and may hold references to a test's local variables, so it
        // is emptied before another test can call it.
        TSCueController::setOpenPanel({});
        if (QWidget* popover = TSCueController::inputPopover())
            popover->close();
        auto& controller = TivDocumentController::sharedDocumentController();
        // Loops over a copy, because removing a document changes the controller's own list.
        for (const auto& document : std::vector(controller.documents()))
            controller.removeDocument(document);
    }
    ScriptedDialogs dialogs;
};

TEST_F(TSCuePaletteWindowTest, WindowCuePaletteOpensAndClosesThePalette)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    QAction* item = delegate.action(QStringLiteral("openCuePanel"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    // The parent shows that the action sits in a menu, where a user can find it, and is not just
    // registered under its name.
    ASSERT_TRUE(qobject_cast<QMenu*>(item->parent()));

    item->trigger();
    TSCueController* palette = delegate.cueController();
    ASSERT_TRUE(palette->window()->isVisible());
    EXPECT_EQ(palette->window()->parentWidget(), delegate.window()) << "it floats above the main window";
    EXPECT_TRUE(palette->window()->windowFlags() & Qt::Tool);
    EXPECT_EQ(palette->numberOfSections(), 4);
    TSTestSupport::processEventsFor(50);
    palette->window()->grab().save(QDir::tempPath() + QStringLiteral("/cue-palette-window.png"));
    // Four sections are expected to take more than 60 each, so a palette whose sections collapsed
    // would fail here even though their count is right.
    EXPECT_GT(palette->layoutView()->height(), 4 * 60);

    // The same action works as a switch: the second trigger hides the window that the first one
    // showed.
    item->trigger();
    EXPECT_FALSE(palette->window()->isVisible());
    waitForFirstFrame();
}

TEST_F(TSCuePaletteWindowTest, TheSlideColumnEditsAPropCueAndAddsAMediaCue)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    // The overlay controller is not there as soon as the sport opens, so the test waits up to five
    // seconds for it.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto crowd = std::make_shared<TSDisplaySlide>();
    crowd->setLabel(QStringLiteral("Crowd"));
    auto unnamed = std::make_shared<TSDisplaySlide>();
    auto prop = std::make_shared<TSPropCue>();
    crowd->addCue(prop);
    // Both slides go to the front of the first group, so they are the first two titles in the
    // popover whatever slides the overlay already has. One has a label and the other none, which
    // covers both kinds of title.
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(crowd, 0);
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(unnamed, 1);

    // Window > Overlay, then Edit.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    TSEditorLayoutView* column = editor->layoutView();
    ASSERT_TRUE(column && column->isVisible());
    // Section 0, item 0 is the Crowd slide inserted above; the menu is opened on its middle so
    // that it acts on the slide holding the prop cue.
    const QPoint onCrowd = column->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint();

    // Cues > Edit Cue > Prop: the prop input view in a popover, listing the overlay's slides.
    QMenu* menu = contextMenuAt(column, onCrowd);
    ASSERT_TRUE(menu);
    QAction* editCue = itemNamed(menu, QStringLiteral("editCue"));
    ASSERT_TRUE(editCue);
    EXPECT_EQ(editCue->text(), QStringLiteral("Prop"));
    QAction* comm = itemNamed(menu, QStringLiteral("handleAddCommModuleCue"));
    ASSERT_TRUE(comm);
    EXPECT_FALSE(comm->isEnabled()) << "no device is set up";
    EXPECT_FALSE(comm->toolTip().isEmpty());
    editCue->trigger();
    menu->close();
    QWidget* popover = TSCueController::inputPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    auto* input = popover->findChild<TSPropCueInput*>();
    ASSERT_TRUE(input);
    QStringList titles;
    for (int i = 0; i < input->popUpButton()->count(); ++i)
        titles << input->popUpButton()->itemText(i);
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"Crowd", "Empty Prop Label 1"}));
    EXPECT_EQ(prop->propUUID(), crowd->UUID()) << "a cue without a prop takes the first";
    // The signal is emitted by hand because QComboBox sends activated() for a user's choice and
    // not when code sets the current index.
    emit input->popUpButton()->activated(1);
    EXPECT_EQ(prop->propUUID(), unnamed->UUID());
    popover->grab().save(QDir::tempPath() + QStringLiteral("/prop-cue-popover.png"));
    input->closeButton()->click();
    TSTestSupport::processEventsFor(10);

    // Cues > Add Media Cue…: the chosen picture becomes the slide's background media.
    QTemporaryDir folder;
    const QString picture = folder.path() + QStringLiteral("/red.png");
    QImage red(64, 36, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    QStringList offered;
    // Stands in for the file dialog: it records the file types it was offered and answers with the
    // picture. It refers to local variables, which is why TearDown removes it.
    TSCueController::setOpenPanel([&](const QString&, const QStringList& types) {
        offered = types;
        return picture;
    });
    // The menu is asked for again, as the first one was closed after its use.
    menu = contextMenuAt(column, onCrowd);
    ASSERT_TRUE(menu);
    QAction* addMedia = itemNamed(menu, QStringLiteral("addMediaCue"));
    ASSERT_TRUE(addMedia && addMedia->isEnabled());
    addMedia->trigger();
    menu->close();
    EXPECT_TRUE(offered.contains(QStringLiteral("png")));
    ASSERT_TRUE(crowd->backgroundMediaCue());
    EXPECT_EQ(crowd->backgroundMediaCue()->filePath(), picture);
    waitForFirstFrame();
}

} // namespace
