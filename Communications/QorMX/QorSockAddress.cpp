#include "QorSockAddress.h"

#include "QorMXError.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

#include <arpa/inet.h>

#include <cstring>
#include <mutex>

namespace {

// Value bytes from the platform structure: the length and family bytes, then
// the structure from offset 2 on, which holds port and address in the same
// places.
QByteArray valueFromPlatform(const void* structure, qsizetype length, quint8 family)
{
    QByteArray bytes(length, '\0');
    std::memcpy(bytes.data() + 2, static_cast<const char*>(structure) + 2, size_t(length - 2));
    bytes[0] = char(length);
    bytes[1] = char(family);
    return bytes;
}

// Text accepted by the address parsers: ASCII without NUL bytes.
bool asciiText(const QString& text, QByteArray* out)
{
    for (QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            return false;
    *out = text.toLatin1();
    return true;
}

TSError notAnAddress(const QString& text)
{
    return TSError(QorMXErrorDomain, QorMXErrorNotAnAddress, {{QStringLiteral("String"), text}});
}

} // namespace

std::shared_ptr<const QorSockAddress> QorSockAddress::sockAddressWithSockAddr(const struct sockaddr* address)
{
    if (!address)
        return nullptr;
    if (address->sa_family == AF_INET)
        return QorSockAddressIPv4::initWithSockAddrIn(*reinterpret_cast<const struct sockaddr_in*>(address));
    if (address->sa_family == AF_INET6)
        return QorSockAddressIPv6::initWithSockAddrIn6(*reinterpret_cast<const struct sockaddr_in6*>(address));
    return nullptr;
}

std::shared_ptr<const QorSockAddress> QorSockAddress::sockAddressWithData(const QByteArray& data)
{
    if (data.size() < QorSockAddressIPv4::kLength)
        return nullptr;
    const quint8 family = quint8(data.at(1));
    if (family == QorAddressFamilyIPv4)
        return QorSockAddressIPv4::initWithBytes(data.constData(), data.size());
    if (family == QorAddressFamilyIPv6)
        return QorSockAddressIPv6::initWithBytes(data.constData(), data.size());
    return nullptr;
}

std::shared_ptr<const QorSockAddress> QorSockAddress::initWithBytesNoCopy(const void* bytes, qsizetype length, bool)
{
    if (!bytes || length < 0)
        return nullptr;
    return sockAddressWithData(QByteArray(static_cast<const char*>(bytes), length));
}

std::shared_ptr<const QorSockAddress> QorSockAddress::sockAddressWithHostAddress(const QHostAddress& address, quint16 port)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QorSockAddressIPv4::sockAddressWithAddress(htonl(v4), port);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return nullptr;
    struct sockaddr_in6 in6 {};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    const Q_IPV6ADDR raw = address.toIPv6Address();
    std::memcpy(&in6.sin6_addr, raw.c, 16);
    return QorSockAddressIPv6::initWithSockAddrIn6(in6);
}

quint16 QorSockAddress::port() const
{
    return quint16((quint8(m_bytes.at(2)) << 8) | quint8(m_bytes.at(3)));
}

void QorSockAddress::encodeWithCoder(TSKeyedArchiver& coder) const
{
    coder.encodeData(m_bytes, QStringLiteral("data"));
}

bool QorSockAddress::initWithCoder(TSKeyedUnarchiver& coder)
{
    const QByteArray data = coder.decodeDataForKey(QStringLiteral("data"));
    if (data.size() < length() || quint8(data.at(1)) != family())
        return false;
    m_bytes = data.left(length());
    return true;
}

void QorSockAddress::registerCodingClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TSKeyedUnarchiver::registerClass<QorSockAddressIPv4>(QStringLiteral("QorSockAddressIPv4"));
        TSKeyedUnarchiver::registerClass<QorSockAddressIPv6>(QStringLiteral("QorSockAddressIPv6"));
    });
}

// IPv4

QorSockAddressIPv4::QorSockAddressIPv4()
    : QorSockAddress(QByteArray(kLength, '\0'))
{
    m_bytes[0] = char(kLength);
    m_bytes[1] = char(QorAddressFamilyIPv4);
}

std::shared_ptr<const QorSockAddressIPv4> QorSockAddressIPv4::initWithBytes(const void* bytes, qsizetype length)
{
    if (!bytes || length < kLength)
        return nullptr;
    return std::shared_ptr<const QorSockAddressIPv4>(
        new QorSockAddressIPv4(QByteArray(static_cast<const char*>(bytes), kLength)));
}

std::shared_ptr<const QorSockAddressIPv4> QorSockAddressIPv4::initWithSockAddrIn(const struct sockaddr_in& address)
{
    static_assert(sizeof(struct sockaddr_in) == kLength);
    return std::shared_ptr<const QorSockAddressIPv4>(
        new QorSockAddressIPv4(valueFromPlatform(&address, kLength, QorAddressFamilyIPv4)));
}

std::shared_ptr<const QorSockAddressIPv4> QorSockAddressIPv4::sockAddressWithAddress(quint32 address, quint16 port)
{
    struct sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = address;
    return initWithSockAddrIn(in);
}

std::shared_ptr<const QorSockAddressIPv4> QorSockAddressIPv4::sockAddressWithAddressString(const QString& text, quint16 port)
{
    TSError error;
    const quint32 address = addressWithString(text, &error);
    if (!error.isNull())
        return nullptr;
    return sockAddressWithAddress(address, port);
}

