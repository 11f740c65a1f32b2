#include "TSHTTPServer.h"
#include "TSHTTPDigestParameters.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <algorithm>
#include <QMimeDatabase>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QHostInfo>
#include <QNetworkInterface>

#include <deque>
#include <limits>
#include <mutex>

#include <http_parser.h>

#include "TSMainThread.h"

#include <cerrno>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/types.h>
#endif

Q_LOGGING_CATEGORY(lcHTTP, "network.http")

std::optional<QByteArray> TSHTTPRequest::header(const QByteArray& name) const
{
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return std::nullopt;
}

QByteArray TSHTTPResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

// The object on the server's thread: the listening socket, the open
// connections by id and how many each client address holds.
class TSHTTPServer::Worker : public QObject {
public:
    Worker(TSHTTPServer* server, std::shared_ptr<Mailbox> mailbox) : m_server(server), m_mailbox(std::move(mailbox)) {}
    ~Worker() override;

    bool listen(const QHostAddress& address, quint16 port, QString* errorText);
    void closeListener();
    void closeAll();
    // Serves or holds the connection; false when it was refused (no place
    // and no room to hold it) or closed.
    bool accept(qintptr descriptor);
    void removed(quint64 id, const QString& address);
    // Main-thread work of a connection; its answer comes back to deliver().
    void runOnMain(quint64 id, std::function<TSHTTPResponse()> work);
    void deliver(quint64 id, const TSHTTPResponse& response);

    TSHTTPServer* const m_server;
    const std::shared_ptr<Mailbox> m_mailbox;
    Listener* m_listener = nullptr;
    QHash<quint64, Connection*> m_connections;
    QHash<QString, int> m_perAddress;
    quint64 m_nextId = 1;

private:
    // An accepted socket waiting, unread and unwatched, for a place.
    struct Held {
        qintptr descriptor = -1;
        QString client;
        qint64 sinceMs = 0;
    };
    bool hasPlaceFor(const Config& config, const QString& client) const;
    void serve(const std::shared_ptr<const Config>& config, qintptr descriptor, const QString& client);
    bool hold(const Limits& limits, qintptr descriptor, const QString& client);
    // Serves the held sockets that have a place now, oldest first.
    void serveHeld();
    void dropHeldOlderThan(qint64 sinceMs);
    // Closes the held sockets whose client closed its side.
    void dropHeldWhoseClientLeft();
    void dropAllHeld();
    void updateCounts();
    // "503 Service Unavailable" with Retry-After, once, then closed.
    static void refuse(qintptr descriptor, int retryAfterSeconds);
    // Accepts what waits on the listening socket. QTcpServer retries a
    // failed accept at once for as long as it fails, so the worker accepts
    // itself.
    void acceptPending();
    // The process has no descriptor left for a new connection: the spare
    // one is given up to tell the oldest waiting client, and accepting
    // pauses for a moment instead of failing again at once.
    void acceptFailed(int error);
    void takeSpareDescriptor();

    std::deque<Held> m_held;
    QHash<QString, int> m_heldPerAddress;
    QTimer* m_heldTimer = nullptr; // made on the server's thread
    QSocketNotifier* m_acceptNotifier = nullptr; // made on the server's thread
    QTimer* m_resumeTimer = nullptr;             // made on the server's thread
    int m_spareDescriptor = -1;
    qint64 m_lastAcceptWarningMs = -1;
    bool m_closingAll = false;
};

struct TSHTTPServer::Mailbox {
    std::mutex mutex;
    Worker* worker = nullptr; // null once the worker is gone
};

// The listening socket, bound by QTcpServer; the worker accepts from it
// (Worker::acceptPending) and wraps each descriptor in a plain or a TLS socket.
class TSHTTPServer::Listener : public QTcpServer {
public:
    explicit Listener(Worker* owner) : QTcpServer(owner), m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_owner->accept(descriptor); }

private:
    Worker* m_owner;
};

// One client connection: feeds bytes to the parser, answers each complete
// request in order, keeps the connection open while the client asks so.
// What one connection holds stays bounded: requests are read in chunks, and
// none while its unsent answers exceed the limit; the socket's own read
// buffer is capped, so the kernel holds back the rest of a pipelining client.
// Lives on the server's thread.
class TSHTTPServer::Connection : public QObject {
public:
    static constexpr qint64 ReadChunk = 16 * 1024;

    Connection(Worker* worker, quint64 id, QTcpSocket* socket, const Limits& limits, bool secure, QString address)
        : QObject(worker), m_worker(worker), m_server(worker->m_server), m_id(id), m_socket(socket), m_limits(limits),
          m_secure(secure), m_address(std::move(address)), m_peer(socket->peerAddress())
    {
        bool isV4 = false;
        const quint32 v4 = m_peer.toIPv4Address(&isV4);
        if (isV4)
            m_peer = QHostAddress(v4);
        socket->setParent(this);
        socket->setReadBufferSize(4 * ReadChunk);
        http_parser_init(&m_parser, HTTP_REQUEST);
        m_parser.data = this;
        http_parser_settings_init(&m_settings);
        m_settings.on_message_begin = &Connection::onMessageBegin;
        m_settings.on_url = &Connection::onUrl;
        m_settings.on_header_field = &Connection::onHeaderField;
        m_settings.on_header_value = &Connection::onHeaderValue;
        m_settings.on_headers_complete = &Connection::onHeadersComplete;
        m_settings.on_body = &Connection::onBody;
        m_settings.on_message_complete = &Connection::onMessageComplete;

        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            // Answers sent since the timer started moved the deadline.
            const qint64 left = m_limits.idleTimeoutMs - m_idleSince.elapsed();
            if (left > 0)
                m_idle.start(int(left));
            else
                closeNow();
        });
        restartIdle();
        m_stalled.setSingleShot(true);
        m_stalled.setInterval(m_limits.stalledTimeoutMs);
        connect(&m_stalled, &QTimer::timeout, this, [this] {
            qCWarning(lcHTTP) << "closing a connection whose client reads no answers";
            closeNow();
        });

        connect(socket, &QTcpSocket::readyRead, this, &Connection::readAvailable);
        connect(socket, &QIODevice::bytesWritten, this, [this](qint64) {
            // The client reads again: the wait starts over, and requests
            // held back are read once there is room.
            if (m_stalled.isActive())
                m_stalled.start();
            readAvailable();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                finish();
        });
        if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
            connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError>&) { closeNow(); });
            connect(ssl, &QSslSocket::peerVerifyError, this, [](const QSslError&) {});
        }
    }

    void closeNow()
    {
        if (m_finished)
            return;
        m_closing = true;
        m_idle.stop();
        m_stalled.stop();
        m_socket->abort();
        finish();
    }

    // The answer of main-thread work.
    void deliver(const TSHTTPResponse& response)
    {
        if (!m_waitingOnMain || m_finished)
            return;
        m_waitingOnMain = false;
        const Pending pending = m_pending;
        if (!m_closing)
            writeResponse(finished(response, pending.head), pending.keepAlive, pending.head);
        readAvailable();
    }

