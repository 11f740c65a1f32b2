/*
 * Assembles the box-score address of one game from its stored texts. The game directory repeats
 * the date already given in the year, month and day segments, so both come from the same fields
 * and cannot disagree.
 */
#include "MLBURLComponent.h"

#include "MLBServiceHosts.h"

#include <QStringList>

QString MLBURLComponent::gameDirectory() const
{
    // The visitor comes before the home club: 2024, 07, 04, visitor "abc", home "xyz" and game 1
    // give gid_2024_07_04_abc_xyz_1.
    return QStringLiteral("gid_") + year + QLatin1Char('_') + month + QLatin1Char('_') + day + QLatin1Char('_')
           + visitorID + QLatin1Char('_') + homeID + QLatin1Char('_') + gameNumber;
}

std::optional<QUrl> MLBURLComponent::boxScoreURL() const
{
    const std::optional<QString> authority = MLBServiceHosts::boxScoreAuthority();
    if (!authority)
        return std::nullopt;
    const QStringList segments = {QStringLiteral("components"),
                                  QStringLiteral("game"),
                                  league,
                                  QStringLiteral("year_") + year,
                                  QStringLiteral("month_") + month,
                                  QStringLiteral("day_") + day,
                                  gameDirectory(),
                                  QStringLiteral("boxscore.xml")};
    QString path;
    for (const QString& segment : segments)
        path += QLatin1Char('/') + MLBServiceHosts::encodeComponent(segment);
    return MLBServiceHosts::httpsURL(*authority, path);
}
