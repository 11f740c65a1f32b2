#include "QorArtDMXIdentity.h"

#include "QorIPConfig.h"
#include "QorMXAddressKey.h"
#include "QorMXError.h"
#include "QorMXSettings.h"
#include "QorNetworkInterfaceManager.h"
#include "QorSockAddress.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

#include <mutex>

QorArtDMXIdentity::QorArtDMXIdentity(const QByteArray& address, quint16 portAddress)
    : m_address(address)
    , m_portAddress(portAddress)
{
}

QorArtDMXIdentity QorArtDMXIdentity::initWithUniverse(quint8 universe, quint8 subNet, quint8 net, const QByteArray& address)
{
    return {address, portAddressWithUniverse(universe, subNet, net)};
}

quint16 QorArtDMXIdentity::portAddressWithUniverse(quint32 universe, quint32 subNet, quint32 net)
{
    return quint16(((net & 0x7F) << 8) | ((subNet & 0x0F) << 4) | (universe & 0x0F));
}

void QorArtDMXIdentity::getUniverse(quint8* universe, quint8* subNet, quint8* net, quint16 portAddress)
{
    if (universe)
        *universe = portAddress & 0x0F;
    if (subNet)
        *subNet = (portAddress >> 4) & 0x0F;
    if (net)
        *net = (portAddress >> 8) & 0x7F;
}

quint16 QorArtDMXIdentity::port()
{
    return QorMXSettings::artNetPort();
}

QByteArray QorArtDMXIdentity::addressWithIPv4String(const QString& text)
{
    auto address = QorSockAddressIPv4::sockAddressWithAddressString(text, port());
    return address ? address->data() : QByteArray();
}

QByteArray QorArtDMXIdentity::addressWithAddress(const QByteArray& address)
{
    auto parsed = QorSockAddress::sockAddressWithData(address);
    auto v4 = std::dynamic_pointer_cast<const QorSockAddressIPv4>(parsed);
    if (!v4)
        return QByteArray();
    return QorSockAddressIPv4::sockAddressWithAddress(v4->addressNumber(), port())->data();
}

QByteArray QorArtDMXIdentity::addressWithIPv4Config(const QorIPv4Config& config)
{
    return config.broadcast() ? addressWithAddress(config.broadcast()->data()) : QByteArray();
}

QByteArray QorArtDMXIdentity::addressWithNetworkInterface(const QorNetworkInterface& interface, qsizetype configIndex)
{
    const auto configs = interface.IPv4Configs();
    if (configIndex < 0 || configIndex >= configs.size())
        return QByteArray();
    const auto& config = configs[configIndex];
    if (interface.supportsBroadcast() && config->broadcast())
        return config->broadcast()->data();
    if (interface.isLoopback() && config->address())
        return config->address()->data();
    return QByteArray();
}

QByteArray QorArtDMXIdentity::defaultIPv4Address()
{
    const QString configured = QorMXSettings::artNetBroadcastAddress();
    if (!configured.isEmpty()) {
        const QByteArray address = addressWithIPv4String(configured);
        if (!address.isEmpty())
            return address;
        qCWarning(lcQorMX, "the Art-Net broadcast address \"%s\" is not an IPv4 address", qPrintable(configured));
    }
    if (const auto interfaces = QorNetworkInterfaceManager::sharedInterfaces()) {
        for (const auto& interface : *interfaces) {
            if (!interface->supportsBroadcast())
                continue;
            for (const auto& config : interface->IPv4Configs())
                if (config->broadcast())
                    return addressWithAddress(config->broadcast()->data());
        }
    }
    return addressWithIPv4String(QStringLiteral("127.0.0.1"));
}

QorArtDMXIdentity QorArtDMXIdentity::defaultIdentityWithPortAddress(quint16 portAddress)
{
    return {defaultIPv4Address(), portAddress};
}

bool QorArtDMXIdentity::isEqual(const QorArtDMXIdentity& other) const
{
    return m_portAddress == other.m_portAddress && QorMXAddressKey::sameHost(m_address, other.m_address);
}

size_t QorArtDMXIdentity::hash() const
{
    return size_t(QorMXAddressKey::family(m_address)) ^ size_t(QorMXAddressKey::ipv4(m_address)) ^ size_t(m_portAddress);
}

QString QorArtDMXIdentity::description() const
{
    auto address = QorSockAddress::sockAddressWithData(m_address);
    return QString::asprintf("<QorArtDMXIdentity: %p, %s, %u>", static_cast<const void*>(this),
                             qPrintable(address ? address->addressString() : QStringLiteral("(null)")),
                             unsigned(m_portAddress));
}

void QorArtDMXIdentity::encodeWithCoder(TSKeyedArchiver& coder) const
{
    if (auto address = QorSockAddress::sockAddressWithData(m_address))
        coder.encodeObject(address.get(), QStringLiteral("address"));
    coder.encodeInt(m_portAddress, QStringLiteral("portAddress"));
}

bool QorArtDMXIdentity::initWithCoder(TSKeyedUnarchiver& coder)
{
    if (auto address = coder.decodeObjectOfClass<QorSockAddress>(QStringLiteral("address")))
        m_address = address->data();
    m_portAddress = quint16(coder.decodeIntForKey(QStringLiteral("portAddress")));
    return true;
}

void QorArtDMXIdentity::registerCodingClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QorSockAddress::registerCodingClasses();
        TSKeyedUnarchiver::registerClass<QorArtDMXIdentity>(QStringLiteral("QorArtDMXIdentity"));
    });
}
