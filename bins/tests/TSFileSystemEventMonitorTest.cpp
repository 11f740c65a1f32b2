/*
 * Checks change events and the monitor that hands them out. Single events are built from a path,
 * an id and a flag word and asked about themselves; made-up batches then go straight to
 * streamCallback, which tests grouping and id keeping without waiting for the disk; last, a real
 * file written in a watched folder must come through the running stream.
 */
#include "TSFileSystemEventMonitor.h"
#include "TSTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TSFSEvent, FlagsNamesAndNameTests)
{
    // 0x10900 is 0x10000 + 0x800 + 0x100; the names come out from the lowest bit up.
    EXPECT_EQ(TSFSEvent::decodeFlagNames(0x10900), (QStringList{"ItemCreated", "ItemRenamed", "ItemIsFile"}));
    auto created = TSFSEvent::eventWithPath(QStringLiteral("/a//b/c.txt"), 5, 0x100 | 0x10000);
    EXPECT_EQ(created->path(), QStringLiteral("/a/b/c.txt"));
    EXPECT_TRUE(created->flaggedAsCreated());
    EXPECT_TRUE(created->flaggedAsFile());
    EXPECT_FALSE(created->flaggedAsDirectory());
    EXPECT_TRUE(TSFSEvent::eventWithPath(QStringLiteral("/x"), 1, 0x1000)->flaggedAsModified());
    // The tilde counts at the end of the base name, before the extension, so "notes~" is temporary
    // and an extension "txt~" is not.
    EXPECT_TRUE(TSFSEvent::eventWithPath(QStringLiteral("/x/notes~.txt"), 1, 0)->isLikelyTemporary());
    EXPECT_FALSE(TSFSEvent::eventWithPath(QStringLiteral("/x/notes.txt~"), 1, 0)->isLikelyTemporary());
    EXPECT_TRUE(TSFSEvent::eventWithPath(QStringLiteral("/x/.hidden"), 1, 0)->isHiddenFile());
    EXPECT_TRUE(created->description().contains(QStringLiteral("FSEvent:5 /a/b/c.txt ItemCreated,ItemIsFile")));
}

TEST(TSFileSystemEventMonitor, EventsReachTheBlockOfTheirFolderInOrder)
{
    QTemporaryDir a, b;
    TSFileSystemEventMonitor monitor;
    QList<QPair<char, QStringList>> calls;
    auto record = [&calls](char block) {
        return [&calls, block](const TSFSEventList& events) {
            QStringList names;
            for (const auto& e : events)
                names.append(QFileInfo(e->path()).fileName());
            calls.append({block, names});
        };
    };
    monitor.startMonitoringDirectories({QUrl::fromLocalFile(a.path())}, record('A'));
    monitor.startMonitoringDirectories({QUrl::fromLocalFile(b.path())}, record('B'));
    // Events 10, 11 and 12 go A, B, A and give three calls: a change of folder starts a new call,
    // so A1 and A2 are not joined across B1. Event 14 lies one folder below the watched one and
    // reaches no block.
    monitor.streamCallback({{a.filePath("A1"), 0x100, 10},
                            {b.filePath("B1"), 0x100, 11},
                            {a.filePath("A2"), 0x100, 12},
                            {a.filePath(".DS_Store"), 0x1000, 13},
                            {a.filePath("deep/inner.txt"), 0x100, 14}});
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], (QPair<char, QStringList>{'A', {"A1"}}));
    EXPECT_EQ(calls[1], (QPair<char, QStringList>{'B', {"B1"}}));
    EXPECT_EQ(calls[2], (QPair<char, QStringList>{'A', {"A2"}}));
    // ".DS_Store" advances nothing; the dropped event below does.
    EXPECT_EQ(monitor.lastEventId(), 14u);
    // A bare history marker delivers nothing but advances the id; old ids are not delivered again.
    calls.clear();
    // Id 12 follows 20 within the batch, yet the last id must stay at 20 and not move back.
    monitor.streamCallback({{a.filePath("x"), 0x10, 20}, {a.filePath("old"), 0x100, 12}});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(monitor.lastEventId(), 20u);
}

TEST(TSFileSystemEventMonitor, ARealChangeArrivesAfterTheLatency)
{
    QTemporaryDir dir;
    TSFileSystemEventMonitor monitor;
    monitor.setLatency(0.1);
    TSFSEventList seen;
    // The second folder does not exist: it is left out of watchedPaths and does not keep the
    // stream from starting.
    monitor.startMonitoringDirectories({QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.filePath("missing"))},
                                       [&seen](const TSFSEventList& events) { seen += events; });
    ASSERT_TRUE(monitor.isStreaming());
    EXPECT_EQ(monitor.watchedPaths(), QStringList{QDir::cleanPath(dir.path())});
    QFile file(dir.filePath("new.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_TRUE(seen.first()->flaggedAsCreated());
    EXPECT_TRUE(seen.first()->flaggedAsFile());
    EXPECT_EQ(seen.first()->path(), dir.filePath("new.png"));
    // Naming the one folder really watched is enough to end the stream.
    monitor.stopMonitoringDirectories({QUrl::fromLocalFile(dir.path())});
    EXPECT_FALSE(monitor.isStreaming());
}
