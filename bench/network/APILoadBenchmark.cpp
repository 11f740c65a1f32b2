// wrk on 127.0.0.1 with 30 connections (within the server's share of one
// client address; 30 s each, TS_WRK_SECONDS changes it) against
// GET /api/0/data/scores of the API server with a basketball score card,
// against /style.css of the same server, and, as the baseline, against a
// minimal QHttpServer route that answers a fixed body of the scores answer's
// size, on a thread of its own at the same priority as the API server's.
// BM_ScoresRouteBesideAnotherClient runs the scores route again while
// another client (127.0.0.3) keeps 32 (its share) or 100 connections asking
// the same route and connects again whenever one is closed, as a load tester
// or many tablets behind one address do. Counters: requests per second, the 99th
// percentile latency and the errors wrk counted; for the other client, its
// answers and refusals a second and how often it had to connect again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHttpServer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "NetworkController.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSBasketballScoreCard.h"
#include "TSUserDefaults.h"

namespace {

struct Server {
    TSAPITokenStore store;
    std::unique_ptr<NetworkController> controller;
    SportViewController screen;
    quint16 port = 0;

    Server()
    {
        TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(false, QStringLiteral("apiRequiresAuthentication"));
        defaults.setBool(true, QStringLiteral("networkIsEnabled"));
        controller = std::make_unique<NetworkController>(&store);
        auto card = std::make_shared<TSBasketballScoreCard>();
        card->setPeriod(QStringLiteral("3"));
        screen.setScoreCard(card);
        controller->setWorkspaceController(&screen);
        if (controller->listeningPort())
            port = quint16(*controller->listeningPort());
    }
};

double milliseconds(const QString& value, const QString& unit)
{
    const double v = value.toDouble();
    if (unit == QLatin1String("us"))
        return v / 1000.0;
    if (unit == QLatin1String("s"))
        return v * 1000.0;
    return v;
}

Server& apiServer()
{
    static Server server;
    return server;
}

// The baseline: one QHttpServer route with a constant JSON body as long as
// the API's scores answer, served on a thread of its own at the API
// server's priority (its thread gives way to the window's: on a busy
// machine a baseline on the main thread would be measured against the
// scheduler, not the server).
struct Baseline {
    QThread thread;
    QObject* context = nullptr;
    QHttpServer* server = nullptr;
    quint16 port = 0;

