/*
 * Watches one QWebSocket with two timers. The opened hook, reached from the connected signal or
 * straight from the constructor, creates both timers. The repeating one sends pings; a ping arms
 * the single-shot one, and a pong stops it. If that one fires, the socket is closed and the closed
 * hook deletes the timers, as it also does on a disconnect or destruction.
 */
#include "TSWebSocket.h"

#include "TSUserDefaults.h"
#include "TivNetworkController.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QWebSocket>

Q_LOGGING_CATEGORY(lcWebSocket, "webremote.websocket")

namespace {

// Milliseconds, shared by all instances. At 10000 and 8000 an unanswered ping sent at 0 s ends the
// connection at 8 s, before the next ping at 10 s.
int g_intervalMs = 10000;
int g_timeoutMs = 8000;

} // namespace

// The values are read when didOpen creates the timers, so a heartbeat already running keeps its
// old times.
void TSWebSocket::setHeartbeatTimes(int intervalMs, int timeoutMs)
{
    g_intervalMs = intervalMs;
    g_timeoutMs = timeoutMs;
}

TSWebSocket::TSWebSocket(QWebSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
    if (!m_socket)
        return;
    // As a child, the socket is deleted together with this object.
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::connected, this, &TSWebSocket::didOpen);
    connect(m_socket, &QWebSocket::disconnected, this, &TSWebSocket::didClose);
    connect(m_socket, &QWebSocket::pong, this, [this] {
        if (m_pingTimeout)
            m_pingTimeout->stop();
    });
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        didOpen();
}

TSWebSocket::~TSWebSocket() { didClose(); }

TivNetworkController* TSWebSocket::networkController() const { return m_networkController; }

void TSWebSocket::setNetworkController(TivNetworkController* controller) { m_networkController = controller; }

QString TSWebSocket::remoteHostName() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return QString();
    return m_socket->peerAddress().toString();
}

quint16 TSWebSocket::remoteHostPort() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return 0;
    return m_socket->peerPort();
}

QString TSWebSocket::remoteHostNameAndPort() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return QString();
    return QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
}

void TSWebSocket::didOpen()
{
    // The check of m_heartbeat makes a repeated call harmless: the running timers stay and no
    // second pair is created.
    if (TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("TSDisableWebSocketHeartbeatPing")) || m_heartbeat)
        return;
    m_heartbeat = new QTimer(this);
    m_heartbeat->setInterval(g_intervalMs);
    m_heartbeat->setTimerType(Qt::PreciseTimer);
    connect(m_heartbeat, &QTimer::timeout, this, &TSWebSocket::sendPing);
    m_pingTimeout = new QTimer(this);
    m_pingTimeout->setSingleShot(true);
    m_pingTimeout->setInterval(g_timeoutMs);
    connect(m_pingTimeout, &QTimer::timeout, this, [this] {
        qCWarning(lcWebSocket, "Socket ping timed out, disconnecting...");
        if (m_socket)
            m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        didClose();
    });
    m_heartbeat->start();
    // The first ping goes out at once.
    QTimer::singleShot(0, this, [this] {
        if (m_heartbeat)
            sendPing();
    });
}

void TSWebSocket::didClose()
{
    // Deleting null does nothing, so the hook may run several times for one connection.
    delete m_heartbeat;
    m_heartbeat = nullptr;
    delete m_pingTimeout;
    m_pingTimeout = nullptr;
}

void TSWebSocket::sendPing()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->ping(QByteArrayLiteral("!"));
    // A running time-out is not restarted; with an interval shorter than the time-out, later pings
    // would otherwise keep postponing it.
    if (m_pingTimeout && !m_pingTimeout->isActive())
        m_pingTimeout->start();
}

#include "moc_TSWebSocket.cpp"
