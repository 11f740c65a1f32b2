// The messages module as a user reaches it in the running program:
// Window > Messages on a bundle with the clock "Countdown", a typed message
// sent to the props layer of the real engine and hidden by its tool-strip
// button, the web remote's preview and accepted request, and a countdown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include "OverlayWindowController.h"
#include "SportViewController.h"
#include "TSBasketballWindowSupport.h"
#include "TSCueController.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSMessageCue.h"
#include "TSMessageCueController.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TivDocumentController.h"
#include "TSAnnouncementController.h"
#include "TSAnnouncementFormElement.h"
#include "TSAppTestSupport.h"
#include "TSBundle.h"
#include "TSDisplaySettingsController.h"
#include "TSOutputFrameSupport.h"
#include "TSShapeElement.h"
#include "TSTableView.h"
#include "TSTemplateController.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSDisplaySlide.h"
#include "TSMessage.h"
#include "TSNotificationCenter.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSToolView.h"

namespace {

// The board test below swaps the text 0:00:02 in this string for a longer duration. If the
// duration here is rewritten, that replace finds nothing and the countdown there ends early. The
// name is also the title by which the tests expect the countdown in the message list.
const QByteArray countdownClock = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<array>
  <TSClock name="Countdown" uuid="C" duration="0:00:02" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
</array>
)";

QImage renderedFrame()
{
    // The frame is drawn first and read second, so the image reflects the state at the call and
    // not an earlier frame. A null image can still come back while the engine has nothing to give,
    // which is why callers poll.
    TSRendererHelper::instance()->renderFrame();
    return TSRendererHelper::instance()->frameImage();
}

// Pixels that differ inside rect.
int changedPixels(const QImage& a, const QImage& b, const QRect& rect)
{
    // A null image or a size mismatch gives -1, which fails both "> 0" and "== 0". A poll on
    // either condition therefore goes on waiting until two comparable frames exist, instead of
    // passing on a missing one.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return -1;
    int count = 0;
    const QRect r = rect.intersected(a.rect());
    // Every second row and column is sampled, a quarter of the pixels, to keep repeated polling
    // cheap. A 100 x 50 rect at the origin gives 50 x 25 = 1250 samples. A rect wholly outside the
    // image leaves an empty r, no turns of the loop and a count of 0.
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The fixture resets shared application state before each test body and puts back the one
// process-wide timing value that a body changes. The delegate is not held here: each body makes
// its own, after SetUp has prepared the defaults it launches with.
class TSMessagesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that it cannot undo the agreement flag and the animation
        // setting made after it.
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSToolView::setAnimationDuration(0);
    }
    // The value is set through a static function, so it would outlast the fixture. It is restored
    // here and not at the end of the test because a failed ASSERT returns from the body early,
    // while TearDown still runs.
    void TearDown() override { TSAnnouncementController::setMillisecondsPerSecond(1000); }
    // As a fixture member this outlives the delegate, a local of the test body that is given its
    // address. A local version has to be declared before the delegate for the same reason, as the
    // tests without the fixture do.
    ScriptedDialogs dialogs;
};

