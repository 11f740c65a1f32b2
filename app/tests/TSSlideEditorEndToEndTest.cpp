// A new user's road through the slide editor: the basketball screen's
// Settings > Edit opens the scoreboard slide at the stored index; the text
// tool adds a text element, the data-link menu binds it to the home score,
// Show puts it on the real output with the score 145 in it, and
// Window > Editor returns to the sport screen with the file saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "BasketballSportViewController.h"
#include "TSBasketballWindowSupport.h"
#include "SportsSettingsDialogs.h"
#include "OverlayWindowController.h"
#include "TSAppSessionTest.h"
#include "TSAppTestSupport.h"
#include "TSTemplateDocument.h"
#include "TivWindowController.h"
#include "TSDisplaySlide.h"
#include "TSDispatchQueue.h"
#include "TSDocumentCue.h"
#include "SportViewController.h"
#include "TSEditorController.h"
#include "TSGraphicView.h"
#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSTemplateController.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "TSQuietSportsDialogs.h"

namespace {

// Searches depth first in menu order and returns the first match. An item that opens a submenu is
// only searched through, never compared itself. An item without data reads as an empty string, so
// the key passed in must not be empty.
QAction* findKeyItem(QMenu* menu, const QString& key)
{
    for (QAction* item : menu->actions()) {
        if (item->menu()) {
            // Returns only on a hit. A submenu without the key must not end the search, because a
            // later sibling may still hold it.
            if (QAction* found = findKeyItem(item->menu(), key))
                return found;
        } else if (item->data().toString() == key) {
            return item;
        }
    }
    // Null means the key is nowhere below this menu. The recursive call relies on that to go on,
    // and the test asserts on it before triggering the item.
    return nullptr;
}

// Each call makes a fresh slide, so the label is what the tests use to tell which slide an index
// led to.
std::shared_ptr<TSDisplaySlide> labelledSlide(const QString& label, const QColor& background)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    slide->setBackgroundColor(background);
    slide->setDrawingBackgroundColor(true);
    return slide;
}

// How many pixels of the frame inside r are nearly white (the score's text).
int whitePixels(const QImage& frame, const QRect& r)
{
    // Samples every second pixel both ways, about a quarter of the area: a 100 by 50 rectangle
    // gives 50 * 25 = 1250 samples. The rectangle must lie inside the frame, and an empty one
    // gives 0 because its right and bottom edges come before its left and top.
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QColor c = frame.pixelColor(x, y);
            // All three channels must pass, so a saturated colour does not count. The scoreboard
            // slide's own background (0, 40, 120) already fails on red, which leaves the white
            // digits to be counted.
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++count;
        }
    return count;
}

// Adds nothing to its base class; it gives the four tests below a suite name of their own.
class TSSlideEditorEndToEndTest : public TSAppSessionTest {
};

} // namespace

