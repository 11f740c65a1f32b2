#pragma once

#include "RootData.h"

#include <QStringList>

#include <optional>

// The kind of a player group.
enum class GroupType : qint64 {
    Custom = 0,     // made by the operator
    AllPlayers = 1, // every player of the team
    Offense = 2,    // batters in baseball
    Defense = 3,    // pitchers in baseball
};

// An ordered selection of the players of one team, with the card template
// and output zone chosen for it. It names its team by dataID and its players
// by id; it holds no records.
class GroupData : public RootData {
    TS_OBJECT(GroupData, RootData)
public:
    GroupData();
    GroupData(const std::optional<QString>& name, const std::optional<QString>& teamID, GroupType type);
    ~GroupData() override;

    static std::shared_ptr<GroupData> initWithTSXMLNode(const TSXMLNode& node);

    QString groupID() const { return m_groupID; }
    void setGroupID(const QString& groupID);
    std::optional<QString> name() const { return m_name; }
    void setName(const std::optional<QString>& name);
    std::optional<QString> teamID() const { return m_teamID; }
    void setTeamID(const std::optional<QString>& teamID);
    std::optional<QString> zoneID() const { return m_zoneID; }
    void setZoneID(const std::optional<QString>& zoneID);
    std::optional<QString> templateID() const { return m_templateID; }
    void setTemplateID(const std::optional<QString>& templateID);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open);
    bool allPlayers() const { return m_allPlayers; }
    void setAllPlayers(bool allPlayers);
    QStringList playerIDs() const { return m_playerIDs; }
    void setPlayerIDs(const QStringList& playerIDs);
    GroupType type() const { return m_type; }
    void setType(GroupType type);

    // "dataID", "groupID", "name", "teamID", "zoneID", "templateID".
    QStringList propertyKeys() const override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<GroupData>& keys);

    QString m_groupID;
    std::optional<QString> m_name;
    std::optional<QString> m_teamID;
    std::optional<QString> m_zoneID;
    std::optional<QString> m_templateID;
    bool m_isOpen = true;
    bool m_allPlayers = false;
    QStringList m_playerIDs;
    GroupType m_type = GroupType::Custom;
};
