// The web remote's server over real sockets on 127.0.0.1: start and ports,
// the page address, routes, posted bodies, methods and digest authentication.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include "TSBundle.h"
#include "NetworkTestSupport.h"
#include "TSPaths.h"
#include "TSPrivateKeychain.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivHTTPConnection.h"
#include "TivNetworkController.h"
#include "TivRemoteHTTPServer.h"
#include "TivWebRemoteDelegate.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TSDefaults::defaults;

namespace {

// Shared by captureLog and the tests. It gathers messages only while a test has installed
// captureLog as the Qt message handler; SetUp empties it, so a search finds lines of the current
// test.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_log.append(message); }

// Stands in for the sport behind the web remote. It answers with values a test sets beforehand and
// records what reached it, so a test can tell a request that ran an action from one refused on the
// way.
class FakeSport : public TivWebRemoteDelegate {
public:
    QVariantMap scores;
    struct Call {
        QString action;
        // Optional so that an action sent without an argument stays distinct from one sent with
        // empty text: the posted "tag=null" must arrive here as no value.
        std::optional<QString> argument;
        bool authenticated;
    };
    QList<Call> calls;
    // Handed back by sportsControllerAction; the tests expect it unchanged as the body of the
    // reply to a posted action.
    QString answer = QStringLiteral("1");
    QVariantList components;
    QString messageUUID;
    // Decides the outcome of both previews and sends. Set to false, it stands for a message that
    // is gone, and the server has to turn that into a 404.
    bool messageExists = true;

    QVariantMap sportsScores() override { return scores; }
    QString sportsControllerAction(const QString& action, const std::optional<QString>& argument, bool authenticated) override
    {
        calls.append({action, argument, authenticated});
        return answer;
    }
    std::optional<QString> messagePreview(const QString& uuid, const QVariantList& list) override
    {
        // The uuid and components are recorded before the answer is chosen, so they show what was
        // asked for even when the message does not exist. requestToShowMessage writes the same two
        // fields, so a test must check them before its next message request.
        messageUUID = uuid;
        components = list;
        return messageExists ? std::optional(QStringLiteral("preview of ") + uuid) : std::nullopt;
    }
    bool requestToShowMessage(const QString& uuid, const QVariantList& list) override
    {
        messageUUID = uuid;
        components = list;
        return messageExists;
    }
    // The messages the page at /html/messages shows. The list is asked for when a page is
    // requested, so a test can change it between two requests to the same running server.
    QVariantList pageMessages;
    QVariantList networkMessages() override { return pageMessages; }
};

RawResponse request(quint16 port, const QByteArray& method, const QByteArray& target, const QByteArray& body = QByteArray(),
                    const QList<QByteArray>& headers = {}, const QString& host = QStringLiteral("127.0.0.1"))
{
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const QByteArray& line : headers)
        bytes += line + "\r\n";
    // Null and empty differ here: a null body sends no Content-Length at all, while a body that is
    // empty but not null sends "Content-Length: 0". With isEmpty() instead, a POST without content
    // could not announce its zero length.
    if (!body.isNull())
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n" + body;
    return rawExchange(port, bytes, 3000, false, host);
}

class WebRemoteServerTest : public ::testing::Test {
protected:
    // Settings outlive a controller, so a test could otherwise inherit the port, user or switch of
    // the one before it. They have to go before start(), because the controller reads them as it
    // comes up.
    void SetUp() override
    {
        for (const char* key : {"HTTPServerEnabled", "HTTPName", "HTTPPort", "HTTPUser", "HTTPUsesSSL"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        g_log.clear();
    }
    // Runs after a failed ASSERT too, so a test that ends early does not leave captureLog
    // installed for the next one.
    void TearDown() override { qInstallMessageHandler(nullptr); }
    // Builds a controller on the current settings; the tests expect its server to be up, or to
    // have failed, by the time this returns. The controller holds a plain pointer to the fixture's
    // sport, which outlives it because the test's local controller is destroyed before the
    // fixture.
    std::unique_ptr<TivNetworkController> start()
    {
        auto controller = std::make_unique<TivNetworkController>();
        controller->setDelegate(&sport);
        return controller;
    }
    FakeSport sport;
};

TEST_F(WebRemoteServerTest, FirstStartSwitchesOnAndPortsOutsideTheRangeTakeAFreeOne)
{
    // Must come before start(): the failed publication is logged while the controller starts, and
    // an unhandled line would not reach g_log.
    qInstallMessageHandler(captureLog);
    {
        // The surrounding block ends this controller, and with it its hold on the port and the
        // settings, before the loops below start others.
        auto controller = start();
        EXPECT_TRUE(defaults().boolForKey(QStringLiteral("HTTPServerEnabled"))) << "written at the first start";
        EXPECT_TRUE(controller->httpServer().isRunning());
        const quint16 port = controller->httpServer().listeningPort();
        EXPECT_NE(port, 0);
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("HTTPPort")), port) << "the chosen port is kept";
        // No mDNS daemon here: publication fails, is logged, and the server serves all the same.
        EXPECT_FALSE(controller->httpServerIsPublished());
        EXPECT_TRUE(std::any_of(g_log.begin(), g_log.end(), [](const QString& line) { return line.contains(QLatin1String("Bonjour")); }));
        EXPECT_EQ(request(port, "GET", "/html/resource/SCScript.js").status, 200);
    }
    // The first two values lie directly outside the range 1024 to 65535. The list is 64 bits wide
    // and signed because the check has to be made before narrowing: -5 cut down to 16 bits would
    // be 65531, which looks like a valid port.
    for (const qint64 setting : {qint64(1023), qint64(65536), qint64(0), qint64(-5)}) {
        defaults().setInteger(setting, QStringLiteral("HTTPPort"));
        auto controller = start();
        EXPECT_TRUE(controller->httpServer().isRunning()) << setting;
        // port() is the port asked for, where 0 means any free one; listeningPort() is the one the
        // system gave. A setting out of range must show up as 0 in the first and as a real port in
        // the second.
        EXPECT_EQ(controller->httpServer().port(), 0) << setting;
        EXPECT_NE(controller->httpServer().listeningPort(), 0) << setting;
    }
    // Both ends of the range are valid and must be taken literally. A probe first finds out
    // whether the port is free on this machine, and is closed before the controller starts, since
    // it would otherwise occupy the port itself.
    for (const quint16 edge : {quint16(1024), quint16(65535)}) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::Any, edge))
            continue; // taken on this machine
        probe.close();
        defaults().setInteger(edge, QStringLiteral("HTTPPort"));
        auto controller = start();
        EXPECT_EQ(controller->httpServer().listeningPort(), edge);
    }
}

