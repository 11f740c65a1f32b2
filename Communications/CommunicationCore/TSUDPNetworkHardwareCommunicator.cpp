/*
 * Drives a device over one UDP socket in one of four modes: connected to a host (1), listening on
 * a port (2), member of a multicast group (3) or broadcasting (4). activate() picks the opening
 * method by mode, and each opening method does its socket work on the delegate queue while the
 * caller waits. The outcome of a connect also arrives through the handlers set in ensureSocket().
 * In mode 2, readPending() hands arriving datagrams to the UDP parser, and answers to their
 * senders go out through writeReply(). Both write methods only queue their work.
 */
#include "TSUDPNetworkHardwareCommunicator.h"

#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSProtocolParser.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {
// Gives the first IPv4 address of the named interface. The result is null for an unknown name or
// an interface without IPv4, which bindSocket() takes as a refusal.
QHostAddress interfaceAddress(const QString& name)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    return {};
}

// A numeric address is used as it is; any other text goes through a blocking name lookup, of which
// the first address is taken. A failed lookup gives a null address. Callers run this on the
// delegate queue, so a slow lookup holds up the other socket work.
QHostAddress resolve(const QString& host)
{
    QHostAddress address(host);
    if (!address.isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}
} // namespace

TSUDPNetworkHardwareCommunicator::TSUDPNetworkHardwareCommunicator()
{
    startDelegateQueue(QStringLiteral("com.tessmoor.CommunicationsModule.TSNetworkUDPClientHardwareCommunicator.delegateQueue"));
}

TSUDPNetworkHardwareCommunicator::~TSUDPNetworkHardwareCommunicator()
{
    // The socket is deleted on the queue that uses it, so this has to come before the queue is
    // stopped. Leaving m_socket null makes any later queued work return early.
    syncOnDelegateQueue([this] { delete std::exchange(m_socket, nullptr); });
    stopDelegateQueue();
}

TSHardwareCommunicatorClass TSUDPNetworkHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSUDPNetworkHardwareCommunicator");
    cls.communicatorType = 2;
    cls.hardwareTypeName = QStringLiteral("Network (UDP)");
    cls.setupViewNibName = QStringLiteral("TSNetworkConfigurationUDP");
    cls.availableInterfaces = &TSNetworkHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSUDPNetworkHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& e) -> std::shared_ptr<TSHardwareCommunicator> { return initWithXML(e); };
    return cls;
}

std::shared_ptr<TSUDPNetworkHardwareCommunicator> TSUDPNetworkHardwareCommunicator::initWithXML(const TSXMLElement& element)
{
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    udp->readXML(element);
    // Mode and display name are taken only from an element that bears this class's own name.
    if (element.name() == udp->className()) {
        udp->readModeXML(element);
        udp->updateDisplayName();
    }
    return udp;
}

void TSUDPNetworkHardwareCommunicator::readModeXML(const TSXMLElement& element)
{
    // Without the attribute the mode set so far is kept.
    const QString mode = TSCommXML::attribute(element, QStringLiteral("mode"));
    if (!mode.isNull())
        setSocketMode(TSCommXML::integerValue(mode));
}

TSXMLElement TSUDPNetworkHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element = TSNetworkHardwareCommunicator::serializedConnectionProperties();
    // A listener binds by interface and port and does not use the host, so no address is stored
    // for it.
    if (socketMode() == 2)
        element.removeAttributeForName(QStringLiteral("address"));
    element.setAttribute(QStringLiteral("mode"), QString::number(socketMode()));
    return element;
}

TSUDPNetworkProtocolParser* TSUDPNetworkHardwareCommunicator::udpParser() const
{
    // Null when there is no parser or when it does not speak the UDP interface, so each caller
    // tests the result.
    return dynamic_cast<TSUDPNetworkProtocolParser*>(parser().get());
}

// Has to run on the delegate queue, since the socket belongs to the thread that creates it. A
// socket already there is reused, so the handlers below are connected once per socket. They have
// the socket as their context: they run on its thread and vanish with it.
void TSUDPNetworkHardwareCommunicator::ensureSocket()
{
    if (m_socket)
        return;
    m_socket = new QUdpSocket;
    m_connectedToPeer = false;
    QObject::connect(m_socket, &QUdpSocket::connected, m_socket, [this] {
        endRepeatedFailure();
        m_connectedToPeer = true;
        setActive(true);
        announceActiveStateLabel();
        if (auto* p = udpParser())
            p->udpDidConnectForNetworkHardware(this);
    });
    QObject::connect(m_socket, &QUdpSocket::errorOccurred, m_socket, [this](QAbstractSocket::SocketError) {
        // Only a connect that has not yet succeeded counts as a failure here. On a connected UDP
        // socket an error may merely mean that one datagram was refused by the peer, and this must
        // not take the line down. The other modes report their failures from the methods that open
        // them.
        if (socketMode() != 1 || m_connectedToPeer)
            return;
        logRepeatedFailure(lcCommNetwork, QStringLiteral("UDP connect failed %1").arg(m_socket->errorString()));
        // Built now and captured by value, because the signal below is emitted later, when the
        // socket's error text may have changed.
        const QString reason = tr("%1 port %2 could not be reached: %3.").arg(hostname()).arg(portNum()).arg(m_socket->errorString());
        setActive(false);
        setLastError(reason);
        announceActiveStateLabel();
        // Tried again by whoever reconnects the device.
        QMetaObject::invokeMethod(
            this, [this, reason] { emit connectionLost(reason); }, Qt::QueuedConnection);
        if (auto* p = udpParser())
            p->udpDidDisconnectForNetworkHardware(this);
    });
}

