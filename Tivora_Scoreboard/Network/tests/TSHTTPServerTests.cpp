#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QHostInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "NetworkTestSupport.h"
#include "TSHTTPServer.h"
#include "TSOpenFiles.h"
#include "TSTestSupport.h"

namespace {

class HTTPServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TSTestSupport::writeFile(folder.filePath("site/index.html"), "<p>index</p>");
        TSTestSupport::writeFile(folder.filePath("site/sub/page.txt"), "page");
        TSTestSupport::writeFile(folder.filePath("secret.txt"), "secret");
        server.addRoute("GET", "/hello", [](const TSHTTPRequest& request) {
            TSHTTPResponse response;
            response.body = "hello " + request.query;
            return response;
        });
        server.addRoute("POST", "/echo", [](const TSHTTPRequest& request) {
            TSHTTPResponse response;
            response.body = request.body;
            return response;
        });
        server.serveFolder("/", folder.filePath("site"));
        TSHTTPServer::Limits limits;
        limits.maxHeaderBytes = 2048;
        limits.maxBodyBytes = 1024;
        limits.idleTimeoutMs = 400;
        server.setLimits(limits);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    }

    QTemporaryDir folder;
    TSHTTPServer server;
    quint16 port = 0;
};

TEST_F(HTTPServerTest, RoutesFilesAndNotFound)
{
    struct Case {
        QByteArray target;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"/hello?x=1", 200, "hello x=1"},
        {"/", 200, "<p>index</p>"},
        {"/sub/page.txt", 200, "page"},
        {"/sub/", 404, ""},
        {"/missing", 404, ""},
        {"/../secret.txt", 404, ""},
        {"/sub/%2e%2e/%2e%2e/secret.txt", 404, ""},
        {"/sub/..%2f..%2fsecret.txt", 404, ""},
    };
    for (const Case& c : cases) {
        const RawResponse response = httpGet(port, c.target);
        EXPECT_EQ(response.status, c.status) << c.target.constData();
        EXPECT_EQ(response.body, c.body) << c.target.constData();
    }
    // A link out of the folder is not followed.
    ASSERT_TRUE(QFile::link(folder.filePath("secret.txt"), folder.filePath("site/link.txt")));
    EXPECT_EQ(httpGet(port, "/link.txt").status, 404);
}

TEST_F(HTTPServerTest, FilesChangedOnDiskAreServedNew)
{
    const QString page = folder.filePath("site/sub/page.txt");
    auto get = [&](const QByteArray& target) { return httpGet(port, target); };
    EXPECT_EQ(get("/sub/page.txt").body, "page");
    EXPECT_EQ(get("/sub/page.txt").body, "page");
    EXPECT_EQ(get("/sub/page.txt").header("Content-Type"), "text/plain");

    // Rewritten in place with the same size, at once.
    TSTestSupport::writeFile(page, "PAGE");
    EXPECT_EQ(get("/sub/page.txt").body, "PAGE");
    // Replaced through a rename, as atomic saves do.
    TSTestSupport::writeFile(folder.filePath("site/sub/page.tmp"), "new page");
    ASSERT_EQ(::rename(QFile::encodeName(folder.filePath("site/sub/page.tmp")).constData(), QFile::encodeName(page).constData()), 0);
    EXPECT_EQ(get("/sub/page.txt").body, "new page");
    // The index of a folder.
    EXPECT_EQ(get("/").body, "<p>index</p>");
    TSTestSupport::writeFile(folder.filePath("site/index.html"), "<p>changed</p>");
    EXPECT_EQ(get("/").body, "<p>changed</p>");
    // Gone, then back under the same name; then renamed to another type.
    ASSERT_TRUE(QFile::remove(page));
    EXPECT_EQ(get("/sub/page.txt").status, 404);
    TSTestSupport::writeFile(page, "<html><body>page</body></html>");
    EXPECT_EQ(get("/sub/page.txt").body, "<html><body>page</body></html>");
    EXPECT_EQ(get("/sub/page.txt").header("Content-Type"), "text/plain");
    ASSERT_TRUE(QFile::remove(page));
    TSTestSupport::writeFile(folder.filePath("site/sub/page.css"), "p {}");
    EXPECT_EQ(get("/sub/page.css").header("Content-Type"), "text/css");
    ASSERT_TRUE(QFile::rename(folder.filePath("site/sub/page.css"), folder.filePath("site/sub/page.html")));
    EXPECT_EQ(get("/sub/page.css").status, 404);
    EXPECT_EQ(get("/sub/page.html").header("Content-Type"), "text/html");
}

TEST_F(HTTPServerTest, KeptFilesStayInsideTheFolderWhenLinksChange)
{
    // A link inside the folder is served, and refused once it leads out.
    TSTestSupport::writeFile(folder.filePath("site/sub/inside.txt"), "inside");
    const QString link = folder.filePath("site/link.txt");
    ASSERT_TRUE(QFile::link(folder.filePath("site/sub/inside.txt"), link));
    EXPECT_EQ(httpGet(port, "/link.txt").body, "inside");
    EXPECT_EQ(httpGet(port, "/link.txt").body, "inside");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(folder.filePath("secret.txt"), link));
    EXPECT_EQ(httpGet(port, "/link.txt").status, 404);

    // A folder on the way replaced by a link to a folder outside.
    EXPECT_EQ(httpGet(port, "/sub/page.txt").body, "page");
    TSTestSupport::writeFile(folder.filePath("outside/page.txt"), "outside");
    ASSERT_TRUE(QDir(folder.filePath("site/sub")).removeRecursively());
    ASSERT_TRUE(QFile::link(folder.filePath("outside"), folder.filePath("site/sub")));
    EXPECT_EQ(httpGet(port, "/sub/page.txt").status, 404);

    // The served folder itself moved away and another put in its place.
    EXPECT_EQ(httpGet(port, "/").body, "<p>index</p>");
    ASSERT_TRUE(QDir().rename(folder.filePath("site"), folder.filePath("old-site")));
    EXPECT_EQ(httpGet(port, "/").status, 404);
    TSTestSupport::writeFile(folder.filePath("site/index.html"), "<p>other</p>");
    EXPECT_EQ(httpGet(port, "/").body, "<p>other</p>");
}

