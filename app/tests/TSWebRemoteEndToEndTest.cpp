// The web remote through the running program: the sport screen's "Remote"
// button, the network preferences, and a real browser (headless Chromium)
// that loads the basketball page from 127.0.0.1 and presses a button on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "ClockViewController.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommunicationModuleController.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSProtocolParserScorebot.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTimer.h"
#include "PossessionPeriodClockGameViewController.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSAppTestSupport.h"
#include "TSURLOpener.h"
#include "TSBasketballWindowSupport.h"
#include "TSAnnouncementController.h"
#include "TSBasketballScoreCard.h"
#include "TSDisplaySlide.h"
#include "TSTextElement.h"
#include "TSUserNotifier.h"
#include "TSTestSupport.h"
#include "TivHTTPConnection.h"
#include "TivNetworkController.h"
#include "TivPreferenceController.h"
#include "TivRemoteHTTPServer.h"

using TSDefaults::defaults;

namespace {

// A page of our own beside the remote's (same origin): it loads the
// basketball page in a frame, reads the names, presses the home team's
// score button, waits for the answer and reloads the page.
const char* kHarness = R"(<!DOCTYPE html>
<html><body><pre id="result">waiting</pre>
<iframe id="page" src="/html/basketball" width="1000" height="700"></iframe>
<script>
var frame = document.getElementById('page'), step = 0, log = [];
function score(doc) { return doc.getElementById('homeScore').textContent.trim(); }
frame.onload = function () {
  var doc = frame.contentDocument;
  if (step === 0) {
    step = 1;
    log.push('names=' + doc.getElementById('team0Name').value + '|' + doc.getElementById('team1Name').value);
    var before = score(doc);
    log.push('before=' + before);
    doc.querySelector('button[action="incrementHomeScore"]').click();
    var wait = setInterval(function () {
      if (score(doc) !== before) {
        clearInterval(wait);
        log.push('answered=' + score(doc));
        frame.contentWindow.location.reload();
      }
    }, 20);
  } else {
    log.push('reloaded=' + score(doc));
    document.getElementById('result').textContent = log.join(';');
  }
};
</script></body></html>
)";

// The messages page in a frame: the names of the messages offered, "Ann"
// typed into the Message field (its preview comes back), then Send.
const char* kMessagesHarness = R"(<!DOCTYPE html>
<html><body><pre id="result">waiting</pre>
<iframe id="page" src="/html/messages" width="800" height="600"></iframe>
<script>
var frame = document.getElementById('page'), log = [];
function waitFor(test, then) { var t = setInterval(function () { if (test()) { clearInterval(t); then(); } }, 20); }
frame.onload = function () {
  var doc = frame.contentDocument;
  log.push('titles=' + Array.prototype.map.call(doc.querySelectorAll('.messageTitle'), function (t) { return t.textContent; }).join('|'));
  var field = doc.querySelector('input.tokenField[name="Message"]');
  field.value = 'Ann';
  field.dispatchEvent(new Event('input'));
  var preview = doc.querySelector('.outputTextPreview');
  waitFor(function () { return preview.textContent === 'Ann'; }, function () {
    log.push('preview=' + preview.textContent);
    doc.querySelector('.sendButton').click();
    var mark = doc.querySelector('.sendSuccessCheckmark');
    waitFor(function () { return mark.classList.contains('shown'); }, function () {
      log.push('sent');
      document.getElementById('result').textContent = log.join(';');
    });
  });
};
</script></body></html>
)";

class RecordingNotifier : public TSUserNotifier {
public:
    void deliver(const QString& title, const QString& text, const QString&, const QString&, const QVariantMap& info) override
    {
        delivered.append({title, text, info});
    }
    struct Item {
        QString title, text;
        QVariantMap info;
    };
    QList<Item> delivered;
};

QString chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// Runs headless Chromium on url while the program's event loop serves it.
QString runChromium(const QString& program, const QStringList& arguments)
{
    QTemporaryDir profile;
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                     QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                                     QStringLiteral("--user-data-dir=") + profile.path()} +
                         arguments);
    process.start();
    if (!process.waitForStarted(10000))
        return QString();
    TSTestSupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class TSWebRemoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        port = TSTestSupport::claimPort();
        defaults().setInteger(port, QStringLiteral("HTTPPort"));
        // A bundle that opens basketball at start.
        const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }
    void TearDown() override { TivHTTPConnection::setExtraPageResources({}); }
    static TivNetworkController& remote() { return TivNetworkController::sharedNetworkController(); }
    // Window > Messages from the menu bar: the messages module, or null.
    static TSAnnouncementController* openMessages(TSAppDelegate& delegate)
    {
        QAction* item = menuBarAction(delegate, QStringLiteral("openAnnouncements"));
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        return qobject_cast<TSAnnouncementController*>(delegate.announcementsController());
    }

    quint16 port = 0;
};

TEST_F(TSWebRemoteTest, RemoteButtonOpensThePageAndABrowserDrivesTheScreen)
{
    TSURLCatcher browser;
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->sportMode(), TSSportMode::Basketball);
    ASSERT_TRUE(remote().httpServer().isRunning());
    ASSERT_EQ(remote().httpServer().listeningPort(), port);

    auto* button = screen->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.first().toString(), QStringLiteral("http://127.0.0.1:%1/html/basketball").arg(port));

    auto card = std::dynamic_pointer_cast<TSBasketballScoreCard>(screen->scoreCard());
    ASSERT_TRUE(card);
    ASSERT_EQ(card->teamOneScore(), QStringLiteral("0"));
    const QString home = screen->scores().value(QStringLiteral("teamOneName")).toString();
    const QString visitor = screen->scores().value(QStringLiteral("teamTwoName")).toString();

    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/setup --test installs it)";
    const QString support = TivHTTPConnection::supportFolder();
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/harness.html"), kHarness));
    TivHTTPConnection::setExtraPageResources({QStringLiteral("harness.html")});
    const QString dom = runChromium(program, {QStringLiteral("--virtual-time-budget=20000"), QStringLiteral("--dump-dom"),
                                              QStringLiteral("http://127.0.0.1:%1/html/resource/harness.html").arg(port)});
    EXPECT_TRUE(dom.contains(QStringLiteral("names=%1|%2").arg(home, visitor))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("before=0;answered=1;reloaded=1"))) << dom.toStdString();
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("1"));

    // A look at the page as a user sees it.
    if (!qEnvironmentVariableIsEmpty("TS_SCREENSHOT_DIR"))
        runChromium(program, {QStringLiteral("--window-size=1100,900"),
                              QStringLiteral("--screenshot=") + qEnvironmentVariable("TS_SCREENSHOT_DIR") +
                                  QStringLiteral("/tivora-web-remote-basketball.png"),
                              QStringLiteral("http://127.0.0.1:%1/html/basketball").arg(port)});
    delegate.applicationWillTerminate();
}

