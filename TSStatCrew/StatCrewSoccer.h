#pragma once

#include "StatCrewGame.h"

// Soccer ("sogame").

// "shots": g, a, sh, pts, sog, ps, psatt.
struct SoccerShots {
    StatCrewText goals, assists, shots, points, shotsongoal, penaltyshotgoals, penaltyshotsattempted;
};

// "goaltype": gw, ua, fg, ot, en, hat, gt, so.
struct SoccerGoalTypes {
    StatCrewText goaltype_gw, goaltype_ua, goaltype_fg, goaltype_ot, goaltype_en, goaltype_hat, goaltype_gt,
        goaltype_so;
};

// "penalty": count, red, yellow, green, fouls.
struct SoccerPenalties {
    StatCrewText penalty_count, penalty_red, penalty_yellow, penalty_green, penalty_fouls;
};

// "goalie": gp, gs, minutes, ga, saves, savebyprd, sho, win, loss, tie.
struct SoccerGoalie {
    StatCrewText goalie_gp, goalie_gs, goalie_minutes, goalie_ga, goalie_saves, goalie_savebyprd, goalie_sho,
        goalie_win, goalie_loss, goalie_tie;
};

// "misc": minutes.
struct SoccerMisc {
    StatCrewText minutes;
};

struct StatCrewSoccerTotals : StatCrewTotals {
    std::optional<SoccerShots> shots;
    std::optional<SoccerGoalTypes> goalTypes;
    std::optional<SoccerPenalties> penalties;
    std::optional<SoccerGoalie> goalie;
    std::optional<SoccerMisc> misc;
};

struct StatCrewSoccerPlayer : StatCrewPlayer {
    std::optional<SoccerShots> shots;
    std::optional<SoccerGoalTypes> goalTypes;
    std::optional<SoccerPenalties> penalties;
    std::optional<SoccerGoalie> goalie;
    std::optional<SoccerMisc> misc;
};
