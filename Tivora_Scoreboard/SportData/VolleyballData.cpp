/*
 * Keeps volleyball statistics as stored text fields and carries Stat Crew values into players,
 * court slots and team totals. The key lists define the fields, their start values and the menus,
 * and the copy tables map Stat Crew members onto the same names, so both must spell a key alike. A
 * team import first runs the base roster merge, which creates players through makePlayer, then
 * fills the court slots and last the totals. Import never moves roster players into the slots: a
 * slot has its own player object, updated from the same Stat Crew line. Player statistics are
 * saved and loaded through StoredPlayerStatistics, after the base class has handled its part.
 */
#include "VolleyballData.h"

#include "SportStatistics.h"
#include "StatCrewVolleyball.h"
#include "StoredPlayerStatistics.h"
#include "TSBundle.h"

using SportStatistics::StatCopy;

// Statistics

const QStringList& VolleyballStats::attackKeys()
{
    // Built once on first use, so the returned reference stays valid for the whole run and other
    // lists can draw on it regardless of initialisation order.
    static const QStringList keys = {"attack_kills", "attack_errors", "attack_attempts", "attack_percentage"};
    return keys;
}

const QStringList& VolleyballStats::setKeys()
{
    static const QStringList keys = {"set_assists", "set_errors", "set_total_attempts"};
    return keys;
}

const QStringList& VolleyballStats::serveKeys()
{
    static const QStringList keys = {"serve_aces", "serve_errors", "serve_attempts"};
    return keys;
}

const QStringList& VolleyballStats::defenseKeys()
{
    static const QStringList keys = {"defense_digs", "defense_reception_attempts", "defense_reception_errors"};
    return keys;
}

const QStringList& VolleyballStats::blockKeys()
{
    static const QStringList keys = {"block_solo", "block_assists", "block_errors", "block_total"};
    return keys;
}

const QStringList& VolleyballStats::miscKeys()
{
    static const QStringList keys = {"ball_handling_errors", "points"};
    return keys;
}

const QStringList& VolleyballStats::statisticKeys()
{
    // A key added to one of the group lists thereby gets storage, a start value, a property entry
    // and a menu path. Its Stat Crew source still needs a row in the matching table below.
    static const QStringList keys = attackKeys() + setKeys() + serveKeys() + defenseKeys() + blockKeys() + miscKeys();
    return keys;
}

void VolleyballStats::registerKeys(TSKeyRegistrar<VolleyballStats>& keys)
{
    registerStoredStrings(keys, statisticKeys());
}

// Every statistic starts as the text "0", so a player without data shows zeros instead of blanks.
VolleyballStats::VolleyballStats() { initStoredStrings(statisticKeys(), QStringLiteral("0")); }

std::shared_ptr<VolleyballStats> VolleyballStats::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<VolleyballStats>(node);
}

QStringList VolleyballStats::propertyKeys() const
{
    // Evaluated on the first call only and then shared by all objects, with the base keys in
    // front.
    static const QStringList keys = RootData::propertyKeys() + statisticKeys();
    return keys;
}

// Stat Crew mapping

