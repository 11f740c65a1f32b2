// A TCP server line under a desktop session's limit of open files (soft and
// hard, 1,024) with a crowd of idle connections: 1,000 from one address, a
// few while the process has no descriptor left, then 1,000 from 200
// addresses. The test runs again in a child under that limit, and this
// process, which has descriptors to spare, is the crowd. The line keeps a few
// peers of each address and a cap in all, the process keeps its descriptors,
// nothing spins, and the program's saves and servers still answer.
#include "TSAsyncSocket.h"
#include "TSAtomicFile.h"
#include "TSHTTPServer.h"
#include "TSOpenFiles.h"
#include "TSProtocolParser.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

using TSTestSupport::waitUntil;

namespace {

// Its value is the path of the folder in which the two processes leave files for each other.
// Whether it is set decides which side a process plays, so the parent puts it only into the
// child's environment and not into its own.
constexpr const char* kLineExchange = "TS_LINE_PEERS_EXCHANGE";
constexpr rlim_t kDesktopLimit = 1024;
constexpr int kOneAddressCrowd = 1000;
constexpr int kCrowdAddresses = 200;
constexpr int kCrowdPerAddress = 5;
constexpr quint32 kOneAddress = (127u << 24) + 2;          // 127.0.0.2
constexpr quint32 kWhileFullAddress = (127u << 24) + 240;  // 127.0.0.240
constexpr quint32 kFirstCrowdAddress = (127u << 24) + 3;   // 127.0.0.3 and up
constexpr int kWhileFull = 3;

QString dotted(quint32 address) { return QHostAddress(address).toString(); }

// Each open descriptor is one entry in /proc/self/fd. Listing the folder may itself hold one open,
// so the number is meant for comparing two calls and not as an exact figure.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Processor time of all threads together, not time on the wall: a sleeping thread adds nothing, a
// spinning one adds about a second each second.
double processSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processor time the process uses in one second of doing nothing itself.
double busyInASecond()
{
    // An idle process gives nearly 0 and one thread in a tight loop nearly 1.0, so the callers'
    // bound of 0.3 tells the two apart.
    const double before = processSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return processSeconds() - before;
}

// Connections waiting on the listening socket of port (its accept queue).
int acceptQueue(quint16 port)
{
    // A listener on an IPv6 socket that also takes IPv4 peers is found only in the second table,
    // so both are searched.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The first line holds the column titles.
        for (const QByteArray& line : lines.mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Column 3 is the socket's state in hex, and 0A is LISTEN. Accepted connections share
            // the listener's local port, so without this test one of them could be taken for it.
            if (fields.size() < 5 || fields[3] != "0A")
                continue;
            // Both columns are pairs of hex numbers: address and port, then send and receive
            // queue. Port 8080 reads as 1F90. For a listening socket the receive queue is the
            // number of connections not yet accepted.
            const QList<QByteArray> local = fields[1].split(':');
            const QList<QByteArray> queues = fields[4].split(':');
            if (local.size() != 2 || queues.size() != 2 || local[1].toUInt(nullptr, 16) != port)
                continue;
            return int(queues[1].toUInt(nullptr, 16));
        }
    }
    // No listener gives -1 and not 0, so a wait for an empty queue cannot succeed on a socket that
    // is gone.
    return -1;
}

// Reads nothing it is not asked for and counts its peers by address.
class PeerCountingParser : public TSProtocolParser, public TSTCPNetworkProtocolParser {
public:
    PeerCountingParser() : TSProtocolParser(TSProtocolParserClass{}) {}
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\n"; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\n"; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hw, const QString& id) override
    {
        std::lock_guard lock(m_lock);
        ++m_byAddress[id.section(QLatin1Char(':'), 0, 0)];
        // Never goes down, so it also counts peers that were let go later. That is how the test
        // knows the whole crowd was handled although few of it remain.
        ++m_accepted;
        // Asked for with m_lock held. The mutex is not recursive, so this call must not come back
        // into the parser on the same thread.
        hw->readHeaderOnConnection(id, -1);
    }
    // Idle peers send nothing; whatever comes is read and dropped.
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hw, const QByteArray&,
                                                 const QString& id) override
    {
        hw->readHeaderOnConnection(id, -1);
    }
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hw, const QByteArray&,
                                               const QString& id) override
    {
        hw->readHeaderOnConnection(id, -1);
    }
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& id) override
    {
        std::lock_guard lock(m_lock);
        // An address leaves the table with its last peer, so the table lists only addresses that
        // have a connection now.
        if (--m_byAddress[id.section(QLatin1Char(':'), 0, 0)] == 0)
            m_byAddress.remove(id.section(QLatin1Char(':'), 0, 0));
    }
    // Returns a copy made under the lock, which the caller can walk while connections come and go.
    QHash<QString, int> byAddress() const
    {
        std::lock_guard lock(m_lock);
        return m_byAddress;
    }
    int accepted() const
    {
        std::lock_guard lock(m_lock);
        return m_accepted;
    }
    int largestShare() const
    {
        int largest = 0;
        // Walks the copy from byAddress(), which takes the lock itself. Locking here as well would
        // deadlock.
        for (int n : byAddress())
            largest = std::max(largest, n);
        return largest;
    }

