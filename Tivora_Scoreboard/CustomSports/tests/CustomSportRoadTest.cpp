// The custom and Australian football screens in the whole program: reached
// from the sport chooser, the road of an operator's press on a panel built
// from the bundle's controls file to the score card, its file, a bound slide
// element and the engine's output frame, and the game kept over a restart.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "BaseballRoadSupport.h"
#include "CollectionViewController.h"
#include "CustomCollectionObject.h"
#include "CustomEditorViewController.h"
#include "CustomControlsDocument.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "CustomSportViewController.h"
#include "CustomTeamViewController.h"
#include "GameControlsViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "NumberDisplayController.h"
#include "TSScoreTextFieldView.h"
#include "SportEditorViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAPIToken.h"
#include "SportRoadSupport.h"
#include "TeamViewController.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"
#include "TivWindow.h"
#include "SportsDocumentCue.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"

namespace {

// Used twice: as the place of the element on the slide, and as the area of the output frame
// searched for changed pixels. Both must stay the same rectangle or the pixel checks look in the
// wrong place.
const QRect kShotsRect(120, 120, 420, 220);

// Builds a number control, with the type applied first so that the values set afterwards stand.
// The key is not set here; it follows from the title. A maximum of 0 would mean no limit.
std::shared_ptr<CustomControlDescription> numberControl(const QString& title, const QString& values, qint64 max)
{
    auto description = std::make_shared<CustomControlDescription>();
    description->applyControlType(CustomControlType::number);
    description->setTitle(title);
    description->setValues(values);
    description->setMax(max);
    return description;
}

// The settings' alerts of the test: the offers are kept with their answers
// still to give.
class OfferedAlerts : public SportsSettingsDialogs {
public:
    // A question that waits for its answer is answered at once with the first button, so no test
    // blocks on it.
    int runAlert(const QString&, const QString&, const QStringList&) override { return 0; }
    // Keeps the offer and returns without an answer, as an open sheet would. Messages pile up so
    // that a test can count the offers, while the button titles and the answer are those of the
    // latest one.
    void beginAlert(const QString& message, const QString&, const QStringList& buttons, std::function<void(int)> completion,
                    QWidget*) override
    {
        messages << message;
        titles = buttons;
        answer = std::move(completion);
    }
    QStringList messages;
    QStringList titles;
    // Empty until the first offer. Calling an empty std::function throws, so a test checks it
    // before giving the answer.
    std::function<void(int)> answer;
};

// Starts the whole program on a bundle and walks from the sport chooser to a custom screen.
// chooseCustom prepares the bundle, launches the program and clicks the tile; the other helpers
// add a control in Settings or read a value from a panel, from the card in memory or from the
// card's file. Questions asked by the settings go to the alerts object, installed for the length
// of the test.
class CustomSportRoadTest : public SportRoadTest {
protected:
    void SetUp() override
    {
        SportRoadTest::SetUp();
        SportsSettingsDialogs::setShared(&alerts);
    }
    void TearDown() override
    {
        // The base takes the test down first, while the alerts object is still installed. The
        // shared pointer is cleared afterwards because it points into this fixture, which is about
        // to be destroyed.
        SportRoadTest::TearDown();
        SportsSettingsDialogs::setShared(nullptr);
    }
    OfferedAlerts alerts;
    // The chooser's tile on the bundle; the custom screens have no home and
    // visitor panels, only a panel for each team of their controls file.
    CustomSportViewController* chooseCustom(const QString& tileName, const QString& bundleName,
                                            const std::shared_ptr<CustomControlsDocument>& controls = nullptr)
    {
        useBundle(bundleName);
        // A given controls file is written before the program starts, so that the screen finds it
        // on opening and builds its panels from it. Without one the screen starts from what it
        // makes or ships itself.
        if (controls) {
            TSError error;
            EXPECT_TRUE(controls->writeToURL(bundlePath + QStringLiteral("/Custom.sbcntrl"), CustomControlsDocumentType, &error))
                << qPrintable(error.localizedDescription());
        }
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        // There is no chooser when the program opens a sport screen straight away, as it does for
        // a bundle already used for a sport. The caller then gets nullptr.
        if (!delegate->sportSelectorWindow())
            return nullptr;
        auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(tileName);
        if (!tile)
            return nullptr;
        tile->click();
        // The cast also accepts a subclass, so the Australian football screen comes back through
        // this helper and is cast further by its test.
        auto* screen = dynamic_cast<CustomSportViewController*>(delegate->sportViewController());
        if (screen) {
            EXPECT_EQ(screen->view()->window(), delegate->window());
            for (CustomTeamViewController* panel : screen->teamViewControllers())
                EXPECT_TRUE(screen->view()->isAncestorOf(panel->view())) << panel->tag();
        }
        return screen;
    }
    // Settings ▸ Custom Controls, then the team controls' "Single" item of
    // the add menu; the team controls' editor, or null.
    static CustomEditorTeamViewController* addSingleTeamControl(CustomSportViewController* screen)
    {
        // This click opens Settings, so the helper must be called while Settings is closed. It
        // leaves Settings open for the caller to edit and close.
        screen->editSettingsButton()->click();
        SportEditorViewController* editor = screen->editorController();
        if (!editor)
            return nullptr;
        editor->selectRow(int(editor->tabs().indexOf(SettingsEditorType::Custom)));
        auto* page = dynamic_cast<CustomEditorViewController*>(editor->customEditorPage());
        if (!page || !screen->view()->isAncestorOf(page->view()))
            return nullptr;
        CustomEditorTeamViewController* teams = page->customTeamEditorController();
        QMenu* add = teams->pullDownMenuButton()->menu();
        if (!add)
            return nullptr;
        // Sends the signal that fills the menu without popping it up, so no open menu takes the
        // events that follow.
        emit add->aboutToShow();
        // The button's face, Single and Multiple.
        if (add->actions().size() < 3)
            return nullptr;
        add->actions()[1]->trigger();
        TSTestSupport::processEventsFor(5);
        return teams;
    }
    // Gives nullptr both for an index past the last control and for a control that is not a
    // number, so a test asserts the result before using it.
    static NumberDisplayController* number(CustomTeamViewController* panel, qsizetype index)
    {
        const auto controls = panel->controls();
        return index < controls.size() ? dynamic_cast<NumberDisplayController*>(controls[index]) : nullptr;
    }
    // The team counts from 0 here, while the names of slide elements count from 1: team 1 here is
    // the "2_" in "2_shots_on_goal". A missing team or key comes back as a readable text, which
    // then shows up in the failed comparison.
    static QString teamValue(const std::shared_ptr<CustomScoreCard>& card, qsizetype team, const QString& key)
    {
        if (!card || team >= card->teams().size())
            return QStringLiteral("<no team>");
        for (const auto& score : card->teams()[team]->scores())
            if (score->key() == key)
                return score->value();
        return QStringLiteral("<no score>");
    }
    // Reads the file again on each call, so a match proves that the score was written to disk and
    // not merely kept in memory. A file that cannot be read gives a null card.
    std::shared_ptr<CustomScoreCard> savedCustomCard() const
    {
        const TSXMLDocument document =
            TSXMLDocument::initWithContentsOfFile(bundlePath + QStringLiteral("/CustomScoreCard.xml"));
        return document.isNull() ? nullptr : CustomScoreCard::initWithTSXMLNode(document.rootElement());
    }
};

// Three teams, each with a "Shots on Goal" number that steps by 1 or 2 up to 99, and one game
// control, "Period", which runs from 1 to 4 and starts at 1.
std::shared_ptr<CustomControlsDocument> shotsDocument()
{
    auto document = std::make_shared<CustomControlsDocument>();
    document->setNumberOfTeams(3);
    document->setTeamControls({numberControl(QStringLiteral("Shots on Goal"), QStringLiteral("1,2"), 99)});
    auto period = std::make_shared<CustomControlDescription>();
    period->applyControlType(CustomControlType::number);
    period->setTitle(QStringLiteral("Period"));
    period->setMin(1);
    period->setMax(4);
    period->setInitial(1);
    document->setGameControls({period});
    return document;
}

} // namespace

