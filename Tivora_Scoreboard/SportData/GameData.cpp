/*
 * Holds a game's list of teams and derives home and visitor from it by each team's flag. Stat Crew
 * games, another game with the same dataID, keyed archives and XML all feed the list or update its
 * teams in place. Every replacement of the list passes through setTeams, which drops null entries,
 * so the loops here use each team without a check. Imports match teams by dataID first, and by
 * side only when the source gives no id.
 */
#include "GameData.h"

#include "StatCrewGame.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

GameData::GameData() = default;

GameData::~GameData() = default;

void GameData::registerKeys(TSKeyRegistrar<GameData>& keys)
{
    // Home and visitor have no setter and no storage. The declared dependencies tie them to
    // "teams", the one value that changes.
    keys.key(QStringLiteral("teams"), &GameData::teams, &GameData::setTeams)
        .key(QStringLiteral("home"), &GameData::home)
        .key(QStringLiteral("visitor"), &GameData::visitor)
        .dependsOn(QStringLiteral("home"), {QStringLiteral("teams")})
        .dependsOn(QStringLiteral("visitor"), {QStringLiteral("teams")});
}

std::shared_ptr<GameData> GameData::initWithTSXMLNode(const TSXMLNode& node) { return readFromTSXMLNode<GameData>(node); }

void GameData::setDocument(const std::weak_ptr<TSDocument>& document)
{
    RootData::setDocument(document);
    for (const auto& team : m_teams)
        team->setDocument(document);
}

void GameData::setTeams(const QList<std::shared_ptr<TeamData>>& teams)
{
    QList<std::shared_ptr<TeamData>> kept;
    for (const auto& team : teams) {
        if (team)
            kept.append(team);
    }
    changeValueForKey(QStringLiteral("teams"), m_teams, kept);
}

std::shared_ptr<TeamData> GameData::home() const
{
    for (const auto& team : m_teams) {
        if (team->homeTeam() == 1)
            return team;
    }
    return nullptr;
}

std::shared_ptr<TeamData> GameData::visitor() const
{
    // Any flag other than 1 counts as visitor. With two teams flagged 0, home() is null and this
    // returns the first of them.
    for (const auto& team : m_teams) {
        if (team->homeTeam() != 1)
            return team;
    }
    return nullptr;
}

std::shared_ptr<TeamData> GameData::makeTeam() const { return std::make_shared<TeamData>(); }

QList<std::shared_ptr<TeamData>> GameData::teamDataWithID(const QString& teamID,
                                                          const QList<std::shared_ptr<TeamData>>& teams)
{
    QList<std::shared_ptr<TeamData>> found;
    for (const auto& team : teams) {
        if (team->dataID() == teamID)
            found.append(team);
    }
    return found;
}

std::shared_ptr<TeamData> GameData::teamWithID(const QString& teamID) const
{
    const QList<std::shared_ptr<TeamData>> found = teamDataWithID(teamID, m_teams);
    return found.isEmpty() ? nullptr : found.first();
}

void GameData::updateFrom(const GameData& other)
{
    if (other.dataID() != dataID())
        return;
    for (const auto& otherTeam : other.m_teams) {
        if (std::shared_ptr<TeamData> team = teamWithID(otherTeam->dataID()))
            team->updateFrom(*otherTeam);
    }
}

void GameData::updateDataWithStatCrewGame(const StatCrewGame& game)
{
    for (const auto& statCrewTeam : game.teams) {
        if (!statCrewTeam)
            continue;
        std::shared_ptr<TeamData> team;
        // A given id that matches no team does not fall back to the side: it leads to a new team
        // below.
        if (statCrewTeam->teamid)
            team = teamWithID(*statCrewTeam->teamid);
        else
            team = statCrewTeam->isHomeTeam ? home() : visitor();
        if (team) {
            team->updateDataWithStatCrewTeam(*statCrewTeam);
            continue;
        }
        team = makeTeam();
        // The id and the flag go in before the team joins the list, so a later record or a
        // repeated game finds it through teamWithID, home() or visitor().
        if (statCrewTeam->teamid)
            team->setDataID(*statCrewTeam->teamid);
        team->setHomeTeam(statCrewTeam->isHomeTeam ? 1 : 0);
        team->updateDataWithStatCrewTeam(*statCrewTeam);
        // The copy leaves m_teams untouched, so setTeams still sees the old list beside the new
        // one.
        QList<std::shared_ptr<TeamData>> teams = m_teams;
        teams.append(team);
        setTeams(teams);
    }
}

void GameData::encodeWithCoder(TSKeyedArchiver& coder) const
{
    RootData::encodeWithCoder(coder);
    coder.encodeObjects(m_teams, QStringLiteral("teams"));
}

void GameData::decodeValuesFrom(TSKeyedUnarchiver& coder)
{
    RootData::decodeValuesFrom(coder);
    // An archive without the key keeps the present teams.
    if (coder.containsValueForKey(QStringLiteral("teams")))
        setTeams(coder.decodeArrayOfObjectsOfClass<TeamData>(QStringLiteral("teams")));
}

TSXMLElement GameData::tsXMLElement() const
{
    TSXMLElement element = RootData::tsXMLElement();
    QVariantList teams;
    for (const auto& team : m_teams)
        teams.append(QVariant::fromValue(team));
    element.addChild(SportDataXML::listElement(teams, QStringLiteral("teams")));
    return element;
}

void GameData::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    RootData::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // No list in the XML keeps the present teams, while an empty list clears them. Items that are
    // not a TeamData are skipped.
    if (const std::optional<QVariantList> list = SportDataXML::listForIvarName(element, QStringLiteral("teams"))) {
        QList<std::shared_ptr<TeamData>> teams;
        for (const QVariant& item : *list) {
            if (auto team = TSXMLObjectCast<TeamData>(item))
                teams.append(team);
        }
        setTeams(teams);
    }
}
