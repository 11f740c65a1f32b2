// The program under a desktop session's limit of open files, soft and hard
// (so that raising the soft limit cannot help), with a crowd of idle clients
// from 40 addresses on the web remote and on the API: the test runs again in
// a child under that limit, and this process, which has descriptors to
// spare, is the crowd. The child's logged-in clients keep their answers, the
// score card is saved, and nothing aborts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "NetworkController.h"
#include "NetworkTestSupport.h"
#include "NumberDisplayController.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSAppTestSupport.h"
#include "TSAtomicFile.h"
#include "TSTestSupport.h"
#include "TeamViewController.h"
#include "TivNetworkController.h"
#include "TivRemoteHTTPServer.h"

using TSDefaults::defaults;

namespace descriptors_test {

constexpr const char* kExchangeVariable = "TS_DESCRIPTORS_EXCHANGE";
constexpr rlim_t kDesktopLimit = 1024;
constexpr int kCrowdAddresses = 40;
constexpr int kCrowdPerAddress = 24; // on each server

QPushButton* scoreButton(TeamViewController* team)
{
    for (UpdateControlValueProtocol* control : team ? team->controls() : QList<UpdateControlValueProtocol*>()) {
        auto* number = dynamic_cast<NumberDisplayController*>(control);
        if (number && number->key() == QLatin1String("score") && !number->increaseButtons().isEmpty())
            return number->increaseButtons().first();
    }
    return nullptr;
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// Idle clients from 127.0.0.2 and up: each slot keeps one connection open
// that sent the start of a request and nothing more; a slot whose
// connection the server closed (idle timeout, 503) connects again.
class Crowd {
public:
    Crowd(QList<quint16> ports, int addresses, int perAddress)
        : m_thread([this, ports, addresses, perAddress] { run(ports, addresses, perAddress); })
    {
    }
    ~Crowd()
    {
        m_stop = true;
        m_thread.join();
    }
    bool filled() const { return m_filled; }
    int open() const { return m_open; }
    int connects() const { return m_connects; }

private:
    struct Client {
        quint16 port;
        quint32 address;
        int fd = -1;
        bool sent = false;
    };
    static int connectFrom(quint32 source, quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(source);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void run(const QList<quint16>& ports, int addresses, int perAddress)
    {
        std::vector<Client> clients;
        for (quint16 port : ports)
            for (int a = 0; a < addresses; ++a)
                for (int i = 0; i < perAddress; ++i)
                    clients.push_back({port, (127u << 24) + quint32(2 + a)});
        static const char kStart[] = "GET /html/basketball HTTP/1.1\r\n";
        int rounds = 0;
        while (!m_stop) {
            int open = 0;
            for (Client& client : clients) {
                if (client.fd >= 0) {
                    pollfd p {client.fd, short(POLLIN | POLLOUT | POLLRDHUP), 0};
                    if (::poll(&p, 1, 0) == 1) {
                        if (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
                            ::close(client.fd);
                            client.fd = -1;
                            client.sent = false;
                        } else if ((p.revents & POLLOUT) && !client.sent) {
                            client.sent = ::send(client.fd, kStart, sizeof kStart - 1, MSG_NOSIGNAL) > 0;
                        }
                    }
                }
                if (client.fd < 0) {
                    client.fd = connectFrom(client.address, client.port);
                    ++m_connects;
                }
                open += client.fd >= 0 ? 1 : 0;
            }
            m_open = open;
            if (++rounds >= 3)
                m_filled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (Client& client : clients)
            if (client.fd >= 0)
                ::close(client.fd);
    }

    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_filled {false};
    std::atomic<int> m_open {0};
    std::atomic<int> m_connects {0};
    std::thread m_thread;
};

// The program's side, in the child under the limit.
void runProgramUnderTheLimit(const QString& exchange)
{
    rlimit limits {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    ASSERT_EQ(limits.rlim_cur, kDesktopLimit);
    ASSERT_EQ(limits.rlim_max, kDesktopLimit);
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service can run here";
    resetAppState();
    for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
        TivDocumentController::sharedDocumentController().removeDocument(doc);
    const QString token = QStringLiteral("Crowd0Token0Of0TwentyThr");
    ASSERT_TRUE(setKeychainToken(token));
    TSAPITokenStore& store = TSAPITokenStore::sharedStore();
    store.reload();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return store.token() == token; }, 10000));

    // Basketball at start, the API on with its token, the remote on with a login.
    defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    defaults().setBool(true, QStringLiteral("networkIsEnabled"));
    defaults().setBool(true, QStringLiteral("apiRequiresAuthentication"));
    const quint16 remotePort = TSTestSupport::claimPort();
    ASSERT_NE(remotePort, 0);
    defaults().setInteger(remotePort, QStringLiteral("HTTPPort"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    const QString cardFile = bundle + QStringLiteral("/BasketballScoreCard.xml");

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    TivNetworkController& remote = TivNetworkController::sharedNetworkController();
    remote.setServingHTTPUser(QStringLiteral("coach"));
    remote.setServingHTTPPassword(QStringLiteral("whistle"));
    ASSERT_TRUE(remote.httpServer().isRunning());
    ASSERT_EQ(remote.httpServer().serverPort(), remotePort);
    ASSERT_TRUE(delegate.networkController()->listeningPort().has_value());
    const auto apiPort = quint16(*delegate.networkController()->listeningPort());

    // The operator's clients log in once before the crowd comes.
    const QByteArray bearer = "Authorization: Bearer " + token.toUtf8();
    ASSERT_EQ(httpGet(apiPort, "/api/0/data/scores", {bearer}).status, 200);
    const RawResponse challenge = httpGet(remotePort, "/html/basketball");
    ASSERT_EQ(challenge.status, 401);
    const QByteArray www = challenge.header("WWW-Authenticate");
    int nc = 0;
    auto loggedIn = [&] {
        const QByteArray count = QByteArray::number(++nc, 16).rightJustified(8, '0');
        return httpGet(remotePort, "/html/basketball", {digestAuthorization(www, "coach", "whistle", "GET", "/html/basketball", count)});
    };
    ASSERT_EQ(loggedIn().status, 200);

    ASSERT_TRUE(TSTestSupport::writeFile(exchange + QStringLiteral("/ports"),
                                         QByteArray::number(remotePort) + ' ' + QByteArray::number(apiPort)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return QFileInfo::exists(exchange + QStringLiteral("/crowd")); }, 120000));
    // The servers fill while the crowd keeps coming back.
    TSTestSupport::processEventsFor(3000);
    const auto& remoteLimits = remote.httpServer().limits();
    EXPECT_LE(remote.httpServer().connectionCount() + remote.httpServer().heldConnectionCount(), remoteLimits.descriptors());
    EXPECT_GT(remote.httpServer().connectionCount(), remoteLimits.maxConnections / 2) << "the crowd reached the remote";
    EXPECT_LT(openDescriptors(), int(kDesktopLimit) - 256) << "descriptors left for the rest of the program";

    // Every request of the logged-in clients is answered.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const RawResponse scores = httpGet(apiPort, "/api/0/data/scores", {bearer});
        EXPECT_EQ(scores.status, 200);
        EXPECT_EQ(scores.body, screen->scoreCard()->jsonData());
        const RawResponse page = loggedIn();
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.body.contains("Basketball"));
        TSTestSupport::processEventsFor(200);
    }

    // The operator scores: the card is saved, and nothing is told under the panels.
    QPushButton* plus = scoreButton(screen->homeTeamController());
    ASSERT_TRUE(plus);
    const QByteArray before = TSTestSupport::readFile(cardFile);
    plus->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return TSTestSupport::readFile(cardFile) != before; }, 5000));
    TSTestSupport::processEventsFor(500);
    EXPECT_TRUE(TSAtomicFile::failedSaves().isEmpty()) << TSAtomicFile::failedSaves().firstKey().toStdString();
    QLabel* status = screen->view()->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isHidden()) << status->text().toStdString();
    // A new thread still gets its wake-up pipe.
    std::thread([] {}).join();
    QThread worker;
    worker.start();
    worker.quit();
    EXPECT_TRUE(worker.wait(5000));
    delegate.applicationWillTerminate();
}

} // namespace descriptors_test

