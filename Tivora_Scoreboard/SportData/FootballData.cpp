/*
 * Keeps football statistics as text under string keys, fills them from Stat Crew records and
 * builds the menu groups that offer them. Key lists, one per statistic group, are joined into
 * larger lists that drive seeding, registration and the property list. One template copies the
 * Stat Crew groups for both players and team totals, choosing the field table by the type of the
 * group. A team update runs the base update, then the team's own values, then the shared
 * statistics, and works out turnovers last because they are summed from those statistics.
 */
#include "FootballData.h"

#include "SportStatistics.h"
#include "StatCrewFootball.h"
#include "StoredPlayerStatistics.h"
#include "TSBundle.h"

using SportStatistics::StatCopy;

// Statistics

const QStringList& FootballStats::rushingKeys()
{
    // Like the other key lists here, this is a function-local static, built on the first call and
    // then shared by reference. That lets storedKeys() join the lists at any moment without
    // depending on the order in which globals are set up. The names must match the destination
    // keys in the FootballRushing table, since nothing at compile time ties the two together.
    static const QStringList keys = {"rushing_attempts",     "rushing_net_yards",  "rushing_yards_gained",
                                     "rushing_yards_lost",   "rushing_touchdowns", "longest_rush"};
    return keys;
}

const QStringList& FootballStats::passingKeys()
{
    // Two of these keys matter beyond display: "passes_intercepted" is looked up by name in
    // FootballTeamData::updateTurnovers, so renaming it here would mean changing it there and in
    // the FootballPassing table.
    static const QStringList keys = {"passes_completed",       "passes_attempted", "passes_intercepted",
                                     "passing_yards",          "passing_touchdowns", "longest_pass_completed",
                                     "number_of_times_sacked", "yards_lost_by_sacks"};
    return keys;
}

const QStringList& FootballStats::receivingKeys()
{
    static const QStringList keys = {"number_of_receptions", "receiving_yards", "receiving_touchdowns",
                                     "longest_reception"};
    return keys;
}

const QStringList& FootballStats::puntsKeys()
{
    static const QStringList keys = {"number_of_punts",
                                     "punt_yards",
                                     "longest_punt",
                                     "punts_blocked",
                                     "punts_resulting_in_touchbacks",
                                     "punts_resulting_in_fair_catches",
                                     "punts_over_50_yards",
                                     "punts_inside_20"};
    return keys;
}

const QStringList& FootballStats::kickoffKeys()
{
    // These describe the kicking side; the returns of kickoffs have a list of their own in
    // kickReturnsKeys(), under keys that contain "kickoff_return".
    static const QStringList keys = {"number_of_kickoffs", "kickoff_yards", "kickoff_out_of_bounds",
                                     "kickoff_touchbacks"};
    return keys;
}

const QStringList& FootballStats::fieldgoalsKeys()
{
    static const QStringList keys = {"fieldgoals_made", "fieldgoals_attempted", "longest_fieldgoal",
                                     "fieldgoals_blocked"};
    return keys;
}

const QStringList& FootballStats::patKeys()
{
    // Six kinds of try, each as attempted followed by made. The kick pair is worded differently,
    // "pat_kick_attempts" and "pat_kicks_made", so the names cannot be built from one pattern.
    static const QStringList keys = {"pat_kick_attempts",
                                     "pat_kicks_made",
                                     "pat_rushes_attempted",
                                     "pat_rushes_made",
                                     "pat_passes_attempted",
                                     "pat_passes_made",
                                     "pat_receptions_attempted",
                                     "pat_receptions_made",
                                     "pat_turnover_returns_attempted",
                                     "pat_turnover_returns_made",
                                     "pat_blocked_kick_returns_attempted",
                                     "pat_blocked_kick_returns_made"};
    return keys;
}

