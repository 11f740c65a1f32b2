/*
 * Supplies the baseball side of the Stat Crew reader. Field tables pair XML attribute names with
 * struct members, and slot tables pair element names with the stat groups of a player or of the
 * totals. Both kinds are built once and returned by reference, for use by the shared templates.
 * The team delegate adds the batting order: it takes "batord" elements itself, turns their number
 * into an integer with statCrewDecimalInteger, and leaves other elements to its base class.
 */
#include "StatCrewBaseball.h"

#include "StatCrewFieldTable.h"

// A member without a row here is tied to no attribute, so a new statistic needs both the struct
// member and a row. The table covers game and season hitting alike, since both are held in a
// BaseballHitting.
const QList<StatCrewField<BaseballHitting>>& BaseballHitting::fields()
{
    using G = BaseballHitting;
    // Built on the first call, which C++ guards against concurrent entry, and kept until the
    // program ends, so the returned reference stays valid.
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "ab", hitting_ab),
        STATCREW_FIELD(G, "h", hitting_h),
        STATCREW_FIELD(G, "r", hitting_r),
        STATCREW_FIELD(G, "avg", hitting_avg),
        STATCREW_FIELD(G, "rbi", hitting_rbi),
        STATCREW_FIELD(G, "double", hitting_double),
        STATCREW_FIELD(G, "triple", hitting_triple),
        STATCREW_FIELD(G, "hr", hitting_hr),
        STATCREW_FIELD(G, "bb", hitting_bb),
        STATCREW_FIELD(G, "ibb", hitting_ibb),
        STATCREW_FIELD(G, "so", hitting_so),
        STATCREW_FIELD(G, "kl", hitting_kl),
        STATCREW_FIELD(G, "hbp", hitting_hbp),
        STATCREW_FIELD(G, "sb", hitting_sb),
        STATCREW_FIELD(G, "cs", hitting_cs),
        STATCREW_FIELD(G, "sh", hitting_sh),
        STATCREW_FIELD(G, "sf", hitting_sf),
        STATCREW_FIELD(G, "rchci", hitting_rchci),
        STATCREW_FIELD(G, "rcherr", hitting_rcherr),
        STATCREW_FIELD(G, "rchfc", hitting_rchfc),
        STATCREW_FIELD(G, "ground", hitting_ground),
        STATCREW_FIELD(G, "fly", hitting_fly),
        STATCREW_FIELD(G, "gdp", hitting_gdp),
        STATCREW_FIELD(G, "pickoff", hitting_pickoff),
        STATCREW_FIELD(G, "hitdp", hitting_hitdp),
    };
    return table;
}

// The type argument alone tells the shared template which struct to fill; the result is returned
// by value and belongs to the caller.
BaseballHitting BaseballHitting::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<BaseballHitting>(attributes);
}

const QList<StatCrewField<BaseballFielding>>& BaseballFielding::fields()
{
    using G = BaseballFielding;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "po", fielding_po),
        STATCREW_FIELD(G, "a", fielding_a),
        STATCREW_FIELD(G, "e", fielding_e),
        STATCREW_FIELD(G, "pb", fielding_pb),
        STATCREW_FIELD(G, "ci", fielding_ci),
        STATCREW_FIELD(G, "indp", fielding_indp),
        STATCREW_FIELD(G, "intp", fielding_intp),
    };
    return table;
}

BaseballFielding BaseballFielding::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<BaseballFielding>(attributes);
}

// Names such as "h", "r", "bb" and "hr" also occur in the hitting table. They do not clash,
// because each table belongs to its own struct. "k" and "so" are separate rows with separate
// members, and neither stands in for the other here.
const QList<StatCrewField<BaseballPitching>>& BaseballPitching::fields()
{
    using G = BaseballPitching;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "appear", pitching_appear),
        STATCREW_FIELD(G, "win", pitching_win),
        STATCREW_FIELD(G, "save", pitching_save),
        STATCREW_FIELD(G, "loss", pitching_loss),
        STATCREW_FIELD(G, "gs", pitching_gs),
        STATCREW_FIELD(G, "cg", pitching_cg),
        STATCREW_FIELD(G, "cbo", pitching_cbo),
        STATCREW_FIELD(G, "sho", pitching_sho),
        STATCREW_FIELD(G, "ip", pitching_ip),
        STATCREW_FIELD(G, "h", pitching_h),
        STATCREW_FIELD(G, "r", pitching_r),
        STATCREW_FIELD(G, "er", pitching_er),
        STATCREW_FIELD(G, "era", pitching_era),
        STATCREW_FIELD(G, "bb", pitching_bb),
        STATCREW_FIELD(G, "k", pitching_k),
        STATCREW_FIELD(G, "bf", pitching_bf),
        STATCREW_FIELD(G, "ab", pitching_ab),
        STATCREW_FIELD(G, "so", pitching_so),
        STATCREW_FIELD(G, "double", pitching_double),
        STATCREW_FIELD(G, "triple", pitching_triple),
        STATCREW_FIELD(G, "hr", pitching_hr),
        STATCREW_FIELD(G, "wp", pitching_wp),
        STATCREW_FIELD(G, "bk", pitching_bk),
        STATCREW_FIELD(G, "hbp", pitching_hbp),
        STATCREW_FIELD(G, "kl", pitching_kl),
        STATCREW_FIELD(G, "ibb", pitching_ibb),
        STATCREW_FIELD(G, "inheritr", pitching_inheritr),
        STATCREW_FIELD(G, "inherits", pitching_inherits),
        STATCREW_FIELD(G, "sfa", pitching_sfa),
        STATCREW_FIELD(G, "sha", pitching_sha),
        STATCREW_FIELD(G, "cia", pitching_cia),
        STATCREW_FIELD(G, "pitches", pitching_pitches),
        STATCREW_FIELD(G, "fly", pitching_fly),
        STATCREW_FIELD(G, "ground", pitching_ground),
        STATCREW_FIELD(G, "teamue", pitching_teamue),
    };
    return table;
}