// Starts with no controls file in the bundle: choosing the tile has to create it, with the default
// of two teams and no team controls.
TEST_F(CustomSportRoadTest, AFirstChoiceOfCustomMakesItsControlsFileAndTwoTeams)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Fresh.tivsb"));
    ASSERT_TRUE(screen) << "the Custom tile opens the custom screen";
    EXPECT_EQ(screen->sportMode(), TSSportMode::CustomSport);
    EXPECT_TRUE(QFileInfo::exists(bundlePath + QStringLiteral("/Custom.sbcntrl")));
    ASSERT_EQ(screen->teamViewControllers().size(), 2);
    EXPECT_EQ(screen->teamViewControllers()[0]->teamName(), QStringLiteral("Team 1"));
    EXPECT_TRUE(screen->teamViewControllers()[0]->controls().isEmpty());
    EXPECT_EQ(TSTestSupport::readFile(bundlePath + QStringLiteral("/_lastSportsMode")).trimmed(), QByteArray("88"));
}

// Follows one value through each place it must reach: the panel, the card in memory, the live
// element, the pixels of the output, the saved card, and a second start of the program. The last
// step changes it once more through the remote action.
TEST_F(CustomSportRoadTest, APanelPressReachesTheCardTheSlideAndTheOutputAndSurvivesARestart)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Road.tivsb"), shotsDocument());
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->teamViewControllers().size(), 3);
    ASSERT_EQ(screen->gamesViewControllers().size(), 1);

    const QString templatePath = bundlePath + QStringLiteral("/Custom Scoreboard.tiv6");
    TSPresentationDocument presentation;
    // The element's name is its binding: the team number counted from 1, an underscore and the
    // control's key. "2_shots_on_goal" therefore shows the second of the three teams.
    presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(
        baseballRoadSlide(QStringLiteral("2_shots_on_goal"), kShotsRect), 0);
    TSError error;
    ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
        << qPrintable(error.localizedDescription());
    screen->setScoreboardTemplatePath(templatePath);
    ASSERT_EQ(screen->templateSlides().size(), 1);
    QImage before;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            before = renderedFrame();
            QImage blank(before.size(), before.format());
            blank.fill(Qt::black);
            // Being live is not enough, since the first frames may still be black. The frame is
            // compared with a black one of the same size, and a changed pixel inside the rectangle
            // means the element has been drawn.
            return screen->isScoreboardLive() && pixelChange(before, blank, kShotsRect).inside > 0;
        },
        20000))
        << "the scoreboard slide is on the output";
    TSTestSupport::processEventsFor(100);
    // The frame is taken again after a short wait, so that later changes from the slide's first
    // appearance are not mistaken for the new score.
    before = renderedFrame();
    // The live slide is the screen's copy of the template's, bound to the card.
    ASSERT_TRUE(screen->currentSlide());
    auto text = std::dynamic_pointer_cast<TSTextElement>(screen->currentSlide()->displayElements().first());
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->dynamicProperties().isEmpty()) << "the element is bound by its name";
    EXPECT_EQ(text->text(), QStringLiteral("0")) << "the element shows team two's value, not its name";

    NumberDisplayController* shots = number(screen->teamViewControllers()[1], 0);
    ASSERT_TRUE(shots);
    ASSERT_EQ(shots->increaseButtons().size(), 2);
    // The buttons follow the increments "1,2", so index 1 adds 2 and index 0 adds 1: 2 + 2 + 1 is
    // 5.
    shots->increaseButtons()[1]->click();
    shots->increaseButtons()[1]->click();
    shots->increaseButtons()[0]->click();
    const auto card = screen->customScoreCard();
    EXPECT_EQ(teamValue(card, 1, QStringLiteral("shots_on_goal")), QStringLiteral("5"));
    // The first team has the same control, and its value must not move when the second team's
    // panel is pressed.
    EXPECT_EQ(teamValue(card, 0, QStringLiteral("shots_on_goal")), QStringLiteral("0"));
    EXPECT_EQ(shots->integerValue(), 5);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->text() == QLatin1String("5"); }, 3000))
        << "the element shows " << text->text().toStdString();
    EXPECT_TRUE(redrawn(before, {kShotsRect})) << "the element is drawn again on the output";
    // Read before quit(), so the card has to be saved after a press and not just when the program
    // ends.
    EXPECT_EQ(teamValue(savedCustomCard(), 1, QStringLiteral("shots_on_goal")), QStringLiteral("5"));
    screenshot("tivora-custom-screen.png");
    // Ends the first program. The screen and the panel controllers found in it are not used after
    // this; they are looked up again in the new one.
    quit();

    // The same bundle opens the custom screen again, the game as it was.
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    // No tile is clicked this time: the bundle remembers its last sport, so launching leads
    // straight to the screen.
    auto* again = dynamic_cast<CustomSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(again) << "the bundle last used for the custom sport opens its screen";
    ASSERT_EQ(again->teamViewControllers().size(), 3);
    EXPECT_EQ(teamValue(again->customScoreCard(), 1, QStringLiteral("shots_on_goal")), QStringLiteral("5"));
    ASSERT_TRUE(number(again->teamViewControllers()[1], 0));
    EXPECT_EQ(number(again->teamViewControllers()[1], 0)->integerValue(), 5);
    // The argument names the kind, the team counted from 0, the key and the amount. It adds 1 to
    // the 5 kept over the restart and answers with the new value as text.
    EXPECT_EQ(again->remoteAction(QStringLiteral("increment"), QStringLiteral("Team,1,shots_on_goal,1")), QStringLiteral("6"));
    EXPECT_EQ(teamValue(savedCustomCard(), 1, QStringLiteral("shots_on_goal")), QStringLiteral("6"));
}

