#pragma once

#include <QString>
#include <QtGlobal>

// What a decoder sets on the baseball screen beyond SportDeviceDataReceiver,
// whose team scores go to the baseball score card there.
class BaseballDeviceDataReceiver {
public:
    virtual ~BaseballDeviceDataReceiver() = default;

    virtual void setInningIfNeedsUpdate(const QString& inning) = 0;
    virtual void setBallsIfNeedsUpdate(const QString& balls) = 0;
    virtual void setStrikesIfNeedsUpdate(const QString& strikes) = 0;
    virtual void setOutsIfNeedsUpdate(const QString& outs) = 0;
    virtual void setTeamOneHitsIfNeedsUpdate(const QString& hits) = 0;
    virtual void setTeamTwoHitsIfNeedsUpdate(const QString& hits) = 0;
    virtual void setTeamOneErrorsIfNeedsUpdate(const QString& errors) = 0;
    virtual void setTeamTwoErrorsIfNeedsUpdate(const QString& errors) = 0;

    // The score card's "atBat".
    virtual void setAtBatIfNeedsUpdate(qint64 atBat) = 0;

    // The runs of one inning of team index 0 or 1: a whole number sets them,
    // one space or the empty text clears the inning, anything else changes
    // nothing. The screen holds innings 1 to 12.
    virtual void setStringValue(const QString& runs, qint64 inning, qint64 teamIndex) = 0;
};
