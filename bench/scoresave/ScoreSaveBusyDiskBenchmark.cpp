// How long the main thread is held by one score change (the card's value set,
// its bytes taken and its save made) while another writer keeps the same disk
// busy with 8 MB blocks, each synced (as the output recorder writing ProRes
// does). "MainThreadWrite" saves with the checked writer on the main thread,
// as each change did before; "BackgroundWriter" hands the bytes to the
// background writer. A change comes every 40 ms (an operator clicking fast);
// the main thread's event loop runs between changes. Counters: p50, p99 and
// the longest hold in ms, and how many changes held the window over 150 ms.
// TS_BENCH_DISK_FOLDER puts the files on another disk (the temporary folder
// otherwise).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSBasketballScoreCard.h"
#include "TSXMLDocument.h"

namespace {

// Writes 8 MB blocks into one file and syncs each, until stopped; the file
// starts again every 512 MB.
class BusyDisk {
public:
    explicit BusyDisk(const QString& folder) : m_path(QDir(folder).filePath(QStringLiteral("recording.mov")).toStdString())
    {
        m_thread = std::thread([this] { run(); });
    }
    ~BusyDisk()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.c_str());
    }

private:
    void run()
    {
        std::vector<char> block(8 << 20, 'x');
        while (!m_stop) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return;
            for (int i = 0; i < 64 && !m_stop; ++i) {
                if (::write(fd, block.data(), block.size()) < 0)
                    break;
                ::fdatasync(fd);
            }
            ::close(fd);
        }
    }
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

QString benchFolder()
{
    const QByteArray folder = qgetenv("TS_BENCH_DISK_FOLDER");
    return folder.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(folder);
}

void scoreChanges(benchmark::State& state, bool background)
{
    QTemporaryDir folder(benchFolder() + QStringLiteral("/score-save-XXXXXX"));
    if (!folder.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString path = folder.filePath(QStringLiteral("BasketballScoreCard.xml"));
    auto card = std::make_shared<TSBasketballScoreCard>();
    auto& writer = TSBackgroundFileWriter::shared();
    BusyDisk disk(folder.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the disk's queue fills
    std::vector<double> holds;
    int fouls = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        card->setTeamOneFouls(QString::number(++fouls));
        const QByteArray data = TSXMLDocument(card->tsXMLElement()).xmlDataWithOptions(TSXMLNodePrettyPrint);
        if (background)
            writer.write(path, data);
        else
            TSAtomicFile::writeData(path, data);
        const double held = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(held);
        holds.push_back(held * 1000.0);
        // The next click comes 40 ms after this one; the event loop runs meanwhile.
        const qint64 rest = 40 - clock.elapsed();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < rest)
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(rest - idle.elapsed()));
    }
    writer.flush();
    QCoreApplication::processEvents();
    std::sort(holds.begin(), holds.end());
    auto at = [&](double q) { return holds.empty() ? 0.0 : holds[std::min(holds.size() - 1, size_t(q * double(holds.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = holds.empty() ? 0.0 : holds.back();
    state.counters["over150ms"] = double(std::count_if(holds.begin(), holds.end(), [](double ms) { return ms > 150.0; }));
}

void BM_ScoreChange_MainThreadWrite(benchmark::State& state) { scoreChanges(state, false); }
void BM_ScoreChange_BackgroundWriter(benchmark::State& state) { scoreChanges(state, true); }

BENCHMARK(BM_ScoreChange_MainThreadWrite)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreChange_BackgroundWriter)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