// The score of this screen is worked out from goals and behinds, so its own buttons and field must
// be disabled as long as automatic totals are on, and work again when they are off.
TEST_F(CustomSportRoadTest, TheAustralianFootballTileCountsGoalsAndBehindsIntoTheScore)
{
    auto* screen = dynamic_cast<AFSportViewController*>(
        chooseCustom(QStringLiteral("AustralianFootballButton"), QStringLiteral("Footy.tivsb")));
    ASSERT_TRUE(screen) << "the Australian Football tile opens its screen";
    EXPECT_EQ(screen->sportMode(), TSSportMode::AustralianFootball);
    EXPECT_FALSE(QFileInfo::exists(bundlePath + QStringLiteral("/AustralianFootball.sbcntrl")))
        << "the shipped controls are used, not copied";
    ASSERT_EQ(screen->teamViewControllers().size(), 2);
    ASSERT_TRUE(std::dynamic_pointer_cast<AFScoreCard>(screen->customScoreCard()));
    CustomTeamViewController* home = screen->teamViewControllers()[0];
    NumberDisplayController* goals = number(home, 0);
    NumberDisplayController* behinds = number(home, 1);
    ASSERT_TRUE(goals && behinds);
    for (int press = 0; press < 3; ++press)
        goals->increaseButtons().first()->click();
    for (int press = 0; press < 4; ++press)
        behinds->increaseButtons().first()->click();
    const auto card = screen->customScoreCard();
    EXPECT_EQ(teamValue(card, 0, QStringLiteral("goals")), QStringLiteral("3"));
    EXPECT_EQ(teamValue(card, 0, QStringLiteral("behinds")), QStringLiteral("4"));
    // A goal counts 6 and a behind 1, so 3 goals and 4 behinds make 18 + 4 = 22.
    EXPECT_EQ(teamValue(card, 0, QStringLiteral("score")), QStringLiteral("22"));
    EXPECT_EQ(teamValue(card, 1, QStringLiteral("score")), QStringLiteral("0"));

    // The score's own steps and field do not act while the total is
    // computed: the screen shows it; with automatic totals off they act.
    NumberDisplayController* score = number(home, 2);
    ASSERT_TRUE(score);
    ASSERT_GE(score->increaseButtons().size(), 2) << "+1 and +6";
    // True if the field or at least one button takes input, so a false result means that all of
    // them are disabled. The lambda captures score by reference and therefore asks the controller
    // that score points to at the time of the call, also after it is fetched again below.
    const auto scoreTakesInput = [&] {
        bool any = score->representedObjectValueField()->isEnabled();
        for (QPushButton* button : score->increaseButtons() + score->decreaseButtons())
            any = any || button->isEnabled();
        return any;
    };
    EXPECT_FALSE(scoreTakesInput());
    EXPECT_FALSE(score->representedObjectValueField()->toolTip().isEmpty()) << "the field says why";
    QTest::mouseClick(score->representedObjectValueField(), Qt::LeftButton);
    EXPECT_FALSE(score->representedObjectValueField()->popOver()) << "a click opens no edit field";
    screen->setAutoCalculateTotals(false);
    TSTestSupport::processEventsFor(20);
    score = number(home, 2);
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->representedObjectValueField()->isEnabled());
    for (QPushButton* button : score->increaseButtons() + score->decreaseButtons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    // The last increase button is the +6, so the hand-made total is 22 + 6 = 28, while goals and
    // behinds stay as they were.
    score->increaseButtons().last()->click();
    EXPECT_EQ(teamValue(card, 0, QStringLiteral("score")), QStringLiteral("28")) << "+6 by hand";
    screen->setAutoCalculateTotals(true);
    TSTestSupport::processEventsFor(20);
    EXPECT_FALSE(scoreTakesInput());

    ASSERT_TRUE(screen->gameClock()) << "the game panel's clock is the game clock";
    // Waits for the text, because the clock's display may be filled in a moment after the screen
    // opens.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameClock()->currentTime() == QLatin1String("20:00"); }, 1000))
        << "the clock shows " << screen->gameClock()->currentTime().toStdString();
    screenshot("tivora-australian-football-screen.png");
}

