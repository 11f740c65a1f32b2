#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The web remote's pages and the fragments put into them. Every value
// written into a page is HTML-escaped, and a page template is filled in one
// pass, so a value never expands into markup or further placeholders.
//
// The fragments live with the sport screens (they answer remote actions with
// them); the pages, the macro bar and the messages page come with the web
// remote server, which knows the macros, the messages and the custom sports.
class TSHTMLGenerator {
public:
    // ---- pages, built from a sport screen's scores dictionary; an empty
    // text when the page's template is missing
    static QString htmlForVolleyballController(const QVariantMap& scores);
    static QString htmlForFootballController(const QVariantMap& scores);
    static QString htmlForFootballClockController(const QVariantMap& scores);
    static QString htmlForBasketballController(const QVariantMap& scores);
    static QString htmlForBaseballController(const QVariantMap& scores);
    static QString htmlForSoccerController(const QVariantMap& scores);
    static QString htmlForLacrosseController(const QVariantMap& scores);
    static QString htmlForCustomController(const QVariantMap& scores, qint64 groupIndex);
    // The messages page; each message answers "uuid", "title" and
    // "components" (texts, or maps with a "name").
    static QString htmlForMessages(const QVariantList& messages);
    static QString htmlForMacros(const QVariantList& macros, bool scoreboardState);

    // ---- fragments
    // The controls of the game clock and the time-out clock, from a clock
    // dictionary ("mode", "duration", "currentTime", "endTime"); empty for
    // an empty dictionary.
    static QString htmlForGameClock(const QVariantMap& clock);
    static QString htmlForTimeOutClock(const QVariantMap& clock);
    static QString htmlForPossession(qint64 possession, const QString& homeName, const QString& visitorName);
    static QString htmlForServeIndicator(qint64 possession);
    // The set scores of sets 1 to 5 with the current set's radio buttons,
    // from "currentSet", "teamOneSet1" ... "teamTwoSet5" and the sets won.
    static QString htmlForSetScoresTable(const QVariantMap& scores);
    // Balls, strikes, outs and runs; empty unless there are exactly four.
    static QString htmlForBaseballScoringTable(const QVariantList& values);
    static QString htmlForBaseballHitsTable(const QString& hits);
    static QString htmlForBaseballErrorsTable(const QString& errors);
    // The line score: [0] nine inning labels, [1] and [2] the teams' rows
    // (name, nine innings, one not shown, runs, hits, errors), [3] the
    // current inning, [4] true while team two bats. Short rows show empty cells.
    static QString htmlForBaseballInningsTable(const QVariantList& table);
    // A side's penalty table ("playerNumber" and "timeValue" of each
    // penalty, in display order) with a remove button per penalty; at least
    // five rows, and one for every penalty beyond them.
    static QString htmlForLacrossePenaltyTable(const QVariantList& penalties, qint64 teamTag);

    // Text made safe for HTML text and attribute values.
    static QString escaped(const QString& text);
    // Fills a page template in one pass: each "%@" takes the next value
    // (escaped), "%%" is a percent sign; missing values are empty.
    static QString fillTemplate(const QString& format, const QStringList& values);
    // The template's text with its first occurrence of each marker replaced,
    // in one pass over the template (fragments are never searched again).
    static QString replaceMarkers(const QString& text, const QList<QPair<QString, QString>>& replacements);
};
