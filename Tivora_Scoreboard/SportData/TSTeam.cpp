/*
 * Builds a presentation team from XML, from Stat Crew attributes or from a parsed Stat Crew team,
 * and writes it back to XML. The loading paths use the same setters as other callers, so their
 * changes are also reported under the registered key names. The text fields listed by properties()
 * are written and read by shared helpers, while the home flag and the players are handled one by
 * one. Each player gets a weak link back to its team, which needs a team already owned by a
 * shared_ptr; the factories therefore create it with make_shared before filling it.
 */
#include "TSTeam.h"

#include "StatCrewGame.h"
#include "SportDataRegistration.h"
#include "TSRecordXML.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLUtilities.h"

// The code is the one text field that starts without a value. Members are initialised directly, so
// no setter runs and no change is reported during construction.
TSTeam::TSTeam()
    : m_teamID(TSUUIDString()), m_name(QStringLiteral("New Team")), m_shortName(QStringLiteral("New Team")),
      m_templateFilePath(QStringLiteral("")), m_templateSlideUUID(QStringLiteral(""))
{
}

void TSTeam::registerKeys(TSKeyRegistrar<TSTeam>& keys)
{
    using namespace TSRecordXML;
    // These names must stay equal to the ones the setters pass to changeValueForKey and to those
    // in properties(), because values are looked up by name.
    keys.key(QStringLiteral("homeTeam"), &TSTeam::homeTeam, &TSTeam::setHomeTeam)
        .key(QStringLiteral("players"), &TSTeam::players, &TSTeam::setPlayers);
    optionalStringKey(keys, QStringLiteral("teamID"), &TSTeam::teamID, &TSTeam::setTeamID);
    optionalStringKey(keys, QStringLiteral("name"), &TSTeam::name, &TSTeam::setName);
    optionalStringKey(keys, QStringLiteral("shortName"), &TSTeam::shortName, &TSTeam::setShortName);
    optionalStringKey(keys, QStringLiteral("code"), &TSTeam::code, &TSTeam::setCode);
    optionalStringKey(keys, QStringLiteral("templateFilePath"), &TSTeam::templateFilePath, &TSTeam::setTemplateFilePath);
    optionalStringKey(keys, QStringLiteral("templateSlideUUID"), &TSTeam::templateSlideUUID,
                      &TSTeam::setTemplateSlideUUID);
}

std::shared_ptr<TSTeam> TSTeam::initWithTSXMLNode(const TSXMLNode& node)
{
    // Ownership has to exist before reading: setPlayers calls weak_from_this, which would be empty
    // for a team not held by a shared_ptr.
    auto team = std::make_shared<TSTeam>();
    team->deserializeWithTSXMLNode(node);
    return team;
}

void TSTeam::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSTeam>(QStringLiteral("TSTeam")); }

QStringList TSTeam::properties()
{
    // Text fields only. The home flag and the players are not listed, so tsXMLElement and
    // deserializeWithTSXMLNode each treat them separately.
    return {QStringLiteral("teamID"), QStringLiteral("name"), QStringLiteral("shortName"),
            QStringLiteral("templateSlideUUID"), QStringLiteral("templateFilePath")};
}

void TSTeam::setHomeTeam(bool homeTeam) { changeValueForKey(QStringLiteral("homeTeam"), m_homeTeam, homeTeam); }
void TSTeam::setTeamID(const std::optional<QString>& teamID) { changeValueForKey(QStringLiteral("teamID"), m_teamID, teamID); }
void TSTeam::setName(const std::optional<QString>& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }
void TSTeam::setShortName(const std::optional<QString>& shortName)
{
    changeValueForKey(QStringLiteral("shortName"), m_shortName, shortName);
}
void TSTeam::setCode(const std::optional<QString>& code) { changeValueForKey(QStringLiteral("code"), m_code, code); }
void TSTeam::setTemplateFilePath(const std::optional<QString>& path)
{
    changeValueForKey(QStringLiteral("templateFilePath"), m_templateFilePath, path);
}
void TSTeam::setTemplateSlideUUID(const std::optional<QString>& uuid)
{
    changeValueForKey(QStringLiteral("templateSlideUUID"), m_templateSlideUUID, uuid);
}