private:
    struct Pending {
        bool keepAlive = false;
        bool head = false;
    };

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_idle.stop();
        m_stalled.stop();
        m_worker->removed(m_id, m_address);
        deleteLater();
    }

    // The idle time starts over; the timer itself is only started when it
    // is not running, as answers to a busy client come thousands a second.
    void restartIdle()
    {
        m_idleSince.start();
        if (!m_idle.isActive())
            m_idle.start(m_limits.idleTimeoutMs);
    }

    bool sendQueueFull() const { return m_socket->bytesToWrite() >= m_limits.maxQueuedBytes; }
    // Answers wait on this server, not on the client.
    bool holdingBack() const { return m_waitingOnMain || m_turnScheduled; }

    // Another turn for this connection once the others had theirs.
    void scheduleTurn()
    {
        if (m_turnScheduled)
            return;
        m_turnScheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            m_turnScheduled = false;
            readAvailable();
        }, Qt::QueuedConnection);
    }

    void readAvailable()
    {
        if (m_closing || m_finished)
            return;
        int budget = std::max(1, m_limits.requestsPerTurn);
        answerCompleted(&budget);
        while (!m_closing && m_errorStatus == 0 && m_completed.isEmpty() && !holdingBack() && !sendQueueFull() &&
               m_socket->bytesAvailable() > 0) {
            if (m_readBuffer.size() != ReadChunk)
                m_readBuffer.resize(ReadChunk);
            const qint64 length = m_socket->read(m_readBuffer.data(), ReadChunk);
            if (length <= 0)
                break;
            const size_t parsed = http_parser_execute(&m_parser, &m_settings, m_readBuffer.constData(), size_t(length));
            const auto error = HTTP_PARSER_ERRNO(&m_parser);
            if (m_failStatus != 0 || error != HPE_OK || parsed != size_t(length))
                m_errorStatus = m_failStatus != 0 ? m_failStatus : 400;
            answerCompleted(&budget);
        }
        if (m_closing)
            return;
        // Answer what came in whole before any error.
        if (m_errorStatus != 0 && m_completed.isEmpty() && !holdingBack()) {
            writeResponse(TSHTTPResponse::withStatus(m_errorStatus), false);
            return;
        }
        if (holdingBack()) {
            // Not the client's doing: neither of its timeouts runs.
            m_idle.stop();
            m_stalled.stop();
        } else if (!m_completed.isEmpty() || sendQueueFull()) {
            // Waiting on the client to read: no idle timeout, the stall one.
            m_idle.stop();
            if (!m_stalled.isActive())
                m_stalled.start();
        } else {
            m_stalled.stop();
            if (!m_idle.isActive())
                restartIdle();
        }
    }

    void answerCompleted(int* budget)
    {
        while (!m_completed.isEmpty() && !m_closing && !sendQueueFull() && !holdingBack()) {
            if (*budget <= 0) {
                scheduleTurn();
                return;
            }
            --*budget;
            auto [request, keepAlive] = m_completed.takeFirst();
            const bool head = request.method == "HEAD";
            TSHTTPResponse response = m_server->respond(request);
            if (response.isDeferred()) {
                m_waitingOnMain = true;
                m_pending = {keepAlive, head};
                m_worker->runOnMain(m_id, std::move(response.mainThreadWork));
                return;
            }
            writeResponse(finished(response, head), keepAlive, head);
        }
    }

    static TSHTTPResponse finished(TSHTTPResponse response, bool head)
    {
        if (head)
            response.addHeader("Content-Length", QByteArray::number(response.body.size()));
        return response;
    }
    void writeResponse(const TSHTTPResponse& response, bool keepAlive, bool headOnly = false)
    {
        qsizetype size = 128 + response.body.size();
        for (const auto& field : response.headers)
            size += field.first.size() + field.second.size() + 4;
        QByteArray out;
        out.reserve(size);
        out += "HTTP/1.1 ";
        out += QByteArray::number(response.status);
        out += ' ';
        out += TSHTTPResponse::reasonPhrase(response.status);
        out += "\r\n";
        bool hasLength = false;
        for (const auto& field : response.headers) {
            if (field.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                hasLength = true;
            out += field.first;
            out += ": ";
            out += field.second;
            out += "\r\n";
        }
        const bool mayHaveBody = response.status != 204 && response.status != 304 && response.status >= 200;
        if (!hasLength && mayHaveBody) {
            out += "Content-Length: ";
            out += QByteArray::number(response.body.size());
            out += "\r\n";
        }
        out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        out += "\r\n";
        if (mayHaveBody && !headOnly)
            out += response.body;
        send(out);
        if (keepAlive) {
            restartIdle();
        } else {
            m_closing = true;
            m_idle.stop();
            if (m_socket->bytesToWrite() == 0) {
                m_socket->disconnectFromHost();
            } else {
                connect(m_socket, &QIODevice::bytesWritten, this, [this] {
                    if (m_socket->bytesToWrite() == 0)
                        m_socket->disconnectFromHost();
                });
            }
            // A peer that never reads is cut off.
            QTimer::singleShot(5000, this, [this] { m_socket->abort(); finish(); });
        }
    }

    // A plain connection with nothing waiting writes straight to its socket,
    // which spares arming and disarming the socket's write notification for
    // every answer; what the kernel does not take at once, and every TLS
    // answer, goes through the socket's buffer.
    void send(const QByteArray& out)
    {
#if defined(Q_OS_UNIX)
        const qintptr descriptor = m_socket->socketDescriptor();
        if (!m_secure && descriptor >= 0 && m_socket->bytesToWrite() == 0 &&
            m_socket->state() == QAbstractSocket::ConnectedState) {
            qsizetype sent = 0;
            while (sent < out.size()) {
                const ssize_t n = ::send(int(descriptor), out.constData() + sent, size_t(out.size() - sent),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    sent += qsizetype(n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    break;
            }
            if (sent < out.size())
                m_socket->write(out.constData() + sent, out.size() - sent);
            return;
        }
#endif
        m_socket->write(out);
    }

    static Connection* self(http_parser* parser) { return static_cast<Connection*>(parser->data); }

    bool addHeaderBytes(size_t length)
    {
        m_headerBytes += qint64(length);
        if (m_headerBytes > m_limits.maxHeaderBytes) {
            m_failStatus = 400;
            return false;
        }
        return true;
    }

    static int onMessageBegin(http_parser* parser)
    {
        Connection* c = self(parser);
        c->m_current = TSHTTPRequest();
        c->m_current.secure = c->m_secure;
        c->m_current.peerAddress = c->m_peer;
        c->m_headerBytes = 0;
        c->m_lastWasValue = false;
        return 0;
    }
    static int onUrl(http_parser* parser, const char* at, size_t length)
    {
        Connection* c = self(parser);
        if (!c->addHeaderBytes(length))
            return 1;
        c->m_current.target.append(at, qsizetype(length));
        return 0;
    }
    static int onHeaderField(http_parser* parser, const char* at, size_t length)
    {
        Connection* c = self(parser);
        if (!c->addHeaderBytes(length))
            return 1;
        if (c->m_lastWasValue || c->m_current.headers.isEmpty())
            c->m_current.headers.append({QByteArray(), QByteArray()});
        c->m_current.headers.last().first.append(at, qsizetype(length));
        c->m_lastWasValue = false;
        return 0;
    }
    static int onHeaderValue(http_parser* parser, const char* at, size_t length)
    {
        Connection* c = self(parser);
        if (!c->addHeaderBytes(length))
            return 1;
        if (c->m_current.headers.isEmpty())
            return 1;
        c->m_current.headers.last().second.append(at, qsizetype(length));
        c->m_lastWasValue = true;
        return 0;
    }
    static int onHeadersComplete(http_parser* parser)
    {
        Connection* c = self(parser);
        c->m_current.method = http_method_str(http_method(parser->method));
        if ((parser->flags & F_CONTENTLENGTH) && parser->content_length != ULLONG_MAX &&
            parser->content_length > quint64(c->m_limits.maxBodyBytes)) {
            c->m_failStatus = 413;
            return -1; // stops the parser (0 goes on, 1 and 2 would skip the body)
        }
        struct http_parser_url url;
        http_parser_url_init(&url);
        const QByteArray& target = c->m_current.target;
        const bool connect = parser->method == HTTP_CONNECT;
        if (http_parser_parse_url(target.constData(), size_t(target.size()), connect ? 1 : 0, &url) != 0) {
            c->m_failStatus = 400;
            return -1;
        }
        QByteArray path = "/";
        if (url.field_set & (1 << UF_PATH))
            path = target.mid(url.field_data[UF_PATH].off, url.field_data[UF_PATH].len);
        if (url.field_set & (1 << UF_QUERY))
            c->m_current.query = target.mid(url.field_data[UF_QUERY].off, url.field_data[UF_QUERY].len);
        QString decoded = QUrl::fromPercentEncoding(path);
        if (!decoded.startsWith(QLatin1Char('/')))
            decoded.prepend(QLatin1Char('/'));
        c->m_current.path = decoded;
        return 0;
    }
    static int onBody(http_parser* parser, const char* at, size_t length)
    {
        Connection* c = self(parser);
        if (c->m_current.body.size() + qint64(length) > c->m_limits.maxBodyBytes) {
            c->m_failStatus = 413;
            return 1;
        }
        c->m_current.body.append(at, qsizetype(length));
        return 0;
    }
    static int onMessageComplete(http_parser* parser)
    {
        Connection* c = self(parser);
        c->m_completed.append({c->m_current, http_should_keep_alive(parser) != 0});
        c->m_current = TSHTTPRequest();
        return 0;
    }

    Worker* const m_worker;
    const TSHTTPServer* const m_server;
    const quint64 m_id;
    QTcpSocket* m_socket;
    const Limits m_limits;
    const bool m_secure;
    const QString m_address; // the client's, as counted per address
    QHostAddress m_peer;
    bool m_waitingOnMain = false;
    bool m_turnScheduled = false;
    Pending m_pending;
    http_parser m_parser;
    http_parser_settings m_settings;
    TSHTTPRequest m_current;
    QList<QPair<TSHTTPRequest, bool>> m_completed;
    qint64 m_headerBytes = 0;
    bool m_lastWasValue = false;
    int m_failStatus = 0;
    int m_errorStatus = 0; // sent after the answers to the requests before it
    bool m_closing = false;
    bool m_finished = false;
    QTimer m_idle;
    QElapsedTimer m_idleSince;
    QByteArray m_readBuffer;
    QTimer m_stalled;
};

// Answers of served files kept in memory with their type. Each kept answer
// watches every directory on the ways to its file (the folder as given, the
// folder resolved, the file as asked for and the file resolved) for the name
// of the next step on the way, and the file itself. Any such change drops
// every kept answer, so the next request resolves and reads on disk again.
// Pending changes are read before every lookup: a change made before a request
// arrived is never answered from memory.
class TSHTTPServer::FileCache {
public:
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    static constexpr qint64 MaxTotalBytes = 64 * 1024 * 1024;

    struct Entry {
        QByteArray body;
        QByteArray type;
    };

    FileCache() = default;
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;
    ~FileCache() { clear(); }

    const Entry* find(const QString& key)
    {
        if (m_entries.isEmpty())
            return nullptr;
        readEvents();
        const auto it = m_entries.constFind(key);
        return it == m_entries.constEnd() ? nullptr : &it.value();
    }

    // Watches the way to each directory and to the file; false when a watch
    // could not be set (the answer is then not kept).
    bool watch(const QStringList& directories, const QStringList& files)
    {
#if defined(Q_OS_LINUX)
        if (m_fd < 0)
            m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        for (const QString& directory : directories) {
            if (!watchWay(directory, false))
                return false;
        }
        for (const QString& file : files) {
            if (!watchWay(file, true))
                return false;
        }
        return true;
#else
        Q_UNUSED(directories);
        Q_UNUSED(files);
        return false;
#endif
    }

    void store(const QString& key, const QByteArray& body, const QByteArray& type)
    {
        if (body.size() > MaxFileBytes || m_bytes + body.size() > MaxTotalBytes)
            return;
        m_bytes += body.size();
        m_entries.insert(key, Entry{body, type});
    }

    void clear()
    {
#if defined(Q_OS_LINUX)
        if (m_fd >= 0)
            ::close(m_fd);
#endif
        m_fd = -1;
        m_entries.clear();
        m_bytes = 0;
        m_names.clear();
        m_files.clear();
    }

private:
#if defined(Q_OS_LINUX)
    static constexpr uint32_t DirectoryEvents =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    static constexpr uint32_t FileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

    bool watchWay(const QString& path, bool isFile)
    {
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QStringList steps = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString directory = QStringLiteral("/");
        for (const QString& step : steps) {
            const int wd = inotify_add_watch(m_fd, QFile::encodeName(directory).constData(), DirectoryEvents);
            if (wd < 0)
                return false;
            m_names[wd].insert(QFile::encodeName(step));
            if (!directory.endsWith(QLatin1Char('/')))
                directory += QLatin1Char('/');
            directory += step;
        }
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(absolute).constData(), isFile ? FileEvents : DirectoryEvents);
        if (wd < 0)
            return false;
        if (isFile)
            m_files.insert(wd);
        else
            m_names[wd];
        return true;
    }

    bool matters(const inotify_event& event) const
    {
        if (event.mask & IN_Q_OVERFLOW)
            return true;
        if (m_files.contains(event.wd))
            return true;
        const auto names = m_names.constFind(event.wd);
        if (names == m_names.constEnd())
            return false;
        // A directory's own change, or one of a name on a way.
        return event.len == 0 || names->contains(QByteArray(event.name));
    }
#endif

    void readEvents()
    {
#if defined(Q_OS_LINUX)
        if (m_fd < 0) {
            clear();
            return;
        }
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                return;
            for (const char* p = buffer; p < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (matters(*event)) {
                    clear();
                    return;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
#endif
    }

    int m_fd = -1;
    QHash<QString, Entry> m_entries;
    qint64 m_bytes = 0;
    QHash<int, QSet<QByteArray>> m_names; // directory watches: the names on a way through them
    QSet<int> m_files;                    // file watches
};

bool TSHTTPServer::Worker::listen(const QHostAddress& address, quint16 port, QString* errorText)
{
    if (m_listener && m_listener->isListening())
        return true;
    auto* listener = new Listener(this);
    const Limits limits = m_server->config()->limits;
    listener->setMaxPendingConnections(limits.maxConnections);
    // A burst of new connections waits in the kernel for its turn rather
    // than being dropped to its client's retry a second later. A waiting
    // connection costs no descriptor, and the surplus is taken off the queue
    // and refused in every turn (acceptPending): the queue is as long as the
    // system allows, so that a crowd reconnecting as fast as it is refused
    // never fills it and a client with a kept place is not left outside.
    listener->setListenBacklogSize(std::max(limits.descriptors() + limits.placesKeptForLoggedInClients, SOMAXCONN));
    if (!listener->listen(address, port)) {
        if (errorText)
            *errorText = listener->errorString();
        delete listener;
        return false;
    }
    m_listener = listener;
    listener->pauseAccepting();
    m_acceptNotifier = new QSocketNotifier(listener->socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &Worker::acceptPending);
    takeSpareDescriptor();
    m_server->m_port = listener->serverPort();
    m_server->m_listening = true;
    return true;
}

TSHTTPServer::Worker::~Worker()
{
    closeAll();
    if (m_spareDescriptor >= 0)
        ::close(m_spareDescriptor);
}

void TSHTTPServer::Worker::takeSpareDescriptor()
{
#if defined(Q_OS_UNIX)
    if (m_spareDescriptor < 0)
        m_spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
#endif
}

void TSHTTPServer::Worker::acceptPending()
{
#if defined(Q_OS_UNIX)
    if (!m_listener || !m_acceptNotifier)
        return;
    const int listening = int(m_listener->socketDescriptor());
    // A turn's worth: up to 64 connections served or held and, apart from
    // them, up to 64 refused (a crowd past every place), taken off the queue
    // and closed; the rest on the next turn of the event loop, so that the
    // connections already served get their turn in between.
    int taken = 0;
    int refused = 0;
    while (taken < 64 && refused < 64 && m_acceptNotifier && m_acceptNotifier->isEnabled()) {
        const int descriptor = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0) {
            if (accept(descriptor))
                ++taken;
            else
                ++refused;
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED || error == EPROTO)
            continue;
        if (error != EAGAIN && error != EWOULDBLOCK)
            acceptFailed(error);
        return;
    }
#endif
}

void TSHTTPServer::Worker::acceptFailed(int error)
{
    if (!m_listener || !m_acceptNotifier)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastAcceptWarningMs < 0 || now - m_lastAcceptWarningMs >= 10000) {
        m_lastAcceptWarningMs = now;
        qCWarning(lcHTTP, "a connection could not be accepted: %s", std::strerror(error));
    }
#if defined(Q_OS_UNIX)
    if ((error == EMFILE || error == ENFILE) && m_spareDescriptor >= 0) {
        ::close(m_spareDescriptor);
        m_spareDescriptor = -1;
        const int descriptor = ::accept4(int(m_listener->socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0)
            refuse(descriptor, m_server->config()->limits.retryAfterSeconds);
        takeSpareDescriptor();
    }
#endif
    // Accepting pauses, and starts again shortly.
    m_acceptNotifier->setEnabled(false);
    if (!m_resumeTimer) {
        m_resumeTimer = new QTimer(this);
        m_resumeTimer->setSingleShot(true);
        m_resumeTimer->setInterval(250);
        connect(m_resumeTimer, &QTimer::timeout, this, [this] {
            takeSpareDescriptor();
            if (m_acceptNotifier)
                m_acceptNotifier->setEnabled(true);
        });
    }
    m_resumeTimer->start();
}

void TSHTTPServer::Worker::closeListener()
{
    m_server->m_listening = false;
    m_server->m_port = 0;
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    if (m_resumeTimer)
        m_resumeTimer->stop();
    if (m_listener) {
        m_listener->close();
        delete m_listener;
        m_listener = nullptr;
    }
    // Those waiting for a place are not served once the server stops listening.
    dropAllHeld();
}

void TSHTTPServer::Worker::closeAll()
{
    m_closingAll = true;
    closeListener();
    const auto connections = m_connections;
    for (Connection* connection : connections)
        connection->closeNow();
    m_connections.clear();
    m_perAddress.clear();
    updateCounts();
    m_closingAll = false;
}

namespace {

QHostAddress peerOfDescriptor(qintptr descriptor)
{
#if defined(Q_OS_UNIX)
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
#else
    Q_UNUSED(descriptor);
    return QHostAddress();
#endif
}

void closeDescriptor(qintptr descriptor)
{
#if defined(Q_OS_UNIX)
    ::close(int(descriptor));
#else
    Q_UNUSED(descriptor);
#endif
}

} // namespace

TSHTTPServer::Limits TSHTTPServer::Limits::forDescriptors(int descriptors)
{
    Limits limits;
    if (descriptors >= limits.descriptors())
        return limits;
    descriptors = std::max(descriptors, 16);
    // Half served, half held; each client gets a share of both that leaves
    // room for several others.
    limits.maxConnections = descriptors / 2;
    limits.maxHeldConnections = descriptors - limits.maxConnections;
    limits.maxConnectionsPerAddress = std::clamp(limits.maxConnections / 8, 2, Limits().maxConnectionsPerAddress);
    limits.maxHeldConnectionsPerAddress =
        std::clamp(limits.maxHeldConnections / 8, 1, Limits().maxHeldConnectionsPerAddress);
    limits.placesKeptForLoggedInClients = limits.maxConnections / 4;
    return limits;
}

QString TSHTTPServer::clientKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    // One host on IPv6 may use any address of its network.
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

bool TSHTTPServer::Worker::hasPlaceFor(const Config& config, const QString& client) const
{
    const Limits& limits = config.limits;
    if (m_perAddress.value(client) >= limits.maxConnectionsPerAddress)
        return false;
    qsizetype places = limits.maxConnections;
    const bool keepsPlaces = config.digest || (config.keepsPlacesForLoggedIn && config.keepsPlacesForLoggedIn());
    if (keepsPlaces && !m_server->hasLoggedIn(client))
        places -= std::clamp(limits.placesKeptForLoggedInClients, 0, limits.maxConnections / 4);
    return m_connections.size() < places;
}

bool TSHTTPServer::Worker::accept(qintptr descriptor)
{
    const std::shared_ptr<const Config> config = m_server->config();
    const QHostAddress peer = peerOfDescriptor(descriptor);
    if (peer.isNull() || (config->loopbackPeersOnly && !isLoopbackPeer(peer))) {
        closeDescriptor(descriptor);
        return false;
    }
    const QString client = clientKey(peer);
    // Those waiting already go first.
    if (!m_heldPerAddress.contains(client) && hasPlaceFor(*config, client)) {
        serve(config, descriptor, client);
        return true;
    }
    return hold(config->limits, descriptor, client);
}

void TSHTTPServer::Worker::serve(const std::shared_ptr<const Config>& config, qintptr descriptor, const QString& client)
{
    const bool secure = !config->ssl.isNull();
    QTcpSocket* socket = nullptr;
    if (secure) {
        auto* ssl = new QSslSocket;
        ssl->setSslConfiguration(config->ssl);
        socket = ssl;
    } else {
        socket = new QTcpSocket;
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        closeDescriptor(descriptor);
        return;
    }
    const quint64 id = m_nextId++;
    auto* connection = new Connection(this, id, socket, config->limits, secure, client);
    m_connections.insert(id, connection);
    ++m_perAddress[client];
    updateCounts();
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        ssl->startServerEncryption();
}

bool TSHTTPServer::Worker::hold(const Limits& limits, qintptr descriptor, const QString& client)
{
    if (m_closingAll || qsizetype(m_held.size()) >= limits.maxHeldConnections ||
        m_heldPerAddress.value(client) >= limits.maxHeldConnectionsPerAddress) {
        refuse(descriptor, limits.retryAfterSeconds);
        return false;
    }
    m_held.push_back({descriptor, client, QDateTime::currentMSecsSinceEpoch()});
    ++m_heldPerAddress[client];
    updateCounts();
    if (!m_heldTimer) {
        m_heldTimer = new QTimer(this);
        m_heldTimer->setInterval(1000);
        connect(m_heldTimer, &QTimer::timeout, this, [this] {
            dropHeldWhoseClientLeft();
            dropHeldOlderThan(QDateTime::currentMSecsSinceEpoch() - m_server->config()->limits.heldTimeoutMs);
        });
    }
    if (!m_heldTimer->isActive())
        m_heldTimer->start();
    return true;
}

void TSHTTPServer::Worker::serveHeld()
{
    if (m_held.empty() || m_closingAll)
        return;
    const std::shared_ptr<const Config> config = m_server->config();
    for (auto it = m_held.begin(); it != m_held.end() && m_connections.size() < config->limits.maxConnections;) {
        if (!hasPlaceFor(*config, it->client)) {
            ++it;
            continue;
        }
        const Held held = *it;
        it = m_held.erase(it);
        auto count = m_heldPerAddress.find(held.client);
        if (count != m_heldPerAddress.end() && --count.value() <= 0)
            m_heldPerAddress.erase(count);
        // The iterator stays good: serving adds nothing to the queue.
        serve(config, held.descriptor, held.client);
    }
    updateCounts();
}

void TSHTTPServer::Worker::dropHeldOlderThan(qint64 sinceMs)
{
    const int retryAfter = m_server->config()->limits.retryAfterSeconds;
    while (!m_held.empty() && m_held.front().sinceMs <= sinceMs) {
        const Held held = m_held.front();
        m_held.pop_front();
        auto count = m_heldPerAddress.find(held.client);
        if (count != m_heldPerAddress.end() && --count.value() <= 0)
            m_heldPerAddress.erase(count);
        refuse(held.descriptor, retryAfter);
    }
    if (m_held.empty() && m_heldTimer)
        m_heldTimer->stop();
    updateCounts();
}

void TSHTTPServer::Worker::dropHeldWhoseClientLeft()
{
#if defined(Q_OS_LINUX)
    if (m_held.empty())
        return;
    std::vector<pollfd> polls;
    polls.reserve(m_held.size());
    for (const Held& held : m_held)
        polls.push_back({int(held.descriptor), POLLRDHUP, 0});
    if (::poll(polls.data(), nfds_t(polls.size()), 0) <= 0)
        return;
    size_t index = 0;
    for (auto it = m_held.begin(); it != m_held.end(); ++index) {
        if (!(polls[index].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
            ++it;
            continue;
        }
        auto count = m_heldPerAddress.find(it->client);
        if (count != m_heldPerAddress.end() && --count.value() <= 0)
            m_heldPerAddress.erase(count);
        // One that only closed its sending side still gets its answer.
        refuse(it->descriptor, m_server->config()->limits.retryAfterSeconds);
        it = m_held.erase(it);
    }
    updateCounts();
#endif
}

void TSHTTPServer::Worker::dropAllHeld() { dropHeldOlderThan(std::numeric_limits<qint64>::max()); }

void TSHTTPServer::Worker::updateCounts()
{
    m_server->m_connectionCount = int(m_connections.size());
    m_server->m_heldCount = int(m_held.size());
}

void TSHTTPServer::Worker::refuse(qintptr descriptor, int retryAfterSeconds)
{
#if defined(Q_OS_UNIX)
    const QByteArray answer = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: " +
                              QByteArray::number(std::max(0, retryAfterSeconds)) +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // What the client sent is read first (a close with unread bytes would
    // reset the connection before the client reads the answer). Never
    // waits: what the kernel does not take at once is not sent.
    char discard[4096];
    for (int i = 0; i < 16 && ::recv(int(descriptor), discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    (void)::send(int(descriptor), answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(int(descriptor), SHUT_WR);
#else
    Q_UNUSED(retryAfterSeconds);
#endif
    closeDescriptor(descriptor);
}

void TSHTTPServer::Worker::removed(quint64 id, const QString& address)
{
    if (m_connections.remove(id) == 0)
        return;
    auto count = m_perAddress.find(address);
    if (count != m_perAddress.end() && --count.value() <= 0)
        m_perAddress.erase(count);
    updateCounts();
    serveHeld();
}

void TSHTTPServer::Worker::runOnMain(quint64 id, std::function<TSHTTPResponse()> work)
{
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    dispatchMain([mailbox, id, work = std::move(work)] {
        TSHTTPResponse response = work().settled();
        std::lock_guard lock(mailbox->mutex);
        if (Worker* worker = mailbox->worker)
            QMetaObject::invokeMethod(worker, [worker, id, response] { worker->deliver(id, response); }, Qt::QueuedConnection);
    });
}

void TSHTTPServer::Worker::deliver(quint64 id, const TSHTTPResponse& response)
{
    if (Connection* connection = m_connections.value(id))
        connection->deliver(response);
}

TSHTTPServer::TSHTTPServer(QObject* parent)
    : QObject(parent), m_config(std::make_shared<Config>()), m_fileCache(std::make_unique<FileCache>())
{
    resetNonces();
}

TSHTTPServer::~TSHTTPServer() { stopThread(); }

namespace {

// The server's thread: its objects are made there (listening socket,
// connections, their notifiers and timers) and freed there once its event
// loop ended, so they go whether or not events are still delivered (none
// are once the application object is gone).
class ServerThread : public QThread {
public:
    std::function<void()> afterLoop;

protected:
    void run() override
    {
#if defined(Q_OS_LINUX)
        // Clients wait before the window does: on a busy computer the
        // scheduler gives this thread a smaller share than the main one.
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 5);
#endif
        exec();
        if (afterLoop)
            afterLoop();
    }
};

} // namespace

void TSHTTPServer::startThread()
{
    if (m_thread)
        return;
    auto* thread = new ServerThread;
    thread->setObjectName(QStringLiteral("HTTP server"));
    // A mailbox of this thread's own: answers made for the connections of
    // an earlier thread never reach this one's.
    m_mailbox = std::make_shared<Mailbox>();
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    auto* worker = new Worker(this, mailbox);
    worker->moveToThread(thread);
    {
        std::lock_guard lock(mailbox->mutex);
        mailbox->worker = worker;
    }
    thread->afterLoop = [worker, mailbox] {
        {
            std::lock_guard lock(mailbox->mutex);
            mailbox->worker = nullptr;
        }
        delete worker;
    };
    m_worker = worker;
    m_thread = thread;
    thread->start();
}

void TSHTTPServer::stopThread()
{
    if (!m_thread)
        return;
    // Ends the loop without an event of its own; the thread then frees
    // its objects before it finishes.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
    m_mailbox.reset();
    m_listening = false;
    m_port = 0;
    m_connectionCount = 0;
    m_heldCount = 0;
}

// Control calls wait for the server's thread; that thread never waits for
// this one, and each of its turns is short.
void TSHTTPServer::runOnThread(const std::function<void()>& work) const
{
    if (!m_thread)
        return;
    if (QThread::currentThread() == m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_worker, work, Qt::BlockingQueuedConnection);
}

std::shared_ptr<const TSHTTPServer::Config> TSHTTPServer::config() const
{
    QMutexLocker lock(&m_configMutex);
    return m_config;
}

void TSHTTPServer::updateConfig(const std::function<void(Config&)>& change)
{
    QMutexLocker lock(&m_configMutex);
    auto next = std::make_shared<Config>(*m_config);
    change(*next);
    m_config = std::move(next);
}

void TSHTTPServer::setSslConfiguration(const QSslConfiguration& configuration)
{
    updateConfig([&](Config& c) { c.ssl = configuration; });
}

bool TSHTTPServer::isSecure() const { return !config()->ssl.isNull(); }

void TSHTTPServer::setLimits(const Limits& limits)
{
    updateConfig([&](Config& c) { c.limits = limits; });
}

TSHTTPServer::Limits TSHTTPServer::limits() const { return config()->limits; }

void TSHTTPServer::setAnswersThisComputerOnly(bool on)
{
    updateConfig([&](Config& c) { c.thisComputerOnly = on; });
}

bool TSHTTPServer::answersThisComputerOnly() const { return config()->thisComputerOnly; }

void TSHTTPServer::setLoopbackPeersOnly(bool on)
{
    updateConfig([&](Config& c) { c.loopbackPeersOnly = on; });
}

bool TSHTTPServer::loopbackPeersOnly() const { return config()->loopbackPeersOnly; }

bool TSHTTPServer::isLoopbackPeer(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return (v4 >> 24) == 127;
    return address.isLoopback();
}

void TSHTTPServer::setExtraHostNames(const QStringList& names)
{
    QStringList lowered;
    for (const QString& name : names) {
        QString n = name.trimmed().toLower();
        while (n.endsWith(QLatin1Char('.')))
            n.chop(1);
        if (!n.isEmpty())
            lowered.append(n);
    }
    updateConfig([&](Config& c) { c.extraHostNames = lowered; });
}

void TSHTTPServer::prependHandler(Handler handler)
{
    updateConfig([&](Config& c) { c.handlers.prepend(std::move(handler)); });
}

void TSHTTPServer::appendHandler(Handler handler)
{
    updateConfig([&](Config& c) { c.handlers.append(std::move(handler)); });
}

void TSHTTPServer::addRoute(const QByteArray& method, const QString& path, Route route)
{
    updateConfig([&](Config& c) { c.routes.append({method, path, std::move(route)}); });
}

void TSHTTPServer::serveFolder(const QString& urlPrefix, const QString& folder, const QString& indexFile)
{
    updateConfig([&](Config& c) { c.folders.append({urlPrefix, folder, indexFile}); });
}

bool TSHTTPServer::listen(const QHostAddress& address, quint16 port, QString* errorText)
{
    if (isListening())
        return true;
    startThread();
    bool ok = false;
    runOnThread([&] { ok = m_worker->listen(address, port, errorText); });
    return ok;
}

bool TSHTTPServer::isListening() const { return m_listening; }

quint16 TSHTTPServer::serverPort() const { return m_listening ? m_port.load() : quint16(0); }

int TSHTTPServer::connectionCount() const { return m_connectionCount; }

int TSHTTPServer::heldConnectionCount() const { return m_heldCount; }

void TSHTTPServer::stop()
{
    const bool wasListening = isListening();
    // The listening socket, the connections and everything they hold go
    // with the thread; the next listen() starts another.
    stopThread();
    if (wasListening)
        QMetaObject::invokeMethod(this, &TSHTTPServer::listeningSocketClosed, Qt::QueuedConnection);
}

void TSHTTPServer::stopListening()
{
    const bool wasListening = isListening();
    runOnThread([this] { m_worker->closeListener(); });
    if (wasListening)
        QMetaObject::invokeMethod(this, &TSHTTPServer::listeningSocketClosed, Qt::QueuedConnection);
}

void TSHTTPServer::setDigestAuthentication(DigestAuthentication authentication)
{
    auto digest = std::make_shared<const DigestAuthentication>(std::move(authentication));
    updateConfig([&](Config& c) { c.digest = digest; });
    resetNonces();
}

void TSHTTPServer::setKeepsPlacesForLoggedInClients(std::function<bool()> when)
{
    updateConfig([&](Config& c) { c.keepsPlacesForLoggedIn = std::move(when); });
}

void TSHTTPServer::clearDigestAuthentication()
{
    updateConfig([&](Config& c) { c.digest.reset(); });
    resetNonces();
}

std::optional<QHash<QByteArray, QByteArray>> TSHTTPDigest::parameters(const QByteArray& field)
{
    const QByteArray text = field.trimmed();
    if (!text.left(7).toLower().startsWith("digest "))
        return std::nullopt;
    QHash<QByteArray, QByteArray> parameters;
    qsizetype i = 7;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && text[i] != '=' && text[i] != ',')
            ++i;
        const QByteArray name = text.mid(nameStart, i - nameStart).trimmed().toLower();
        if (i >= n || text[i] != '=')
            return name.isEmpty() ? std::optional(parameters) : std::nullopt;
        ++i;
        while (i < n && text[i] == ' ')
            ++i;
        QByteArray value;
        if (i < n && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '\\' && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            const qsizetype valueStart = i;
            while (i < n && text[i] != ',')
                ++i;
            value = text.mid(valueStart, i - valueStart).trimmed();
        }
        if (name.isEmpty() || parameters.contains(name))
            return std::nullopt;
        parameters.insert(name, value);
    }
    return parameters;
}

namespace {

QByteArray md5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

namespace {

// How long a client that logged in keeps its claim to the places kept for such clients.
constexpr qint64 LoggedInMemoryMs = 60 * 60 * 1000;

// Takes count once within the window of the latest 128 counts of a nonce.
bool takeCount(quint64 count, quint64& highest, quint64 (&seen)[2])
{
    constexpr quint64 Window = 128;
    auto bit = [&](quint64 i) -> bool { return (seen[i / 64] >> (i % 64)) & 1; };
    auto set = [&](quint64 i) { seen[i / 64] |= quint64(1) << (i % 64); };
    if (count == 0)
        return false;
    if (count > highest) {
        const quint64 shift = count - highest;
        if (shift >= Window) {
            seen[0] = seen[1] = 0;
        } else if (shift >= 64) {
            seen[1] = seen[0] << (shift - 64);
            seen[0] = 0;
        } else {
            seen[1] = (seen[1] << shift) | (seen[0] >> (64 - shift));
            seen[0] <<= shift;
        }
        highest = count;
        set(0);
        return true;
    }
    const quint64 age = highest - count;
    if (age >= Window || bit(age))
        return false;
    set(age);
    return true;
}

} // namespace

bool TSHTTPServer::checkDigest(const DigestAuthentication& digest, TSHTTPRequest& request, bool* stale) const
{
    *stale = false;
    const auto field = request.header("Authorization");
    if (!field)
        return false;
    const auto parameters = TSHTTPDigest::parameters(*field);
    if (!parameters)
        return false;
    const QByteArray user = parameters->value("username");
    const QByteArray nonce = parameters->value("nonce");
    const QByteArray uri = parameters->value("uri");
    const QByteArray response = parameters->value("response").toLower();
    const QByteArray qop = parameters->value("qop");
    const QByteArray nc = parameters->value("nc");
    const QByteArray cnonce = parameters->value("cnonce");
    const QByteArray algorithm = parameters->value("algorithm", "MD5");
    const QByteArray realm = digest.realm.toUtf8();
    if (user.isEmpty() || nonce.isEmpty() || response.isEmpty() || qop != "auth" || nc.isEmpty() ||
        cnonce.isEmpty() || algorithm.compare("MD5", Qt::CaseInsensitive) != 0 || parameters->value("realm") != realm ||
        uri != request.target)
        return false;
    bool countOk = false;
    const quint64 count = nc.toULongLong(&countOk, 16);
    if (!countOk || nc.size() != 8)
        return false;
    std::optional<qint64> issuedMs;
    {
        QMutexLocker lock(&m_authMutex);
        issuedMs = nonceIssueTime(nonce);
    }
    if (!issuedMs)
        return false;
    const std::optional<QString> password = digest.password ? digest.password(QString::fromUtf8(user)) : std::nullopt;
    if (!password)
        return false;
    const QByteArray ha1 = md5Hex(user + ':' + realm + ':' + password->toUtf8());
    const QByteArray ha2 = md5Hex(request.method + ':' + uri);
    const QByteArray expected = md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
    if (!sameBytes(expected, response))
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_authMutex);
    // Signed with a key replaced meanwhile: no longer ours.
    if (nonceIssueTime(nonce) != issuedMs)
        return false;
    auto known = m_usedNonces.find(nonce);
    if (now - *issuedMs > digest.nonceLifetimeMs || now < *issuedMs ||
        (known == m_usedNonces.end() && *issuedMs <= m_droppedNoncesBeforeMs)) {
        if (known != m_usedNonces.end())
            m_usedNonces.erase(known);
        *stale = true;
        return false;
    }
    if (known == m_usedNonces.end()) {
        constexpr qsizetype maxUsedNonces = 1024;
        for (auto it = m_usedNonces.begin(); it != m_usedNonces.end();) {
            if (now - it->issuedMs > digest.nonceLifetimeMs)
                it = m_usedNonces.erase(it);
            else
                ++it;
        }
        while (m_usedNonces.size() >= maxUsedNonces) {
            auto oldest = m_usedNonces.begin();
            for (auto it = m_usedNonces.begin(); it != m_usedNonces.end(); ++it)
                if (it->issuedMs < oldest->issuedMs)
                    oldest = it;
            m_droppedNoncesBeforeMs = std::max(m_droppedNoncesBeforeMs, oldest->issuedMs);
            m_usedNonces.erase(oldest);
        }
        known = m_usedNonces.insert(nonce, Nonce{*issuedMs, 0, {0, 0}});
    }
    // Parallel requests of a browser arrive in any order: each count is
    // taken once; a replayed one, or one older than the window, is refused.
    if (!takeCount(count, known->highestCount, known->seen))
        return false;
    request.authenticatedUser = QString::fromUtf8(user);
    rememberLoggedIn(clientKey(request.peerAddress), now);
    return true;
}

// Remembered, so that the client finds a place while others fill the server.
void TSHTTPServer::rememberLoggedIn(const QString& client, qint64 now) const
{
    if (!m_loggedIn.contains(client) && m_loggedIn.size() >= 4096) {
        for (auto it = m_loggedIn.begin(); it != m_loggedIn.end();)
            it = now - it.value() > LoggedInMemoryMs ? m_loggedIn.erase(it) : std::next(it);
        if (m_loggedIn.size() >= 4096)
            m_loggedIn.erase(std::min_element(m_loggedIn.begin(), m_loggedIn.end()));
    }
    m_loggedIn.insert(client, now);
}

bool TSHTTPServer::hasLoggedIn(const QString& client) const
{
    QMutexLocker lock(&m_authMutex);
    const auto it = m_loggedIn.constFind(client);
    return it != m_loggedIn.constEnd() && QDateTime::currentMSecsSinceEpoch() - it.value() <= LoggedInMemoryMs;
}

QByteArray TSHTTPServer::makeNonce(qint64 issuedMs) const
{
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
                                         reinterpret_cast<quint32*>(random.data() + random.size()));
    const QByteArray body = QByteArray::number(issuedMs, 16).rightJustified(12, '0') + random.toHex();
    return body + QMessageAuthenticationCode::hash(body, m_nonceKey, QCryptographicHash::Sha256).toHex().left(32);
}

std::optional<qint64> TSHTTPServer::nonceIssueTime(const QByteArray& nonce) const
{
    if (nonce.size() != 12 + 32 + 32)
        return std::nullopt;
    const QByteArray body = nonce.left(12 + 32);
    const QByteArray mac = QMessageAuthenticationCode::hash(body, m_nonceKey, QCryptographicHash::Sha256).toHex().left(32);
    if (!sameBytes(mac, nonce.mid(12 + 32)))
        return std::nullopt;
    bool ok = false;
    const qint64 issuedMs = body.left(12).toLongLong(&ok, 16);
    return ok ? std::optional(issuedMs) : std::nullopt;
}

void TSHTTPServer::resetNonces()
{
    QMutexLocker lock(&m_authMutex);
    m_nonceKey.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(m_nonceKey.data()),
                                         reinterpret_cast<quint32*>(m_nonceKey.data() + m_nonceKey.size()));
    m_usedNonces.clear();
    m_droppedNoncesBeforeMs = -1;
    m_challengeBudgets.clear();
    m_loggedIn.clear();
}

TSHTTPResponse TSHTTPServer::digestChallenge(const DigestAuthentication& digest, const TSHTTPRequest& request, bool stale) const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QByteArray nonce;
    {
        // Each client address gets a few fresh nonces a second; past that
        // the last one it was given again, while it is young.
        QMutexLocker lock(&m_authMutex);
        const Limits limits = config()->limits;
        const QString address = clientKey(request.peerAddress);
        if (!m_challengeBudgets.contains(address) && m_challengeBudgets.size() >= 4096) {
            for (auto it = m_challengeBudgets.begin(); it != m_challengeBudgets.end();) {
                if (now - it->refilledMs > 60000)
                    it = m_challengeBudgets.erase(it);
                else
                    ++it;
            }
        }
        auto budget = m_challengeBudgets.find(address);
        if (budget == m_challengeBudgets.end())
            budget = m_challengeBudgets.insert(address, ChallengeBudget{double(limits.freshNoncesPerAddressBurst), now, {}, 0});
        budget->tokens = std::min(double(limits.freshNoncesPerAddressBurst),
                                  budget->tokens + (now - budget->refilledMs) * limits.freshNoncesPerAddressPerSecond / 1000.0);
        budget->refilledMs = now;
        const bool young = !budget->lastNonce.isEmpty() && now - budget->lastIssuedMs < digest.nonceLifetimeMs / 4;
        if (budget->tokens < 1.0 && young) {
            nonce = budget->lastNonce;
        } else {
            budget->tokens = std::max(0.0, budget->tokens - 1.0);
            nonce = makeNonce(now);
            budget->lastNonce = nonce;
            budget->lastIssuedMs = now;
        }
    }
    QByteArray realm = digest.realm.toUtf8();
    realm.replace('\\', "\\\\").replace('"', "\\\"");
    QByteArray challenge = "Digest realm=\"" + realm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"';
    if (stale)
        challenge += ", stale=true";
    TSHTTPResponse response = TSHTTPResponse::withStatus(401);
    response.addHeader("WWW-Authenticate", challenge);
    return response;
}