TEST_F(WebRemoteServerTest, TakenPortIsLoggedAndThePageHasNoAddress)
{
    QTcpServer taken;
    // This socket stays open to the end of the test, so the port written to the settings cannot be
    // had however often the server tries.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, TSTestSupport::claimPort()));
    defaults().setInteger(taken.serverPort(), QStringLiteral("HTTPPort"));
    qInstallMessageHandler(captureLog);
    auto controller = start();
    EXPECT_FALSE(controller->httpServer().isRunning());
    EXPECT_TRUE(std::any_of(g_log.begin(), g_log.end(),
                            [](const QString& line) { return line.startsWith(QLatin1String("failed to start HTTP server: ")); }));
    // A sport is set so that the empty address below can only come from the server not running,
    // not from a missing page name.
    controller->setSportsName(QStringLiteral("Basketball"));
    EXPECT_EQ(controller->webRemotePath(), QString());
    EXPECT_TRUE(controller->servingURL().isEmpty());
    QStringList alerts;
    // Each alert adds two entries, the message and then its explanation, so one alert makes a list
    // of two.
    controller->setAlertRunner([&](const QString& message, const QString& info) { alerts << message << info; });
    // It waits for that port: the alert names it.
    controller->openWebRemote();
    // An ASSERT because the lines below index the list; without an alert they would read past its
    // end.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], QStringLiteral("The web remote is waiting for port %1").arg(taken.serverPort()));
    EXPECT_TRUE(alerts[1].contains(QStringLiteral("port %1").arg(taken.serverPort()))) << alerts[1].toStdString();
    // Switched off, nothing is waited for: the settings are what is missing.
    alerts.clear();
    // The same call now has to give another alert. The port is still taken, so the difference
    // comes from the switch alone.
    defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
    controller->openWebRemote();
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("Missing network settings"),
                                   QStringLiteral("Open preferences and update the settings under the network tab.")}));
    defaults().setBool(true, QStringLiteral("HTTPServerEnabled"));
}

TEST_F(WebRemoteServerTest, PageAddressFollowsSportServerAndPortField)
{
    // No sport name is set yet, so the first check sees the bare server address; webRemotePath()
    // adds the page only once the loop below names a sport.
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    // Answering this computer only, the page is on the loopback address (a
    // ".local" name need not resolve here).
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    EXPECT_EQ(controller->servingURL().toString(), base);
    // The page name is the sport's name in lower case without spaces: "Australian Football"
    // becomes "/html/australianfootball".
    const struct { const char* sport; const char* page; } cases[] = {
        {"Australian Football", "/html/australianfootball"}, {"Hockey", "/html/hockey"}, {"Basketball", "/html/basketball"}};
    for (const auto& c : cases) {
        controller->setSportsName(QString::fromLatin1(c.sport));
        EXPECT_EQ(controller->webRemotePath(), base + QLatin1String(c.page)) << c.sport;
    }

    // The view: typing 80 (a port out of range, so any free one) moves to a
    // free port, which the field shows and the settings keep.
    QWidget* view = controller->generalNetworkPreferencesView();
    ASSERT_TRUE(view);
    auto* portField = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    ASSERT_TRUE(portField);
    EXPECT_EQ(portField->text(), QString::number(port));
    // Setting the text from code does not count as the user finishing an edit, so the field's
    // action is called by hand afterwards. 80 lies below 1024 and is treated like the other
    // settings out of range.
    portField->setText(QStringLiteral("80"));
    controller->serverPortFieldAction();
    EXPECT_TRUE(controller->httpServer().isRunning());
    const quint16 moved = controller->httpServer().listeningPort();
    EXPECT_NE(moved, 0);
    EXPECT_EQ(portField->text(), QString::number(moved));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("HTTPPort")), moved);
    // The address must follow the move at once; a path kept from the old port would lead nowhere.
    EXPECT_TRUE(controller->webRemotePath().contains(QStringLiteral(":%1/").arg(moved)));
    // Typing the port it listens on changes nothing.
    portField->setText(QString::number(moved));
    controller->serverPortFieldAction();
    EXPECT_EQ(controller->httpServer().listeningPort(), moved);

    // Switched off: no address; the port field does not switch it on again.
    defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
    // No event loop runs between the write and this check, so the controller has to stop its
    // server within the change of the setting itself.
    EXPECT_FALSE(controller->httpServer().isRunning());
    EXPECT_EQ(controller->webRemotePath(), QString());
    // 2000 is a valid port, so the server stays off because of the switch and not because the
    // number was turned down.
    portField->setText(QStringLiteral("2000"));
    controller->serverPortFieldAction();
    EXPECT_FALSE(controller->httpServer().isRunning());
}

