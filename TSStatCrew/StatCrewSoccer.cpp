#include "StatCrewSoccer.h"

#include "StatCrewFieldTable.h"

const QList<StatCrewField<SoccerShots>>& SoccerShots::fields()
{
    using G = SoccerShots;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "g", goals),
        STATCREW_FIELD(G, "a", assists),
        STATCREW_FIELD(G, "sh", shots),
        STATCREW_FIELD(G, "pts", points),
        STATCREW_FIELD(G, "sog", shotsongoal),
        STATCREW_FIELD(G, "ps", penaltyshotgoals),
        STATCREW_FIELD(G, "psatt", penaltyshotsattempted),
    };
    return table;
}

SoccerShots SoccerShots::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<SoccerShots>(attributes);
}

const QList<StatCrewField<SoccerGoalTypes>>& SoccerGoalTypes::fields()
{
    using G = SoccerGoalTypes;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "gw", goaltype_gw),
        STATCREW_FIELD(G, "ua", goaltype_ua),
        STATCREW_FIELD(G, "fg", goaltype_fg),
        STATCREW_FIELD(G, "ot", goaltype_ot),
        STATCREW_FIELD(G, "en", goaltype_en),
        STATCREW_FIELD(G, "hat", goaltype_hat),
        STATCREW_FIELD(G, "gt", goaltype_gt),
        STATCREW_FIELD(G, "so", goaltype_so),
    };
    return table;
}

SoccerGoalTypes SoccerGoalTypes::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<SoccerGoalTypes>(attributes);
}

const QList<StatCrewField<SoccerPenalties>>& SoccerPenalties::fields()
{
    using G = SoccerPenalties;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "count", penalty_count),
        STATCREW_FIELD(G, "red", penalty_red),
        STATCREW_FIELD(G, "yellow", penalty_yellow),
        STATCREW_FIELD(G, "green", penalty_green),
        STATCREW_FIELD(G, "fouls", penalty_fouls),
    };
    return table;
}

SoccerPenalties SoccerPenalties::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<SoccerPenalties>(attributes);
}

const QList<StatCrewField<SoccerGoalie>>& SoccerGoalie::fields()
{
    using G = SoccerGoalie;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "gp", goalie_gp),
        STATCREW_FIELD(G, "gs", goalie_gs),
        STATCREW_FIELD(G, "minutes", goalie_minutes),
        STATCREW_FIELD(G, "ga", goalie_ga),
        STATCREW_FIELD(G, "saves", goalie_saves),
        STATCREW_FIELD(G, "savebyprd", goalie_savebyprd),
        STATCREW_FIELD(G, "sho", goalie_sho),
        STATCREW_FIELD(G, "win", goalie_win),
        STATCREW_FIELD(G, "loss", goalie_loss),
        STATCREW_FIELD(G, "tie", goalie_tie),
    };
    return table;
}

SoccerGoalie SoccerGoalie::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<SoccerGoalie>(attributes);
}

const QList<StatCrewField<SoccerMisc>>& SoccerMisc::fields()
{
    using G = SoccerMisc;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "minutes", minutes),
    };
    return table;
}

SoccerMisc SoccerMisc::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<SoccerMisc>(attributes);
}

StatCrewSoccerGame::StatCrewSoccerGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    sportType = SportType::Soccer;
}

template <class Record>
static QList<StatCrewGroupSlot<Record>> soccerGroups()
{
    return {
        statCrewGroupSlot<&Record::shots>("shots"),     statCrewGroupSlot<&Record::goalTypes>("goaltype"),
        statCrewGroupSlot<&Record::penalties>("penalty"), statCrewGroupSlot<&Record::misc>("misc"),
        statCrewGroupSlot<&Record::goalie>("goalie"),
    };
}

const QList<StatCrewGroupSlot<StatCrewSoccerPlayer>>& StatCrewSoccerPlayer::groupSlots()
{
    static const auto groups = soccerGroups<StatCrewSoccerPlayer>();
    return groups;
}

const QList<StatCrewGroupSlot<StatCrewSoccerTotals>>& StatCrewSoccerTotals::groupSlots()
{
    static const auto groups = soccerGroups<StatCrewSoccerTotals>();
    return groups;
}
