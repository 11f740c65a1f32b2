#pragma once

#include "MLBJSONDecoder.h"

#include <QString>

#include <optional>

namespace MLB {

// Fielding statistics of a side or a player. `fielding` is the fielding
// percentage text, not the enclosing record's member of the same name.
struct Fielding {
    std::optional<qint64> assists;
    std::optional<qint64> putOuts;
    std::optional<qint64> errors;
    std::optional<qint64> chances;
    std::optional<QString> fielding;
    std::optional<qint64> caughtStealing;
    std::optional<qint64> passedBall;
    std::optional<qint64> stolenBases;
    std::optional<QString> stolenBasePercentage;
    std::optional<qint64> pickoffs;

    static const MLBJSONRecordTable<Fielding>& jsonMembers();
    bool operator==(const Fielding&) const = default;
};

} // namespace MLB
