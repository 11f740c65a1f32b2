#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>

#include "QorSACNIOCOntrollerCWrapper.h"
#include "QorUDPSocket.h"
#include "TSDispatchQueue.h"

class QorSACNPacket;

// Receiver of an sACN controller's accepted data packets, on its queue.
class QorSACNIOControllerDelegate {
public:
    virtual ~QorSACNIOControllerDelegate() = default;
    virtual void receivedPacket(const std::shared_ptr<const QorSACNPacket>& packet) = 0;
};

// Receives E1.31 data packets on UDP port 5568 (or the configured one) and
// sends them to the universes' multicast groups (or the configured
// destination). Binds and starts receiving when made; failures are logged.
class QorSACNIOController final : public QorUDPSocketDelegate {
public:
    QorSACNIOController();
    ~QorSACNIOController() override;
    QorSACNIOController(const QorSACNIOController&) = delete;
    QorSACNIOController& operator=(const QorSACNIOController&) = delete;

    static std::shared_ptr<QorSACNIOController> sharedIOController();

    void setupReceivingSocket();
    // Joins the universe's multicast group (on the configured interface).
    bool subscribeToUniverse(quint16 universe);
    // To the packet's address or, without one, to its universe's destination.
    void sendPacket(const QorSACNPacket& packet);
    // Priority 100, source name "QorMX", START code 0, the shared CID.
    void sendDMX(const QByteArray& dmx, quint16 universe, quint8 sequence);

    // The universe's multicast socket address, or the configured destination
    // with the sACN port.
    static QByteArray multicastAddressForUniverse(quint16 universe);

    QorSACNIOControllerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(QorSACNIOControllerDelegate* delegate) { m_delegate.store(delegate); }
    bool isReceiving() const { return m_receiving.load(); }
    // Datagrams refused by validation or for a universe outside 1-63999.
    quint64 invalidPackets() const { return m_invalidPackets.load(); }

    void udpSocketDidReceiveData(QorUDPSocket* socket, const QByteArray& data, const QByteArray& address,
                                 const std::any& filterContext) override;
    void udpSocketDidClose(QorUDPSocket* socket, const TSError& error) override;

private:
    bool filterDatagram(const QByteArray& data, const QByteArray& address, std::any* context);

    QorSACNIOCOntrollerCWrapper m_cWrapper;
    TSDispatchQueue m_filterQueue{QStringLiteral("com.varnhem.qormx.sacn.filter")};
    TSDispatchQueue m_queue{QStringLiteral("com.varnhem.qormx.sacn")};
    std::atomic<QorSACNIOControllerDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_receiving{false};
    std::atomic<quint64> m_invalidPackets{0};
    qint64 m_lastInvalidLogMs = 0; // filter queue only
    std::unique_ptr<QorUDPSocket> m_sendingSocket;
    std::unique_ptr<QorUDPSocket> m_receivingSocket;
};