namespace {

// The host and port of a Host field ("name", "name:port", "[v6]:port");
// port -1 when none is given. None when it is malformed.
std::optional<std::pair<QString, int>> splitHostField(const QByteArray& field)
{
    const QByteArray value = field.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    QByteArray host;
    QByteArray port;
    bool hasPort = false;
    if (value.startsWith('[')) {
        const qsizetype end = value.indexOf(']');
        if (end < 0)
            return std::nullopt;
        host = value.mid(1, end - 1);
        const QByteArray rest = value.mid(end + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return std::nullopt;
            hasPort = true;
            port = rest.mid(1);
        }
    } else {
        if (value.count(':') > 1)
            return std::nullopt;
        const qsizetype colon = value.indexOf(':');
        host = colon < 0 ? value : value.left(colon);
        hasPort = colon >= 0;
        if (hasPort)
            port = value.mid(colon + 1);
    }
    int number = -1;
    if (hasPort) {
        if (port.isEmpty() || port.size() > 5)
            return std::nullopt;
        for (char c : port)
            if (c < '0' || c > '9')
                return std::nullopt;
        number = port.toInt();
    }
    if (host.isEmpty())
        return std::nullopt;
    return std::pair(QString::fromLatin1(host), number);
}

} // namespace

bool TSHTTPServer::namesThisComputer(const Config& config, const QString& host, int port) const
{
    const quint16 listening = serverPort();
    if (port >= 0 && listening != 0 && port != listening)
        return false;
    QString name = host.toLower();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        return false;
    if (name == QLatin1String("localhost") || config.extraHostNames.contains(name))
        return true;
    QHostAddress address;
    const bool literal = address.setAddress(name);
    if (literal) {
        address.setScopeId(QString());
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4)
            address = QHostAddress(v4);
        if (address.isLoopback())
            return true;
    }
    // Names and addresses are read again every ten seconds, and at most
    // once a second for one that is not known (a new address).
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_namesMutex);
    auto known = [&] { return literal ? m_localAddresses.contains(address) : m_localNames.contains(name); };
    if (m_namesReadMs >= 0 && now - m_namesReadMs < 10000 && (known() || now - m_namesReadMs < 1000))
        return known();
    m_namesReadMs = now;
    m_localNames.clear();
    m_localAddresses.clear();
    const QString hostName = QHostInfo::localHostName().toLower();
    const QString label = hostName.section(QLatin1Char('.'), 0, 0);
    const QString domain = QHostInfo::localDomainName().toLower();
    for (const QString& n : {hostName, label, label + QStringLiteral(".local"), hostName + QStringLiteral(".local")})
        if (!n.isEmpty() && n != QLatin1String(".local"))
            m_localNames.insert(n);
    if (!domain.isEmpty() && !label.isEmpty())
        m_localNames.insert(label + QLatin1Char('.') + domain);
    for (QHostAddress local : QNetworkInterface::allAddresses()) {
        local.setScopeId(QString());
        m_localAddresses.append(local);
    }
    return known();
}

