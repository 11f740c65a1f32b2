/*
 * Declares the basketball records and binds them to the shared sport delegates. Game, team, totals
 * and player delegates are chained through template arguments, so parsing behaviour comes from the
 * base templates and the types here only say what is built.
 */
#pragma once

#include "StatCrewSportDelegates.h"

// Basketball ("bbgame").

// One "stats" element; each text is the attribute of the same name.
struct BasketballStatistics : StatCrewStatistic {
    // Kept as text, so a percentage or a blank stays as the document wrote it.
    StatCrewText fgm, fga, fgm3, fga3, fgpct, ftm, fg3pct, fta, ftpct, tp, blk, stl, ast, min, sec, oreb, dreb, treb,
        pf, tf, to, dq, deadball;
    static const QList<StatCrewField<BasketballStatistics>>& fields();
    static BasketballStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

struct StatCrewBasketballGame : StatCrewGame {
    explicit StatCrewBasketballGame(const StatCrewAttributes& attributes = {});
};

// Adds no members; as a distinct type it lets the game delegate be instantiated for basketball.
struct StatCrewBasketballTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
};

struct StatCrewBasketballPlayer : StatCrewPlayer {
    // Has to be spelt out, because declaring the constructor below suppresses the implicit default
    // one.
    StatCrewBasketballPlayer() = default;
    explicit StatCrewBasketballPlayer(const StatCrewAttributes& attributes);
    StatCrewText oncourt;     // "Y" marks a player on the floor
    StatCrewText playerClass; // "class"
    // Empty until a group is stored, which differs from a stored group whose texts are absent.
    std::optional<BasketballStatistics> stats;
    static const QList<StatCrewGroupSlot<StatCrewBasketballPlayer>>& groupSlots();
};

// Reads no attributes of "totals".
struct StatCrewBasketballTotals : StatCrewTotals {
    StatCrewBasketballTotals() = default;
    // The parameter is unnamed because it is ignored; the signature lets totals be built from
    // attributes as a player is.
    explicit StatCrewBasketballTotals(const StatCrewAttributes&) {}
    std::optional<BasketballStatistics> stats;
    static const QList<StatCrewGroupSlot<StatCrewBasketballTotals>>& groupSlots();
};

class StatCrewBasketballPlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewBasketballPlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

class StatCrewBasketballTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewBasketballTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

// The template arguments go in pairs, each record followed by the delegate that reads it: totals
// first, then player.
class StatCrewBasketballTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewBasketballTotals, StatCrewBasketballTotalsParserDelegate,
                                             StatCrewBasketballPlayer, StatCrewBasketballPlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
};

class StatCrewBasketballGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewBasketballTeam, StatCrewBasketballTeamParserDelegate> {
public:
    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;
};
