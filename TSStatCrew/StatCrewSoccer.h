#pragma once

#include "StatCrewSportDelegates.h"

// Soccer ("sogame"). The groups read short attribute names into fields of
// their own.

// "shots"
struct SoccerShots : StatCrewStatistic {
    StatCrewText goals, assists, shots, points, shotsongoal, penaltyshotgoals, penaltyshotsattempted;
    static const QList<StatCrewField<SoccerShots>>& fields();
    static SoccerShots initWithAttributes(const StatCrewAttributes& attributes);
};

// "goaltype"
struct SoccerGoalTypes : StatCrewStatistic {
    StatCrewText goaltype_gw, goaltype_ua, goaltype_fg, goaltype_ot, goaltype_en, goaltype_hat, goaltype_gt, goaltype_so;
    static const QList<StatCrewField<SoccerGoalTypes>>& fields();
    static SoccerGoalTypes initWithAttributes(const StatCrewAttributes& attributes);
};

// "penalty"
struct SoccerPenalties : StatCrewStatistic {
    StatCrewText penalty_count, penalty_red, penalty_yellow, penalty_green, penalty_fouls;
    static const QList<StatCrewField<SoccerPenalties>>& fields();
    static SoccerPenalties initWithAttributes(const StatCrewAttributes& attributes);
};

// "goalie"
struct SoccerGoalie : StatCrewStatistic {
    StatCrewText goalie_gp, goalie_gs, goalie_minutes, goalie_ga, goalie_saves, goalie_savebyprd, goalie_sho, goalie_win, goalie_loss, goalie_tie;
    static const QList<StatCrewField<SoccerGoalie>>& fields();
    static SoccerGoalie initWithAttributes(const StatCrewAttributes& attributes);
};

// "misc"
struct SoccerMisc : StatCrewStatistic {
    StatCrewText minutes;
    static const QList<StatCrewField<SoccerMisc>>& fields();
    static SoccerMisc initWithAttributes(const StatCrewAttributes& attributes);
};

struct StatCrewSoccerGame : StatCrewGame {
    explicit StatCrewSoccerGame(const StatCrewAttributes& attributes = {});
};

struct StatCrewSoccerTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
};

struct StatCrewSoccerPlayer : StatCrewPlayer {
    using StatCrewPlayer::StatCrewPlayer;
    std::optional<SoccerShots> shots;
    std::optional<SoccerGoalTypes> goalTypes;
    std::optional<SoccerPenalties> penalties;
    std::optional<SoccerGoalie> goalie;
    std::optional<SoccerMisc> misc;
    static const QList<StatCrewGroupSlot<StatCrewSoccerPlayer>>& groupSlots();
};

// Reads no attributes of "totals".
struct StatCrewSoccerTotals : StatCrewTotals {
    using StatCrewTotals::StatCrewTotals;
    std::optional<SoccerShots> shots;
    std::optional<SoccerGoalTypes> goalTypes;
    std::optional<SoccerPenalties> penalties;
    std::optional<SoccerGoalie> goalie;
    std::optional<SoccerMisc> misc;
    static const QList<StatCrewGroupSlot<StatCrewSoccerTotals>>& groupSlots();
};

class StatCrewSoccerPlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewSoccerPlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

class StatCrewSoccerTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewSoccerTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

class StatCrewSoccerTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewSoccerTotals, StatCrewSoccerTotalsParserDelegate,
                                             StatCrewSoccerPlayer, StatCrewSoccerPlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
};

class StatCrewSoccerGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewSoccerTeam, StatCrewSoccerTeamParserDelegate> {
public:
    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;
};
