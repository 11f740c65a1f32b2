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
#include <QMutex>
#include <QSet>
#include <QThread>

#include <atomic>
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
    QHostAddress peerAddress; // the client's address (IPv4 addresses in their own form)
    // The user name of the request's digest credentials once they passed
    // the server's check; empty otherwise. A handler that checked
    // credentials of its own (a bearer token) names their user here: the
    // client then counts as logged in, as after a digest check.
    QString authenticatedUser;

    // The first header field of that name (names compare without regard to
    // case), or none.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

struct TSHTTPResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
    QByteArray body;
    // An answer that needs the main thread (the model's): the server runs
    // this there and sends what it returns; the connection's later answers
    // wait for it, other connections do not.
    std::function<TSHTTPResponse()> mainThreadWork;

    static TSHTTPResponse withStatus(int status) { TSHTTPResponse r; r.status = status; return r; }
    static TSHTTPResponse onMainThread(std::function<TSHTTPResponse()> work)
    {
        TSHTTPResponse r;
        r.mainThreadWork = std::move(work);
        return r;
    }
    bool isDeferred() const { return bool(mainThreadWork); }
    // The answer itself, its main-thread work run on the calling thread.
    TSHTTPResponse settled() const { return mainThreadWork ? mainThreadWork().settled() : *this; }
    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); }
    static QByteArray reasonPhrase(int status);
};

// A small HTTP/1.1 server on QTcpServer: requests parsed by http-parser,
// caps on the header and body sizes, keep-alive and pipelining (answers in
// order), an idle timeout for slow clients, back-pressure on clients that do
// not read their answers, and TLS when an identity is set.
//
// The listening socket and the connections live on a thread of the server's
// own (started by listen(), ended by stop() and the destructor, which free
// everything made there on that thread), and handlers, routes and files run
// there: a client never makes the thread that owns the server wait. What
// needs the model answers with TSHTTPResponse::onMainThread. Each turn of
// that thread answers at most requestsPerTurn requests of a connection
// before the others get theirs. The object itself (configuration, listen,
// stop) belongs to the thread that made it.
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
        // Connections one client may hold (an IPv6 client counts by its /64
        // network), so one client cannot take every place.
        int maxConnectionsPerAddress = 32;
        // Connections past a client's share, or past the places left, are
        // held unread (the kernel keeps what they send) and served in their
        // order as places free, so a client over its share costs nothing and
        // does not reconnect in a loop. Held longer than heldTimeoutMs, or
        // past these counts, they are answered once with 503 and Retry-After.
        int maxHeldConnections = 512;
        int maxHeldConnectionsPerAddress = 96;
        int heldTimeoutMs = 30000;
        int retryAfterSeconds = 5;
        // With digest authentication set, places only clients that logged in
        // (passed a check within the last hour) may take; at most a quarter
        // of maxConnections.
        int placesKeptForLoggedInClients = 64;
        // Answers a connection may have waiting to be sent; past this, its
        // further requests are not read until the client reads.
        qint64 maxQueuedBytes = 1024 * 1024;
        // A connection whose client reads nothing of its waiting answers for
        // this long is closed.
        int stalledTimeoutMs = 30000;
        // Requests of one connection answered before the other connections
        // get their turn.
        int requestsPerTurn = 16;
        // Digest challenges with a fresh nonce one client address gets: a
        // burst of this many, then this many a second; past that it gets
        // the last nonce it was given again.
        int freshNoncesPerAddressBurst = 32;
        int freshNoncesPerAddressPerSecond = 16;

        // These limits scaled down so that the connections served and held
        // together take at most descriptors open files (the defaults when
        // there are enough).
        static Limits forDescriptors(int descriptors);
        // Open files the server may hold at most: served and held.
        int descriptors() const { return maxConnections + maxHeldConnections; }
    };

    explicit TSHTTPServer(QObject* parent = nullptr);
    ~TSHTTPServer() override;

    // TLS with this configuration (local certificate, private key, chain);
    // a null configuration makes the server plain HTTP. Set before listen().
    void setSslConfiguration(const QSslConfiguration& configuration);
    bool isSecure() const;

    void setLimits(const Limits& limits);
    Limits limits() const;

    // Digest access authentication (RFC 7616 with MD5 and qop "auth"): a
    // request for which required answers true needs valid credentials of a
    // user whose password the lookup answers, else it gets 401 with a
    // challenge before any handler runs. Both are called on the server's
    // thread. Nonces are the server's own and expire after nonceLifetimeMs;
    // each nonce count is taken once (in any order within a window of the
    // latest 128), a replayed one is refused.
    struct DigestAuthentication {
        QString realm;
        std::function<bool(const TSHTTPRequest& request)> required;
        std::function<std::optional<QString>(const QString& user)> password;
        int nonceLifetimeMs = 5 * 60 * 1000;
    };
    void setDigestAuthentication(DigestAuthentication authentication);
    void clearDigestAuthentication();
    // Places kept for clients that logged in (see Limits) also without
    // digest authentication, while when answers true: for credentials a
    // handler checks. Called on the server's thread.
    void setKeepsPlacesForLoggedInClients(std::function<bool()> when);

    // This computer only: a request whose Host field names anything but
    // this computer (localhost, a loopback address, its host name, one of
    // its addresses or a name added here, with no port or the server's)
    // gets 421; one that may change state (any method but GET, HEAD and
    // OPTIONS) whose Origin, or without one its Referer, is not a page of
    // this server gets 403. Both before authentication and every handler.
    // Clients that send neither field (not a browser) are not refused.
    void setAnswersThisComputerOnly(bool on);
    bool answersThisComputerOnly() const;
    // Further names of this computer (its Bonjour host name).
    void setExtraHostNames(const QStringList& names);
    // A connection from any address but a loopback one (127.0.0.0/8, ::1)
    // is closed at once, unread: a server listening on every address (so
    // that no other program can listen on its port there) serves this
    // computer alone.
    void setLoopbackPeersOnly(bool on);
    bool loopbackPeersOnly() const;
    static bool isLoopbackPeer(const QHostAddress& address);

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

    // Runs the checks, the chain, the routes and the folders for a request;
    // an answer that needs the main thread is run on the calling thread.
    TSHTTPResponse handle(TSHTTPRequest& request) const;
    // The same, with such an answer left to the caller (the connections).
    TSHTTPResponse respond(TSHTTPRequest& request) const;

    int connectionCount() const;
    // Connections accepted and held unread, waiting for a place.
    int heldConnectionCount() const;

    // The name a client is counted under: an IPv4 address (also one mapped
    // into IPv6) as itself, an IPv6 address by its /64 network.
    static QString clientKey(const QHostAddress& address);

