/*
 * Turns any byte into a newly made serial framer, so a caller can choose one from its input
 * without a range check.
 */
#pragma once

// The serial scoreboard-controller, radar and Stat Crew framers, by number.

#include "TSScoreboardParsers.h"

#include <cstdint>
#include <memory>

namespace TSFuzz {

// Must match the switch below: cases 0 to 9 plus the default for 10. Raised without a new case,
// the extra number would also give the default's framer.
inline constexpr uint8_t kSerialFramerCount = 11;

// The framer numbered index % kSerialFramerCount.
inline std::shared_ptr<TSSerialFramingParser> serialFramer(uint8_t index)
{
    // Index 21 gives 10, the default; index 255 gives 2.
    switch (index % kSerialFramerCount) {
    case 0: return std::make_shared<TSProtocolParserAllAmerican8000>();
    case 1: return std::make_shared<TSProtocolParserAllAmerican9000>();
    case 2: return std::make_shared<TSProtocolParserDaktronics>();
    case 3: return std::make_shared<TSProtocolParserDaktronicsTV>();
    case 4: return std::make_shared<TSProtocolParserElectorMech>();
    case 5: return std::make_shared<TSProtocolParserEversan>();
    case 6: return std::make_shared<TSProtocolParserFairPlayMP70>();
    case 7: return std::make_shared<TSProtocolParserJugs>();
    case 8: return std::make_shared<TSProtocolParserOES>();
    case 9: return std::make_shared<TSProtocolParserStalker>();
    default: return std::make_shared<TSProtocolParserStatCrew>();
    }
}

} // namespace TSFuzz
