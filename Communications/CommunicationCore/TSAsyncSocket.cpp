/*
 * Runs TCP clients, listening servers and accepted connections, each on its delegate thread, while
 * other threads read their state through a lock. Operations hop to that thread with
 * runOnDelegateThread(); reads queue up, and pump() completes them front first from m_buffer and
 * the socket, then calls the delegate. A server's notifier drives acceptPending(), and
 * takeAccepted() admits or refuses a descriptor against a peer table shared by the server and its
 * accepted sockets. Closing goes through closeWithError(), which resets the state, gives a held
 * place in the table back and reports the disconnect once.
 */
#include "TSAsyncSocket.h"

#include "TSCommLog.h"
#include "TSLogOnce.h"
#include "TSOpenFiles.h"

#include <QHash>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
QString hostText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}
int timeoutMs(double seconds)
{
    // Fractions of a millisecond are cut off: 2.5 seconds gives 2500, 0.0004 gives 0.
    return int(seconds * 1000.0);
}
// The name a peer is counted under: an IPv4 address (also one mapped into
// IPv6) as itself, an IPv6 address by its /64 network.
QString peerKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    // Bytes 8 to 15 are the host half of an IPv6 address. Zeroing them gives hosts of one /64 the
    // same key, so changing the host half does not earn a peer a fresh share of connections.
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}
// Accepting stops for this long when the process has no descriptor left.
constexpr int kAcceptPauseMs = 250;
// Connections taken off the listening queue in one turn of the event loop.
constexpr int kAcceptsPerTurn = 64;
std::atomic<int> g_peersInProcess{0};
} // namespace

// A server's accepted connections by peer, oldest first, and the states its
// log tells once. Delegate thread only.
struct TSAsyncSocket::PeerTable {
    quint16 port = 0;
    QHash<QString, QList<TSAsyncSocket*>> byPeer;
    int count = 0;
    // Connections refused or made to give way since the last one let in plainly.
    TSLogOnce crowded;
    // Accepts that failed (no descriptor left) since the last one that worked.
    TSLogOnce failing;
};

// An eighth of the reserve, but at least 16: a reserve of 400 gives 50, one of 80 gives 16 rather
// than 10.
int TSAsyncSocket::maxPeersInProcess() { return std::max(16, TSOpenFiles::reserve() / 8); }

int TSAsyncSocket::peersInProcess() { return g_peersInProcess.load(); }

TSAsyncSocket::TSAsyncSocket(TSAsyncSocketDelegate* delegate, QThread* delegateThread)
    : m_delegate(delegate)
{
    moveToThread(delegateThread);
}

TSAsyncSocket::TSAsyncSocket(TSAsyncSocketDelegate* delegate, QThread* thread, QTcpSocket* accepted)
    : TSAsyncSocket(delegate, thread)
{
    accepted->setParent(nullptr);
    accepted->moveToThread(thread);
    adoptSocket(accepted);
}

TSAsyncSocket::~TSAsyncSocket()
{
    // With the delegate cleared and the signals cut, deleting a connected socket cannot call back
    // into a half-destroyed object. leavePeerTable() gives back the place of a connection that was
    // not closed before. The notifier goes before the server whose descriptor it watches.
    m_delegate = nullptr;
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, this, nullptr);
    delete m_socket;
    leavePeerTable();
    delete m_acceptNotifier;
    delete m_server;
}

void TSAsyncSocket::runOnDelegateThread(std::function<void()> fn, bool wait)
{
    // A blocking queued call to the current thread would deadlock, so a caller already there runs
    // fn at once. From another thread, fn may capture locals by reference only when wait is true;
    // otherwise it runs after the caller has moved on.
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(fn), wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

QHostAddress TSAsyncSocket::addressOfInterface(const QString& interfaceName)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(interfaceName);
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
        return entry.ip();
    return {};
}

