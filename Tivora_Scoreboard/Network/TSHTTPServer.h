#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

// One parsed HTTP/1.1 request.
struct TSHTTPRequest {
    QByteArray method;       // "GET", "POST", ...
    QByteArray target;       // the request target as sent
    QString path;            // the target's path, percent-decoded, beginning with "/"
    QByteArray query;        // the target's query, undecoded, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool secure = false;     // arrived over TLS
    // The user name of the request's digest credentials once they passed
    // the server's check; empty otherwise.
    QString authenticatedUser;

    // The first header field of that name (names compare without regard to
    // case), or none.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

struct TSHTTPResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
    QByteArray body;

    static TSHTTPResponse withStatus(int status) { TSHTTPResponse r; r.status = status; return r; }
    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); }
    static QByteArray reasonPhrase(int status);
};

// A small HTTP/1.1 server on QTcpServer: requests parsed by http-parser,
// caps on the header and body sizes, keep-alive and pipelining (answers in
// order), an idle timeout for slow clients, back-pressure on clients that do
// not read their answers, and TLS when an identity is set.
// Requests are handled on the thread of the server's event loop (the main
// thread in the application).
//
// A request passes through the handler chain first (each handler answers or
// passes it on), then the routes (method and exact path), then the served
// folders; anything left gets 404.
class TSHTTPServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::optional<TSHTTPResponse>(TSHTTPRequest& request)>;
    using Route = std::function<TSHTTPResponse(const TSHTTPRequest& request)>;

    struct Limits {
        int maxHeaderBytes = 16 * 1024;   // request line and header fields together
        qint64 maxBodyBytes = 1024 * 1024;
        int idleTimeoutMs = 10000;        // no complete request within this time: closed
        int maxConnections = 512;
        // Answers a connection may have waiting to be sent; past this, its
        // further requests are not read until the client reads.
        qint64 maxQueuedBytes = 1024 * 1024;
        // A connection whose client reads nothing of its waiting answers for
        // this long is closed.
        int stalledTimeoutMs = 30000;
    };

    explicit TSHTTPServer(QObject* parent = nullptr);
    ~TSHTTPServer() override;

    // TLS with this configuration (local certificate, private key, chain);
    // a null configuration makes the server plain HTTP. Set before listen().
    void setSslConfiguration(const QSslConfiguration& configuration);
    bool isSecure() const { return !m_ssl.isNull(); }

    void setLimits(const Limits& limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }

    // Digest access authentication (RFC 7616 with MD5 and qop "auth"): a
    // request for which required answers true needs valid credentials of a
    // user whose password the lookup answers, else it gets 401 with a
    // challenge before any handler runs. Nonces are the server's own, expire
    // after nonceLifetimeMs and refuse a nonce count that does not grow.
    struct DigestAuthentication {
        QString realm;
        std::function<bool(const TSHTTPRequest& request)> required;
        std::function<std::optional<QString>(const QString& user)> password;
        int nonceLifetimeMs = 5 * 60 * 1000;
    };
    void setDigestAuthentication(DigestAuthentication authentication);
    void clearDigestAuthentication();

    void prependHandler(Handler handler);
    void appendHandler(Handler handler);
    void addRoute(const QByteArray& method, const QString& path, Route route);
    // Files below folder served for GET and HEAD under urlPrefix ("/"); a
    // folder answers its indexFile. Paths leaving the folder are refused.
    // Files served are kept in memory with their type until anything on the
    // way to them changes on disk.
    void serveFolder(const QString& urlPrefix, const QString& folder, const QString& indexFile = QStringLiteral("index.html"));

    bool listen(const QHostAddress& address, quint16 port, QString* errorText = nullptr);
    bool isListening() const;
    quint16 serverPort() const;
    // Stops listening and closes every open connection at once;
    // listeningSocketClosed follows on the event loop when it was listening.
    void stop();
    // Stops listening; the open connections are served to their end.
    void stopListening();

    // Runs the chain, the routes and the folders for a request (used by the
    // connections; also callable directly).
    TSHTTPResponse handle(TSHTTPRequest& request) const;

    int connectionCount() const;

signals:
    void listeningSocketClosed();

private:
    class Listener;
    class Connection;
    friend class Listener;
    void acceptSocket(qintptr descriptor);
    std::optional<TSHTTPResponse> serveFile(const TSHTTPRequest& request) const;
    // True when the request carries valid digest credentials (and names the
    // user in it); stale is set for a right answer to an expired nonce.
    bool checkDigest(TSHTTPRequest& request, bool* stale) const;
    TSHTTPResponse digestChallenge(bool stale) const;

    struct RouteEntry {
        QByteArray method;
        QString path;
        Route route;
    };
    struct FolderEntry {
        QString prefix;
        QString folder;
        QString indexFile;
    };

    class FileCache;
    std::unique_ptr<FileCache> m_fileCache;
    Listener* m_listener = nullptr;
    QSslConfiguration m_ssl;
    Limits m_limits;
    QList<Handler> m_handlers;
    QList<RouteEntry> m_routes;
    QList<FolderEntry> m_folders;
    QList<QPointer<Connection>> m_connections;
    std::optional<DigestAuthentication> m_digest;
    // Nonces carry their issue time and a keyed hash of it, so any number of
    // challenges costs no memory and a nonce is known by its hash alone. Only
    // nonces that passed a check are kept, for their counts: the oldest ones
    // go first when the table is full, and a nonce issued before the newest
    // dropped one is then answered as stale (the client takes a new one).
    struct Nonce {
        qint64 issuedMs = 0;
        quint64 lastCount = 0;
    };
    QByteArray makeNonce(qint64 issuedMs) const;
    std::optional<qint64> nonceIssueTime(const QByteArray& nonce) const;
    void resetNonces();
    QByteArray m_nonceKey;
    mutable QHash<QByteArray, Nonce> m_usedNonces;
    mutable qint64 m_droppedNoncesBeforeMs = -1;
};
