#pragma once

#include "GameData.h"

#include <optional>

class MLBData;
class MLBPlayer;
class MLBTeam;
class TSBundle;

#include "GamePack.h"

// The baseball family: 90 statistics (53 stored with the player), the
// side's totals, its batting and pitching lists, the nine-spot batting order
// and the current batter and pitcher (all memory only). Filled from Stat Crew
// baseball games, MLB box scores and the MLB stats service.

class BaseballStats : public RootData {
    TS_OBJECT(BaseballStats, RootData)
public:
    BaseballStats();
    static std::shared_ptr<BaseballStats> initWithTSXMLNode(const TSXMLNode& node);

    // "dataID", then the batting, fielding, pitching, season batting and
    // season pitching keys (54 entries).
    QStringList propertyKeys() const override;

    static const QStringList& battingKeys();
    static const QStringList& fieldingKeys();
    static const QStringList& pitchingKeys();
    static const QStringList& seasonBattingKeys();
    static const QStringList& seasonPitchingKeys();
    static const QStringList& statisticKeys(); // all 90, in declaration order

    // The batting and pitching lines of a box-score player, by the update rule.
    void updateWithMLBPlayer(const MLBPlayer& player);
    // A stats-service player's game line: batting, fielding, then pitching;
    // and its season line: batting and pitching. Absent values write nothing.
    void updateWithGameStats(const MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player::Stats& stats);
    void updateWithSeasonStats(const MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player::Stats& stats);

private:
    static void registerKeys(TSKeyRegistrar<BaseballStats>& keys);
};

class BaseballPlayer : public PlayerData {
    TS_OBJECT(BaseballPlayer, PlayerData)
public:
    BaseballPlayer();
    static std::shared_ptr<BaseballPlayer> initWithTSXMLNode(const TSXMLNode& node);

    void updateDataWithStatCrewPlayer(const StatCrewPlayer& player) override;
    // Identity and names, then the statistics, from a box-score player.
    void updateWithMLBPlayer(const MLBPlayer& player);
    // Identity, names and statistics from a stats-service game pack's player.
    void updateWithGamePackPlayer(const MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player& player);

    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    void decodeValuesFrom(TSKeyedUnarchiver& coder) override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
};

// Nine spots, each a player record of its own that takes copies of the
// batters' names, position, number and id.
class BattingOrder : public TSObject {
    TS_OBJECT(BattingOrder, TSObject)
public:
    static constexpr int kSpotCount = 9;

    BattingOrder();

    static const QStringList& spotKeys(); // "first" to "ninth"
    std::shared_ptr<BaseballPlayer> spot(int index) const { return m_spots[index]; }
    std::shared_ptr<BaseballPlayer> first() const { return m_spots[0]; }
    std::shared_ptr<BaseballPlayer> ninth() const { return m_spots[8]; }

    // Fills the spots from the first nine batters; fewer than nine change nothing.
    void updateWithBatters(const QList<std::shared_ptr<BaseballPlayer>>& batters);

private:
    static void registerKeys(TSKeyRegistrar<BattingOrder>& keys);
    std::shared_ptr<BaseballPlayer> m_spots[kSpotCount];
};

class BaseballTeamData : public TeamData {
    TS_OBJECT(BaseballTeamData, TeamData)
public:
    BaseballTeamData();
    static std::shared_ptr<BaseballTeamData> initWithTSXMLNode(const TSXMLNode& node);

