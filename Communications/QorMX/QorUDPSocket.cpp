/*
 * Runs a QUdpSocket on its own thread and turns what happens there into delegate calls on a queue.
 * Public methods that touch the socket block until the socket thread has done the work, except
 * sendData, which queues it and reports a failure later. A received datagram passes from
 * readPending through the optional filter to deliver, which queues the delegate call. The lambdas
 * hold the Shared block strongly or weakly, so one that runs late finds the closed flag there.
 * close() sets that flag before it takes the socket down.
 */
#include "QorUDPSocket.h"

#include "QorMXError.h"
#include "QorSockAddress.h"
#include "TSDispatchQueue.h"
#include "TSError.h"

#include <QMetaObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <condition_variable>
#include <mutex>

#include <sys/socket.h>

// Held by shared_ptr because a lambda waiting in a queue can outlast the QorUDPSocket. owner is
// read only inside a delegate call, which closed prevents.
struct QorUDPSocket::Shared {
    // Guards delegate, filter and the option fields. close() waits until no
    // delegate call is running (unless it is called from one).
    std::mutex lock;
    // Signalled after each delegate call, for close() to look at inFlight again.
    std::condition_variable idle;
    // Delegate calls begun and not yet returned. It is raised under the same lock that checks
    // closed, so close() either prevents a call or sees it counted.
    int inFlight = 0;
    QorUDPSocketDelegate* delegate = nullptr;
    QorUDPSocket* owner = nullptr;
    // Not owned: nothing here deletes it, so it has to outlive the socket and the work queued on
    // it.
    TSDispatchQueue* delegateQueue = nullptr;
    ReceiveFilter filter;
    TSDispatchQueue* filterQueue = nullptr;
    bool asyncFilter = false;
    QString userData;
    bool ipv6 = true;
    bool broadcast = false;
    bool reusePort = false;
    bool closed = false;

    // Owned by the socket thread.
    QThread* thread = nullptr;
    // Lives on the socket thread. It receives the calls posted to that thread and is the parent of
    // the socket and the timer, so deleting it deletes them too.
    QObject* context = nullptr;
    QUdpSocket* socket = nullptr;
    QTimer* pollTimer = nullptr;
    // True while the current socket has its signals connected; keeps a second beginReceiving()
    // from connecting them twice.
    bool receiving = false;

    // Returns only when work has finished, which is why callers can capture their locals by
    // reference. On the socket thread itself work is called directly, since a blocking queued call
    // to the own thread would never return.
    void onThread(const std::function<void()>& work)
    {
        if (QThread::currentThread() == thread)
            work();
        else
            QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
    }

    // Call only on the socket thread, where the parent context lives. Creating the socket on
    // demand means that a bind after an error closed the old one starts with a new one.
    QUdpSocket* ensureSocket()
    {
        if (!socket)
            socket = new QUdpSocket(context);
        return socket;
    }