using namespace descriptors_test;

TEST(HTTPServerDescriptors, ACrowdUnderTheDesktopsFileLimitLeavesTheProgramServingAndSaving)
{
    const QString exchange = qEnvironmentVariable(kExchangeVariable);
    if (!exchange.isEmpty()) {
        runProgramUnderTheLimit(exchange);
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    // The crowd's own descriptors.
    rlimit mine {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &mine), 0);
    const rlim_t needed = 2 * kCrowdAddresses * kCrowdPerAddress + 512;
    if (mine.rlim_max != RLIM_INFINITY && mine.rlim_max < needed)
        GTEST_SKIP() << "the hard limit of open files (" << mine.rlim_max << ") leaves no room for the crowd";
    mine.rlim_cur = mine.rlim_max == RLIM_INFINITY ? needed : mine.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &mine), 0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kExchangeVariable), folder.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString limit = QString::number(kDesktopLimit);
    child.start(QStringLiteral("prlimit"),
                {QStringLiteral("--nofile=%1:%1").arg(limit), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=HTTPServerDescriptors.ACrowdUnderTheDesktopsFileLimitLeavesTheProgramServingAndSaving")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const QString portsFile = folder.filePath(QStringLiteral("ports"));
    TSTestSupport::waitUntil([&] { return QFileInfo::exists(portsFile) || child.state() == QProcess::NotRunning; }, 120000);
    std::unique_ptr<Crowd> crowd;
    if (QFileInfo::exists(portsFile)) {
        const QList<QByteArray> ports = TSTestSupport::readFile(portsFile).split(' ');
        ASSERT_EQ(ports.size(), 2);
        crowd = std::make_unique<Crowd>(QList<quint16> {quint16(ports[0].toUInt()), quint16(ports[1].toUInt())},
                                        kCrowdAddresses, kCrowdPerAddress);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return crowd->filled(); }, 60000));
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("crowd")), "here"));
    }
    const bool finished = child.waitForFinished(240000);
    if (!finished)
        child.kill();
    child.waitForFinished(5000);
    const int connects = crowd ? crowd->connects() : 0;
    crowd.reset();
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_GT(connects, 2 * kCrowdAddresses * kCrowdPerAddress) << "the crowd came back after being turned away";
}