const QStringList& FootballStats::defenseKeys()
{
    // The spelling "defense_safties_scored" is the key itself and appears the same way in the
    // FootballDefense table; changing one place alone would leave the seeded value without
    // updates.
    static const QStringList keys = {"defense_unassisted_tackles",
                                     "defense_assisted_tackles",
                                     "defense_total_tackles",
                                     "defense_unassisted_tackles_for_loss",
                                     "defense_assisted_tackles_for_loss",
                                     "defense_tackles_for_loss_yards",
                                     "defense_sacks",
                                     "defense_unassisted_sacks",
                                     "defense_assisted_sacks",
                                     "defense_sack_yards_for_loss",
                                     "defense_pass_breakups",
                                     "defense_forced_fumbles",
                                     "defense_quarterback_hurries",
                                     "defense_safties_scored",
                                     "defense_blocked_kicks",
                                     "defense_fumbles_recovered",
                                     "defense_fumble_returned_yards",
                                     "defense_interceptions",
                                     "defense_interception_returned_yards"};
    return keys;
}

const QStringList& FootballStats::kickReturnsKeys()
{
    static const QStringList keys = {"number_of_kickoff_returns", "kickoff_return_yards", "kickoff_return_touchdowns",
                                     "longest_kickoff_return"};
    return keys;
}

const QStringList& FootballStats::puntReturnsKeys()
{
    static const QStringList keys = {"number_of_punt_returns", "punt_return_yards", "punt_return_touchdowns",
                                     "longest_punt_return"};
    return keys;
}

const QStringList& FootballStats::interceptionsKeys()
{
    static const QStringList keys = {"number_of_interception_returns", "interception_return_yards",
                                     "interception_return_touchdowns", "longest_interception_return"};
    return keys;
}

const QStringList& FootballStats::fumblesKeys()
{
    // Filled from two Stat Crew groups: the first four keys come from FootballFumbleReturns, the
    // last two from FootballFumbles. One group can therefore be present without the other.
    // "number_of_fumbles_lost" is also an input to the team's turnovers.
    static const QStringList keys = {"number_of_fumble_returns", "fumble_return_yards",
                                     "fumble_return_touchdowns", "longest_fumble_return",
                                     "number_of_fumbles",        "number_of_fumbles_lost"};
    return keys;
}

const QStringList& FootballStats::scoringKeys()
{
    // Kept apart from the other lists because these nine are seeded, registered and updated like
    // the rest, yet are left out of storedKeys() and so out of propertyKeys(). They are not
    // offered by the menu groups below either.
    static const QStringList keys = {"scoring_number_of_pat_kicks_made",
                                     "scoring_number_of_touchdowns_scored",
                                     "scoring_number_of_fieldgoals_made",
                                     "scoring_number_of_safeties_scored",
                                     "scoring_number_of_pat_rushes_made",
                                     "scoring_number_of_pat_receptions_made",
                                     "scoring_number_of_pat_blocked_kicks_scored",
                                     "scoring_number_of_pat_turnovers_scored",
                                     "scoring_number_of_rouges_scored"};
    return keys;
}

const QStringList& FootballStats::storedKeys()
{
    // Joins twelve lists into 83 keys, in the order in which the groups appear in the menu. A new
    // list has to be added here to be seeded and registered, and it needs a table and a copy()
    // call to receive Stat Crew data.
    static const QStringList keys = rushingKeys() + passingKeys() + receivingKeys() + puntsKeys() + kickoffKeys()
        + fieldgoalsKeys() + patKeys() + defenseKeys() + kickReturnsKeys() + puntReturnsKeys() + interceptionsKeys()
        + fumblesKeys();
    return keys;
}

const QStringList& FootballStats::statisticKeys()
{
    // The 83 stored keys plus the 9 scoring keys make 92. Use this list where the scoring values
    // must take part, and storedKeys() where they must not.
    static const QStringList keys = storedKeys() + scoringKeys();
    return keys;
}

void FootballStats::registerKeys(TSKeyRegistrar<FootballStats>& keys) { registerStoredStrings(keys, statisticKeys()); }

