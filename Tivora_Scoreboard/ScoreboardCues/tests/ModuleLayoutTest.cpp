/*
 * Exercises the module layout controller, its window and the link between the overlay window and a
 * sport screen by recording what reaches the renderer. The fixture answers renderer lookups with
 * one recorder and gives each test a six-slide document, so tests can count render, remove and
 * unobserve calls and check their order. The window puts up copies of document slides, and the
 * UUID ties a copy to its slide. The user defaults, renderer lookup, main window and message
 * handler are shared by the whole process, so SetUp, TearDown or the test itself resets them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QCloseEvent>
#include <QTest>

#include "ModuleLayoutButtonController.h"
#include "TSDocumentLayoutView.h"
#include "TSGridPasteboard.h"
#include "TSLiveDataSlideCue.h"
#include "TSPropCue.h"

#include "../../SportScreens/tests/SportScreenTestSupport.h"
#include "OverlayWindowController.h"
#include "TSClockController.h"
#include "TSMessageCue.h"
#include "TSTimerCue.h"
#include "TSTransitionController.h"
#include "TSDarkControls.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSModuleLayoutController.h"
#include "SportsDocumentCue.h"
#include "TSModuleLayoutWindowController.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSSportViewControllers.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"

namespace {

// What the module layout sends to the output, recorded.
class RecordingRenderer : public TSLayoutRenderer {
public:
    // One recorded call. A remove has no rectangle, and an unobserve has neither rectangle nor
    // layer, so layer stays at -1 there.
    struct Call {
        QString what;
        std::shared_ptr<TSDisplaySlide> slide;
        int layer = -1;
        QRectF rect;
    };
    using TSLayoutRenderer::renderDataObject;
    // Overriding one overload hides the others of that name; the using-declaration above keeps the
    // base class's overloads callable on this type.
    void renderDataObject(const QVariant& object, int layer, const QRectF& rect) override
    {
        calls.push_back({QStringLiteral("render"), slideOf(object), layer, rect});
    }
    void removeSlide(const QVariant& object, int layer) override
    {
        calls.push_back({QStringLiteral("remove"), slideOf(object), layer, {}});
    }
    void removeObservingObject(const QVariant& object) override
    {
        calls.push_back({QStringLiteral("unobserve"), slideOf(object), -1, {}});
    }
    // A variant that holds no slide pointer yields null, so such a call is still recorded, with an
    // empty slide.
    static std::shared_ptr<TSDisplaySlide> slideOf(const QVariant& object)
    {
        return object.value<std::shared_ptr<TSDisplaySlide>>();
    }
    // Returns int so that tests can compare with plain literals; calls.size() is unsigned, hence
    // the 1u and 3u in the checks that use it.
    int count(const QString& what) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }
    // Kept in order of arrival, which is what lets a test check by index that an unobserve came
    // before a remove.
    std::vector<Call> calls;
};

// An empty uuid leaves the slide with the UUID it was constructed with.
std::shared_ptr<TSDisplaySlide> makeSlide(const QString& label, const QString& uuid = QString())
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    if (!uuid.isEmpty())
        slide->setUUID(uuid);
    return slide;
}

// GoogleTest builds a new fixture object for each test, so the recorder starts empty and changes
// to the document's slides do not reach the next test.
class ModuleLayoutTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        // The lookup hands out a pointer to a member of this fixture, so it must not stay
        // installed after the fixture is gone; TearDown replaces it.
        TSModuleLayoutController::setRendererLookup([this](const QVariant&) { return &renderer; });
        // Windows write these values while they run. A leftover true in 3_moduleWindowIsOpen would
        // make the next overlay window show itself at creation, and a leftover windowed flag would
        // change which display path a test takes.
        for (const char* key : {"3_moduleWindowIsOpen", "3_moduleIsWindowed", "OverlayColumns", "TriggerMultipleItems"})
            TSUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        document = std::make_shared<TSPresentationDocument>();
        document->setWidth(1280);
        document->setHeight(720);
        // Labels count from 1 and UUIDs from 0: the slide at index 3 is "Slide 4" with "uuid-3".
        // Many expectations below rest on this offset.
        for (int i = 0; i < 6; ++i) {
            auto slide = makeSlide(QStringLiteral("Slide %1").arg(i + 1), QStringLiteral("uuid-%1").arg(i));
            document->addScoreboardSlide(slide);
        }
    }
    void TearDown() override
    {
        // Dropped before the base class tears down, since the installed lambda captures this
        // fixture.
        TSModuleLayoutController::setRendererLookup({});
        SportScreenTest::TearDown();
    }
    // Each call makes a new controller over the one shared document. The default type 3 matches
    // the "3_" prefix of the defaults keys above and renders on layer 3.
    std::shared_ptr<TSModuleLayoutController> layout(int type = 3)
    {
        auto made = std::make_shared<TSModuleLayoutController>(type);
        made->setDocument(document);
        return made;
    }
    // Returns the document's own slide, not a copy, so setting a UUID or adding a cue through it
    // changes what a window later puts up.
    std::shared_ptr<TSDisplaySlide> slideAt(int i) const { return document->allSlides().at(i); }

    RecordingRenderer renderer;
    std::shared_ptr<TSPresentationDocument> document;
};

TEST_F(ModuleLayoutTest, TriggerPutsUpAndTheDocumentSlideTakesTheCopyDown)
{
    auto controller = layout();
    auto copy = slideAt(1)->copy();
    // Makes certain that the copy carries the document slide's UUID. The untrigger below is given
    // the document slide, a different object, and must still find this copy.
    copy->setUUID(slideAt(1)->UUID());
    controller->trigger(copy);
    ASSERT_EQ(renderer.count(QStringLiteral("render")), 1);
    EXPECT_EQ(renderer.calls[0].slide, copy);
    EXPECT_EQ(renderer.calls[0].layer, 3);
    EXPECT_EQ(renderer.calls[0].rect, QRectF(0, 0, 1280, 720));
    EXPECT_EQ(controller->activeSlides(), QList<std::shared_ptr<TSDisplaySlide>>{copy});

    // A slide that is not up changes nothing.
    controller->untrigger(slideAt(2));
    EXPECT_EQ(renderer.calls.size(), 1u);

    controller->untrigger(slideAt(1));
    EXPECT_TRUE(controller->activeSlides().isEmpty());
    // One render, then the two calls of the takedown: the copy is unobserved first and removed
    // second. Both the recorded slide and the layer are those of the copy that went up, not of the
    // slide passed in.
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[1].what, QStringLiteral("unobserve"));
    EXPECT_EQ(renderer.calls[2].what, QStringLiteral("remove"));
    EXPECT_EQ(renderer.calls[2].slide, copy);
    EXPECT_EQ(renderer.calls[2].layer, 3);
}

TEST_F(ModuleLayoutTest, ClearPropsForgetsTheSlidesWithoutTakingThemDown)
{
    auto controller = layout();
    controller->trigger(slideAt(0)->copy());
    controller->trigger(slideAt(1)->copy());
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearPropsNotification"));
    EXPECT_TRUE(controller->activeSlides().isEmpty());
    // The notification only makes the controller drop its list and stop observing; a remove here
    // would ask the renderer to take down slides a second time.
    EXPECT_EQ(renderer.count(QStringLiteral("remove")), 0);
    // Two slides were up, so two unobserve calls are the minimum; the check leaves room for more.
    EXPECT_GE(renderer.count(QStringLiteral("unobserve")), 2);
}

TEST_F(ModuleLayoutTest, TransitionMinusOneTakesTheDocumentsTransition)
{
    auto documentTransition = std::make_shared<TSTransition>();
    documentTransition->setTransitionType(7);
    document->setTransitionObject(documentTransition);
    auto controller = layout();

    auto asks = makeSlide(QStringLiteral("asks"));
    asks->changeTransition(std::make_shared<TSTransition>()); // type -1
    controller->trigger(asks);
    // Pointer equality: the slide shares the document's transition object instead of getting one
    // with equal values.
    EXPECT_EQ(asks->transitionObject(), documentTransition);

    auto own = makeSlide(QStringLiteral("own"));
    auto ownTransition = std::make_shared<TSTransition>();
    ownTransition->setTransitionType(2);
    own->changeTransition(ownTransition);
    controller->trigger(own);
    // Type 2 is a choice of its own, so the document's type 7 does not replace it.
    EXPECT_EQ(own->transitionObject(), ownTransition);
}

TEST_F(ModuleLayoutTest, LayerFollowsTheControllerType)
{
    // Pairs of controller type and expected layer. Types 0 to 2 map to type + 2, while 3 and 4
    // both go to layer 3, so types 1, 3 and 4 share a layer.
    const std::vector<std::pair<int, int>> table = {{0, 2}, {1, 3}, {2, 4}, {3, 3}, {4, 3}};
    for (const auto& [type, layer] : table) {
        // The recorder is shared by the rows; without clearing, indexes 0 and 2 would keep
        // pointing at the calls of the first row.
        renderer.calls.clear();
        auto controller = layout(type);
        controller->trigger(makeSlide(QStringLiteral("s"), QStringLiteral("u")));
        // A second slide object with the same UUID and label, so the takedown cannot depend on
        // pointer identity.
        controller->untrigger(makeSlide(QStringLiteral("s"), QStringLiteral("u")));
        ASSERT_EQ(renderer.calls.size(), 3u) << type;
        EXPECT_EQ(renderer.calls[0].layer, layer) << type;
        EXPECT_EQ(renderer.calls[2].layer, layer) << type;
    }
    EXPECT_EQ(TSModuleLayoutController().type(), TSControllerType::liveData);
    // The table covers the raw values 0 to 4; 5 is the first one past them and converts to
    // nothing.
    EXPECT_FALSE(TSControllerTypeFromRawValue(5));
}

TEST_F(ModuleLayoutTest, SlidesAreBoundOnlyWithAnAttachedScreen)
{
    // Builds a new slide and text element per call, so that binding one of them cannot affect the
    // other half of the test. The stored text is there to show whether an unbound element is left
    // as it was.
    auto makeScoreSlide = [] {
        auto slide = makeSlide(QStringLiteral("score"));
        auto text = std::make_shared<TSTextElement>();
        text->setDisplayName(QStringLiteral("teamOneScore"));
        text->setTextStorage(TSAttributedString(QStringLiteral("stored"), {}));
        slide->addElement(text);
        return std::pair{slide, text};
    };
    auto controller = layout();
    auto [unbound, unboundText] = makeScoreSlide();
    controller->trigger(unbound);
    EXPECT_TRUE(unboundText->dynamicProperties().isEmpty());
    EXPECT_EQ(unboundText->textStorage().string(), QStringLiteral("stored"));

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    controller->setSportViewController(&screen);
    auto [bound, boundText] = makeScoreSlide();
    controller->trigger(bound);
    // The element's display name has become the key of its single dynamic property, which is the
    // sign that the screen bound it.
    ASSERT_EQ(boundText->dynamicProperties().size(), 1);
    EXPECT_EQ(boundText->dynamicProperties().at(0).toMap().value(QStringLiteral("key")).toString(),
              QStringLiteral("teamOneScore"));
}

TEST_F(ModuleLayoutTest, NoDocumentMeansNoEngineCall)
{
    TSModuleLayoutController controller(3);
    controller.trigger(makeSlide(QStringLiteral("s")));
    // The controller still tracks the slide as active without a document; only the renderer is
    // left out.
    EXPECT_EQ(controller.activeSlides().size(), 1);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(controller.slides().isEmpty());
    EXPECT_FALSE(controller.addSlide());
    // The fixture's document already has six slides, so the next label is "Slide 7". The temporary
    // controller lives until the end of this statement.
    EXPECT_EQ(layout()->addSlide()->label(), QStringLiteral("Slide 7"));
}

// ---------------------------------------------------------------- the window

TEST_F(ModuleLayoutTest, SingleItemModeKeepsOneSlideUp)
{
    TSModuleLayoutWindowController window(layout());
    window.triggerIndexPath({0, 2});
    window.triggerIndexPath({0, 5});
    EXPECT_EQ(window.triggerIndexes(), (QList<TSIndexPath>{TSIndexPath{0, 5}}));
    EXPECT_EQ(window.triggeredSlides().size(), 1);
    EXPECT_EQ(window.triggeredSlides().at(0)->UUID(), QStringLiteral("uuid-5"));
    EXPECT_NE(window.triggeredSlides().at(0), slideAt(5)); // a copy goes up
    // The single remove is item 2 leaving when item 5 was clicked: single-item mode takes the old
    // slide down through the renderer.
    ASSERT_EQ(renderer.count(QStringLiteral("remove")), 1);
    EXPECT_EQ(window.moduleLayoutController()->activeSlides().size(), 1);
    EXPECT_TRUE(window.isSlideTriggered(QStringLiteral("uuid-5")));
    EXPECT_FALSE(window.isSlideTriggered(QStringLiteral("uuid-2")));
    EXPECT_FALSE(window.isSlideTriggered(QStringLiteral("no such slide")));

    window.triggerIndexPath({0, 5});
    EXPECT_TRUE(window.triggerIndexes().isEmpty());
    EXPECT_TRUE(window.triggeredSlides().isEmpty());
    EXPECT_TRUE(window.moduleLayoutController()->activeSlides().isEmpty());

    // Outside the slide list nothing goes up.
    window.triggerIndexPath({0, 6});
    EXPECT_TRUE(window.triggerIndexes().isEmpty());
    // Only items 2 and 5 were ever rendered. The second click on item 5 and the click on item 6,
    // one past the last index of 5, added no render.
    EXPECT_EQ(renderer.count(QStringLiteral("render")), 2);
}

TEST_F(ModuleLayoutTest, MultipleItemModeTakesDownOnlyTheClickedSlide)
{
    TSModuleLayoutWindowController window(layout());
    window.setCanTriggerMultipleItems(true);
    window.triggerIndexPath({0, 2});
    window.triggerIndexPath({0, 5});
    window.triggerIndexPath({0, 2});
    EXPECT_EQ(window.triggerIndexes(), (QList<TSIndexPath>{TSIndexPath{0, 5}}));
    // With one path left up, triggeredIndexPath can only mean that one; once nothing is up it
    // returns no value, as checked at the end.
    EXPECT_EQ(window.triggeredIndexPath(), (TSIndexPath{0, 5}));
    EXPECT_EQ(window.triggeredSlides().size(), 1);

    // The render bridge cleared everything: the window forgets, no engine call.
    window.triggerIndexPath({0, 1});
    window.triggerIndexPath({0, 3});
    // Items 5, 1 and 3 are up here. The count holds the one remove made for item 2 and is compared
    // after the notification to show that forgetting the slides adds none.
    const auto removes = renderer.count(QStringLiteral("remove"));
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAllNotification"));
    EXPECT_TRUE(window.triggerIndexes().isEmpty());
    EXPECT_TRUE(window.triggeredSlides().isEmpty());
    EXPECT_TRUE(window.moduleLayoutController()->activeSlides().isEmpty());
    EXPECT_EQ(renderer.count(QStringLiteral("remove")), removes);
    EXPECT_FALSE(window.triggeredIndexPath());
}

TEST_F(ModuleLayoutTest, TriggerWithUUIDTogglesEverySlideWithIt)
{
    // Gives item 4 the same UUID as item 1, so that one UUID stands for two slides of the
    // document.
    slideAt(4)->setUUID(QStringLiteral("uuid-1"));
    TSModuleLayoutWindowController window(layout());
    // Needed for both to stay up: in single-item mode, putting item 4 up would take item 1 down
    // again.
    window.setCanTriggerMultipleItems(true);
    window.triggerWithUUID(QStringLiteral("uuid-1"));
    EXPECT_EQ(window.triggerIndexes(), (QList<TSIndexPath>{{0, 1}, {0, 4}}));
    window.triggerWithUUID(QStringLiteral("unknown"));
    EXPECT_EQ(window.triggerIndexes().size(), 2);

    // The slide editor shows a slide: the window toggles it.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("LiveDataShownFromEditor"), slideAt(0).get());
    // The notification carried only the slide's raw pointer, and the window turned it back into
    // the path of item 0.
    EXPECT_TRUE(window.isIndexPathTriggered({0, 0}));
}

TEST_F(ModuleLayoutTest, SelectionAnswers)
{
    TSModuleLayoutWindowController window(layout());
    EXPECT_EQ(window.numberOfItems(), 6);
    EXPECT_EQ(window.labelAtIndexPath(TSIndexPath{0, 2}), QStringLiteral("Slide 3"));
    // A missing path is an accepted input and gives an empty item.
    EXPECT_FALSE(window.itemAtIndexPath(std::nullopt));
    window.selectAllIndexPaths();
    // Select all lists the paths from the last slide to the first, here item 5 down to item 0.
    // Code that takes first() from the selection gets the highest item.
    EXPECT_EQ(window.selectedIndexPaths().first(), (TSIndexPath{0, 5}));
    EXPECT_EQ(window.selectedIndexPaths().last(), (TSIndexPath{0, 0}));
    window.addSelectedIndexPath(TSIndexPath{0, 1});
    // Item 1 was already selected, and adding it again leaves the count at 6: the selection holds
    // no duplicates.
    EXPECT_EQ(window.selectedIndexPaths().size(), 6);
    window.removeIndexPath({0, 1});
    EXPECT_EQ(window.selectedIndexPaths().size(), 5);
}

TEST_F(ModuleLayoutTest, WindowStateLivesInTheDefaults)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    {
        // Fresh defaults: not windowed, and without a main window nothing shows.
        OverlayWindowController window(layout());
        EXPECT_FALSE(window.isShowingWindow());
        window.showWindow();
        EXPECT_FALSE(window.isWindowed());
        EXPECT_FALSE(window.isShowingWindow());
        EXPECT_EQ(window.closeButtonConstant(), 20);
        // The defaults hold the slider's value, not the column count. The two mirror each other
        // around 10, so a stored 7 means 3 columns.
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("OverlayColumns")), 7);
        EXPECT_EQ(window.columns(), 3);
        EXPECT_EQ(window.window()->objectName(), QStringLiteral("OverlayWindow"));
        EXPECT_EQ(window.window()->minimumSize(), QSize(400, 150));
        EXPECT_EQ(window.borderlessWindow()->minimumSize(), QSize(400, 150));
        window.setColumns(10); // 0 columns: ignored
        EXPECT_EQ(window.columns(), 3);
        window.slider()->setValue(5);
        // The value 5 maps to itself (10 - 5), so the columns and the stored number agree here.
        EXPECT_EQ(window.columns(), 5);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("OverlayColumns")), 5);
        // The button edits the document's transition.
        EXPECT_TRUE(window.transitionButton()->isEnabled());

        // Windowed: its own window, and a click on a tile puts its slide up.
        window.toggleWindowed();
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("3_moduleIsWindowed")));
        EXPECT_EQ(window.closeButtonConstant(), -22);
        EXPECT_TRUE(window.isShowingWindow());
        // Toggling did more than flip the flag: it opened the window and stored the open state, on
        // which the second block depends.
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("3_moduleWindowIsOpen")));
        TSModuleLayoutView* grid = window.layoutView();
        ASSERT_TRUE(grid);
        // The tile images arrive while events are processed, so the click waits until all six are
        // cached. The tile's position is then asked from the grid instead of being computed from
        // the window size.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return grid->cachedImageCount() == 6; }));
        const QPoint tile = grid->rectForItemAtIndexPath(TSIndexPath{0, 3}).center().toPoint();
        QTest::mouseClick(grid, Qt::LeftButton, {}, tile);
        EXPECT_TRUE(window.isSlideTriggered(QStringLiteral("uuid-3")));
        ASSERT_EQ(window.triggeredSlideControllers().size(), 1);
        // The button's view has to be a child of the bar itself; ClearAllRemovesEveryClearButton
        // searches the bar's children for such views.
        EXPECT_EQ(window.triggeredSlideControllers().at(0)->view()->parentWidget(), window.clearButtonToolBar());
        EXPECT_EQ(window.triggeredSlideControllers().at(0)->titleField()->text(), QStringLiteral("Slide 4"));

        // Its clear button takes it down.
        window.triggeredSlideControllers().at(0)->button()->click();
        EXPECT_FALSE(window.isSlideTriggered(QStringLiteral("uuid-3")));
        EXPECT_TRUE(window.triggeredSlideControllers().isEmpty());
        EXPECT_TRUE(window.triggerIndexes().isEmpty());
        EXPECT_EQ(renderer.count(QStringLiteral("remove")), 1);
    }
    {
        // Open when last closed: shown again at creation.
        OverlayWindowController window(layout());
        // The first window was destroyed without closeWindow, so the stored open flag stayed true
        // and this one shows itself on construction. Only the closeWindow below writes false.
        EXPECT_TRUE(window.isShowingWindow());
        window.closeWindow();
        EXPECT_FALSE(window.isShowingWindow());
        EXPECT_FALSE(defaults.boolForKey(QStringLiteral("3_moduleWindowIsOpen")));
    }
    // Spaces and colons both become underscores, while letter case is kept.
    EXPECT_EQ(TSModuleLayoutWindowController::cleanedName(QStringLiteral("Live Data:Window")),
              QStringLiteral("Live_Data_Window"));
    EXPECT_EQ(ModuleWindow::grantedWidth(600, 500), 550);
    EXPECT_EQ(ModuleWindow::grantedWidth(600, 701), 650);
}

TEST_F(ModuleLayoutTest, TitleBandEditAndTheMainWindow)
{
    QMainWindow main;
    main.resize(900, 600);
    main.show();
    // The main window is a static setting that all module windows see; it points at a local of
    // this test and is therefore set back to null at the end.
    TSModuleLayoutWindowController::setMainWindow(&main);
    OverlayWindowController window(layout());
    auto* title = window.view()->findChild<QLabel*>(QStringLiteral("titleField"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Overlay"));
    EXPECT_EQ(window.view()->findChild<QWidget*>(QStringLiteral("titleBarBackground"))->palette().color(QPalette::Window),
              QColor::fromRgbF(0.2, 0.3, 0.7, 1.0));

    QStringList posted;
    QVariantMap editInfo;
    auto& center = TSNotificationCenter::defaultCenter();
    // Declared after window, posted and editInfo, which the handlers use by reference, so the
    // tokens are destroyed before them.
    std::vector<TSNotificationToken> tokens;
    for (const char* name : {"ShowModuleInMainUI", "CloseModuleInMainUI", "TSEditSlidesDocument"})
        tokens.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr, [&](const TSNotification& n) {
            posted.append(n.name);
            if (n.name == QLatin1String("TSEditSlidesDocument")) {
                editInfo = n.userInfo;
                // The notification's object is a raw pointer to the document cue, so the check is
                // on identity.
                EXPECT_EQ(n.object, window.documentCue().get());
            }
        }));
    // Not windowed: the shell is asked to show it in the main window.
    window.showWindow();
    EXPECT_EQ(posted, QStringList{QStringLiteral("ShowModuleInMainUI")});
    // No shell answers the notification in this test, so the test sets the open state that the
    // shell's main window would stand for.
    window.setIsOpen(true);
    // Toggling windowed from the main window leaves it first.
    window.toggleWindowed();
    // mid(1) skips the earlier show request. Exactly one close request follows, and the window
    // then opens by itself without another request to the shell.
    EXPECT_EQ(posted.mid(1), (QStringList{QStringLiteral("CloseModuleInMainUI")}));
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(window.window()->isVisible());

    // Attached: the borderless window sits under the main window's top edge.
    window.toggleWindowed();
    // Matters only while windowed is off: it sends showWindow to the borderless window instead of
    // posting ShowModuleInMainUI.
    window.setShouldShowInSheet(true);
    window.showWindow();
    EXPECT_TRUE(window.borderlessWindow()->isVisible());
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_EQ(window.borderlessWindow()->parentWidget(), &main);
    EXPECT_TRUE(window.isShowingWindow());

    window.edit();
    EXPECT_FALSE(window.isShowingWindow());
    // The type is the controller's 3, from layout(). Together with the size check below, the three
    // keys type, index and cue are the whole content of the user info.
    EXPECT_EQ(editInfo.value(QStringLiteral("type")), QVariant(3));
    EXPECT_EQ(editInfo.value(QStringLiteral("index")), QVariant(0));
    EXPECT_EQ(editInfo.value(QStringLiteral("cue")).value<std::shared_ptr<SportsDocumentCue>>(), window.documentCue());
    EXPECT_EQ(editInfo.size(), 3);
    TSModuleLayoutWindowController::setMainWindow(nullptr);
}

// The overlay window's transition button opens the chooser on the document's
// transition; a slide of type -1 then takes the chosen one.
TEST_F(ModuleLayoutTest, TransitionButtonChoosesTheDocumentsTransition)
{
    auto controller = layout();
    OverlayWindowController window(controller);
    window.showWindow();
    // With the default of not windowed and no main window, showWindow alone leaves nothing
    // visible; this toggle is what brings up a window to click in.
    window.toggleWindowed();
    ASSERT_TRUE(window.isShowingWindow());
    QPushButton* button = window.transitionButton();
    ASSERT_TRUE(button->isEnabled());
    // The document has had no transition set by this test, and the button then shows the TIFade
    // image.
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIFade"));
    QTest::mouseClick(button, Qt::LeftButton);
    TSTransitionController* chooser = window.transitionController();
    ASSERT_TRUE(chooser && chooser->isPopoverShown());
    // Looks for the chooser's enabled cell with tag 2. The tag is also the transition type the
    // document ends up with, which the checks below compare.
    TSTransitionButton* flip = nullptr;
    for (TSTransitionButton* cell : chooser->matrixCells())
        if (cell->isEnabled() && cell->property("tag").toLongLong() == 2)
            flip = cell;
    ASSERT_TRUE(flip);
    QTest::mouseClick(flip, Qt::LeftButton);
    EXPECT_EQ(document->transitionObject()->transitionType(), 2);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIFlip"));
    // Clicking the button again closes the chooser.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());

    auto asks = makeSlide(QStringLiteral("asks"));
    asks->changeTransition(std::make_shared<TSTransition>());
    controller->trigger(asks);
    // The new TSTransition has type -1, so triggering replaces it with the document's, now 2 after
    // the click in the chooser.
    EXPECT_EQ(asks->transitionObject()->transitionType(), 2);
    window.toggleWindowed();
}

TEST_F(ModuleLayoutTest, ClosingByHandThenReopeningKeepsItOpen)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Set before the window is created, so that showWindow opens a separate window without a
    // toggle.
    defaults.setBool(true, QStringLiteral("3_moduleIsWindowed"));
    TSModuleLayoutWindowController window(layout());
    window.showWindow();
    ASSERT_TRUE(window.window()->isVisible());
    // The user closes the window, and opens it again within 2 s.
    QCloseEvent close;
    close.setAccepted(true);
    // Sending the event only delivers it; unlike QWidget::close() it does not hide the window,
    // which is why hide() follows.
    QCoreApplication::sendEvent(window.window(), &close);
    window.window()->hide();
    // Reopening after 100 ms stays well inside the 2 s in which a write of the closed state is
    // still pending.
    QTest::qWait(100);
    window.showWindow();
    // The condition is never true, so this simply runs for 2200 ms. With the 100 ms before, that
    // passes the 2 s mark counted from the close.
    TSTestSupport::waitUntil([] { return false; }, 2200);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("3_moduleWindowIsOpen"))) << "the late write does not close it";

    // Add Slide puts a new slide into the document.
    window.addSlide();
    EXPECT_EQ(window.numberOfItems(), 7);
    EXPECT_EQ(document->allSlides().last()->label(), QStringLiteral("Slide 7"));
}

TEST_F(ModuleLayoutTest, OverlayWritesLiveDataSlideCues)
{
    OverlayWindowController overlay(layout());
    TSPasteboardItems pasteboard;
    // Item 9 is outside the six slides. It is skipped without making the call fail, and the paths
    // around it are still written.
    EXPECT_TRUE(overlay.viewWriteIndexPathsToPasteboard(nullptr, {{0, 1}, {0, 9}, {0, 2}}, pasteboard));
    // One item with the indexes comes first, then one cue each for items 1 and 2, which is why the
    // loop reads positions 1 and 2.
    ASSERT_EQ(pasteboard.size(), 3);
    EXPECT_TRUE(pasteboard.at(0).dataByType.contains(TSGridPasteboard::indexesDragType));
    for (int i : {1, 2}) {
        const QByteArray xml = pasteboard.at(i).dataByType.value(TSLiveDataSlideCue::pasteboardType());
        auto cue = TSLiveDataSlideCue::initWithPasteboardPropertyList(QString::fromUtf8(xml), TSLiveDataSlideCue::pasteboardType());
        ASSERT_TRUE(cue) << i;
        EXPECT_EQ(cue->displayName(), QStringLiteral("Slide %1").arg(i == 1 ? 2 : 3));
        EXPECT_EQ(cue->liveDataUUID(), QStringLiteral("uuid-%1").arg(i == 1 ? 1 : 2));
    }
    TSModuleLayoutWindowController plain(layout(1));
    EXPECT_TRUE(plain.viewWriteIndexPathsToPasteboard(nullptr, {{0, 0}}, pasteboard));
    // The same container is passed again and position 1 is read, which relies on the second call
    // replacing the earlier items and not appending to them. Type 1 with the plain window writes a
    // prop cue.
    EXPECT_TRUE(pasteboard.at(1).dataByType.contains(TSPropCue::pasteboardType()));
}

TEST_F(ModuleLayoutTest, ClearAllRemovesEveryClearButton)
{
    TSModuleLayoutWindowController window(layout());
    window.setCanTriggerMultipleItems(true);
    for (int i : {0, 2, 4})
        window.triggerIndexPath({0, i});
    ASSERT_EQ(window.triggeredSlideControllers().size(), 3);
    const int removes = renderer.count(QStringLiteral("remove"));
    const int renders = renderer.count(QStringLiteral("render"));
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAllNotification"));
    EXPECT_TRUE(window.triggeredSlideControllers().isEmpty());
    EXPECT_TRUE(window.triggerIndexes().isEmpty());
    // Checked right after the post, with no event loop in between: the views must already have
    // left the bar, and deleteLater() alone would still let them be found.
    EXPECT_EQ(window.clearButtonToolBar()->findChildren<QWidget*>(QStringLiteral("ModuleLayoutButtonView")).size(), 0);
    EXPECT_EQ(renderer.count(QStringLiteral("remove")), removes) << "no engine call from the window";
    EXPECT_EQ(renderer.count(QStringLiteral("render")), renders);
}

// ---------------------------------------------------------------- the overlay and the sport screen

TEST_F(ModuleLayoutTest, AttachingAScreenLinksBothWays)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    OverlayWindowController overlay(layout());
    // Null is accepted and leaves the overlay without a screen.
    overlay.setSportViewControllerWithController(nullptr);
    EXPECT_FALSE(overlay.sportViewController());
    overlay.setSportViewControllerWithController(&screen);
    EXPECT_EQ(overlay.sportViewController(), &screen);
    // One call sets both ends of the link, so the screen can trigger slides through the overlay
    // and the overlay can bind them to the screen's data.
    EXPECT_EQ(screen.overlayController(), &overlay);
    ASSERT_TRUE(overlay.documentCue());
    EXPECT_EQ(overlay.documentCue()->sportMode(), TSSportMode::Basketball);
    EXPECT_EQ(overlay.documentCue()->document(), document);
    EXPECT_EQ(screen.overlaySlides(), document->allSlides());
}

TEST_F(ModuleLayoutTest, TimeOutClockShowsAndTakesDownTheOverlay)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    OverlayWindowController overlay(layout());
    overlay.setSportViewControllerWithController(&screen);
    ASSERT_TRUE(screen.sportsData());
    // Names the slide to show by UUID; "uuid-4" is item 4 of the fixture's document.
    screen.sportsData()->setTimeOutOverlayUUID(QStringLiteral("uuid-4"));
    ASSERT_TRUE(screen.timeOutClock());
    // The screen resets its clocks on the main queue once it is set up.
    TSTestSupport::waitUntil([] { return false; }, 20);
    // A precondition: with no time left the toggle would start nothing, which is the case of the
    // next test.
    ASSERT_GT(TSTimer::secondsFromTimeString(screen.timeOutClock()->currentTime()), 0);

    screen.toggleTimeOutClock();
    EXPECT_TRUE(screen.timeOutClock()->isRunning());
    // The clock runs as soon as it is toggled, but the slide may follow later through the event
    // loop, so the test waits for it here and again after the second toggle.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return overlay.isSlideTriggered(QStringLiteral("uuid-4")); }));
    EXPECT_TRUE(screen.timeOutClock()->isRunning()) << qPrintable(screen.timeOutClock()->currentTime());
    EXPECT_EQ(overlay.triggerIndexes(), (QList<TSIndexPath>{TSIndexPath{0, 4}}));
    ASSERT_EQ(renderer.count(QStringLiteral("render")), 1);
    EXPECT_EQ(renderer.calls[0].layer, 3);

    screen.toggleTimeOutClock();
    EXPECT_FALSE(screen.timeOutClock()->isRunning());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !overlay.isSlideTriggered(QStringLiteral("uuid-4")); }));
    EXPECT_EQ(renderer.count(QStringLiteral("remove")), 1);
}

TEST_F(ModuleLayoutTest, TimeOutClockWithNoTimeLeftShowsNothing)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    OverlayWindowController overlay(layout());
    overlay.setSportViewControllerWithController(&screen);
    screen.sportsData()->setTimeOutOverlayUUID(QStringLiteral("uuid-4"));
    TSTestSupport::waitUntil([] { return false; }, 20);
    // Set after the short wait on purpose of order: the clock reset queued at setup would
    // otherwise overwrite the 0:00.
    screen.timeOutClock()->setCurrentTimeString(QStringLiteral("0:00"));
    ASSERT_EQ(TSTimer::secondsFromTimeString(screen.timeOutClock()->currentTime()), 0);

    screen.toggleTimeOutClock();
    EXPECT_FALSE(screen.timeOutClock()->isRunning());
    // Let any queued work run.
    TSTestSupport::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(overlay.isSlideTriggered(QStringLiteral("uuid-4")));
    // Not even an unobserve or a remove may be recorded, so the overlay was not touched at all.
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(ModuleLayoutTest, TriggeringASlideFiresItsTimerCues)
{
    TSClockController& clocks = TSClockController::sharedController();
    auto game = TSClock::initWithType(TSTimerTypeCountDown);
    game->setName(QStringLiteral("Game"));
    game->setDuration(QStringLiteral("5:00"));
    // The clock goes into the process-wide controller, so it is stopped and removed again at the
    // end; otherwise later tests would find a running clock there.
    clocks.addClocksObject(game);
    auto cue = TSTimerCue::initWithTimer(game);
    // Reset and start in one action: the clock goes back to its full duration and then runs.
    cue->setActionType(TSTimerCue::actionResetStart);
    slideAt(2)->addCue(cue);
    QStringList posted;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDidTriggerClock, nullptr, [&](const TSNotification& n) { posted << n.name; });

    TSModuleLayoutWindowController window(layout());
    window.triggerWithUUID(slideAt(2)->UUID());
    EXPECT_TRUE(game->isRunning());
    // The duration was given as "5:00" and reads back with an hours field as "0:05:00".
    EXPECT_EQ(game->currentTime(), QStringLiteral("0:05:00"));
    // Starting a clock through a slide's cue posts no TSDidTriggerClock, so an observer cannot
    // rely on that notification to learn of it.
    EXPECT_TRUE(posted.isEmpty());
    game->stop();
    clocks.removeClocksObject(game);
}

TEST_F(ModuleLayoutTest, TriggeringASlideShowsItsMessageCues)
{
    QList<std::shared_ptr<TSMessageCue>> fired;
    // The handler is static and captures the local list by reference, so it has to be removed
    // before this test returns.
    TSMessageCue::setFireHandler([&](const std::shared_ptr<TSMessageCue>& cue) { fired.append(cue); });
    auto cue = std::make_shared<TSMessageCue>();
    cue->setMessageUUID(QStringLiteral("M"));
    slideAt(1)->addCue(cue);
    TSModuleLayoutWindowController window(layout());
    window.triggerWithUUID(slideAt(1)->UUID());
    // Comes before the ASSERT below, which returns from the test on failure and would otherwise
    // leave the handler installed. It also sets up the last check, where fire() finds no handler
    // and returns false.
    TSMessageCue::setFireHandler({});
    ASSERT_EQ(fired.size(), 1);
    EXPECT_EQ(fired.first()->messageUUID(), QStringLiteral("M")) << "the triggered copy's cue";
    EXPECT_FALSE(TSMessageCue::fire(cue)) << "no messages module, nothing shows";
}

} // namespace
