/*
 * Ties the attribute names of football's statistic elements to the text members of the group
 * structs, and lists the groups that a player and a team's totals hold. Each group struct has a
 * fields() table of name and member pairs, and an initWithAttributes that hands the attributes to
 * the generic readStatCrewGroup for its type. The groupSlots() lists work one level up, tying an
 * element name such as "rush" to the optional member that holds that group. The tables are
 * function-local statics handed out by const reference, so callers share one copy.
 */
#include "StatCrewFootball.h"

#include "StatCrewFieldTable.h"

// A pair holds an attribute name and a pointer to member, not a value, so one table serves all
// instances of the group. With rush="8" in a "firstdowns" element, the second pair leads to
// firstDownsRushing holding the text "8".
const QList<StatCrewField<FootballFirstDowns>>& FootballFirstDowns::fields()
{
    using G = FootballFirstDowns;
    // Built on the first call, once even when threads arrive together, and kept until the program
    // ends, so the returned reference stays valid.
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", totalFirstDowns),
        STATCREW_FIELD(G, "rush", firstDownsRushing),
        STATCREW_FIELD(G, "pass", firstDownsPassing),
        STATCREW_FIELD(G, "penalty", firstDownsByPenalty),
    };
    return table;
}

// Names no attribute itself: the type argument selects the group, so a new attribute needs a
// member in the struct and an entry in fields(), while this stays as it is. The same holds for the
// other groups' initWithAttributes.
FootballFirstDowns FootballFirstDowns::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballFirstDowns>(attributes);
}

// "no" is also the count in other groups, such as "rcv" and "punt", so a table has meaning only
// for attributes of its own element.
const QList<StatCrewField<FootballPenalties>>& FootballPenalties::fields()
{
    using G = FootballPenalties;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", totalPenalties),
        STATCREW_FIELD(G, "yds", yardsPenalized),
    };
    return table;
}

FootballPenalties FootballPenalties::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballPenalties>(attributes);
}

// Successes and attempts are separate texts and no rate is worked out: thirdconv="5" with
// thirdatt="12" is kept as "5" and "12". The members spell fourth as "Forth", while the attribute
// names use "fourth"; the strings must match the document, not the members.
const QList<StatCrewField<FootballConversions>>& FootballConversions::fields()
{
    using G = FootballConversions;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "thirdconv", successfulThirdDownConversions),
        STATCREW_FIELD(G, "thirdatt", attemptedThirdDownConversions),
        STATCREW_FIELD(G, "fourthconv", successfulForthDownConversions),
        STATCREW_FIELD(G, "fourthatt", attemptedForthDownConversions),
    };
    return table;
}

FootballConversions FootballConversions::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballConversions>(attributes);
}

// A single entry, but still a table, so that this group goes through the same reader as the larger
// ones. The value stays text, which lets a clock form such as "31:24" through unchanged.
const QList<StatCrewField<FootballMisc>>& FootballMisc::fields()
{
    using G = FootballMisc;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "top", timeOfPossession),
    };
    return table;
}

FootballMisc FootballMisc::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballMisc>(attributes);
}

// Net yards are taken from "yds" and not derived from the other two: with gain="120", loss="15"
// and yds="105", rush_yds is the "105" that was read.
const QList<StatCrewField<FootballRushing>>& FootballRushing::fields()
{
    using G = FootballRushing;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "att", rush_att),
        STATCREW_FIELD(G, "yds", rush_yds),
        STATCREW_FIELD(G, "gain", rush_gain),
        STATCREW_FIELD(G, "loss", rush_loss),
        STATCREW_FIELD(G, "td", rush_td),
        STATCREW_FIELD(G, "long", rush_long),
    };
    return table;
}

FootballRushing FootballRushing::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballRushing>(attributes);
}

// "int", "sacks" and "sackyds" also occur in the table of FootballDefense. The element decides
// which side they count for: here they go to pass_int, pass_sacks and pass_sackyds, there to
// df_int, df_sacks and df_sackyds.
const QList<StatCrewField<FootballPassing>>& FootballPassing::fields()
{
    using G = FootballPassing;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "comp", pass_comp),
        STATCREW_FIELD(G, "att", pass_att),
        STATCREW_FIELD(G, "int", pass_int),
        STATCREW_FIELD(G, "yds", pass_yds),
        STATCREW_FIELD(G, "td", pass_td),
        STATCREW_FIELD(G, "long", pass_long),
        STATCREW_FIELD(G, "sacks", pass_sacks),
        STATCREW_FIELD(G, "sackyds", pass_sackyds),
    };
    return table;
}