namespace {

// Each row pairs a member of one Stat Crew group with the key it fills. The row type names the
// source struct, so a member of another group does not compile here, but a misspelled key does.
// The percentage is copied as delivered, not worked out from kills, errors and attempts.
const QList<StatCopy<VolleyballAttackStatistics>>& volleyballAttackTable()
{
    static const QList<StatCopy<VolleyballAttackStatistics>> table = {
        {&VolleyballAttackStatistics::attack_k, "attack_kills"},
        {&VolleyballAttackStatistics::attack_e, "attack_errors"},
        {&VolleyballAttackStatistics::attack_ta, "attack_attempts"},
        {&VolleyballAttackStatistics::attack_pct, "attack_percentage"},
    };
    return table;
}

const QList<StatCopy<VolleyballSetStatistics>>& volleyballSetTable()
{
    static const QList<StatCopy<VolleyballSetStatistics>> table = {
        {&VolleyballSetStatistics::set_a, "set_assists"},
        {&VolleyballSetStatistics::set_e, "set_errors"},
        {&VolleyballSetStatistics::set_ta, "set_total_attempts"},
    };
    return table;
}

const QList<StatCopy<VolleyballServeStatistics>>& volleyballServeTable()
{
    static const QList<StatCopy<VolleyballServeStatistics>> table = {
        {&VolleyballServeStatistics::serve_sa, "serve_aces"},
        {&VolleyballServeStatistics::serve_se, "serve_errors"},
        {&VolleyballServeStatistics::serve_ta, "serve_attempts"},
    };
    return table;
}

const QList<StatCopy<VolleyballDefenseStatistics>>& volleyballDefenseTable()
{
    // In this group defense_ta and defense_re fill the reception fields; only defense_dig concerns
    // digs.
    static const QList<StatCopy<VolleyballDefenseStatistics>> table = {
        {&VolleyballDefenseStatistics::defense_dig, "defense_digs"},
        {&VolleyballDefenseStatistics::defense_ta, "defense_reception_attempts"},
        {&VolleyballDefenseStatistics::defense_re, "defense_reception_errors"},
    };
    return table;
}

const QList<StatCopy<VolleyballBlockStatistics>>& volleyballBlockTable()
{
    // The total comes from its own source member, so it need not equal the sum of solo blocks and
    // assists shown beside it.
    static const QList<StatCopy<VolleyballBlockStatistics>> table = {
        {&VolleyballBlockStatistics::block_bs, "block_solo"},
        {&VolleyballBlockStatistics::block_ba, "block_assists"},
        {&VolleyballBlockStatistics::block_be, "block_errors"},
        {&VolleyballBlockStatistics::block_tb, "block_total"},
    };
    return table;
}

const QList<StatCopy<VolleyballMiscStatistics>>& volleyballMiscTable()
{
    static const QList<StatCopy<VolleyballMiscStatistics>> table = {
        {&VolleyballMiscStatistics::misc_bhe, "ball_handling_errors"},
        {&VolleyballMiscStatistics::misc_pts, "points"},
    };
    return table;
}

// A template because player lines and team totals are different types that both carry these six
// groups. The target is written by key, so it must be an object that has the volleyball statistic
// keys registered.
template <class Source>
void copyVolleyballStatistics(RootData& target, const Source& source)
{
    using SportStatistics::copyGroup;
    copyGroup(target, source.attack, volleyballAttackTable());
    copyGroup(target, source.set, volleyballSetTable());
    copyGroup(target, source.serve, volleyballServeTable());
    copyGroup(target, source.defense, volleyballDefenseTable());
    copyGroup(target, source.block, volleyballBlockTable());
    copyGroup(target, source.misc, volleyballMiscTable());
}

// Only an exact "Y" counts; "y", other text or no marker means off the court.
bool marksOnCourt(const std::optional<QString>& marker) { return marker && *marker == QLatin1String("Y"); }

} // namespace

// Player

VolleyballPlayer::VolleyballPlayer() { setStats(std::make_shared<VolleyballStats>()); }

std::shared_ptr<VolleyballPlayer> VolleyballPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<VolleyballPlayer>(node);
}

void VolleyballPlayer::registerKeys(TSKeyRegistrar<VolleyballPlayer>& keys)
{
    // The key is spelled "isLebero", while the Stat Crew member is islibero. The setter has to
    // report under this same spelling.
    keys.key(QStringLiteral("on_court"), &VolleyballPlayer::on_court, &VolleyballPlayer::setOn_court)
        .key(QStringLiteral("isLebero"), &VolleyballPlayer::isLebero, &VolleyballPlayer::setIsLebero);
}

void VolleyballPlayer::setOn_court(bool onCourt) { changeValueForKey(QStringLiteral("on_court"), m_onCourt, onCourt); }

void VolleyballPlayer::setIsLebero(bool isLebero)
{
    changeValueForKey(QStringLiteral("isLebero"), m_isLebero, isLebero);
}

