#include "QorArtNetIOController.h"

#include <algorithm>
#include <arpa/inet.h>

#include "QorArtDMXPacket.h"
#include "QorArtNetPacket.h"
#include "QorMXError.h"
#include "QorMXSettings.h"
#include "QorNetworkInterface.h"
#include "QorSockAddress.h"

namespace {

QByteArray receiveBindAddress()
{
    const QString text = QorMXSettings::artNetBindAddress();
    auto address = QorSockAddressIPv4::sockAddressWithAddressString(text, QorMXSettings::artNetPort());
    if (!address) {
        qCWarning(lcQorMX, "the Art-Net bind address \"%s\" is not an IPv4 address; using every interface", qPrintable(text));
        address = QorSockAddressIPv4::sockAddressWithAddress(INADDR_ANY, QorMXSettings::artNetPort());
    }
    return address->data();
}

} // namespace

QorArtNetIOController::QorArtNetIOController()
{
    m_receivingSocket = std::make_unique<QorUDPSocket>(this, &m_queue);
    m_receivingSocket->setUserData(QStringLiteral("Receiving"));
    m_sendingSocket = std::make_unique<QorUDPSocket>(this, &m_queue);
    m_sendingSocket->setUserData(QStringLiteral("Sending"));
    setupSendingSocket();
}

QorArtNetIOController::~QorArtNetIOController()
{
    m_delegate.store(nullptr);
    m_receivingSocket->close();
    m_sendingSocket->close();
    // Work already queued runs now, while the state it touches still exists.
    m_queue.shutdown();
    m_filterQueue.shutdown();
}

std::shared_ptr<QorArtNetIOController> QorArtNetIOController::sharedIOController()
{
    // Kept for the life of the process.
    static auto* shared = new std::shared_ptr<QorArtNetIOController>(std::make_shared<QorArtNetIOController>());
    return *shared;
}

bool QorArtNetIOController::setupReceivingSocket(TSError* error)
{
    m_receivingSocket->setIPv6Enabled(false);
    if (!m_receivingSocket->enableBroadcast(true, error) || !m_receivingSocket->enableReusePort(true, error)
        || !m_receivingSocket->bindToAddress(receiveBindAddress(), error))
        return false;
    m_receivingSocket->setReceiveFilter(
        [this](const QByteArray& data, const QByteArray& address, std::any* context) {
            return filterDatagram(data, address, context);
        },
        &m_filterQueue, false);
    return true;
}

void QorArtNetIOController::setupSendingSocket()
{
    m_sendingSocket->setIPv6Enabled(false);
    TSError error;
    auto any = QorSockAddressIPv4::sockAddressWithAddress(INADDR_ANY, 0);
    if (!m_sendingSocket->isBound() && !m_sendingSocket->bindToAddress(any->data(), &error)) {
        qCWarning(lcQorMX, "cannot bind the Art-Net sending socket: %s", qPrintable(error.localizedDescription()));
        return;
    }
    if (!m_sendingSocket->enableBroadcast(true, &error))
        passErrorToDelegate(prepareErrorWithCode(QorMXErrorBroadcastFailed, QStringLiteral("Failed to enable broadcasting"), error));
}

bool QorArtNetIOController::beginReceiving(TSError* error)
{
    if (m_receiving.load())
        return true;
    TSError underlying;
    if (!setupReceivingSocket(&underlying)) {
        const TSError failure = prepareErrorWithCode(QorMXErrorCannotReceive, QStringLiteral("Can’t bind to Art-Net port"), underlying);
        TSSetError(error, failure);
        passErrorToDelegate(failure);
        return false;
    }
    if (!m_receivingSocket->beginReceiving(&underlying)) {
        const TSError failure = prepareErrorWithCode(QorMXErrorCannotReceive, QStringLiteral("Can’t start receiving"), underlying);
        TSSetError(error, failure);
        passErrorToDelegate(failure);
        return false;
    }
    m_receiving.store(true);
    return true;
}

void QorArtNetIOController::sendPacket(const QorMXPacket& packet)
{
    m_sendingSocket->sendData(packet.data(), packet.address(), -1, 0);
}

void QorArtNetIOController::sendDMX(const QByteArray& dmx, const QorArtDMXIdentity& identity, quint8 sequence)
{
    if (auto packet = QorArtDMXPacket::initWithDMX(dmx, identity, sequence, 0))
        sendPacket(*packet);
}

TSError QorArtNetIOController::prepareErrorWithCode(qint64 code, const QString& description, const TSError& underlyingError)
{
    QVariantMap info{{TSLocalizedDescriptionKey, description}};
    if (!underlyingError.isNull())
        info.insert(TSUnderlyingErrorKey, QVariant::fromValue(underlyingError));
    return TSError(QorMXErrorDomain, code, info);
}

bool QorArtNetIOController::passErrorToDelegate(const TSError& error)
{
    if (QorArtNetIOControllerDelegate* target = delegate()) {
        target->artNetIOControllerDidError(this, error);
        return true;
    }
    return false;
}

quint64 QorArtNetIOController::droppedPackets() const
{
    quint64 count = 0;
    const_cast<TSDispatchQueue&>(m_filterQueue).sync([&] { count = m_droppedPackets; });
    return count;
}