void TSAsyncSocket::adoptSocket(QTcpSocket* socket)
{
    m_socket = socket;
    m_buffer.clear();
    m_disconnectReported = false;
    if (!m_readTimer) {
        m_readTimer = new QTimer(this);
        m_readTimer->setSingleShot(true);
        connect(m_readTimer, &QTimer::timeout, this, &TSAsyncSocket::onReadTimeout);
        m_writeTimer = new QTimer(this);
        m_writeTimer->setSingleShot(true);
        connect(m_writeTimer, &QTimer::timeout, this, &TSAsyncSocket::onWriteTimeout);
    }
    connect(socket, &QTcpSocket::readyRead, this, &TSAsyncSocket::pump);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        // Tags are reported together once Qt's write buffer is empty: with writes 7 and 8 pending,
        // neither is reported until the last byte of both has been handed to the system, then 7
        // and 8 in order.
        if (!m_socket || m_socket->bytesToWrite() > 0)
            return;
        m_writeTimer->stop();
        while (!m_writeTags.empty()) {
            const long tag = m_writeTags.front();
            m_writeTags.pop_front();
            if (m_delegate)
                m_delegate->socketDidWriteData(this, tag);
        }
    });
    connect(socket, &QTcpSocket::connected, this, [this] {
        if (m_connectTimer)
            m_connectTimer->stop();
        // The peer is recorded before the callback so that connectedHost() already answers there;
        // pump() afterwards serves reads queued while connecting.
        updatePeer();
        if (m_delegate)
            m_delegate->socketDidConnectToHost(this);
        pump();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { closeWithError(QString()); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close by the remote side is reported with an empty error, like a requested one.
        // m_socket is still set here because closeWithError() cuts these connections as it clears
        // the pointer.
        closeWithError(error == QAbstractSocket::RemoteHostClosedError ? QString() : m_socket->errorString());
    });
    // An accepted socket is connected already and will not emit connected().
    if (socket->state() == QAbstractSocket::ConnectedState)
        updatePeer();
}

void TSAsyncSocket::updatePeer()
{
    std::lock_guard lock(m_peerLock);
    m_connected = m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
    if (m_connected) {
        m_peerHost = hostText(m_socket->peerAddress());
        m_peerPort = m_socket->peerPort();
    }
}

bool TSAsyncSocket::connectToHost(const QString& host, quint16 port, const QString& interfaceName, double timeout,
                                  QString* error)
{
    bool started = false;
    QString message;
    runOnDelegateThread(
        [&] {
            if (m_socket || m_server) {
                message = QStringLiteral("Attempting to connect while connected or accepting connections.");
                return;
            }
            if (host.isEmpty()) {
                message = QStringLiteral("Invalid host parameter (empty host name).");
                return;
            }
            auto* socket = new QTcpSocket(this);
            if (!interfaceName.isEmpty()) {
                const QHostAddress local = addressOfInterface(interfaceName);
                if (local.isNull() || !socket->bind(local)) {
                    message = QStringLiteral("Unknown interface %1").arg(interfaceName);
                    delete socket;
                    return;
                }
            }
            // Adopted before connecting, so the signals are wired when the attempt starts. A
            // time-out of zero or less sets no limit of its own.
            adoptSocket(socket);
            if (timeout > 0) {
                if (!m_connectTimer) {
                    m_connectTimer = new QTimer(this);
                    m_connectTimer->setSingleShot(true);
                    connect(m_connectTimer, &QTimer::timeout, this,
                            [this] { closeWithError(QStringLiteral("Attempt to connect to host timed out")); });
                }
                m_connectTimer->start(timeoutMs(timeout));
            }
            socket->connectToHost(host, port);
            // Only the start is reported here; how the attempt ends reaches the delegate.
            started = true;
        },
        true);
    if (error)
        *error = message;
    return started;
}

bool TSAsyncSocket::acceptOnInterface(const QString& interfaceName, quint16 port, QString* error)
{
    bool ok = false;
    QString message;
    runOnDelegateThread(
        [&] {
            if (m_socket || m_server) {
                message = QStringLiteral("Attempting to accept while connected or accepting connections.");
                return;
            }
            QHostAddress address = QHostAddress::Any;
            if (!interfaceName.isEmpty()) {
                address = addressOfInterface(interfaceName);
                if (address.isNull()) {
                    message = QStringLiteral("Unknown interface %1").arg(interfaceName);
                    return;
                }
            }
            auto* server = new QTcpServer(this);
            if (!server->listen(address, port)) {
                message = server->errorString();
                delete server;
                return;
            }
            m_server = server;
            m_disconnectReported = false;
            {
                std::lock_guard lock(m_peerLock);
                // Read back from the server because port 0 lets the system choose the port.
                m_localPort = server->serverPort();
            }
            m_peers = std::make_shared<PeerTable>();
            m_peers->port = server->serverPort();
            // Accepted here rather than by QTcpServer, which tries a failed
            // accept again at once for as long as it fails.
            server->pauseAccepting();
            m_acceptNotifier = new QSocketNotifier(server->socketDescriptor(), QSocketNotifier::Read, this);
            connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TSAsyncSocket::acceptPending);
            ok = true;
        },
        true);
    if (error)
        *error = message;
    return ok;
}

