/*
 * Keeps baseball statistics as text under string keys and fills them from Stat Crew data or MLB
 * box scores. Static tables pair each source field with a key, and small copy helpers walk the
 * tables. An MLB update runs downwards: the game finds or creates a team, the team updates, adds
 * and removes players, and each player passes its lines to its own statistics. A team's batting
 * order is derived from its batter ids and its current roster. The same key names serve storage,
 * property lists, copy tables and menus, so a rename has to be made in each of them.
 */
#include "BaseballData.h"

#include "MLBData.h"
#include "SportStatistics.h"
#include "StatCrewBaseball.h"
#include "StoredPlayerStatistics.h"
#include "TSBundle.h"

#include <QSet>

using SportStatistics::StatCopy;

// Statistics

const QStringList& BaseballStats::battingKeys()
{
    // Built once on the first call and shared by reference afterwards. The list feeds both
    // propertyKeys() and the batting menu group, so a key added here appears in both.
    static const QStringList keys = {"at_bats",         "runs_scored",  "hits",           "doubles",
                                     "triples",         "runs_batted_in", "home_runs",    "strikeouts",
                                     "walks",           "hit_by_pitch", "stolen_bases",   "caught_stealing",
                                     "sacrifice_hits",  "sacrifice_flies", "left_on_base"};
    return keys;
}

const QStringList& BaseballStats::fieldingKeys()
{
    // A subset of what the sources deliver: the Stat Crew table also fills "catchers_interference"
    // and the double and triple play counts, which are stored but not listed in this group.
    static const QStringList keys = {"putouts", "assists", "errors", "passed_balls"};
    return keys;
}

const QStringList& BaseballStats::pitchingKeys()
{
    static const QStringList keys = {"earned_runs_allowed", "runs_allowed",      "hits_allowed",
                                     "home_runs_allowed",   "walks_allowed",     "number_of_pitches",
                                     "pitched_strikeouts",  "strikes"};
    return keys;
}

const QStringList& BaseballStats::seasonBattingKeys()
{
    // "average" stands here and not in battingKeys(), although the game lines fill it too. A
    // player therefore has one average, and the copy order decides which source it shows.
    static const QStringList keys = {"average",
                                     "cumulative_runs_batted_in",
                                     "cumulative_home_runs",
                                     "cumulative_stolen_bases",
                                     "cumulative_hits",
                                     "cumulative_walks",
                                     "cumulative_runs",
                                     "cumulative_strikeouts",
                                     "cumulative_doubles",
                                     "cumulative_triples",
                                     "cumulative_sac_bunts",
                                     "on_base_plus_slugging",
                                     "on_base_percentage",
                                     "slugging_percentage"};
    return keys;
}

const QStringList& BaseballStats::seasonPitchingKeys()
{
    // "innings_pitched" is offered as a season value. The Stat Crew game line writes the same key,
    // so a filled season line has to take precedence over it.
    static const QStringList keys = {"win",
                                     "loss",
                                     "saves",
                                     "innings_pitched",
                                     "blown_saves",
                                     "holds",
                                     "hits_per_season",
                                     "runs_per_season",
                                     "earned_runs_per_season",
                                     "walks_per_season",
                                     "strikeouts_per_season",
                                     "earned_run_average"};
    return keys;
}

const QStringList& BaseballStats::statisticKeys()
{
    // The full list of stored statistics. It contains each key of the five shorter lists and also
    // keys that none of them offers, such as "balks" and "wild_pitches". The copy tables address
    // the values by these exact spellings, so a spelling changed here must change there as well.
    static const QStringList keys = {"at_bats",
                                     "runs_scored",
                                     "hits",
                                     "average",
                                     "runs_batted_in",
                                     "doubles",
                                     "triples",
                                     "home_runs",
                                     "walks",
                                     "left_on_base",
                                     "intentional_walks",
                                     "strikeouts",
                                     "strikeouts_looking",
                                     "hit_by_pitch",
                                     "stolen_bases",
                                     "caught_stealing",
                                     "sacrifice_hits",
                                     "sacrifice_flies",
                                     "reached_on_catchers_interference",
                                     "reached_on_an_error",
                                     "reaches_on_fielders_choice",
                                     "ground_outs",
                                     "fly_outs",
                                     "grounded_into_double",
                                     "picked_off",
                                     "total_double_plays",
                                     "cumulative_runs_batted_in",
                                     "cumulative_hits",
                                     "cumulative_walks",
                                     "cumulative_runs",
                                     "cumulative_home_runs",
                                     "cumulative_stolen_bases",
                                     "cumulative_strikeouts",
                                     "cumulative_doubles",
                                     "cumulative_triples",
                                     "cumulative_sac_bunts",
                                     "on_base_percentage",
                                     "slugging_percentage",
                                     "on_base_plus_slugging",
                                     "assists",
                                     "errors",
                                     "putouts",
                                     "passed_balls",
                                     "catchers_interference",
                                     "involved_in_double_plays",
                                     "involved_in_triple_plays",
                                     "earned_runs_allowed",
                                     "runs_allowed",
                                     "hits_allowed",
                                     "home_runs_allowed",
                                     "walks_allowed",
                                     "number_of_pitches",
                                     "strikes",
                                     "pitched_strikeouts",
                                     "loss",
                                     "win",
                                     "saves",
                                     "win_loss_record",
                                     "innings_pitched",
                                     "blown_saves",
                                     "holds",
                                     "walks_hits_per_inning",
                                     "hits_per_season",
                                     "runs_per_season",
                                     "walks_per_season",
                                     "earned_runs_per_season",
                                     "strikeouts_per_season",
                                     "earned_run_average",
                                     "games_started",
                                     "games_completed",
                                     "combined_shutouts",
                                     "shutouts",
                                     "pitched_strikeouts_looking",
                                     "batters_faced",
                                     "oppenents_at_bat",
                                     "doubles_allowed",
                                     "triples_allowed",
                                     "wild_pitches",
                                     "balks",
                                     "hit_batters",
                                     "intentional_walks_allowed",
                                     "inherited_runners",
                                     "inherited_runners_that_scored",
                                     "sacrifice_hits_allowed",
                                     "sacrifice_flies_allowed",
                                     "catchers_interference_allowed",
                                     "number_of_fly_outs",
                                     "number_of_ground_outs",
                                     "team_unearned_runs",
                                     "order_of_appearance"};
    return keys;
}

