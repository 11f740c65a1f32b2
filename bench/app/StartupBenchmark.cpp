// Cold start of tivora-scoreboard with a prepared bundle (agreement accepted,
// basketball as the last sport) until its first event-loop turn with the main
// window up, against a bare Qt window started the same way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "TSPropertyList.h"

namespace {

QString g_self;

QProcessEnvironment environmentFor(const QString& root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    return env;
}

// Starts program and waits for marker on its standard error; false on time-out.
bool startUntil(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                const QByteArray& marker)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    QByteArray seen;
    bool found = false;
    while (!found && process.waitForReadyRead(10000)) {
        seen += process.readAllStandardError();
        found = seen.contains(marker);
    }
    process.kill();
    process.waitForFinished(5000);
    return found;
}

void prepareBundle(const QString& root)
{
    const QString prefs = root + QStringLiteral("/config/com.tessmoor.TivoraScoreboard");
    QDir().mkpath(prefs);
    const QString bundle = root + QStringLiteral("/data/Bench.tivsb");
    QDir().mkpath(bundle);
    QFile mode(bundle + QStringLiteral("/_lastSportsMode"));
    if (mode.open(QIODevice::WriteOnly))
        mode.write("5");
    mode.close();
    TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("TSDidAgreeToEULA"), true},
                                                        {QStringLiteral("TSTivoraFirstLaunch"), true}},
                                            prefs + QStringLiteral("/com.tessmoor.TivoraScoreboard.plist"));
    QFile general(prefs + QStringLiteral("/GeneralSettings.xml"));
    if (general.open(QIODevice::WriteOnly))
        general.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                                     "<TSGeneralSettings userDataPath=\"%1\"/>\n")
                          .arg(bundle.toHtmlEscaped())
                          .toUtf8());
    general.close();
}

void BM_BareQtWindowStart(benchmark::State& state)
{
    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path());
    for (auto _ : state)
        if (!startUntil(g_self, {QStringLiteral("--bare-window")}, env, "ready"))
            state.SkipWithError("bare window did not start");
}
BENCHMARK(BM_BareQtWindowStart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShellColdStartWithBundle(benchmark::State& state)
{
    QTemporaryDir root;
    prepareBundle(root.path());
    const QProcessEnvironment env = environmentFor(root.path());
    const QString program = QFileInfo(g_self).absolutePath() + QStringLiteral("/tivora-scoreboard");
    for (auto _ : state)
        if (!startUntil(program, {}, env, "start-up took"))
            state.SkipWithError("tivora-scoreboard did not start");
}
BENCHMARK(BM_ShellColdStartWithBundle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare-window") {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(1280, 800);
        window.show();
        QTimer::singleShot(0, [] { qInfo("ready"); });
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
