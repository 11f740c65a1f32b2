#include "TSUDPConnection.h"

#include <QMutex>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TSDispatchQueue.h"

struct TSUDPConnection::Shared {
    QMutex mutex;
    StateHandler handler;
    State state = State::setup;
    bool cancelRequested = false;
    int fd = -1;

    // Sets the state and reports it, unless the link was cancelled already.
    void report(State next, const QString& error = QString())
    {
        StateHandler call;
        {
            QMutexLocker lock(&mutex);
            if (state == State::cancelled)
                return;
            state = next;
            call = handler;
        }
        if (call)
            call(next, error);
    }
    bool isCancelRequested()
    {
        QMutexLocker lock(&mutex);
        return cancelRequested;
    }
    void closeSocket()
    {
        QMutexLocker lock(&mutex);
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

TSUDPConnection::TSUDPConnection(const QString& host, quint16 port, std::shared_ptr<TSDispatchQueue> queue)
    : m_host(host), m_port(port), m_queue(std::move(queue)), m_shared(std::make_shared<Shared>())
{
}

TSUDPConnection::~TSUDPConnection() { cancel(); }

void TSUDPConnection::setStateUpdateHandler(StateHandler handler)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->handler = std::move(handler);
}

void TSUDPConnection::start()
{
    m_queue->async([shared = m_shared, host = m_host, port = m_port] {
        if (shared->isCancelRequested())
            return;
        shared->report(State::setup);
        shared->report(State::preparing);
        if (shared->isCancelRequested())
            return;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* addresses = nullptr;
        const QByteArray name = host.toUtf8();
        const QByteArray service = QByteArray::number(port);
        const int resolved = name.isEmpty() ? EAI_NONAME : ::getaddrinfo(name.constData(), service.constData(), &hints, &addresses);
        if (resolved != 0) {
            shared->report(State::waiting, QString::fromLocal8Bit(::gai_strerror(resolved)));
            return;
        }
        int fd = -1;
        int lastError = 0;
        for (addrinfo* address = addresses; address; address = address->ai_next) {
            fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
            if (fd < 0) {
                lastError = errno;
                continue;
            }
            if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
                break;
            lastError = errno;
            ::close(fd);
            fd = -1;
        }
        ::freeaddrinfo(addresses);
        if (fd < 0) {
            shared->report(State::failed, errnoText(lastError));
            return;
        }
        {
            QMutexLocker lock(&shared->mutex);
            if (shared->cancelRequested) {
                ::close(fd);
                return;
            }
            shared->fd = fd;
        }
        shared->report(State::ready);
    });
}

void TSUDPConnection::send(const QByteArray& content, SendCompletion completion)
{
    m_queue->async([shared = m_shared, content, completion = std::move(completion)] {
        std::optional<QString> error;
        {
            QMutexLocker lock(&shared->mutex);
            if (shared->state == State::cancelled || shared->cancelRequested)
                error = errnoText(ECANCELED);
            else if (shared->state != State::ready || shared->fd < 0)
                error = errnoText(ENOTCONN);
            else if (::send(shared->fd, content.constData(), size_t(content.size()), MSG_NOSIGNAL) < 0)
                error = errnoText(errno);
        }
        if (completion)
            completion(error);
    });
}

void TSUDPConnection::cancel()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->cancelRequested)
            return;
        m_shared->cancelRequested = true;
    }
    m_queue->async([shared = m_shared] {
        shared->closeSocket();
        shared->report(State::cancelled);
    });
}

QString TSUDPConnection::endpoint() const { return m_host + QLatin1Char(':') + QString::number(m_port); }

QString TSUDPConnectionStateName(TSUDPConnection::State state)
{
    switch (state) {
    case TSUDPConnection::State::setup:
        return QStringLiteral("setup");
    case TSUDPConnection::State::waiting:
        return QStringLiteral("waiting");
    case TSUDPConnection::State::preparing:
        return QStringLiteral("preparing");
    case TSUDPConnection::State::ready:
        return QStringLiteral("ready");
    case TSUDPConnection::State::failed:
        return QStringLiteral("failed");
    case TSUDPConnection::State::cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}
