#pragma once

#include <QByteArray>

// A parser that takes whole DMX frames from its communicator.
class TSDMXProtocolParser {
public:
    virtual ~TSDMXProtocolParser() = default;
    // Called on the communicator's receive queue; must return at once.
    virtual void hardwareReceivedDMXData(const QByteArray& data) = 0;
};
