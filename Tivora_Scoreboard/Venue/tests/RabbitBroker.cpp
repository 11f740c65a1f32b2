#include "RabbitBroker.h"
#include "TSTestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <amqp.h>
#include <amqp_tcp_socket.h>

#include <array>
#include <csignal>

namespace {

const char* const kServer = "/usr/lib/rabbitmq/bin/rabbitmq-server";

// Three ports of this process's own.
std::array<quint16, 3> freePorts()
{
    return {TSTestSupport::claimPort(), TSTestSupport::claimPort(), TSTestSupport::claimPort()};
}

// A guest connection on channel 1, or null.
amqp_connection_state_t guestConnection(quint16 port)
{
    amqp_connection_state_t connection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(connection);
    timeval timeout{2, 0};
    if (!socket || amqp_socket_open_noblock(socket, "127.0.0.1", port, &timeout) != AMQP_STATUS_OK) {
        amqp_destroy_connection(connection);
        return nullptr;
    }
    amqp_set_rpc_timeout(connection, &timeout);
    if (amqp_login(connection, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, "guest", "guest").reply_type !=
        AMQP_RESPONSE_NORMAL) {
        amqp_destroy_connection(connection);
        return nullptr;
    }
    amqp_channel_open(connection, 1);
    if (amqp_get_rpc_reply(connection).reply_type != AMQP_RESPONSE_NORMAL) {
        amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(connection);
        return nullptr;
    }
    return connection;
}

void closeConnection(amqp_connection_state_t connection)
{
    amqp_channel_close(connection, 1, AMQP_REPLY_SUCCESS);
    amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(connection);
}

amqp_bytes_t bytesOf(const QByteArray& data) { return amqp_bytes_t{size_t(data.size()), const_cast<char*>(data.constData())}; }

} // namespace

bool RabbitBroker::serverInstalled() { return QFile::exists(QString::fromLatin1(kServer)); }

RabbitBroker::RabbitBroker() = default;

RabbitBroker::~RabbitBroker()
{
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(20000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    // The broker's own epmd outlives it.
    if (m_epmdPort) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ERL_EPMD_PORT"), QString::number(m_epmdPort));
        QProcess epmd;
        epmd.setProcessEnvironment(environment);
        epmd.start(QStringLiteral("epmd"), {QStringLiteral("-kill")});
        epmd.waitForFinished(5000);
    }
}

QString RabbitBroker::uri(const QString& virtualHost) const
{
    return QStringLiteral("amqp://guest:guest@127.0.0.1:%1/%2").arg(m_port).arg(virtualHost);
}