// Registration and the constructor use the same list, so each registered statistic also has a
// starting value.
void BaseballStats::registerKeys(TSKeyRegistrar<BaseballStats>& keys) { registerStoredStrings(keys, statisticKeys()); }

// Statistics are text, and each starts as "0" rather than empty, so a value no source has filled
// still shows a number.
BaseballStats::BaseballStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<BaseballStats> BaseballStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BaseballStats>(node);
}

QStringList BaseballStats::propertyKeys() const
{
    // The keys of the base class come first, then the five groups in menu order. The joined list
    // is built once and kept. Stored statistics outside the groups, such as "balks", are not part
    // of it.
    static const QStringList keys = RootData::propertyKeys() + battingKeys() + fieldingKeys() + pitchingKeys()
        + seasonBattingKeys() + seasonPitchingKeys();
    return keys;
}

// Stat Crew mapping

namespace {

// Each row pairs a pointer to a data member with the key it fills. The table serves both a
// player's game line and the team totals, so a change affects both.
const QList<StatCopy<BaseballHitting>>& battingLine()
{
    static const QList<StatCopy<BaseballHitting>> table = {
        {&BaseballHitting::hitting_ab, "at_bats"},
        {&BaseballHitting::hitting_r, "runs_scored"},
        {&BaseballHitting::hitting_h, "hits"},
        {&BaseballHitting::hitting_avg, "average"},
        {&BaseballHitting::hitting_rbi, "runs_batted_in"},
        {&BaseballHitting::hitting_double, "doubles"},
        {&BaseballHitting::hitting_triple, "triples"},
        {&BaseballHitting::hitting_hr, "home_runs"},
        {&BaseballHitting::hitting_bb, "walks"},
        {&BaseballHitting::hitting_ibb, "intentional_walks"},
        {&BaseballHitting::hitting_so, "strikeouts"},
        {&BaseballHitting::hitting_kl, "strikeouts_looking"},
        {&BaseballHitting::hitting_hbp, "hit_by_pitch"},
        {&BaseballHitting::hitting_sb, "stolen_bases"},
        {&BaseballHitting::hitting_cs, "caught_stealing"},
        {&BaseballHitting::hitting_sh, "sacrifice_hits"},
        {&BaseballHitting::hitting_sf, "sacrifice_flies"},
        {&BaseballHitting::hitting_rchci, "reached_on_catchers_interference"},
        {&BaseballHitting::hitting_rcherr, "reached_on_an_error"},
        {&BaseballHitting::hitting_rchfc, "reaches_on_fielders_choice"},
        {&BaseballHitting::hitting_ground, "ground_outs"},
        {&BaseballHitting::hitting_fly, "fly_outs"},
        {&BaseballHitting::hitting_gdp, "grounded_into_double"},
        {&BaseballHitting::hitting_pickoff, "picked_off"},
        {&BaseballHitting::hitting_hitdp, "total_double_plays"},
    };
    return table;
}

// Reads the same structure as battingLine() but sends the values to the "cumulative_" keys:
// hitting_h fills "hits" from a game line and "cumulative_hits" from a season line. The exception
// is "average", which both tables write.
const QList<StatCopy<BaseballHitting>>& seasonBattingLine()
{
    static const QList<StatCopy<BaseballHitting>> table = {
        {&BaseballHitting::hitting_r, "cumulative_runs"},
        {&BaseballHitting::hitting_h, "cumulative_hits"},
        {&BaseballHitting::hitting_rbi, "cumulative_runs_batted_in"},
        {&BaseballHitting::hitting_avg, "average"},
        {&BaseballHitting::hitting_double, "cumulative_doubles"},
        {&BaseballHitting::hitting_triple, "cumulative_triples"},
        {&BaseballHitting::hitting_hr, "cumulative_home_runs"},
        {&BaseballHitting::hitting_bb, "cumulative_walks"},
        {&BaseballHitting::hitting_sb, "cumulative_stolen_bases"},
        {&BaseballHitting::hitting_so, "cumulative_strikeouts"},
    };
    return table;
}

const QList<StatCopy<BaseballFielding>>& fieldingLine()
{
    // Fielding has no season table, so none of these keys is written twice by a player update.
    static const QList<StatCopy<BaseballFielding>> table = {
        {&BaseballFielding::fielding_po, "putouts"},
        {&BaseballFielding::fielding_a, "assists"},
        {&BaseballFielding::fielding_e, "errors"},
        {&BaseballFielding::fielding_pb, "passed_balls"},
        {&BaseballFielding::fielding_ci, "catchers_interference"},
        {&BaseballFielding::fielding_indp, "involved_in_double_plays"},
        {&BaseballFielding::fielding_intp, "involved_in_triple_plays"},
    };
    return table;
}

// The team totals take their strikeouts from "k", a player's line from "so".
QList<StatCopy<BaseballPitching>> makePitchingLine(std::optional<QString> BaseballPitching::*strikeouts)
{
    // The two callers differ only in the row for "pitched_strikeouts", whose source member is
    // passed in. Here pitching_win fills "win_loss_record"; the season table sends the same member
    // to "win", so those two values do not overwrite each other.
    return {
        {&BaseballPitching::pitching_appear, "order_of_appearance"},
        {&BaseballPitching::pitching_win, "win_loss_record"},
        {&BaseballPitching::pitching_save, "saves"},
        {&BaseballPitching::pitching_loss, "loss"},
        {&BaseballPitching::pitching_gs, "games_started"},
        {&BaseballPitching::pitching_cg, "games_completed"},
        {&BaseballPitching::pitching_cbo, "combined_shutouts"},
        {&BaseballPitching::pitching_sho, "shutouts"},
        {&BaseballPitching::pitching_ip, "innings_pitched"},
        {&BaseballPitching::pitching_h, "hits_allowed"},
        {&BaseballPitching::pitching_r, "runs_allowed"},
        {&BaseballPitching::pitching_er, "earned_runs_allowed"},
        {&BaseballPitching::pitching_bb, "walks_allowed"},
        {strikeouts, "pitched_strikeouts"},
        {&BaseballPitching::pitching_kl, "pitched_strikeouts_looking"},
        {&BaseballPitching::pitching_bf, "batters_faced"},
        {&BaseballPitching::pitching_ab, "oppenents_at_bat"},
        {&BaseballPitching::pitching_double, "doubles_allowed"},
        {&BaseballPitching::pitching_triple, "triples_allowed"},
        {&BaseballPitching::pitching_hr, "home_runs_allowed"},
        {&BaseballPitching::pitching_wp, "wild_pitches"},
        {&BaseballPitching::pitching_bk, "balks"},
        {&BaseballPitching::pitching_hbp, "hit_batters"},
        {&BaseballPitching::pitching_ibb, "intentional_walks_allowed"},
        {&BaseballPitching::pitching_inheritr, "inherited_runners"},
        {&BaseballPitching::pitching_inherits, "inherited_runners_that_scored"},
        {&BaseballPitching::pitching_sha, "sacrifice_hits_allowed"},
        {&BaseballPitching::pitching_sfa, "sacrifice_flies_allowed"},
        {&BaseballPitching::pitching_cia, "catchers_interference_allowed"},
        {&BaseballPitching::pitching_pitches, "number_of_pitches"},
        {&BaseballPitching::pitching_fly, "number_of_fly_outs"},
        {&BaseballPitching::pitching_ground, "number_of_ground_outs"},
        {&BaseballPitching::pitching_teamue, "team_unearned_runs"},
    };
}

const QList<StatCopy<BaseballPitching>>& teamPitchingLine()
{
    // The table is returned by value, so it is kept in a static here and built once per variant.
    static const QList<StatCopy<BaseballPitching>> table = makePitchingLine(&BaseballPitching::pitching_k);
    return table;
}

const QList<StatCopy<BaseballPitching>>& playerPitchingLine()
{
    static const QList<StatCopy<BaseballPitching>> table = makePitchingLine(&BaseballPitching::pitching_so);
    return table;
}

// Eight keys are shared with the game table: "loss", "saves", "shutouts", "innings_pitched",
// "doubles_allowed", "triples_allowed", "games_started" and "games_completed". A player update
// must keep the game line from writing those that the season line fills.
const QList<StatCopy<BaseballPitching>>& seasonPitchingLine()
{
    static const QList<StatCopy<BaseballPitching>> table = {
        {&BaseballPitching::pitching_win, "win"},
        {&BaseballPitching::pitching_loss, "loss"},
        {&BaseballPitching::pitching_save, "saves"},
        {&BaseballPitching::pitching_sho, "shutouts"},
        {&BaseballPitching::pitching_ip, "innings_pitched"},
        {&BaseballPitching::pitching_h, "hits_per_season"},
        {&BaseballPitching::pitching_r, "runs_per_season"},
        {&BaseballPitching::pitching_so, "strikeouts_per_season"},
        {&BaseballPitching::pitching_double, "doubles_allowed"},
        {&BaseballPitching::pitching_triple, "triples_allowed"},
        {&BaseballPitching::pitching_er, "earned_runs_per_season"},
        {&BaseballPitching::pitching_era, "earned_run_average"},
        {&BaseballPitching::pitching_bb, "walks_per_season"},
        {&BaseballPitching::pitching_gs, "games_started"},
        {&BaseballPitching::pitching_cg, "games_completed"},
    };
    return table;
}

// MLB box-score lines: an accessor of the line and the key it fills.
template <class Line>
struct MLBCopy {
    // Points to a const member function, not to a data member as the Stat Crew rows do, because
    // the box-score lines hand out their values through accessors.
    MLBText (Line::*field)() const;
    QString key;
};

// Writes one box-score line into the target, row by row and by key. A player who did not bat or
// pitch may have no such line; a null line leaves the target as it was.
template <class Line>
void copyLine(RootData& target, const std::shared_ptr<Line>& line, const QList<MLBCopy<Line>>& table)
{
    if (!line)
        return;
    // The inner parentheses are required: a call binds tighter than the member-pointer operator,
    // so without them the expression would not compile.
    for (const MLBCopy<Line>& row : table)
        target.updateStringValueForKey(row.key, ((*line).*(row.field))());
}

// One batting line carries three kinds of value: the game's batting, the fielding counts and the
// season figures. The accessors with the "s_" prefix fill the "cumulative_" keys, so game and
// season values stay apart without any rule on order.
const QList<MLBCopy<MLBBatter>>& mlbBattingLine()
{
    static const QList<MLBCopy<MLBBatter>> table = {
        {&MLBBatter::ab, "at_bats"},
        {&MLBBatter::r, "runs_scored"},
        {&MLBBatter::h, "hits"},
        {&MLBBatter::avg, "average"},
        {&MLBBatter::rbi, "runs_batted_in"},
        {&MLBBatter::hr, "home_runs"},
        {&MLBBatter::bb, "walks"},
        {&MLBBatter::lob, "left_on_base"},
        {&MLBBatter::so, "strikeouts"},
        {&MLBBatter::hbp, "hit_by_pitch"},
        {&MLBBatter::sb, "stolen_bases"},
        {&MLBBatter::cs, "caught_stealing"},
        {&MLBBatter::sac, "sacrifice_hits"},
        {&MLBBatter::sf, "sacrifice_flies"},
        {&MLBBatter::po, "putouts"},
        {&MLBBatter::a, "assists"},
        {&MLBBatter::d, "doubles"},
        {&MLBBatter::t, "triples"},
        {&MLBBatter::e, "errors"},
        {&MLBBatter::s_rbi, "cumulative_runs_batted_in"},
        {&MLBBatter::s_hr, "cumulative_home_runs"},
        {&MLBBatter::s_h, "cumulative_hits"},
        {&MLBBatter::s_bb, "cumulative_walks"},
        {&MLBBatter::s_r, "cumulative_runs"},
        {&MLBBatter::s_so, "cumulative_strikeouts"},
        {&MLBBatter::obp, "on_base_percentage"},
        {&MLBBatter::slg, "slugging_percentage"},
        {&MLBBatter::ops, "on_base_plus_slugging"},
    };
    return table;
}

// Innings pitched is the season's ("s_ip"); the game's outs are not copied.
const QList<MLBCopy<MLBPitcher>>& mlbPitchingLine()
{
    // No key here also appears in mlbBattingLine(), so a player with both lines keeps both, in
    // whichever order they are copied.
    static const QList<MLBCopy<MLBPitcher>> table = {
        {&MLBPitcher::h, "hits_allowed"},
        {&MLBPitcher::r, "runs_allowed"},
        {&MLBPitcher::er, "earned_runs_allowed"},
        {&MLBPitcher::bb, "walks_allowed"},
        {&MLBPitcher::s, "strikes"},
        {&MLBPitcher::so, "pitched_strikeouts"},
        {&MLBPitcher::hr, "home_runs_allowed"},
        {&MLBPitcher::np, "number_of_pitches"},
        {&MLBPitcher::w, "win"},
        {&MLBPitcher::l, "loss"},
        {&MLBPitcher::sv, "saves"},
        {&MLBPitcher::bs, "blown_saves"},
        {&MLBPitcher::hld, "holds"},
        {&MLBPitcher::s_ip, "innings_pitched"},
        {&MLBPitcher::s_h, "hits_per_season"},
        {&MLBPitcher::s_r, "runs_per_season"},
        {&MLBPitcher::s_er, "earned_runs_per_season"},
        {&MLBPitcher::s_bb, "walks_per_season"},
        {&MLBPitcher::s_so, "strikeouts_per_season"},
        {&MLBPitcher::era, "earned_run_average"},
    };
    return table;
}

// Keeps "no list" apart from "empty list": a missing list becomes an invalid QVariant, an empty
// one an empty QVariantList. The key readers for batters and pitchers depend on this difference.
QVariant idListVariant(const std::optional<QList<qint64>>& list)
{
    if (!list)
        return QVariant();
    QVariantList numbers;
    for (qint64 id : *list)
        numbers.append(QVariant(id));
    return numbers;
}

// The way back from idListVariant(). A nil value, or one that cannot be turned into a list, means
// no list at all. Entries that are not numbers are dropped, so "12", "x", 7 gives 12 and 7, and a
// list of unusable entries gives an empty list rather than none.
std::optional<QList<qint64>> idListFromVariant(const QVariant& value)
{
    if (TSObject::isNilValue(value) || !value.canConvert<QVariantList>())
        return std::nullopt;
    QList<qint64> ids;
    for (const QVariant& item : value.toList()) {
        // A failed toLongLong() returns 0, so without this flag an unreadable entry would turn
        // into the id 0.
        bool ok = false;
        const qint64 id = item.toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

} // namespace

// The two lines fill separate keys and either may be null, so batters, pitchers and players who
// did both need no special case.
void BaseballStats::updateWithMLBPlayer(const MLBPlayer& player)
{
    copyLine(*this, player.hitting(), mlbBattingLine());
    copyLine(*this, player.pitching(), mlbPitchingLine());
}

// Player

BaseballPlayer::BaseballPlayer() { setStats(std::make_shared<BaseballStats>()); }

std::shared_ptr<BaseballPlayer> BaseballPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BaseballPlayer>(node);
}

// Applies one Stat Crew player: first the common fields, then game and season lines. If the season
// line has the average .310 and the game line .250, "average" is found among the season's filled
// keys, the game copy skips it, and .310 is set once.
void BaseballPlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    PlayerData::updateDataWithStatCrewPlayer(player);
    // A player of another sport gets the common fields only, and the statistics stay untouched.
    const auto* baseball = dynamic_cast<const StatCrewBaseballPlayer*>(&player);
    if (!baseball)
        return;
    using SportStatistics::copyGroup;
    using SportStatistics::filledKeys;
    // Dereferenced without a check, so stats() must not be null here. The constructor gives each
    // player its own BaseballStats.
    RootData& target = *stats();
    // The season lines come after the game lines, so their values win. A key
    // that a season line fills is left out of the game line, so the same
    // game applied again sets nothing.
    const QStringList seasonBatting = filledKeys(baseball->seasonHitting, seasonBattingLine());
    // Both skip lists are taken from what this season line really fills, not from the whole table.
    // A season line without innings therefore leaves the game's "innings_pitched" in place.
    const QStringList seasonPitching = filledKeys(baseball->seasonPitching, seasonPitchingLine());
    copyGroup(target, baseball->hitting, battingLine(), seasonBatting);
    copyGroup(target, baseball->seasonHitting, seasonBattingLine());
    copyGroup(target, baseball->fielding, fieldingLine());
    // A player's line uses the table that reads pitching_so; the team totals use the one that
    // reads pitching_k.
    copyGroup(target, baseball->pitching, playerPitchingLine(), seasonPitching);
    copyGroup(target, baseball->seasonPitching, seasonPitchingLine());
}

