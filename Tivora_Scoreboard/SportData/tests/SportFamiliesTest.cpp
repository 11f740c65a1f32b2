// The six sport families: their classes by sport mode, key lists, defaults,
// storage of player statistics and the statistic menus.
#include "BaseballData.h"
#include "BasketballData.h"
#include "FootballData.h"
#include "LacrosseData.h"
#include "SoccerData.h"
#include "SportDataClasses.h"
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSBundle.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSXMLClassRegistry.h"
#include "VolleyballData.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <functional>

namespace {

// One sport's expected classes, key counts and menus. keyCount is the size of propertyKeys, while
// statisticCount counts the key table without dataID, so the two differ where a statistic is
// reachable by key but not listed. Football has 84 keys, thus 83 listed statistics, against 92 in
// the table; volleyball has 19 in both.
struct FamilyRow {
    const char* sport;
    TSSportMode mode;
    const char* statCrewRoot;
    const char* game;
    const char* team;
    const char* player;
    const char* stats;
    int keyCount; // "dataID" included
    int statisticCount;
    // True where a player's listed statistics go into its XML and its archive. Where it is false,
    // reading a player gives new statistics at zero.
    bool statsStoredWithPlayer;
    // The menus are held as functions, so they are built when a test asks for them and not when
    // the table is made.
    std::function<StatKeyGroups()> teamGroups;
    std::function<StatKeyGroups()> playerGroups; // empty for lacrosse
};

const QList<FamilyRow>& families()
{
    // The table is built on the first call and shared by the tests, which get a const reference to
    // it.
    static const QList<FamilyRow> rows = {
        {"lacrosse", TSSportMode::Lacrosse, "lcgame", "LacrosseGameData", "LacrosseTeamData", "LacrossePlayer",
         "LacrosseStats", 47, 46, false, [] { return LacrosseStats::liveDataMenuKeys(); }, {}},
        {"basketball", TSSportMode::Basketball, "bbgame", "BasketballGameData", "BasketballTeamData",
         "BasketballPlayer", "BasketballStats", 24, 23, true, [] { return BasketballStats::liveDataMenuKeys(); },
         [] { return BasketballStats::playerMenuKeys(); }},
        {"football", TSSportMode::Football, "fbgame", "FootballGameData", "FootballTeamData", "FootballPlayer",
         "FootballStats", 84, 92, true, [] { return footballTeamStatKeyGroups(); },
         [] { return footballPlayerStatKeyGroups(); }},
        {"baseball", TSSportMode::Baseball, "bsgame", "BaseballGameData", "BaseballTeamData", "BaseballPlayer",
         "BaseballStats", 54, 90, true, [] { return baseballTeamStatKeyGroups(); },
         [] { return baseballPlayerStatKeyGroups(); }},
        {"soccer", TSSportMode::Soccer, "sogame", "SoccerGameData", "SoccerTeamData", "SoccerPlayer", "SoccerStats",
         32, 34, false, [] { return soccerTeamStatKeyGroups(); }, [] { return soccerPlayerStatKeyGroups(); }},
        {"volleyball", TSSportMode::Volleyball, "vbgame", "VolleyballGameData", "VolleyballTeamData",
         "VolleyballPlayer", "VolleyballStats", 20, 19, true, [] { return volleyballTeamStatKeyGroups(); },
         [] { return volleyballPlayerStatKeyGroups(); }},
    };
    return rows;
}

// Every statistic of a statistics record, listed or not.
QStringList allStatistics(const RootData& stats)
{
    // The key table is used because propertyKeys leaves out statistics that are not stored.
    QStringList keys = stats.keyTable().keys();
    // dataID is an identity and not a statistic. Left in, it would fail the zero checks and be
    // overwritten when the values are filled.
    keys.removeAll(QStringLiteral("dataID"));
    return keys;
}

// Returns the keys whose text is not the given value, so an empty result means that the whole
// record matches.
QStringList statisticValues(const RootData& stats, const QString& value)
{
    QStringList differing;
    for (const QString& key : allStatistics(stats)) {
        if (stats.stringForKey(key) != value)
            differing.append(key);
    }
    return differing;
}

// Gives every statistic a value of its own ("v:<key>").
void fillStatistics(RootData& stats)
{
    // Distinct texts reveal a value that lands under the wrong key: at_bats, for example, holds
    // "v:at_bats" and nothing else does.
    for (const QString& key : allStatistics(stats))
        stats.setValueForKey(key, QStringLiteral("v:") + key);
}

// A team's statistics record, whatever the family's class.
std::shared_ptr<RootData> teamStats(const TeamData& team)
{
    // The base class gives access by key, so the value arrives as a variant around an object. The
    // cast gives null if that object is not a RootData, and the callers assert on it before they
    // dereference it.
    return std::dynamic_pointer_cast<RootData>(TSObject::objectFromVariant(team.valueForKey(QStringLiteral("stats"))).holder);
}

class SportFamiliesTest : public SportDataFileTest {
protected:
    // The XML readers look up nested records by class name, so the classes must be known before a
    // test reads one.
    void SetUp() override { TSRegisterSportDataClasses(); }
};

TEST_F(SportFamiliesTest, eachSportModeAndStatCrewGameMakesItsFamily)
{
    for (const FamilyRow& row : families()) {
        // The family is chosen once, by mode. After that the game makes its team and the team
        // makes its player, so a wrong class at one step would carry on to the next.
        const auto game = SportDataClasses::makeGameData(row.mode);
        EXPECT_EQ(game->className(), QLatin1String(row.game)) << row.sport;
        const auto team = game->makeTeam();
        EXPECT_EQ(team->className(), QLatin1String(row.team)) << row.sport;
        const auto player = team->makePlayer();
        EXPECT_EQ(player->className(), QLatin1String(row.player)) << row.sport;
        EXPECT_EQ(player->stats()->className(), QLatin1String(row.stats)) << row.sport;
        // A player can also be made straight from the mode, and must be of the same class as one
        // made by the team.
        EXPECT_EQ(SportDataClasses::makePlayerData(row.mode)->className(), QLatin1String(row.player)) << row.sport;
        ASSERT_TRUE(teamStats(*team)) << row.sport;
        EXPECT_EQ(teamStats(*team)->className(), QLatin1String(row.stats)) << row.sport;

        // An import picks the family by the root element of the StatCrew file, such as "bsgame"
        // for baseball, and passes in the ID that the new game takes instead of a generated one.
        const auto imported = SportDataClasses::makeGameDataForStatCrewGame(QLatin1String(row.statCrewRoot),
                                                                            QStringLiteral("G1"));
        ASSERT_TRUE(imported) << row.sport;
        EXPECT_EQ(imported->className(), QLatin1String(row.game));
        EXPECT_EQ(imported->dataID(), QStringLiteral("G1"));
        // The element name the players document reads the game back by.
        EXPECT_EQ(game->qualifiedClassName(), QStringLiteral("Tivora_Scoreboard.") + QLatin1String(row.game));
    }
    // Modes without a family fall back to the plain records and do not give null, so callers can
    // use the result without a check. The statistics of such a player are a bare RootData.
    for (TSSportMode mode : {TSSportMode::None, TSSportMode::Hockey, TSSportMode::Tennis, TSSportMode::AustralianFootball,
                             TSSportMode::WaterPolo, TSSportMode::Custom}) {
        EXPECT_EQ(SportDataClasses::makeGameData(mode)->className(), QStringLiteral("GameData")) << int(mode);
        EXPECT_EQ(SportDataClasses::makePlayerData(mode)->className(), QStringLiteral("PlayerData")) << int(mode);
        EXPECT_EQ(SportDataClasses::makePlayerData(mode)->stats()->className(), QStringLiteral("RootData"));
    }
    // An unknown root element has no fallback: the result is null, unlike that for an unknown
    // sport mode.
    EXPECT_FALSE(SportDataClasses::makeGameDataForStatCrewGame(QStringLiteral("xxgame"), std::nullopt));

    // Hockey's cues offer the lacrosse team paths, which read a blank on
    // hockey's plain records.
    EXPECT_EQ(SportDataClasses::teamStatKeyGroups(TSSportMode::Hockey), LacrosseStats::liveDataMenuKeys());
    EXPECT_TRUE(SportDataClasses::playerStatKeyGroups(TSSportMode::Hockey).isEmpty());
    const auto hockey = SportDataClasses::makeGameData(TSSportMode::Hockey);
    // The new team has no name, so even the team_name path is expected to read as a blank.
    auto visitor = hockey->makeTeam();
    visitor->setPlayers({visitor->makePlayer()});
    hockey->setTeams({visitor});
    for (const QStringList& paths : SportDataClasses::teamStatKeyGroups(TSSportMode::Hockey)) {
        for (const QString& path : paths)
            EXPECT_EQ(hockey->stringForKey(QStringLiteral("visitor.") + path), QStringLiteral(" ")) << path.toStdString();
    }
    // The same holds for a player: a plain record has no goals statistic, and the result is a
    // blank and not "0".
    EXPECT_EQ(visitor->players().first()->stringForKey(QStringLiteral("stats.goals")), QStringLiteral(" "));
}

TEST_F(SportFamiliesTest, keyListsStartWithDataIDAndEveryStatisticStartsAtZero)
{
    for (const FamilyRow& row : families()) {
        const auto player = SportDataClasses::makePlayerData(row.mode);
        // Taken through the player and not constructed directly, so the defaults checked are those
        // of the record a new player really gets.
        const RootData& stats = *player->stats();
        const QStringList keys = stats.propertyKeys();
        EXPECT_EQ(keys.size(), row.keyCount) << row.sport;
        EXPECT_EQ(keys.first(), QStringLiteral("dataID")) << row.sport;
        // A set drops repeated entries, so equal sizes mean that the list has no key twice.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << row.sport << " repeats a key";
        // Asking again must give the same list; one that grew with each call would show up here.
        EXPECT_EQ(stats.propertyKeys(), keys);
        // This counts the unlisted statistics as well, which is why it can be higher than the
        // number of keys: baseball has 54 keys, but 90 statistics.
        EXPECT_EQ(allStatistics(stats).size(), row.statisticCount) << row.sport;
        EXPECT_TRUE(statisticValues(stats, QStringLiteral("0")).isEmpty()) << row.sport;
        // An unknown key reads as a blank, so the zeros above come from real statistics and not
        // from a general fallback.
        EXPECT_EQ(stats.stringForKey(QStringLiteral("no_such_statistic")), QStringLiteral(" "));

        const auto team = SportDataClasses::makeGameData(row.mode)->makeTeam();
        for (const QString& key : allStatistics(stats))
            EXPECT_EQ(team->stringForKey(QStringLiteral("stats.") + key), QStringLiteral("0")) << row.sport << key.toStdString();
        // Every menu path reads "0" on a new team and player of the sport
        // (football's scoreboard paths name keys of the score card).
        for (const QStringList& paths : row.teamGroups()) {
            for (const QString& path : paths) {
                // These three are not statistics: the first is a name and the others belong to the
                // score card, so "0" is not expected of them.
                if (path != QLatin1String("team_name") && path != QLatin1String("score")
                    && path != QLatin1String("timeOuts")) {
                    EXPECT_EQ(team->stringForKey(path), QStringLiteral("0")) << row.sport << path.toStdString();
                }
            }
        }
        // Lacrosse has no player menu and leaves this function empty. Calling an empty
        // std::function throws, hence the test first.
        if (row.playerGroups) {
            for (const QStringList& paths : row.playerGroups()) {
                for (const QString& path : paths) {
                    // A player menu may also hold paths that do not lead into the statistics, such
                    // as football's "score" and "timeOuts". They are passed over here.
                    if (path.startsWith(QLatin1String("stats."))) {
                        EXPECT_EQ(player->stringForKey(path), QStringLiteral("0")) << row.sport << path.toStdString();
                    }
                }
            }
        }
    }
    // Positions count from dataID at 0, so 8 is the eighth statistic. These spot checks pin the
    // order of the lists, which is also the order of the written attributes.
    EXPECT_EQ(BasketballStats().propertyKeys().at(8), QStringLiteral("field_goal_percentage"));
    EXPECT_EQ(BasketballStats().propertyKeys().last(), QStringLiteral("deadball"));
    EXPECT_EQ(LacrosseStats().propertyKeys().last(), QStringLiteral("clears_attempted"));
    EXPECT_EQ(FootballStats().propertyKeys().at(1), QStringLiteral("rushing_attempts"));
    EXPECT_EQ(FootballStats().propertyKeys().last(), QStringLiteral("number_of_fumbles_lost"));
    // The scoring statistics are in the key table but not in this list, and therefore do not get
    // stored.
    for (const QString& key : FootballStats().propertyKeys())
        EXPECT_FALSE(key.startsWith(QLatin1String("scoring_"))) << key.toStdString();
    EXPECT_EQ(SoccerStats().propertyKeys().last(), QStringLiteral("minutes_played"));
    EXPECT_FALSE(SoccerStats().propertyKeys().contains(QStringLiteral("clears_made")));
    EXPECT_EQ(VolleyballStats().propertyKeys().at(4), QStringLiteral("attack_percentage"));
    EXPECT_EQ(VolleyballStats().propertyKeys().last(), QStringLiteral("points"));

    // Team values and extra fields.
    FootballTeamData football;
    // Football keeps further values on the team itself, outside its statistics record. They start
    // at "0" as well.
    for (const QString& key : FootballTeamData::teamValueKeys())
        EXPECT_EQ(football.stringForKey(key), QStringLiteral("0")) << key.toStdString();
    FootballPlayer footballPlayer;
    // The positions start as one blank, not as empty text. The next line reads the raw value,
    // because stringForKey would turn empty text into a blank and hide the difference.
    EXPECT_EQ(footballPlayer.offensive_position(), QStringLiteral(" "));
    EXPECT_EQ(footballPlayer.valueForKey(QStringLiteral("deffensive_position")).toString(), QStringLiteral(" "));
    // Whether a new player has a placeholder name depends on the sport: baseball gives one,
    // basketball leaves the name empty.
    EXPECT_EQ(BaseballTeamData().makePlayer()->name(), QStringLiteral("First Last"));
    EXPECT_TRUE(BasketballTeamData().makePlayer()->name().isEmpty());
}

TEST_F(SportFamiliesTest, slotsAreRecordsOfTheirOwnAndReachableByKeyPath)
{
    BasketballTeamData basketball;
    // Collects the addresses of the slot records. Two slots sharing one record would make the set
    // smaller than the number of slots.
    QSet<const PlayerData*> seen;
    for (int index = 0; index < BasketballTeamData::kSlotCount; ++index) {
        const auto slot = basketball.slot(index);
        ASSERT_TRUE(slot);
        EXPECT_FALSE(slot->on_court());
        seen.insert(slot.get());
        // slotKeys runs parallel to the slot indexes, so the key at an index must lead to a record
        // with statistics of its own.
        EXPECT_EQ(basketball.stringForKey(BasketballTeamData::slotKeys().at(index) + QStringLiteral(".stats.points_scored")),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(seen.size(), 5);
    // The slots are separate from the roster: filling the five of them adds nobody to the team's
    // players.
    EXPECT_TRUE(basketball.players().isEmpty());

    VolleyballTeamData volleyball;
    // Emptied before reuse, or the five basketball records would be counted along with the seven
    // of volleyball.
    seen.clear();
    for (int index = 0; index < VolleyballTeamData::kSlotCount; ++index) {
        seen.insert(volleyball.slot(index).get());
        EXPECT_FALSE(volleyball.slot(index)->isLebero());
    }
    EXPECT_EQ(seen.size(), 7);
    EXPECT_EQ(volleyball.stringForKey(QStringLiteral("seventh_player_on_court.stats.attack_kills")), QStringLiteral("0"));

    BaseballTeamData baseball;
    // The batters are optional and start unset. Read by key, that gives an invalid variant and not
    // an empty list.
    EXPECT_FALSE(baseball.batters());
    EXPECT_FALSE(baseball.valueForKey(QStringLiteral("batters")).isValid());
    // The batting order, by contrast, is there from the start, down to its ninth place.
    EXPECT_EQ(baseball.stringForKey(QStringLiteral("battingOrder.ninth.stats.at_bats")), QStringLiteral("0"));
    // A new game has no current batter, so the path breaks off and reads as a blank, not as "0".
    EXPECT_EQ(BaseballGameData().stringForKey(QStringLiteral("currentBatter.stats.average")), QStringLiteral(" "));
}

TEST_F(SportFamiliesTest, playerStatisticsAreStoredOnlyWhereTheFamilyStoresThem)
{
    for (const FamilyRow& row : families()) {
        const auto game = SportDataClasses::makeGameData(row.mode);
        auto team = game->makeTeam();
        team->setTeam_name(QStringLiteral("Hawks"));
        auto player = team->makePlayer();
        player->setFirst_name(QStringLiteral("Ann"));
        player->setLast_name(QStringLiteral("Lee"));
        // The unlisted statistics are filled too, so the checks below can show that these are
        // dropped even where a family stores the listed ones.
        fillStatistics(*player->stats());
        ASSERT_TRUE(teamStats(*team)) << row.sport;
        // The team's statistics get values as well; otherwise the zeros expected at the end would
        // prove nothing.
        fillStatistics(*teamStats(*team));
        team->setPlayers({player});
        game->setTeams({team});
        // The listed keys and the ID are noted before storing, for comparison with both copies
        // that are read back.
        const QStringList listed = player->stats()->propertyKeys();
        const QString statsID = player->stats()->dataID();

        // XML, written to a pretty-printed file and read back through the class registry.
        const TSXMLElement root = writtenAndRead(game->tsXMLElement());
        ASSERT_EQ(root.name(), QStringLiteral("Tivora_Scoreboard.") + QLatin1String(row.game));
        // The registry gives the reader for an element name and the reader is then called with the
        // element, so the class comes from the file and not from the test.
        const QVariant readGame = TSXMLClassRegistry::sharedRegistry().classNamed(root.name())(root);
        // The result is a variant. It is cast to the base class, and the class names checked below
        // show that the family's own types were made.
        const auto xmlGame = TSXMLObjectCast<GameData>(readGame);
        ASSERT_TRUE(xmlGame) << row.sport;
        ASSERT_EQ(xmlGame->teams().size(), 1);
        const auto xmlTeam = xmlGame->teams().first();
        EXPECT_EQ(xmlTeam->className(), QLatin1String(row.team));
        ASSERT_EQ(xmlTeam->players().size(), 1);
        const auto xmlPlayer = xmlTeam->players().first();
        EXPECT_EQ(xmlPlayer->className(), QLatin1String(row.player));
        EXPECT_EQ(xmlPlayer->name(), QStringLiteral("Ann Lee"));

        // Keyed archive of the player.
        TSError error;
        const QByteArray archive = TSKeyedArchiver::archivedDataWithRootObject(*player, &error);
        // The base class is asked for, yet the archive must give back the sport's own player
        // class.
        const auto archived = TSKeyedUnarchiver::unarchivedObjectOfClass<PlayerData>(archive, &error);
        ASSERT_TRUE(archived) << row.sport;
        EXPECT_EQ(archived->className(), QLatin1String(row.player));

        // Both ways of storing follow the same rule, so one loop checks the XML copy and the
        // archived copy.
        for (const auto& read : {xmlPlayer, archived}) {
            const RootData& stats = *read->stats();
            EXPECT_EQ(stats.className(), QLatin1String(row.stats));
            for (const QString& key : allStatistics(stats)) {
                // A value survives if the family stores statistics and the key is listed.
                // Basketball's points_scored comes back as "v:points_scored", an unlisted football
                // scoring key as "0", and for lacrosse and soccer the whole record is back at "0".
                const bool kept = row.statsStoredWithPlayer && listed.contains(key);
                EXPECT_EQ(stats.stringForKey(key), kept ? QStringLiteral("v:") + key : QStringLiteral("0"))
                    << row.sport << " " << key.toStdString();
            }
            // Where the statistics are not stored, the reader makes a new record with an ID of its
            // own, so the IDs are compared for storing families only.
            if (row.statsStoredWithPlayer) {
                EXPECT_EQ(stats.dataID(), statsID);
            }
        }
        // Team statistics are never stored.
        for (const QString& key : allStatistics(*xmlPlayer->stats()))
            EXPECT_EQ(xmlTeam->stringForKey(QStringLiteral("stats.") + key), QStringLiteral("0")) << row.sport;
    }
}

TEST_F(SportFamiliesTest, storedStatisticsTakeOnlyTheirOwnClassAndChild)
{
    // A "stats" entry of another class leaves new statistics.
    BasketballPlayer basketball;
    basketball.stats()->setValueForKey(QStringLiteral("points_scored"), QStringLiteral("19"));
    TSXMLElement element = basketball.tsXMLElement();
    // The statistics are the player's first child element; the player's own fields are attributes.
    const QStringList statsAttributes = attributeNames(element.childElements().first());
    EXPECT_EQ(statsAttributes.size(), 25); // dataID, 23 statistics, tsXMLIvarName last
    EXPECT_EQ(statsAttributes.last(), QStringLiteral("tsXMLIvarName"));

    // A player element without a "stats" child, and one with two.
    const QString twoChildren = QStringLiteral(
        "<Tivora_Scoreboard.VolleyballPlayer id=\"12\">"
        "<Tivora_Scoreboard.VolleyballStats tsXMLIvarName=\"stats\" block_total=\"3\"/>"
        "<!-- hand-edited -->"
        "<Tivora_Scoreboard.VolleyballStats tsXMLIvarName=\"stats\" block_total=\"4\"/>"
        "<other tsXMLIvarName=\"misc\"/>"
        "</Tivora_Scoreboard.VolleyballPlayer>");
    // The last child marked as "stats" wins, so block_total is 4 and not 3. The comment between
    // the two and the unrelated "misc" child must not disturb the reading.
    const auto volleyball = VolleyballPlayer::initWithTSXMLNode(parsed(twoChildren));
    EXPECT_EQ(volleyball->stringForKey(QStringLiteral("stats.block_total")), QStringLiteral("4"));
    // A statistic that the element does not mention keeps its starting value of "0".
    EXPECT_EQ(volleyball->stringForKey(QStringLiteral("stats.attack_kills")), QStringLiteral("0"));
    const auto bare = BaseballPlayer::initWithTSXMLNode(parsed(QStringLiteral("<Tivora_Scoreboard.BaseballPlayer id=\"7\"/>")));
    // Without a "stats" child the player still has a record of its sport's class, so code that
    // reads paths through it needs no null check.
    EXPECT_EQ(bare->stats()->className(), QStringLiteral("BaseballStats"));
    EXPECT_TRUE(statisticValues(*bare->stats(), QStringLiteral("0")).isEmpty());

    // Keyed archive whose "stats" holds a record of another class.
    auto football = std::make_shared<FootballPlayer>();
    // The setter takes soccer statistics on a football player, which makes an archive whose
    // "stats" entry has a class the football reader does not expect.
    football->setStats(std::make_shared<SoccerStats>());
    TSError error;
    const auto decoded = TSKeyedUnarchiver::unarchivedObjectOfClass<FootballPlayer>(
        TSKeyedArchiver::archivedDataWithRootObject(*football, &error), &error);
    ASSERT_TRUE(decoded);
    // The foreign record is dropped and the player keeps football statistics. The decode as a
    // whole still succeeds.
    EXPECT_EQ(decoded->stats()->className(), QStringLiteral("FootballStats"));

    // A football scoring statistic and the positions are not stored.
    FootballPlayer scorer;
    scorer.stats()->setValueForKey(QStringLiteral("scoring_number_of_touchdowns_scored"), QStringLiteral("3"));
    // A listed statistic is set beside the unlisted one, to show that the record itself is written
    // and just the scoring value is missing.
    scorer.stats()->setValueForKey(QStringLiteral("rushing_yards_gained"), QStringLiteral("25"));
    scorer.setOffensive_position(QStringLiteral("QB"));
    const auto reread = FootballPlayer::initWithTSXMLNode(writtenAndRead(scorer.tsXMLElement()));
    EXPECT_EQ(reread->stringForKey(QStringLiteral("stats.scoring_number_of_touchdowns_scored")), QStringLiteral("0"));
    EXPECT_EQ(reread->stringForKey(QStringLiteral("stats.rushing_yards_gained")), QStringLiteral("25"));
    // QB was set before writing, so the blank here is the starting value of a new player.
    EXPECT_EQ(reread->offensive_position(), QStringLiteral(" "));
    EXPECT_EQ(reread->deffensive_position(), QStringLiteral(" "));

    // A merge carries a basketball player's floor flag.
    BasketballPlayer onFloor;
    onFloor.setOn_court(true);
    BasketballPlayer merged;
    // The flag is a bool and not a text, so a merge limited to the text keys would miss it.
    merged.updateFrom(onFloor);
    EXPECT_TRUE(merged.on_court());
}

TEST_F(SportFamiliesTest, menusHoldTheSportsGroupsAndMissingTitlesShowTheirKeys)
{
    // An empty resource folder makes the group titles equal to their keys, which lets the checks
    // below name the groups whatever the translation.
    QTemporaryDir emptyResources;
    const TSBundle bare(emptyResources.path()); // no strings table at all
    // Reduces a menu to the number of paths under each title and adds the total as "(paths)", so
    // one comparison covers the titles, the sizes and the sum.
    auto sizes = [](const StatKeyGroups& groups) {
        QMap<QString, int> result;
        int paths = 0;
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            result.insert(it.key(), int(it.value().size()));
            paths += int(it.value().size());
        }
        result.insert(QStringLiteral("(paths)"), paths);
        return result;
    };
    using Sizes = QMap<QString, int>;
    // 6 + 5 + 9 + 15 + 11 gives 46, the number of lacrosse statistics in the family table.
    EXPECT_EQ(sizes(LacrosseStats::statCategories(bare)),
              (Sizes{{"TS_SHOTS", 6}, {"TS_PENALTIES", 5}, {"TS_GOAL_TYPE", 9}, {"TS_GOALIE", 15}, {"TS_MISC", 11},
                     {"(paths)", 46}}));
    // The live menu has the five groups above and one more, "Team", which holds just the team's
    // name.
    EXPECT_EQ(LacrosseStats::liveDataMenuKeys(bare).size(), 6);
    EXPECT_EQ(LacrosseStats::liveDataMenuKeys(bare).value(QStringLiteral("Team")), QStringList{"team_name"});
    EXPECT_EQ(sizes(BasketballStats::statCategories(bare)),
              (Sizes{{"TS_POINTS", 10}, {"TS_PLAYS", 8}, {"TS_FOULS", 5}, {"(paths)", 23}}));
    EXPECT_EQ(BasketballStats::liveDataMenuKeys(bare).size(), 4);
    // A basketball player's menu is the categories alone, without the team group, so it has three
    // entries where the live menu has four.
    EXPECT_EQ(BasketballStats::playerMenuKeys(bare), BasketballStats::statCategories(bare));
    const StatKeyGroups footballPlayer = footballPlayerStatKeyGroups(bare);
    EXPECT_EQ(footballPlayer.size(), 13);
    // This matches football's 83 listed statistics together with "score" and "timeOuts".
    EXPECT_EQ(sizes(footballPlayer).value(QStringLiteral("(paths)")), 85);
    EXPECT_EQ(footballPlayer.value(QStringLiteral("TS_SCOREBOARD")), (QStringList{"score", "timeOuts"}));
    const StatKeyGroups footballTeam = footballTeamStatKeyGroups(bare);
    EXPECT_EQ(footballTeam.size(), 17);
    // The first and last paths have no "stats." in front: they name values kept on the football
    // team itself.
    EXPECT_EQ(footballTeam.value(QStringLiteral("TS_PLAYS")).first(), QStringLiteral("offensive_plays"));
    EXPECT_EQ(footballTeam.value(QStringLiteral("TS_PLAYS")).last(), QStringLiteral("turnovers"));
    EXPECT_EQ(footballTeam.value(QStringLiteral("TS_CONVERSIONS")).at(2), QStringLiteral("attempted_forth_down_conversions"));
    // The total of 53 equals baseball's 54 listed keys without dataID. The 37 statistics outside
    // that list have no menu entry.
    EXPECT_EQ(sizes(baseballStatKeyGroups(bare)),
              (Sizes{{"TS_BATTING", 15}, {"TS_FIELDING", 4}, {"TS_PITCHING", 8}, {"TS_SEASON_BATTING", 14},
                     {"TS_SEASON_PITCHING", 12}, {"(paths)", 53}}));
    EXPECT_EQ(baseballStatKeyGroups(bare).value(QStringLiteral("TS_BATTING")).first(), QStringLiteral("stats.at_bats"));
    EXPECT_EQ(baseballStatKeyGroups(bare).value(QStringLiteral("TS_SEASON_PITCHING")).last(),
              QStringLiteral("stats.earned_run_average"));
    // Five statistic groups and the team group. The pitching and batting menus below are two
    // groups each, picked from the same five.
    EXPECT_EQ(baseballTeamStatKeyGroups(bare).size(), 6);
    EXPECT_EQ(baseballPitchingKeyGroups(bare).keys(), (QStringList{"TS_PITCHING", "TS_SEASON_PITCHING"}));
    EXPECT_EQ(baseballBattingKeyGroups(bare).keys(), (QStringList{"TS_BATTING", "TS_SEASON_BATTING"}));
    // 7 + 8 + 5 + 10 + 1 gives 31, soccer's 32 listed keys without dataID.
    EXPECT_EQ(sizes(soccerStatKeyGroups(bare)),
              (Sizes{{"TS_SHOTS", 7}, {"TS_GOAL_TYPE", 8}, {"TS_PENALTIES", 5}, {"TS_GOALIE", 10}, {"TS_MISC", 1},
                     {"(paths)", 31}}));
    // The team menu has one group more than the player menu, and the same holds for volleyball
    // below.
    EXPECT_EQ(soccerTeamStatKeyGroups(bare).size(), 6);
    EXPECT_EQ(soccerPlayerStatKeyGroups(bare).size(), 5);
    EXPECT_EQ(sizes(volleyballStatKeyGroups(bare)),
              (Sizes{{"TS_ATTACK", 4}, {"TS_SET", 3}, {"TS_SERVE", 3}, {"TS_DEFENSE", 3}, {"TS_BLOCK", 4},
                     {"TS_MISC", 2}, {"(paths)", 19}}));
    EXPECT_EQ(volleyballTeamStatKeyGroups(bare).size(), 7);
    EXPECT_EQ(volleyballPlayerStatKeyGroups(bare).size(), 6);

    // The program's strings table gives the English titles.
    EXPECT_EQ(baseballStatKeyGroups().keys(),
              (QStringList{"Batting", "Fielding", "Pitching", "Season Batting", "Season Pitching"}));
    EXPECT_TRUE(BasketballStats::liveDataMenuKeys().contains(QStringLiteral("Points")));
    EXPECT_TRUE(footballTeamStatKeyGroups().contains(QStringLiteral("First Downs")));
    EXPECT_TRUE(volleyballStatKeyGroups().contains(QStringLiteral("Miscellaneous")));
    // SportDataClasses must hand out the same menus as the family's own functions, so callers can
    // go by the sport mode alone.
    EXPECT_EQ(SportDataClasses::teamStatKeyGroups(TSSportMode::Football), footballTeamStatKeyGroups());
    EXPECT_EQ(SportDataClasses::playerStatKeyGroups(TSSportMode::Baseball), baseballPlayerStatKeyGroups());
    // Lacrosse has a family but no player menu, while tennis has no family at all. Both give an
    // empty menu and not an error.
    EXPECT_TRUE(SportDataClasses::playerStatKeyGroups(TSSportMode::Lacrosse).isEmpty());
    EXPECT_TRUE(SportDataClasses::teamStatKeyGroups(TSSportMode::Tennis).isEmpty());

    // A translation that makes a group title "Team" replaces the team group.
    QTemporaryDir translated;
    // The folder has to exist first, because opening a file for writing does not create it.
    QDir(translated.path()).mkpath(QStringLiteral("strings"));
    QFile strings(translated.filePath(QStringLiteral("strings/Localizable.strings")));
    ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
    strings.write("\"TS_POINTS\" = \"Team\";\n");
    // Closing writes out what is still buffered, so the text is in the file before the bundle is
    // used.
    strings.close();
    const TSBundle teamTitle(translated.path());
    // Titles are the keys of the menu, so two groups with the same title cannot both stay: the
    // usual four become three.
    EXPECT_EQ(BasketballStats::liveDataMenuKeys(teamTitle).size(), 3);
    // The ten paths are those of the points group. The team group would have had one, so the
    // translated group has taken its place.
    EXPECT_EQ(BasketballStats::liveDataMenuKeys(teamTitle).value(QStringLiteral("Team")).size(), 10);
}

} // namespace
