#include "QorSACNIOController.h"

#include "QorMXError.h"
#include "QorMXSettings.h"
#include "QorSACNIdentity.h"
#include "QorSACNPacket.h"
#include "QorSockAddress.h"

#include <QDateTime>

QorSACNIOController::QorSACNIOController()
{
    m_sendingSocket = std::make_unique<QorUDPSocket>(this, &m_queue);
    m_sendingSocket->setIPv6Enabled(false);
    m_sendingSocket->setUserData(QStringLiteral("Sending"));
    m_receivingSocket = std::make_unique<QorUDPSocket>(this, &m_queue);
    m_receivingSocket->setIPv6Enabled(false);
    m_receivingSocket->setUserData(QStringLiteral("Receiving"));
    m_receivingSocket->setReceiveFilter(
        [this](const QByteArray& data, const QByteArray& address, std::any* context) {
            return filterDatagram(data, address, context);
        },
        &m_filterQueue, true);
    setupReceivingSocket();
}

QorSACNIOController::~QorSACNIOController()
{
    m_delegate.store(nullptr);
    m_receivingSocket->close();
    m_sendingSocket->close();
    m_queue.shutdown();
    m_filterQueue.shutdown();
}

std::shared_ptr<QorSACNIOController> QorSACNIOController::sharedIOController()
{
    static auto* shared = new std::shared_ptr<QorSACNIOController>(std::make_shared<QorSACNIOController>());
    return *shared;
}

void QorSACNIOController::setupReceivingSocket()
{
    const QString text = QorMXSettings::sacnBindAddress();
    auto bind = QorSockAddressIPv4::sockAddressWithAddressString(text, QorMXSettings::sacnPort());
    if (!bind) {
        qCWarning(lcQorMX, "the sACN bind address \"%s\" is not an IPv4 address; using every interface", qPrintable(text));
        bind = QorSockAddressIPv4::sockAddressWithAddress(INADDR_ANY, QorMXSettings::sacnPort());
    }
    TSError error;
    if (!m_receivingSocket->bindToAddress(bind->data(), &error)) {
        qCWarning(lcQorMX, "Error binding! %s", qPrintable(error.localizedDescription()));
        return;
    }
    if (!m_receivingSocket->beginReceiving(&error)) {
        qCWarning(lcQorMX, "Can’t start receiving!");
        return;
    }
    m_receiving.store(true);
}

bool QorSACNIOController::subscribeToUniverse(quint16 universe)
{
    TSError error;
    if (!m_receivingSocket->joinMulticastGroup(m_cWrapper.multicastGroup(universe), QorMXSettings::sacnMulticastInterface(), &error)) {
        qCWarning(lcQorMX, "Failed to join multicast group: %s", qPrintable(error.localizedDescription()));
        return false;
    }
    return true;
}

QByteArray QorSACNIOController::multicastAddressForUniverse(quint16 universe)
{
    const QString destination = QorMXSettings::sacnDestinationAddress();
    if (!destination.isEmpty()) {
        if (auto address = QorSockAddressIPv4::sockAddressWithAddressString(destination, QorMXSettings::sacnPort()))
            return address->data();
        qCWarning(lcQorMX, "the sACN destination \"%s\" is not an IPv4 address", qPrintable(destination));
    }
    return QorSACNIOCOntrollerCWrapper::mutlicastAddressForUniverse(universe);
}

void QorSACNIOController::sendPacket(const QorSACNPacket& packet)
{
    const QByteArray address = packet.address().isEmpty() ? multicastAddressForUniverse(packet.universe()) : packet.address();
    m_sendingSocket->sendData(packet.data(), address, -1, 0);
}

void QorSACNIOController::sendDMX(const QByteArray& dmx, quint16 universe, quint8 sequence)
{
    const auto packet = QorSACNPacket::initWithDMX(dmx, QorSACNIdentity::identityWithUniverse(universe), 100, sequence,
                                                   QStringLiteral("QorMX"), QorSACNIOCOntrollerCWrapper::startCode());
    if (packet)
        sendPacket(*packet);
}

bool QorSACNIOController::filterDatagram(const QByteArray& data, const QByteArray& address, std::any* context)
{
    auto refuse = [this] {
        const quint64 count = ++m_invalidPackets;
        // One line a second at most: a stream of bad packets would repeat it
        // at frame rate.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastInvalidLogMs >= 1000) {
            m_lastInvalidLogMs = now;
            qCWarning(lcQorMX, "Invalid sACN Packet (%llu so far)", static_cast<unsigned long long>(count));
        }
        return false;
    };
    if (!QorSACNPacket::validatePacketData(data))
        return refuse();
    auto packet = QorSACNPacket::initWithData(data, address);
    if (!packet)
        return false;
    if (packet->universe() < 1 || packet->universe() > 63999)
        return refuse();
    *context = packet;
    return true;
}

void QorSACNIOController::udpSocketDidReceiveData(QorUDPSocket* socket, const QByteArray&, const QByteArray&,
                                                  const std::any& filterContext)
{
    if (socket != m_receivingSocket.get())
        return;
    const auto* packet = std::any_cast<std::shared_ptr<const QorSACNPacket>>(&filterContext);
    if (!packet || !*packet)
        return;
    if (QorSACNIOControllerDelegate* target = delegate())
        target->receivedPacket(*packet);
}

void QorSACNIOController::udpSocketDidClose(QorUDPSocket* socket, const TSError& error)
{
    qCWarning(lcQorMX, "%s Closed: %s", qPrintable(socket->userData()), qPrintable(error.localizedDescription()));
    if (socket == m_receivingSocket.get()) {
        m_receiving.store(false);
        setupReceivingSocket();
    }
}
