#pragma once

// The serial scoreboard-controller, radar-gun and Stat Crew parsers. Each
// only cuts its line into frames by the vendor's framing.

#include "TSSerialFramingParser.h"

#define TS_DECLARE_SERIAL_PARSER(Name)                                                                                 \
    class Name final : public TSSerialFramingParser {                                                                 \
    public:                                                                                                            \
        Name();                                                                                                        \
        static TSProtocolParserClass parserClass();                                                                    \
        static TSSerialFraming serialFraming();                                                                        \
    };

TS_DECLARE_SERIAL_PARSER(TSProtocolParserAllAmerican8000)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserAllAmerican9000)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserDaktronicsTV)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserElectorMech)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserEversan)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserFairPlayMP70)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserJugs)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserOES)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserStalker)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserStatCrew)

#undef TS_DECLARE_SERIAL_PARSER

// The Daktronics real-time data of a console, from its serial line or from
// its UDP datagrams (one or more frames each); datagrams are framed on the
// main thread, in arrival order, as serial chunks are.
class TSProtocolParserDaktronics final : public TSSerialFramingParser, public TSUDPNetworkProtocolParser {
public:
    TSProtocolParserDaktronics();
    static TSProtocolParserClass parserClass();
    static TSSerialFraming serialFraming();

    void networkHardwareReadData(TSUDPNetworkHardwareCommunicator* hardware, const QByteArray& data) override;
    std::optional<bool> allowUDPSocketConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return true; }
    std::optional<bool> allowUDPSocketMulticastListenForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
    std::optional<bool> allowUDPSocketBroadcastForNetworkHardware(TSUDPNetworkHardwareCommunicator*) override { return false; }
};