// The operator's whole road: a new bundle, Custom, a team control added in
// Settings ▸ Custom Controls, a press on a team panel, the value on the
// slide, in the saved card and from the HTTP API, and all of it again after
// a restart; then Australian football's automatic totals.
TEST_F(CustomSportRoadTest, AControlAddedInTheEditorReachesTheSlideTheCardTheAPIAndARestart)
{
    // The API token lives in the system's keychain. The test uses a private one so that the user's
    // own is left alone, and skips where no Secret Service can run.
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service can run here";
    // The stored token is removed because the requests below are made with a port and a path alone
    // and carry none.
    ASSERT_TRUE(setKeychainToken(std::nullopt));
    TSAPITokenStore& store = TSAPITokenStore::sharedStore();
    bool loaded = false;
    // Connected before reload() so that the signal cannot be missed, and for a single delivery,
    // since the store is shared and lives longer than the local flag.
    QObject::connect(&store, &TSAPITokenStore::loaded, &store, [&] { loaded = true; }, Qt::SingleShotConnection);
    store.reload();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return loaded; }, 10000));
    // Set before chooseCustom starts the program, so that the network is already switched on when
    // it launches.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("networkIsEnabled"));

    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Editor.tivsb"));
    ASSERT_TRUE(screen);
    const QByteArray defaults = TSTestSupport::readFile(bundlePath + QStringLiteral("/Custom.sbcntrl"));
    EXPECT_TRUE(defaults.contains("numberOfTeams=\"2\" isGrouped=\"false\" groupedBy=\"2\"")) << defaults.constData();

    // Settings ▸ Custom Controls ▸ add "Single", title and increments typed in.
    CustomEditorTeamViewController* teams = addSingleTeamControl(screen);
    ASSERT_TRUE(teams);
    auto type = [](QLineEdit* field, const QString& text) {
        // In a lambda this assertion leaves the lambda and not the test. A missing field is
        // recorded as a failure, and the test goes on without typing.
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        TSTestSupport::processEventsFor(5);
    };
    type(teams->inspectorViewContainer()->findChild<QLineEdit*>(QStringLiteral("titleField")), QStringLiteral("Shots on Goal!"));
    type(teams->inspectorViewContainer()->findChild<QLineEdit*>(QStringLiteral("incrementsField")), QStringLiteral("1,2"));
    screenshot("tivora-custom-editor.png");
    // Closes Settings, which builds the new control into the panels. The controllers are looked up
    // after this click for that reason.
    screen->editSettingsButton()->click();

    ASSERT_EQ(screen->teamViewControllers().size(), 2);
    for (CustomTeamViewController* panel : screen->teamViewControllers()) {
        NumberDisplayController* shots = number(panel, 0);
        ASSERT_TRUE(shots) << panel->tag();
        ASSERT_EQ(shots->increaseButtons().size(), 2);
        EXPECT_EQ(shots->increaseButtons()[1]->text(), QStringLiteral("+2"));
        EXPECT_TRUE(screen->view()->isAncestorOf(shots->view()));
    }

    // The slide's element named after team 1's control.
    const QString templatePath = bundlePath + QStringLiteral("/Custom Scoreboard.tiv6");
    TSPresentationDocument presentation;
    // The name ends in an underscore because the exclamation mark of the title became one in the
    // key. Without it the element would match no control.
    presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(
        baseballRoadSlide(QStringLiteral("1_shots_on_goal_"), kShotsRect), 0);
    TSError error;
    ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error));
    screen->setScoreboardTemplatePath(templatePath);
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const auto slide = screen->currentSlide();
            // The order of the conditions matters: the slide and its first element are checked to
            // exist before they are read. The name tells the new template's slide from the one
            // shown before it, and the dynamic properties show that the element is already bound
            // to the card.
            return screen->isScoreboardLive() && slide && !slide->displayElements().isEmpty()
                   && slide->displayElements().first()->displayName() == QLatin1String("1_shots_on_goal_")
                   && std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().first())
                   && !std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().first())->dynamicProperties().isEmpty();
        },
        20000))
        << "the template's slide is live and bound";

    auto added = std::dynamic_pointer_cast<TSTextElement>(screen->currentSlide()->displayElements().first());
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->dynamicProperties().isEmpty()) << "the element is bound to the added control";
    // Index 1 is the +2 button, so a single press takes the first team from 0 to 2.
    number(screen->teamViewControllers()[0], 0)->increaseButtons()[1]->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return added->text() == QLatin1String("2"); }, 3000))
        << "the element shows " << added->text().toStdString();
    EXPECT_EQ(teamValue(screen->customScoreCard(), 0, QStringLiteral("shots_on_goal_")), QStringLiteral("2"));
    EXPECT_EQ(teamValue(savedCustomCard(), 0, QStringLiteral("shots_on_goal_")), QStringLiteral("2"));
    // The scores the API answers with: the card's values by team and key.
    auto apiValue = [&](const QString& key) {
        // The port is read from the current delegate on each call, because the program is started
        // again below and its server may then listen on another port.
        const auto listening = delegate->networkController() ? delegate->networkController()->listeningPort() : std::nullopt;
        if (!listening)
            return QStringLiteral("<no server>");
        const RawResponse response = httpGet(quint16(*listening), "/api/0/data/scores");
        if (response.status != 200)
            return QStringLiteral("<status %1>").arg(response.status);
        // toString gives the fallback when the key is absent and also when the value is not a
        // string, so the check covers the JSON type of the score too.
        return QJsonDocument::fromJson(response.body).object().value(key).toString(QStringLiteral("<missing>"));
    };
    // The API builds its own name from the team number and the control: "shots_on_goal_" of team 1
    // is "team1ShotsOnGoal", without the underscore at the end.
    EXPECT_EQ(apiValue(QStringLiteral("team1ShotsOnGoal")).toStdString(), "2");
    quit();

    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* again = dynamic_cast<CustomSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(again);
    ASSERT_EQ(again->teamViewControllers().size(), 2);
    ASSERT_TRUE(number(again->teamViewControllers()[0], 0));
    EXPECT_EQ(number(again->teamViewControllers()[0], 0)->integerValue(), 2);
    EXPECT_EQ(apiValue(QStringLiteral("team1ShotsOnGoal")).toStdString(), "2");
    quit();

    // Australian football with automatic totals: 3 goals and 4 behinds.
    reset();
    // Set again after reset() and before the next launch, because the last check of this test asks
    // the server once more.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("networkIsEnabled"));
    auto* footy = chooseCustom(QStringLiteral("AustralianFootballButton"), QStringLiteral("FootyAPI.tivsb"));
    ASSERT_TRUE(footy);
    NumberDisplayController* goals = number(footy->teamViewControllers()[0], 0);
    NumberDisplayController* behinds = number(footy->teamViewControllers()[0], 1);
    ASSERT_TRUE(goals && behinds && number(footy->teamViewControllers()[0], 2));
    for (int press = 0; press < 3; ++press)
        goals->increaseButtons().first()->click();
    for (int press = 0; press < 4; ++press)
        behinds->increaseButtons().first()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // The controller is fetched on each try instead of being kept, so the wait still holds
            // if the panel is rebuilt in the meantime. The total expected is 3 x 6 + 4 = 22.
            NumberDisplayController* shown = number(footy->teamViewControllers()[0], 2);
            return shown && shown->integerValue() == 22;
        },
        2000))
        << "the panel shows the total";
    EXPECT_EQ(apiValue(QStringLiteral("team1Score")).toStdString(), "22") << "the JSON";
}

