/*
 * Adds the tennis entries to the menus of the base scoreboard cue: the team entries and the clock
 * menu extend the base class's, while buildTeamMenu fills a player's submenu from three inherited
 * helpers in a fixed order.
 */
#include "TennisScoreboardCue.h"

#include <QMenu>

using namespace TSDataLinkMenu;

QString TennisScoreboardCue::homeTitle() const { return localized("TS_PLAYER_ONE", "Player One"); }

QString TennisScoreboardCue::visitorTitle() const { return localized("TS_PLAYER_TWO", "Player Two"); }

SportsDocumentCue::TeamMenuItems TennisScoreboardCue::teamMenuItems() const
{
    // The base entries stay in front and the tennis ones follow in the order appended. No team is
    // passed in, so both players get the same keys.
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_SETS", "Sets"), QStringLiteral("Sets")});
    items.append({localized("TS_GAMES", "Games"), QStringLiteral("Games")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    items.append({localized("TS_POSSESSION", "Possession"), QStringLiteral("Possession")});
    return items;
}

void TennisScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    menu->addSeparator();
    addKeyItem(menu, localized("TS_TIMEOUT_CLOCK", "Time Out Clock"), QStringLiteral("timeOutClock"));
    addKeyItem(menu, localized("TS_RADAR", "Radar"), QStringLiteral("radar"));
}

void TennisScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    addTeamItems(submenu, teamKey);
    addSetScoreItems(submenu, teamKey);
    addTimeOutItems(submenu, teamKey);
}
