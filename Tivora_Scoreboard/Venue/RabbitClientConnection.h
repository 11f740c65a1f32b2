#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The connection events of an AMQP client, delivered on the main thread.
class RabbitClientDelegate {
public:
    virtual ~RabbitClientDelegate() = default;
    virtual void failedToConnect(const QString& error) = 0;
    virtual void disconnectedWithError(const QString& error) = 0;
    virtual void channelError(const QString& error) = 0;
    virtual void willStartRecovery() = 0;
    virtual void startingRecovery() = 0;
    virtual void recoveredConnection() = 0;
};

// One AMQP 0-9-1 consumer connection on rabbitmq-c: connects to an
// "amqp://" or "amqps://" URI (TLS with peer and host name verification),
// opens a channel and consumes one queue (not exclusive; each delivery is
// acknowledged once read, so a reconnect replays nothing). The socket runs on the
// connection's own thread; deliveries and events reach the handler and the
// delegate on the main thread, and never after close(). A lost connection is
// recovered automatically every kRecoveryIntervalMs.
class RabbitClientConnection {
public:
    using DeliveryHandler = std::function<void(const QByteArray& body)>;

    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kRecoveryIntervalMs = 2000;
    static constexpr int kHeartbeatSeconds = 30;

    // delegate is not owned; it must outlive the connection or close() first.
    RabbitClientConnection(const QString& uri, RabbitClientDelegate* delegate);
    // Closes without waiting for the broker.
    ~RabbitClientConnection();
    RabbitClientConnection(const RabbitClientConnection&) = delete;
    RabbitClientConnection& operator=(const RabbitClientConnection&) = delete;

    // Connects and consumes queue; asynchronous, failures reach the delegate.
    void start(const QString& queue, DeliveryHandler handler);
    // Main thread. Ends the link; the channel and connection are closed on the
    // connection's thread.
    void close();

    struct Shared;

private:
    QString m_uri;
    RabbitClientDelegate* m_delegate = nullptr;
    std::shared_ptr<Shared> m_shared;
};
