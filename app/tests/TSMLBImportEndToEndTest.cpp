// The MLB import as a user reaches it: the baseball screen, Window > Players,
// the data source prompt's "Link to MLB URL..." and "Link to StatCrew URL...",
// against a local HTTPS stand-in of the stats service and box-score feed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BaseballData.h"
#include "DataPromptViewController.h"
#include "DatePickerViewController.h"
#include "FakeStatsService.h"
#include "InspectorTabViewController.h"
#include "LiveDataController.h"
#include "MLBDataImporter.h"
#include "MLBViewController.h"
#include "PlayerController.h"
#include "PlayerGroupViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerTabViewController.h"
#include "PlayerViewController.h"
#include "PlayerWindowController.h"
#include "PlayersDocument.h"
#include "PlayersListViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"
#include "URLBuilderViewController.h"

using TSTestSupport::waitUntil;

namespace {

// Visibility is judged relative to the panel, so hidden buttons with the same title are passed
// over even if the panel itself is not on screen. Returns null when no button matches.
QPushButton* buttonTitled(QWidget* panel, const QString& title)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == title && button->isVisibleTo(panel))
            return button;
    return nullptr;
}

// Setting the index from code does not emit activated(), which Qt keeps for a user's choice, so it
// is emitted by hand. A fatal failure here only leaves this helper; callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void choose(QComboBox* menu, const QString& title)
{
    const int index = menu->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    menu->setCurrentIndex(index);
    emit menu->activated(index);
}

// Keeps the team's own order, so comparing the result checks the order of the players as well as
// who is there.
QStringList ids(const std::shared_ptr<TeamData>& team)
{
    QStringList out;
    for (const auto& player : team->players())
        out << player->id();
    return out;
}

// Gives each test its own scripted dialogs and its own running stats service. The application
// delegate is created inside the test, after SetUp has written the defaults.
class MLBImportEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Documents an earlier test of this process left open stay out.
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        defaults.removeObjectForKey(PlayerWindowController::windowedKey);
        // The date picker is expected to open on this day; the first test checks for 04/07/2019
        // without touching the picker.
        defaults.setObject(QStringLiteral("2019-04-07"), QStringLiteral("LastDate"));
        FakeStatsService::trust();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // service. The second test repeats this start, serve and point sequence after stopping the
        // service.
        ASSERT_TRUE(service.start());
        service.serveImportFixtures();
        service.pointHostsHere();
    }
    ScriptedDialogs dialogs;
    FakeStatsService service;
};

