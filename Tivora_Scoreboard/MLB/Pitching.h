/*
 * Holds one set of pitching figures in which each member may be absent, so a figure that was not
 * given stays distinct from a zero. Counts are 64-bit integers, while averages, percentages and
 * ratios are text, which leaves their digits and rounding as they were written. Nothing here
 * derives one member from another or checks that they agree.
 */
#pragma once

#include "MLBJSONDecoder.h"

#include <QString>

#include <optional>

namespace MLB {

// Pitching statistics of a side or a player. Look-alike members
// (numberOfPitches and pitchesThrown, hitByPitch and hitBatsmen) are independent.
struct Pitching {
    std::optional<qint64> gamesPlayed;
    std::optional<qint64> gamesStarted;
    std::optional<qint64> groundOuts;
    std::optional<qint64> airOuts;
    std::optional<qint64> runs;
    std::optional<qint64> doubles;
    std::optional<qint64> triples;
    std::optional<qint64> homeRuns;
    std::optional<qint64> strikeOuts;
    std::optional<qint64> baseOnBalls;
    std::optional<qint64> intentionalWalks;
    std::optional<qint64> hits;
    std::optional<qint64> hitByPitch;
    std::optional<qint64> atBats;
    std::optional<QString> obp;
    std::optional<qint64> caughtStealing;
    std::optional<qint64> stolenBases;
    std::optional<QString> stolenBasePercentage;
    std::optional<qint64> numberOfPitches;
    std::optional<QString> era;
    // Text, because in baseball notation "6.1" means six innings and one out, 19 outs in all, and
    // would be misread as a decimal number.
    std::optional<QString> inningsPitched;
    std::optional<qint64> wins;
    std::optional<qint64> losses;
    std::optional<qint64> saves;
    std::optional<qint64> saveOpportunities;
    std::optional<qint64> holds;
    std::optional<qint64> blownSaves;
    std::optional<qint64> earnedRuns;
    std::optional<QString> whip;
    std::optional<qint64> battersFaced;
    std::optional<qint64> outs;
    std::optional<qint64> gamesPitched;
    std::optional<qint64> completeGames;
    std::optional<qint64> shutouts;
    std::optional<qint64> pitchesThrown;
    std::optional<qint64> balls;
    std::optional<qint64> strikes;
    std::optional<QString> strikePercentage;
    std::optional<qint64> hitBatsmen;
    std::optional<qint64> balks;
    std::optional<qint64> wildPitches;
    std::optional<qint64> pickoffs;
    std::optional<QString> groundOutsToAirouts;
    std::optional<qint64> rbi;
    std::optional<QString> winPercentage;
    std::optional<qint64> gamesFinished;
    std::optional<QString> strikeoutWalkRatio;
    std::optional<QString> strikeoutsPer9Inn;
    std::optional<QString> walksPer9Inn;
    std::optional<QString> hitsPer9Inn;
    std::optional<QString> runsScoredPer9;
    std::optional<QString> homeRunsPer9;
    std::optional<qint64> inheritedRunners;
    std::optional<qint64> inheritedRunnersScored;
    std::optional<qint64> catchersInterference;
    std::optional<qint64> sacBunts;
    std::optional<qint64> sacFlies;

    static const MLBJSONRecordTable<Pitching>& jsonMembers();
    // Compares member by member, and a newly added member joins in by itself. An absent count
    // differs from 0, and text is compared as written, so ".300" and "0.300" are unequal.
    bool operator==(const Pitching&) const = default;
};

} // namespace MLB
