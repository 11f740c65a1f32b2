#pragma once

#include <QtGlobal>

// What a decoder sets on the soccer screen beyond SportDeviceDataReceiver;
// each sets the field from the value's decimal text.
class SoccerDeviceDataReceiver {
public:
    virtual ~SoccerDeviceDataReceiver() = default;

    virtual void setTeamOneShotsOnGoalIfNeedsUpdate(qint64 shots) = 0;
    virtual void setTeamTwoShotsOnGoalIfNeedsUpdate(qint64 shots) = 0;
    virtual void setTeamOneSavesIfNeedsUpdate(qint64 saves) = 0;
    virtual void setTeamTwoSavesIfNeedsUpdate(qint64 saves) = 0;
    virtual void setTeamOneCornerKickIfNeedsUpdate(qint64 corners) = 0;
    virtual void setTeamTwoCornerKickIfNeedsUpdate(qint64 corners) = 0;
};
