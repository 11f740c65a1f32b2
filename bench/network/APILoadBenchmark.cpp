// wrk on 127.0.0.1 with 30 connections (within the server's share of one
// client address; 30 s each, TS_WRK_SECONDS changes it) against
// GET /api/0/data/scores of the API server with a basketball score card,
// against /style.css of the same server, and, as the baseline, against a
// minimal QHttpServer route that answers a fixed body of the scores answer's
// size, on a thread of its own at the same priority as the API server's.
// BM_ScoresRouteInALiveGame asks the scores route while the main thread
// changes the card 100 times a second and is busy for 5 ms after each
// change (drawing, say). BM_ScoresRouteAgainstQHttpServer runs the
// QHttpServer route, the scores route and the live game in alternating
// rounds of one run (TS_WRK_ROUNDS, 4 by default) and gives their ratios.
//
// BM_OtherClientsAloneAndBesideAnotherClient measures what the wrk clients
// get alone and beside another client (127.0.0.3) with 32 connections (its
// share) and with 100, which connects again at once whenever one is
// closed, in alternating rounds of one run (TS_WRK_ROUNDS, 4 by default):
// as a load tester (every connection asks again as soon as it is answered)
// and as 100 tablets behind one address (each asks once every 50 ms). Its
// counters are medians over the rounds; beside_over_alone and
// beside100_over_beside32 are the medians of the ratios within each round.
// Counters: requests per second, the 99th percentile latency and the errors
// wrk counted; for the other client, its answers and refusals a second and
// how often it had to connect again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHttpServer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "NetworkController.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSBasketballScoreCard.h"
#include "TSHTTPServer.h"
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

// With three or more CPUs allowed (taskset), the servers' threads take the
// first, wrk the second, the other client and the main thread the third,
// so that none of them takes time from another; TS_BENCH_PIN=0 leaves them
// all free.
struct Cores {
    std::vector<int> cpus;

    Cores()
    {
        if (qEnvironmentVariable("TS_BENCH_PIN") == QLatin1String("0"))
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
        if (cpus.size() < 3)
            cpus.clear();
    }
    bool pinned() const { return !cpus.empty(); }
    // Pins the calling thread (and the threads it starts later).
    void pinToThe(size_t index) const
    {
        if (!pinned())
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpus[index], &set);
        ::sched_setaffinity(0, sizeof set, &set);
    }
};

const Cores& cores()
{
    static const Cores instance;
    return instance;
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
            cores().pinToThe(0);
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

struct WrkResult {
    bool ok = false;
    QString failure;
    double requestsPerSecond = 0;
    double p99Ms = 0;
    double requests = 0;
    double errors = 0; // socket errors and answers other than 2xx or 3xx
};

// One wrk run of 30 connections; the server answers on this thread's event
// loop meanwhile (its main thread).
WrkResult wrk(quint16 port, const char* target, const QString& seconds)
{
    WrkResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { cores().pinToThe(1); });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("wrk"), {QStringLiteral("-t2"), QStringLiteral("-c30"), QStringLiteral("-d") + seconds + "s",
                                          QStringLiteral("--latency"),
                                          QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(target))});
    loop.exec();
    const QString out = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.failure = QStringLiteral("wrk failed: ") + out.left(200);
        return result;
    }
    const auto rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    const auto p99 = QRegularExpression(QStringLiteral("\\n\\s+99%\\s+([0-9.]+)(us|ms|s)")).match(out);
    const auto total = QRegularExpression(QStringLiteral("([0-9]+) requests in")).match(out);
    const auto socket = QRegularExpression(QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(out);
    if (socket.hasMatch())
        for (int i = 1; i <= 4; ++i)
            result.errors += socket.captured(i).toDouble();
    const auto non2xx = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(out);
    if (non2xx.hasMatch())
        result.errors += non2xx.captured(1).toDouble();
    result.ok = true;
    result.requestsPerSecond = rps.captured(1).toDouble();
    result.p99Ms = milliseconds(p99.captured(1), p99.captured(2));
    result.requests = total.captured(1).toDouble();
    return result;
}

QString wrkSeconds() { return qEnvironmentVariable("TS_WRK_SECONDS", QStringLiteral("30")); }

void runWrk(benchmark::State& state, quint16 port, const char* target)
{
    if (!port) {
        state.SkipWithError("the server did not start");
        return;
    }
    for (auto _ : state) {
        const WrkResult result = wrk(port, target, wrkSeconds());
        if (!result.ok) {
            state.SkipWithError(result.failure.toStdString().c_str());
            return;
        }
        state.counters["requests_per_s"] = result.requestsPerSecond;
        state.counters["p99_ms"] = result.p99Ms;
        state.counters["requests"] = result.requests;
        state.counters["errors"] = result.errors;
    }
}

