/*
 * Holds soccer statistics as entries of the string table and fills them from parsed Stat Crew
 * data. The key lists decide which statistics exist, which are persisted and which appear in
 * menus, while the copy tables tie each source field to one of those keys. Player and team updates
 * run the base class first and then copy the statistics if the source object is of the soccer
 * type. The game makes soccer teams and these make soccer players, so the records below a soccer
 * game get the matching classes.
 */
#include "SoccerData.h"

#include "SportStatistics.h"
#include "StatCrewSoccer.h"
#include "TSBundle.h"

using SportStatistics::StatCopy;

// Statistics

const QStringList& SoccerStats::shotsKeys()
{
    // These strings serve as registered keys, as attribute names of the statistics element and as
    // targets in soccerShotsTable(). Renaming one means changing the table as well, and values
    // saved under the old name are no longer found.
    static const QStringList keys = {"goals",         "assists",           "shots",
                                     "points",        "shots_on_goal",     "penalty_shot_goals",
                                     "penalty_shots_attempted"};
    return keys;
}

const QStringList& SoccerStats::goalTypeKeys()
{
    // The order here carries through propertyKeys() to the order of the written attributes.
    static const QStringList keys = {"game_winning_goals", "unassisted_goals", "first_goal",       "overtime_goals",
                                     "empty_net_goals",    "hat_trick_goals",  "game_tying_goals", "shootout_goals"};
    return keys;
}

const QStringList& SoccerStats::penaltiesKeys()
{
    // The total is a statistic of its own, copied from the source and not summed from the cards.
    static const QStringList keys = {"total_number_of_penalties", "red_cards", "yellow_cards", "green_cards",
                                     "number_of_fouls"};
    return keys;
}

const QStringList& SoccerStats::goalieKeys()
{
    // The saves by period occupy one text entry like the other statistics, not one entry per
    // period.
    static const QStringList keys = {"goalie_games_played",  "goalie_games_started", "goalie_minutes",
                                     "goalie_goals_allowed", "goalie_saves",         "goalie_saves_by_period",
                                     "goalie_shutouts",      "goalie_wins",          "goalie_losses",
                                     "goalie_ties"};
    return keys;
}

const QStringList& SoccerStats::miscKeys()
{
    static const QStringList keys = {"minutes_played"};
    return keys;
}

const QStringList& SoccerStats::unlistedKeys()
{
    // These can be read and set by key and start at "0", but they are absent from propertyKeys(),
    // the copy tables and the menus, so neither saving nor a Stat Crew import touches them.
    static const QStringList keys = {"powerplay_opportunities", "clears_made", "clears_attempted"};
    return keys;
}

const QStringList& SoccerStats::statisticKeys()
{
    // The groups add up as 7 + 8 + 5 + 10 + 1 + 3 = 34. Both key registration and the initial
    // values use this list, so a new statistic has to be in one of the groups to work at all.
    static const QStringList keys =
        shotsKeys() + goalTypeKeys() + penaltiesKeys() + goalieKeys() + miscKeys() + unlistedKeys();
    return keys;
}

void SoccerStats::registerKeys(TSKeyRegistrar<SoccerStats>& keys) { registerStoredStrings(keys, statisticKeys()); }

// Filling the table here puts every statistic in it from the start, which lets
// updateStringValueForKey take its in-place route, and makes an untouched statistic read "0"
// instead of a blank.
SoccerStats::SoccerStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<SoccerStats> SoccerStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<SoccerStats>(node);
}

// Built once and shared by all instances: dataID plus the 31 listed statistics. Leaving out
// unlistedKeys() is what keeps those three from being coded.
QStringList SoccerStats::propertyKeys() const
{
    static const QStringList keys =
        RootData::propertyKeys() + shotsKeys() + goalTypeKeys() + penaltiesKeys() + goalieKeys() + miscKeys();
    return keys;
}

// Stat Crew mapping

