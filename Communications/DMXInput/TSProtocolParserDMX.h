#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <mutex>
#include <optional>

#include "TSDMXProtocolParser.h"
#include "TSProtocolParser.h"

// Keys of the command dictionary that sends a frame (0-based channels).
inline const QString TSProtocolCommandDMXChannelArray = QStringLiteral("TSProtocolCommandDMXChannelArray");
inline const QString TSProtocolCommandDMXChannel = QStringLiteral("TSProtocolCommandDMXChannel");
inline const QString TSProtocolCommandDMXValue = QStringLiteral("TSProtocolCommandDMXValue");

// Turns the DMX frames a lighting console sends into application commands:
// every frame's changed channels go out as "TSApplicationCommandDMXValuesChanged"
// with {channel index (decimal key): new value, "TSApplicationCommandParser":
// the parser}. Frames are handled on the main thread in arrival order.
class TSProtocolParserDMX final : public TSProtocolParser, public TSDMXProtocolParser {
    Q_OBJECT
public:
    explicit TSProtocolParserDMX(TSProtocolParserClass cls = parserClass());

    static TSProtocolParserClass parserClass();
    // Makes the parser and the Art-Net communicator known to the device list.
    static void registerClasses();

    // Hands the frame to the main thread and returns at once.
    void hardwareReceivedDMXData(const QByteArray& data) override;
    void handleDMXData(const QByteArray& data);
    // The channels of newData that differ from oldData (none: all zero). A
    // frame of another length is compared with oldData cut or filled with
    // zeros to its length.
    static QVariantMap changedValuesForData(const QByteArray& newData, const std::optional<QByteArray>& oldData);
    // A 512-slot frame of the command's channel values, sent through the
    // communicator.
    void sendProtocolCommand(const QVariantMap& command) override;

    std::optional<QByteArray> lastDMXData() const;

private:
    mutable std::mutex m_dataLock;
    std::optional<QByteArray> m_lastDMXData;
};