FootballPassing FootballPassing::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballPassing>(attributes);
}

// The count of this group is called "no", where rushing and passing use "att", so entries can't be
// copied between these tables by changing the member prefix alone.
const QList<StatCrewField<FootballReceiving>>& FootballReceiving::fields()
{
    using G = FootballReceiving;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", rcv_no),
        STATCREW_FIELD(G, "yds", rcv_yds),
        STATCREW_FIELD(G, "td", rcv_td),
        STATCREW_FIELD(G, "long", rcv_long),
    };
    return table;
}

FootballReceiving FootballReceiving::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballReceiving>(attributes);
}

// The members share one type, so the compiler accepts a wrong attribute name or two swapped
// members; the pairs have to be checked by eye when this list changes.
const QList<StatCrewField<FootballPunts>>& FootballPunts::fields()
{
    using G = FootballPunts;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", punt_no),
        STATCREW_FIELD(G, "yds", punt_yds),
        STATCREW_FIELD(G, "long", punt_long),
        STATCREW_FIELD(G, "blkd", punt_blkd),
        STATCREW_FIELD(G, "tb", punt_tb),
        STATCREW_FIELD(G, "fc", punt_fc),
        STATCREW_FIELD(G, "plus50", punt_plus50),
        STATCREW_FIELD(G, "inside20", punt_inside20),
    };
    return table;
}

FootballPunts FootballPunts::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballPunts>(attributes);
}

// "tb" stands in this table and in the one for punts, with ko_tb and punt_tb kept apart by the
// group type.
const QList<StatCrewField<FootballKickoffs>>& FootballKickoffs::fields()
{
    using G = FootballKickoffs;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", ko_no),
        STATCREW_FIELD(G, "yds", ko_yds),
        STATCREW_FIELD(G, "ob", ko_ob),
        STATCREW_FIELD(G, "tb", ko_tb),
    };
    return table;
}

FootballKickoffs FootballKickoffs::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballKickoffs>(attributes);
}

// "made" comes before "att" here, while FootballPats lists the attempts first. The order has no
// bearing on which member a value reaches, as each entry carries its own name.
const QList<StatCrewField<FootballFieldGoals>>& FootballFieldGoals::fields()
{
    using G = FootballFieldGoals;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "made", fg_made),
        STATCREW_FIELD(G, "att", fg_att),
        STATCREW_FIELD(G, "long", fg_long),
        STATCREW_FIELD(G, "blkd", fg_blkd),
    };
    return table;
}

FootballFieldGoals FootballFieldGoals::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballFieldGoals>(attributes);
}

// Six pairs of attempts and successes, one pair for each prefix: kick, rush, pass, rcv, retf and
// retk. A new kind needs both entries, and both members in the struct.
const QList<StatCrewField<FootballPats>>& FootballPats::fields()
{
    using G = FootballPats;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "kickatt", pat_kickatt),
        STATCREW_FIELD(G, "kickmade", pat_kickmade),
        STATCREW_FIELD(G, "rushatt", pat_rushatt),
        STATCREW_FIELD(G, "rushmade", pat_rushmade),
        STATCREW_FIELD(G, "passatt", pat_passatt),
        STATCREW_FIELD(G, "passmade", pat_passmade),
        STATCREW_FIELD(G, "rcvatt", pat_rcvatt),
        STATCREW_FIELD(G, "rcvmade", pat_rcvmade),
        STATCREW_FIELD(G, "retfatt", pat_retfatt),
        STATCREW_FIELD(G, "retfmade", pat_retfmade),
        STATCREW_FIELD(G, "retkatt", pat_retkatt),
        STATCREW_FIELD(G, "retkmade", pat_retkmade),
    };
    return table;
}

FootballPats FootballPats::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballPats>(attributes);
}

