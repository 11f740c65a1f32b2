// The baseball screen in the whole program: reached from the sport chooser,
// and the road of one All American 8000 frame from a pty line through the
// decoder and the screen to the score card, its file and the engine's
// output frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "AtBatViewController.h"
#include "BaseballBattingViewController.h"
#include "BaseballHitsViewController.h"
#include "BaseballInningViewController.h"
#include "BaseballScoreViewController.h"
#include "BaseballRoadSupport.h"
#include "BaseballSportViewController.h"
#include "BasketballRoadSupport.h"
#include "ButtonViewController.h"
#include "FakeWebRelay.h"
#include "RadarViewController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "TSSportsData.h"
#include "TSScoreTextFieldView.h"
#include "WebRelayController.h"
#include "WebRelaySettingsViewController.h"
#include "WebRelayViewController.h"
#include "NumberDisplayController.h"
#include "TSAppTestSupport.h"
#include "TSAttributedString.h"
#include "TSBaseballScoreCard.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSXMLDocument.h"

namespace {

// Where the test slide's text element sits. Pixel changes are counted inside and outside this
// rectangle, so the slide and the comparisons must use the same one.
const QRect kInningRect(160, 120, 480, 240);

// Waits until the bundle's first device has its line open.
bool firstLineOpens()
{
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    return TSTestSupport::waitUntil(
        [&] {
            const auto wrappers = manager->connectionWrappers();
            // The list may still be empty while the app starts, so that is checked before the
            // first wrapper is touched.
            return !wrappers.isEmpty() && wrappers.first()->isConnected();
        },
        20000);
}

// Each test prepares a bundle folder and the user data path first and creates the delegate
// afterwards, because the launch reads them. The delegate gets a pointer to the dialogs, so they
// are declared before it and outlive it.
class BaseballRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Stored before the delegate launches, so the launch finds the agreement already given.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void TearDown() override
    {
        // A test that stops at an early assertion may not have made a delegate yet. Otherwise the
        // app is told to terminate while it is still whole, and is destroyed after that.
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    static QImage renderedFrame()
    {
        // Draws a frame on demand, so a wait that calls this drives the output itself and compares
        // a newly drawn image on each try.
        TSRendererHelper::instance()->renderFrame();
        return TSRendererHelper::instance()->frameImage();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
};

} // namespace

// The bundle gets no _lastSportsMode file here, unlike in the other tests, so the launch shows the
// sport chooser and the screen has to be reached through its tile.
TEST_F(BaseballRoadTest, TheChooserOpensTheBaseballScreenWithItsPanels)
{
    // A bundle of its own, so the screen starts from a fresh card and saves it there.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Chooser.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    // Must come before the launch, which opens the screen's files from this folder.
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    ASSERT_TRUE(delegate->sportSelectorWindow());
    auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BaseballButton"));
    ASSERT_TRUE(tile);
    tile->click();
    // The cast gives null when another sport's screen was opened, so the assertion below checks
    // the kind of screen and not just that there is one.
    auto* screen = dynamic_cast<BaseballSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(screen) << "the Baseball tile opens the baseball screen";
    auto card = screen->baseballScoreCard();
    ASSERT_TRUE(card);
    QWidget* view = screen->view();
    EXPECT_EQ(view->window(), delegate->window()) << "the screen sits in the main window";
    for (SportsPanelController* panel : std::initializer_list<SportsPanelController*>{
             screen->inningViewController(), screen->hitsViewController(), screen->errorViewController(),
             screen->battingViewController(), screen->gameViewController()}) {
        ASSERT_TRUE(panel);
        // Being an ancestor proves the panel was laid out into the screen; a panel that was
        // created but not placed would fail here.
        EXPECT_TRUE(view->isAncestorOf(panel->view()));
    }
    // The operator clicks the panels.
    screen->inningViewController()->atBatViewController()->cell(1)->click();
    // Cell 1 stands for team two, since the card counts the sides from 0. This also sets up the
    // inning step below, which has to bring the side back to 0.
    EXPECT_EQ(card->teamOneOrTwo(), 1);
    // Set on the card directly, so that the new batter button has a count to clear: 2 becomes 0.
    card->setBalls(QStringLiteral("2"));
    screen->battingViewController()->newBatterController()->button()->click();
    EXPECT_EQ(card->balls(), QStringLiteral("0"));
    // One step takes the fresh card from inning 1 to 2 and, as a side effect, returns the at-bat
    // side from 1 to 0.
    screen->inningViewController()->inningController()->increaseButtons().first()->click();
    EXPECT_EQ(card->inning(), QStringLiteral("2"));
    EXPECT_EQ(card->teamOneOrTwo(), 0) << "a new inning starts with team one at bat";
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/BaseballScoreCard.xml"))) << "the inning step saves the card";

    // Lets pending layout and paint events run before and after the resize, so the grabbed picture
    // shows the settled screen. The picture is for looking at; no check depends on it.
    QTest::qWait(50);
    delegate->window()->resize(1280, 800);
    QTest::qWait(50);
    delegate->window()->grab().toImage().save(QDir::temp().filePath(QStringLiteral("tivora-baseball-screen.png")));
}

// Follows one frame through each stage in turn: bytes on the line, values on the card, the saved
// file, the drawn output and finally the locked controls. Every stage runs on events or timers, so
// each is waited for with a limit instead of being checked at once.
TEST_F(BaseballRoadTest, AControllerFrameReachesTheCardItsFileAndTheOutput)
{
    RoadPty pty;
    ASSERT_TRUE(pty.isOpen());
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Road.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    // With this file in the bundle the launch goes straight to the baseball screen, with no
    // chooser. It has to be written before the delegate launches.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "1"));
    // The device list names the slave end of the pseudo terminal as the serial line, so what the
    // test writes to the master end arrives as if from the console.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                         allAmerican8000DeviceList(pty.slavePath())));
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* screen = dynamic_cast<BaseballSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(screen) << "the baseball bundle opens the baseball screen";
    auto card = screen->baseballScoreCard();
    ASSERT_TRUE(card);
    const QString templatePath = bundle + QStringLiteral("/Baseball Scoreboard.tiv6");
    TSPresentationDocument presentation;
    ASSERT_TRUE(presentation.objectInGroupsAtIndex(0));
    // The element's name is what binds it to the card: named "inning", it shows the inning once
    // the screen takes the slide. Its own text starts as "0".
    presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(baseballRoadSlide(QStringLiteral("inning"), kInningRect), 0);
    TSError error;
    ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
        << qPrintable(error.localizedDescription());
    // The template is saved to disk first because the screen takes a path and loads the slides
    // from there.
    screen->setScoreboardTemplatePath(templatePath);
    ASSERT_EQ(screen->templateSlides().size(), 1);
    // The line must be open before the first byte is written, or the start of the frame could be
    // lost.
    ASSERT_TRUE(firstLineOpens()) << "the console's line opens";

    QImage before;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            before = renderedFrame();
            // A black image of the same size and format serves as the reference, so any pixel that
            // differs from it inside the rectangle means the text has been drawn.
            QImage blank(before.size(), before.format());
            blank.fill(Qt::black);
            return screen->isScoreboardLive() && pixelChange(before, blank, kInningRect).inside > 0;
        },
        20000))
        << "the scoreboard slide is on the output";
    // The first image that passes may still be followed by late drawing. Taking the reference
    // again after a pause keeps such drawing from being counted as a change made by the frame.
    TSTestSupport::processEventsFor(100);
    before = renderedFrame();

    // The 32 bytes go out in five pieces, four of 7 and a last one of 4, with events handled in
    // between. The receiving side therefore has to join partial reads into one frame.
    for (qsizetype at = 0; at < baseballRoadFrame().size(); at += 7) {
        ASSERT_TRUE(pty.write(baseballRoadFrame().mid(at, 7)));
        TSTestSupport::processEventsFor(5);
    }
    // The decoder hands each value of the frame to the screen on its own, in
    // turn: the test waits for all of them (under a slow run the last ones
    // come well after the first), then for the file that the values save.
    auto values = [&] {
        // The order here must match the expected list below. With the teams crossed, the frame's
        // team one (4 runs, 8 hits, 1 error) is read from the card's team two, and its team two (3
        // runs, 6 hits) from team one.
        return QStringList{card->inning(), card->teamTotal(QStringLiteral("teamOneHits")),
                           card->teamTotal(QStringLiteral("teamTwoRuns")), card->teamTotal(QStringLiteral("teamOneRuns")),
                           card->teamTotal(QStringLiteral("teamTwoHits")), card->teamTotal(QStringLiteral("teamTwoErrors"))};
    };
    // The controller's team one is team two.
    const QStringList expected{QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("4"),
                               QStringLiteral("3"), QStringLiteral("8"), QStringLiteral("1")};
    // The whole list is compared, so the wait ends only when all six values are right at the same
    // moment. On failure the message prints what the card held.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return values() == expected; }, 15000))
        << values().join(QLatin1Char(' ')).toStdString();
    // A separate card filled from the file alone, so a right value on the screen's own card cannot
    // hide a missing save. It lives outside the wait so that the failure message can still read
    // it.
    TSBaseballScoreCard savedCard;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // The file is read again on each try: it may not exist yet, or may still hold an
            // earlier state of the card. A null document just means trying again.
            const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundle + QStringLiteral("/BaseballScoreCard.xml"));
            if (saved.isNull())
                return false;
            savedCard.deserializeWithTSXMLNode(saved.rootElement());
            return savedCard.inning() == QLatin1String("7");
        },
        15000))
        << "the saved inning is " << savedCard.inning().toStdString();

    QImage after;
    PixelChange change;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            after = renderedFrame();
            // Keeps the counts of the last comparison, so the check after the wait looks at the
            // same frame in which the inning was seen to change.
            change = pixelChange(before, after, kInningRect);
            return change.inside > 0;
        },
        15000))
        << "the inning element is drawn again";
    EXPECT_EQ(change.outside, 0) << "nothing outside the inning element changes";

    // Device control is waited for on its own, because the disabled controls below depend on it
    // and it need not arrive together with the values.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isControlledByDevice(); }, 15000));
    AtBatViewController* atBat = screen->inningViewController()->atBatViewController();
    EXPECT_FALSE(atBat->cell(0)->isEnabled());
    EXPECT_FALSE(atBat->cell(1)->isEnabled());
    // Joins both lists of buttons, so neither stepping up nor stepping down can change the runs
    // while the console supplies them.
    for (QPushButton* button : screen->battingViewController()->runsController()->increaseButtons() +
                                   screen->battingViewController()->runsController()->decreaseButtons())
        EXPECT_FALSE(button->isEnabled());
}

