#pragma once

#include <QByteArray>
#include <QHash>

#include <optional>

namespace TSHTTPDigest {

// The parameters of a "Digest" Authorization field: name=token or
// name="quoted string", separated by commas; names in lower case. None when
// it is no digest, a quoted string is not closed, or a name is empty or
// given twice.
std::optional<QHash<QByteArray, QByteArray>> parameters(const QByteArray& field);

} // namespace TSHTTPDigest
