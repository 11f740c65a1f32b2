/*
 * Drives the scores API over real loopback sockets and checks statuses, bodies, publishing and the
 * token check. The tests call start() first, which builds the token store, the controller, the
 * screen and the card in that order. A change to the card reaches clients by way of a snapshot
 * that the main thread publishes in a turn of its event loop, and publishCount() tells the tests
 * when that happened. Most requests go through httpGet; where the main thread has to stay blocked
 * or busy, a plain socket on a second thread asks instead.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "HTTPAPI.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSBasketballScoreCard.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// 23 letters and digits, the form the pane test expects of a generated token.
// BearerTokenIsCheckedExactly cuts it to 22 to get a token that is one character short.
const QString token = QStringLiteral("Abc123def456GHI789jkl0M");

// Fails to encode without touching the object or the error, which is how RoutesWithoutToken gets
// the 500 answer.
class UnencodableCard : public TSScoreCard {
public:
    bool encodeJSON(QJsonObject&, TSError* = nullptr) const override { return false; }
};

// The objects are built by start() and not by SetUp, because the stored token and the
// authentication switch differ between tests and must be in place before the store and the
// controller exist. api() and published() go through the controller, so they can be used only
// after start().
class HTTPAPITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here also skips the test body. TearDown still runs, and resetting the empty
        // pointers does nothing.
        if (!startPrivateKeychain())
            GTEST_SKIP() << "no Secret Service can run here";
        TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
        // The defaults are shared by the whole process, so a value left by one test, such as the
        // authentication requirement that start(token, true) sets, would otherwise carry over into
        // the next.
        for (const char* key : {"networkIsEnabled", "apiShouldUseHTTPSConnection", "userSelectedPortNumber",
                                "configuredPortNumber", "apiRequiresAuthentication"})
            defaults.removeObjectForKey(QString::fromLatin1(key));
        // Has to be on before start(), which expects a listening port as soon as the controller
        // has its screen.
        defaults.setBool(true, QStringLiteral("networkIsEnabled"));
    }

    void start(const std::optional<QString>& storedToken, bool requireToken)
    {
        // The keychain is filled before the store is made, so that reload() finds exactly this
        // token, or none for nullopt.
        ASSERT_TRUE(setKeychainToken(storedToken));
        TSUserDefaults::standardUserDefaults().setBool(requireToken, QStringLiteral("apiRequiresAuthentication"));
        store = std::make_unique<TSAPITokenStore>();
        bool loaded = false;
        // Connected before reload(), so the signal is caught even if it comes during that call.
        QObject::connect(store.get(), &TSAPITokenStore::loaded, [&] { loaded = true; });
        store->reload();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return loaded; }, 10000));
        controller = std::make_unique<NetworkController>(store.get());
        screen = std::make_unique<SportViewController>();
        card = std::make_shared<TSBasketballScoreCard>();
        card->setPeriod(QStringLiteral("3"));
        // The card is on the screen before the controller gets it, so period 3 is what the first
        // request finds.
        screen->setScoreCard(card);
        controller->setWorkspaceController(screen.get());
        // The port is expected right after setWorkspaceController(), without another turn of the
        // event loop.
        ASSERT_TRUE(controller->listeningPort().has_value());
        port = quint16(*controller->listeningPort());
    }

    void TearDown() override
    {
        // The controller goes first because it was given plain pointers to the screen and the
        // store, which must outlive it.
        controller.reset();
        screen.reset();
        store.reset();
    }

    // The cast reaches the concrete type, which has publishCount() and setKeepPublishingMs() for
    // the tests.
    HTTPAPI0* api() const { return dynamic_cast<HTTPAPI0*>(controller->api0Controller()->api()); }
    // Waits (generously) for the main thread to publish after a change.
    bool published(quint64 before) const
    {
        // The count passed in must be read before the change, otherwise a quick publication would
        // be missed and the wait would run out. This runs on the main thread itself, so waiting
        // has to give the event loop its turns.
        return TSTestSupport::waitUntil([&] { return api()->publishCount() > before; }, 30000);
    }

    std::unique_ptr<TSAPITokenStore> store;
    std::unique_ptr<NetworkController> controller;
    std::unique_ptr<SportViewController> screen;
    // Shared with the screen. Holding it here keeps the card and its values alive while the screen
    // shows another card or none.
    std::shared_ptr<TSBasketballScoreCard> card;
    quint16 port = 0;
};

// Every change is published by the main thread in its next turn, and the
// next request has it.
TEST_F(HTTPAPITest, EveryScoreChangeIsInTheNextAnswer)
{
    start(std::nullopt, false);
    // Compares the body byte for byte with the encoding of the card now on the screen, then
    // returns the parsed object for a look at single values. It expects 200, so it is used only
    // while a card is shown.
    auto period = [&] {
        const RawResponse scores = httpGet(port, "/api/0/data/scores");
        EXPECT_EQ(scores.status, 200);
        EXPECT_EQ(scores.body, screen->scoreCard() ? screen->scoreCard()->jsonData() : QByteArray());
        return QJsonDocument::fromJson(scores.body).object();
    };
    // Declared outside the lambda because the last check needs the value from just before the
    // final change.
    quint64 count = api()->publishCount();
    auto change = [&](const std::function<void()>& work) {
        count = api()->publishCount();
        work();
        EXPECT_TRUE(published(count));
    };
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("3"));
    // Asked twice with no change in between: the snapshot must serve more than one request.
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("3"));
    change([&] { card->setPeriod(QStringLiteral("4")); });
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("4"));
    change([&] { card->setTeamTwoScore(QStringLiteral("17")); });
    EXPECT_EQ(period().value("team2Score").toString(), QStringLiteral("17"));
    // The key set here is teamOneFouls, while the JSON calls the same value team1Fouls.
    change([&] { card->setValueForKey(QStringLiteral("teamOneFouls"), QStringLiteral("5")); });
    EXPECT_EQ(period().value("team1Fouls").toString(), QStringLiteral("5"));
    // Another card with the same values, then the first one back with a change.
    auto other = std::make_shared<TSBasketballScoreCard>();
    other->setPeriod(QStringLiteral("OT"));
    change([&] { screen->setScoreCard(other); });
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("OT"));
    change([&] { screen->setScoreCard(card); });
    // The first card kept its period of 4 while the other one was shown, so a 3 or OT here would
    // mean a stale snapshot.
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("4"));
    change([&] { screen->setScoreCard(nullptr); });
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 204);
    // Several changes in one turn: one publication, with the last.
    change([&] {
        screen->setScoreCard(card);
        card->setPeriod(QStringLiteral("5"));
        card->setTeamOneScore(QStringLiteral("30"));
    });
    // One more turn, so that a second publication still waiting would be counted. With a count of
    // 12 before the three changes, 13 is right and 14 would mean that they were published
    // separately.
    QCoreApplication::processEvents();
    EXPECT_EQ(api()->publishCount(), count + 1);
    EXPECT_EQ(period().value("period").toString(), QStringLiteral("5"));
}

namespace {

// A plain socket connected to port on 127.0.0.1, or -1.
int connectToLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// A GET of target from a thread of its own, on plain sockets (no event
// loop); the status and the body, status 0 when nothing came within timeoutMs.
std::pair<int, QByteArray> getFromAnotherThread(quint16 port, const QByteArray& target, int timeoutMs)
{
    // Written by the client thread and read after join(), so it needs no lock. It stays at status
    // 0 when connecting fails or no whole head arrives.
    std::pair<int, QByteArray> result{0, QByteArray()};
    std::thread client([&] {
        const int fd = connectToLoopback(port);
        if (fd < 0)
            return;
        // Connection: close makes the server end the stream after its answer. recv() then returns
        // 0 and the loop ends without using up the timeout.
        const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pollfd poll{fd, POLLIN, 0};
            // Short waits of 50 ms let the loop look at the deadline again even when nothing
            // arrives.
            if (::poll(&poll, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, qsizetype(n));
        }
        ::close(fd);
        // The first blank line ends the head, and its four characters are skipped to reach the
        // body. "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 204 No Content" the three
        // characters from position 9 are 204.
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (answer.startsWith("HTTP/1.1 ") && end > 0)
            result = {answer.mid(9, 3).toInt(), answer.mid(end + 4)};
    });
    // Blocks the caller without running its event loop. Called from the main thread, this proves
    // that the answer did not need that thread.
    client.join();
    return result;
}

} // namespace

// The scores come from what the main thread published: a client is answered
// while the main thread does nothing but wait for it, also right after a
// change (with the answer published before it), and the change is in the
// answers once the main thread had its turn.
TEST_F(HTTPAPITest, ScoresAreAnsweredWhileTheMainThreadIsBusy)
{
    start(std::nullopt, false);
    // A recent request keeps publishing going; without one the change below would not be published
    // by itself.
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 200);
    for (const char* score : {"21", "22", "OT"}) {
        // Taken before the change, as this is what the blocked main thread has published. In the
        // second round the card already says 22, the first answer must still say 21, and after
        // published() the next one says 22.
        const QByteArray before = card->jsonData();
        const quint64 count = api()->publishCount();
        card->setTeamOneScore(QString::fromLatin1(score));
        // The main thread is blocked until the answer came.
        const auto [status, body] = getFromAnotherThread(port, "/api/0/data/scores", 30000);
        EXPECT_EQ(status, 200) << score;
        EXPECT_EQ(body, before) << score;
        ASSERT_TRUE(published(count)) << score;
        const auto [statusAfter, bodyAfter] = getFromAnotherThread(port, "/api/0/data/scores", 30000);
        EXPECT_EQ(statusAfter, 200) << score;
        EXPECT_EQ(bodyAfter, card->jsonData()) << score;
    }
}

// Without requests publishing stops, so changes cost nothing; the next
// request then waits for the main thread, is answered with the change and
// starts publishing again.
TEST_F(HTTPAPITest, PublishingStopsWithoutRequestsAndStartsAgain)
{
    start(std::nullopt, false);
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 200);
    // With this limit even the request just made no longer counts as recent.
    api()->setKeepPublishingMs(-1); // nobody asked recently enough
    quint64 count = api()->publishCount();
    card->setTeamOneScore(QStringLiteral("40"));
    // Gives a publication time to happen, so the unchanged count below means that none was made
    // and not that none had its turn.
    TSTestSupport::processEventsFor(20);
    card->setTeamOneScore(QStringLiteral("41"));
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(api()->publishCount(), count);
    // The stale snapshot is not answered while the main thread is blocked.
    EXPECT_EQ(getFromAnotherThread(port, "/api/0/data/scores", 300).first, 0);
    // Unlike the socket client above, this call has to let the main thread take its turn, since
    // the answer depends on a new publication.
    const RawResponse answer = httpGet(port, "/api/0/data/scores");
    EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("team1Score").toString(), QStringLiteral("41"));
    EXPECT_GT(api()->publishCount(), count);

    api()->setKeepPublishingMs(60000);
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 200);
    // Read again after the request, which may itself have published. The wait below must be ended
    // by the change to 42.
    count = api()->publishCount();
    card->setTeamOneScore(QStringLiteral("42"));
    ASSERT_TRUE(published(count));
    const auto [status, body] = getFromAnotherThread(port, "/api/0/data/scores", 30000);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("team1Score").toString(), QStringLiteral("42"));
}

// Hundreds of changes on the main thread while a client on another thread
// asks on one keep-alive connection: every answer is whole, the score never
// goes back, and the last change reaches the client.
TEST_F(HTTPAPITest, ScoresFollowManyChangesWhileAClientReads)
{
    start(std::nullopt, false);
    constexpr int changes = 600;
    // The four atomics are the only results passed between the two threads while both run; the
    // card itself is touched by the main thread alone.
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    // Starts below the first score of 0, so the first answer does not look like a step back.
    std::atomic<int> lastSeen{-1};
    std::atomic<int> wrong{0};
    const quint64 count = api()->publishCount();
    // The client reads the score as a number, so one has to be published before it asks for the
    // first time.
    card->setTeamOneScore(QStringLiteral("0"));
    ASSERT_TRUE(published(count));
    std::thread client([&] {
        const int fd = connectToLoopback(port);
        if (fd < 0) {
            // A value above zero ends the main thread's wait at once and fails the test.
            wrong = 1000000;
            return;
        }
        // Without Connection: close the connection stays open, and the same request is sent on it
        // again and again.
        const QByteArray request = "GET /api/0/data/scores HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        // Holds bytes across reads and rounds, because a read may end anywhere within an answer.
        QByteArray in;
        while (!stop) {
            if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
                break;
            // One whole answer.
            qsizetype end = -1;
            qsizetype length = -1;
            while (!stop) {
                end = in.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const QByteArray head = in.left(end);
                    const qsizetype field = head.indexOf("Content-Length: ");
                    // "Content-Length: " has 16 characters. If it starts at 40 and its line ends
                    // at 59, the number has 59 - 40 - 16 = 3 digits. Without the field the body
                    // counts as empty.
                    length = field < 0 ? 0 : head.mid(field + 16, head.indexOf("\r\n", field) - field - 16).toLongLong();
                    // The head, the four characters of the blank line and the body must all be
                    // there. With end at 120 and a length of 300 that takes 424 bytes; until then
                    // more is read.
                    if (in.size() >= end + 4 + length)
                        break;
                }
                pollfd poll{fd, POLLIN, 0};
                // The wait is limited so that a stop from the main thread is noticed even when no
                // data comes.
                if (::poll(&poll, 1, 100) <= 0)
                    continue;
                char buffer[8192];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                // The server closing a keep-alive connection in the middle of the exchange counts
                // as an error and ends both loops.
                if (n <= 0) {
                    stop = true;
                    ++wrong;
                    break;
                }
                in.append(buffer, qsizetype(n));
            }
            // The inner loop may have been left by stop with half an answer, so end and length
            // must not be used then.
            if (stop)
                break;
            const QByteArray head = in.left(end);
            const QJsonObject object = QJsonDocument::fromJson(in.mid(end + 4, length)).object();
            // Removes exactly the answer just read, so the next round starts at the next head.
            in.remove(0, end + 4 + length);
            bool ok = false;
            // An equal score is fine, since the client may ask several times between two
            // publications. After 14, another 14 or a 17 passes, while a 13 or text that is no
            // number counts as wrong.
            const int score = object.value("team1Score").toString().toInt(&ok);
            if (!head.startsWith("HTTP/1.1 200") || !ok || score < lastSeen)
                ++wrong;
            else
                lastSeen = score;
            ++answers;
        }
        ::close(fd);
    });
    for (int i = 1; i <= changes; ++i) {
        card->setTeamOneScore(QString::number(i));
        if (i % 3 == 0)
            card->setTeamTwoScore(QString::number(i));
        // A turn of the main thread now and then, with several changes in between.
        if (i % 2 == 0)
            QCoreApplication::processEvents();
    }
    // Also ends on the first error, so a failing run does not wait the full minute.
    const bool reached = TSTestSupport::waitUntil([&] { return lastSeen == changes || wrong > 0; }, 60000);
    // Must be set before join(), because the client would otherwise go on asking and join() would
    // not return.
    stop = true;
    client.join();
    EXPECT_TRUE(reached);
    EXPECT_EQ(lastSeen, changes);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(answers, 0);
}

TEST_F(HTTPAPITest, RoutesWithoutToken)
{
    start(std::nullopt, false);
    const RawResponse scores = httpGet(port, "/api/0/data/scores");
    EXPECT_EQ(scores.status, 200);
    EXPECT_EQ(scores.body, card->jsonData());
    const QJsonObject object = QJsonDocument::fromJson(scores.body).object();
    EXPECT_EQ(object.value("period").toString(), QStringLiteral("3"));
    // Pretty-printed with the keys in order.
    EXPECT_TRUE(scores.body.contains("\n    \""));
    QStringList keys;
    for (const QByteArray& line : scores.body.split('\n')) {
        // Takes the keys of the outermost object, indented by four spaces. In a line that starts
        // with the key period, the name begins at 5 and the next quote is at 11, which gives six
        // characters. Deeper lines have more spaces and do not match.
        if (line.startsWith("    \""))
            keys.append(QString::fromUtf8(line.mid(5, line.indexOf('"', 5) - 5)));
    }
    // An empty or very short list would pass the order check without proving anything.
    ASSERT_GT(keys.size(), 3);
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    // Further path elements after scores do not change the route.
    EXPECT_EQ(httpGet(port, "/api/0/data/scores/extra").status, 200);

    // A screen without a card, a card that cannot be encoded.
    screen->setScoreCard(nullptr);
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 204);
    screen->setScoreCard(std::make_shared<UnencodableCard>());
    const RawResponse failed = httpGet(port, "/api/0/data/scores");
    EXPECT_EQ(failed.status, 500);
    EXPECT_TRUE(failed.body.isEmpty());
    EXPECT_EQ(httpGet(port, "/api/0/data").status, 404);
    EXPECT_EQ(httpGet(port, "/api/0").status, 404);
    EXPECT_EQ(httpGet(port, "/api/0/").status, 404);
    EXPECT_EQ(httpGet(port, "/api/0/data/scores", {}, "POST").status, 405);

    controller->setWorkspaceController(nullptr);
    // Read again after the screen was taken away, since the server must still listen but need not
    // be on the same port.
    port = quint16(*controller->listeningPort());
    EXPECT_EQ(httpGet(port, "/api/0/data/scores").status, 204);
}

TEST_F(HTTPAPITest, BearerTokenIsCheckedExactly)
{
    start(token, true);
    const QByteArray t = token.toUtf8();
    // One request and the status it must get; the headers are whole lines as they are sent.
    struct Case {
        QByteArray target;
        QList<QByteArray> headers;
        QByteArray method;
        int status;
    };
    // The header name may be in lower case, the word Bearer may not. The token is checked before
    // the method and the route: without it a POST gets 401 and not 405, and an unknown route gets
    // 401 and not 404.
    const Case cases[] = {
        {"/api/0/data/scores", {"Authorization: Bearer " + t}, "GET", 200},
        {"/api/0/data/scores", {"authorization: Bearer " + t}, "GET", 200},
        {"/api/0/data/scores", {"Authorization: bearer " + t}, "GET", 401},
        {"/api/0/data/scores", {"Authorization: Bearer " + t + " x"}, "GET", 401},
        {"/api/0/data/scores", {"Authorization: Bearer " + t.left(22)}, "GET", 401},
        {"/api/0/data/scores", {"Authorization: Bearer"}, "GET", 401},
        {"/api/0/data/scores", {}, "GET", 401},
        {"/api/0/" + t + "/data/scores", {}, "GET", 200},
        // The header wins over the path.
        {"/api/0/" + t + "/data/scores", {"Authorization: Bearer wrong"}, "GET", 401},
        {"/api/0/" + t + "x/data/scores", {}, "GET", 401},
        {"/api/0/data/scores", {"Authorization: Bearer " + t}, "POST", 405},
        {"/api/0/data/scores", {}, "POST", 401},
        {"/api/0/data", {"Authorization: Bearer " + t}, "GET", 404},
        {"/api/0/data", {}, "GET", 401},
        // Outside the API: no token check.
        {"/help/api/0/", {}, "GET", 200},
        {"/api/0x", {}, "GET", 404},
    };
    for (const Case& c : cases) {
        const RawResponse response = httpGet(port, c.target, c.headers, c.method);
        EXPECT_EQ(response.status, c.status) << c.method.constData() << ' ' << c.target.constData() << ' '
                                             << (c.headers.isEmpty() ? "" : c.headers.first().constData());
    }
}

TEST_F(HTTPAPITest, NoStoredTokenRefusesEverything)
{
    start(std::nullopt, true);
    // An empty token, a wrong one and no header at all. With nothing stored, an empty token must
    // not count as a match.
    for (const QByteArray& header : {QByteArray("Authorization: Bearer "), QByteArray("Authorization: Bearer x"),
                                     QByteArray()}) {
        QList<QByteArray> headers;
        if (!header.isEmpty())
            headers.append(header);
        EXPECT_EQ(httpGet(port, "/api/0/data/scores", headers).status, 401) << header.constData();
        // The same with an empty path element in the place where a token may stand.
        EXPECT_EQ(httpGet(port, "/api/0//data/scores", headers).status, 401) << header.constData();
    }
    // A store that has not heard from the keychain accepts nothing either.
    TSAPITokenStore unknown;
    // Called directly, without a server. Its store had no reload(), so it does not know yet
    // whether a token exists.
    HTTPAPIController api(std::make_unique<HTTPAPI0>(), controller.get(), &unknown);
    TSHTTPRequest request;
    request.method = "GET";
    request.path = "/api/0/data/scores";
    request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer ")));
    // A value means that the API took the request as its own; it has to be there before the status
    // is read.
    ASSERT_TRUE(api.handleRequest(request).has_value());
    EXPECT_EQ(api.handleRequest(request)->status, 401);
}

TEST_F(HTTPAPITest, IndexPageAndHelpPage)
{
    start(std::nullopt, false);
    // The pages are served by the API server and by the separate documentation server alike.
    for (quint16 serverPort : {port, controller->documentationServer()->serverPort()}) {
        const RawResponse index = httpGet(serverPort, "/");
        EXPECT_EQ(index.status, 200);
        EXPECT_TRUE(index.body.contains("Version 6.0.0 (build 1)")) << index.body.constData();
        const RawResponse help = httpGet(serverPort, "/help/api/0/");
        EXPECT_EQ(help.status, 200);
        EXPECT_TRUE(help.body.contains("/api/0/data/scores"));
    }
    EXPECT_EQ(NetworkController::renderDocumentationIndex("/nonexistent").status, 500);
    // The address carries the port of the documentation server, not the one of the API.
    EXPECT_EQ(controller->apiDocumentationURL(),
              QStringLiteral("http://localhost:%1/help/api/0/").arg(controller->documentationServer()->serverPort()));
}

} // namespace
