#pragma once

#include "TSProtocolParser.h"

// RossTalk over TCP (port 7788), lines ending in CR LF. As Controller the
// application sends switcher commands; as Device it accepts connections and
// turns received lines into application commands on the main thread.
class TSProtocolParserRossTalk : public TSProtocolParser, public TSTCPNetworkProtocolParser {
    Q_OBJECT
public:
    TSProtocolParserRossTalk();
    static TSProtocolParserClass parserClass();

    // None with the Device behaviour.
    QVariantMap protocolCommands() const override;
    void sendProtocolCommand(const QVariantMap& command) override;
    // The line a command sends, CR LF included; none when a typed value is
    // not a number or a chosen one is not offered.
    static std::optional<QByteArray> lineForCommand(const QVariantMap& command);
    static QVariantMap buildProtocolCommands();
    // One received line (main thread).
    void handleMessage(const QString& message);

    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\r\n"; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray&, const QString&) override {}
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                               const QString& identifier) override;
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 7788; }
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override
    {
        return behavior() == TSProtocolBehaviorController;
    }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override
    {
        return behavior() == TSProtocolBehaviorDevice;
    }
};
