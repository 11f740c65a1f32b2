#pragma once

#include <QByteArray>

// The live data controller as a decoder sees it: it takes the Stat Crew
// football serial frames (STX, data block, ETX) and applies what its importer
// completes to the football game data it keeps.
class StatCrewSerialReceiver {
public:
    virtual ~StatCrewSerialReceiver() = default;
    virtual void parseFootballData(const QByteArray& frame) = 0;
};
