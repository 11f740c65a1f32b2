#include "HelperConnection.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "HelperWire.h"

struct HelperConnection::State {
    QString socketPath;
    PrivilegedHelperAppProtocol* exported = nullptr;
    std::mutex lock;
    std::mutex writeLock;
    int fd = -1;
    bool invalid = false;
    HelperError failure;
    qint64 nextId = 0;
    std::map<qint64, std::pair<ReplyHandler, ErrorHandler>> pending;
    std::function<void()> invalidationHandler;

    ~State()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Marks the connection failed, fails every waiting request and runs the
    // invalidation handler once.
    void fail(const HelperError& error)
    {
        std::map<qint64, std::pair<ReplyHandler, ErrorHandler>> waiting;
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!invalid) {
                invalid = true;
                failure = error;
                handler = std::move(invalidationHandler);
                invalidationHandler = nullptr;
            }
            waiting.swap(pending);
        }
        for (auto& entry : waiting)
            entry.second.second(failure);
        if (handler)
            handler();
    }

    void send(QCborMap request, ReplyHandler onReply, ErrorHandler onError)
    {
        qint64 id = 0;
        HelperError early;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (invalid)
                early = failure;
            else
                pending.emplace(id = ++nextId, std::make_pair(std::move(onReply), onError));
        }
        if (id == 0) {
            onError(early);
            return;
        }
        request.insert(HelperWire::Key::id, id);
        bool written;
        {
            std::lock_guard<std::mutex> guard(writeLock);
            written = HelperWire::writeMessage(fd, request);
        }
        if (!written)
            fail(HelperError::posix(errno, socketPath));
    }

    void read()
    {
        HelperError closing = HelperError::posix(ECONNRESET, socketPath);
        closing.userInfo.insert(HelperError::descriptionKey, QStringLiteral("The connection to the helper was closed."));
        for (;;) {
            QCborMap message;
            const HelperWire::ReadStatus status = HelperWire::readMessage(fd, &message);
            if (status != HelperWire::ReadStatus::Message) {
                if (status == HelperWire::ReadStatus::Oversized || status == HelperWire::ReadStatus::Malformed)
                    closing.userInfo.insert(HelperError::descriptionKey,
                                            QStringLiteral("The helper sent a malformed message."));
                break;
            }
            const QCborValue id = message.value(HelperWire::Key::id);
            if (id.isInteger()) {
                ReplyHandler handler;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    auto it = pending.find(id.toInteger());
                    if (it != pending.end()) {
                        handler = std::move(it->second.first);
                        pending.erase(it);
                    }
                }
                if (handler)
                    handler(message);
                continue;
            }
            const QString call = message.value(HelperWire::Key::call).toString();
            const QString text = message.value(HelperWire::Key::message).toString();
            if (exported && call == HelperWire::Call::logWithMessage)
                exported->logWithMessage(text);
            else if (exported && call == HelperWire::Call::logWithError)
                exported->logWithError(text);
        }
        fail(closing);
    }
};

namespace {

HelperError replyError(const QCborMap& reply)
{
    return reply.contains(HelperWire::Key::error) ? HelperWire::decodeError(reply.value(HelperWire::Key::error))
                                                  : HelperError();
}

QCborValue pathOf(const QUrl& url)
{
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    return QCborValue(HelperWire::encodePath(path));
}

// Sends the protocol's calls over a connection; with synchronous set, each
// call returns only once its reply or the error handler has run.
class RemoteProxy : public PrivilegedHelperProtocol {
public:
    RemoteProxy(std::function<void(QCborMap, HelperConnection::ReplyHandler, HelperConnection::ErrorHandler)> send,
                HelperConnection::ErrorHandler onError, bool synchronous)
        : m_send(std::move(send)), m_onError(std::move(onError)), m_synchronous(synchronous)
    {
    }

    void getVersionWithCompletion(VersionReply reply) override
    {
        call({{HelperWire::Key::call, HelperWire::Call::getVersion}},
             [reply](const QCborMap& message) { reply(message.value(HelperWire::Key::version).toString()); });
    }
    void removeItemAt(const QUrl& url, Completion completion) override
    {
        call({{HelperWire::Key::call, HelperWire::Call::removeItem}, {HelperWire::Key::path, pathOf(url)}},
             errorReply(std::move(completion)));
    }
    void copyItemAt(const QUrl& source, const QUrl& destination, Completion completion) override
    {
        call({{HelperWire::Key::call, HelperWire::Call::copyItem}, {HelperWire::Key::source, pathOf(source)},
              {HelperWire::Key::destination, pathOf(destination)}},
             errorReply(std::move(completion)));
    }
    void moveItemAt(const QUrl& source, const QUrl& destination, Completion completion) override
    {
        call({{HelperWire::Key::call, HelperWire::Call::moveItem}, {HelperWire::Key::source, pathOf(source)},
              {HelperWire::Key::destination, pathOf(destination)}},
             errorReply(std::move(completion)));
    }
    void createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                           Completion completion) override
    {
        QCborMap request{{HelperWire::Key::call, HelperWire::Call::createDirectory},
                         {HelperWire::Key::path, pathOf(url)},
                         {HelperWire::Key::intermediates, withIntermediateDirectories}};
        if (!attributes.isEmpty())
            request.insert(HelperWire::Key::attributes, HelperWire::encodeAttributes(attributes));
        call(request, errorReply(std::move(completion)));
    }
    void setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion) override
    {
        call({{HelperWire::Key::call, HelperWire::Call::setAttributes}, {HelperWire::Key::path, pathOf(url)},
              {HelperWire::Key::attributes, HelperWire::encodeAttributes(attributes)}},
             errorReply(std::move(completion)));
    }