void TSAsyncSocket::acceptPending()
{
#if defined(Q_OS_UNIX)
    // The conditions are tested again on each pass because takeAccepted() calls the delegate,
    // which may close the server. What remains after 64 accepts keeps the descriptor readable, so
    // the notifier fires again.
    for (int taken = 0; taken < kAcceptsPerTurn && m_server && m_acceptNotifier && m_acceptNotifier->isEnabled(); ++taken) {
        const int descriptor = ::accept4(int(m_server->socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            if (const std::uint64_t failures = m_peers->failing.end())
                qCInfo(lcCommNetwork, "port %u accepts again after %llu failed tries", unsigned(m_peers->port),
                       static_cast<unsigned long long>(failures));
            takeAccepted(descriptor);
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED || error == EPROTO)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        if (m_peers->failing.repeat())
            qCWarning(lcCommNetwork, "port %u cannot accept a connection: %s; tried again every %d ms",
                      unsigned(m_peers->port), std::strerror(error), kAcceptPauseMs);
        // The waiting connection stays queued and keeps the listening socket readable, so without
        // the pause the notifier would fire in a tight loop.
        pauseAccepting();
        return;
    }
#endif
}

void TSAsyncSocket::pauseAccepting()
{
    if (!m_acceptNotifier)
        return;
    m_acceptNotifier->setEnabled(false);
    if (!m_resumeTimer) {
        m_resumeTimer = new QTimer(this);
        m_resumeTimer->setSingleShot(true);
        m_resumeTimer->setInterval(kAcceptPauseMs);
        connect(m_resumeTimer, &QTimer::timeout, this, [this] {
            if (m_acceptNotifier)
                m_acceptNotifier->setEnabled(true);
        });
    }
    m_resumeTimer->start();
}

void TSAsyncSocket::takeAccepted(int descriptor)
{
#if defined(Q_OS_UNIX)
    // Held locally because closing an older connection below calls the delegate, which may close
    // this server and reset m_peers.
    const std::shared_ptr<PeerTable> table = m_peers;
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    const QString key = peerKey(socket->peerAddress());
    const char* refusal = nullptr;
    // Only an address without a connection here is refused at a cap; a known one replaces its own
    // oldest instead. value() is used rather than [] so that a refused address leaves no empty
    // entry in the table.
    if (table->count >= kMaxPeers && table->byPeer.value(key).isEmpty())
        refusal = "the line holds its most connections";
    else if (g_peersInProcess.load() >= maxPeersInProcess() && table->byPeer.value(key).isEmpty())
        refusal = "the lines hold the most connections the program gives them";
    if (refusal) {
        if (table->crowded.repeat())
            qCWarning(lcCommNetwork, "port %u refuses a connection from %s: %s (%d); further ones are counted",
                      unsigned(table->port), qPrintable(key), refusal, table->count);
        socket->abort();
        delete socket;
        return;
    }
    // A peer at its share: its oldest connection gives way (it may have died
    // without a word, as a controller's does when it is switched off).
    TSAsyncSocket* givesWay = nullptr;
    // New connections are appended, so first() is the oldest. The list is not empty when a cap
    // alone applies, since the refusal above has returned for addresses without connections. This
    // reference must not be used after the close below, which can erase the entry.
    const QList<TSAsyncSocket*>& ofPeer = table->byPeer[key];
    if (ofPeer.size() >= kMaxPeersPerAddress)
        givesWay = ofPeer.first();
    else if (table->count >= kMaxPeers || g_peersInProcess.load() >= maxPeersInProcess())
        givesWay = ofPeer.first();
    if (givesWay) {
        if (table->crowded.repeat())
            qCWarning(lcCommNetwork, "port %u: a new connection from %s takes the place of its oldest; further ones are counted",
                      unsigned(table->port), qPrintable(key));
        // Set before closing so that gaveWay() is already true in the delegate's disconnect
        // callback. The close lowers the counts at once: a full line of 32 falls to 31 and returns
        // to 32 below.
        givesWay->m_gaveWay = true;
        givesWay->closeWithError(QStringLiteral("A newer connection from the same address took its place"));
        // The delegate may have closed the server during that callback; the new connection then
        // has no line to join.
        if (!m_server) {
            socket->abort();
            delete socket;
            return;
        }
    } else if (const std::uint64_t crowded = table->crowded.end()) {
        qCInfo(lcCommNetwork, "port %u: %llu connections were refused or gave way while the line was full",
               unsigned(table->port), static_cast<unsigned long long>(crowded));
    }
    auto* wrapped = new TSAsyncSocket(m_delegate, thread(), socket);
    // The connection shares the table without having an m_server, which is how leavePeerTable()
    // knows it holds a place. The table keeps plain pointers and owns none of them.
    wrapped->m_peers = table;
    wrapped->m_peerKey = key;
    table->byPeer[key].append(wrapped);
    ++table->count;
    ++g_peersInProcess;
    // Without a delegate nobody would take the connection over; deleting it gives its place back
    // through the destructor.
    if (m_delegate)
        m_delegate->socketDidAcceptNewSocket(this, wrapped);
    else
        delete wrapped;
#else
    Q_UNUSED(descriptor);
#endif
}

void TSAsyncSocket::leavePeerTable()
{
    // Clearing m_peers first makes a second call, such as the destructor's after a close, do
    // nothing. A server has the table too but holds no place in it.
    const std::shared_ptr<PeerTable> table = std::exchange(m_peers, nullptr);
    if (!table || m_server)
        return;
    auto it = table->byPeer.find(m_peerKey);
    if (it == table->byPeer.end() || !it->removeOne(this))
        return;
    if (it->isEmpty())
        table->byPeer.erase(it);
    --table->count;
    --g_peersInProcess;
}

void TSAsyncSocket::closeServer()
{
    if (!m_server)
        return;
    // The notifier goes before the descriptor it watches is closed. Clearing m_server further down
    // also ends a running acceptPending() loop when the delegate closes from a callback.
    delete std::exchange(m_acceptNotifier, nullptr);
    if (m_resumeTimer)
        m_resumeTimer->stop();
    // The accepted connections keep the table until they close.
    m_peers.reset();
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
}

void TSAsyncSocket::queueRead(Read read)
{
    runOnDelegateThread(
        [this, read] {
            m_reads.push_back(read);
            // Only the front read is timed. One queued behind others gets its time when pump()
            // brings it to the front.
            if (m_reads.size() == 1)
                armReadTimer();
            pump();
        },
        false);
}

void TSAsyncSocket::readDataToData(const QByteArray& delimiter, double timeout, long tag)
{
    Read read;
    read.kind = Read::Delimiter;
    read.delimiter = delimiter;
    read.timeout = timeout;
    read.tag = tag;
    queueRead(read);
}

void TSAsyncSocket::readDataToLength(quint64 length, double timeout, long tag)
{
    Read read;
    read.kind = Read::Length;
    read.length = length;
    read.timeout = timeout;
    read.tag = tag;
    queueRead(read);
}

void TSAsyncSocket::readData(double timeout, long tag)
{
    Read read;
    read.timeout = timeout;
    read.tag = tag;
    queueRead(read);
}

void TSAsyncSocket::armReadTimer()
{
    if (!m_readTimer)
        return;
    m_readTimer->stop();
    if (!m_reads.empty() && m_reads.front().timeout > 0)
        m_readTimer->start(timeoutMs(m_reads.front().timeout));
}

void TSAsyncSocket::pump()
{
    // A delegate that queues a read from its callback comes back here through queueRead(). The
    // nested call returns and the outer loop picks the new read up, so results stay in order and
    // the stack does not grow.
    if (m_pumping)
        return;
    m_pumping = true;
    while (m_socket && !m_reads.empty() && m_socket->state() == QAbstractSocket::ConnectedState) {
        const Read& read = m_reads.front();
        QByteArray result;
        bool done = false;
        switch (read.kind) {
        case Read::Length: {
            const qsizetype want = qsizetype(read.length);
            // Only the missing bytes are taken: for a length of 10 with 4 buffered, at most 6 are
            // read. If 3 arrive, the 7 stay buffered until the next readyRead().
            if (m_buffer.size() < want)
                m_buffer.append(m_socket->read(want - m_buffer.size()));
            if (m_buffer.size() >= want) {
                result = m_buffer.left(want);
                m_buffer.remove(0, want);
                done = true;
            }
            break;
        }
        case Read::Delimiter: {
            m_buffer.append(m_socket->readAll());
            const qsizetype at = m_buffer.indexOf(read.delimiter);
            if (at >= 0) {
                // The delimiter is part of the result: "AB;C" with delimiter ";" gives "AB;" and
                // leaves "C" for the next read.
                const qsizetype end = at + read.delimiter.size();
                result = m_buffer.left(end);
                m_buffer.remove(0, end);
                done = true;
            } else if (m_buffer.size() > kMaxDelimitedRead) {
                // The early return skips the reset at the end, and a flag left set would stop
                // later pumping for good.
                m_pumping = false;
                closeWithError(QStringLiteral("Read maximum length reached without finding the delimiter"));
                return;
            }
            break;
        }
        case Read::Available:
            m_buffer.append(m_socket->readAll());
            if (!m_buffer.isEmpty()) {
                result = std::exchange(m_buffer, QByteArray());
                done = true;
            }
            break;
        }
        if (!done)
            break;
        const long tag = read.tag;
        m_reads.pop_front();
        armReadTimer();
        if (m_delegate)
            m_delegate->socketDidReadData(this, result, tag);
    }
    m_pumping = false;
}

void TSAsyncSocket::writeData(const QByteArray& data, double timeout, long tag)
{
    runOnDelegateThread(
        [this, data, timeout, tag] {
            if (!m_socket)
                return;
            m_socket->write(data);
            m_writeTags.push_back(tag);
            // A running timer is not restarted, so further writes do not push back the limit of
            // those still pending.
            if (timeout > 0 && !m_writeTimer->isActive())
                m_writeTimer->start(timeoutMs(timeout));
            m_writeTimeout = timeout;
            m_writeTag = tag;
        },
        false);
}

void TSAsyncSocket::onReadTimeout()
{
    if (m_reads.empty())
        return;
    // An extended read stays at the front and keeps its buffered bytes. Without a delegate the
    // answer is -1, which closes the connection.
    const double extension = m_delegate ? m_delegate->socketShouldTimeoutRead(this, m_reads.front().tag) : -1;
    if (extension > 0) {
        m_readTimer->start(timeoutMs(extension));
        return;
    }
    closeWithError(QStringLiteral("Read operation timed out"));
}

void TSAsyncSocket::onWriteTimeout()
{
    if (!m_socket || m_socket->bytesToWrite() == 0)
        return;
    const double extension = m_delegate ? m_delegate->socketShouldTimeoutWrite(this, m_writeTag) : -1;
    if (extension > 0) {
        m_writeTimer->start(timeoutMs(extension));
        return;
    }
    closeWithError(QStringLiteral("Write operation timed out"));
}

void TSAsyncSocket::disconnect()
{
    // Waits, so on return the socket is closed and the delegate has been told. The name hides
    // QObject::disconnect, hence the qualified calls elsewhere.
    runOnDelegateThread([this] { closeWithError(QString()); }, true);
}

void TSAsyncSocket::closeWithError(const QString& error)
{
    closeServer();
    if (m_connectTimer)
        m_connectTimer->stop();
    if (m_readTimer)
        m_readTimer->stop();
    if (m_writeTimer)
        m_writeTimer->stop();
    m_reads.clear();
    m_writeTags.clear();
    m_buffer.clear();
    if (m_socket) {
        // Signals are cut before abort(), which would otherwise emit disconnected() and enter this
        // method again. deleteLater() is needed because this may be running inside one of the
        // socket's own signals.
        QTcpSocket* socket = std::exchange(m_socket, nullptr);
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
        leavePeerTable();
    }
    {
        std::lock_guard lock(m_peerLock);
        m_connected = false;
        m_localPort = 0;
    }
    // The flag starts out true, so closing a socket that was never opened reports nothing;
    // adopting a socket or listening clears it. Set before the callback, it keeps a delegate that
    // calls disconnect() there from being told twice.
    if (!m_disconnectReported) {
        m_disconnectReported = true;
        if (m_delegate)
            m_delegate->socketDidDisconnect(this, error);
    }
}

bool TSAsyncSocket::isConnected() const
{
    std::lock_guard lock(m_peerLock);
    return m_connected;
}

QString TSAsyncSocket::connectedHost() const
{
    std::lock_guard lock(m_peerLock);
    // m_peerHost keeps its last value after a close, so m_connected decides whether it counts.
    return m_connected ? m_peerHost : QString();
}

quint16 TSAsyncSocket::connectedPort() const
{
    std::lock_guard lock(m_peerLock);
    return m_connected ? m_peerPort : 0;
}

quint16 TSAsyncSocket::localPort() const
{
    std::lock_guard lock(m_peerLock);
    return m_localPort;
}

#include "moc_TSAsyncSocket.cpp"