TEST_F(TSMessagesEndToEndTest, WindowMessagesSendsHidesAndAnswersTheWebRemote)
{
    // The templates' own size: the frame shows the whole slide.
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    ASSERT_FALSE(bundle.isEmpty());
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    // The folder and the clock file have to exist before the launch below, because the message
    // list checked later is expected to hold an entry for this clock.
    QDir().mkpath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/Clocks.xml"), countdownClock));

    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    // There is no wait here: the sport's controller has to exist by the time the click returns.
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    TSTestSupport::processEventsFor(10);

    // Window > Messages docks the module in the main window.
    QAction* item = delegate.action(QStringLiteral("openAnnouncements"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    auto* module = qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
    ASSERT_TRUE(module);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->view()->isVisible(); }, 2000));
    EXPECT_EQ(module->view()->window(), delegate.window());
    QStringList titles;
    for (const auto& message : module->messages())
        titles.append(message->title());
    // The order matters as much as the titles. The rest of the test takes the typed message as
    // index 0 and the countdown as index 1, and messageSlideLookup uses those indexes as text
    // keys, "0" and "1".
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Message"), QStringLiteral("Countdown")}));
    // Messages.xml is looked for in the folder named by this default, with its tilde expanded, and
    // not in the bundle folder that received Clocks.xml.
    const QString support = TSPaths::expandTildeInPath(
        TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TivAppSupport")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Messages.xml")));

    // The engine's empty props layer (over the sport's scoreboard, which the
    // screen puts up a moment after it opens), then "GO" typed into the
    // Message row and sent.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.sportViewController()->isScoreboardLive(); }, 10000));
    QImage blank;
    // The assignment inside the condition keeps the frame that ended the wait. It shows that the
    // engine delivers images; the reference for the comparisons is taken again further down.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !(blank = renderedFrame()).isNull(); }, 10000));
    // The default template's text element, as the output's slide has it.
    const auto placement = TSTemplateController::sharedTemplateController().userDefaultTemplateSlide();
    ASSERT_TRUE(placement && placement->firstTextElement());
    // Template coordinates are used directly as output pixels. That holds because the output was
    // set to 1920 x 1080, the template's size, so the scale is 1 and there is no offset.
    const QRect scaled = placement->firstTextElement()->bounds().toAlignedRect();
    TSTestSupport::processEventsFor(200);
    // The reference is retaken after 200 ms of events so that it shows the board at rest. Later
    // checks ask for exactly 0 changed pixels against it, which a frame caught while the
    // scoreboard was still appearing could not meet.
    blank = renderedFrame();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !module->formElements().isEmpty(); }, 2000));
    QLineEdit* input = module->formElements().first()->userInputTextField();
    // Key clicks add to what the field already holds, so it is emptied first; otherwise the text
    // sent would be more than "GO".
    input->clear();
    QTest::keyClicks(input, QStringLiteral("GO"));
    QTest::mouseClick(module->sendButton(), Qt::LeftButton);
    // One message on show means one button in the strip. This has to be an ASSERT, since first()
    // is called on the same list below and needs an element.
    ASSERT_EQ(module->toolBarContainer()->buttons().size(), 1);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changedPixels(blank, renderedFrame(), scaled) > 0; }, 10000))
        << "the message's text reaches the output inside the text element";
    // Pictures are written just when the variable names a folder. The manage button is clicked
    // twice, so the module leaves this block in the mode in which it entered and the steps after
    // it run the same either way.
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty()) {
        delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/messages-module.png"));
        renderedFrame().save(QString::fromLocal8Bit(folder) + QStringLiteral("/messages-output.png"));
        module->manageButton()->click();
        TSTestSupport::processEventsFor(20);
        delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/messages-managing.png"));
        module->manageButton()->click();
    }

    QStringList hidden;
    // The observer is registered before the click that hides the message. The list is compared
    // right after the click with no wait, so the notification has to arrive during the click, and
    // exactly once.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSDidHideMessage"), nullptr, [&](const TSNotification& n) { hidden << n.name; });
    QTest::mouseClick(module->toolBarContainer()->buttons().first(), Qt::LeftButton);
    EXPECT_EQ(hidden, QStringList{QStringLiteral("TSDidHideMessage")});
    // The whole frame is compared here, not just the text box, so anything left behind elsewhere
    // by the message also fails the check.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changedPixels(blank, renderedFrame(), blank.rect()) == 0; }, 10000))
        << "layer 3 is empty again";

    // The web remote: a preview, then an accepted request (Show Now).
    const auto message = module->messages().first();
    // Each entry pairs a field's name with its value. The same list serves the preview and the
    // accepted request, so both are expected to give "Ann".
    const QVariantList values{QVariantMap{{QStringLiteral("name"), QStringLiteral("Message")}, {QStringLiteral("value"), QStringLiteral("Ann")}}};
    EXPECT_EQ(delegate.messagePreviewForMessageWithUUID(message->uuid(), values), QStringLiteral("Ann"));
    // The countdown gets the same values but has to answer with empty text. QString() compares
    // equal to any empty string, so a null and an empty result both pass.
    EXPECT_EQ(delegate.messagePreviewForMessageWithUUID(module->messages()[1]->uuid(), values), QString())
        << "a message not visible to network is not offered";
    delegate.userNotificationActivated({{QStringLiteral("uuid"), message->uuid()}, {QStringLiteral("comps"), values}});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->messageSlideLookup().contains(QStringLiteral("0")); }, 2000));
    EXPECT_EQ(module->messageSlideLookup().value(QStringLiteral("0"))->firstTextElement()->text(), QStringLiteral("Ann"));
    // The message is taken down so that the countdown's frames are compared with a props layer
    // that holds nothing else.
    module->hideMessage(0);

    // The countdown: live each second, gone a second after it ends.
    TSAnnouncementController::setMillisecondsPerSecond(300);
    module->setSelectionIndex(1);
    TSTestSupport::processEventsFor(20);
    QTest::mouseClick(module->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(module->messageSlideLookup().contains(QStringLiteral("1")));
    QImage first;
    // The first frame that differs from the empty one is kept in "first". The next check compares
    // later frames with it, so it asks for a change after the countdown has appeared and not just
    // for its appearance.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return changedPixels(blank, first = renderedFrame(), scaled) > 0; }, 5000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changedPixels(first, renderedFrame(), scaled) > 0; }, 3000))
        << "the countdown changes the frame";
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !module->messageSlideLookup().contains(QStringLiteral("1")); }, 6000))
        << "hidden after the countdown's end";
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changedPixels(blank, renderedFrame(), blank.rect()) == 0; }, 5000));
    delegate.applicationWillTerminate();
}

