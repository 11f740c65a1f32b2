// The program as the operator runs it (the application delegate, its main
// window and the output window on the X server in DISPLAY, Qt on EGL): a
// 1920 x 1080 H.264 movie with sound from the media bin in a zone over the
// whole output, the output window up at 1920 x 1080. Two scenes, in turns in
// one run:
//   scene 0 (baseline): the movie alone on the output;
//   scene 1: the basketball board over it, a crawl along the bottom, and the
//            preview of the main window drawn.
// Counters over each iteration's seconds of playing:
//   realtime_ratio     movie time advanced on the output / wall time (goal 1)
//   frame_ratio        new movie frames on the output per second / the movie's rate
//   main_thread_cores  processor time of the main thread / wall time
//   refreshes_skipped  share of the display link's refreshes it missed
//   frame_ms_median    the display link's callback (compose and present a frame)
//   notice_shown       share of iterations that ended with the status line's
//                      "The output cannot keep up" shown
// The figure, on four cores with two of them busy beside it:
//   stress-ng --cpu 2 --taskset 2,3 --timeout 10m &
//   taskset -c 0-3 xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_movie_on_output
//   kill %1
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSTextCrawlerElement.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"

namespace {

constexpr double kMovieRate = 30;
constexpr int kMovieSeconds = 20;
constexpr int kCrawlLayer = 2;

struct Program {
    std::unique_ptr<QTemporaryDir> home;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    QString movie;
    std::shared_ptr<TSDisplaySlide> crawl;
    bool crawlShown = false;
    QString error;
};
Program* g_program = nullptr;

QAction* menuAction(TSAppDelegate& delegate, const QString& name)
{
    for (QAction* top : delegate.window()->menuBar()->actions())
        if (top->menu())
            if (QAction* found = top->menu()->findChild<QAction*>(name))
                return found;
    return nullptr;
}

// Processor time the calling process's thread `tid` has run, in seconds.
double threadSeconds(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

bool makeMovie(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=%1").arg(kMovieRate), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                  QStringLiteral("-t"), QString::number(kMovieSeconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0 && QFileInfo(path).size() > 0;
}

std::shared_ptr<TSDisplaySlide> makeCrawl()
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    crawler->setBounds(QRectF(0, 980, 1920, 80));
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 48)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    crawler->setTextStorage(TSAttributedString(
        QStringLiteral("Tonight's game is presented by the venue's partners. Next home game Saturday at 7 pm. "
                       "Please keep the aisles clear. "),
        attributes));
    crawler->setTextCrawlerSpeed(180);
    slide->addElement(crawler);
    return slide;
}

// A basketball bundle with a playlist of the movie targeted at a zone over
// the whole output; the program started twice (the second time as the
// operator starts it for the game), the movie triggered from the media bin
// and the output window up.
bool startProgram(Program& p)
{
    p.movie = p.home->filePath(QStringLiteral("movie.mp4"));
    if (!makeMovie(p.movie)) {
        p.error = QStringLiteral("ffmpeg could not make the movie");
        return false;
    }
    auto& defaults = TSUserDefaults::standardUserDefaults();
    TSAppDelegate::registerStandardDefaults();
    defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Bench.tivsb");
    TSPaths::makeFolder(bundle);
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5");
    const QString prefs = TSPaths::configHome() + QStringLiteral("/") + TSPaths::applicationIdentifier();
    TSPaths::makeFolder(prefs);
    TSTestSupport::writeFile(prefs + QStringLiteral("/DisplaySettings.xml"),
                             "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                             "<TSDisplaySettings outputWidth=\"1920\" outputHeight=\"1080\"/>\n");

    p.delegate = std::make_unique<TSAppDelegate>(&p.dialogs);
    if (!p.delegate->applicationWillFinishLaunching() || !p.delegate->sportViewController()) {
        p.error = QStringLiteral("the program did not start on the bundle");
        return false;
    }
    auto& zones = TSZoneController::sharedController();
    auto whole = zones.zoneWithRect(QRectF());
    whole->setDisplayName(QStringLiteral("Output"));
    zones.insertZones({whole}, TSIndexSet(0));
    {
        auto document = TSPlaylistDocument::makeDocument();
        document->rootNode()->insertChild(TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("Media")), 0);
        TSPlaylistNode::ChildList cues;
        if (auto cue = TSMediaCue::initWithFilePath(p.movie)) {
            // Looping, as a background movie does through a game.
            if (auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element()))
                video->setPlaybackBehavior(1);
            cues.append(cue);
        }
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Backgrounds"), cues);
        playlist->setTargetZoneUUID(whole->UUID());
        document->rootNode()->insertChild(playlist, 1);
        TSError error;
        document->saveToURL(p.delegate->mediaBinController()->dataPath(), TSPlaylistDocumentType, &error);
    }
    p.delegate->applicationWillTerminate();
    p.delegate.reset();

    p.delegate = std::make_unique<TSAppDelegate>(&p.dialogs);
    if (!p.delegate->applicationWillFinishLaunching() || !p.delegate->sportViewController()) {
        p.error = QStringLiteral("the program did not start again");
        return false;
    }
    TSAppDelegate& program = *p.delegate;
    program.window()->resize(1280, 800);
    program.window()->show();
    TSTestSupport::processEventsFor(500);
    if (QAction* output = menuAction(program, QStringLiteral("toggleOutputWindow")))
        output->trigger();
    TivMediaBinController* bin = program.mediaBinController();
    QTreeView* outline = bin->playlistOutlineView();
    if (QAction* openBin = menuAction(program, QStringLiteral("openMediaBin")); openBin && outline && outline->height() == 0) {
        openBin->trigger();
        TSTestSupport::processEventsFor(500);
    }
    if (outline && outline->model()->rowCount() > 1) {
        const QModelIndex row = outline->model()->index(1, 0);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(row).center());
        TSTestSupport::processEventsFor(250);
    }
    bin->triggerIndexPath(TSIndexPath{0, 0});
    TSRendererHelper* renderer = TSRendererHelper::instance();
    if (!TSTestSupport::waitUntil([&] { return renderer->isDisplayLinkRunning() && renderer->getBackgroundPos() > 0.5; }, 30000)) {
        p.error = QStringLiteral("the movie does not play on the output");
        return false;
    }
    p.crawl = makeCrawl();
    return true;
}

