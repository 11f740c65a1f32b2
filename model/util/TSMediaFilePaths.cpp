/*
 * Finds a media file whose stored path may come from another computer. ResolveMediaFilePath
 * accepts an existing path as it is; otherwise it normalises the path and looks for ever shorter
 * tails of it in each candidate folder. The configured folders are shared state behind searchMutex
 * and are handed out as copies, so no lock is held during the disk search.
 */
#include "TSMediaFilePaths.h"

#include "TSUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex searchMutex;
QStringList& searchFolders()
{
    static QStringList folders;
    return folders;
}

QString expandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) keeps the slash. Forms such as "~name" are returned unchanged.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString normaliseForeignPath(QString path)
{
    if (path.contains(QLatin1Char('\\'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // "C:\Media\a.jpg" becomes "/Media/a.jpg". Paths without a backslash keep their colons.
        const qsizetype colon = path.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            path = path.mid(colon + 1);
    }
    // One replacement can leave new pairs: "a////b" becomes "a//b" first, then "a/b".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

} // namespace

void TSSetMediaSearchFolders(const QStringList& folders)
{
    QMutexLocker lock(&searchMutex);
    searchFolders() = folders;
}

QStringList TSMediaSearchFolders()
{
    QMutexLocker lock(&searchMutex);
    return searchFolders();
}

QString TSTemplateImagesFolder()
{
    const QString support = TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TivAppSupport"));
    if (support.isEmpty())
        return QString();
    return QDir::cleanPath(expandTilde(support) + QStringLiteral("/Template Images"));
}

QString ResolveMediaFilePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const QString normalised = normaliseForeignPath(path);
    const QStringList components = normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return QString();
    QStringList folders = TSMediaSearchFolders();
    const QString templates = TSTemplateImagesFolder();
    if (!templates.isEmpty())
        folders << templates;
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tivora-scoreboard");
    // Folder order outranks tail length: a bare file name found in an earlier folder beats a
    // longer match in a later one.
    for (const QString& folder : folders) {
        // Nothing below a folder that is not there is a file.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // The longest trailing part that exists wins; ".." never climbs out.
        for (qsizetype n = components.size(); n >= 1; --n) {
            // "/Media/a/b.jpg" is tried as "Media/a/b.jpg", then "a/b.jpg", then "b.jpg".
            const QStringList tail = components.mid(components.size() - n);
            if (tail.contains(QLatin1String("..")))
                continue;
            const QString candidate = QDir(folder).filePath(tail.join(QLatin1Char('/')));
            if (QFileInfo(candidate).isFile())
                return QDir::cleanPath(candidate);
        }
    }
    return QString();
}
