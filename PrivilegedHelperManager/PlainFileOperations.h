#pragma once

#include <QString>
#include <QVariantMap>

#include "HelperError.h"

// The ordinary file operations, run as the user. Errors carry the errno value
// in the POSIX domain, so a permission error can be told from the others.
// Like the tool's operations, copy and move never replace an existing item.
namespace PlainFileOperations {

HelperError removeItem(const QString& path);
HelperError copyItem(const QString& source, const QString& destination);
HelperError moveItem(const QString& source, const QString& destination);
HelperError createDirectory(const QString& path, bool withIntermediateDirectories, const QVariantMap& attributes);
HelperError setAttributes(const QVariantMap& attributes, const QString& path);

} // namespace PlainFileOperations
