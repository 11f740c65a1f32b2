/*
 * Runs a TCP device over asynchronous sockets, either as a client (mode 1) or as a listener (mode
 * 2). m_socket is the client connection or the listening socket, and accepted connections sit in
 * m_connectedSockets under a "host:port" identifier, guarded by m_connectionsLock. A null
 * identifier stands for m_socket throughout. The parser decides how much to read and receives the
 * data, while the socket callbacks keep the connection table, the active state and the last error
 * up to date. A client becomes active only in its connect callback, a listener as soon as
 * activate() has opened the port.
 */
#include "TSTCPNetworkHardwareCommunicator.h"

#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSProtocolParser.h"

TSTCPNetworkHardwareCommunicator::TSTCPNetworkHardwareCommunicator()
{
    startDelegateQueue(QStringLiteral("com.tessmoor.CommunicationsModule.TSNetworkTCPClientHardwareCommunicator.delegateQueue"));
    // The queue has to be started first, since the socket is given it for its callbacks.
    m_socket = new TSAsyncSocket(this, delegateQueue());
}

TSTCPNetworkHardwareCommunicator::~TSTCPNetworkHardwareCommunicator()
{
    // The sockets are deleted on the queue their callbacks use, and the queue is stopped only
    // after that.
    syncOnDelegateQueue([this] {
        QHash<QString, TSAsyncSocket*> connections;
        {
            std::lock_guard lock(m_connectionsLock);
            // The table is emptied under the lock and its sockets are deleted outside it, so the
            // lock is held only for the swap.
            connections = std::exchange(m_connectedSockets, {});
        }
        qDeleteAll(connections);
        delete std::exchange(m_socket, nullptr);
    });
    stopDelegateQueue();
}

TSHardwareCommunicatorClass TSTCPNetworkHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSTCPNetworkHardwareCommunicator");
    cls.communicatorType = 2;
    cls.hardwareTypeName = QStringLiteral("Network (TCP)");
    cls.setupViewNibName = QStringLiteral("TSNetworkConfigurationTCP");
    cls.availableInterfaces = &TSNetworkHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSTCPNetworkHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& e) -> std::shared_ptr<TSHardwareCommunicator> { return initWithXML(e); };
    return cls;
}

std::shared_ptr<TSTCPNetworkHardwareCommunicator> TSTCPNetworkHardwareCommunicator::initWithXML(const TSXMLElement& element)
{
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    tcp->readXML(element);
    tcp->readModeXML(element);
    tcp->updateDisplayName();
    return tcp;
}

void TSTCPNetworkHardwareCommunicator::readModeXML(const TSXMLElement& element)
{
    const QString mode = TSCommXML::attribute(element, QStringLiteral("mode"));
    // An element without a mode keeps the mode the object has.
    if (!mode.isNull())
        setSocketMode(TSCommXML::integerValue(mode));
}

TSXMLElement TSTCPNetworkHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element = TSNetworkHardwareCommunicator::serializedConnectionProperties();
    element.setAttribute(QStringLiteral("mode"), QString::number(socketMode()));
    return element;
}

// Null without a parser or with one that does not speak TCP; callers have to test it.
TSTCPNetworkProtocolParser* TSTCPNetworkHardwareCommunicator::tcpParser() const
{
    return dynamic_cast<TSTCPNetworkProtocolParser*>(parser().get());
}