// Seeds the scoring keys as well, so the 92 statistics read "0" until data arrives. For team
// turnovers this means that a fresh record gives two parsable numbers, 0 and 0.
FootballStats::FootballStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<FootballStats> FootballStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<FootballStats>(node);
}

QStringList FootballStats::propertyKeys() const
{
    // Uses storedKeys() and not statisticKeys() on purpose of content: the result is the base keys
    // followed by 83 statistics, without the 9 scoring keys, although those are registered and can
    // be read by key.
    static const QStringList keys = RootData::propertyKeys() + storedKeys();
    return keys;
}

// Stat Crew mapping

namespace {

using std::optional;

// Defines one overload of table() per group. The unnamed pointer parameter is never read; its type
// alone selects the overload. The rows are variadic because the preprocessor splits arguments at
// commas even inside braces, and __VA_ARGS__ puts them back together. Each overload has its own
// static list, built on first use.
#define FOOTBALL_TABLE(Group, ...)                                                                                  \
    const QList<StatCopy<Group>>& table(const optional<Group>*)                                                     \
    {                                                                                                               \
        static const QList<StatCopy<Group>> rows = {__VA_ARGS__};                                                   \
        return rows;                                                                                                \
    }

// A row names a field and the key that receives it, for instance rush_yds goes to
// "rushing_net_yards" while rush_gain goes to "rushing_yards_gained". Each member pointer must
// belong to the group named first, which the compiler checks; the key text is not checked.
FOOTBALL_TABLE(FootballRushing, {&FootballRushing::rush_att, "rushing_attempts"},
               {&FootballRushing::rush_yds, "rushing_net_yards"}, {&FootballRushing::rush_gain, "rushing_yards_gained"},
               {&FootballRushing::rush_loss, "rushing_yards_lost"}, {&FootballRushing::rush_td, "rushing_touchdowns"},
               {&FootballRushing::rush_long, "longest_rush"})
FOOTBALL_TABLE(FootballPassing, {&FootballPassing::pass_comp, "passes_completed"},
               {&FootballPassing::pass_att, "passes_attempted"}, {&FootballPassing::pass_int, "passes_intercepted"},
               {&FootballPassing::pass_yds, "passing_yards"}, {&FootballPassing::pass_td, "passing_touchdowns"},
               {&FootballPassing::pass_long, "longest_pass_completed"},
               {&FootballPassing::pass_sacks, "number_of_times_sacked"},
               {&FootballPassing::pass_sackyds, "yards_lost_by_sacks"})
FOOTBALL_TABLE(FootballReceiving, {&FootballReceiving::rcv_no, "number_of_receptions"},
               {&FootballReceiving::rcv_yds, "receiving_yards"}, {&FootballReceiving::rcv_td, "receiving_touchdowns"},
               {&FootballReceiving::rcv_long, "longest_reception"})
FOOTBALL_TABLE(FootballPunts, {&FootballPunts::punt_no, "number_of_punts"}, {&FootballPunts::punt_yds, "punt_yards"},
               {&FootballPunts::punt_long, "longest_punt"}, {&FootballPunts::punt_blkd, "punts_blocked"},
               {&FootballPunts::punt_tb, "punts_resulting_in_touchbacks"},
               {&FootballPunts::punt_fc, "punts_resulting_in_fair_catches"},
               {&FootballPunts::punt_plus50, "punts_over_50_yards"},
               {&FootballPunts::punt_inside20, "punts_inside_20"})
FOOTBALL_TABLE(FootballKickoffs, {&FootballKickoffs::ko_no, "number_of_kickoffs"},
               {&FootballKickoffs::ko_yds, "kickoff_yards"}, {&FootballKickoffs::ko_ob, "kickoff_out_of_bounds"},
               {&FootballKickoffs::ko_tb, "kickoff_touchbacks"})
FOOTBALL_TABLE(FootballFieldGoals, {&FootballFieldGoals::fg_made, "fieldgoals_made"},
               {&FootballFieldGoals::fg_att, "fieldgoals_attempted"},
               {&FootballFieldGoals::fg_long, "longest_fieldgoal"},
               {&FootballFieldGoals::fg_blkd, "fieldgoals_blocked"})
FOOTBALL_TABLE(FootballPats, {&FootballPats::pat_kickatt, "pat_kick_attempts"},
               {&FootballPats::pat_kickmade, "pat_kicks_made"}, {&FootballPats::pat_rushatt, "pat_rushes_attempted"},
               {&FootballPats::pat_rushmade, "pat_rushes_made"}, {&FootballPats::pat_passatt, "pat_passes_attempted"},
               {&FootballPats::pat_passmade, "pat_passes_made"},
               {&FootballPats::pat_rcvatt, "pat_receptions_attempted"},
               {&FootballPats::pat_rcvmade, "pat_receptions_made"},
               {&FootballPats::pat_retfatt, "pat_turnover_returns_attempted"},
               {&FootballPats::pat_retfmade, "pat_turnover_returns_made"},
               {&FootballPats::pat_retkatt, "pat_blocked_kick_returns_attempted"},
               {&FootballPats::pat_retkmade, "pat_blocked_kick_returns_made"})
FOOTBALL_TABLE(FootballDefense, {&FootballDefense::df_tackua, "defense_unassisted_tackles"},
               {&FootballDefense::df_tacka, "defense_assisted_tackles"},
               {&FootballDefense::df_tottack, "defense_total_tackles"},
               {&FootballDefense::df_tflua, "defense_unassisted_tackles_for_loss"},
               {&FootballDefense::df_tfla, "defense_assisted_tackles_for_loss"},
               {&FootballDefense::df_tflyds, "defense_tackles_for_loss_yards"},
               {&FootballDefense::df_sacks, "defense_sacks"}, {&FootballDefense::df_sackua, "defense_unassisted_sacks"},
               {&FootballDefense::df_sacka, "defense_assisted_sacks"},
               {&FootballDefense::df_sackyds, "defense_sack_yards_for_loss"},
               {&FootballDefense::df_brup, "defense_pass_breakups"},
               {&FootballDefense::df_ff, "defense_forced_fumbles"},
               {&FootballDefense::df_qbh, "defense_quarterback_hurries"},
               {&FootballDefense::df_saf, "defense_safties_scored"},
               {&FootballDefense::df_blkd, "defense_blocked_kicks"},
               {&FootballDefense::df_fr, "defense_fumbles_recovered"},
               {&FootballDefense::df_fryds, "defense_fumble_returned_yards"},
               {&FootballDefense::df_int, "defense_interceptions"},
               {&FootballDefense::df_intyds, "defense_interception_returned_yards"})
FOOTBALL_TABLE(FootballKickReturns, {&FootballKickReturns::kr_no, "number_of_kickoff_returns"},
               {&FootballKickReturns::kr_yds, "kickoff_return_yards"},
               {&FootballKickReturns::kr_td, "kickoff_return_touchdowns"},
               {&FootballKickReturns::kr_long, "longest_kickoff_return"})
FOOTBALL_TABLE(FootballPuntReturns, {&FootballPuntReturns::pr_no, "number_of_punt_returns"},
               {&FootballPuntReturns::pr_yds, "punt_return_yards"},
               {&FootballPuntReturns::pr_td, "punt_return_touchdowns"},
               {&FootballPuntReturns::pr_long, "longest_punt_return"})
FOOTBALL_TABLE(FootballInterceptionReturns, {&FootballInterceptionReturns::ir_no, "number_of_interception_returns"},
               {&FootballInterceptionReturns::ir_yds, "interception_return_yards"},
               {&FootballInterceptionReturns::ir_td, "interception_return_touchdowns"},
               {&FootballInterceptionReturns::ir_long, "longest_interception_return"})
FOOTBALL_TABLE(FootballFumbleReturns, {&FootballFumbleReturns::fr_no, "number_of_fumble_returns"},
               {&FootballFumbleReturns::fr_yds, "fumble_return_yards"},
               {&FootballFumbleReturns::fr_td, "fumble_return_touchdowns"},
               {&FootballFumbleReturns::fr_long, "longest_fumble_return"})
FOOTBALL_TABLE(FootballFumbles, {&FootballFumbles::fumbles_no, "number_of_fumbles"},
               {&FootballFumbles::fumbles_lost, "number_of_fumbles_lost"})
FOOTBALL_TABLE(FootballScoring, {&FootballScoring::sc_patkick, "scoring_number_of_pat_kicks_made"},
               {&FootballScoring::sc_td, "scoring_number_of_touchdowns_scored"},
               {&FootballScoring::sc_fg, "scoring_number_of_fieldgoals_made"},
               {&FootballScoring::sc_saf, "scoring_number_of_safeties_scored"},
               {&FootballScoring::sc_patrush, "scoring_number_of_pat_rushes_made"},
               {&FootballScoring::sc_patrcv, "scoring_number_of_pat_receptions_made"},
               {&FootballScoring::sc_patretkick, "scoring_number_of_pat_blocked_kicks_scored"},
               {&FootballScoring::sc_patretfumb, "scoring_number_of_pat_turnovers_scored"},
               {&FootballScoring::sc_rouge, "scoring_number_of_rouges_scored"})

#undef FOOTBALL_TABLE

template <class Group>
void copy(RootData& target, const optional<Group>& group)
{
    // The address is passed for its type only, so that overload resolution finds the table for
    // Group. A group type without a table fails to compile. The tables must stand above this
    // template, because ordinary name lookup happens where the template is written. The optional
    // itself goes on to copyGroup, so absence is not tested here.
    SportStatistics::copyGroup(target, group, table(&group));
}

// The fourteen groups that totals and players share, in the order of the
// mapping table.
template <class Source>
void copyFootballStatistics(RootData& target, const Source& source)
{
    // Source needs no common base class: totals and players qualify by having members with these
    // fourteen names. The groups write to separate keys, so none overwrites what an earlier one
    // copied. A group added here must exist in both source types.
    copy(target, source.rushing);
    copy(target, source.passing);
    copy(target, source.receiving);
    copy(target, source.punt);
    copy(target, source.kickoff);
    copy(target, source.fieldgoal);
    copy(target, source.pat);
    copy(target, source.defense);
    copy(target, source.kickReturn);
    copy(target, source.puntReturn);
    copy(target, source.interceptionReturn);
    // This call and the next together fill fumblesKeys(), which is why there are fourteen groups
    // for thirteen key lists.
    copy(target, source.fumbleReturn);
    copy(target, source.fumbles);
    copy(target, source.scoring);
}

} // namespace

