#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TSDispatchQueue;

// A UDP link that only sends, to one host and port: the stand-in of the
// platform's datagram connection. start() resolves the host and connects a
// datagram socket on the given queue, reporting setup, preparing and then
// ready, waiting (the host cannot be resolved) or failed (no socket could be
// connected); cancel() closes it and reports cancelled, after which nothing
// more is reported. State reports and send completions run on the queue.
class TSUDPConnection {
public:
    enum class State { setup, waiting, preparing, ready, failed, cancelled };
    // The state and, for waiting and failed, the error's description.
    using StateHandler = std::function<void(State state, const QString& error)>;
    // Empty error: the datagram was handed to the network.
    using SendCompletion = std::function<void(const std::optional<QString>& error)>;

    // queue must outlive the connection's own use of it: the connection's
    // owner keeps the queue alive longer than the connection.
    TSUDPConnection(const QString& host, quint16 port, std::shared_ptr<TSDispatchQueue> queue);
    // Cancels the link.
    ~TSUDPConnection();
    TSUDPConnection(const TSUDPConnection&) = delete;
    TSUDPConnection& operator=(const TSUDPConnection&) = delete;

    // Replaces the handler; an empty one stops the reports.
    void setStateUpdateHandler(StateHandler handler);
    void start();
    // One complete datagram holding content (which may be empty).
    void send(const QByteArray& content, SendCompletion completion);
    void cancel();

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // "host:port".
    QString endpoint() const;

    struct Shared;

private:
    const QString m_host;
    const quint16 m_port;
    std::shared_ptr<TSDispatchQueue> m_queue;
    std::shared_ptr<Shared> m_shared;
};

QString TSUDPConnectionStateName(TSUDPConnection::State state);