TEST_F(TSWebRemoteTest, MessagesPageFromTheModuleSendsARequestTheOperatorAccepts)
{
    // A clock gives the module its second message, "Countdown", which the network does not see.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/Clocks.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<array><TSClock name="Countdown" uuid="C" duration="0:05:00" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/></array>
)"));
    TSURLCatcher browser;
    ScriptedDialogs dialogs;
    RecordingNotifier notifier;
    TSAppDelegate delegate(&dialogs);
    delegate.setUserNotifier(&notifier);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(remote().httpServer().isRunning());

    // Window > Messages, then the module's Web Page button.
    TSAnnouncementController* module = openMessages(delegate);
    ASSERT_TRUE(module);
    ASSERT_EQ(module->messages().size(), 2);
    auto* web = module->view()->findChild<QPushButton*>(QStringLiteral("networkMessagesButton"));
    ASSERT_TRUE(web);
    web->click();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.first().toString(), QStringLiteral("http://127.0.0.1:%1/html/messages").arg(port));

    const RawResponse page = httpGet(port, "/html/messages");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<div class=\"messageTitle\">Message</div>"));
    EXPECT_FALSE(page.body.contains("Countdown")) << "only messages visible to the network";

    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/setup --test installs it)";
    ASSERT_TRUE(TSTestSupport::writeFile(TivHTTPConnection::supportFolder() + QStringLiteral("/messagesHarness.html"), kMessagesHarness));
    TivHTTPConnection::setExtraPageResources({QStringLiteral("messagesHarness.html")});
    const QString dom = runChromium(program, {QStringLiteral("--virtual-time-budget=20000"), QStringLiteral("--dump-dom"),
                                              QStringLiteral("http://127.0.0.1:%1/html/resource/messagesHarness.html").arg(port)});
    EXPECT_TRUE(dom.contains(QStringLiteral("titles=Message;preview=Ann;sent"))) << dom.toStdString();

    // The request reaches the operator; accepting it shows "Ann".
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !notifier.delivered.isEmpty(); }, 3000));
    ASSERT_EQ(notifier.delivered.size(), 1);
    EXPECT_EQ(notifier.delivered[0].text, QStringLiteral("Ann"));
    EXPECT_TRUE(module->messageSlideLookup().isEmpty()) << "nothing shows before the operator accepts";
    delegate.userNotificationActivated(notifier.delivered[0].info);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->messageSlideLookup().contains(QStringLiteral("0")); }, 3000));
    EXPECT_EQ(module->messageSlideLookup().value(QStringLiteral("0"))->firstTextElement()->text(), QStringLiteral("Ann"));

    if (!qEnvironmentVariableIsEmpty("TS_SCREENSHOT_DIR"))
        runChromium(program, {QStringLiteral("--window-size=800,600"),
                              QStringLiteral("--screenshot=") + qEnvironmentVariable("TS_SCREENSHOT_DIR") +
                                  QStringLiteral("/tivora-web-remote-messages.png"),
                              QStringLiteral("http://127.0.0.1:%1/html/messages").arg(port)});
    module->hideMessage(0);
    delegate.applicationWillTerminate();
}

TEST_F(TSWebRemoteTest, NetworkPreferencesSwitchNameAndPassword)
{
    TSURLCatcher browser;
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    preferences->tabView()->setCurrentWidget(preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier()));
    QWidget* page = preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier());
    QWidget* view = page->findChild<QWidget*>(QStringLiteral("generalNetworkPreferencesView"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->isVisibleTo(preferences->preferencesPanel()));
    QWidget* api = preferences->networkCommunicationAPIViewController();
    ASSERT_TRUE(api);
    EXPECT_LT(view->mapTo(page, QPoint()).y(), api->mapTo(page, QPoint()).y()) << "the web remote above the HTTP API";
    auto* portField = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    ASSERT_TRUE(portField);
    EXPECT_EQ(portField->text(), QString::number(port));

    // User and password typed: requests need them.
    auto type = [](QLineEdit* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setText(text);
        emit field->editingFinished();
    };
    type(view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField")), QStringLiteral("coach"));
    type(view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField")), QStringLiteral("whistle"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("HTTPUser")), QStringLiteral("coach"));
    const RawResponse refused = httpGet(port, "/html/basketball");
    EXPECT_EQ(refused.status, 401);
    const RawResponse passed =
        httpGet(port, "/html/basketball", {digestAuthorization(refused.header("WWW-Authenticate"), "coach", "whistle", "GET", "/html/basketball")});
    EXPECT_EQ(passed.status, 200);
    EXPECT_TRUE(passed.body.contains("Basketball"));

    // With the API's token check on, new game runs only for a request whose digest passed.
    auto homeScore = [&] {
        const auto card = std::dynamic_pointer_cast<TSBasketballScoreCard>(delegate.sportViewController()->scoreCard());
        return card ? card->teamOneScore() : QString();
    };
    auto send = [&](const QByteArray& body, const QByteArray& nc) {
        QByteArray bytes = "POST /html/scoreBoard HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                           QByteArray::number(body.size()) + "\r\n";
        if (!nc.isEmpty())
            bytes += digestAuthorization(refused.header("WWW-Authenticate"), "coach", "whistle", "POST", "/html/scoreBoard", nc) + "\r\n";
        return rawExchange(port, bytes + "\r\n" + body).status;
    };
    defaults().setBool(true, QStringLiteral("apiRequiresAuthentication"));
    EXPECT_EQ(send("action=incrementHomeScore", "00000002"), 200);
    EXPECT_EQ(homeScore(), QStringLiteral("1"));
    EXPECT_EQ(send("action=newGame", "00000003"), 200);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return homeScore() == QLatin1String("0"); }, 3000)) << "authenticated new game";

    type(view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField")), QString());
    EXPECT_EQ(httpGet(port, "/html/basketball").status, 200) << "no user: open again";
    EXPECT_EQ(send("action=incrementHomeScore", ""), 200);
    EXPECT_EQ(send("action=newGame", ""), 200);
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(homeScore(), QStringLiteral("1")) << "without digest the token check refuses new game";
    defaults().removeObjectForKey(QStringLiteral("apiRequiresAuthentication"));

    // The switch: off stops the server, the Remote button follows and says why.
    auto* enable = view->findChild<QCheckBox*>(QStringLiteral("enableNetworkButton"));
    ASSERT_TRUE(enable);
    EXPECT_TRUE(enable->isChecked());
    enable->click();
    EXPECT_FALSE(remote().httpServer().isRunning());
    auto* button = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(remote().webRemotePath(), QString());
    remote().openWebRemote();
    EXPECT_TRUE(dialogs.alerts.contains(QStringLiteral("Missing network settings")));
    EXPECT_TRUE(browser.urls.isEmpty());
    enable->click();
    EXPECT_TRUE(remote().httpServer().isRunning());
    EXPECT_TRUE(button->isEnabled());
    delegate.applicationWillTerminate();
}