void FootballStats::updateDataWithStatCrewTotals(const StatCrewFootballTotals& totals) { copyFootballStatistics(*this, totals); }

// Player

FootballPlayer::FootballPlayer() { setStats(std::make_shared<FootballStats>()); }

std::shared_ptr<FootballPlayer> FootballPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<FootballPlayer>(node);
}

void FootballPlayer::registerKeys(TSKeyRegistrar<FootballPlayer>& keys)
{
    // Both positions are registered under the same text that their setters pass to
    // changeValueForKey. The spelling "deffensive_position" is part of the key, so the
    // registration and the setter have to change together.
    keys.key(QStringLiteral("offensive_position"), &FootballPlayer::offensive_position,
             &FootballPlayer::setOffensive_position)
        .key(QStringLiteral("deffensive_position"), &FootballPlayer::deffensive_position,
             &FootballPlayer::setDeffensive_position);
}

void FootballPlayer::setOffensive_position(const QString& position)
{
    changeValueForKey(QStringLiteral("offensive_position"), m_offensivePosition, position);
}

void FootballPlayer::setDeffensive_position(const QString& position)
{
    changeValueForKey(QStringLiteral("deffensive_position"), m_deffensivePosition, position);
}

void FootballPlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    // The base update comes first and runs for any kind of player; the football part follows only
    // if the record is a StatCrewFootballPlayer. Otherwise the statistics keep their values.
    PlayerData::updateDataWithStatCrewPlayer(player);
    if (const auto* football = dynamic_cast<const StatCrewFootballPlayer*>(&player))
        copyFootballStatistics(*stats(), *football);
}

