#pragma once

#include "GameData.h"

class TSBundle;
struct StatCrewFootballTotals;

// The football family: 92 statistics (83 stored with the player; the nine
// scoring statistics are memory only), fifteen team values on the team
// record itself, and the two positions of a player (memory only). Filled
// from Stat Crew football game files and from the serial feed, which applies
// a game to the same records at every message.

class FootballStats : public RootData {
    TS_OBJECT(FootballStats, RootData)
public:
    FootballStats();
    static std::shared_ptr<FootballStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID" and the 83 keys of the twelve groups.
    QStringList propertyKeys() const override;

    static const QStringList& rushingKeys();
    static const QStringList& passingKeys();
    static const QStringList& receivingKeys();
    static const QStringList& puntsKeys();
    static const QStringList& kickoffKeys();
    static const QStringList& fieldgoalsKeys();
    static const QStringList& patKeys();
    static const QStringList& defenseKeys();
    static const QStringList& kickReturnsKeys();
    static const QStringList& puntReturnsKeys();
    static const QStringList& interceptionsKeys();
    static const QStringList& fumblesKeys();
    static const QStringList& scoringKeys();
    static const QStringList& storedKeys();    // the 83
    static const QStringList& statisticKeys(); // all 92

    // The fourteen statistic groups of the totals, by the update rule.
    void updateDataWithStatCrewTotals(const StatCrewFootballTotals& totals);
    // The stored text of one of statisticKeys().
    QString statistic(const QString& key) const { return storedString(key); }

private:
    static void registerKeys(TSKeyRegistrar<FootballStats>& keys);
};

class FootballPlayer : public PlayerData {
    TS_OBJECT(FootballPlayer, PlayerData)
public:
    FootballPlayer();
    static std::shared_ptr<FootballPlayer> initWithTSXMLNode(const TSXMLNode& node);

    // " " at creation; never stored, never imported.
    QString offensive_position() const { return m_offensivePosition; }
    void setOffensive_position(const QString& position);
    QString deffensive_position() const { return m_deffensivePosition; }
    void setDeffensive_position(const QString& position);

    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;

    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<FootballPlayer>& keys);
    QString m_offensivePosition = QStringLiteral(" ");
    QString m_deffensivePosition = QStringLiteral(" ");
};

class FootballTeamData : public TeamData {
    TS_OBJECT(FootballTeamData, TeamData)
public:
    FootballTeamData();
    static std::shared_ptr<FootballTeamData> initWithTSXMLNode(const TSXMLNode& node);

    // The fifteen team values, "offensive_plays" to "turnovers", each "0" at
    // creation; held in memory only.
    static const QStringList& teamValueKeys();

    std::shared_ptr<FootballStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<FootballStats>& stats);

    // turnovers = stats.passes_intercepted + stats.number_of_fumbles_lost
    // when both are whole numbers and the sum fits 64 bits; otherwise
    // turnovers keeps its value. Set only when the sum differs.
    virtual void updateTurnovers();

    std::shared_ptr<PlayerData> makePlayer() const override;
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

private:
    static void registerKeys(TSKeyRegistrar<FootballTeamData>& keys);
    std::shared_ptr<FootballStats> m_stats;
};

class FootballGameData : public GameData {
    TS_OBJECT(FootballGameData, GameData)
public:
    static std::shared_ptr<FootballGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;
};

// The statistic menus: the thirteen statistic groups (with "Scoreboard"),
// the team's (with "Team", "Plays", "First Downs" and "Conversions") and the
// player's (the thirteen).
StatKeyGroups footballStatKeyGroups(const TSBundle& bundle);
StatKeyGroups footballStatKeyGroups();
StatKeyGroups footballTeamStatKeyGroups(const TSBundle& bundle);
StatKeyGroups footballTeamStatKeyGroups();
StatKeyGroups footballPlayerStatKeyGroups(const TSBundle& bundle);
StatKeyGroups footballPlayerStatKeyGroups();