// Settings ▸ Generate Template ▸ Add new Template: a second slide of the
// scoreboard document, labelled "Scoreboard 2", holds the elements made
// from the controls, named after the values they show.
TEST_F(CustomSportRoadTest, GenerateTemplateAddsASlideOfTheGeneratedElements)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Generated.tivsb"), shotsDocument());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->representedObject());
    const auto document = screen->representedObject()->document();
    ASSERT_TRUE(document);
    // The count before the click is kept, so the test does not depend on how many slides a fresh
    // scoreboard document starts with.
    const qsizetype before = document->allSlides().size();
    screen->editSettingsButton()->click();
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(editor);
    editor->selectRow(int(editor->tabs().indexOf(SettingsEditorType::Settings)));
    TSTestSupport::processEventsFor(5);
    QToolButton* button = nullptr;
    // The button is found by its text among all tool buttons of the screen, and must have a menu,
    // since its entries are what the test triggers.
    for (auto* candidate : screen->view()->findChildren<QToolButton*>())
        if (candidate->menu() && candidate->text() == QLatin1String("Generate Template"))
            button = candidate;
    ASSERT_TRUE(button) << "the settings pane offers Generate Template";
    QAction* add = nullptr;
    for (QAction* action : button->menu()->actions())
        if (action->text() == QLatin1String("Add new Template"))
            add = action;
    ASSERT_TRUE(add);
    const QList<QAction*> actions = button->menu()->actions();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                            [](QAction* action) { return action->text() == QLatin1String("Overwrite current Template"); }));
    add->trigger();
    TSTestSupport::processEventsFor(5);

    const auto slides = document->allSlides();
    ASSERT_EQ(slides.size(), before + 1);
    const auto slide = slides.last();
    // The label's number is the slide count after adding: with one slide before, the new one is
    // "Scoreboard 2".
    EXPECT_EQ(slide->label(), QStringLiteral("Scoreboard %1").arg(slides.size()));
    QStringList names;
    for (const auto& element : slide->displayElements())
        names << element->displayName();
    // Team elements carry the team's number, 1 to 3 here, and the value's key. The game control
    // "Period" also starts with "1_" although it belongs to no team.
    for (const char* name : {"1_name", "1_shots_on_goal", "2_name", "3_name", "3_shots_on_goal", "1_period"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name << " in " << names.join(QLatin1Char(',')).toStdString();
    // Widened to the document's aspect, inside its width.
    for (const auto& element : slide->displayElements()) {
        if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element)) {
            // The half unit allows for rounding when the elements are scaled to the document's
            // width. An element that is not a shape is left out of this check.
            EXPECT_LE(shape->bounds().right(), double(document->width()) + 0.5) << shape->displayName().toStdString();
        }
    }
    screen->editSettingsButton()->click();
}