// "tot_tack" is the one name here with an underscore, and its member is df_tottack, so the
// attribute can't be formed by dropping the "df_" prefix. The total is read like the rest and not
// summed from "tackua" and "tacka".
const QList<StatCrewField<FootballDefense>>& FootballDefense::fields()
{
    using G = FootballDefense;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "tackua", df_tackua),
        STATCREW_FIELD(G, "tacka", df_tacka),
        STATCREW_FIELD(G, "tot_tack", df_tottack),
        STATCREW_FIELD(G, "tflua", df_tflua),
        STATCREW_FIELD(G, "tfla", df_tfla),
        STATCREW_FIELD(G, "tflyds", df_tflyds),
        STATCREW_FIELD(G, "sacks", df_sacks),
        STATCREW_FIELD(G, "sackua", df_sackua),
        STATCREW_FIELD(G, "sacka", df_sacka),
        STATCREW_FIELD(G, "sackyds", df_sackyds),
        STATCREW_FIELD(G, "brup", df_brup),
        STATCREW_FIELD(G, "ff", df_ff),
        STATCREW_FIELD(G, "qbh", df_qbh),
        STATCREW_FIELD(G, "saf", df_saf),
        STATCREW_FIELD(G, "blkd", df_blkd),
        STATCREW_FIELD(G, "fr", df_fr),
        STATCREW_FIELD(G, "fryds", df_fryds),
        STATCREW_FIELD(G, "int", df_int),
        STATCREW_FIELD(G, "intyds", df_intyds),
    };
    return table;
}

FootballDefense FootballDefense::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballDefense>(attributes);
}

// The four return groups use the same attributes, "no", "yds", "td" and "long". They remain
// separate types so that each has members with its own prefix and a slot of its own in the
// records.
const QList<StatCrewField<FootballKickReturns>>& FootballKickReturns::fields()
{
    using G = FootballKickReturns;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", kr_no),
        STATCREW_FIELD(G, "yds", kr_yds),
        STATCREW_FIELD(G, "td", kr_td),
        STATCREW_FIELD(G, "long", kr_long),
    };
    return table;
}

FootballKickReturns FootballKickReturns::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballKickReturns>(attributes);
}

// The alias G keeps the entries bound to this struct: naming a member of another return group,
// such as kr_no, would not compile.
const QList<StatCrewField<FootballPuntReturns>>& FootballPuntReturns::fields()
{
    using G = FootballPuntReturns;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", pr_no),
        STATCREW_FIELD(G, "yds", pr_yds),
        STATCREW_FIELD(G, "td", pr_td),
        STATCREW_FIELD(G, "long", pr_long),
    };
    return table;
}

FootballPuntReturns FootballPuntReturns::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballPuntReturns>(attributes);
}

// Returns of interceptions only; the defense group has its own "int" and "intyds", and neither
// group is filled from the other.
const QList<StatCrewField<FootballInterceptionReturns>>& FootballInterceptionReturns::fields()
{
    using G = FootballInterceptionReturns;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", ir_no),
        STATCREW_FIELD(G, "yds", ir_yds),
        STATCREW_FIELD(G, "td", ir_td),
        STATCREW_FIELD(G, "long", ir_long),
    };
    return table;
}

FootballInterceptionReturns FootballInterceptionReturns::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballInterceptionReturns>(attributes);
}

// Separate from "fr" and "fryds" in the defense table: there "fr" is an attribute, while for this
// group it is the element name given in footballPlayGroups.
const QList<StatCrewField<FootballFumbleReturns>>& FootballFumbleReturns::fields()
{
    using G = FootballFumbleReturns;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", fr_no),
        STATCREW_FIELD(G, "yds", fr_yds),
        STATCREW_FIELD(G, "td", fr_td),
        STATCREW_FIELD(G, "long", fr_long),
    };
    return table;
}

FootballFumbleReturns FootballFumbleReturns::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballFumbleReturns>(attributes);
}

// The element also reaches totals built from the serial feed, where fumblesFrom sets these two
// members directly and this table is not used.
const QList<StatCrewField<FootballFumbles>>& FootballFumbles::fields()
{
    using G = FootballFumbles;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "no", fumbles_no),
        STATCREW_FIELD(G, "lost", fumbles_lost),
    };
    return table;
}

FootballFumbles FootballFumbles::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballFumbles>(attributes);
}

// The attribute names differ from those of the "pat" element although the subjects overlap:
// "patrush" here, "rushmade" there. Both groups are kept as read, with no check that they agree.
const QList<StatCrewField<FootballScoring>>& FootballScoring::fields()
{
    using G = FootballScoring;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "patkick", sc_patkick),
        STATCREW_FIELD(G, "td", sc_td),
        STATCREW_FIELD(G, "fg", sc_fg),
        STATCREW_FIELD(G, "saf", sc_saf),
        STATCREW_FIELD(G, "patrush", sc_patrush),
        STATCREW_FIELD(G, "patrcv", sc_patrcv),
        STATCREW_FIELD(G, "patretkick", sc_patretkick),
        STATCREW_FIELD(G, "patretfumb", sc_patretfumb),
        STATCREW_FIELD(G, "rouge", sc_rouge),
    };
    return table;
}