    Baseline()
    {
        SportViewController& screen = apiServer().screen;
        const QByteArray body = screen.scoreCard() ? screen.scoreCard()->jsonData() : QByteArray("{}");
        thread.start();
        context = new QObject;
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(context, [this, body] {
            ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 5);
            server = new QHttpServer;
            server->route(QStringLiteral("/scores"), [body] {
                return QHttpServerResponse(QByteArrayLiteral("application/json"), body);
            });
            port = server->listen(QHostAddress::LocalHost, 0);
        }, Qt::BlockingQueuedConnection);
    }
    ~Baseline()
    {
        QMetaObject::invokeMethod(context, [this] {
            delete server;
            delete context;
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

void runWrk(benchmark::State& state, quint16 port, const char* target)
{
    if (!port) {
        state.SkipWithError("the server did not start");
        return;
    }
    const QString seconds = qEnvironmentVariable("TS_WRK_SECONDS", QStringLiteral("30"));
    for (auto _ : state) {
        QProcess wrk;
        wrk.setProcessChannelMode(QProcess::MergedChannels);
        QEventLoop loop;
        QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&wrk, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t2"), QStringLiteral("-c30"), QStringLiteral("-d") + seconds + "s",
                                          QStringLiteral("--latency"),
                                          QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(target))});
        // The server answers on this thread's event loop meanwhile.
        loop.exec();
        const QString out = QString::fromUtf8(wrk.readAll());
        if (wrk.exitStatus() != QProcess::NormalExit || wrk.exitCode() != 0) {
            state.SkipWithError(("wrk failed: " + out.left(200)).toStdString().c_str());
            return;
        }
        const auto rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
        const auto p99 = QRegularExpression(QStringLiteral("\\n\\s+99%\\s+([0-9.]+)(us|ms|s)")).match(out);
        const auto total = QRegularExpression(QStringLiteral("([0-9]+) requests in")).match(out);
        double errors = 0;
        const auto socket = QRegularExpression(QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(out);
        if (socket.hasMatch())
            for (int i = 1; i <= 4; ++i)
                errors += socket.captured(i).toDouble();
        const auto non2xx = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(out);
        if (non2xx.hasMatch())
            errors += non2xx.captured(1).toDouble();
        state.counters["requests_per_s"] = rps.captured(1).toDouble();
        state.counters["p99_ms"] = milliseconds(p99.captured(1), p99.captured(2));
        state.counters["requests"] = total.captured(1).toDouble();
        state.counters["errors"] = errors;
    }
}

// A client at 127.0.0.3 with 100 keep-alive connections, one request at a
// time on each, connecting again at once when the server closes one.
class GreedyClient {
public:
    GreedyClient(quint16 port, int connections) : m_port(port), m_sockets(size_t(connections))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~GreedyClient()
    {
        m_stop = true;
        m_thread.join();
    }
    std::atomic<qint64> answers{0};
    std::atomic<qint64> refusals{0};
    std::atomic<qint64> reconnects{0};

private:
    struct Socket {
        int fd = -1;
        QByteArray in;
        bool sent = false;
    };

    void open(Socket& socket)
    {
        socket = Socket();
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.3", &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(m_port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        socket.fd = fd;
    }

    void reopen(Socket& socket)
    {
        if (socket.fd >= 0)
            ::close(socket.fd);
        ++reconnects;
        open(socket);
    }

    // Takes whole answers off the front of what came; false when the
    // server closes after one.
    bool takeAnswers(Socket& socket)
    {
        for (;;) {
            const qsizetype end = socket.in.indexOf("\r\n\r\n");
            if (end < 0)
                return true;
            const QByteArray head = socket.in.left(end);
            const qsizetype field = head.indexOf("Content-Length: ");
            const qsizetype length = field < 0 ? 0 : head.mid(field + 16, head.indexOf("\r\n", field) - field - 16).toLongLong();
            if (socket.in.size() < end + 4 + length)
                return true;
            socket.in.remove(0, end + 4 + length);
            socket.sent = false;
            if (head.startsWith("HTTP/1.1 503")) {
                ++refusals;
            } else {
                ++answers;
            }
            if (head.contains("Connection: close"))
                return false;
        }
    }

    void run()
    {
        const QByteArray request = "GET /api/0/data/scores HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (Socket& socket : m_sockets)
            open(socket);
        std::vector<pollfd> polls(m_sockets.size());
        while (!m_stop) {
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                if (m_sockets[i].fd < 0)
                    open(m_sockets[i]);
                polls[i] = {m_sockets[i].fd, short(m_sockets[i].sent ? POLLIN : POLLOUT), 0};
            }
            if (::poll(polls.data(), polls.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                Socket& socket = m_sockets[i];
                if (socket.fd < 0 || polls[i].revents == 0)
                    continue;
                if (polls[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                    reopen(socket);
                    continue;
                }
                if (!socket.sent && (polls[i].revents & POLLOUT)) {
                    if (::send(socket.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
                        reopen(socket);
                        continue;
                    }
                    socket.sent = true;
                }
                if (polls[i].revents & POLLIN) {
                    char buffer[16384];
                    const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                            reopen(socket);
                        continue;
                    }
                    socket.in.append(buffer, qsizetype(n));
                    if (!takeAnswers(socket))
                        reopen(socket);
                }
            }
        }
        for (Socket& socket : m_sockets)
            if (socket.fd >= 0)
                ::close(socket.fd);
    }

    const quint16 m_port;
    std::vector<Socket> m_sockets;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_QHttpServerRoute(benchmark::State& state)
{
    Baseline baseline;
    runWrk(state, baseline.port, "/scores");
}
BENCHMARK(BM_QHttpServerRoute)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ScoresRoute(benchmark::State& state) { runWrk(state, apiServer().port, "/api/0/data/scores"); }
BENCHMARK(BM_ScoresRoute)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StaticFile(benchmark::State& state) { runWrk(state, apiServer().port, "/style.css"); }
BENCHMARK(BM_StaticFile)->Iterations(1)->Unit(benchmark::kSecond);

// The other client with 32 connections (its share: the baseline) and with
// 100 (68 past its share, which should cost the others nothing).
void BM_ScoresRouteBesideAnotherClient(benchmark::State& state)
{
    const quint16 port = apiServer().port;
    QElapsedTimer timer;
    timer.start();
    GreedyClient greedy(port, int(state.range(0)));
    runWrk(state, port, "/api/0/data/scores");
    const double seconds = std::max(1.0, timer.elapsed() / 1000.0);
    state.counters["other_client_answers_per_s"] = double(greedy.answers) / seconds;
    state.counters["other_client_refusals_per_s"] = double(greedy.refusals) / seconds;
    state.counters["other_client_reconnects_per_s"] = double(greedy.reconnects) / seconds;
}
BENCHMARK(BM_ScoresRouteBesideAnotherClient)->Arg(32)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings of this run stay in a folder of its own.
    QTemporaryDir root;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (root.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
