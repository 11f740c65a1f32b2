#include "TivRemoteHTTPServer.h"

#include "TSBonjourService.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebRemoteServer, "webremote.server")

namespace TivRemote {

TSHTTPServer::TSHTTPServer(QObject* parent) : ::TSHTTPServer(parent), m_bonjour(new TSBonjourService(this))
{
    connect(m_bonjour, &TSBonjourService::published, this, [this](const QString&) {
        m_published = true;
        emit bonjourDidPublish();
    });
    connect(m_bonjour, &TSBonjourService::publishFailed, this, [this](const QString& error) {
        m_published = false;
        qCWarning(lcWebRemoteServer, "Bonjour publication failed: %s", qPrintable(error));
        emit bonjourDidNotPublish(error);
    });
}

TSHTTPServer::~TSHTTPServer() = default;

bool TSHTTPServer::start(QString* errorText)
{
    if (isListening())
        return true;
    // A port free on loopback alone may be another program's on another
    // address, which would refuse the later start on every address.
    quint16 port = m_port;
    if (m_loopbackOnly) {
        if (const quint16 kept = keepPortOnEveryAddress(m_port))
            port = kept;
    } else {
        releaseKeptPort();
    }
    if (!listen(m_loopbackOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Any), port, errorText)) {
        releaseKeptPort();
        return false;
    }
    publishBonjour();
    return true;
}

quint16 TSHTTPServer::keepPortOnEveryAddress(quint16 port)
{
    if (m_keptPort && m_keptPort->localPort() == port && port != 0)
        return port;
    releaseKeptPort();
    // Bound with the address reusable and never listening: it takes no
    // connection and leaves the server's own loopback socket its place,
    // while the system gives the port to no one else.
    auto* socket = new QTcpSocket(this);
    if (!socket->bind(QHostAddress(QHostAddress::Any), port, QAbstractSocket::ReuseAddressHint)) {
        delete socket;
        return 0;
    }
    m_keptPort = socket;
    return socket->localPort();
}

void TSHTTPServer::releaseKeptPort()
{
    delete m_keptPort;
    m_keptPort = nullptr;
}

void TSHTTPServer::stop(bool keepExistingConnections)
{
    unpublishBonjour();
    releaseKeptPort();
    if (keepExistingConnections)
        stopListening();
    else
        ::TSHTTPServer::stop();
}

QString TSHTTPServer::publishedName() const { return m_published ? m_bonjour->publishedName() : QString(); }

void TSHTTPServer::republishBonjour()
{
    unpublishBonjour();
    if (isListening())
        publishBonjour();
}

std::optional<QString> TSHTTPServer::publishedHostname() const
{
    if (!m_published)
        return std::nullopt;
    return QHostInfo::localHostName() + QStringLiteral(".local.");
}

void TSHTTPServer::publishBonjour()
{
    if (m_type.isEmpty())
        return;
    QString error;
    if (!m_bonjour->registerService(m_name, m_type, m_domain, serverPort(), QByteArray(), m_loopbackOnly ? -1 : m_interfaceIndex,
                                  &error)) {
        m_published = false;
        qCWarning(lcWebRemoteServer, "Bonjour publication failed: %s", qPrintable(error));
        emit bonjourDidNotPublish(error);
    }
}

void TSHTTPServer::unpublishBonjour()
{
    m_bonjour->unregisterService();
    m_published = false;
}

} // namespace TivRemote

#include "moc_TivRemoteHTTPServer.cpp"
