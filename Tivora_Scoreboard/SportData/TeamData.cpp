/*
 * Keeps a team and its roster in step with four sources: another TeamData, a Stat Crew team, a
 * keyed archive and XML. All of them end in the setters, which report changes under the registered
 * key names. Merging updates existing player objects in place instead of replacing them, so
 * pointers held elsewhere keep pointing at the current player. Sport classes build on this through
 * the virtual makePlayer, which decides the type of player an import adds. The helpers at the end
 * write a list under a name and find it again by that name.
 */
#include "TeamData.h"

#include "SportStatistics.h"
#include "StatCrewGame.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"

TeamData::TeamData() = default;

TeamData::~TeamData() = default;

void TeamData::registerKeys(TSKeyRegistrar<TeamData>& keys)
{
    // The same names serve as archive keys and XML names below, and the loops over "team_name" and
    // "team_code" set the fields through them, so a renamed key has to change in every place.
    keys.key(QStringLiteral("homeTeam"), &TeamData::homeTeam, &TeamData::setHomeTeam)
        .key(QStringLiteral("team_code"), &TeamData::team_code, &TeamData::setTeam_code)
        .key(QStringLiteral("team_name"), &TeamData::team_name, &TeamData::setTeam_name)
        .key(QStringLiteral("players"), &TeamData::players, &TeamData::setPlayers);
}

std::shared_ptr<TeamData> TeamData::initWithTSXMLNode(const TSXMLNode& node) { return readFromTSXMLNode<TeamData>(node); }

void TeamData::setDocument(const std::weak_ptr<TSDocument>& document)
{
    RootData::setDocument(document);
    // Reaches the players on the roster at the time of the call.
    for (const auto& player : m_players)
        player->setDocument(document);
}

void TeamData::setHomeTeam(qint64 homeTeam) { changeValueForKey(QStringLiteral("homeTeam"), m_homeTeam, homeTeam); }
void TeamData::setTeam_code(const QString& code) { changeValueForKey(QStringLiteral("team_code"), m_teamCode, code); }
void TeamData::setTeam_name(const QString& name) { changeValueForKey(QStringLiteral("team_name"), m_teamName, name); }

void TeamData::setPlayers(const QList<std::shared_ptr<PlayerData>>& players)
{
    // The roster is written only through this setter, so filtering here keeps null out of
    // m_players. The loops elsewhere dereference its players without a check and depend on that.
    QList<std::shared_ptr<PlayerData>> kept;
    for (const auto& player : players) {
        if (player)
            kept.append(player);
    }
    changeValueForKey(QStringLiteral("players"), m_players, kept);
}

std::shared_ptr<PlayerData> TeamData::makePlayer() const
{
    // Called for each Stat Crew player not found by number, even if the result is then discarded,
    // so an override should have no side effects on the team.
    auto player = std::make_shared<PlayerData>();
    player->setFirst_name(QStringLiteral("First"));
    player->setLast_name(QStringLiteral("Last"));
    return player;
}

void TeamData::updateFrom(const TeamData& other)
{
    for (const QString& key : {QStringLiteral("team_name"), QStringLiteral("team_code")}) {
        const QString text = other.valueForKey(key).toString();
        // Empty text never erases a value: a team named "Hawks" keeps its name when the other team
        // has none.
        if (!text.isEmpty() && text != stringForKey(key))
            setValueForKey(key, text);
    }
    for (const auto& otherPlayer : other.m_players) {
        // No break after a hit: if two players here share an id, both are updated from the same
        // other player.
        for (const auto& player : m_players) {
            if (player->id() == otherPlayer->id())
                player->updateFrom(*otherPlayer);
        }
    }
}

void TeamData::updateDataWithStatCrewTeam(const StatCrewTeam& team)
{
    // The update rule, read through the fields (an empty field reads " ").
    const auto differs = [](const std::optional<QString>& value, const QString& current) {
        // A missing or empty value never overwrites. With an empty field, an incoming " " counts
        // as equal and changes nothing, while "Hawks" counts as different.
        return value && !value->isEmpty() && *value != (current.isEmpty() ? QStringLiteral(" ") : current);
    };
    if (differs(team.name, m_teamName))
        setTeam_name(*team.name);
    if (differs(team.teamid, m_teamCode))
        setTeam_code(*team.teamid);
    for (const auto& statCrewPlayer : team.players) {
        // A team-total line ("TM") is the team's, never a player.
        if (!statCrewPlayer || SportStatistics::isTeamTotalLine(*statCrewPlayer))
            continue;
        std::shared_ptr<PlayerData> match;
        // The first player whose id equals the number wins. A line without a number skips this
        // search and is compared by names further down.
        if (statCrewPlayer->number) {
            for (const auto& player : m_players) {
                if (player->id() == *statCrewPlayer->number) {
                    match = player;
                    break;
                }
            }
        }
        std::shared_ptr<PlayerData> player = match ? nullptr : makePlayer();
        if (player) {
            // Filled before the comparison, because the names to compare are those the player ends
            // up with, including any that makePlayer supplied and the line did not replace.
            player->updateDataWithStatCrewPlayer(*statCrewPlayer);
            // A player without a uniform number is known by the names it was
            // given, so applying the same data again does not add it twice.
            if (!statCrewPlayer->number) {
                for (const auto& existing : m_players) {
                    if (existing->name() == player->name() && existing->first_name() == player->first_name()
                        && existing->last_name() == player->last_name()) {
                        match = existing;
                        break;
                    }
                }
            }
        }
        // Found by number or by names, the existing player takes the data, and a newly made one is
        // dropped.
        if (match) {
            match->updateDataWithStatCrewPlayer(*statCrewPlayer);
            continue;
        }
        // Works on a copy and goes through setPlayers, so the addition is reported as a change of
        // "players" and the next line already searches the longer roster.
        QList<std::shared_ptr<PlayerData>> players = m_players;
        players.append(player);
        setPlayers(players);
    }
}