TEST_F(HTTPServerTest, KeepAliveAnswersPipelinedRequestsInOrder)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("GET /hello?a HTTP/1.1\r\nHost: x\r\n\r\n"
                 "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
                 "GET /hello?b HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray data;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        data += socket.readAll();
        return data.count("HTTP/1.1 200 OK") == 3 && data.endsWith("hello b");
    }));
    EXPECT_LT(data.indexOf("hello a"), data.indexOf("\r\n\r\nabc"));
    EXPECT_EQ(data.count("Connection: keep-alive"), 3);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(HTTPServerTest, AnswersLargerThanTheSocketTakesArriveWholeAndInOrder)
{
    // More than the kernel takes at once: the rest of the first answer, and
    // the answers after it, wait in the socket's buffer.
    QByteArray big(8 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('a' + (i * 7 + i / 4096) % 26);
    server.addRoute("GET", "/big", [big](const TSHTTPRequest&) {
        TSHTTPResponse response;
        response.body = big;
        return response;
    });
    TSHTTPServer::Limits limits = server.limits();
    limits.idleTimeoutMs = 30000; // a slow reader under load is no idle client
    server.setLimits(limits);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("GET /big HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /hello?after HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray data;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(big.size())
        + "\r\nConnection: keep-alive\r\n\r\n";
    const QByteArray expected = head + big + "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: keep-alive\r\n\r\nhello after"
        + head + big;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        data += socket.readAll();
        return data.size() >= expected.size();
    }, 20000));
    EXPECT_TRUE(data == expected) << "received " << data.size() << " bytes";
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(HTTPServerTest, BadRequestsAreRefusedAndOthersStillServed)
{
    const RawResponse garbage = rawExchange(port, QByteArray("\x01\x02\xff garbage\r\n\r\n", 15));
    EXPECT_EQ(garbage.status, 400);

    const RawResponse bigHeader =
        rawExchange(port, "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(4096, 'a') + "\r\n\r\n");
    EXPECT_EQ(bigHeader.status, 400);

    const RawResponse bigBody =
        rawExchange(port, "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + QByteArray(100, 'b'));
    EXPECT_EQ(bigBody.status, 413);

    const RawResponse chunked = rawExchange(
        port, "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + QByteArray(2048, 'c') +
                  "\r\n0\r\n\r\n");
    EXPECT_EQ(chunked.status, 413);

    // A client that never finishes its request is cut off.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(slow.waitForConnected(2000));
    slow.write("GET / HTTP/1.1\r\nHo");
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 3000));

    EXPECT_EQ(httpGet(port, "/hello").status, 200);
}

TEST_F(HTTPServerTest, HandlersComeFirstAndStopClosesEverything)
{
    server.prependHandler([](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        if (request.path.startsWith("/api"))
            return TSHTTPResponse::withStatus(204);
        return std::nullopt;
    });
    EXPECT_EQ(httpGet(port, "/api/x").status, 204);
    EXPECT_EQ(httpGet(port, "/hello").status, 200);

    QTcpSocket open;
    open.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(open.waitForConnected(2000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 1; }));
    bool closed = false;
    QObject::connect(&server, &TSHTTPServer::listeningSocketClosed, [&] { closed = true; });
    server.stop();
    EXPECT_FALSE(server.isListening());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return closed && open.state() == QAbstractSocket::UnconnectedState; }));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(refused.waitForConnected(500));
}

} // namespace

using TSTestSupport::residentBytes;

// Twenty clients pipeline 20,000 requests each and never read the answers
// (4 KB each, 80 MB per client if all were queued): the server holds them
// back, its memory stays bounded, another client is answered meanwhile, and
// the stuck connections are closed after the stall time. Before a stall can
// start the server answers what the kernel and its own queue take (about
// 5 MB a connection), which a loaded machine under ThreadSanitizer takes
// seconds to do: the test waits for each event, not for a time.
TEST(HTTPServerBackPressure, ClientsThatNeverReadAreHeldBackWhileOthersAreAnswered)
{
    // Long enough for any machine; only a server that never gets there
    // runs into it.
    constexpr int Eventually = 300000;
    TSHTTPServer server;
    server.addRoute("GET", "/big", [](const TSHTTPRequest&) {
        TSHTTPResponse response;
        response.body = QByteArray(4096, 'x');
        return response;
    });
    server.addRoute("GET", "/hello", [](const TSHTTPRequest&) {
        TSHTTPResponse response;
        response.body = "hello";
        return response;
    });
    TSHTTPServer::Limits limits;
    limits.idleTimeoutMs = 60000;
    limits.stalledTimeoutMs = 3000;
    server.setLimits(limits);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();

    QByteArray requests;
    for (int i = 0; i < 20000; ++i)
        requests += "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    const size_t idle = residentBytes();

    constexpr int Clients = 20;
    std::vector<int> sockets;
    for (int i = 0; i < Clients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        sockets.push_back(fd);
    }
    // The clients write as fast as the kernel takes it and never read.
    std::atomic<bool> stop{false};
    std::atomic<qint64> sent{0};
    std::thread writer([&] {
        std::vector<qsizetype> offsets(sockets.size(), 0);
        while (!stop) {
            bool all = true;
            for (size_t i = 0; i < sockets.size(); ++i) {
                if (offsets[i] < 0 || offsets[i] >= requests.size())
                    continue;
                all = false;
                const ssize_t n = ::send(sockets[i], requests.constData() + offsets[i],
                                         size_t(requests.size() - offsets[i]), MSG_NOSIGNAL);
                if (n > 0) {
                    offsets[i] += n;
                    sent += n;
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    offsets[i] = -1; // closed by the server
                }
            }
            if (all)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    size_t peak = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000) {
        TSTestSupport::processEventsFor(20);
        peak = std::max(peak, residentBytes());
    }
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == Clients; }, Eventually));
    // The clients did pipeline: more than the server reads while its queue
    // has room.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return sent.load() > qint64(Clients) * 64 * 1024; }, Eventually))
        << sent.load() << " bytes sent";
    // Answered in its turn among the others, long before any of them could
    // be closed for not reading.
    const RawResponse other = rawExchange(port, "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                          Eventually);
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body, "hello");
    EXPECT_GE(server.connectionCount(), Clients) << "the other client was answered only after the stuck ones left";
    peak = std::max(peak, residentBytes());
#if !defined(__SANITIZE_THREAD__) // its shadow memory grows with every byte touched
    EXPECT_LT(peak, idle + 64 * 1024 * 1024) << "resident memory grew by " << (peak - idle) / 1024 << " KB";
#endif

    // Stuck past the stall time: closed.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, Eventually));
    stop = true;
    writer.join();
    for (int fd : sockets)
        ::close(fd);
}

