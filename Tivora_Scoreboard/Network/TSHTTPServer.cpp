#include "TSHTTPServer.h"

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
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <http_parser.h>

#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/inotify.h>
#include <unistd.h>
#endif
#if defined(Q_OS_UNIX)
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
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

// The listening socket: hands each accepted descriptor to the server, which
// wraps it in a plain or a TLS socket.
class TSHTTPServer::Listener : public QTcpServer {
public:
    explicit Listener(TSHTTPServer* owner) : QTcpServer(owner), m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_owner->acceptSocket(descriptor); }

private:
    TSHTTPServer* m_owner;
};

// One client connection: feeds bytes to the parser, answers each complete
// request in order, keeps the connection open while the client asks so.
// What one connection holds stays bounded: requests are read in chunks, and
// none while its unsent answers exceed the limit; the socket's own read
// buffer is capped, so the kernel holds back the rest of a pipelining client.
class TSHTTPServer::Connection : public QObject {
public:
    static constexpr qint64 ReadChunk = 16 * 1024;

    Connection(TSHTTPServer* server, QTcpSocket* socket, bool secure)
        : QObject(server), m_server(server), m_socket(socket), m_secure(secure)
    {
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
            const qint64 left = m_server->m_limits.idleTimeoutMs - m_idleSince.elapsed();
            if (left > 0)
                m_idle.start(int(left));
            else
                closeNow();
        });
        restartIdle();
        m_stalled.setSingleShot(true);
        m_stalled.setInterval(server->m_limits.stalledTimeoutMs);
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
        if (m_closing)
            return;
        m_closing = true;
        m_idle.stop();
        m_stalled.stop();
        m_socket->abort();
        finish();
    }

