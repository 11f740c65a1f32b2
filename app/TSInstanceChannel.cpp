/*
 * Passes a bundle path from a second start to the running program over a local socket. The sender
 * connects, checks the peer's user, writes one UTF-8 line and blocks until "OK" comes back. The
 * listening side works from signals in the event loop: it checks the peer, limits the number and
 * lifetime of connections, answers the line and then calls the handler. A caller should try
 * sendToRunningInstance before listen, since listen removes a socket name it cannot bind at first.
 */
#include "TSInstanceChannel.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <QDir>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TSPaths.h"

Q_LOGGING_CATEGORY(lcInstance, "app.instance")

namespace {
// Bounds both the path a start sends and the unread bytes the listener accepts.
constexpr qint64 kMaxPathBytes = 8192;
}

TSInstanceChannel::TSInstanceChannel(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

TSInstanceChannel::~TSInstanceChannel() = default;

// Entries may be null or already disconnected, as m_open is pruned only when a new connection
// comes.
int TSInstanceChannel::openConnectionCount() const
{
    int count = 0;
    for (const QPointer<QLocalSocket>& socket : m_open)
        count += socket && socket->state() == QLocalSocket::ConnectedState ? 1 : 0;
    return count;
}

QString TSInstanceChannel::defaultName()
{
    // The runtime folder is the user's alone (0700); without one, a name in
    // the temporary folder, guarded by the peer checks.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The folder must be a directory owned by this user with no group or other bits: 0700 passes,
    // 0755 leaves 055 and falls back to the name with the user id.
    struct stat st {};
    if (!runtime.isEmpty() && ::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
        return runtime + QLatin1Char('/') + TSPaths::applicationIdentifier() + QStringLiteral(".instance");
    return TSPaths::applicationIdentifier() + QStringLiteral("-") + QString::number(::getuid());
}

// The kernel supplies these credentials, so the peer cannot choose them. A closed socket
// (descriptor -1) or a failed query counts as another user.
bool TSInstanceChannel::peerIsSameUser(qintptr socketDescriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Blocks the caller. The timeout applies to each of the three waits, so the default of 1000 can
// add up to about three seconds. False means that no answer came, and the caller carries on as the
// first instance.
bool TSInstanceChannel::sendToRunningInstance(const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!peerIsSameUser(socket.socketDescriptor())) {
        qCWarning(lcInstance, "%s is held by another user; starting on its own", qPrintable(m_name));
        return false;
    }
    QByteArray data = path.toUtf8();
    if (data.size() > kMaxPathBytes)
        return false;
    // The newline ends the message, so an empty path still sends a line that the listener can
    // read.
    data.append('\n');
    socket.write(data);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running program answers once it has the path.
    const bool answered = socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("OK");
    socket.disconnectFromServer();
    return answered;
}

bool TSInstanceChannel::listen(std::function<void(const QString&)> handler)
{
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    // Has to be set before listen(), which creates the socket with these permissions.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a program that ended without cleaning up.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qCWarning(lcInstance, "cannot listen on %s: %s", qPrintable(m_name), qPrintable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Connected before the peer check, so that a refused socket is deleted too.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(socket->socketDescriptor())) {
                qCWarning(lcInstance, "a start of another user is refused");
                socket->abort();
                continue;
            }
            // A start sends its line at once: each connection has a deadline
            // for the whole exchange, and at most maxConnections stay open,
            // the oldest giving way to a new one.
            m_open.removeAll(nullptr);
            // The list is in order of arrival. With a limit of 32, the 33rd connection aborts the
            // first.
            while (m_open.size() >= m_limits.maxConnections) {
                QPointer<QLocalSocket> oldest = m_open.takeFirst();
                if (oldest)
                    oldest->abort();
            }
            m_open.append(socket);
            // The socket is the timer's context, so the callback is dropped if the socket is
            // deleted earlier.
            QTimer::singleShot(m_limits.deadlineMs, socket, [socket] {
                qCInfo(lcInstance, "a start's connection is closed at its deadline");
                socket->abort();
            });
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Checked before looking for a line, so that input without a newline cannot grow
                // without end.
                if (socket->bytesAvailable() > kMaxPathBytes) {
                    socket->abort();
                    return;
                }
                // A partial line stays buffered until the next readyRead.
                if (!socket->canReadLine())
                    return;
                const QString path = QString::fromUtf8(socket->readLine()).trimmed();
                // Answered and flushed before the handler runs, because the sender is blocked with
                // a timeout and opening a bundle may take longer.
                socket->write("OK\n");
                socket->flush();
                if (m_handler)
                    m_handler(path);
            });
        }
    });
    return true;
}

#include "moc_TSInstanceChannel.cpp"