void TSTCPNetworkHardwareCommunicator::activate()
{
    // A client attempt still under way counts as well, so a repeated call does not start a second
    // one on the same socket.
    if (isActive() || m_connecting.load())
        return;
    noteOpenedSettings();
    bool started = false;
    switch (socketMode()) {
    case 1:
        // Active once the peer takes the connection; a refusal or a time-out
        // comes back through the disconnect callback with its reason.
        m_connecting = true;
        // m_connecting is already set here because the connect callback may run before this call
        // returns. It is taken back only if the attempt could not even be started.
        if (!connectToHost(hostname(), portNum(), interfaceString()))
            m_connecting = false;
        return;
    case 2:
        {
            // Set before listening starts: a connection accepted while the flag is false is
            // deleted at once.
            std::lock_guard lock(m_connectionsLock);
            m_haveConnectedSockets = true;
        }
        // Only the low 16 bits are used: 8080 stays 8080, 70000 becomes 4464.
        started = acceptOnInterface(interfaceString(), quint16(portNum() & 0xFFFF));
        if (started) {
            qCInfo(lcCommNetwork, "listening on port %d", int(listeningPort()));
            if (auto* p = tcpParser())
                p->networkHardwareDidStartAccepting(this);
        }
        break;
    // Includes mode 0, where neither client nor listener has been chosen; the device stays
    // inactive.
    default:
        qCWarning(lcCommNetwork, "Unknown action %lld", static_cast<long long>(socketMode()));
        break;
    }
    // A start that failed leaves the device inactive, so it is not shown as connected.
    if (started)
        setActive(true);
}

// True means only that the attempt has begun. Its outcome arrives in socketDidConnectToHost() or
// socketDidDisconnect().
bool TSTCPNetworkHardwareCommunicator::connectToHost(const QString& host, quint64 port, const QString& interfaceName)
{
    QString error;
    if (!m_socket->connectToHost(host, quint16(port & 0xFFFF), interfaceName, 5.0, &error)) {
        logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to connect to host %1 port %2 on interface %3\nerror:%4")
                                              .arg(host)
                                              .arg(port)
                                              .arg(interfaceName, error));
        setLastError(tr("%1 port %2 could not be reached: %3.").arg(host).arg(port).arg(error));
        return false;
    }
    // The last failure's reason stays until the peer takes the connection.
    return true;
}

// Unlike a client attempt, listening is settled when the call returns, so success clears the last
// error right here.
bool TSTCPNetworkHardwareCommunicator::acceptOnInterface(const QString& interfaceName, quint16 port)
{
    QString error;
    if (!m_socket->acceptOnInterface(interfaceName, port, &error)) {
        logRepeatedFailure(lcCommNetwork, QStringLiteral("socket failed to accept to interface %1 port %2\nerror:%3")
                                              .arg(interfaceName)
                                              .arg(port)
                                              .arg(error));
        // Kept for the device list until a start succeeds.
        setLastError(tr("Port %1 could not be opened: %2.").arg(port).arg(error));
        return false;
    }
    endRepeatedFailure();
    setLastError(QString());
    return true;
}

void TSTCPNetworkHardwareCommunicator::deactivate()
{
    // Closed on purpose: a failure being tried again is over, with its count.
    endRepeatedFailure();
    // The order of the two reads matters. socketDidConnectToHost() sets active before it clears
    // m_connecting, so a connection completed between them is seen as active. Read the other way
    // round, both could look false and the connection would be left open.
    if (!m_connecting.load() && !isActive())
        return;
    // Closed on purpose: the disconnect callback reports no loss.
    m_closing = true;
    // m_closing stays set around this call, so that a disconnect callback arriving meanwhile sets
    // no failure reason and emits no connectionLost.
    disconnect();
    m_connecting = false;
    setActive(false);
    m_closing = false;
    setLastError(QString());
}

// Ends the main socket and all accepted connections, then tells the parser once. The accepted ones
// have left the table by then, so socketDidDisconnect() sends no separate closing notice for them.
void TSTCPNetworkHardwareCommunicator::disconnect()
{
    m_socket->disconnect();
    syncOnDelegateQueue([this] {
        QHash<QString, TSAsyncSocket*> connections;
        {
            std::lock_guard lock(m_connectionsLock);
            connections = std::exchange(m_connectedSockets, {});
            // Cleared under the same lock as the swap: a connection accepted late is then refused
            // instead of landing in a table that has just been emptied.
            m_haveConnectedSockets = false;
        }
        qDeleteAll(connections);
    });
    if (auto* p = tcpParser())
        p->networkHardwareDidDisconnect(this);
    announceActiveStateLabel();
}

