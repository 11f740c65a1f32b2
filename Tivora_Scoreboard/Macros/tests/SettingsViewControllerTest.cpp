/*
 * These tests drive a SettingsViewController against a fake data source and scripted dialogs, then
 * check what reached the record, the bundle folder, the user defaults, the notifications and the
 * collaborating controllers. The fixture joins the pane to the source, and a test fills in the
 * source's options, name or mode before it asks for the view or runs a command. Dialog answers are
 * queued before the call that opens the dialog, and the dialogs' logs are read afterwards. User
 * defaults and the template generator are shared by the whole process, so the fixture resets the
 * ones used here. Results that arrive through the event loop are awaited with a polling helper.
 */
#include "FakeEditorDataSource.h"
#include "SportsSettingsTestSupport.h"

#include <QCheckBox>
#include <QLayout>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "LiveDataViewController.h"
#include "MuscoController.h"
#include "MuscoViewController.h"
#include "RabbitConnectionController.h"
#include "RabbitConnectionViewController.h"
#include "SettingsViewController.h"
#include "SportDataOptions.h"
#include "SportsController.h"
#include "SportsDocumentCue.h"
#include "TSAudioCue.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"
#include "WebRelayViewController.h"

namespace {

// Runs the event loop until the condition holds or 20 seconds have passed. The condition is tested
// before any event is processed, so one that already holds returns at once.
bool waitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asking once more, instead of returning the state of the deadline, lets a condition that came
    // true in the last pass still count as success.
    return condition();
}

// Turns a menu into a list in which a separator reads "-", so that one comparison checks the
// entries, their order and their grouping.
QStringList actionNames(QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// Returns the first action with that object name, or nullptr when there is none. Where several
// entries share a name, as the overlay entries do with "setTimeOutOverlay", tests have to pick
// them by index instead.
QAction* actionNamed(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Fixture with one pane already attached to one fake data source. Tests that need a pane with a
// shorter life, or one per table row, build their own beside it.
class SettingsViewControllerTest : public DialogsTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the lines below already use the bundle folder.
        DialogsTest::SetUp();
        TSRegisterModelXMLClasses();
        source.userData = bundle.path();
        pane.setDataSource(&source);
        // The horn menus expected in these tests are those of a pane without a connection manager:
        // a title, the web relay and the built-in horn.
        pane.setConnectionManager(nullptr);
        // Stored slide indexes outlast a test. An index of 7 left under the Custom key by one test
        // would otherwise decide which slide the next one fills.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("Basketball_scoreboardSlideIndex"));
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("Custom_scoreboardSlideIndex"));
    }
    void TearDown() override
    {
        // The generator is static and not part of the pane, so a lambda set by one test would
        // still supply elements in the next. An empty function removes it.
        SettingsViewController::setTemplateElementGenerator({});
        DialogsTest::TearDown();
    }
    // Returns the horn menu as it stands when opened: the view is requested before its button is
    // used, and menuNeedsUpdate is called by hand because no menu really pops up. Call it again
    // after each change and look the actions up afresh, since the update rebuilds the entries.
    QMenu* hornMenu()
    {
        pane.view();
        QMenu* menu = pane.hornOptionsButton()->menu();
        pane.menuNeedsUpdate(menu);
        return menu;
    }
    QList<QWidget*> groups()
    {
        QList<QWidget*> shown;
        QLayout* layout = pane.optionsStackView()->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget())
                shown << w;
        return shown;
    }
    // Builds a custom sport cue whose open document has the given number of empty, unlabelled
    // slides. The 1920 by 1080 size matters to the template test, which expects elements scaled to
    // that 16:9 area.
    std::shared_ptr<SportsDocumentCue> customCueWithSlides(int count)
    {
        auto cue = SportsDocumentCue::cueForSportMode(TSSportMode::CustomSport);
        auto document = std::make_shared<TSPresentationDocument>();
        // Undo registration goes off before the size and slides are set, so that building the
        // document leaves no undo steps.
        document->undoManager()->disableUndoRegistration();
        document->setWidth(1920);
        document->setHeight(1080);
        for (int i = 0; i < count; ++i)
            document->groups().first()->insertObjectInSlidesAtIndex(std::make_shared<TSDisplaySlide>(), i);
        cue->setDocument(document);
        // The cue's link is weak: the test keeps the document open.
        documents.push_back(document);
        return cue;
    }

    // Members are destroyed in reverse order, so the pane goes first, while the data source it
    // points to and the documents behind its cue still exist. Keep the pane last.
    std::vector<std::shared_ptr<TSPresentationDocument>> documents;
    FakeEditorDataSource source;
    SettingsViewController pane;
};

