#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWebSocket;
class TivNetworkController;

// A WebSocket of the web remote: the connected peer's address, and a
// heartbeat while it is open: a ping with the payload "!" at once and then
// every 10 s; when no answer comes within 8 s, the socket is closed. The
// boolean default "TSDisableWebSocketHeartbeatPing" turns the heartbeat off.
// The server answers every upgrade request 404, so it makes none of these.
class TSWebSocket : public QObject {
    Q_OBJECT
public:
    // Takes the socket; when it is already connected, it counts as opened.
    explicit TSWebSocket(QWebSocket* socket, QObject* parent = nullptr);
    ~TSWebSocket() override;

    QWebSocket* socket() const { return m_socket; }
    // The connected host ("%@"), else a null text.
    QString remoteHostName() const;
    // The connected port, else 0.
    quint16 remoteHostPort() const;
    // "host:port" of the connected address, else a null text.
    QString remoteHostNameAndPort() const;
    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    TivNetworkController* networkController() const;
    void setNetworkController(TivNetworkController* controller);

    // The socket's opened and closed hooks.
    void didOpen();
    void didClose();
    bool hasHeartbeat() const { return m_heartbeat != nullptr; }

    // The heartbeat's period and answer time-out; tests shorten them.
    static void setHeartbeatTimes(int intervalMs, int timeoutMs);

private:
    void sendPing();

    QWebSocket* m_socket = nullptr;
    quint64 m_type = 0;
    QPointer<TivNetworkController> m_networkController;
    QTimer* m_heartbeat = nullptr;
    QTimer* m_pingTimeout = nullptr;
};
