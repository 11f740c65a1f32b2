/*
 * Builds statistic key paths and fills the title-to-paths maps that menus use.
 */
#include "SportStatistics.h"

#include "TSBundle.h"

namespace SportStatistics {

QStringList statsPaths(const QStringList& keys)
{
    QStringList paths;
    paths.reserve(keys.size());
    for (const QString& key : keys)
        paths.append(QStringLiteral("stats.") + key);
    return paths;
}

QString groupTitle(const QString& titleKey, const TSBundle& bundle)
{
    return bundle.localizedStringForKey(titleKey);
}

// Groups are stored under the translated title, so two title keys with the same translation end up
// as one entry holding the later paths.
void addGroups(StatKeyGroups& groups, const QList<MenuGroup>& menu, const TSBundle& bundle)
{
    for (const MenuGroup& group : menu)
        groups.insert(groupTitle(group.titleKey, bundle), group.paths);
}

void mergeGroups(StatKeyGroups& groups, const StatKeyGroups& more)
{
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        groups.insert(it.key(), it.value());
}

} // namespace SportStatistics