// Digest authentication on the server: only where required, only with the
// right password and a fresh nonce; an expired nonce is answered as stale.
TEST(HTTPServerDigest, RequiredPathsNeedFreshValidCredentials)
{
    TSHTTPServer server;
    server.addRoute("GET", "/open", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.addRoute("GET", "/closed", [](const TSHTTPRequest& request) {
        TSHTTPResponse response;
        response.body = request.authenticatedUser.toUtf8();
        return response;
    });
    server.setDigestAuthentication({QStringLiteral("Test realm"),
                                    [](const TSHTTPRequest& request) { return request.path == QLatin1String("/closed"); },
                                    [](const QString& user) -> std::optional<QString> {
                                        return user == QLatin1String("ann") ? std::optional(QStringLiteral("pw")) : std::nullopt;
                                    },
                                    300});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    EXPECT_EQ(httpGet(port, "/open").status, 200);
    const RawResponse challenge = httpGet(port, "/closed");
    ASSERT_EQ(challenge.status, 401);
    const QByteArray field = challenge.header("WWW-Authenticate");
    EXPECT_TRUE(field.contains("realm=\"Test realm\"")) << field.constData();
    const RawResponse passed = httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000001")});
    EXPECT_EQ(passed.status, 200);
    EXPECT_EQ(passed.body, "ann");
    EXPECT_EQ(httpGet(port, "/closed", {"Authorization: Basic YW5uOnB3"}).status, 401) << "never basic";
    EXPECT_EQ(httpGet(port, "/closed", {"Authorization: Digest username=\"ann\", nonce=\"x\""}).status, 401);
    TSTestSupport::processEventsFor(400);
    const RawResponse stale = httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000002")});
    EXPECT_EQ(stale.status, 401);
    EXPECT_TRUE(stale.header("WWW-Authenticate").contains("stale=true"));
    server.clearDigestAuthentication();
    EXPECT_EQ(httpGet(port, "/closed").status, 200);
}

// Challenges cost the server nothing to keep: a flood of unauthenticated
// requests does not log out a client whose nonce is in use, and a nonce past
// its lifetime is answered as stale (the browser retries without asking).
TEST(HTTPServerDigest, ChallengeFloodKeepsNoncesInUseAndExpiredOnesAreStale)
{
    TSHTTPServer server;
    server.addRoute("GET", "/closed", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.setDigestAuthentication({QStringLiteral("Flood"), [](const TSHTTPRequest&) { return true; },
                                    [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); },
                                    2000});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const QByteArray field = httpGet(port, "/closed").header("WWW-Authenticate");
    ASSERT_EQ(httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000001")}).status, 200);

    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(flood.waitForConnected(5000));
    constexpr int Challenges = 1100;
    for (int i = 0; i < Challenges; ++i)
        flood.write("GET /closed HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answers;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        answers += flood.readAll();
        return answers.count("HTTP/1.1 401") == Challenges;
    }, 20000)) << answers.count("HTTP/1.1 401");

    EXPECT_EQ(httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000002")}).status, 200);
    EXPECT_EQ(httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000002")}).status, 401)
        << "a count used once is refused";
    // A forged nonce (changed issue time) is refused without stale.
    QByteArray forged = field;
    const qsizetype at = forged.indexOf("nonce=\"") + 7;
    forged[at + 11] = forged[at + 11] == '0' ? '1' : '0';
    const RawResponse refused = httpGet(port, "/closed", {digestAuthorization(forged, "ann", "pw", "GET", "/closed", "00000003")});
    EXPECT_EQ(refused.status, 401);
    EXPECT_FALSE(refused.header("WWW-Authenticate").contains("stale=true"));

    TSTestSupport::processEventsFor(2200);
    const RawResponse stale = httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", "00000003")});
    EXPECT_EQ(stale.status, 401);
    EXPECT_TRUE(stale.header("WWW-Authenticate").contains("stale=true"));
    // A wrong password on an expired nonce learns nothing about staleness.
    const RawResponse wrong = httpGet(port, "/closed", {digestAuthorization(field, "ann", "no", "GET", "/closed", "00000004")});
    EXPECT_FALSE(wrong.header("WWW-Authenticate").contains("stale=true"));
    const QByteArray fresh = stale.header("WWW-Authenticate");
    EXPECT_EQ(httpGet(port, "/closed", {digestAuthorization(fresh, "ann", "pw", "GET", "/closed", "00000001")}).status, 200);
}

namespace {

// Keeps places for clients whose token a handler checked ("t0ken"), as
// the API does; a wrong token gets 401.
void keepPlacesForTokenClients(TSHTTPServer& server)
{
    server.setKeepsPlacesForLoggedInClients([] { return true; });
    server.prependHandler([](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        if (request.header("Authorization") != QByteArray("Bearer t0ken"))
            return TSHTTPResponse::withStatus(401);
        request.authenticatedUser = QStringLiteral("token");
        return TSHTTPResponse();
    });
}

// A socket to 127.0.0.1:port from another loopback address (all of
// 127.0.0.0/8 is this computer), or -1.
int connectFrom(const char* source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What came on a socket of connectFrom() within timeoutMs, up to the end of
// an answer's header.
QByteArray readHeaderOn(int fd, int timeoutMs)
{
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (timer.elapsed() < timeoutMs && !answer.contains("\r\n\r\n")) {
        TSTestSupport::processEventsFor(5);
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n > 0)
            answer.append(buffer, qsizetype(n));
    }
    return answer;
}

// One request on a socket of connectFrom(); the status line's code, 0 when
// the server closed or said nothing within timeoutMs.
int exchangeOn(int fd, const QByteArray& request, int timeoutMs = 3000)
{
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return 0;
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (timer.elapsed() < timeoutMs && !answer.contains("\r\n\r\n")) {
        TSTestSupport::processEventsFor(5);
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n > 0)
            answer.append(buffer, qsizetype(n));
    }
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

} // namespace

// A server that answers this computer only: Host fields that name anything
// else get 421; a state-changing request from another site's page 403, and
// neither reaches a handler. Clients that send neither field still work.
TEST(HTTPServerOrigins, OnlyThisComputersNamesAndItsOwnPagesAreAnswered)
{
    TSHTTPServer server;
    int changes = 0;
    server.addRoute("POST", "/change", [&](const TSHTTPRequest&) {
        ++changes;
        return TSHTTPResponse();
    });
    server.addRoute("GET", "/read", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.setAnswersThisComputerOnly(true);
    server.setExtraHostNames({QStringLiteral("Scoreboard.local.")});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray port = QByteArray::number(server.serverPort());
    const QByteArray self = "http://127.0.0.1:" + port;
    const QByteArray hostName = QHostInfo::localHostName().toUtf8();
    const struct {
        const char* method;
        QByteArray host;   // empty: no Host field
        QByteArray origin; // empty: none
        QByteArray referer;
        int status;
    } cases[] = {
        {"POST", "127.0.0.1:" + port, self, "", 200},
        {"POST", "127.0.0.1:" + port, "", "", 200},                      // curl and other programs
        {"POST", "", "", "", 200},                                       // HTTP/1.0 without Host
        {"POST", "localhost:" + port, "http://localhost:" + port, "", 200},
        {"POST", "[::1]:" + port, "http://[::1]:" + port, "", 200},
        {"POST", "127.0.0.2:" + port, self, "", 200},
        {"POST", "127.0.0.1", self, "", 200},                            // no port
        {"POST", "scoreboard.local:" + port, "http://SCOREBOARD.local:" + port, "", 200},
        {"POST", hostName + ':' + port, "http://" + hostName + ':' + port, "", 200},
        {"POST", "127.0.0.1:" + port, "", self + "/html/basketball", 200}, // Referer of our page
        {"POST", "rebind.example:" + port, "http://rebind.example:" + port, "", 421},
        {"GET", "rebind.example:" + port, "", "", 421},
        {"POST", "127.0.0.1:1", self, "", 421},                          // another port
        {"POST", "127.0.0.1:" + port + ":1", self, "", 421},
        {"POST", "[::1", "", "", 421},
        {"POST", "127.0.0.1:" + port, "http://evil.example", "", 403},
        {"POST", "127.0.0.1:" + port, "null", "", 403},
        {"POST", "127.0.0.1:" + port, "https://127.0.0.1:" + port, "", 403}, // another scheme
        {"POST", "127.0.0.1:" + port, "http://127.0.0.1:1", "", 403},
        {"POST", "127.0.0.1:" + port, "", "http://evil.example/page", 403},
        {"POST", "127.0.0.1:" + port, self, "http://evil.example/page", 200}, // Origin decides
        {"GET", "127.0.0.1:" + port, "http://evil.example", "", 200},     // reading changes nothing
    };
    for (const auto& c : cases) {
        const bool change = QByteArray(c.method) == "POST";
        QByteArray request = QByteArray(c.method) + (change ? " /change" : " /read") +
                             (c.host.isEmpty() ? " HTTP/1.0\r\n" : " HTTP/1.1\r\nHost: " + c.host + "\r\n");
        if (!c.origin.isEmpty())
            request += "Origin: " + c.origin + "\r\n";
        if (!c.referer.isEmpty())
            request += "Referer: " + c.referer + "\r\n";
        request += "Connection: close\r\nContent-Length: 0\r\n\r\n";
        const int before = changes;
        EXPECT_EQ(rawExchange(server.serverPort(), request).status, c.status) << request.constData();
        EXPECT_EQ(changes - before, change && c.status == 200 ? 1 : 0) << request.constData();
    }
    EXPECT_EQ(rawExchange(server.serverPort(), "GET /read HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: rebind.example\r\n"
                                               "Connection: close\r\n\r\n").status,
              400) << "two Host fields";
}

// Counts of one nonce arrive in any order (a browser's parallel requests);
// each is taken once, and one older than the window is refused.
TEST(HTTPServerDigest, NonceCountsAreTakenOnceInAnyOrder)
{
    TSHTTPServer server;
    server.addRoute("GET", "/closed", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.setDigestAuthentication({QStringLiteral("Order"), [](const TSHTTPRequest&) { return true; },
                                    [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const QByteArray field = httpGet(port, "/closed").header("WWW-Authenticate");
    auto status = [&](int count) {
        const QByteArray nc = QByteArray::number(count, 16).rightJustified(8, '0');
        return httpGet(port, "/closed", {digestAuthorization(field, "ann", "pw", "GET", "/closed", nc)}).status;
    };
    const struct { int count; int status; } steps[] = {
        {3, 200}, {1, 200}, {2, 200}, {6, 200}, {5, 200}, {4, 200}, {3, 401}, {6, 401}, {0, 401},
        {300, 200}, {173, 200}, {172, 401}, {299, 200}, {299, 401},
    };
    for (const auto& step : steps)
        EXPECT_EQ(status(step.count), step.status) << "count " << step.count;
}

// One client address holds at most its share of the connections. Its
// further ones are held unread and served in their order as its places
// free; past the held share, and once held too long, a connection is
// answered once with 503 and Retry-After and closed. Another address is
// served meanwhile.
TEST(HTTPServerLimits, ConnectionsPastAClientsShareAreHeldThenServedOrAnsweredOnce)
{
    TSHTTPServer server;
    server.addRoute("GET", "/hello", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    TSHTTPServer::Limits limits;
    limits.maxConnections = 40;
    limits.maxConnectionsPerAddress = 8;
    limits.maxHeldConnectionsPerAddress = 4;
    limits.heldTimeoutMs = 60000;
    limits.retryAfterSeconds = 7;
    server.setLimits(limits);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const QByteArray hello = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<int> served;
    for (int i = 0; i < 8; ++i) {
        served.push_back(connectFrom("127.0.0.1", port));
        ASSERT_GE(served.back(), 0);
    }
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 8; }, 5000)) << server.connectionCount();
    // Four more are held with their requests unread.
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(connectFrom("127.0.0.1", port));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(::send(held.back(), hello.constData(), size_t(hello.size()), MSG_NOSIGNAL), hello.size());
    }
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.heldConnectionCount() == 4; }, 5000)) << server.heldConnectionCount();
    EXPECT_EQ(readHeaderOn(held.front(), 200), QByteArray()) << "held, not answered";
    EXPECT_EQ(server.connectionCount(), 8);
    // Past the held share: one answer, then closed.
    const int over = connectFrom("127.0.0.1", port);
    ASSERT_GE(over, 0);
    const QByteArray refusal = readHeaderOn(over, 5000);
    EXPECT_TRUE(refusal.startsWith("HTTP/1.1 503 ")) << refusal.constData();
    EXPECT_TRUE(refusal.contains("\r\nRetry-After: 7\r\n")) << refusal.constData();
    char byte = 0;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const ssize_t n = ::recv(over, &byte, 1, 0);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        },
        5000))
        << "closed";
    ::close(over);
    // Another address is served.
    const int other = connectFrom("127.0.0.2", port);
    ASSERT_GE(other, 0) << "127.0.0.2 is this computer too";
    EXPECT_EQ(exchangeOn(other, hello), 200);
    ::close(other);
    // A place frees: the oldest held connection is served, its request answered.
    ::close(served.back());
    served.pop_back();
    const QByteArray first = readHeaderOn(held.front(), 5000);
    EXPECT_TRUE(first.startsWith("HTTP/1.1 200 ")) << first.constData();
    EXPECT_EQ(server.heldConnectionCount(), 3);
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_EQ(readHeaderOn(held[i], 50), QByteArray()) << "still held " << i;
    // Stopping listening answers the held ones once; the served keep going.
    server.stopListening();
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_TRUE(readHeaderOn(held[i], 5000).startsWith("HTTP/1.1 503 ")) << i;
    EXPECT_EQ(server.heldConnectionCount(), 0);
    EXPECT_EQ(exchangeOn(held.front(), hello), 200);
    for (int fd : served)
        ::close(fd);
    for (int fd : held)
        ::close(fd);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 5000));
}

