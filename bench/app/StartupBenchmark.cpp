// Start of tivora-scoreboard with a prepared bundle (agreement accepted,
// basketball as the last sport, the output window shown at launch) until its
// first output frame is presented, against a bare Qt window that makes an
// EGL context and presents one frame. Both run as whole processes, one after
// the other in each iteration, on the X server in DISPLAY with Qt on EGL:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_app_startup
// Arguments: 0, every start with an empty cache folder (a first launch);
// 1, the cache folder a previous start left (every later launch).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include "TSPropertyList.h"

namespace {

QString g_binDir;

QProcessEnvironment environmentFor(const QString& root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_egl"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    return env;
}

// The shared objects a process has mapped.
int mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) > 0)
            names.insert(line.mid(slash));
    }
    return int(names.size());
}

// The processor time all threads of a process have run so far.
double cpuMilliseconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

struct Start {
    double ms = -1; // from the start of the process to the marker; -1: never seen
    double cpuMs = 0; // processor time of all its threads until then
    int libraries = -1;
};

// Starts program, waits for marker on its standard error and ends it: at
// once, or after `lingerMs` and as a user would (SIGTERM), so that what it
// writes to its caches after the first frame is complete.
Start startUntil(const QString& program, const QProcessEnvironment& env, const QByteArray& marker,
                 int lingerMs = 0)
{
    Start result;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return result;
    QByteArray seen;
    while (process.waitForReadyRead(30000)) {
        seen += process.readAllStandardError();
        if (seen.contains(marker)) {
            result.ms = double(timer.nsecsElapsed()) / 1e6;
            result.cpuMs = cpuMilliseconds(process.processId());
            result.libraries = mappedLibraries(process.processId());
            break;
        }
    }
    if (lingerMs > 0 && result.ms >= 0) {
        QThread::msleep(unsigned(lingerMs));
        process.terminate();
        if (process.waitForFinished(10000))
            return result;
    }
    process.kill();
    process.waitForFinished(5000);
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

void prepareBundle(const QString& root)
{
    const QString prefs = root + QStringLiteral("/config/com.tessmoor.TivoraScoreboard");
    QDir().mkpath(prefs);
    const QString bundle = root + QStringLiteral("/data/Bench.tivsb");
    QDir().mkpath(bundle);
    writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5");
    TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("TSDidAgreeToEULA"), true},
                                                        {QStringLiteral("TSTivoraFirstLaunch"), true}},
                                            prefs + QStringLiteral("/com.tessmoor.TivoraScoreboard.plist"));
    writeFile(prefs + QStringLiteral("/GeneralSettings.xml"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                             "<TSGeneralSettings userDataPath=\"%1\"/>\n")
                  .arg(bundle.toHtmlEscaped())
                  .toUtf8());
    writeFile(prefs + QStringLiteral("/DisplaySettings.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<TSDisplaySettings outputWidth=\"1920\" outputHeight=\"1080\" showOutputAtLaunch=\"YES\"/>\n");
}

void BM_StartToFirstPresentedFrame(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"");
        return;
    }
    const bool keepCaches = state.range(0) != 0;
    const QString program = g_binDir + QStringLiteral("/tivora-scoreboard");
    const QString bare = g_binDir + QStringLiteral("/bench_bare_egl_window");
    std::unique_ptr<QTemporaryDir> root;
    auto freshRoot = [&root] {
        root = std::make_unique<QTemporaryDir>();
        prepareBundle(root->path());
    };
    freshRoot();
    if (keepCaches) {
        // The caches (the driver's and the program's own) after one start.
        startUntil(bare, environmentFor(root->path()), "frame presented", 2000);
        startUntil(program, environmentFor(root->path()), "first output frame presented", 3000);
    }
    double bareTotal = 0, programTotal = 0;
    std::vector<double> bareTimes, programTimes, ratios, bareCpu, programCpu;
    Start lastBare, lastProgram;
    for (auto _ : state) {
        if (!keepCaches) {
            state.PauseTiming();
            freshRoot();
            state.ResumeTiming();
        }
        const QProcessEnvironment env = environmentFor(root->path());
        lastBare = startUntil(bare, env, "frame presented");
        lastProgram = startUntil(program, env, "first output frame presented");
        if (lastBare.ms < 0 || lastProgram.ms < 0) {
            state.SkipWithError(lastBare.ms < 0 ? "the bare window presented no frame"
                                                : "tivora-scoreboard presented no output frame");
            return;
        }
        bareTotal += lastBare.ms;
        programTotal += lastProgram.ms;
        bareTimes.push_back(lastBare.ms);
        programTimes.push_back(lastProgram.ms);
        ratios.push_back(lastProgram.ms / lastBare.ms);
        bareCpu.push_back(lastBare.cpuMs);
        programCpu.push_back(lastProgram.cpuMs);
        state.SetIterationTime(lastProgram.ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / n;
    state.counters["program_ms"] = programTotal / n;
    state.counters["ratio"] = programTotal / bareTotal;
    // The medians, which a loaded machine's spikes move least.
    state.counters["bare_ms_median"] = median(bareTimes);
    state.counters["program_ms_median"] = median(programTimes);
    state.counters["ratio_median"] = median(ratios);
    // Processor time until the frame, which the machine's load moves less.
    state.counters["bare_cpu_ms_median"] = median(bareCpu);
    state.counters["program_cpu_ms_median"] = median(programCpu);
    state.counters["bare_libs"] = lastBare.libraries;
    state.counters["program_libs"] = lastProgram.libraries;
}
BENCHMARK(BM_StartToFirstPresentedFrame)
    ->ArgName("keep_caches")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_binDir = QCoreApplication::applicationDirPath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