TEST_F(SettingsViewControllerTest, OptionGroupsFollowTheScreensListAndItsCollaborators)
{
    using O = SportDataOptions;
    // One screen per row: the options it lists, whether a web relay controller is attached,
    // whether the screen offers a template menu, and the object names expected from top to bottom.
    struct Row {
        const char* name;
        QList<int> options;
        bool relay;
        bool templateMenu;
        QStringList expected;
    };
    // The rows show that a listed option is not enough by itself. Baseball lists five options but
    // yields four groups: hawkeye adds nothing because this pane has no radar connection
    // controller. Likewise horn needs the relay, and auxiliary needs the template menu.
    const Row rows[] = {
        {"horn without web relay shows nothing", {toInt(O::horn)}, false, false, {}},
        {"horn with web relay", {toInt(O::horn)}, true, false, {QStringLiteral("hornGroupView")}},
        {"auxiliary without a button shows nothing", {toInt(O::auxilary)}, false, false, {}},
        {"auxiliary with the template menu", {toInt(O::auxilary), toInt(O::timeout)}, false, true,
         {QStringLiteral("templateMenuButton"), QStringLiteral("timeOutSettingsView")}},
        {"baseball's order", {toInt(O::horn), toInt(O::innings), toInt(O::radar), toInt(O::hawkeye), toInt(O::statCrew)}, true, false,
         {QStringLiteral("hornGroupView"), QStringLiteral("inningsSettingsView"), QStringLiteral("radarSettingsView"),
          QStringLiteral("statCrewEnableView")}},
        {"totals and clock", {toInt(O::clockDuration), toInt(O::autoCalculateTotals)}, false, false,
         {QStringLiteral("clockSettingsView"), QStringLiteral("autoCalculateTotalsView")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh screen and pane for each row keep the groups of one row out of the next.
        FakeEditorDataSource screen;
        screen.options = row.options;
        screen.offerTemplateMenu = row.templateMenu;
        SettingsViewController settings;
        settings.setDataSource(&screen);
        WebRelayController relay;
        if (row.relay)
            settings.setWebRelayController(&relay);
        settings.view();
        // The names are gathered in layout order, so a group in the wrong place fails just as a
        // missing one does.
        QStringList names;
        QLayout* layout = settings.optionsStackView()->layout();
        for (int i = 0; i < layout->count(); ++i)
            names << layout->itemAt(i)->widget()->objectName();
        EXPECT_EQ(names, row.expected);
    }
}

// A group that is not listed never joins the stack, so the stack's own clean-up cannot be relied
// on to delete it. The test checks that such groups still die with the pane, and that listed ones
// do too.
TEST_F(SettingsViewControllerTest, TheGroupsTheScreenDoesNotListGoWithThePane)
{
    using O = SportDataOptions;
    // With the empty list all six groups checked below are unlisted; the other two lists each
    // place a different pair.
    const QList<QList<int>> lists = {{}, {toInt(O::horn), toInt(O::timeout)}, {toInt(O::innings), toInt(O::radar)}};
    for (const QList<int>& options : lists) {
        FakeEditorDataSource screen;
        screen.options = options;
        WebRelayController relay;
        // A QPointer turns null when its widget is destroyed, so it can be read after the pane is
        // gone, where a plain pointer would dangle.
        QList<QPointer<QWidget>> own;
        {
            SettingsViewController settings;
            settings.setDataSource(&screen);
            settings.setWebRelayController(&relay);
            settings.view();
            own = {settings.hornSettingsView(), settings.timeOutSettingsView(), settings.inningsSettingsView(),
                   settings.radarSettingsView(), settings.statCrewEnableView(), settings.autoCalculateTotalsView()};
            // Checked while the pane lives: a group that was null from the start would pass the
            // later check without proving anything.
            for (const QPointer<QWidget>& group : own)
                ASSERT_TRUE(group);
        }
        for (qsizetype i = 0; i < own.size(); ++i)
            EXPECT_FALSE(own[i]) << "group " << i << " of a pane with " << options.size() << " options";
    }
}

TEST_F(SettingsViewControllerTest, ConnectionPanelsJoinTheGroupsAndStayTheirControllers)
{
    using O = SportDataOptions;
    // The controllers are declared outside the inner block so that they outlive the pane, which is
    // what the checks at the end depend on.
    RabbitConnectionController radar{std::optional<HEURLComponents>()};
    MuscoController musco(bundle.filePath(QStringLiteral("MuscoCommands.xml")));
    WebRelayController relay;
    source.liveData = std::make_shared<LiveDataController>();
    // The order of this list is the order of the indexes below: horn 0, radar 1, live data 2,
    // musco 3.
    source.options = {toInt(O::horn), toInt(O::hawkeye), toInt(O::liveData), toInt(O::musco)};
    QPointer<QWidget> radarPanel;
    QPointer<QWidget> muscoPanel;
    QPointer<QWidget> relayPanel;
    {
        SettingsViewController settings;
        settings.setDataSource(&source);
        settings.setRadarConnectionController(&radar);
        settings.setMuscoConnectionController(&musco);
        settings.setWebRelayController(&relay);
        settings.view();
        // The radar's panel is the view of its connection view controller, whereas for musco and
        // the relay the connection view controller is itself the widget.
        radarPanel = radar.connectionViewController()->view();
        muscoPanel = musco.connectionViewController();
        relayPanel = relay.connectionViewController();
        ASSERT_TRUE(settings.liveDataSettingsController());
        EXPECT_EQ(settings.liveDataSettingsController()->dataSource(), source.liveData);
        QList<QWidget*> shown;
        QLayout* layout = settings.optionsStackView()->layout();
        for (int i = 0; i < layout->count(); ++i)
            shown << layout->itemAt(i)->widget();
        // Four and not five, because the relay's panel is nested in the horn group. The count is
        // asserted because the indexes that follow rely on it.
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0]->objectName(), QStringLiteral("hornGroupView"));
        EXPECT_EQ(shown[1], radarPanel.data());
        EXPECT_EQ(shown[2], settings.liveDataSettingsController()->view());
        EXPECT_EQ(shown[3], muscoPanel.data());
        // The relay's panel sits below the horn settings, shown only for a relay horn.
        EXPECT_EQ(relayPanel->parentWidget(), shown[0]);
        struct Row {
            const char* name;
            std::shared_ptr<TSCue> horn;
            bool relayShown;
        };
        const Row rows[] = {
            {"no horn", nullptr, false},
            {"web relay horn", std::make_shared<WebRelayCue>(), true},
            {"audio horn", std::make_shared<TSAudioCue>(), false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // The horn is changed directly in the record, so the pane has to be told to read it
            // again through updateHornButton.
            source.data->setHorn(row.horn);
            settings.updateHornButton();
            // isVisibleTo tells whether the panel would show if its ancestor did. isVisible would
            // be false throughout, as the pane is never put on screen.
            EXPECT_EQ(relayPanel->isVisibleTo(shown[0]), row.relayShown);
            EXPECT_TRUE(settings.hornSettingsView()->isVisibleTo(shown[0]));
        }
    }
    // The panels outlive the pane: they are their controllers'.
    ASSERT_TRUE(radarPanel);
    ASSERT_TRUE(muscoPanel);
    ASSERT_TRUE(relayPanel);
    // The panel must have been released from the pane's stack. Had it still been a child when the
    // stack was destroyed, Qt would have deleted it too.
    EXPECT_FALSE(radarPanel->parentWidget());
    EXPECT_EQ(musco.connectionViewController(), muscoPanel.data());
    EXPECT_EQ(relay.connectionViewController(), relayPanel.data());
}

// Every command has to return before it opens an alert or a file panel, which is why the dialog
// logs must stay empty.
TEST_F(SettingsViewControllerTest, WithoutDataSourceThePaneShowsNothingAndActionsDoNothing)
{
    SettingsViewController lonely;
    lonely.view();
    EXPECT_EQ(lonely.optionsStackView()->layout()->count(), 0);
    lonely.handleAddBuiltInHorn();
    lonely.removeHorn();
    lonely.resetToDefault();
    lonely.selectDocument();
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_TRUE(dialogs.openDirectories.isEmpty());
}

TEST_F(SettingsViewControllerTest, TemplateMenuCommandsReachThePane)
{
    source.options = {toInt(SportDataOptions::auxilary)};
    source.offerTemplateMenu = true;
    // The name is the first part of the defaults key, hence "Custom_scoreboardSlideIndex" below.
    source.name = QStringLiteral("Custom");
    auto cue = customCueWithSlides(1);
    pane.setRepresentedObject(cue);
    pane.view();
    auto* button = pane.optionsStackView()->findChild<QToolButton*>(QStringLiteral("templateMenuButton"));
    ASSERT_TRUE(button);
    // Triggering the action runs the menu's own connection to the pane, which a direct call to
    // addGeneratedTemplate would bypass.
    actionNamed(button->menu(), QStringLiteral("addGeneratedTemplate"))->trigger();
    // The new slide is appended to the single existing one, so it has index 1. That index is
    // stored as the scoreboard slide, and the label counts from one: "Scoreboard 2".
    EXPECT_EQ(cue->document()->allSlides().size(), 2);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("Custom_scoreboardSlideIndex")), 1);
    EXPECT_EQ(cue->document()->allSlides()[1]->label(), QStringLiteral("Scoreboard 2"));
}