// No browser can be started (none on the path): the Remote button says so
// and gives the page's address.
TEST_F(TSWebRemoteTest, RemoteButtonSaysWhyWhenNoBrowserStarts)
{
    const QByteArray path = qgetenv("PATH"), browserVariable = qgetenv("BROWSER");
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    qunsetenv("BROWSER");
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    auto* button = screen->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    qputenv("PATH", path);
    if (!browserVariable.isEmpty())
        qputenv("BROWSER", browserVariable);
    // In the main window, whose button it was.
    QMessageBox* alert = TSURLOpener::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->parentWidget(), delegate.window());
    EXPECT_EQ(alert->text(), QStringLiteral("The browser could not be started."));
    const QString page = QStringLiteral("http://127.0.0.1:%1/html/basketball").arg(port);
    EXPECT_TRUE(alert->informativeText().contains(page)) << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("xdg-open"))) << alert->informativeText().toStdString();
    alert->close();
    delegate.applicationWillTerminate();
}

// Showing and hiding the scoreboard as fast as the remote answers, with no
// view drawing frames, keeps memory bounded: the slides that left are
// collected while the next ones come (1,000 cycles once took 180 MB to 1.4 GB).
TEST_F(TSWebRemoteTest, FastShowAndHideFromTheRemoteKeepsMemoryBounded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks in its quarantine: resident memory tells nothing here";
#endif
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    ASSERT_TRUE(remote().httpServer().isRunning());
    // One connection, each request sent when the last is answered.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray received;
    auto send = [&](int value) {
        const QByteArray body = "action=showHideScoreBoard+tag=" + QByteArray::number(value);
        client.write("POST /html/scoreBoard HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        qsizetype end = -1;
        const bool answered = TSTestSupport::waitUntil([&] {
            received += client.readAll();
            const qsizetype head = received.indexOf("\r\n\r\n");
            if (head < 0)
                return false;
            const qsizetype at = received.toLower().indexOf("content-length:");
            const qsizetype length = at >= 0 && at < head ? received.mid(at + 15, received.indexOf('\r', at) - at - 15).trimmed().toLongLong() : 0;
            if (received.size() < head + 4 + length)
                return false;
            end = head + 4 + length;
            return true;
        }, 5000);
        // What went wrong, or empty.
        const std::string fault = !answered ? "no whole answer in 5 s: \"" + received.left(200).toStdString() + "\""
                                  : !received.startsWith("HTTP/1.1 200") ? "answered \"" + received.left(end).left(200).toStdString() + "\""
                                                                         : std::string();
        received.remove(0, end < 0 ? received.size() : end);
        return fault;
    };
    ASSERT_EQ(send(1), "");
    ASSERT_EQ(send(0), "");
    TSTestSupport::processEventsFor(300);
    const size_t idle = TSTestSupport::residentBytes();
    size_t peak = idle;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(send(1), "") << i;
        ASSERT_EQ(send(0), "") << i;
        peak = std::max(peak, TSTestSupport::residentBytes());
    }
    EXPECT_LT(peak, 2 * idle) << "idle " << (idle >> 20) << " MB, peak " << (peak >> 20) << " MB";
    delegate.applicationWillTerminate();
}

// A "message/send" from the web remote where no desktop notification
// service answers (no session bus): the request shows in the program, and its
// Show Now button puts the message up.
TEST_F(TSWebRemoteTest, AMessageRequestReachesTheOperatorWithoutADesktopNotificationService)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS"), display = qgetenv("DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    qunsetenv("DISPLAY");
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(remote().httpServer().isRunning());
    TSAnnouncementController* module = openMessages(delegate);
    ASSERT_TRUE(module);
    ASSERT_FALSE(module->messages().isEmpty());
    const QByteArray body = "uuid=" + QUrl::toPercentEncoding(module->messages().first()->uuid()) + "+Message=Ann";
    const RawResponse sent = rawExchange(port, "POST /html/message/send HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                               "Content-Type: text/plain;charset=UTF-8\r\nContent-Length: " +
                                                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ASSERT_EQ(sent.status, 200);

    QMessageBox* notice = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            notice = delegate.window()->findChild<QMessageBox*>(QStringLiteral("undeliveredNotification"));
            return notice && notice->isVisible();
        },
        5000))
        << "the request shows in the program";
    EXPECT_EQ(notice->informativeText(), QStringLiteral("Ann"));
    EXPECT_TRUE(module->messageSlideLookup().isEmpty()) << "nothing shows before the operator accepts";
    QAbstractButton* showNow = nullptr;
    for (QAbstractButton* button : notice->buttons())
        if (button->text() == QStringLiteral("Show Now"))
            showNow = button;
    ASSERT_TRUE(showNow);
    QTest::mouseClick(showNow, Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return module->messageSlideLookup().contains(QStringLiteral("0")); }, 3000));
    EXPECT_EQ(module->messageSlideLookup().value(QStringLiteral("0"))->firstTextElement()->text(), QStringLiteral("Ann"));
    module->hideMessage(0);
    delegate.applicationWillTerminate();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

namespace {

// A socket from a loopback address of its own to 127.0.0.1:port (all of
// 127.0.0.0/8 is this computer), with a receive timeout; -1 on failure.
int connectFrom(const char* source, quint16 port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request and the status of its answer on a blocking socket (any
// thread); 0 when nothing came within the socket's timeout.
int blockingStatus(int fd, const QByteArray& request)
{
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return 0;
    QByteArray answer;
    char buffer[4096];
    while (!answer.contains("\r\n")) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return 0;
        answer.append(buffer, qsizetype(n));
    }
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

// Opens http addresses the way Qt does on a Linux desktop: "xdg-open" from
// the path, started on its own.
class TSPathBrowser : public QObject {
    Q_OBJECT
public:
    TSPathBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~TSPathBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

public slots:
    void open(const QUrl& url)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!program.isEmpty())
            QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)});
    }
};

