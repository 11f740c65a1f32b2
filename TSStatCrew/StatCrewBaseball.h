#pragma once

#include "StatCrewGame.h"

// Baseball ("bsgame").

// One batting line; each text is the attribute named by the part after the
// prefix ("hitting_ab" is "ab").
struct BaseballHitting {
    StatCrewText hitting_ab, hitting_h, hitting_r, hitting_avg, hitting_rbi, hitting_double, hitting_triple,
        hitting_hr, hitting_bb, hitting_ibb, hitting_so, hitting_kl, hitting_hbp, hitting_sb, hitting_cs, hitting_sh,
        hitting_sf, hitting_rchci, hitting_rcherr, hitting_rchfc, hitting_ground, hitting_fly, hitting_gdp,
        hitting_pickoff, hitting_hitdp;
};

struct BaseballFielding {
    StatCrewText fielding_po, fielding_a, fielding_e, fielding_pb, fielding_ci, fielding_indp, fielding_intp;
};

struct BaseballPitching {
    StatCrewText pitching_appear, pitching_win, pitching_save, pitching_loss, pitching_gs, pitching_cg, pitching_cbo,
        pitching_sho, pitching_ip, pitching_h, pitching_r, pitching_er, pitching_era, pitching_bb, pitching_k,
        pitching_bf, pitching_ab, pitching_so, pitching_double, pitching_triple, pitching_hr, pitching_wp,
        pitching_bk, pitching_hbp, pitching_kl, pitching_ibb, pitching_inheritr, pitching_inherits, pitching_sfa,
        pitching_sha, pitching_cia, pitching_pitches, pitching_fly, pitching_ground, pitching_teamue;
};

struct StatCrewBaseballTotals : StatCrewTotals {
    std::optional<BaseballHitting> hitting;
    std::optional<BaseballFielding> fielding;
    std::optional<BaseballPitching> pitching;
};

// Its totals are a StatCrewBaseballTotals.
struct StatCrewBaseballTeam : StatCrewTeam {
    // The "uni" of each "batord" entry that is a whole decimal number, in
    // document order.
    QList<qint64> battingOrder;
};

struct StatCrewBaseballPlayer : StatCrewPlayer {
    std::optional<BaseballHitting> hitting;        // "hitting"
    std::optional<BaseballHitting> seasonHitting;  // "hitseason"
    std::optional<BaseballFielding> fielding;      // "fielding"
    std::optional<BaseballPitching> pitching;      // "pitching"
    std::optional<BaseballPitching> seasonPitching; // "pchseason"
};