TEST_F(TSSlideEditorEndToEndTest, SettingsEditBindsTheHomeScoreShowsItAndSavesOnLeaving)
{
    // Each stage works on what the one before left behind, so a step whose result is dereferenced
    // later uses ASSERT, which leaves the test at once, while independent checks use EXPECT and
    // let it run on.
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();

    // The scoreboard presentation: two slides, the second one stored as the
    // scoreboard slide; home score 145.
    const QString templatePath = TSPaths::dataHome() + QStringLiteral("/Basketball Scoreboard.tiv6");
    {
        // The document lives only in this block. It is gone before the screen gets the path, so
        // the slides the screen reports come from the file and not from this object.
        TSPresentationDocument presentation;
        ASSERT_TRUE(presentation.objectInGroupsAtIndex(0));
        // The insertion positions fix the order that the stored index refers to: "Plain" is slide
        // 0 and "Scores" is slide 1.
        presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(labelledSlide(QStringLiteral("Plain"), Qt::darkGreen), 0);
        presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(labelledSlide(QStringLiteral("Scores"), QColor(0, 40, 120)), 1);
        TSError error;
        ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
            << qPrintable(error.localizedDescription());
    }
    screen->setScoreboardTemplatePath(templatePath);
    // Two slides here show that the file was written and read back before any index into it is
    // stored.
    ASSERT_EQ(screen->templateSlides().size(), 2);
    // Index 1 is chosen because it differs from the default of 0: an editor that ignored the
    // stored value would open "Plain" and fail the label check below.
    TSUserDefaults::standardUserDefaults().setInteger(1, screen->scoreboardSlideIndexKey());
    // The score is set before the slide is shown. 145 cannot be mistaken for the "0" typed into
    // the element later, so finding it proves that the binding filled in the text.
    screen->teamViewSetIntValueForKey(screen->homeTeamController(), 145, QStringLiteral("score"));

    // Settings, then Edit.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    // Lets the settings pane come up, since the search below accepts only a button that is already
    // visible.
    TSTestSupport::processEventsFor(10);
    // Several widgets can share this object name, so the loop keeps a visible one, the last if
    // there are more. The pointer stays null when none is visible.
    QPushButton* edit = nullptr;
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit) << "the settings pane's Edit button";
    edit->click();
    TSTestSupport::processEventsFor(20);

    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor);
    // The main window and the editor each keep a type, and both must say 1 here. After leaving,
    // the main window's type is 0 again.
    EXPECT_EQ(delegate.mainViewType(), 1);
    EXPECT_EQ(editor->editorType(), 1);
    EXPECT_FALSE(editor->showEditorBanner());
    ASSERT_TRUE(editor->backgroundView()->isVisible());
    EXPECT_TRUE(window->isAncestorOf(editor->backgroundView()));
    ASSERT_TRUE(editor->editingSlide());
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("Scores"));
    // Holding the slide here lets the test compare it with the one Show sends, and it outlives the
    // editor's own reference, which is dropped on leaving.
    const auto slide = editor->editingSlide();

    // The text tool, then a click on the new element selects it.
    editor->toolButton(TSEditorController::TextTool)->click();
    ASSERT_EQ(slide->displayElements().size(), 1);
    // The cast gives null if the tool added some other kind of element, and the next assertion
    // catches that.
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().at(0));
    ASSERT_TRUE(text);
    // White is the colour whitePixels looks for, and the 300 point size makes the digits big
    // enough to clear its threshold by a wide margin.
    text->replaceTextContentsWithAttributedString(TSAttributedString(
        QStringLiteral("0"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 300)},
                              {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
    TSGraphicView* canvas = editor->canvasView();
    // Clears whatever selection adding the element may have left, so the single selected graphic
    // found below must come from the mouse click.
    canvas->changeSelectionIndexes(std::nullopt);
    ASSERT_TRUE(canvas->isVisible());
    // The element's bounds are in slide coordinates but the click needs widget coordinates, so the
    // canvas converts them. The centre keeps the click away from the edges, where rounding could
    // push it outside.
    const QPoint inside = canvas->widgetRectForSlideRect(text->bounds()).center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, inside);
    ASSERT_EQ(canvas->selectedGraphics().size(), 1);

    // The data-link menu's home score.
    ASSERT_TRUE(editor->dataLinkButton()->isVisible());
    QAction* homeScore = findKeyItem(editor->dataLinkMenu(), QStringLiteral("teamOneScore"));
    ASSERT_TRUE(homeScore) << "the basketball cue's keys are in the menu";
    // The binding goes to the selected element, which is why the click has to come first. The name
    // is then read from the same text object that was added above.
    homeScore->trigger();
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("teamOneScore"));

    // A picture for people to look at. The result of saving is not checked, so a temp folder that
    // cannot be written does not fail the test.
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-main-window.png")));

    // Show: the slide goes to the sport screen, which puts it on the output
    // with the home score in the bound element.
    std::shared_ptr<TSDisplaySlide> shown;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("SlideShownFromEditor"), nullptr, [&](const TSNotification& n) {
            // Without a "slide" entry of exactly this pointer type the value comes out null, and
            // the comparison after the click on Show fails.
            shown = n.userInfo.value(QStringLiteral("slide")).value<std::shared_ptr<TSDisplaySlide>>();
        });
    TSRendererHelper* engine = TSRendererHelper::instance();
    ASSERT_TRUE(engine);
    // With the display link stopped, the test does the rendering itself through the lambda below.
    engine->stopDisplayLink();
    auto frame = [&] {
        // The empty block makes the test wait its turn on the trigger queue before rendering, so
        // that a slide change queued earlier can reach the picture.
        engine->triggerQueue().sync([] {});
        for (int i = 0; i < 3; ++i)
            engine->renderFrame();
        return engine->frameImage();
    };
    // Must be taken before Show is clicked: it is the baseline proving that the white pixels
    // counted later were not there already.
    const QImage before = frame();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(editor->editedDocument());
    const QSizeF documentSize(double(editor->editedDocument()->width()), double(editor->editedDocument()->height()));
    const QRectF b = text->bounds();
    // The frame need not have the document's size, so the bounds are scaled. With a document 1920
    // wide and a frame 960 wide, sx is 0.5, and an element at x 400 with width 600 covers 200 to
    // 500 in the frame.
    const double sx = before.width() / documentSize.width(), sy = before.height() / documentSize.height();
    // toAlignedRect grows the area outward to whole pixels, and the intersection cuts off what
    // would then lie outside the image, as whitePixels requires.
    const QRect area = QRectF(b.x() * sx, b.y() * sy, b.width() * sx, b.height() * sy).toAlignedRect().intersected(before.rect());
    QTest::mouseClick(editor->showButton(), Qt::LeftButton);
    // Compares pointers: the notification has to carry the very slide being edited, not an equal
    // one.
    ASSERT_EQ(shown, slide);
    ASSERT_TRUE(screen->currentSlide());
    // The element is looked up by its stored name on the screen's current slide, so the check does
    // not assume that this slide is the editor's own object.
    std::shared_ptr<TSTextElement> bound;
    for (const auto& element : screen->currentSlide()->allTextElements())
        if (element->storedDisplayName() == QLatin1String("teamOneScore"))
            bound = element;
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->text(), QStringLiteral("145"));
    // Assigned inside the wait's condition, so it holds the last frame polled, even after a
    // timeout, and that frame is the one saved below. More than 50 samples stands for roughly 200
    // white pixels.
    QImage output;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return whitePixels(output = frame(), area) > 50; }, 5000))
        << "the score's white digits inside the element's bounds";
    // The limits of 5 before and 50 after leave a gap, so a few stray bright pixels cannot decide
    // the result either way.
    EXPECT_LT(whitePixels(before, area), 5) << "nothing white there before";
    output.save(QDir::temp().filePath(QStringLiteral("slide-editor-output.png")));

    // Window > Editor: back to the sport screen, the file saved.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(delegate.mainViewType(), 0);
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_FALSE(editor->backgroundView()->isVisible());
    // On leaving, the editor must let go of its slide as well as hide its view.
    EXPECT_FALSE(editor->editingSlide());
    // A new document reads the path again, so the checks below see what is on disk and not what
    // the editor or the screen still holds in memory.
    TSPresentationDocument reread;
    TSError error;
    ASSERT_TRUE(reread.readFromURL(templatePath, TSPresentationDocumentType, &error)) << qPrintable(error.localizedDescription());
    // The count guards the access to index 1 below and shows that saving neither dropped nor added
    // a slide.
    ASSERT_EQ(reread.allSlides().size(), 2);
    bool found = false;
    for (const auto& element : reread.allSlides().at(1)->allTextElements())
        found = found || element->storedDisplayName() == QLatin1String("teamOneScore");
    EXPECT_TRUE(found) << "the scoreboard file holds the bound text element";
    delegate.applicationWillTerminate();
}

