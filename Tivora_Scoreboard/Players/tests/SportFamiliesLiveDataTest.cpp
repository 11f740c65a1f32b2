// Each of the Stat Crew reader's fixtures read through a real live data link,
// handed to the players module, and read back from the inspector's statistic
// fields and the records; then the players document saved and reopened.
#include "PlayersTestSupport.h"

#include "BaseballData.h"
#include "BasketballData.h"
#include "FootballData.h"
#include "InspectorTabViewController.h"
#include "LacrosseData.h"
#include "LiveDataController.h"
#include "LiveDataTestSupport.h"
#include "PlayerInspectorViewController.h"
#include "PlayerTabViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "SoccerData.h"
#include "TSTestSupport.h"
#include "TeamData.h"
#include "VolleyballData.h"

#include <QLineEdit>

using LiveDataTestSupport::SaveRecorder;
using LiveDataTestSupport::fixture;
using TSTestSupport::waitUntil;

namespace {

// Takes one sport through two stages. linkFixture() has to come first, as it creates the
// controllers that the other helpers use. saveAndReopen() then replaces the player controller and
// leaves module empty, so a test that calls shown() afterwards must build a new
// PlayerViewController. Teams and players fetched before the reopening belong to the old game and
// have to be looked up again.
class SportFamiliesLiveDataTest : public PlayersTest {
protected:
    void TearDown() override
    {
        // The views go before the controller they were built on, and the link is detached before
        // the base class removes the documents.
        module.reset();
        // Still null when linkFixture() failed before it reached the player controller.
        if (players)
            players->setLiveDataController(nullptr);
        PlayersTest::TearDown();
    }

    // Reads the fixture through the live data link and hands the game to a
    // players module of the sport, with its document at documentName.
    void linkFixture(TSSportMode mode, const char* name, const QString& documentName)
    {
        // The fixture is written to a real file because the link is given a URL to read from.
        gameFile = path(QStringLiteral("game.xml"));
        ASSERT_TRUE(TSTestSupport::writeFile(gameFile, fixture(name)));
        live = std::make_shared<LiveDataController>();
        live->setSaveDelegate(&saved);
        live->updateDataURL(QUrl::fromLocalFile(gameFile));
        // The import finishes some time after updateDataURL() returns. The prefix alone does not
        // prove success, so the text must also differ from the one for no update. Any other text
        // keeps the wait going until the limit, and the assertion then fails.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QString line = live->lastUpdateDateString();
                return line.startsWith(QStringLiteral("Last Update: ")) && line != LiveDataController::kNoUpdateText;
            },
            20000));
        ASSERT_TRUE(live->gameData());
        documentFile = path(documentName);
        players = std::make_shared<PlayerController>();
        // The document is expected to exist as soon as the path is set, so the sport is chosen
        // before that.
        players->setSportMode(mode);
        players->setDocumentFilePath(documentFile);
        ASSERT_TRUE(players->document());
        players->setLiveDataController(live);
        // Compares pointers: the document must hold the link's own game record, not an equal copy.
        ASSERT_EQ(players->document()->gameData(), live->gameData());
        module = std::make_unique<PlayerViewController>(players);
        // The result is not needed; asking for the view has it built before shown() searches it
        // for fields.
        module->view();
    }

    // Goes through players on every call, so after saveAndReopen() it answers from the reopened
    // document.
    std::shared_ptr<TeamData> team(const QString& id) const
    {
        const std::shared_ptr<GameData> game = players->document()->gameData();
        return game ? game->teamWithID(id) : nullptr;
    }
    // Accepts a null team, so a lookup can be written as player(team(...), ...) and a miss at
    // either step gives null. With duplicate ids the first player wins.
    static std::shared_ptr<PlayerData> player(const std::shared_ptr<TeamData>& team, const QString& id)
    {
        if (!team)
            return nullptr;
        for (const auto& member : team->players()) {
            if (member->id() == id)
                return member;
        }
        return nullptr;
    }

    // Selects the player in the list and answers the inspector's field of
    // the statistic.
    QString shown(const QString& teamID, const QString& playerID, const QString& key)
    {
        const std::shared_ptr<TeamData> owner = team(teamID);
        const std::shared_ptr<PlayerData> member = player(owner, playerID);
        // Misses are returned as text in angle brackets, so a failed comparison prints what was
        // missing. An unknown team ends here too, because player() answers null for it.
        if (!member)
            return QStringLiteral("<no player %1 of %2>").arg(playerID, teamID);
        module->playersListViewController()->setSelectedTeam(owner);
        module->playersListViewController()->setSelectedPlayer(member);
        PlayerTabViewController* tab =
            module->inspectorViewController()->tabController()->playerTabViewController();
        // Makes sure the selection reached the inspector. Without this check a field still filled
        // from an earlier selection could pass for this player's value.
        if (tab->player() != member)
            return QStringLiteral("<player not shown>");
        // The fields are found by object name, for example "stats.points_scored" for the key
        // points_scored.
        auto* field = tab->view()->findChild<QLineEdit*>(QStringLiteral("stats.") + key);
        return field ? field->text() : QStringLiteral("<no field %1>").arg(key);
    }

    // Saves the document, lets go of it and opens the file again.
    void saveAndReopen(TSSportMode mode)
    {
        // The module is built on the current controller, so it is dropped before that controller
        // is replaced.
        module.reset();
        // Detaching comes before saving, so the tests also rely on the document keeping its game
        // once the link is gone.
        players->setLiveDataController(nullptr);
        ASSERT_TRUE(players->document()->saveDocument());
        players->setDocument(nullptr);
        // The new controller gets no live link, so the values read from here on can come only from
        // the saved file.
        players = std::make_shared<PlayerController>();
        players->setSportMode(mode);
        players->setDocumentFilePath(documentFile);
        ASSERT_TRUE(players->document());
        ASSERT_TRUE(players->document()->gameData());
    }

    QString gameFile;
    // Kept so that saveAndReopen() opens the same path that linkFixture() used.
    QString documentFile;
    // Declared before live, which is given a plain pointer to it. Members are destroyed in reverse
    // order, so the delegate goes after the fixture's hold on the link.
    SaveRecorder saved;
    std::shared_ptr<LiveDataController> live;
    std::shared_ptr<PlayerController> players;
    std::unique_ptr<PlayerViewController> module;
};

