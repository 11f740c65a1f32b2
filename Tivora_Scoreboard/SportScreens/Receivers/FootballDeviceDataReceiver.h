#pragma once

#include <QString>

// What a decoder sets on the football screen beyond SportDeviceDataReceiver.
class FootballDeviceDataReceiver {
public:
    virtual ~FootballDeviceDataReceiver() = default;

    virtual void setDownIfNeedsUpdate(const QString& down) = 0;
    virtual void setToGoIfNeedsUpdate(const QString& toGo) = 0;
    // Ball on.
    virtual void setBallLocationIfNeedsUpdate(const QString& ballOn) = 0;
};
