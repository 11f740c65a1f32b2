#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

class QIODevice;

// The one way the program writes a file of the operator's: the new contents
// go to a temporary file beside the destination, under a name of the
// writer's own (TSLeftTemporaries); the write and the flush are checked, the
// file is synced to disk and renamed over the destination, and the rename is
// checked. On any failure the temporary file is removed, the last good file
// stays as it was and the caller gets the reason. A crash or a kill at any
// moment leaves either the old file or the new one whole.
//
// A failed save of the operator's is written again every few seconds, off
// the caller's thread, with the bytes of the newest save of that file (a
// copy from its source again), until it succeeds or a newer save of the file
// does; saves of one file never overtake each other. A file removed since its
// save failed is not made again.
namespace TSAtomicFile {

enum class Report {
    Operator, // a failure joins failedSaves() until a save of the same file succeeds
    Quiet,    // a cache or a scratch file: the failure is only returned
};

// Writes data to path; on failure path is untouched and message says why.
bool writeData(const QString& path, const QByteArray& data, QString* message = nullptr,
               Report report = Report::Operator);
// Writes what fill puts into the device; fill returns false when it failed.
bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* message = nullptr,
           Report report = Report::Operator);
// Copies source over destination, with the permissions rw-r--r--.
bool replaceWithCopy(const QString& source, const QString& destination, QString* message = nullptr,
                     Report report = Report::Operator);

// The files whose last save failed, with the reason, until a save of each
// succeeds (the caller's or a retry).
QMap<QString, QString> failedSaves();
// Posted on the main thread each time failedSaves() changes, with "path" (the
// file, as failedSaves() names it) and, when it was saved, "saved" true.
extern const QString failedSavesChangedNotification;

// Renames a file that cannot be read to "<path>.unreadable" (".unreadable.2",
// ".unreadable.3", ... beside earlier copies, which are never replaced).
// Returns the copy's path, or an empty string when the file could not be
// renamed. With Report::Operator, setAsideNotification is posted on the main
// thread with "path", "aside" and "reason" in its user info, so that the
// operator is told.
QString setAsideUnreadableFile(const QString& path, const QString& reason = QString(),
                               Report report = Report::Operator);
extern const QString setAsideNotification;

} // namespace TSAtomicFile
