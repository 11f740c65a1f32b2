#include "PrivilegedHelperClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>

#include "HelperFileOperations.h"
#include "HelperInfo.h"
#include "HelperPathPolicy.h"
#include "HelperService.h"
#include "HelperWire.h"

Q_LOGGING_CATEGORY(lcHelperClient, "com.tessmoor.PrivilegedHelper.Client")

struct PrivilegedHelperClient::Connection {
    int fd = -1;
    HelperPeer peer;
    // Bytes read and not yet taken as a message.
    QByteArray buffer;
    // When the request under way must be whole; none while idle.
    std::optional<Clock::time_point> deadline;
    // A request of it is being carried out (its bytes are not read meanwhile).
    bool busy = false;
    bool closeAfterReply = false;
    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Writes all bytes to a non-blocking socket before the deadline.
bool writeBefore(int fd, const QByteArray& bytes, PrivilegedHelperClient::Clock::time_point deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PrivilegedHelperClient::Clock::now());
        if (left.count() <= 0)
            return false;
        struct pollfd poller {fd, POLLOUT, 0};
        if (::poll(&poller, 1, int(left.count())) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

PrivilegedHelperClient::PrivilegedHelperClient(Options options) : m_options(std::move(options)) {}

PrivilegedHelperClient::~PrivilegedHelperClient()
{
    stopWorkers();
    if (m_wake[0] >= 0)
        ::close(m_wake[0]);
    if (m_wake[1] >= 0)
        ::close(m_wake[1]);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_ownsSocketPath)
        ::unlink(QFile::encodeName(m_options.socketPath).constData());
}

QString PrivilegedHelperClient::version()
{
    const QVariant value = HelperInfo::informationDictionary().value(QStringLiteral("CFBundleShortVersionString"));
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("0");
}

bool PrivilegedHelperClient::listen()
{
    if (m_options.listenDescriptor >= 0) {
        m_listenFd = m_options.listenDescriptor;
        return true;
    }
    const QByteArray path = QFile::encodeName(m_options.socketPath);
    struct sockaddr_un address {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        qCCritical(lcHelperClient, "invalid socket path");
        return false;
    }
    // The socket is bound under a temporary name and renamed into place once
    // it listens, so a client never finds a socket that refuses connections.
    const QByteArray pendingPath = path + ".new";
    if (size_t(pendingPath.size()) >= sizeof address.sun_path) {
        qCCritical(lcHelperClient, "invalid socket path");
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, pendingPath.constData(), size_t(pendingPath.size()));
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    // A socket left behind by an earlier run is replaced; any other file is kept.
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
        qCCritical(lcHelperClient, "cannot listen: the socket path is taken by another file");
        return false;
    }
    if (::lstat(pendingPath.constData(), &info) == 0 && S_ISSOCK(info.st_mode))
        ::unlink(pendingPath.constData());
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0 || ::rename(pendingPath.constData(), path.constData()) != 0) {
        qCCritical(lcHelperClient, "cannot listen: %s", std::strerror(errno));
        ::unlink(pendingPath.constData());
        return false;
    }
    m_ownsSocketPath = true;
    return true;
}

