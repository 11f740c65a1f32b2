#pragma once

#include "StatCrewGame.h"

// Football ("fbgame"), from game files and from the serial feed.

struct FootballFirstDowns {
    StatCrewText totalFirstDowns, firstDownsRushing, firstDownsPassing, firstDownsByPenalty;
};

struct FootballPenalties {
    StatCrewText totalPenalties, yardsPenalized;
};

struct FootballConversions {
    StatCrewText successfulThirdDownConversions, attemptedThirdDownConversions, successfulForthDownConversions,
        attemptedForthDownConversions;
};

struct FootballMisc {
    StatCrewText timeOfPossession;
};

struct FootballRushing {
    StatCrewText rush_att, rush_yds, rush_gain, rush_loss, rush_td, rush_long;
};

struct FootballPassing {
    StatCrewText pass_comp, pass_att, pass_int, pass_yds, pass_td, pass_long, pass_sacks, pass_sackyds;
};

struct FootballReceiving {
    StatCrewText rcv_no, rcv_yds, rcv_td, rcv_long;
};

struct FootballPunts {
    StatCrewText punt_no, punt_yds, punt_long, punt_blkd, punt_tb, punt_fc, punt_plus50, punt_inside20;
};

struct FootballKickoffs {
    StatCrewText ko_no, ko_yds, ko_ob, ko_tb;
};

struct FootballFieldGoals {
    StatCrewText fg_made, fg_att, fg_long, fg_blkd;
};

struct FootballPats {
    StatCrewText pat_kickatt, pat_kickmade, pat_rushatt, pat_rushmade, pat_passatt, pat_passmade, pat_rcvatt,
        pat_rcvmade, pat_retfatt, pat_retfmade, pat_retkatt, pat_retkmade;
};

struct FootballDefense {
    StatCrewText df_tackua, df_tacka, df_tottack, df_tflua, df_tfla, df_tflyds, df_sacks, df_sackua, df_sacka,
        df_sackyds, df_brup, df_ff, df_qbh, df_saf, df_blkd, df_fr, df_fryds, df_int, df_intyds;
};

struct FootballKickReturns {
    StatCrewText kr_no, kr_yds, kr_td, kr_long;
};

struct FootballPuntReturns {
    StatCrewText pr_no, pr_yds, pr_td, pr_long;
};

struct FootballInterceptionReturns {
    StatCrewText ir_no, ir_yds, ir_td, ir_long;
};

struct FootballFumbleReturns {
    StatCrewText fr_no, fr_yds, fr_td, fr_long;
};

struct FootballFumbles {
    StatCrewText fumbles_no, fumbles_lost;
};

struct FootballScoring {
    StatCrewText sc_patkick, sc_td, sc_fg, sc_saf, sc_patrush, sc_patrcv, sc_patretkick, sc_patretfumb, sc_rouge;
};

struct StatCrewFootballTotals : StatCrewTotals {
    StatCrewText offensivePlays, offensiveYards, offensiveAverage;
    std::optional<FootballFirstDowns> firstDowns;
    std::optional<FootballPenalties> penalties;
    std::optional<FootballConversions> conversions;
    std::optional<FootballMisc> misc;
    std::optional<FootballRushing> rushing;
    std::optional<FootballPassing> passing;
    std::optional<FootballReceiving> receiving;
    std::optional<FootballPunts> punt;
    std::optional<FootballKickoffs> kickoff;
    std::optional<FootballFieldGoals> fieldgoal;
    std::optional<FootballPats> pat;
    std::optional<FootballDefense> defense;
    std::optional<FootballKickReturns> kickReturn;
    std::optional<FootballPuntReturns> puntReturn;
    std::optional<FootballInterceptionReturns> interceptionReturn;
    std::optional<FootballFumbleReturns> fumbleReturn;
    std::optional<FootballFumbles> fumbles;
    std::optional<FootballScoring> scoring;
};

struct StatCrewFootballPlayer : StatCrewPlayer {
    std::optional<FootballRushing> rushing;
    std::optional<FootballPassing> passing;
    std::optional<FootballReceiving> receiving;
    std::optional<FootballPunts> punt;
    std::optional<FootballKickoffs> kickoff;
    std::optional<FootballFieldGoals> fieldgoal;
    std::optional<FootballPats> pat;
    std::optional<FootballDefense> defense;
    std::optional<FootballKickReturns> kickReturn;
    std::optional<FootballPuntReturns> puntReturn;
    std::optional<FootballInterceptionReturns> interceptionReturn;
    std::optional<FootballFumbleReturns> fumbleReturn;
    std::optional<FootballFumbles> fumbles;
    std::optional<FootballScoring> scoring;
};
