// File names, folder listings, name ordering, Bonjour names, index paths,
// size texts, digests, list reordering and the dispatch timer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

#include "GCDTimer.h"
#include "TSCollectionOperations.h"
#include "TSFileUtilities.h"
#include "TSStringUtilities.h"
#include "TSTestSupport.h"

namespace {

// Makes an empty file and passes on whether the write worked, so callers can assert on it.
bool touch(const QString& path) { return TSTestSupport::writeFile(path, QByteArray()); }

} // namespace

TEST(TSFileNames, SafeFileName)
{
    // Each row carries a label that is printed on failure. Note the pair near the end: an empty
    // name becomes "Untitled", while three spaces come out as an empty string. In the last row the
    // inner line break turns into a space and the closing one leaves nothing.
    const struct {
        const char* name;
        QString in;
        QString out;
    } rows[] = {
        {"separators", QStringLiteral("Home: Away/Final"), QStringLiteral("Home- Away-Final")},
        {"leading point", QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {"only a point", QStringLiteral("."), QStringLiteral("Untitled")},
        {"two points", QStringLiteral(".."), QStringLiteral("Untitled")},
        {"empty", QString(), QStringLiteral("Untitled")},
        {"three spaces", QStringLiteral("   "), QString()},
        {"line break", QStringLiteral("First\nSecond\r"), QStringLiteral("First Second")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SafeFileName(row.in), row.out) << row.name;
}

TEST(TSFileNames, UniqueNamesAndCounters)
{
    QTemporaryDir folder;
    // Both names must be taken beforehand: with "Game" and "Game-1" present, the first free
    // counter is 2.
    ASSERT_TRUE(touch(folder.filePath(QStringLiteral("Game.tiv6"))) && touch(folder.filePath(QStringLiteral("Game-1.tiv6"))));
    EXPECT_EQ(UniqueFilePath(folder.filePath(QStringLiteral("Game.tiv6"))), folder.filePath(QStringLiteral("Game-2.tiv6")));
    // A free path comes back unchanged, with no counter added.
    EXPECT_EQ(UniqueFilePath(folder.filePath(QStringLiteral("Free.tiv6"))), folder.filePath(QStringLiteral("Free.tiv6")));

    ASSERT_TRUE(touch(folder.filePath(QStringLiteral("Recording.mov"))) &&
                touch(folder.filePath(QStringLiteral("Recording-1.mov"))));
    // This form takes a bare name and a folder and answers with a bare name, not a path.
    EXPECT_EQ(UniqueFileNameInDirectory(QStringLiteral("Recording.mov"), folder.path()), QStringLiteral("Recording-2.mov"));
    EXPECT_EQ(UniqueFileNameInDirectory(QStringLiteral("recording.mov"), folder.path()), QStringLiteral("recording.mov"))
        << "names compare exactly";
    // In a folder that does not exist nothing is taken, so the name is kept.
    EXPECT_EQ(UniqueFileNameInDirectory(QStringLiteral("Recording.mov"), folder.filePath(QStringLiteral("missing"))),
              QStringLiteral("Recording.mov"));

    // The counter goes whole, even with two digits, and the extension keeps its case. A name
    // without a counter is left alone.
    const struct {
        QString in;
        QString out;
    } counters[] = {
        {QStringLiteral("Recording-3.mov"), QStringLiteral("Recording.mov")},
        {QStringLiteral("Recording-12.MOV"), QStringLiteral("Recording.MOV")},
        {QStringLiteral("clip-2.mpeg"), QStringLiteral("clip.mpeg")},
        {QStringLiteral("Recording.mov"), QStringLiteral("Recording.mov")},
    };
    for (const auto& row : counters)
        EXPECT_EQ(FileNameWithoutCounterSuffix(row.in), row.out) << row.in.toStdString();
}

TEST(TSFileNames, ListingRenamingAndDates)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    // mkpath also makes the parents, so "b" exists once "b/inner" does.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("b/inner")) && QDir(root).mkpath(QStringLiteral(".hidden")) &&
                QDir(root).mkpath(QStringLiteral("~tilde")));
    // Seven files are made and three are expected back. Those whose own name or folder begins with
    // a point or a tilde must be left out.
    for (const char* name : {"a.txt", "b/inner/deep.txt", "b/c.txt", ".hidden/no.txt", "~tilde/no.txt", ".dot", "~temp"})
        ASSERT_TRUE(touch(root + QLatin1Char('/') + QLatin1String(name)));
    // A link back up must not loop.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/b/up")));
    // Lists compare in order, so this also fixes the sequence: "b/c.txt" comes before
    // "b/inner/deep.txt". The link "b/up" must add no entries.
    EXPECT_EQ(FilesInDirectoryRecursively(root),
              (QStringList{root + QStringLiteral("/a.txt"), root + QStringLiteral("/b/c.txt"),
                           root + QStringLiteral("/b/inner/deep.txt")}));
    EXPECT_TRUE(FilesInDirectoryRecursively(root + QStringLiteral("/missing")).isEmpty());

    // A move never replaces what is at the destination.
    ASSERT_TRUE(TSTestSupport::writeFile(root + QStringLiteral("/keep.txt"), "kept"));
    EXPECT_FALSE(TSRenamePath(root + QStringLiteral("/a.txt"), root + QStringLiteral("/keep.txt")));
    // Reading the content back shows that the refused move left the destination untouched, which
    // the return value alone would not.
    EXPECT_EQ(TSTestSupport::readFile(root + QStringLiteral("/keep.txt")), QByteArray("kept"));
    // This can only work if the refused move above also left its source in place.
    EXPECT_TRUE(TSRenamePath(root + QStringLiteral("/a.txt"), root + QStringLiteral("/moved.txt")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/moved.txt")));
    // Both ends are checked, so a copy that left the source behind would fail.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/a.txt")));

    EXPECT_TRUE(TSFileModificationDate(root + QStringLiteral("/moved.txt")).has_value());
    // A missing file gives an empty optional rather than some default date.
    EXPECT_FALSE(TSFileModificationDate(root + QStringLiteral("/gone.txt")).has_value());
    // The year is a fixed text here, not taken from the clock; a change to the function's answer
    // needs a change to this line.
    EXPECT_EQ(CopyrightYearString(), QStringLiteral("2023"));
    EXPECT_FALSE(RevealFileInFinder(QString())) << "no path, nothing shown";
}

TEST(TSFileNames, Digests)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(touch(empty));
    // The three constants are the well-known digests of zero bytes, so an empty file must count as
    // readable content and not as a failure.
    EXPECT_EQ(TSFileHash::md5HashOfFileAtPath(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(TSFileHash::sha1HashOfFileAtPath(empty), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(TSFileHash::sha512HashOfFileAtPath(empty),
              QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"));
    // More than one chunk.
    const QByteArray bytes(3 * 4096 + 17, 'x');
    // The content is 3 * 4096 + 17 = 12305 bytes, so reading in blocks of 4096 ends on a short
    // one; hashing a full block there would change the digest.
    const QString big = folder.filePath(QStringLiteral("big"));
    ASSERT_TRUE(TSTestSupport::writeFile(big, bytes));
    // The expected value comes from Qt hashing the whole content in one call, independent of how
    // the file is read.
    EXPECT_EQ(TSFileHash::sha1HashOfFileAtPath(big),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    // isNull() is stricter than isEmpty(): failure must give a null string, not just one without
    // characters.
    EXPECT_TRUE(TSFileHash::md5HashOfFileAtPath(folder.filePath(QStringLiteral("missing"))).isNull());
    EXPECT_TRUE(TSFileHash::md5HashOfFileAtPath(folder.path()).isNull()) << "a folder has no digest";
}

TEST(TSNames, LogicalOrder)
{
    // Character by character "1" sorts before "9" and would put "Clip 10" first; only comparing
    // the numbers gives this order.
    EXPECT_LT(TSLogicalNameCompare(QStringLiteral("Clip 9"), QStringLiteral("Clip 10")), 0);
    // The capital C would sort first in a plain comparison; here case is ignored and 10 against 9
    // decides.
    EXPECT_GT(TSLogicalNameCompare(QStringLiteral("Clip 10"), QStringLiteral("clip 9")), 0);
    // By code unit the accented capital comes after "e", so the result would be reversed if
    // accents or case counted before the number.
    EXPECT_LT(TSLogicalNameCompare(QStringLiteral("Écran 1"), QStringLiteral("ecran 2")), 0) << "accents and case ignored";
    // Equal but for case: still a stable, total order.
    const int one = TSLogicalNameCompare(QStringLiteral("team"), QStringLiteral("Team"));
    EXPECT_NE(one, 0);
    // Swapping the arguments must flip the sign, which sorting relies on.
    EXPECT_EQ(TSLogicalNameCompare(QStringLiteral("Team"), QStringLiteral("team")), -one);
    EXPECT_EQ(TSLogicalNameCompare(QStringLiteral("Team"), QStringLiteral("Team")), 0);
    // The extensions are removed before comparing, so 9 against 10 decides and ".aif" against
    // ".mov" plays no part.
    EXPECT_LT(TSLogicalFilenameCompare(QStringLiteral("Clip 9.mov"), QStringLiteral("Clip 10.aif")), 0);
    EXPECT_EQ(TSLogicalCompare(QStringLiteral("Clip.mov"), QStringLiteral("Clip")), 0);
    EXPECT_NE(TSLogicalCompare(QStringLiteral("Clip"), QStringLiteral("Clip.mov")), 0) << "only the receiver loses it";
    EXPECT_EQ(TSStringByRemovingCharactersInSet(QStringLiteral("a-b_c-d"), QStringLiteral("-_")), QStringLiteral("abcd"));
    // One "a" in the set removes both "a" and "A"; the letters that are not in the set keep their
    // case.
    EXPECT_EQ(TSStringByRemovingCharactersInSet(QStringLiteral("aAbB"), QStringLiteral("a"), Qt::CaseInsensitive),
              QStringLiteral("bB"));
}

TEST(TSNames, Bonjour)
{
    // Each row gives a name, its base, its suffix number and the joined host form. In the first,
    // cutting at ".local" also drops the closing dot, " (2)" is then removed, and the number comes
    // back as "-2"; the space inside the base stays.
    const struct {
        QString name;
        QString base;
        std::optional<qint64> suffix;
        QString host;
    } rows[] = {
        {QStringLiteral("Studio Mac (2).local."), QStringLiteral("Studio Mac"), 2, QStringLiteral("Studio Mac-2")},
        {QStringLiteral("iMac-3.local:8080"), QStringLiteral("iMac"), 3, QStringLiteral("iMac-3")},
        {QStringLiteral("Mac-mini"), QStringLiteral("Mac-mini"), std::nullopt, QStringLiteral("Mac-mini")},
        // A port is no suffix; avahi's " #2" is one.
        {QStringLiteral("iMac.local:8080"), QStringLiteral("iMac"), std::nullopt, QStringLiteral("iMac")},
        {QStringLiteral("Scoreboard #2"), QStringLiteral("Scoreboard"), 2, QStringLiteral("Scoreboard-2")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TSBonjourBaseName(row.name), row.base) << row.name.toStdString();
        // An empty optional equals only another empty one, so finding any number in "Mac-mini" or
        // taking the port 8080 for one would fail.
        EXPECT_EQ(TSBonjourSuffixNumber(row.name), row.suffix) << row.name.toStdString();
        EXPECT_EQ(TSURLSafeHostNameForBonjourName(row.name), row.host) << row.name.toStdString();
    }
    // The line break must be trimmed before the suffix is matched, and the leading spaces go with
    // it.
    EXPECT_EQ(TSStringByRemovingBonjourSuffixFromName(QStringLiteral("  Studio (12)\n")), QStringLiteral("Studio"));
    // Zero is not a suffix: only numbers above 0 are cut off.
    EXPECT_EQ(TSStringByRemovingBonjourSuffixFromHostName(QStringLiteral("court-side-0")), QStringLiteral("court-side-0"));
}

TEST(TSNames, IndexPathsAndSizes)
{
    EXPECT_EQ(TSIndexPathStringRepresentation({0, 3, 1}), QStringLiteral("0.3.1"));
    EXPECT_EQ(TSIndexPathFromRepresentation(QStringLiteral("0.3.1")), (QList<quint64>{0, 3, 1}));
    // Splitting an empty text gives one empty part, which reads as 0; the result is a path of one
    // step, not an empty path.
    EXPECT_EQ(TSIndexPathFromRepresentation(QString()), QList<quint64>{0});
    // "x" has no number and gives 0, "-4" is raised to 0, and "12 rows" gives its leading 12.
    EXPECT_EQ(TSIndexPathFromRepresentation(QStringLiteral("2.x.-4.12 rows")), (QList<quint64>{2, 0, 0, 12}));
    // The empty path is the one that does not survive the round trip: it is written as an empty
    // text, which reads back as the path 0.
    EXPECT_EQ(TSIndexPathStringRepresentation({}), QString());
    // Parentheses make forty sevens; braces would make a list of the two numbers 40 and 7.
    const QList<quint64> long_(40, 7);
    EXPECT_EQ(TSIndexPathFromRepresentation(TSIndexPathStringRepresentation(long_)), long_) << "any length";

    EXPECT_EQ(TSFormattedBase2ByteString(1536), QStringLiteral("1.50 KB"));
    // Exactly 1024 * 1024, the smallest value shown in MB: the integer division gives 1 here and 0
    // for one byte less.
    EXPECT_EQ(TSFormattedBase2ByteString(1048576), QStringLiteral("1.00 MB"));
    EXPECT_EQ(TSFormattedBase2ByteString(512), QStringLiteral("512.00 B"));
    // 2500000000 is above the 32-bit limit of 2147483647; divided by 1000 cubed it is 2, so the GB
    // unit is chosen and 2.50 shown.
    EXPECT_EQ(TSFormattedBase10ByteString(2500000000), QStringLiteral("2.50 GB")) << "beyond 32 bits";
    // The cast comes before the shift, since 5 << 30 does not fit in a 32-bit int.
    EXPECT_EQ(TSFormattedBase2ByteString(qint64(5) << 30), QStringLiteral("5.00 GB"));
    EXPECT_EQ(TSFormattedBase10BitString(1500), QStringLiteral("1.50 Kb"));
    // 3 / 1024 is 0 in integers, so the value stays unscaled, and bits keep the small letter.
    EXPECT_EQ(TSFormattedBase2BitString(3), QStringLiteral("3.00 b"));
}

TEST(TSCollections, Reordering)
{
    using namespace TSCollectionOperations;
    QList<int> five{10, 11, 12, 13, 14};
    // The index counts positions before the move. Taking 10 out shifts the rest down by one, so
    // target 3 becomes 2 and 10 lands between 12 and 13.
    moveObject(five, 10, 3);
    EXPECT_EQ(five, (QList<int>{11, 12, 10, 13, 14}));
    moveObject(five, 99, 1);
    EXPECT_EQ(five.indexOf(99), 1) << "not there: inserted at the index";

    QList<int> list{0, 1, 2, 3};
    // The three refused calls share one list, and the check after them shows that none changed it
    // even in part.
    EXPECT_FALSE(moveObjectsAtIndexes(list, TSIndexSet(), TSIndexSet{1}));
    EXPECT_FALSE(moveObjectsAtIndexes(list, TSIndexSet{1}, TSIndexSet()));
    EXPECT_FALSE(moveObjectsAtIndexes(list, TSIndexSet{0, 1}, TSIndexSet{3})) << "sizes differ";
    EXPECT_EQ(list, (QList<int>{0, 1, 2, 3}));
    // The target indexes are places in the finished list: the values 0 and 1 end up at 2 and 3,
    // and the others move to the front.
    EXPECT_TRUE(moveObjectsAtIndexes(list, TSIndexSet{0, 1}, TSIndexSet{2, 3}));
    EXPECT_EQ(list, (QList<int>{2, 3, 0, 1}));

    EXPECT_TRUE(reversedArray(QList<int>()).isEmpty());
    EXPECT_EQ(reversedArray(QList<int>{1, 2, 3}), (QList<int>{3, 2, 1}));
    QList<int> into{1, 5};
    // The values go in before the element now at index 1, in their own order, so 5 is pushed to
    // the end.
    insertObjectsFromArray(into, {2, 3, 4}, 1);
    EXPECT_EQ(into, (QList<int>{1, 2, 3, 4, 5}));

    // Two objects with the same text: the search must go by pointer, since comparing the strings
    // would find both.
    auto a = std::make_shared<QString>(QStringLiteral("A"));
    auto equal = std::make_shared<QString>(QStringLiteral("A"));
    const QList<std::shared_ptr<QString>> objects{a};
    EXPECT_TRUE(containsObjectIdenticalTo(objects, a));
    EXPECT_FALSE(containsObjectIdenticalTo(objects, equal)) << "equal is not the same object";
}

namespace {
// Records when a timer fires, in milliseconds since the clock was started. Callbacks may run on
// another thread than the checks, so the list is reached only under the mutex.
struct Ticks {
    std::mutex mutex;
    QList<qint64> at;
    QElapsedTimer clock;
    void tick()
    {
        std::lock_guard lock(mutex);
        at.append(clock.elapsed());
    }
    QList<qint64> times()
    {
        std::lock_guard lock(mutex);
        // Hands out a copy made under the lock, so the caller can go through it while more ticks
        // arrive.
        return at;
    }
};
} // namespace

TEST(GCDTimerTest, OneShotRepeatingInvalidatedAndDropped)
{
    TSDispatchQueue queue(QStringLiteral("test.gcd"));
    Ticks once, repeated, main, dropped;
    std::atomic<int> never{0};
    // The clocks start before any timer is scheduled, so the recorded times include the whole
    // delay.
    for (Ticks* t : {&once, &repeated, &main, &dropped})
        t->clock.start();
    // The callbacks refer to locals of this test; the repeating timers are therefore invalidated
    // before it ends.
    auto oneShot = GCDTimer::scheduledTimerWithTimeInterval(0.5, false, queue, [&] { once.tick(); });
    auto repeating = GCDTimer::scheduledTimerWithTimeInterval(0.2, true, queue, [&] { repeated.tick(); });
    // The main-queue form runs on the main thread.
    std::atomic<bool> onMain{true};
    auto onMainQueue = GCDTimer::scheduledTimerWithTimeInterval(0.2, true, [&] {
        // Once false, the flag stays false, so a single call on a wrong thread is enough to fail
        // the check below.
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
        main.tick();
    });
    auto invalidated = GCDTimer::initScheduledTimerWithTimeInterval(0.1, false, queue, [&] { ++never; });
    // Invalidated right after scheduling, well within its delay of 0.1 seconds, so its callback
    // must not run at all.
    invalidated->invalidate();
    // Nobody keeps this one: it still runs, until it ends itself.
    std::weak_ptr<GCDTimer> droppedTimer =
        GCDTimer::scheduledTimerWithTimeInterval(0.1, false, queue, [&] { dropped.tick(); });

    // Three ticks at 0.2 seconds take about 0.6, which is past both one-shot delays. The 3000 ms
    // are a limit for slow machines, not a fixed wait.
    TSTestSupport::waitUntil([&] { return repeated.times().size() >= 3 && main.times().size() >= 3; }, 3000);
    // Leaves time for a one-shot timer to fire a second time by mistake; the counts below would
    // show it.
    TSTestSupport::processEventsFor(400);
    repeating->invalidate();
    onMainQueue->invalidate();

    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(once.times().size(), 1);
    EXPECT_NEAR(double(once.times()[0]), 500.0, 150.0);
    EXPECT_FALSE(oneShot->isValid());
    const QList<qint64> ticks = repeated.times();
    ASSERT_GE(ticks.size(), 3);
    // Each tick is measured from the common start, at 200, 400 and 600 ms, so a delay that adds up
    // from tick to tick would leave the tolerance.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(double(ticks[i]), 200.0 * (i + 1), 120.0) << "tick " << i;
    EXPECT_GE(main.times().size(), 3);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(never, 0);
    ASSERT_EQ(dropped.times().size(), 1);
    // The test holds only a weak pointer, so expiry shows that the timer's last owner has let it
    // go after the run.
    EXPECT_TRUE(droppedTimer.expired()) << "a fired one-shot timer lets go of itself";

    // After invalidate no further run.
    const qsizetype count = repeated.times().size();
    // 300 ms is longer than one period of 200 ms, so a timer still running would add at least one
    // tick.
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(repeated.times().size(), count);
}

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {
// A file browser on a private session bus that records what it is asked
// to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    QStringList shown;
    // No description of the interface is offered; calls are matched by member name alone in
    // handleMessage().
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false leaves the message unhandled, and Qt then answers the caller with an
        // error.
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        // The first argument is the list of items to show. value(0) gives an invalid variant when
        // there is none, which turns into an empty list.
        shown += message.arguments().value(0).toStringList();
        // Sent so that a caller waiting for a reply is not held until its timeout.
        connection.send(message.createReply());
        return true;
    }
};
} // namespace

TEST(TSFileNames, RevealShowsTheFileOrSaysItIsMissing)
{
    // A missing file: an alert with its name and its path.
    QString text, informative;
    // Scheduled before the call because a modal alert blocks it; the timer fires inside the
    // alert's own event loop, reads the texts and closes it. If no alert is up, both strings stay
    // empty and the checks below fail.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            informative = box->informativeText();
            box->accept();
        }
    });
    EXPECT_FALSE(RevealFileInFinder(QStringLiteral("/nonexistent/folder/Game.tiv6")));
    EXPECT_TRUE(text.contains(QStringLiteral("Game.tiv6"))) << text.toStdString();
    EXPECT_EQ(informative, QStringLiteral("/nonexistent/folder/Game.tiv6"));

    // An existing file goes to the desktop's file browser.
    QProcess bus;
    // The daemon prints its address on descriptor 1, which is the output read below. With --nofork
    // it remains the child process, so kill() at the end reaches it.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // Without a usable daemon only this second half is skipped; the alert checks have already run.
    if (!bus.waitForStarted(3000) || !bus.waitForReadyRead(3000))
        GTEST_SKIP() << "no private bus can run here";
    const QByteArray address = bus.readLine().trimmed();
    // Must be set before the process first opens its session bus, since the address is read when
    // connecting. It changes the environment of the whole test program.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // A named connection of its own makes the fake browser a separate peer on the bus.
    QDBusConnection browser = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-browser"));
    FakeFileManager manager;
    // The object is registered before the service name, so whoever finds the name also finds
    // something that answers.
    ASSERT_TRUE(browser.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(browser.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Clip 1.mov"));
    ASSERT_TRUE(touch(file));
    EXPECT_TRUE(RevealFileInFinder(file));
    // The call reaches the fake browser through the event loop, so the test waits for it and does
    // not look at once.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !manager.shown.isEmpty(); }, 3000));
    // The file name contains a space, so the written form of the URL matters: it must equal QUrl's
    // default toString().
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(file).toString()});
    // Undone in reverse: the object leaves the bus first, then the connection closes, and last the
    // daemon is stopped and waited for.
    browser.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-browser"));
    bus.kill();
    bus.waitForFinished(2000);
}
