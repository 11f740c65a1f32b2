// The Stat Crew mappings of the six sport families, fed by the Stat Crew
// reader from the reader's own fixtures and from games built here.
#include "BaseballData.h"
#include "BasketballData.h"
#include "FootballData.h"
#include "LacrosseData.h"
#include "SoccerData.h"
#include "SportDataClasses.h"
#include "SportDataRegistration.h"
#include "StatCrewBaseball.h"
#include "StatCrewBasketball.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "StatCrewLacrosse.h"
#include "StatCrewVolleyball.h"
#include "TSTestPaths.h"
#include "VolleyballData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The path is built by joining the directory macro and "/" as adjacent literals, so
// TS_STATCREW_FIXTURES has to be a string literal. A file that does not open marks the test as
// failed but does not stop it; the caller then goes on with an empty array.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TS_STATCREW_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Runs the reader and turns its callback into a return value. The lambda writes to a local by
// reference, so this relies on parseGameData calling back before it returns. If no callback comes,
// the result is null.
std::shared_ptr<StatCrewGame> readGame(const QByteArray& document)
{
    std::shared_ptr<StatCrewGame> game;
    StatCrewController::parseGameData(document, QStringLiteral("fixture"),
                                      [&game](std::shared_ptr<StatCrewGame> read) { game = std::move(read); });
    return game;
}

// The game record an import makes for a file, with the file applied.
std::shared_ptr<GameData> imported(const char* name, const char* root, std::shared_ptr<StatCrewGame>* read = nullptr)
{
    const std::shared_ptr<StatCrewGame> game = readGame(fixture(name));
    EXPECT_TRUE(game) << name;
    // EXPECT_TRUE only records the failure, so this return keeps the null game from being
    // dereferenced below. Callers get null and have to check it before using the record.
    if (!game)
        return nullptr;
    // The root element name picks the sport's record class, and the id from the file becomes the
    // record's own id: for basketball.xml with "bbgame" the dataID is "BB-0214".
    auto record = SportDataClasses::makeGameDataForStatCrewGame(QLatin1String(root), game->gameID);
    EXPECT_TRUE(record) << name;
    // The factory is handed only the root and the id, so teams and players come in with this call.
    // The same parsed game can then be handed out through read, which lets a test apply it a
    // second time without parsing again.
    record->updateDataWithStatCrewGame(*game);
    if (read)
        *read = game;
    return record;
}

// Linear search by exact text, so "04" and "4" are different players. Null for no match is a
// normal result: the tests use it to show that a "TM" line has made no player.
std::shared_ptr<PlayerData> playerWithID(const std::shared_ptr<TeamData>& team, const QString& id)
{
    for (const auto& player : team->players()) {
        if (player->id() == id)
            return player;
    }
    return nullptr;
}

// Counts every change of every record of a game: teams, players, slots and
// statistics, by their keys.
class ChangeCounter {
public:
    // Subscribes to the records that exist at this moment. Build the counter after the first
    // import and before the update under test; a team or player created later is not watched, and
    // its changes would not be counted.
    explicit ChangeCounter(const GameData& game)
    {
        for (const auto& team : game.teams()) {
            watch(*team);
            for (const QString& key : team->keyTable().keys()) {
                // The key table mixes plain values and records. A value that holds no object gives
                // an empty reference and is passed over, while slots and other objects stored
                // under a key are watched here without being named.
                if (const TSObjectRef ref = TSObject::objectFromVariant(team->valueForKey(key)))
                    watch(*ref.object);
                // Only a player reached through a key, such as one in a slot, needs its statistics
                // watched as well; for other objects the cast gives null. A record reached by two
                // paths is watched twice, so one change may count more than once. Zero is the
                // result to rely on.
                if (const auto player = std::dynamic_pointer_cast<PlayerData>(
                        TSObject::objectFromVariant(team->valueForKey(key)).holder))
                    watch(*player->stats());
            }
            for (const auto& player : team->players()) {
                watch(*player);
                watch(*player->stats());
            }
        }
    }
    int changes = 0;
    // Class name and key of each counted change, in order, so that a failing test can print which
    // values were set again.
    QStringList changed;

private:
    void watch(const TSObject& object)
    {
        // The callback keeps both this and the object by reference. The counter must therefore
        // stay at its address, and the watched game must stay alive, for as long as the tokens are
        // held.
        for (const QString& key : object.keyTable().keys())
            m_tokens.push_back(object.observe(key, [this, &object](const TSKeyValueChange& change) {
                // Notifications marked as prior are left out, so a key that reports both before
                // and after a change is counted once.
                if (!change.isPrior) {
                    ++changes;
                    changed.append(object.className() + QLatin1Char('.') + change.keyPath);
                }
            }));
    }
    // Holds the observations for the counter's lifetime. Being declared after changes and changed,
    // it is destroyed before them, so the members the callbacks write to outlive the tokens.
    std::vector<TSObservation> m_tokens;
};