TEST_F(WebRemoteServerTest, RoutesMethodsAndBodies)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    // Set after the server started, which works because the pages ask the delegate for the scores
    // on each request. The two names serve as marks that a page was filled in.
    sport.scores = {{QStringLiteral("teamOneName"), QStringLiteral("Hawks")}, {QStringLiteral("teamTwoName"), QStringLiteral("Owls")}};
    // The support folder's file takes the place of the application's.
    const QString support = TivHTTPConnection::supportFolder();
    ASSERT_TRUE(QDir().mkpath(support));
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/jquery.js"), "// the user's own"));
    ASSERT_TRUE(TSTestSupport::writeFile(TSPaths::dataHome() + QStringLiteral("/secret.txt"), "secret"));
    // This file and the next really exist in the support folder, so their 404 rows below show that
    // the name is refused, not that the file is absent.
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/Messages.xml"), "<messages/>"));
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/secret.txt"), "secret"));

    // Each row is one request and the text its reply must contain. The rows pin the order of
    // parsing: the query is cut off at a literal "?" before percent decoding, so
    // "/html/basketball?x=1" is the page while "/html/basketball%3Fx=1" asks for a page with "?"
    // in its name and gives 404. A doubled or encoded slash still separates path parts.
    const struct {
        const char* method;
        const char* target;
        int status;
        const char* bodyHas;
    } cases[] = {
        {"GET", "/html/basketball", 200, "Hawks"},
        {"GET", "/html//basketball", 200, "Owls"},
        {"GET", "/html%2Fbasketball", 200, "Hawks"},
        {"HEAD", "/html/basketball", 200, ""},
        {"GET", "/html/basketball?x=1", 200, "Hawks"},
        {"GET", "/html/basketball?", 200, "Hawks"},
        {"GET", "/html/hockey", 200, "Hockey"},
        {"GET", "/html/tennis", 404, ""},
        {"GET", "/html/messages", 200, "Tivora Messages"},
        {"GET", "/html/messages?x=1", 200, "Tivora Messages"},
        {"GET", "/html/basketball%3Fx=1", 404, ""},
        {"GET", "/html", 404, ""},
        {"GET", "/", 200, "Tivora Scoreboard"},
        {"GET", "/?from=bookmark", 200, "Tivora Scoreboard"},
        {"GET", "/xml/presentation", 404, ""},
        {"GET", "/xml/presentation?x=1", 404, ""},
        {"GET", "/html/resource", 400, ""},
        {"GET", "/html/resource/jquery.js", 200, "the user's own"},
        {"GET", "/html/resource/jquery.js?v=3", 200, "the user's own"},
        {"GET", "/html/resource?v=3", 400, ""},
        // Only what the pages link: no other file of the support folder or
        // of the application's resources.
        {"GET", "/html/resource/Messages.xml", 404, ""},
        {"GET", "/html/resource/secret.txt", 404, ""},
        {"GET", "/html/resource/basketballScoreBoard.html", 404, ""},
        {"GET", "/html/resource/html", 404, ""},
        {"GET", "/html/resource/SCScript.js", 200, "postAction"},
        {"GET", "/html/resource/missing.js", 404, ""},
        {"GET", "/html/resource/..", 404, ""},
        {"GET", "/html/resource/%2E%2E", 404, ""},
        {"GET", "/html/resource/..%2F..%2Fsecret.txt", 404, ""},
        {"GET", "/html/bad%zzpath", 404, ""},
        {"GET", "/other", 404, ""},
        {"PUT", "/html/written.txt", 404, ""},
        {"DELETE", "/html/resource/SCScript.js", 404, ""},
        {"MKCOL", "/html/folder", 404, ""},
        {"PROPFIND", "/", 404, ""},
        {"MOVE", "/html/resource/SCScript.js", 404, ""},
        {"OPTIONS", "/", 404, ""},
        {"POST", "/html/basketball", 405, ""},
        {"PATCH", "/html/basketball", 405, ""},
        {"TRACE", "/html/basketball", 405, ""},
    };
    for (const auto& c : cases) {
        // A zero-length body that is not null makes each request, GET included, carry
        // "Content-Length: 0", so the rows with other methods are complete requests that the
        // server need not wait on.
        const RawResponse response = request(port, c.method, c.target, QByteArray::fromRawData("", 0));
        EXPECT_EQ(response.status, c.status) << c.method << ' ' << c.target;
        EXPECT_TRUE(response.body.contains(c.bodyHas)) << c.method << ' ' << c.target;
    }
    // The table includes a POST to a page address; neither it nor another row may have reached the
    // sport as an action.
    EXPECT_TRUE(sport.calls.isEmpty());
    // With a sport open, the computer's address alone leads to its page.
    controller->setSportsName(QStringLiteral("Australian Football"));
    const RawResponse root = request(port, "GET", "/");
    EXPECT_EQ(root.status, 302);
    EXPECT_EQ(root.header("Location"), "/html/australianfootball");
    // Takes the sport name away again, so the rest of the test runs as the table did, without a
    // chosen sport.
    controller->setSportsName(std::nullopt);
    // The status alone would not show whether PUT, DELETE or MOVE touched the disk, so the files
    // themselves are checked: nothing written, and the script still in the application's
    // resources.
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/written.txt")));
    EXPECT_TRUE(QFileInfo::exists(TSBundle::mainBundle().pathForResource(QStringLiteral("SCScript.js"), QString(), QStringLiteral("webremote"))));
    // A WebSocket upgrade finds nothing.
    EXPECT_EQ(request(port, "GET", "/html/basketball", QByteArray(),
                      {"Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==",
                       "Sec-WebSocket-Version: 13"})
                  .status,
              404);

    // Posted sport actions.
    const struct {
        const char* body;
        int status;
        const char* action;
        const char* argument; // nullptr: none
    } posts[] = {
        {"action=incrementHomeScore+tag=null", 200, "incrementHomeScore", nullptr},
        {"action=triggerMacro+tag=2", 200, "triggerMacro", "2"},
        {"tag=1+action=setTeamName+tag=0_A%2BB%3DC", 200, "setTeamName", "0_A+B=C"},
        {"action=x=y", 400, nullptr, nullptr},
        {"tag=2", 400, nullptr, nullptr},
        {"", 400, nullptr, nullptr},
        {"action=%zz", 400, nullptr, nullptr},
    };
    for (const auto& p : posts) {
        // Emptied for each row so that first() below is this row's call and not an earlier one.
        sport.calls.clear();
        const RawResponse response = request(port, "POST", "/html/scoreBoard", QByteArray(p.body));
        EXPECT_EQ(response.status, p.status) << p.body;
        // A row without an action is a body the server must turn down. It is not enough that the
        // status is 400: the sport must not have been called either.
        if (!p.action) {
            EXPECT_TRUE(sport.calls.isEmpty()) << p.body;
            continue;
        }
        ASSERT_EQ(sport.calls.size(), 1) << p.body;
        EXPECT_EQ(sport.calls.first().action, QString::fromLatin1(p.action));
        // Compares optionals, not plain strings, so an argument that arrives as empty text where
        // none was sent counts as a failure.
        EXPECT_EQ(sport.calls.first().argument, p.argument ? std::optional(QString::fromLatin1(p.argument)) : std::nullopt) << p.body;
        EXPECT_FALSE(sport.calls.first().authenticated) << "no credentials, no authenticated actions";
        EXPECT_EQ(response.body, "1");
    }

    // Messages.
    EXPECT_EQ(request(port, "POST", "/html/message/preview", "uuid=A+name=B").status, 200);
    EXPECT_EQ(sport.messageUUID, QStringLiteral("A"));
    EXPECT_EQ(sport.components,
              (QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("name")}, {QStringLiteral("value"), QStringLiteral("B")}}}));
    // Message bodies follow the same field rule as actions: the second "=" makes the field
    // malformed, so the reply is 400 and not 404.
    EXPECT_EQ(request(port, "POST", "/html/message/preview", "uuid=A=B").status, 400);
    EXPECT_EQ(request(port, "POST", "/html/message/other", "uuid=A").status, 404);
    EXPECT_EQ(request(port, "POST", "/html/message/send", "uuid=A").status, 200);
    sport.messageExists = false;
    EXPECT_EQ(request(port, "POST", "/html/message/send", "uuid=A").status, 404) << "a missing message is not reported as sent";

    // The web UI folder, for a target without a leading "/".
    TSHTTPRequest relative;
    relative.method = "GET";
    relative.target = "html";
    // Calls the connection directly on the test's thread, without a socket, with a new object for
    // each request. "html" without the slash gives 200, whereas "/html" gave 404 in the table
    // above.
    EXPECT_EQ(TivHTTPConnection(&sport).respond(relative).status, 200);
    // The script exists among the application's resources, as checked earlier, but this path
    // climbs out of the html folder to reach it and must find nothing.
    relative.target = "html/../webremote/SCScript.js";
    EXPECT_EQ(TivHTTPConnection(&sport).respond(relative).status, 404);
    relative.target = "html/index.html";
    EXPECT_TRUE(TivHTTPConnection(&sport).respond(relative).body.contains("Tivora Scoreboard"));
    // The target still names index.html, which GET has just served; outside the routed pages, HEAD
    // gets 404.
    relative.method = "HEAD";
    EXPECT_EQ(TivHTTPConnection(&sport).respond(relative).status, 404);
}