BaseballPitching BaseballPitching::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<BaseballPitching>(attributes);
}

StatCrewBaseballGame::StatCrewBaseballGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    // Set in the body, after the base constructor has run, so this value holds whatever the
    // attributes were, including none.
    sportType = SportType::Baseball;
}

// The texts are stored as read, with no conversion to numbers. The last member cannot be named
// after its attribute because "class" is a C++ keyword.
StatCrewBaseballPlayer::StatCrewBaseballPlayer(const StatCrewAttributes& attributes)
    : StatCrewPlayer(attributes)
    , spot(statCrewAttribute(attributes, QLatin1StringView("spot")))
    , sub(statCrewAttribute(attributes, QLatin1StringView("sub")))
    , bats(statCrewAttribute(attributes, QLatin1StringView("bats")))
    , playerThrows(statCrewAttribute(attributes, QLatin1StringView("throws")))
    , playerClass(statCrewAttribute(attributes, QLatin1StringView("class")))
{
}

// "hitting" and "hitseason" share a type but point at different members, as do "pitching" and
// "pchseason", so season figures do not overwrite those of the game. The member pointer is a
// template argument, so a slot naming a member that does not exist fails to compile.
const QList<StatCrewGroupSlot<StatCrewBaseballPlayer>>& StatCrewBaseballPlayer::groupSlots()
{
    using P = StatCrewBaseballPlayer;
    static const QList<StatCrewGroupSlot<P>> groups{
        statCrewGroupSlot<&P::hitting>("hitting"),         statCrewGroupSlot<&P::fielding>("fielding"),
        statCrewGroupSlot<&P::pitching>("pitching"),       statCrewGroupSlot<&P::seasonHitting>("hitseason"),
        statCrewGroupSlot<&P::seasonPitching>("pchseason"),
    };
    return groups;
}

// Totals have no season members, so "hitseason" and "pchseason" have no slot here, unlike in the
// player's table.
const QList<StatCrewGroupSlot<StatCrewBaseballTotals>>& StatCrewBaseballTotals::groupSlots()
{
    using T = StatCrewBaseballTotals;
    static const QList<StatCrewGroupSlot<T>> groups{
        statCrewGroupSlot<&T::hitting>("hitting"),
        statCrewGroupSlot<&T::fielding>("fielding"),
        statCrewGroupSlot<&T::pitching>("pitching"),
    };
    return groups;
}

// Intercepts one element name and forwards the others. This is an override, so the base handling
// of a start element runs only through the explicit call at the end.
void StatCrewBaseballTeamParserDelegate::parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                                                               const std::optional<QString>& namespaceURI,
                                                               const std::optional<QString>& qualifiedName,
                                                               const StatCrewAttributes& attributes)
{
    // Returns without forwarding, so the base class does not see the start of a "batord" element.
    if (elementName == QLatin1StringView("batord")) {
        handleBattingOrder(attributes);
        return;
    }
    StatCrewSportTeamParserDelegate::parserDidStartElement(parser, elementName, namespaceURI, qualifiedName,
                                                           attributes);
}

void StatCrewBaseballTeamParserDelegate::handleBattingOrder(const StatCrewAttributes& attributes)
{
    // The cast gives null both when there is no team yet and when the team is of another type; the
    // entry is dropped in either case. The pointer is borrowed for this call.
    auto* team = dynamic_cast<StatCrewBaseballTeam*>(statCrewTeam().get());
    if (!team || attributes.isEmpty())
        return;
    const StatCrewText uni = statCrewAttribute(attributes, QLatin1StringView("uni"));
    // Presence is tested before the text is looked at, as a missing attribute has no text to ask.
    if (!uni || uni->isEmpty())
        return;
    // Text that is not a whole number is skipped without leaving a gap: "12", "x7", "12" append 12
    // and 12. Positions in the list therefore need not match positions among the elements.
    if (const std::optional<qint64> number = statCrewDecimalInteger(*uni))
        team->battingOrder.append(*number);
}

// Checks the characters before converting, so text such as " 12", "1,000" or "0x1F" gives nullopt
// whatever the Qt conversion would accept. "-5" skips its sign, finds one digit and returns -5.
std::optional<qint64> statCrewDecimalInteger(const QString& text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')))
        start = 1;
    // Stops text without a digit: "" has start 0 and size 0, "-" has start 1 and size 1.
    if (start >= text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Compares with the ASCII digits rather than asking for any Unicode digit, so digits of
        // other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // QString::toLongLong accepts a leading "+" and reports overflow.
    const qint64 value = text.toLongLong(&ok, 10);
    // With the form already checked, what remains is range: 9223372036854775807 passes, while one
    // more gives nullopt instead of a wrapped or clamped value.
    if (!ok)
        return std::nullopt;
    return value;
}
