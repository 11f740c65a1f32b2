/*
 * Declares the lacrosse records and the receivers that fill them. A game holds teams, and a team
 * holds players and one totals record; players and totals carry optional statistic groups, each
 * read from one element. The receiver classes at the end add no behaviour of their own: they bind
 * the shared sport templates to the lacrosse types.
 */
#pragma once

#include "StatCrewSportDelegates.h"

// Lacrosse ("lcgame").

// "shots"
struct LacrosseShots : StatCrewStatistic {
    // A text of "0" and an absent text are different results: the first was written in the file,
    // the second was not.
    StatCrewText goals, assists, shots, shotsOnGoal, freePositionShots, shootoutShots;
    // A text added to the group needs an entry in this table too; without one,
    // initWithAttributes() leaves it absent.
    static const QList<StatCrewField<LacrosseShots>>& fields();
    static LacrosseShots initWithAttributes(const StatCrewAttributes& attributes);
};

// "penalty"
struct LacrossePenalties : StatCrewStatistic {
    StatCrewText totalNumberOfPenalties, totalPenaltySeconds, minorPenalties, majorPenalties, matchPenalties;
    static const QList<StatCrewField<LacrossePenalties>>& fields();
    static LacrossePenalties initWithAttributes(const StatCrewAttributes& attributes);
};

// "goaltype"
struct LacrosseGoalType : StatCrewStatistic {
    StatCrewText gamewinning, powerplay, shorthanded, unassisted, firstgoal, overtime, emptynet, freepos, shootout;
    static const QList<StatCrewField<LacrosseGoalType>>& fields();
    static LacrosseGoalType initWithAttributes(const StatCrewAttributes& attributes);
};

// "goalie"
struct LacrosseGoalie : StatCrewStatistic {
    // The goalie_ prefix belongs to the members only; the attributes are read without it, so
    // goalie_saves comes from "saves".
    StatCrewText goalie_gp, goalie_gs, goalie_minutes, goalie_ga, goalie_saves, goalie_savebyprd, goalie_sho, goalie_cbosho, goalie_win, goalie_loss, goalie_tie, goalie_ppg, goalie_shg, goalie_eng, goalie_sog;
    static const QList<StatCrewField<LacrosseGoalie>>& fields();
    static LacrosseGoalie initWithAttributes(const StatCrewAttributes& attributes);
};

// "misc"
struct LacrosseMisc : StatCrewStatistic {
    StatCrewText facewon, facelost, groundballs, drawcontrols, turnover, causedturnovers, minutesplayed, secondsplayed;
    static const QList<StatCrewField<LacrosseMisc>>& fields();
    static LacrosseMisc initWithAttributes(const StatCrewAttributes& attributes);
};

// "powerplay", totals only
struct LacrossePowerPlay : StatCrewStatistic {
    StatCrewText powerPlayGoals, powerPlayOpportunities;
    static const QList<StatCrewField<LacrossePowerPlay>>& fields();
    static LacrossePowerPlay initWithAttributes(const StatCrewAttributes& attributes);
};

// "clear", totals only
struct LacrosseClear : StatCrewStatistic {
    StatCrewText clearsMade, clearsAttempted;
    static const QList<StatCrewField<LacrosseClear>>& fields();
    static LacrosseClear initWithAttributes(const StatCrewAttributes& attributes);
};

struct StatCrewLacrosseGame : StatCrewGame {
    // The default argument also makes this the default constructor; explicit keeps an attribute
    // map from turning into a game unasked.
    explicit StatCrewLacrosseGame(const StatCrewAttributes& attributes = {});
};

// Adds no fields, but gives the game receiver below a lacrosse type to create. Default
// construction still goes through StatCrewTeam and its placeholder name.
struct StatCrewLacrosseTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
};

// The goal-type group is "goaltypes" here and "goaltype" in the totals.
struct StatCrewLacrossePlayer : StatCrewPlayer {
    using StatCrewPlayer::StatCrewPlayer;
    // Absent until a "shots" element is met. An element without attributes still gives a present
    // group, with all its texts absent.
    std::optional<LacrosseShots> shots;
    std::optional<LacrossePenalties> penalties;
    std::optional<LacrosseGoalType> goaltypes;
    std::optional<LacrosseGoalie> goalie;
    std::optional<LacrosseMisc> misc;
    static const QList<StatCrewGroupSlot<StatCrewLacrossePlayer>>& groupSlots();
};

// Reads no attributes of "totals".
struct StatCrewLacrosseTotals : StatCrewTotals {
    using StatCrewTotals::StatCrewTotals;
    std::optional<LacrosseShots> shots;
    std::optional<LacrossePenalties> penalties;
    std::optional<LacrosseGoalType> goaltype;
    std::optional<LacrosseGoalie> goalie;
    std::optional<LacrosseMisc> misc;
    // This group and clear have slots in the totals table alone; the player record has no member
    // to hold them.
    std::optional<LacrossePowerPlay> powerplay;
    std::optional<LacrosseClear> clear;
    static const QList<StatCrewGroupSlot<StatCrewLacrosseTotals>>& groupSlots();
};

// Fixes the record type for the player template and inherits its constructors.
class StatCrewLacrossePlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewLacrossePlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

class StatCrewLacrosseTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewLacrosseTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

// The template takes each record followed by its receiver, totals before players; keep that order
// when changing the arguments.
class StatCrewLacrosseTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewLacrosseTotals, StatCrewLacrosseTotalsParserDelegate,
                                             StatCrewLacrossePlayer, StatCrewLacrossePlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
};

// Needs the team receiver above to be declared first, as it is named in the template arguments.
class StatCrewLacrosseGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewLacrosseTeam, StatCrewLacrosseTeamParserDelegate> {
public:
    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;
};
