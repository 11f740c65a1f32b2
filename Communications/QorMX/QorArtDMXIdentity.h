#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "TSCoding.h"

class QorIPv4Config;
class QorNetworkInterface;

// One Art-Net universe at one network address: where a frame goes, or where
// a received one came from. The address is a socket-address byte string
// (QorSockAddress); empty means none. The 15-bit port address holds net
// (bits 8-14), subnet (4-7) and universe (0-3).
class QorArtDMXIdentity final : public TSCoding {
public:
    QorArtDMXIdentity() = default;
    QorArtDMXIdentity(const QByteArray& address, quint16 portAddress);

    static QorArtDMXIdentity initWithAddress(const QByteArray& address) { return {address, 0}; }
    static QorArtDMXIdentity initWithPortAddress(quint16 portAddress) { return {QByteArray(), portAddress}; }
    static QorArtDMXIdentity initWithUniverse(quint8 universe, quint8 subNet, quint8 net,
                                              const QByteArray& address = QByteArray());

    static quint16 portAddressWithUniverse(quint32 universe, quint32 subNet, quint32 net);
    // Writes the parts to the out-places that are given.
    static void getUniverse(quint8* universe, quint8* subNet, quint8* net, quint16 portAddress);

    // The Art-Net UDP port: 6454, or the configured one.
    static quint16 port();
    // Dotted-quad text with the Art-Net port; empty when it does not parse.
    static QByteArray addressWithIPv4String(const QString& text);
    // An IPv4 address with its port replaced by the Art-Net port; empty for
    // other addresses.
    static QByteArray addressWithAddress(const QByteArray& address);
    static QByteArray addressWithIPv4Config(const QorIPv4Config& config);
    // The configuration's broadcast address when the interface broadcasts and
    // the configuration has one, else its own address on the loopback, else
    // empty; the port is left as it is.
    static QByteArray addressWithNetworkInterface(const QorNetworkInterface& interface, qsizetype configIndex);
    // The configured broadcast address, else the first broadcast address of
    // the interface list, else 127.0.0.1; always with the Art-Net port.
    static QByteArray defaultIPv4Address();
    static QorArtDMXIdentity defaultIdentity() { return defaultIdentityWithPortAddress(0); }
    static QorArtDMXIdentity defaultIdentityWithPortAddress(quint16 portAddress);

    QByteArray address() const { return m_address; }
    quint16 portAddress() const { return m_portAddress; }
    quint8 universe() const { return m_portAddress & 0x0F; }
    quint8 subNet() const { return (m_portAddress >> 4) & 0x0F; }
    quint8 net() const { return (m_portAddress >> 8) & 0x7F; }

    // Same port address, address family and IPv4 address; the socket port
    // takes no part.
    bool isEqual(const QorArtDMXIdentity& other) const;
    friend bool operator==(const QorArtDMXIdentity& a, const QorArtDMXIdentity& b) { return a.isEqual(b); }
    size_t hash() const;
    QString description() const;

    QString classNameForCoder() const override { return QStringLiteral("QorArtDMXIdentity"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    static void registerCodingClasses();

private:
    QByteArray m_address;
    quint16 m_portAddress = 0;
};

inline size_t qHash(const QorArtDMXIdentity& identity, size_t seed = 0)
{
    return identity.hash() ^ seed;
}