int PrivilegedHelperClient::run()
{
    qCInfo(lcHelperClient, "starting…");
    if (!listen())
        return 1;
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    const int workers = std::max(1, m_options.maximumServedRequests);
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
    const auto timeout = std::chrono::milliseconds(std::max(1, m_options.requestTimeoutMs));
    bool served = false;
    int status = 0;
    std::vector<struct pollfd> pollers;
    std::vector<std::shared_ptr<Connection>> polled;
    for (;;) {
        pollers.assign({{m_listenFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}});
        polled.clear();
        int waitMs = 1000;
        {
            std::lock_guard<std::mutex> lock(m_connectionsLock);
            // The tool ends with its last connection.
            if (served && m_connections.empty())
                break;
            const auto now = Clock::now();
            for (const auto& connection : m_connections) {
                if (connection->busy)
                    continue;
                pollers.push_back({connection->fd, POLLIN, 0});
                polled.push_back(connection);
                if (connection->deadline) {
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*connection->deadline - now);
                    waitMs = std::clamp(int(left.count()) + 1, 0, waitMs);
                }
            }
        }
        const int ready = ::poll(pollers.data(), nfds_t(pollers.size()), waitMs);
        if (ready < 0 && errno != EINTR) {
            status = 1;
            break;
        }
        char drained[64];
        while (::read(m_wake[0], drained, sizeof drained) > 0) {
        }
        if (ready > 0 && (pollers[0].revents & POLLIN)) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            HelperPeer peer;
            if (fd >= 0 && !shouldAcceptNewConnection(fd, &peer)) {
                ::close(fd);
            } else if (fd >= 0) {
                auto connection = std::make_shared<Connection>();
                connection->fd = fd;
                connection->peer = peer;
                // The first request is due from the start.
                connection->deadline = Clock::now() + timeout;
                std::lock_guard<std::mutex> lock(m_connectionsLock);
                m_connections.push_back(connection);
                served = true;
                qCInfo(lcHelperClient, "accepted new connection");
            }
        }
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        for (size_t i = 0; i < polled.size(); ++i) {
            const auto& connection = polled[i];
            if (!(pollers[i + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char bytes[16 * 1024];
            const ssize_t n = ::read(connection->fd, bytes, sizeof bytes);
            if (n > 0) {
                connection->buffer.append(bytes, qsizetype(n));
                if (!connection->deadline)
                    connection->deadline = Clock::now() + timeout;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                close(connection);
            }
        }
        // Whole requests go to the workers; the rest wait for their bytes
        // until their deadline.
        const auto now = Clock::now();
        for (const auto& connection : std::vector(m_connections)) {
            if (connection->busy)
                continue;
            QCborMap request;
            const HelperWire::ReadStatus read = HelperWire::takeMessage(&connection->buffer, &request);
            if (read == HelperWire::ReadStatus::Message) {
                connection->busy = true;
                connection->deadline.reset();
                m_jobs.push_back({connection, request});
                m_jobsChanged.notify_one();
            } else if (read == HelperWire::ReadStatus::Oversized) {
                qCWarning(lcHelperClient, "closing a connection: message too long");
                close(connection);
            } else if (read == HelperWire::ReadStatus::Malformed) {
                qCWarning(lcHelperClient, "closing a connection: malformed message");
                close(connection);
            } else if (connection->deadline && *connection->deadline <= now) {
                qCWarning(lcHelperClient, "closing a connection: its request did not arrive in time");
                close(connection);
            }
        }
    }
    stopWorkers();
    return status;
}

bool PrivilegedHelperClient::shouldAcceptNewConnection(int fd, HelperPeer* peer)
{
    QString reason;
    if (!HelperPeerCheck::peerCredentials(fd, peer)) {
        qCWarning(lcHelperClient, "refused a connection: no peer credentials");
        return false;
    }
    if (!HelperPeerCheck::peerRunsProgram(*peer, m_options.allowedProgram, &reason)) {
        qCWarning(lcHelperClient, "refused a connection: %s", qPrintable(reason));
        return false;
    }
    return true;
}

void PrivilegedHelperClient::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_connectionsLock);
            m_jobsChanged.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HelperRequestHandler handler(job.connection->peer, m_options.rootFolder);
        const QCborMap reply = handler.handle(job.request);
        bool keep = true;
        if (reply.isEmpty()) {
            qCWarning(lcHelperClient, "closing a connection: request without an id");
            keep = false;
        } else {
            keep = writeBefore(job.connection->fd, HelperWire::frame(reply),
                               Clock::now() + std::chrono::milliseconds(std::max(1, m_options.requestTimeoutMs)));
        }
        {
            std::lock_guard<std::mutex> lock(m_connectionsLock);
            job.connection->busy = false;
            if (!keep)
                close(job.connection);
            else if (!job.connection->buffer.isEmpty())
                job.connection->deadline = Clock::now() + std::chrono::milliseconds(std::max(1, m_options.requestTimeoutMs));
        }
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &wake, 1);
    }
}

void PrivilegedHelperClient::close(const std::shared_ptr<Connection>& connection)
{
    qCInfo(lcHelperClient, "invalidating connection");
    ::shutdown(connection->fd, SHUT_RDWR);
    auto it = std::find(m_connections.begin(), m_connections.end(), connection);
    if (it != m_connections.end())
        m_connections.erase(it);
}

void PrivilegedHelperClient::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        m_stopping = true;
    }
    m_jobsChanged.notify_all();
    for (std::thread& thread : m_workers)
        if (thread.joinable())
            thread.join();
    m_workers.clear();
}

HelperRequestHandler::HelperRequestHandler(const HelperPeer& peer, const QString& rootFolder)
    : m_peer(peer), m_rootFolder(rootFolder)
{
}

namespace {

bool isPathValue(const QCborValue& value)
{
    return value.isByteArray() && !value.toByteArray().isEmpty();
}

QUrl urlOf(const QCborValue& value)
{
    return QUrl::fromLocalFile(HelperWire::decodePath(value.toByteArray()));
}

} // namespace