void FootballPlayer::encodeWithCoder(TSKeyedArchiver& coder) const
{
    // Writes the base part and then the statistics; decodeValuesFrom goes through the two parts in
    // the same order. The type given to decode must be the one the constructor installs,
    // FootballStats.
    PlayerData::encodeWithCoder(coder);
    StoredPlayerStatistics::encode(*this, coder);
}

void FootballPlayer::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    PlayerData::decodeValuesFrom(coder);
    StoredPlayerStatistics::decode<FootballStats>(*this, coder);
}

TSXMLElement FootballPlayer::tsXMLElement() const
{
    // The element from the base class is extended and not replaced, so the statistics sit
    // alongside what PlayerData wrote. deserializeWithTSXMLNode reads both parts back from one
    // node.
    TSXMLElement element = PlayerData::tsXMLElement();
    StoredPlayerStatistics::appendElement(*this, element);
    return element;
}

void FootballPlayer::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    PlayerData::deserializeWithTSXMLNode(node);
    // If the node is not an element the conversion gives a null element, and the statistics are
    // left alone after the base class has done its reading.
    if (const TSXMLElement element = node.toElement(); !element.isNull())
        StoredPlayerStatistics::readChildren<FootballStats>(*this, element);
}

// Team

const QStringList& FootballTeamData::teamValueKeys()
{
    // Values that belong to the team itself and not to its FootballStats. Fourteen of the fifteen
    // are taken from Stat Crew totals; "turnovers" is computed in updateTurnovers. The spelling
    // "forth" is repeated in the update and in the menu, and the three must agree.
    static const QStringList keys = {"offensive_plays",
                                     "offensive_yards",
                                     "offensive_average",
                                     "first_downs",
                                     "first_downs_rushing",
                                     "first_downs_passing",
                                     "first_downs_by_penalty",
                                     "total_penalties",
                                     "yards_penalized",
                                     "attempted_third_down_conversions",
                                     "successful_third_down_conversions",
                                     "attempted_forth_down_conversions",
                                     "successful_forth_down_conversions",
                                     "time_of_possession",
                                     "turnovers"};
    return keys;
}

