// The web remote through the running program: the sport screen's "Remote"
// button, the network preferences, and a real browser (headless Chromium)
// that loads the basketball page from 127.0.0.1 and presses a button on it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHostInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSTestSupport.h"
#include "TivHTTPConnection.h"
#include "TivNetworkController.h"
#include "TivPreferenceController.h"
#include "TivRemoteHTTPServer.h"

namespace {

TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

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
        port = freePort();
        defaults().setInteger(port, QStringLiteral("HTTPPort"));
        // A bundle that opens basketball at start.
        const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }
    static TivNetworkController& remote() { return TivNetworkController::sharedNetworkController(); }
    static QString hostLabel() { return QHostInfo::localHostName().section(QLatin1Char('.'), 0, 0); }

    quint16 port = 0;
};

} // namespace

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
    EXPECT_EQ(browser.urls.first().toString(), QStringLiteral("http://%1.local:%2/html/basketball").arg(hostLabel()).arg(port));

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
