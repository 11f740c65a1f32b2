// The main thread's cost of the clock list: one second of 100 running clocks
// (their ticks delivered to the main thread, each row's running time set and
// the window repainted), against setting the texts of 100 labels in the same
// kind of window and repainting it.

#include "TSClockController.h"
#include "TSClockModuleViewController.h"
#include "TSTimerScheduler.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int clockCount = 100;

// The least a module needs of its host: a widget to attach to. Requests to change the view are
// ignored, so the clock list stays where it is.
class NoHost : public TSModuleHost {
public:
    explicit NoHost(QWidget* area) : m_area(area) {}
    void showModuleInMainWindow(TSModuleViewController*) override {}
    void returnToSavedPreviousViewType() override {}
    void showPresenter() override {}
    QWidget* moduleAttachmentArea() const override { return m_area; }
    // Borrowed, not owned. The widget must outlive the host, as it does below by being declared
    // first.
    QWidget* m_area;
};

void BM_ClockListOneSecond(benchmark::State& state)
{
    // Time stands still here except when advance() is called, so a simulated second costs just the
    // work it causes, with no waiting.
    TSManualTimerScheduler scheduler(0.0);
    // Installed before the controller is made. The block that follows destroys the controller and
    // the module before the scheduler is taken out again, so they never outlive it.
    TSTimerScheduler::setShared(&scheduler);
    {
        QTemporaryDir bundle;
        TSClockController controller(bundle.path());
        // Tests the size of the list instead of counting its own calls, so clocks that the
        // controller already has are included in the 100.
        while (controller.clocks().size() < clockCount)
            controller.createClock();
        for (const auto& clock : controller.clocks()) {
            // Ten hours are 36000 seconds and an iteration uses up one of them, so the clocks keep
            // running through a long measurement.
            clock->setDuration(QStringLiteral("10:00:00"));
            clock->setEditing(false);
        }
        QWidget area;
        area.resize(800, 600);
        area.show();
        NoHost host(&area);
        TSClockModuleViewController module(&host, controller);
        module.showModule();
        module.view()->resize(640, 4200); // every row visible
        controller.startAll();
        // Handles the first showing, the layout and the start of the clocks outside the timed
        // loop.
        QApplication::processEvents();
        // Updates made during the set-up are left out by subtracting this reading later.
        const quint64 before = module.liveTimeUpdates();
        for (auto _ : state) {
            scheduler.advance(1.0);
            // The ticks' texts, then the repaint they asked for.
            QApplication::processEvents();
            QApplication::processEvents();
        }
        // An iteration is one simulated second, so this is row updates per second of clock time,
        // not of real time. One update per clock gives 100.
        state.counters["rows_per_second"] =
            double(module.liveTimeUpdates() - before) / double(state.iterations());
        controller.stopAll();
    }
    // The scheduler is a local object, so the shared pointer must be cleared before the function
    // returns.
    TSTimerScheduler::setShared(nullptr);
}
BENCHMARK(BM_ClockListOneSecond)->Unit(benchmark::kMicrosecond);

void BM_HundredLabelTexts(benchmark::State& state)
{
    QWidget window;
    // The layout gives the labels to the window, which deletes them with itself. The list below
    // merely borrows the pointers.
    auto* column = new QVBoxLayout(&window);
    QList<QLabel*> labels;
    for (int i = 0; i < clockCount; ++i) {
        auto* label = new QLabel(QStringLiteral("0:00:00"));
        column->addWidget(label);
        labels.append(label);
    }
    window.resize(640, 4200);
    window.show();
    QApplication::processEvents();
    int second = 0;
    for (auto _ : state) {
        ++second;
        // Counts down from 9:59:59, so each text differs from the one before and there is
        // something to repaint. Second 1 gives 9:59:58, second 60 gives 9:58:59 and second 61
        // gives 9:58:58.
        const QString text = QStringLiteral("9:%1:%2").arg(59 - second / 60 % 60, 2, 10, QLatin1Char('0')).arg(59 - second % 60, 2, 10, QLatin1Char('0'));
        for (QLabel* label : labels)
            label->setText(text);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HundredLabelTexts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment wins over the offscreen one.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
