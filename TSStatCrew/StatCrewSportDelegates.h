#pragma once

#include "StatCrewParserDelegate.h"

// The receivers every sport shares in shape: the game receiver builds the
// sport's teams, the team receiver its totals and players, and the player and
// totals receivers fill the record's statistic groups from the record's
// element-to-group table (Record::groupSlots()), after checking the record's
// class.

template <class Record>
class StatCrewSportPlayerParserDelegate : public StatCrewPlayerParserDelegate {
public:
    using StatCrewPlayerParserDelegate::StatCrewPlayerParserDelegate;
    void parserDidStartElement(StatCrewXMLParser&, const QString& elementName, const std::optional<QString>&,
                               const std::optional<QString>&, const StatCrewAttributes& attributes) override
    {
        if (auto* player = dynamic_cast<Record*>(statCrewPlayer().get()))
            applyStatCrewGroupSlot(Record::groupSlots(), *player, elementName, attributes);
    }
};

template <class Record>
class StatCrewSportTotalsParserDelegate : public StatCrewTotalsParserDelegate {
public:
    using StatCrewTotalsParserDelegate::StatCrewTotalsParserDelegate;
    void parserDidStartElement(StatCrewXMLParser&, const QString& elementName, const std::optional<QString>&,
                               const std::optional<QString>&, const StatCrewAttributes& attributes) override
    {
        if (auto* totals = dynamic_cast<Record*>(statCrewTotals().get()))
            applyStatCrewGroupSlot(Record::groupSlots(), *totals, elementName, attributes);
    }
};

template <class TotalsRecord, class TotalsReceiver, class PlayerRecord, class PlayerReceiver>
class StatCrewSportTeamParserDelegate : public StatCrewTeamParserDelegate {
public:
    using StatCrewTeamParserDelegate::StatCrewTeamParserDelegate;
    void handleTotals(StatCrewXMLParser& parser, const StatCrewAttributes& attributes) override
    {
        auto totals = std::make_shared<TotalsRecord>(attributes);
        beginTotals(parser, totals, std::make_shared<TotalsReceiver>(totals));
    }
    void handlePlayer(StatCrewXMLParser& parser, const StatCrewAttributes& attributes) override
    {
        auto player = std::make_shared<PlayerRecord>(attributes);
        beginPlayer(parser, player, std::make_shared<PlayerReceiver>(player));
    }
    void handleTeamLine(StatCrewXMLParser& parser, const StatCrewAttributes& attributes) override
    {
        auto totals = std::make_shared<TotalsRecord>(attributes);
        beginTotals(parser, totals, std::make_shared<TotalsReceiver>(totals, QLatin1StringView("player")));
    }
};

template <class TeamRecord, class TeamReceiver>
class StatCrewSportGameParserDelegate : public StatCrewGameParserDelegate {
public:
    using StatCrewGameParserDelegate::StatCrewGameParserDelegate;
    void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                               const std::optional<QString>& namespaceURI, const std::optional<QString>& qualifiedName,
                               const StatCrewAttributes& attributes) override
    {
        if (elementName == QLatin1StringView("team")) {
            if (statCrewGame()) {
                auto team = std::make_shared<TeamRecord>(attributes);
                beginTeam(parser, team, std::make_shared<TeamReceiver>(team));
            }
            return;
        }
        StatCrewGameParserDelegate::parserDidStartElement(parser, elementName, namespaceURI, qualifiedName,
                                                          attributes);
    }
};