// A message cue on an overlay slide, edited from the slide column's Cues
// menu, shows its message with its values when the operator triggers the slide.
TEST_F(TSMessagesEndToEndTest, AMessageCueOnAnOverlaySlideShowsItsMessage)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    auto* module = qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
    ASSERT_TRUE(module && !module->messages().isEmpty());
    const auto overlay = delegate.overlayWindowController()->document();
    // The slide goes into the overlay document's first group, so that group is checked before it
    // is used.
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto doors = std::make_shared<TSDisplaySlide>();
    doors->setLabel(QStringLiteral("Doors"));
    // The cue starts with no message chosen. The test keeps its own pointer to it, which lets it
    // read what the editor stored and add a value directly.
    auto cue = std::make_shared<TSMessageCue>();
    doors->addCue(cue);
    // Inserting at position 0 of group 0 is what makes the index path {0, 0} below point at this
    // slide. If either changes, the menu opens on another slide.
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(doors, 0);

    // Window > Overlay, Edit, then the slide's Cues > Edit Cue > Message.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorLayoutView* column = delegate.editorController()->layoutView();
    ASSERT_TRUE(column && column->isVisible());
    // The rect is in the column's own coordinates. The context menu event needs the same point
    // twice, once local to the widget and once global, hence mapToGlobal.
    const QPoint onDoors = column->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint();
    QApplication::setActiveWindow(column->window());
    QContextMenuEvent event(QContextMenuEvent::Mouse, onDoors, column->mapToGlobal(onDoors));
    QApplication::sendEvent(column, &event);
    // The menu is not handed back to the test, so it is looked for among the visible top-level
    // widgets. This relies on the menu still being open once sendEvent has returned; a menu that
    // blocked until closed would never let the test get here.
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<QMenu*>(w); shown && shown->isVisible())
            menu = shown;
    ASSERT_TRUE(menu);
    // findChild follows object parents, and a submenu's actions need not descend from the opened
    // menu. The fallback therefore walks the actions and the submenus one level down, matching by
    // object name and not by the visible text.
    QAction* editCue = menu->findChild<QAction*>(QStringLiteral("editCue"));
    if (!editCue)
        for (QAction* item : menu->actions())
            if (item->menu())
                for (QAction* inner : item->menu()->actions())
                    if (inner->objectName() == QLatin1String("editCue"))
                        editCue = inner;
    ASSERT_TRUE(editCue);
    EXPECT_EQ(editCue->text(), QStringLiteral("Message"));
    editCue->trigger();
    // Triggering an action from code does not close the menu that shows it, so it is closed by
    // hand before the popover is looked for.
    menu->close();
    QWidget* popover = TSCueController::inputPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    auto* editor = popover->findChild<TSMessageCueController*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(cue->messageUUID(), module->messages().first()->uuid()) << "a new cue takes the first message";
    // The value is written straight into the cue's dictionary, under the same field name that the
    // web remote's values use. The popover is closed afterwards, and the text has to survive that
    // to reach the output slide.
    cue->valuesDictionary()->insert(QStringLiteral("Message"), QStringLiteral("Doors open"));
    popover->close();

    // The operator triggers the slide in the overlay window.
    EXPECT_TRUE(module->messageSlideLookup().isEmpty());
    // The lookup was empty just before this call, so the key "0" that appears next comes from the
    // trigger. It is "0" because the cue took the first message in the list.
    delegate.overlayWindowController()->triggerWithUUID(doors->UUID());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->messageSlideLookup().contains(QStringLiteral("0")); }, 3000));
    EXPECT_EQ(module->messageSlideLookup().value(QStringLiteral("0"))->firstTextElement()->text(), QStringLiteral("Doors open"));
    module->hideMessage(0);
    // The result is ignored on purpose of the flow: this is a pause of up to 10 seconds for a
    // frame to arrive before the clean-up, not a check.
    TSTestSupport::waitUntil([] { return !TSRendererHelper::instance()->frameImage().isNull(); }, 10000);
    if (QWidget* open = TSCueController::inputPopover())
        open->close();
    auto& documents = TivDocumentController::sharedDocumentController();
    // The loop walks a copy of the list, because removing a document changes the controller's own
    // list and would invalidate iterators into it.
    for (const auto& document : std::vector(documents.documents()))
        documents.removeDocument(document);
}

