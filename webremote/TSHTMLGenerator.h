#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Fragments of the web remote's page. Every value is HTML-escaped.
class TSHTMLGenerator {
public:
    // The controls of the game clock and the time-out clock, from a clock
    // dictionary ("mode", "duration", "currentTime", "endTime").
    static QString htmlForGameClock(const QVariantMap& clock);
    static QString htmlForTimeOutClock(const QVariantMap& clock);
    // The baseball line score of the first nine shown innings, from the
    // screen's inning table (inning numbers, team one's row, team two's row,
    // current inning, side at bat); names and cells are editable fields.
    static QString htmlForBaseballInningsTable(const QVariantList& table);
    // The set scores of sets 1 to 5 with the current set's radio buttons,
    // from "currentSet", "teamOneSet1" ... "teamTwoSet5" and the sets won.
    static QString htmlForSetScoresTable(const QVariantMap& scores);
    // A side's penalty table ("playerNumber" and "timeValue" of each
    // penalty, in display order) with a remove button per penalty; at least
    // five rows, and one for every penalty beyond them.
    static QString htmlForLacrossePenaltyTable(const QVariantList& penalties, qint64 teamTag);
};
