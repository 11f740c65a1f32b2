/*
 * Declares a parser that describes its framing to the communicator through constant answers: no
 * header, no delimiters, a fixed payload length. Payloads come back through the read handler, so
 * the class needs no buffer or scan state of its own.
 */
#pragma once

#include "TSProtocolParser.h"

// Scorebot over TCP: greets the device with "ST" once connected, then hands
// on every 152-byte payload as a raw-data frame.
class TSProtocolParserScorebot final : public TSProtocolParser, public TSTCPNetworkProtocolParser {
    Q_OBJECT
public:
    static constexpr quint64 kPayloadLength = 152;
    static constexpr quint64 kPort = 1402;

    TSProtocolParserScorebot();
    // Hides the inherited accessor of the same name: called on this type it builds a fresh record,
    // called through a TSProtocolParser it returns the stored one.
    static TSProtocolParserClass parserClass();

    void handleData(const QByteArray& data);

    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return kPayloadLength; }
    std::optional<quint64> preferredTCPPortForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return kPort; }
    // Together with the refusal to accept below, this makes the parser the side that opens the
    // connection.
    std::optional<bool> allowTCPSocketConnectToForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowTCPSocketAcceptFromForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return false; }

    void networkHardwareDidConnect(TSTCPNetworkHardwareCommunicator* hardware) override;
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware, const QByteArray& data,
                                               const QString& identifier) override;
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier) override;
    // The interface declares this pure virtual, so it needs a body; it stays empty because the
    // protocol has no header.
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray&, const QString&) override {}
};
