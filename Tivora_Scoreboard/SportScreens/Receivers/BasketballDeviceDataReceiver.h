#pragma once

#include <QString>
#include <QtGlobal>

// What a decoder sets on the basketball screen beyond SportDeviceDataReceiver.
// Team 0 is home, 1 guest; player slots 1 to 8. Integer forms set the field
// from the value's decimal text, string forms from the text itself.
class BasketballDeviceDataReceiver {
public:
    virtual ~BasketballDeviceDataReceiver() = default;

    virtual void setTeamOneFoulsIfNeedsUpdate(qint64 fouls) = 0;
    virtual void setTeamTwoFoulsIfNeedsUpdate(qint64 fouls) = 0;
    virtual void setTeamOneFoulsStringIfNeedsUpdate(const QString& fouls) = 0;
    virtual void setTeamTwoFoulsStringIfNeedsUpdate(const QString& fouls) = 0;

    // Bonus and double-bonus lights.
    virtual void setTeamOneBonus1IfNeedsUpdate(bool on) = 0;
    virtual void setTeamOneBonus2IfNeedsUpdate(bool on) = 0;
    virtual void setTeamTwoBonus1IfNeedsUpdate(bool on) = 0;
    virtual void setTeamTwoBonus2IfNeedsUpdate(bool on) = 0;

    // The number text of an on-court player slot.
    virtual void setPlayerNumber(int slot, const QString& value, int team) = 0;

    // set<Home|Guest>Player<N>{Number,Points,Fouls}IfNeedsUpdate.
    virtual void setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number) = 0;
    virtual void setPlayerPointsIfNeedsUpdate(int team, int slot, qint64 points) = 0;
    virtual void setPlayerFoulsIfNeedsUpdate(int team, int slot, qint64 fouls) = 0;
    // set<Home|Guest>Player<N>{Number,Points,Fouls}StringIfNeedsUpdate.
    virtual void setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& number) = 0;
    virtual void setPlayerPointsStringIfNeedsUpdate(int team, int slot, const QString& points) = 0;
    virtual void setPlayerFoulsStringIfNeedsUpdate(int team, int slot, const QString& fouls) = 0;

    // The player of the last foul: number and foul count, and with points.
    virtual void setLastPlayerNumber(const QString& number, const QString& foul) = 0;
    virtual void setLastPlayerNumber(const QString& number, const QString& foul, const QString& points) = 0;
};
