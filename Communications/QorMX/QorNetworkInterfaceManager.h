#pragma once

#include <QList>

#include <memory>
#include <optional>

#include "QorNetworkInterface.h"

struct ifaddrs;

using QorNetworkInterfaceList = QList<std::shared_ptr<QorNetworkInterface>>;

// Lists the machine's network interfaces. Holds no state: every listing is
// made afresh, so a change of the network setup shows in the next one.
class QorNetworkInterfaceManager {
public:
    static QorNetworkInterfaceManager& sharedManager();

    // The interfaces, or none when the system's list cannot be had.
    std::optional<QorNetworkInterfaceList> interfaces() const;
    // interfaces() of the shared manager.
    static std::optional<QorNetworkInterfaceList> sharedInterfaces() { return sharedManager().interfaces(); }

    // The interfaces of a system interface-address list, one per name in the
    // order the names first appear.
    static QorNetworkInterfaceList interfacesFromIfaddrs(const struct ifaddrs* list);
};
