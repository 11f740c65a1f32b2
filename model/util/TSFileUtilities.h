#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// File names, paths and folder listings shared by the template, media,
// recording and playlist code.

// A name usable as a file name: ":" and "/" become "-", line breaks spaces,
// white space at the ends is trimmed and one leading "." is dropped. An empty
// name, "." and ".." give "Untitled"; a name of spaces only gives "".
QString SafeFileName(const QString& name);
// The path, or when something exists there the first free "<stem>-<n>.<ext>"
// beside it (n = 1, 2, ...).
QString UniqueFilePath(const QString& path);
// The name, or when the folder holds an entry of that name the first
// "<stem>-<n>.<ext>" it does not hold. An unreadable folder counts as empty.
QString UniqueFileNameInDirectory(const QString& name, const QString& folder);
// "Recording-3.mov" -> "Recording.mov": the name without its last
// "-<digits>.<ext>" counter.
QString FileNameWithoutCounterSuffix(const QString& name);
// Every file below the folder, depth first, in name order; entries whose
// names begin with "." or "~" and everything below them are skipped, and a
// folder reached twice (through a link) is listed once.
QStringList FilesInDirectoryRecursively(const QString& folder);
// Selects the file in the desktop's file browser (the freedesktop
// FileManager1 service on the session bus), or opens its folder where no
// file browser answers. A missing file gets an alert with its name and path
// instead, and false. An empty path does nothing.
bool RevealFileInFinder(const QString& path, QWidget* parent = nullptr);
// Replaces the desktop part of the reveal (tests); an empty function
// restores it.
void TSSetFileManagerRevealer(std::function<bool(const QString& path)> revealer);
// The year the About window shows.
QString CopyrightYearString();

// Moves the item to the destination. False when the destination exists
// (nothing is replaced) or the move fails; across file systems the item is
// copied and the original removed.
bool TSRenamePath(const QString& from, const QString& to);
// The item's modification date; none when it cannot be read.
std::optional<QDateTime> TSFileModificationDate(const QString& path);

// Digests of a file's bytes in lower-case hexadecimal; a null string when
// the file cannot be opened or read.
class TSFileHash {
public:
    static QString md5HashOfFileAtPath(const QString& path);
    static QString sha1HashOfFileAtPath(const QString& path);
    static QString sha512HashOfFileAtPath(const QString& path);
    // Reads the file in chunks of chunkSize bytes.
    static QString hashOfFileAtPath(const QString& path, QCryptographicHash::Algorithm algorithm);
    static constexpr qint64 chunkSize = 4096;
};