// A GET whose only Host field is host; the answer's status.
int getWithHost(quint16 port, const QByteArray& target, const QByteArray& host, const QByteArray& extraLine = QByteArray())
{
    QByteArray bytes = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n";
    if (!extraLine.isEmpty())
        bytes += extraLine + "\r\n";
    return rawExchange(port, bytes + "\r\n").status;
}

// The web remote's digest credentials for one test; the shared controller
// outlives it, so they are removed at the end.
struct RemotePassword {
    RemotePassword()
    {
        TivNetworkController::sharedNetworkController().setServingHTTPUser(QStringLiteral("coach"));
        TivNetworkController::sharedNetworkController().setServingHTTPPassword(QStringLiteral("s3cret"));
    }
    ~RemotePassword()
    {
        TivNetworkController::sharedNetworkController().setServingHTTPUser(std::nullopt);
        TivNetworkController::sharedNetworkController().setServingHTTPPassword(std::nullopt);
    }
};

// The remote's own page (served from the support folder) asks for six
// files of its own folder at once, on six connections, with the login the
// browser made when it loaded the page (so each request carries the same
// nonce with its own count), and lists the answers' statuses.
const char* kParallelHarness = R"(<!DOCTYPE html>
<html><body><pre id="result">waiting</pre>
<script>
var files = ['SCScript.js', 'jquery.js', 'scoreboardLayout.css', 'customScript.js', 'messagesScript.js', 'messageLayout.css'];
Promise.all(files.map(function (file) {
  return fetch(location.origin + '/html/resource/' + file, {cache: 'no-store', credentials: 'same-origin'})
    .then(function (r) { return r.status; }, function () { return 'error'; });
})).then(function (statuses) { document.getElementById('result').textContent = 'statuses=' + statuses.join(','); });
</script></body></html>
)";

} // namespace

// A page of another site in the operator's browser, or a name rebound to
// this computer, posts to the remote and the API: nothing changes. The
// remote's own page, and an API client with its token and no Origin, work.
TEST_F(TSWebRemoteTest, RequestsFromAnotherOriginOrHostChangeNothing)
{
    const bool keychain = startPrivateKeychain();
    if (keychain) {
        ASSERT_TRUE(setKeychainToken(QStringLiteral("T0kenOfThisInstallation")));
        TSAPITokenStore& store = TSAPITokenStore::sharedStore();
        bool loaded = false;
        QObject::connect(&store, &TSAPITokenStore::loaded, &store, [&] { loaded = true; }, Qt::SingleShotConnection);
        store.reload();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return loaded; }, 10000));
    }
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(remote().httpServer().isRunning());
    auto card = std::dynamic_pointer_cast<TSBasketballScoreCard>(screen->scoreCard());
    ASSERT_TRUE(card);
    card->setTeamOneScore(QStringLiteral("7"));

    const QByteArray p = QByteArray::number(port);
    auto post = [&](const QByteArray& body, const QByteArray& host, const QByteArray& origin) {
        QByteArray bytes = "POST /html/scoreBoard HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: text/plain\r\n";
        if (!origin.isEmpty())
            bytes += "Origin: " + origin + "\r\n";
        bytes += "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return rawExchange(port, bytes).status;
    };
    const struct {
        const char* body;
        QByteArray host, origin;
        int status;
    } attempts[] = {
        {"action=incrementHomeScore", "rebind.example:" + p, "http://rebind.example:" + p, 421},
        {"action=newGame", "rebind.example:" + p, "http://rebind.example:" + p, 421},
        {"action=incrementHomeScore", "127.0.0.1:" + p, "http://evil.example", 403},
        {"action=newGame", "127.0.0.1:" + p, "http://evil.example", 403},
        {"action=newGame", "localhost:" + p, "null", 403},
    };
    for (const auto& a : attempts)
        EXPECT_EQ(post(a.body, a.host, a.origin), a.status) << a.body << " Host " << a.host.constData();
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("7")) << "the score is unchanged";
    EXPECT_EQ(getWithHost(port, "/html/basketball", "rebind.example:" + p), 421) << "nor is it read";
    // The remote's own page posts with its own origin.
    EXPECT_EQ(post("action=incrementHomeScore", "127.0.0.1:" + p, "http://127.0.0.1:" + p), 200);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("8"));

    // The API: only this computer's names; a client with the token and no
    // Origin (not a browser) is answered.
    NetworkController* network = delegate.networkController();
    ASSERT_TRUE(network && network->listeningPort());
    const quint16 api = quint16(*network->listeningPort());
    const QByteArray a = QByteArray::number(api);
    EXPECT_EQ(getWithHost(api, "/api/0/data/scores", "rebind.example:" + a), 421);
    EXPECT_EQ(getWithHost(api, "/api/0/data/scores", "127.0.0.1:" + a), 200);
    EXPECT_EQ(getWithHost(api, "/", "rebind.example:" + a), 421) << "nor its index page";
    EXPECT_EQ(getWithHost(network->documentationServer()->serverPort(), "/help/api/0/", "rebind.example"), 421)
        << "nor the help pages";
    if (!keychain)
        GTEST_SKIP() << "no Secret Service here: the token part did not run";
    defaults().setBool(true, QStringLiteral("apiRequiresAuthentication"));
    EXPECT_EQ(getWithHost(api, "/api/0/data/scores", "127.0.0.1:" + a, "Authorization: Bearer T0kenOfThisInstallation"), 200);
    EXPECT_EQ(getWithHost(api, "/api/0/data/scores", "rebind.example:" + a, "Authorization: Bearer T0kenOfThisInstallation"), 421);
    EXPECT_EQ(getWithHost(api, "/api/0/data/scores", "127.0.0.1:" + a), 401);
    defaults().removeObjectForKey(QStringLiteral("apiRequiresAuthentication"));
    delegate.applicationWillTerminate();
}

// After one digest login, headless Chromium's page asks for six pages at
// once: the six requests of that login (their nonce counts arriving in any
// order) are all answered.
TEST_F(TSWebRemoteTest, ParallelRequestsOfOneLoginAllSucceed)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(remote().httpServer().isRunning());
    RemotePassword password;
    ASSERT_TRUE(remote().isPasswordProtected());
    ASSERT_EQ(httpGet(port, "/html/basketball").status, 401);
    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/setup --test installs it)";
    ASSERT_TRUE(TSTestSupport::writeFile(TivHTTPConnection::supportFolder() + QStringLiteral("/parallel.html"), kParallelHarness));
    TivHTTPConnection::setExtraPageResources({QStringLiteral("parallel.html")});
    const QString dom = runChromium(program, {QStringLiteral("--virtual-time-budget=20000"), QStringLiteral("--dump-dom"),
                                              QStringLiteral("http://coach:s3cret@127.0.0.1:%1/html/resource/parallel.html").arg(port)});
    EXPECT_TRUE(dom.contains(QStringLiteral("statuses=200,200,200,200,200,200"))) << dom.toStdString();
    delegate.applicationWillTerminate();
}

