/*
 * Extends the shared scoreboard menu with football's entries. The inherited menu algorithm calls
 * these overrides virtually: the clock builder once for the whole menu, the team builder once per
 * team, which in turn reads the team item list. The first two take the base result and append to
 * it, so the shared entries keep their place at the top.
 */
#include "FootballScoreboardCue.h"

#include <QMenu>

using namespace TSDataLinkMenu;

SportsDocumentCue::TeamMenuItems FootballScoreboardCue::teamMenuItems() const
{
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_POSSESSION", "Possession"), QStringLiteral("Possession")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    items.append({localized("TS_PERIOD", "Period"), QStringLiteral("Period")});
    items.append({localized("TS_DOWN", "Down"), QStringLiteral("Down")});
    items.append({localized("TS_TOGO", "To Go"), QStringLiteral("ToGo")});
    items.append({localized("TS_BALL_ON", "Ball On"), QStringLiteral("BallOn")});
    return items;
}

void FootballScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_TIMEOUT_CLOCK", "Time Out Clock"), QStringLiteral("timeOutClock"));
    addKeyItem(menu, localized("TS_PLAYTIMER_CLOCK", "Play Timer"), QStringLiteral("playTimer"));
    menu->addSeparator();
    // Game-wide keys carry no team prefix: "down" here is a different key from "teamOneDown" in a
    // team submenu.
    addKeyItem(menu, localized("TS_QUARTER", "Quarter"), QStringLiteral("period"));
    addKeyItem(menu, localized("TS_DOWN", "Down"), QStringLiteral("down"));
    addKeyItem(menu, localized("TS_ORDINAL_DOWN", "Down (Ordinal Numbers)"), QStringLiteral("ordinalDown"));
    addKeyItem(menu, localized("TS_TOGO", "To Go"), QStringLiteral("toGo"));
    addKeyItem(menu, localized("TS_BALL_ON", "Ball On"), QStringLiteral("ballLocation"));
}

void FootballScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    // The base builder is replaced, not called, so the plain items have to be added here too.
    addTeamItems(submenu, teamKey);
    addTimeOutItems(submenu, teamKey);
}
