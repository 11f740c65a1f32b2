#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A RabbitMQ broker of the test's own: Debian's rabbitmq-server started on
// free loopback ports with its node, database, logs and configuration in a
// temporary folder, stopped (with its epmd) when the object goes.
class RabbitBroker {
public:
    static bool serverInstalled();

    RabbitBroker();
    ~RabbitBroker();

    // Starts the broker and waits until it takes logins; false on failure.
    bool start(QString* error);
    quint16 port() const { return m_port; }
    QString uri(const QString& queueVirtualHost = QStringLiteral("%2F")) const;

    // As guest: declares a queue, publishes a body to it.
    bool declareQueue(const QString& queue);
    bool publish(const QString& queue, const QByteArray& body);
    // Closes every client connection (the broker stays up).
    bool closeClientConnections();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    quint16 m_port = 0;
    quint16 m_distPort = 0;
    quint16 m_epmdPort = 0;
    QProcessEnvironment m_environment;
};