// A held connection waits at most heldTimeoutMs, then gets its one 503.
TEST(HTTPServerLimits, AConnectionHeldTooLongIsAnsweredOnce)
{
    TSHTTPServer server;
    server.addRoute("GET", "/hello", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    TSHTTPServer::Limits limits;
    limits.maxConnectionsPerAddress = 1;
    limits.heldTimeoutMs = 300;
    server.setLimits(limits);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int served = connectFrom("127.0.0.1", server.serverPort());
    const int held = connectFrom("127.0.0.1", server.serverPort());
    ASSERT_GE(served, 0);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.heldConnectionCount() == 1; }, 5000));
    const QByteArray answer = readHeaderOn(held, 10000);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.constData();
    EXPECT_TRUE(answer.contains("\r\nRetry-After: 5\r\n")) << answer.constData();
    EXPECT_EQ(server.heldConnectionCount(), 0);
    EXPECT_EQ(exchangeOn(served, "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n"), 200);
    ::close(served);
    ::close(held);
}

// A held connection whose client goes away frees its place in the queue
// before its time is up.
TEST(HTTPServerLimits, AHeldConnectionWhoseClientLeftIsDropped)
{
    TSHTTPServer server;
    TSHTTPServer::Limits limits;
    limits.maxConnectionsPerAddress = 1;
    limits.maxHeldConnectionsPerAddress = 1;
    limits.heldTimeoutMs = 600000;
    server.setLimits(limits);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int served = connectFrom("127.0.0.1", server.serverPort());
    const int left = connectFrom("127.0.0.1", server.serverPort());
    ASSERT_GE(served, 0);
    ASSERT_GE(left, 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.heldConnectionCount() == 1; }, 5000));
    ::close(left);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.heldConnectionCount() == 0; }, 10000));
    const int next = connectFrom("127.0.0.1", server.serverPort());
    ASSERT_GE(next, 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.heldConnectionCount() == 1; }, 5000)) << "its place is free";
    ::close(next);
    ::close(served);
}

