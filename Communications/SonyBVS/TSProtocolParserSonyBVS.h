#pragma once

#include "TSProtocolParser.h"

// A video switcher driven with the Sony BVS protocol, on a serial line (as
// GVG 100) or by UDP datagrams to its host; replies are only logged.
class TSProtocolParserSonyBVS : public TSProtocolParser, public TSSerialProtocolParser, public TSUDPNetworkProtocolParser {
    Q_OBJECT
public:
    TSProtocolParserSonyBVS();
    static TSProtocolParserClass parserClass();

    QVariantMap protocolCommands() const override;
    void sendProtocolCommand(const QVariantMap& command) override;
    // Serial: the line; UDP: one datagram (5 s time-out); others: nothing.
    void writeData(const QByteArray& data);

    void serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray&) override {}
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 38400; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 2; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

    void networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray& data) override;
    void udpDidConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override;
    void udpDidDisconnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override;
    std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }

private:
    mutable QVariantMap m_commands;
};