TEST_F(TSSlideEditorEndToEndTest, TheOverlayWindowsEditAndATemplatesEditItemOpenTheEditor)
{
    // One editor object serves both halves of this test, so the checks on its type, title and
    // document also show that nothing from the overlay session remains when the template opens.
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketballButton = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketballButton);
    basketballButton->click();
    // The sport screen's controller is asserted after the click on its button, as the later
    // visibility checks go through it.
    ASSERT_TRUE(delegate.sportViewController());
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor);

    // The overlay window's Edit: the live-data editor on its document.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    // The overlay controller may not exist right after launch, hence the wait of up to 5 seconds
    // above before its view is used.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* overlayEdit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(overlayEdit);
    overlayEdit->click();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(delegate.mainViewType(), 16);
    EXPECT_EQ(editor->editorType(), 16);
    EXPECT_TRUE(editor->showEditorBanner());
    EXPECT_EQ(editor->editorBannerTitle(), QStringLiteral("Props Editor"));
    ASSERT_TRUE(editor->editingDocumentCue());
    // The editor must work on the overlay's own document, so the pointers are compared.
    EXPECT_EQ(editor->editedDocument(), delegate.overlayWindowController()->document());
    EXPECT_TRUE(editor->backgroundView()->isVisible());
    // Leaving goes back to the overlay that opened the editor; the first
    // Overlay press then closes it, back to the sport screen.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_FALSE(editor->editedDocument());
    QWidget* overlay = delegate.overlayWindowController()->view();
    // The overlay can appear as a view or in a window of its own, and either counts as shown. Its
    // window may be null, so that is tested first.
    const auto overlayShown = [&] {
        return overlay->isVisible() || (delegate.overlayWindowController()->window() &&
                                        delegate.overlayWindowController()->window()->isVisible());
    };
    EXPECT_TRUE(overlayShown()) << "the overlay is back";
    EXPECT_FALSE(editor->backgroundView()->isVisible());
    EXPECT_FALSE(delegate.sportViewController()->view()->isVisible()) << "the overlay keeps the main window";
    EXPECT_TRUE(delegate.overlayWindowController()->isShowingWindow());
    // The same action that opened the overlay now has to close it, which works only if leaving the
    // editor restored the overlay's shown state.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_FALSE(overlayShown()) << "the first Overlay press after the editor closes it";
    EXPECT_TRUE(delegate.sportViewController()->view()->isVisible());

    // A template of the operator's, from the toolbar's template menu.
    auto& templates = TSTemplateController::sharedTemplateController();
    const QString folder = templates.userTemplateDirectory();
    ASSERT_FALSE(folder.isEmpty());
    // The folder need not exist yet in a new session. mkpath also succeeds when it is already
    // there.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        auto document = std::make_shared<TSTemplateDocument>();
        // Comes before the setters, so that building the template records no undo steps.
        document->undoManager()->disableUndoRegistration();
        document->setWidth(1920);
        document->setHeight(1080);
        document->setSlides({labelledSlide(QStringLiteral("Lower third"), Qt::darkBlue)});
        TSError error;
        ASSERT_TRUE(document->writeToURL(folder + QStringLiteral("/Sponsors.tiv6Template"), TSTemplateDocumentType, &error));
    }
    // The menus are built again after the file is written, because the new template has to be in
    // them. It appears under its file name without the extension, "Sponsors".
    templates.generateAllMenus();
    QAction* templateItem = delegate.windowController()->toolbarItem(QStringLiteral("TSTemplate"));
    ASSERT_TRUE(templateItem && templateItem->menu());
    QMenu* sponsors = nullptr;
    for (QAction* item : templateItem->menu()->actions())
        if (item->menu() && item->text() == QStringLiteral("Sponsors"))
            sponsors = item->menu();
    ASSERT_TRUE(sponsors);
    // Takes the first item whose "editing" property is true. An item without the property gives an
    // invalid variant, which reads as false.
    QAction* editTemplate = nullptr;
    for (QAction* item : sponsors->actions())
        if (item->property("editing").toBool() && !editTemplate)
            editTemplate = item;
    ASSERT_TRUE(editTemplate);
    editTemplate->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(delegate.mainViewType(), 9);
    EXPECT_EQ(editor->editorType(), 9);
    EXPECT_EQ(editor->editorBannerTitle(), QStringLiteral("Template Editor"));
    ASSERT_TRUE(editor->editingTemplateDocument());
    // A template is edited as a document of its own, so the cue left from the overlay must be
    // gone.
    EXPECT_FALSE(editor->editingDocumentCue());
    ASSERT_TRUE(editor->editingSlide());
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("Lower third"));
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-template.png")));
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(delegate.mainViewType(), 0);
    EXPECT_TRUE(delegate.sportViewController()->view()->isVisible());
    delegate.applicationWillTerminate();
}

