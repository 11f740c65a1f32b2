/*
 * Adds basketball's entries to the data link menus of SportsDocumentCue. Players on court appear
 * twice with unrelated keys: buildTeamMenu lists eight numbered slots with flat keys like
 * homePlayer3Fouls, while addExtraStatsItems lists five players with dotted keys of the statistics
 * feed. The overrides call the base class or its helpers first where they extend a menu, and
 * append after that, so the order of calls is the order on screen.
 */
#include "BasketballScoreboardCue.h"

#include "BasketballData.h"
#include "TSLocalizedString.h"

#include <QMenu>

using namespace TSDataLinkMenu;

SportsDocumentCue::TeamMenuItems BasketballScoreboardCue::teamMenuItems() const
{
    // Unlike a list written from scratch, this keeps the base class's entries and adds to them.
    // The endings match card keys once a team is put in front: Bonus1 is the end of teamOneBonus1.
    TeamMenuItems items = SportsDocumentCue::teamMenuItems();
    items.append({localized("TS_POSSESSION", "Possession"), QStringLiteral("Possession")});
    items.append({localized("TS_FOULS", "Fouls"), QStringLiteral("Fouls")});
    items.append({localized("TS_BONUS1", "Bounus 1"), QStringLiteral("Bonus1")});
    items.append({localized("TS_BONUS2", "Bounus 2"), QStringLiteral("Bonus2")});
    items.append({localized("TS_TIME_OUTS", "Time Outs"), QStringLiteral("TimeOuts")});
    return items;
}

void BasketballScoreboardCue::addClockItems(QMenu* menu)
{
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_TIMEOUT_CLOCK", "Time Out Clock"), QStringLiteral("timeOutClock"));
    addKeyItem(menu, localized("TS_SHOT_CLOCK", "Shot Clock"), QStringLiteral("shotClock"));
    menu->addSeparator();
    // A heading without a submenu serves as a label for the three last-player entries below it.
    // The separator after them ends that section, so the period stands outside it.
    addHeading(menu, QStringLiteral("Data Controller Only"));
    addKeyItem(menu, localized("TS_LAST_PLAYER_NUMBER", "Last Player Number"), QStringLiteral("lastPlayerNumber"));
    addKeyItem(menu, localized("TS_LAST_PLAYER_FOUL", "Last Player Foul"), QStringLiteral("lastPlayerFoul"));
    addKeyItem(menu, localized("TS_LAST_PLAYER_POINTS", "Last Player Points"), QStringLiteral("lastPlayerPoints"));
    menu->addSeparator();
    addKeyItem(menu, localized("TS_PERIOD", "Quarter"), QStringLiteral("period"));
}

void BasketballScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    addTeamItems(submenu, teamKey);
    addTimeOutItems(submenu, teamKey);
    submenu->addSeparator();
    // The label must come directly before the players, since position alone ties them to it.
    addHeading(submenu, QStringLiteral("Data Controller Only"));
    addPlayersOnCourtItems(submenu, teamKey);
}

void BasketballScoreboardCue::addPlayersOnCourtItems(QMenu* menu, const QString& teamKey)
{
    // Each row holds the translation name, the default title and the key ending. Title and ending
    // look alike, but only the title may be translated; the ending has to stay as it is.
    static const char* const counters[][3] = {
        {"TS_NUMBER", "Number", "Number"}, {"TS_FOULS", "Fouls", "Fouls"}, {"TS_POINTS", "Points", "Points"}};
    // Team one's slots are the home players, and any other team key gives guest players. Slot 3 of
    // team one yields homePlayer3Number, homePlayer3Fouls and homePlayer3Points.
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

void BasketballScoreboardCue::addExtraStatsItems(QMenu* statsMenu, const QString& team)
{
    // The ordinals go into the keys and also serve to look up the titles.
    static const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth"};
    statsMenu->addSeparator();
    QMenu* court = newMenu();
    for (const char* ordinal : ordinals)
        addOnCourtPlayerEntry(QString::fromLatin1(ordinal), team, court);
    addHeading(statsMenu, localized("TS_PLAYERS_ON_COURT", "Players on Court"), court);
}

void BasketballScoreboardCue::addOnCourtPlayerEntry(const QString& ordinal, const QString& team, QMenu* menu)
{
    // For the ordinal second this gives the team followed by .second_player_on_court, and each
    // entry adds its field to that.
    const QString base = team + QLatin1Char('.') + ordinal + QStringLiteral("_player_on_court");
    // This calls the function that builds a filled statistics menu. In addExtraStatsItems the same
    // name is a parameter and hides it.
    QMenu* entry = statsMenu(base, BasketballStats::statCategories());
    // Taken before anything is inserted, so it stays the anchor for all three entries: each goes
    // in front of it, which leaves them in the order written, ahead of the statistics. On an empty
    // menu value(0) gives null where indexing would be out of range.
    QAction* first = entry->actions().value(0);
    insertKeyItem(entry, first, QStringLiteral("First Name"), base + QStringLiteral(".first_name"));
    insertKeyItem(entry, first, QStringLiteral("Last Name"), base + QStringLiteral(".last_name"));
    insertKeyItem(entry, first, QStringLiteral("Number"), base + QStringLiteral(".number"));
    addHeading(menu, TSLocalizedString(ordinal, QString(), ordinal), entry);
}
