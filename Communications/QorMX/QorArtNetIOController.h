#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>

#include "QorArtDMXIdentity.h"
#include "QorUDPSocket.h"
#include "TSDispatchQueue.h"
#include "TSError.h"

class QorArtNetIOController;
class QorArtNetPacket;
class QorArtDMXPacket;
class QorMXPacket;
class QorNetworkInterface;

// Receiver of an Art-Net controller's datagrams and errors; every call is
// optional. Datagrams arrive on the controller's queue.
class QorArtNetIOControllerDelegate {
public:
    virtual ~QorArtNetIOControllerDelegate() = default;
    virtual void artNetIOControllerReceivedPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtNetPacket>&) {}
    virtual void artNetIOControllerReceivedArtDMXPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtDMXPacket>&) {}
    virtual void artNetIOControllerDidError(QorArtNetIOController*, const TSError&) {}
};

// Receives and sends Art-Net over UDP (port 6454 unless configured), with
// broadcast. For each source and universe at most one ArtDmx frame is on its
// way to the delegate: frames arriving meanwhile are dropped and counted, so
// a slow delegate always sees a recent frame and nothing queues up.
class QorArtNetIOController final : public QorUDPSocketDelegate {
public:
    QorArtNetIOController();
    ~QorArtNetIOController() override;
    QorArtNetIOController(const QorArtNetIOController&) = delete;
    QorArtNetIOController& operator=(const QorArtNetIOController&) = delete;

    // One controller per process, made on first use.
    static std::shared_ptr<QorArtNetIOController> sharedIOController();

    // Binds and starts receiving; false with the error (code 3), which also
    // goes to the delegate.
    bool beginReceiving(TSError* error = nullptr);
    bool setupReceivingSocket(TSError* error = nullptr);
    void setupSendingSocket();

    void sendPacket(const QorMXPacket& packet);
    void sendDMX(const QByteArray& dmx, const QorArtDMXIdentity& identity, quint8 sequence = 0);

    static TSError prepareErrorWithCode(qint64 code, const QString& description, const TSError& underlyingError = TSError());
    bool passErrorToDelegate(const TSError& error);

    QorArtNetIOControllerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(QorArtNetIOControllerDelegate* delegate) { m_delegate.store(delegate); }
    bool receiving() const { return m_receiving.load(); }
    // Only datagrams whose sender is on one of the interface's IPv4 networks
    // are taken (the socket stays on the wildcard, so that the subnet's
    // broadcasts arrive); null takes every sender.
    void setReceivingInterface(const std::shared_ptr<const QorNetworkInterface>& interface);
    // Datagrams dropped because their sender is not on that interface.
    quint64 foreignPackets() const;
    // Read on the filter queue.
    quint64 droppedPackets() const;
    // Datagrams on the port that were not Art-Net, too short, or ArtDmx for
    // a port address beyond 15 bits.
    quint64 invalidPackets() const;
    QSet<QorArtDMXIdentity> waitingUniverses() const;
    // The port the receiving socket is bound to (0 before receiving).
    quint16 receivingPort() const;

    // Socket events.
    void udpSocketDidReceiveData(QorUDPSocket* socket, const QByteArray& data, const QByteArray& address,
                                 const std::any& filterContext) override;
    void udpSocketDidClose(QorUDPSocket* socket, const TSError& error) override;

private:
    bool filterDatagram(const QByteArray& data, const QByteArray& address, std::any* context);

    TSDispatchQueue m_filterQueue{QStringLiteral("com.varnhem.qormx.art-net.filter")};
    TSDispatchQueue m_queue{QStringLiteral("com.varnhem.qormx.art-net")};
    std::atomic<QorArtNetIOControllerDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_receiving{false};
    // Touched only on the filter queue.
    quint64 m_droppedPackets = 0;
    quint64 m_invalidPackets = 0;
    quint64 m_foreignPackets = 0;
    // Network and mask, host order; empty takes every sender.
    std::optional<QList<QPair<quint32, quint32>>> m_receivingNetworks;
    QSet<QorArtDMXIdentity> m_waitingUniverses;
    std::unique_ptr<QorUDPSocket> m_receivingSocket;
    std::unique_ptr<QorUDPSocket> m_sendingSocket;
};
