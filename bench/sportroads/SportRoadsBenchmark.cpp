// Latency of the controller road of five sports in one run: from the last
// byte of an All American 8000 frame written to the pty until the engine's
// output frame shows the changed element. The program runs in this process on
// one bundle whose device list names the console; the sport is switched
// between the benchmarks (basketball first, as the baseline), the console's
// line stays open. Each iteration alternates the shown value, so every frame
// changes the score card (or the screen's penalty slot) and redraws its
// element. card_median_ms is the part of the road up to that change; a frame whose value does not reach
// the output within 2 s is counted in "missed" and left out of the medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

#include "BaseballRoadSupport.h"
#include "BasketballRoadSupport.h"
#include "SportsController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSRendererHelper.h"
#include "TSScoreCard.h"
#include "TSTestSupport.h"
#include "SportViewController.h"

namespace {

const QRect kElementRect(160, 120, 480, 240);

struct Road {
    RoadPty pty;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    bool started = false;
};
Road* g_road = nullptr;

QImage elementArea()
{
    TSRendererHelper::instance()->renderFrame();
    return TSRendererHelper::instance()->frameImage().copy(kElementRect);
}

bool startProgram(Road& road)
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
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    return TSTestSupport::waitUntil(
        [&] {
            const auto wrappers = manager->connectionWrappers();
            return !wrappers.isEmpty() && wrappers.first()->isConnected();
        },
        5000);
}

// Opens the sport (when it is not the open one) with a one-element
// scoreboard slide and waits until the slide is on the output.
bool openSport(Road& road, TSSportMode mode, const QString& element)
{
    SportViewController* screen = road.delegate->sportViewController();
    if (!screen || screen->sportMode() != mode) {
        road.delegate->sportsController()->openScoreboard(quint64(mode));
        screen = road.delegate->sportViewController();
    }
    if (!screen || screen->sportMode() != mode)
        return false;
    screen->setScoreboardTemplate({baseballRoadSlide(element, kElementRect)});
    const bool shown = TSTestSupport::waitUntil(
        [&] {
            QImage blank = elementArea();
            const QImage area = blank;
            blank.fill(Qt::black);
            return screen->isScoreboardLive() && !area.isNull() && area != blank;
        },
        20000);
    TSTestSupport::processEventsFor(200);
    return shown;
}

// frame(odd) is the iteration's frame.
void runRoad(benchmark::State& state, TSSportMode mode, const QString& element, const std::function<QByteArray(bool)>& frame)
{
    if (!g_road || !g_road->started) {
        state.SkipWithError("the program could not be started on the bench bundle");
        return;
    }
    Road& road = *g_road;
    if (!openSport(road, mode, element)) {
        state.SkipWithError("the sport's scoreboard slide did not reach the output");
        return;
    }
    // The first frame sets the fields that stay; the timed ones change one value.
    road.pty.write(frame(false));
    TSTestSupport::processEventsFor(300);
    std::vector<double> latencies;
    std::vector<double> cardLatencies;
    int missed = 0;
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        const QImage before = elementArea();
        if (!road.pty.write(frame(odd))) {
            state.SkipWithError("write to the pty failed");
            return;
        }
        // The card's value, or the screen's own (the penalty slots).
        SportViewController* screen = road.delegate->sportViewController();
        const auto cardValue = screen->scoreCard();
        const TSObject* card = cardValue && cardValue->keyTable().find(element) ? static_cast<const TSObject*>(cardValue.get())
                                                                                : static_cast<const TSObject*>(screen);
        const QVariant oldValue = card->valueForKey(element);
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        qint64 cardChanged = -1;
        while (!shown && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (cardChanged < 0 && card->valueForKey(element) != oldValue)
                cardChanged = clock.nsecsElapsed();
            shown = elementArea() != before;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!shown) {
            // Counted apart and left out of the median. The frame is sent again,
            // so the next one changes the value whether this one was lost or late.
            ++missed;
            road.pty.write(frame(odd));
            TSTestSupport::processEventsFor(500);
            continue;
        }
        latencies.push_back(seconds * 1e3);
        if (cardChanged >= 0)
            cardLatencies.push_back(double(cardChanged) / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["max_ms"] = latencies.back();
    }
    std::sort(cardLatencies.begin(), cardLatencies.end());
    if (!cardLatencies.empty())
        state.counters["card_median_ms"] = cardLatencies[cardLatencies.size() / 2];
    state.counters["missed"] = missed;
    if (latencies.empty())
        state.SkipWithError("no value reached the output");
}

// Team one's score 145 or 146.
void BM_BasketballRoad(benchmark::State& state)
{
    runRoad(state, TSSportMode::Basketball, QStringLiteral("teamOneScore"), [](bool odd) {
        QByteArray frame = allAmerican8000Frame();
        frame[10] = char(odd ? 0x46 : 0x45);
        return frame;
    });
}

// The inning 7 or 8: the whole inning step (columns, side at bat, count, card file).
void BM_BaseballRoad(benchmark::State& state)
{
    runRoad(state, TSSportMode::Baseball, QStringLiteral("inning"), [](bool odd) {
        QByteArray frame = baseballRoadFrame();
        frame[14] = char(odd ? 0x08 : 0x07);
        return frame;
    });
}

// Team one's running score 10 or 11 (copied into the current set and saved).
void BM_VolleyballRoad(benchmark::State& state)
{
    runRoad(state, TSSportMode::Volleyball, QStringLiteral("teamOneScore"), [](bool odd) {
        QByteArray frame = QByteArray::fromHex("FC72000000000000001110010500030101000012252018251005");
        frame.append(QByteArray(32 - frame.size(), '\0'));
        // The console sends the set in play with the running score.
        frame[10] = char(odd ? 0x11 : 0x10);
        frame[24] = frame[10];
        return frame;
    });
}

// The down 3 or 4 (with game clock, scores, period, to go and ball on).
void BM_FootballRoad(benchmark::State& state)
{
    runRoad(state, TSSportMode::Football, QStringLiteral("down"), [](bool odd) {
        QByteArray frame = QByteArray::fromHex("FC66000012340025001114010700020000100323" "35");
        frame.append(QByteArray(32 - frame.size(), '\0'));
        frame[18] = char(odd ? 0x04 : 0x03);
        return frame;
    });
}

// The first home penalty slot's player 23 or 24 (four slots a frame).
void BM_LacrosseRoad(benchmark::State& state)
{
    runRoad(state, TSSportMode::Lacrosse, QStringLiteral("T1P1Number"), [](bool odd) {
        QByteArray frame = QByteArray::fromHex("FC460000080000300022020023AAAAAA013007AAAAAA");
        frame.append(QByteArray(32 - frame.size(), '\0'));
        frame[12] = char(odd ? 0x24 : 0x23);
        return frame;
    });
}

BENCHMARK(BM_BasketballRoad)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseballRoad)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VolleyballRoad)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FootballRoad)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LacrosseRoad)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSTestSupport::pointXdgFoldersAt(home.path());
    QApplication app(argc, argv);
    Road road;
    road.started = startProgram(road);
    g_road = &road;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (road.delegate)
        road.delegate->applicationWillTerminate();
    return 0;
}