// The board and the crawl on (scene 1) or off (scene 0).
void setScene(Program& p, bool busy)
{
    SportViewController* screen = p.delegate->sportViewController();
    if (screen->isScoreboardLive() != busy)
        if (auto* button = p.delegate->window()->findChild<QPushButton*>(QStringLiteral("showScoreboardButton")))
            button->click();
    if (busy != p.crawlShown) {
        TSDisplaySlideRenderer* slides = TSDisplaySlideRenderer::sharedRenderer();
        if (busy)
            slides->renderDataObject(QVariant::fromValue(p.crawl), kCrawlLayer, QRectF(0, 0, 1920, 1080), nullptr, 0);
        else
            slides->removeSlide(QVariant::fromValue(p.crawl), kCrawlLayer);
        p.crawlShown = busy;
    }
    TSTestSupport::processEventsFor(2500);
}

void BM_MovieOnOutput(benchmark::State& state)
{
    if (!g_program || !g_program->error.isEmpty()) {
        state.SkipWithError(g_program ? qPrintable(g_program->error) : "no program");
        return;
    }
    Program& p = *g_program;
    setScene(p, state.range(0) != 0);
    TSRendererHelper* renderer = TSRendererHelper::instance();
    const double duration = renderer->getBackgroundDuration();
    const pid_t mainThread = ::getpid(); // the main thread's id
    double advanced = 0, wall = 0, mainSeconds = 0;
    long newFrames = 0;
    quint64 callbacks = 0, skipped = 0;
    std::vector<double> frameTimes;
    long noticeShown = 0;
    for (auto _ : state) {
        // Each iteration within a pass of the movie: from its start again,
        // as the transport bar's buttons do, when less is left.
        state.PauseTiming();
        if (renderer->getBackgroundPos() > duration - 9) {
            renderer->gotoStartBackground();
            renderer->playBackground();
            TSTestSupport::processEventsFor(1000);
        }
        state.ResumeTiming();
        // The movie's position sampled off the main thread, more often than
        // its frames change; a loop back to the start counts the rest of
        // the pass and the new one.
        std::atomic<bool> sampling{true};
        double moved = 0;
        long changes = 0;
        std::thread sampler([&] {
            double last = renderer->getBackgroundPos();
            while (sampling.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
                const double now = renderer->getBackgroundPos();
                if (now == last)
                    continue;
                ++changes;
                moved += now > last ? now - last : std::max(0.0, duration - last) + now;
                last = now;
            }
        });
        renderer->takeDisplayLinkStatistics();
        const double cpuBefore = threadSeconds(mainThread);
        QElapsedTimer timer;
        timer.start();
        TSTestSupport::processEventsFor(8000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = threadSeconds(mainThread) - cpuBefore;
        sampling = false;
        sampler.join();
        const TSDisplayLink::Statistics frames = renderer->takeDisplayLinkStatistics();
        advanced += moved;
        newFrames += changes;
        wall += seconds;
        mainSeconds += cpu;
        callbacks += frames.callbacks;
        skipped += frames.skipped;
        frameTimes.insert(frameTimes.end(), frames.durations.begin(), frames.durations.end());
        if (auto* notice = p.delegate->window()->findChild<QLabel*>(QStringLiteral("outputPaceNotice")))
            noticeShown += notice->isVisible() && !notice->text().isEmpty() ? 1 : 0;
        state.SetIterationTime(seconds);
    }
    state.counters["realtime_ratio"] = wall > 0 ? advanced / wall : 0;
    state.counters["frame_ratio"] = wall > 0 ? double(newFrames) / wall / kMovieRate : 0;
    state.counters["main_thread_cores"] = wall > 0 ? mainSeconds / wall : 0;
    std::sort(frameTimes.begin(), frameTimes.end());
    state.counters["frame_ms_median"] = frameTimes.empty() ? 0 : frameTimes[frameTimes.size() / 2] * 1000;
    state.counters["notice_shown"] = double(noticeShown) / double(std::max<qint64>(1, qint64(state.iterations())));
    state.counters["refreshes_skipped"] = callbacks + skipped > 0 ? double(skipped) / double(callbacks + skipped) : 0;
}
// Run with --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// for the two scenes in turns.
BENCHMARK(BM_MovieOnOutput)
    ->ArgName("board_crawl_preview")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // The program's folders in a temporary home.
    auto home = std::make_unique<QTemporaryDir>();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = home->filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, folder.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_movie_on_output needs an X server: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmoor"));
    QApplication::setApplicationName(QStringLiteral("Tivora Scoreboard"));
    benchmark::Initialize(&argc, argv);
    Program program;
    program.home = std::move(home);
    startProgram(program);
    g_program = &program;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program = nullptr;
    if (program.delegate)
        program.delegate->applicationWillTerminate();
    program.delegate.reset();
    return 0;
}