TEST_F(TSSlideEditorEndToEndTest, EditRequestsTakeTheCueFromTheUserInfoAndTheTypeFromTheRequest)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // This test never picks a sport. It posts the edit requests straight to the notification
    // center, so only their handling is under test.
    delegate.window()->resize(1400, 900);
    delegate.window()->show();
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor);
    auto presentation = std::make_shared<TSPresentationDocument>();
    ASSERT_TRUE(presentation->objectInGroupsAtIndex(0));
    // Six slides labelled by position, "Slide 0" to "Slide 5", let the label show which index the
    // editor opened.
    for (int i = 0; i < 6; ++i)
        presentation->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(
            labelledSlide(QStringLiteral("Slide %1").arg(i), Qt::darkGray), i);
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(presentation);
    auto& center = TSNotificationCenter::defaultCenter();

    // Only an address, or a cue that is not the object: nothing opens.
    center.post(QStringLiteral("TSEditSlidesDocument"), cue.get(), {{QStringLiteral("type"), 3}, {QStringLiteral("index"), 4}});
    EXPECT_FALSE(editor->editingDocumentCue());
    // A second, different cue: the request names one cue as its object and carries another in its
    // user info, and such a mismatch has to be refused.
    auto other = std::make_shared<TSDocumentCue>();
    center.post(QStringLiteral("TSEditSlidesDocument"), cue.get(),
                {{QStringLiteral("type"), 3}, {QStringLiteral("index"), 4}, {QStringLiteral("cue"), QVariant::fromValue(other)}});
    EXPECT_FALSE(editor->editingDocumentCue());

    // Type 3 at index 4: the live-data editor on slide (0, 4).
    center.post(QStringLiteral("TSEditSlidesDocument"), cue.get(),
                {{QStringLiteral("type"), 3}, {QStringLiteral("index"), 4}, {QStringLiteral("cue"), QVariant::fromValue(cue)}});
    EXPECT_EQ(delegate.mainViewType(), 16);
    EXPECT_EQ(editor->editorType(), 16);
    // The editor must hold the same cue that came in the user info, compared by pointer.
    EXPECT_EQ(editor->editingDocumentCue(), cue);
    ASSERT_TRUE(editor->editorTriggeredIndexPath());
    // The request gives only the index 4. The path adds group 0 in front of it, the group the
    // slides were inserted into.
    EXPECT_EQ(*editor->editorTriggeredIndexPath(), (TSIndexPath{0, 4}));
    ASSERT_TRUE(editor->editingSlide());
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("Slide 4"));
    EXPECT_TRUE(delegate.window()->isAncestorOf(editor->backgroundView()));

    // The request types: 1 props (2), 2 mask (3), 4 players (15), others slides (1).
    const std::pair<int, int> types[] = {{1, 2}, {2, 3}, {4, 15}, {0, 1}, {9, 1}};
    // The requests follow one another without leaving the editor, so each must also switch an
    // editor that is already open. Types 0 and 9 have no case of their own and end at 1; this 9 is
    // a request type, not the main view type 9 of the template editor.
    for (const auto& [requested, mainType] : types) {
        center.post(QStringLiteral("TSEditSlidesDocument"), cue.get(),
                    {{QStringLiteral("type"), requested}, {QStringLiteral("cue"), QVariant::fromValue(cue)}});
        EXPECT_EQ(delegate.mainViewType(), mainType) << requested;
        EXPECT_EQ(editor->editorType(), mainType) << requested;
    }
    delegate.applicationWillTerminate();
}