TEST_F(SettingsViewControllerTest, AutoCalculateTotalsCheckboxReadsAndSetsTheRecord)
{
    source.options = {toInt(SportDataOptions::autoCalculateTotals)};
    // Set before the view is requested, so that the unchecked box is known to reflect the record.
    source.data->setAutoCalculateTotals(false);
    pane.view();
    auto* box = pane.autoCalculateTotalsView()->findChild<QCheckBox*>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Auto Calculate Totals"));
    box->click();
    // The click must reach the data source exactly once, with the new value, and end up in the
    // record.
    EXPECT_EQ(source.totals, (QList<bool>{true}));
    EXPECT_TRUE(source.data->autoCalculateTotals());
}

TEST_F(SettingsViewControllerTest, HornMenuIsRebuiltFromTheRecordOnEveryOpening)
{
    // This test goes from no horn to an audio horn and back. Each change saves once, which gives
    // the counts 1 and 2.
    QMenu* menu = hornMenu();
    EXPECT_EQ(actionNames(menu), (QStringList{"title", "handleAddWebRelay", "handleAddBuiltInHorn"}));
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Not Connected"));

    actionNamed(menu, QStringLiteral("handleAddBuiltInHorn"))->trigger();
    EXPECT_TRUE(std::dynamic_pointer_cast<TSAudioCue>(source.data->horn()));
    EXPECT_TRUE(pane.audioHornInUse());
    EXPECT_EQ(source.saves, 1);
    // The menu is rebuilt here because the check marks and the remove entry follow the record only
    // on an update. With a horn set, a separator and "removeHorn" are added at the end.
    menu = hornMenu();
    EXPECT_EQ(actionNames(menu), (QStringList{"title", "handleAddWebRelay", "handleAddBuiltInHorn", "-", "removeHorn"}));
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("handleAddBuiltInHorn"))->isChecked());
    EXPECT_FALSE(actionNamed(menu, QStringLiteral("handleAddWebRelay"))->isChecked());

    actionNamed(menu, QStringLiteral("removeHorn"))->trigger();
    EXPECT_FALSE(source.data->horn());
    EXPECT_FALSE(pane.audioHornInUse());
    EXPECT_EQ(source.saves, 2);
    EXPECT_EQ(actionNames(hornMenu()), (QStringList{"title", "handleAddWebRelay", "handleAddBuiltInHorn"}));
}

