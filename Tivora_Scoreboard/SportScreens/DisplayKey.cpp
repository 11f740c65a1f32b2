/*
 * Turns keys into names and back by position: one list, split from a single string on first use,
 * is the table for both directions, and a key's integer value is its index there.
 */
#include "DisplayKey.h"

const QStringList& DisplayKeyRawValues()
{
    // The words must keep the enum's order: score is index 4 in both. A key added in only one
    // place shifts the names after it.
    static const QStringList names = QStringLiteral(
        "none name homeTeamName visitorTeamName score period timeOut challenge possession saves shots cornerKick "
        "fouls bonus1 bonus2 down toGo location extraTime radar inning balls strikes outs hits runs errors atBat "
        "homeTeamRuns visitorTeamRuns homeTeamHits visitorTeamHits homeTeamErrors visitorTeamErrors currentSet games "
        "sets teamOneSetOne teamOneSetTwo teamOneSetThree teamOneSetFour teamOneSetFive teamOneSetSix teamOneSetSeven "
        "teamOneSetEight teamOneSetNine teamOneSetTotal teamTwoSetOne teamTwoSetTwo teamTwoSetThree teamTwoSetFour "
        "teamTwoSetFive teamTwoSetSix teamTwoSetSeven teamTwoSetEight teamTwoSetNine teamTwoSetTotal goals behinds")
                                          .split(QLatin1Char(' '));
    return names;
}

// value() gives an empty string for a number outside the list.
QString DisplayKeyRawValue(DisplayKey key) { return DisplayKeyRawValues().value(int(key)); }

std::optional<DisplayKey> DisplayKeyFromRawValue(const QString& raw)
{
    const qsizetype index = DisplayKeyRawValues().indexOf(raw);
    if (index < 0)
        return std::nullopt;
    return DisplayKey(index);
}