namespace {

// Each row pairs a source member with its target key. The compiler checks the member but not the
// text, so the key must match shotsKeys() letter for letter.
const QList<StatCopy<SoccerShots>>& soccerShotsTable()
{
    static const QList<StatCopy<SoccerShots>> table = {
        {&SoccerShots::goals, "goals"},
        {&SoccerShots::assists, "assists"},
        {&SoccerShots::shots, "shots"},
        {&SoccerShots::points, "points"},
        {&SoccerShots::shotsongoal, "shots_on_goal"},
        {&SoccerShots::penaltyshotgoals, "penalty_shot_goals"},
        {&SoccerShots::penaltyshotsattempted, "penalty_shots_attempted"},
    };
    return table;
}

// The source's penalty_count supplies the total; the card and foul counts travel independently of
// it.
const QList<StatCopy<SoccerPenalties>>& soccerPenaltiesTable()
{
    static const QList<StatCopy<SoccerPenalties>> table = {
        {&SoccerPenalties::penalty_count, "total_number_of_penalties"},
        {&SoccerPenalties::penalty_red, "red_cards"},
        {&SoccerPenalties::penalty_yellow, "yellow_cards"},
        {&SoccerPenalties::penalty_green, "green_cards"},
        {&SoccerPenalties::penalty_fouls, "number_of_fouls"},
    };
    return table;
}

// The source suffixes are abbreviations, so the pairing is worth checking row by row: goaltype_ua
// goes to unassisted_goals and goaltype_gt to game_tying_goals.
const QList<StatCopy<SoccerGoalTypes>>& soccerGoalTypesTable()
{
    static const QList<StatCopy<SoccerGoalTypes>> table = {
        {&SoccerGoalTypes::goaltype_gw, "game_winning_goals"},
        {&SoccerGoalTypes::goaltype_ua, "unassisted_goals"},
        {&SoccerGoalTypes::goaltype_fg, "first_goal"},
        {&SoccerGoalTypes::goaltype_ot, "overtime_goals"},
        {&SoccerGoalTypes::goaltype_en, "empty_net_goals"},
        {&SoccerGoalTypes::goaltype_hat, "hat_trick_goals"},
        {&SoccerGoalTypes::goaltype_gt, "game_tying_goals"},
        {&SoccerGoalTypes::goaltype_so, "shootout_goals"},
    };
    return table;
}

// Here goalie_sho goes to shutouts, not to be confused with goaltype_so in the goal types, which
// goes to shootout goals.
const QList<StatCopy<SoccerGoalie>>& soccerGoalieTable()
{
    static const QList<StatCopy<SoccerGoalie>> table = {
        {&SoccerGoalie::goalie_gp, "goalie_games_played"},
        {&SoccerGoalie::goalie_gs, "goalie_games_started"},
        {&SoccerGoalie::goalie_minutes, "goalie_minutes"},
        {&SoccerGoalie::goalie_ga, "goalie_goals_allowed"},
        {&SoccerGoalie::goalie_saves, "goalie_saves"},
        {&SoccerGoalie::goalie_savebyprd, "goalie_saves_by_period"},
        {&SoccerGoalie::goalie_sho, "goalie_shutouts"},
        {&SoccerGoalie::goalie_win, "goalie_wins"},
        {&SoccerGoalie::goalie_loss, "goalie_losses"},
        {&SoccerGoalie::goalie_tie, "goalie_ties"},
    };
    return table;
}

// Playing time in general; the goalie's minutes are a separate field with a separate key.
const QList<StatCopy<SoccerMisc>>& soccerMiscTable()
{
    static const QList<StatCopy<SoccerMisc>> table = {{&SoccerMisc::minutes, "minutes_played"}};
    return table;
}

// Teams and players alike: shots, penalties, goal types, goalie, misc.
template <class Source>
void copySoccerStatistics(RootData& target, const Source& source)
{
    using SportStatistics::copyGroup;
    // Source only needs members with these five names, which is how one template serves both
    // StatCrewSoccerPlayer and StatCrewSoccerTotals.
    copyGroup(target, source.shots, soccerShotsTable());
    copyGroup(target, source.penalties, soccerPenaltiesTable());
    copyGroup(target, source.goalTypes, soccerGoalTypesTable());
    copyGroup(target, source.goalie, soccerGoalieTable());
    copyGroup(target, source.misc, soccerMiscTable());
}

} // namespace

