// MLB box scores applied to the baseball records: the reader's fixture, a
// save and reopen of the result, and the roster reconciliation.
#include "BaseballData.h"
#include "MLBData.h"
#include "MLBParserController.h"
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSTestPaths.h"

namespace {

// The callback stores its result in a local variable by reference, so it must have run by the time
// importDataFile() returns. The result is null if the callback was given null or was not called,
// which is why the caller asserts it before use.
std::shared_ptr<MLBData> readBoxScore(const char* name)
{
    std::shared_ptr<MLBData> data;
    MLBParserController().importDataFile(
        QUrl::fromLocalFile(QStringLiteral(MLBDATA_FIXTURES_DIR "/") + QLatin1String(name)),
        [&data](const std::shared_ptr<MLBData>& read) { data = read; });
    return data;
}

// The name is unlike both the box score's names and the default "First Last", so a test can tell
// whether a record was updated, left alone or newly made. Id "1" gives "Old Name1".
std::shared_ptr<BaseballPlayer> rosterPlayer(const QString& id)
{
    auto player = std::make_shared<BaseballPlayer>();
    player->setId(id);
    player->setFirst_name(QStringLiteral("Old"));
    player->setLast_name(QStringLiteral("Name") + id);
    return player;
}

QStringList mlbIds(const std::shared_ptr<TeamData>& team)
{
    QStringList result;
    for (const auto& player : team->players())
        result.append(player->id());
    return result;
}

// Returns the first match, or null. The result is the base type, so the tests read statistics
// through key paths such as "stats.win" and need no cast.
std::shared_ptr<PlayerData> mlbPlayerWithID(const std::shared_ptr<TeamData>& team, const QString& id)
{
    for (const auto& player : team->players()) {
        if (player->id() == id)
            return player;
    }
    return nullptr;
}

// A null id leaves the player's id unset, which is not the same input as setting an empty one.
std::shared_ptr<MLBPlayer> boxScorePlayer(const char* id)
{
    auto player = std::make_shared<MLBPlayer>();
    if (id)
        player->setPlayerID(QString::fromLatin1(id));
    return player;
}

} // namespace

class BaseballMLBMappingTest : public SportDataFileTest {
protected:
    // Reading a game back finds its record classes by the names in the XML, so they have to be
    // registered before a test does that.
    void SetUp() override { TSRegisterSportDataClasses(); }
};

// The game starts with one of the box score's two teams, so a single update covers both a match by
// id (4101) and a team that has to be added (4102).
TEST_F(BaseballMLBMappingTest, aBoxScoreReconcilesTheRosterAddsTeamsAndSurvivesASave)
{
    const std::shared_ptr<MLBData> boxScore = readBoxScore("boxscore_extra_innings.xml");
    ASSERT_TRUE(boxScore && boxScore->teams());

    auto game = std::make_shared<BaseballGameData>();
    auto riverton = std::make_shared<BaseballTeamData>();
    riverton->setDataID(QStringLiteral("4101"));
    riverton->setTeam_name(QStringLiteral("Our Hawks"));
    // One player who is in the box score and one who isn't, so the update has both a record to
    // keep and one to remove.
    riverton->setPlayers({rosterPlayer(QStringLiteral("660271")), rosterPlayer(QStringLiteral("1"))});
    game->setTeams({riverton});
    game->updateTeamsWithMLBGame(*boxScore);

    // Player 1 is gone, 660271 keeps the first place, and the three players new to the roster
    // follow.
    EXPECT_EQ(mlbIds(riverton), (QStringList{"660271", "592450", "605141", "611111"}));
    EXPECT_EQ(riverton->team_name(), QStringLiteral("Our Hawks")); // a matched team keeps its name and flag
    EXPECT_EQ(riverton->homeTeam(), 0);
    ASSERT_EQ(game->teams().size(), 2);
    const auto oakdale = game->teams().at(1);
    EXPECT_EQ(oakdale->dataID(), QStringLiteral("4102"));
    EXPECT_EQ(oakdale->team_name(), QStringLiteral("Oakdale Owls"));
    EXPECT_EQ(oakdale->homeTeam(), 1);
    // The added team has to be of the baseball class, not a plain TeamData, for its players to
    // carry baseball statistics.
    EXPECT_EQ(oakdale->className(), QStringLiteral("BaseballTeamData"));

    const auto williams = mlbPlayerWithID(riverton, QStringLiteral("605141"));
    ASSERT_TRUE(williams);
    EXPECT_EQ(williams->name(), QStringLiteral("Will Williams"));
    EXPECT_EQ(williams->stringForKey(QStringLiteral("stats.innings_pitched")), QStringLiteral("38.1")); // the season's
    EXPECT_EQ(williams->stringForKey(QStringLiteral("stats.number_of_pitches")), QStringLiteral("97"));
    EXPECT_EQ(williams->stringForKey(QStringLiteral("stats.strikes")), QStringLiteral("64"));
    EXPECT_EQ(williams->stringForKey(QStringLiteral("stats.win")), QStringLiteral("2"));
    const auto arakawa = mlbPlayerWithID(riverton, QStringLiteral("660271"));
    EXPECT_EQ(arakawa->stringForKey(QStringLiteral("stats.at_bats")), QStringLiteral("5"));
    // Unlike the team's name, a matched player's name is replaced: this record was "Old
    // Name660271" before the update.
    EXPECT_EQ(arakawa->name(), QStringLiteral("Kenji Arakawa"));
    // A box-score player without names keeps "First" "Last".
    const auto bell = mlbPlayerWithID(oakdale, QStringLiteral("700001"));
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->stringForKey(QStringLiteral("stats.on_base_plus_slugging")), QStringLiteral(".790"));
    EXPECT_EQ(bell->stringForKey(QStringLiteral("stats.cumulative_home_runs")), QStringLiteral("3"));

    // All of it survives writing and reading the game.
    const TSXMLElement root = writtenAndRead(game->tsXMLElement());
    const auto reread = BaseballGameData::initWithTSXMLNode(root);
    ASSERT_EQ(reread->teams().size(), 2);
    EXPECT_EQ(mlbIds(reread->teams().first()), (QStringList{"660271", "592450", "605141", "611111"}));
    EXPECT_EQ(reread->teams().at(1)->team_name(), QStringLiteral("Oakdale Owls"));
    const auto rereadWilliams = mlbPlayerWithID(reread->teams().first(), QStringLiteral("605141"));
    // The base pointer would also accept a plain player. The class name shows that the subclass
    // was restored, and with it the statistics read next.
    EXPECT_EQ(rereadWilliams->className(), QStringLiteral("BaseballPlayer"));
    EXPECT_EQ(rereadWilliams->stringForKey(QStringLiteral("stats.innings_pitched")), QStringLiteral("38.1"));
    EXPECT_EQ(rereadWilliams->stringForKey(QStringLiteral("stats.number_of_pitches")), QStringLiteral("97"));
}

