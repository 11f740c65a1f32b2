#pragma once

#include "TSProtocolParser.h"

// Global Caché iTach outputs over TCP (port 4998): each command is a line of
// text ending in CR; a command "a|t|b" writes a at once and b t seconds later.
class TSProtocolParserGlobalCache : public TSProtocolParser, public TSTCPNetworkProtocolParser {
    Q_OBJECT
public:
    TSProtocolParserGlobalCache();
    static TSProtocolParserClass parserClass();

    // Built afresh on every call.
    QVariantMap protocolCommands() const override;
    // Writes the command's steps through the communicator's own socket.
    void sendProtocolCommand(const QVariantMap& command) override;
    // The lines of a command with their delays in seconds from now; none
    // when a value cannot be used (it would change the command's text).
    static std::optional<QList<std::pair<double, QByteArray>>> stepsForCommand(const QVariantMap& command);

    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\r"; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator*, const QString& identifier) override;
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray& data,
                                                 const QString& identifier) override;
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray& data,
                                               const QString& identifier) override;
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString&) override {}
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 4998; }
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return false; }
};