// Builds one player line for the slot tests. A null number or marker leaves the field untouched,
// which is a different case from passing "". The name follows the number, "Player 4" or "Player
// none", so a player without a number can still be recognised by name.
std::shared_ptr<StatCrewBasketballPlayer> courtLine(const char* number, const char* marker)
{
    auto line = std::make_shared<StatCrewBasketballPlayer>();
    if (number)
        line->number = QString::fromLatin1(number);
    if (marker)
        line->oncourt = QString::fromLatin1(marker);
    line->name = QStringLiteral("Player ") + QString::fromLatin1(number ? number : "none");
    // The statistics are an optional group and have to be created before a value can be set in
    // them.
    line->stats.emplace();
    line->stats->tp = QStringLiteral("1");
    return line;
}

class SportStatCrewMappingTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the registration is repeated and has to
    // tolerate that. It comes first because the tests create records through the class factory.
    void SetUp() override { TSRegisterSportDataClasses(); }
};

// Takes one file per sport through the reader and the mapping and spot-checks the result by key
// path. Values are compared as text, so the format counts too: ".500" has no leading zero. The
// ASSERT lines guard the pointers that the following lines dereference.
TEST_F(SportStatCrewMappingTest, theReadersFixturesFillTheFamilies)
{
    const auto basketball = imported("basketball.xml", "bbgame");
    ASSERT_TRUE(std::dynamic_pointer_cast<BasketballGameData>(basketball));
    EXPECT_EQ(basketball->dataID(), QStringLiteral("BB-0214"));
    const auto nvs = std::dynamic_pointer_cast<BasketballTeamData>(basketball->teamWithID(QStringLiteral("NVS")));
    ASSERT_TRUE(nvs);
    auto reyes = std::dynamic_pointer_cast<BasketballPlayer>(playerWithID(nvs, QStringLiteral("3")));
    ASSERT_TRUE(reyes);
    EXPECT_EQ(reyes->stringForKey(QStringLiteral("stats.field_goal_percentage")), QStringLiteral(".500"));
    EXPECT_EQ(reyes->stringForKey(QStringLiteral("stats.points_scored")), QStringLiteral("19"));
    EXPECT_EQ(reyes->stringForKey(QStringLiteral("stats.minutes_played")), QStringLiteral("0")); // empty in the file
    EXPECT_TRUE(reyes->on_court());
    EXPECT_EQ(nvs->first_player_on_court()->id(), QStringLiteral("3"));
    // The same player as above, this time reached by a key path that passes through the slot into
    // its statistics. This shows that the slot carries the player's values and not just the id.
    EXPECT_EQ(nvs->stringForKey(QStringLiteral("first_player_on_court.stats.points_scored")), QStringLiteral("19"));
    EXPECT_EQ(nvs->stringForKey(QStringLiteral("stats.points_scored")), QStringLiteral("58"));
    EXPECT_EQ(nvs->stringForKey(QStringLiteral("stats.three_point_percentage")), QStringLiteral(".333"));
    EXPECT_FALSE(playerWithID(nvs, QStringLiteral("TM"))); // the team line is no player
    // The count catches a team line that had slipped in as a player under some id other than "TM".
    EXPECT_EQ(nvs->players().size(), 2);

    const auto football = imported("football.xml", "fbgame");
    const auto ecu = std::dynamic_pointer_cast<FootballTeamData>(football->teamWithID(QStringLiteral("ECU")));
    ASSERT_TRUE(ecu);
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("offensive_plays")), QStringLiteral("64"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("offensive_average")), QStringLiteral("6.1"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("time_of_possession")), QStringLiteral("31:12"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("first_downs")), QStringLiteral("21"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("successful_forth_down_conversions")), QStringLiteral("1"));
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("turnovers")), QStringLiteral("2")); // 1 interception, 1 fumble lost
    EXPECT_EQ(ecu->stringForKey(QStringLiteral("stats.passing_yards")), QStringLiteral("236"));
    EXPECT_EQ(playerWithID(ecu, QStringLiteral("12"))->stringForKey(QStringLiteral("stats.rushing_yards_gained")),
              QStringLiteral("25"));
    EXPECT_EQ(playerWithID(ecu, QStringLiteral("44"))->stringForKey(QStringLiteral("stats.defense_total_tackles")),
              QStringLiteral("9"));

    const auto baseball = imported("baseball.xml", "bsgame");
    const auto lakeside = std::dynamic_pointer_cast<BaseballTeamData>(baseball->teamWithID(QStringLiteral("LKS")));
    ASSERT_TRUE(lakeside);
    EXPECT_EQ(playerWithID(lakeside, QStringLiteral("7"))->stringForKey(QStringLiteral("stats.average")),
              QStringLiteral(".308")); // the season line over the game's .312
    EXPECT_EQ(playerWithID(lakeside, QStringLiteral("7"))->stringForKey(QStringLiteral("stats.doubles")),
              QStringLiteral("1"));
    const auto ng = playerWithID(lakeside, QStringLiteral("31"));
    // Innings use baseball notation, where the digit after the point counts outs: 40.1 is forty
    // innings and one out. The text has to pass through without being treated as a decimal number.
    EXPECT_EQ(ng->stringForKey(QStringLiteral("stats.innings_pitched")), QStringLiteral("40.1"));
    EXPECT_EQ(ng->stringForKey(QStringLiteral("stats.pitched_strikeouts")), QStringLiteral("6")); // a player's "so"
    EXPECT_EQ(ng->stringForKey(QStringLiteral("stats.earned_run_average")), QStringLiteral("3.12"));
    EXPECT_EQ(ng->stringForKey(QStringLiteral("stats.number_of_pitches")), QStringLiteral("97"));
    EXPECT_EQ(lakeside->stringForKey(QStringLiteral("stats.pitched_strikeouts")), QStringLiteral("9")); // totals' "k"
    EXPECT_EQ(lakeside->stringForKey(QStringLiteral("stats.at_bats")), QStringLiteral("34"));
    EXPECT_EQ(lakeside->stringForKey(QStringLiteral("stats.average")), QStringLiteral("0")); // empty in the totals
    // The list may hold repeated and negative numbers; entries are neither merged nor dropped for
    // having no matching player.
    EXPECT_EQ(lakeside->batters(), (QList<qint64>{7, 7, 7, -3}));
    EXPECT_FALSE(playerWithID(lakeside, QStringLiteral("TM")));

    const auto lacrosse = imported("lacrosse.xml", "lcgame");
    const auto sbu = lacrosse->teamWithID(QStringLiteral("SBU"));
    ASSERT_TRUE(std::dynamic_pointer_cast<LacrosseTeamData>(sbu));
    EXPECT_EQ(sbu->stringForKey(QStringLiteral("stats.shots")), QStringLiteral("38"));
    EXPECT_EQ(sbu->stringForKey(QStringLiteral("stats.powerplay_goals")), QStringLiteral("2"));
    // The zero is the untouched default: the goal-type group's unassisted count is not taken over,
    // as the lacrosse case in importsNeverClearAndTakeOnlyTheirOwnSport shows with a preset value.
    EXPECT_EQ(sbu->stringForKey(QStringLiteral("stats.unassisted_goals")), QStringLiteral("0"));
    EXPECT_EQ(playerWithID(sbu, QStringLiteral("7"))->stringForKey(QStringLiteral("stats.goals")), QStringLiteral("2"));

    const auto soccer = imported("soccer.xml", "sogame");
    const auto rfc = soccer->teamWithID(QStringLiteral("RFC"));
    ASSERT_TRUE(std::dynamic_pointer_cast<SoccerTeamData>(rfc));
    EXPECT_EQ(rfc->stringForKey(QStringLiteral("stats.shots_on_goal")), QStringLiteral("7"));
    EXPECT_EQ(playerWithID(rfc, QStringLiteral("9"))->stringForKey(QStringLiteral("stats.yellow_cards")),
              QStringLiteral("1"));

    const auto volleyball = imported("volleyball.xml", "vbgame");
    const auto mvu = std::dynamic_pointer_cast<VolleyballTeamData>(volleyball->teamWithID(QStringLiteral("MVU")));
    ASSERT_TRUE(mvu);
    // slot() counts from 0. With two players on the court, the libero, number 7, comes after
    // number 12 because the libero is placed last.
    EXPECT_EQ(mvu->slot(0)->id(), QStringLiteral("12"));
    EXPECT_EQ(mvu->slot(1)->id(), QStringLiteral("7"));
    EXPECT_TRUE(mvu->slot(1)->isLebero());
    EXPECT_TRUE(mvu->slot(1)->on_court());
    const auto adeyemi = std::dynamic_pointer_cast<VolleyballPlayer>(playerWithID(mvu, QStringLiteral("12")));
    EXPECT_EQ(adeyemi->stringForKey(QStringLiteral("stats.block_total")), QStringLiteral("4"));
    EXPECT_TRUE(adeyemi->on_court());
    EXPECT_FALSE(std::dynamic_pointer_cast<VolleyballPlayer>(playerWithID(mvu, QStringLiteral("3")))->on_court());
    EXPECT_EQ(mvu->stringForKey(QStringLiteral("stats.points")), QStringLiteral("61.5"));
}

