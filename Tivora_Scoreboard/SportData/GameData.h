#pragma once

#include "TeamData.h"

struct StatCrewGame;

// One game with its teams: the root of a players document's sport data.
class GameData : public RootData {
    TS_OBJECT(GameData, RootData)
public:
    GameData();
    ~GameData() override;

    static std::shared_ptr<GameData> initWithTSXMLNode(const TSXMLNode& node);

    void setDocument(const std::weak_ptr<TSDocument>& document) override;

    QList<std::shared_ptr<TeamData>> teams() const { return m_teams; }
    void setTeams(const QList<std::shared_ptr<TeamData>>& teams);
    // The first team flagged 1, and the first team not flagged 1.
    std::shared_ptr<TeamData> home() const;
    std::shared_ptr<TeamData> visitor() const;

    // A new team of the sport's team class; here a TeamData.
    virtual std::shared_ptr<TeamData> makeTeam() const;
    // The first team whose dataID is teamID.
    std::shared_ptr<TeamData> teamWithID(const QString& teamID) const;
    static QList<std::shared_ptr<TeamData>> teamDataWithID(const QString& teamID,
                                                           const QList<std::shared_ptr<TeamData>>& teams);
    // Merges an imported game of the same dataID into this one, team by team;
    // adds and removes nothing.
    virtual void updateFrom(const GameData& other);
    // Each Stat Crew team into the team with its id, or into a new team. A
    // team without an id updates the team of its side (home or visitor), so
    // applying a game again never adds it twice.
    virtual void updateDataWithStatCrewGame(const StatCrewGame& game);

    // Keyed coding keeps the teams.
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<GameData>& keys);

    QList<std::shared_ptr<TeamData>> m_teams;
};