TEST_F(SettingsViewControllerTest, WebRelayHornGoesToTheRelayController)
{
    WebRelayController relay;
    pane.setWebRelayController(&relay);
    actionNamed(hornMenu(), QStringLiteral("handleAddWebRelay"))->trigger();
    auto cue = std::dynamic_pointer_cast<WebRelayCue>(source.data->horn());
    ASSERT_TRUE(cue);
    // Comparing shared pointers compares addresses: the relay must hold the very cue stored in the
    // record, not an equal one.
    EXPECT_EQ(relay.cue(), cue);
    EXPECT_EQ(source.saves, 1);
    EXPECT_TRUE(actionNamed(hornMenu(), QStringLiteral("handleAddWebRelay"))->isChecked());
    EXPECT_FALSE(actionNamed(hornMenu(), QStringLiteral("handleAddBuiltInHorn"))->isChecked());
}

// Starts from an audio horn so that clearing is visible. A command that comes with a null device
// must not leave the former horn in place.
TEST_F(SettingsViewControllerTest, CommandWithoutDeviceClearsTheHorn)
{
    pane.view();
    pane.handleAddBuiltInHorn();
    ASSERT_TRUE(source.data->horn());
    pane.handleAddCommModuleCue(nullptr, {{QStringLiteral("name"), QStringLiteral("relay")}});
    EXPECT_FALSE(source.data->horn());
    EXPECT_EQ(pane.hornOptionsButton()->text(), QStringLiteral("Not Connected"));
}