QString TSTCPNetworkHardwareCommunicator::activeStateLabel() const
{
    if (!isActive())
        return QStringLiteral("Not Connected");
    // A listener without peers shows "Listening" and changes to "Connected" with its first one.
    if (socketMode() == 2 && connectionCount() == 0)
        return QStringLiteral("Listening");
    return QStringLiteral("Connected");
}

int TSTCPNetworkHardwareCommunicator::connectionCount() const
{
    std::lock_guard lock(m_connectionsLock);
    return int(m_connectedSockets.size());
}

// A connected peer is named from its address, for example "desk:50112". Once the connection has
// ended, the table is searched for the socket instead, so that its closing is reported under the
// name it was accepted with.
QString TSTCPNetworkHardwareCommunicator::identifierForSocket(TSAsyncSocket* socket) const
{
    if (socket == m_socket)
        return QString();
    if (socket->isConnected())
        return QStringLiteral("%1:%2").arg(socket->connectedHost()).arg(socket->connectedPort());
    std::lock_guard lock(m_connectionsLock);
    for (auto it = m_connectedSockets.cbegin(); it != m_connectedSockets.cend(); ++it)
        if (it.value() == socket)
            return it.key();
    return QStringLiteral("");
}

// Null gives the main socket. An identifier not in the table gives a null pointer, which callers
// have to test.
TSAsyncSocket* TSTCPNetworkHardwareCommunicator::socketForIdentifier(const QString& identifier) const
{
    if (identifier.isNull())
        return m_socket;
    std::lock_guard lock(m_connectionsLock);
    return m_connectedSockets.value(identifier);
}

void TSTCPNetworkHardwareCommunicator::queueRead(TSAsyncSocket* socket, const QByteArray& delimiter, quint64 length,
                                                 long tag, double timeout)
{
    if (!socket)
        return;
    // A delimiter wins over a length, and a length over an open read. With a delimiter and length
    // 8 the read ends at the delimiter; with length 8 alone it takes 8 bytes; with neither it
    // takes what arrives.
    if (!delimiter.isEmpty())
        socket->readDataToData(delimiter, timeout, tag);
    else if (length != 0)
        socket->readDataToLength(length, timeout, tag);
    else
        socket->readData(timeout, tag);
}

void TSTCPNetworkHardwareCommunicator::readHeaderOnConnection(const QString& identifier, double timeout)
{
    auto* p = tcpParser();
    if (!p)
        return;
    // The parser is asked anew for each header, so its framing may change between reads. The tag
    // comes back with the data and tells socketDidReadData() where to send it.
    queueRead(socketForIdentifier(identifier), p->networkHeaderDelimiterForNetworkHardware(this),
              p->networkHeaderLengthForNetworkHardware(this), HeaderTag, timeout);
}

void TSTCPNetworkHardwareCommunicator::readPayloadOnConnection(const QString& identifier, double timeout)
{
    auto* p = tcpParser();
    if (!p)
        return;
    queueRead(socketForIdentifier(identifier), p->networkPayloadDelimiterForNetworkHardware(this),
              p->networkPayloadLengthForNetworkHardware(this), PayloadTag, timeout);
}

// For a parser that already knows the size, for instance from a header. The length is passed on as
// it is; 0 does not turn into an open read as it would in queueRead().
void TSTCPNetworkHardwareCommunicator::readPayloadOfLength(quint64 length, const QString& identifier, double timeout)
{
    if (TSAsyncSocket* socket = socketForIdentifier(identifier))
        socket->readDataToLength(length, timeout, PayloadTag);
}

void TSTCPNetworkHardwareCommunicator::readWithTimeout(double timeout)
{
    // The null identifier selects the main socket, that is, the client connection.
    readPayloadOnConnection(QString(), timeout);
}

