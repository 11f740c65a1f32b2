#pragma once

#include "GameData.h"

class TSBundle;

// The soccer family: 34 statistics for teams and players (31 in the key
// list), held in memory only, filled from Stat Crew soccer games.

class SoccerStats : public RootData {
    TS_OBJECT(SoccerStats, RootData)
public:
    SoccerStats();
    static std::shared_ptr<SoccerStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID", then the Shots, Goal Type, Penalties, Goalie and
    // Miscellaneous keys (32 entries).
    QStringList propertyKeys() const override;

    static const QStringList& shotsKeys();
    static const QStringList& goalTypeKeys();
    static const QStringList& penaltiesKeys();
    static const QStringList& goalieKeys();
    static const QStringList& miscKeys();
    static const QStringList& unlistedKeys(); // fields outside the key list
    static const QStringList& statisticKeys(); // all 34

private:
    static void registerKeys(TSKeyRegistrar<SoccerStats>& keys);
};

class SoccerPlayer : public PlayerData {
    TS_OBJECT(SoccerPlayer, PlayerData)
public:
    SoccerPlayer();
    static std::shared_ptr<SoccerPlayer> initWithTSXMLNode(const TSXMLNode& node);

    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;
};

class SoccerTeamData : public TeamData {
    TS_OBJECT(SoccerTeamData, TeamData)
public:
    SoccerTeamData();
    static std::shared_ptr<SoccerTeamData> initWithTSXMLNode(const TSXMLNode& node);

    std::shared_ptr<SoccerStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<SoccerStats>& stats);

    std::shared_ptr<PlayerData> makePlayer() const override;
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

private:
    static void registerKeys(TSKeyRegistrar<SoccerTeamData>& keys);
    std::shared_ptr<SoccerStats> m_stats;
};

class SoccerGameData : public GameData {
    TS_OBJECT(SoccerGameData, GameData)
public:
    static std::shared_ptr<SoccerGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;
};

// The statistic menus: the five groups; the team's adds "Team".
StatKeyGroups soccerStatKeyGroups(const TSBundle& bundle);
StatKeyGroups soccerStatKeyGroups();
StatKeyGroups soccerTeamStatKeyGroups(const TSBundle& bundle);
StatKeyGroups soccerTeamStatKeyGroups();
StatKeyGroups soccerPlayerStatKeyGroups(const TSBundle& bundle);
StatKeyGroups soccerPlayerStatKeyGroups();
