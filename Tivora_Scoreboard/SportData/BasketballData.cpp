/*
 * Keeps basketball statistics as text under string keys and fills them from Stat Crew records, for
 * single players and for team totals. The key lists feed the constructor, the key registration and
 * the menu groups, while a separate table ties Stat Crew fields to the same keys. A team update
 * runs the base update, then refills the on-court slots from the marked players, then copies the
 * totals into the team's own statistics. Players save and restore their statistics right after the
 * base class has handled its part.
 */
#include "BasketballData.h"

#include "SportStatistics.h"
#include "StatCrewBasketball.h"
#include "StoredPlayerStatistics.h"
#include "TSBundle.h"

using SportStatistics::StatCopy;

// Statistics

const QStringList& BasketballStats::pointsKeys()
{
    static const QStringList keys = {"total_field_goals",     "total_field_goals_attempted",
                                     "total_three_point_field_goals", "three_point_field_goals_attempted",
                                     "free_throws_attempted", "free_throws_made",
                                     "points_scored",         "field_goal_percentage",
                                     "three_point_percentage", "free_throw_percentage"};
    return keys;
}

const QStringList& BasketballStats::playsKeys()
{
    static const QStringList keys = {"blocked_shots",      "steals",             "assists",
                                     "minutes_played",     "seconds_played",     "offensive_rebounds",
                                     "defensive_rebounds", "total_rebounds"};
    return keys;
}

const QStringList& BasketballStats::foulsKeys()
{
    static const QStringList keys = {"personal_fouls", "technical_fouls", "turnovers", "disqualifications",
                                     "deadball"};
    return keys;
}

const QStringList& BasketballStats::statisticKeys()
{
    // Joins 10 points, 8 plays and 5 fouls keys into 23. A key added to one of those lists is
    // thereby seeded and registered, but a Stat Crew update fills it only if
    // basketballStatisticsTable() has a row for it too.
    static const QStringList keys = pointsKeys() + playsKeys() + foulsKeys();
    return keys;
}

void BasketballStats::registerKeys(TSKeyRegistrar<BasketballStats>& keys)
{
    registerStoredStrings(keys, statisticKeys());
}

BasketballStats::BasketballStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<BasketballStats> BasketballStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BasketballStats>(node);
}

QStringList BasketballStats::propertyKeys() const
{
    static const QStringList keys = RootData::propertyKeys() + statisticKeys();
    return keys;
}

namespace {

// In the order of application; the percentages last.
const QList<StatCopy<BasketballStatistics>>& basketballStatisticsTable()
{
    // Pairs each field of BasketballStatistics with the key it is copied to. The keys are plain
    // strings, so a misspelt or swapped one still compiles; compare them with the three key lists
    // when editing.
    static const QList<StatCopy<BasketballStatistics>> table = {
        {&BasketballStatistics::fgm, "total_field_goals"},
        {&BasketballStatistics::fga, "total_field_goals_attempted"},
        {&BasketballStatistics::fgm3, "total_three_point_field_goals"},
        {&BasketballStatistics::fga3, "three_point_field_goals_attempted"},
        {&BasketballStatistics::fta, "free_throws_attempted"},
        {&BasketballStatistics::ftm, "free_throws_made"},
        {&BasketballStatistics::tp, "points_scored"},
        {&BasketballStatistics::blk, "blocked_shots"},
        {&BasketballStatistics::stl, "steals"},
        {&BasketballStatistics::ast, "assists"},
        {&BasketballStatistics::min, "minutes_played"},
        {&BasketballStatistics::sec, "seconds_played"},
        {&BasketballStatistics::oreb, "offensive_rebounds"},
        {&BasketballStatistics::dreb, "defensive_rebounds"},
        {&BasketballStatistics::treb, "total_rebounds"},
        {&BasketballStatistics::pf, "personal_fouls"},
        {&BasketballStatistics::tf, "technical_fouls"},
        {&BasketballStatistics::to, "turnovers"},
        {&BasketballStatistics::dq, "disqualifications"},
        {&BasketballStatistics::deadball, "deadball"},
        {&BasketballStatistics::fgpct, "field_goal_percentage"},
        {&BasketballStatistics::fg3pct, "three_point_percentage"},
        {&BasketballStatistics::ftpct, "free_throw_percentage"},
    };
    return table;
}

// An exact capital "Y" counts as on court; an absent marker, "y" or "N" gives false. The presence
// test comes first because an empty optional must not be dereferenced.
bool marksOnCourt(const std::optional<QString>& marker) { return marker && *marker == QLatin1String("Y"); }

} // namespace