    bool applyBroadcast(TSError* error)
    {
        const int value = broadcast ? 1 : 0;
        // There is no descriptor before the bind, so the call succeeds with only the flag stored,
        // and bind() comes back here once a descriptor exists.
        const qintptr fd = socket ? socket->socketDescriptor() : -1;
        if (fd < 0)
            return true; // applied when bound
        if (::setsockopt(int(fd), SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, QorMXErrorBroadcastFailed,
                                                       QString::fromLocal8Bit(strerror(errno))));
            return false;
        }
        return true;
    }

    // Call only on the socket thread. A socket in use is refused, not rebound, so the first
    // binding stays as it was.
    bool bind(const QHostAddress& host, quint16 port, TSError* error)
    {
        QUdpSocket* udp = ensureSocket();
        if (udp->state() != QAbstractSocket::UnconnectedState) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("socket already bound")));
            return false;
        }
        // The sharing mode is fixed at the bind. With reusePort other sockets that allow it too
        // can bind the same port; without it the port is exclusive.
        const auto mode = reusePort ? (QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
                                    : QAbstractSocket::DontShareAddress;
        if (!udp->bind(host, port, mode)) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, udp->error(), udp->errorString()));
            return false;
        }
        return applyBroadcast(error);
    }

    // Calls the delegate unless the socket is closed, counting the call so
    // that close() can wait for it.
    template <class F>
    void callDelegate(F&& call)
    {
        QorUDPSocketDelegate* target = nullptr;
        {
            // The check and the count are one step under the lock, but the call itself is made
            // without it: the mutex is not recursive, and a delegate that calls close() or
            // setUserData() would block on it.
            std::lock_guard guard(lock);
            if (closed || !delegate)
                return;
            target = delegate;
            ++inFlight;
        }
        call(target);
        {
            std::lock_guard guard(lock);
            --inFlight;
        }
        idle.notify_all();
    }

    // self keeps the block alive until the queue gets to the lambda. closed is checked when the
    // lambda runs, so a datagram still queued when close() is called is dropped.
    void deliver(const QByteArray& data, const QByteArray& address, std::any context, std::shared_ptr<Shared> self)
    {
        delegateQueue->async([self, data, address, context = std::move(context)] {
            self->callDelegate([&](QorUDPSocketDelegate* d) { d->udpSocketDidReceiveData(self->owner, data, address, context); });
        });
    }

    // Runs on the socket thread, called by readyRead, by the poll timer and once from
    // beginReceiving(). It drains the socket, so an extra call with nothing pending, or after the
    // socket is gone, does nothing.
    void readPending(const std::shared_ptr<Shared>& self)
    {
        while (socket && socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            if (!datagram.isValid())
                break;
            const QByteArray data = datagram.data();
            auto sender = QorSockAddress::sockAddressWithHostAddress(datagram.senderAddress(), quint16(datagram.senderPort()));
            // Stays empty when the sender gives no socket address; the datagram is still passed
            // on.
            const QByteArray address = sender ? sender->data() : QByteArray();

            ReceiveFilter filterCopy;
            TSDispatchQueue* queue = nullptr;
            bool async = false;
            {
                // The filter is copied so that it can run without the lock while
                // setReceiveFilter() or close() replaces the original. It is read afresh for each
                // datagram, so a new filter applies from the next one.
                std::lock_guard guard(lock);
                if (closed)
                    return;
                filterCopy = filter;
                queue = filterQueue;
                async = asyncFilter;
            }
            if (!filterCopy || !queue) {
                deliver(data, address, std::any(), self);
            } else if (async) {
                queue->async([self, filterCopy, data, address] {
                    {
                        // The socket may have closed while this job waited in the filter queue, so
                        // the filter is not run for it.
                        std::lock_guard guard(self->lock);
                        if (self->closed)
                            return;
                    }
                    std::any context;
                    if (filterCopy(data, address, &context))
                        self->deliver(data, address, std::move(context), self);
                });
            } else {
                std::any context;
                bool accepted = false;
                // Blocks the socket thread until the filter has answered, so the locals stay valid
                // by reference and later datagrams wait in the socket. The filter must not call a
                // method that goes through onThread(): that would wait for this thread, which is
                // waiting for the filter.
                queue->sync([&] { accepted = filterCopy(data, address, &context); });
                if (accepted)
                    deliver(data, address, std::move(context), self);
            }
        }
    }

    // Takes the same queue as the datagrams, so the report comes behind deliveries already queued
    // there.
    void reportClose(const TSError& error, const std::shared_ptr<Shared>& self)
    {
        delegateQueue->async([self, error] {
            self->callDelegate([&](QorUDPSocketDelegate* d) { d->udpSocketDidClose(self->owner, error); });
        });
    }
};

QorUDPSocket::QorUDPSocket(QorUDPSocketDelegate* delegate, TSDispatchQueue* delegateQueue)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->delegate = delegate;
    m_shared->owner = this;
    m_shared->delegateQueue = delegateQueue;
    m_shared->thread = new QThread;
    m_shared->thread->setObjectName(QStringLiteral("QorUDPSocket"));
    m_shared->context = new QObject;
    // Has to happen before the first onThread(), because queued calls run in the thread the
    // context lives in. Calls posted before the event loop is up wait for it.
    m_shared->context->moveToThread(m_shared->thread);
    m_shared->thread->start();
}

// The order matters: close() and the deletion of the context both need the running event loop, so
// quit() comes after them. Must not run on the socket thread, where the blocking call and wait()
// would wait for themselves.
QorUDPSocket::~QorUDPSocket()
{
    close();
    Shared& s = *m_shared;
    QObject* context = s.context;
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    s.context = nullptr;
    s.thread->quit();
    s.thread->wait();
    delete s.thread;
    s.thread = nullptr;
}

QString QorUDPSocket::userData() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->userData;
}

