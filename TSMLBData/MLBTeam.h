#pragma once

#include "MLBBatter.h"
#include "MLBPitcher.h"
#include "MLBPlayer.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One club, made from the header; its players join the batting and
// pitching lines of the club's blocks.
class MLBTeam : public TSObject {
    TS_OBJECT(MLBTeam, TSObject)
public:
    MLBTeam() = default;

    MLB_TEXT_ACCESSORS(fname, setFname)
    MLB_TEXT_ACCESSORS(sname, setSname)
    virtual bool isHomeTeam() const { return m_isHomeTeam; }
    virtual void setIsHomeTeam(bool value) { m_isHomeTeam = value; }
    MLB_TEXT_ACCESSORS(team_id, setTeam_id)
    MLB_TEXT_ACCESSORS(team_code, setTeam_code)
    MLB_TEXT_ACCESSORS(team_wins, setTeam_wins)
    MLB_TEXT_ACCESSORS(team_loss, setTeam_loss)
    // In the order first met: batters, then pitchers who did not bat.
    virtual QList<std::shared_ptr<MLBPlayer>> players() const { return m_players; }
    virtual void setPlayers(const QList<std::shared_ptr<MLBPlayer>>& value) { m_players = value; }
    virtual QStringList pitchers() const { return m_pitchers; }
    virtual void setPitchers(const QStringList& value) { m_pitchers = value; }
    virtual QStringList batters() const { return m_batters; }
    virtual void setBatters(const QStringList& value) { m_batters = value; }

    // Merge lines into players by the line's id: a player with that id gets
    // the line, otherwise a new player is appended.
    virtual void addPitchers(const std::optional<QList<std::shared_ptr<MLBPitcher>>>& lines);
    virtual void addBatters(const std::optional<QList<std::shared_ptr<MLBBatter>>>& lines);

private:
    static void registerKeys(TSKeyRegistrar<MLBTeam>& keys);
    std::shared_ptr<MLBPlayer> playerWithID(const MLBText& id) const;

    MLBText m_fname;
    MLBText m_sname;
    bool m_isHomeTeam = false;
    MLBText m_team_id;
    MLBText m_team_code;
    MLBText m_team_wins;
    MLBText m_team_loss;
    QList<std::shared_ptr<MLBPlayer>> m_players;
    QStringList m_pitchers;
    QStringList m_batters;
};
