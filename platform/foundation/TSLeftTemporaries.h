#pragma once

#include <QString>
#include <QStringList>

// What a kill or a power cut during a save can leave behind: the checked
// writer's temporary file, "<name>.<six letters>" beside the file "<name>"
// it was to replace (the writer's own pattern, Qt's save file).
namespace TSLeftTemporaries {

// Whether the file is such a temporary left by an earlier run: a regular
// file (no link) named "<name>.<six ASCII letters>", a regular file "<name>"
// beside it, last changed before this run began. Anything else, the
// temporaries of this run's own saves included, is never one.
bool isLeftTemporary(const QString& path);
// Removes the left temporaries directly in each of the program's own folders
// (not below them; a relative or empty folder is skipped); returns the
// paths removed.
QStringList removeFromFolders(const QStringList& folders);

} // namespace TSLeftTemporaries
