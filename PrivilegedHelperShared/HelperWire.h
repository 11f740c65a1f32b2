#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QString>
#include <QVariantMap>

#include "HelperError.h"

// The helper socket carries messages of a 4-byte big-endian length followed by
// that many bytes of one CBOR map. Requests carry "id" and "call"; a reply
// carries the request's "id" and either "error", "version" or nothing more;
// callbacks of the tool carry "call" and no "id".
namespace HelperWire {

namespace Key {
inline const QString id = QStringLiteral("id");
inline const QString call = QStringLiteral("call");
inline const QString path = QStringLiteral("path");
inline const QString source = QStringLiteral("source");
inline const QString destination = QStringLiteral("destination");
inline const QString intermediates = QStringLiteral("intermediates");
inline const QString attributes = QStringLiteral("attributes");
inline const QString version = QStringLiteral("version");
inline const QString error = QStringLiteral("error");
inline const QString message = QStringLiteral("message");
inline const QString domain = QStringLiteral("domain");
inline const QString code = QStringLiteral("code");
inline const QString userInfo = QStringLiteral("userInfo");
} // namespace Key

namespace Call {
inline const QString getVersion = QStringLiteral("getVersionWithCompletion");
inline const QString removeItem = QStringLiteral("removeItemAt");
inline const QString copyItem = QStringLiteral("copyItemAt");
inline const QString moveItem = QStringLiteral("moveItemAt");
inline const QString createDirectory = QStringLiteral("createDirectoryAt");
inline const QString setAttributes = QStringLiteral("setAttributes");
inline const QString logWithMessage = QStringLiteral("logWithMessage");
inline const QString logWithError = QStringLiteral("logWithError");
} // namespace Call

enum class ReadStatus {
    Message,   // one whole map was read
    Closed,    // the peer closed the connection between messages
    Oversized, // the length field exceeds HelperService::maximumMessageSize
    Malformed, // the bytes are not one CBOR map
    Failed,    // read error or the connection closed inside a message
    Incomplete, // (takeMessage) the buffer does not yet hold a whole message
};

// The framed bytes of one message.
QByteArray frame(const QCborMap& message);
// Reads one message from a blocking stream socket.
ReadStatus readMessage(int fd, QCborMap* message);
// Writes all bytes; false when the connection failed. Never raises SIGPIPE.
bool writeAll(int fd, const QByteArray& bytes);
bool writeMessage(int fd, const QCborMap& message);

// Takes the first whole message off the front of bytes read so far:
// Message (removed from the buffer), Incomplete, Oversized or Malformed.
ReadStatus takeMessage(QByteArray* buffer, QCborMap* message);
// Parses the payload of one message (without its length field).
ReadStatus decode(const QByteArray& payload, QCborMap* message);

// Paths travel as bytes, in the file system's own encoding.
QByteArray encodePath(const QString& path);
QString decodePath(const QByteArray& bytes);

QCborMap encodeError(const HelperError& error);
HelperError decodeError(const QCborValue& value);

// Attribute dictionaries: dates travel as seconds since 1970, numbers as
// integers, strings as text; other values are dropped.
QCborMap encodeAttributes(const QVariantMap& attributes);
QVariantMap decodeAttributes(const QCborValue& value);

} // namespace HelperWire
