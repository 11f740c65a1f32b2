#pragma once

#include "MLBJSONDecoder.h"

#include <QString>

#include <optional>

namespace MLB {

// Batting statistics of a side or a player (game or season line). Every member is
// optional; texts are the service's own formatting, never parsed.
struct Batting {
    std::optional<qint64> gamesPlayed;
    std::optional<qint64> flyOuts;
    std::optional<qint64> groundOuts;
    std::optional<qint64> runs;
    std::optional<qint64> doubles;
    std::optional<qint64> triples;
    std::optional<qint64> homeRuns;
    std::optional<qint64> strikeOuts;
    std::optional<qint64> baseOnBalls;
    std::optional<qint64> intentionalWalks;
    std::optional<qint64> hits;
    std::optional<qint64> hitByPitch;
    std::optional<QString> avg;
    std::optional<qint64> atBats;
    std::optional<QString> obp;
    std::optional<QString> slg;
    std::optional<QString> ops;
    std::optional<qint64> caughtStealing;
    std::optional<qint64> stolenBases;
    std::optional<QString> stolenBasePercentage;
    std::optional<qint64> groundIntoDoublePlay;
    std::optional<qint64> groundIntoTriplePlay;
    std::optional<qint64> plateAppearances;
    std::optional<qint64> totalBases;
    std::optional<qint64> rbi;
    std::optional<qint64> leftOnBase;
    std::optional<qint64> sacBunts;
    std::optional<qint64> sacFlies;
    std::optional<QString> babip;
    std::optional<qint64> catchersInterference;
    std::optional<qint64> pickoffs;
    std::optional<QString> atBatsPerHomeRun;

    static const MLBJSONRecordTable<Batting>& jsonMembers();
    bool operator==(const Batting&) const = default;
};

} // namespace MLB