// Used for players already on the roster and for new ones alike, which is why the id is written as
// well. The identity values go through their keys, and the statistics are left to the statistics
// object.
void BaseballPlayer::updateWithMLBPlayer(const MLBPlayer& player)
{
    updateStringValueForKey(QStringLiteral("id"), player.playerID());
    updateStringValueForKey(QStringLiteral("number"), player.number());
    updateStringValueForKey(QStringLiteral("position"), player.position());
    updateStringValueForKey(QStringLiteral("first_name"), player.firstName());
    updateStringValueForKey(QStringLiteral("last_name"), player.lastName());
    updateStringValueForKey(QStringLiteral("name"), player.name_display_first_last());
    // The base class holds the statistics under a general type, so the box-score lines are applied
    // only when they are baseball statistics.
    if (auto statistics = std::dynamic_pointer_cast<BaseballStats>(stats()))
        statistics->updateWithMLBPlayer(player);
}

void BaseballPlayer::encodeWithCoder(TSKeyedArchiver& coder) const
{
    // The common player values come first and the statistics are added to the same coder.
    // decodeValuesFrom() has to mirror both steps, so change the two together.
    PlayerData::encodeWithCoder(coder);
    StoredPlayerStatistics::encode(*this, coder);
}

void BaseballPlayer::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    PlayerData::decodeValuesFrom(coder);
    // The template argument names the statistics class to read, since the shared helper serves
    // players in general and cannot tell the sport.
    StoredPlayerStatistics::decode<BaseballStats>(*this, coder);
}