quint32 QorSockAddressIPv4::addressWithString(const QString& text, TSError* error)
{
    QByteArray ascii;
    if (!asciiText(text, &ascii)) {
        TSSetError(error, notAnAddress(text));
        return 0;
    }
    struct in_addr address {};
    const int result = inet_pton(AF_INET, ascii.constData(), &address);
    if (result == 0) {
        TSSetError(error, notAnAddress(text));
        return 0;
    }
    if (result < 0) {
        TSSetError(error, TSError(QorMXErrorDomain, QorMXErrorAddressParser));
        return 0;
    }
    TSSetError(error, TSError());
    return address.s_addr;
}

struct sockaddr_in QorSockAddressIPv4::sockaddr_in() const
{
    struct sockaddr_in in {};
    platformSockaddr(reinterpret_cast<struct sockaddr_storage*>(&in));
    return in;
}

struct in_addr QorSockAddressIPv4::addressStruct() const
{
    struct in_addr address {};
    std::memcpy(&address, addressPointer(), 4);
    return address;
}

quint32 QorSockAddressIPv4::addressNumber() const
{
    return addressStruct().s_addr;
}

QString QorSockAddressIPv4::addressString() const
{
    char text[INET_ADDRSTRLEN] = {};
    const struct in_addr address = addressStruct();
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

QHostAddress QorSockAddressIPv4::hostAddress() const
{
    return QHostAddress(ntohl(addressNumber()));
}

socklen_t QorSockAddressIPv4::platformSockaddr(struct sockaddr_storage* storage) const
{
    std::memset(storage, 0, sizeof(struct sockaddr_in));
    std::memcpy(reinterpret_cast<char*>(storage) + 2, m_bytes.constData() + 2, kLength - 2);
    reinterpret_cast<struct sockaddr_in*>(storage)->sin_family = AF_INET;
    return sizeof(struct sockaddr_in);
}

bool QorSockAddressIPv4::initWithCoder(TSKeyedUnarchiver& coder)
{
    return QorSockAddress::initWithCoder(coder);
}

// IPv6

QorSockAddressIPv6::QorSockAddressIPv6()
    : QorSockAddress(QByteArray(kLength, '\0'))
{
    m_bytes[0] = char(kLength);
    m_bytes[1] = char(QorAddressFamilyIPv6);
}

std::shared_ptr<const QorSockAddressIPv6> QorSockAddressIPv6::initWithBytes(const void* bytes, qsizetype length)
{
    if (!bytes || length < kLength)
        return nullptr;
    return std::shared_ptr<const QorSockAddressIPv6>(
        new QorSockAddressIPv6(QByteArray(static_cast<const char*>(bytes), kLength)));
}

std::shared_ptr<const QorSockAddressIPv6> QorSockAddressIPv6::initWithSockAddrIn6(const struct sockaddr_in6& address)
{
    static_assert(sizeof(struct sockaddr_in6) == kLength);
    return std::shared_ptr<const QorSockAddressIPv6>(
        new QorSockAddressIPv6(valueFromPlatform(&address, kLength, QorAddressFamilyIPv6)));
}

QByteArray QorSockAddressIPv6::addressWithString(const QString& text, TSError* error)
{
    QByteArray ascii;
    const QByteArray zero(16, '\0');
    if (!asciiText(text, &ascii)) {
        TSSetError(error, notAnAddress(text));
        return zero;
    }
    struct in6_addr address {};
    const int result = inet_pton(AF_INET6, ascii.constData(), &address);
    if (result == 0) {
        TSSetError(error, notAnAddress(text));
        return zero;
    }
    if (result < 0) {
        TSSetError(error, TSError(QorMXErrorDomain, QorMXErrorAddressParser));
        return zero;
    }
    TSSetError(error, TSError());
    return QByteArray(reinterpret_cast<const char*>(&address), 16);
}

struct sockaddr_in6 QorSockAddressIPv6::sockaddr_in6() const
{
    struct sockaddr_in6 in6 {};
    platformSockaddr(reinterpret_cast<struct sockaddr_storage*>(&in6));
    return in6;
}

quint32 QorSockAddressIPv6::flowinfo() const
{
    quint32 value = 0;
    std::memcpy(&value, m_bytes.constData() + 4, 4);
    return value;
}

struct in6_addr QorSockAddressIPv6::addressStruct() const
{
    struct in6_addr address {};
    std::memcpy(&address, addressPointer(), 16);
    return address;
}

quint32 QorSockAddressIPv6::scope() const
{
    quint32 value = 0;
    std::memcpy(&value, m_bytes.constData() + 24, 4);
    return value;
}

QString QorSockAddressIPv6::addressString() const
{
    char text[INET6_ADDRSTRLEN] = {};
    const struct in6_addr address = addressStruct();
    if (!inet_ntop(AF_INET6, &address, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

QHostAddress QorSockAddressIPv6::hostAddress() const
{
    return QHostAddress(addressPointer());
}

socklen_t QorSockAddressIPv6::platformSockaddr(struct sockaddr_storage* storage) const
{
    std::memset(storage, 0, sizeof(struct sockaddr_in6));
    std::memcpy(reinterpret_cast<char*>(storage) + 2, m_bytes.constData() + 2, kLength - 2);
    reinterpret_cast<struct sockaddr_in6*>(storage)->sin6_family = AF_INET6;
    return sizeof(struct sockaddr_in6);
}

bool QorSockAddressIPv6::initWithCoder(TSKeyedUnarchiver& coder)
{
    return QorSockAddress::initWithCoder(coder);
}
