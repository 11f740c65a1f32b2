#pragma once

#include "GameData.h"

class TSBundle;

// The lacrosse family: 46 statistics for teams and players, held in memory
// only (neither the team nor the player stores its statistics), filled from
// Stat Crew lacrosse games. Hockey's cues offer the same menus.

class LacrosseStats : public RootData {
    TS_OBJECT(LacrosseStats, RootData)
public:
    LacrosseStats();
    static std::shared_ptr<LacrosseStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID", then the Shots, Goal Type, Penalties, Goalie and Miscellaneous keys.
    QStringList propertyKeys() const override;

    static const QStringList& shotsKeys();
    static const QStringList& goalTypeKeys();
    static const QStringList& penaltiesKeys();
    static const QStringList& goalieKeys();
    static const QStringList& miscKeys();
    static const QStringList& statisticKeys(); // the 46, in key-list order

    // The five statistic groups; the team menu: "Team" and the five.
    static StatKeyGroups statCategories(const TSBundle& bundle);
    static StatKeyGroups statCategories();
    static StatKeyGroups liveDataMenuKeys(const TSBundle& bundle);
    static StatKeyGroups liveDataMenuKeys();

private:
    static void registerKeys(TSKeyRegistrar<LacrosseStats>& keys);
};

class LacrossePlayer : public PlayerData {
    TS_OBJECT(LacrossePlayer, PlayerData)
public:
    LacrossePlayer();
    static std::shared_ptr<LacrossePlayer> initWithTSXMLNode(const TSXMLNode& node);

    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;
};

class LacrosseTeamData : public TeamData {
    TS_OBJECT(LacrosseTeamData, TeamData)
public:
    LacrosseTeamData();
    static std::shared_ptr<LacrosseTeamData> initWithTSXMLNode(const TSXMLNode& node);

    std::shared_ptr<LacrosseStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<LacrosseStats>& stats);

    std::shared_ptr<PlayerData> makePlayer() const override;
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

private:
    static void registerKeys(TSKeyRegistrar<LacrosseTeamData>& keys);
    std::shared_ptr<LacrosseStats> m_stats;
};

class LacrosseGameData : public GameData {
    TS_OBJECT(LacrosseGameData, GameData)
public:
    static std::shared_ptr<LacrosseGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;
};
