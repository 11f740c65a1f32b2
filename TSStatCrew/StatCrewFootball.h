/*
 * Declares the football records and the parser delegates that are set up for them. A game holds
 * teams, a team its totals, and totals and players hold optional statistic groups whose values are
 * texts. The records can be filled in two ways: from attributes, through constructors and the
 * groups' initWithAttributes, or from a serial block, through initWithDataStruct and the two
 * initWithTeamDataStruct functions. A group struct carries the fields() table for its attributes,
 * and a record lists its groups in groupSlots(), so a change to a member usually needs a matching
 * change in one of these tables.
 */
#pragma once

#include "StatCrewSportDelegates.h"

// Football ("fbgame"), from game files and from the serial feed.

struct FootballTeamDataStruct;
// Forward declarations are enough, as this header uses the blocks by reference only. Code that
// reads their fields includes FootballSerialData.h, as StatCrewFootballSerial.cpp does.
struct FootballContentDataStruct;

// "firstdowns", totals only
struct FootballFirstDowns : StatCrewStatistic {
    // A StatCrewText can be empty, which means the value was not given and is not the same as "0".
    StatCrewText totalFirstDowns, firstDownsRushing, firstDownsPassing, firstDownsByPenalty;
    // One shared table for the type, not for an instance; a member missing from it is not tied to
    // an attribute.
    static const QList<StatCrewField<FootballFirstDowns>>& fields();
    // Returns the group by value, ready to be put into the optional member of a record.
    static FootballFirstDowns initWithAttributes(const StatCrewAttributes& attributes);
};

// "penalties", totals only
struct FootballPenalties : StatCrewStatistic {
    // Set from "no" and "yds" in a game file, and from Penalties and Penalty_yards in a serial
    // block.
    StatCrewText totalPenalties, yardsPenalized;
    static const QList<StatCrewField<FootballPenalties>>& fields();
    static FootballPenalties initWithAttributes(const StatCrewAttributes& attributes);
};

// "conversions", totals only
struct FootballConversions : StatCrewStatistic {
    // The spelling "Forth" is part of the member names and is used by both the attribute table and
    // the serial code, so renaming touches both.
    StatCrewText successfulThirdDownConversions, attemptedThirdDownConversions, successfulForthDownConversions, attemptedForthDownConversions;
    static const QList<StatCrewField<FootballConversions>>& fields();
    static FootballConversions initWithAttributes(const StatCrewAttributes& attributes);
};

// "misc", totals only
struct FootballMisc : StatCrewStatistic {
    // Kept as text and not converted to seconds.
    StatCrewText timeOfPossession;
    static const QList<StatCrewField<FootballMisc>>& fields();
    static FootballMisc initWithAttributes(const StatCrewAttributes& attributes);
};

// "rush"
struct FootballRushing : StatCrewStatistic {
    // A serial block supplies only rush_att and rush_yds; the other four stay empty for such
    // games.
    StatCrewText rush_att, rush_yds, rush_gain, rush_loss, rush_td, rush_long;
    static const QList<StatCrewField<FootballRushing>>& fields();
    static FootballRushing initWithAttributes(const StatCrewAttributes& attributes);
};

// "pass"
struct FootballPassing : StatCrewStatistic {
    // A serial block supplies the first four members, up to pass_yds; the rest stay empty then.
    StatCrewText pass_comp, pass_att, pass_int, pass_yds, pass_td, pass_long, pass_sacks, pass_sackyds;
    static const QList<StatCrewField<FootballPassing>>& fields();
    static FootballPassing initWithAttributes(const StatCrewAttributes& attributes);
};

// "rcv"
struct FootballReceiving : StatCrewStatistic {
    // Not supplied by the serial feed, so totals built from it have no receiving group at all.
    StatCrewText rcv_no, rcv_yds, rcv_td, rcv_long;
    static const QList<StatCrewField<FootballReceiving>>& fields();
    static FootballReceiving initWithAttributes(const StatCrewAttributes& attributes);
};

