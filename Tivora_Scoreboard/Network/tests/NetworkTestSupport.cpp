/*
 * Gives the network tests a small blocking HTTP client, digest credentials and a way to set the
 * API token in the keychain. httpGet builds the request text and hands it to rawExchange, which
 * opens a fresh socket, pumps the event loop while it waits, and parses one answer into a
 * RawResponse. Because events keep running, a server living in the test's own thread can answer
 * during the call. A failed exchange shows as status 0 rather than as an error.
 */
#include "NetworkTestSupport.h"

#include <QCryptographicHash>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "TSAPIToken.h"
#include "TSKeychain.h"
#include "TSPrivateKeychain.h"
#include "TSTestSupport.h"

namespace {
} // namespace


bool setKeychainToken(const std::optional<QString>& token)
{
    const QString service = TSAPITokenStore::keychainService();
    const QString account = TSAPITokenStore::keychainAccount();
    auto status = waitForKeychain([&](TSKeychain::Completion done) {
        if (token)
            TSKeychain::writePassword(service, account, *token, nullptr, done);
        else
            TSKeychain::deletePassword(service, account, nullptr, done);
    });
    // Removing a token that is not there counts as success, since the wanted state is reached;
    // NotFound while writing is still a failure.
    return status && (*status == TSKeychain::Status::Ok || (!token && *status == TSKeychain::Status::NotFound));
}

// The first matching field wins. A missing field and an empty one both return an empty array.
QByteArray RawResponse::header(const QByteArray& name) const
{
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

RawResponse rawExchange(quint16 port, const QByteArray& bytes, int timeoutMs, bool tls, const QString& host)
{
    RawResponse response;
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto* ssl = new QSslSocket;
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.reset(ssl);
        ssl->connectToHostEncrypted(host, port);
        // UnconnectedState ends the wait early when the connection or handshake fails; the second
        // isEncrypted() check then tells that apart from success.
        if (!TSTestSupport::waitUntil([&] { return ssl->isEncrypted() || ssl->state() == QAbstractSocket::UnconnectedState; }, timeoutMs) || !ssl->isEncrypted())
            return response;
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, port);
        if (!TSTestSupport::waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs))
            return response;
    }
    socket->write(bytes);
    QByteArray data;
    QElapsedTimer timer;
    // The clock starts after connecting, so connecting and answering each get up to timeoutMs.
    timer.start();
    qint64 headerEnd = -1;
    qint64 length = -1;
    while (timer.elapsed() < timeoutMs) {
        TSTestSupport::processEventsFor(5);
        data += socket->readAll();
        if (headerEnd < 0) {
            headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. "HTTP/1.1
                // 204 No Content" gives 204 from its second word.
                const QList<QByteArray> lines = data.left(headerEnd).split('\n');
                const QList<QByteArray> status = lines.first().trimmed().split(' ');
                response.status = status.size() > 1 ? status.at(1).toInt() : 0;
                for (int i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines.at(i).indexOf(':');
                    if (colon > 0)
                        response.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
                }
                // Without a Content-Length the answer counts as complete at the blank line, and
                // body stays empty.
                length = response.header("Content-Length").isEmpty() ? 0 : response.header("Content-Length").toLongLong();
            }
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd 40 and length 5, the answer is
        // complete at 49 bytes and the body starts at 44.
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + length) {
            response.body = data.mid(headerEnd + 4, length);
            break;
        }
        // Checked after completeness, so closed is not set here for an answer that arrived whole
        // before the server hung up.
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            response.closed = true;
            break;
        }
    }
    if (response.status == 0 && socket->state() == QAbstractSocket::UnconnectedState)
        response.closed = true;
    return response;
}

// Header lines are passed without their line ending, which is added here.
RawResponse httpGet(quint16 port, const QByteArray& target, const QList<QByteArray>& headerLines,
                    const QByteArray& method, bool tls)
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const QByteArray& line : headerLines)
        request += line + "\r\n";
    request += "\r\n";
    return rawExchange(port, request, 5000, tls);
}

namespace {

QByteArray md5Hex(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex(); }

// Finds quoted values only. In nonce="ab12" the match is at 0, start is 0 + 5 + 2 = 7, the closing
// quote is at 11, and four characters are returned.
QByteArray challengeValue(const QByteArray& challenge, const QByteArray& name)
{
    const qsizetype at = challenge.indexOf(name + "=\"");
    if (at < 0)
        return {};
    const qsizetype start = at + name.size() + 2;
    return challenge.mid(start, challenge.indexOf('"', start) - start);
}

} // namespace

// Always answers with MD5 and qop=auth, whatever the challenge offers. method and uri must equal
// those of the request sent, as both are hashed. The fixed cnonce makes equal inputs give an equal
// line.
QByteArray digestAuthorization(const QByteArray& challenge, const QByteArray& user, const QByteArray& password,
                               const QByteArray& method, const QByteArray& uri, const QByteArray& nc)
{
    const QByteArray realm = challengeValue(challenge, "realm");
    const QByteArray nonce = challengeValue(challenge, "nonce");
    const QByteArray cnonce = "0a4f113b";
    const QByteArray ha1 = md5Hex(user + ':' + realm + ':' + password);
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    const QByteArray response = md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
    return "Authorization: Digest username=\"" + user + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" + uri +
           "\", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response + "\"";
}

// Returns the first IPv4 address found on an interface that is up and not loopback; IPv6 addresses
// are passed over.
std::optional<QString> otherLocalAddress()
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp) || (interface.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return entry.ip().toString();
    }
    return std::nullopt;
}