// Settings ▸ Custom Controls gains a control; closing Settings offers a
// template of the new controls, and taking it puts the generated slide on the
// live output at once.
TEST_F(CustomSportRoadTest, ClosingSettingsAfterNewControlsOffersTheirTemplateOnTheOutput)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Offer.tivsb"));
    ASSERT_TRUE(screen);
    // The offered template has to replace a slide on the output, so the test first waits until one
    // is there to be replaced.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));

    // Nothing changed: closing Settings offers nothing.
    screen->editSettingsButton()->click();
    screen->editSettingsButton()->click();
    EXPECT_TRUE(alerts.messages.isEmpty());

    CustomEditorTeamViewController* teams = addSingleTeamControl(screen);
    ASSERT_TRUE(teams);
    QLineEdit* title = teams->inspectorViewContainer()->findChild<QLineEdit*>(QStringLiteral("titleField"));
    ASSERT_TRUE(title);
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Score"));
    // Return commits the title, and with it the key "score". The element names "1_score" and
    // "2_score" checked at the end come from that key.
    QTest::keyClick(title, Qt::Key_Return);
    TSTestSupport::processEventsFor(5);
    screen->editSettingsButton()->click();

    ASSERT_EQ(alerts.messages.size(), 1) << "closing Settings offers the template";
    EXPECT_EQ(alerts.titles.value(0), QStringLiteral("Overwrite current Template"));
    ASSERT_TRUE(alerts.answer);
    const auto shownBefore = screen->currentSlide();
    // Gives the kept answer with button 0, "Overwrite current Template". The slide shown before is
    // remembered first, so that the new one can be told from it.
    alerts.answer(0);
    TSTestSupport::processEventsFor(10);
    EXPECT_TRUE(screen->isScoreboardLive()) << "no Scoreboard toggling";
    ASSERT_NE(screen->currentSlide(), shownBefore) << "the generated slide is on the output at once";
    QStringList names;
    for (const auto& element : screen->currentSlide()->displayElements())
        names << element->storedDisplayName();
    for (const char* name : {"1_name", "1_score", "2_name", "2_score"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name << " in " << names.join(QLatin1Char(',')).toStdString();
}

// New controls, then Settings ▸ Generate Template ▸ Overwrite current
// Template: the template follows the controls, so closing Settings right
// after asks nothing; a control changed after that is asked about again.
TEST_F(CustomSportRoadTest, ClosingSettingsRightAfterGenerateTemplateAsksNothing)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Generated2.tivsb"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
    CustomEditorTeamViewController* teams = addSingleTeamControl(screen);
    ASSERT_TRUE(teams);
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(editor);
    // Goes to the Settings tab and returns the menu's overwrite entry, or null. Only a visible
    // button counts, so one on a page that is not showing is passed over.
    auto generateItem = [&]() -> QAction* {
        editor->selectRow(int(editor->tabs().indexOf(SettingsEditorType::Settings)));
        TSTestSupport::processEventsFor(5);
        for (auto* candidate : screen->view()->findChildren<QToolButton*>())
            if (candidate->menu() && candidate->text() == QLatin1String("Generate Template") && candidate->isVisible())
                for (QAction* action : candidate->menu()->actions())
                    if (action->text() == QLatin1String("Overwrite current Template"))
                        return action;
        return nullptr;
    };
    QAction* overwrite = generateItem();
    ASSERT_TRUE(overwrite) << "the settings pane offers Generate Template";
    // Overwriting brings the template up to date with the new control while Settings is still
    // open. That is why closing afterwards has nothing to offer, unlike in the test before.
    overwrite->trigger();
    TSTestSupport::processEventsFor(10);
    QStringList names;
    for (const auto& element : screen->currentSlide()->displayElements())
        names << element->storedDisplayName();
    EXPECT_TRUE(names.contains(QStringLiteral("1_name"))) << names.join(QLatin1Char(',')).toStdString();
    screen->editSettingsButton()->click();
    TSTestSupport::processEventsFor(10);
    EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(screen->needsToUpdate()) << "the screen was rebuilt for the new controls";

    // Changed again after generating: asked again.
    ASSERT_TRUE(addSingleTeamControl(screen));
    screen->editSettingsButton()->click();
    TSTestSupport::processEventsFor(10);
    EXPECT_EQ(alerts.messages.size(), 1) << "new controls since the template";
}