// Follows a player's statistics from the fixture to the inspector, into the file and back, and
// checks that the team's total and the court slots are filled while the link is attached.
TEST_F(SportFamiliesLiveDataTest, BasketballFillsTheSlotsAndKeepsPlayerStatisticsThroughTheDocument)
{
    // A fatal assertion inside a helper ends only the helper. This wrapper ends the test as well,
    // which would otherwise go on with null controllers.
    ASSERT_NO_FATAL_FAILURE(
        linkFixture(TSSportMode::Basketball, "basketball.xml", QStringLiteral("BasketballPlayers.sbplyrs")));
    ASSERT_TRUE(std::dynamic_pointer_cast<BasketballGameData>(players->document()->gameData()));
    EXPECT_EQ(shown(QStringLiteral("NVS"), QStringLiteral("3"), QStringLiteral("field_goal_percentage")),
              QStringLiteral(".500"));
    EXPECT_EQ(shown(QStringLiteral("NVS"), QStringLiteral("3"), QStringLiteral("points_scored")),
              QStringLiteral("19"));
    const auto reyes = std::dynamic_pointer_cast<BasketballPlayer>(player(team(QStringLiteral("NVS")), QStringLiteral("3")));
    ASSERT_TRUE(reyes);
    EXPECT_TRUE(reyes->on_court());
    const auto nvs = std::dynamic_pointer_cast<BasketballTeamData>(team(QStringLiteral("NVS")));
    ASSERT_TRUE(nvs);
    // Checked first because the next line dereferences it.
    ASSERT_TRUE(nvs->first_player_on_court());
    EXPECT_EQ(nvs->first_player_on_court()->id(), QStringLiteral("3"));
    // The key path goes through the team's own statistics record: 58 is the team's figure, next to
    // 19 for the player above.
    EXPECT_EQ(nvs->stringForKey(QStringLiteral("stats.points_scored")), QStringLiteral("58"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Basketball));
    ASSERT_TRUE(std::dynamic_pointer_cast<BasketballGameData>(players->document()->gameData()));
    const auto reopened = team(QStringLiteral("NVS"));
    // The file has to bring back the sport's own classes, not just the general team and player
    // records.
    ASSERT_TRUE(std::dynamic_pointer_cast<BasketballTeamData>(reopened));
    ASSERT_TRUE(std::dynamic_pointer_cast<BasketballPlayer>(player(reopened, QStringLiteral("3"))));
    EXPECT_EQ(player(reopened, QStringLiteral("3"))->stringForKey(QStringLiteral("stats.field_goal_percentage")),
              QStringLiteral(".500"));
    // Team statistics and slots are held in memory only.
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("stats.points_scored")), QStringLiteral("0"));
    // saveAndReopen() dropped the old module, so a new one is needed to show that the inspector
    // also displays values that came from the file.
    module = std::make_unique<PlayerViewController>(players);
    module->view();
    EXPECT_EQ(shown(QStringLiteral("NVS"), QStringLiteral("3"), QStringLiteral("points_scored")),
              QStringLiteral("19"));
}