// Applying an unchanged game must be silent: a setter that notifies for an equal value, or slots
// that are emptied and refilled, would show up as changes. The class and key names in the message
// point to the mapping at fault.
TEST_F(SportStatCrewMappingTest, theSameGameAppliedTwiceSetsNothingTheSecondTime)
{
    for (const auto& [name, root] : {std::pair{"basketball.xml", "bbgame"}, std::pair{"football.xml", "fbgame"},
                                     std::pair{"baseball.xml", "bsgame"}, std::pair{"lacrosse.xml", "lcgame"},
                                     std::pair{"soccer.xml", "sogame"}, std::pair{"volleyball.xml", "vbgame"}}) {
        std::shared_ptr<StatCrewGame> read;
        const auto game = imported(name, root, &read);
        ASSERT_TRUE(game && read);
        // Counted separately because the counter watches only teams that already exist; a second
        // update that added a team instead of finding the old one would otherwise go unnoticed.
        const int teams = int(game->teams().size());
        // Built between the two updates, so the changes of the first import are not counted.
        ChangeCounter counter(*game);
        game->updateDataWithStatCrewGame(*read);
        EXPECT_EQ(game->teams().size(), teams) << name;
        EXPECT_EQ(counter.changes, 0) << name << ": " << counter.changed.join(QLatin1Char(' ')).toStdString();
    }
}