// Settings ▸ Custom Controls: a control added from the menu and one deleted
// with the Delete key are taken back and done again by the Edit menu's Undo
// and Redo, clicked in the open menu, and by Ctrl+Z.
TEST_F(CustomSportRoadTest, EditUndoAndRedoTakeBackControlsAddedAndDeletedInTheEditor)
{
    auto* screen = chooseCustom(QStringLiteral("CustomButton"), QStringLiteral("Undo.tivsb"));
    ASSERT_TRUE(screen);
    TivWindow* window = delegate->window();
    window->show();
    window->activateWindow();
    // Key presses and menu clicks act on the active window, so the test waits until the window
    // system has really activated it.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return QApplication::activeWindow() == window; }));
    QMenu* edit = nullptr;
    QAction* editItem = nullptr;
    // The Edit menu is recognised by the action named "undo" inside it and not by its title, so
    // the text shown in the menu bar does not matter.
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->menu()->findChild<QAction*>(QStringLiteral("undo"))) {
            edit = top->menu();
            editItem = top;
        }
    ASSERT_TRUE(edit);
    // Edit ▸ item, clicked as the operator does; false when it is greyed.
    auto choose = [&](const char* name) {
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editItem).center());
        if (!TSTestSupport::waitUntil([&] { return edit->isVisible(); }))
            return false;
        QAction* item = edit->findChild<QAction*>(QString::fromLatin1(name));
        const bool enabled = item && item->isEnabled();
        if (enabled)
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(item).center());
        else
            edit->hide();
        TSTestSupport::waitUntil([&] { return !edit->isVisible(); });
        return enabled;
    };

    CustomEditorTeamViewController* teams = addSingleTeamControl(screen);
    ASSERT_TRUE(teams);
    // controls() is an optional; a missing list counts as empty.
    const auto count = [&] { return teams->controls().value_or(CustomControlDescriptionList()).size(); };
    ASSERT_EQ(count(), 1);
    EXPECT_TRUE(choose("undo")) << "Edit > Undo is greyed after an added control";
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(choose("redo"));
    EXPECT_EQ(count(), 1);

    // The control clicked in the list and deleted; Ctrl+Z brings it back.
    CustomEditorCollectionView* list = teams->collectionView();
    ASSERT_TRUE(list && list->count() == 1);
    // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in
    // the viewport's coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(count(), 0);
    // The shortcut goes to the widget that has the focus, as a real key press would, or to the
    // window if none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(count(), 1) << "Ctrl+Z takes back the deleted control";
    // Redo repeats the deletion that Ctrl+Z took back, so the list ends up empty. This shows that
    // the menu and the shortcut work on the same undo history.
    EXPECT_TRUE(choose("redo"));
    EXPECT_EQ(count(), 0);
}