FootballTeamData::FootballTeamData() : m_stats(std::make_shared<FootballStats>())
{
    // The same "0" goes to each of the fifteen keys, including "time_of_possession", which holds
    // that plain text until a Stat Crew file brings a value.
    initStoredStrings(teamValueKeys(), QStringLiteral("0"));
}

std::shared_ptr<FootballTeamData> FootballTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<FootballTeamData>(node);
}

void FootballTeamData::registerKeys(TSKeyRegistrar<FootballTeamData>& keys)
{
    // The fifteen text values are registered as a list, while "stats" is an object with its own
    // getter and setter. Replacing it by key therefore passes through setStats and its null
    // handling.
    registerStoredStrings(keys, teamValueKeys());
    keys.key(QStringLiteral("stats"), &FootballTeamData::stats, &FootballTeamData::setStats);
}

void FootballTeamData::setStats(const std::shared_ptr<FootballStats>& stats)
{
    // A null argument becomes a new zeroed record. updateTurnovers and the team update use m_stats
    // without a check, so it must never be null.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<FootballStats>());
}

std::shared_ptr<PlayerData> FootballTeamData::makePlayer() const { return std::make_shared<FootballPlayer>(); }

void FootballTeamData::updateTurnovers()
{
    // Turnovers are interceptions thrown plus fumbles lost, both held as text. With "2" and "1"
    // the result is "3".
    const std::optional<qint64> intercepted =
        SportDataText::wholeNumber(m_stats->statistic(QStringLiteral("passes_intercepted")));
    // Text that does not parse as a whole number ends the update here, and the turnovers shown so
    // far remain. Counting it as zero would show a sum that is too low.
    if (!intercepted)
        return;
    const std::optional<qint64> lost =
        SportDataText::wholeNumber(m_stats->statistic(QStringLiteral("number_of_fumbles_lost")));
    if (!lost)
        return;
    // The checked addition writes its result here and returns true when it does not fit. A plain
    // signed addition that overflows would be undefined behaviour in C++.
    qint64 sum = 0;
    // A sum beyond the 64-bit range leaves turnovers as it is.
    if (__builtin_add_overflow(*intercepted, *lost, &sum))
        return;
    // Set only when it changes, so the serial feed's repeated games notify nothing.
    const QString text = QString::number(sum);
    // Compares text and not numbers: a stored "3" is left alone when the sum is 3, while a stored
    // "03" would be rewritten as "3".
    if (text != storedString(QStringLiteral("turnovers")))
        setValueForKey(QStringLiteral("turnovers"), text);
}

void FootballTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);
    // Both a team without totals and totals of another kind give null here. The block is then
    // skipped, but updateTurnovers still runs on the statistics already held.
    if (const auto* totals = dynamic_cast<const StatCrewFootballTotals*>(team.totals.get())) {
        updateStringValueForKey(QStringLiteral("offensive_plays"), totals->offensivePlays);
        updateStringValueForKey(QStringLiteral("offensive_yards"), totals->offensiveYards);
        updateStringValueForKey(QStringLiteral("offensive_average"), totals->offensiveAverage);
        // Binds a reference and tests it in one step, so the block runs only when the file carried
        // this group. Without it the four first-down values stay as they were; the penalties,
        // conversions and misc groups below work the same way.
        if (const auto& firstDowns = totals->firstDowns) {
            updateStringValueForKey(QStringLiteral("first_downs"), firstDowns->totalFirstDowns);
            updateStringValueForKey(QStringLiteral("first_downs_rushing"), firstDowns->firstDownsRushing);
            updateStringValueForKey(QStringLiteral("first_downs_passing"), firstDowns->firstDownsPassing);
            updateStringValueForKey(QStringLiteral("first_downs_by_penalty"), firstDowns->firstDownsByPenalty);
        }
        if (const auto& penalties = totals->penalties) {
            updateStringValueForKey(QStringLiteral("total_penalties"), penalties->totalPenalties);
            updateStringValueForKey(QStringLiteral("yards_penalized"), penalties->yardsPenalized);
        }
        if (const auto& conversions = totals->conversions) {
            updateStringValueForKey(QStringLiteral("attempted_third_down_conversions"),
                                    conversions->attemptedThirdDownConversions);
            updateStringValueForKey(QStringLiteral("successful_third_down_conversions"),
                                    conversions->successfulThirdDownConversions);
            updateStringValueForKey(QStringLiteral("attempted_forth_down_conversions"),
                                    conversions->attemptedForthDownConversions);
            updateStringValueForKey(QStringLiteral("successful_forth_down_conversions"),
                                    conversions->successfulForthDownConversions);
        }
        if (const auto& misc = totals->misc)
            updateStringValueForKey(QStringLiteral("time_of_possession"), misc->timeOfPossession);
        // Updates the existing statistics object in place, so code that already holds the pointer
        // from stats() sees the new numbers.
        m_stats->updateDataWithStatCrewTotals(*totals);
    }
    // Has to follow the copy into m_stats, since it reads interceptions and lost fumbles from
    // there. If interceptions go from 1 to 2 with one fumble lost, running it earlier would give 2
    // and not 3.
    updateTurnovers();
}

// Game