void TSTCPNetworkHardwareCommunicator::writeData(const QByteArray& data, const QString& identifier, double timeout)
{
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommNetwork, ">>>> %s", qPrintable(tsCommDataDescription(data)));
    // Data for a connection that is no longer in the table is dropped without a report to the
    // caller.
    if (TSAsyncSocket* socket = socketForIdentifier(identifier))
        socket->writeData(data, timeout, WriteTag);
}

void TSTCPNetworkHardwareCommunicator::writeData(const QByteArray& data, double timeout)
{
    writeData(data, QString(), timeout);
}

// Fills in only what the user left open: a port of 0 and a mode of 0. A mode the parser rules out
// is replaced even if the user chose it.
void TSTCPNetworkHardwareCommunicator::applyParserPreferences()
{
    auto* p = tcpParser();
    if (!p)
        return;
    if (portNum() == 0)
        if (auto port = p->preferredTCPPortForNetworkHardware(this))
            setPortNum(*port);
    QList<qint64> modes = {1, 2};
    // Only a definite false rules a mode out; a parser without an opinion allows it.
    if (p->allowTCPSocketConnectToForNetworkHardware(this) == std::optional<bool>(false)) {
        modes.removeAll(1);
        if (socketMode() == 1)
            setSocketMode(2);
    }
    if (p->allowTCPSocketAcceptFromForNetworkHardware(this) == std::optional<bool>(false)) {
        modes.removeAll(2);
        if (socketMode() == 2)
            setSocketMode(1);
    }
    // With one mode left there is nothing to choose: mode 0 and connecting ruled out gives mode 2.
    // If both are allowed, mode 0 stays until the user decides.
    if (modes.size() == 1 && socketMode() == 0)
        setSocketMode(modes.first());
}

void TSTCPNetworkHardwareCommunicator::socketDidAcceptNewSocket(TSAsyncSocket*, TSAsyncSocket* newSocket)
{
    // Before the lock, because identifierForSocket() may take the same lock itself.
    const QString identifier = identifierForSocket(newSocket);
    {
        std::lock_guard lock(m_connectionsLock);
        // The device was closed while this connection was coming in. The new socket belongs to
        // this method, so it has to be deleted here.
        if (!m_haveConnectedSockets) {
            delete newSocket;
            return;
        }
        m_connectedSockets.insert(identifier, newSocket);
    }
    // After the insertion and outside the lock, so the parser can start a read on this identifier
    // from within the callback.
    if (auto* p = tcpParser())
        p->networkHardwareAcceptedNewConnection(this, identifier);
    announceActiveStateLabel();
}

void TSTCPNetworkHardwareCommunicator::socketDidConnectToHost(TSAsyncSocket* socket)
{
    // The parser hears of a client connection once it exists.
    if (socket != m_socket)
        return;
    // Active before no longer connecting: deactivate() on another thread,
    // which reads them the other way round, always sees one of the two.
    setLastError(QString());
    endRepeatedFailure();
    setActive(true);
    m_connecting = false;
    // Last, so that the parser finds the device active and can write at once.
    if (auto* p = tcpParser())
        p->networkHardwareDidConnect(this);
}

// Data tagged as a header goes to the header callback, everything else to the data callback. No
// further read is queued here; the parser has to ask for the next one.
void TSTCPNetworkHardwareCommunicator::socketDidReadData(TSAsyncSocket* socket, const QByteArray& data, long tag)
{
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommNetwork, "<<<< %s", qPrintable(tsCommDataDescription(data)));
    auto* p = tcpParser();
    if (!p)
        return;
    const QString identifier = identifierForSocket(socket);
    if (tag == HeaderTag)
        p->networkHardwareReadHeaderFromConnection(this, data, identifier);
    else
        p->networkHardwareReadDataFromConnection(this, data, identifier);
}

