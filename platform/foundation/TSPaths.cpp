#include "TSPaths.h"

#include <QDir>

namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

} // namespace

namespace TSPaths {

QString configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return xdgFolder("XDG_STATE_HOME", ".local/state"); }

} // namespace TSPaths
