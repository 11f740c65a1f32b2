#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The value keys of the panels and the screen's value operations; the raw
// value of each key is its name.
enum class DisplayKey {
    none, name, homeTeamName, visitorTeamName, score, period, timeOut, challenge, possession, saves, shots,
    cornerKick, fouls, bonus1, bonus2, down, toGo, location, extraTime, radar, inning, balls, strikes, outs, hits,
    runs, errors, atBat, homeTeamRuns, visitorTeamRuns, homeTeamHits, visitorTeamHits, homeTeamErrors,
    visitorTeamErrors, currentSet, games, sets, teamOneSetOne, teamOneSetTwo, teamOneSetThree, teamOneSetFour,
    teamOneSetFive, teamOneSetSix, teamOneSetSeven, teamOneSetEight, teamOneSetNine, teamOneSetTotal, teamTwoSetOne,
    teamTwoSetTwo, teamTwoSetThree, teamTwoSetFour, teamTwoSetFive, teamTwoSetSix, teamTwoSetSeven, teamTwoSetEight,
    teamTwoSetNine, teamTwoSetTotal, goals, behinds,
};

// The raw names of the keys, in order.
const QStringList& DisplayKeyRawValues();
QString DisplayKeyRawValue(DisplayKey key);
// The key of exactly that name (case-sensitive), or none.
std::optional<DisplayKey> DisplayKeyFromRawValue(const QString& raw);
