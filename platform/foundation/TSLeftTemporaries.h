#pragma once

#include <QString>
#include <QStringList>

// What a kill or a power cut during a save can leave behind: the checked
// writer's temporary file beside the file it was to replace. The writer
// names it ".<name>.tivora-save-<twelve lower-case letters or digits>", a
// name nobody else gives a file, so that an operator's own copy beside a
// file ("Basketball.tiv6.Friday", "Messages.xml.backup") is never taken for
// one.
namespace TSLeftTemporaries {

inline constexpr int temporaryMarkLength = 12;

// The temporary's path for a save of target, with mark (temporaryMarkLength
// letters or digits): beside target, its name cut short where it would pass
// the file system's limit of 255 bytes.
QString temporaryPathFor(const QString& target, const QString& mark);
// Whether a file name is of the writer's temporaries' form.
bool isTemporaryName(const QString& name);

// Whether the file is such a temporary left by an earlier run: a regular
// file (no link) of the writer's form, last changed before this run began.
// Anything else, the temporaries of this run's own saves included, is never
// one.
bool isLeftTemporary(const QString& path);
// Removes the left temporaries directly in each of the program's own folders
// (not below them; a relative or empty folder is skipped); returns the
// paths removed.
QStringList removeFromFolders(const QStringList& folders);

} // namespace TSLeftTemporaries
