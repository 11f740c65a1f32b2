#pragma once

#include <QString>

// Keys of the attribute dictionaries of folder creation and set-attributes.
namespace FileAttributeKeys {
// POSIX permission bits, an integer.
inline const QString posixPermissions = QStringLiteral("NSFilePosixPermissions");
// Modification time, a QDateTime.
inline const QString modificationDate = QStringLiteral("NSFileModificationDate");
// Owner and group keys: the tool refuses them.
inline const QString ownerAccountID = QStringLiteral("NSFileOwnerAccountID");
inline const QString groupOwnerAccountID = QStringLiteral("NSFileGroupOwnerAccountID");
inline const QString ownerAccountName = QStringLiteral("NSFileOwnerAccountName");
inline const QString groupOwnerAccountName = QStringLiteral("NSFileGroupOwnerAccountName");
} // namespace FileAttributeKeys
