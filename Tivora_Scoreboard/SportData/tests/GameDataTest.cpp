/*
 * Checks how plain game, team and player records are filled from a Stat Crew game, merged with
 * another game, and written to and read from XML. The small builders below make Stat Crew players
 * and teams, and sampleGame() joins them into a two-team feed that several tests use as it is or
 * alter first. Records are held by shared pointer, so a test can take a pointer before an update
 * and see the change through it. The fixture registers the record classes before each test,
 * because reading XML looks them up by name.
 */
#include "GameData.h"
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "StatCrewBasketball.h"
#include "TSDocument.h"

namespace {

// An empty optional means that the feed left the attribute out, which updates treat differently
// from a given text. The basketball class only serves as a concrete player: no basketball
// statistic is set.
std::shared_ptr<StatCrewPlayer> statCrewPlayer(std::optional<QString> number, std::optional<QString> name,
                                               std::optional<QString> position = std::nullopt)
{
    auto player = std::make_shared<StatCrewBasketballPlayer>();
    player->number = std::move(number);
    player->name = std::move(name);
    player->position = std::move(position);
    return player;
}

std::shared_ptr<StatCrewTeam> statCrewTeam(std::optional<QString> id, std::optional<QString> name, bool home,
                                           QList<std::shared_ptr<StatCrewPlayer>> players)
{
    auto team = std::make_shared<StatCrewTeam>();
    team->teamid = std::move(id);
    team->name = std::move(name);
    team->isHomeTeam = home;
    team->players = std::move(players);
    return team;
}

// The three names cover the forms a feed may use: "LAST, FIRST", several words without a comma,
// and a single word. Every call builds new teams and players, so a test can alter its copy without
// touching another one.
StatCrewGame sampleGame()
{
    StatCrewGame game;
    game.gameID = QStringLiteral("G17");
    game.teams = {
        statCrewTeam(QStringLiteral("HAW"), QStringLiteral("Hawks"), true,
                     {statCrewPlayer(QStringLiteral("07"), QStringLiteral("SMITH, JOHN"), QStringLiteral("G")),
                      statCrewPlayer(QStringLiteral("12"), QStringLiteral("mary ann lee"))}),
        statCrewTeam(QStringLiteral("OWL"), QStringLiteral("Owls"), false,
                     {statCrewPlayer(QStringLiteral("3"), QStringLiteral("MADONNA"))}),
    };
    return game;
}

// A record made directly, without a feed, for tests that need a certain flag or a team the feed
// doesn't know.
std::shared_ptr<TeamData> team(qint64 flag, const QString& name = QString())
{
    auto team = std::make_shared<TeamData>();
    team->setHomeTeam(flag);
    team->setTeam_name(name);
    return team;
}

class GameDataTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

// Home is the first team flagged exactly 1, and the visitor is the first team with any other flag.
// With flags 0, 1, 0, 1 that gives index 1 for home and 0 for the visitor; the later two teams are
// ignored.
TEST_F(GameDataTest, homeAndVisitorFollowTheFlag)
{
    struct Row {
        const char* name;
        QList<qint64> flags;
        int home; // index, -1 for none
        int visitor;
    };
    const Row rows[] = {
        {"no teams", {}, -1, -1},
        {"no team flagged 1", {0, 2}, -1, 0},
        {"all flagged 1", {1, 1}, 0, -1},
        {"flag 2 is a visitor", {2, 1}, 1, 0},
        {"first of each", {0, 1, 0, 1}, 1, 0},
    };
    for (const Row& row : rows) {
        GameData game;
        QList<std::shared_ptr<TeamData>> teams;
        for (qint64 flag : row.flags)
            teams.append(team(flag));
        game.setTeams(teams);
        // Compares pointers, so the game must return the very record it was given. The test for a
        // negative index comes first because at() must not be called with -1.
        EXPECT_EQ(game.home(), row.home < 0 ? nullptr : teams.at(row.home)) << row.name;
        EXPECT_EQ(game.visitor(), row.visitor < 0 ? nullptr : teams.at(row.visitor)) << row.name;
    }
}

TEST_F(GameDataTest, applyingAStatCrewGameFillsTeamsAndPlayers)
{
    GameData game;
    game.updateDataWithStatCrewGame(sampleGame());

    ASSERT_EQ(game.teams().size(), 2);
    // The feed's team id became the record's id, and the same text also serves as the team code
    // checked below.
    const auto hawks = game.teamWithID(QStringLiteral("HAW"));
    ASSERT_TRUE(hawks);
    EXPECT_EQ(hawks->homeTeam(), 1);
    EXPECT_EQ(hawks->team_name(), QStringLiteral("Hawks"));
    EXPECT_EQ(hawks->team_code(), QStringLiteral("HAW"));
    EXPECT_EQ(game.home(), hawks);
    EXPECT_EQ(game.visitor(), game.teamWithID(QStringLiteral("OWL")));
    // The key path goes through the computed visitor, so displays can address a team by its role
    // instead of its position in the list.
    EXPECT_EQ(game.stringForKey(QStringLiteral("visitor.team_name")), QStringLiteral("Owls"));

    ASSERT_EQ(hawks->players().size(), 2);
    const auto smith = hawks->players().at(0);
    // The id keeps the number as the feed wrote it, "07", while the number to show drops the
    // leading zero. Later updates match on the id.
    EXPECT_EQ(smith->id(), QStringLiteral("07"));
    EXPECT_EQ(smith->number(), QStringLiteral("7"));
    EXPECT_EQ(smith->position(), QStringLiteral("G"));
    // The comma marks the part before it as the last name, and capitals are reduced to the first
    // letter: "SMITH, JOHN" becomes John and Smith.
    EXPECT_EQ(smith->first_name(), QStringLiteral("John"));
    EXPECT_EQ(smith->last_name(), QStringLiteral("Smith"));
    EXPECT_EQ(smith->name(), QStringLiteral("John Smith"));
    // Without a comma the first two words become the first and last name, so "lee" is dropped from
    // "mary ann lee".
    EXPECT_EQ(hawks->players().at(1)->name(), QStringLiteral("Mary Ann"));
    // New players come from makePlayer(), then take the Stat Crew names.
    EXPECT_EQ(game.teamWithID(QStringLiteral("OWL"))->players().first()->name(), QStringLiteral("Madonna"));
}

TEST_F(GameDataTest, applyingTheSameGameAgainAddsNothing)
{
    StatCrewGame feed = sampleGame();
    // The serial feed may leave the team id out.
    feed.teams.append(statCrewTeam(std::nullopt, QStringLiteral("Guests"), false, {}));
    feed.teams.first()->isHomeTeam = true;
    // Together with the guests added above, the feed now has two visiting teams without an id and
    // one home team with one.
    feed.teams.at(1)->teamid = std::nullopt;
    // With neither number nor id to go by, a repeated update has to recognize this player in
    // another way or it would add her again on each pass.
    feed.teams.first()->players.append(statCrewPlayer(std::nullopt, QStringLiteral("DOE, JANE")));

    GameData game;
    game.updateDataWithStatCrewGame(feed);
    // The counts after the first pass are the reference. Two further passes follow, so growth on
    // any repeat would show.
    const qsizetype teams = game.teams().size();
    const qsizetype players = game.teams().first()->players().size();
    game.updateDataWithStatCrewGame(feed);
    game.updateDataWithStatCrewGame(feed);
    EXPECT_EQ(game.teams().size(), teams);
    // Three feed teams end up in two records.
    EXPECT_EQ(teams, 2); // the two visitors without id share the visitor team
    EXPECT_EQ(game.teams().first()->players().size(), players);
    EXPECT_EQ(players, 3); // the player without number is known by name
}

// Within one feed the later entry wins for the name, "Two" over "One", but its visitor flag does
// not replace the home flag set by the first.
TEST_F(GameDataTest, aSecondTeamWithTheSameIDUpdatesTheFirst)
{
    StatCrewGame feed;
    feed.teams = {statCrewTeam(QStringLiteral("T"), QStringLiteral("One"), true, {}),
                  statCrewTeam(QStringLiteral("T"), QStringLiteral("Two"), false, {})};
    GameData game;
    game.updateDataWithStatCrewGame(feed);
    ASSERT_EQ(game.teams().size(), 1);
    EXPECT_EQ(game.teams().first()->team_name(), QStringLiteral("Two"));
    EXPECT_EQ(game.teams().first()->homeTeam(), 1); // the home flag of an existing team stays
}

TEST_F(GameDataTest, updateFromMergesOnlyMatchingGamesTeamsAndPlayers)
{
    GameData document;
    document.updateDataWithStatCrewGame(sampleGame());
    // A team that exists only in the document, to show that a merge neither removes nor changes
    // what the other game doesn't have.
    auto extra = team(0, QStringLiteral("Local"));
    document.setTeams(document.teams() << extra);

    GameData imported;
    StatCrewGame later = sampleGame();
    later.teams.first()->name = QStringLiteral("Hawks United");
    later.teams.first()->players.first()->position = QStringLiteral("F");
    later.teams.first()->players.append(statCrewPlayer(QStringLiteral("99"), QStringLiteral("NEW, PLAYER")));
    // Both games come from a feed with the game id "G17", yet their dataIDs differ, so the first
    // merge below finds no match.
    imported.updateDataWithStatCrewGame(later);

    document.updateFrom(imported); // different dataIDs: nothing
    EXPECT_EQ(document.teamWithID(QStringLiteral("HAW"))->team_name(), QStringLiteral("Hawks"));

    // With equal dataIDs the same call now takes effect, and teams and players are in turn matched
    // by their own ids.
    imported.setDataID(document.dataID());
    document.updateFrom(imported);
    const auto hawks = document.teamWithID(QStringLiteral("HAW"));
    EXPECT_EQ(hawks->team_name(), QStringLiteral("Hawks United"));
    // The import has three Hawks players, but number 99 has no counterpart in the document and is
    // left out.
    EXPECT_EQ(hawks->players().size(), 2); // players are never added by a merge
    EXPECT_EQ(hawks->players().first()->position(), QStringLiteral("F"));
    // The two teams of the feed and the local one.
    EXPECT_EQ(document.teams().size(), 3);
    EXPECT_EQ(extra->team_name(), QStringLiteral("Local"));
}

TEST_F(GameDataTest, gameRoundTripsThroughAPrettyPrintedFile)
{
    GameData game;
    game.updateDataWithStatCrewGame(sampleGame());
    // Stat Crew updates leave this field alone, so it is set by hand to have a value for it in the
    // round trip.
    game.teams().first()->players().first()->setPhoto_file_path(QStringLiteral("a.png"));
    // Reading sets the names in key order, so a full name other than the two
    // names survives only while one of them is empty.
    game.teamWithID(QStringLiteral("OWL"))->players().first()->setFirst_name(QString());

    const TSXMLElement element = game.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.GameData"));
    // Simple values are written as attributes, so the list of teams is the game's only child
    // element.
    ASSERT_EQ(element.childElements().size(), 1);
    EXPECT_EQ(element.childElements().first().attributeForName(TSXMLNames::ivarName).stringValue(),
              QStringLiteral("teams"));
    const TSXMLElement teamElement = element.childElements().first().childElements().first();
    // Checks the order of the attributes as well as their names. The players are missing here
    // because they are written as a child list.
    EXPECT_EQ(attributeNames(teamElement), (QStringList{"dataID", "team_name", "team_code", "homeTeam"}));

    const auto read = GameData::initWithTSXMLNode(writtenAndRead(element));
    EXPECT_EQ(read->dataID(), game.dataID());
    ASSERT_EQ(read->teams().size(), game.teams().size());
    for (qsizetype t = 0; t < game.teams().size(); ++t) {
        const auto original = game.teams().at(t);
        const auto copy = read->teams().at(t);
        EXPECT_EQ(copy->dataID(), original->dataID());
        EXPECT_EQ(copy->team_name(), original->team_name());
        EXPECT_EQ(copy->team_code(), original->team_code());
        EXPECT_EQ(copy->homeTeam(), original->homeTeam());
        ASSERT_EQ(copy->players().size(), original->players().size());
        for (qsizetype p = 0; p < original->players().size(); ++p) {
            // Going through the record's own key list means that a property added to it later is
            // compared without a change to this test.
            for (const QString& key : original->players().at(p)->propertyKeys())
                EXPECT_EQ(copy->players().at(p)->valueForKey(key), original->players().at(p)->valueForKey(key))
                    << key.toStdString();
        }
    }
}

TEST_F(GameDataTest, readingSkipsCommentsAndKeepsDefaultsOfMissingAttributes)
{
    // One input with four irregularities: a comment between elements, a flag that is not a number,
    // a missing team name, and a player inside the list of teams. None of them stops the reading;
    // the flag becomes 0, the name stays empty and the player is skipped.
    const auto game = GameData::initWithTSXMLNode(parsed(QStringLiteral(
        "<Tivora_Scoreboard.GameData dataID=\"G\"><!-- kept by hand -->"
        "<array tsXMLIvarName=\"teams\"><Tivora_Scoreboard.TeamData dataID=\"T\" homeTeam=\"x\"/>"
        "<Tivora_Scoreboard.PlayerData dataID=\"not a team\"/></array></Tivora_Scoreboard.GameData>")));
    EXPECT_EQ(game->dataID(), QStringLiteral("G"));
    ASSERT_EQ(game->teams().size(), 1);
    EXPECT_EQ(game->teams().first()->dataID(), QStringLiteral("T"));
    EXPECT_EQ(game->teams().first()->homeTeam(), 0);
    EXPECT_TRUE(game->teams().first()->team_name().isEmpty());

    // A known class in the wrong list is skipped, but an element name that matches no class raises
    // an exception. The name is compared letter by letter, so its spelling here has to match the
    // one raised.
    EXPECT_EQ(raisedName([&] {
                  GameData::initWithTSXMLNode(parsed(QStringLiteral(
                      "<Tivora_Scoreboard.GameData><array tsXMLIvarName=\"teams\"><Unknown/></array>"
                      "</Tivora_Scoreboard.GameData>")));
              }),
              QStringLiteral("Invald Class Name"));
}

TEST_F(GameDataTest, theDocumentLinkReachesEveryRecordOfTheGame)
{
    GameData game;
    game.updateDataWithStatCrewGame(sampleGame());
    auto document = std::make_shared<TSDocument>();
    // The link is handed down to the records that exist at this moment, so the teams and players
    // have to be in place before the call.
    game.setDocument(document);
    EXPECT_EQ(game.document(), document);
    for (const auto& team : game.teams()) {
        EXPECT_EQ(team->document(), document);
        for (const auto& player : team->players()) {
            EXPECT_EQ(player->document(), document);
            EXPECT_EQ(player->stats()->document(), document);
        }
    }
    const auto later = team(0);
    game.setTeams(game.teams() << later);
    EXPECT_EQ(later->document(), nullptr); // whoever adds a record sets its link
    // This was the only owner of the document. The game's link turning null shows that records
    // refer to it without keeping it alive.
    document.reset();
    EXPECT_EQ(game.document(), nullptr);
}

TEST_F(GameDataTest, baseTeamMenuAndNewPlayers)
{
    EXPECT_EQ(TeamData::baseStatKeyGroups(), (StatKeyGroups{{QStringLiteral("Team"), {QStringLiteral("team_name")}}}));
    TeamData team;
    // The player is only made, not added to the team, and has a default name until an update
    // supplies one.
    const auto player = team.makePlayer();
    EXPECT_EQ(player->name(), QStringLiteral("First Last"));
    // The base game makes plain teams. A sport's game class overrides makeTeam(), as
    // VolleyballGameData does, so that updates create teams of its own kind.
    EXPECT_EQ(GameData().makeTeam()->className(), QStringLiteral("TeamData"));
}

} // namespace
