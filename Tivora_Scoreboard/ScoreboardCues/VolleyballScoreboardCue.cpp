/*
 * Extends the base scoreboard menus for volleyball and adds two groups for the eight players on
 * court. buildTeamMenu leads to the group with flat keys such as homePlayer1Kills,
 * addExtraStatsItems to the one with dotted paths ending in first_player_on_court.number. The two
 * key forms are built apart, so a change to one does not reach the other.
 */
#include "VolleyballScoreboardCue.h"

#include "TSLocalizedString.h"
#include "VolleyballData.h"

#include <QMenu>

using namespace TSDataLinkMenu;

SportsDocumentCue::TeamMenuItems VolleyballScoreboardCue::teamMenuItems() const
{
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_GAMES_WON", "Games Won"), QStringLiteral("GamesWon")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    items.append({localized("TS_POSSESSION", "Possession"), QStringLiteral("Possession")});
    return items;
}

void VolleyballScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_TIMEOUT_CLOCK", "Time Out Clock"), QStringLiteral("timeOutClock"));
    menu->addSeparator();
    // The set is bound to the key "period"; only the label speaks of a set.
    addKeyItem(menu, localized("TS_CURRENT_SET", "Current Set"), QStringLiteral("period"));
}

void VolleyballScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    addTeamItems(submenu, teamKey);
    addSetScoreItems(submenu, teamKey);
    addTimeOutItems(submenu, teamKey);
    submenu->addSeparator();
    addHeading(submenu, QStringLiteral("Data Controller Only"));
    addPlayersOnCourtItems(submenu, teamKey);
}

void VolleyballScoreboardCue::addPlayersOnCourtItems(QMenu* menu, const QString& teamKey)
{
    // Each row holds the localization key, the English text and the key suffix. The third column
    // becomes part of the data key, so it is not interchangeable with the second: "User Def 1" is
    // shown, UserDefine1 is bound.
    static const char* const counters[][3] = {{"TS_NUMBER", "Number", "Number"},     {"TS_KILLS", "Kills", "Kills"},
                                              {"TS_DIGS", "Digs", "Digs"},           {"TS_ACES", "Aces", "Aces"},
                                              {"TS_USERDEF1", "User Def 1", "UserDefine1"},
                                              {"TS_USERDEF2", "User Def 2", "UserDefine2"}};
    // Any teamKey other than "teamOne" selects the guest prefix. With "teamOne", n = 3 and the
    // Digs row, the key becomes homePlayer3Digs.
    const QString prefix = teamKey == QLatin1String("teamOne") ? QStringLiteral("homePlayer") : QStringLiteral("guestPlayer");
    const QString player = localized("TS_PLAYER", "Player");
    QMenu* court = newMenu();
    for (int n = 1; n <= 8; ++n) {
        QMenu* slot = newMenu();
        for (const auto& counter : counters)
            addKeyItem(slot, localized(counter[0], counter[1]), prefix + QString::number(n) + QLatin1String(counter[2]));
        addHeading(court, player + QLatin1Char(' ') + QString::number(n), slot);
    }
    addHeading(menu, localized("TS_PLAYERS_ON_COURT", "Players on Court"), court);
}

void VolleyballScoreboardCue::addExtraStatsItems(QMenu* statsMenu, const QString& team)
{
    // These words end up in the data paths as well as in the titles, so their spelling matters;
    // their order is the order of the submenus.
    static const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};
    statsMenu->addSeparator();
    QMenu* court = newMenu();
    for (const char* ordinal : ordinals)
        addOnCourtPlayerEntry(QString::fromLatin1(ordinal), team, court);
    addHeading(statsMenu, localized("TS_PLAYERS_ON_COURT", "Players on Court"), court);
}

void VolleyballScoreboardCue::addOnCourtPlayerEntry(const QString& ordinal, const QString& team, QMenu* menu)
{
    const QString base = team + QLatin1Char('.') + ordinal + QStringLiteral("_player_on_court");
    QMenu* entry = statsMenu(base, volleyballPlayerStatKeyGroups());
    // The action that is first before the inserts stays the anchor for all three, so they land
    // above the stat groups as First Name, Last Name, Number. On an empty menu value(0) gives
    // null.
    QAction* first = entry->actions().value(0);
    insertKeyItem(entry, first, QStringLiteral("First Name"), base + QStringLiteral(".first_name"));
    insertKeyItem(entry, first, QStringLiteral("Last Name"), base + QStringLiteral(".last_name"));
    insertKeyItem(entry, first, QStringLiteral("Number"), base + QStringLiteral(".number"));
    addHeading(menu, TSLocalizedString(ordinal, QString(), ordinal), entry);
}
