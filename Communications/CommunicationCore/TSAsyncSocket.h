#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;
class TSAsyncSocket;

// Callbacks of a TSAsyncSocket, made on the socket's delegate thread.
class TSAsyncSocketDelegate {
public:
    virtual ~TSAsyncSocketDelegate() = default;
    virtual void socketDidAcceptNewSocket(TSAsyncSocket* /*socket*/, TSAsyncSocket* /*newSocket*/) {}
    virtual void socketDidConnectToHost(TSAsyncSocket* /*socket*/) {}
    virtual void socketDidReadData(TSAsyncSocket* /*socket*/, const QByteArray& /*data*/, long /*tag*/) {}
    virtual void socketDidWriteData(TSAsyncSocket* /*socket*/, long /*tag*/) {}
    // Seconds to extend a read or write that reached its time-out; zero or
    // less ends the connection.
    virtual double socketShouldTimeoutRead(TSAsyncSocket* /*socket*/, long /*tag*/) { return -1; }
    virtual double socketShouldTimeoutWrite(TSAsyncSocket* /*socket*/, long /*tag*/) { return -1; }
    virtual void socketDidDisconnect(TSAsyncSocket* /*socket*/, const QString& /*error*/) {}
};

// A TCP socket (client, server or accepted connection) on a delegate thread,
// with queued reads that end at a delimiter, at a length or with whatever is
// available, and time-outs the delegate may extend. Every operation may be
// called from any thread.
//
// A server takes a bounded number of peers: a few from each address (a
// peer's newest connection takes the place of its oldest, so a controller
// that comes back after its old connection died unseen is let in), a cap in
// all and, over every server of the process, a share of the descriptors
// kept for devices. Connections past the caps are closed at once. When the
// process has no descriptor left, accepting pauses for a moment rather
// than failing again at once.
class TSAsyncSocket : public QObject {
    Q_OBJECT
public:
    // Reads that find no delimiter within this many bytes end the connection.
    static constexpr qsizetype kMaxDelimitedRead = 1024 * 1024;
    // Connections a server keeps from one address (an IPv6 peer counts by
    // its /64 network), and in all.
    static constexpr int kMaxPeersPerAddress = 4;
    static constexpr int kMaxPeers = 32;
    // Accepted connections every server of the process holds together at most.
    static int maxPeersInProcess();
    // Accepted connections open now, over every server of the process.
    static int peersInProcess();

    TSAsyncSocket(TSAsyncSocketDelegate* delegate, QThread* delegateThread);
    ~TSAsyncSocket() override;

    // Starts connecting; false with an error when the attempt cannot start.
    bool connectToHost(const QString& host, quint16 port, const QString& interfaceName, double timeout, QString* error);
    // Starts listening; false with an error when it cannot.
    bool acceptOnInterface(const QString& interfaceName, quint16 port, QString* error);

    void readDataToData(const QByteArray& delimiter, double timeout, long tag);
    void readDataToLength(quint64 length, double timeout, long tag);
    void readData(double timeout, long tag);
    void writeData(const QByteArray& data, double timeout, long tag);
    void disconnect();

    bool isConnected() const;
    QString connectedHost() const;
    quint16 connectedPort() const;
    quint16 localPort() const;
    // An accepted connection closed to make room for a newer one of its peer.
    bool gaveWay() const { return m_gaveWay; }

    // Runs fn on the delegate thread, waiting for it when asked.
    void runOnDelegateThread(std::function<void()> fn, bool wait);

private:
    struct Read {
        enum Kind { Delimiter, Length, Available } kind = Available;
        QByteArray delimiter;
        quint64 length = 0;
        double timeout = -1;
        long tag = 0;
    };
    struct PeerTable;
    TSAsyncSocket(TSAsyncSocketDelegate* delegate, QThread* thread, QTcpSocket* accepted);
    void adoptSocket(QTcpSocket* socket);
    // Takes what waits on the listening socket, a turn's worth at a time.
    void acceptPending();
    // Keeps, or closes at once, one accepted descriptor.
    void takeAccepted(int descriptor);
    void pauseAccepting();
    void closeServer();
    // An accepted connection's place given back (closed or destroyed).
    void leavePeerTable();
    void queueRead(Read read);
    void pump();
    void armReadTimer();
    void onReadTimeout();
    void onWriteTimeout();
    void closeWithError(const QString& error);
    void updatePeer();
    static QHostAddress addressOfInterface(const QString& interfaceName);

    TSAsyncSocketDelegate* m_delegate;
    QTcpSocket* m_socket = nullptr;
    QTcpServer* m_server = nullptr;
    QSocketNotifier* m_acceptNotifier = nullptr;
    QTimer* m_resumeTimer = nullptr;
    // A server's peers; an accepted socket shares its server's table while
    // it holds a place there.
    std::shared_ptr<PeerTable> m_peers;
    QString m_peerKey;
    QTimer* m_readTimer = nullptr;
    QTimer* m_writeTimer = nullptr;
    QTimer* m_connectTimer = nullptr;
    std::deque<Read> m_reads;
    std::deque<long> m_writeTags;
    QByteArray m_buffer;
    long m_writeTag = 0;
    double m_writeTimeout = -1;
    bool m_pumping = false;
    bool m_gaveWay = false;
    bool m_disconnectReported = true;

    mutable std::mutex m_peerLock;
    bool m_connected = false;
    QString m_peerHost;
    quint16 m_peerPort = 0;
    quint16 m_localPort = 0;
};
