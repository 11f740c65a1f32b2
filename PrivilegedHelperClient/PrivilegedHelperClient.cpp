#include "PrivilegedHelperClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

PrivilegedHelperClient::PrivilegedHelperClient(Options options) : m_options(std::move(options)) {}

PrivilegedHelperClient::~PrivilegedHelperClient()
{
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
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
    while (!m_shouldQuit.load()) {
        struct pollfd poller {m_listenFd, POLLIN, 0};
        const int ready = ::poll(&poller, 1, 1000);
        if (ready < 0 && errno != EINTR)
            return 1;
        if (ready <= 0 || !(poller.revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        HelperPeer peer;
        if (!shouldAcceptNewConnection(fd, &peer)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        connection->peer = peer;
        {
            std::lock_guard<std::mutex> lock(m_connectionsLock);
            m_connections.push_back(connection);
            m_shouldQuit.store(false);
        }
        m_threads.emplace_back([this, connection] { serve(connection); });
        qCInfo(lcHelperClient, "accepted new connection");
    }
    return 0;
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

void PrivilegedHelperClient::serve(const std::shared_ptr<Connection>& connection)
{
    HelperRequestHandler handler(connection->peer, m_options.rootFolder);
    for (;;) {
        QCborMap request;
        const HelperWire::ReadStatus status = HelperWire::readMessage(connection->fd, &request);
        if (status == HelperWire::ReadStatus::Closed || status == HelperWire::ReadStatus::Failed)
            break;
        if (status == HelperWire::ReadStatus::Oversized) {
            qCWarning(lcHelperClient, "closing a connection: message too long");
            break;
        }
        if (status == HelperWire::ReadStatus::Malformed) {
            qCWarning(lcHelperClient, "closing a connection: malformed message");
            break;
        }
        const QCborMap reply = handler.handle(request);
        if (reply.isEmpty()) {
            qCWarning(lcHelperClient, "closing a connection: request without an id");
            break;
        }
        if (!HelperWire::writeMessage(connection->fd, reply))
            break;
    }
    invalidate(connection);
}

void PrivilegedHelperClient::invalidate(const std::shared_ptr<Connection>& connection)
{
    qCInfo(lcHelperClient, "invalidating connection");
    ::shutdown(connection->fd, SHUT_RDWR);
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    auto it = std::find(m_connections.begin(), m_connections.end(), connection);
    if (it != m_connections.end())
        m_connections.erase(it);
    if (m_connections.empty())
        m_shouldQuit.store(true);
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
