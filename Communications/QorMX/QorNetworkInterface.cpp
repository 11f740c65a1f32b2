/*
 * Builds the description of one network interface in separate steps. initWithName makes the object
 * with its names only; configWithIfaddrs turns one system address entry into a configuration
 * without touching any object; addConfig files that result under its family. The caller joins
 * these steps, and an entry of another family passes through them as null without effect.
 */
#include "QorNetworkInterface.h"

#include <QNetworkInterface>
#include <QStringList>

#include <ifaddrs.h>
#include <net/if.h>

std::shared_ptr<QorNetworkInterface> QorNetworkInterface::initWithName(const QString& name)
{
    std::shared_ptr<QorNetworkInterface> interface(new QorNetworkInterface(name));
    // Qt answers the system name when the platform has no friendly name;
    // only a real display name is kept.
    const QNetworkInterface system = QNetworkInterface::interfaceFromName(name);
    // A name unknown to Qt still yields an object, just without a display name.
    if (system.isValid() && !system.humanReadableName().isEmpty() && system.humanReadableName() != name)
        interface->m_userDefinedName = system.humanReadableName();
    return interface;
}

std::shared_ptr<const QorIPConfig> QorNetworkInterface::configWithIfaddrs(const struct ifaddrs* entry)
{
    // Entries without an address are skipped before the family is read through the pointer.
    if (!entry || !entry->ifa_addr)
        return nullptr;
    if (entry->ifa_addr->sa_family == AF_INET6)
        return QorIPv6Config::configWithIfaddrs(entry);
    // Other families, such as link-layer entries, give no configuration.
    if (entry->ifa_addr->sa_family != AF_INET)
        return nullptr;
    auto address = QorSockAddress::sockAddressWithSockAddr(entry->ifa_addr);
    auto mask = QorSockAddress::sockAddressWithSockAddr(entry->ifa_netmask);
    std::shared_ptr<const QorSockAddress> broadcast;
    // The system keeps the broadcast address and a point-to-point peer's address in the same
    // field, so the flag decides whether it may be read as a broadcast address.
    if (entry->ifa_flags & IFF_BROADCAST)
        broadcast = QorSockAddress::sockAddressWithSockAddr(entry->ifa_broadaddr);
    return QorIPv4Config::initWithAddress(std::move(address), std::move(mask), std::move(broadcast));
}

// A null config fails both casts and is ignored. Order of arrival is kept and duplicates are not
// filtered out.
void QorNetworkInterface::addConfig(const std::shared_ptr<const QorIPConfig>& config)
{
    if (auto v4 = std::dynamic_pointer_cast<const QorIPv4Config>(config))
        m_IPv4Configs.append(v4);
    else if (auto v6 = std::dynamic_pointer_cast<const QorIPv6Config>(config))
        m_IPv6Configs.append(v6);
}

QString QorNetworkInterface::description() const
{
    QStringList v4;
    for (const auto& config : m_IPv4Configs)
        v4 << config->description();
    QStringList v6;
    for (const auto& config : m_IPv6Configs)
        v6 << config->description();
    // The joined temporaries live until the end of this statement, which keeps the qPrintable
    // pointers valid during formatting.
    return QString::asprintf("<QorNetworkInterface: %p, %s> (%s),(%s)", static_cast<const void*>(this),
                             qPrintable(m_name), qPrintable(v4.join(QStringLiteral(", "))),
                             qPrintable(v6.join(QStringLiteral(", "))));
}