private:
    mutable std::mutex m_lock;
    QHash<QString, int> m_byAddress;
    int m_accepted = 0;
};

// Existence of a file is the signal between the processes. The check opens nothing, so it also
// works when no descriptor is left.
bool waitForFile(const QString& path)
{
    return waitUntil([&] { return QFileInfo::exists(path); }, 120000);
}

// One GET to the server on 127.0.0.1; its status, or 0.
int getStatus(quint16 port)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!client.waitForConnected(3000))
        return 0;
    client.write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // Done at the blank line that ends the headers, or when the server has hung up, which saves
    // waiting out the three seconds.
    const bool complete = waitUntil([&] {
        answer += client.readAll();
        return answer.contains("\r\n\r\n") || client.state() != QAbstractSocket::ConnectedState;
    }, 3000);
    if (!complete || !answer.startsWith("HTTP/1.1 "))
        return 0;
    // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 200 OK" gives 200. Text that is no number
    // gives 0, the same as no answer.
    return answer.mid(9, 3).toInt();
}

// The line's side, in the child under the limit.
void runLineUnderTheLimit(const QString& exchange)
{
    rlimit limits {};
    // Proves that the limit really holds in this process; under a higher one the checks below
    // would show nothing.
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    ASSERT_EQ(limits.rlim_cur, kDesktopLimit);
    ASSERT_EQ(limits.rlim_max, kDesktopLimit);

    auto parser = std::make_shared<PeerCountingParser>();
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    // The two are tied to each other before activate(), so that the first peer already finds its
    // parser.
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(2);
    tcp->setInterfaceString(QStringLiteral("lo"));
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());
    const quint16 linePort = tcp->listeningPort();
    ASSERT_NE(linePort, 0);

    // One of the program's servers, sized as the program sizes them.
    TSHTTPServer server;
    server.setLimits(TSHTTPServer::Limits::forDescriptors(TSOpenFiles::forNetworkServers() * 2 / 5));
    server.addRoute("GET", QStringLiteral("/ping"), [](const TSHTTPRequest&) { return TSHTTPResponse::withStatus(200); });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ASSERT_EQ(getStatus(server.serverPort()), 200);
    const QString saved = exchange + QStringLiteral("/saved.xml");
    // Taken when the line and the server are both running and one request has been answered, so
    // their own descriptors are part of the baseline.
    const int before = openDescriptors();

    // Run after each big crowd while its connections are still open, which is when a shortage of
    // descriptors would show.
    auto stillServing = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_LE(tcp->connectionCount(), TSAsyncSocket::kMaxPeers);
        EXPECT_LE(parser->largestShare(), TSAsyncSocket::kMaxPeersPerAddress);
        // One descriptor for each peer on top of the baseline; a refused connection left open
        // would push the count over.
        EXPECT_LE(openDescriptors(), before + TSAsyncSocket::kMaxPeers) << "the line's peers and nothing more";
        EXPECT_EQ(getStatus(server.serverPort()), 200);
        QString message;
        // Saving needs a free descriptor, and reading the file back shows that the content arrived
        // whole.
        EXPECT_TRUE(TSAtomicFile::writeData(saved, QByteArray("<score>7</score>"), &message)) << message.toStdString();
        EXPECT_EQ(TSTestSupport::readFile(saved), QByteArray("<score>7</score>"));
        QThread worker;
        worker.start();
        worker.quit();
        EXPECT_TRUE(worker.wait(5000)) << "a thread still gets its wake-up descriptor";
        EXPECT_LT(busyInASecond(), 0.3) << "nothing spins while the crowd waits";
    };

    // Written whole, then named: the crowd reads it as soon as it is there.
    ASSERT_TRUE(TSTestSupport::writeFile(exchange + QStringLiteral("/ports.new"),
                                         QByteArray::number(linePort) + ' ' + QByteArray::number(server.serverPort())));
    ASSERT_TRUE(QFile::rename(exchange + QStringLiteral("/ports.new"), exchange + QStringLiteral("/ports")));

    // 1,000 from one address: its newest few are kept.
    ASSERT_TRUE(waitForFile(exchange + QStringLiteral("/crowd1")));
    // Both conditions are needed: the count shows that the crowd reached the parser, the empty
    // queue that nobody is left waiting in the kernel.
    ASSERT_TRUE(waitUntil([&] { return acceptQueue(linePort) == 0 && parser->accepted() >= kOneAddressCrowd; }, 60000))
        << "accepted " << parser->accepted() << ", waiting " << acceptQueue(linePort);
    // Equal, not just at most: the address fills its share, and the rest of its 1,000 connections
    // have been closed.
    EXPECT_EQ(parser->byAddress().value(dotted(kOneAddress)), TSAsyncSocket::kMaxPeersPerAddress);
    stillServing("a crowd from one address");

    // No descriptor left in the process: accepting waits without spinning,
    // and takes the peers that waited once descriptors are free again.
    std::vector<int> fillers;
    // Opens files until the process has none left. errno is read straight after the loop, before
    // another call can change it.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    // EMFILE is the limit of this process; ENFILE would mean that the whole system has run out.
    ASSERT_EQ(errno, EMFILE);
    ASSERT_FALSE(fillers.empty());
    ::close(fillers.back());
    // One descriptor is given back because writing the signal file needs it.
    fillers.pop_back();
    ASSERT_TRUE(TSTestSupport::writeFile(exchange + QStringLiteral("/full"), "full"));
    // Takes that descriptor again. The crowd starts as soon as it sees the file, so a peer may
    // have got it first; then open fails and the process is full all the same.
    if (const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0)
        fillers.push_back(fd);
    ASSERT_TRUE(waitForFile(exchange + QStringLiteral("/crowd3")));
    // Until the fillers are closed, nothing here may open a file. Looking for a path and reading
    // the clock need no descriptor.
    EXPECT_LT(busyInASecond(), 0.3) << "a failing accept is not tried again at once";
    for (int fd : fillers)
        ::close(fd);
    fillers.clear();
    // These peers finished their handshakes in the kernel's queue and stayed there. Once
    // descriptors are free they must be accepted without a new connection to wake the line.
    EXPECT_TRUE(waitUntil([&] { return parser->byAddress().value(dotted(kWhileFullAddress)) == kWhileFull; }, 10000))
        << "the peers that came while no descriptor was left are let in";

    // 1,000 from 200 addresses: a cap in all, a few of each.
    ASSERT_TRUE(TSTestSupport::writeFile(exchange + QStringLiteral("/seen1"), "seen"));
    ASSERT_TRUE(waitForFile(exchange + QStringLiteral("/crowd2")));
    // Waits for the connection count and not for accepted(), because the cap in all decides here
    // how many stay.
    ASSERT_TRUE(waitUntil([&] { return acceptQueue(linePort) == 0 && tcp->connectionCount() == TSAsyncSocket::kMaxPeers; }, 60000))
        << "connections " << tcp->connectionCount() << ", waiting " << acceptQueue(linePort);
    // Within one address the newest peers win, but over the whole line the earlier ones do: later
    // addresses must not push out those of 127.0.0.2.
    EXPECT_EQ(parser->byAddress().value(dotted(kOneAddress)), TSAsyncSocket::kMaxPeersPerAddress) << "the first peers keep their places";
    stillServing("a crowd from many addresses");
    tcp->deactivate();
    // The count covers the process and not just this line, and it is waited for because places may
    // come back a little after deactivate().
    EXPECT_TRUE(waitUntil([&] { return TSAsyncSocket::peersInProcess() == 0; })) << "every place given back";
}