TEST(HTTPServerLimits, ClientsAreCountedByIPv4AddressOrIPv6Network)
{
    const struct {
        const char* address;
        const char* client;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:10.0.0.5", "10.0.0.5"},
        {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:9", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"fe80::1%lo", "fe80::/64"},
        {"::1", "::/64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSHTTPServer::clientKey(QHostAddress(QString::fromLatin1(c.address))), QString::fromLatin1(c.client))
            << c.address;
}

// 17 addresses of 32 connections each fill more than every place: a client
// that logged in before still finds one, a new client waits.
TEST(HTTPServerLimits, PlacesAreKeptForClientsThatLoggedIn)
{
    TSHTTPServer server;
    server.addRoute("GET", "/hello", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.setDigestAuthentication({QStringLiteral("Kept"), [](const TSHTTPRequest&) { return true; },
                                    [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const TSHTTPServer::Limits limits = server.limits();
    ASSERT_EQ(limits.maxConnections, 512);
    ASSERT_EQ(limits.maxConnectionsPerAddress, 32);
    // The tablet logs in.
    int tablet = connectFrom("127.0.0.200", port);
    ASSERT_GE(tablet, 0);
    const QByteArray challenge = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(tablet, challenge.constData(), size_t(challenge.size()), MSG_NOSIGNAL);
    const QByteArray refused = readHeaderOn(tablet, 5000);
    ASSERT_TRUE(refused.startsWith("HTTP/1.1 401 ")) << refused.constData();
    const qsizetype at = refused.indexOf("WWW-Authenticate: ");
    ASSERT_GE(at, 0);
    const QByteArray field = refused.mid(at + 18, refused.indexOf("\r\n", at) - at - 18);
    auto loggedInRequest = [&](int count) {
        const QByteArray nc = QByteArray::number(count, 16).rightJustified(8, '0');
        return "GET /hello HTTP/1.1\r\nHost: x\r\n" + digestAuthorization(field, "ann", "pw", "GET", "/hello", nc) + "\r\n\r\n";
    };
    ASSERT_EQ(exchangeOn(tablet, loggedInRequest(1)), 200);
    ::close(tablet);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 5000));

    std::vector<int> crowd;
    for (int address = 1; address <= 17; ++address) {
        const QByteArray source = "127.0.0." + QByteArray::number(address);
        for (int i = 0; i < 32; ++i) {
            crowd.push_back(connectFrom(source.constData(), port));
            ASSERT_GE(crowd.back(), 0) << source.constData() << ' ' << i;
        }
    }
    const int kept = std::min(limits.placesKeptForLoggedInClients, limits.maxConnections / 4);
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return server.connectionCount() + server.heldConnectionCount() == 17 * 32; }, 20000))
        << server.connectionCount() << " + " << server.heldConnectionCount();
    EXPECT_EQ(server.connectionCount(), limits.maxConnections - kept);
    // A new client waits; the one that logged in is served.
    const int stranger = connectFrom("127.0.0.201", port);
    ASSERT_GE(stranger, 0);
    ::send(stranger, challenge.constData(), size_t(challenge.size()), MSG_NOSIGNAL);
    tablet = connectFrom("127.0.0.200", port);
    ASSERT_GE(tablet, 0);
    EXPECT_EQ(exchangeOn(tablet, loggedInRequest(2)), 200);
    EXPECT_EQ(exchangeOn(tablet, loggedInRequest(3)), 200);
    EXPECT_EQ(readHeaderOn(stranger, 100), QByteArray()) << "held";
    ::close(tablet);
    ::close(stranger);
    for (int fd : crowd)
        ::close(fd);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() + server.heldConnectionCount() == 0; }, 20000));
}

// A client that asks for challenges as fast as it can gets few fresh
// nonces (each one costs the server a keyed hash); the nonces it gets work.
TEST(HTTPServerDigest, OneAddressGetsFewFreshNonces)
{
    TSHTTPServer server;
    server.addRoute("GET", "/closed", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    server.setDigestAuthentication({QStringLiteral("Cap"), [](const TSHTTPRequest&) { return true; },
                                    [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }});
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(flood.waitForConnected(5000));
    QElapsedTimer timer;
    timer.start();
    constexpr int Challenges = 400;
    for (int i = 0; i < Challenges; ++i)
        flood.write("GET /closed HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answers;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        answers += flood.readAll();
        return answers.count("HTTP/1.1 401") == Challenges;
    }, 20000));
    const double seconds = timer.elapsed() / 1000.0;
    QSet<QByteArray> nonces;
    QByteArray last;
    for (qsizetype at = answers.indexOf("nonce=\""); at >= 0; at = answers.indexOf("nonce=\"", at + 1)) {
        last = answers.mid(at + 7, answers.indexOf('"', at + 7) - at - 7);
        nonces.insert(last);
    }
    const TSHTTPServer::Limits limits = server.limits();
    EXPECT_LE(nonces.size(), limits.freshNoncesPerAddressBurst + int(seconds * limits.freshNoncesPerAddressPerSecond) + 1);
    EXPECT_GE(nonces.size(), 2);
    const QByteArray challenge = "Digest realm=\"Cap\", nonce=\"" + last + '"';
    EXPECT_EQ(httpGet(server.serverPort(), "/closed", {digestAuthorization(challenge, "ann", "pw", "GET", "/closed")}).status, 200)
        << "a nonce given again is a good one";
}