TEST_F(WebRemoteServerTest, MessagesPageListsTheNetworkMessagesWithEveryFileItLinks)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    const QVariantList clocks{QVariantMap{{QStringLiteral("name"), QStringLiteral("Countdown")}, {QStringLiteral("duration"), QStringLiteral("0:05:00")}}};
    // Both messages carry the same clock, but only M1 uses it in its components and asks for an
    // input through "${Message}". M2 is fixed text, which lets the checks below tell what depends
    // on the components from what each message gets.
    sport.pageMessages = {
        QVariantMap{{QStringLiteral("uuid"), QStringLiteral("M1")},
                    {QStringLiteral("title"), QStringLiteral("Half <time>")},
                    {QStringLiteral("components"), QStringList{QStringLiteral("Next: "), QStringLiteral("${Message}"),
                                                               QStringLiteral("${Countdown: H:MM:SS}")}},
                    {QStringLiteral("clocks"), clocks}},
        QVariantMap{{QStringLiteral("uuid"), QStringLiteral("M2")},
                    {QStringLiteral("title"), QStringLiteral("Plain")},
                    {QStringLiteral("components"), QStringList{QStringLiteral("Welcome")}},
                    {QStringLiteral("clocks"), clocks}},
    };
    const RawResponse page = request(port, "GET", "/html/messages");
    ASSERT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(QStringLiteral("Half &lt;time&gt;"))) << "titles are escaped";
    EXPECT_EQ(html.count(QStringLiteral("class=\"sendButton\"")), 2);
    // A "${Message}" component turns into an input that carries the token's name and the message's
    // uuid, the two things a page needs to post the typed text back for the right message.
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"tokenField baseField\" name=\"Message\" uuid=\"M1\"")));
    // The clock token is replaced by the duration of the clock it names: "${Countdown: H:MM:SS}"
    // finds Countdown and shows its "0:05:00".
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"clockText\">0:05:00</div>")));
    EXPECT_EQ(html.count(QStringLiteral("outputTextPreview")), 1) << "only the message with an input has a preview";

    // Every stylesheet, script and picture the page names is served.
    static const QRegularExpression linked(QStringLiteral("(?:src|href)=\"(resource/[^\"]+)\""));
    QStringList files;
    for (auto it = linked.globalMatch(html); it.hasNext();)
        files.append(it.next().captured(1));
    files.removeDuplicates();
    // Guards the loop below: if the pattern matched nothing, the loop would check no file and
    // still pass. Duplicates are dropped first, so this counts distinct files.
    EXPECT_GE(files.size(), 9);
    for (const QString& file : files) {
        const RawResponse linkedFile = request(port, "GET", "/html/" + file.toUtf8());
        EXPECT_EQ(linkedFile.status, 200) << file.toStdString();
        EXPECT_FALSE(linkedFile.body.isEmpty()) << file.toStdString();
    }

    // The same server is asked again with an empty list: the page must still be served, with a
    // hint in place of the send buttons.
    sport.pageMessages.clear();
    const RawResponse empty = request(port, "GET", "/html/messages");
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.contains("Only messages marked as \"visible\" in Tivora are available here."));
    EXPECT_FALSE(empty.body.contains("sendButton"));
}

TEST_F(WebRemoteServerTest, EverySportPageWithAQueryAndEveryFileItLinksAreServed)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    sport.scores = {{QStringLiteral("teamOneName"), QStringLiteral("Hawks")}, {QStringLiteral("teamTwoName"), QStringLiteral("Owls")}};
    static const QRegularExpression linked(QStringLiteral("(?:src|href)=\"(resource/[^\"]+)\""));
    // The custom sports' page needs their controls document; its head links these.
    QStringList files{QStringLiteral("resource/customScript.js"), QStringLiteral("resource/customLayout.css")};
    // The links of all the pages go into one list, and duplicates are removed after the loop, so a
    // script shared by several sports is fetched once. Each address carries a query, which must
    // not change the page found.
    for (const char* page : {"lacrosse", "hockey", "soccer", "footballGameClock", "football", "volleyball", "baseball",
                             "basketball"}) {
        const RawResponse response = request(port, "GET", "/html/" + QByteArray(page) + "?_=1700000000");
        // An ASSERT, since the body of an error page would yield no links and hide the files this
        // sport needs.
        ASSERT_EQ(response.status, 200) << page;
        const QString html = QString::fromUtf8(response.body);
        for (auto it = linked.globalMatch(html); it.hasNext();)
            files.append(it.next().captured(1));
    }
    files.removeDuplicates();
    // Two entries were put in by hand, so at least three distinct files have to come from the
    // pages themselves.
    EXPECT_GE(files.size(), 5);
    for (const QString& file : files) {
        // Drops "resource/", nine characters, leaving the bare file name:
        // "resource/customScript.js" becomes "customScript.js". isPageResource() must know each
        // linked name, as resources outside that list are not served.
        EXPECT_TRUE(TivHTTPConnection::isPageResource(file.mid(9))) << file.toStdString();
        const RawResponse response = request(port, "GET", "/html/" + file.toUtf8() + "?v=2");
        EXPECT_EQ(response.status, 200) << file.toStdString();
        EXPECT_FALSE(response.body.isEmpty()) << file.toStdString();
    }
}

