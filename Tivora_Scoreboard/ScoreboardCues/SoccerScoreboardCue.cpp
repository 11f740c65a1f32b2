/*
 * Extends the shared scoreboard menu with soccer's entries by appending to the base lists. The
 * team builder is not overridden, so the inherited one picks up the longer item list through the
 * virtual call.
 */
#include "SoccerScoreboardCue.h"

#include <QMenu>

using namespace TSDataLinkMenu;

SportsDocumentCue::TeamMenuItems SoccerScoreboardCue::teamMenuItems() const
{
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_SHOTS", "Shots"), QStringLiteral("Shots")});
    items.append({localized("TS_SAVES", "Saves"), QStringLiteral("Saves")});
    // The suffix joins the team key directly, giving "teamOneCornerKick" and "teamTwoCornerKick".
    items.append({localized("TS_CORNER_KICK", "Corner Kick"), QStringLiteral("CornerKick")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    return items;
}

void SoccerScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_EXTRA_TIME", "Extra Time"), QStringLiteral("extraTime"));
    menu->addSeparator();
    addKeyItem(menu, localized("TS_PERIOD", "Period"), QStringLiteral("period"));
}
