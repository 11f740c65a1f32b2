#include "QorNetworkInterfaceManager.h"

#include "QorMXError.h"

#include <QHash>

#include <cerrno>
#include <cstring>

#include <ifaddrs.h>

QorNetworkInterfaceManager& QorNetworkInterfaceManager::sharedManager()
{
    static QorNetworkInterfaceManager manager;
    return manager;
}

std::optional<QorNetworkInterfaceList> QorNetworkInterfaceManager::interfaces() const
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        qCWarning(lcQorMX, "cannot list network interfaces: %s", std::strerror(errno));
        return std::nullopt;
    }
    QorNetworkInterfaceList result = interfacesFromIfaddrs(list);
    freeifaddrs(list);
    return result;
}

QorNetworkInterfaceList QorNetworkInterfaceManager::interfacesFromIfaddrs(const struct ifaddrs* list)
{
    QorNetworkInterfaceList result;
    QHash<QString, std::shared_ptr<QorNetworkInterface>> byName;
    for (const struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        const QString name = QString::fromUtf8(entry->ifa_name);
        std::shared_ptr<QorNetworkInterface>& interface = byName[name];
        if (!interface) {
            interface = QorNetworkInterface::initWithName(name);
            interface->setFlags(entry->ifa_flags);
            result.append(interface);
        }
        interface->takeIfaddrs(entry);
    }
    return result;
}
