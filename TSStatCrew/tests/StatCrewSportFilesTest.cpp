// One hand-written game file per sport, read into the expected records.

#include "StatCrewBaseball.h"
#include "StatCrewBasketball.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "StatCrewLacrosse.h"
#include "StatCrewSoccer.h"
#include "StatCrewVolleyball.h"

#include <gtest/gtest.h>

#include <functional>

#include "TSTestPaths.h"

namespace {

// The fixture folder is a macro that must expand to a string literal, since it is joined with "/"
// at compile time. A file that cannot be read gives a null game, which the callers assert on.
std::shared_ptr<StatCrewGame> readFixture(const char* name)
{
    std::shared_ptr<StatCrewGame> result;
    int calls = 0;
    StatCrewController().parseGame(QUrl::fromLocalFile(QStringLiteral(TS_STATCREW_FIXTURES "/") + QLatin1String(name)),
                                   [&](std::shared_ptr<StatCrewGame> game) {
                                       result = std::move(game);
                                       ++calls;
                                   });
    EXPECT_EQ(calls, 1) << name;
    return result;
}

// The index must exist, because at() does not allow one out of range. A player of another sport
// gives null, so using the result also relies on the right class having been created.
template <class T>
T* as(const std::shared_ptr<StatCrewTeam>& team, int player)
{
    return dynamic_cast<T*>(team->players.at(player).get());
}

// Null covers two cases, a team without totals and totals of another sport.
template <class T>
T* totalsOf(const std::shared_ptr<StatCrewTeam>& team)
{
    return dynamic_cast<T*>(team->totals.get());
}

StatCrewText filesText(const char* value) { return QString::fromUtf8(value); }

// Like the other check functions it returns void, which ASSERT macros require. A failed ASSERT
// leaves only this function, and the loop in the calling test goes on with the next file.
void checkBasketball(const StatCrewGame& game)
{
    ASSERT_TRUE(dynamic_cast<const StatCrewBasketballGame*>(&game));
    EXPECT_EQ(game.version, filesText("4.21.1"));
    EXPECT_EQ(game.generated, filesText("02/14/2026"));
    EXPECT_EQ(game.source, filesText("TAS For Windows"));
    const auto& visitor = game.teams.at(0);
    EXPECT_FALSE(visitor->isHomeTeam);
    EXPECT_EQ(visitor->record, filesText("12-9"));
    EXPECT_EQ(visitor->teamcode, filesText("101"));
    ASSERT_EQ(visitor->players.size(), 2) << "the team line is no player";
    auto* reyes = as<StatCrewBasketballPlayer>(visitor, 0);
    ASSERT_TRUE(reyes && reyes->stats);
    EXPECT_EQ(reyes->checkName, filesText("REYES,TOMAS"));
    EXPECT_EQ(reyes->oncourt, filesText("Y"));
    EXPECT_EQ(reyes->playerClass, filesText("JR"));
    EXPECT_EQ(reyes->stats->fgpct, filesText(".500"));
    // The attribute is there without a value. In the next line ftm is missing altogether, which
    // has to read differently.
    EXPECT_EQ(reyes->stats->min, filesText("")) << "empty stays empty";
    EXPECT_EQ(reyes->stats->ftm, std::nullopt);
    auto* okafor = as<StatCrewBasketballPlayer>(visitor, 1);
    EXPECT_EQ(okafor->number, filesText("21"));
    EXPECT_EQ(okafor->gamesPlayed, filesText(""));
    EXPECT_EQ(okafor->gamesStarted, std::nullopt);
    auto* totals = totalsOf<StatCrewBasketballTotals>(visitor);
    ASSERT_TRUE(totals && totals->stats);
    EXPECT_EQ(totals->stats->treb, filesText("29"));
    EXPECT_EQ(totals->stats->deadball, filesText("2"));
    const auto& home = game.teams.at(1);
    EXPECT_TRUE(home->isHomeTeam);
    // The court flag is kept as the text of the file, so a player off the court has "N" and not a
    // missing value.
    EXPECT_EQ(as<StatCrewBasketballPlayer>(home, 0)->oncourt, filesText("N"));
    EXPECT_EQ(totalsOf<StatCrewBasketballTotals>(home)->stats->tp, filesText("63"));
}

// The statistics of a soccer player are split into one record per kind of element. A record is
// created only when its element appears, so every pointer is checked before use, and the field
// player has no goalie record.
void checkSoccer(const StatCrewGame& game)
{
    const auto& home = game.teams.at(0);
    auto* moreau = as<StatCrewSoccerPlayer>(home, 0);
    ASSERT_TRUE(moreau && moreau->shots && moreau->goalTypes && moreau->penalties && moreau->misc);
    EXPECT_EQ(moreau->shots->goals, filesText("1"));
    EXPECT_EQ(moreau->shots->assists, filesText("2"));
    // A written zero is a value of its own and must not be treated as missing.
    EXPECT_EQ(moreau->shots->penaltyshotsattempted, filesText("0"));
    EXPECT_EQ(moreau->goalTypes->goaltype_gw, filesText("1"));
    EXPECT_EQ(moreau->penalties->penalty_yellow, filesText("1")) << "the second penalty element wins";
    EXPECT_EQ(moreau->misc->minutes, filesText("88"));
    EXPECT_FALSE(moreau->goalie);
    auto* keeper = as<StatCrewSoccerPlayer>(home, 1);
    ASSERT_TRUE(keeper->goalie);
    EXPECT_EQ(keeper->goalie->goalie_gp, filesText("3"));
    // Times stay text in the form of the file; nothing turns them into a number.
    EXPECT_EQ(keeper->goalie->goalie_minutes, filesText("90:00"));
    EXPECT_EQ(keeper->goalie->goalie_win, filesText("1"));
    auto* totals = totalsOf<StatCrewSoccerTotals>(home);
    ASSERT_TRUE(totals && totals->shots && totals->goalie && totals->penalties);
    EXPECT_EQ(totals->shots->shotsongoal, filesText("7"));
    EXPECT_EQ(totals->penalties->penalty_fouls, filesText("11"));
    // The totals are built from the same kinds of records as a player, and a kind without an
    // element in totals stays null here too.
    EXPECT_FALSE(totals->goalTypes);
    const auto& visitor = game.teams.at(1);
    EXPECT_EQ(visitor->totals, nullptr) << "a goaltype directly in the team is ignored";
    EXPECT_FALSE(as<StatCrewSoccerPlayer>(visitor, 0)->goalTypes);
}

// Covers totals with nested groups, a player on each side of the ball, and elements that occur
// twice, where the later one replaces the earlier.
void checkFootball(const StatCrewGame& game)
{
    const auto& visitor = game.teams.at(0);
    auto* totals = totalsOf<StatCrewFootballTotals>(visitor);
    ASSERT_TRUE(totals && totals->firstDowns && totals->conversions && totals->misc && totals->fumbles);
    EXPECT_EQ(totals->offensivePlays, filesText("64"));
    EXPECT_EQ(totals->offensiveAverage, filesText("6.1"));
    EXPECT_EQ(totals->firstDowns->firstDownsByPenalty, filesText("2")) << "firstdowns under totals is read";
    EXPECT_EQ(totals->conversions->attemptedForthDownConversions, filesText("2"));
    EXPECT_EQ(totals->misc->timeOfPossession, filesText("31:12"));
    EXPECT_EQ(totals->passing->pass_yds, filesText("236"));
    EXPECT_EQ(totals->fumbles->fumbles_lost, filesText("1"));
    auto* hart = as<StatCrewFootballPlayer>(visitor, 0);
    ASSERT_TRUE(hart && hart->passing && hart->rushing);
    EXPECT_EQ(hart->position, filesText("QB"));
    EXPECT_EQ(hart->playerClass, filesText("SR"));
    // A single blank is kept, so values are not trimmed, and a blank is neither empty nor missing.
    EXPECT_EQ(hart->deffensivePosition, filesText(" "));
    EXPECT_EQ(hart->passing->pass_sackyds, filesText("14"));
    EXPECT_EQ(hart->rushing->rush_att, filesText("7")) << "the second rush element wins";
    EXPECT_EQ(hart->rushing->rush_gain, filesText("25"));
    auto* dunmore = as<StatCrewFootballPlayer>(visitor, 1);
    // Kick, punt and fumble returns go into three separate records, and the different yards below
    // (41, 8 and 12) would reveal a mix-up.
    ASSERT_TRUE(dunmore->defense && dunmore->kickReturn && dunmore->puntReturn && dunmore->fumbleReturn);
    EXPECT_EQ(dunmore->position, filesText("LB")) << "without startpos the player keeps pos";
    EXPECT_EQ(dunmore->defense->df_tottack, filesText("9"));
    EXPECT_EQ(dunmore->defense->df_fr, filesText("1"));
    EXPECT_EQ(dunmore->kickReturn->kr_yds, filesText("41"));
    EXPECT_EQ(dunmore->puntReturn->pr_yds, filesText("8"));
    EXPECT_EQ(dunmore->fumbleReturn->fr_yds, filesText("12"));
    auto* second = totalsOf<StatCrewFootballTotals>(game.teams.at(1));
    ASSERT_TRUE(second && second->rushing);
    // The value of a repeated totals element comes from the last one, the same rule as for the
    // repeated rush element above.
    EXPECT_EQ(second->offensivePlays, filesText("61")) << "the second totals element wins";
}

void checkBaseball(const StatCrewGame& game)
{
    // The batting order exists only in the baseball team class, so the team itself must have been
    // created as one and not as the common base.
    auto* lakeside = dynamic_cast<StatCrewBaseballTeam*>(game.teams.at(0).get());
    ASSERT_TRUE(lakeside);
    // The list keeps the order of the file, and it keeps duplicates and negative numbers: 7 occurs
    // three times and -3 is accepted. Only text that is a whole number in 64 bits is added.
    EXPECT_EQ(lakeside->battingOrder, (QList<qint64>{7, 7, 7, -3}))
        << "\"7 \", \"7.0\", \"A7\", \"\", an overflow and a batord inside a player add nothing";
    auto* totals = totalsOf<StatCrewBaseballTotals>(game.teams.at(0));
    ASSERT_TRUE(totals && totals->hitting && totals->fielding && totals->pitching);
    EXPECT_EQ(totals->hitting->hitting_avg, filesText(""));
    // The k and so attributes are read separately. The different values 9 and 8 show that neither
    // is copied from the other.
    EXPECT_EQ(totals->pitching->pitching_k, filesText("9"));
    EXPECT_EQ(totals->pitching->pitching_so, filesText("8"));
    ASSERT_EQ(lakeside->players.size(), 2);
    auto* castillo = as<StatCrewBaseballPlayer>(game.teams.at(0), 0);
    // Game and season figures of one player are kept in separate records, so the season average
    // does not touch the hitting of this game.
    ASSERT_TRUE(castillo->hitting && castillo->seasonHitting && castillo->fielding);
    EXPECT_EQ(castillo->spot, filesText("1"));
    EXPECT_EQ(castillo->bats, filesText("L"));
    EXPECT_EQ(castillo->playerThrows, filesText("R"));
    EXPECT_EQ(castillo->hitting->hitting_double, filesText("1"));
    EXPECT_EQ(castillo->seasonHitting->hitting_avg, filesText(".308"));
    EXPECT_FALSE(castillo->pitching);
    auto* ng = as<StatCrewBaseballPlayer>(game.teams.at(0), 1);
    ASSERT_TRUE(ng->pitching && ng->seasonPitching);
    EXPECT_EQ(ng->pitching->pitching_ip, filesText("6.2"));
    EXPECT_EQ(ng->pitching->pitching_pitches, filesText("97"));
    EXPECT_EQ(ng->seasonPitching->pitching_era, filesText("3.12"));
    EXPECT_FALSE(ng->hitting);
    auto* pinecrest = dynamic_cast<StatCrewBaseballTeam*>(game.teams.at(1).get());
    // A team without a batting order has an empty list and still needs no null check.
    EXPECT_TRUE(pinecrest->battingOrder.isEmpty());
    auto* ross = as<StatCrewBaseballPlayer>(game.teams.at(1), 0);
    // Attributes missing from the player element leave nullopt, with no default filled in.
    EXPECT_EQ(ross->spot, std::nullopt);
    EXPECT_EQ(ross->playerClass, std::nullopt);
}

// Most element names return as record names, and some records hold a member of the same name:
// shots->shots is the number of shots within the shots record.
void checkLacrosse(const StatCrewGame& game)
{
    const auto& home = game.teams.at(0);
    auto* totals = totalsOf<StatCrewLacrosseTotals>(home);
    ASSERT_TRUE(totals && totals->shots && totals->penalties && totals->goaltype && totals->goalie && totals->misc
                && totals->powerplay && totals->clear);
    EXPECT_EQ(totals->shots->shots, filesText("38"));
    EXPECT_EQ(totals->penalties->totalPenaltySeconds, filesText("180"));
    // Single members can be missing inside a record that exists, so a non-null record does not
    // promise that all its values are there.
    EXPECT_EQ(totals->penalties->majorPenalties, std::nullopt);
    EXPECT_EQ(totals->goaltype->shorthanded, filesText("1"));
    EXPECT_EQ(totals->goaltype->powerplay, filesText("2"));
    EXPECT_EQ(totals->misc->groundballs, filesText("31"));
    EXPECT_EQ(totals->misc->causedturnovers, filesText("8"));
    EXPECT_EQ(totals->powerplay->powerPlayOpportunities, filesText("4"));
    EXPECT_EQ(totals->clear->clearsAttempted, filesText("15"));
    auto* whitaker = as<StatCrewLacrossePlayer>(home, 0);
    ASSERT_TRUE(whitaker->shots && whitaker->goaltypes && whitaker->misc);
    EXPECT_EQ(whitaker->shots->goals, filesText("2"));
    EXPECT_EQ(whitaker->shots->shots, filesText("5"));
    EXPECT_EQ(whitaker->shots->assists, std::nullopt);
    EXPECT_EQ(whitaker->goaltypes->shorthanded, filesText("0"));
    // Minutes and seconds are two separate values here, "12" and "30", while the goalie's time
    // further down is one text, "60:00".
    EXPECT_EQ(whitaker->misc->minutesplayed, filesText("12"));
    EXPECT_EQ(whitaker->misc->secondsplayed, filesText("30"));
    EXPECT_FALSE(whitaker->goalie);
    auto* petrov = as<StatCrewLacrossePlayer>(home, 1);
    ASSERT_TRUE(petrov->goalie);
    EXPECT_EQ(petrov->goalie->goalie_minutes, filesText("60:00")) << "the second goalie element wins";
    EXPECT_FALSE(petrov->shots) << "\"Shots\" is not \"shots\"";
    // The visiting team has no totals, yet its player is still read.
    EXPECT_EQ(game.teams.at(1)->totals, nullptr);
    EXPECT_EQ(game.teams.at(1)->players.size(), 1);
}

// The court flag of a volleyball player comes from a list of uniform numbers, and when there are
// several lists the last one decides. A player who is not listed gets nullopt and not "N", unlike
// in basketball.
void checkVolleyball(const StatCrewGame& game)
{
    const auto& home = game.teams.at(0);
    auto* silva = as<StatCrewVolleyballPlayer>(home, 0);
    auto* chen = as<StatCrewVolleyballPlayer>(home, 1);
    auto* adeyemi = as<StatCrewVolleyballPlayer>(home, 2);
    EXPECT_EQ(silva->oncourt, std::nullopt) << "3 is not in the last list";
    // The libero flag is a plain bool, so a player who is not named as one reads as false and
    // never as missing.
    EXPECT_FALSE(silva->islibero);
    EXPECT_EQ(chen->oncourt, filesText("Y"));
    EXPECT_TRUE(chen->islibero);
    EXPECT_EQ(adeyemi->oncourt, filesText("Y"));
    EXPECT_FALSE(adeyemi->islibero);
    // Each of these players has only some of the records, so one assertion covers all the pointers
    // that the following lines use.
    ASSERT_TRUE(silva->attack && adeyemi->block && adeyemi->set && adeyemi->serve && chen->defense);
    EXPECT_EQ(silva->attack->attack_pct, filesText(".300"));
    EXPECT_EQ(chen->defense->defense_ta, filesText("25"));
    EXPECT_EQ(adeyemi->block->block_tb, filesText("4"));
    EXPECT_EQ(adeyemi->set->set_e, std::nullopt);
    EXPECT_EQ(adeyemi->serve->serve_ta, filesText("14"));
    auto* totals = totalsOf<StatCrewVolleyballTotals>(home);
    ASSERT_TRUE(totals && totals->attack && totals->misc);
    // Points can be fractions, which is no problem because the value stays text.
    EXPECT_EQ(totals->misc->misc_pts, filesText("61.5"));
    EXPECT_FALSE(totals->block);
    const auto& visitor = game.teams.at(1);
    EXPECT_EQ(as<StatCrewVolleyballPlayer>(visitor, 0)->oncourt, filesText("Y"));
    // Uniform numbers are compared as text, so a leading zero makes a different number.
    EXPECT_EQ(as<StatCrewVolleyballPlayer>(visitor, 1)->oncourt, std::nullopt) << "\"07\" is not \"7\"";
}

// One row for each sport. The common facts are compared in the test itself, and the function in
// check looks at the records that only this sport has.
struct SportFile {
    const char* file;
    SportType sport;
    const char* gameID;
    int teams;
    std::function<void(const StatCrewGame&)> check;
};

} // namespace

