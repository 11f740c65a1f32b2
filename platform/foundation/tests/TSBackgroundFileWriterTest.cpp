// The writer of the saves made while the game runs: real files in a
// temporary folder, a writing function that stands for a slow or failing
// disk, results read on the main thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSTestSupport.h"

namespace {

QByteArray readBack(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A disk that holds each write for a while and keeps the order of what
// reached it, per file.
struct SlowWritingDisk {
    std::chrono::milliseconds hold{0};
    std::mutex lock;
    QHash<QString, QList<int>> written;
    std::atomic<int> writing{0};

    TSBackgroundFileWriter::Writer writer()
    {
        return [this](const QString& path, const QByteArray& data, QString* message) {
            ++writing;
            std::this_thread::sleep_for(hold);
            const bool saved = TSAtomicFile::writeData(path, data, message);
            {
                std::lock_guard guard(lock);
                written[path].append(data.toInt());
            }
            --writing;
            return saved;
        };
    }
};

TEST(TSBackgroundFileWriter, ACallerNeverWaitsAndTheNewestBytesWin)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("BasketballScoreCard.xml"));
    SlowWritingDisk disk;
    disk.hold = std::chrono::milliseconds(1000);
    TSBackgroundFileWriter writer(QStringLiteral("test.slowDisk"), disk.writer());
    QList<std::pair<bool, QString>> outcomes;
    QElapsedTimer clock;
    qint64 longest = 0;
    for (int value = 1; value <= 20; ++value) {
        clock.start();
        writer.write(path, QByteArray::number(value), [&outcomes](bool saved, const QString& reason) { outcomes.append({saved, reason}); });
        longest = std::max(longest, clock.elapsed());
        if (value == 1) {
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return disk.writing.load() == 1; })) << "waited for the first write to hold";
        }
    }
    EXPECT_LT(longest, 50) << "a save returns at once while the disk holds a write";
    EXPECT_TRUE(writer.hasPendingWrite(path));
    writer.flush();
    EXPECT_FALSE(writer.hasPendingWrites());
    EXPECT_EQ(readBack(path), QByteArray("20"));
    {
        std::lock_guard guard(disk.lock);
        // The one held, then the newest: the 18 between never reach the disk.
        EXPECT_EQ(disk.written.value(path), (QList<int>{1, 20}));
    }
    // Outcomes come on the main thread: the first write's, then the newest's.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return outcomes.size() == 2; })) << "waited for the two outcomes";
    EXPECT_TRUE(outcomes.at(0).first && outcomes.at(1).first);
}

TEST(TSBackgroundFileWriter, AFailureIsReportedAndJoinsTheFailedSaves)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("gone/BasketballClock.xml")); // no such folder
    TSBackgroundFileWriter writer(QStringLiteral("test.failingDisk"));
    std::optional<std::pair<bool, QString>> outcome;
    writer.write(path, "1", [&outcome](bool saved, const QString& reason) { outcome = {saved, reason}; });
    writer.flush();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return outcome.has_value(); })) << "waited for the outcome";
    EXPECT_FALSE(outcome->first);
    EXPECT_FALSE(outcome->second.isEmpty());
    EXPECT_TRUE(TSAtomicFile::failedSaves().contains(QDir::cleanPath(path)));
    // The folder comes back: the next save clears it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    outcome.reset();
    writer.write(path, "2", [&outcome](bool saved, const QString& reason) { outcome = {saved, reason}; });
    writer.flush();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return outcome.has_value(); })) << "waited for the outcome";
    EXPECT_TRUE(outcome->first);
    EXPECT_FALSE(TSAtomicFile::failedSaves().contains(QDir::cleanPath(path)));
    EXPECT_EQ(readBack(path), QByteArray("2"));
}

// Hundreds of saves of three files from the main thread and a second thread
// at once, with flushes between: every file ends with the newest bytes given
// for it, and none ever got older bytes after newer ones.
TEST(TSBackgroundFileWriter, ManySavesOfSeveralFilesKeepTheirOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SlowWritingDisk disk;
    disk.hold = std::chrono::milliseconds(1);
    TSBackgroundFileWriter writer(QStringLiteral("test.stress"), disk.writer());
    const QStringList main{folder.filePath(QStringLiteral("a.xml")), folder.filePath(QStringLiteral("b.xml"))};
    const QString other = folder.filePath(QStringLiteral("c.xml"));
    constexpr int kCycles = 600;
    std::thread second([&] {
        for (int value = 1; value <= kCycles; ++value)
            writer.write(other, QByteArray::number(value));
    });
    for (int value = 1; value <= kCycles; ++value) {
        writer.write(main.at(value % 2), QByteArray::number(value));
        if (value % 97 == 0)
            writer.flush();
        if (value % 50 == 0)
            QCoreApplication::processEvents();
    }
    second.join();
    writer.flush();
    EXPECT_EQ(readBack(main.at(0)), QByteArray::number(kCycles));
    EXPECT_EQ(readBack(main.at(1)), QByteArray::number(kCycles - 1));
    EXPECT_EQ(readBack(other), QByteArray::number(kCycles));
    std::lock_guard guard(disk.lock);
    for (const QString& path : {main.at(0), main.at(1), other}) {
        const QList<int> order = disk.written.value(path);
        ASSERT_FALSE(order.isEmpty()) << path.toStdString();
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && std::adjacent_find(order.begin(), order.end()) == order.end())
            << path.toStdString() << ": an older state after a newer one";
    }
}

} // namespace