double TSTCPNetworkHardwareCommunicator::socketShouldTimeoutRead(TSAsyncSocket* socket, long)
{
    auto* p = tcpParser();
    if (!p)
        return -1;
    // An answer of -1 is given when the parser has no opinion, the same as when there is no
    // parser.
    return p->networkHardwareReadShouldTimeoutFromConnection(this, identifierForSocket(socket)).value_or(-1);
}

double TSTCPNetworkHardwareCommunicator::socketShouldTimeoutWrite(TSAsyncSocket* socket, long)
{
    auto* p = tcpParser();
    if (!p)
        return -1;
    return p->networkHardwareWriteShouldTimeoutFromConnection(this, identifierForSocket(socket)).value_or(-1);
}

void TSTCPNetworkHardwareCommunicator::socketDidDisconnect(TSAsyncSocket* socket, const QString& error)
{
    // Fetched first, because the lookup for a closed connection depends on the table entry that is
    // removed below.
    const QString identifier = identifierForSocket(socket);
    if (socket == m_socket && socketMode() == 1 && !m_closing.load() && (!error.isEmpty() || !isActive())) {
        // A client line tried again and again (a peer that refuses): said
        // once, with its count when it connects or is closed.
        logRepeatedFailure(lcCommNetwork, error.isEmpty() ? QStringLiteral("disconnected %1").arg(identifier)
                                                          : QStringLiteral("disconnected %1 with error %2").arg(identifier, error));
    } else if (socket->gaveWay()) {
        // Told with the line's crowd, once.
    } else if (error.isEmpty()) {
        qCInfo(lcCommNetwork, "disconnected %s", qPrintable(identifier));
    } else {
        qCWarning(lcCommNetwork, "disconnected %s with error %s", qPrintable(identifier), qPrintable(error));
    }
    if (!identifier.isEmpty()) {
        bool removed = false;
        {
            std::lock_guard lock(m_connectionsLock);
            // Whoever takes the entry out of the table deletes the socket. If disconnect() has
            // already emptied the table, nothing is removed here and the socket is not deleted
            // twice.
            removed = m_connectedSockets.remove(identifier) > 0;
        }
        if (removed) {
            // Deferred, since the socket is still in the middle of this callback.
            socket->deleteLater();
            if (auto* p = tcpParser())
                p->networkHardwareConnectionClosed(this, identifier);
        }
    }
    if (socket == m_socket) {
        // A client line that was up or being tried and was not closed on
        // purpose: its reason for the device list, and a loss for whoever
        // reconnects it.
        const bool attempted = m_connecting.exchange(false);
        // Read before setActive(false), because the wording of the reason depends on it.
        const bool wasUp = isActive();
        setActive(false);
        // Listeners are left out. A refused client has attempted true and wasUp false and gets
        // "could not be reached"; one that was up gets "closed the connection" without an error
        // and "was lost" with one.
        if ((attempted || wasUp) && !m_closing.load() && socketMode() == 1) {
            const QString host = hostname();
            const quint64 port = portNum();
            QString reason;
            if (!wasUp)
                reason = tr("%1 port %2 could not be reached: %3.")
                             .arg(host)
                             .arg(port)
                             .arg(error.isEmpty() ? tr("the connection was closed") : error);
            else if (error.isEmpty())
                reason = tr("%1 port %2 closed the connection.").arg(host).arg(port);
            else
                reason = tr("The connection to %1 port %2 was lost: %3.").arg(host).arg(port).arg(error);
            setLastError(reason);
            // Queued, so that receivers run on this object's thread after the callback has
            // finished and may call activate() again from there.
            QMetaObject::invokeMethod(
                this, [this, reason] { emit connectionLost(reason); }, Qt::QueuedConnection);
        }
    }
    // The label can change without the active state: when a listener loses its last peer it goes
    // from "Connected" back to "Listening".
    announceActiveStateLabel();
}

#include "moc_TSTCPNetworkHardwareCommunicator.cpp"