// A client at 127.0.0.3 with keep-alive connections, one request at a time
// on each, connecting again at once when the server closes one. A
// connection asks again paceMs after its answer (0: at once).
class GreedyClient {
public:
    GreedyClient(quint16 port, int connections, int paceMs)
        : m_port(port), m_paceMs(paceMs), m_sockets(size_t(connections))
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
        qint64 dueMs = 0; // when the next request may go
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
    bool takeAnswers(Socket& socket, qint64 nowMs)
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
            socket.dueMs = nowMs + m_paceMs;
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
        cores().pinToThe(2);
        const QByteArray request = "GET /api/0/data/scores HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (Socket& socket : m_sockets)
            open(socket);
        std::vector<pollfd> polls(m_sockets.size());
        QElapsedTimer clock;
        clock.start();
        while (!m_stop) {
            qint64 now = clock.elapsed();
            qint64 wait = 50;
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                Socket& socket = m_sockets[i];
                if (socket.fd < 0)
                    open(socket);
                const bool due = !socket.sent && socket.dueMs <= now;
                if (!socket.sent && !due)
                    wait = std::min(wait, socket.dueMs - now);
                polls[i] = {socket.fd, short(socket.sent ? POLLIN : due ? POLLOUT : 0), 0};
            }
            if (::poll(polls.data(), polls.size(), int(std::max<qint64>(wait, 0))) <= 0)
                continue;
            now = clock.elapsed();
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
                    if (!takeAnswers(socket, now))
                        reopen(socket);
                }
            }
        }
        for (Socket& socket : m_sockets)
            if (socket.fd >= 0)
                ::close(socket.fd);
    }

    const quint16 m_port;
    const int m_paceMs;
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

// The card changes every 10 ms on the main thread, which is busy for 5 ms
// after each change, while it lives.
class LiveGame {
public:
    LiveGame()
    {
        m_card = apiServer().screen.scoreCard();
        auto* basketball = dynamic_cast<TSBasketballScoreCard*>(m_card.get());
        if (!basketball)
            return;
        QObject::connect(&m_ticks, &QTimer::timeout, [this, basketball] {
            basketball->setTeamOneScore(QString::number(++changes % 200));
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() < 5'000'000) {
            }
        });
        m_ticks.start(10);
    }
    bool running() const { return m_ticks.isActive(); }
    int changes = 0;

private:
    std::shared_ptr<TSScoreCard> m_card;
    QTimer m_ticks;
};

void BM_ScoresRouteInALiveGame(benchmark::State& state)
{
    LiveGame game;
    if (!game.running()) {
        state.SkipWithError("no basketball card");
        return;
    }
    runWrk(state, apiServer().port, "/api/0/data/scores");
    state.counters["changes_per_s"] = game.changes / std::max(1.0, wrkSeconds().toDouble());
}
BENCHMARK(BM_ScoresRouteInALiveGame)->Iterations(1)->Unit(benchmark::kSecond);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int wrkRounds()
{
    const int rounds = qEnvironmentVariableIntValue("TS_WRK_ROUNDS");
    return rounds > 0 ? rounds : 4;
}

// The QHttpServer route, the scores route and the scores route in a live
// game, in rounds whose order turns each time (the load of a shared machine
// drifts); the ratios are the medians of those within each round.
void BM_ScoresRouteAgainstQHttpServer(benchmark::State& state)
{
    Baseline baseline;
    if (!baseline.port || !apiServer().port) {
        state.SkipWithError("a server did not start");
        return;
    }
    const QString seconds = wrkSeconds();
    for (auto _ : state) {
        std::vector<double> rps[3], p99[3], scoresRatio, liveRatio;
        double errors = 0;
        for (int round = 0; round < wrkRounds(); ++round) {
            double round_rps[3] = {0, 0, 0};
            for (int step = 0; step < 3; ++step) {
                const int condition = round % 2 ? 2 - step : step; // 0 QHttpServer, 1 scores, 2 live game
                std::unique_ptr<LiveGame> game;
                if (condition == 2)
                    game = std::make_unique<LiveGame>();
                const WrkResult result = condition == 0 ? wrk(baseline.port, "/scores", seconds)
                                                        : wrk(apiServer().port, "/api/0/data/scores", seconds);
                if (!result.ok) {
                    state.SkipWithError(result.failure.toStdString().c_str());
                    return;
                }
                errors += result.errors;
                round_rps[condition] = result.requestsPerSecond;
                rps[condition].push_back(result.requestsPerSecond);
                p99[condition].push_back(result.p99Ms);
            }
            scoresRatio.push_back(round_rps[1] / std::max(1.0, round_rps[0]));
            liveRatio.push_back(round_rps[2] / std::max(1.0, round_rps[0]));
        }
        state.counters["qhttpserver_per_s"] = median(rps[0]);
        state.counters["scores_per_s"] = median(rps[1]);
        state.counters["live_game_per_s"] = median(rps[2]);
        state.counters["scores_over_qhttpserver"] = median(scoresRatio);
        state.counters["live_over_qhttpserver"] = median(liveRatio);
        state.counters["p99_ms_qhttpserver"] = median(p99[0]);
        state.counters["p99_ms_scores"] = median(p99[1]);
        state.counters["p99_ms_live_game"] = median(p99[2]);
        state.counters["errors"] = errors;
    }
}
BENCHMARK(BM_ScoresRouteAgainstQHttpServer)->Iterations(1)->Unit(benchmark::kSecond);

