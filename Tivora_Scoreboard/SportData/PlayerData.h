#pragma once

#include "RootData.h"

struct StatCrewPlayer;

// One player of a team's roster: identity, names, uniform number, position,
// season counts, class year, photo path and a statistics record. The setters
// of first_name and last_name keep name in step.
class PlayerData : public RootData {
    TS_OBJECT(PlayerData, RootData)
public:
    PlayerData();
    ~PlayerData() override;

    static std::shared_ptr<PlayerData> initWithTSXMLNode(const TSXMLNode& node);

    void setDocument(const std::weak_ptr<TSDocument>& document) override;
    QStringList propertyKeys() const override;

    QString id() const { return m_id; }
    void setId(const QString& id);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString first_name() const { return m_firstName; }
    void setFirst_name(const QString& firstName);
    QString last_name() const { return m_lastName; }
    void setLast_name(const QString& lastName);
    QString number() const { return m_number; }
    void setNumber(const QString& number);
    QString position() const { return m_position; }
    void setPosition(const QString& position);
    QString games_played() const { return m_gamesPlayed; }
    void setGames_played(const QString& gamesPlayed);
    QString games_started() const { return m_gamesStarted; }
    void setGames_started(const QString& gamesStarted);
    QString player_class() const { return m_playerClass; }
    void setPlayer_class(const QString& playerClass);
    std::optional<QString> photo_file_path() const { return m_photoFilePath; }
    void setPhoto_file_path(const std::optional<QString>& path);
    // The statistics record; a plain RootData here, the sport's statistics
    // class in the sport player classes. Never null.
    std::shared_ptr<RootData> stats() const { return m_stats; }
    void setStats(const std::shared_ptr<RootData>& stats);

    // Takes over every present, non-empty value of other that differs, for
    // this player's keys and its statistics keys; never empties a value.
    virtual void updateFrom(const PlayerData& other);
    // Identifier, uniform number, position and names from a Stat Crew player.
    virtual void updateDataWithStatCrewPlayer(const StatCrewPlayer& player);

private:
    static void registerKeys(TSKeyRegistrar<PlayerData>& keys);
    void updateName();

    QString m_id;
    QString m_name;
    QString m_firstName;
    QString m_lastName;
    QString m_number;
    QString m_position;
    QString m_gamesPlayed;
    QString m_gamesStarted;
    QString m_playerClass;
    std::optional<QString> m_photoFilePath;
    std::shared_ptr<RootData> m_stats;
};