TSXMLElement BaseballPlayer::tsXMLElement() const
{
    TSXMLElement element = PlayerData::tsXMLElement();
    // The statistics are added to the player's own element, which is where
    // deserializeWithTSXMLNode() looks for them.
    StoredPlayerStatistics::appendElement(*this, element);
    return element;
}

void BaseballPlayer::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    PlayerData::deserializeWithTSXMLNode(node);
    // Only an element can have the statistics as children. For another kind of node toElement()
    // gives a null element, and the statistics stay as they are.
    if (const TSXMLElement element = node.toElement(); !element.isNull())
        StoredPlayerStatistics::readChildren<BaseballStats>(*this, element);
}

// Batting order

const QStringList& BattingOrder::spotKeys()
{
    // The position in this list is the spot number counted from zero: "first" is spot 0 and
    // "ninth" is spot 8. registerKeys() reads one name for each spot, so kSpotCount must not
    // exceed the number of names.
    static const QStringList keys = {"first", "second",  "third",  "fourth", "fifth",
                                     "sixth", "seventh", "eighth", "ninth"};
    return keys;
}

// Each spot gets its own player object, and updates copy values into it instead of swapping the
// pointer. Whoever holds a spot keeps seeing the current batter.
BattingOrder::BattingOrder()
{
    for (auto& spot : m_spots)
        spot = std::make_shared<BaseballPlayer>();
}

