/*
 * Builds the program's folder paths from the XDG variables and the home folder, and translates
 * between them and the original layout. One table, folderMappings(), serves both directions:
 * expandTildeInPath() looks a path up by its original side, abbreviateWithTildeInPath() by its
 * local side. Nothing is cached, so each call sees the environment as it is then. makeFolder()
 * works one level at a time, from the outermost missing folder inwards.
 */
#include "TSPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace {

// The variable counts only when it holds an absolute path; an unset, empty or relative value gives
// the folder below home.
QString xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

struct FolderMapping {
    QString original; // without trailing slash
    QString local;
};

// Longest original prefixes first, so that a nested mapping wins.
QList<FolderMapping> folderMappings()
{
    const QString home = QDir::homePath();
    return {
        {home + QStringLiteral("/Library/Application Support"), TSPaths::applicationSupportFolder()},
        {home + QStringLiteral("/Library/Preferences"), TSPaths::configHome()},
        {home + QStringLiteral("/Library/Caches"), TSPaths::cachesFolder()},
        {home + QStringLiteral("/Library/Logs"), TSPaths::logsFolder()},
        {QStringLiteral("/Users/Shared/Tessmoor Media"), TSPaths::sharedMediaFolder()},
    };
}

// path equals prefix or continues it after a slash.
bool isInside(const QString& path, const QString& prefix)
{
    // The slash test keeps "/a/Caches2" out of "/a/Caches". Reading at(prefix.size()) stays in
    // range, because a path that starts with the prefix and differs from it is longer.
    return path == prefix || (path.startsWith(prefix) && path.at(prefix.size()) == QLatin1Char('/'));
}

} // namespace

namespace TSPaths {

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return xdgFolder("XDG_STATE_HOME", ".local/state"); }

QString applicationIdentifier() { return QStringLiteral("com.tessmoor.TivoraScoreboard"); }

QString preferencesFolder(const QString& identifier)
{
    return configHome() + QLatin1Char('/') + identifier;
}

QString applicationSupportFolder() { return dataHome(); }
QString cachesFolder() { return cacheHome(); }
QString logsFolder() { return stateHome(); }
QString sharedMediaFolder() { return dataHome() + QStringLiteral("/Tessmoor Media"); }

QString expandTildeInPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString expanded = path;
    // Only "~" alone or before a slash is expanded; "~name" stays an ordinary relative path.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    // Cleaned before the lookup, since isInside() compares plain text and "~/Library//Caches/x"
    // would not match otherwise.
    expanded = QDir::cleanPath(expanded);
    for (const FolderMapping& mapping : folderMappings()) {
        if (isInside(expanded, mapping.original))
            return QDir::cleanPath(mapping.local + expanded.mid(mapping.original.size()));
    }
    return expanded;
}

QString abbreviateWithTildeInPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString cleaned = QDir::cleanPath(path);
    const QString home = QDir::homePath();
    // The most specific local folder first: the media folder lies inside the
    // data home.
    QList<FolderMapping> mappings = folderMappings();
    std::stable_sort(mappings.begin(), mappings.end(), [](const FolderMapping& a, const FolderMapping& b) {
        return a.local.size() > b.local.size();
    });
    for (const FolderMapping& mapping : mappings) {
        if (isInside(cleaned, mapping.local)) {
            cleaned = mapping.original + cleaned.mid(mapping.local.size());
            // One translation at most. The result is an original path, which the home test below
            // then shortens, so x in the caches folder ends as "~/Library/Caches/x".
            break;
        }
    }
    if (home != QLatin1String("/") && isInside(cleaned, home))
        return QLatin1Char('~') + cleaned.mid(home.size());
    return cleaned;
}

bool makeFolder(const QString& path, TSError* error, unsigned mode)
{
    auto fail = [error](const QString& folder, const QString& description) {
        // The platform's "file write unknown" error.
        TSSetError(error, TSError(QStringLiteral("NSCocoaErrorDomain"), 512,
                                  {{TSLocalizedDescriptionKey, description}, {TSFilePathErrorKey, folder}}));
        return false;
    };
    if (path.isEmpty())
        return fail(path, QStringLiteral("no folder given"));
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    QFileInfo info(cleaned);
    if (info.isDir())
        return true;
    if (info.exists())
        return fail(cleaned, QStringLiteral("%1 exists and is not a folder").arg(cleaned));
    const QString parent = info.absolutePath();
    // Parents first, as mkdir makes a single level. The recursion ends at a folder that exists or
    // at the root, whose parent is itself.
    if (parent != cleaned && !makeFolder(parent, error, mode))
        return false;
    // The mask takes write permission from group and others whatever mode asks for (0777 becomes
    // 0755), and the umask may take more. EEXIST is tolerated because another process may have
    // made the folder since the check above; the last line then tests that a folder is there.
    if (::mkdir(QFile::encodeName(cleaned).constData(), static_cast<mode_t>(mode & 0755)) != 0 && errno != EEXIST)
        return fail(cleaned, QStringLiteral("cannot create %1: %2").arg(cleaned, QString::fromLocal8Bit(std::strerror(errno))));
    return QFileInfo(cleaned).isDir();
}

} // namespace TSPaths
