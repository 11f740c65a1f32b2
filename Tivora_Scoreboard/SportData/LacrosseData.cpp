/*
 * Defines the lacrosse statistics as lists of text keys and fills them from Stat Crew records. The
 * key lists drive registration, starting values, property keys and menus, while separate tables
 * pair each Stat Crew field with the key it is copied to. Players and teams each own a
 * LacrosseStats and share five of the tables; the team adds two more. Control runs down from the
 * game: makeTeam supplies the lacrosse team, makePlayer the lacrosse player, and each one's update
 * calls its base class first and then copies its groups.
 */
#include "LacrosseData.h"

#include "SportStatistics.h"
#include "StatCrewLacrosse.h"
#include "TSBundle.h"

using SportStatistics::StatCopy;

// Statistics

const QStringList& LacrosseStats::shotsKeys()
{
    // A key added to one of these group lists is at once registered, started at "0", listed as a
    // property and shown in the menu. It is filled from Stat Crew only if a table below also names
    // it.
    static const QStringList keys = {"goals",         "assists", "shots", "shots_on_goal", "free_position_shots",
                                     "shootout_shots"};
    return keys;
}

const QStringList& LacrosseStats::goalTypeKeys()
{
    // Nine keys, of which the goal-type table fills eight.
    static const QStringList keys = {"game_winning_goals", "powerplay_goals", "shorthanded_goals",
                                     "unassisted_goals",   "first_goal",      "overtime_goals",
                                     "empty_net_goals",    "free_position_goals", "shootout_goals"};
    return keys;
}

const QStringList& LacrosseStats::penaltiesKeys()
{
    static const QStringList keys = {"total_number_of_penalties", "total_penalty_seconds", "minor_penalties",
                                     "major_penalties", "match_penalties"};
    return keys;
}

const QStringList& LacrosseStats::goalieKeys()
{
    static const QStringList keys = {"goalie_games_played",
                                     "goalie_games_started",
                                     "goalie_minutes",
                                     "goalie_goals_allowed",
                                     "goalie_saves",
                                     "goalie_saves_by_period",
                                     "goalie_shutouts",
                                     "goalie_combined_shutouts",
                                     "goalie_wins",
                                     "goalie_losses",
                                     "goalie_ties",
                                     "goalie_powerplay_goals_allowed",
                                     "goalie_short_handed_goals_allowed",
                                     "goalie_empty_net_goals_allowed",
                                     "goalie_shootout_goals_allowed"};
    return keys;
}

const QStringList& LacrosseStats::miscKeys()
{
    // The last three keys come from the power-play and clear groups, which only the team update
    // copies. In a player's statistics a Stat Crew import leaves them as they are.
    static const QStringList keys = {"faceoffs_won",    "faceoffs_lost",  "groundballs",
                                     "drawcontrols",    "turnovers",      "caused_turnovers",
                                     "minutes_played",  "seconds_played", "powerplay_opportunities",
                                     "clears_made",     "clears_attempted"};
    return keys;
}

const QStringList& LacrosseStats::statisticKeys()
{
    // Joins the five groups into 46 keys: 6 shots, 9 goal types, 5 penalties, 15 goalie and 11
    // miscellaneous. A key must not appear in two groups, since each names one stored value.
    static const QStringList keys = shotsKeys() + goalTypeKeys() + penaltiesKeys() + goalieKeys() + miscKeys();
    return keys;
}

// Registration and the constructor use the same list, so each registered statistic has a starting
// value.
void LacrosseStats::registerKeys(TSKeyRegistrar<LacrosseStats>& keys) { registerStoredStrings(keys, statisticKeys()); }

// Starting at "0" means a statistic that no import touches still has text to show.
LacrosseStats::LacrosseStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<LacrosseStats> LacrosseStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<LacrosseStats>(node);
}

QStringList LacrosseStats::propertyKeys() const
{
    static const QStringList keys = RootData::propertyKeys() + statisticKeys();
    return keys;
}

StatKeyGroups LacrosseStats::statCategories(const TSBundle& bundle)
{
    using SportStatistics::statsPaths;
    // The menu has its own order: penalties come before goal types here, the reverse of
    // statisticKeys. Reordering one does not affect the other.
    StatKeyGroups groups;
    SportStatistics::addGroups(groups,
                               {{QStringLiteral("TS_SHOTS"), statsPaths(shotsKeys())},
                                {QStringLiteral("TS_PENALTIES"), statsPaths(penaltiesKeys())},
                                {QStringLiteral("TS_GOAL_TYPE"), statsPaths(goalTypeKeys())},
                                {QStringLiteral("TS_GOALIE"), statsPaths(goalieKeys())},
                                {QStringLiteral("TS_MISC"), statsPaths(miscKeys())}},
                               bundle);
    return groups;
}

StatKeyGroups LacrosseStats::statCategories() { return statCategories(TSBundle::mainBundle()); }

