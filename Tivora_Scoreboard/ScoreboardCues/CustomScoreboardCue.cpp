/*
 * Builds the data link menu of a custom sport, whose controls are known only to its screen.
 * updateElementLabelsForMenu empties the menu and rebuilds it from what the CustomMenuDataSource
 * reports at that moment, so it has to run again after the controls change. Team keys begin with a
 * panel's tag and game keys with a group number, each followed by an underscore.
 */
#include "CustomScoreboardCue.h"

#include <QAction>
#include <QMenu>
#include <QObject>

CustomMenuDataSource* CustomScoreboardCue::customMenuDataSource() const
{
    // The interface pointer cannot tell whether its screen still exists, so the object pointer
    // kept beside it decides. Callers have to expect null.
    return m_dataSourceObject ? m_dataSource : nullptr;
}

void CustomScoreboardCue::setCustomMenuDataSource(CustomMenuDataSource* dataSource)
{
    // The cast reaches the QObject side of the same screen. A source that is no QObject has no
    // lifetime to follow and is stored as null, as is a null argument.
    auto* object = dynamic_cast<QObject*>(dataSource);
    m_dataSource = object ? dataSource : nullptr;
    m_dataSourceObject = object;
}

SportsDocumentCue::TeamMenuItems CustomScoreboardCue::teamMenuItems() const
{
    // The name entry is there even without a source; the screen's own controls come after it.
    TeamMenuItems items{{localized("TS_NAME", "Name"), QStringLiteral("name")}};
    if (CustomMenuDataSource* source = customMenuDataSource())
        items += source->teamControlTitlesAndKeys();
    return items;
}

// The base class's clock entries are left out on purpose of the override: it does not call the
// base, so time of day is the only one.
void CustomScoreboardCue::addClockItems(QMenu* menu)
{
    TSDataLinkMenu::addKeyItem(menu, localized("TS_TIME_OF_DAY", "Time of Day"), QStringLiteral("systemClock"));
}

// The empty body keeps Live Data entries out of a custom sport's menu.
void CustomScoreboardCue::addLiveDataMenu(TSSportMode, QMenu*) {}

// Needs a data source, which updateElementLabelsForMenu has made sure of before calling. Every
// group lists the same controls, and only the number in front of the key differs.
void CustomScoreboardCue::addGroupMenu(QMenu* menu, const QString& title, qint64 group)
{
    QMenu* submenu = newMenu();
    const QString prefix = QString::number(group) + QLatin1Char('_');
    const auto controls = customMenuDataSource()->gameMenuControls();
    for (const CustomMenuControl& control : controls.value_or(QList<CustomMenuControl>())) {
        // A possession control has two sides and needs an entry for each. With the key poss in
        // group 2, they are 2_poss[0] for the left and 2_poss[1] for the right.
        if (control.controlType == 1) {
            QAction* left = TSDataLinkMenu::addKeyItem(submenu, QStringLiteral("< ") + control.title,
                                                       prefix + control.key + QStringLiteral("[0]"));
            QAction* right = TSDataLinkMenu::addKeyItem(submenu, control.title + QStringLiteral(" >"),
                                                        prefix + control.key + QStringLiteral("[1]"));
            left->setProperty("indentationLevel", 1);
            right->setProperty("indentationLevel", 1);
        } else {
            TSDataLinkMenu::addKeyItem(submenu, control.title, prefix + control.key);
        }
    }
    TSDataLinkMenu::addHeading(menu, title, submenu);
}

void CustomScoreboardCue::updateElementLabelsForMenu(QMenu* menu)
{
    if (!menu)
        return;
    TSDataLinkMenu::clear(menu);
    TSDataLinkMenu::addHeading(menu, localized("TS_DATA_LINK", "Data Link"));
    TSDataLinkMenu::addKeyItem(menu, localized("TS_NONE", "None"), QStringLiteral(""));
    addClockItems(menu);
    menu->addSeparator();
    CustomMenuDataSource* source = customMenuDataSource();
    // The fixed entries are already in place, so without a screen the menu is short but usable.
    if (!source)
        return;
    const qint64 teams = source->teamViewCount();
    for (qint64 i = 0; i < teams; ++i) {
        const std::optional<qint64> tag = source->teamViewTag(i);
        // A panel without a tag gets no submenu. Title and keys use the tag, not the index, so
        // skipping one does not renumber the others.
        if (!tag)
            continue;
        QMenu* submenu = newMenu();
        buildTeamMenu(submenu, QString::number(*tag) + QLatin1Char('_'));
        TSDataLinkMenu::addHeading(menu, localized("TS_TEAM", "Team") + QLatin1Char(' ') + QString::number(*tag),
                                   submenu);
    }
    menu->addSeparator();
    const qint64 groups = source->gameGroupCount().first;
    const QString gameControls = QStringLiteral("Game Controls");
    // Ungrouped controls form a single submenu with the prefix 1_, however many groups are
    // counted; a count of 0 adds nothing.
    if (!source->isGrouped()) {
        if (groups < 1)
            return;
        addGroupMenu(menu, gameControls, 1);
        return;
    }
    // With grouping on, the title is a plain label and each group gets its own submenu: a count of
    // 3 gives Group 1 to Group 3 with prefixes 1_ to 3_.
    TSDataLinkMenu::addHeading(menu, gameControls);
    for (qint64 g = 1; g <= groups; ++g)
        addGroupMenu(menu, QStringLiteral("Group ") + QString::number(g), g);
}