void TSUDPNetworkHardwareCommunicator::activate()
{
    if (isActive())
        return;
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommNetwork, "activating socketMode:%lld host:%s port:%lld interface:%s",
               static_cast<long long>(socketMode()), qPrintable(hostname()), static_cast<long long>(portNum()),
               qPrintable(interfaceString()));
    // Reached only when the device is inactive; a second activate() on an open line changes
    // nothing.
    noteOpenedSettings();
    switch (socketMode()) {
    case 1:
        // Raised before the connect, since the handlers run on the delegate queue and may report
        // before this thread goes on. Setting it afterwards could overwrite a failure they had
        // already recorded.
        setActive(true);
        if (!connectToHostAndPort())
            setActive(false);
        break;
    case 2:
        // A bind gives its result at once, so the active state can wait for it, unlike in mode 1.
        if (listenOnInterfaceAndPort())
            setActive(true);
        break;
    case 3:
        // Joined, the line works: it is shown as connected.
        if (joinMulticastGroup())
            setActive(true);
        break;
    case 4:
        enableBroadcast();
        break;
    default:
        qCWarning(lcCommNetwork, "Unknown socket mode %lld", static_cast<long long>(socketMode()));
        break;
    }
}

bool TSUDPNetworkHardwareCommunicator::connectToHostAndPort()
{
    bool ok = false;
    QString error;
    // The block may write to the locals by reference because the call returns only after it has
    // run.
    syncOnDelegateQueue([&] {
        ensureSocket();
        const QHostAddress address = resolve(hostname());
        if (address.isNull()) {
            logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to connect to host %1 port %2\nerror:%3")
                                                  .arg(hostname())
                                                  .arg(portNum())
                                                  .arg(QStringLiteral("unknown host")));
            error = tr("unknown host");
            return;
        }
        // The mask keeps the low 16 bits of the port, so 70000 would become 4464.
        m_socket->connectToHost(address, quint16(portNum() & 0xFFFF));
        // UDP has no handshake, so this shows only that the local side accepted the connect, not
        // that a peer is there. A state still on its way to connected counts as success too.
        ok = m_socket->state() != QAbstractSocket::UnconnectedState;
        if (!ok) {
            logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to connect to host %1 port %2\nerror:%3")
                                                  .arg(hostname())
                                                  .arg(portNum())
                                                  .arg(m_socket->errorString()));
            error = m_socket->errorString();
        }
    });
    // Kept for the device list until a start succeeds.
    setLastError(ok ? QString() : tr("%1 port %2 could not be reached: %3.").arg(hostname()).arg(portNum()).arg(error));
    return ok;
}

// A port of our own is not shared: a second program listening there is
// refused instead of silently taking the datagrams. Only a multicast group's
// members share theirs.
bool TSUDPNetworkHardwareCommunicator::bindSocket(bool shared, QString* error)
{
    // Callers are already on the delegate queue. A failed bind leaves the socket in place, and the
    // next attempt reuses it.
    ensureSocket();
    // Without an interface name the socket listens on all IPv4 interfaces. With one, it is limited
    // to that interface's address, and an unknown name is refused rather than widened to all.
    QHostAddress address = QHostAddress::AnyIPv4;
    const QString iface = interfaceString();
    if (!iface.isEmpty()) {
        address = interfaceAddress(iface);
        if (address.isNull()) {
            *error = QStringLiteral("unknown interface %1").arg(iface);
            return false;
        }
    }
    const QAbstractSocket::BindMode mode = shared ? QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint
                                                  : QUdpSocket::DontShareAddress;
    if (!m_socket->bind(address, quint16(portNum() & 0xFFFF), mode)) {
        *error = m_socket->errorString();
        return false;
    }
    return true;
}