void TSTeam::setPlayers(const QList<std::shared_ptr<TSPlayer>>& players)
{
    QList<std::shared_ptr<TSPlayer>> kept;
    for (const auto& player : players) {
        // Null entries are dropped while order and repeats are kept: [a, null, b] becomes [a, b].
        if (!player)
            continue;
        // The link is weak because the team already owns its players; a shared one would keep both
        // alive forever.
        player->setTeam(weak_from_this());
        kept.append(player);
    }
    changeValueForKey(QStringLiteral("players"), m_players, kept);
}

void TSTeam::addPlayer(const std::shared_ptr<TSPlayer>& player)
{
    if (!player)
        return;
    player->setTeam(weak_from_this());
    // The position the new player will get, so it must be taken before the append: with three
    // players it is 3.
    const TSIndexSet index(m_players.size());
    // The will and did calls must enclose the append and name the same kind and index, so that
    // observers can tell an insertion from a replaced list.
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("players"));
    m_players.append(player);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("players"));
}

QString TSTeam::stringValueForKey(const QString& key, const QString&) const
{
    const QVariant value = valueForKey(key);
    if (isNilValue(value))
        return QStringLiteral(" ");
    return value.toString();
}

std::shared_ptr<TSTeam> TSTeam::statCrewTeamWithAttributes(const QMap<QString, QString>& attributes)
{
    auto team = std::make_shared<TSTeam>();
    // Keeps a missing attribute (no value) apart from one that is present but empty.
    const auto optionalValue = [&attributes](const char* key) -> std::optional<QString> {
        const auto it = attributes.constFind(QString::fromLatin1(key));
        return it == attributes.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    // A missing attribute replaces the default "New Team" with no value instead of keeping it.
    team->setName(optionalValue("name"));
    team->setShortName(optionalValue("id"));
    // Only an exact "V" makes a visiting team; "H" or "v" gives a home team. Without the attribute
    // the constructor's home default stays.
    if (const std::optional<QString> side = optionalValue("vh"))
        team->setHomeTeam(*side != QLatin1String("V"));
    return team;
}

std::shared_ptr<TSTeam> TSTeam::teamWithStatCrewTeam(const StatCrewTeam& statCrewTeam)
{
    auto team = std::make_shared<TSTeam>();
    team->setName(statCrewTeam.name);
    team->setShortName(statCrewTeam.teamid);
    team->setHomeTeam(statCrewTeam.isHomeTeam);
    for (const auto& statCrewPlayer : statCrewTeam.players) {
        // The pointer is dereferenced for the conversion, so null entries are skipped first;
        // addPlayer then sets the link to this team.
        if (statCrewPlayer)
            team->addPlayer(TSPlayer::playerWithStatCrewTeam(*statCrewPlayer));
    }
    return team;
}

TSXMLElement TSTeam::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    TSRecordXML::writeStringKeys(element, *this, properties());
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(QStringLiteral("homeTeam"), m_homeTeam));
    // A team without players gets no child at all, and reading such an element leaves the player
    // list as it was.
    if (!m_players.isEmpty())
        element.addChild(TSRecordXML::listElement(TSRecordXML::variantList(m_players), QStringLiteral("players")));
    return element;
}

void TSTeam::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // Registration comes before any child is read, so the list items can be matched to their
    // classes.
    TSRegisterSportDataClasses();
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    TSRecordXML::readStringKeys(*this, element, properties());
    // Set on every read, even without the attribute, so the constructor's default does not decide
    // the result.
    setHomeTeam(TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("homeTeam"))));
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        // Returning false tells the visitor that the child was not handled here.
        if (ivarName != QLatin1String("players"))
            return false;
        setPlayers(TSRecordXML::objectsOfClass<TSPlayer>(TSRecordXML::readList(child)));
        return true;
    });
    // Text fields the element leaves without a value read as empty text.
    if (!m_teamID)
        setTeamID(QStringLiteral(""));
    if (!m_name)
        setName(QStringLiteral(""));
    if (!m_shortName)
        setShortName(QStringLiteral(""));
    if (!m_code)
        setCode(QStringLiteral(""));
    if (!m_templateFilePath)
        setTemplateFilePath(QStringLiteral(""));
    if (!m_templateSlideUUID)
        setTemplateSlideUUID(QStringLiteral(""));
}