TEST_F(MLBImportEndToEndTest, AGameOfTheServiceAndABoxScoreLinkReachThePlayersModule)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* baseball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BaseballButton"));
    ASSERT_TRUE(baseball);
    baseball->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->sportMode(), TSSportMode::Baseball);

    // Window > Players on a game without data: the prompt's options.
    delegate.validateMenuItems();
    // The menu items are validated just before this because triggering a disabled QAction does
    // nothing.
    delegate.action(QStringLiteral("openPlayers"))->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    DataPromptViewController* prompt = module->dataPromptViewController();
    ASSERT_TRUE(waitUntil([&] { return prompt->view()->isVisible(); }));
    // With no data yet, the prompt opens directly on its options. Later in this test, once there
    // is a document, it opens on the document selector instead.
    ASSERT_EQ(prompt->currentPanel(), prompt->optionsSelectorView());
    QPushButton* mlb = buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Link to MLB URL..."));
    ASSERT_TRUE(mlb);
    mlb->click();

    // Sport, club 147, the day 04/07/2019 and its listed game.
    MLBViewController* chooser = prompt->mlbSelector();
    ASSERT_EQ(prompt->currentPanel(), chooser->view());
    // The three menus are worked in order: sport, club, game. Each list is awaited until it holds
    // more than one entry before a title is looked up, since choose() fails on a title that is not
    // there yet.
    ASSERT_TRUE(waitUntil([&] { return chooser->sportsPopUpButton()->count() > 1; }, 10000));
    ASSERT_NO_FATAL_FAILURE(choose(chooser->sportsPopUpButton(), QStringLiteral("Major League Baseball")));
    ASSERT_TRUE(waitUntil([&] { return chooser->teamsPopUpButton()->count() > 1; }, 10000));
    ASSERT_NO_FATAL_FAILURE(choose(chooser->teamsPopUpButton(), QStringLiteral("Harbor Hawks")));
    ASSERT_TRUE(waitUntil([&] { return chooser->gamesPopUpButton()->count() > 1; }, 10000));
    EXPECT_EQ(MLBViewController::dateText(chooser->datePicker()->date().date()), QStringLiteral("04/07/2019"));
    ASSERT_NO_FATAL_FAILURE(choose(chooser->gamesPopUpButton(), QStringLiteral("Bears vs Hawks")));
    // The pictures saved to the temporary folder are for people to look at; no check reads them.
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-mlb-prompt-chooser.png")));
    ASSERT_TRUE(chooser->continueButton()->isEnabled());
    chooser->continueButton()->click();

    // The live feed is polled and both clubs' players reach the module.
    const std::shared_ptr<PlayerController> players = screen->playerController();
    // Looks the data up afresh on every call, because the document and its game data can appear or
    // change while the test waits. Gives null when there is no document or its data is not for
    // baseball, so waits test the result before using it.
    auto game = [&] {
        return std::dynamic_pointer_cast<BaseballGameData>(players->document() ? players->document()->gameData() : nullptr);
    };
    ASSERT_TRUE(waitUntil([&] { return game() && game()->teams().size() == 2; }, 15000));
    // At least one, not exactly one, since the feed is polled and may already have been asked for
    // again.
    EXPECT_GE(service.count(FakeStatsService::kLiveFeedTarget), 1);
    EXPECT_EQ(game()->teams()[0]->dataID(), QStringLiteral("147"));
    // The home club comes first, and the checks below rely on that: index 0 is club 147 and index
    // 1 is club 111.
    EXPECT_EQ(game()->teams()[0]->homeTeam(), 1);
    EXPECT_EQ(game()->teams()[1]->dataID(), QStringLiteral("111"));
    EXPECT_EQ(ids(game()->teams()[0]), (QStringList{"601", "602", "603"}));
    EXPECT_EQ(ids(game()->teams()[1]), (QStringList{"701", "702"}));
    PlayersListViewController* list = module->playersListViewController();
    // The list's team menu may fill later than the game data, so it gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return list->teamPopUpButton()->count() >= 2; }));
    EXPECT_EQ(list->teamPopUpButton()->itemText(0), QStringLiteral("Harbor Hawks"));
    EXPECT_EQ(list->teamPopUpButton()->itemText(1), QStringLiteral("Bayside Bears"));

    // A player's at-bats in the inspector.
    const std::shared_ptr<TeamData> home = game()->teams()[0];
    // The team is selected before one of its players, and the inspector must then hold that same
    // player.
    list->setSelectedTeam(home);
    list->setSelectedPlayer(home->players()[0]);
    PlayerTabViewController* tab = module->inspectorViewController()->tabController()->playerTabViewController();
    ASSERT_EQ(tab->player(), home->players()[0]);
    // The field is found by its object name, which is the dotted path of the value it shows.
    auto* atBats = tab->view()->findChild<QLineEdit*>(QStringLiteral("stats.at_bats"));
    ASSERT_TRUE(atBats);
    EXPECT_EQ(atBats->text(), QStringLiteral("3"));
    // Lets pending events run so that the picture shows the updated inspector.
    TSTestSupport::processEventsFor(50);
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-mlb-players.png")));

    // The second feed: at the next poll its departed player leaves, the new one is appended.
    service.switchToSecondFeed();
    // Asks for the data now instead of waiting for the next poll to come round.
    screen->liveDataController()->fetchLiveData();
    // Player 702 has gone, 701 keeps its place and 703 comes last. The club itself stays at index
    // 1.
    ASSERT_TRUE(waitUntil([&] { return ids(game()->teams()[1]) == QStringList{"701", "703"}; }, 10000));
    list->setSelectedTeam(game()->teams()[1]);
    // The model changing is not enough: the visible table must follow. The test for an empty list
    // comes first because first() needs an element, and row 1 is where the appended player
    // belongs.
    ASSERT_TRUE(waitUntil([&] {
        const QList<PlayerGroupViewController*> tables = list->groupTables();
        return !tables.isEmpty() && tables.first()->numberOfRows() == 2
               && tables.first()->cellText(QStringLiteral("playerLast"), 1) == QStringLiteral("Gray");
    }));

    // Then a box-score link through the URL builder's plain form.
    module->openPrompt();
    ASSERT_EQ(prompt->currentPanel(), prompt->documentSelectorView());
    // Keeping the open document leads on to the same options panel as before, now with the
    // baseball data from the MLB game in place.
    buttonTitled(prompt->documentSelectorView(), QStringLiteral("Use Existing Document"))->click();
    QPushButton* statCrew = buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Link to StatCrew URL..."));
    ASSERT_TRUE(statCrew);
    statCrew->click();
    URLBuilderViewController* builder = prompt->selectorViewController();
    ASSERT_EQ(prompt->currentPanel(), builder->view());
    EXPECT_FALSE(builder->showMLBOptions());
    // The address is built from the running service's own authority, so the link reaches the local
    // server.
    const QString boxScore = QStringLiteral("https://%1%2").arg(service.authority(), FakeStatsService::kBoxScorePath);
    builder->urlTextField()->setText(boxScore);
    builder->testButton()->click();
    // The link is tried first, and Enter is clicked only after the builder shows that the test
    // passed.
    ASSERT_TRUE(waitUntil([&] { return builder->look() == URLBuilderViewController::Look::Passed; }, 10000));
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-mlb-url-builder.png")));
    builder->enterButton()->click();
    // The live data keeps its baseball game data (made by the MLB game) and
    // reads the box score into it: its clubs join the game's teams.
    const std::shared_ptr<LiveDataController> live = screen->liveDataController();
    // Waits for both signs together: club 4102 has been read into the game data, and the data type
    // has changed to 2. The cast gives null if the data were not for baseball, which counts as not
    // ready.
    ASSERT_TRUE(waitUntil([&] {
        auto baseball = std::dynamic_pointer_cast<BaseballGameData>(live->gameData());
        return baseball && baseball->teamWithID(QStringLiteral("4102")) && live->dataType() == 2;
    }, 10000));
    EXPECT_EQ(live->gameData()->teamWithID(QStringLiteral("4102"))->team_name(), QStringLiteral("Oakdale Owls"));
    // The players document is checked apart from the live data, as it may receive the new club
    // later.
    ASSERT_TRUE(waitUntil([&] { return game() && game()->teamWithID(QStringLiteral("4102")); }))
        << "the players document follows";
    EXPECT_EQ(live->dataURL(), QUrl(boxScore));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("LastImportURL")), boxScore);
    // Live data is switched off before the application is told to terminate; the second test ends
    // in the same order.
    live->setDataEnabled(false);
    // As at quit: the screen saves, the engine and its display link stop.
    delegate.applicationWillTerminate();
}

