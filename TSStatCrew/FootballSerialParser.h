#pragma once

#include "FootballSerialData.h"

#include <QByteArray>

#include <functional>

// Turns one message of the Stat Crew football serial feed into its block.
// A message is accepted only when it is exactly one block long and framed by
// its start byte 0x02 and end byte 0x03; anything else prepares no block.
class FootballSerialParser {
public:
    static constexpr int kBlockSize = 2176;
    static constexpr char kStartByte = 0x02;
    static constexpr char kEndByte = 0x03;

    // Calls completion once, before it returns, with the block or with null.
    // The block stays valid only during the call: the receiver copies it.
    static void handleStatCrewSerialMessage(const QByteArray& message,
                                            const std::function<void(const FootballContentDataStruct*)>& completion);
};