private:
    static HelperConnection::ReplyHandler errorReply(Completion completion)
    {
        return [completion](const QCborMap& reply) { completion(replyError(reply)); };
    }

    void call(const QCborMap& request, HelperConnection::ReplyHandler onReply)
    {
        if (!m_synchronous) {
            m_send(request, std::move(onReply), m_onError);
            return;
        }
        struct Latch {
            std::mutex lock;
            std::condition_variable done;
            bool finished = false;
            void finish()
            {
                std::lock_guard<std::mutex> guard(lock);
                finished = true;
                done.notify_all();
            }
        };
        auto latch = std::make_shared<Latch>();
        HelperConnection::ErrorHandler onError = m_onError;
        m_send(
            request,
            [latch, onReply](const QCborMap& reply) {
                onReply(reply);
                latch->finish();
            },
            [latch, onError](const HelperError& error) {
                onError(error);
                latch->finish();
            });
        std::unique_lock<std::mutex> guard(latch->lock);
        latch->done.wait(guard, [&] { return latch->finished; });
    }

    std::function<void(QCborMap, HelperConnection::ReplyHandler, HelperConnection::ErrorHandler)> m_send;
    HelperConnection::ErrorHandler m_onError;
    bool m_synchronous;
};

} // namespace

HelperConnection::HelperConnection(const QString& socketPath, PrivilegedHelperAppProtocol* exported)
    : m_state(std::make_shared<State>())
{
    m_state->socketPath = socketPath;
    m_state->exported = exported;
}

HelperConnection::~HelperConnection()
{
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->invalidationHandler = nullptr;
    }
    invalidate();
    if (m_reader.joinable()) {
        if (m_reader.get_id() == std::this_thread::get_id())
            m_reader.detach();
        else
            m_reader.join();
    }
}

void HelperConnection::setInvalidationHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->invalidationHandler = std::move(handler);
}

void HelperConnection::resume()
{
    if (m_state->fd >= 0 || m_reader.joinable())
        return;
    const QByteArray path = QFile::encodeName(m_state->socketPath);
    struct sockaddr_un address {};
    int fd = -1;
    int connectError = ENAMETOOLONG;
    if (!path.isEmpty() && size_t(path.size()) < sizeof address.sun_path) {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            connectError = errno;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        m_state->fd = -1;
        m_state->fail(HelperError::posix(connectError, m_state->socketPath));
        return;
    }
    m_state->fd = fd;
    std::shared_ptr<State> state = m_state;
    m_reader = std::thread([state] { state->read(); });
}

void HelperConnection::invalidate()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    if (m_state->fd >= 0)
        ::shutdown(m_state->fd, SHUT_RDWR);
    else
        m_state->invalid = true;
}

bool HelperConnection::isValid() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return !m_state->invalid;
}

void HelperConnection::send(QCborMap request, ReplyHandler onReply, ErrorHandler onError)
{
    m_state->send(std::move(request), std::move(onReply), std::move(onError));
}

std::shared_ptr<PrivilegedHelperProtocol> HelperConnection::remoteObjectProxyWithErrorHandler(ErrorHandler onError)
{
    std::shared_ptr<State> state = m_state;
    return std::make_shared<RemoteProxy>(
        [state](QCborMap request, ReplyHandler onReply, ErrorHandler failed) {
            state->send(std::move(request), std::move(onReply), std::move(failed));
        },
        std::move(onError), false);
}

std::shared_ptr<PrivilegedHelperProtocol> HelperConnection::synchronousRemoteObjectProxyWithErrorHandler(ErrorHandler onError)
{
    std::shared_ptr<State> state = m_state;
    return std::make_shared<RemoteProxy>(
        [state](QCborMap request, ReplyHandler onReply, ErrorHandler failed) {
            state->send(std::move(request), std::move(onReply), std::move(failed));
        },
        std::move(onError), true);
}
