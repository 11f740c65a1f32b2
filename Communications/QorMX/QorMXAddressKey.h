#pragma once

#include <QByteArray>

#include <cstring>

#include "QorSockAddress.h"

// What identities compare of a socket-address byte string: its family and
// its address (bytes 4-7 of IPv4, 8-23 of IPv6); no address is family 0.
namespace QorMXAddressKey {

inline quint8 family(const QByteArray& address)
{
    return address.size() >= 2 ? quint8(address.at(1)) : 0;
}

inline quint32 ipv4(const QByteArray& address)
{
    quint32 value = 0;
    if (family(address) == QorAddressFamilyIPv4 && address.size() >= QorSockAddressIPv4::kLength)
        std::memcpy(&value, address.constData() + 4, 4);
    return value;
}

inline bool sameHost(const QByteArray& a, const QByteArray& b)
{
    if (family(a) != family(b))
        return false;
    if (family(a) == QorAddressFamilyIPv6 && a.size() >= QorSockAddressIPv6::kLength
        && b.size() >= QorSockAddressIPv6::kLength)
        return std::memcmp(a.constData() + 8, b.constData() + 8, 16) == 0;
    return ipv4(a) == ipv4(b);
}

} // namespace QorMXAddressKey
