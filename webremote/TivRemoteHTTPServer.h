#pragma once

#include "TSHTTPServer.h"

#include <QString>

#include <optional>

class TSBonjourService;

namespace TivRemote {

// The web remote's server: the HTTP/1.1 facility with a name, a configured
// port and its announcement over Bonjour once it listens. It keeps the
// facility's name in a namespace of its own (the facility is ::TSHTTPServer).
class TSHTTPServer : public ::TSHTTPServer {
    Q_OBJECT
public:
    explicit TSHTTPServer(QObject* parent = nullptr);
    ~TSHTTPServer() override;

    void setType(const QString& type) { m_type = type; }
    QString type() const { return m_type; }
    void setDomain(const QString& domain) { m_domain = domain; }
    QString domain() const { return m_domain; }
    // The Bonjour name; empty lets the system publish the computer's name.
    void setName(const QString& name) { m_name = name; }
    QString name() const { return m_name; }
    // 0: any free port.
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    quint16 listeningPort() const { return serverPort(); }
    // The interface Bonjour announces on: 0 every one, -1 this computer only.
    void setBonjourInterfaceIndex(int index) { m_interfaceIndex = index; }

    // Loopback only: the server answers this computer alone and Bonjour
    // announces it here only. Takes effect at the next start. It still
    // listens on every address, closing connections from anywhere but
    // loopback unread: no other program can listen on its port on another
    // address, and the start on all addresses a password brings finds it free.
    void setLoopbackOnly(bool loopbackOnly) { m_loopbackOnly = loopbackOnly; }
    bool isLoopbackOnly() const { return m_loopbackOnly; }
    // Listens on every interface (or on loopback only) at the configured
    // port, then publishes.
    bool start(QString* errorText = nullptr);
    void stop(bool keepExistingConnections = false);
    bool isRunning() const { return isListening(); }
    QString publishedName() const;
    bool isPublished() const { return m_published; }
    void republishBonjour();
    // The host of the published service; nothing in the program asks for it.
    std::optional<QString> publishedHostname() const;

signals:
    void bonjourDidPublish();
    void bonjourDidNotPublish(const QString& errorText);

private:
    void publishBonjour();
    void unpublishBonjour();

    QString m_type;
    QString m_domain = QStringLiteral("local.");
    QString m_name;
    quint16 m_port = 0;
    int m_interfaceIndex = 0;
    bool m_published = false;
    bool m_loopbackOnly = false;
    TSBonjourService* m_bonjour = nullptr;
};

} // namespace TivRemote
