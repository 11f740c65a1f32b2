/*
 * Makes usable and free file names, walks folders, shows a file in the desktop's file browser,
 * moves items and hashes contents. The functions that number names share two helpers that split a
 * name at its last dot. A reveal first checks that the file exists, then goes to the replacement
 * function if one is set, else to the session bus, else to opening the folder. A move tries a
 * single kernel rename and falls back to copy and remove for certain errors. The replacement
 * function is the state that lasts between calls.
 */
#include "TSFileUtilities.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusMessage>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "TSAtomicFile.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSURLOpener.h"

Q_LOGGING_CATEGORY(lcFileUtilities, "model.files")

namespace {

QString stem(const QString& fileName)
{
    // A dot in first place does not start an extension: ".profile" is all stem, while "take.1.mov"
    // splits into "take.1" and "mov".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString extension(const QString& fileName)
{
    // This must use the same dot test as stem, or a name put together from both would lose or
    // repeat a piece.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

void listFiles(const QString& folder, QSet<QString>& visited, QStringList& files)
{
    const QString expanded = TSPaths::expandTildeInPath(folder);
    // The canonical path resolves links, so a folder has one key however it is reached. It is
    // empty for a missing folder or a broken link.
    const QString canonical = QFileInfo(expanded).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    // Recorded before going deeper: a link inside the folder that points back to it finds the key
    // and ends the recursion.
    visited.insert(canonical);
    // QDir::System makes the listing include broken links; they are not folders, so they end up in
    // files.
    const QStringList names = QDir(expanded).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Name);
    // Paths are built on the folder as the caller wrote it. The expanded form serves disk access
    // only, so each result begins with the caller's own text.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('~')))
            continue;
        const QString path = prefix + name;
        // isDir follows links, so a linked folder is entered like a real one.
        if (QFileInfo(TSPaths::expandTildeInPath(path)).isDir())
            listFiles(path, visited, files);
        else
            files.append(path);
    }
}

} // namespace

QString SafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Untitled");
    QString safe = name;
    // "Take 1:2/3" becomes "Take 1-2-3". A CR LF pair inside the name becomes two spaces.
    safe.replace(QLatin1Char(':'), QLatin1Char('-'));
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    safe.replace(QLatin1Char('\r'), QLatin1Char(' '));
    safe.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimming comes before the dot test so that " .notes" loses both the space and the dot.
    safe = safe.trimmed();
    if (safe.size() > 1 && safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe;
}