namespace {

// Every default board keeps the bottom of the frame from this row down free
// of figures: the default template's one-line message shows there.
constexpr int kMessageStrip = 990;

// The board elements a message must never cover.
const char* const kBoardFigures[] = {"clock", "teamOneScore", "teamTwoScore", "teamOneName", "teamTwoName", "period"};

} // namespace

// A message and a countdown on the default template, over the basketball
// board on a 1920 x 1080 output and on a 1280 x 800 one (the board fitted
// whole, bands above and below): one line in the strip at the bottom that
// the boards leave free, inside the board, the clock, scores, names and
// period unchanged; also at 1280 x 1024 and 1920 x 1200, on hockey's and
// soccer's boards, and after a session at 1280 x 800 the default template's
// file keeps its own size for the next start. Costs about 4 s an output.
TEST(TSMessagesOverTheBoard, AMessageAndACountdownShowBelowTheBoardsClockAndScores)
{
    // The first entry has a second role: it is the one whose session ends with the check of the
    // template file, so new outputs belong after it. Entries that name no sport use basketball.
    const struct {
        int width, height;
        bool afterLaunch; // the output's size changed in the preferences with the board up
        bool goneTemplate; // the template last chosen as the default is no longer in its folder
        const char* sport = "BasketballButton";
    } outputs[] = {{1280, 800, false, false}, {1920, 1080, false, false}, {1280, 800, true, false},
                   {1280, 800, false, true},  {1280, 1024, false, true, "HockeyButton"},
                   {1920, 1200, false, false, "SoccerButton"}};
    // Each turn is a full session with its own reset, launch and termination. The delegate is
    // local to the turn, so it is gone before the next one starts.
    for (const auto& output : outputs) {
        SCOPED_TRACE(std::to_string(output.width) + "x" + std::to_string(output.height) +
                     (output.afterLaunch ? " set with the board up" : "") +
                     (output.goneTemplate ? " the chosen template gone" : "") + " " + output.sport);
        // Where the 1920 x 1080 board lies on this output.
        const double scale = std::min(output.width / 1920.0, output.height / 1080.0);
        // The board is centred in what the scale leaves over. At 1280 x 800 the scale is
        // min(0.667, 0.741) = 0.667, the board is 1280 x 720 and the offset is (0, 40). At 1280 x
        // 1024 the offset is (0, 152), and at 1920 x 1200 it is (0, 60).
        const QPointF offset((output.width - 1920 * scale) / 2, (output.height - 1080 * scale) / 2);
        // Maps board coordinates to output pixels. toAlignedRect grows the result to whole pixels,
        // so an element's partly covered edge pixels are checked too.
        const auto onOutput = [&](const QRectF& r) {
            return QRectF(offset + r.topLeft() * scale, r.size() * scale).toAlignedRect();
        };
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSToolView::setAnimationDuration(0);
        ScriptedDialogs dialogs;
        // The "set with the board up" case launches at 1920 x 1080 and gets its real size further
        // down, once the scoreboard is live.
        TSDisplaySettingsController::sharedController().setOutputWidth(output.afterLaunch ? 1920 : output.width);
        TSDisplaySettingsController::sharedController().setOutputHeight(output.afterLaunch ? 1080 : output.height);
        const QString bundle = TSAppDelegate::defaultUserDataPath();
        ASSERT_FALSE(bundle.isEmpty());
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        QDir().mkpath(bundle);
        // The stored choice points at a file that this test does not create. The checks below stay
        // the same for this case, so the module has to end up with a usable 1920 x 1080 template
        // all the same.
        if (output.goneTemplate)
            TSUserDefaults::standardUserDefaults().setObject(
                QVariantMap{{QStringLiteral("filePath"), bundle + QStringLiteral("/Templates/Removed.tiv6Template")},
                            {QStringLiteral("slideIndex"), 0}},
                QStringLiteral("TSLastSelectedPresentationDocumentTemplate"));
        QByteArray clocks = countdownClock;
        // Ten minutes instead of two seconds keeps the countdown on show through all the
        // comparisons, which would otherwise outlast it. The replace works on a copy, so the
        // shared constant stays as it is for the next turn.
        clocks.replace("0:00:02", "0:10:00");
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/Clocks.xml"), clocks));

        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        auto* button = delegate.sportSelectorWindow()->findChild<QPushButton*>(QLatin1String(output.sport));
        ASSERT_TRUE(button);
        button->click();
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        delegate.window()->resize(1600, 1000);
        delegate.window()->show();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        if (output.afterLaunch) {
            // As the Display pane sets them.
            TSDisplaySettingsController::sharedController().setOutputWidth(output.width);
            TSDisplaySettingsController::sharedController().setOutputHeight(output.height);
            // Width and height are set one after the other, so a frame of 1280 x 1080 may come
            // between. The wait ends when both have taken effect; otherwise the reference frame
            // could have the wrong size.
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return settledOutputFrame().size() == QSize(output.width, output.height); }, 10000));
        }
        delegate.action(QStringLiteral("openAnnouncements"))->trigger();
        auto* module = qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
        ASSERT_TRUE(module);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->view()->isVisible(); }, 2000));
        // One reference serves both messages below. It is taken after the module is docked and the
        // board is live, and each message has to leave the output identical to it before the next
        // is sent.
        const QImage board = settledOutputFrame();
        ASSERT_EQ(board.size(), QSize(output.width, output.height));

        // The default template's text box reaches the board's bottom edge.
        QSizeF templateSize;
        // The call also reports the template's own size through the pointer. It has to be 1920 x
        // 1080 whatever the output, since the strip and the box below are both measured in those
        // coordinates.
        const auto placement = TSTemplateController::sharedTemplateController().userDefaultTemplateSlideAtItsOwnSize(&templateSize);
        ASSERT_TRUE(placement && placement->firstTextElement());
        EXPECT_EQ(templateSize, QSizeF(1920, 1080));
        const QRectF box = placement->firstTextElement()->bounds();
        EXPECT_EQ(placement->firstTextElement()->verticalAlignment(), 2) << "messages grow up from the bottom";
        EXPECT_GT(box.bottom(), kMessageStrip);
        EXPECT_LE(box.bottom(), 1080);

        struct Row {
            const char* title;
            const char* typed; // into the form's first row; null for none
        };
        for (const Row& row : {Row{"Message", "Half time show at 8:15"}, Row{"Countdown", nullptr}}) {
            SCOPED_TRACE(row.title);
            // The row is found by title and not by a fixed position. -1 stands for not found, and
            // the ASSERT stops the test before it could be used as a row.
            int index = -1;
            for (int i = 0; i < module->messages().size(); ++i)
                if (module->messages()[i]->title() == QLatin1String(row.title))
                    index = i;
            ASSERT_GE(index, 0);
            // The message's row clicked in the list.
            TSContentAwareTableView* list = module->messagesTable();
            // visualRect gives viewport coordinates, so the click is sent to the viewport and not
            // to the table itself. The wait after it makes sure the form and the send button act
            // on this message.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 1)).center());
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->selectionIndex() == index; }, 2000));
            // The countdown has nothing typed, as its text comes from the clock, so its form is
            // left alone.
            if (row.typed) {
                ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !module->formElements().isEmpty(); }, 2000));
                QLineEdit* input = module->formElements().first()->userInputTextField();
                input->clear();
                QTest::keyClicks(input, QString::fromLatin1(row.typed));
            }
            QTest::mouseClick(module->sendButton(), Qt::LeftButton);
            QImage shown;
            // "shown" is assigned inside the condition, so the checks below examine the very frame
            // that first differed from the board.
            ASSERT_TRUE(TSTestSupport::waitUntil(
                [&] { return changedOutputPixels(board, shown = settledOutputFrame(), board.rect()) > 0; }, 10000))
                << "the message reaches the output";
            // Elements are found by their stored display name on the slide now on screen. If a
            // name is missing or belongs to something that is not a shape, the pointer stays null
            // and the ASSERT names the key, so a renamed element cannot pass unnoticed.
            for (const char* key : kBoardFigures) {
                std::shared_ptr<TSShapeElement> element;
                for (const auto& candidate : screen->currentSlide()->displayElements())
                    if (candidate && candidate->storedDisplayName() == QLatin1String(key))
                        element = std::dynamic_pointer_cast<TSShapeElement>(candidate);
                ASSERT_TRUE(element) << key;
                EXPECT_EQ(changedOutputPixels(board, shown, onOutput(element->bounds())), 0) << key << " is covered";
            }
            // At 1280 x 800 the strip starts at 40 + 990 x 0.667 = 700. QRect's bottom() is the
            // last row inside, 699, and using it as the height checks rows 0 to 698, leaving out
            // the row that touches the strip.
            EXPECT_EQ(changedOutputPixels(board, shown, QRect(0, 0, output.width, onOutput(QRectF(0, 0, 1920, kMessageStrip)).bottom())), 0)
                << "a one-line message stays in the strip at the bottom";
            // At 1280 x 800 the board's last row is 759, so the rect covers the band from row 760
            // down. At 1920 x 1080 there is no band: the last row is 1079 and the rect begins
            // below the picture.
            const int boardBottom = onOutput(QRectF(0, 0, 1920, 1080)).bottom();
            EXPECT_EQ(changedOutputPixels(board, shown, QRect(0, boardBottom + 1, output.width, output.height)), 0)
                << "the message stays on the board, above its lower edge";
            if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
                shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/message-%1-output.png").arg(QLatin1String(row.title)));
            // HasFailure() stays true once an expectation in this test has failed, so frames of
            // later messages are saved as well as the failing one.
            if (HasFailure())
                shown.save(QDir::temp().filePath(QStringLiteral("tivora-message-%1-%2.png").arg(QLatin1String(row.title)).arg(output.width)));
            // Hidden with its tool-strip button.
            ASSERT_EQ(module->toolBarContainer()->buttons().size(), 1);
            QTest::mouseClick(module->toolBarContainer()->buttons().first(), Qt::LeftButton);
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changedOutputPixels(board, settledOutputFrame(), board.rect()) == 0; }, 10000));
        }
        // The next start reads the template's file: it keeps its own size
        // whatever the output's (once saved stretched to 1280 x 800, the
        // message was placed on the whole output, below the board). The
        // template is read once a process, in the first session here.
        if (&output != &outputs[0]) {
            delegate.applicationWillTerminate();
            continue;
        }
        const QString defaultTemplate = TSTemplateController::sharedTemplateController().defaultTemplatePath();
        // A document that is still open may hold unsaved changes, so the test waits for it to be
        // written before ending the session. If none is open at this path there is nothing to wait
        // for, and the file is read as it is.
        if (const auto document = TSDocumentController::sharedDocumentController().documentForURL(defaultTemplate)) {
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !document->isDocumentEdited(); }, 10000))
                << "the default template's autosave";
        }
        // The session ends before the file is opened, so that the size read below is the one the
        // next start would find, including anything written on termination.
        delegate.applicationWillTerminate();
        QFile file(defaultTemplate);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QXmlStreamReader xml(&file);
        ASSERT_TRUE(xml.readNextStartElement());
        EXPECT_EQ(QStringLiteral("%1 x %2").arg(xml.attributes().value(QLatin1String("width")), xml.attributes().value(QLatin1String("height"))).toStdString(),
                  "1920 x 1080")
            << "the default template's file after a session at this output size";
    }
}