TEST_F(SettingsViewControllerTest, ChangingTheHornFileTakesThePathForAnAudioHornOnly)
{
    // A short silent WAV file.
    QByteArray wav;
    // Both helpers write the low byte first, as WAV requires, whatever the byte order of the
    // machine.
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    auto le16 = [&](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    // 9600 bytes at 96000 bytes a second make a tenth of a second of silence.
    const QByteArray samples(9600, '\0');
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 9600 samples bytes gives 9636.
    wav.append("RIFF"); le32(36 + samples.size()); wav.append("WAVEfmt "); le32(16); le16(1); le16(1);
    // One channel of 16 bits makes 2 bytes a frame, so the byte rate is 48000 times 2, or 96000.
    // These fields have to agree with one another for the file to be valid.
    le32(48000); le32(96000); le16(2); le16(16); wav.append("data"); le32(samples.size()); wav.append(samples);
    const QString sound = file(QStringLiteral("horn.wav"));
    ASSERT_TRUE(writeFile(sound, wav));

    dialogs.openAnswers = {sound};
    pane.changeHornAudioFile(); // no audio horn: nothing
    EXPECT_EQ(source.saves, 0);
    // The panel was opened even without an audio horn, so its file types and its starting folder
    // can be checked here; only the chosen path was dropped.
    EXPECT_EQ(dialogs.openExtensions.first(), (QStringList{"aif", "aiff", "wav", "m4a", "mp3"}));
    EXPECT_EQ(dialogs.openDirectories.first(), QDir::homePath() + QStringLiteral("/Music"));

    // Adding the horn accounts for the first save. The cancelled panel must leave the count at 1,
    // and the accepted file raises it to 2.
    pane.handleAddBuiltInHorn();
    dialogs.openAnswers = {QString()}; // cancelled
    pane.changeHornAudioFile();
    EXPECT_EQ(source.saves, 1);
    dialogs.openAnswers = {sound};
    pane.changeHornAudioFile();
    EXPECT_EQ(source.saves, 2);
    EXPECT_EQ(std::dynamic_pointer_cast<TSAudioCue>(source.data->horn())->displayName(), QStringLiteral("horn"));
}

TEST_F(SettingsViewControllerTest, TimeOutOverlayMenuMarksTheChosenSlideAndNoneStoresEmptyText)
{
    auto a = std::make_shared<TSDisplaySlide>();
    a->setLabel(QStringLiteral("Time Out"));
    auto b = std::make_shared<TSDisplaySlide>();
    b->setLabel(QStringLiteral("Sponsor"));
    source.overlays = {a, b};
    // The second overlay is chosen, so the check mark cannot be right merely by falling on the
    // first entry.
    source.data->setTimeOutOverlayUUID(b->UUID());
    pane.view();
    QMenu* menu = pane.timeOutOverlayButton()->menu();
    pane.menuNeedsUpdate(menu);
    // Indexes used below: 2 and 3 are the overlays in the source's order, and 5, after the second
    // separator, is the entry for none.
    ASSERT_EQ(actionNames(menu), (QStringList{"title", "-", "setTimeOutOverlay", "setTimeOutOverlay", "-", "setTimeOutOverlay"}));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Time Out Overlay"));
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("Time Out"));
    EXPECT_FALSE(menu->actions()[2]->isChecked());
    EXPECT_TRUE(menu->actions()[3]->isChecked());
    menu->actions()[2]->trigger();
    EXPECT_EQ(source.data->timeOutOverlayUUID(), std::optional<QString>(a->UUID()));
    menu->actions()[5]->trigger();
    // None stores a present but empty text. An optional without a value would not compare equal
    // here.
    EXPECT_EQ(source.data->timeOutOverlayUUID(), std::optional<QString>(QString()));
    // Choosing an overlay changes the record without asking the data source to save.
    EXPECT_EQ(source.saves, 0);
}

TEST_F(SettingsViewControllerTest, DefaultClockTimesPostTheTextAsTyped)
{
    source.options = {toInt(SportDataOptions::clockDuration)};
    pane.view();
    QList<TSNotification> posted;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSTimerSettingsDidChangeNotification"), nullptr, [&](const TSNotification& n) { posted << n; });
    QLineEdit start(QStringLiteral("12:00"));
    pane.updateDefaultStartTime(&start);
    // The leading space is deliberate: the notification must carry the text untouched, while the
    // clock still parses it as 30 seconds.
    QLineEdit end(QStringLiteral(" 0:30"));
    pane.updateDefaultEndTime(&end);
    ASSERT_EQ(posted.size(), 2);
    // The notification's object is the address of the game clock, and each post carries just the
    // key that changed, "fromTime" or "toTime".
    EXPECT_EQ(posted[0].object, source.game.get());
    EXPECT_EQ(posted[0].userInfo, (QVariantMap{{QStringLiteral("fromTime"), QStringLiteral("12:00")}}));
    EXPECT_EQ(posted[1].userInfo, (QVariantMap{{QStringLiteral("toTime"), QStringLiteral(" 0:30")}}));
    // 12:00 is 12 times 60, or 720 seconds.
    EXPECT_DOUBLE_EQ(source.game->fromTime(), 720.0);
    EXPECT_DOUBLE_EQ(source.game->toTime(), 30.0);
}

TEST_F(SettingsViewControllerTest, TimeOutDurationSetsTheClockAndResetsIt)
{
    source.options = {toInt(SportDataOptions::timeout)};
    pane.view();
    QStringList posted;
    // With an empty name the observer hears notifications of other names too, so the lambda keeps
    // those that begin with "TSTimer".
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(QString(), nullptr, [&](const TSNotification& n) {
        if (n.name.startsWith(QLatin1String("TSTimer")))
            posted << n.name;
    });
    pane.timeOutDuration()->setText(QStringLiteral("1:30"));
    pane.updateDefaultTimeOutDuration(pane.timeOutDuration());
    // 1:30 is 60 plus 30, or 90 seconds. Unlike the default clock times, this change announces a
    // reset and not a change of settings.
    EXPECT_DOUBLE_EQ(source.timeOut->fromTime(), 90.0);
    EXPECT_TRUE(posted.contains(QStringLiteral("TSTimerEventResetNotification")));
    EXPECT_FALSE(posted.contains(QStringLiteral("TSTimerSettingsDidChangeNotification")));
    // Emptying the field first shows that viewWillAppear fills it in again.
    pane.timeOutDuration()->clear();
    pane.viewWillAppear();
    EXPECT_FALSE(pane.timeOutDuration()->text().isEmpty());
    // The thumbnail may arrive later through the event loop, so it is awaited and not read
    // straight away.
    EXPECT_TRUE(waitFor([&] { return !pane.scoreBoardThumbnail().isNull(); }));
}

