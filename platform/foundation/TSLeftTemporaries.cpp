/*
 * Builds the names of a save's temporary files and removes those that an earlier run left behind.
 * temporaryPathFor and isTemporaryName are two sides of one name format built on kMark, so a
 * change to one needs the same change in the other. removeFromFolders lists each folder and asks
 * isLeftTemporary about each file, which checks the name first and then the file's kind and time.
 */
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

const QLatin1StringView kMark(".tivora-save-");

bool isMarkCharacter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }
} // namespace

QString TSLeftTemporaries::temporaryPathFor(const QString& target, const QString& mark)
{
    const QFileInfo info(target);
    QString name = info.fileName();
    const QString suffix = kMark + mark;
    // One byte for the leading dot.
    const qsizetype room = 255 - 1 - QFile::encodeName(suffix).size();
    // The limit is in encoded bytes, but whole characters are cut, two units for a surrogate pair.
    // With a twelve-letter mark the suffix is 25 bytes, which leaves 229 for the name.
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return info.dir().filePath(QLatin1Char('.') + name + suffix);
}

bool TSLeftTemporaries::isTemporaryName(const QString& name)
{
    // Negative for a short name, so the test below returns before at() can go out of range. ".a",
    // the 13 characters of kMark and twelve more make 27, and 27 - 12 - 13 = 2 is the least
    // accepted.
    const qsizetype markAt = name.size() - temporaryMarkLength - kMark.size();
    // A dot, at least one character of the file's name, the mark.
    if (markAt < 2 || name.at(0) != QLatin1Char('.') || QStringView(name).mid(markAt, kMark.size()) != kMark)
        return false;
    for (qsizetype i = markAt + kMark.size(); i < name.size(); ++i)
        if (!isMarkCharacter(name.at(i)))
            return false;
    return true;
}

bool TSLeftTemporaries::isLeftTemporary(const QString& path)
{
    const QFileInfo info(path);
    if (!isTemporaryName(info.fileName()))
        return false;
    // isFile() is also true for a link to a file, hence the separate link test.
    if (info.isSymLink() || !info.isFile())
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
        // Hidden is needed because the temporaries' names begin with a dot.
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
