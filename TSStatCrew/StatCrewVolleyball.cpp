#include "StatCrewVolleyball.h"

#include "StatCrewFieldTable.h"

const QList<StatCrewField<VolleyballAttackStatistics>>& VolleyballAttackStatistics::fields()
{
    using G = VolleyballAttackStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "k", attack_k),
        STATCREW_FIELD(G, "e", attack_e),
        STATCREW_FIELD(G, "ta", attack_ta),
        STATCREW_FIELD(G, "pct", attack_pct),
    };
    return table;
}

VolleyballAttackStatistics VolleyballAttackStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballAttackStatistics>(attributes);
}

const QList<StatCrewField<VolleyballSetStatistics>>& VolleyballSetStatistics::fields()
{
    using G = VolleyballSetStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "a", set_a),
        STATCREW_FIELD(G, "e", set_e),
        STATCREW_FIELD(G, "ta", set_ta),
    };
    return table;
}

VolleyballSetStatistics VolleyballSetStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballSetStatistics>(attributes);
}

const QList<StatCrewField<VolleyballServeStatistics>>& VolleyballServeStatistics::fields()
{
    using G = VolleyballServeStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "sa", serve_sa),
        STATCREW_FIELD(G, "se", serve_se),
        STATCREW_FIELD(G, "ta", serve_ta),
    };
    return table;
}

VolleyballServeStatistics VolleyballServeStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballServeStatistics>(attributes);
}

const QList<StatCrewField<VolleyballDefenseStatistics>>& VolleyballDefenseStatistics::fields()
{
    using G = VolleyballDefenseStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "dig", defense_dig),
        STATCREW_FIELD(G, "ta", defense_ta),
        STATCREW_FIELD(G, "re", defense_re),
    };
    return table;
}

VolleyballDefenseStatistics VolleyballDefenseStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballDefenseStatistics>(attributes);
}

const QList<StatCrewField<VolleyballBlockStatistics>>& VolleyballBlockStatistics::fields()
{
    using G = VolleyballBlockStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "bs", block_bs),
        STATCREW_FIELD(G, "ba", block_ba),
        STATCREW_FIELD(G, "be", block_be),
        STATCREW_FIELD(G, "tb", block_tb),
    };
    return table;
}

VolleyballBlockStatistics VolleyballBlockStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballBlockStatistics>(attributes);
}

const QList<StatCrewField<VolleyballMiscStatistics>>& VolleyballMiscStatistics::fields()
{
    using G = VolleyballMiscStatistics;
    static const QList<StatCrewField<G>> table{
        STATCREW_FIELD(G, "bhe", misc_bhe),
        STATCREW_FIELD(G, "pts", misc_pts),
    };
    return table;
}

VolleyballMiscStatistics VolleyballMiscStatistics::initWithAttributes(const StatCrewAttributes& attributes)
{
    return readStatCrewGroup<VolleyballMiscStatistics>(attributes);
}

StatCrewVolleyballGame::StatCrewVolleyballGame(const StatCrewAttributes& attributes)
    : StatCrewGame(attributes)
{
    sportType = SportType::Volleyball;
}

StatCrewVolleyballPlayer::StatCrewVolleyballPlayer(const StatCrewAttributes& attributes)
    : StatCrewPlayer(attributes)
    , oncourt(statCrewAttribute(attributes, QLatin1StringView("oncourt")))
{
}

template <class Record>
static QList<StatCrewGroupSlot<Record>> volleyballGroups()
{
    return {
        statCrewGroupSlot<&Record::attack>("attack"),   statCrewGroupSlot<&Record::set>("set"),
        statCrewGroupSlot<&Record::serve>("serve"),     statCrewGroupSlot<&Record::defense>("defense"),
        statCrewGroupSlot<&Record::block>("block"),     statCrewGroupSlot<&Record::misc>("misc"),
    };
}

const QList<StatCrewGroupSlot<StatCrewVolleyballPlayer>>& StatCrewVolleyballPlayer::groupSlots()
{
    static const auto groups = volleyballGroups<StatCrewVolleyballPlayer>();
    return groups;
}

const QList<StatCrewGroupSlot<StatCrewVolleyballTotals>>& StatCrewVolleyballTotals::groupSlots()
{
    static const auto groups = volleyballGroups<StatCrewVolleyballTotals>();
    return groups;
}

void StatCrewVolleyballGameParserDelegate::parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                                                                 const std::optional<QString>& namespaceURI,
                                                                 const std::optional<QString>& qualifiedName,
                                                                 const StatCrewAttributes& attributes)
{
    if (elementName == QLatin1StringView("oncourt")) {
        const StatCrewText uni = statCrewAttribute(attributes, QLatin1StringView("uni"));
        const StatCrewText vh = statCrewAttribute(attributes, QLatin1StringView("vh"));
        if (!uni || !vh)
            return;
        // A "libero" attribute marks the libero; an explicit "N" does not.
        const StatCrewText libero = statCrewAttribute(attributes, QLatin1StringView("libero"));
        const bool isLibero = libero && libero->compare(QLatin1StringView("N"), Qt::CaseInsensitive) != 0;
        m_onCourtItems.append({*uni, *vh, isLibero});
        return;
    }
    StatCrewSportGameParserDelegate::parserDidStartElement(parser, elementName, namespaceURI, qualifiedName,
                                                           attributes);
}

void StatCrewVolleyballGameParserDelegate::parserDidEndElement(StatCrewXMLParser&, const QString& elementName,
                                                               const std::optional<QString>&,
                                                               const std::optional<QString>&)
{
    if (elementName != QLatin1StringView("oncourtlist") || !statCrewGame())
        return;
    applyOnCourtItems(true, QStringLiteral("H"));
    applyOnCourtItems(false, QStringLiteral("V"));
    // Each list stands for the court as it is now: a later list replaces an
    // earlier one.
    m_onCourtItems.clear();
}

void StatCrewVolleyballGameParserDelegate::applyOnCourtItems(bool home, const QString& side)
{
    std::shared_ptr<StatCrewTeam> team;
    for (const auto& candidate : statCrewGame()->teams) {
        if (candidate->isHomeTeam == home) {
            team = candidate;
            break;
        }
    }
    if (!team)
        return;
    for (const auto& player : team->players) {
        if (!dynamic_cast<StatCrewVolleyballPlayer*>(player.get()))
            return;
    }
    for (const auto& player : team->players) {
        auto* volleyballPlayer = static_cast<StatCrewVolleyballPlayer*>(player.get());
        const OnCourt* match = nullptr;
        if (volleyballPlayer->number) {
            for (const OnCourt& entry : m_onCourtItems) {
                if (entry.vh == side && entry.uni == *volleyballPlayer->number) {
                    match = &entry;
                    break;
                }
            }
        }
        if (match) {
            volleyballPlayer->islibero = match->libero;
            volleyballPlayer->oncourt = QStringLiteral("Y");
        } else {
            volleyballPlayer->oncourt = std::nullopt;
            volleyballPlayer->islibero = false;
        }
    }
}
