/*
 * Ties the attribute names of the lacrosse statistic elements to record fields, and the element
 * names to the groups of a player or of the totals. applyStatCrewGroupSlot looks an element up in
 * groupSlots(); the slot found calls the group's initWithAttributes(), which walks fields() and
 * copies the matching attributes. The tables are function-local statics, built on first use and
 * shared by later calls. The values stay text throughout: nothing here converts, adds up or checks
 * a number.
 */
#include "StatCrewLacrosse.h"

#include "StatCrewFieldTable.h"

// An element with g="2" and sh="5" gives goals "2" and shots "5", and leaves the other four texts
// absent. Attributes without an entry here are dropped silently.
const QList<StatCrewField<LacrosseShots>>& LacrosseShots::fields()
{
    using G = LacrosseShots;
    // Being static, the table lives until the program ends, so the reference returned below stays
    // valid for the caller.
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "g", goals),
        STATCREW_FIELD(G, "a", assists),
        STATCREW_FIELD(G, "sh", shots),
        STATCREW_FIELD(G, "sog", shotsOnGoal),
        STATCREW_FIELD(G, "freepos", freePositionShots),
        STATCREW_FIELD(G, "shootout", shootoutShots),
    };
    return table;
}

// The group's slots call this through StatCrewGroupMember, so a group type needs a function of
// exactly this name and parameter.
LacrosseShots LacrosseShots::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrosseShots>(attributes);
}

const QList<StatCrewField<LacrossePenalties>>& LacrossePenalties::fields()
{
    using G = LacrossePenalties;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "count", totalNumberOfPenalties),
        STATCREW_FIELD(G, "seconds", totalPenaltySeconds),
        STATCREW_FIELD(G, "minor", minorPenalties),
        STATCREW_FIELD(G, "major", majorPenalties),
        STATCREW_FIELD(G, "match", matchPenalties),
    };
    return table;
}

LacrossePenalties LacrossePenalties::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrossePenalties>(attributes);
}

// "sh" means shorthanded here but shots in LacrosseShots. The two don't collide, because a table
// is applied to the attributes of its own element alone.
const QList<StatCrewField<LacrosseGoalType>>& LacrosseGoalType::fields()
{
    using G = LacrosseGoalType;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "gw", gamewinning),
        STATCREW_FIELD(G, "pp", powerplay),
        STATCREW_FIELD(G, "sh", shorthanded),
        STATCREW_FIELD(G, "ua", unassisted),
        STATCREW_FIELD(G, "fg", firstgoal),
        STATCREW_FIELD(G, "ot", overtime),
        STATCREW_FIELD(G, "en", emptynet),
        STATCREW_FIELD(G, "freepos", freepos),
        STATCREW_FIELD(G, "shootout", shootout),
    };
    return table;
}

LacrosseGoalType LacrosseGoalType::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrosseGoalType>(attributes);
}

// "gp" and "gs" are also attributes that StatCrewPlayer reads from the player element; these come
// from the goalie element and are kept apart from those.
const QList<StatCrewField<LacrosseGoalie>>& LacrosseGoalie::fields()
{
    using G = LacrosseGoalie;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "gp", goalie_gp),
        STATCREW_FIELD(G, "gs", goalie_gs),
        STATCREW_FIELD(G, "minutes", goalie_minutes),
        STATCREW_FIELD(G, "ga", goalie_ga),
        STATCREW_FIELD(G, "saves", goalie_saves),
        STATCREW_FIELD(G, "savebyprd", goalie_savebyprd),
        STATCREW_FIELD(G, "sho", goalie_sho),
        STATCREW_FIELD(G, "cbosho", goalie_cbosho),
        STATCREW_FIELD(G, "win", goalie_win),
        STATCREW_FIELD(G, "loss", goalie_loss),
        STATCREW_FIELD(G, "tie", goalie_tie),
        STATCREW_FIELD(G, "ppg", goalie_ppg),
        STATCREW_FIELD(G, "shg", goalie_shg),
        STATCREW_FIELD(G, "eng", goalie_eng),
        STATCREW_FIELD(G, "sog", goalie_sog),
    };
    return table;
}

LacrosseGoalie LacrosseGoalie::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrosseGoalie>(attributes);
}

// "minutes" and "seconds" fill two separate texts that are not combined, and "seconds" here is
// unrelated to the penalty seconds of LacrossePenalties.
const QList<StatCrewField<LacrosseMisc>>& LacrosseMisc::fields()
{
    using G = LacrosseMisc;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "facewon", facewon),
        STATCREW_FIELD(G, "facelost", facelost),
        STATCREW_FIELD(G, "gb", groundballs),
        STATCREW_FIELD(G, "dc", drawcontrols),
        STATCREW_FIELD(G, "turnover", turnover),
        STATCREW_FIELD(G, "ct", causedturnovers),
        STATCREW_FIELD(G, "minutes", minutesplayed),
        STATCREW_FIELD(G, "seconds", secondsplayed),
    };
    return table;
}

LacrosseMisc LacrosseMisc::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrosseMisc>(attributes);
}

const QList<StatCrewField<LacrossePowerPlay>>& LacrossePowerPlay::fields()
{
    using G = LacrossePowerPlay;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "ppg", powerPlayGoals),
        STATCREW_FIELD(G, "ppopp", powerPlayOpportunities),
    };
    return table;
}

LacrossePowerPlay LacrossePowerPlay::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrossePowerPlay>(attributes);
}

const QList<StatCrewField<LacrosseClear>>& LacrosseClear::fields()
{
    using G = LacrosseClear;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "clearm", clearsMade),
        STATCREW_FIELD(G, "cleara", clearsAttempted),
    };
    return table;
}

LacrosseClear LacrosseClear::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<LacrosseClear>(attributes);
}

// The base reads the attributes first; the sport is then set in the body, so a game made without
// attributes is marked as lacrosse too.
StatCrewLacrosseGame::StatCrewLacrosseGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    sportType = SportType::Lacrosse;
}

// The element is "penalty" while the member is penalties, so the two names must be matched by
// hand. A "powerplay" or "clear" element finds no slot here and changes nothing in the player.
const QList<StatCrewGroupSlot<StatCrewLacrossePlayer>>& StatCrewLacrossePlayer::groupSlots()
{
    using P = StatCrewLacrossePlayer;
    // A slot keeps only a view of the element name, so the name must be a string literal or other
    // text that outlives the table.
    static const QList<StatCrewGroupSlot<P>> groups{
        statCrewGroupSlot<&P::shots>("shots"),         statCrewGroupSlot<&P::penalties>("penalty"),
        statCrewGroupSlot<&P::goaltypes>("goaltype"), statCrewGroupSlot<&P::misc>("misc"),
        statCrewGroupSlot<&P::goalie>("goalie"),
    };
    return groups;
}

// A repeated element replaces its whole group instead of merging: "shots" with g="3" followed by
// "shots" with a="1" leaves assists "1" and goals absent.
const QList<StatCrewGroupSlot<StatCrewLacrosseTotals>>& StatCrewLacrosseTotals::groupSlots()
{
    using T = StatCrewLacrosseTotals;
    static const QList<StatCrewGroupSlot<T>> groups{
        statCrewGroupSlot<&T::shots>("shots"),         statCrewGroupSlot<&T::penalties>("penalty"),
        statCrewGroupSlot<&T::goaltype>("goaltype"),  statCrewGroupSlot<&T::misc>("misc"),
        statCrewGroupSlot<&T::goalie>("goalie"),       statCrewGroupSlot<&T::powerplay>("powerplay"),
        statCrewGroupSlot<&T::clear>("clear"),
    };
    return groups;
}
