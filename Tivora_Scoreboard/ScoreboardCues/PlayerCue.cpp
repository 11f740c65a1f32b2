/*
 * Turns the scoreboard menu into one for player fields. The inherited algorithm runs first with
 * the team submenus suppressed, and the player statistic groups for the current sport mode follow
 * at the end, so the mode has to be set before the menu is built.
 */
#include "PlayerCue.h"

#include <QMenu>

using namespace TSDataLinkMenu;

void PlayerCue::updateElementLabelsForMenu(QMenu* menu)
{
    // The base returns on null by itself, but addPlayerMenus would still run.
    if (!menu)
        return;
    SportsDocumentCue::updateElementLabelsForMenu(menu);
    addPlayerMenus(menu);
}

void PlayerCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    menu->addSeparator();
    addKeyItem(menu, localized("TS_FULL_NAME", "Full Name"), QStringLiteral("name"));
    for (const char* key : {"first_name", "last_name", "number", "position"})
        addKeyItem(menu, keyTitle(QString::fromLatin1(key)), QString::fromLatin1(key));
    addKeyItem(menu, localized("TS_PLAYER_PHOTO", "Player Photo"), QStringLiteral("photo_file_path"));
}

void PlayerCue::addTeamMenu(QMenu*, const QString&, const QString&) {}

void PlayerCue::addPlayerMenus(QMenu* menu) { addPlayerStatGroups(menu, playerStatKeyGroups(sportMode())); }

void PlayerCue::addPlayerStatGroups(QMenu* menu, const StatKeyGroups& groups)
{
    // Unlike statsMenu, this keeps each list's own key order and uses the keys without a "home."
    // or "visitor." prefix.
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QMenu* group = newMenu();
        for (const QString& key : it.value())
            addKeyItem(group, keyTitle(key), key);
        addHeading(menu, it.key(), group);
    }
}
