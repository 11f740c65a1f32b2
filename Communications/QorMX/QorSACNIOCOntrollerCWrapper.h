#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The addressing side of sACN: multicast groups 239.255.H.L of universes,
// the bind address and the START code.
class QorSACNIOCOntrollerCWrapper {
public:
    // An address record; IPv4 a.b.c.d is twelve zero bytes, then a, b, c, d.
    struct Address {
        qint32 interfaceIndex = -1; // -1: any interface
        quint16 port = 0;           // host order
        std::array<quint8, 16> address{};
    };

    static constexpr quint8 startCode() { return 0; }
    // "239.255.H.L" with H = universe >> 8 and L = universe & 0xFF.
    QString multicastGroup(quint16 universe) const;
    // The group's IPv4 socket address with port 5568 (or the configured one).
    static QByteArray mutlicastAddressForUniverse(quint16 universe);
    static QByteArray bindAddressData();

    static Address addressForUniverse(quint16 universe);
    // The record as text; asking for the interface shows the port as well.
    static QString addressText(const Address& address, bool withPort, bool withInterface);
};