signals:
    void listeningSocketClosed();

private:
    class Listener;
    class Connection;
    class Worker;
    friend class Listener;
    friend class Connection;
    friend class Worker;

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
    // What the server's thread reads: replaced whole under m_configMutex,
    // never changed in place.
    struct Config {
        Limits limits;
        QSslConfiguration ssl;
        QList<Handler> handlers;
        QList<RouteEntry> routes;
        QList<FolderEntry> folders;
        std::shared_ptr<const DigestAuthentication> digest;
        std::function<bool()> keepsPlacesForLoggedIn;
        bool thisComputerOnly = false;
        bool loopbackPeersOnly = false;
        QStringList extraHostNames;
    };
    std::shared_ptr<const Config> config() const;
    void updateConfig(const std::function<void(Config&)>& change);

    void startThread();
    // Ends the server's thread, which frees the objects it made first.
    void stopThread();
    void runOnThread(const std::function<void()>& work) const;
    std::optional<TSHTTPResponse> serveFile(const Config& config, const TSHTTPRequest& request) const;
    // 421 or 403 for a request from elsewhere, else none.
    std::optional<TSHTTPResponse> refusalForOrigin(const Config& config, const TSHTTPRequest& request) const;
    bool namesThisComputer(const Config& config, const QString& host, int port) const;
    bool isPageOfThisServer(const Config& config, const QByteArray& url, bool secure) const;
    // True when the request carries valid digest credentials (and names the
    // user in it); stale is set for a right answer to an expired nonce.
    bool checkDigest(const DigestAuthentication& digest, TSHTTPRequest& request, bool* stale) const;
    TSHTTPResponse digestChallenge(const DigestAuthentication& digest, const TSHTTPRequest& request, bool stale) const;

    mutable QMutex m_configMutex;
    std::shared_ptr<const Config> m_config;

    class FileCache;
    std::unique_ptr<FileCache> m_fileCache; // under m_fileMutex
    mutable QMutex m_fileMutex;

    // The server's thread and the object living there, from listen() to
    // stop(); the mailbox lets main-thread work hand its answer back while
    // that worker exists.
    struct Mailbox;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    std::shared_ptr<Mailbox> m_mailbox;
    std::atomic<bool> m_listening{false};
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_connectionCount{0};
    std::atomic<int> m_heldCount{0};

    // Nonces carry their issue time and a keyed hash of it, so any number of
    // challenges costs no memory and a nonce is known by its hash alone. Only
    // nonces that passed a check are kept, for their counts: the oldest ones
    // go first when the table is full, and a nonce issued before the newest
    // dropped one is then answered as stale (the client takes a new one).
    // All under m_authMutex.
    struct Nonce {
        qint64 issuedMs = 0;
        quint64 highestCount = 0;
        // Counts highestCount - i taken, for bit i.
        quint64 seen[2] = {0, 0};
    };
    // The fresh nonces a client address may still be given.
    struct ChallengeBudget {
        double tokens = 0;
        qint64 refilledMs = 0;
        QByteArray lastNonce;
        qint64 lastIssuedMs = 0;
    };
    QByteArray makeNonce(qint64 issuedMs) const;
    std::optional<qint64> nonceIssueTime(const QByteArray& nonce) const;
    void resetNonces();
    mutable QMutex m_authMutex;
    QByteArray m_nonceKey;
    mutable QHash<QByteArray, Nonce> m_usedNonces;
    mutable qint64 m_droppedNoncesBeforeMs = -1;
    mutable QHash<QString, ChallengeBudget> m_challengeBudgets;
    // Clients (by clientKey) whose credentials passed, and when they last did.
    mutable QHash<QString, qint64> m_loggedIn;
    bool hasLoggedIn(const QString& client) const;
    // Under m_authMutex.
    void rememberLoggedIn(const QString& client, qint64 now) const;

    // Names and addresses of this computer, read again now and then.
    mutable QMutex m_namesMutex;
    mutable QSet<QString> m_localNames;
    mutable QList<QHostAddress> m_localAddresses;
    mutable qint64 m_namesReadMs = -1;
};