void QorUDPSocket::setUserData(const QString& text)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->userData = text;
}

void QorUDPSocket::setIPv6Enabled(bool enabled)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->ipv6 = enabled;
}

// On an unbound socket this stores the flag and succeeds; a system error can then appear only at
// the bind.
bool QorUDPSocket::enableBroadcast(bool enabled, TSError* error)
{
    bool ok = true;
    m_shared->onThread([&] {
        m_shared->broadcast = enabled;
        ok = m_shared->applyBroadcast(error);
    });
    return ok;
}

bool QorUDPSocket::enableReusePort(bool enabled, TSError* error)
{
    bool ok = true;
    m_shared->onThread([&] {
        if (m_shared->socket && m_shared->socket->state() != QAbstractSocket::UnconnectedState) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("socket already bound")));
            ok = false;
            return;
        }
        m_shared->reusePort = enabled;
    });
    return ok;
}

// address is a 16-byte IPv4 or 28-byte IPv6 value. For example, bytes 2 and 3 of 0x19 0x36 mean
// port 0x1936, which is 6454. With port 0 the system picks one, which localPort() then tells.
bool QorUDPSocket::bindToAddress(const QByteArray& address, TSError* error)
{
    auto parsed = QorSockAddress::sockAddressWithData(address);
    if (!parsed) {
        TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("not a socket address")));
        return false;
    }
    if (parsed->family() == QorAddressFamilyIPv6 && !m_shared->ipv6) {
        TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("IPv6 is off on this socket")));
        return false;
    }
    bool ok = false;
    m_shared->onThread([&] { ok = m_shared->bind(parsed->hostAddress(), parsed->port(), error); });
    return ok;
}

// Takes effect only with both a filter and a queue; if either is null, datagrams go to the
// delegate unfiltered.
void QorUDPSocket::setReceiveFilter(ReceiveFilter filter, TSDispatchQueue* filterQueue, bool async)
{
    std::lock_guard guard(m_shared->lock);
    m_shared->filter = std::move(filter);
    m_shared->filterQueue = filterQueue;
    m_shared->asyncFilter = async;
}

// Needs a bound socket. Calling it again while receiving succeeds and changes nothing. The
// connected lambdas hold weak pointers, so the connections do not keep the shared block alive.
bool QorUDPSocket::beginReceiving(TSError* error)
{
    bool ok = false;
    std::weak_ptr<Shared> weak = m_shared;
    m_shared->onThread([&] {
        Shared& s = *m_shared;
        if (!s.socket || s.socket->state() != QAbstractSocket::BoundState) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("socket not bound")));
            return;
        }
        ok = true;
        if (s.receiving)
            return;
        s.receiving = true;
        QObject::connect(s.socket, &QUdpSocket::readyRead, s.context, [weak] {
            if (auto self = weak.lock())
                self->readPending(self);
        });
        // An error that leaves the socket bound, such as a failed send, is ignored here;
        // sendData() reports that one itself.
        QObject::connect(s.socket, &QAbstractSocket::errorOccurred, s.context, [weak](QAbstractSocket::SocketError code) {
            auto self = weak.lock();
            if (!self || !self->socket || self->socket->state() == QAbstractSocket::BoundState)
                return;
            // The socket left its bound state: it is closed.
            const TSError error = TSError::withDescription(QorMXErrorDomain, code, self->socket->errorString());
            // Deletion is deferred because this runs inside a signal of the same socket. With
            // socket null the poll finds nothing to read, and with receiving false the next
            // beginReceiving() connects the new socket.
            self->socket->deleteLater();
            self->socket = nullptr;
            self->receiving = false;
            self->reportClose(error, self);
        });
        // Datagrams that arrived before now.
        QMetaObject::invokeMethod(s.context, [weak] {
            if (auto self = weak.lock())
                self->readPending(self);
        }, Qt::QueuedConnection);
        // Qt's read notification can stall under a burst of datagrams; a
        // slow poll picks up whatever it left in the socket.
        if (!s.pollTimer) {
            s.pollTimer = new QTimer(s.context);
            s.pollTimer->setInterval(20);
            QObject::connect(s.pollTimer, &QTimer::timeout, s.context, [weak] {
                if (auto self = weak.lock())
                    self->readPending(self);
            });
        }
        s.pollTimer->start();
    });
    return ok;
}