TEST(StatCrewSportFiles, eachSportFileReadsIntoItsRecords)
{
    const SportFile files[] = {
        {"basketball.xml", SportType::Basketball, "BB-0214", 2, checkBasketball},
        {"soccer.xml", SportType::Soccer, "SO-1003", 2, checkSoccer},
        {"football.xml", SportType::Football, "FB-1121", 2, checkFootball},
        {"baseball.xml", SportType::Baseball, "BS-0418", 2, checkBaseball},
        {"lacrosse.xml", SportType::Lacrosse, "LC-0307", 2, checkLacrosse},
        {"volleyball.xml", SportType::Volleyball, "VB-0912", 2, checkVolleyball},
    };
    for (const SportFile& row : files) {
        // Adds the file name to every failure inside the loop. The check functions need it, since
        // their own messages do not say which file was read.
        SCOPED_TRACE(row.file);
        const auto game = readFixture(row.file);
        // A failure here ends the whole test, so the files after this one are not read.
        ASSERT_TRUE(game);
        EXPECT_EQ(game->sportType, row.sport);
        EXPECT_EQ(game->gameID, filesText(row.gameID));
        // Must come before the check, because the check functions take teams 0 and 1 without
        // looking at the size.
        ASSERT_EQ(game->teams.size(), row.teams);
        row.check(*game);
    }
}

