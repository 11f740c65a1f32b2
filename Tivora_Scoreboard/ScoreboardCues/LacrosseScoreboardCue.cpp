/*
 * Extends the shared scoreboard menu with shots, saves, a shot clock and penalty slots; subclasses
 * that override nothing here inherit the same menu. The list and clock overrides append to the
 * base result, while the team builder puts its submenu together from the inherited helpers.
 */
#include "LacrosseScoreboardCue.h"

#include <QMenu>

using namespace TSDataLinkMenu;

SportsDocumentCue::TeamMenuItems LacrosseScoreboardCue::teamMenuItems() const
{
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_SHOTS", "Shots"), QStringLiteral("Shots")});
    items.append({localized("TS_SAVES", "Saves"), QStringLiteral("Saves")});
    items.append({localized("TS_POSSESSION", "Possession"), QStringLiteral("Possession")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    return items;
}

void LacrosseScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_TIMEOUT_CLOCK", "Time Out Clock"), QStringLiteral("timeOutClock"));
    addKeyItem(menu, localized("TS_SHOT_CLOCK", "Shot Clock"), QStringLiteral("shotClock"));
    menu->addSeparator();
    addKeyItem(menu, localized("TS_PERIOD", "Period"), QStringLiteral("period"));
}

void LacrosseScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    addTeamItems(submenu, teamKey);
    addTimeOutItems(submenu, teamKey);
    // The penalty keys start with a short team code instead of teamKey, so they do not follow the
    // pattern of the items above.
    addPenaltyItems(submenu, teamKey);
}