void BasketballStats::updateDataWithStatCrewStatistics(const BasketballStatistics& statistics)
{
    SportStatistics::copyGroup(*this, statistics, basketballStatisticsTable());
}

StatKeyGroups BasketballStats::statCategories(const TSBundle& bundle)
{
    using SportStatistics::statsPaths;
    StatKeyGroups groups;
    SportStatistics::addGroups(groups,
                               {{QStringLiteral("TS_POINTS"), statsPaths(pointsKeys())},
                                {QStringLiteral("TS_PLAYS"), statsPaths(playsKeys())},
                                {QStringLiteral("TS_FOULS"), statsPaths(foulsKeys())}},
                               bundle);
    return groups;
}

StatKeyGroups BasketballStats::statCategories() { return statCategories(TSBundle::mainBundle()); }

StatKeyGroups BasketballStats::liveDataMenuKeys(const TSBundle& bundle)
{
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::mergeGroups(groups, statCategories(bundle));
    return groups;
}

StatKeyGroups BasketballStats::liveDataMenuKeys() { return liveDataMenuKeys(TSBundle::mainBundle()); }

StatKeyGroups BasketballStats::playerMenuKeys(const TSBundle& bundle)
{
    // Starts from an empty set, where the team menu starts from TeamData's base groups.
    StatKeyGroups groups;
    SportStatistics::mergeGroups(groups, statCategories(bundle));
    return groups;
}

StatKeyGroups BasketballStats::playerMenuKeys() { return playerMenuKeys(TSBundle::mainBundle()); }

// Player

BasketballPlayer::BasketballPlayer() { setStats(std::make_shared<BasketballStats>()); }

std::shared_ptr<BasketballPlayer> BasketballPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BasketballPlayer>(node);
}

void BasketballPlayer::registerKeys(TSKeyRegistrar<BasketballPlayer>& keys)
{
    // The key must match the one setOn_court passes to changeValueForKey, or changes would be
    // announced under another name.
    keys.key(QStringLiteral("on_court"), &BasketballPlayer::on_court, &BasketballPlayer::setOn_court);
}

void BasketballPlayer::setOn_court(bool onCourt) { changeValueForKey(QStringLiteral("on_court"), m_onCourt, onCourt); }

void BasketballPlayer::updateFrom(const PlayerData& other)
{
    PlayerData::updateFrom(other);
    // Another kind of player has no court flag to give, so this player's flag then stays as it is.
    if (const auto* basketball = dynamic_cast<const BasketballPlayer*>(&other))
        setOn_court(basketball->on_court());
}

void BasketballPlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    PlayerData::updateDataWithStatCrewPlayer(player);
    const auto* basketball = dynamic_cast<const StatCrewBasketballPlayer*>(&player);
    if (!basketball)
        return;
    // An absent marker means off court: a player who was on court and whose new line has no marker
    // goes to false.
    const bool onCourt = marksOnCourt(basketball->oncourt);
    if (onCourt != m_onCourt)
        setOn_court(onCourt);
    // The court flag is settled before this exit, so a line without statistics still moves the
    // player on or off court and leaves the earlier statistics in place.
    if (!basketball->stats)
        return;
    if (auto statistics = std::dynamic_pointer_cast<BasketballStats>(stats()))
        statistics->updateDataWithStatCrewStatistics(*basketball->stats);
}

void BasketballPlayer::encodeWithCoder(TSKeyedArchiver& coder) const
{
    PlayerData::encodeWithCoder(coder);
    StoredPlayerStatistics::encode(*this, coder);
}

void BasketballPlayer::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    PlayerData::decodeValuesFrom(coder);
    StoredPlayerStatistics::decode<BasketballStats>(*this, coder);
}

TSXMLElement BasketballPlayer::tsXMLElement() const
{
    TSXMLElement element = PlayerData::tsXMLElement();
    StoredPlayerStatistics::appendElement(*this, element);
    return element;
}

void BasketballPlayer::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    PlayerData::deserializeWithTSXMLNode(node);
    // A node that is not an element converts to a null element; the base class has still seen the
    // node, but no statistics are read.
    if (const TSXMLElement element = node.toElement(); !element.isNull())
        StoredPlayerStatistics::readChildren<BasketballStats>(*this, element);
}