TEST_F(WebRemoteServerTest, CustomPageGroupComesFromTheFirstQueryItem)
{
    // The address counts groups from 1 and the result from 0, so "group=2" gives 1. -1 stands for
    // no group: no query, a value that is not a number, 0, or a group that is not the first item,
    // as in "other=2&group=2". The function is static, so no server is started.
    const struct { const char* path; qint64 group; } cases[] = {
        {"/html/custom?group=2", 1}, {"/html/custom?group=1", 0}, {"/html/custom?group=0", -1}, {"/html/custom?group=x", -1},
        {"/html/custom?other=2&group=2", -1}, {"/html/custom", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TivHTTPConnection::customGroupIndex(QString::fromLatin1(c.path)), c.group) << c.path;
}

// The custom page while another sport runs (or none): a page a browser
// shows, saying the custom sport is not chosen, with a proper status.
TEST_F(WebRemoteServerTest, TheCustomPageWhileAnotherSportIsChosenSaysSo)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    const QVariantMap basketball{{QStringLiteral("teamOneName"), QStringLiteral("Hawks")},
                                 {QStringLiteral("teamTwoName"), QStringLiteral("Owls")}};
    // Two cases in which the custom page has nothing to show: the scores of another sport, and no
    // scores at all. Both have to give the same page.
    for (const QVariantMap& scores : {basketball, QVariantMap()}) {
        sport.scores = scores;
        // /html/australianfootball gets the same answer as the custom page here, and a group in
        // the query makes no difference.
        for (const char* path : {"/html/custom", "/html/custom?group=2", "/html/australianfootball"}) {
            const RawResponse response = request(port, "GET", path);
            EXPECT_EQ(response.status, 404) << path;
            EXPECT_TRUE(response.header("Content-Type").startsWith("text/html")) << path;
            const QString html = QString::fromUtf8(response.body);
            EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>"))) << path;
            EXPECT_TRUE(html.contains(QStringLiteral("<h1>The custom sport is not chosen</h1>"))) << html.toStdString();
            EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"/\">"))) << html.toStdString();
        }
        // HEAD has to report the same status as GET, with the page itself left out.
        const RawResponse head = request(port, "HEAD", "/html/custom");
        EXPECT_EQ(head.status, 404);
        EXPECT_TRUE(head.body.isEmpty());
    }
}

TEST_F(WebRemoteServerTest, DigestAuthenticationWithUserAndPassword)
{
    qInstallMessageHandler(captureLog);
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    // Asked before any credentials exist, so the 401 further down is known to come from setting
    // them.
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 200) << "no credentials set: open";
    controller->setServingHTTPUser(QStringLiteral("coach"));
    controller->setServingHTTPPassword(QStringLiteral("s3cret"));
    ASSERT_TRUE(controller->isPasswordProtected());

    const RawResponse refused = request(port, "GET", "/html/basketball");
    EXPECT_EQ(refused.status, 401);
    // One challenge serves all the requests below, though each uses a new connection. Its nonce
    // stays valid between them, so every new request needs a nonce count not used before.
    const QByteArray challenge = refused.header("WWW-Authenticate");
    EXPECT_TRUE(challenge.startsWith("Digest ")) << challenge.constData();
    EXPECT_TRUE(challenge.contains("qop=\"auth\""));

    EXPECT_EQ(request(port, "GET", "/html/basketball", QByteArray(),
                      {digestAuthorization(challenge, "coach", "s3cret", "GET", "/html/basketball", "00000001")})
                  .status,
              200);
    // Each row changes one thing from the request accepted above. The first two and the last use
    // fresh counts, so they cannot fail as replays; the third is correct except that its count
    // 00000001 is already spent. The last signs /html/soccer but is sent to /html/basketball.
    const struct { const char* user; const char* password; const char* uri; const char* nc; const char* why; } refusals[] = {
        {"coach", "wrong", "/html/basketball", "00000002", "a wrong password"},
        {"other", "s3cret", "/html/basketball", "00000003", "another user"},
        {"coach", "s3cret", "/html/basketball", "00000001", "a replayed nonce count"},
        {"coach", "s3cret", "/html/soccer", "00000004", "credentials for another address"},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(request(port, "GET", "/html/basketball", QByteArray(), {digestAuthorization(challenge, r.user, r.password, "GET", r.uri, r.nc)}).status,
                  401)
            << r.why;

    // Actions with credentials are authenticated; without them nothing runs.
    sport.calls.clear();
    // Refused before the action is looked at: the sport must not see newGame, which the empty list
    // of calls confirms.
    EXPECT_EQ(request(port, "POST", "/html/scoreBoard", "action=newGame").status, 401);
    EXPECT_TRUE(sport.calls.isEmpty());
    // The method and the address are part of the digest, so the header is computed anew for POST
    // and /html/scoreBoard, with the next unused count.
    EXPECT_EQ(request(port, "POST", "/html/scoreBoard", "action=newGame", {digestAuthorization(challenge, "coach", "s3cret", "POST", "/html/scoreBoard", "00000005")})
                  .status,
              200);
    ASSERT_EQ(sport.calls.size(), 1);
    EXPECT_TRUE(sport.calls.first().authenticated);

    // With no keychain to store it in, the server still starts, and says so.
    controller->httpServer().stop();
    // From here on g_log holds only what the restart writes, so the message waited for below
    // cannot be an older one.
    g_log.clear();
    // Off and then on, so that the setting really changes and the controller starts its server
    // again after the direct stop().
    defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
    defaults().setBool(true, QStringLiteral("HTTPServerEnabled"));
    EXPECT_TRUE(controller->httpServer().isRunning());
    // The keychain's answer comes some time after the server is up, so the line is waited for
    // instead of being expected at once.
    const bool logged = TSTestSupport::waitUntil(
        [] { return std::any_of(g_log.begin(), g_log.end(), [](const QString& line) { return line == QLatin1String("failed to set password, what should we do?"); }); },
        5000);
    if (!logged)
        GTEST_SKIP() << "a keychain answered here and took the password";
    EXPECT_TRUE(logged);
    for (const QString& line : g_log)
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << "the password is never logged";
}

