// Latency of the controller road: from the last byte of an All American 8000
// frame written to the pty until the engine's output frame shows the new
// score. The program runs in this process on a prepared basketball bundle;
// frames are composited as fast as the loop polls (the wait for the next
// refresh of a 60 Hz display link, up to 16.7 ms, comes on top). Each
// iteration alternates team one's score between 145 and 146.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BasketballRoadSupport.h"
#include "BasketballSportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySlide.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSAttributedString.h"
#include "TSTextElement.h"
#include "../common/FrameAllocations.h"

namespace {

const QRect kScoreRect(160, 120, 480, 240);

struct Road {
    RoadPty pty;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    BasketballSportViewController* screen = nullptr;
    bool ready = false;
};
Road* g_road = nullptr;

// No view shows the output in this process, so the display link stops
// compositing once the engine is ready; each poll composites one frame, as
// the display link does at every refresh.
QImage scoreArea()
{
    TSRendererHelper::instance()->renderFrame();
    return TSRendererHelper::instance()->frameImage().copy(kScoreRect);
}

bool startRoad(Road& road)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Bench.tivsb");
    if (!road.pty.isOpen() || !TSPaths::makeFolder(bundle))
        return false;
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5");
    TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), allAmerican8000DeviceList(road.pty.slavePath()));
    road.delegate = std::make_unique<TSAppDelegate>(&road.dialogs);
    if (!road.delegate->applicationWillFinishLaunching())
        return false;
    road.screen = dynamic_cast<BasketballSportViewController*>(road.delegate->sportViewController());
    if (!road.screen)
        return false;
    auto slide = std::make_shared<TSDisplaySlide>();
    auto score = std::make_shared<TSTextElement>();
    score->setDisplayName(QStringLiteral("teamOneScore"));
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 120)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    score->setTextStorage(TSAttributedString(QStringLiteral("0"), attributes));
    score->setBounds(QRectF(kScoreRect));
    slide->addElement(score);
    // The screen puts the template's slide up on its own once started.
    road.screen->setScoreboardTemplate({slide});
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    const bool connected = TSTestSupport::waitUntil(
        [&] {
            const auto wrappers = manager->connectionWrappers();
            return !wrappers.isEmpty() && wrappers.first()->isConnected();
        },
        5000);
    const bool shown = TSTestSupport::waitUntil(
        [&] {
            QImage blank = scoreArea();
            const QImage area = blank;
            blank.fill(Qt::black);
            return road.screen->isScoreboardLive() && !area.isNull() && area != blank;
        },
        5000);
    TSTestSupport::processEventsFor(100);
    return connected && shown;
}

void BM_ControllerFrameToOutputFrame(benchmark::State& state)
{
    if (!g_road || !g_road->ready) {
        state.SkipWithError("the program could not be started on the bench bundle");
        return;
    }
    Road& road = *g_road;
    const long allocs = frame_allocations::count.load();
    std::vector<double> latencies;
    std::vector<double> framesAfterCard;
    const std::shared_ptr<TSBasketballScoreCard> card = road.screen->basketballScoreCard();
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        QByteArray frame = allAmerican8000Frame();
        frame[10] = char(odd ? 0x46 : 0x45);
        const QImage before = scoreArea();
        const QString scoreBefore = card ? card->teamOneScore() : QString();
        if (!road.pty.write(frame)) {
            state.SkipWithError("write to the pty failed");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        int frames = 0; // composited since the card took the new score
        while (!shown && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const bool cardChanged = card && card->teamOneScore() != scoreBefore;
            shown = scoreArea() != before;
            if (cardChanged)
                ++frames;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!shown) {
            state.SkipWithError("the new score never reached the output");
            return;
        }
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e3);
        framesAfterCard.push_back(frames);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["max_ms"] = latencies.back();
    }
    // Heap blocks of a quarter frame or more, per controller frame.
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
    // 1: the new score is on the first frame composited after the card (on
    // the main thread) took it.
    std::sort(framesAfterCard.begin(), framesAfterCard.end());
    if (!framesAfterCard.empty()) {
        state.counters["frames_after_card_median"] = framesAfterCard[framesAfterCard.size() / 2];
        state.counters["frames_after_card_max"] = framesAfterCard.back();
    }
}
BENCHMARK(BM_ControllerFrameToOutputFrame)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The baseline: one composited and read-back frame with nothing changed.
void BM_IdleOutputFrame(benchmark::State& state)
{
    if (!g_road || !g_road->ready) {
        state.SkipWithError("the program could not be started on the bench bundle");
        return;
    }
    const long allocs = frame_allocations::count.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(scoreArea());
    state.counters["frameAllocs"] = double(frame_allocations::count.load() - allocs) / double(state.iterations());
}
BENCHMARK(BM_IdleOutputFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSTestSupport::pointXdgFoldersAt(home.path());
    QApplication app(argc, argv);
    Road road;
    road.ready = startRoad(road);
    g_road = &road;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (road.delegate)
        road.delegate->applicationWillTerminate();
    return 0;
}