// Team

const QStringList& BasketballTeamData::slotKeys()
{
    // Position in this list is the index into m_slots, so the list needs kSlotCount entries in
    // slot order; registerKeys and setSlot look names up by index.
    static const QStringList keys = {"first_player_on_court", "second_player_on_court", "third_player_on_court",
                                     "fourth_player_on_court", "fifth_player_on_court"};
    return keys;
}

BasketballTeamData::BasketballTeamData() : m_stats(std::make_shared<BasketballStats>())
{
    // Gives each slot a blank player, so no slot starts null. setSlot keeps it so, and the team
    // update relies on it when it uses a slot without a null check.
    for (auto& slot : m_slots)
        slot = std::make_shared<BasketballPlayer>();
}

std::shared_ptr<BasketballTeamData> BasketballTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BasketballTeamData>(node);
}

void BasketballTeamData::registerKeys(TSKeyRegistrar<BasketballTeamData>& keys)
{
    keys.key(QStringLiteral("stats"), &BasketballTeamData::stats, &BasketballTeamData::setStats);
    for (int index = 0; index < kSlotCount; ++index) {
        // Both lambdas capture index by value, since they run after the loop variable is gone.
        // Writing goes through setSlot, so a null player is replaced by a blank one there too.
        keys.variantKey(
            slotKeys().at(index), [index](const BasketballTeamData& self) { return QVariant::fromValue(self.m_slots[index]); },
            [index](BasketballTeamData& self, const QVariant& value) {
                self.setSlot(index, TSXMLObjectCast<BasketballPlayer>(value));
            });
    }
}

void BasketballTeamData::setStats(const std::shared_ptr<BasketballStats>& stats)
{
    // Null is swapped for fresh statistics, because the team update dereferences m_stats
    // unchecked.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<BasketballStats>());
}

void BasketballTeamData::setSlot(int index, const std::shared_ptr<BasketballPlayer>& player)
{
    // Indexes 0 to 4 are accepted; -1 or 5 is ignored without a change.
    if (index < 0 || index >= kSlotCount)
        return;
    changeValueForKey(slotKeys().at(index), m_slots[index], player ? player : std::make_shared<BasketballPlayer>());
}

std::shared_ptr<PlayerData> BasketballTeamData::makePlayer() const { return std::make_shared<BasketballPlayer>(); }

void BasketballTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);

    // Borrowed pointers into team.players, valid for this call only.
    QList<const StatCrewBasketballPlayer*> onCourt;
    for (const auto& player : team.players) {
        const auto* basketball = dynamic_cast<const StatCrewBasketballPlayer*>(player.get());
        if (basketball && marksOnCourt(basketball->oncourt) && !SportStatistics::isTeamTotalLine(*basketball))
            onCourt.append(basketball);
    }
    // Sorting before slots are handed out makes the slot order depend on uniform numbers and not
    // on file order. As text, "4", "23" and "10" become "10", "23", "4".
    SportStatistics::sortByUniformNumber(onCourt);
    // Stops at whichever runs out first. With seven marked players the last two in sorted order
    // get no slot; with three, slots 0 to 2 are updated and slots 3 and 4 are not touched.
    for (int index = 0; index < kSlotCount && index < onCourt.size(); ++index) {
        const StatCrewBasketballPlayer& line = *onCourt.at(index);
        // A slot that takes another player starts afresh, so it never shows
        // the earlier player's values where the new line has none.
        if (line.number && *line.number != m_slots[index]->id())
            setSlot(index, std::make_shared<BasketballPlayer>());
        // Indexes m_slots afresh, because setSlot may just have put a new object there.
        m_slots[index]->updateDataWithStatCrewPlayer(line);
    }

    // A team without totals is covered as well: dynamic_cast of a null pointer gives null.
    const auto* totals = dynamic_cast<const StatCrewBasketballTotals*>(team.totals.get());
    if (totals && totals->stats)
        m_stats->updateDataWithStatCrewStatistics(*totals->stats);
}

// Game

std::shared_ptr<BasketballGameData> BasketballGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<BasketballGameData>(node);
}

std::shared_ptr<TeamData> BasketballGameData::makeTeam() const { return std::make_shared<BasketballTeamData>(); }