// While the remote answers this computer only, its port is kept on every
// address: another socket cannot take it on another address (another program,
// or a client bound there), so the start on every address that a password
// brings finds it free. Switched off, the port is given back.
TEST_F(WebRemoteServerTest, ThePortIsKeptOnEveryAddressUntilAPasswordOpensTheRemote)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(controller->httpServer().isLoopbackOnly());
    // Tries to take the port on another loopback address without sharing it. The socket is local,
    // so a successful try is released on return and does not disturb the next check.
    auto takenElsewhere = [&] {
        QTcpSocket other;
        return other.bind(QHostAddress(QStringLiteral("127.0.0.2")), port, QAbstractSocket::DontShareAddress);
    };
    // Held across the restart, as another program would hold it.
    QTcpSocket elsewhere;
    EXPECT_FALSE(elsewhere.bind(QHostAddress(QStringLiteral("127.0.0.2")), port, QAbstractSocket::DontShareAddress))
        << "kept while loopback only";

    // A user alone leaves the server as it is; the password that follows is what makes it restart
    // on every address, and the port must not change in the restart.
    controller->setServingHTTPUser(QStringLiteral("coach"));
    controller->setServingHTTPPassword(QStringLiteral("s3cret"));
    ASSERT_FALSE(controller->httpServer().isLoopbackOnly());
    EXPECT_TRUE(controller->httpServer().isRunning());
    EXPECT_EQ(controller->httpServer().listeningPort(), port) << "restarted on the same port";
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 401);
    EXPECT_FALSE(takenElsewhere()) << "listening on every address";

    // The user stays set, so this shows that a missing password is enough to bring the server back
    // to loopback.
    controller->setServingHTTPPassword(std::nullopt);
    ASSERT_TRUE(controller->httpServer().isLoopbackOnly());
    EXPECT_EQ(controller->httpServer().listeningPort(), port);
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 200);
    EXPECT_FALSE(takenElsewhere()) << "kept again once loopback only";

    defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
    ASSERT_FALSE(controller->httpServer().isRunning());
    // The same bind that failed twice now succeeds, so the earlier failures came from the server
    // holding the port and not from an address that cannot be bound here.
    EXPECT_TRUE(takenElsewhere()) << "given back when switched off";
}

// Without a password the remote answers this computer only, and the network
// preferences say so next to the switch; a user and password typed into the
// preferences open it to the network, behind digest authentication.
TEST_F(WebRemoteServerTest, OtherDevicesReachTheRemoteOnlyWithAPassword)
{
    auto controller = start();
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    // The view is owned here and declared after the controller, so it is destroyed first, while
    // the controller it belongs to still exists.
    std::unique_ptr<QWidget> view(controller->generalNetworkPreferencesView());
    // A child widget counts as visible only once its window is shown, so without this the
    // isVisible() checks below would fail whatever the note's state.
    view->show();
    auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteLoopbackNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Set a password to use the web remote from other devices"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(view->findChild<QCheckBox*>(QStringLiteral("enableNetworkButton"))->isChecked()) << "on by default";
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 200) << "this computer is served";
    EXPECT_TRUE(controller->httpServer().isLoopbackOnly());

    // Empty on a computer with nothing but loopback. The checks from another address are then left
    // out one by one, and the rest of the test still runs.
    const std::optional<QString> other = otherLocalAddress();
    // Reads the listening port at each call, so it stays right after a restart. It dereferences
    // other, so callers have to check that first.
    auto fromOther = [&](const QList<QByteArray>& headers = {}) {
        return request(controller->httpServer().listeningPort(), "GET", "/html/basketball", QByteArray(), headers, *other);
    };
    if (other) {
        // Status 0 means that no reply came at all, as distinct from a 401, which would show the
        // server listening there.
        EXPECT_EQ(fromOther().status, 0) << "no answer on " << other->toStdString();
    }

    // Types as a user would: the old text is selected and deleted, the new text entered, and
    // Return commits it. With an empty text this clears the field, which is how the user is
    // removed further down.
    auto type = [&](const char* name, const QString& text) {
        auto* field = view->findChild<QLineEdit*>(QString::fromLatin1(name));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type("httpServerUserField", QStringLiteral("coach"));
    EXPECT_TRUE(note->isVisible()) << "a user alone does not open the remote";
    type("httpServerPasswordField", QStringLiteral("s3cret"));
    EXPECT_TRUE(note->isVisible()) << "the line keeps its place";
    EXPECT_EQ(note->text(), QStringLiteral("Other devices reach the web remote with this user and password"));
    EXPECT_FALSE(controller->httpServer().isLoopbackOnly());
    EXPECT_EQ(controller->httpServer().listeningPort(), port) << "restarted on the same port";
    // Once a password is set, this computer has to give it too: loopback gets no exemption.
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 401);
    if (other) {
        // The refusal supplies the challenge that the next request answers, from the same address,
        // so the whole exchange is seen from outside loopback.
        const RawResponse refused = fromOther();
        EXPECT_EQ(refused.status, 401);
        const QByteArray challenge = refused.header("WWW-Authenticate");
        EXPECT_EQ(fromOther({digestAuthorization(challenge, "coach", "s3cret", "GET", "/html/basketball")}).status, 200);
    }

    // The user removed: loopback only again.
    type("httpServerUserField", QString());
    EXPECT_EQ(note->text(), QStringLiteral("Set a password to use the web remote from other devices"));
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 200);
    if (other) {
        EXPECT_EQ(fromOther().status, 0);
    } else {
        // Comes last so that the checks on loopback have already run; the skip merely records that
        // the other part could not be tried.
        GTEST_SKIP() << "this computer has no address besides loopback: the other-device part did not run";
    }
}