bool TSHTTPServer::isPageOfThisServer(const Config& config, const QByteArray& url, bool secure) const
{
    const QUrl parsed(QString::fromLatin1(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = secure ? QStringLiteral("https") : QStringLiteral("http");
    if (parsed.scheme().toLower() != scheme)
        return false;
    return namesThisComputer(config, parsed.host(), parsed.port(secure ? 443 : 80));
}

std::optional<TSHTTPResponse> TSHTTPServer::refusalForOrigin(const Config& config, const TSHTTPRequest& request) const
{
    if (!config.thisComputerOnly)
        return std::nullopt;
    // A name that is not this computer's reached it through another's DNS
    // (a rebinding page) or a proxy: not answered.
    if (const auto host = request.header("Host")) {
        const auto parts = splitHostField(*host);
        if (!parts || !namesThisComputer(config, parts->first, parts->second))
            return TSHTTPResponse::withStatus(421);
    }
    const QByteArray& method = request.method;
    if (method == "GET" || method == "HEAD" || method == "OPTIONS")
        return std::nullopt;
    // A page of another site may post here from the operator's browser:
    // what changes state must come from a page of this server.
    if (const auto origin = request.header("Origin")) {
        if (!isPageOfThisServer(config, origin->trimmed(), request.secure))
            return TSHTTPResponse::withStatus(403);
    } else if (const auto referer = request.header("Referer")) {
        if (!isPageOfThisServer(config, referer->trimmed(), request.secure))
            return TSHTTPResponse::withStatus(403);
    }
    return std::nullopt;
}

TSHTTPResponse TSHTTPServer::handle(TSHTTPRequest& request) const { return respond(request).settled(); }

TSHTTPResponse TSHTTPServer::respond(TSHTTPRequest& request) const
{
    const std::shared_ptr<const Config> snapshot = config();
    request.authenticatedUser.clear();
    // Two Host fields could each be read by a different party.
    int hosts = 0;
    for (const auto& field : request.headers)
        hosts += field.first.compare("Host", Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (hosts > 1)
        return TSHTTPResponse::withStatus(400);
    if (auto refusal = refusalForOrigin(*snapshot, request))
        return *refusal;
    if (const auto& digest = snapshot->digest; digest && digest->required && digest->required(request)) {
        bool stale = false;
        if (!checkDigest(*digest, request, &stale))
            return digestChallenge(*digest, request, stale);
    }
    const bool digestPassed = !request.authenticatedUser.isEmpty();
    for (const Handler& handler : snapshot->handlers) {
        if (auto response = handler(request)) {
            // Credentials the handler checked itself.
            if (!digestPassed && !request.authenticatedUser.isEmpty()) {
                QMutexLocker lock(&m_authMutex);
                rememberLoggedIn(clientKey(request.peerAddress), QDateTime::currentMSecsSinceEpoch());
            }
            return *response;
        }
    }
    for (const RouteEntry& entry : snapshot->routes) {
        if (entry.path == request.path && entry.method == request.method)
            return entry.route(request);
    }
    if (auto response = serveFile(*snapshot, request))
        return *response;
    return TSHTTPResponse::withStatus(404);
}

std::optional<TSHTTPResponse> TSHTTPServer::serveFile(const Config& config, const TSHTTPRequest& request) const
{
    if (request.method != "GET" && request.method != "HEAD")
        return std::nullopt;
    if (config.folders.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_fileMutex);
    for (qsizetype index = 0; index < config.folders.size(); ++index) {
        const FolderEntry& entry = config.folders[index];
        if (!request.path.startsWith(entry.prefix))
            continue;
        const QString relative = request.path.mid(entry.prefix.size());
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        bool clean = true;
        for (const QString& part : parts) {
            if (part == QLatin1String("..") || part == QLatin1String(".") || part.contains(QChar(0)) ||
                part.contains(QLatin1Char('\\')))
                clean = false;
        }
        if (!clean)
            return TSHTTPResponse::withStatus(404);
        const QString key = QString::number(index) + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        if (const FileCache::Entry* kept = m_fileCache->find(key)) {
            TSHTTPResponse response;
            response.body = kept->body;
            response.addHeader("Content-Type", kept->type);
            return response;
        }
        const QString root = QFileInfo(entry.folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        QString candidate = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        QFileInfo info(candidate);
        if (info.isDir())
            info = QFileInfo(candidate + QLatin1Char('/') + entry.indexFile);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !info.isFile() ||
            !(canonical.startsWith(root + QLatin1Char('/'))))
            continue;
        // Kept only when nothing moved between the checks above and the
        // watches: the ways are resolved once more with the watches set.
        const bool keep = m_fileCache->watch({entry.folder, root}, {info.filePath(), canonical}) &&
                          QFileInfo(entry.folder).canonicalFilePath() == root &&
                          QFileInfo(info.filePath()).canonicalFilePath() == canonical;
        QFile file(canonical);
        if (!file.open(QIODevice::ReadOnly))
            return TSHTTPResponse::withStatus(404);
        TSHTTPResponse response;
        response.body = file.readAll();
        static const QMimeDatabase mimeDatabase;
        const QByteArray type = mimeDatabase.mimeTypeForFile(info).name().toLatin1();
        response.addHeader("Content-Type", type);
        if (keep && file.error() == QFileDevice::NoError)
            m_fileCache->store(key, response.body, type);
        return response;
    }
    return std::nullopt;
}

#include "moc_TSHTTPServer.cpp"
