#pragma once

#include <QByteArray>

#include <memory>

#include "TSHardwareCommunicator.h"

class TSDMXProtocolParser;

// The base of the communicators that carry DMX frames.
class TSDMXHardwareCommunicator : public TSHardwareCommunicator {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("TSDMXHardwareCommunicator"); }

    // The attached parser when it takes DMX frames, else none.
    std::shared_ptr<TSDMXProtocolParser> dmxParser() const;
    // Sends one frame; the base sends nothing.
    virtual void sendDMXData(const QByteArray& data);
};