// The widest message: one that takes two lines at the template's size is
// fitted into the strip at the bottom, as a one-line message shows, and
// covers nothing of the board above it (the bonus labels and lamps, the
// clock, the scores), on a 1280 x 800 output.
TEST(TSWidestValues, AMessageLongerThanALineStaysInItsStrip)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSToolView::setAnimationDuration(0);
    ScriptedDialogs dialogs;
    const int width = 1280, height = 800;
    TSDisplaySettingsController::sharedController().setOutputWidth(width);
    TSDisplaySettingsController::sharedController().setOutputHeight(height);
    const double scale = std::min(width / 1920.0, height / 1080.0);
    // The same mapping as in the test above: a scale of 0.667 with bands of 40 rows above and
    // below the board.
    const QPointF offset((width - 1920 * scale) / 2, (height - 1080 * scale) / 2);
    const auto onOutput = [&](const QRectF& r) { return QRectF(offset + r.topLeft() * scale, r.size() * scale).toAlignedRect(); };
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
    delegate.action(QStringLiteral("openAnnouncements"))->trigger();
    auto* module = qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
    ASSERT_TRUE(module);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->view()->isVisible(); }, 2000));
    const QImage board = settledOutputFrame();
    ASSERT_EQ(board.size(), QSize(width, height));

    int index = -1;
    for (int i = 0; i < module->messages().size(); ++i)
        if (module->messages()[i]->title() == QLatin1String("Message"))
            index = i;
    ASSERT_GE(index, 0);
    TSContentAwareTableView* list = module->messagesTable();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 1)).center());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->selectionIndex() == index; }, 2000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !module->formElements().isEmpty(); }, 2000));
    QLineEdit* input = module->formElements().first()->userInputTextField();
    input->clear();
    const QString message = QStringLiteral("WELCOME TO RIVERTON ARENA - HALF TIME DRAW 7PM");
    QTest::keyClicks(input, message);
    QTest::mouseClick(module->sendButton(), Qt::LeftButton);
    QImage shown;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return changedOutputPixels(board, shown = settledOutputFrame(), board.rect()) > 0; }, 10000))
        << "the message reaches the output";
    // The slide is looked up by the list index written as text, the same key that the first test
    // uses as "0" and "1".
    const auto slide = module->messageSlideLookup().value(QString::number(index));
    ASSERT_TRUE(slide && slide->firstTextElement());
    // The slide must still hold all 46 characters, so the text may be made to fit but not
    // shortened. The pixel checks after it cover where the fitted text lands.
    EXPECT_EQ(slide->firstTextElement()->text(), message) << "the whole message, not cut";
    EXPECT_EQ(changedOutputPixels(board, shown, QRect(0, 0, width, onOutput(QRectF(0, 0, 1920, kMessageStrip)).bottom())), 0)
        << "nothing above the strip is drawn over";
    for (const char* key : kBoardFigures) {
        std::shared_ptr<TSShapeElement> element;
        for (const auto& candidate : screen->currentSlide()->displayElements())
            if (candidate && candidate->storedDisplayName() == QLatin1String(key))
                element = std::dynamic_pointer_cast<TSShapeElement>(candidate);
        ASSERT_TRUE(element) << key;
        EXPECT_EQ(changedOutputPixels(board, shown, onOutput(element->bounds())), 0) << key << " is covered";
    }
    // Drawn in the strip: the message is there, left to right.
    const QRect strip(0, onOutput(QRectF(0, kMessageStrip, 1920, 1)).top() + 1, width,
                      onOutput(QRectF(0, 0, 1920, 1080)).bottom() - onOutput(QRectF(0, kMessageStrip, 1920, 1)).top() - 1);
    // The strip is taken one row in from each edge: the mapped top is 700 and the board's last row
    // 759, so it starts at 701 and is 58 rows high, ending at 758. Asking for more than 200
    // changed pixels means a stray pixel or two does not count as a message.
    EXPECT_GT(changedOutputPixels(board, shown, strip), 200);
    if (HasFailure())
        shown.save(QDir::temp().filePath(QStringLiteral("tivora-long-message-%1.png").arg(width)));
    ASSERT_EQ(module->toolBarContainer()->buttons().size(), 1);
    QTest::mouseClick(module->toolBarContainer()->buttons().first(), Qt::LeftButton);
    delegate.applicationWillTerminate();
}

