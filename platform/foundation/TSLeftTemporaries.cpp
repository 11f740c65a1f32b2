#include "TSLeftTemporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcLeftTemporaries, "foundation.files")

namespace {
// Taken when the library loads, before any save of this run.
const QDateTime leftTemporariesRunStarted = QDateTime::currentDateTimeUtc();

bool isTemporaryLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
} // namespace

bool TSLeftTemporaries::isLeftTemporary(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.size() - 7;
    if (dot < 1 || name.at(dot) != QLatin1Char('.'))
        return false;
    for (qsizetype i = dot + 1; i < name.size(); ++i)
        if (!isTemporaryLetter(name.at(i)))
            return false;
    if (info.isSymLink() || !info.isFile())
        return false;
    const QFileInfo target(info.dir().filePath(name.left(dot)));
    if (target.isSymLink() || !target.isFile())
        return false;
    return info.lastModified().toUTC() < leftTemporariesRunStarted;
}

QStringList TSLeftTemporaries::removeFromFolders(const QStringList& folders)
{
    QStringList removed;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        // Never the working folder or a folder relative to it.
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (seen.contains(clean))
            continue;
        seen.insert(clean);
        const QDir dir(clean);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = dir.filePath(name);
            if (!isLeftTemporary(path))
                continue;
            if (QFile::remove(path)) {
                qCInfo(lcLeftTemporaries, "%s was left by an interrupted save; removed", qPrintable(path));
                removed << path;
            } else {
                qCWarning(lcLeftTemporaries, "%s was left by an interrupted save and could not be removed", qPrintable(path));
            }
        }
    }
    return removed;
}