// Handlers run on the server's thread; main-thread answers run on the main
// thread, and a connection's answers keep their order around them.
TEST(HTTPServerThreads, MainThreadAnswersKeepTheirPlace)
{
    TSHTTPServer server;
    std::atomic<bool> handlerOnMain{true};
    QThread* main = QThread::currentThread();
    server.addRoute("GET", "/model", [&](const TSHTTPRequest& request) {
        handlerOnMain = QThread::currentThread() == main;
        const QByteArray query = request.query;
        return TSHTTPResponse::onMainThread([main, query] {
            TSHTTPResponse response;
            response.body = (QThread::currentThread() == main ? "main " : "other ") + query;
            return response;
        });
    });
    server.addRoute("GET", "/file", [](const TSHTTPRequest& request) {
        TSHTTPResponse response;
        response.body = "file " + request.query;
        return response;
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /model?1 HTTP/1.1\r\nHost: x\r\n\r\nGET /file?2 HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /model?3 HTTP/1.1\r\nHost: x\r\n\r\nGET /file?4 HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answers;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        answers += socket.readAll();
        return answers.count("HTTP/1.1 200") == 4 && answers.endsWith("file 4");
    }, 5000)) << answers.constData();
    EXPECT_FALSE(handlerOnMain.load());
    const qsizetype one = answers.indexOf("main 1"), two = answers.indexOf("file 2"), three = answers.indexOf("main 3"),
                    four = answers.indexOf("file 4");
    EXPECT_TRUE(one >= 0 && one < two && two < three && three < four) << answers.constData();
    TSHTTPRequest direct;
    direct.method = "GET";
    direct.target = "/model?5";
    direct.path = QStringLiteral("/model");
    direct.query = "5";
    EXPECT_EQ(server.handle(direct).body, "main 5") << "handle() runs a main-thread answer on the caller's thread";
}

// Limits sized for a share of the process's descriptors keep their proportions.
TEST(HTTPServerDescriptors, LimitsSizedForFewDescriptorsStayWithinThem)
{
    const TSHTTPServer::Limits standard;
    for (const int descriptors : {0, 16, 64, 230, 576, 1023, 1024, 100000}) {
        SCOPED_TRACE(descriptors);
        const TSHTTPServer::Limits limits = TSHTTPServer::Limits::forDescriptors(descriptors);
        EXPECT_LE(limits.descriptors(), std::max(descriptors, 16));
        EXPECT_LE(limits.descriptors(), standard.descriptors());
        EXPECT_GE(limits.maxConnections, 8);
        EXPECT_GE(limits.maxConnectionsPerAddress, 2);
        EXPECT_LE(limits.maxConnectionsPerAddress, limits.maxConnections / 4);
        EXPECT_LE(limits.maxHeldConnectionsPerAddress, limits.maxHeldConnections);
        EXPECT_LE(limits.placesKeptForLoggedInClients, limits.maxConnections / 4);
        EXPECT_GT(limits.placesKeptForLoggedInClients, 0);
    }
    EXPECT_EQ(TSHTTPServer::Limits::forDescriptors(4096).maxConnections, standard.maxConnections);
}

// A client whose token a handler checked keeps finding a place while a
// crowd fills the server, as one that logged in with digest does.
TEST(HTTPServerLimits, PlacesAreKeptForClientsWhoseTokenAHandlerChecked)
{
    TSHTTPServer server;
    server.setLimits(TSHTTPServer::Limits::forDescriptors(64));
    keepPlacesForTokenClients(server);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const TSHTTPServer::Limits limits = server.limits();
    const QByteArray withToken = "GET /a HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0ken\r\n\r\n";
    int tablet = connectFrom("127.0.0.200", port);
    ASSERT_GE(tablet, 0);
    ASSERT_EQ(exchangeOn(tablet, withToken), 200);
    ::close(tablet);
    // A wrong token gives no place.
    int guesser = connectFrom("127.0.0.202", port);
    ASSERT_EQ(exchangeOn(guesser, "GET /a HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer nope\r\n\r\n"), 401);
    ::close(guesser);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 5000));

    std::vector<int> crowd;
    for (int address = 1; address <= 12; ++address) {
        const QByteArray source = "127.0.0." + QByteArray::number(address);
        for (int i = 0; i < limits.maxConnectionsPerAddress; ++i)
            crowd.push_back(connectFrom(source.constData(), port));
    }
    const int kept = limits.placesKeptForLoggedInClients;
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == limits.maxConnections - kept; }, 20000))
        << server.connectionCount();
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(server.connectionCount(), limits.maxConnections - kept);
    guesser = connectFrom("127.0.0.202", port);
    ::send(guesser, withToken.constData(), size_t(withToken.size()), MSG_NOSIGNAL);
    tablet = connectFrom("127.0.0.200", port);
    ASSERT_GE(tablet, 0);
    EXPECT_EQ(exchangeOn(tablet, withToken), 200);
    EXPECT_EQ(exchangeOn(tablet, withToken), 200);
    EXPECT_EQ(readHeaderOn(guesser, 100), QByteArray()) << "held: its earlier token was wrong";
    ::close(tablet);
    ::close(guesser);
    for (int fd : crowd)
        if (fd >= 0)
            ::close(fd);
}

// The process has no descriptor left when a client connects: the server
// tells that client to come back (with the descriptor it keeps spare),
// pauses accepting instead of failing in a loop, and serves again once
// descriptors are free.
TEST(HTTPServerDescriptors, AFailedAcceptTellsTheClientAndAcceptingResumes)
{
    TSHTTPServer server;
    server.addRoute("GET", "/hello", [](const TSHTTPRequest&) {
        TSHTTPResponse response;
        response.body = "hello";
        return response;
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    ASSERT_EQ(httpGet(port, "/hello").status, 200);

    // Sockets made first, connected once the process is at its limit.
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 5000));
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    for (int fd = 0; fd < 65536 && fd < int(saved.rlim_cur); ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = fd;
    // Every number below the limit taken: the lowest free one is at the limit.
    std::vector<int> fillers;
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (fd > highest) {
            ::close(fd);
            break;
        }
        fillers.push_back(fd);
    }
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int fd : clients) {
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0) << std::strerror(errno);
        const QByteArray request = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    }
    // Each is answered 503 in turn, not left waiting for a descriptor.
    for (int fd : clients) {
        const QByteArray header = readHeaderOn(fd, 10000);
        EXPECT_TRUE(header.startsWith("HTTP/1.1 503 ")) << header.constData();
        EXPECT_TRUE(header.contains("Retry-After: ")) << header.constData();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (int fd : clients)
        ::close(fd);
    for (int fd : fillers)
        ::close(fd);
    // Accepting again.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return httpGet(port, "/hello").status == 200; }, 5000));
    EXPECT_EQ(httpGet(port, "/hello").body, QByteArray("hello"));
}

