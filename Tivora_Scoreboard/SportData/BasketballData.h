#pragma once

#include "GameData.h"

class TSBundle;
struct BasketballStatistics;

// The basketball family: 23 box-score statistics for players (stored with
// the player) and for each team's totals, and five on-court slots per team
// filled from the players a Stat Crew file marks as on the floor. A team's
// statistics and slots are held in memory only.

class BasketballStats : public RootData {
    TS_OBJECT(BasketballStats, RootData)
public:
    BasketballStats();
    static std::shared_ptr<BasketballStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID", then the Points, Plays and Fouls keys.
    QStringList propertyKeys() const override;

    static const QStringList& pointsKeys();
    static const QStringList& playsKeys();
    static const QStringList& foulsKeys();
    static const QStringList& statisticKeys();

    // The 23 statistics of a Stat Crew statistics element, by the update rule.
    void updateDataWithStatCrewStatistics(const BasketballStatistics& statistics);

    // The three statistic groups; the team menu adds "Team", the player menu
    // is the three alone.
    static StatKeyGroups statCategories(const TSBundle& bundle);
    static StatKeyGroups statCategories();
    static StatKeyGroups liveDataMenuKeys(const TSBundle& bundle);
    static StatKeyGroups liveDataMenuKeys();
    static StatKeyGroups playerMenuKeys(const TSBundle& bundle);
    static StatKeyGroups playerMenuKeys();

private:
    static void registerKeys(TSKeyRegistrar<BasketballStats>& keys);
};

class BasketballPlayer : public PlayerData {
    TS_OBJECT(BasketballPlayer, PlayerData)
public:
    BasketballPlayer();
    static std::shared_ptr<BasketballPlayer> initWithTSXMLNode(const TSXMLNode& node);

    // On the floor by the last Stat Crew file; never stored.
    bool on_court() const { return m_onCourt; }
    void setOn_court(bool onCourt);

    void updateFrom(const PlayerData& other) override;
    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;

    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<BasketballPlayer>& keys);
    bool m_onCourt = false;
};

class BasketballTeamData : public TeamData {
    TS_OBJECT(BasketballTeamData, TeamData)
public:
    static constexpr int kSlotCount = 5;

    BasketballTeamData();
    static std::shared_ptr<BasketballTeamData> initWithTSXMLNode(const TSXMLNode& node);

    std::shared_ptr<BasketballStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<BasketballStats>& stats);

    // Slot records of their own, never roster players; "first_player_on_court"
    // to "fifth_player_on_court".
    static const QStringList& slotKeys();
    std::shared_ptr<BasketballPlayer> slot(int index) const { return m_slots[index]; }
    void setSlot(int index, const std::shared_ptr<BasketballPlayer>& player);
    std::shared_ptr<BasketballPlayer> first_player_on_court() const { return m_slots[0]; }
    std::shared_ptr<BasketballPlayer> second_player_on_court() const { return m_slots[1]; }
    std::shared_ptr<BasketballPlayer> third_player_on_court() const { return m_slots[2]; }
    std::shared_ptr<BasketballPlayer> fourth_player_on_court() const { return m_slots[3]; }
    std::shared_ptr<BasketballPlayer> fifth_player_on_court() const { return m_slots[4]; }

    std::shared_ptr<PlayerData> makePlayer() const override;
    // The base update, then the slots from the players marked "Y" (ordered
    // by uniform number as text), then the totals.
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

private:
    static void registerKeys(TSKeyRegistrar<BasketballTeamData>& keys);
    std::shared_ptr<BasketballStats> m_stats;
    std::shared_ptr<BasketballPlayer> m_slots[kSlotCount];
};

class BasketballGameData : public GameData {
    TS_OBJECT(BasketballGameData, GameData)
public:
    static std::shared_ptr<BasketballGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;
};
