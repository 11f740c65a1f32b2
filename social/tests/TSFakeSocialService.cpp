/*
 * Runs a small HTTP server on the loopback address that plays an OAuth sign-in, a post search and
 * a chunked stream. Bytes from a socket gather in a per-socket buffer until a whole request is
 * there; it is then parsed, its signature is checked, and it is recorded, announced by a signal
 * and answered. Ordinary replies close the connection, while stream sockets and held searches stay
 * open and are kept in lists for later writes. The public fields are read as each request is
 * answered, so a change to them affects the next answer. Call listen() before using the port or
 * base URL.
 */
#include "TSFakeSocialService.h"

#include "TSOAuth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

TSFakeSocialService::TSFakeSocialService(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so the queue is drained
        // until it gives null.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes with the connection, so a later socket that gets the same
                // address starts empty. The lists hold QPointers, which turn null once
                // deleteLater() has run.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

TSFakeSocialService::~TSFakeSocialService()
{
    // The sockets go with the server, after this object's lists.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

// Port 0 lets the system choose a free port, so port() and baseURL() have a usable value only
// after this succeeds.
bool TSFakeSocialService::listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

// The path must match exactly and has no query part. Requests with a bad signature are in the
// result too, because answer() records before it refuses.
QList<TSFakeSocialService::Request> TSFakeSocialService::requestsTo(const QString& path) const
{
    QList<Request> found;
    for (const Request& r : m_requests)
        if (r.path == path)
            found.append(r);
    return found;
}

int TSFakeSocialService::openStreams() const
{
    int n = 0;
    for (const auto& s : m_streams)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void TSFakeSocialService::sendOnStreams(const QByteArray& bytes)
{
    for (const auto& s : m_streams) {
        if (!s || s->state() != QAbstractSocket::ConnectedState)
            continue;
        // Chunked framing: the size in hexadecimal, then the bytes, so 26 bytes go out as "1a", a
        // line end, the data and a line end. Empty bytes would be written as a chunk of size 0,
        // which ends the body for the client.
        s->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        s->flush();
    }
}

// Builds one entry for statuses. The null values keep their keys present, so a reader meets a JSON
// null where an object or string could be, and an empty name falls back to the screen name.
QJsonObject TSFakeSocialService::post(const QString& id, const QString& text, const QString& createdAt,
                                      const QString& screenName, const QString& name)
{
    return QJsonObject{{QStringLiteral("id_str"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("created_at"), createdAt},
                       {QStringLiteral("favorite_count"), 0},
                       {QStringLiteral("retweeted_status"), QJsonValue::Null},
                       {QStringLiteral("entities"), QJsonObject{{QStringLiteral("urls"), QJsonArray()}}},
                       {QStringLiteral("user"), QJsonObject{{QStringLiteral("screen_name"), screenName},
                                                            {QStringLiteral("name"), name.isEmpty() ? screenName : name},
                                                            {QStringLiteral("location"), QJsonValue::Null}}}};
}

void TSFakeSocialService::releaseSearches()
{
    holdSearches = false;
    // The body is built now, so held searches get the statuses as they are at release, not as they
    // were when the request came in.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("statuses"), statuses}}).toJson(QJsonDocument::Compact);
    for (const auto& socket : m_heldSearches)
        if (socket)
            reply(socket, 200, "application/json", body);
    m_heldSearches.clear();
}

void TSFakeSocialService::readFrom(QTcpSocket* socket)
{
    // A request may arrive in pieces, so the bytes stay here between calls. This is a reference
    // into m_buffers; answering can close the socket and remove the entry, so it must not be used
    // after answer().
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length gives 0, which means no body.
    const qsizetype length = headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". "GET / HTTP/1.1" with no headers has headerEnd 14, so
    // that request is complete at 18 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    Request request;
    request.method = requestLine.value(0);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path();
    // The query is taken still encoded so that decodeForm() does the only decoding. A repeated
    // name keeps its last value in the map.
    for (const auto& [name, value] : TSOAuth::decodeForm(target.query(QUrl::FullyEncoded)))
        request.query.insert(name, value);
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    if (headers.value("content-type").startsWith("application/x-www-form-urlencoded"))
        for (const auto& [name, value] : TSOAuth::decodeForm(QString::fromUtf8(request.body)))
            request.form.insert(name, value);
    for (const auto& [name, value] : TSOAuth::parseAuthorizationHeader(headers.value("authorization")))
        request.oauth.insert(name, value);
    answer(socket, request);
}

// Recomputes the signature from the parsed request and compares it with the one sent. The url
// comes without a query, and tokenSecret is empty while no token has been given out.
bool TSFakeSocialService::verify(const Request& request, const QString& tokenSecret, const QString& url) const
{
    if (request.oauth.value(QStringLiteral("oauth_consumer_key")) != consumerKey
        || request.oauth.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1"))
        return false;
    TSOAuth::Parameters parameters;
    for (auto it = request.oauth.begin(); it != request.oauth.end(); ++it)
        if (it.key() != QLatin1String("oauth_signature"))
            parameters.append({it.key(), it.value()});
    for (auto it = request.form.begin(); it != request.form.end(); ++it)
        parameters.append({it.key(), it.value()});
    QUrl full(url);
    QUrlQuery query;
    // The values were decoded on arrival, so they are encoded again before they become the query
    // of the URL that is signed.
    for (auto it = request.query.begin(); it != request.query.end(); ++it)
        query.addQueryItem(TSOAuth::encode(it.key()), TSOAuth::encode(it.value()));
    full.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString base = TSOAuth::signatureBaseString(request.method, full, parameters);
    return TSOAuth::signature(base, consumerSecret, tokenSecret) == request.oauth.value(QStringLiteral("oauth_signature"));
}

void TSFakeSocialService::reply(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body)
{
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status < 300 ? " OK" : " Error") + "\r\nContent-Type: " + type
                  + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->flush();
    // Qt sends what is still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
}

void TSFakeSocialService::answer(QTcpSocket* socket, const Request& incoming)
{
    Request request = incoming;
    const QString url = baseURL() + request.path;
    if (request.path == QLatin1String("/oauth/request_token")) {
        request.signatureValid = verify(request, QString(), url)
                                 && request.oauth.value(QStringLiteral("oauth_callback")) == callbackURL;
        // The request is recorded before the signal, so a slot finds it in requests(), and the
        // signal comes before the reply is written.
        m_requests.append(request);
        emit requestReceived(request.path);
        if (!request.signatureValid)
            return reply(socket, 401, "application/json", R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})");
        return reply(socket, 200, "text/plain",
                     ("oauth_token=" + requestTokenKey + "&oauth_token_secret=" + requestTokenSecret
                      + "&oauth_callback_confirmed=true").toUtf8());
    }
    if (request.path == QLatin1String("/oauth/authorize")) {
        // A browser opens this page without signing, so here the flag only tells whether the token
        // is the one given out.
        request.signatureValid = request.query.value(QStringLiteral("oauth_token")) == requestTokenKey;
        m_requests.append(request);
        emit requestReceived(request.path);
        const QString target = denyAuthorisation ? callbackURL + QStringLiteral("?denied=") + requestTokenKey
                                                 : callbackURL + QStringLiteral("?oauth_token=") + requestTokenKey
                                                       + QStringLiteral("&oauth_verifier=") + verifier;
        const QByteArray page = ("<html><body><p>Authorise Tivora Scoreboard?</p><script>window.location.href = '"
                                 + target + "';</script></body></html>").toUtf8();
        return reply(socket, 200, "text/html", page);
    }
    if (request.path == QLatin1String("/oauth/access_token")) {
        // This step is signed with the request token's secret and must also bring back the
        // verifier from the authorisation redirect.
        request.signatureValid = verify(request, requestTokenSecret, url)
                                 && request.oauth.value(QStringLiteral("oauth_token")) == requestTokenKey
                                 && request.oauth.value(QStringLiteral("oauth_verifier")) == verifier;
        m_requests.append(request);
        emit requestReceived(request.path);
        if (!request.signatureValid)
            return reply(socket, 401, "text/plain", "Invalid request token");
        QString body = QStringLiteral("oauth_token=") + accessTokenKey + QStringLiteral("&oauth_token_secret=") + accessTokenSecret
                       + QStringLiteral("&user_id=42");
        if (includeScreenName)
            body += QStringLiteral("&screen_name=") + screenName;
        return reply(socket, 200, "text/plain", body.toUtf8());
    }
    // Every path not handled above needs the access token, so an unknown path with a bad signature
    // gets 401 and only a well signed one reaches the 404.
    const bool signedWithAccess = request.oauth.value(QStringLiteral("oauth_token")) == accessTokenKey;
    request.signatureValid = signedWithAccess && verify(request, accessTokenSecret, url);
    m_requests.append(request);
    emit requestReceived(request.path);
    if (!request.signatureValid)
        return reply(socket, 401, "application/json", R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})");
    if (request.path == QLatin1String("/1.1/search/tweets.json")) {
        if (holdSearches) {
            // Nothing is written yet, so the client keeps waiting until releaseSearches(). The
            // request is already recorded and announced.
            m_heldSearches.append(socket);
            return;
        }
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("statuses"), statuses}}).toJson(QJsonDocument::Compact);
        return reply(socket, 200, "application/json", body);
    }
    if (request.path == QLatin1String("/1.1/statuses/filter.json")) {
        if (streamStatus != 200)
            return reply(socket, streamStatus, "application/json", R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})");
        // No length and no closing chunk are sent, so the response stays open for sendOnStreams().
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        m_streams.append(socket);
        for (const QByteArray& chunk : streamChunks)
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        socket->flush();
        return;
    }
    reply(socket, 404, "text/plain", "not found");
}

#include "moc_TSFakeSocialService.cpp"