StatKeyGroups LacrosseStats::liveDataMenuKeys(const TSBundle& bundle)
{
    // The groups common to all teams go in first, and the lacrosse groups are then merged into
    // them.
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::mergeGroups(groups, statCategories(bundle));
    return groups;
}

StatKeyGroups LacrosseStats::liveDataMenuKeys() { return liveDataMenuKeys(TSBundle::mainBundle()); }

// Stat Crew mapping

namespace {

const QList<StatCopy<LacrosseShots>>& lacrosseShotsTable()
{
    // Each row pairs a field of the Stat Crew group with its key. The key is plain text that the
    // compiler cannot check, so it must match the spelling in shotsKeys exactly. The same holds
    // for the tables that follow.
    static const QList<StatCopy<LacrosseShots>> table = {
        {&LacrosseShots::goals, "goals"},
        {&LacrosseShots::assists, "assists"},
        {&LacrosseShots::shots, "shots"},
        {&LacrosseShots::shotsOnGoal, "shots_on_goal"},
        {&LacrosseShots::freePositionShots, "free_position_shots"},
        {&LacrosseShots::shootoutShots, "shootout_shots"},
    };
    return table;
}

const QList<StatCopy<LacrossePenalties>>& lacrossePenaltiesTable()
{
    static const QList<StatCopy<LacrossePenalties>> table = {
        {&LacrossePenalties::totalNumberOfPenalties, "total_number_of_penalties"},
        {&LacrossePenalties::totalPenaltySeconds, "total_penalty_seconds"},
        {&LacrossePenalties::minorPenalties, "minor_penalties"},
        {&LacrossePenalties::majorPenalties, "major_penalties"},
        {&LacrossePenalties::matchPenalties, "match_penalties"},
    };
    return table;
}

// "unassisted" fills nothing: no import sets unassisted_goals.
const QList<StatCopy<LacrosseGoalType>>& lacrosseGoalTypeTable()
{
    static const QList<StatCopy<LacrosseGoalType>> table = {
        {&LacrosseGoalType::gamewinning, "game_winning_goals"},
        {&LacrosseGoalType::powerplay, "powerplay_goals"},
        {&LacrosseGoalType::shorthanded, "shorthanded_goals"},
        {&LacrosseGoalType::firstgoal, "first_goal"},
        {&LacrosseGoalType::overtime, "overtime_goals"},
        {&LacrosseGoalType::emptynet, "empty_net_goals"},
        {&LacrosseGoalType::freepos, "free_position_goals"},
        {&LacrosseGoalType::shootout, "shootout_goals"},
    };
    return table;
}

const QList<StatCopy<LacrosseGoalie>>& lacrosseGoalieTable()
{
    // Covers all fifteen goalie keys. The source names are abbreviated, so take care with similar
    // ones: goalie_sho feeds goalie_shutouts, goalie_shg goalie_short_handed_goals_allowed, and
    // goalie_sog goalie_shootout_goals_allowed.
    static const QList<StatCopy<LacrosseGoalie>> table = {
        {&LacrosseGoalie::goalie_gp, "goalie_games_played"},
        {&LacrosseGoalie::goalie_gs, "goalie_games_started"},
        {&LacrosseGoalie::goalie_minutes, "goalie_minutes"},
        {&LacrosseGoalie::goalie_ga, "goalie_goals_allowed"},
        {&LacrosseGoalie::goalie_saves, "goalie_saves"},
        {&LacrosseGoalie::goalie_savebyprd, "goalie_saves_by_period"},
        {&LacrosseGoalie::goalie_sho, "goalie_shutouts"},
        {&LacrosseGoalie::goalie_cbosho, "goalie_combined_shutouts"},
        {&LacrosseGoalie::goalie_win, "goalie_wins"},
        {&LacrosseGoalie::goalie_loss, "goalie_losses"},
        {&LacrosseGoalie::goalie_tie, "goalie_ties"},
        {&LacrosseGoalie::goalie_ppg, "goalie_powerplay_goals_allowed"},
        {&LacrosseGoalie::goalie_shg, "goalie_short_handed_goals_allowed"},
        {&LacrosseGoalie::goalie_eng, "goalie_empty_net_goals_allowed"},
        {&LacrosseGoalie::goalie_sog, "goalie_shootout_goals_allowed"},
    };
    return table;
}

const QList<StatCopy<LacrosseMisc>>& lacrosseMiscTable()
{
    // Eight of the eleven keys in miscKeys. The other three have tables of their own because they
    // arrive in different Stat Crew groups.
    static const QList<StatCopy<LacrosseMisc>> table = {
        {&LacrosseMisc::facewon, "faceoffs_won"},
        {&LacrosseMisc::facelost, "faceoffs_lost"},
        {&LacrosseMisc::groundballs, "groundballs"},
        {&LacrosseMisc::drawcontrols, "drawcontrols"},
        {&LacrosseMisc::turnover, "turnovers"},
        {&LacrosseMisc::causedturnovers, "caused_turnovers"},
        {&LacrosseMisc::minutesplayed, "minutes_played"},
        {&LacrosseMisc::secondsplayed, "seconds_played"},
    };
    return table;
}

// The power-play goals of this group are not taken: powerplay_goals comes
// from the goal-type group.
const QList<StatCopy<LacrossePowerPlay>>& lacrossePowerPlayTable()
{
    static const QList<StatCopy<LacrossePowerPlay>> table = {
        {&LacrossePowerPlay::powerPlayOpportunities, "powerplay_opportunities"},
    };
    return table;
}

const QList<StatCopy<LacrosseClear>>& lacrosseClearTable()
{
    // Used with team totals only, like the power-play table.
    static const QList<StatCopy<LacrosseClear>> table = {
        {&LacrosseClear::clearsMade, "clears_made"},
        {&LacrosseClear::clearsAttempted, "clears_attempted"},
    };
    return table;
}

} // namespace