void BattingOrder::registerKeys(TSKeyRegistrar<BattingOrder>& keys)
{
    // The index is captured by value, because the getters are used after this loop has ended. No
    // setter is registered, so a spot cannot be replaced through its key.
    for (int index = 0; index < kSpotCount; ++index)
        keys.variantKey(spotKeys().at(index),
                        [index](const BattingOrder& self) { return QVariant::fromValue(self.m_spots[index]); });
}

// Copies the first kSpotCount batters into the spots. The order is taken whole or not at all: with
// nine spots, a list of eight changes nothing, while from a list of eleven the first nine are
// used.
void BattingOrder::updateWithBatters(const QList<std::shared_ptr<BaseballPlayer>>& batters)
{
    if (batters.size() < kSpotCount)
        return;
    for (int index = 0; index < kSpotCount; ++index) {
        // The entries must not be null, as they are dereferenced directly. setBatters() ensures
        // this by adding only players whose cast succeeded.
        const BaseballPlayer& batter = *batters.at(index);
        // Only name, position, number and id are carried over. The spot is a stand-alone player,
        // so its statistics are not those of the roster player it names.
        BaseballPlayer& spot = *m_spots[index];
        // Equal values are left alone, so refilling the same order notifies nothing.
        if (spot.name() != batter.name())
            spot.setName(batter.name());
        if (spot.first_name() != batter.first_name())
            spot.setFirst_name(batter.first_name());
        if (spot.last_name() != batter.last_name())
            spot.setLast_name(batter.last_name());
        if (spot.position() != batter.position())
            spot.setPosition(batter.position());
        if (spot.number() != batter.number())
            spot.setNumber(batter.number());
        if (spot.id() != batter.id())
            spot.setId(batter.id());
    }
}