bool TSUDPNetworkHardwareCommunicator::listenOnInterfaceAndPort()
{
    bool ok = false;
    QString error;
    syncOnDelegateQueue([&] {
        if (!bindSocket(false, &error)) {
            // Tried again every few seconds while another program holds the port.
            logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to bind on interface %1 to port %2\nerror:%3")
                                                  .arg(interfaceString())
                                                  .arg(portNum())
                                                  .arg(error));
            return;
        }
        endRepeatedFailure();
        // Connected only after the bind has held. Attempts repeated on the same socket would
        // otherwise stack up handlers, one for each failed try.
        QObject::connect(m_socket, &QUdpSocket::readyRead, m_socket, [this] { readPending(); });
        ok = true;
        // Takes what has come in since the bind without waiting for the first signal.
        readPending();
    });
    // Kept for the device list until a start succeeds.
    setLastError(ok ? QString() : tr("Port %1 could not be opened: %2.").arg(portNum()).arg(error));
    return ok;
}

bool TSUDPNetworkHardwareCommunicator::joinMulticastGroup()
{
    bool ok = false;
    QString error;
    syncOnDelegateQueue([&] {
        // The bind has to come first: Qt joins a group only on a bound socket.
        if (!bindSocket(true, &error)) {
            logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to bind on interface %1 to port %2\nerror:%3")
                                                  .arg(interfaceString())
                                                  .arg(portNum())
                                                  .arg(error));
            error = tr("Port %1 could not be opened: %2.").arg(portNum()).arg(error);
            return;
        }
        // The host field holds the group here. It is parsed without a name lookup, so it has to be
        // a numeric address.
        const QHostAddress group(hostname());
        const QString iface = interfaceString();
        // With no interface named, the system chooses the one on which to join.
        const bool joined = iface.isEmpty() ? m_socket->joinMulticastGroup(group)
                                            : m_socket->joinMulticastGroup(group, QNetworkInterface::interfaceFromName(iface));
        if (!joined) {
            logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to join multicast group %1 to interface %2\nerror:%3")
                                                  .arg(hostname(), iface, m_socket->errorString()));
            error = tr("The group %1 could not be joined: %2.").arg(hostname(), m_socket->errorString());
            return;
        }
        endRepeatedFailure();
        ok = true;
    });
    // The text is already a full sentence, as the bind and the join fail with different messages.
    setLastError(ok ? QString() : error);
    return ok;
}

bool TSUDPNetworkHardwareCommunicator::enableBroadcast()
{
    bool ok = false;
    QString error;
    syncOnDelegateQueue([&] {
        ensureSocket();
        // Qt's UDP sockets are created with broadcast permitted; binding makes
        // the socket exist.
        if (m_socket->state() == QAbstractSocket::UnconnectedState && !m_socket->bind(QHostAddress::AnyIPv4, 0)) {
            qCWarning(lcCommNetwork, "failed to enable broadcast %s", qPrintable(m_socket->errorString()));
            error = m_socket->errorString();
            return;
        }
        ok = true;
    });
    setLastError(ok ? QString() : tr("Broadcast could not be enabled: %1.").arg(error));
    return ok;
}

void TSUDPNetworkHardwareCommunicator::readPending()
{
    // The socket is tested on every round because the parser runs inside the loop, and a close()
    // from there leaves it null.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagramSize);
        const QByteArray data = datagram.data();
        if (TSCommDefaults::debugTraffic())
            qCInfo(lcCommNetwork, "<<<< %s", qPrintable(tsCommDataDescription(data)));
        // The sender is held only while the parser handles this datagram and is cleared right
        // after. A parser that answers later has to keep its own copy and pass it to writeReply().
        m_datagramSender = datagram.senderAddress();
        // Qt gives -1 when the port is unknown; this becomes 0, which writeReply() takes as no
        // sender.
        m_datagramSenderPort = quint16(std::max(0, datagram.senderPort()));
        if (auto* p = udpParser())
            p->networkHardwareReadData(this, data);
        m_datagramSender.clear();
        m_datagramSenderPort = 0;
    }
}

void TSUDPNetworkHardwareCommunicator::close()
{
    bool hadSocket = false;
    syncOnDelegateQueue([&] {
        if (!m_socket)
            return;
        hadSocket = true;
        // The member is cleared and the handlers are cut before the socket is closed, so closing
        // it cannot call back into this object, and queued writes that run later find no socket.
        QUdpSocket* socket = std::exchange(m_socket, nullptr);
        QObject::disconnect(socket, nullptr, socket, nullptr);
        socket->close();
        delete socket;
        m_connectedToPeer = false;
    });
    // Without a socket nothing was open, so the parser is not told of a disconnect.
    if (!hadSocket)
        return;
    qCInfo(lcCommNetwork, "UDP disconnected %s", qPrintable(displayName()));
    setActive(false);
    announceActiveStateLabel();
    if (auto* p = udpParser())
        p->udpDidDisconnectForNetworkHardware(this);
}

