#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>

#include "TSCoding.h"

class TSError;

// Family numbers of the value format (this platform's).
inline constexpr quint8 QorAddressFamilyIPv4 = AF_INET;
inline constexpr quint8 QorAddressFamilyIPv6 = AF_INET6;

// A network address as an immutable byte string: byte 0 is the length of the
// value, byte 1 its address family, bytes 2 onwards the port and address in
// the order of the platform's own structure. It converts to and from the
// platform's sockaddr structures at the socket edge.
//
// Made only through the factories, which give the subclass of the family or
// null.
class QorSockAddress : public TSCoding {
public:
    ~QorSockAddress() override = default;

    // From a platform structure, chosen by its family; null for any other.
    static std::shared_ptr<const QorSockAddress> sockAddressWithSockAddr(const struct sockaddr* address);
    static std::shared_ptr<const QorSockAddress> initWithSockAddr(const struct sockaddr* address)
    {
        return sockAddressWithSockAddr(address);
    }
    // From value bytes: IPv4 needs 16 bytes, IPv6 28; null otherwise.
    static std::shared_ptr<const QorSockAddress> sockAddressWithData(const QByteArray& data);
    static std::shared_ptr<const QorSockAddress> initWithData(const QByteArray& data) { return sockAddressWithData(data); }
    // The bytes are always copied; the flags have no effect.
    static std::shared_ptr<const QorSockAddress> initWithBytesNoCopy(const void* bytes, qsizetype length, bool freeWhenDone);
    // A host address of either family with a port (host order).
    static std::shared_ptr<const QorSockAddress> sockAddressWithHostAddress(const QHostAddress& address, quint16 port);

    const QByteArray& sockaddr() const { return m_bytes; }
    quint8 family() const { return quint8(m_bytes.at(1)); }
    QByteArray data() const { return m_bytes; }
    virtual qsizetype length() const = 0;
    virtual quint16 port() const;
    virtual QString addressString() const = 0;
    virtual QHostAddress hostAddress() const = 0;
    // Fills storage with the platform structure and answers its length.
    virtual socklen_t platformSockaddr(struct sockaddr_storage* storage) const = 0;

    bool isEqual(const QorSockAddress& other) const { return m_bytes == other.m_bytes; }

    // Keyed archiving: one key, "data".
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    // Registers the concrete classes with the unarchiver (once).
    static void registerCodingClasses();

protected:
    explicit QorSockAddress(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray m_bytes;
};

// An IPv4 socket address: 16 bytes; 2-3 port (big-endian), 4-7 address
// (network order), 8-15 zero.
class QorSockAddressIPv4 final : public QorSockAddress {
public:
    static constexpr qsizetype kLength = 16;

    // A zero address of the family (for unarchiving).
    QorSockAddressIPv4();

    // At least 16 bytes, of which the first 16 are copied; null for fewer.
    static std::shared_ptr<const QorSockAddressIPv4> initWithBytes(const void* bytes, qsizetype length);
    static std::shared_ptr<const QorSockAddressIPv4> initWithSockAddrIn(const struct sockaddr_in& address);
    static std::shared_ptr<const QorSockAddressIPv4> sockAddressWithSockAddrIn(const struct sockaddr_in& address)
    {
        return initWithSockAddrIn(address);
    }
    // port in host order, address in network order.
    static std::shared_ptr<const QorSockAddressIPv4> sockAddressWithAddress(quint32 address, quint16 port);
    // Null when the text does not parse.
    static std::shared_ptr<const QorSockAddressIPv4> sockAddressWithAddressString(const QString& text, quint16 port);
    // The network-order address of dotted-quad text; 0 and, when error is
    // given, code 10 (with the text under "String") or 11 on failure.
    static quint32 addressWithString(const QString& text, TSError* error = nullptr);

    qsizetype length() const override { return kLength; }
    struct sockaddr_in sockaddr_in() const;
    struct in_addr addressStruct() const;
    quint32 addressNumber() const; // network order
    const uchar* addressPointer() const { return reinterpret_cast<const uchar*>(m_bytes.constData()) + 4; }
    QString addressString() const override;
    QHostAddress hostAddress() const override;
    socklen_t platformSockaddr(struct sockaddr_storage* storage) const override;

    QString classNameForCoder() const override { return QStringLiteral("QorSockAddressIPv4"); }
    bool initWithCoder(TSKeyedUnarchiver& coder) override;

private:
    explicit QorSockAddressIPv4(QByteArray bytes) : QorSockAddress(std::move(bytes)) {}
};

// An IPv6 socket address: 28 bytes; 2-3 port (big-endian), 4-7 flow
// information, 8-23 address, 24-27 scope identifier.
class QorSockAddressIPv6 final : public QorSockAddress {
public:
    static constexpr qsizetype kLength = 28;

    QorSockAddressIPv6();

    static std::shared_ptr<const QorSockAddressIPv6> initWithBytes(const void* bytes, qsizetype length);
    static std::shared_ptr<const QorSockAddressIPv6> initWithSockAddrIn6(const struct sockaddr_in6& address);
    static std::shared_ptr<const QorSockAddressIPv6> sockAddressWithSockAddrIn6(const struct sockaddr_in6& address)
    {
        return initWithSockAddrIn6(address);
    }
    // The 16 address bytes of IPv6 text; all zero and, when error is given,
    // code 10 or 11 on failure.
    static QByteArray addressWithString(const QString& text, TSError* error = nullptr);

    qsizetype length() const override { return kLength; }
    struct sockaddr_in6 sockaddr_in6() const;
    quint32 flowinfo() const; // as stored
    struct in6_addr addressStruct() const;
    const uchar* addressPointer() const { return reinterpret_cast<const uchar*>(m_bytes.constData()) + 8; }
    quint32 scope() const; // as stored
    QString addressString() const override;
    QHostAddress hostAddress() const override;
    socklen_t platformSockaddr(struct sockaddr_storage* storage) const override;

    QString classNameForCoder() const override { return QStringLiteral("QorSockAddressIPv6"); }
    bool initWithCoder(TSKeyedUnarchiver& coder) override;

private:
    explicit QorSockAddressIPv6(QByteArray bytes) : QorSockAddress(std::move(bytes)) {}
};