// Team

BaseballTeamData::BaseballTeamData()
    : m_stats(std::make_shared<BaseballStats>()), m_battingOrder(std::make_shared<BattingOrder>())
{
}

std::shared_ptr<BaseballTeamData> BaseballTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BaseballTeamData>(node);
}

void BaseballTeamData::registerKeys(TSKeyRegistrar<BaseballTeamData>& keys)
{
    // Batter and pitcher ids pass through the variant helpers, so setting them by key also goes
    // through setBatters() and setPitchers(). "battingOrder" has a getter only, because it is
    // derived from the batters.
    keys.key(QStringLiteral("stats"), &BaseballTeamData::stats, &BaseballTeamData::setStats)
        .variantKey(
            QStringLiteral("batters"), [](const BaseballTeamData& self) { return idListVariant(self.m_batters); },
            [](BaseballTeamData& self, const QVariant& value) { self.setBatters(idListFromVariant(value)); })
        .variantKey(
            QStringLiteral("pitchers"), [](const BaseballTeamData& self) { return idListVariant(self.m_pitchers); },
            [](BaseballTeamData& self, const QVariant& value) { self.setPitchers(idListFromVariant(value)); })
        .key(QStringLiteral("battingOrder"), &BaseballTeamData::battingOrder)
        .key(QStringLiteral("currentPitcher"), &BaseballTeamData::currentPitcher, &BaseballTeamData::setCurrentPitcher)
        .key(QStringLiteral("currentBatter"), &BaseballTeamData::currentBatter, &BaseballTeamData::setCurrentBatter);
}

void BaseballTeamData::setStats(const std::shared_ptr<BaseballStats>& stats)
{
    // Null is replaced by fresh statistics, so m_stats always points to an object.
    // updateDataWithStatCrewTeam() relies on this when it dereferences it.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<BaseballStats>());
}

// Stores the ids and rebuilds the batting order from the roster. The change is announced only for
// a different list, but the order is rebuilt even for an equal one, because the players behind the
// same ids may have changed since.
void BaseballTeamData::setBatters(const std::optional<QList<qint64>>& batters)
{
    if (batters != m_batters)
        changeValueForKey(QStringLiteral("batters"), m_batters, batters);
    QList<std::shared_ptr<BaseballPlayer>> order;
    for (qint64 id : m_batters.value_or(QList<qint64>())) {
        // Roster ids are text, so the number is converted before the comparison. Id 7 matches "7"
        // but not "07".
        const QString text = QString::number(id);
        for (const auto& player : players()) {
            if (player->id() != text)
                continue;
            // Only the first player with the id is tried.
            if (auto baseball = std::dynamic_pointer_cast<BaseballPlayer>(player))
                order.append(baseball);
            break;
        }
    }
    // Ids that match no player have been left out by now. Nine ids with one unknown give eight
    // batters, and then the spots keep their former content. The same holds for a missing list,
    // which yields no batters.
    m_battingOrder->updateWithBatters(order);
}

void BaseballTeamData::setPitchers(const std::optional<QList<qint64>>& pitchers)
{
    // Unlike the batters, the pitchers have nothing derived from them, so storing the list is all
    // that is needed.
    changeValueForKey(QStringLiteral("pitchers"), m_pitchers, pitchers);
}

void BaseballTeamData::setCurrentPitcher(const std::shared_ptr<BaseballPlayer>& player)
{
    // The player is stored as given and is not looked up in the roster, so it need not be one of
    // players(). The same holds for the current batter.
    changeValueForKey(QStringLiteral("currentPitcher"), m_currentPitcher, player);
}

void BaseballTeamData::setCurrentBatter(const std::shared_ptr<BaseballPlayer>& player)
{
    changeValueForKey(QStringLiteral("currentBatter"), m_currentBatter, player);
}

std::shared_ptr<PlayerData> BaseballTeamData::makePlayer() const
{
    // Making the baseball type matters: the casts in setBatters() and updatePlayerWithMLBPlayer()
    // pass over players of another type. The names are placeholders until real ones are set.
    auto player = std::make_shared<BaseballPlayer>();
    player->setFirst_name(QStringLiteral("First"));
    player->setLast_name(QStringLiteral("Last"));
    return player;
}

void BaseballTeamData::updateFrom(const TeamData& other)
{
    // The common part goes first, because setBatters() below looks up its ids in the roster as it
    // stands at that moment.
    TeamData::updateFrom(other);
    const auto* baseball = dynamic_cast<const BaseballTeamData*>(&other);
    if (!baseball)
        return;
    // A merge never clears: a team without lists keeps this team's.
    if (baseball->m_batters)
        setBatters(baseball->m_batters);
    if (baseball->m_pitchers)
        setPitchers(baseball->m_pitchers);
}

