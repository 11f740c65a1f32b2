/*
 * Declares a parser with two roles: it offers and sends commands, and it gives the serial
 * communicator its line settings and takes its port events. The settings must be applied before
 * the port is opened.
 */
#pragma once

#include "TSProtocolParser.h"

// A GVG 100 video switcher on a serial line (38,400 baud, 8 data bits, even
// parity): commands are written as their bytes; replies are not read.
class TSProtocolParserGVG100 : public TSProtocolParser, public TSSerialProtocolParser {
    Q_OBJECT
public:
    TSProtocolParserGVG100();
    static TSProtocolParserClass parserClass();

    QVariantMap protocolCommands() const override;
    void sendProtocolCommand(const QVariantMap& command) override;

    // Received bytes are dropped, so nothing here can confirm that the switcher carried out a
    // command.
    void serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray&) override {}
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override;
    std::optional<qint32> preferredSpeedForSerialHardware(TSSerialHardwareCommunicator*) override { return 38400; }
    std::optional<qint32> preferredDataBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 8; }
    // 2 selects even parity.
    std::optional<qint32> preferredParityForSerialHardware(TSSerialHardwareCommunicator*) override { return 2; }
    std::optional<qint32> preferredStopBitsForSerialHardware(TSSerialHardwareCommunicator*) override { return 1; }
    std::optional<qint32> preferredHardwareFlowControlInputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }
    std::optional<qint32> preferredHardwareFlowControlOutputForSerialHardware(TSSerialHardwareCommunicator*) override { return 0; }

private:
    // Filled by the first call of protocolCommands(), which is const, hence mutable.
    mutable QVariantMap m_commands;
};