TEST_F(BaseballMLBMappingTest, theRosterKeepsTheListedPlayersInOrderAndAddsTheNewOnes)
{
    struct Row {
        const char* name;
        QStringList roster;
        QList<const char*> boxScore; // nullptr: a player without id
        QStringList expected;        // "*": a new player with a random id
    };
    // In "order kept" the box score lists 7 before 5, yet the result is 5, 7: survivors stay in
    // roster order, and 6 is removed because the box score lacks it. In "one kept, one new" the
    // new player 4 goes behind the kept 3.
    const Row rows[] = {
        {"one kept, one new", {"1", "2", "3"}, {"3", "4"}, {"3", "4"}},
        {"order kept", {"5", "6", "7"}, {"7", "5"}, {"5", "7"}},
        {"twice in the roster", {"1", "1", "2"}, {"2"}, {"1", "2"}},
        {"twice in the box score", {}, {"8", "8"}, {"8", "8"}},
        {"no id", {"1"}, {nullptr}, {"*"}},
    };
    for (const Row& row : rows) {
        auto team = std::make_shared<BaseballTeamData>();
        QList<std::shared_ptr<PlayerData>> roster;
        for (const QString& id : row.roster)
            roster.append(rosterPlayer(id));
        team->setPlayers(roster);
        // This copy of the list shares the player records, so finding a player in it later means
        // the same object, not merely the same id.
        const auto kept = team->players();
        MLBTeam boxScoreTeam;
        QList<std::shared_ptr<MLBPlayer>> players;
        for (const char* id : row.boxScore)
            players.append(boxScorePlayer(id));
        boxScoreTeam.setPlayers(players);
        team->updateWithMLBTeam(boxScoreTeam);

        const QStringList result = mlbIds(team);
        // Stops on a wrong count, because the loop below reads both lists at the same index.
        ASSERT_EQ(result.size(), row.expected.size()) << row.name;
        for (qsizetype index = 0; index < result.size(); ++index) {
            // A random id can't be predicted, so only its length is compared.
            if (row.expected.at(index) == QLatin1String("*"))
                EXPECT_EQ(result.at(index).size(), 36) << row.name;
            else
                EXPECT_EQ(result.at(index), row.expected.at(index)) << row.name;
        }
        // Surviving players are the same records, updated in place.
        for (const auto& player : team->players()) {
            // The box-score players built here have no names, so a newly made record still shows
            // its default name.
            if (row.roster.contains(player->id()))
                EXPECT_TRUE(kept.contains(player)) << row.name;
            else
                EXPECT_EQ(player->name(), QStringLiteral("First Last")) << row.name;
        }
    }

    // A team id that names a plain team record adds a baseball team beside it;
    // a box-score team without an id is always a new team.
    BaseballGameData game;
    // The same id as the first box-score team, but of the base class: an id match alone is not
    // enough to reuse a record.
    auto plain = std::make_shared<TeamData>();
    plain->setDataID(QStringLiteral("4101"));
    game.setTeams({plain});
    MLBData boxScore;
    auto withID = std::make_shared<MLBTeam>();
    withID->setTeam_id(QStringLiteral("4101"));
    withID->setFname(QString());
    auto withoutID = std::make_shared<MLBTeam>();
    withoutID->setIsHomeTeam(true);
    boxScore.setTeams(QList<std::shared_ptr<MLBTeam>>{withID, withoutID});
    game.updateTeamsWithMLBGame(boxScore);
    // The plain record stays first, followed by one new team for each of the two box-score teams,
    // in box-score order.
    ASSERT_EQ(game.teams().size(), 3);
    EXPECT_EQ(game.teams().at(1)->dataID(), QStringLiteral("4101"));
    EXPECT_EQ(game.teams().at(1)->className(), QStringLiteral("BaseballTeamData"));
    EXPECT_EQ(game.teams().at(2)->homeTeam(), 1);
    // Without an id in the box score, the new team ends up with a generated one, again checked
    // only by length.
    EXPECT_EQ(game.teams().at(2)->dataID().size(), 36);
}