// 100 connections pipeline requests without credentials as fast as the
// kernel takes them and read every answer: the window's timer keeps firing
// all through the burst, and a logged-in client (from an address of its own)
// is answered each time. How long the window waits at most, and the burst's
// cost, are figures of bench/network (BM_BurstOf*, main_gap_max_ms).
TEST_F(TSWebRemoteTest, ABurstFromOneClientLeavesTheWindowAnswering)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    RemotePassword password;
    const QByteArray challenge = httpGet(port, "/html/basketball").header("WWW-Authenticate");
    ASSERT_FALSE(challenge.isEmpty());
    ASSERT_EQ(httpGet(port, "/html/basketball", {digestAuthorization(challenge, "coach", "s3cret", "GET", "/html/basketball", "00000001")}).status,
              200);

    // The start's own work on the window's thread is over before the burst.
    TSTestSupport::processEventsFor(1000);

    std::atomic<bool> done{false};
    std::atomic<qint64> answeredBytes{0};
    std::atomic<int> burstConnections{0};
    // Four client addresses of 25 connections each stay within the share of
    // one address, so that every connection is served.
    std::thread burst([&] {
        // Another program's share, not ahead of the window's.
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10);
        QByteArray requests;
        for (int i = 0; i < 8000; ++i)
            requests += "GET /html/basketball HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::vector<int> sockets;
        std::vector<qsizetype> sent;
        for (int i = 0; i < 100; ++i) {
            const QByteArray source = "127.0.0." + QByteArray::number(10 + i / 25);
            const int fd = connectFrom(source.constData(), port, 1000);
            if (fd < 0)
                continue;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            sockets.push_back(fd);
            sent.push_back(0);
        }
        burstConnections = int(sockets.size());
        char buffer[65536];
        while (!done) {
            bool any = false;
            for (size_t i = 0; i < sockets.size(); ++i) {
                if (sent[i] < requests.size()) {
                    const ssize_t n = ::send(sockets[i], requests.constData() + sent[i], size_t(requests.size() - sent[i]),
                                             MSG_NOSIGNAL);
                    if (n > 0) {
                        sent[i] += n;
                        any = true;
                    }
                }
                const ssize_t r = ::recv(sockets[i], buffer, sizeof buffer, 0);
                if (r > 0) {
                    answeredBytes += r;
                    any = true;
                }
            }
            if (!any)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (int fd : sockets)
            ::close(fd);
    });
    // The logged-in client, every 100 ms, on a connection of its own.
    std::atomic<qint64> slowest{0};
    std::atomic<int> asked{0}, answered{0};
    std::atomic<bool> clientDone{false};
    std::thread client([&] {
        int count = 2;
        while (!done) {
            QElapsedTimer timer;
            timer.start();
            const int fd = connectFrom("127.0.0.2", port, 5000);
            const QByteArray nc = QByteArray::number(count++, 16).rightJustified(8, '0');
            const QByteArray request = "GET /html/basketball HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                       digestAuthorization(challenge, "coach", "s3cret", "GET", "/html/basketball", nc) + "\r\n\r\n";
            ++asked;
            if (fd >= 0 && blockingStatus(fd, request) == 200)
                ++answered;
            if (fd >= 0)
                ::close(fd);
            slowest = std::max(slowest.load(), timer.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        clientDone = true;
    });

    // The window's timer meanwhile.
    QElapsedTimer sinceLast;
    sinceLast.start();
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        longestGap = std::max(longestGap, sinceLast.restart());
    });
    tick.start();
    sinceLast.restart();
    TSTestSupport::processEventsFor(3000);
    tick.stop();
    done = true;
    // The client's last request is answered on this thread's event loop.
    TSTestSupport::waitUntil([&] { return clientDone.load(); }, 10000);
    burst.join();
    client.join();

    EXPECT_EQ(burstConnections.load(), 100);
    // How much of it is answered in the time is a figure of the benchmark.
    EXPECT_GT(answeredBytes.load(), 0) << "the burst was answered";
    // Never held for the burst as a whole, however slow the machine.
    EXPECT_GE(ticks, 3) << "the window's timer fired " << ticks << " times in 3 s";
    EXPECT_LT(longestGap, 2000) << "the window's timer waited " << longestGap << " ms";
    EXPECT_GE(asked.load(), 2);
    EXPECT_EQ(answered.load(), asked.load()) << "the logged-in client was answered every time (slowest "
                                             << slowest.load() << " ms)";
    delegate.applicationWillTerminate();
}

// A listening socket of another program on address:port, its address
// reusable as servers set it; closed when it goes.
struct PortHolder {
    PortHolder(const char* address, quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        if (fd >= 0)
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &where.sin_addr);
        if (fd >= 0 && (::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd, 4) != 0)) {
            ::close(fd);
            fd = -1;
        }
    }
    ~PortHolder() { release(); }
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