// A password the keyring keeps: after a restart the remote asks for it
// again, and the Network pane's empty password field says that one is set.
TEST_F(WebRemoteServerTest, APasswordKeptInTheKeyringIsSaidToBeSetAfterARestart)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service can run here";
    {
        // The inner block is the first run of the program. Its end destroys view and controller,
        // so the controller made after it has only the settings and the keyring to go by.
        auto controller = start();
        std::unique_ptr<QWidget> view(controller->generalNetworkPreferencesView());
        view->show();
        auto* user = view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField"));
        auto* password = view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField"));
        ASSERT_TRUE(user && password);
        EXPECT_EQ(password->placeholderText(), QString()) << "no user, no password";
        // The user is committed before the password. Return after each text is what hands the
        // field's value to the controller.
        for (const auto& [field, text] : {std::pair{user, QStringLiteral("coach")}, std::pair{password, QStringLiteral("s3cret")}}) {
            field->setFocus();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        }
        ASSERT_TRUE(controller->isPasswordProtected());
        // Storing is not finished when the key press returns. Ending the block at once could
        // destroy the controller before the keyring has the password, and the second run would
        // find none.
        TSTestSupport::processEventsFor(500); // the keyring stores it
    }
    auto controller = start();
    std::unique_ptr<QWidget> view(controller->generalNetworkPreferencesView());
    view->show();
    auto* password = view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField"));
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->text().isEmpty()) << "the password is never shown";
    // Checked both before and after the wait below: the field has to say that a password is set
    // without waiting for the keyring to hand it over.
    EXPECT_EQ(password->placeholderText(), QStringLiteral("Set (type a new one to change it)"));
    // The server first answers loopback only and opens up when the password arrives from the
    // keyring, so this condition marks the arrival.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !controller->httpServer().isLoopbackOnly(); }, 10000))
        << "the keyring gave the password back";
    EXPECT_TRUE(controller->isPasswordProtected());
    EXPECT_EQ(password->placeholderText(), QStringLiteral("Set (type a new one to change it)"));
    EXPECT_EQ(request(controller->httpServer().listeningPort(), "GET", "/html/basketball").status, 401)
        << "the remote asks for the password it keeps";
}

// Without a keyring (the session bus leads nowhere) a password typed into
// the Network pane works while the program runs, and the pane says it is not
// kept; at the next start the operator is told the remote answers this
// computer only, and the pane says so too.
TEST_F(WebRemoteServerTest, APasswordTheKeyringCannotKeepIsToldInThePaneAndAtTheNextStart)
{
    // Set before a controller exists, so that its first attempt to reach a keyring already uses
    // the address that leads nowhere.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tivora-no-bus");
    qInstallMessageHandler(captureLog);
    {
        auto controller = start();
        std::unique_ptr<QWidget> view(controller->generalNetworkPreferencesView());
        view->show();
        auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteKeychainNote"));
        auto* user = view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField"));
        auto* password = view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField"));
        ASSERT_TRUE(note && user && password);
        // Hidden while there is nothing to report, so its appearance further down is due to the
        // refused password.
        EXPECT_FALSE(note->isVisible());
        user->setFocus();
        QTest::keyClicks(user, QStringLiteral("coach"));
        QTest::keyClick(user, Qt::Key_Return);
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("s3cret"));
        QTest::keyClick(password, Qt::Key_Return);
        // The refusal comes back later through the event loop. Where a keychain takes the password
        // after all, the line never appears and the test is skipped, as its premise does not hold.
        const bool refused = TSTestSupport::waitUntil(
            [] { return std::any_of(g_log.begin(), g_log.end(), [](const QString& line) { return line.startsWith(QLatin1String("failed to set password")); }); },
            10000);
        if (!refused)
            GTEST_SKIP() << "a keychain answered here and took the password";
        // A separate wait, because the log line does not promise that the pane has been updated by
        // then.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return note->isVisible(); }));
        EXPECT_TRUE(note->text().contains(QStringLiteral("could not be kept in the keyring"))) << note->text().toStdString();
        EXPECT_TRUE(controller->isPasswordProtected()) << "it works until the program quits";
        EXPECT_FALSE(controller->httpServer().isLoopbackOnly());
        // The pane says a password is set, and never shows it.
        EXPECT_EQ(controller->generalNetworkPreferencesView(), view.get());
        EXPECT_EQ(password->placeholderText(), QStringLiteral("Set (type a new one to change it)"));
    }
    // Declared before the controller, because the alert runner refers to it for as long as the
    // controller lives.
    QStringList alerts;
    auto controller = start();
    // Set after the controller has started, which is early enough: the alert depends on the
    // keyring's answer, which comes once events are processed by the wait below.
    controller->setAlertRunner([&](const QString& message, const QString& info) { alerts << message << info; });
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !alerts.isEmpty(); }, 10000)) << "the next start says nothing";
    // value() gives an empty string where an entry is missing, so a short list fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(alerts.value(0), QStringLiteral("The web remote's password is not available."));
    EXPECT_TRUE(alerts.value(1).contains(QStringLiteral("answers this computer only"))) << alerts.value(1).toStdString();
    EXPECT_TRUE(controller->httpServer().isLoopbackOnly());
    std::unique_ptr<QWidget> view(controller->generalNetworkPreferencesView());
    view->show();
    auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteKeychainNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    // The pane and the alert must tell the operator the same thing, so the note repeats the
    // alert's explanation word for word.
    EXPECT_EQ(note->text(), alerts.value(1));
    // The password was not read back: the field does not claim one.
    auto* password = view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField"));
    ASSERT_TRUE(password);
    EXPECT_EQ(password->placeholderText(), QStringLiteral("None set"));
    for (const QString& line : g_log)
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << "the password is never logged";
}
// The shared controller belongs to the application object and goes with it
// at the end of the program, after the event loops stopped delivering: its
// server's thread frees what it made there (the sanitizer build checks).
// Restarts for another scope or port start the server's thread anew.
TEST_F(WebRemoteServerTest, RestartsAndTheSharedControllerLeaveNothingOfTheServerBehind)
{
    auto controller = start();
    // Not owned by the test here, unlike in the tests that wrap the view in a unique_ptr; the same
    // view and field serve all the rounds below.
    QWidget* view = controller->generalNetworkPreferencesView();
    auto* portField = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    ASSERT_TRUE(portField);
    // Each round restarts the server in two ways, by a new port and by the switch, and sends a
    // request after both. Repeating it brings out threads, sockets or connections that a restart
    // leaves behind.
    for (int i = 0; i < 20; ++i) {
        // A new port keeps the open connections; turning off and on closes all.
        portField->setText(QString::number(TSTestSupport::claimPort()));
        controller->serverPortFieldAction();
        ASSERT_TRUE(controller->httpServer().isRunning()) << i;
        EXPECT_EQ(request(controller->httpServer().listeningPort(), "GET", "/html/resource/SCScript.js").status, 200) << i;
        defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
        EXPECT_FALSE(controller->httpServer().isRunning()) << i;
        // Checked directly after the switch: stopping has to close the connections before it
        // returns, not leave them to later events.
        EXPECT_EQ(controller->httpServer().connectionCount(), 0) << i;
        // Starts again on the port typed in this round, which is still in the settings.
        defaults().setBool(true, QStringLiteral("HTTPServerEnabled"));
        ASSERT_TRUE(controller->httpServer().isRunning()) << i;
        EXPECT_EQ(request(controller->httpServer().listeningPort(), "GET", "/html/resource/SCScript.js").status, 200) << i;
    }
    // Ends the first controller before the shared one is used, so that two controllers do not
    // answer to the same settings.
    controller.reset();

    // Without this the shared controller would ask for the last port of the loop; with no setting
    // it picks a free one.
    defaults().removeObjectForKey(QStringLiteral("HTTPPort"));
    auto& shared = TivNetworkController::sharedNetworkController();
    ASSERT_NE(shared.httpServer().listeningPort(), 0);
    EXPECT_EQ(request(shared.httpServer().listeningPort(), "GET", "/html/resource/SCScript.js").status, 200);
}