// The chooser remembered a game; the service stops before Continue: the
// module says, above its empty lists, that the game's data cannot be
// fetched and why, and the line goes once the service answers again.
TEST_F(MLBImportEndToEndTest, AServiceThatStopsAfterTheChooserIsToldInThePlayersModule)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // These stored choices stand in for a visit to the chooser: sport 1, club 147 and the
    // fixture's game. They are written before the delegate is created.
    defaults.setObject(QStringLiteral("1"), QStringLiteral("SportID"));
    defaults.setObject(QStringLiteral("147"), QStringLiteral("TeamID"));
    defaults.setObject(FakeStatsService::kGamePk, QStringLiteral("GameID"));
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BaseballButton"))->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.validateMenuItems();
    delegate.action(QStringLiteral("openPlayers"))->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    DataPromptViewController* prompt = module->dataPromptViewController();
    ASSERT_TRUE(waitUntil([&] { return prompt->view()->isVisible(); }));
    buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Link to MLB URL..."))->click();
    MLBViewController* chooser = prompt->mlbSelector();
    // No menu is touched here, so Continue can only become enabled through the stored choices. The
    // service must still be running for this part.
    ASSERT_TRUE(waitUntil([&] { return chooser->continueButton()->isEnabled(); }, 15000)) << "the game is restored";
    QLabel* failure = module->liveDataFailureField();
    ASSERT_TRUE(failure);
    // The field exists from the start but is hidden, so its appearance later is a real change and
    // not its initial state.
    EXPECT_TRUE(failure->isHidden());

    // Stopping after the chooser is ready and before Continue makes the failure fall on fetching
    // the game's data, not on filling the menus.
    service.stop();
    chooser->continueButton()->click();
    ASSERT_TRUE(waitUntil([&] { return failure->isVisibleTo(module->view()); }, 15000))
        << "nothing in the module says why it stays empty";
    // The message must carry both what failed and the reason. The reason is matched without regard
    // to case, so only the word matters and not how it is written.
    EXPECT_TRUE(failure->text().contains(QStringLiteral("could not be fetched"))) << failure->text().toStdString();
    EXPECT_TRUE(failure->text().contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << failure->text().toStdString();
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-mlb-service-gone.png")));

    // Back: the next poll fills the module and the line goes.
    ASSERT_TRUE(service.start());
    service.serveImportFixtures();
    service.pointHostsHere();
    // Fetches at once, so the recovery does not depend on when the next poll is due. A successful
    // answer must hide the line again without the user doing anything.
    screen->liveDataController()->fetchLiveData();
    ASSERT_TRUE(waitUntil([&] { return failure->isHidden(); }, 15000));
    screen->liveDataController()->setDataEnabled(false);
    delegate.applicationWillTerminate();
}
} // namespace