private:
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_idle.stop();
        m_stalled.stop();
        deleteLater();
    }

    // The idle time starts over; the timer itself is only started when it
    // is not running, as answers to a busy client come thousands a second.
    void restartIdle()
    {
        m_idleSince.start();
        if (!m_idle.isActive())
            m_idle.start(m_server->m_limits.idleTimeoutMs);
    }

    bool sendQueueFull() const { return m_socket->bytesToWrite() >= m_server->m_limits.maxQueuedBytes; }

    void readAvailable()
    {
        if (m_closing)
            return;
        answerCompleted();
        while (!m_closing && m_errorStatus == 0 && m_completed.isEmpty() && !sendQueueFull() &&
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
            answerCompleted();
        }
        if (m_closing)
            return;
        // Answer what came in whole before any error.
        if (m_errorStatus != 0 && m_completed.isEmpty()) {
            writeResponse(TSHTTPResponse::withStatus(m_errorStatus), false);
            return;
        }
        // Waiting on the client to read: no idle timeout, the stall one.
        if (!m_completed.isEmpty() || sendQueueFull()) {
            m_idle.stop();
            if (!m_stalled.isActive())
                m_stalled.start();
        } else {
            m_stalled.stop();
        }
    }

    void answerCompleted()
    {
        while (!m_completed.isEmpty() && !m_closing && !sendQueueFull()) {
            auto [request, keepAlive] = m_completed.takeFirst();
            TSHTTPResponse response = m_server->handle(request);
            if (request.method == "HEAD")
                response.addHeader("Content-Length", QByteArray::number(response.body.size()));
            writeResponse(response, keepAlive, request.method == "HEAD");
        }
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
        if (m_headerBytes > m_server->m_limits.maxHeaderBytes) {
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
            parser->content_length > quint64(c->m_server->m_limits.maxBodyBytes)) {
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
        if (c->m_current.body.size() + qint64(length) > c->m_server->m_limits.maxBodyBytes) {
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

    TSHTTPServer* m_server;
    QTcpSocket* m_socket;
    const bool m_secure;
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

TSHTTPServer::TSHTTPServer(QObject* parent) : QObject(parent), m_fileCache(std::make_unique<FileCache>()) {}

TSHTTPServer::~TSHTTPServer()
{
    for (const auto& connection : std::as_const(m_connections)) {
        if (connection)
            delete connection.data();
    }
}

void TSHTTPServer::setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }

void TSHTTPServer::prependHandler(Handler handler) { m_handlers.prepend(std::move(handler)); }
void TSHTTPServer::appendHandler(Handler handler) { m_handlers.append(std::move(handler)); }

void TSHTTPServer::addRoute(const QByteArray& method, const QString& path, Route route)
{
    m_routes.append({method, path, std::move(route)});
}

void TSHTTPServer::serveFolder(const QString& urlPrefix, const QString& folder, const QString& indexFile)
{
    m_folders.append({urlPrefix, folder, indexFile});
}

bool TSHTTPServer::listen(const QHostAddress& address, quint16 port, QString* errorText)
{
    if (isListening())
        return true;
    auto* listener = new Listener(this);
    listener->setMaxPendingConnections(m_limits.maxConnections);
    if (!listener->listen(address, port)) {
        if (errorText)
            *errorText = listener->errorString();
        delete listener;
        return false;
    }
    m_listener = listener;
    return true;
}

bool TSHTTPServer::isListening() const { return m_listener && m_listener->isListening(); }

quint16 TSHTTPServer::serverPort() const { return isListening() ? m_listener->serverPort() : 0; }

int TSHTTPServer::connectionCount() const
{
    int count = 0;
    for (const auto& connection : m_connections)
        count += connection ? 1 : 0;
    return count;
}

void TSHTTPServer::stop()
{
    const bool wasListening = isListening();
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    const auto connections = m_connections;
    m_connections.clear();
    for (const auto& connection : connections) {
        if (connection)
            connection->closeNow();
    }
    if (wasListening)
        QMetaObject::invokeMethod(this, &TSHTTPServer::listeningSocketClosed, Qt::QueuedConnection);
}

void TSHTTPServer::stopListening()
{
    const bool wasListening = isListening();
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    if (wasListening)
        QMetaObject::invokeMethod(this, &TSHTTPServer::listeningSocketClosed, Qt::QueuedConnection);
}

void TSHTTPServer::acceptSocket(qintptr descriptor)
{
    m_connections.removeAll(nullptr);
    QTcpSocket* socket = nullptr;
    if (isSecure()) {
        auto* ssl = new QSslSocket;
        ssl->setSslConfiguration(m_ssl);
        socket = ssl;
    } else {
        socket = new QTcpSocket;
    }
    if (!socket->setSocketDescriptor(descriptor) || m_connections.size() >= m_limits.maxConnections) {
        socket->abort();
        delete socket;
        return;
    }
    auto* connection = new Connection(this, socket, isSecure());
    m_connections.append(connection);
    if (auto* ssl = qobject_cast<QSslSocket*>(socket))
        ssl->startServerEncryption();
}

void TSHTTPServer::setDigestAuthentication(DigestAuthentication authentication)
{
    m_digest = std::move(authentication);
    resetNonces();
}

void TSHTTPServer::clearDigestAuthentication()
{
    m_digest.reset();
    resetNonces();
}

namespace {

// The parameters of a "Digest" Authorization field: name=token or
// name="quoted string", separated by commas. None when it is no digest.
std::optional<QHash<QByteArray, QByteArray>> digestParameters(const QByteArray& field)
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

bool TSHTTPServer::checkDigest(TSHTTPRequest& request, bool* stale) const
{
    *stale = false;
    const auto field = request.header("Authorization");
    if (!field)
        return false;
    const auto parameters = digestParameters(*field);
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
    if (user.isEmpty() || nonce.isEmpty() || response.isEmpty() || qop != "auth" || nc.isEmpty() ||
        cnonce.isEmpty() || algorithm.compare("MD5", Qt::CaseInsensitive) != 0 ||
        parameters->value("realm") != m_digest->realm.toUtf8() || uri != request.target)
        return false;
    bool countOk = false;
    const quint64 count = nc.toULongLong(&countOk, 16);
    if (!countOk || nc.size() != 8)
        return false;
    const std::optional<qint64> issuedMs = nonceIssueTime(nonce);
    if (!issuedMs)
        return false;
    const std::optional<QString> password = m_digest->password ? m_digest->password(QString::fromUtf8(user)) : std::nullopt;
    if (!password)
        return false;
    const QByteArray ha1 = md5Hex(user + ':' + m_digest->realm.toUtf8() + ':' + password->toUtf8());
    const QByteArray ha2 = md5Hex(request.method + ':' + uri);
    const QByteArray expected = md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
    if (!sameBytes(expected, response))
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto known = m_usedNonces.find(nonce);
    if (now - *issuedMs > m_digest->nonceLifetimeMs || now < *issuedMs ||
        (known == m_usedNonces.end() && *issuedMs <= m_droppedNoncesBeforeMs)) {
        if (known != m_usedNonces.end())
            m_usedNonces.erase(known);
        *stale = true;
        return false;
    }
    if (known == m_usedNonces.end()) {
        constexpr qsizetype maxUsedNonces = 1024;
        for (auto it = m_usedNonces.begin(); it != m_usedNonces.end();) {
            if (now - it->issuedMs > m_digest->nonceLifetimeMs)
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
        known = m_usedNonces.insert(nonce, Nonce{*issuedMs, 0});
    }
    // A replayed or reordered count is refused.
    if (count <= known->lastCount)
        return false;
    known->lastCount = count;
    request.authenticatedUser = QString::fromUtf8(user);
    return true;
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
    m_nonceKey.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(m_nonceKey.data()),
                                         reinterpret_cast<quint32*>(m_nonceKey.data() + m_nonceKey.size()));
    m_usedNonces.clear();
    m_droppedNoncesBeforeMs = -1;
}

TSHTTPResponse TSHTTPServer::digestChallenge(bool stale) const
{
    const QByteArray nonce = makeNonce(QDateTime::currentMSecsSinceEpoch());
    QByteArray realm = m_digest->realm.toUtf8();
    realm.replace('\\', "\\\\").replace('"', "\\\"");
    QByteArray challenge = "Digest realm=\"" + realm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"';
    if (stale)
        challenge += ", stale=true";
    TSHTTPResponse response = TSHTTPResponse::withStatus(401);
    response.addHeader("WWW-Authenticate", challenge);
    return response;
}

TSHTTPResponse TSHTTPServer::handle(TSHTTPRequest& request) const
{
    request.authenticatedUser.clear();
    if (m_digest && m_digest->required && m_digest->required(request)) {
        bool stale = false;
        if (!checkDigest(request, &stale))
            return digestChallenge(stale);
    }
    for (const Handler& handler : m_handlers) {
        if (auto response = handler(request))
            return *response;
    }
    for (const RouteEntry& entry : m_routes) {
        if (entry.path == request.path && entry.method == request.method)
            return entry.route(request);
    }
    if (auto response = serveFile(request))
        return *response;
    return TSHTTPResponse::withStatus(404);
}

std::optional<TSHTTPResponse> TSHTTPServer::serveFile(const TSHTTPRequest& request) const
{
    if (request.method != "GET" && request.method != "HEAD")
        return std::nullopt;
    for (qsizetype index = 0; index < m_folders.size(); ++index) {
        const FolderEntry& entry = m_folders[index];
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
