/*
 * Classifies paths for import and expands dropped items into a flat list of files.
 * ImportFileTypeForPath first asks TSTypeIdentifierForPath what is on disk, then goes by the
 * extension and the static lists, so it can also type a path that names no file.
 * ValidFilesFromImport turns URLs and strings into paths and walks folders recursively, with
 * TSIsFilePackageAtPath deciding which folders count as one document. The walk does not filter by
 * type, so its result can hold files that classify as unknown.
 */
#include "TSImportHelper.h"

#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sys/stat.h>

QString TSImportHelper::mediaFolder()
{
    // Without a settings object the result is a null string, so callers have to expect an empty
    // folder.
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    return settings ? settings->mediaRepositoryPath() : QString();
}

const QStringList& TSImportHelper::textFileTypes()
{
    // Mixes plain extensions, quoted type codes and dotted type identifiers. ImportFileTypeForPath
    // looks up only extensions here, and it relies on having dealt with tiv4, tiv5 and tiv6 before
    // it gets to this list.
    static const QStringList types = {
        QStringLiteral("tiv6"), QStringLiteral("tiv5"), QStringLiteral("tiv4"), QStringLiteral("tiv6x"),
        QStringLiteral("tiv5x"), QStringLiteral("tiv4x"), QStringLiteral("tiv6TemplateBundle"),
        QStringLiteral("tiv5TemplateBundle"), QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("text"),
        QStringLiteral("'text'"), QStringLiteral("plist"), QStringLiteral("tiv"), QStringLiteral("tivx"),
        QStringLiteral("rpp"), QStringLiteral("doc"), QStringLiteral("docx"),
        // The HFS type code 'TEXT' in its type-string form.
        QStringLiteral("'TEXT'"), QStringLiteral("usr"), QStringLiteral("com.apple.rtfd"),
        QStringLiteral("public.plain-text"), QStringLiteral("public.rtf"), QStringLiteral("public.html"),
        QStringLiteral("com.microsoft.word.doc"), QStringLiteral("com.microsoft.word.wordml"),
        QStringLiteral("com.microsoft.word.dot"), QStringLiteral("org.oasis-open.opendocument.text"),
        QStringLiteral("com.apple.traditional-mac-plain-text"), QStringLiteral("org.oasis-open.opendocument.text-template"),
        QStringLiteral("org.openoffice.text"), QStringLiteral("org.openoffice.text-template")};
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

const QStringList& TSImportHelper::videoFileTypes()
{
    static const QStringList types = {QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mp4"),
                                      QStringLiteral("mpg"), QStringLiteral("qt"),  QStringLiteral("dv"),
                                      QStringLiteral("mpeg")};
    return types;
}

const QStringList& TSImportHelper::imageFileTypes()
{
    // Both cases are listed, so an exact comparison finds "JPG" as well as "jpg"; a mixed form
    // such as "Jpg" has to be lowercased first.
    static const QStringList types = {QStringLiteral("BMP"),  QStringLiteral("bmp"),  QStringLiteral("TIFF"),
                                      QStringLiteral("tiff"), QStringLiteral("TIF"),  QStringLiteral("tif"),
                                      QStringLiteral("PNG"),  QStringLiteral("png"),  QStringLiteral("JPEG"),
                                      QStringLiteral("jpeg"), QStringLiteral("JPG"),  QStringLiteral("jpg")};
    return types;
}

const QStringList& TSImportHelper::quartzComposerFileTypes()
{
    static const QStringList types = {QStringLiteral("qtz")};
    return types;
}

const QStringList& TSImportHelper::downloadFileTypes()
{
    static const QStringList types = {QStringLiteral("application/unknown"), QStringLiteral("application/octet-stream"),
                                      QStringLiteral("application/zip"), QStringLiteral("application/x-zip-compressed"),
                                      QStringLiteral("image/jpeg"), QStringLiteral("image/png")};
    return types;
}

QStringList TSImportHelper::videoImageFileTypes() { return videoFileTypes() + imageFileTypes(); }

QStringList TSImportHelper::videoImageAudioFileTypes() { return videoFileTypes() + imageFileTypes() + audioFileTypes(); }

QStringList TSImportHelper::slideImportLabelArray()
{
    QStringList labels;
    // Appends word 1 to word last, each followed by the suffix: ("Verse", 8, ":") gives "Verse 1:"
    // to "Verse 8:".
    auto numbered = [&labels](const QString& word, int last, const QString& suffix) {
        for (int i = 1; i <= last; ++i)
            labels.append(QStringLiteral("%1 %2%3").arg(word).arg(i).arg(suffix));
    };
    // Each word comes bare, numbered, bare with a colon, then numbered with a colon. Chorus and
    // Bridge thus give 1 + 5 + 1 + 5 = 12 labels each, and Verse 1 + 8 + 1 + 8 = 18.
    for (const QString& word : {QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Verse")}) {
        const int last = word == QLatin1String("Verse") ? 8 : 5;
        labels.append(word);
        numbered(word, last, QString());
        labels.append(word + QLatin1Char(':'));
        numbered(word, last, QStringLiteral(":"));
    }
    labels << QStringLiteral("Intro") << QStringLiteral("Pre Chorus") << QStringLiteral("Solo") << QStringLiteral("Refrain")
           << QStringLiteral("Outro") << QStringLiteral("(BRIDGE)") << QStringLiteral("(Chorus)") << QStringLiteral("(Verse)")
           << QStringLiteral("(ENDING)") << QStringLiteral("(PRE-CHORUS)");
    numbered(QStringLiteral("Misc"), 10, QString());
    labels << QStringLiteral("Estribillo") << QStringLiteral("Coro") << QStringLiteral("Misceláneo");
    for (const QString& word : {QStringLiteral("Estribillo"), QStringLiteral("Coro"), QStringLiteral("Misceláneo")})
        numbered(word, 10, QString());
    labels << QStringLiteral("Vers") << QStringLiteral("Andere");
    for (const QString& word : {QStringLiteral("Vers"), QStringLiteral("Andere")})
        numbered(word, 10, QString());
    labels << QStringLiteral("Verso") << QStringLiteral("Diversos");
    for (const QString& word : {QStringLiteral("Verso"), QStringLiteral("Diversos")})
        numbered(word, 10, QString());
    return labels;
}

QString TSImportHelper::preprocessSongSelectUsrFileString(const QString& text, const QString& delimiter)
{
    return preprocessSongSelectUsrFileString(text, delimiter, QVariantMap());
}

QString TSImportHelper::preprocessSongSelectUsrFileString(const QString&, const QString&, const QVariantMap&)
{
    return QStringLiteral("");
}

// ---------------------------------------------------------------- types

bool TSIsFilePackageAtPath(const QString& path)
{
    static const QStringList extensions{QStringLiteral("tivsb"), QStringLiteral("tiv6TemplateBundle"),
                                        QStringLiteral("tiv5TemplateBundle"), QStringLiteral("rtfd"),
                                        QStringLiteral("tiv6pl"), QStringLiteral("app"), QStringLiteral("bundle")};
    const QFileInfo info(path);
    // Both conditions must hold: a plain file named "a.bundle" is no package, and neither is a
    // folder with another extension. The suffix is the part after the last dot.
    return info.isDir() && extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

QString TSTypeIdentifierForPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QString extension = info.suffix();
    if (info.isDir()) {
        // Ordinary folders leave here, so the tests below see only packages; those without an
        // identifier of their own, such as "app" or "tivsb", end as com.apple.package.
        if (!TSIsFilePackageAtPath(path))
            return QStringLiteral("public.folder");
        if (extension.compare(QLatin1String("tiv6pl"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("com.tessmoor.tivora6.playlist.bundle");
        if (extension.compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("com.apple.rtfd");
        return QStringLiteral("com.apple.package");
    }
    // The comparison is exact, so "show.tiv5" gives com.tessmoor.tivora5.document. It comes before
    // the header test, so these files are never opened.
    for (const char* version : {"4", "5", "6"})
        if (extension == QLatin1String("tiv") + QLatin1String(version))
            return QStringLiteral("com.tessmoor.tivora%1.document").arg(QLatin1String(version));
    // A PDF is known by its header, whatever its name.
    QFile file(path);
    // A file that cannot be opened, or is shorter than five bytes, falls through to public.data.
    if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-")
        return QStringLiteral("com.adobe.pdf");
    return QStringLiteral("public.data");
}

// Returns the first kind that matches, so the order of the tests is part of the result. An empty
// identifier means that nothing exists at the path, and then only the name can decide.
int ImportFileTypeForPath(const QString& path)
{
    if (path.startsWith(QLatin1Char('.')))
        return ImportFileTypeUnknown;
    const QString identifier = TSTypeIdentifierForPath(path);
    QString examined = path;
    // A download link with a query names no file: the part before the query.
    if (identifier.isEmpty() && examined.contains(QLatin1Char('?')))
        examined = examined.left(examined.indexOf(QLatin1Char('?')));
    const QString name = examined.section(QLatin1Char('/'), -1);
    // Only the last dot counts, so "a.tar.zip" has the extension "zip". A name without a dot gives
    // an empty extension, which is in none of the lists.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
    const QString lower = extension.toLower();
    // Tries the extension as written, then in lower case: "MP3" is found as "mp3". The exact form
    // is needed for mixed-case entries such as "tiv6TemplateBundle", which the lowercased one
    // cannot match.
    auto listed = [&](const QStringList& types) { return types.contains(extension) || types.contains(lower); };

    // Has to come before the text test, because the text list also holds these three extensions.
    // The extension is compared too, since a path that names no file has no identifier.
    if (identifier == QLatin1String("com.tessmoor.tivora4.document") || extension == QLatin1String("tiv4")
        || identifier == QLatin1String("com.tessmoor.tivora5.document") || extension == QLatin1String("tiv5")
        || identifier == QLatin1String("com.tessmoor.tivora6.document") || extension == QLatin1String("tiv6"))
        return ImportFileTypePresentation;
    // Known by identifier alone, so a playlist is recognised only when its folder exists.
    if (identifier == QLatin1String("com.tessmoor.tivora6.playlist.bundle"))
        return ImportFileTypePlaylist;
    // The header outranks the lists below: an existing "scan.txt" that starts with "%PDF-" is a
    // PDF. The extension covers paths with no file behind them.
    if (identifier == QLatin1String("com.adobe.pdf") || lower == QLatin1String("pdf"))
        return ImportFileTypePDF;
    if (listed(TSImportHelper::textFileTypes()))
        return ImportFileTypeText;
    if (listed(TSImportHelper::audioFileTypes()))
        return ImportFileTypeAudio;
    if (listed(TSImportHelper::imageFileTypes()))
        return ImportFileTypeImage;
    if (listed(TSImportHelper::videoFileTypes()))
        return ImportFileTypeVideo;
    if (listed(TSImportHelper::quartzComposerFileTypes()))
        return ImportFileTypeQuartzComposer;
    if (lower == QLatin1String("ppt") || lower == QLatin1String("pptx"))
        return ImportFileTypePowerPoint;
    if (lower == QLatin1String("key"))
        return ImportFileTypeKeynote;
    if (lower == QLatin1String("zip"))
        return ImportFileTypeZip;
    // The prefix is 16 characters long, so the name needs at least one more after it. A file saved
    // with its query in the name, such as "DownloadSong.cfm?id=7", qualifies.
    if (name.size() > 16 && name.startsWith(QLatin1String("DownloadSong.cfm")))
        return ImportFileTypeSongDownload;
    // Reached only when the name matched nothing above, so an extension on the folder's name takes
    // precedence.
    if (identifier == QLatin1String("public.folder"))
        return ImportFileTypeFolder;
    return ImportFileTypeUnknown;
}

// ---------------------------------------------------------------- expansion

namespace {

// Inode numbers are unique only within one file system, so the device belongs to the identity.
struct FolderIdentity {
    quint64 device;
    quint64 inode;
    bool operator==(const FolderIdentity& other) const { return device == other.device && inode == other.inode; }
};
// QSet finds this by argument-dependent lookup. It must hash the same fields that operator==
// compares, or equal folders could land in different buckets.
size_t qHash(const FolderIdentity& id, size_t seed = 0) { return qHashMulti(seed, id.device, id.inode); }

// Appends to files in the order met and calls itself for the entries of each folder. Only folders
// are remembered in visited: a file passed directly and met again in its folder appears twice.
void appendValidFiles(const QStringList& paths, QStringList& files, QSet<FolderIdentity>& visited)
{
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            qWarning("%s: skipping import: %s does not exist", "ValidFilesFromImport", qPrintable(path));
            continue;
        }
        const QString name = info.fileName();
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
            continue;
        if (!info.isDir() || TSIsFilePackageAtPath(path)) {
            files.append(path);
            continue;
        }
        // A folder is listed once, however it is reached (links to an ancestor).
        struct stat st {};
        // stat follows links, so a link to a folder yields the identity of the folder itself.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            const FolderIdentity id{quint64(st.st_dev), quint64(st.st_ino)};
            if (visited.contains(id))
                continue;
            // Recorded before the entries are walked; otherwise a link back to this folder would
            // recurse without end.
            visited.insert(id);
        }
        QStringList entries;
        const QDir dir(path);
        // Sorting by name keeps the import order repeatable. Hidden and System let dot names and
        // broken links into the listing; the recursive call drops the former silently and logs the
        // latter as missing.
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name))
            entries.append(dir.filePath(entry));
        appendValidFiles(entries, files, visited);
    }
}

} // namespace

QStringList ValidFilesFromImport(const QStringList& paths)
{
    QStringList files;
    // Only the first path is tested, and it cancels the whole import. A "/" further on has an
    // empty file name and is skipped by itself.
    if (!paths.isEmpty() && paths.first() == QLatin1String("/"))
        return files;
    // Shared by all paths of one call, so a folder dropped together with its parent is walked
    // once; the next call starts afresh.
    QSet<FolderIdentity> visited;
    appendValidFiles(paths, files, visited);
    return files;
}

QStringList ValidFilesFromImport(const QList<QVariant>& items)
{
    QStringList paths;
    for (const QVariant& item : items) {
        // URLs that are not local files are dropped without a message. Other values are taken as
        // path text; one that does not convert becomes an empty path, which the walk logs and
        // skips.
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