// "punt"
struct FootballPunts : StatCrewStatistic {
    StatCrewText punt_no, punt_yds, punt_long, punt_blkd, punt_tb, punt_fc, punt_plus50, punt_inside20;
    static const QList<StatCrewField<FootballPunts>>& fields();
    static FootballPunts initWithAttributes(const StatCrewAttributes& attributes);
};

// "ko"
struct FootballKickoffs : StatCrewStatistic {
    StatCrewText ko_no, ko_yds, ko_ob, ko_tb;
    static const QList<StatCrewField<FootballKickoffs>>& fields();
    static FootballKickoffs initWithAttributes(const StatCrewAttributes& attributes);
};

// "fg"
struct FootballFieldGoals : StatCrewStatistic {
    StatCrewText fg_made, fg_att, fg_long, fg_blkd;
    static const QList<StatCrewField<FootballFieldGoals>>& fields();
    static FootballFieldGoals initWithAttributes(const StatCrewAttributes& attributes);
};

// "pat"
struct FootballPats : StatCrewStatistic {
    // Attempts and successes alternate, in the same order as in the attribute table.
    StatCrewText pat_kickatt, pat_kickmade, pat_rushatt, pat_rushmade, pat_passatt, pat_passmade, pat_rcvatt, pat_rcvmade, pat_retfatt, pat_retfmade, pat_retkatt, pat_retkmade;
    static const QList<StatCrewField<FootballPats>>& fields();
    static FootballPats initWithAttributes(const StatCrewAttributes& attributes);
};

// "defense"; total tackles come from "tot_tack"
struct FootballDefense : StatCrewStatistic {
    // The members are independent texts: df_tottack and df_sacks hold what was read, even where it
    // differs from the sum of their parts.
    StatCrewText df_tackua, df_tacka, df_tottack, df_tflua, df_tfla, df_tflyds, df_sacks, df_sackua, df_sacka, df_sackyds, df_brup, df_ff, df_qbh, df_saf, df_blkd, df_fr, df_fryds, df_int, df_intyds;
    static const QList<StatCrewField<FootballDefense>>& fields();
    static FootballDefense initWithAttributes(const StatCrewAttributes& attributes);
};

// "kr"
struct FootballKickReturns : StatCrewStatistic {
    StatCrewText kr_no, kr_yds, kr_td, kr_long;
    static const QList<StatCrewField<FootballKickReturns>>& fields();
    static FootballKickReturns initWithAttributes(const StatCrewAttributes& attributes);
};

// "pr"
struct FootballPuntReturns : StatCrewStatistic {
    StatCrewText pr_no, pr_yds, pr_td, pr_long;
    static const QList<StatCrewField<FootballPuntReturns>>& fields();
    static FootballPuntReturns initWithAttributes(const StatCrewAttributes& attributes);
};

// "ir"
struct FootballInterceptionReturns : StatCrewStatistic {
    StatCrewText ir_no, ir_yds, ir_td, ir_long;
    static const QList<StatCrewField<FootballInterceptionReturns>>& fields();
    static FootballInterceptionReturns initWithAttributes(const StatCrewAttributes& attributes);
};

// "fr"
struct FootballFumbleReturns : StatCrewStatistic {
    StatCrewText fr_no, fr_yds, fr_td, fr_long;
    static const QList<StatCrewField<FootballFumbleReturns>>& fields();
    static FootballFumbleReturns initWithAttributes(const StatCrewAttributes& attributes);
};

// "fumbles"
struct FootballFumbles : StatCrewStatistic {
    // The last of the play groups that a serial block can supply, next to rushing and passing.
    StatCrewText fumbles_no, fumbles_lost;
    static const QList<StatCrewField<FootballFumbles>>& fields();
    static FootballFumbles initWithAttributes(const StatCrewAttributes& attributes);
};