StatKeyGroups TeamData::baseStatKeyGroups() { return {{QStringLiteral("Team"), {QStringLiteral("team_name")}}}; }

void TeamData::encodeWithCoder(TSKeyedArchiver& coder) const
{
    // The base part comes first, in the same order as in decodeValuesFrom; the keys must match the
    // ones read there.
    RootData::encodeWithCoder(coder);
    coder.encodeString(m_teamName, QStringLiteral("team_name"));
    coder.encodeString(m_teamCode, QStringLiteral("team_code"));
    coder.encodeInt(m_homeTeam, QStringLiteral("homeTeam"));
    coder.encodeObjects(m_players, QStringLiteral("players"));
}

void TeamData::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    RootData::decodeValuesFrom(coder);
    for (const QString& key : {QStringLiteral("team_name"), QStringLiteral("team_code")}) {
        const QVariant value = coder.decodeObjectForKey(key);
        // A missing entry or one that is not text leaves the field as it is.
        if (isString(value))
            setValueForKey(key, value);
    }
    // Checked for presence first, so an archive without the flag does not reset it. The players
    // are treated the same way.
    if (coder.containsValueForKey(QStringLiteral("homeTeam")))
        setHomeTeam(coder.decodeIntForKey(QStringLiteral("homeTeam")));
    if (coder.containsValueForKey(QStringLiteral("players")))
        setPlayers(coder.decodeArrayOfObjectsOfClass<PlayerData>(QStringLiteral("players")));
}

TSXMLElement TeamData::tsXMLElement() const
{
    TSXMLElement element = RootData::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("team_name"), m_teamName));
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("team_code"), m_teamCode));
    // Written as a number, matching the integer field: a home team gives "1", not a boolean word.
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("homeTeam"), QString::number(m_homeTeam)));
    QVariantList players;
    for (const auto& player : m_players)
        players.append(QVariant::fromValue(player));
    // Written even for an empty roster, which lets a reader tell a team with no players from an
    // element that carries no list.
    element.addChild(SportDataXML::listElement(players, QStringLiteral("players")));
    return element;
}

void TeamData::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    RootData::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    for (const QString& key : {QStringLiteral("team_name"), QStringLiteral("team_code")}) {
        const TSXMLNode attribute = element.attributeForName(key);
        // Presence decides here, not content: an attribute with empty text clears the field,
        // unlike in updateFrom.
        if (!attribute.isNull())
            setValueForKey(key, attribute.stringValue());
    }
    if (const TSXMLNode attribute = element.attributeForName(QStringLiteral("homeTeam")); !attribute.isNull())
        setHomeTeam(TSXMLIntegerValue(attribute.stringValue()));
    // Without a "players" child the roster stays unchanged; with one it is replaced, not merged.
    // Items that cannot be cast to PlayerData are left out.
    if (const std::optional<QVariantList> list = SportDataXML::listForIvarName(element, QStringLiteral("players"))) {
        QList<std::shared_ptr<PlayerData>> players;
        for (const QVariant& item : *list) {
            if (auto player = TSXMLObjectCast<PlayerData>(item))
                players.append(player);
        }
        setPlayers(players);
    }
}

namespace SportDataXML {

std::optional<QVariantList> listForIvarName(const TSXMLElement& element, const QString& ivarName)
{
    // The classes must be known before the list items are turned into objects.
    RootData::registerClasses();
    std::optional<QVariantList> result;
    for (const TSXMLElement& child : element.childElements()) {
        // The null check keeps a child without the attribute from matching when the name asked for
        // is itself empty.
        if (child.attributeForName(TSXMLNames::ivarName).stringValue() == ivarName
            && !child.attributeForName(TSXMLNames::ivarName).isNull())
            result = TSXMLCollections::arrayWithTSXMLNode(child);
    }
    return result;
}

TSXMLElement listElement(const QVariantList& list, const QString& ivarName)
{
    TSXMLElement array = TSXMLCollections::arrayElement(list);
    // This attribute is what listForIvarName searches for, so an array without it would not be
    // found on reading.
    array.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, ivarName));
    return array;
}

} // namespace SportDataXML