FootballScoring FootballScoring::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<FootballScoring>(attributes);
}

// The sport is set in the body because a base class member can't be named in this initializer
// list. The constructor also serves games made without attributes, so those from the serial feed
// are marked as football too.
StatCrewFootballGame::StatCrewFootballGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    sportType = SportType::Football;
}

// Reads only the attributes of the totals element itself. The statistic groups come from other
// elements, so their optionals are still empty when this constructor ends. An absent attribute
// leaves its member empty, and the average is read, not computed.
StatCrewFootballTotals::StatCrewFootballTotals(const StatCrewAttributes& attributes)
    : StatCrewTotals(attributes)
    , offensivePlays(statCrewAttribute(attributes, QLatin1StringView("totoff_plays")))
    , offensiveYards(statCrewAttribute(attributes, QLatin1StringView("totoff_yards")))
    , offensiveAverage(statCrewAttribute(attributes, QLatin1StringView("totoff_avg")))
{
}

// The base class has already set position from "pos" when the body runs. The test is for presence,
// not for content: pos="WR" with startpos="SE" ends as "SE", and pos="WR" without "startpos" stays
// "WR".
StatCrewFootballPlayer::StatCrewFootballPlayer(const StatCrewAttributes& attributes)
    : StatCrewPlayer(attributes)
    , playerClass(statCrewAttribute(attributes, QLatin1StringView("class")))
    , offensivePosition(statCrewAttribute(attributes, QLatin1StringView("opos")))
    , deffensivePosition(statCrewAttribute(attributes, QLatin1StringView("dpos")))
{
    // Bench players have no starting position and keep the one of "pos".
    if (const StatCrewText start = statCrewAttribute(attributes, QLatin1StringView("startpos")))
        position = start;
}

// The groups a player and a team's totals share, in the order their
// elements are compared.
template <class Record>
static QList<StatCrewGroupSlot<Record>> footballPlayGroups()
{
    // Works for a record type that has members with exactly these names, which the compiler checks
    // for each use. Adding a group here therefore means adding its optional member to both the
    // player and the totals.
    return {
        statCrewGroupSlot<&Record::rushing>("rush"),
        statCrewGroupSlot<&Record::passing>("pass"),
        statCrewGroupSlot<&Record::receiving>("rcv"),
        statCrewGroupSlot<&Record::punt>("punt"),
        statCrewGroupSlot<&Record::kickoff>("ko"),
        statCrewGroupSlot<&Record::fieldgoal>("fg"),
        statCrewGroupSlot<&Record::pat>("pat"),
        statCrewGroupSlot<&Record::defense>("defense"),
        statCrewGroupSlot<&Record::kickReturn>("kr"),
        statCrewGroupSlot<&Record::puntReturn>("pr"),
        statCrewGroupSlot<&Record::interceptionReturn>("ir"),
        statCrewGroupSlot<&Record::fumbleReturn>("fr"),
        statCrewGroupSlot<&Record::fumbles>("fumbles"),
        statCrewGroupSlot<&Record::scoring>("scoring"),
    };
}

// A player has just the fourteen shared groups, so the template's list is used as it is.
const QList<StatCrewGroupSlot<StatCrewFootballPlayer>>& StatCrewFootballPlayer::groupSlots()
{
    // The template builds a new list on each call; holding it in a static means that happens once,
    // and gives the returned reference something lasting to refer to.
    static const auto groups = footballPlayGroups<StatCrewFootballPlayer>();
    return groups;
}

// Puts the four groups that only totals have before the shared ones. This position counts, since
// the order of the list is the order of comparison.
const QList<StatCrewGroupSlot<StatCrewFootballTotals>>& StatCrewFootballTotals::groupSlots()
{
    using T = StatCrewFootballTotals;
    // The lambda is called on the spot, so the list can be put together in two steps and still be
    // a const static that is initialized once.
    static const auto groups = [] {
        QList<StatCrewGroupSlot<T>> table{
            statCrewGroupSlot<&T::firstDowns>("firstdowns"),
            statCrewGroupSlot<&T::penalties>("penalties"),
            statCrewGroupSlot<&T::conversions>("conversions"),
            statCrewGroupSlot<&T::misc>("misc"),
        };
        // Appends the elements of the shared list one after the other, giving 4 + 14 = 18 slots. A
        // group added to footballPlayGroups arrives here without a further edit.
        table.append(footballPlayGroups<T>());
        return table;
    }();
    return groups;
}