TEST_F(SettingsViewControllerTest, SlideSelectionChangeReloadsTheThumbnail)
{
    pane.view();
    // Loading the view may itself ask for thumbnails, so the test looks for an increase over this
    // count and not for a fixed number.
    const int before = source.thumbnails;
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSSportsSlideSelectionDidChange"));
    EXPECT_TRUE(waitFor([&] { return source.thumbnails > before; }));
}

TEST_F(SettingsViewControllerTest, EditDocumentAsksForTheScoreboardSlide)
{
    auto cue = SportsDocumentCue::cueForSportMode(TSSportMode::Basketball);
    pane.setRepresentedObject(cue);
    // The cue was given no document, so the stored 2 is expected to be passed on as it is, not
    // limited to a number of slides.
    TSUserDefaults::standardUserDefaults().setInteger(2, QStringLiteral("Basketball_scoreboardSlideIndex"));
    std::optional<TSNotification> posted;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEditSlidesDocument"), nullptr, [&](const TSNotification& n) { posted = n; });
    pane.editDocument();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->object, cue.get());
    EXPECT_EQ(posted->userInfo.value(QStringLiteral("type")), QVariant(qint64(0)));
    EXPECT_EQ(posted->userInfo.value(QStringLiteral("index")), QVariant(qint64(2)));
    // The object is only an address: the cue itself rides in the user info.
    EXPECT_EQ(posted->userInfo.value(QStringLiteral("cue")).value<std::shared_ptr<SportsDocumentCue>>(), cue);
    EXPECT_EQ(posted->userInfo.size(), 3);
}

TEST_F(SettingsViewControllerTest, ChoosingAFileInTheBundleSetsItWithoutCopying)
{
    const QString inside = file(QStringLiteral("Inside.tiv6"));
    ASSERT_TRUE(writeFile(inside, "inside"));
    dialogs.openAnswers = {inside};
    pane.selectDocument();
    EXPECT_EQ(dialogs.openDirectories, QStringList{bundle.path()});
    EXPECT_EQ(dialogs.openExtensions.first(), QStringList{"tiv6"});
    EXPECT_EQ(source.templates, QStringList{inside});
    EXPECT_TRUE(dialogs.alerts.empty());
    // The folder still holds a single file, so choosing a file already in the bundle made no
    // second copy.
    EXPECT_EQ(QDir(bundle.path()).entryList(QDir::Files), QStringList{"Inside.tiv6"});
}

TEST_F(SettingsViewControllerTest, ChoosingAFileFromElsewhereCopiesIt)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/Away.tiv6");
    ASSERT_TRUE(writeFile(outside, "away"));
    dialogs.openAnswers = {outside};
    pane.selectDocument();
    // The template set is the copy's path in the bundle, not the path that was chosen. The file
    // outside must remain, since it is copied and not moved.
    EXPECT_EQ(source.templates, QStringList{file(QStringLiteral("Away.tiv6"))});
    EXPECT_EQ(readFile(file(QStringLiteral("Away.tiv6"))), QByteArray("away"));
    EXPECT_EQ(readFile(outside), QByteArray("away"));
}

TEST_F(SettingsViewControllerTest, NameTakenInTheBundleAsksToRename)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/Taken.tiv6");
    ASSERT_TRUE(writeFile(outside, "new"));
    ASSERT_TRUE(writeFile(file(QStringLiteral("Taken.tiv6")), "old"));
    // alertAnswer is an index into the alert's buttons, 0 for Rename and 1 for Cancel. An empty
    // saveAnswer stands for a cancelled save panel.
    struct Row {
        const char* name;
        int alertAnswer;
        QString saveAnswer;
        bool set;
    };
    const Row rows[] = {
        {"alert cancelled", 1, QString(), false},
        {"save panel cancelled", 0, QString(), false},
        {"renamed", 0, file(QStringLiteral("Renamed.tiv6")), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The logs grow with each call, so they are emptied for every row; otherwise the check for
        // exactly one alert would fail from the second row on.
        dialogs.alerts.clear();
        dialogs.savePaths.clear();
        source.templates.clear();
        dialogs.openAnswers = {outside};
        dialogs.alertAnswers = {row.alertAnswer};
        dialogs.saveAnswers = {row.saveAnswer};
        pane.selectDocument();
        ASSERT_EQ(dialogs.alerts.size(), 1u);
        EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Taken.tiv6 already exists. Would you like to rename it?"));
        EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{"Rename", "Cancel"}));
        // Whatever the operator answers, the file already in the bundle keeps its content.
        EXPECT_EQ(readFile(file(QStringLiteral("Taken.tiv6"))), QByteArray("old"));
        if (row.set) {
            // The save panel starts from the taken name, and the copy goes to the path it returns.
            EXPECT_EQ(dialogs.savePaths, QStringList{file(QStringLiteral("Taken.tiv6"))});
            EXPECT_EQ(source.templates, QStringList{file(QStringLiteral("Renamed.tiv6"))});
            EXPECT_EQ(readFile(file(QStringLiteral("Renamed.tiv6"))), QByteArray("new"));
        } else {
            EXPECT_TRUE(source.templates.isEmpty());
        }
    }
}