// Under a small file limit (512:512, the web remote's share of it) a crowd
// as large as the places served and held reconnects at once, and clients
// that logged in come in the same instant: each of their requests is
// answered at once, not after the second a dropped connection waits before
// its client tries again.
TEST(HTTPServerDescriptors, KeptPlacesAreAnsweredAtOnceUnderASmallFileLimit)
{
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = std::min<rlim_t>(512, saved.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    const TSHTTPServer::Limits limits = TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() * 2 / 5);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_LE(limits.maxConnections, 16) << "the limits of a small file limit";

    TSHTTPServer server;
    server.setLimits(limits);
    keepPlacesForTokenClients(server);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    const QByteArray withToken = "GET /a HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0ken\r\n\r\n";
    const int kept = limits.placesKeptForLoggedInClients;
    ASSERT_GT(kept, 0);
    auto tabletAddress = [](int i) { return "127.0.1." + QByteArray::number(1 + i); };
    for (int i = 0; i < kept; ++i) {
        const int tablet = connectFrom(tabletAddress(i).constData(), port);
        ASSERT_GE(tablet, 0);
        ASSERT_EQ(exchangeOn(tablet, withToken), 200);
        ::close(tablet);
    }
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 60000));

    // A connection started without waiting for it (the crowd's SYNs go out together).
    auto startFrom = [port](const QByteArray& source) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.constData(), &local.sin_addr);
        sockaddr_in remote {};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0)
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
        return fd;
    };
    const int crowdSize = limits.descriptors();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> crowd;
        for (int i = 0; i < crowdSize; ++i)
            crowd.push_back(startFrom("127.0.2." + QByteArray::number(1 + i)));
        QElapsedTimer clock;
        clock.start();
        std::vector<int> tablets;
        for (int i = 0; i < kept; ++i)
            tablets.push_back(startFrom(tabletAddress(i)));
        for (int tablet : tablets) {
            ASSERT_GE(tablet, 0);
            // Written once the connection is made; the answer read back.
            QByteArray answer;
            bool sent = false;
            while (clock.elapsed() < 3000 && !answer.contains("\r\n\r\n")) {
                if (!sent)
                    sent = ::send(tablet, withToken.constData(), size_t(withToken.size()), MSG_NOSIGNAL) == withToken.size();
                char buffer[4096];
                const ssize_t n = ::recv(tablet, buffer, sizeof buffer, 0);
                if (n == 0)
                    break;
                if (n > 0)
                    answer.append(buffer, qsizetype(n));
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.constData();
            EXPECT_LE(clock.elapsed(), 100) << "a logged-in client's request answered at once";
        }
        for (int fd : tablets)
            ::close(fd);
        for (int fd : crowd)
            if (fd >= 0)
                ::close(fd);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0 && server.heldConnectionCount() == 0; },
                                             60000));
    }
}

namespace {

// A crowd in a process of its own (forked before the servers exist, so it
// holds none of their sockets): clients from their own loopback addresses
// send a request without credentials and, as soon as they are answered or
// refused, close and connect again, until the parent closes the pipe.
// Runs on system calls and fixed arrays only (a forked child of a process
// with threads).
class ReconnectingCrowd {
public:
    static constexpr int Size = 240;