    std::shared_ptr<BaseballStats> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<BaseballStats>& stats);
    // Player ids in batting order; every assignment refills the batting order
    // from this team's players.
    std::optional<QList<qint64>> batters() const { return m_batters; }
    void setBatters(const std::optional<QList<qint64>>& batters);
    std::optional<QList<qint64>> pitchers() const { return m_pitchers; }
    void setPitchers(const std::optional<QList<qint64>>& pitchers);
    std::shared_ptr<BattingOrder> battingOrder() const { return m_battingOrder; }
    std::shared_ptr<BaseballPlayer> currentPitcher() const { return m_currentPitcher; }
    void setCurrentPitcher(const std::shared_ptr<BaseballPlayer>& player);
    std::shared_ptr<BaseballPlayer> currentBatter() const { return m_currentBatter; }
    void setCurrentBatter(const std::shared_ptr<BaseballPlayer>& player);

    // A BaseballPlayer named "First" "Last".
    std::shared_ptr<PlayerData> makePlayer() const override;
    // The base merge, then the other team's batting and pitching lists.
    void updateFrom(const TeamData& other) override;
    void updateDataWithStatCrewTeam(const StatCrewTeam& team) override;

    // Players matched by id and updated, the roster reconciled with the box
    // score (players it does not list are removed), new players appended.
    void updateWithMLBTeam(const MLBTeam& team);
    void updatePlayerWithMLBPlayer(const MLBPlayer& player, QList<std::shared_ptr<BaseballPlayer>>& newPlayers);
    // A game pack's side: code, name, players (matched by id, departed ones
    // removed, new ones appended), batting order, pitchers, and new current
    // batter and pitcher objects.
    void updateWithTeamInfo(const MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo& team);

private:
    static void registerKeys(TSKeyRegistrar<BaseballTeamData>& keys);

    std::shared_ptr<BaseballStats> m_stats;
    std::optional<QList<qint64>> m_batters;
    std::optional<QList<qint64>> m_pitchers;
    std::shared_ptr<BattingOrder> m_battingOrder;
    std::shared_ptr<BaseballPlayer> m_currentPitcher;
    std::shared_ptr<BaseballPlayer> m_currentBatter;
};

class BaseballGameData : public GameData {
    TS_OBJECT(BaseballGameData, GameData)
public:
    static std::shared_ptr<BaseballGameData> initWithTSXMLNode(const TSXMLNode& node);
    std::shared_ptr<TeamData> makeTeam() const override;

    std::shared_ptr<BaseballPlayer> currentPitcher() const { return m_currentPitcher; }
    void setCurrentPitcher(const std::shared_ptr<BaseballPlayer>& player);
    std::shared_ptr<BaseballPlayer> currentBatter() const { return m_currentBatter; }
    void setCurrentBatter(const std::shared_ptr<BaseballPlayer>& player);

    // Each box-score team into the baseball team with its id, or into a new
    // team appended to the teams.
    void updateTeamsWithMLBGame(const MLBData& game);
    // Both sides of a stats-service game pack, home first; new teams are
    // appended; the game's current batter and pitcher follow the teams'.
    void updateWithGamePack(const MLB::GamePack& pack);

private:
    static void registerKeys(TSKeyRegistrar<BaseballGameData>& keys);
    std::shared_ptr<BaseballPlayer> m_currentPitcher;
    std::shared_ptr<BaseballPlayer> m_currentBatter;
};

// The players of a list whose "id" is id, in list order.
QList<std::shared_ptr<PlayerData>> playersWithID(const QString& id, const QList<std::shared_ptr<PlayerData>>& players);
// The identity texts of a game pack side's players, in the map's order.
QStringList gamePackPlayerIDs(const QMap<QString, MLB::GamePack::LiveData::BoxScore::HomeAway::TeamInfo::Player>& players);

// The statistic menus: the five groups; the team's adds "Team"; the
// current pitcher's and batter's two groups each.
StatKeyGroups baseballStatKeyGroups(const TSBundle& bundle);
StatKeyGroups baseballStatKeyGroups();
StatKeyGroups baseballTeamStatKeyGroups(const TSBundle& bundle);
StatKeyGroups baseballTeamStatKeyGroups();
StatKeyGroups baseballPlayerStatKeyGroups(const TSBundle& bundle);
StatKeyGroups baseballPlayerStatKeyGroups();
StatKeyGroups baseballPitchingKeyGroups(const TSBundle& bundle);
StatKeyGroups baseballPitchingKeyGroups();
StatKeyGroups baseballBattingKeyGroups(const TSBundle& bundle);
StatKeyGroups baseballBattingKeyGroups();
