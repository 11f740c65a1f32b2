/*
 * Fills the data link menus for baseball by overriding the menu steps of SportsDocumentCue. Each
 * entry pairs a visible title with a data key, and the keys come in two forms: flat ones such as
 * T1I3 or balls, and dotted paths such as currentBatter.name for Live Data. Submenus are filled
 * first and then hung under a heading. No state is kept between calls; a key follows from the
 * arguments and the fixed tables alone.
 */
#include "BaseballScoreboardCue.h"

#include "BaseballData.h"

#include <QMenu>

using namespace TSDataLinkMenu;

QString BaseballScoreboardCue::homeTitle() const { return localized("TS_TOP_INNING", "Top of the Inning"); }

QString BaseballScoreboardCue::visitorTitle() const { return localized("TS_BOTTOM_INNING", "Bottom of the Inning"); }

SportsDocumentCue::TeamMenuItems BaseballScoreboardCue::teamMenuItems() const
{
    // This list stands in for the base class's list instead of extending it. The second text is a
    // key ending without its team: Errors belongs to card keys such as teamOneErrors.
    return {{localized("TS_NAME", "Name"), QStringLiteral("Name")},
            {localized("TS_ATBAT", "At Bat"), QStringLiteral("Possession")},
            {localized("TS_RUNS", "Runs"), QStringLiteral("Runs")},
            {localized("TS_HITS", "Hits"), QStringLiteral("Hits")},
            {localized("TS_ERROR", "Error"), QStringLiteral("Errors")}};
}

void BaseballScoreboardCue::addClockItems(QMenu* menu)
{
    // The base class's clock entries go in first, so the inning and the count follow them.
    SportsDocumentCue::addClockItems(menu);
    addKeyItem(menu, localized("TS_INNING", "Inning"), QStringLiteral("inning"));
    menu->addSeparator();
    addKeyItem(menu, localized("TS_BALLS", "Balls"), QStringLiteral("balls"));
    addKeyItem(menu, localized("TS_STRIKES", "Strikes"), QStringLiteral("strikes"));
    addKeyItem(menu, localized("TS_OUTS", "Outs"), QStringLiteral("outs"));
    addKeyItem(menu, localized("TS_RADAR", "Radar"), QStringLiteral("radar"));
}

void BaseballScoreboardCue::buildTeamMenu(QMenu* submenu, const QString& teamKey)
{
    addTeamItems(submenu, teamKey);
    // Any key other than teamOne is taken as team two. Inning 7 of team one gets the key T1I7, the
    // form the score card uses for its inning scores.
    const QString code = teamKey == QLatin1String("teamOne") ? QStringLiteral("T1I") : QStringLiteral("T2I");
    QMenu* innings = newMenu();
    // The menu offers ten innings per team, although the card's maps run to 25.
    for (int n = 1; n <= 10; ++n)
        addKeyItem(innings, QString::number(n), code + QString::number(n));
    addHeading(submenu, localized("TS_INNING_SCORE", "Inning Score"), innings);
}

// Inning labels belong to no team, so their keys, ILabel1 to ILabel10, carry no team code.
void BaseballScoreboardCue::addSportItems(QMenu* menu)
{
    QMenu* labels = newMenu();
    for (int n = 1; n <= 10; ++n)
        addKeyItem(labels, QString::number(n), QStringLiteral("ILabel") + QString::number(n));
    addHeading(menu, localized("TS_INNING_LABEL", "Inning Label"), labels);
}

// The team argument goes unused: pitcher and batter are those of the game, and their keys have no
// team part.
void BaseballScoreboardCue::addLiveDataHeader(QMenu* liveData, const QString&)
{
    struct Person {
        const char* title;
        const char* prefix;
        // The table stores a function, not the groups themselves, so the statistics keys are
        // fetched each time the menu is built. The lambdas capture nothing, which is what lets
        // them convert to a plain function pointer.
        StatKeyGroups (*groups)();
    };
    static const Person people[] = {{"Current Pitcher", "currentPitcher", [] { return baseballPitchingKeyGroups(); }},
                                    {"Current Batter", "currentBatter", [] { return baseballBattingKeyGroups(); }}};
    for (const Person& person : people) {
        const QString prefix = QString::fromLatin1(person.prefix);
        QMenu* menu = newMenu();
        addKeyItem(menu, QStringLiteral("Full Name"), prefix + QStringLiteral(".name"));
        addKeyItem(menu, QStringLiteral("First Name"), prefix + QStringLiteral(".first_name"));
        addKeyItem(menu, QStringLiteral("Last Name"), prefix + QStringLiteral(".last_name"));
        addKeyItem(menu, QStringLiteral("Number"), prefix + QStringLiteral(".number"));
        // The four personal entries stay directly in the person's menu, and the statistics follow
        // below in one submenu per group.
        addPrefixedStatGroups(menu, prefix, person.groups());
        addHeading(liveData, QString::fromLatin1(person.title), menu);
    }
}

void BaseballScoreboardCue::addPrefixedStatGroups(QMenu* menu, const QString& prefix, const StatKeyGroups& groups)
{
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QMenu* group = newMenu();
        for (const QString& key : it.value())
            addStatItem(key, group, prefix);
        addHeading(menu, it.key(), group);
    }
}

void BaseballScoreboardCue::addExtraStatsItems(QMenu* statsMenu, const QString& team)
{
    // These words are part of the data keys as well as the source of the titles, so changing one
    // changes the key it produces.
    static const char* const slotWords[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth"};
    static const char* const fields[][2] = {{"Full Name", "name"}, {"First Name", "first_name"}, {"Last Name", "last_name"},
                                            {"Number", "number"}, {"Position", "position"}};
    statsMenu->addSeparator();
    QMenu* order = newMenu();
    for (const char* slot : slotWords) {
        const QString word = QString::fromLatin1(slot);
        // The slot comes before the field: the third batter's position is the team followed by
        // .battingOrder.third.position.
        const QString base = team + QStringLiteral(".battingOrder.") + word + QLatin1Char('.');
        QMenu* player = newMenu();
        for (const auto& field : fields)
            addKeyItem(player, QString::fromLatin1(field[0]), base + QLatin1String(field[1]));
        // The slot word is both the name looked up for translation and the default title.
        addHeading(order, localized(slot, slot), player);
    }
    addHeading(statsMenu, localized("TS_BATTING_ORDER", "Batting Order"), order);
}
