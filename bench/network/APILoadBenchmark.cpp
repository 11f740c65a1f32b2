// wrk on 127.0.0.1 with 50 connections (30 s each; TS_WRK_SECONDS changes it)
// against GET /api/0/data/scores of the API server with a basketball score
// card, against /style.css of the same server, and, as the baseline, against
// a minimal QHttpServer route that answers a fixed body of the scores
// answer's size. Counters: requests per second, the 99th percentile latency
// and the errors wrk counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHttpServer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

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
// the API's scores answer.
struct Baseline {
    QHttpServer server;
    quint16 port = 0;

    Baseline()
    {
        SportViewController& screen = apiServer().screen;
        const QByteArray body = screen.scoreCard() ? screen.scoreCard()->jsonData() : QByteArray("{}");
        server.route(QStringLiteral("/scores"), [body] {
            return QHttpServerResponse(QByteArrayLiteral("application/json"), body);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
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
        wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t2"), QStringLiteral("-c50"), QStringLiteral("-d") + seconds + "s",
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

void BM_QHttpServerRoute(benchmark::State& state)
{
    static Baseline baseline;
    runWrk(state, baseline.port, "/scores");
}
BENCHMARK(BM_QHttpServerRoute)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ScoresRoute(benchmark::State& state) { runWrk(state, apiServer().port, "/api/0/data/scores"); }
BENCHMARK(BM_ScoresRoute)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StaticFile(benchmark::State& state) { runWrk(state, apiServer().port, "/style.css"); }
BENCHMARK(BM_StaticFile)->Iterations(1)->Unit(benchmark::kSecond);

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
