/*
 * Chooses the folder a file dialog opens in and remembers the last one under a key in the user
 * defaults.
 */
#include "TSFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "TSUserDefaults.h"

namespace TSFileDialogs {

QString startDirectory(const QString& key)
{
    if (!key.isEmpty()) {
        QString kept = TSUserDefaults::standardUserDefaults().stringForKey(key);
        // Some keys hold the folder as a file URL.
        if (kept.startsWith(QLatin1String("file:")))
            kept = QUrl(kept).toLocalFile();
        // The remembered folder may have been removed since, so it is checked at each use.
        if (!kept.isEmpty() && QFileInfo(kept).isDir())
            return kept;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString existingDirectoryOr(const QString& folder, const QString& key)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return startDirectory(key);
}

void rememberDirectory(const QString& key, const QString& path)
{
    if (key.isEmpty() || path.isEmpty())
        return;
    const QFileInfo info(path);
    // Anything that is not an existing folder counts as a file, even one not yet written:
    // "/data/a.xml" keeps "/data".
    TSUserDefaults::standardUserDefaults().setObject(info.isDir() ? info.absoluteFilePath() : info.absolutePath(), key);
}

} // namespace TSFileDialogs