namespace {
// The device list of a bundle: one Stalker radar gun on the serial path.
QByteArray stalkerDeviceList(const QString& path)
{
    // The path goes into an XML attribute, so characters such as & and quotes are escaped to keep
    // the document well formed.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                          "<devices><device deviceLabel=\"Radar Gun\" deviceID=\"0E3C7A52-1F4B-4D8A-9B6E-5A2C8D1F7E40\" "
                          "reconnect=\"1\"><TSProtocolParserStalker behavior=\"1\">"
                          "<TSSerialHardwareCommunicator interface=\"%1\" speed=\"9600\" dataBits=\"8\" parity=\"0\" "
                          "stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/></TSProtocolParserStalker></device></devices>\n")
        .arg(path.toHtmlEscaped())
        .toUtf8();
}

// A click on the check box's square, where a wide box still takes it.
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

QAction* menuItem(QMenu* menu, const QString& name)
{
    emit menu->aboutToShow(); // the pane rebuilds the menu as it opens
    // Matches the object name and not the visible text, so the search does not depend on the
    // language. Null is returned when no action has that name, and the caller asserts on it.
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}
} // namespace

// The operator turns the radar and the horn on in the sport's settings: the
// score panel shows the gun's speed and clears it, and its horn button
// sounds the horn chosen there (a web relay on this machine).
TEST_F(BaseballRoadTest, RadarAndHornTurnedOnInTheSettingsReachTheScorePanel)
{
    // Both ends of the road are played by the test: the pseudo terminal is the radar gun's line,
    // and a small local server is the web relay that records the requests it gets.
    RoadPty pty;
    ASSERT_TRUE(pty.isOpen());
    FakeWebRelay relay;
    ASSERT_TRUE(relay.server.isListening());
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Radar.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "1"));
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), stalkerDeviceList(pty.slavePath())));
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* screen = dynamic_cast<BaseballSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(firstLineOpens()) << "the gun's line opens";
    BaseballScoreViewController* score = screen->scoreViewController();
    ASSERT_TRUE(score);
    RadarViewController* radar = score->radarController();
    ButtonViewController* horn = score->hornController();
    ASSERT_TRUE(radar && horn);
    // Both panels exist from the start and are merely hidden. isHidden looks at the widget's own
    // flag, while isVisibleTo further down also takes the parents up to the screen into account.
    EXPECT_TRUE(radar->view()->isHidden()) << "no radar before the settings ask for it";
    EXPECT_TRUE(horn->view()->isHidden());

    // Settings: Show Radar, a web relay horn at the relay's address, Show Horn.
    screen->editSettingsButton()->click();
    SettingsViewController* pane = screen->editorController()->settingsEditorController();
    QWidget* settings = pane->view();
    auto* showRadar = settings->findChild<QCheckBox*>(QStringLiteral("showRadarCheckbox"));
    auto* showHorn = settings->findChild<QCheckBox*>(QStringLiteral("showHornCheckbox"));
    ASSERT_TRUE(showRadar && showHorn);
    EXPECT_TRUE(showRadar->isVisibleTo(settings) && showHorn->isVisibleTo(settings));
    // The box must start unticked, since a click toggles it and would otherwise turn the radar
    // off.
    EXPECT_FALSE(showRadar->isChecked());
    tick(showRadar);
    // The setting is expected right after the click, with no wait, while the panel that follows it
    // is given up to two seconds.
    ASSERT_TRUE(screen->sportsData()->showRadar());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !radar->view()->isHidden(); }, 2000)) << "the panel follows at once";
    // The horn's kind and address are set up before Show Horn is ticked, so the horn button has a
    // relay to sound once it appears.
    QAction* webRelay = menuItem(pane->hornOptionsButton()->menu(), QStringLiteral("handleAddWebRelay"));
    ASSERT_TRUE(webRelay);
    webRelay->trigger();
    WebRelayViewController* relayPanel = screen->webRelayController()->connectionViewController();
    // The address controller is asked for after this click, which opens its popover.
    relayPanel->settingsButton()->click();
    WebRelaySettingsViewController* address = relayPanel->settingsViewController();
    ASSERT_TRUE(address);
    address->host()->setText(QStringLiteral("127.0.0.1"));
    // The port is read from the running server, not fixed in the test.
    address->port()->setText(QString::number(relay.server.serverPort()));
    address->connectButton()->click();
    // The popover closing is taken as the sign that the address was accepted; ticking the horn box
    // waits for it.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !address->popOver(); }, 5000)) << "the address popover closes";
    tick(showHorn);
    ASSERT_TRUE(screen->sportsData()->showHorn());
    settings->grab().toImage().save(QDir::temp().filePath(QStringLiteral("tivora-baseball-settings.png")));
    // Pressed a second time to leave the settings. The file is read directly afterwards, so the
    // save has to be done by then.
    screen->editSettingsButton()->click();

    // Saved with the sport's settings.
    const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundle + QStringLiteral("/BaseballData.xml"));
    ASSERT_FALSE(saved.isNull());
    // A new object filled from the file alone: both flags can be true here only if the file or the
    // class's defaults say so, and not because the running screen holds them.
    TSSportsData savedSettings;
    savedSettings.deserializeWithTSXMLNode(saved.rootElement());
    EXPECT_TRUE(savedSettings.showRadar());
    EXPECT_TRUE(savedSettings.showHorn());

    // The gun measures 92.
    ASSERT_TRUE(pty.write(QByteArrayLiteral("092\r")));
    // The gun sends three digits and a carriage return; "092" has to appear as 92, without the
    // leading zero.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return radar->representedObjectValueField()->text() == QLatin1String("92"); },
                                         3000))
        << "the radar shows " << radar->representedObjectValueField()->text().toStdString();
    EXPECT_TRUE(radar->view()->isVisibleTo(screen->view()));
    QTest::mouseClick(radar->clearButton(), Qt::LeftButton);
    // Clearing leaves the value at 0 but shows a single space, so the field and the stored number
    // are checked separately.
    EXPECT_EQ(radar->representedObjectValueField()->text(), QStringLiteral(" "));
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("radar")), 0);

    // The horn button sounds the relay.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !horn->view()->isHidden(); }, 2000));
    EXPECT_TRUE(horn->view()->isVisibleTo(screen->view()));
    // Setting up the relay may already have caused requests. Only those from this count on are
    // searched: with 3 recorded so far, the search starts at index 3.
    const qsizetype before = relay.requests.size();
    QTest::mouseClick(horn->button(), Qt::LeftButton);
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // Other requests may arrive around the one wanted, so each new one is looked at. The
            // space that ends the text makes sure the query stops right after the state value.
            for (qsizetype i = before; i < relay.requests.size(); ++i)
                if (relay.requests[i].startsWith("GET /state.xml?relayState=2 "))
                    return true;
            return false;
        },
        5000))
        << "the relay is pulsed";
}