// Slots are filled from the players marked "Y", sorted by number as text: "10", "23" and "33" come
// before "4" and "5". Each row starts with a new team, so no slot is left over from the row
// before.
TEST_F(SportStatCrewMappingTest, basketballSlotsFollowTheUniformNumberAsText)
{
    struct Row {
        const char* name;
        // Null and "" are separate cases here: null leaves the field of the line unset, "" sets it
        // to empty text.
        QList<std::pair<const char*, const char*>> lines; // number, marker
        QStringList slotIDs;                                // ids of slots 1..n
    };
    // Only a capital "Y" puts a player on the floor; "y", "N", "" and an unset marker do not. With
    // six marked players there are five slots, so "9", last in text order, gets none. "04" keeps
    // its zero as an id, and "TM" is dropped although it is marked.
    const Row rows[] = {
        {"text order", {{"4", "Y"}, {"10", "Y"}, {"23", "Y"}, {"5", "Y"}, {"33", "Y"}}, {"10", "23", "33", "4", "5"}},
        {"off the floor", {{"4", "y"}, {"10", "N"}, {"23", "Y"}, {"5", ""}, {"33", nullptr}}, {"23"}},
        {"six on the floor", {{"9", "Y"}, {"8", "Y"}, {"7", "Y"}, {"6", "Y"}, {"5", "Y"}, {"4", "Y"}},
         {"4", "5", "6", "7", "8"}},
        {"no number sorts last", {{nullptr, "Y"}, {"5", "Y"}, {"04", "Y"}}, {"04", "5"}},
        {"team line", {{"TM", "Y"}, {"3", "Y"}}, {"3"}},
    };
    for (const Row& row : rows) {
        BasketballTeamData team;
        auto line = std::make_shared<StatCrewTeam>();
        for (const auto& [number, marker] : row.lines)
            line->players.append(courtLine(number, marker));
        team.updateDataWithStatCrewTeam(*line);
        for (qsizetype index = 0; index < row.slotIDs.size(); ++index) {
            EXPECT_EQ(team.slot(int(index))->id(), row.slotIDs.at(index)) << row.name << " slot " << index + 1;
            EXPECT_TRUE(team.slot(int(index))->on_court()) << row.name;
        }
        // The player without a number has no id known to the row, so slot 3 is checked by name.
        // The line says "Player none" and the record reads "Player None", so the import also
        // capitalises the name.
        if (QLatin1String(row.name) == QLatin1String("no number sorts last")) {
            EXPECT_EQ(team.slot(2)->stringForKey(QStringLiteral("name")), QStringLiteral("Player None"));
        }
        for (const auto& player : team.players()) {
            // Works out the expected flag from the row itself, with the same exact "Y" test. The
            // flag does not depend on getting a slot: in the row with six players, "9" is still on
            // the court.
            const bool marked = std::any_of(row.lines.begin(), row.lines.end(), [&](const auto& entry) {
                return entry.first && player->id() == QLatin1String(entry.first) && entry.second
                    && QLatin1String(entry.second) == QLatin1String("Y");
            });
            // Ids of four or more characters are skipped, which leaves the uniform numbers; a
            // player without a number cannot be matched to an entry of the row.
            if (player->id().size() < 4) { // numbered players
                EXPECT_EQ(std::static_pointer_cast<BasketballPlayer>(player)->on_court(), marked) << row.name;
            }
        }
    }

    // Fewer players on the floor leave the later slots alone; a slot that
    // takes another player shows only that player's values.
    BasketballTeamData team;
    auto first = std::make_shared<StatCrewTeam>();
    for (const char* number : {"1", "2", "3", "4", "5"})
        first->players.append(courtLine(number, "Y"));
    // Only player 1, who lands in slot 0, gets assists. The 6 is there to be noticed if it stays
    // behind when another player takes the slot.
    std::static_pointer_cast<StatCrewBasketballPlayer>(first->players.first())->stats->ast = QStringLiteral("6");
    team.updateDataWithStatCrewTeam(*first);
    ASSERT_EQ(team.slot(0)->stringForKey(QStringLiteral("stats.assists")), QStringLiteral("6"));
    auto second = std::make_shared<StatCrewTeam>();
    // The players on the floor are now "0" and "2", so slot 0 passes from player 1 to player 0 and
    // slot 1 keeps player 2. Player 1 is still listed, but marked "N".
    second->players = {courtLine("0", "Y"), courtLine("2", "Y")};
    second->players.append(courtLine("1", "N"));
    team.updateDataWithStatCrewTeam(*second);
    EXPECT_EQ(team.slot(0)->id(), QStringLiteral("0"));
    // The new player's line has no assists, so 0 is right; a 6 here would be player 1's value left
    // in the slot.
    EXPECT_EQ(team.slot(0)->stringForKey(QStringLiteral("stats.assists")), QStringLiteral("0"));
    EXPECT_EQ(team.slot(1)->id(), QStringLiteral("2"));
    // Two players on the floor write only slots 0 and 1, so the last slot still holds player 5
    // from the first update.
    EXPECT_EQ(team.slot(4)->id(), QStringLiteral("5"));
    for (const auto& player : team.players()) {
        if (player->id() == QLatin1String("1")) {
            EXPECT_FALSE(std::static_pointer_cast<BasketballPlayer>(player)->on_court());
        }
    }
}