std::shared_ptr<FootballGameData> FootballGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<FootballGameData>(node);
}

// Decides the types for the whole game: the football team made here in turn makes FootballPlayer
// objects through makePlayer.
std::shared_ptr<TeamData> FootballGameData::makeTeam() const { return std::make_shared<FootballTeamData>(); }

// Menus

StatKeyGroups footballStatKeyGroups(const TSBundle& bundle)
{
    using SportStatistics::statsPaths;
    StatKeyGroups groups;
    // Thirteen groups, shared by the team and player menus. "score" and "timeOuts" are given as
    // they are, while the others go through statsPaths because those keys live in the stats object
    // and not on its owner.
    SportStatistics::addGroups(
        groups,
        {{QStringLiteral("TS_SCOREBOARD"), {QStringLiteral("score"), QStringLiteral("timeOuts")}},
         {QStringLiteral("TS_RUSHING"), statsPaths(FootballStats::rushingKeys())},
         {QStringLiteral("TS_PASSING"), statsPaths(FootballStats::passingKeys())},
         {QStringLiteral("TS_RECEIVING"), statsPaths(FootballStats::receivingKeys())},
         {QStringLiteral("TS_PUNTS"), statsPaths(FootballStats::puntsKeys())},
         {QStringLiteral("TS_KICK_OFF"), statsPaths(FootballStats::kickoffKeys())},
         {QStringLiteral("TS_FIELD_GOALS"), statsPaths(FootballStats::fieldgoalsKeys())},
         {QStringLiteral("TS_PAT"), statsPaths(FootballStats::patKeys())},
         {QStringLiteral("TS_DEFENSE"), statsPaths(FootballStats::defenseKeys())},
         {QStringLiteral("TS_KICK_RETURNS"), statsPaths(FootballStats::kickReturnsKeys())},
         {QStringLiteral("TS_PUNT_RETURNS"), statsPaths(FootballStats::puntReturnsKeys())},
         {QStringLiteral("TS_INTERCEPTIONS"), statsPaths(FootballStats::interceptionsKeys())},
         {QStringLiteral("TS_FUMBLES"), statsPaths(FootballStats::fumblesKeys())}},
        bundle);
    return groups;
}

StatKeyGroups footballStatKeyGroups() { return footballStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups footballTeamStatKeyGroups(const TSBundle& bundle)
{
    // Order is what the user meets in the menu: the base team groups, then plays, first downs and
    // conversions, then the shared statistic groups. The three middle groups hold 7, 4 and 4 keys,
    // which covers the fifteen in teamValueKeys(). They are plain keys because the team stores
    // them itself.
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::addGroups(groups,
                               {{QStringLiteral("TS_PLAYS"),
                                 {"offensive_plays", "offensive_yards", "offensive_average", "total_penalties",
                                  "yards_penalized", "time_of_possession", "turnovers"}},
                                {QStringLiteral("TS_FIRST_DOWNS"),
                                 {"first_downs", "first_downs_rushing", "first_downs_passing", "first_downs_by_penalty"}},
                                {QStringLiteral("TS_CONVERSIONS"),
                                 {"attempted_third_down_conversions", "successful_third_down_conversions",
                                  "attempted_forth_down_conversions", "successful_forth_down_conversions"}}},
                               bundle);
    // Brings in the shared groups with the same bundle, so both halves of the menu take their
    // titles from one source.
    SportStatistics::mergeGroups(groups, footballStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups footballTeamStatKeyGroups() { return footballTeamStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups footballPlayerStatKeyGroups(const TSBundle& bundle)
{
    // Begins empty, so a player is not offered the team's base groups or its plays, first downs
    // and conversions. The scoreboard group with "score" and "timeOuts" does come along, as it is
    // part of the shared set.
    StatKeyGroups groups;
    SportStatistics::mergeGroups(groups, footballStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups footballPlayerStatKeyGroups() { return footballPlayerStatKeyGroups(TSBundle::mainBundle()); }