// Takes over a Stat Crew team: common data, then the batting order, then the totals. The order
// comes after the base call so that its ids are matched against the roster the base call leaves.
void BaseballTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);
    // In contrast to updateFrom(), the order is passed on without asking whether there is one, so
    // it replaces the list this team had.
    if (const auto* baseball = dynamic_cast<const StatCrewBaseballTeam*>(&team))
        setBatters(baseball->battingOrder);
    // The cast gives null both when the team has no totals and when they belong to another sport.
    // In either case the statistics keep their values.
    const auto* totals = dynamic_cast<const StatCrewBaseballTotals*>(team.totals.get());
    if (!totals)
        return;
    using SportStatistics::copyGroup;
    // The totals have no season lines here, so no keys need to be skipped as they are for a
    // player.
    copyGroup(*m_stats, totals->hitting, battingLine());
    copyGroup(*m_stats, totals->fielding, fieldingLine());
    copyGroup(*m_stats, totals->pitching, teamPitchingLine());
}

// Updates the roster player with the same id in place, or creates one and hands it back through
// newPlayers. A box-score player without an id cannot be matched and goes straight to creation.
void BaseballTeamData::updatePlayerWithMLBPlayer(const MLBPlayer& player,
                                                 QList<std::shared_ptr<BaseballPlayer>>& newPlayers)
{
    if (const MLBText id = player.playerID()) {
        for (const auto& existing : players()) {
            if (existing->id() != *id)
                continue;
            if (auto baseball = std::dynamic_pointer_cast<BaseballPlayer>(existing)) {
                baseball->updateWithMLBPlayer(player);
                return;
            }
            // The first player with the id settles the search. If it is not a baseball player the
            // loop still ends, and a new player is created below.
            break;
        }
    }
    auto created = std::make_shared<BaseballPlayer>();
    // The placeholders are set before the update, so names from the box score are written over
    // them and not the other way round.
    created->setFirst_name(QStringLiteral("First"));
    created->setLast_name(QStringLiteral("Last"));
    created->updateWithMLBPlayer(player);
    // New players are only collected here. The caller is still working through the box score, and
    // adding them at the end lets it set the roster once.
    newPlayers.append(created);
}

// Brings the roster in line with the box score. With roster ids 1, 2, 3 and box-score ids 2, 3, 4,
// players 2 and 3 are updated in place, 1 is removed and 4 is appended, which leaves 2, 3, 4.
// Players who stay keep their objects and their relative order.
void BaseballTeamData::updateWithMLBTeam(const MLBTeam& team)
{
    QList<std::shared_ptr<BaseballPlayer>> newPlayers;
    const QList<std::shared_ptr<MLBPlayer>> boxScorePlayers = team.players();
    for (const auto& player : boxScorePlayers) {
        if (player)
            updatePlayerWithMLBPlayer(*player, newPlayers);
    }

    // Ids in exactly one of the two sets: only the roster's find a player,
    // so the players the box score does not list are removed (one per id).
    QSet<QString> rosterIDs;
    // The new players are not in players() yet, so they cannot be picked for removal by the loop
    // below.
    for (const auto& player : players())
        rosterIDs.insert(player->id());
    QSet<QString> boxScoreIDs;
    for (const auto& player : boxScorePlayers) {
        if (player)
            boxScoreIDs.insert(player->playerID().value_or(QString()));
    }
    // Removals and additions are made on this copy. The team's own roster stays whole until
    // setPlayers() puts the finished list in its place.
    QList<std::shared_ptr<PlayerData>> roster = players();
    bool changed = false;
    // A QSet has no fixed order, but that does not affect the result: each id removes its own
    // first match, and the remaining players are not rearranged.
    for (const QString& id : rosterIDs) {
        if (boxScoreIDs.contains(id))
            continue;
        for (qsizetype index = 0; index < roster.size(); ++index) {
            if (roster.at(index)->id() == id) {
                roster.removeAt(index);
                changed = true;
                // Leaving the loop directly after removeAt() matters, because the later entries
                // have moved up by one. It also limits the removal to one player per id.
                break;
            }
        }
    }
    for (const auto& player : newPlayers)
        roster.append(player);
    // When the box score lists the same players as before, their values were already updated in
    // place and the roster is not set again.
    if (changed || !newPlayers.isEmpty())
        setPlayers(roster);
}

// Game

std::shared_ptr<BaseballGameData> BaseballGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BaseballGameData>(node);
}

void BaseballGameData::registerKeys(TSKeyRegistrar<BaseballGameData>& keys)
{
    keys.key(QStringLiteral("currentPitcher"), &BaseballGameData::currentPitcher, &BaseballGameData::setCurrentPitcher)
        .key(QStringLiteral("currentBatter"), &BaseballGameData::currentBatter, &BaseballGameData::setCurrentBatter);
}

// Teams made by the shared game code must be of this type, since updateTeamsWithMLBGame() updates
// an existing team only when the cast to BaseballTeamData succeeds.
std::shared_ptr<TeamData> BaseballGameData::makeTeam() const { return std::make_shared<BaseballTeamData>(); }

void BaseballGameData::setCurrentPitcher(const std::shared_ptr<BaseballPlayer>& player)
{
    changeValueForKey(QStringLiteral("currentPitcher"), m_currentPitcher, player);
}

void BaseballGameData::setCurrentBatter(const std::shared_ptr<BaseballPlayer>& player)
{
    changeValueForKey(QStringLiteral("currentBatter"), m_currentBatter, player);
}