// Nonblocking connections from source to 127.0.0.1:port, n at a time, each
// batch waited for until its handshakes are done (or failed).
bool connectCrowd(std::vector<int>& fds, quint32 source, quint16 port, int count)
{
    std::vector<pollfd> batch;
    for (int i = 0; i < count; ++i) {
        // Nonblocking, so that a whole batch can be under way at once instead of one handshake
        // after the other.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(source);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding first fixes the source address, with port 0 so that the kernel picks a free one.
        // EINPROGRESS is the normal answer of a nonblocking connect.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
            || (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            ::close(fd);
            return false;
        }
        // From here the caller owns the descriptor, also when a later step returns false; the
        // connection stays open until the caller closes it.
        fds.push_back(fd);
        batch.push_back({fd, POLLOUT, 0});
    }
    // One deadline for the batch, not 30 seconds for each connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (pollfd& p : batch) {
        while (std::chrono::steady_clock::now() < deadline) {
            p.revents = 0;
            // A failed connect ends the wait too, because poll reports errors without being asked.
            // Only a connection with no result by the deadline makes the function return false.
            if (::poll(&p, 1, 100) == 1)
                break;
        }
        if (!p.revents)
            return false;
    }
    return true;
}

bool connectInBatches(std::vector<int>& fds, quint32 source, quint16 port, int count)
{
    // 1,000 connections go out as 20 batches of 50. The next batch starts when the handshakes of
    // the last are over, so at most 50 are pending from here at a time.
    for (int done = 0; done < count; done += 50)
        if (!connectCrowd(fds, source, port, std::min(50, count - done)))
            return false;
    return true;
}

} // namespace

