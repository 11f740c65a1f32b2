/*
 * Stores the addresses of an interface's IPv4 and IPv6 configurations, describes them for logs and
 * makes the IPv6 kind from system entries.
 */
#include "QorIPConfig.h"

#include <ifaddrs.h>

namespace {
// The constructors accept null addresses, so a description has to cope with one.
QString textOf(const std::shared_ptr<const QorSockAddress>& address)
{
    return address ? address->addressString() : QStringLiteral("(null)");
}
} // namespace

QorIPv4Config::QorIPv4Config(std::shared_ptr<const QorSockAddress> address, std::shared_ptr<const QorSockAddress> mask,
                             std::shared_ptr<const QorSockAddress> broadcast)
    : m_address(std::move(address))
    , m_mask(std::move(mask))
    , m_broadcast(std::move(broadcast))
{
}

QString QorIPv4Config::description() const
{
    return QString::asprintf("<IPv4 %p, %s>", static_cast<const void*>(this), qPrintable(textOf(m_address)));
}

QorIPv6Config::QorIPv6Config(std::shared_ptr<const QorSockAddress> address)
    : m_address(std::move(address))
{
}

std::shared_ptr<const QorIPv6Config> QorIPv6Config::configWithIfaddrs(const struct ifaddrs* entry)
{
    // The system may list an entry without an address, so the pointer is tested before its family
    // is read.
    if (!entry || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET6)
        return nullptr;
    auto address = QorSockAddress::sockAddressWithSockAddr(entry->ifa_addr);
    // A failed conversion gives no configuration, so one made here has an address.
    if (!address)
        return nullptr;
    return initWithAddress(std::move(address));
}

QString QorIPv6Config::description() const
{
    return QString::asprintf("<IPv6 %p, %s>", static_cast<const void*>(this), qPrintable(textOf(m_address)));
}
