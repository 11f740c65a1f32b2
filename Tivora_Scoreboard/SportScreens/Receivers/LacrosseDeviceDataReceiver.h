#pragma once

#include <QString>

// What a decoder sets on the lacrosse screen (and the hockey screen, which
// derives from it) beyond SportDeviceDataReceiver.
class LacrosseDeviceDataReceiver {
public:
    virtual ~LacrosseDeviceDataReceiver() = default;

    virtual void maybeSetTeamOneShotsOnGoal(const QString& shots) = 0;
    virtual void maybeSetTeamTwoShotsOnGoal(const QString& shots) = 0;
    virtual void maybeSetTeamOneSaves(const QString& saves) = 0;
    virtual void maybeSetTeamTwoSaves(const QString& saves) = 0;

    // maybeSetT<team>P<slot>Number and maybeSetT<team>P<slot>Time: team 1 or 2,
    // penalty slot 1 to 6. " " and the empty text show an empty slot.
    virtual void maybeSetPenaltyNumber(int team, int slot, const QString& number) = 0;
    virtual void maybeSetPenaltyTime(int team, int slot, const QString& time) = 0;
};