namespace {

// The keys of every key item of the menu and its submenus.
QStringList keysOf(QMenu* menu)
{
    // Collects depth first in menu order and keeps duplicates, so two lists are equal only if the
    // menus offer the same keys in the same order. Items that are not keys, such as separators,
    // are left out.
    QStringList keys;
    for (QAction* item : menu->actions()) {
        if (item->menu())
            keys += keysOf(item->menu());
        else if (TSDataLinkMenu::isKeyItem(item))
            keys << item->data().toString();
    }
    return keys;
}

} // namespace

// A custom sport's overlay names its elements after the custom screen's keys,
// as the scoreboard template's editor does.
TEST_F(TSSlideEditorEndToEndTest, TheCustomSportsOverlayDataLinkOffersTheScreensKeys)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* customButton = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
    ASSERT_TRUE(customButton);
    customButton->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor);

    // Settings > Scoreboard Template > Edit: the template's menu.
    QTest::mouseClick(screen->editSettingsButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(10);
    QPushButton* edit = nullptr;
    for (auto* button : window->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit) << "the settings pane's Edit button";
    edit->click();
    TSTestSupport::processEventsFor(20);
    ASSERT_TRUE(editor->editingDocumentCue());
    // The keys are copied out as strings because the same editor's menu is read again later, for
    // another document.
    const QStringList templateKeys = keysOf(editor->dataLinkMenu());
    // Besides naming an expected key, this rules out an empty list; otherwise two empty menus
    // would pass the comparison at the end.
    EXPECT_TRUE(templateKeys.contains(QStringLiteral("1_name"))) << templateKeys.join(QLatin1Char(' ')).toStdString();
    // The template is left first, so that the overlay's Edit starts from the sport screen.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);

    // Overlay > Edit: the same keys.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* overlayEdit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(overlayEdit);
    overlayEdit->click();
    TSTestSupport::processEventsFor(10);
    // Shows that the editor has moved to the overlay's document before its menu is read, so the
    // second list cannot be the template's keys again.
    ASSERT_EQ(editor->editedDocument(), delegate.overlayWindowController()->document());
    ASSERT_TRUE(editor->dataLinkButton()->isVisible());
    const QStringList overlayKeys = keysOf(editor->dataLinkMenu());
    // Joined into one string each, the lists are compared for content and order, and a failure
    // prints both in readable form.
    EXPECT_EQ(overlayKeys.join(QLatin1Char(' ')).toStdString(), templateKeys.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(overlayKeys.contains(QStringLiteral("2_name")));
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    delegate.applicationWillTerminate();
}
