/*
 * Sorts files by extension into import types and flattens dropped or picked items into a list of
 * files. The two jobs are independent: the list is built without looking at the media types, so a
 * caller that wants only known media has to check each result with ImportFileTypeForPath.
 */
#include "TSImportHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

const QStringList& TSImportHelper::videoFileTypes()
{
    static const QStringList types = {QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mp4"),
                                      QStringLiteral("mpg"), QStringLiteral("qt"),  QStringLiteral("dv"),
                                      QStringLiteral("mpeg")};
    return types;
}

const QStringList& TSImportHelper::imageFileTypes()
{
    static const QStringList types = {QStringLiteral("BMP"),  QStringLiteral("bmp"),  QStringLiteral("TIFF"),
                                      QStringLiteral("tiff"), QStringLiteral("TIF"),  QStringLiteral("tif"),
                                      QStringLiteral("PNG"),  QStringLiteral("png"),  QStringLiteral("JPEG"),
                                      QStringLiteral("jpeg"), QStringLiteral("JPG"),  QStringLiteral("jpg")};
    return types;
}

const QStringList& TSImportHelper::audioFileTypes()
{
    static const QStringList types = {QStringLiteral("caf"), QStringLiteral("aac"),  QStringLiteral("aif"),
                                      QStringLiteral("aifc"), QStringLiteral("aiff"), QStringLiteral("iff"),
                                      QStringLiteral("m4a"), QStringLiteral("mid"),  QStringLiteral("midi"),
                                      QStringLiteral("mp3"), QStringLiteral("mpa"),  QStringLiteral("wav"),
                                      QStringLiteral("m4p")};
    return types;
}

const QStringList& TSImportHelper::videoImageAudioFileTypes()
{
    // Joined once, on the first call; the three source lists do not change afterwards.
    static const QStringList types = videoFileTypes() + imageFileTypes() + audioFileTypes();
    return types;
}

int ImportFileTypeForPath(const QString& path)
{
    // Only the part after the last dot counts, and the file need not exist: "clip.final.MOV" gives
    // "mov" and so 4. A name without an extension is unknown.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return TSImportFileTypeUnknown;
    auto contains = [&](const QStringList& types) { return types.contains(extension, Qt::CaseInsensitive); };
    if (contains(TSImportHelper::imageFileTypes()))
        return TSImportFileTypeImage;
    if (contains(TSImportHelper::videoFileTypes()))
        return TSImportFileTypeVideo;
    if (contains(TSImportHelper::audioFileTypes()))
        return TSImportFileTypeAudio;
    if (extension == QLatin1String("pdf"))
        return TSImportFileTypePDF;
    return TSImportFileTypeUnknown;
}

namespace {

// Folders the program treats as one document.
bool isFilePackage(const QFileInfo& info)
{
    static const QStringList extensions{QStringLiteral("tivsb"), QStringLiteral("tiv6TemplateBundle"),
                                        QStringLiteral("tiv6pl"), QStringLiteral("app"), QStringLiteral("bundle")};
    return extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

// Appends to files in the order met and keeps duplicates: a folder given together with a file
// inside it lists that file twice. Depth is 0 for the paths of the caller and grows by one per
// folder level.
void appendValidFiles(const QStringList& paths, QStringList& files, int depth)
{
    // A folder loop through links ends here.
    if (depth > 64)
        return;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            qWarning("%s: skipping import: %s does not exist", "ValidFilesFromImport", qPrintable(path));
            continue;
        }
        const QString name = info.fileName();
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
            continue;
        // A package is a folder on disk, so it has to be caught here, before the descent, or its
        // inner files would be imported one by one.
        if (!info.isDir() || isFilePackage(info)) {
            files.append(path);
            continue;
        }
        QStringList entries;
        const QDir dir(path);
        // Files and folders are sorted together by name, which makes the result repeatable. Hidden
        // entries are listed too, but the name test above drops them in the recursive call.
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name))
            entries.append(dir.filePath(entry));
        appendValidFiles(entries, files, depth + 1);
    }
}

} // namespace

QStringList ValidFilesFromImport(const QStringList& paths)
{
    QStringList files;
    // A leading "/" cancels the whole request before any scan of the disk begins. Further down the
    // list "/" has an empty file name, so appendValidFiles skips just that entry.
    if (!paths.isEmpty() && paths.first() == QLatin1String("/"))
        return files;
    appendValidFiles(paths, files, 0);
    return files;
}

QStringList ValidFilesFromImport(const QList<QVariant>& items)
{
    QStringList paths;
    // URLs that are not local files are dropped silently. A value that does not convert to text
    // becomes an empty path, which appendValidFiles reports as missing and skips.
    for (const QVariant& item : items) {
        if (item.typeId() == QMetaType::QUrl) {
            const QUrl url = item.toUrl();
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        } else {
            paths.append(item.toString());
        }
    }
    return ValidFilesFromImport(paths);
}
