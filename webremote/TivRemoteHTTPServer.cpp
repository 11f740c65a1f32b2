/*
 * Ties the Bonjour announcement to the listening socket: start() listens first and then registers
 * the service, and stop() withdraws it before it touches the socket. The service answers through
 * signals, so m_published turns true only in the published handler. A failure comes either at once
 * from registerService or later through publishFailed, and both paths clear the flag and emit
 * bonjourDidNotPublish.
 */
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
    // A start while listening changes nothing: a new port or loopback setting needs a stop first.
    if (isListening())
        return true;
    // Every address either way: on loopback alone, another program could
    // listen on the same port on another address (with SO_REUSEADDR even
    // on 127.0.0.2 or ::1) and take the remote's clients or its later start.
    setLoopbackPeersOnly(m_loopbackOnly);
    if (!listen(QHostAddress(QHostAddress::Any), m_port, errorText))
        return false;
    // A failed announcement does not fail the start, since clients that know the address can still
    // connect.
    publishBonjour();
    return true;
}

void TSHTTPServer::stop(bool keepExistingConnections)
{
    unpublishBonjour();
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
    // The port given is the one really bound, not m_port: a configured 0 lets the system choose.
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
