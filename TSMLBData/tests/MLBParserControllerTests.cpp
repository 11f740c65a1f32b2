/*
 * Checks MLBParserController against a local HTTP server: good documents, error statuses, the size
 * limit, the timeout and use from a worker thread. Tests register answers by path, read from url()
 * and check the result; the server collects a request until its headers are complete before it
 * looks up the path. The server runs on Qt signals, so the thread that made it must process events
 * during a read.
 */
#include "MLBTestSupport.h"
#include "TSTestSupport.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <thread>

#include "TSTestPaths.h"

using namespace MLBDataTest;

namespace {

// A small HTTP server on 127.0.0.1 with canned answers by path. It lives on
// the main thread; a read on the main thread serves it from its own wait.
class CannedHTTPServer {
public:
    enum class Kind { Answer, Hang, Stream };

    CannedHTTPServer()
    {
        // Port 0 lets the system pick a free port, which url() reads back. A constructor cannot
        // use ASSERT, so a failed listen is recorded and the test goes on.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void answer(const QString& path, int status, const QByteArray& body, const QByteArray& headers = QByteArray())
    {
        // The extra headers go right before the blank line, so each of them must bring its own
        // line ending.
        m_routes.insert(path, {Kind::Answer, "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\nContent-Length: "
                                                 + QByteArray::number(body.size()) + "\r\nConnection: close\r\n"
                                                 + headers + "\r\n" + body});
    }
    void hang(const QString& path) { m_routes.insert(path, {Kind::Hang, {}}); }
    // Sends bytes without a length until the client goes away.
    void stream(const QString& path) { m_routes.insert(path, {Kind::Stream, {}}); }

    int requests() const { return m_requests; }

private:
    struct Route {
        Kind kind;
        QByteArray response;
    };

    void answer(QTcpSocket* socket)
    {
        // A request may arrive in pieces; they are gathered per socket until the blank line that
        // ends the headers.
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_requests;
        // A request line such as "GET /gone.xml HTTP/1.1" splits into three words, and the second
        // is the path. This is done before the remove below, which destroys the bytes that request
        // refers to.
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        const Route route = m_routes.value(words.value(1), {Kind::Answer, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                                                           "Connection: close\r\n\r\n"});
        switch (route.kind) {
        case Kind::Answer:
            socket->write(route.response);
            socket->disconnectFromHost();
            break;
        // The socket stays open with nothing written, so the client can only wait.
        case Kind::Hang:
            break;
        case Kind::Stream: {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // The timer is a child of the socket and goes with it, so the stream ends when the
            // client leaves.
            auto* timer = new QTimer(socket);
            QPointer<QTcpSocket> guard(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [guard] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    guard->write(QByteArray(16 * 1024, 'x'));
            });
            timer->start(1);
            break;
        }
        }
    }

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(MLBDATA_FIXTURES_DIR "/") + QString::fromLatin1(name));
    // A file that cannot be opened fails the test but still yields empty bytes, as ASSERT does not
    // work in a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(MLBParserController, ReadsFromAWebAddress)
{
    CannedHTTPServer server;
    server.answer("/components/game/aaa/boxscore.xml", 200, fixture("boxscore_extra_innings.xml"),
                  "Content-Type: text/xml\r\n");
    const ReadResult result = read(server.url("/components/game/aaa/boxscore.xml"));
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(result.data);
    ASSERT_TRUE(result.data->teams());
    EXPECT_EQ(result.data->teams()->at(1)->players().size(), 4);
    EXPECT_EQ(result.data->linescore()->lineScores().size(), 11);
}

TEST(MLBParserController, WebAnswersThatAreNotADocument)
{
    LogCapture log("mlb.boxscore");
    CannedHTTPServer server;
    // The body would parse as a box score, so an empty result shows that the status alone decides.
    server.answer("/gone.xml", 404, "<boxscore home_fname=\"error page\"></boxscore>");
    server.answer("/error.xml", 500, "<boxscore/>");
    const char* paths[] = {"/gone.xml", "/error.xml", "/unknown.xml"};
    for (const char* path : paths) {
        const ReadResult result = read(server.url(QString::fromLatin1(path)));
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.data) << path;
    }
    // Nothing listens on the port any more.
    const QUrl closed = server.url("/boxscore.xml");
    {
        const quint16 port = TSTestSupport::claimPort();
        ASSERT_NE(port, 0);
        QUrl url = closed;
        url.setPort(port);
        EXPECT_FALSE(read(url).data);
    }
    // These failures are expected to log nothing, unlike the oversized documents below.
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(MLBParserController, OversizedDocumentsAreNotRead)
{
    LogCapture log("mlb.boxscore");
    MLBParserController controller;
    EXPECT_EQ(controller.maximumDocumentSize(), MLBParserController::kDefaultMaximumDocumentSize);
    EXPECT_EQ(controller.transferTimeout(), MLBParserController::kDefaultTransferTimeout);
    const QByteArray document = fixture("boxscore_extra_innings.xml");
    // The limit equals the document's length: the plain document just fits, and one added space,
    // still valid XML, is one byte too many.
    controller.setMaximumDocumentSize(document.size());

    CannedHTTPServer server;
    server.answer("/fits.xml", 200, document);
    server.answer("/large.xml", 200, document + ' ');
    // No length is announced here, so the limit has to act while bytes arrive.
    server.stream("/endless.xml");
    EXPECT_TRUE(read(server.url("/fits.xml"), controller).data);
    EXPECT_FALSE(read(server.url("/large.xml"), controller).data);
    const ReadResult endless = read(server.url("/endless.xml"), controller);
    EXPECT_EQ(endless.calls, 1);
    EXPECT_FALSE(endless.data);

    QTemporaryDir folder;
    const QString path = folder.filePath("large.xml");
    ASSERT_TRUE(TSTestSupport::writeFile(path, document + ' '));
    EXPECT_FALSE(read(QUrl::fromLocalFile(path), controller).data);
    ASSERT_TRUE(TSTestSupport::writeFile(path, document));
    EXPECT_TRUE(read(QUrl::fromLocalFile(path), controller).data);
    // A device without an end.
    EXPECT_FALSE(read(QUrl::fromLocalFile("/dev/zero"), controller).data);
    // One message each for /large.xml, /endless.xml, the large file and /dev/zero; the two fitting
    // reads add none.
    ASSERT_EQ(log.messages().size(), 4);
    EXPECT_EQ(log.messages()[0], QStringLiteral("Not read: larger than %1 bytes: %2")
                                     .arg(document.size())
                                     .arg(server.url("/large.xml").toDisplayString()));
}

TEST(MLBParserController, SilentServerTimesOut)
{
    CannedHTTPServer server;
    server.hang("/silent.xml");
    MLBParserController controller;
    controller.setTransferTimeout(300);
    const qint64 start = TSTestSupport::nowMs();
    const ReadResult result = read(server.url("/silent.xml"), controller);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.data);
    // The bound is far above the 300 ms set, leaving room for slow machines.
    EXPECT_LT(TSTestSupport::nowMs() - start, 5000);
}

TEST(MLBParserController, ReadsOnAWorkerThread)
{
    CannedHTTPServer server;
    server.answer("/boxscore.xml", 200, fixture("boxscore_extra_innings.xml"));
    std::atomic<bool> done = false;
    std::shared_ptr<MLBData> data;
    bool calledBeforeReturn = false;
    std::thread worker([&] {
        bool returned = false;
        MLBParserController().importDataFile(server.url("/boxscore.xml"), [&](const std::shared_ptr<MLBData>& result) {
            data = result;
            // The flag returned is still false while importDataFile() runs, so this is true only
            // for a callback made inside the call.
            calledBeforeReturn = !returned;
        });
        returned = true;
        done = true;
    });
    const bool finished = TSTestSupport::waitUntil([&] { return done.load(); }, 10000);
    // Joining comes before the fatal check, because leaving the test with a joinable thread would
    // end the program. It also makes data and calledBeforeReturn, which are not atomic, readable
    // here.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(calledBeforeReturn);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->teams());
    EXPECT_EQ(server.requests(), 1);
}