// "scoring"
struct FootballScoring : StatCrewStatistic {
    StatCrewText sc_patkick, sc_td, sc_fg, sc_saf, sc_patrush, sc_patrcv, sc_patretkick, sc_patretfumb, sc_rouge;
    static const QList<StatCrewField<FootballScoring>>& fields();
    static FootballScoring initWithAttributes(const StatCrewAttributes& attributes);
};

// Construction from attributes leaves the team list to be filled afterwards, while
// initWithDataStruct returns a game that already has both teams.
struct StatCrewFootballGame : StatCrewGame {
    // The default argument makes this the default constructor as well, which initWithDataStruct
    // relies on; version, generated and source are empty then.
    explicit StatCrewFootballGame(const StatCrewAttributes& attributes = {});
    // Home team first, then the visitors, each with its id, name and totals.
    static std::shared_ptr<StatCrewFootballGame> initWithDataStruct(const FootballContentDataStruct& block);
};

// Adds no data to the general team; it exists for the serial function and as the team type of the
// football delegates.
struct StatCrewFootballTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
    // Sets the id alone. Name, home flag and totals are the caller's task, because the name is in
    // another part of the serial message.
    static std::shared_ptr<StatCrewFootballTeam> initWithTeamDataStruct(const FootballTeamDataStruct& block);
};

// Team totals: three values of the element itself, four groups that players don't have, and the
// fourteen that both share.
struct StatCrewFootballTotals : StatCrewTotals {
    // Has to be declared, since the constructor below suppresses the implicit one, and the serial
    // function starts from an empty object.
    StatCrewFootballTotals() = default;
    explicit StatCrewFootballTotals(const StatCrewAttributes& attributes);
    // Fills the three offense values and seven groups, and leaves the other eleven empty.
    static std::shared_ptr<StatCrewFootballTotals> initWithTeamDataStruct(const FootballTeamDataStruct& block);

    StatCrewText offensivePlays, offensiveYards, offensiveAverage; // "totoff_plays", "totoff_yards", "totoff_avg"
    // An empty optional means the group was not supplied. A group that is present may still have
    // empty members, so test the group first and then the value.
    std::optional<FootballFirstDowns> firstDowns;
    std::optional<FootballPenalties> penalties;
    std::optional<FootballConversions> conversions;
    std::optional<FootballMisc> misc;
    // From here on the names must equal those in StatCrewFootballPlayer, because one template
    // lists the groups of both.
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
    // A group member missing from this list has no slot, so code that works through the slots
    // passes it by.
    static const QList<StatCrewGroupSlot<StatCrewFootballTotals>>& groupSlots();
};

// Built from attributes only; the serial functions declared here create no players.
struct StatCrewFootballPlayer : StatCrewPlayer {
    StatCrewFootballPlayer() = default;
    // The starting position ("startpos") replaces "pos" when the player has one.
    explicit StatCrewFootballPlayer(const StatCrewAttributes& attributes);
    StatCrewText playerClass;        // "class"
    StatCrewText offensivePosition;  // "opos"
    StatCrewText deffensivePosition; // "dpos"
    // The same fourteen names and types as in the totals. Most players have just a few of them,
    // and the rest stay empty.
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
    static const QList<StatCrewGroupSlot<StatCrewFootballPlayer>>& groupSlots();
};

// Binds the general player delegate to the football record and inherits its constructors; the
// behaviour comes from the template.
class StatCrewFootballPlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewFootballPlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

// Like the player delegate, a plain binding of record type to template, which gives the team
// delegate a class to name.
class StatCrewFootballTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewFootballTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

// Takes each record type together with its delegate, so the two must be changed as a pair.
class StatCrewFootballTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewFootballTotals, StatCrewFootballTotalsParserDelegate,
                                             StatCrewFootballPlayer, StatCrewFootballPlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
};

// The top of the chain: it names the team delegate, which in turn names those for totals and
// players.
class StatCrewFootballGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewFootballTeam, StatCrewFootballTeamParserDelegate> {
public:
    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;
};
