// A burst of pipelined requests from 100 connections (four client addresses
// of 25 each, every one reading its answers) against the HTTP/1.1 layer:
// - BM_BurstOfChallenges: every request needs digest credentials and gets a
//   401 (what an unauthenticated flood costs the web remote);
// - BM_BurstOfMainThreadAnswers: every answer is made on the main thread
//   (a page of the open sport);
// - BM_BurstOfPlainAnswers, the baseline: an empty 200 from the server's
//   thread.
// Counters: requests answered per second, and the longest gap of a 10 ms
// timer on the main thread during the burst (the window's share).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TSHTTPServer.h"

namespace {

// Client and server live in one process, so each connection takes two descriptors here, about 200
// at once.
constexpr int Connections = 100;

enum class Kind { Challenges, MainThread, Plain };

// Does not report a failed listen itself: the caller must ask isListening() before using the port.
// Port 0 lets the system pick a free one, which serverPort() then gives.
std::unique_ptr<TSHTTPServer> makeServer(Kind kind)
{
    auto server = std::make_unique<TSHTTPServer>();
    // kind is captured by value because the handler is kept by the server and runs after this
    // function has returned.
    server->addRoute("GET", QStringLiteral("/page"), [kind](const TSHTTPRequest&) {
        if (kind == Kind::MainThread)
            return TSHTTPResponse::onMainThread([] {
                TSHTTPResponse response;
                response.body = QByteArray(2048, 'x');
                return response;
            });
        return TSHTTPResponse();
    });
    // The predicate asks for credentials on every request, and the burst sends no Authorization
    // header, so this kind yields only challenges.
    if (kind == Kind::Challenges)
        server->setDigestAuthentication({QStringLiteral("Burst"), [](const TSHTTPRequest&) { return true; },
                                         [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }});
    server->setAnswersThisComputerOnly(true);
    server->listen(QHostAddress::LocalHost, 0);
    return server;
}

// Returns a connected, non-blocking socket that the caller must close, or -1 with nothing left
// open. The local port stays 0, so the system chooses it.
int connectFrom(const char* source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // bind has to come before connect, or the system would choose the source address. connect
    // still runs on a blocking socket, so the connection is settled before O_NONBLOCK is set.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Each iteration runs the clients on a second thread while the calling thread turns the Qt event
// loop, which must be the application's main thread for the MainThread kind to be answered.
void runBurst(benchmark::State& state, Kind kind)
{
    const int perConnection = int(state.range(0));
    std::unique_ptr<TSHTTPServer> server = makeServer(kind);
    if (!server->isListening()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const quint16 port = server->serverPort();
    // One batch serves every connection and is built outside the timed loop: 39 bytes a request,
    // so 39,000 bytes for 1000 requests.
    QByteArray requests;
    for (int i = 0; i < perConnection; ++i)
        requests += "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    double longestGap = 0;
    for (auto _ : state) {
        // Both flags are shared by reference with the burst thread, which must therefore be joined
        // before the iteration's scope ends.
        std::atomic<bool> finished{false};
        std::atomic<bool> failed{false};
        std::thread burst([&] {
            std::vector<int> sockets;
            for (int i = 0; i < Connections; ++i) {
                const QByteArray source = "127.0.0." + QByteArray::number(10 + i / 25);
                const int fd = connectFrom(source.constData(), port);
                if (fd < 0) {
                    failed = true;
                    break;
                }
                sockets.push_back(fd);
            }
            std::vector<qsizetype> sent(sockets.size(), 0);
            std::vector<int> answers(sockets.size(), 0);
            std::vector<QByteArray> tails(sockets.size());
            size_t done = 0;
            char buffer[65536];
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!failed && done < sockets.size() && std::chrono::steady_clock::now() < deadline) {
                // Records whether any byte moved in this pass; a pass without progress sleeps
                // briefly instead of spinning.
                bool any = false;
                for (size_t i = 0; i < sockets.size(); ++i) {
                    // Skipping completed connections also keeps done from counting one twice.
                    if (answers[i] >= perConnection)
                        continue;
                    // Sending and receiving alternate because unread answers could fill the socket
                    // buffers and stall both sides. A partial send resumes at sent[i], and a full
                    // buffer is simply tried again next pass.
                    if (sent[i] < requests.size()) {
                        const ssize_t n = ::send(sockets[i], requests.constData() + sent[i],
                                                 size_t(requests.size() - sent[i]), MSG_NOSIGNAL);
                        if (n > 0) {
                            sent[i] += n;
                            any = true;
                        }
                    }
                    // Zero means the server closed before all answers came, which fails the burst.
                    // A negative result counts as no data yet.
                    const ssize_t r = ::recv(sockets[i], buffer, sizeof buffer, 0);
                    if (r == 0) {
                        failed = true;
                        break;
                    }
                    if (r > 0) {
                        any = true;
                        // Answers end their header with an empty line; 401s
                        // and the baseline have no body, the pages' bodies
                        // hold no line breaks.
                        QByteArray text = tails[i] + QByteArray::fromRawData(buffer, qsizetype(r));
                        answers[i] += int(text.count("\r\n\r\n"));
                        // The separator is four bytes long, so three kept bytes can complete a
                        // split one but never hold one already counted. If a read ends in "\r\n\r"
                        // and the next starts with "\n", it is counted once, in the second read.
                        tails[i] = text.right(3);
                        if (answers[i] >= perConnection)
                            ++done;
                    }
                }
                if (!any)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            // Catches the deadline passing with connections still incomplete.
            if (done < sockets.size())
                failed = true;
            for (int fd : sockets)
                ::close(fd);
            // Set last, after the sockets are closed, since it ends the main thread's loop.
            finished = true;
        });
        QElapsedTimer sinceLast;
        qint64 gap = 0;
        QTimer tick;
        tick.setInterval(10);
        // restart() returns the milliseconds since the previous tick and starts over. An idle loop
        // gives about 10; a handler holding the main thread for 40 ms delays the tick and raises
        // the gap to at least 40.
        QObject::connect(&tick, &QTimer::timeout, [&] { gap = std::max(gap, sinceLast.restart()); });
        sinceLast.start();
        tick.start();
        // Waiting in join() alone would leave main-thread answers unmade and the burst stuck until
        // its deadline. The 5 ms limit brings control back to check finished.
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        tick.stop();
        burst.join();
        // Read only after the join, so the burst thread's last write is seen.
        if (failed) {
            state.SkipWithError("the burst was not answered whole");
            return;
        }
        longestGap = std::max(longestGap, double(gap));
    }
    // With an argument of 1000 this is 100,000 requests an iteration.
    state.SetItemsProcessed(state.iterations() * qint64(Connections) * perConnection);
    state.counters["requests_per_s"] =
        benchmark::Counter(double(state.iterations()) * Connections * perConnection, benchmark::Counter::kIsRate);
    state.counters["main_gap_max_ms"] = longestGap;
}

void BM_BurstOfChallenges(benchmark::State& state) { runBurst(state, Kind::Challenges); }
// Wall-clock time is needed because much of the work happens on threads other than the one being
// timed; the rate counters use the same clock.
BENCHMARK(BM_BurstOfChallenges)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BurstOfMainThreadAnswers(benchmark::State& state) { runBurst(state, Kind::MainThread); }
BENCHMARK(BM_BurstOfMainThreadAnswers)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BurstOfPlainAnswers(benchmark::State& state) { runBurst(state, Kind::Plain); }
BENCHMARK(BM_BurstOfPlainAnswers)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The directories are redirected before the application object exists, so settings and caches
    // go to a temporary place. Declared first, root is removed only after app is gone.
    QTemporaryDir root;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (root.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
