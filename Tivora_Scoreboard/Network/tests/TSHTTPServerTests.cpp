#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "NetworkTestSupport.h"
#include "TSHTTPServer.h"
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
// the stuck connections are closed after the stall time.
TEST(HTTPServerBackPressure, ClientsThatNeverReadAreHeldBackWhileOthersAreAnswered)
{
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
    EXPECT_EQ(server.connectionCount(), Clients);
    const RawResponse other = httpGet(port, "/hello");
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.body, "hello");
    peak = std::max(peak, residentBytes());
    EXPECT_GT(sent.load(), qint64(Clients) * 64 * 1024); // the clients did pipeline
    EXPECT_LT(peak, idle + 64 * 1024 * 1024) << "resident memory grew by " << (peak - idle) / 1024 << " KB";

    // Stuck past the stall time: closed.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return server.connectionCount() == 0; }, 10000));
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
