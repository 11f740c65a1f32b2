#pragma once

#include "StatCrewGame.h"

// Lacrosse ("lcgame").

struct LacrosseShots {
    StatCrewText goals, assists, shots, shotsOnGoal, freePositionShots, shootoutShots;
};

struct LacrossePenalties {
    StatCrewText totalNumberOfPenalties, totalPenaltySeconds, minorPenalties, majorPenalties, matchPenalties;
};

struct LacrosseGoalType {
    StatCrewText gamewinning, powerplay, shorthanded, unassisted, firstgoal, overtime, emptynet, freepos, shootout;
};

struct LacrosseGoalie {
    StatCrewText goalie_gp, goalie_gs, goalie_minutes, goalie_ga, goalie_saves, goalie_savebyprd, goalie_sho,
        goalie_cbosho, goalie_win, goalie_loss, goalie_tie, goalie_ppg, goalie_shg, goalie_eng, goalie_sog;
};

struct LacrosseMisc {
    StatCrewText facewon, facelost, groundballs, drawcontrols, turnover, causedturnovers, minutesplayed, secondsplayed;
};

struct LacrossePowerPlay {
    StatCrewText powerPlayGoals, powerPlayOpportunities;
};

struct LacrosseClear {
    StatCrewText clearsMade, clearsAttempted;
};

struct StatCrewLacrosseTotals : StatCrewTotals {
    std::optional<LacrosseShots> shots;
    std::optional<LacrossePenalties> penalties;
    std::optional<LacrosseGoalType> goaltype;
    std::optional<LacrosseGoalie> goalie;
    std::optional<LacrosseMisc> misc;
    std::optional<LacrossePowerPlay> powerplay;
    std::optional<LacrosseClear> clear;
};

struct StatCrewLacrossePlayer : StatCrewPlayer {
    std::optional<LacrosseShots> shots;
    std::optional<LacrossePenalties> penalties;
    std::optional<LacrosseGoalType> goaltypes;
    std::optional<LacrosseGoalie> goalie;
    std::optional<LacrosseMisc> misc;
};