bool QorUDPSocket::joinMulticastGroup(const QString& group, const QString& interfaceName, TSError* error)
{
    const QHostAddress address(group);
    if (address.isNull() || !address.isMulticast()) {
        TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("not a multicast group: %1").arg(group)));
        return false;
    }
    bool ok = false;
    m_shared->onThread([&] {
        Shared& s = *m_shared;
        if (!s.socket || s.socket->state() != QAbstractSocket::BoundState) {
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("socket not bound")));
            return;
        }
        // An empty name leaves the choice of interface to the system; a name that matches no
        // interface fails without a join.
        if (interfaceName.isEmpty()) {
            ok = s.socket->joinMulticastGroup(address);
        } else {
            const QNetworkInterface iface = QNetworkInterface::interfaceFromName(interfaceName);
            ok = iface.isValid() && s.socket->joinMulticastGroup(address, iface);
        }
        if (!ok)
            TSSetError(error, TSError::withDescription(QorMXErrorDomain, s.socket->error(), s.socket->errorString()));
    });
    return ok;
}

// Returns at once. Sends run in the order they were posted, and one that reaches the socket thread
// after close() is dropped without a report to the delegate.
void QorUDPSocket::sendData(const QByteArray& data, const QByteArray& address, double, long tag)
{
    std::weak_ptr<Shared> weak = m_shared;
    QMetaObject::invokeMethod(m_shared->context, [weak, data, address, tag] {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard guard(self->lock);
            if (self->closed)
                return;
        }
        TSError error;
        auto target = QorSockAddress::sockAddressWithData(address);
        if (!target) {
            error = TSError::withDescription(QorMXErrorDomain, 0, QStringLiteral("no destination address"));
        } else {
            QUdpSocket* udp = self->ensureSocket();
            if (udp->state() == QAbstractSocket::UnconnectedState) {
                const bool v6 = target->family() == QorAddressFamilyIPv6;
                // Port 0 takes a free port, and the family follows the destination, since an IPv4
                // target needs an IPv4 socket here. A failed bind fills error, which skips the
                // write below.
                self->bind(v6 ? QHostAddress(QHostAddress::AnyIPv6) : QHostAddress(QHostAddress::AnyIPv4), 0, &error);
            }
            if (error.isNull() && udp->writeDatagram(data, target->hostAddress(), target->port()) != data.size())
                error = TSError::withDescription(QorMXErrorDomain, udp->error(), udp->errorString());
        }
        if (error.isNull())
            return;
        qCWarning(lcQorMX, "Failed to send data: %s", qPrintable(error.localizedDescription()));
        self->delegateQueue->async([self, tag, error] {
            self->callDelegate([&](QorUDPSocketDelegate* d) { d->udpSocketDidNotSendData(self->owner, tag, error); });
        });
    }, Qt::QueuedConnection);
}

void QorUDPSocket::close()
{
    {
        std::unique_lock guard(m_shared->lock);
        if (m_shared->closed)
            return;
        // Set before the wait, so that no new delegate call can begin and inFlight can only fall.
        m_shared->closed = true;
        m_shared->delegate = nullptr;
        m_shared->filter = nullptr;
        // A delegate call running elsewhere ends before close() returns; one
        // that closes its own socket is not waited for.
        if (!m_shared->delegateQueue->isCurrent())
            m_shared->idle.wait(guard, [this] { return m_shared->inFlight == 0; });
    }
    // Done after the lock is released: readPending() takes the same lock on the socket thread, and
    // holding it while waiting for that thread would deadlock.
    m_shared->onThread([this] {
        Shared& s = *m_shared;
        if (s.pollTimer)
            s.pollTimer->stop();
        if (s.socket) {
            s.socket->close();
            delete s.socket;
            s.socket = nullptr;
        }
        s.receiving = false;
    });
}

// Waits its turn on the socket thread, so a sendData() posted earlier by the same caller, and the
// bind it may have made, is already reflected.
bool QorUDPSocket::isBound() const
{
    bool bound = false;
    m_shared->onThread([&] { bound = m_shared->socket && m_shared->socket->state() == QAbstractSocket::BoundState; });
    return bound;
}

// 0 while there is no socket or it is not bound.
quint16 QorUDPSocket::localPort() const
{
    quint16 port = 0;
    m_shared->onThread([&] { port = m_shared->socket ? m_shared->socket->localPort() : 0; });
    return port;
}