// Player

LacrossePlayer::LacrossePlayer() { setStats(std::make_shared<LacrosseStats>()); }

std::shared_ptr<LacrossePlayer> LacrossePlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<LacrossePlayer>(node);
}

void LacrossePlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    // The base update runs before the type test, so a record that is not a lacrosse player still
    // gets the common update and only the statistics are skipped.
    PlayerData::updateDataWithStatCrewPlayer(player);
    const auto* lacrosse = dynamic_cast<const StatCrewLacrossePlayer*>(&player);
    if (!lacrosse)
        return;
    using SportStatistics::copyGroup;
    // The constructor put a LacrosseStats here, which is where the keys in the tables are
    // registered. The copy needs only the RootData interface, so the same tables serve players and
    // teams.
    RootData& target = *stats();
    copyGroup(target, lacrosse->shots, lacrosseShotsTable());
    copyGroup(target, lacrosse->penalties, lacrossePenaltiesTable());
    copyGroup(target, lacrosse->goaltypes, lacrosseGoalTypeTable());
    copyGroup(target, lacrosse->goalie, lacrosseGoalieTable());
    copyGroup(target, lacrosse->misc, lacrosseMiscTable());
}

// Team

LacrosseTeamData::LacrosseTeamData() : m_stats(std::make_shared<LacrosseStats>()) {}

std::shared_ptr<LacrosseTeamData> LacrosseTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<LacrosseTeamData>(node);
}

void LacrosseTeamData::registerKeys(TSKeyRegistrar<LacrosseTeamData>& keys)
{
    keys.key(QStringLiteral("stats"), &LacrosseTeamData::stats, &LacrosseTeamData::setStats);
}

void LacrosseTeamData::setStats(const std::shared_ptr<LacrosseStats>& stats)
{
    // Null is replaced by a fresh set of statistics, all "0". With the constructor, this keeps
    // m_stats non-null, and updateDataWithStatCrewTeam dereferences it without a check.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<LacrosseStats>());
}

// A player created through this override owns a LacrosseStats and takes the lacrosse groups in its
// update. A plain PlayerData would lack both.
std::shared_ptr<PlayerData> LacrosseTeamData::makePlayer() const { return std::make_shared<LacrossePlayer>(); }

void LacrosseTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);
    // The cast gives null both when the team has no totals and when they belong to another sport.
    // In either case the earlier statistics stay.
    const auto* totals = dynamic_cast<const StatCrewLacrosseTotals*>(team.totals.get());
    if (!totals)
        return;
    using SportStatistics::copyGroup;
    // These are the team's own totals as Stat Crew reports them; nothing is summed from the
    // players here.
    RootData& target = *m_stats;
    copyGroup(target, totals->shots, lacrosseShotsTable());
    copyGroup(target, totals->penalties, lacrossePenaltiesTable());
    // The totals call this group goaltype, while the player record calls it goaltypes. Both have
    // the same type and share one table.
    copyGroup(target, totals->goaltype, lacrosseGoalTypeTable());
    copyGroup(target, totals->goalie, lacrosseGoalieTable());
    copyGroup(target, totals->misc, lacrosseMiscTable());
    // These two groups are copied for teams alone and complete the miscellaneous keys:
    // powerplay_opportunities, clears_made and clears_attempted.
    copyGroup(target, totals->powerplay, lacrossePowerPlayTable());
    copyGroup(target, totals->clear, lacrosseClearTable());
}

// Game

std::shared_ptr<LacrosseGameData> LacrosseGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<LacrosseGameData>(node);
}

// GameData::updateDataWithStatCrewGame calls this for a Stat Crew team it cannot match. Without
// the override the new team would be a plain TeamData, and its lacrosse totals would not be
// copied.
std::shared_ptr<TeamData> LacrosseGameData::makeTeam() const { return std::make_shared<LacrosseTeamData>(); }
