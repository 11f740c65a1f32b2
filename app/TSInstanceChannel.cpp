#include "TSInstanceChannel.h"

#include <QLocalSocket>
#include <QLoggingCategory>

#include <unistd.h>

#include "TSPaths.h"

Q_LOGGING_CATEGORY(lcInstance, "app.instance")

namespace {
constexpr qint64 kMaxPathBytes = 8192;
}

TSInstanceChannel::TSInstanceChannel(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

TSInstanceChannel::~TSInstanceChannel() = default;

QString TSInstanceChannel::defaultName()
{
    return TSPaths::applicationIdentifier() + QStringLiteral("-") + QString::number(::getuid());
}

bool TSInstanceChannel::sendToRunningInstance(const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray data = path.toUtf8();
    if (data.size() > kMaxPathBytes)
        return false;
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
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > kMaxPathBytes) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const QString path = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("OK\n");
                socket->flush();
                if (m_handler && !path.isEmpty())
                    m_handler(path);
            });
        }
    });
    return true;
}
