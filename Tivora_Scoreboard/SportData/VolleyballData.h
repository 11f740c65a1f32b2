#pragma once

#include "GameData.h"

class TSBundle;

// The volleyball family: 19 statistics for players (stored with the player)
// and for each team's totals, and seven on-court slots per team, the libero
// last. A team's statistics and slots are held in memory only.

class VolleyballStats : public RootData {
    TS_OBJECT(VolleyballStats, RootData)
public:
    VolleyballStats();
    static std::shared_ptr<VolleyballStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID", then the Attack, Set, Serve, Defense, Block and
    // Miscellaneous keys (20 entries).
    QStringList propertyKeys() const override;

    static const QStringList& attackKeys();
    static const QStringList& setKeys();
    static const QStringList& serveKeys();
    static const QStringList& defenseKeys();
    static const QStringList& blockKeys();
    static const QStringList& miscKeys();
    static const QStringList& statisticKeys();

private:
    static void registerKeys(TSKeyRegistrar<VolleyballStats>& keys);
};

class VolleyballPlayer : public PlayerData {
    TS_OBJECT(VolleyballPlayer, PlayerData)
public:
    VolleyballPlayer();
    static std::shared_ptr<VolleyballPlayer> initWithTSXMLNode(const TSXMLNode& node);

    // Both set by every Stat Crew update; never stored.
    bool on_court() const { return m_onCourt; }
    void setOn_court(bool onCourt);
    bool isLebero() const { return m_isLebero; }
    void setIsLebero(bool isLebero);

    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;

    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<VolleyballPlayer>& keys);
    bool m_onCourt = false;
    bool m_isLebero = false;
};

class VolleyballTeamData : public TeamData {
    TS_OBJECT(VolleyballTeamData, TeamData)
public:
    static constexpr int kSlotCount = 7;

    VolleyballTeamData();
    static std::shared_ptr<VolleyballTeamData> initWithTSXMLNode(const TSXMLNode& node);

    std::shared_ptr<VolleyballStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<VolleyballStats>& stats);

    // "first_player_on_court" to "seventh_player_on_court".
    static const QStringList& slotKeys();
    std::shared_ptr<VolleyballPlayer> slot(int index) const { return m_slots[index]; }
    void setSlot(int index, const std::shared_ptr<VolleyballPlayer>& player);

    std::shared_ptr<PlayerData> makePlayer() const override;
    // The base update, then the slots from the players marked "Y" in file
    // order with the first libero moved last, then the totals.
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

private:
    static void registerKeys(TSKeyRegistrar<VolleyballTeamData>& keys);
    std::shared_ptr<VolleyballStats> m_stats;
    std::shared_ptr<VolleyballPlayer> m_slots[kSlotCount];
};

class VolleyballGameData : public GameData {
    TS_OBJECT(VolleyballGameData, GameData)
public:
    static std::shared_ptr<VolleyballGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;
};

// The statistic menus: the six groups; the team's adds "Team".
StatKeyGroups volleyballStatKeyGroups(const TSBundle& bundle);
StatKeyGroups volleyballStatKeyGroups();
StatKeyGroups volleyballTeamStatKeyGroups(const TSBundle& bundle);
StatKeyGroups volleyballTeamStatKeyGroups();
StatKeyGroups volleyballPlayerStatKeyGroups(const TSBundle& bundle);
StatKeyGroups volleyballPlayerStatKeyGroups();