// Hands each box-score team to the game's team with the same id, or appends a new team. Teams that
// the box score does not mention stay in the game, unlike players missing from a team's box score.
void BaseballGameData::updateTeamsWithMLBGame(const MLBData& game)
{
    // A game without a team list is treated like one with an empty list, so the loop does nothing.
    const QList<std::shared_ptr<MLBTeam>> boxScoreTeams = game.teams().value_or(QList<std::shared_ptr<MLBTeam>>());
    for (const auto& boxScoreTeam : boxScoreTeams) {
        if (!boxScoreTeam)
            continue;
        const MLBText teamID = boxScoreTeam->team_id();
        if (teamID) {
            // Several teams may carry the id, and the first one is taken. If it is not a baseball
            // team, the code falls through and a new team is added.
            const QList<std::shared_ptr<TeamData>> found = teamDataWithID(*teamID, teams());
            if (!found.isEmpty()) {
                if (auto baseball = std::dynamic_pointer_cast<BaseballTeamData>(found.first())) {
                    baseball->updateWithMLBTeam(*boxScoreTeam);
                    continue;
                }
            }
        }
        auto team = std::make_shared<BaseballTeamData>();
        // The home flag is stored as a number, 1 for the home team and 0 for the visitors.
        team->setHomeTeam(boxScoreTeam->isHomeTeam() ? 1 : 0);
        // A new team takes over the id from the box score, so the next update has something to
        // match it by.
        if (teamID)
            team->setDataID(*teamID);
        if (const MLBText name = boxScoreTeam->fname())
            team->setTeam_name(*name);
        // The players are filled in before the team joins the game, so setTeams() publishes a
        // complete team.
        team->updateWithMLBTeam(*boxScoreTeam);
        // The list is read again for each new team. With two new teams the first round sets A, and
        // the second reads that list and sets A and B; a copy taken before the loop would lose A.
        QList<std::shared_ptr<TeamData>> all = teams();
        all.append(team);
        setTeams(all);
    }
}

// Menus

namespace {

// The single source of the baseball menu groups. The title key has two uses: it names the group
// for the bundle and it is what onlyGroups() selects by.
QList<SportStatistics::MenuGroup> baseballGroups()
{
    using SportStatistics::statsPaths;
    return {{QStringLiteral("TS_BATTING"), statsPaths(BaseballStats::battingKeys())},
            {QStringLiteral("TS_FIELDING"), statsPaths(BaseballStats::fieldingKeys())},
            {QStringLiteral("TS_PITCHING"), statsPaths(BaseballStats::pitchingKeys())},
            {QStringLiteral("TS_SEASON_BATTING"), statsPaths(BaseballStats::seasonBattingKeys())},
            {QStringLiteral("TS_SEASON_PITCHING"), statsPaths(BaseballStats::seasonPitchingKeys())}};
}

// Picks groups by title key. The result follows the order of baseballGroups(), not the order of
// the argument, and a title key that matches no group is ignored without notice.
QList<SportStatistics::MenuGroup> onlyGroups(const QStringList& titleKeys)
{
    QList<SportStatistics::MenuGroup> kept;
    for (const SportStatistics::MenuGroup& group : baseballGroups()) {
        if (titleKeys.contains(group.titleKey))
            kept.append(group);
    }
    return kept;
}

} // namespace

StatKeyGroups baseballStatKeyGroups(const TSBundle& bundle)
{
    StatKeyGroups groups;
    // The bundle is passed along with the title keys so that a caller can choose where the titles
    // are taken from; the overload without a parameter uses the main bundle.
    SportStatistics::addGroups(groups, baseballGroups(), bundle);
    return groups;
}

StatKeyGroups baseballStatKeyGroups() { return baseballStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups baseballTeamStatKeyGroups(const TSBundle& bundle)
{
    // A team starts with the groups common to teams, and the baseball groups are added after them.
    // The other functions here start from an empty set.
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::addGroups(groups, baseballGroups(), bundle);
    return groups;
}

StatKeyGroups baseballTeamStatKeyGroups() { return baseballTeamStatKeyGroups(TSBundle::mainBundle()); }

// A player offers exactly the baseball groups, without extra ones of its own, so a change to
// baseballGroups() reaches players and teams together.
StatKeyGroups baseballPlayerStatKeyGroups(const TSBundle& bundle) { return baseballStatKeyGroups(bundle); }

StatKeyGroups baseballPlayerStatKeyGroups() { return baseballPlayerStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups baseballPitchingKeyGroups(const TSBundle& bundle)
{
    StatKeyGroups groups;
    // The title keys must be spelled as in baseballGroups(), or the group is missing from the
    // result. Game pitching comes before season pitching, as it does there.
    SportStatistics::addGroups(groups, onlyGroups({QStringLiteral("TS_PITCHING"), QStringLiteral("TS_SEASON_PITCHING")}),
                               bundle);
    return groups;
}

StatKeyGroups baseballPitchingKeyGroups() { return baseballPitchingKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups baseballBattingKeyGroups(const TSBundle& bundle)
{
    StatKeyGroups groups;
    // Fielding is in neither the batting nor the pitching selection; it is reached only through
    // the functions that offer all the groups.
    SportStatistics::addGroups(groups, onlyGroups({QStringLiteral("TS_BATTING"), QStringLiteral("TS_SEASON_BATTING")}),
                               bundle);
    return groups;
}

StatKeyGroups baseballBattingKeyGroups() { return baseballBattingKeyGroups(TSBundle::mainBundle()); }