// Whether a program could listen on port at address (IPv4 or IPv6 text),
// binding as a program may: with SO_REUSEADDR, SO_REUSEPORT, IPv6 only or not.
bool anotherProgramListens(const QString& address, quint16 port, bool reuseAddress, bool reusePort, bool v6Only)
{
    const QHostAddress host(address);
    const bool v6 = host.protocol() == QAbstractSocket::IPv6Protocol;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    const int v6OnlyValue = v6Only ? 1 : 0;
    if (reuseAddress)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (reusePort)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    bool bound = false;
    // IPV6_V6ONLY is written in both cases, since the system's default can differ, and before
    // bind, as it cannot be changed afterwards. At 0, a socket on "::" covers the IPv4 addresses
    // as well.
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6OnlyValue, sizeof v6OnlyValue);
        sockaddr_in6 at {};
        at.sin6_family = AF_INET6;
        at.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        // Q_IPV6ADDR already holds the bytes in network order and is copied as it is, whereas
        // toIPv4Address() returns a number in host order and needs htonl below.
        std::memcpy(&at.sin6_addr, &bytes, sizeof at.sin6_addr);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    } else {
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(host.toIPv4Address());
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    // Bind alone would not settle it: with SO_REUSEADDR a bind can succeed on a port in use, and
    // the conflict then shows only at listen.
    const bool listens = bound && ::listen(fd, 4) == 0;
    ::close(fd);
    return listens;
}

// While the remote answers this computer only, the port it keeps is its own
// on every address: no other program listens there, however it binds, so
// none takes the remote's clients (a browser that tries ::1 or another
// address first) or its start on every address once a password is set.
// The remote still answers on both loopback addresses; switched off, the
// port is given back.
TEST(TivRemoteHTTPServerTest, NoProgramListensOnTheKeptPort)
{
    // This test does not use the fixture, so it clears the settings itself, before the controller
    // reads them.
    for (const char* key : {"HTTPServerEnabled", "HTTPName", "HTTPPort", "HTTPUser", "HTTPUsesSSL"})
        defaults().removeObjectForKey(QString::fromLatin1(key));
    FakeSport sport;
    // Declared after the sport, so it is destroyed first and its delegate pointer stays valid
    // throughout.
    auto controller = std::make_unique<TivNetworkController>();
    controller->setDelegate(&sport);
    const quint16 port = controller->httpServer().listeningPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(controller->httpServer().isLoopbackOnly());

    struct Row {
        const char* name;
        QString address;
        bool reuseAddress;
        bool reusePort;
        bool v6Only;
    };
    // Each row is one way to bind: name, address, then SO_REUSEADDR, SO_REUSEPORT and IPv6 only.
    // The row for an IPv4 address mapped into IPv6 has to leave the last one off, because a socket
    // limited to IPv6 cannot take such an address and would fail for the wrong reason.
    QList<Row> rows = {
        {"another loopback address, SO_REUSEADDR", QStringLiteral("127.0.0.2"), true, false, false},
        {"another loopback address, SO_REUSEPORT", QStringLiteral("127.0.0.2"), true, true, false},
        {"the remote's own address, SO_REUSEADDR", QStringLiteral("127.0.0.1"), true, false, false},
        {"the remote's own address, SO_REUSEPORT", QStringLiteral("127.0.0.1"), true, true, false},
        {"every IPv4 address, SO_REUSEADDR", QStringLiteral("0.0.0.0"), true, false, false},
        {"IPv6 loopback, SO_REUSEADDR", QStringLiteral("::1"), true, false, true},
        {"IPv6 loopback, SO_REUSEPORT", QStringLiteral("::1"), true, true, true},
        {"every IPv6 address only, SO_REUSEADDR", QStringLiteral("::"), true, false, true},
        {"every address, IPv6 and IPv4", QStringLiteral("::"), true, false, false},
        {"another loopback address mapped into IPv6", QStringLiteral("::ffff:127.0.0.3"), true, false, false},
    };
    if (const std::optional<QString> other = otherLocalAddress())
        rows.append({"another address of this computer, SO_REUSEADDR", *other, true, false, false});
    for (const Row& row : rows) {
        // Adds the row's name to a failure message, since several rows share an address and differ
        // only in their options.
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(anotherProgramListens(row.address, port, row.reuseAddress, row.reusePort, row.v6Only))
            << row.address.toStdString() << " port " << port;
    }

    // This computer is still served, on either loopback address.
    EXPECT_EQ(request(port, "GET", "/html/basketball").status, 200);
    // Reaches the server over IPv6, with the Host header still naming 127.0.0.1.
    EXPECT_EQ(request(port, "GET", "/html/basketball", QByteArray(), {}, QStringLiteral("::1")).status, 200);

    // Given back when switched off.
    defaults().setBool(false, QStringLiteral("HTTPServerEnabled"));
    ASSERT_FALSE(controller->httpServer().isRunning());
    // The first row of the table again, now expected to succeed. This also shows that the probe
    // can take a port at all, which the refusals above could not.
    EXPECT_TRUE(anotherProgramListens(QStringLiteral("127.0.0.2"), port, true, false, false));
    // No fixture tidies up after this test, so the switch is taken back to unset here and does not
    // stay off for what runs next.
    defaults().removeObjectForKey(QStringLiteral("HTTPServerEnabled"));
}

} // namespace