TEST_F(SettingsViewControllerTest, CopyFailureShowsTheErrorAndKeepsTheTemplate)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/Away.tiv6");
    ASSERT_TRUE(writeFile(outside, "away"));
    // The destination folder does not exist, which makes the copy fail while the source file stays
    // readable.
    source.userData = bundle.path() + QStringLiteral("/no such bundle");
    dialogs.openAnswers = {outside};
    pane.selectDocument();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(source.templates.isEmpty());
}

TEST_F(SettingsViewControllerTest, ResetToDefaultReplacesTheBundlesCopyAfterConfirmation)
{
    const QString destination = file(QStringLiteral("Basketball.tiv6"));
    ASSERT_TRUE(writeFile(destination, "edited"));
    // Answer 1 is Cancel, the second button: the edited file must survive and no replacement may
    // be reported.
    dialogs.alertAnswers = {1};
    pane.resetToDefault();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Are you sure you want to reset the scoreboard template?"));
    EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("This will replace the current template with the standard default."));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(readFile(destination), QByteArray("edited"));
    EXPECT_TRUE(source.replaced.isEmpty());

    // No new answer is scripted for this call, and the expectations below need it to go ahead as
    // if OK had been pressed.
    pane.resetToDefault();
    EXPECT_EQ(readFile(destination), readFile(SportsController::defaultTemplatePath(TSSportMode::Basketball)));
    EXPECT_EQ(source.replaced, QStringList{destination});
}

TEST_F(SettingsViewControllerTest, ResetPrefersTheOperatorsOwnDefaultAndFindsDefaultsByMode)
{
    // A display name with a space finds the default through the sport mode.
    source.mode = TSSportMode::WaterPolo;
    source.name = QStringLiteral("Water Polo");
    pane.resetToDefault();
    // The copy is named after the display name, with its space, while the default it comes from is
    // looked up by mode.
    EXPECT_EQ(readFile(file(QStringLiteral("Water Polo.tiv6"))), readFile(SportsController::defaultTemplatePath(TSSportMode::WaterPolo)));

    ASSERT_TRUE(QDir().mkpath(SettingsViewController::userTemplateFolder()));
    const QString own = SettingsViewController::userTemplateFolder() + QStringLiteral("/Water Polo.tiv6");
    ASSERT_TRUE(writeFile(own, "house style"));
    pane.resetToDefault();
    // The operator's folder lies outside the bundle, so the file is removed by hand once the reset
    // has read it. Left behind, it would take precedence in later water polo resets.
    QFile::remove(own);
    EXPECT_EQ(readFile(file(QStringLiteral("Water Polo.tiv6"))), QByteArray("house style"));
    EXPECT_EQ(source.replaced.size(), 2);
}

