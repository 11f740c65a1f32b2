#pragma once

#include "StatCrewSportDelegates.h"

// Baseball ("bsgame"). Each group text is the attribute named by the part of
// the field after its prefix ("hitting_ab" is "ab").

// "hitting" and "hitseason"
struct BaseballHitting : StatCrewStatistic {
    StatCrewText hitting_ab, hitting_h, hitting_r, hitting_avg, hitting_rbi, hitting_double, hitting_triple, hitting_hr, hitting_bb, hitting_ibb, hitting_so, hitting_kl, hitting_hbp, hitting_sb, hitting_cs, hitting_sh, hitting_sf, hitting_rchci, hitting_rcherr, hitting_rchfc, hitting_ground, hitting_fly, hitting_gdp, hitting_pickoff, hitting_hitdp;
    static const QList<StatCrewField<BaseballHitting>>& fields();
    static BaseballHitting initWithAttributes(const StatCrewAttributes& attributes);
};

// "fielding"
struct BaseballFielding : StatCrewStatistic {
    StatCrewText fielding_po, fielding_a, fielding_e, fielding_pb, fielding_ci, fielding_indp, fielding_intp;
    static const QList<StatCrewField<BaseballFielding>>& fields();
    static BaseballFielding initWithAttributes(const StatCrewAttributes& attributes);
};

// "pitching" and "pchseason"
struct BaseballPitching : StatCrewStatistic {
    StatCrewText pitching_appear, pitching_win, pitching_save, pitching_loss, pitching_gs, pitching_cg, pitching_cbo, pitching_sho, pitching_ip, pitching_h, pitching_r, pitching_er, pitching_era, pitching_bb, pitching_k, pitching_bf, pitching_ab, pitching_so, pitching_double, pitching_triple, pitching_hr, pitching_wp, pitching_bk, pitching_hbp, pitching_kl, pitching_ibb, pitching_inheritr, pitching_inherits, pitching_sfa, pitching_sha, pitching_cia, pitching_pitches, pitching_fly, pitching_ground, pitching_teamue;
    static const QList<StatCrewField<BaseballPitching>>& fields();
    static BaseballPitching initWithAttributes(const StatCrewAttributes& attributes);
};

struct StatCrewBaseballGame : StatCrewGame {
    explicit StatCrewBaseballGame(const StatCrewAttributes& attributes = {});
};

// Its totals are a StatCrewBaseballTotals.
struct StatCrewBaseballTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
    // The "uni" of each "batord" entry that is a whole decimal number, in
    // document order, duplicates included.
    QList<qint64> battingOrder;
};

struct StatCrewBaseballPlayer : StatCrewPlayer {
    StatCrewBaseballPlayer() = default;
    explicit StatCrewBaseballPlayer(const StatCrewAttributes& attributes);
    StatCrewText spot, sub, bats;
    StatCrewText playerThrows; // "throws"
    StatCrewText playerClass;  // "class"
    std::optional<BaseballHitting> hitting;         // "hitting"
    std::optional<BaseballHitting> seasonHitting;   // "hitseason"
    std::optional<BaseballFielding> fielding;       // "fielding"
    std::optional<BaseballPitching> pitching;       // "pitching"
    std::optional<BaseballPitching> seasonPitching; // "pchseason"
    static const QList<StatCrewGroupSlot<StatCrewBaseballPlayer>>& groupSlots();
};

// Reads no attributes of "totals".
struct StatCrewBaseballTotals : StatCrewTotals {
    using StatCrewTotals::StatCrewTotals;
    std::optional<BaseballHitting> hitting;
    std::optional<BaseballFielding> fielding;
    std::optional<BaseballPitching> pitching;
    static const QList<StatCrewGroupSlot<StatCrewBaseballTotals>>& groupSlots();
};

class StatCrewBaseballPlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewBaseballPlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

class StatCrewBaseballTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewBaseballTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

// Also reads the team's batting order ("batord" anywhere in the team).
class StatCrewBaseballTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewBaseballTotals, StatCrewBaseballTotalsParserDelegate,
                                             StatCrewBaseballPlayer, StatCrewBaseballPlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
    void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                               const std::optional<QString>& namespaceURI, const std::optional<QString>& qualifiedName,
                               const StatCrewAttributes& attributes) override;
    void handleBattingOrder(const StatCrewAttributes& attributes);
};

class StatCrewBaseballGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewBaseballTeam, StatCrewBaseballTeamParserDelegate> {
public:
    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;
};

// An optional "+" or "-" and one or more decimal digits, nothing else, that
// fit a signed 64-bit integer.
std::optional<qint64> statCrewDecimalInteger(const QString& text);