void VolleyballPlayer::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    PlayerData::updateDataWithStatCrewPlayer(player);
    const auto* volleyball = dynamic_cast<const StatCrewVolleyballPlayer*>(&player);
    // A line of another sport still updates the common player fields above, but leaves the court
    // state and statistics alone.
    if (!volleyball)
        return;
    // A line without a marker takes the player off the court, so the state follows the latest data
    // and is not kept from an earlier update.
    const bool onCourt = marksOnCourt(volleyball->oncourt);
    // Set only on a difference, so repeated data does not call the setter again.
    if (onCourt != m_onCourt)
        setOn_court(onCourt);
    if (volleyball->islibero != m_isLebero)
        setIsLebero(volleyball->islibero);
    // Relies on the statistics object that the constructor puts in place.
    copyVolleyballStatistics(*stats(), *volleyball);
}

void VolleyballPlayer::encodeWithCoder(TSKeyedArchiver& coder) const
{
    PlayerData::encodeWithCoder(coder);
    StoredPlayerStatistics::encode(*this, coder);
}

void VolleyballPlayer::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    PlayerData::decodeValuesFrom(coder);
    // The template argument gives the type of statistics object to read; it has to be the same
    // class the constructor creates.
    StoredPlayerStatistics::decode<VolleyballStats>(*this, coder);
}

TSXMLElement VolleyballPlayer::tsXMLElement() const
{
    TSXMLElement element = PlayerData::tsXMLElement();
    StoredPlayerStatistics::appendElement(*this, element);
    return element;
}

void VolleyballPlayer::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    PlayerData::deserializeWithTSXMLNode(node);
    // The base class receives the node in any case; statistics are read only when it is an
    // element.
    if (const TSXMLElement element = node.toElement(); !element.isNull())
        StoredPlayerStatistics::readChildren<VolleyballStats>(*this, element);
}

// Team

const QStringList& VolleyballTeamData::slotKeys()
{
    // The position in this list is the slot index, used for both registration and change reports.
    // There must be a name for each of the kSlotCount slots, since the names are fetched with
    // at().
    static const QStringList keys = {"first_player_on_court",  "second_player_on_court", "third_player_on_court",
                                     "fourth_player_on_court", "fifth_player_on_court",  "sixth_player_on_court",
                                     "seventh_player_on_court"};
    return keys;
}

VolleyballTeamData::VolleyballTeamData() : m_stats(std::make_shared<VolleyballStats>())
{
    // No slot starts out null, and setSlot replaces null with a new player, so the update code can
    // dereference slots without a check.
    for (auto& slot : m_slots)
        slot = std::make_shared<VolleyballPlayer>();
}

std::shared_ptr<VolleyballTeamData> VolleyballTeamData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<VolleyballTeamData>(node);
}

void VolleyballTeamData::registerKeys(TSKeyRegistrar<VolleyballTeamData>& keys)
{
    keys.key(QStringLiteral("stats"), &VolleyballTeamData::stats, &VolleyballTeamData::setStats);
    for (int index = 0; index < kSlotCount; ++index) {
        keys.variantKey(
            slotKeys().at(index),
            [index](const VolleyballTeamData& self) { return QVariant::fromValue(self.m_slots[index]); },
            [index](VolleyballTeamData& self, const QVariant& value) {
                // A value that is not a VolleyballPlayer casts to null, which setSlot turns into a
                // blank player.
                self.setSlot(index, TSXMLObjectCast<VolleyballPlayer>(value));
            });
    }
}

void VolleyballTeamData::setStats(const std::shared_ptr<VolleyballStats>& stats)
{
    // Null becomes a fresh object with zeros; updateDataWithStatCrewTeam dereferences m_stats and
    // depends on this.
    changeValueForKey(QStringLiteral("stats"), m_stats, stats ? stats : std::make_shared<VolleyballStats>());
}

void VolleyballTeamData::setSlot(int index, const std::shared_ptr<VolleyballPlayer>& player)
{
    if (index < 0 || index >= kSlotCount)
        return;
    changeValueForKey(slotKeys().at(index), m_slots[index], player ? player : std::make_shared<VolleyballPlayer>());
}

// Gives imported players the volleyball type, without which their court state and statistics would
// be lost. Unlike the base version it sets no placeholder names.
std::shared_ptr<PlayerData> VolleyballTeamData::makePlayer() const { return std::make_shared<VolleyballPlayer>(); }

void VolleyballTeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    TeamData::updateDataWithStatCrewTeam(team);

    // Borrowed pointers into the given team, used only during this call. The order of the Stat
    // Crew lines is kept.
    QList<const StatCrewVolleyballPlayer*> onCourt;
    for (const auto& player : team.players) {
        const auto* volleyball = dynamic_cast<const StatCrewVolleyballPlayer*>(player.get());
        if (volleyball && marksOnCourt(volleyball->oncourt) && !SportStatistics::isTeamTotalLine(*volleyball))
            onCourt.append(volleyball);
    }
    for (qsizetype index = 0; index < onCourt.size(); ++index) {
        if (onCourt.at(index)->islibero) {
            // Moves the first libero found to the end: [A, L, B, C] becomes [A, B, C, L]. With six
            // others on court the libero lands in the seventh slot, with five in the sixth. The
            // loop must stop here, because the removal has shifted the following players.
            onCourt.append(onCourt.takeAt(index));
            break;
        }
    }
    // Lines beyond the last slot are not shown.
    for (int index = 0; index < kSlotCount && index < onCourt.size(); ++index) {
        const StatCrewVolleyballPlayer& line = *onCourt.at(index);
        // A slot that takes another player starts afresh, so it never shows
        // the earlier player's values where the new line has none.
        if (line.number && *line.number != m_slots[index]->id())
            setSlot(index, std::make_shared<VolleyballPlayer>());
        m_slots[index]->updateDataWithStatCrewPlayer(line);
    }

    // The team figures come from the totals record, not from adding up players. If it is missing
    // or belongs to another sport, the earlier figures stay.
    if (const auto* totals = dynamic_cast<const StatCrewVolleyballTotals*>(team.totals.get()))
        copyVolleyballStatistics(*m_stats, *totals);
}

// Game

std::shared_ptr<VolleyballGameData> VolleyballGameData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<VolleyballGameData>(node);
}

// With this type, the imported team's own makePlayer in turn creates volleyball players.
std::shared_ptr<TeamData> VolleyballGameData::makeTeam() const { return std::make_shared<VolleyballTeamData>(); }

// Menus

StatKeyGroups volleyballStatKeyGroups(const TSBundle& bundle)
{
    using SportStatistics::statsPaths;
    // The groups sit in a QMap, which iterates sorted by title, so the order of the entries below
    // does not set the order of the menu.
    StatKeyGroups groups;
    SportStatistics::addGroups(groups,
                               {{QStringLiteral("TS_ATTACK"), statsPaths(VolleyballStats::attackKeys())},
                                {QStringLiteral("TS_SET"), statsPaths(VolleyballStats::setKeys())},
                                {QStringLiteral("TS_SERVE"), statsPaths(VolleyballStats::serveKeys())},
                                {QStringLiteral("TS_DEFENSE"), statsPaths(VolleyballStats::defenseKeys())},
                                {QStringLiteral("TS_BLOCK"), statsPaths(VolleyballStats::blockKeys())},
                                {QStringLiteral("TS_MISC"), statsPaths(VolleyballStats::miscKeys())}},
                               bundle);
    return groups;
}

StatKeyGroups volleyballStatKeyGroups() { return volleyballStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups volleyballTeamStatKeyGroups(const TSBundle& bundle)
{
    // A team menu starts with the common "Team" group holding its name, and the volleyball groups
    // are merged into it.
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    SportStatistics::mergeGroups(groups, volleyballStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups volleyballTeamStatKeyGroups() { return volleyballTeamStatKeyGroups(TSBundle::mainBundle()); }

StatKeyGroups volleyballPlayerStatKeyGroups(const TSBundle& bundle)
{
    // Starts empty, because the common "Team" group does not belong in a player menu.
    StatKeyGroups groups;
    SportStatistics::mergeGroups(groups, volleyballStatKeyGroups(bundle));
    return groups;
}

StatKeyGroups volleyballPlayerStatKeyGroups() { return volleyballPlayerStatKeyGroups(TSBundle::mainBundle()); }