// The wrk clients alone, beside the other client with 32 connections and
// beside it with 100, in rounds whose order turns each time (the load of a
// shared machine drifts). range(0): the other client's pace in ms.
void BM_OtherClientsAloneAndBesideAnotherClient(benchmark::State& state)
{
    const quint16 port = apiServer().port;
    if (!port) {
        state.SkipWithError("the server did not start");
        return;
    }
    TSHTTPServer* server = apiServer().controller->webServer();
    const int paceMs = int(state.range(0));
    const int rounds = wrkRounds();
    const QString seconds = wrkSeconds();
    for (auto _ : state) {
        std::vector<double> alone, beside32, beside100, ratio, heldRatio, p99Alone, p99Beside;
        double errors = 0, otherAnswers = 0, otherRefusals = 0, otherReconnects = 0, otherSeconds = 0;
        for (int round = 0; round < rounds; ++round) {
            double rps[3] = {0, 0, 0};
            for (int step = 0; step < 3; ++step) {
                const int condition = round % 2 ? 2 - step : step; // 0 alone, 1 beside 32, 2 beside 100
                std::unique_ptr<GreedyClient> other;
                if (condition > 0)
                    other = std::make_unique<GreedyClient>(port, condition == 1 ? 32 : 100, paceMs);
                QElapsedTimer timer;
                timer.start();
                const WrkResult result = wrk(port, "/api/0/data/scores", seconds);
                if (!result.ok) {
                    state.SkipWithError(result.failure.toStdString().c_str());
                    return;
                }
                errors += result.errors;
                rps[condition] = result.requestsPerSecond;
                if (condition == 0)
                    p99Alone.push_back(result.p99Ms);
                if (condition == 2) {
                    p99Beside.push_back(result.p99Ms);
                    otherSeconds += timer.elapsed() / 1000.0;
                    otherAnswers += double(other->answers);
                    otherRefusals += double(other->refusals);
                    otherReconnects += double(other->reconnects);
                }
                other.reset();
                // Each step starts on a server without a connection of the last.
                QElapsedTimer drained;
                drained.start();
                while ((server->connectionCount() > 0 || server->heldConnectionCount() > 0) && drained.elapsed() < 10000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    QThread::msleep(10);
                }
            }
            alone.push_back(rps[0]);
            beside32.push_back(rps[1]);
            beside100.push_back(rps[2]);
            ratio.push_back(rps[0] > 0 ? rps[2] / rps[0] : 0);
            heldRatio.push_back(rps[1] > 0 ? rps[2] / rps[1] : 0);
        }
        state.counters["alone_per_s"] = median(alone);
        state.counters["beside32_per_s"] = median(beside32);
        state.counters["beside100_per_s"] = median(beside100);
        state.counters["beside_over_alone"] = median(ratio);
        state.counters["beside_over_alone_min"] = *std::min_element(ratio.begin(), ratio.end());
        state.counters["beside100_over_beside32"] = median(heldRatio);
        state.counters["p99_ms_alone"] = median(p99Alone);
        state.counters["p99_ms_beside100"] = median(p99Beside);
        state.counters["errors"] = errors;
        // The other client with 100 connections.
        otherSeconds = std::max(1.0, otherSeconds);
        state.counters["other_answers_per_s"] = otherAnswers / otherSeconds;
        state.counters["other_refusals_per_s"] = otherRefusals / otherSeconds;
        state.counters["other_reconnects_per_s"] = otherReconnects / otherSeconds;
    }
}
BENCHMARK(BM_OtherClientsAloneAndBesideAnotherClient)->ArgName("pace_ms")->Arg(0)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings of this run stay in a folder of its own.
    QTemporaryDir root;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (root.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    cores();
    // The API server's threads, started here, keep the main thread's CPU.
    cores().pinToThe(0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    apiServer();
    cores().pinToThe(2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
