#pragma once

#include "StatCrewGame.h"

// Basketball ("bbgame").

// One "stats" element; each text is the attribute of the same name.
struct BasketballStatistics {
    StatCrewText fgm, fga, fgm3, fga3, fgpct, ftm, fg3pct, fta, ftpct, tp, blk, stl, ast, min, sec, oreb, dreb, treb,
        pf, tf, to, dq, deadball;
};

struct StatCrewBasketballPlayer : StatCrewPlayer {
    StatCrewText oncourt; // "Y" marks a player on the floor
    std::optional<BasketballStatistics> stats;
};

struct StatCrewBasketballTotals : StatCrewTotals {
    std::optional<BasketballStatistics> stats;
};
