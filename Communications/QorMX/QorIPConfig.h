#pragma once

#include <QString>

#include <memory>

#include "QorSockAddress.h"

struct ifaddrs;

// One address configuration of a network interface.
class QorIPConfig {
public:
    virtual ~QorIPConfig() = default;
    virtual QString description() const = 0;
};

// An IPv4 configuration: address, mask and, when the interface can
// broadcast, the broadcast address.
class QorIPv4Config final : public QorIPConfig {
public:
    QorIPv4Config(std::shared_ptr<const QorSockAddress> address, std::shared_ptr<const QorSockAddress> mask,
                  std::shared_ptr<const QorSockAddress> broadcast);
    static std::shared_ptr<const QorIPv4Config> initWithAddress(std::shared_ptr<const QorSockAddress> address,
                                                                std::shared_ptr<const QorSockAddress> mask,
                                                                std::shared_ptr<const QorSockAddress> broadcast)
    {
        return std::make_shared<const QorIPv4Config>(std::move(address), std::move(mask), std::move(broadcast));
    }

    const std::shared_ptr<const QorSockAddress>& address() const { return m_address; }
    const std::shared_ptr<const QorSockAddress>& mask() const { return m_mask; }
    // Null when the interface has no broadcast capability.
    const std::shared_ptr<const QorSockAddress>& broadcast() const { return m_broadcast; }

    QString description() const override;

private:
    std::shared_ptr<const QorSockAddress> m_address;
    std::shared_ptr<const QorSockAddress> m_mask;
    std::shared_ptr<const QorSockAddress> m_broadcast;
};

// An IPv6 configuration: its address.
class QorIPv6Config final : public QorIPConfig {
public:
    explicit QorIPv6Config(std::shared_ptr<const QorSockAddress> address);
    static std::shared_ptr<const QorIPv6Config> initWithAddress(std::shared_ptr<const QorSockAddress> address)
    {
        return std::make_shared<const QorIPv6Config>(std::move(address));
    }
    // From a system interface-address entry of the IPv6 family; null otherwise.
    static std::shared_ptr<const QorIPv6Config> configWithIfaddrs(const struct ifaddrs* entry);

    const std::shared_ptr<const QorSockAddress>& address() const { return m_address; }

    QString description() const override;

private:
    std::shared_ptr<const QorSockAddress> m_address;
};
