#pragma once

#include <QByteArray>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class QThread;
class TSDispatchQueue;
class TSError;
class QorUDPSocket;

// Events of a QorUDPSocket, delivered on the socket's delegate queue.
class QorUDPSocketDelegate {
public:
    virtual ~QorUDPSocketDelegate() = default;
    // A datagram that passed the receive filter, with what the filter made of
    // it; address is the sender's socket-address byte string.
    virtual void udpSocketDidReceiveData(QorUDPSocket* socket, const QByteArray& data, const QByteArray& address,
                                         const std::any& filterContext) = 0;
    virtual void udpSocketDidNotSendData(QorUDPSocket* /*socket*/, long /*tag*/, const TSError& /*error*/) {}
    // The socket closed; error is null for a close that was asked for.
    virtual void udpSocketDidClose(QorUDPSocket* /*socket*/, const TSError& /*error*/) {}
};

// An asynchronous UDP socket: a Qt UDP socket on a thread of its own, whose
// events reach the delegate on a serial queue, with an optional receive
// filter that runs on another queue before any delivery (synchronous: the
// socket waits for it; asynchronous: it does not). Every operation may be
// called from any thread but the socket's own.
//
// Options (IPv6, broadcast, port reuse) set before binding apply at the bind;
// broadcast set later applies at once.
class QorUDPSocket {
public:
    // Answers whether to deliver the datagram; may leave a result in context.
    using ReceiveFilter = std::function<bool(const QByteArray& data, const QByteArray& address, std::any* context)>;

    QorUDPSocket(QorUDPSocketDelegate* delegate, TSDispatchQueue* delegateQueue);
    ~QorUDPSocket();
    QorUDPSocket(const QorUDPSocket&) = delete;
    QorUDPSocket& operator=(const QorUDPSocket&) = delete;

    QString userData() const;
    void setUserData(const QString& text);

    void setIPv6Enabled(bool enabled);
    bool enableBroadcast(bool enabled, TSError* error = nullptr);
    bool enableReusePort(bool enabled, TSError* error = nullptr);
    // Binds to a socket-address byte string (QorSockAddress).
    bool bindToAddress(const QByteArray& address, TSError* error = nullptr);
    void setReceiveFilter(ReceiveFilter filter, TSDispatchQueue* filterQueue, bool async);
    // Starts reading datagrams; before this none is delivered.
    bool beginReceiving(TSError* error = nullptr);
    bool joinMulticastGroup(const QString& group, const QString& interfaceName, TSError* error = nullptr);
    // Sends one datagram to a socket-address byte string. An unbound socket
    // binds to any address of its family first. timeout < 0: none.
    void sendData(const QByteArray& data, const QByteArray& address, double timeout, long tag);
    // Closes the socket; after it returns no delegate call is running or
    // will be made.
    void close();

    bool isBound() const;
    quint16 localPort() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
