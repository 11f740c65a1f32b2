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
TS_DECLARE_SERIAL_PARSER(TSProtocolParserDaktronics)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserDaktronicsTV)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserElectorMech)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserEversan)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserFairPlayMP70)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserJugs)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserOES)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserStalker)
TS_DECLARE_SERIAL_PARSER(TSProtocolParserStatCrew)

#undef TS_DECLARE_SERIAL_PARSER