bool RabbitBroker::start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const std::array<quint16, 3> ports = freePorts();
    m_port = ports[0];
    m_distPort = ports[1];
    m_epmdPort = ports[2];
    const QString root = m_dir.path();
    QFile config(root + QStringLiteral("/rabbitmq.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral("listeners.tcp.default = 127.0.0.1:%1\nloopback_users = none\n").arg(m_port).toUtf8());
    config.close();
    QFile plugins(root + QStringLiteral("/enabled_plugins"));
    if (!plugins.open(QIODevice::WriteOnly))
        return false;
    plugins.write("[].\n");
    plugins.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto set = [&](const char* name, const QString& value) { environment.insert(QLatin1String(name), value); };
    set("HOME", root); // the Erlang cookie
    set("RABBITMQ_NODENAME", QStringLiteral("tivora-test-%1@localhost").arg(m_port));
    set("RABBITMQ_NODE_IP_ADDRESS", QStringLiteral("127.0.0.1"));
    set("RABBITMQ_NODE_PORT", QString::number(m_port));
    set("RABBITMQ_DIST_PORT", QString::number(m_distPort));
    set("ERL_EPMD_PORT", QString::number(m_epmdPort));
    set("ERL_EPMD_ADDRESS", QStringLiteral("127.0.0.1"));
    set("RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS", QStringLiteral("-kernel inet_dist_use_interface {127,0,0,1}"));
    // Every Erlang VM started here (the broker, the one it starts epmd
    // with, rabbitmqctl) sleeps when idle rather than spinning: a spinning
    // scheduler takes the processor from the test and its neighbours on a
    // shared core (rabbitmqctl took 25 s rather than 5 s there).
    set("ERL_AFLAGS", QStringLiteral("+sbwt none +sbwtdcpu none +sbwtdio none"));
    // rabbitmqctl runs one command: one scheduler is enough.
    set("RABBITMQ_CTL_ERL_ARGS", QStringLiteral("+S 1:1 +SDcpu 1:1"));
    set("RABBITMQ_MNESIA_BASE", root + QStringLiteral("/mnesia"));
    set("RABBITMQ_LOG_BASE", root + QStringLiteral("/log"));
    set("RABBITMQ_LOGS", root + QStringLiteral("/log/broker.log"));
    set("RABBITMQ_CONFIG_FILE", root + QStringLiteral("/rabbitmq.conf"));
    set("RABBITMQ_ENABLED_PLUGINS_FILE", root + QStringLiteral("/enabled_plugins"));
    set("RABBITMQ_PID_FILE", root + QStringLiteral("/broker.pid"));
    set("RABBITMQ_ADVANCED_CONFIG_FILE", root + QStringLiteral("/advanced.config"));
    m_environment = environment;
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(environment);
    // Erlang writes its crash dumps into the working folder.
    m_server->setWorkingDirectory(root);
    m_server->setStandardOutputFile(root + QStringLiteral("/server.out"));
    m_server->setStandardErrorFile(root + QStringLiteral("/server.err"));
    m_server->start(QString::fromLatin1(kServer), {});
    if (!m_server->waitForStarted(10000)) {
        *error = QStringLiteral("rabbitmq-server did not start");
        return false;
    }
    // Start-up takes seconds, many more on a loaded machine.
    QDeadlineTimer deadline(180000);
    while (!deadline.hasExpired()) {
        if (m_server->state() == QProcess::NotRunning) {
            *error = QStringLiteral("rabbitmq-server ended: ") + QString::fromUtf8(m_server->readAllStandardError());
            return false;
        }
        if (amqp_connection_state_t connection = guestConnection(m_port)) {
            closeConnection(connection);
            return true;
        }
        QThread::msleep(250);
    }
    // What the broker got to, for the failure's message.
    const auto tail = [&](const QString& name) {
        QFile file(root + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(2000)) : QStringLiteral("(none)");
    };
    *error = QStringLiteral("rabbitmq-server (AMQP port %1, distribution %2, epmd %3) took no logins in 180 s; "
                            "its log ends:\n%4\nits standard output:\n%5\nits standard error:\n%6")
                 .arg(m_port)
                 .arg(m_distPort)
                 .arg(m_epmdPort)
                 .arg(tail(QStringLiteral("log/broker.log")), tail(QStringLiteral("server.out")),
                      tail(QStringLiteral("server.err")));
    return false;
}

bool RabbitBroker::declareQueue(const QString& queue)
{
    amqp_connection_state_t connection = guestConnection(m_port);
    if (!connection)
        return false;
    const QByteArray name = queue.toUtf8();
    amqp_queue_declare(connection, 1, bytesOf(name), 0, 0, 0, 0, amqp_empty_table);
    const bool ok = amqp_get_rpc_reply(connection).reply_type == AMQP_RESPONSE_NORMAL;
    closeConnection(connection);
    return ok;
}

bool RabbitBroker::publish(const QString& queue, const QByteArray& body)
{
    amqp_connection_state_t connection = guestConnection(m_port);
    if (!connection)
        return false;
    const QByteArray name = queue.toUtf8();
    const int status = amqp_basic_publish(connection, 1, amqp_empty_bytes, bytesOf(name), 0, 0, nullptr, bytesOf(body));
    closeConnection(connection);
    return status == AMQP_STATUS_OK;
}

bool RabbitBroker::closeClientConnections()
{
    QProcess control;
    control.setProcessEnvironment(m_environment);
    control.setWorkingDirectory(m_dir.path());
    control.start(QStringLiteral("/usr/lib/rabbitmq/bin/rabbitmqctl"),
                  {QStringLiteral("-n"), m_environment.value(QStringLiteral("RABBITMQ_NODENAME")),
                   QStringLiteral("close_all_connections"), QStringLiteral("test")});
    return control.waitForFinished(120000) && control.exitCode() == 0;
}
