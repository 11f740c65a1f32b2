/*
 * Connects serial and UDP input to a mapping controller that it refers to but does not own.
 * Alongside the two data callbacks, the overrides answer the hardware objects' questions about
 * line settings and sockets with constants, so no state of the parser influences them. A mapping
 * controller has to be set before received texts can have any effect.
 */
#pragma once

#include "TSProtocolParser.h"

#include <QPointer>

#include "TSCustomStringMappingController.h"

// A user-defined text protocol: each text received (one serial read, one
// datagram) that matches a row of the mapping table becomes a MIDI-note
// command. Texts are matched on the main thread.
class TSCustomStringProtocolParser final : public TSProtocolParser,
                                           public TSSerialProtocolParser,
                                           public TSUDPNetworkProtocolParser {
    Q_OBJECT
public:
    TSCustomStringProtocolParser();
    static TSProtocolParserClass parserClass();

    TSCustomStringMappingController* mappingController() const { return m_mappingController; }
    // Ownership stays with the caller. Null is allowed and makes handleData() ignore what arrives.
    void setMappingController(TSCustomStringMappingController* controller) { m_mappingController = controller; }

    // One received text, on the main thread.
    void handleData(const QByteArray& data);

    void serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data) override;
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    // The serial preferences are fixed: 9600 baud, 8 data bits, parity value 0, 1 stop bit and 0
    // for flow control in both directions.
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 9600; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

    void networkHardwareReadData(TSUDPNetworkHardwareCommunicator* hardware, const QByteArray& data) override;
    // The UDP side only listens, on port 5000 by preference; connecting, multicast and broadcast
    // are declined below.
    std::optional<quint64> preferredUDPPortForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return 5000; }
    std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }

private:
    // Becomes null by itself when the controller is destroyed, so a datagram handled late finds no
    // table instead of a dangling pointer.
    QPointer<TSCustomStringMappingController> m_mappingController;
};