// Football keeps some team values as keys of the team itself, such as offensive_plays, and others
// under stats, such as passing_yards. After reopening, both kinds read "0", while the player's 25
// rushing yards are still there.
TEST_F(SportFamiliesLiveDataTest, FootballFillsTheTeamValuesAndPlayerStatistics)
{
    ASSERT_NO_FATAL_FAILURE(
        linkFixture(TSSportMode::Football, "football.xml", QStringLiteral("FootballPlayers.sbplyrs")));
    ASSERT_TRUE(std::dynamic_pointer_cast<FootballGameData>(players->document()->gameData()));
    const auto ecu = std::dynamic_pointer_cast<FootballTeamData>(team(QStringLiteral("ECU")));
    ASSERT_TRUE(ecu);
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("offensive_plays")), QStringLiteral("64"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("time_of_possession")), QStringLiteral("31:12"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("turnovers")), QStringLiteral("2"));
    EXPECT_EQ(shown(QStringLiteral("ECU"), QStringLiteral("12"), QStringLiteral("rushing_yards_gained")),
              QStringLiteral("25"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Football));
    const auto reopened = std::dynamic_pointer_cast<FootballTeamData>(team(QStringLiteral("ECU")));
    ASSERT_TRUE(reopened);
    // This was 64 before the save.
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("offensive_plays")), QStringLiteral("0"));
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("stats.passing_yards")), QStringLiteral("0"));
    EXPECT_EQ(player(reopened, QStringLiteral("12"))->stringForKey(QStringLiteral("stats.rushing_yards_gained")),
              QStringLiteral("25"));
}

// Reads a batting value of one player and a pitching value of another. The pitching value must
// survive the file, while the team's at_bats reads "0" afterwards.
TEST_F(SportFamiliesLiveDataTest, BaseballShowsTheSeasonValuesOverTheGamesOwn)
{
    ASSERT_NO_FATAL_FAILURE(
        linkFixture(TSSportMode::Baseball, "baseball.xml", QStringLiteral("BaseballPlayers.sbplyrs")));
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseballGameData>(players->document()->gameData()));
    EXPECT_EQ(shown(QStringLiteral("LKS"), QStringLiteral("7"), QStringLiteral("average")), QStringLiteral(".308"));
    // Values are compared as text, so "40.1" must arrive digit for digit.
    EXPECT_EQ(shown(QStringLiteral("LKS"), QStringLiteral("31"), QStringLiteral("innings_pitched")),
              QStringLiteral("40.1"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Baseball));
    const auto reopened = team(QStringLiteral("LKS"));
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseballTeamData>(reopened));
    EXPECT_EQ(player(reopened, QStringLiteral("31"))->stringForKey(QStringLiteral("stats.innings_pitched")), QStringLiteral("40.1"));
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("stats.at_bats")), QStringLiteral("0"));
}

