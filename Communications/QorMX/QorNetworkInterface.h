#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "QorIPConfig.h"

struct ifaddrs;

// One network interface with its IPv4 and IPv6 configurations in the order
// the system reports them. Made only with a name (initWithName).
class QorNetworkInterface {
public:
    // Interface flag bits the library reads.
    enum Flag : quint32 { FlagUp = 0x1, FlagBroadcast = 0x2, FlagLoopback = 0x8, FlagPointToPoint = 0x10, FlagRunning = 0x40 };

    // The name, no configurations, and the system's display name of the
    // interface of that name when the system has one.
    static std::shared_ptr<QorNetworkInterface> initWithName(const QString& name);

    // From one system entry: an IPv6 configuration, or an IPv4 one of the
    // address, netmask and (only with the broadcast flag) broadcast address;
    // null for an entry without an address or of another family.
    static std::shared_ptr<const QorIPConfig> configWithIfaddrs(const struct ifaddrs* entry);

    QString name() const { return m_name; }
    // Null when the system has no display name for the interface.
    QString userDefinedName() const { return m_userDefinedName; }
    void setUserDefinedName(const QString& name) { m_userDefinedName = name; }
    QString type() const { return m_type; }
    quint32 flags() const { return m_flags; }
    void setFlags(quint32 flags) { m_flags = flags; }

    // IPv4 configurations go to the IPv4 list, IPv6 ones to the IPv6 list.
    void addConfig(const std::shared_ptr<const QorIPConfig>& config);
    void takeIfaddrs(const struct ifaddrs* entry) { addConfig(configWithIfaddrs(entry)); }

    QList<std::shared_ptr<const QorIPv4Config>> IPv4Configs() const { return m_IPv4Configs; }
    QList<std::shared_ptr<const QorIPv6Config>> IPv6Configs() const { return m_IPv6Configs; }

    QString displayName() const { return m_userDefinedName.isNull() ? m_name : m_userDefinedName; }
    bool isUp() const { return m_flags & FlagUp; }
    bool supportsBroadcast() const { return m_flags & FlagBroadcast; }
    bool isLoopback() const { return m_flags & FlagLoopback; }
    bool isPointToPoint() const { return m_flags & FlagPointToPoint; }
    bool isRunning() const { return m_flags & FlagRunning; }

    QString description() const;

private:
    explicit QorNetworkInterface(const QString& name) : m_name(name) {}

    QString m_name;
    QString m_userDefinedName;
    QString m_type;
    quint32 m_flags = 0;
    QList<std::shared_ptr<const QorIPv4Config>> m_IPv4Configs;
    QList<std::shared_ptr<const QorIPv6Config>> m_IPv6Configs;
};