void QorArtNetIOController::setReceivingInterface(const std::shared_ptr<const QorNetworkInterface>& interface)
{
    std::optional<QList<QPair<quint32, quint32>>> networks;
    if (interface) {
        networks.emplace();
        for (const auto& config : interface->IPv4Configs()) {
            const auto* address = config ? dynamic_cast<const QorSockAddressIPv4*>(config->address().get()) : nullptr;
            if (!address)
                continue;
            const auto* mask = dynamic_cast<const QorSockAddressIPv4*>(config->mask().get());
            const quint32 bits = mask ? ntohl(mask->addressNumber()) : 0xFFFFFFFFu;
            networks->append({ntohl(address->addressNumber()) & bits, bits});
        }
    }
    m_filterQueue.sync([&] { m_receivingNetworks = std::move(networks); });
}

quint64 QorArtNetIOController::foreignPackets() const
{
    quint64 count = 0;
    const_cast<TSDispatchQueue&>(m_filterQueue).sync([&] { count = m_foreignPackets; });
    return count;
}

quint64 QorArtNetIOController::invalidPackets() const
{
    quint64 count = 0;
    const_cast<TSDispatchQueue&>(m_filterQueue).sync([&] { count = m_invalidPackets; });
    return count;
}

QSet<QorArtDMXIdentity> QorArtNetIOController::waitingUniverses() const
{
    QSet<QorArtDMXIdentity> set;
    const_cast<TSDispatchQueue&>(m_filterQueue).sync([&] { set = m_waitingUniverses; });
    return set;
}

quint16 QorArtNetIOController::receivingPort() const
{
    return m_receiving.load() ? m_receivingSocket->localPort() : 0;
}

bool QorArtNetIOController::filterDatagram(const QByteArray& data, const QByteArray& address, std::any* context)
{
    if (m_receivingNetworks) {
        const auto sender = QorSockAddress::sockAddressWithData(address);
        const auto* ipv4 = dynamic_cast<const QorSockAddressIPv4*>(sender.get());
        const quint32 host = ipv4 ? ntohl(ipv4->addressNumber()) : 0;
        const bool onInterface = ipv4 && std::any_of(m_receivingNetworks->cbegin(), m_receivingNetworks->cend(),
                                                     [host](const auto& network) { return (host & network.second) == network.first; });
        if (!onInterface) {
            ++m_foreignPackets;
            return false;
        }
    }
    if (!QorArtNetPacket::validatePacketData(data)) {
        ++m_invalidPackets;
        return false;
    }
    auto packet = QorArtNetPacket::packetWithData(data, address);
    if (!packet) {
        ++m_invalidPackets;
        return false;
    }
    if (packet->opCode() == QorArtNetPacket::OpDmx) {
        auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(packet);
        if (!dmx || dmx->portAddress() > 0x7FFF) {
            ++m_invalidPackets;
            return false;
        }
        const QorArtDMXIdentity identity = dmx->identity();
        if (m_waitingUniverses.contains(identity)) {
            ++m_droppedPackets;
            return false;
        }
        m_waitingUniverses.insert(identity);
    }
    *context = packet;
    return true;
}

void QorArtNetIOController::udpSocketDidReceiveData(QorUDPSocket*, const QByteArray&, const QByteArray&,
                                                    const std::any& filterContext)
{
    const auto* packet = std::any_cast<std::shared_ptr<const QorArtNetPacket>>(&filterContext);
    if (!packet || !*packet)
        return;
    QorArtNetIOControllerDelegate* target = delegate();
    if (target)
        target->artNetIOControllerReceivedPacket(this, *packet);
    if (auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(*packet)) {
        if ((target = delegate()))
            target->artNetIOControllerReceivedArtDMXPacket(this, dmx);
        const QorArtDMXIdentity identity = dmx->identity();
        m_filterQueue.async([this, identity] { m_waitingUniverses.remove(identity); });
    }
}

void QorArtNetIOController::udpSocketDidClose(QorUDPSocket* socket, const TSError& error)
{
    qCWarning(lcQorMX, "%s Closed: %s", qPrintable(socket->userData()), qPrintable(error.localizedDescription()));
    if (socket == m_sendingSocket.get()) {
        passErrorToDelegate(prepareErrorWithCode(QorMXErrorSendFailed, QStringLiteral("Failed to send packet"), error));
        setupSendingSocket();
        return;
    }
    if (socket != m_receivingSocket.get())
        return;
    passErrorToDelegate(prepareErrorWithCode(QorMXErrorReceiveFailed, QStringLiteral("Failed to receive packet"), error));
    TSError underlying;
    if (!setupReceivingSocket(&underlying)) {
        passErrorToDelegate(prepareErrorWithCode(QorMXErrorCannotReceive, QStringLiteral("Can’t bind to Art-Net port"), underlying));
        m_receiving.store(false);
        return;
    }
    if (!m_receivingSocket->beginReceiving(&underlying)) {
        passErrorToDelegate(prepareErrorWithCode(QorMXErrorCannotReceive, QStringLiteral("Can’t start receiving"), underlying));
        m_receiving.store(false);
    }
}