// Player

SoccerPlayer::SoccerPlayer() { setStats(std::make_shared<SoccerStats>()); }

// The constructor has already attached a set of zero statistics before the node is read.
std::shared_ptr<SoccerPlayer> SoccerPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<SoccerPlayer>(node);
}

void SoccerPlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    PlayerData::updateDataWithStatCrewPlayer(player);
    // The cast gives null for a player of another type, which then gets the base class update
    // alone and keeps its statistics.
    if (const auto* soccer = dynamic_cast<const StatCrewSoccerPlayer*>(&player))
        copySoccerStatistics(*stats(), *soccer);
}

// Team

SoccerTeamData::SoccerTeamData() : m_stats(std::make_shared<SoccerStats>()) {}

std::shared_ptr<SoccerTeamData> SoccerTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<SoccerTeamData>(node);
}

void SoccerTeamData::registerKeys(TSKeyRegistrar<SoccerTeamData>& keys)
{
    // Registering the object under "stats" lets key paths such as "stats.goals" reach a single
    // statistic through the team.
    keys.key(QStringLiteral("stats"), &SoccerTeamData::stats, &SoccerTeamData::setStats);
}

void SoccerTeamData::setStats(const std::shared_ptr<SoccerStats>& stats)
{
    // Null is replaced by a fresh set of zeros, so m_stats is never null and the import below can
    // dereference it without a check.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<SoccerStats>());
}

std::shared_ptr<PlayerData> SoccerTeamData::makePlayer() const { return std::make_shared<SoccerPlayer>(); }

void SoccerTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);
    // Absent totals need no test of their own: casting a null pointer gives null, and the
    // statistics stay as they were.
    if (const auto* totals = dynamic_cast<const StatCrewSoccerTotals*>(team.totals.get()))
        copySoccerStatistics(*m_stats, *totals);
}

// Game

std::shared_ptr<SoccerGameData> SoccerGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<SoccerGameData>(node);
}

// First link of the chain: the team made here supplies SoccerPlayer through its own makePlayer().
std::shared_ptr<TeamData> SoccerGameData::makeTeam() const { return std::make_shared<SoccerTeamData>(); }

// Menus

StatKeyGroups soccerStatKeyGroups(const TSBundle& bundle)
{
    using SportStatistics::statsPaths;
    StatKeyGroups groups;
    // Pairs each title key with the key paths of one list, 31 statistics in all.
    SportStatistics::addGroups(groups,
                               {{QStringLiteral("TS_SHOTS"), statsPaths(SoccerStats::shotsKeys())},
                                {QStringLiteral("TS_GOAL_TYPE"), statsPaths(SoccerStats::goalTypeKeys())},
                                {QStringLiteral("TS_PENALTIES"), statsPaths(SoccerStats::penaltiesKeys())},
                                {QStringLiteral("TS_GOALIE"), statsPaths(SoccerStats::goalieKeys())},
                                {QStringLiteral("TS_MISC"), statsPaths(SoccerStats::miscKeys())}},
                               bundle);
    return groups;
}

// The form without parameters fits the menu function type that SportDataFamily holds.
StatKeyGroups soccerStatKeyGroups() { return soccerStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups soccerTeamStatKeyGroups(const TSBundle& bundle)
{
    // The base groups go in first and the soccer groups are merged into them.
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::mergeGroups(groups, soccerStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups soccerTeamStatKeyGroups() { return soccerTeamStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups soccerPlayerStatKeyGroups(const TSBundle& bundle)
{
    // Starts empty, so no team group reaches the player menu.
    StatKeyGroups groups;
    SportStatistics::mergeGroups(groups, soccerStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups soccerPlayerStatKeyGroups() { return soccerPlayerStatKeyGroups(TSBundle::mainBundle()); }