// While the remote answers only this computer no other program can take
// its port on another address, so a password set serves every address at
// once. A port typed in the preferences that another program holds: the
// Network pane says why the remote does not answer, and the remote serves
// as soon as the port is free.
TEST_F(TSWebRemoteTest, APortTakenElsewhereIsToldAndServedOnceFree)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(remote().httpServer().isRunning());
    ASSERT_TRUE(remote().httpServer().isLoopbackOnly());
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    QWidget* page = preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier());
    preferences->tabView()->setCurrentWidget(page);
    preferences->preferencesPanel()->show();
    auto* view = page->findChild<QWidget*>(QStringLiteral("generalNetworkPreferencesView"));
    ASSERT_TRUE(view);
    auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteListenNote"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisibleTo(view));
    auto type = [](QLineEdit* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };

    // Another program on one of this computer's addresses, at the remote's port: refused.
    auto holder = std::make_unique<PortHolder>("127.0.0.5", port);
    EXPECT_LT(holder->fd, 0) << "another program listens at the remote's port";
    holder.reset();
    type(view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField")), QStringLiteral("coach"));
    type(view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField")), QStringLiteral("whistle"));
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return !remote().httpServer().isLoopbackOnly() && remote().httpServer().isRunning(); }, 15000));
    EXPECT_EQ(httpGet(port, "/html/basketball").status, 401) << "served on every address, with the password";
    EXPECT_FALSE(note->isVisibleTo(view));
    auto* portField = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    ASSERT_TRUE(portField);
    EXPECT_EQ(portField->text(), QString::number(port));

    // A port typed that another program holds on every address.
    const quint16 other = TSTestSupport::claimPort();
    auto taken = std::make_unique<PortHolder>("0.0.0.0", other);
    ASSERT_GE(taken->fd, 0) << std::strerror(errno);
    type(portField, QString::number(other));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("HTTPPort")), other);
    EXPECT_TRUE(note->isVisibleTo(view));
    EXPECT_TRUE(note->text().contains(QStringLiteral("port %1").arg(other))) << note->text().toStdString();
    EXPECT_FALSE(remote().httpServer().isRunning());
    taken.reset();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return remote().httpServer().isRunning(); }, 15000));
    EXPECT_EQ(remote().httpServer().listeningPort(), other);
    EXPECT_EQ(httpGet(other, "/html/basketball").status, 401);
    EXPECT_FALSE(note->isVisibleTo(view));

    // Switched off while the port is taken: nothing more is tried, nothing said.
    remote().httpServer().stop();
    PortHolder again("127.0.0.5", other);
    ASSERT_GE(again.fd, 0);
    type(portField, QString::number(other));
    EXPECT_TRUE(note->isVisibleTo(view));
    auto* enable = view->findChild<QCheckBox*>(QStringLiteral("enableNetworkButton"));
    ASSERT_TRUE(enable);
    enable->click();
    EXPECT_FALSE(note->isVisibleTo(view));
    TSTestSupport::processEventsFor(2500);
    EXPECT_FALSE(remote().httpServer().isRunning());
    enable->click();
    remote().setServingHTTPUser(std::nullopt);
    delegate.applicationWillTerminate();
}

// While another program holds the port the remote waits for, the Port field
// shows that port (not "Any"): Return there keeps it, the Remote button says
// which port the remote waits for. A typed 0 is any free port: the one
// chosen is shown and kept.
TEST_F(TSWebRemoteTest, ThePortFieldShowsThePortBeingTriedAndZeroChoosesAFreeOne)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(remote().httpServer().isRunning());
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    preferences->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
    QWidget* panel = preferences->preferencesPanel();
    panel->show();
    QWidget* page = preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier());
    auto* view = page->findChild<QWidget*>(QStringLiteral("generalNetworkPreferencesView"));
    ASSERT_TRUE(view);
    auto* portField = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteListenNote"));
    ASSERT_TRUE(portField && note);
    auto typeInto = [&](const QString& text, Qt::Key end) {
        portField->setFocus();
        portField->selectAll();
        QTest::keyClick(portField, Qt::Key_Backspace);
        QTest::keyClicks(portField, text);
        QTest::keyClick(portField, end);
    };

    const quint16 taken = TSTestSupport::claimPort();
    auto holder = std::make_unique<PortHolder>("0.0.0.0", taken);
    ASSERT_GE(holder->fd, 0) << std::strerror(errno);
    typeInto(QString::number(taken), Qt::Key_Return);
    ASSERT_FALSE(remote().httpServer().isRunning());
    EXPECT_TRUE(note->isVisibleTo(view));
    EXPECT_EQ(portField->text(), QString::number(taken));
    // A retry, and the pane shown again, keep showing it.
    TSTestSupport::processEventsFor(2500);
    preferences->toolbarSelectTabBarItemByIdentifier(QStringLiteral("GeneralTab"));
    preferences->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
    EXPECT_EQ(portField->text(), QString::number(taken)) << "the field shows \"" << portField->text().toStdString() << "\"";

    // Return in the field: the remote still waits for that port.
    portField->setFocus();
    QTest::keyClick(portField, Qt::Key_Return);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("HTTPPort")), taken);
    EXPECT_FALSE(remote().httpServer().isRunning());
    EXPECT_TRUE(note->isVisibleTo(view));
    EXPECT_EQ(portField->text(), QString::number(taken));

    // The Remote button names the port it waits for.
    auto* button = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(button && button->isEnabled());
    const qsizetype asked = dialogs.alerts.size();
    button->click();
    ASSERT_EQ(dialogs.alerts.size(), asked + 1);
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("The web remote is waiting for port %1").arg(taken));
    EXPECT_TRUE(dialogs.informativeTexts.last().contains(QStringLiteral("port %1").arg(taken)));

    holder.reset();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return remote().httpServer().isRunning(); }, 15000));
    EXPECT_EQ(remote().httpServer().listeningPort(), taken);
    EXPECT_EQ(portField->text(), QString::number(taken));

    // 0: a free port, shown and kept.
    typeInto(QStringLiteral("0"), Qt::Key_Return);
    ASSERT_TRUE(remote().httpServer().isRunning());
    const quint16 chosen = remote().httpServer().listeningPort();
    EXPECT_NE(chosen, 0);
    EXPECT_EQ(portField->text(), QString::number(chosen));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("HTTPPort")), chosen);
    EXPECT_EQ(httpGet(chosen, "/html/basketball").status, 200);
    delegate.applicationWillTerminate();
}