    ReconnectingCrowd()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            run(toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_control = toChild[1];
        m_reports = fromChild[0];
    }
    ~ReconnectingCrowd()
    {
        if (m_control >= 0)
            ::close(m_control);
        if (m_reports >= 0)
            ::close(m_reports);
        if (m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
    }
    bool isRunning() const { return m_pid > 0 && m_control >= 0; }
    // Half the crowd goes to each port; false when the child did not start.
    bool start(quint16 firstPort, quint16 secondPort)
    {
        const quint16 ports[2] = {firstPort, secondPort};
        return isRunning() && ::write(m_control, ports, sizeof ports) == ssize_t(sizeof ports);
    }
    // Connections the crowd has made so far (reported by the child).
    long connectionsMade()
    {
        long count = 0;
        long value = 0;
        ::fcntl(m_reports, F_SETFL, O_NONBLOCK);
        while (::read(m_reports, &value, sizeof value) == ssize_t(sizeof value))
            count = value;
        if (count > m_made)
            m_made = count;
        return m_made;
    }

private:
    [[noreturn]] static void run(int control, int reports)
    {
        // Nothing of the parent's but the two pipe ends.
        for (int fd = 3; fd < 4096; ++fd)
            if (fd != control && fd != reports)
                ::close(fd);
        // The crowd stands for other computers: it takes what processor time
        // this one leaves.
        (void)::setpriority(PRIO_PROCESS, 0, 19);
        quint16 ports[2] = {0, 0};
        if (::read(control, ports, sizeof ports) != ssize_t(sizeof ports))
            ::_exit(0);
        static int fds[Size];
        static bool sent[Size];
        static pollfd polls[Size + 1];
        long made = 0;
        const char request[] = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
        auto open = [&](int i) {
            fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sent[i] = false;
            if (fds[i] < 0)
                return;
            sockaddr_in local{};
            local.sin_family = AF_INET;
            // 127.0.(20 + i / 200).(1 + i % 200): a client address each.
            local.sin_addr.s_addr = htonl((127u << 24) | (unsigned(20 + i / 200) << 8) | unsigned(1 + i % 200));
            sockaddr_in remote{};
            remote.sin_family = AF_INET;
            remote.sin_port = htons(ports[i % 2]);
            remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(fds[i], reinterpret_cast<sockaddr*>(&local), sizeof local);
            ::connect(fds[i], reinterpret_cast<sockaddr*>(&remote), sizeof remote);
            ++made;
        };
        for (int i = 0; i < Size; ++i)
            open(i);
        long reported = 0;
        for (;;) {
            for (int i = 0; i < Size; ++i)
                polls[i] = {fds[i], short(POLLIN | POLLRDHUP | (sent[i] ? 0 : POLLOUT)), 0};
            polls[Size] = {control, POLLIN, 0};
            if (::poll(polls, Size + 1, 100) < 0)
                continue;
            if (polls[Size].revents)
                ::_exit(0);
            for (int i = 0; i < Size; ++i) {
                const short events = polls[i].revents;
                if (!events)
                    continue;
                if ((events & POLLOUT) && !sent[i] && !(events & (POLLERR | POLLHUP)))
                    sent[i] = ::send(fds[i], request, sizeof request - 1, MSG_NOSIGNAL) > 0;
                if (events & (POLLIN | POLLRDHUP | POLLERR | POLLHUP)) {
                    // An answer (401, 503) or a refusal: at once again.
                    ::close(fds[i]);
                    open(i);
                }
            }
            if (made - reported >= 64) {
                reported = made;
                (void)::write(reports, &made, sizeof made);
            }
        }
    }

    pid_t m_pid = -1;
    int m_control = -1;
    int m_reports = -1;
    long m_made = 0;
};

// Connects from source without waiting; the descriptor, or -1.
int startConnectFrom(const QByteArray& source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.constData(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Under a 512:512 file limit a crowd larger than both servers' places (the
// web remote with digest, the API with its token) reconnects the moment it
// is answered or refused, so the servers' accept queues never empty. The
// clients that logged in (digest) or whose token passed still have their
// connect answered, and their request, within 100 ms: the servers take the
// surplus off their queues and close it instead of leaving the kernel to
// drop the kept clients' connects (a second before their next try).
TEST(HTTPServerDescriptors, AReconnectingCrowdLeavesKeptClientsAnsweredAtOnce)
{
    ReconnectingCrowd crowd; // forked before anything of the servers exists
    ASSERT_TRUE(crowd.isRunning());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = std::min<rlim_t>(512, saved.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    // Each server's share of the descriptors, as the program gives it.
    const TSHTTPServer::Limits limits = TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() * 2 / 5);
    ASSERT_LE(limits.descriptors(), 32) << "the limits of a small file limit";
    const int kept = limits.placesKeptForLoggedInClients;
    ASSERT_GT(kept, 0);

    TSHTTPServer remote; // logged in with digest
    remote.setLimits(limits);
    remote.addRoute("GET", "/a", [](const TSHTTPRequest&) { return TSHTTPResponse(); });
    remote.setDigestAuthentication({QStringLiteral("Kept"), [](const TSHTTPRequest&) { return true; },
                                    [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }});
    TSHTTPServer api; // a token
    api.setLimits(limits);
    keepPlacesForTokenClients(api);
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(api.listen(QHostAddress::LocalHost, 0));

    // The kept clients log in before the crowd comes.
    const QByteArray withToken = "GET /a HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t0ken\r\n\r\n";
    auto digestAddress = [](int i) { return "127.0.1." + QByteArray::number(1 + i); };
    auto tokenAddress = [](int i) { return "127.0.3." + QByteArray::number(1 + i); };
    QList<QByteArray> challenges;
    for (int i = 0; i < kept; ++i) {
        const int tablet = connectFrom(digestAddress(i).constData(), remote.serverPort());
        ASSERT_GE(tablet, 0);
        const QByteArray ask = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(tablet, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL);
        const QByteArray refused = readHeaderOn(tablet, 5000);
        ASSERT_TRUE(refused.startsWith("HTTP/1.1 401 ")) << refused.constData();
        const qsizetype at = refused.indexOf("WWW-Authenticate: ");
        ASSERT_GE(at, 0);
        challenges.append(refused.mid(at + 18, refused.indexOf("\r\n", at) - at - 18));
        ::close(tablet);
        const int token = connectFrom(tokenAddress(i).constData(), api.serverPort());
        ASSERT_GE(token, 0);
        ASSERT_EQ(exchangeOn(token, withToken), 200);
        ::close(token);
    }
    auto digestRequest = [&](int i, int count) {
        const QByteArray nc = QByteArray::number(count, 16).rightJustified(8, '0');
        return "GET /a HTTP/1.1\r\nHost: x\r\n" + digestAuthorization(challenges.at(i), "ann", "pw", "GET", "/a", nc) +
               "\r\n\r\n";
    };
    for (int i = 0; i < kept; ++i) {
        const int tablet = connectFrom(digestAddress(i).constData(), remote.serverPort());
        ASSERT_GE(tablet, 0);
        ASSERT_EQ(exchangeOn(tablet, digestRequest(i, 1)), 200);
        ::close(tablet);
    }

    // The crowd: both servers full (served and held), the rest reconnecting.
    ASSERT_TRUE(crowd.start(remote.serverPort(), api.serverPort()));
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            return remote.heldConnectionCount() == limits.maxHeldConnections &&
                   api.heldConnectionCount() == limits.maxHeldConnections;
        },
        20000))
        << "both servers full: held " << remote.heldConnectionCount() << " and " << api.heldConnectionCount();
    const long before = crowd.connectionsMade();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crowd.connectionsMade() >= before + 2000; }, 20000))
        << "the crowd reconnecting (" << crowd.connectionsMade() - before << " connections)";

    struct Client {
        QByteArray name;
        QByteArray address;
        quint16 port;
        QByteArray request;
    };
    qint64 slowestConnect = 0;
    qint64 slowestAnswer = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // The crowd still coming at this round (a busy machine may leave
        // its process waiting for a core while a round takes milliseconds).
        const long seen = crowd.connectionsMade();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crowd.connectionsMade() > seen; }, 20000))
            << "the crowd stopped reconnecting";
        std::vector<Client> clients;
        for (int i = 0; i < kept; ++i) {
            clients.push_back({"digest client " + QByteArray::number(i), digestAddress(i), remote.serverPort(),
                               digestRequest(i, 2 + round)});
            clients.push_back({"token client " + QByteArray::number(i), tokenAddress(i), api.serverPort(), withToken});
        }
        for (const Client& client : clients) {
            SCOPED_TRACE(client.name.constData());
            QElapsedTimer clock;
            clock.start();
            const int fd = startConnectFrom(client.address, client.port);
            ASSERT_GE(fd, 0);
            pollfd writable{fd, POLLOUT, 0};
            ASSERT_EQ(::poll(&writable, 1, 3000), 1) << "the connect answered";
            const qint64 connected = clock.elapsed();
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            ASSERT_EQ(error, 0) << std::strerror(error);
            ASSERT_EQ(::send(fd, client.request.constData(), size_t(client.request.size()), MSG_NOSIGNAL),
                      client.request.size());
            QByteArray answer;
            while (clock.elapsed() < 3000 && !answer.contains("\r\n\r\n")) {
                pollfd readable{fd, POLLIN, 0};
                if (::poll(&readable, 1, 50) <= 0)
                    continue;
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                answer.append(buffer, qsizetype(n));
            }
            const qint64 answered = clock.elapsed();
            ::close(fd);
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.constData();
            EXPECT_LE(connected, 100) << "the connect answered at once";
            EXPECT_LE(answered, 100) << "the request answered at once";
            slowestConnect = std::max(slowestConnect, connected);
            slowestAnswer = std::max(slowestAnswer, answered);
        }
    }
    std::printf("slowest kept connect %lld ms, answer %lld ms; the crowd made %ld connections\n",
                static_cast<long long>(slowestConnect), static_cast<long long>(slowestAnswer),
                crowd.connectionsMade() - before);
}