void TSUDPNetworkHardwareCommunicator::deactivate()
{
    // Done before the active test, so that a device stopped between failed attempts also ends its
    // run of repeated failures. In that case the last error is kept.
    endRepeatedFailure();
    if (!isActive())
        return;
    setLastError(QString());
    close();
    // Needed for a device that was active without a socket, where close() returns before it
    // changes the state.
    setActive(false);
}

QString TSUDPNetworkHardwareCommunicator::activeStateLabel() const
{
    if (!isActive())
        return QStringLiteral("Not Connected");
    switch (socketMode()) {
    case 2:
    case 3:
        // The flag is raised only by the socket's connected signal, so a socket that was merely
        // bound shows as listening.
        return m_connectedToPeer ? QStringLiteral("Connected") : QStringLiteral("Listening");
    case 4:
        return QStringLiteral("Broadcast");
    default:
        return QStringLiteral("Connected");
    }
}

void TSUDPNetworkHardwareCommunicator::writeData(const QByteArray& data, double)
{
    // Mode, host and port are read on the caller's side, so a change of settings before the queue
    // gets to this write does not redirect it. The timeout is not used.
    const qint64 mode = socketMode();
    const QString host = hostname();
    const quint16 port = quint16(portNum() & 0xFFFF);
    // Queued like any socket write: the caller does not wait for the socket queue.
    asyncOnDelegateQueue([this, data, mode, host, port] {
        if (!m_socket)
            return;
        if (mode == 1 || mode == 2) {
            // Without a connected peer the data is dropped silently. A listener therefore answers
            // through writeReply(), which names the receiver.
            if (m_socket->state() == QAbstractSocket::ConnectedState)
                m_socket->write(data);
        } else if (mode == 3 || mode == 4) {
            // The host is resolved for each datagram. A numeric address costs nothing, while a
            // name means a lookup that blocks the queue every time.
            m_socket->writeDatagram(data, resolve(host), port);
        }
    });
    // Logged when the write is queued, so the line appears even if the data is dropped later.
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommNetwork, ">>>> %s", qPrintable(tsCommDataDescription(data)));
}

void TSUDPNetworkHardwareCommunicator::writeReply(const QByteArray& data, double timeout, const QHostAddress& sender,
                                                  quint16 senderPort)
{
    // Only a listener with a known sender answers directly; anything else takes the ordinary path
    // to the configured host.
    if (socketMode() != 2 || sender.isNull() || senderPort == 0) {
        writeData(data, timeout);
        return;
    }
    asyncOnDelegateQueue([this, data, sender, senderPort] {
        if (!m_socket)
            return;
        // A connected socket sends to its own peer, and the given sender is then ignored.
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(data);
        else
            m_socket->writeDatagram(data, sender, senderPort);
    });
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommNetwork, ">>>> %s", qPrintable(tsCommDataDescription(data)));
}

QList<qint64> TSUDPNetworkHardwareCommunicator::applyParserPreferences()
{
    // Starts from all modes and strikes out those the parser refuses. Without a UDP parser all
    // four are returned and no setting changes.
    QList<qint64> modes = {1, 2, 3, 4};
    auto* p = udpParser();
    if (!p)
        return modes;
    // The parser's port only fills an empty setting; a port already chosen is kept.
    if (portNum() == 0)
        if (auto port = p->preferredUDPPortForNetworkHardware(this))
            setPortNum(*port);
    // Only an explicit false equals this value. A parser that gives no answer returns an empty
    // optional, which differs from it, so the mode stays allowed.
    const std::optional<bool> no(false);
    if (p->allowUDPSocketConnectForNetworkHardware(this) == no)
        modes.removeAll(1);
    if (p->allowUDPSocketListenForNetworkHardware(this) == no)
        modes.removeAll(2);
    if (p->allowUDPSocketMulticastListenForNetworkHardware(this) == no)
        modes.removeAll(3);
    if (p->allowUDPSocketBroadcastForNetworkHardware(this) == no)
        modes.removeAll(4);
    // A single remaining mode leaves no choice and is set at once: if 1, 3 and 4 are refused, the
    // list is {2} and the mode becomes 2. With several left, or none, the current mode stays, even
    // if it was refused.
    if (modes.size() == 1)
        setSocketMode(modes.first());
    return modes;
}

quint16 TSUDPNetworkHardwareCommunicator::localPort() const
{
    quint16 port = 0;
    // Asks on the delegate queue, so the socket cannot be closed during the read, and the caller
    // waits for its turn. The cast is needed because the queue call is not const. Without a socket
    // the result is 0.
    const_cast<TSUDPNetworkHardwareCommunicator*>(this)->syncOnDelegateQueue([&] {
        if (m_socket)
            port = m_socket->localPort();
    });
    return port;
}

#include "moc_TSUDPNetworkHardwareCommunicator.cpp"