QString UniqueFilePath(const QString& path)
{
    // The answer holds for the moment of the check; no file is created to reserve the name.
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString name = stem(info.fileName());
    const QString ext = extension(info.fileName());
    // With "take.mov" and "take-1.mov" present, the second round returns "take-2.mov". A name
    // without an extension gets no trailing dot.
    for (qint64 n = 1;; ++n) {
        QString candidate = folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(n);
        if (!ext.isEmpty())
            candidate += QLatin1Char('.') + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString UniqueFileNameInDirectory(const QString& name, const QString& folder)
{
    if (name.isEmpty() || folder.isEmpty())
        return name;
    // The folder is read once and the candidates are tested against that set, so the search costs
    // no disk access per number. Hidden entries count as taken, and names compare
    // case-sensitively.
    const QStringList entries = QDir(TSPaths::expandTildeInPath(folder))
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const QSet<QString> present(entries.cbegin(), entries.cend());
    if (!present.contains(name))
        return name;
    const QString base = stem(name);
    const QString ext = extension(name);
    for (qint64 n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + ext;
        if (!present.contains(candidate))
            return candidate;
    }
}

QString FileNameWithoutCounterSuffix(const QString& name)
{
    static const QRegularExpression counter(QStringLiteral("\\-[0-9]+\\.[a-z0-9]{3}"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype last = -1;
    // Keeps the start of the last match, so earlier counters in the name stay.
    for (auto it = counter.globalMatch(name); it.hasNext();)
        last = it.next().capturedStart();
    if (last < 0)
        return name;
    // For "Clip-12.MOV" the match starts at 4, giving "Clip", a dot and "MOV". The extension comes
    // from the full name and keeps its case.
    return name.left(last) + QLatin1Char('.') + extension(name);
}

QStringList FilesInDirectoryRecursively(const QString& folder)
{
    QStringList files;
    // The set lives for one call, so a later listing starts afresh.
    QSet<QString> visited;
    if (!folder.isEmpty())
        listFiles(folder, visited, files);
    return files;
}

namespace {
std::function<bool(const QString&)>& fileRevealer()
{
    // The setter and the reveal share this one object. It is built on first use, which avoids any
    // dependence on initialisation order, and stays empty until set.
    static std::function<bool(const QString&)> revealer;
    return revealer;
}
} // namespace

bool RevealFileInFinder(const QString& rawPath, QWidget* parent)
{
    if (rawPath.isEmpty())
        return false;
    const QString path = QDir::cleanPath(TSPaths::expandTildeInPath(rawPath));
    const QFileInfo info(path);
    if (!info.exists()) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        QString format = TSLocalizedString(QStringLiteral("TS_FILE_NOT_LOCATED_GENERIC"), QString(),
                                           QStringLiteral("The file \u201c%@\u201d could not be located."));
        // The name goes in by plain text replacement, so a percent sign in it is not read as a
        // format.
        box.setText(format.replace(QStringLiteral("%@"), info.fileName()));
        box.setInformativeText(path);
        box.addButton(TSLocalizedString(QStringLiteral("TS_OK"), QString(), QStringLiteral("OK")), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    // Tested after the existence check, so a missing file brings up the alert even with a
    // replacement set. The replacement gets the cleaned path, and its result is returned.
    if (fileRevealer())
        return fileRevealer()(path);
    const QString folderPath = info.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcFileUtilities, "No session bus to show %s: opening its folder", qPrintable(path));
        TSURLOpener::open(QUrl::fromLocalFile(folderPath), parent);
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not paths, and a startup id, which is left empty.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Asynchronous: a file browser that does not answer never blocks the
    // operator; where none answers, the folder that holds the item opens.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000), QCoreApplication::instance());
    // The reply can take up to 3000 ms, and the widget may be destroyed by then; QPointer turns
    // null instead of dangling.
    QPointer<QWidget> asked(parent);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folderPath, asked] {
        // The watcher is still emitting its signal here, so it is deleted from the event loop, not
        // at once.
        watcher->deleteLater();
        if (watcher->isError()) {
            qCInfo(lcFileUtilities, "No file browser answered: opening %s", qPrintable(folderPath));
            TSURLOpener::open(QUrl::fromLocalFile(folderPath), asked);
        }
    });
    // True means the request was sent. The outcome comes later and is handled in the lambda.
    return true;
}

void TSSetFileManagerRevealer(std::function<bool(const QString&)> revealer) { fileRevealer() = std::move(revealer); }

QString CopyrightYearString() { return QStringLiteral("2023"); }

bool TSRenamePath(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the existence check and the move one step in the kernel, so an item
    // created at the destination in between is not overwritten. A plain rename would replace it.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Saved at once, because later calls, logging included, may change errno.
    const int error = errno;
    if (error == EEXIST) {
        qCInfo(lcFileUtilities, "not moved onto an existing item: %s", qPrintable(to));
        return false;
    }
    if (error == EXDEV || error == ENOSYS || error == EINVAL) {
        // Another file system (or no renameat2): copy and remove; QFile
        // refuses an existing destination too.
        if (QFileInfo::exists(to))
            return false;
        if (!QFileInfo(from).isFile())
            return QFile::rename(from, to);
        // A file is copied through the checked writer: a full disk leaves
        // nothing half-copied, and the source stays where it was.
        QString reason;
        if (!TSAtomicFile::replaceWithCopy(from, to, &reason)) {
            qCInfo(lcFileUtilities, "could not move %s: %s", qPrintable(from), qPrintable(reason));
            return false;
        }
        // The source goes only after the copy has succeeded. If removal fails the destination is
        // still complete, so the result is true and both items exist.
        if (!QFile::remove(from))
            qCInfo(lcFileUtilities, "moved %s, but the original could not be removed", qPrintable(from));
        return true;
    }
    qCInfo(lcFileUtilities, "could not move %s: %s", qPrintable(from), std::strerror(error));
    return false;
}

std::optional<QDateTime> TSFileModificationDate(const QString& path)
{
    const QFileInfo info(path);
    // A broken link fails exists() but passes isSymLink(), so it is left to the date check below.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString TSFileHash::md5HashOfFileAtPath(const QString& path) { return hashOfFileAtPath(path, QCryptographicHash::Md5); }
QString TSFileHash::sha1HashOfFileAtPath(const QString& path) { return hashOfFileAtPath(path, QCryptographicHash::Sha1); }
QString TSFileHash::sha512HashOfFileAtPath(const QString& path)
{
    return hashOfFileAtPath(path, QCryptographicHash::Sha512);
}

QString TSFileHash::hashOfFileAtPath(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    // An empty path, a folder and a file that won't open all give the null string.
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(algorithm);
    char buffer[chunkSize];
    for (;;) {
        // A 5000-byte file arrives as 4096 bytes, then 904, then 0 for the end. A negative count
        // is an error and drops the digest, so part of a file never passes for the whole.
        const qint64 read = file.read(buffer, chunkSize);
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer, read));
    }
    // An empty file is not a failure: it gives the digest of zero bytes, a string of normal
    // length.
    return QString::fromLatin1(hash.result().toHex());
}