// The sum is set only when both values read as whole numbers and the result fits in 64 bits;
// otherwise turnovers stays as it was. On a new team that shows as "0".
TEST_F(SportStatCrewMappingTest, footballTurnoversAddInterceptionsAndFumblesLost)
{
    struct Row {
        const char* intercepted;
        const char* lost;
        const char* turnovers;
    };
    // A sign is accepted: "+2" and "1" give 3, "-1" and "3" give 2. Empty text, "1.5" and "x" are
    // not whole numbers, so nothing is set. The last row reaches the largest 64-bit value exactly
    // and is still stored.
    const Row rows[] = {
        {"2", "1", "3"}, {"2", "", "0"}, {"2", "1.5", "0"}, {"+2", "1", "3"}, {"-1", "3", "2"},
        {"x", "1", "0"}, {"9223372036854775807", "1", "0"}, // beyond 64 bits: unchanged
        {"9223372036854775806", "1", "9223372036854775807"},
    };
    for (const Row& row : rows) {
        FootballTeamData team;
        team.stats()->setValueForKey(QStringLiteral("passes_intercepted"), QString::fromLatin1(row.intercepted));
        team.stats()->setValueForKey(QStringLiteral("number_of_fumbles_lost"), QString::fromLatin1(row.lost));
        // Called directly because the two statistics were set by key and not through a team
        // update, which would do the recomputing itself.
        team.updateTurnovers();
        EXPECT_EQ(team.stringForKey(QStringLiteral("turnovers")), QLatin1String(row.turnovers))
            << row.intercepted << " + " << row.lost;
    }

    // A team update without totals still recomputes from what the team holds;
    // a later update without the passing group keeps the interceptions.
    FootballTeamData team;
    StatCrewTeam line;
    auto totals = std::make_shared<StatCrewFootballTotals>();
    totals->passing.emplace();
    totals->passing->pass_int = QStringLiteral("2");
    totals->fumbles.emplace();
    totals->fumbles->fumbles_lost = QStringLiteral("1");
    totals->rushing.emplace();
    totals->rushing->rush_att = QStringLiteral("12");
    // The line shares this object, so the later edits through totals are seen by the next update
    // without assigning it again.
    line.totals = totals;
    team.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(team.stringForKey(QStringLiteral("turnovers")), QStringLiteral("3"));
    // Without the passing group the stored 2 interceptions stay, and with 1 fumble lost the sum is
    // again 3. Treating the missing group as zero would give 1.
    totals->passing.reset();
    // Empty text means no value and leaves the 12 attempts in place, whereas the "0" set further
    // down is a real value and replaces them.
    totals->rushing->rush_att = QStringLiteral("");
    team.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(team.stringForKey(QStringLiteral("turnovers")), QStringLiteral("3"));
    EXPECT_EQ(team.stringForKey(QStringLiteral("stats.rushing_attempts")), QStringLiteral("12"));
    totals->rushing->rush_att = QStringLiteral("0");
    team.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(team.stringForKey(QStringLiteral("stats.rushing_attempts")), QStringLiteral("0"));
    line.totals.reset();
    // Set by hand, so only a recomputation can bring it into the turnovers: the stored 2
    // interceptions plus 4 fumbles make 6, even though the line now has no totals.
    team.stats()->setValueForKey(QStringLiteral("number_of_fumbles_lost"), QStringLiteral("4"));
    team.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(team.stringForKey(QStringLiteral("turnovers")), QStringLiteral("6"));
}

