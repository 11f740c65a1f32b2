#pragma once

#include <QByteArray>
#include <QString>

// Files replaced in one step: the new contents go to a temporary file beside
// the destination, are synced to disk and renamed over it, so a crash or a
// kill at any moment leaves either the old file or the new one whole.
namespace TSAtomicFile {
// Writes data to path; on failure path is untouched and message says why.
bool writeData(const QString& path, const QByteArray& data, QString* message = nullptr);
// Copies source over destination, with the permissions rw-r--r--.
bool replaceWithCopy(const QString& source, const QString& destination, QString* message = nullptr);
} // namespace TSAtomicFile