TEST(TSTCPNetworkHardwareCommunicator, AServerLineAcceptsABoundedNumberOfPeers)
{
    const QString exchange = qEnvironmentVariable(kLineExchange);
    if (!exchange.isEmpty()) {
        runLineUnderTheLimit(exchange);
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    // The crowd's own descriptors.
    rlimit mine {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &mine), 0);
    // 1,000 + 200 * 5 + 512 = 2512: one descriptor for each connection and some for the process
    // itself.
    const rlim_t needed = kOneAddressCrowd + kCrowdAddresses * kCrowdPerAddress + 512;
    if (mine.rlim_max != RLIM_INFINITY && mine.rlim_max < needed)
        GTEST_SKIP() << "the hard limit of open files (" << mine.rlim_max << ") leaves no room for the crowd";
    const rlimit saved = mine;
    // Only the soft limit goes up, which needs no privilege as long as it stays within the hard
    // one; max keeps a higher setting as it is.
    mine.rlim_cur = std::max(mine.rlim_cur, needed);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &mine), 0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLineExchange), folder.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString limit = QString::number(kDesktopLimit);
    // prlimit sets both limits to 1024 and then runs this same program in its place, with the
    // filter choosing only this test.
    child.start(QStringLiteral("prlimit"),
                {QStringLiteral("--nofile=%1:%1").arg(limit), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=TSTCPNetworkHardwareCommunicator.AServerLineAcceptsABoundedNumberOfPeers")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Also stops waiting when the child has ended, so an early failure there does not cost two
    // minutes. The file alone decides the result.
    auto childSays = [&](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        waitUntil([&] { return QFileInfo::exists(path) || child.state() == QProcess::NotRunning; }, 120000);
        return QFileInfo::exists(path);
    };
    // Holds the crowd open until the child has finished; closing earlier would empty the line
    // while it is being counted.
    std::vector<int> fds;
    if (childSays("ports")) {
        const QList<QByteArray> ports = TSTestSupport::readFile(folder.filePath(QStringLiteral("ports"))).split(' ');
        ASSERT_EQ(ports.size(), 2);
        const auto linePort = quint16(ports[0].toUInt());
        // A failure is noted but does not return, so the signal file is still written and the
        // child is not left waiting for it.
        EXPECT_TRUE(connectInBatches(fds, kOneAddress, linePort, kOneAddressCrowd));
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("crowd1")), "here"));
        if (childSays("full")) {
            // Succeeds although the child cannot accept: the kernel completes the handshakes and
            // queues the connections.
            EXPECT_TRUE(connectCrowd(fds, kWhileFullAddress, linePort, kWhileFull));
            ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("crowd3")), "here"));
        }
        if (childSays("seen1")) {
            for (int a = 0; a < kCrowdAddresses; ++a)
                EXPECT_TRUE(connectCrowd(fds, kFirstCrowdAddress + quint32(a), linePort, kCrowdPerAddress)) << a;
            ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("crowd2")), "here"));
        }
    }
    const bool finished = child.waitForFinished(240000);
    if (!finished)
        child.kill();
    // After a kill this collects the ended process, so that its output can be read below.
    child.waitForFinished(5000);
    for (int fd : fds)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, since a skipped test gives it too. This line shows that the one
    // test ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