// The Remote button with the default settings: the browser (a stub on the
// path that fetches the address it is given) gets the page. Qt's offscreen
// platform opens no URLs, so the desktop's way is played by a handler that
// starts "xdg-open" from the path, as Qt does on a desktop.
TEST_F(TSWebRemoteTest, RemoteButtonOpensAnAddressThatAnswers)
{
    QTemporaryDir stub;
    const QString answer = stub.filePath(QStringLiteral("answer"));
    ASSERT_TRUE(TSTestSupport::writeFile(stub.filePath(QStringLiteral("xdg-open")),
                                         "#!/bin/sh\ncurl -s -o /dev/null -w '%{http_code} %{url_effective}' --max-time 20 \"$1\" > \"" +
                                             QFile::encodeName(answer) + ".part\" && mv \"" + QFile::encodeName(answer) +
                                             ".part\" \"" + QFile::encodeName(answer) + "\"\n"));
    QFile(stub.filePath(QStringLiteral("xdg-open"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        GTEST_SKIP() << "no curl for the stub browser";
    const QByteArray path = qgetenv("PATH"), browserVariable = qgetenv("BROWSER");
    qputenv("PATH", QFile::encodeName(stub.path()) + ':' + path);
    qunsetenv("BROWSER");
    TSPathBrowser desktop;
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* button = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(button && button->isEnabled());
    button->click();
    const bool fetched = TSTestSupport::waitUntil([&] { return QFileInfo::exists(answer); }, 20000);
    qputenv("PATH", path);
    if (!browserVariable.isEmpty())
        qputenv("BROWSER", browserVariable);
    ASSERT_TRUE(fetched) << dialogs.alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(readAll(answer)), QStringLiteral("200 http://127.0.0.1:%1/html/basketball").arg(port));
    // The computer's address alone leads there too.
    const RawResponse root = httpGet(port, "/");
    EXPECT_EQ(root.status, 302);
    EXPECT_EQ(root.header("Location"), "/html/basketball");
    EXPECT_EQ(httpGet(port, "/html/nosuchpage").status, 404);
    delegate.applicationWillTerminate();
}


// Headless Chromium driven over its DevTools protocol: the page runs in real
// time beside the game's clock, the test reads the page as it is shown and
// presses its buttons with the browser's own mouse events.
class DevToolsBrowser {
public:
    ~DevToolsBrowser()
    {
        m_socket.close();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Empty, or what went wrong.
    QString start(const QString& program)
    {
        const quint16 debugPort = TSTestSupport::claimPort();
        if (!debugPort || !m_profile.isValid())
            return QStringLiteral("no port or profile folder");
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                                QStringLiteral("--remote-debugging-address=127.0.0.1"),
                                QStringLiteral("--remote-debugging-port=%1").arg(debugPort),
                                QStringLiteral("--remote-allow-origins=*"), QStringLiteral("--window-size=1100,900"),
                                QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("Chromium did not start");
        // The page's own debugging socket, once the browser answers.
        QString socketUrl;
        TSTestSupport::waitUntil(
            [&] {
                const RawResponse list = httpGet(debugPort, "/json/list");
                for (const QJsonValue& target : QJsonDocument::fromJson(list.body).array())
                    if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
                        socketUrl = target[QStringLiteral("webSocketDebuggerUrl")].toString();
                return !socketUrl.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            30000);
        if (socketUrl.isEmpty())
            return QStringLiteral("no page target: ") + QString::fromUtf8(m_process.readAllStandardError().left(500));
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                m_replies.insert(message[QStringLiteral("id")].toInt(), message);
        });
        // Its address is made from the request's Host, which names no port.
        QUrl url(socketUrl);
        url.setPort(debugPort);
        m_socket.open(url);
        if (!TSTestSupport::waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return QStringLiteral("the page's debugging socket did not open: ") + m_socket.errorString() + QLatin1Char(' ') + socketUrl;
        return {};
    }
    QJsonObject command(const QString& method, const QJsonObject& params = {})
    {
        const int id = ++m_lastId;
        m_socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}})
                .toJson(QJsonDocument::Compact)));
        TSTestSupport::waitUntil([&] { return m_replies.contains(id); }, 10000);
        return m_replies.take(id);
    }
    // The expression's value in the page, or undefined.
    QJsonValue evaluate(const QString& expression)
    {
        const QJsonObject reply = command(QStringLiteral("Runtime.evaluate"),
                                          {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
        return reply[QStringLiteral("result")][QStringLiteral("result")][QStringLiteral("value")];
    }
    QString text(const QString& id)
    {
        return evaluate(QStringLiteral("(function(){var e=document.getElementById('%1');return e?e.textContent.trim():'';})()").arg(id))
            .toString();
    }
    void open(const QString& url) { command(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}); }
    // A press and release of the left button over the element's middle.
    bool click(const QString& selector)
    {
        const QJsonArray at = evaluate(QStringLiteral("(function(){var e=document.querySelector(\"%1\");if(!e)return null;"
                                                      "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                                                      "return [r.left+r.width/2,r.top+r.height/2];})()")
                                           .arg(selector))
                                  .toArray();
        if (at.size() != 2)
            return false;
        for (const char* type : {"mousePressed", "mouseReleased"})
            command(QStringLiteral("Input.dispatchMouseEvent"),
                    {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("x"), at[0]}, {QStringLiteral("y"), at[1]},
                     {QStringLiteral("button"), QStringLiteral("left")}, {QStringLiteral("clickCount"), 1}});
        return true;
    }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QHash<int, QJsonObject> m_replies;
    int m_lastId = 0;
};

class TSWebRemoteEndToEnd : public TSWebRemoteTest {};

