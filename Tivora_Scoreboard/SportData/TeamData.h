#pragma once

#include "PlayerData.h"

#include <QList>
#include <QMap>

struct StatCrewTeam;

// Statistic menu groups: a group title and its key paths in order.
using StatKeyGroups = QMap<QString, QStringList>;

// One team with its roster. Known by its dataID (an imported team's id).
class TeamData : public RootData {
    TS_OBJECT(TeamData, RootData)
public:
    TeamData();
    ~TeamData() override;

    static std::shared_ptr<TeamData> initWithTSXMLNode(const TSXMLNode& node);

    void setDocument(const std::weak_ptr<TSDocument>& document) override;

    qint64 homeTeam() const { return m_homeTeam; } // 1 marks the home team
    void setHomeTeam(qint64 homeTeam);
    QString team_code() const { return m_teamCode; }
    void setTeam_code(const QString& code);
    QString team_name() const { return m_teamName; }
    void setTeam_name(const QString& name);
    QList<std::shared_ptr<PlayerData>> players() const { return m_players; }
    void setPlayers(const QList<std::shared_ptr<PlayerData>>& players);

    // A new player of the sport's player class; here a PlayerData named
    // "First" "Last".
    virtual std::shared_ptr<PlayerData> makePlayer() const;
    // Takes over name and code when present and different, and merges each
    // player of other into the players with its id. Adds and removes nothing.
    virtual void updateFrom(const TeamData& other);
    // Name and code, then each Stat Crew player into the player with its
    // uniform number as id (a player without number: with its names), or
    // into a new one. Team-total lines ("TM") add no player.
    virtual void updateDataWithStatCrewTeam(const StatCrewTeam& team);

    // The groups every sport's team menu starts from: "Team" with "team_name".
    static StatKeyGroups baseStatKeyGroups();

    // Keyed coding keeps the team whole: names, code, home flag and players.
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TeamData>& keys);

    qint64 m_homeTeam = 0;
    QString m_teamCode;
    QString m_teamName;
    QList<std::shared_ptr<PlayerData>> m_players;
};

// The child elements of a container record's element that carry
// tsXMLIvarName ivarName, read as lists; comments and other non-element
// nodes are passed over. The last such child wins.
namespace SportDataXML {
std::optional<QVariantList> listForIvarName(const TSXMLElement& element, const QString& ivarName);
TSXMLElement listElement(const QVariantList& list, const QString& ivarName);
} // namespace SportDataXML
