/*
 * Supplies the basketball tables that tie attributes to statistics and the "stats" element to its
 * member, along with the constructors that read a game's and a player's attributes.
 */
#include "StatCrewBasketball.h"

#include "StatCrewFieldTable.h"

// Rows made with this macro use one name for member and attribute, so renaming a member also
// changes the attribute it is tied to.
#define FIELD STATCREW_SAME_FIELD

const QList<StatCrewField<BasketballStatistics>>& BasketballStatistics::fields()
{
    using B = BasketballStatistics;
    static const QList<StatCrewField<B>> table{
        FIELD(B, fgm), FIELD(B, fga),  FIELD(B, fgm3), FIELD(B, fga3), FIELD(B, fgpct),   FIELD(B, ftm),
        FIELD(B, fg3pct), FIELD(B, fta), FIELD(B, ftpct), FIELD(B, tp),  FIELD(B, blk),   FIELD(B, stl),
        FIELD(B, ast), FIELD(B, min),  FIELD(B, sec),  FIELD(B, oreb), FIELD(B, dreb),    FIELD(B, treb),
        FIELD(B, pf),  FIELD(B, tf),   FIELD(B, to),   FIELD(B, dq),   FIELD(B, deadball),
    };
    return table;
}

BasketballStatistics BasketballStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<BasketballStatistics>(attributes);
}

StatCrewBasketballGame::StatCrewBasketballGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    // Runs after the base constructor, so the sport is set even when the game is built without
    // attributes.
    sportType = SportType::Basketball;
}

// "class" is a C++ keyword, hence the different member name.
StatCrewBasketballPlayer::StatCrewBasketballPlayer(const StatCrewAttributes& attributes)
    : StatCrewPlayer(attributes)
    , oncourt(statCrewAttribute(attributes, QLatin1StringView("oncourt")))
    , playerClass(statCrewAttribute(attributes, QLatin1StringView("class")))
{
}

const QList<StatCrewGroupSlot<StatCrewBasketballPlayer>>& StatCrewBasketballPlayer::groupSlots()
{
    static const QList<StatCrewGroupSlot<StatCrewBasketballPlayer>> groups{
        statCrewGroupSlot<&StatCrewBasketballPlayer::stats>("stats"),
    };
    return groups;
}

// Uses the same element name as the player's table; the owning type decides whose statistics a
// "stats" element fills.
const QList<StatCrewGroupSlot<StatCrewBasketballTotals>>& StatCrewBasketballTotals::groupSlots()
{
    static const QList<StatCrewGroupSlot<StatCrewBasketballTotals>> groups{
        statCrewGroupSlot<&StatCrewBasketballTotals::stats>("stats"),
    };
    return groups;
}