// The basketball page in a real browser: its game clock runs while the
// game's runs, wherever it was started (the page, the operator's screen, a
// controller), also after a Refresh, and its button says what a press does.
TEST_F(TSWebRemoteEndToEnd, ThePagesClockRunsWithTheGameAndItsButtonSaysWhatItDoes)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(remote().httpServer().isRunning());
    const std::shared_ptr<TSTimer> clock = screen->gameClock();
    ASSERT_TRUE(clock);
    auto* panel = dynamic_cast<PossessionPeriodClockGameViewController*>(screen->gameViewController());
    ASSERT_TRUE(panel && panel->gameClockControl());
    QPushButton* operatorsButton = panel->gameClockControl()->gameClockStartStopButton();
    ASSERT_TRUE(operatorsButton);
    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/setup --test installs it)";
    DevToolsBrowser browser;
    const QString started = browser.start(program);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    browser.open(QStringLiteral("http://127.0.0.1:%1/html/basketball").arg(port));

    // What is wrong with the page's clock, or empty: its button reads the
    // press's effect and its time follows the game's (a running clock's
    // time is met again after the game's has moved on).
    auto follows = [&](bool running) -> std::string {
        const QString word = running ? QStringLiteral("Stop") : QStringLiteral("Start");
        QString button, shown, game;
        const QString first = clock->currentTime();
        const bool met = TSTestSupport::waitUntil(
            [&] {
                button = browser.text(QStringLiteral("gameClockButton"));
                shown = browser.text(QStringLiteral("gameClock"));
                game = clock->currentTime();
                return button == word && shown == game && (!running || game != first);
            },
            8000);
        if (met)
            return {};
        return "the page shows " + shown.toStdString() + " and \"" + button.toStdString() + "\", the game " + game.toStdString() +
               (running ? " (running)" : " (stopped)");
    };
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !browser.text(QStringLiteral("gameClock")).isEmpty(); }, 20000)) << "no page";
    ASSERT_FALSE(screen->clocksRunning());
    EXPECT_EQ(follows(false), std::string()) << "loaded";

    // Started on the page: the page's clock runs and its button says Stop.
    ASSERT_TRUE(browser.click(QStringLiteral("#gameClockButton")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->clocksRunning(); }, 5000)) << "the page's Start";
    EXPECT_EQ(follows(true), std::string()) << "started on the page";
    // Refresh: still running, and Stop stops it.
    ASSERT_TRUE(browser.click(QStringLiteral(".refresh button")));
    EXPECT_EQ(follows(true), std::string()) << "after a Refresh";
    ASSERT_TRUE(browser.click(QStringLiteral("#gameClockButton")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !screen->clocksRunning(); }, 5000)) << "the page's Stop stops the clock";
    EXPECT_EQ(follows(false), std::string()) << "stopped on the page";

    // Started and stopped on the operator's screen.
    QTest::mouseClick(operatorsButton, Qt::LeftButton);
    ASSERT_TRUE(screen->clocksRunning());
    EXPECT_EQ(follows(true), std::string()) << "started on the operator's screen";
    ASSERT_TRUE(browser.click(QStringLiteral(".refresh button")));
    EXPECT_EQ(follows(true), std::string()) << "after a Refresh";
    QTest::mouseClick(operatorsButton, Qt::LeftButton);
    ASSERT_FALSE(screen->clocksRunning());
    EXPECT_EQ(follows(false), std::string()) << "stopped on the operator's screen";
    // From a controller: a Scorebot console on the network sets the game
    // clock's time frame by frame; the page shows each time.
    delegate.initCommModule();
    QTcpServer console;
    ASSERT_TRUE(console.listen(QHostAddress::LocalHost, 0));
    const auto parser = TSCommunicationModuleController::sharedController()->activateParserForClassOnHardwareWithBehavior(
        TSProtocolParserScorebot::parserClass(), *TSHardwareCommunicatorClass::find(QStringLiteral("TSTCPNetworkHardwareCommunicator")),
        TSProtocolBehaviorController);
    ASSERT_TRUE(parser);
    auto line = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(parser->hardwareCommunicator());
    ASSERT_TRUE(line);
    line->setSocketMode(1);
    line->setHostname(QStringLiteral("127.0.0.1"));
    line->setPortNum(console.serverPort());
    const auto device = TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrapperForParser(parser);
    device->setDeviceLabel(QStringLiteral("Court Scorebot"));
    device->connectAction();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return console.hasPendingConnections(); }, 10000));
    QTcpSocket* feed = console.nextPendingConnection();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return device->isConnected(); }, 10000));
    for (const char* time : {"1234", "1233", "1232"}) {
        SCOPED_TRACE(time);
        const QString before = clock->currentTime();
        QByteArray frame(152, ' ');
        frame.replace(3, 4, time);
        frame.replace(11, 6, "000000");
        feed->write(frame);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return clock->currentTime() != before; }, 10000)) << "the frame set no time";
        EXPECT_EQ(follows(false), std::string()) << "set by the controller";
    }
    device->disconnectAction();
    TSCommModuleConnectionManager::sharedConnectionManager()->removeDevice(device);

    // The time-out clock's button says what it does too.
    ASSERT_TRUE(browser.click(QStringLiteral("#timeOutClockButton")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->timeOutClockRunning(); }, 5000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return browser.text(QStringLiteral("timeOutClockButton")) == QLatin1String("Stop"); }, 5000));
    ASSERT_TRUE(browser.click(QStringLiteral("#timeOutClockButton")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return browser.text(QStringLiteral("timeOutClockButton")) == QLatin1String("Start"); }, 5000));
    EXPECT_FALSE(screen->timeOutClockRunning());
    delegate.applicationWillTerminate();
}


// The custom sport page (Australian football): its Game Clock's button says
// what a press does and its time runs while the clock runs, started from the
// page or from the operator's screen.
TEST_F(TSWebRemoteEndToEnd, ACustomSportsPageClockRunsWithTheGameToo)
{
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "9"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->sportMode(), TSSportMode::AustralianFootball);
    const std::shared_ptr<TSTimer> clock = screen->gameClock();
    ASSERT_TRUE(clock);
    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/setup --test installs it)";
    DevToolsBrowser browser;
    const QString started = browser.start(program);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    browser.open(QStringLiteral("http://127.0.0.1:%1/html/australianfootball").arg(port));
    const QString button = QStringLiteral("button[action=\\\"startClock\\\"]");
    QString box, tag;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            box = browser.evaluate(QStringLiteral("(function(){var b=document.querySelector('button[action=\"startClock\"]');"
                                                  "return b?b.getAttribute('associatedValueBox'):'';})()"))
                      .toString();
            tag = browser.evaluate(QStringLiteral("(function(){var b=document.querySelector('button[action=\"startClock\"]');"
                                                  "return b?b.getAttribute('tag'):'';})()"))
                      .toString();
            return !box.isEmpty() && !browser.text(box).isEmpty();
        },
        20000))
        << "no clock on the page";
    auto buttonText = [&] {
        return browser.evaluate(QStringLiteral("document.querySelector('button[action=\"startClock\"]').textContent.trim()")).toString();
    };
    // The page's time runs (it is met again changed) and the button reads word.
    auto runs = [&](const QString& word, bool running) -> std::string {
        const QString first = browser.text(box);
        QString shown, says;
        const bool met = TSTestSupport::waitUntil(
            [&] {
                shown = browser.text(box);
                says = buttonText();
                return says == word && (!running || shown != first);
            },
            8000);
        return met ? std::string() : "the page shows " + shown.toStdString() + " and \"" + says.toStdString() + "\"";
    };
    EXPECT_EQ(runs(QStringLiteral("Start"), false), std::string()) << "loaded";
    ASSERT_TRUE(browser.click(button));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return clock->isRunning(); }, 5000)) << "the page's Start";
    EXPECT_EQ(runs(QStringLiteral("Stop"), true), std::string()) << "started on the page";
    ASSERT_TRUE(browser.click(button));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !clock->isRunning(); }, 5000)) << "the page's Stop";
    EXPECT_EQ(runs(QStringLiteral("Start"), false), std::string()) << "stopped on the page";
    // Started on the operator's screen, then a Refresh.
    auto* operatorsButton = screen->view()->findChild<QPushButton*>(QStringLiteral("startStopButton"));
    ASSERT_TRUE(operatorsButton);
    QTest::mouseClick(operatorsButton, Qt::LeftButton);
    ASSERT_TRUE(clock->isRunning()) << "the operator's Start runs another clock";
    EXPECT_EQ(runs(QStringLiteral("Stop"), true), std::string()) << "started on the operator's screen";
    browser.open(QStringLiteral("http://127.0.0.1:%1/html/australianfootball").arg(port));
    EXPECT_EQ(runs(QStringLiteral("Stop"), true), std::string()) << "after a Refresh";
    QTest::mouseClick(operatorsButton, Qt::LeftButton);
    ASSERT_FALSE(clock->isRunning());
    EXPECT_EQ(runs(QStringLiteral("Start"), false), std::string()) << "stopped on the operator's screen";
    EXPECT_FALSE(tag.isEmpty());
    delegate.applicationWillTerminate();
}

#include "TSWebRemoteEndToEndTest.moc"
} // namespace
