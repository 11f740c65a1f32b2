#pragma once

#include <QString>
#include <QtGlobal>

// What a decoder sets on the volleyball screen beyond SportDeviceDataReceiver,
// whose possession operations give the serve here: setTeamPossessionIfNeedsUpdate
// true gives the serve to team one, false to team two; setPossession 0 team
// one, 1 team two, negative no serve. Team 0 is home, 1 guest; player slots 1
// to 8; sets 1 to 9.
class VolleyballDeviceDataReceiver {
public:
    virtual ~VolleyballDeviceDataReceiver() = default;

    virtual void setCurrentSet(qint64 set) = 0;
    // Sets won.
    virtual void setTeamOneGamesWon(const QString& games) = 0;
    virtual void setTeamTwoGamesWon(const QString& games) = 0;
    // setTeamOneSet<k>Score, setTeamTwoSet<k>Score.
    virtual void setTeamOneSetScore(int set, const QString& score) = 0;
    virtual void setTeamTwoSetScore(int set, const QString& score) = 0;

    // set<Home|Guest>Player<N>{Number,Kills,Digs,Aces}IfNeedsUpdate.
    virtual void setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number) = 0;
    virtual void setPlayerKillsIfNeedsUpdate(int team, int slot, qint64 kills) = 0;
    virtual void setPlayerDigsIfNeedsUpdate(int team, int slot, qint64 digs) = 0;
    virtual void setPlayerAcesIfNeedsUpdate(int team, int slot, qint64 aces) = 0;
    // set<Home|Guest>Player<N>NumberStringIfNeedsUpdate, ...UserDefine1/2IfNeedsUpdate.
    virtual void setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& number) = 0;
    virtual void setPlayerUserDefine1IfNeedsUpdate(int team, int slot, const QString& value) = 0;
    virtual void setPlayerUserDefine2IfNeedsUpdate(int team, int slot, const QString& value) = 0;
};
