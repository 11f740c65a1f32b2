/*
 * Locates the resources folder, resolves file names inside it and answers text lookups from the
 * strings tables kept there. The main bundle picks its folder once, on the first call of
 * mainBundle(). A lookup finds its table through pathForResource(), parses it on first use and
 * then answers from a cache, whose mutex lets const lookups come from several threads.
 */
#include "TSBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

#include "TSLocalizedString.h"

Q_LOGGING_CATEGORY(lcBundle, "foundation.bundle")

struct TSBundle::Tables {
    // Guards loaded. It is held while a table is read and parsed, so two threads never parse the
    // same table at once.
    std::mutex mutex;
    // Table name to its keys and texts. A table with no readable file is kept as an empty entry.
    QHash<QString, QHash<QString, QString>> loaded;
};

namespace {

QString executableFolder()
{
    // applicationDirPath() needs the application object; before one exists the process's own /proc
    // link gives the same folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// A name inside the resources folder: no absolute paths, no way up.
bool isSafeRelative(const QString& path)
{
    // Empty passes because the subdirectory is optional; pathForResource() refuses an empty name
    // itself.
    if (path.isEmpty())
        return true;
    if (QDir::isAbsolutePath(path))
        return false;
    // Whole path parts are compared, so "a/../b" is refused while "notes..txt" passes.
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

} // namespace

TSBundle::TSBundle(const QString& resourcePath)
    : m_resourcePath(QDir::cleanPath(resourcePath)), m_tables(std::make_unique<Tables>())
{
}

TSBundle::~TSBundle() = default;

TSBundle& TSBundle::mainBundle()
{
    static TSBundle bundle(locateResourcePath());
    return bundle;
}

QString TSBundle::locateResourcePath()
{
    return locateResourcePath(executableFolder());
}

QString TSBundle::locateResourcePath(const QString& executableFolder)
{
    // The override is taken as given, without a check that the folder exists.
    const QString override = qEnvironmentVariable("TS_RESOURCE_DIR");
    if (!override.isEmpty())
        return QDir(override).absolutePath();
    const QDir bin(executableFolder);
    const QString installed = bin.absoluteFilePath(QStringLiteral("../share/tivora-scoreboard"));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    // The build tree: <build>/bin/<program> beside <build>/share, a link to resources/.
    if (QFileInfo::exists(bin.absoluteFilePath(QStringLiteral("../CMakeCache.txt"))))
        return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share")));
    // A path is returned even so: file lookups then give empty strings and text lookups fall back
    // to their defaults.
    qCWarning(lcBundle) << "no resources folder found beside" << bin.absolutePath();
    return QDir::cleanPath(installed);
}

QString TSBundle::pathForResource(const QString& name, const QString& extension, const QString& subdirectory) const
{
    // The extension is appended after the name was checked, so a slash in it could otherwise lead
    // out of the folder.
    if (name.isEmpty() || !isSafeRelative(name) || !isSafeRelative(subdirectory) || extension.contains(QLatin1Char('/')))
        return QString();
    QString file = name;
    if (!extension.isEmpty())
        file += QLatin1Char('.') + extension;
    const QString path = QDir(m_resourcePath).filePath(subdirectory.isEmpty() ? file : subdirectory + QLatin1Char('/') + file);
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

std::optional<QString> TSBundle::lookupLocalizedString(const QString& key, const QString& table) const
{
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    std::lock_guard lock(m_tables->mutex);
    auto it = m_tables->loaded.find(name);
    if (it == m_tables->loaded.end()) {
        QHash<QString, QString> entries;
        const QString path = pathForResource(name, QStringLiteral("strings"), QStringLiteral("strings"));
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                QString error;
                entries = TSParseStringsTable(file.readAll(), &error);
                if (!error.isEmpty())
                    qCWarning(lcBundle).noquote() << path + QLatin1Char(':') << error;
            } else {
                qCWarning(lcBundle).noquote() << "cannot read" << path << file.errorString();
            }
        }
        // Stored even when nothing was loaded, so a missing or unreadable table is tried once and
        // a file added later is not seen.
        it = m_tables->loaded.insert(name, entries);
    }
    auto entry = it->constFind(key);
    if (entry == it->constEnd())
        return std::nullopt;
    return entry.value();
}

QString TSBundle::localizedStringForKey(const QString& key, const QString& value, const QString& table) const
{
    // Only a missing key falls back; a key whose text is empty returns that empty text.
    if (std::optional<QString> found = lookupLocalizedString(key, table))
        return *found;
    return value.isEmpty() ? key : value;
}
