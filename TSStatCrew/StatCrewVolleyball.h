#pragma once

#include "StatCrewGame.h"

// Volleyball ("vbgame").

struct VolleyballAttackStatistics {
    StatCrewText attack_k, attack_e, attack_ta, attack_pct; // k, e, ta, pct
};

struct VolleyballSetStatistics {
    StatCrewText set_a, set_e, set_ta; // a, e, ta
};

struct VolleyballServeStatistics {
    StatCrewText serve_sa, serve_se, serve_ta; // sa, se, ta
};

struct VolleyballDefenseStatistics {
    StatCrewText defense_dig, defense_ta, defense_re; // dig, ta, re
};

struct VolleyballBlockStatistics {
    StatCrewText block_bs, block_ba, block_be, block_tb; // bs, ba, be, tb
};

struct VolleyballMiscStatistics {
    StatCrewText misc_bhe, misc_pts; // bhe, pts
};

struct StatCrewVolleyballTotals : StatCrewTotals {
    std::optional<VolleyballAttackStatistics> attack;
    std::optional<VolleyballSetStatistics> set;
    std::optional<VolleyballServeStatistics> serve;
    std::optional<VolleyballDefenseStatistics> defense;
    std::optional<VolleyballBlockStatistics> block;
    std::optional<VolleyballMiscStatistics> misc;
};

struct StatCrewVolleyballPlayer : StatCrewPlayer {
    StatCrewText oncourt;  // "Y" for a player on the court
    bool islibero = false; // marked as libero in the game's on-court list
    std::optional<VolleyballAttackStatistics> attack;
    std::optional<VolleyballSetStatistics> set;
    std::optional<VolleyballServeStatistics> serve;
    std::optional<VolleyballDefenseStatistics> defense;
    std::optional<VolleyballBlockStatistics> block;
    std::optional<VolleyballMiscStatistics> misc;
};
