// A hot folder of 300 stills copied in, renamed and removed, 40 rounds, while
// each new cue's thumbnail is asked for as the grid asks it. Reports the
// resident memory and the thumbnail cache folder's file count of the first
// and the last round (goal: the last within 10 % of the first).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "TSHotFolder.h"
#include "TSMediaCue.h"
#include "TSPlaylistNode.h"
#include "TSTivImageController.h"
#include "TSUserDefaults.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Every file gets two names in a round, one when copied and one when renamed, so a round brings
// 600 names and the 40 rounds 24,000.
constexpr int kFiles = 300;
constexpr int kRounds = 40;

// Multiplies the second field of statm, the resident pages, by the page size: 51200 pages of 4096
// bytes give 200 MB. A file that does not open, or has fewer than two fields, gives 0, which the
// ratio at the end of the benchmark has to allow for.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Counts the PNG files lying directly in the folder, without subfolders. A folder that does not
// exist yet gives an empty list and so 0.
qsizetype cacheFileCount()
{
    return QDir(TSTivImageController::thumbnailFolder()).entryList({QStringLiteral("*.png")}, QDir::Files).size();
}

// Runs the main queue until nothing is being made and released keys are swept.
void settle(const std::function<bool()>& done)
{
    // The wait ends after 60 seconds even if done() still says no, and the caller is not told. A
    // done() that is true from the start skips this loop and leaves just the five passes below.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // These passes run in either case, for events that the last handlers posted in their turn.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void rescan(const QString& folder, const std::shared_ptr<TSPlaylistNode>& node)
{
    // The scanner lives for this one call, so what one scan passes on to the next is the node's
    // list of children, against which the folder is compared.
    TSSmartPlaylistObject scan(folder);
    scan.setDelegate(node);
    scan.compareDirectoryListWithChildred(node->children());
}

// Asks every child's thumbnail and waits for the pictures to arrive.
void showThumbnails(const std::shared_ptr<TSPlaylistNode>& node)
{
    auto& images = TSTivImageController::sharedImageController();
    // The count is shared with the callbacks instead of standing on the stack: settle() can give
    // up after its time limit, and a picture arriving later must still find a valid counter.
    auto waiting = std::make_shared<int>(0);
    for (const TSPlaylistNode::Child& child : node->children()) {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
        if (!cue)
            continue;
        // Counted before the request is made, so a callback that runs inside the call itself still
        // brings the count back to 0.
        ++*waiting;
        images.imageWithSizeForCue(QSizeF(240, 135), cue, [waiting](const QImage&) { --*waiting; });
    }
    // A node without media cues leaves the count at 0 and goes straight to the final passes.
    settle([waiting] { return *waiting <= 0; });
}

void BM_HotFolderChurn(benchmark::State& state)
{
    QTemporaryDir support;
    QTemporaryDir drop;
    QTemporaryDir source;
    // Set before the node is made and the first thumbnail asked for, so that this run's files go
    // to the temporary folder.
    TSUserDefaults::standardUserDefaults().setObject(support.path(), QStringLiteral("TivAppSupport"));
    // One picture serves for every file, so the copies differ in name alone.
    QImage still(640, 360, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    const QString original = source.filePath(QStringLiteral("still.png"));
    still.save(original);

    double firstRss = 0, lastRss = 0, firstFiles = 0, lastFiles = 0, lastLeft = 0;
    for (auto _ : state) {
        // The node is made once and lives through all the rounds. Making it anew each round would
        // throw away what may pile up in it, which is what the figures are to show.
        auto node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(drop.path());
        for (int round = 0; round < kRounds; ++round) {
            // The round number is part of the name, so no path comes back in a later round: round
            // 0 makes r0-0.png, round 1 r1-0.png.
            for (int i = 0; i < kFiles; ++i)
                QFile::copy(original, drop.filePath(QStringLiteral("r%1-%2.png").arg(round).arg(i)));
            rescan(drop.path(), node);
            showThumbnails(node);
            // To a scan that goes by path, this is 300 files gone and 300 new ones.
            for (int i = 0; i < kFiles; ++i)
                QFile::rename(drop.filePath(QStringLiteral("r%1-%2.png").arg(round).arg(i)),
                              drop.filePath(QStringLiteral("r%1-%2-renamed.png").arg(round).arg(i)));
            rescan(drop.path(), node);
            showThumbnails(node);
            // The peak of the round: the renamed files' cues are shown.
            const double files = double(cacheFileCount());
            // The names are listed in full before the first removal, so deleting does not disturb
            // the loop.
            for (const QString& name : QDir(drop.path()).entryList(QDir::Files))
                QFile::remove(drop.filePath(name));
            rescan(drop.path(), node);
            // Nothing is waited for here. The five passes let the work posted by the removal run
            // before the memory is read.
            settle([] { return true; });
            // Read with the folder empty again, so it shows what stays behind after a round, while
            // the file count was taken at the peak.
            const double rss = residentMegabytes();
            if (round == 0) {
                firstRss = rss;
                firstFiles = files;
            }
            // Overwritten in each round, so the values of the last round remain after the loop.
            lastRss = rss;
            lastFiles = files;
            std::fprintf(stderr, "round %2d: resident %.0f MB, cache files at the peak %.0f\n", round + 1, rss, files);
        }
        settle([] { return true; });
        lastLeft = double(cacheFileCount());
    }
    // Taken back while the temporary folders still exist, so the shared defaults do not keep the
    // path of a deleted folder.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TivAppSupport"));
    state.counters["rss_first_mb"] = firstRss;
    state.counters["rss_last_mb"] = lastRss;
    // A first reading of 0 means that statm could not be read. The ratio is then reported as 0
    // instead of dividing by it.
    state.counters["rss_last_to_first"] = firstRss > 0 ? lastRss / firstRss : 0;
    state.counters["cache_files_first"] = firstFiles;
    state.counters["cache_files_last"] = lastFiles;
    state.counters["cache_files_last_to_first"] = firstFiles > 0 ? lastFiles / firstFiles : 0;
    state.counters["cache_files_left_empty"] = lastLeft;
}
// The single iteration already holds all the rounds. With a free count the library could repeat
// the whole churn to fill its measuring time.
BENCHMARK(BM_HotFolderChurn)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // The program's folders in a temporary home.
    auto home = std::make_unique<QTemporaryDir>();
    // The variables must be in place before the application object and the first look-up of a
    // standard path. The home is declared before the application, so it is deleted after it.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = home->filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, folder.toLocal8Bit());
    }
    // A platform chosen in the environment is kept; without one the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
