/*
 * Turns messages, errors and attribute dictionaries into CBOR and back, and moves the framed bytes
 * over a socket. Outgoing maps pass through frame and then writeAll. Incoming bytes arrive either
 * by readMessage, which blocks on the descriptor, or by takeMessage, which works on a buffer the
 * caller fills; both check the length field against the same limit and end in decode. No state is
 * kept between calls, so a partly received message lives in the caller's buffer alone.
 */
#include "HelperWire.h"

#include <cerrno>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>

#include <QCborValue>
#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include "HelperService.h"

namespace HelperWire {

namespace {

// Reads exactly size bytes. 0 on success, 1 on a clean end before the first
// byte, -1 otherwise.
int readExactly(int fd, char* data, size_t size)
{
    // A stream socket may hand over fewer bytes than asked for, so the loop continues until size
    // bytes have arrived; a read interrupted by a signal is simply repeated.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // An end of stream after some bytes means a truncated item, so it counts as a failure and
        // not as a clean close.
        if (n == 0)
            return done == 0 ? 1 : -1;
        done += size_t(n);
    }
    return 0;
}

} // namespace

QByteArray frame(const QCborMap& message)
{
    const QByteArray payload = message.toCborValue().toCbor();
    QByteArray bytes(4, Qt::Uninitialized);
    // The length counts the payload only, not these four bytes: a payload of 300 bytes gets the
    // header 00 00 01 2C.
    qToBigEndian<quint32>(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

ReadStatus decode(const QByteArray& payload, QCborMap* message)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return ReadStatus::Malformed;
    *message = value.toMap();
    return ReadStatus::Message;
}

ReadStatus takeMessage(QByteArray* buffer, QCborMap* message)
{
    if (buffer->size() < 4)
        return ReadStatus::Incomplete;
    const quint32 size = qFromBigEndian<quint32>(buffer->constData());
    // Checked before waiting for the payload, so an excessive length is reported as soon as the
    // header is there. The buffer stays untouched, and a repeated call gives Oversized again.
    if (size > HelperService::maximumMessageSize)
        return ReadStatus::Oversized;
    // With a length of 10 the buffer must hold 14 bytes; at 13 nothing is removed and the caller
    // appends more before trying again.
    if (quint64(buffer->size()) < 4 + quint64(size))
        return ReadStatus::Incomplete;
    const QByteArray payload = buffer->mid(4, qsizetype(size));
    // The frame is removed before it is parsed, so a Malformed result has consumed it too and the
    // next call starts at the following message.
    buffer->remove(0, 4 + qsizetype(size));
    return decode(payload, message);
}

ReadStatus readMessage(int fd, QCborMap* message)
{
    char header[4];
    const int headerResult = readExactly(fd, header, sizeof header);
    if (headerResult == 1)
        return ReadStatus::Closed;
    if (headerResult < 0)
        return ReadStatus::Failed;
    const quint32 size = qFromBigEndian<quint32>(header);
    // This test must precede the allocation below, which takes its size from the peer's header.
    if (size > HelperService::maximumMessageSize)
        return ReadStatus::Oversized;
    QByteArray payload(qsizetype(size), Qt::Uninitialized);
    // Once a header has been read, even a clean end of stream is a failure, hence the test against
    // 0. A length of 0 skips the read, and decode then reports the empty payload as Malformed.
    if (size > 0 && readExactly(fd, payload.data(), size) != 0)
        return ReadStatus::Failed;
    return decode(payload, message);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send may accept only part of the bytes, so done marks where the next round resumes.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

bool writeMessage(int fd, const QCborMap& message)
{
    return writeAll(fd, frame(message));
}

QByteArray encodePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString decodePath(const QByteArray& bytes)
{
    return QFile::decodeName(bytes);
}

QCborMap encodeError(const HelperError& error)
{
    QCborMap info;
    // Values are flattened to text, and decodeError accepts only text entries; a value without a
    // string form arrives as an empty string.
    for (auto it = error.userInfo.cbegin(); it != error.userInfo.cend(); ++it)
        info.insert(it.key(), it.value().toString());
    QCborMap map;
    map.insert(Key::domain, error.domain);
    map.insert(Key::code, error.code);
    map.insert(Key::userInfo, info);
    return map;
}

HelperError decodeError(const QCborValue& value)
{
    HelperError error;
    if (!value.isMap()) {
        error = HelperError::helper(HelperError::MalformedRequest, QStringLiteral("The helper sent a malformed error."));
        return error;
    }
    const QCborMap map = value.toMap();
    // The code is an int; anything else (a float, NaN, a larger number, no
    // code) is a malformed error, not a number made up from it.
    const QCborValue code = map.value(Key::code);
    // The range is tested on the 64-bit value before the cast: 4294967297 would otherwise narrow
    // to 1 and pass for PathNotAllowed.
    if (!code.isInteger() || code.toInteger() < std::numeric_limits<int>::min()
        || code.toInteger() > std::numeric_limits<int>::max())
        return HelperError::helper(HelperError::MalformedRequest, QStringLiteral("The helper sent a malformed error."));
    error.domain = map.value(Key::domain).toString();
    error.code = int(code.toInteger());
    const QCborValue info = map.value(Key::userInfo);
    if (info.isMap()) {
        const QCborMap infoMap = info.toMap();
        for (auto it = infoMap.constBegin(); it != infoMap.constEnd(); ++it)
            if (it.key().isString() && it.value().isString())
                error.userInfo.insert(it.key().toString(), it.value().toString());
    }
    // An empty domain would make isNull report success, so a domain is filled in and a decoded
    // error is never null.
    if (error.domain.isEmpty())
        error.domain = HelperError::helperDomain;
    return error;
}

QCborMap encodeAttributes(const QVariantMap& attributes)
{
    QCborMap map;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QVariant& value = it.value();
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            // Milliseconds survive as a fraction: 1500 ms becomes 1.5. The receiver gets a plain
            // double from decodeAttributes, not a QDateTime, and has to convert it by key.
            map.insert(it.key(), double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0);
            break;
        case QMetaType::QString:
            map.insert(it.key(), value.toString());
            break;
        // Bool needs its own case because it also converts to qlonglong and would otherwise travel
        // as a number.
        case QMetaType::Bool:
            map.insert(it.key(), value.toBool());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            map.insert(it.key(), value.toDouble());
            break;
        default:
            if (value.canConvert<qlonglong>())
                map.insert(it.key(), value.toLongLong());
            break;
        }
    }
    return map;
}

QVariantMap decodeAttributes(const QCborValue& value)
{
    QVariantMap attributes;
    // A value that is not a map gives an empty dictionary, which the caller cannot tell from one
    // sent empty.
    if (!value.isMap())
        return attributes;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.key().isString())
            continue;
        const QCborValue& v = it.value();
        if (v.isInteger())
            attributes.insert(it.key().toString(), v.toInteger());
        else if (v.isDouble())
            attributes.insert(it.key().toString(), v.toDouble());
        else if (v.isString())
            attributes.insert(it.key().toString(), v.toString());
        else if (v.isBool())
            attributes.insert(it.key().toString(), v.toBool());
    }
    return attributes;
}

} // namespace HelperWire