TEST_F(SettingsViewControllerTest, GenerateTemplateFillsTheScoreboardSlideAtTheDocumentsAspect)
{
    source.name = QStringLiteral("Custom");
    auto cue = customCueWithSlides(3);
    pane.setRepresentedObject(cue);
    // Two shapes of 480 x 135 side by side cover 960 x 135, far wider than the document's 16:9, so
    // both the fitting and the scaling are put to work.
    SettingsViewController::setTemplateElementGenerator([](const QVariantMap&) {
        auto a = std::make_shared<TSShapeElement>();
        a->setBounds(QRectF(0, 0, 480, 135));
        auto b = std::make_shared<TSShapeElement>();
        b->setBounds(QRectF(480, 0, 480, 135));
        return QList<std::shared_ptr<TSShapeElement>>{a, b};
    });
    // Beyond the last slide: the last one.
    TSUserDefaults::standardUserDefaults().setInteger(7, QStringLiteral("Custom_scoreboardSlideIndex"));
    // Of three slides, the stored index 7 is brought down to 2, the last.
    auto target = cue->document()->allSlides()[2];
    // A shape is already on the slide, so a count of 2 afterwards proves that generating replaces
    // the content; adding to it would give 3.
    target->insertDisplayElements({std::make_shared<TSShapeElement>()}, TSIndexSet(0));
    pane.generateTemplate();
    ASSERT_EQ(target->displayElements().size(), 2);
    // The slide had no label, so it gets one counted from one: index 2 becomes "Scoreboard 3".
    EXPECT_EQ(target->label(), QStringLiteral("Scoreboard 3"));
    // 960 x 135 widened to 16:9 is 960 x 540, scaled by 2 to 1920 x 1080.
    auto first = std::dynamic_pointer_cast<TSShapeElement>(target->displayElements()[0]);
    auto second = std::dynamic_pointer_cast<TSShapeElement>(target->displayElements()[1]);
    // Doubling turns 480 x 135 into 960 x 270 and moves the second shape from x 480 to 960. The y
    // stays 0, so the height gained by fitting the aspect lies below the shapes, not around them.
    EXPECT_EQ(first->bounds(), QRectF(0, 0, 960, 270));
    EXPECT_EQ(second->bounds(), QRectF(960, 0, 960, 270));
    EXPECT_TRUE(cue->document()->allSlides()[0]->displayElements().isEmpty());

    // No elements: the slide is cleared; a labelled slide keeps its label.
    target->setLabel(QStringLiteral("Mine"));
    SettingsViewController::setTemplateElementGenerator({});
    pane.generateTemplate();
    EXPECT_TRUE(target->displayElements().isEmpty());
    EXPECT_EQ(target->label(), QStringLiteral("Mine"));
}

TEST_F(SettingsViewControllerTest, GenerateTemplateNeedsTheCustomSportsOpenDocument)
{
    auto other = SportsDocumentCue::cueForSportMode(TSSportMode::Basketball);
    // The document is borrowed from a temporary cue; the fixture's list keeps it open after that
    // cue is gone. This leaves the sport mode as the reason for refusal, not a missing document.
    other->setDocument(customCueWithSlides(1)->document());
    pane.setRepresentedObject(other);
    pane.generateTemplate();
    pane.addGeneratedTemplate();
    EXPECT_EQ(other->document()->allSlides().size(), 1);
    // Generating names an unlabelled slide, so an empty label shows that the slide was not
    // touched.
    EXPECT_TRUE(other->document()->allSlides()[0]->label().isEmpty());
    pane.setRepresentedObject(SportsDocumentCue::cueForSportMode(TSSportMode::CustomSport));
    pane.generateTemplate(); // no document: nothing
}

TEST_F(SettingsViewControllerTest, SoundHornAndSlideSelectorGoToTheScreen)
{
    pane.soundHorn();
    EXPECT_EQ(source.horns, QList<bool>{true});
    QWidget sender;
    pane.showSlideSelector(&sender);
    // The sender must be passed on as the same widget.
    EXPECT_EQ(source.selectorSenders, QList<QWidget*>{&sender});
}

// The radar and horn flags of the record: each box shows its flag when the
// pane appears, and a click sets it and saves the settings.
TEST_F(SettingsViewControllerTest, RadarAndHornCheckBoxesSetAndSaveTheirFlags)
{
    // Pointers to the record's getter and setter let one loop cover all three flags without a
    // branch for each.
    struct Row {
        const char* box;
        const char* title;
        bool (TSSportsDataC::*get)() const;
        void (TSSportsDataC::*set)(bool);
    };
    const Row rows[] = {{"showRadarCheckbox", "Show Radar", &TSSportsDataC::showRadar, &TSSportsDataC::setShowRadar},
                        {"holdSpeedCheckbox", "Hold Radar Speed", &TSSportsDataC::holdSpeed, &TSSportsDataC::setHoldSpeed},
                        {"showHornCheckbox", "Show Horn", &TSSportsDataC::showHorn, &TSSportsDataC::setShowHorn}};
    // The horn group appears only with a relay controller, and the horn check box has to be
    // visible for this test.
    WebRelayController relay;
    pane.setWebRelayController(&relay);
    source.options = {toInt(SportDataOptions::horn), toInt(SportDataOptions::radar)};
    QWidget* view = pane.view();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        auto* box = view->findChild<QCheckBox*>(QString::fromLatin1(row.box));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromLatin1(row.title));
        EXPECT_TRUE(box->isVisibleTo(view));
        // The count runs on from row to row, so each row compares with its own starting value.
        const int saves = source.saves;
        box->click();
        // The flag starts out false, so a single click has to turn it on and save once.
        EXPECT_TRUE(((*source.data).*row.get)());
        EXPECT_EQ(source.saves, saves + 1);
        ((*source.data).*row.set)(false);
        // The record was changed behind the pane's back; appearing must bring the box in line.
        // Unchecking it from code must not pass for a click, or merely showing the pane would
        // save.
        pane.viewWillAppear();
        EXPECT_FALSE(box->isChecked()) << "the box shows the record";
        EXPECT_EQ(source.saves, saves + 1) << "showing the record saves nothing";
    }
}

} // namespace
