#pragma once

#include "RootData.h"
#include "TeamData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

class TSBundle;

// Helpers shared by the sport families: statistic key lists and menu groups,
// and the copy of imported statistic groups into a statistics record.
namespace SportStatistics {

// "stats." followed by each key.
QStringList statsPaths(const QStringList& keys);

// One menu group: the localization key of its title and its key paths.
struct MenuGroup {
    QString titleKey;
    QStringList paths;
};

// The title of a group from the bundle's default strings table; a missing
// entry gives the key itself.
QString groupTitle(const QString& titleKey, const TSBundle& bundle);

// Stores each group under its localized title, in order; a later group
// replaces an earlier one of the same title.
void addGroups(StatKeyGroups& groups, const QList<MenuGroup>& menu, const TSBundle& bundle);
// Stores each group of more under its title, replacing one of the same title.
void mergeGroups(StatKeyGroups& groups, const StatKeyGroups& more);

// A group's field and the statistic key it fills.
template <class Group>
struct StatCopy {
    std::optional<QString> Group::*field;
    QString key;
};

// Each field of group into its key of target, by the update rule (present,
// not empty and different; nothing is cleared).
template <class Group>
void copyGroup(RootData& target, const Group& group, const QList<StatCopy<Group>>& table)
{
    for (const StatCopy<Group>& row : table)
        target.updateStringValueForKey(row.key, group.*(row.field));
}

template <class Group>
void copyGroup(RootData& target, const std::optional<Group>& group, const QList<StatCopy<Group>>& table)
{
    if (group)
        copyGroup(target, *group, table);
}

// The same, leaving out the keys of skipped.
template <class Group>
void copyGroup(RootData& target, const std::optional<Group>& group, const QList<StatCopy<Group>>& table,
               const QStringList& skipped)
{
    if (!group)
        return;
    for (const StatCopy<Group>& row : table) {
        if (!skipped.contains(row.key))
            target.updateStringValueForKey(row.key, (*group).*(row.field));
    }
}

// The keys of table that group fills with a non-empty value.
template <class Group>
QStringList filledKeys(const std::optional<Group>& group, const QList<StatCopy<Group>>& table)
{
    QStringList keys;
    if (!group)
        return keys;
    for (const StatCopy<Group>& row : table) {
        const std::optional<QString>& value = (*group).*(row.field);
        if (value && !value->isEmpty())
            keys.append(row.key);
    }
    return keys;
}

// Whether a Stat Crew line carries a team-total marker ("TM" as its uniform
// number or code): such a line is the team's total, never a player.
template <class Player>
bool isTeamTotalLine(const Player& player)
{
    const QString marker = QStringLiteral("TM");
    return (player.number && *player.number == marker) || (player.code && *player.code == marker);
}

// Orders on-court lines by uniform number as text, character by character;
// lines without a number come after the numbered ones, in file order.
template <class Line>
void sortByUniformNumber(QList<Line>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (!a->number)
            return false;
        if (!b->number)
            return true;
        return *a->number < *b->number;
    });
}

} // namespace SportStatistics
