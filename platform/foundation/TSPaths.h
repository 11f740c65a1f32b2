#pragma once

#include <QString>

// Where the program keeps its files, following the XDG base directories.
namespace TSPaths {

// $XDG_CONFIG_HOME (default ~/.config).
QString configHome();
// $XDG_DATA_HOME (default ~/.local/share).
QString dataHome();
// $XDG_CACHE_HOME (default ~/.cache).
QString cacheHome();
// $XDG_STATE_HOME (default ~/.local/state).
QString stateHome();

} // namespace TSPaths
