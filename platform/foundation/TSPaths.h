#pragma once

#include <QString>

#include "TSError.h"

// Where the program keeps its files, following the XDG base directories.
// The folders of the original desktop layout map onto them:
//   ~/Library/Preferences/<id>        -> $XDG_CONFIG_HOME/<id>
//   ~/Library/Application Support     -> $XDG_DATA_HOME
//   ~/Library/Caches                  -> $XDG_CACHE_HOME
//   ~/Library/Logs                    -> $XDG_STATE_HOME
//   /Users/Shared/Tessmoor Media      -> $XDG_DATA_HOME/Tessmoor Media
// None of these functions creates anything; makeFolder() does when asked.
namespace TSPaths {

// $XDG_CONFIG_HOME (default ~/.config).
QString configHome();
// $XDG_DATA_HOME (default ~/.local/share).
QString dataHome();
// $XDG_CACHE_HOME (default ~/.cache).
QString cacheHome();
// $XDG_STATE_HOME (default ~/.local/state).
QString stateHome();

// The application's identifier, which names its preferences folder and its
// defaults file: "com.tessmoor.TivoraScoreboard".
QString applicationIdentifier();

// The preferences folder of an identifier: $XDG_CONFIG_HOME/<identifier>.
QString preferencesFolder(const QString& identifier = applicationIdentifier());
// Application Support: $XDG_DATA_HOME.
QString applicationSupportFolder();
// Caches: $XDG_CACHE_HOME.
QString cachesFolder();
// Logs: $XDG_STATE_HOME.
QString logsFolder();
// The media folder shared by all users of the machine in the original layout;
// here it lives in the data home: $XDG_DATA_HOME/Tessmoor Media.
QString sharedMediaFolder();

// Expands a leading "~" to the home folder, maps the original layout's
// folders ("~/Library/Preferences/...", "/Users/Shared/Tessmoor Media/...")
// onto the folders above, and cleans the result (no "." or "..", no double or
// trailing slash). Other paths are only cleaned.
QString expandTildeInPath(const QString& path);
// The reverse: a path inside one of the mapped folders is written in the
// original layout's form, a path inside the home folder begins with "~".
QString abbreviateWithTildeInPath(const QString& path);

// Creates the folder and its parents with the user's own permissions (mode,
// 0700 or 0755, for the folders it makes; existing ones are left as they are).
// False, with error filled (NSCocoaErrorDomain, code 512, the path under
// TSFilePathErrorKey), on failure.
bool makeFolder(const QString& path, TSError* error = nullptr, unsigned mode = 0700);

} // namespace TSPaths