// There are seven slots. The other marked players fill them first and the libero takes the next
// free one, so the libero's slot depends on how many are on the court: slot 7 of seven players,
// slot 6 of six.
TEST_F(SportStatCrewMappingTest, volleyballSlotsTakeTheLiberoLast)
{
    struct Row {
        const char* name;
        QList<std::pair<const char*, bool>> court; // number, libero; all marked "Y"
        QStringList slotIDs;
    };
    // With eight marked players, the seven others take all the slots and libero "2" gets none.
    // With two liberos only the first, "1", is moved to the end; "2" keeps its place among the
    // others, which gives 2, 3, 1.
    const Row rows[] = {
        {"libero third of seven", {{"1", false}, {"2", false}, {"3", true}, {"4", false}, {"5", false}, {"6", false}, {"7", false}},
         {"1", "2", "4", "5", "6", "7", "3"}},
        {"libero among six", {{"1", true}, {"2", false}, {"3", false}, {"4", false}, {"5", false}, {"6", false}},
         {"2", "3", "4", "5", "6", "1"}},
        {"eight with a libero", {{"1", false}, {"2", true}, {"3", false}, {"4", false}, {"5", false}, {"6", false}, {"7", false}, {"8", false}},
         {"1", "3", "4", "5", "6", "7", "8"}},
        {"two liberos", {{"1", true}, {"2", true}, {"3", false}}, {"2", "3", "1"}},
    };
    for (const Row& row : rows) {
        VolleyballTeamData team;
        StatCrewTeam line;
        for (const auto& [number, libero] : row.court) {
            auto player = std::make_shared<StatCrewVolleyballPlayer>();
            player->number = QString::fromLatin1(number);
            player->oncourt = QStringLiteral("Y");
            player->islibero = libero;
            line.players.append(player);
        }
        auto off = std::make_shared<StatCrewVolleyballPlayer>();
        off->number = QStringLiteral("99");
        // A lower-case marker does not count as on the court, just as in basketball.
        off->oncourt = QStringLiteral("y");
        line.players.append(off);
        team.updateDataWithStatCrewTeam(line);
        for (qsizetype index = 0; index < row.slotIDs.size(); ++index)
            EXPECT_EQ(team.slot(int(index))->id(), row.slotIDs.at(index)) << row.name << " slot " << index + 1;
        for (const auto& player : team.players()) {
            if (player->id() == QLatin1String("99")) {
                EXPECT_FALSE(std::static_pointer_cast<VolleyballPlayer>(player)->on_court());
            }
        }
    }
}