// Differs from basketball, football and baseball in that the player's statistics are lost along
// with the team's. Goals read "2" while linked and "0" after reopening.
TEST_F(SportFamiliesLiveDataTest, LacrosseFillsTeamAndPlayerStatisticsWhichTheDocumentDoesNotKeep)
{
    ASSERT_NO_FATAL_FAILURE(
        linkFixture(TSSportMode::Lacrosse, "lacrosse.xml", QStringLiteral("LacrossePlayers.sbplyrs")));
    const auto sbu = team(QStringLiteral("SBU"));
    ASSERT_TRUE(std::dynamic_pointer_cast<LacrosseTeamData>(sbu));
    EXPECT_EQ(sbu->stringForKey(QStringLiteral("stats.shots")), QStringLiteral("38"));
    EXPECT_EQ(sbu->stringForKey(QStringLiteral("stats.powerplay_goals")), QStringLiteral("2"));
    EXPECT_EQ(shown(QStringLiteral("SBU"), QStringLiteral("7"), QStringLiteral("goals")), QStringLiteral("2"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Lacrosse));
    const auto reopened = team(QStringLiteral("SBU"));
    ASSERT_TRUE(std::dynamic_pointer_cast<LacrosseTeamData>(reopened));
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("stats.shots")), QStringLiteral("0"));
    // The player record itself is saved although its statistics are not, and the next line
    // dereferences it.
    ASSERT_TRUE(player(reopened, QStringLiteral("7")));
    EXPECT_EQ(player(reopened, QStringLiteral("7"))->stringForKey(QStringLiteral("stats.goals")), QStringLiteral("0"));
}

// Has the same outcome as lacrosse: 7 shots on goal for the team and 1 yellow card for the player
// while linked, and "0" for both after reopening.
TEST_F(SportFamiliesLiveDataTest, SoccerFillsTeamAndPlayerStatisticsWhichTheDocumentDoesNotKeep)
{
    ASSERT_NO_FATAL_FAILURE(linkFixture(TSSportMode::Soccer, "soccer.xml", QStringLiteral("SoccerPlayers.sbplyrs")));
    const auto rfc = team(QStringLiteral("RFC"));
    ASSERT_TRUE(std::dynamic_pointer_cast<SoccerTeamData>(rfc));
    EXPECT_EQ(rfc->stringForKey(QStringLiteral("stats.shots_on_goal")), QStringLiteral("7"));
    EXPECT_EQ(shown(QStringLiteral("RFC"), QStringLiteral("9"), QStringLiteral("yellow_cards")), QStringLiteral("1"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Soccer));
    const auto reopened = team(QStringLiteral("RFC"));
    ASSERT_TRUE(std::dynamic_pointer_cast<SoccerTeamData>(reopened));
    EXPECT_EQ(reopened->stringForKey(QStringLiteral("stats.shots_on_goal")), QStringLiteral("0"));
    ASSERT_TRUE(player(reopened, QStringLiteral("9")));
    EXPECT_EQ(player(reopened, QStringLiteral("9"))->stringForKey(QStringLiteral("stats.yellow_cards")), QStringLiteral("0"));
}

// Covers the slots, which are gone after reopening, and the player's block total, which is kept.
TEST_F(SportFamiliesLiveDataTest, VolleyballFillsTheSlotsWithTheLiberoAndShowsBlocks)
{
    ASSERT_NO_FATAL_FAILURE(
        linkFixture(TSSportMode::Volleyball, "volleyball.xml", QStringLiteral("VolleyballPlayers.sbplyrs")));
    const auto mvu = std::dynamic_pointer_cast<VolleyballTeamData>(team(QStringLiteral("MVU")));
    ASSERT_TRUE(mvu);
    // Slots count from zero. Both are checked before their ids are read: slot 0 holds player 12
    // and slot 1 the libero, player 7.
    ASSERT_TRUE(mvu->slot(0));
    ASSERT_TRUE(mvu->slot(1));
    EXPECT_EQ(mvu->slot(0)->id(), QStringLiteral("12"));
    EXPECT_EQ(mvu->slot(1)->id(), QStringLiteral("7"));
    EXPECT_TRUE(mvu->slot(1)->isLebero());
    EXPECT_EQ(shown(QStringLiteral("MVU"), QStringLiteral("12"), QStringLiteral("block_total")), QStringLiteral("4"));

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(TSSportMode::Volleyball));
    const auto reopened = std::dynamic_pointer_cast<VolleyballTeamData>(team(QStringLiteral("MVU")));
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened->slot(0)->id(), QStringLiteral("12")); // slots are memory only
    EXPECT_EQ(player(reopened, QStringLiteral("12"))->stringForKey(QStringLiteral("stats.block_total")), QStringLiteral("4"));
}

} // namespace