QCborMap HelperRequestHandler::handle(const QCborMap& request)
{
    const QCborValue id = request.value(HelperWire::Key::id);
    if (!id.isInteger())
        return {};
    QCborMap reply;
    reply.insert(HelperWire::Key::id, id);
    HelperError outcome;
    bool answered = false;
    auto completion = [&](const HelperError& error) {
        outcome = error;
        answered = true;
    };

    const QString call = request.value(HelperWire::Key::call).toString();
    const QCborValue path = request.value(HelperWire::Key::path);
    const QCborValue source = request.value(HelperWire::Key::source);
    const QCborValue destination = request.value(HelperWire::Key::destination);
    const QCborValue attributes = request.value(HelperWire::Key::attributes);
    const bool attributesValid = attributes.isUndefined() || attributes.isNull() || attributes.isMap();

    if (call == HelperWire::Call::getVersion) {
        getVersionWithCompletion([&](const QString& version) {
            reply.insert(HelperWire::Key::version, version);
            answered = true;
        });
        return reply;
    } else if (call == HelperWire::Call::removeItem && isPathValue(path)) {
        removeItemAt(urlOf(path), completion);
    } else if ((call == HelperWire::Call::copyItem || call == HelperWire::Call::moveItem) && isPathValue(source)
               && isPathValue(destination)) {
        if (call == HelperWire::Call::copyItem)
            copyItemAt(urlOf(source), urlOf(destination), completion);
        else
            moveItemAt(urlOf(source), urlOf(destination), completion);
    } else if (call == HelperWire::Call::createDirectory && isPathValue(path) && attributesValid
               && request.value(HelperWire::Key::intermediates).isBool()) {
        createDirectoryAt(urlOf(path), request.value(HelperWire::Key::intermediates).toBool(),
                          HelperWire::decodeAttributes(attributes), completion);
    } else if (call == HelperWire::Call::setAttributes && isPathValue(path) && attributes.isMap()) {
        setAttributes(HelperWire::decodeAttributes(attributes), urlOf(path), completion);
    } else {
        completion(HelperError::helper(HelperError::MalformedRequest,
                                       QStringLiteral("The helper does not know this request.")));
    }
    if (!answered)
        outcome = HelperError::helper(HelperError::MalformedRequest, QStringLiteral("The request was not answered."));
    if (!outcome.isNull())
        reply.insert(HelperWire::Key::error, HelperWire::encodeError(outcome));
    return reply;
}

void HelperRequestHandler::getVersionWithCompletion(VersionReply reply)
{
    qCInfo(lcHelperClient, "getting version");
    reply(PrivilegedHelperClient::version());
}

void HelperRequestHandler::removeItemAt(const QUrl& url, Completion completion)
{
    const HelperPathPolicy policy = HelperPathPolicy::forUser(m_peer.uid, m_rootFolder);
    HelperItem item;
    HelperError error;
    if (!policy.resolve(url.toLocalFile(), &item, &error))
        return completion(error);
    completion(HelperFileOperations(m_peer.uid).removeItem(item));
}

void HelperRequestHandler::copyItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    const HelperPathPolicy policy = HelperPathPolicy::forUser(m_peer.uid, m_rootFolder);
    HelperItem from, to;
    HelperError error;
    if (!policy.resolve(source.toLocalFile(), &from, &error) || !policy.resolve(destination.toLocalFile(), &to, &error))
        return completion(error);
    completion(HelperFileOperations(m_peer.uid).copyItem(from, to));
}

void HelperRequestHandler::moveItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    const HelperPathPolicy policy = HelperPathPolicy::forUser(m_peer.uid, m_rootFolder);
    HelperItem from, to;
    HelperError error;
    if (!policy.resolve(source.toLocalFile(), &from, &error) || !policy.resolve(destination.toLocalFile(), &to, &error))
        return completion(error);
    completion(HelperFileOperations(m_peer.uid).moveItem(from, to));
}

void HelperRequestHandler::createDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                             const QVariantMap& attributes, Completion completion)
{
    HelperError error;
    if (!HelperFileOperations::checkAttributes(attributes, &error, url.toLocalFile()))
        return completion(error);
    const HelperPathPolicy policy = HelperPathPolicy::forUser(m_peer.uid, m_rootFolder);
    HelperItem item;
    if (!policy.resolve(url.toLocalFile(), &item, &error, withIntermediateDirectories))
        return completion(error);
    completion(HelperFileOperations(m_peer.uid).createDirectory(item, withIntermediateDirectories, attributes));
}

void HelperRequestHandler::setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion)
{
    const HelperPathPolicy policy = HelperPathPolicy::forUser(m_peer.uid, m_rootFolder);
    HelperItem item;
    HelperError error;
    if (!policy.resolve(url.toLocalFile(), &item, &error))
        return completion(error);
    completion(HelperFileOperations(m_peer.uid).setAttributes(attributes, item));
}