TEST_F(SportStatCrewMappingTest, importsNeverClearAndTakeOnlyTheirOwnSport)
{
    // A lacrosse team line whose goal-type and power-play groups disagree.
    LacrosseTeamData lacrosse;
    // A preset value that differs from both the default and the 9 in the line, so the check can
    // tell "not imported" from "imported" and from "cleared".
    lacrosse.stats()->setValueForKey(QStringLiteral("unassisted_goals"), QStringLiteral("5"));
    StatCrewTeam line;
    auto totals = std::make_shared<StatCrewLacrosseTotals>();
    totals->goaltype.emplace();
    totals->goaltype->powerplay = QStringLiteral("2");
    totals->goaltype->unassisted = QStringLiteral("9");
    totals->goaltype->shootout = QStringLiteral("");
    totals->powerplay.emplace();
    // Competes with the 2 from the goal-type group for the same statistic. The goal-type value
    // wins, while the opportunities, which only this group has, are still taken from here.
    totals->powerplay->powerPlayGoals = QStringLiteral("4");
    totals->powerplay->powerPlayOpportunities = QStringLiteral("6");
    line.totals = totals;
    lacrosse.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(lacrosse.stringForKey(QStringLiteral("stats.powerplay_goals")), QStringLiteral("2"));
    EXPECT_EQ(lacrosse.stringForKey(QStringLiteral("stats.unassisted_goals")), QStringLiteral("5"));
    EXPECT_EQ(lacrosse.stringForKey(QStringLiteral("stats.powerplay_opportunities")), QStringLiteral("6"));
    EXPECT_EQ(lacrosse.stringForKey(QStringLiteral("stats.shootout_goals")), QStringLiteral("0"));

    // Totals of another sport are passed over; the base update still runs.
    SoccerTeamData soccer;
    line.name = QStringLiteral("Rovers");
    // The line still carries the lacrosse totals from above. The soccer mapping has to recognise
    // that they are not its own type and leave its statistics at 0, yet take over the name.
    soccer.updateDataWithStatCrewTeam(line);
    EXPECT_EQ(soccer.team_name(), QStringLiteral("Rovers"));
    EXPECT_EQ(soccer.stringForKey(QStringLiteral("stats.goals")), QStringLiteral("0"));

    // A baseball team without batting-order entries assigns an empty list and
    // keeps its batting order.
    BaseballTeamData baseball;
    StatCrewBaseballTeam baseballLine;
    for (int number = 1; number <= 9; ++number) {
        auto player = std::make_shared<StatCrewBaseballPlayer>();
        player->number = QString::number(number);
        player->name = QStringLiteral("Batter%1").arg(number);
        baseballLine.players.append(player);
        // Gives the order 9, 8, down to 1, the reverse of the player list, so a batting order
        // taken from the list order by mistake would put player 1 first.
        baseballLine.battingOrder.append(10 - number);
    }
    baseball.updateDataWithStatCrewTeam(baseballLine);
    EXPECT_EQ(baseball.battingOrder()->first()->id(), QStringLiteral("9"));
    // The name has a single word, which ends up as the last name.
    EXPECT_EQ(baseball.battingOrder()->first()->last_name(), QStringLiteral("Batter9"));
    EXPECT_EQ(baseball.battingOrder()->ninth()->id(), QStringLiteral("1"));
    baseballLine.battingOrder.clear();
    baseball.updateDataWithStatCrewTeam(baseballLine);
    // The list and the batting order are separate state: the empty list is stored as it came,
    // while the nine places keep the players they had.
    EXPECT_EQ(baseball.batters(), QList<qint64>());
    EXPECT_EQ(baseball.battingOrder()->first()->id(), QStringLiteral("9"));
    // Eight matching batters change nothing; a merge without lists keeps them.
    baseball.setBatters(QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 42});
    // Number 42 matches no player, so the batting order is not rebuilt; with nine matches player 1
    // would now be first. The list itself is stored all the same, as the check after the merge
    // shows.
    EXPECT_EQ(baseball.battingOrder()->first()->id(), QStringLiteral("9"));
    BaseballTeamData other;
    // Both records carry the same id, so the merge is between two states of one team.
    other.setDataID(baseball.dataID());
    baseball.updateFrom(other);
    // The other team's list was never set, and the merge does not take that for an empty list.
    EXPECT_EQ(baseball.batters(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 42}));
    other.setBatters(QList<qint64>{3});
    baseball.updateFrom(other);
    // A list that has been set replaces the old one as a whole: nine entries become the single 3,
    // with no merging of entries.
    EXPECT_EQ(baseball.batters(), QList<qint64>{3});
}

} // namespace
