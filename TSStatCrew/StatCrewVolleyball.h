#pragma once

#include "StatCrewSportDelegates.h"

// Volleyball ("vbgame").

// "attack"
struct VolleyballAttackStatistics : StatCrewStatistic {
    StatCrewText attack_k, attack_e, attack_ta, attack_pct;
    static const QList<StatCrewField<VolleyballAttackStatistics>>& fields();
    static VolleyballAttackStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

// "set"
struct VolleyballSetStatistics : StatCrewStatistic {
    StatCrewText set_a, set_e, set_ta;
    static const QList<StatCrewField<VolleyballSetStatistics>>& fields();
    static VolleyballSetStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

// "serve"
struct VolleyballServeStatistics : StatCrewStatistic {
    StatCrewText serve_sa, serve_se, serve_ta;
    static const QList<StatCrewField<VolleyballServeStatistics>>& fields();
    static VolleyballServeStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

// "defense"
struct VolleyballDefenseStatistics : StatCrewStatistic {
    StatCrewText defense_dig, defense_ta, defense_re;
    static const QList<StatCrewField<VolleyballDefenseStatistics>>& fields();
    static VolleyballDefenseStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

// "block"
struct VolleyballBlockStatistics : StatCrewStatistic {
    StatCrewText block_bs, block_ba, block_be, block_tb;
    static const QList<StatCrewField<VolleyballBlockStatistics>>& fields();
    static VolleyballBlockStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

// "misc"
struct VolleyballMiscStatistics : StatCrewStatistic {
    StatCrewText misc_bhe, misc_pts;
    static const QList<StatCrewField<VolleyballMiscStatistics>>& fields();
    static VolleyballMiscStatistics initWithAttributes(const StatCrewAttributes& attributes);
};

struct StatCrewVolleyballGame : StatCrewGame {
    explicit StatCrewVolleyballGame(const StatCrewAttributes& attributes = {});
};

struct StatCrewVolleyballTeam : StatCrewTeam {
    using StatCrewTeam::StatCrewTeam;
};

struct StatCrewVolleyballPlayer : StatCrewPlayer {
    StatCrewVolleyballPlayer() = default;
    explicit StatCrewVolleyballPlayer(const StatCrewAttributes& attributes);
    // "Y" for a player on the court; once an on-court list has been applied,
    // "Y" or absent.
    StatCrewText oncourt;
    bool islibero = false; // marked as libero in the game's on-court list
    std::optional<VolleyballAttackStatistics> attack;
    std::optional<VolleyballSetStatistics> set;
    std::optional<VolleyballServeStatistics> serve;
    std::optional<VolleyballDefenseStatistics> defense;
    std::optional<VolleyballBlockStatistics> block;
    std::optional<VolleyballMiscStatistics> misc;
    static const QList<StatCrewGroupSlot<StatCrewVolleyballPlayer>>& groupSlots();
};

// Reads no attributes of "totals".
struct StatCrewVolleyballTotals : StatCrewTotals {
    using StatCrewTotals::StatCrewTotals;
    std::optional<VolleyballAttackStatistics> attack;
    std::optional<VolleyballSetStatistics> set;
    std::optional<VolleyballServeStatistics> serve;
    std::optional<VolleyballDefenseStatistics> defense;
    std::optional<VolleyballBlockStatistics> block;
    std::optional<VolleyballMiscStatistics> misc;
    static const QList<StatCrewGroupSlot<StatCrewVolleyballTotals>>& groupSlots();
};

class StatCrewVolleyballPlayerParserDelegate : public StatCrewSportPlayerParserDelegate<StatCrewVolleyballPlayer> {
public:
    using StatCrewSportPlayerParserDelegate::StatCrewSportPlayerParserDelegate;
};

class StatCrewVolleyballTotalsParserDelegate : public StatCrewSportTotalsParserDelegate<StatCrewVolleyballTotals> {
public:
    using StatCrewSportTotalsParserDelegate::StatCrewSportTotalsParserDelegate;
};

class StatCrewVolleyballTeamParserDelegate
    : public StatCrewSportTeamParserDelegate<StatCrewVolleyballTotals, StatCrewVolleyballTotalsParserDelegate,
                                             StatCrewVolleyballPlayer, StatCrewVolleyballPlayerParserDelegate> {
public:
    using StatCrewSportTeamParserDelegate::StatCrewSportTeamParserDelegate;
};

// Also collects the game's on-court entries ("oncourt" elements outside the
// teams) and applies them to the first home and the first visiting team at
// the end of each "oncourtlist".
class StatCrewVolleyballGameParserDelegate
    : public StatCrewSportGameParserDelegate<StatCrewVolleyballTeam, StatCrewVolleyballTeamParserDelegate> {
public:
    struct OnCourt {
        QString uni;
        QString vh;     // "H" home, "V" visiting
        bool libero = false;
    };

    using StatCrewSportGameParserDelegate::StatCrewSportGameParserDelegate;

    void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                               const std::optional<QString>& namespaceURI, const std::optional<QString>& qualifiedName,
                               const StatCrewAttributes& attributes) override;
    void parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                             const std::optional<QString>& namespaceURI,
                             const std::optional<QString>& qualifiedName) override;

    const QList<OnCourt>& onCourtItems() const { return m_onCourtItems; }

private:
    void applyOnCourtItems(bool home, const QString& side);
    QList<OnCourt> m_onCourtItems; // the entries of the list being read
};