// Every default board leaves the strip at the bottom of the frame free for
// a message: no element but the background reaches into it.
TEST(TSMessagesOverTheBoard, EveryDefaultBoardLeavesTheMessageStripFree)
{
    // One known board is located through the bundle, and its folder is then listed for the others.
    // A board added to that folder is checked without being named here.
    const QString basketball = TSBundle::mainBundle().pathForResource(QStringLiteral("Basketball"), QStringLiteral("tiv6"),
                                                                      QStringLiteral("templates"));
    ASSERT_FALSE(basketball.isEmpty());
    const QFileInfoList boards = QDir(QFileInfo(basketball).path()).entryInfoList({QStringLiteral("*.tiv6")}, QDir::Files);
    // This number has to follow the folder's contents when a board is added or removed. It guards
    // against a loop that passes because it found few files or none.
    EXPECT_EQ(boards.size(), 11);
    for (const QFileInfo& file : boards) {
        SCOPED_TRACE(file.fileName().toStdString());
        TSError error;
        // The cast gives null both when loading fails and when the document is of another class,
        // so the ASSERT below stops on either and prints the loading error.
        auto document = std::dynamic_pointer_cast<TSPresentationDocument>(
            TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(file.filePath(),
                                                                                            TSPresentationDocumentType, &error));
        ASSERT_TRUE(document) << error.localizedDescription().toStdString();
        ASSERT_FALSE(document->allSlides().isEmpty());
        QStringList inStrip;
        for (const auto& member : document->allSlides().first()->displayElements()) {
            const auto element = std::dynamic_pointer_cast<TSShapeElement>(member);
            if (!element)
                continue;
            const QRectF b = element->bounds();
            // Both conditions are needed for an element to count as background: at least the
            // board's full width and no name. A named element that wide, or an unnamed narrower
            // one, is still held to the strip.
            if (b.width() >= 1920 && element->storedDisplayName().isEmpty())
                continue; // the background's pieces across the whole board
            // The comparison is strict: an element ending exactly at 990 passes, while one ending
            // at 991 is listed.
            if (b.bottom() > kMessageStrip)
                inStrip << QStringLiteral("%1 (%2)").arg(element->storedDisplayName()).arg(b.bottom());
        }
        // Offenders are collected and joined, so a single failure lists them all with their lower
        // edges, for example "clock (1002)", instead of stopping at the first.
        EXPECT_EQ(inStrip.join(QStringLiteral(", ")).toStdString(), "");
    }
}
} // namespace