TEST(StatCrewSportFiles, footballTeamLinesAreTheTeamsTotals)
{
    // A line marked "TM" (by "uni" alone, or by "code") is no player; for a
    // team without a "totals" element its statistics are the team's totals,
    // and a "totals" element replaces them.
    const auto game = readFixture("football-teamline.xml");
    ASSERT_TRUE(game);
    ASSERT_EQ(game->teams.size(), 2);
    const struct {
        int team;
        QStringList players;
        // A null pointer means that no value is expected. An empty string could not say that, as
        // it would stand for a value that is present and empty.
        const char* rushAttempts;
        const char* offensivePlays;
        const char* penaltyYards;
    } rows[] = {
        {0, {"Bell, Ari", "Ames, Kit"}, "31", nullptr, "35"},
        {1, {"Cole, Rae"}, "27", "55", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.team);
        const auto& team = game->teams.at(row.team);
        QStringList names;
        // A player without a name adds an empty string, so the comparison still notices one too
        // many, such as a team line taken for a player. The order has to match as well.
        for (const auto& player : team->players)
            names.append(player->name.value_or(QString()));
        EXPECT_EQ(names, row.players);
        auto* totals = totalsOf<StatCrewFootballTotals>(team);
        ASSERT_TRUE(totals && totals->rushing);
        EXPECT_EQ(totals->rushing->rush_att, filesText(row.rushAttempts));
        // Team 0 has only its team line and no number of plays. Team 1 gets 55 from its totals
        // element.
        EXPECT_EQ(totals->offensivePlays, row.offensivePlays ? filesText(row.offensivePlays) : std::nullopt);
        // The penalties record may be null, as it can be for team 1, so it is tested before use. A
        // missing record and a missing value count as the same here.
        EXPECT_EQ(totals->penalties ? totals->penalties->yardsPenalized : std::nullopt,
                  row.penaltyYards ? filesText(row.penaltyYards) : std::nullopt);
    }
    // Passing yards and rushing loss are checked for team 0 alone, to show that the team line
    // hands over whole groups and not just the rushing attempts from the table.
    auto* visitor = totalsOf<StatCrewFootballTotals>(game->teams.at(0));
    ASSERT_TRUE(visitor && visitor->passing);
    EXPECT_EQ(visitor->passing->pass_yds, filesText("141"));
    EXPECT_EQ(visitor->rushing->rush_loss, filesText("22"));
}
