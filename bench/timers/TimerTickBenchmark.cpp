// The CPU time of a timer tick: 64 timers ticking every 0.1 s on the timer
// queue (each tick computes the value, formats it and hands a changed text to
// the main thread), against 64 dispatch timers on the same queue whose
// handlers do nothing.

#include "TSDispatchQueue.h"
#include "TSTimer.h"
#include "TSTimerScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int timerCount = 64;
constexpr int runMs = 1000;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the main thread's event loop (asleep between events) for ms.
void spinEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(benchmark::State& state, double cpu, qint64 ticks)
{
    state.counters["ticks"] = double(ticks);
    state.counters["cpu_us_per_tick"] = ticks > 0 ? cpu * 1e6 / double(ticks) : 0.0;
}

void BM_RunningTimers(benchmark::State& state)
{
    using Style = TSTimeComponentStyle;
    for (auto _ : state) {
        std::vector<std::shared_ptr<TSTimer>> timers;
        std::atomic<qint64> ticks{0};
        std::vector<TSObservation> observations;
        for (int i = 0; i < timerCount; ++i) {
            auto timer = TSTimer::init();
            // Tenths: a tick every 0.1 s, and a new text on every tick.
            timer->setFormat(std::make_shared<TSTimeFormatter>(Style::oneDigitHideZero, Style::oneDigitHideZero,
                                                               Style::oneDigit, Style::oneDigit, false));
            timers.push_back(timer);
        }
        const double cpuStart = processCpuSeconds();
        for (const auto& timer : timers)
            timer->startCountdown(30.0 + timerCount, false);
        spinEventLoop(runMs);
        for (const auto& timer : timers) {
            // Each 0.1 s of counted time is one tick.
            ticks += qint64(timer->currentSeconds() / 0.1 + 0.5);
            timer->stop();
        }
        const double cpu = processCpuSeconds() - cpuStart;
        report(state, cpu, ticks);
    }
}

void BM_EmptyDispatchTimers(benchmark::State& state)
{
    for (auto _ : state) {
        std::atomic<qint64> ticks{0};
        std::vector<std::unique_ptr<TSTimerSource>> sources;
        const double cpuStart = processCpuSeconds();
        TSTimerScheduler& scheduler = TSTimerScheduler::system();
        for (int i = 0; i < timerCount; ++i) {
            auto source = std::make_unique<TSTimerSource>(TSTimerQueue(), scheduler);
            source->start(TSTimerScheduler::Clock::Monotonic, scheduler.now(TSTimerScheduler::Clock::Monotonic) + 0.1,
                          0.1, true, [&ticks] { ++ticks; });
            sources.push_back(std::move(source));
        }
        spinEventLoop(runMs);
        sources.clear();
        const double cpu = processCpuSeconds() - cpuStart;
        report(state, cpu, ticks);
    }
}

BENCHMARK(BM_RunningTimers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyDispatchTimers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
