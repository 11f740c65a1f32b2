#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "TSAtomicFile.h"
#include "TSFullDiskSupport.h"
#include "TSLeftTemporaries.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"

namespace {
QString key(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QStringList entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save through the checked writer killed halfway, in a child process:
// the writer's own temporary is left beside path.
bool killedSave(const QString& path)
{
    const pid_t child = fork();
    if (child == 0) {
        TSAtomicFile::write(path, [](QIODevice& device) {
            device.write("<card half");
            static_cast<QFileDevice&>(device).flush();
            ::kill(::getpid(), SIGKILL);
            return false;
        });
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

// Runs write(i) for i = 0, 1, 2... in a child process and kills it with
// SIGKILL after a few milliseconds, rounds times; check() runs after each kill.
void killWhileWriting(int rounds, const std::function<void(int)>& write, const std::function<void()>& check)
{
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                write(i);
        }
        usleep(useconds_t(2000 + (round * 1777) % 9000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        SCOPED_TRACE(round);
        check();
    }
}
} // namespace

TEST(TSAtomicFile, WritesReplaceAndFailuresLeaveTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("value"));
    QString message;
    ASSERT_TRUE(TSAtomicFile::writeData(path, "12", &message)) << qPrintable(message);
    ASSERT_TRUE(TSAtomicFile::writeData(path, "345", &message)) << qPrintable(message);
    EXPECT_EQ(contents(path), "345");
    // A folder that does not exist: refused with a reason, nothing made.
    EXPECT_FALSE(TSAtomicFile::writeData(dir.filePath(QStringLiteral("none/value")), "1", &message));
    EXPECT_FALSE(message.isEmpty());

    const QString source = dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(TSAtomicFile::writeData(source, QByteArray(200000, 'a')));
    ASSERT_TRUE(TSAtomicFile::replaceWithCopy(source, path, &message)) << qPrintable(message);
    EXPECT_EQ(contents(path), QByteArray(200000, 'a'));
    const QFile::Permissions rwrr = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    EXPECT_EQ(int(QFileInfo(path).permissions() & (rwrr | QFile::ExeOwner | QFile::WriteGroup | QFile::WriteOther)),
              int(rwrr));
    // A missing source leaves the destination as it was.
    EXPECT_FALSE(TSAtomicFile::replaceWithCopy(dir.filePath(QStringLiteral("missing")), path, &message));
    EXPECT_EQ(contents(path), QByteArray(200000, 'a'));
}

// A path that is not absolute would land in whatever the working folder
// is: refused, with a reason, and nothing is made there.
TEST(TSAtomicFile, APathRelativeToTheWorkingFolderIsRefused)
{
    QTemporaryDir dir;
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    const QString source = dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(TSAtomicFile::writeData(source, "shipped"));
    for (const QString& path : {QString(), QStringLiteral("customStringMapping.xml"), QStringLiteral("./value"),
                                QStringLiteral("Templates/Title.tiv6Template"), QStringLiteral("~/value")}) {
        SCOPED_TRACE(path.toStdString());
        QString message;
        EXPECT_FALSE(TSAtomicFile::writeData(path, "1", &message));
        EXPECT_FALSE(message.isEmpty());
        message.clear();
        EXPECT_FALSE(TSAtomicFile::replaceWithCopy(source, path, &message));
        EXPECT_FALSE(message.isEmpty());
    }
    EXPECT_TRUE(QDir(working.path()).isEmpty());
    QDir::setCurrent(previous);
}

TEST(TSAtomicFile, AKillWhileWritingLeavesAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_lastSportsMode"));
    ASSERT_TRUE(TSAtomicFile::writeData(path, "1"));
    killWhileWriting(
        40, [&](int i) { TSAtomicFile::writeData(path, QByteArray::number(1 + i % 9000)); },
        [&] {
            const QByteArray text = contents(path);
            bool ok = false;
            EXPECT_FALSE(text.isEmpty());
            EXPECT_GT(text.toInt(&ok), 0);
            EXPECT_TRUE(ok) << text.constData();
        });
}

TEST(TSAtomicFile, AKillWhileCopyingLeavesOneWholeCopy)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.xml")), b = dir.filePath(QStringLiteral("b.xml"));
    const QByteArray first(300000, 'a'), second(200000, 'b');
    ASSERT_TRUE(TSAtomicFile::writeData(a, first));
    ASSERT_TRUE(TSAtomicFile::writeData(b, second));
    const QString destination = dir.filePath(QStringLiteral("settings.xml"));
    ASSERT_TRUE(TSAtomicFile::replaceWithCopy(a, destination));
    killWhileWriting(
        40, [&](int i) { TSAtomicFile::replaceWithCopy(i % 2 ? a : b, destination); },
        [&] {
            const QByteArray text = contents(destination);
            EXPECT_TRUE(text == first || text == second) << "size " << text.size();
        });
}

// A real full file system (a tmpfs of its own): each way of writing fails with
// the reason, leaves the last good file and no temporary file, and is kept
// among the failed saves until a save of that file succeeds. A small file
// fits in the write buffer, so only the flush before the commit meets the
// full disk.
TEST(TSAtomicFile, AFullFileSystemKeepsTheLastGoodFileAndSaysWhy)
{
    if (TSFullDisk::isInPrivateNamespace()) {
        const QString folder = TSFullDisk::mountPoint();
        const QString path = folder + QStringLiteral("/BasketballScoreCard.xml");
        const QString source = folder + QStringLiteral("/source.xml");
        ASSERT_TRUE(TSAtomicFile::writeData(path, "<good/>"));
        ASSERT_TRUE(TSAtomicFile::writeData(source, QByteArray(9000, 's')));
        ASSERT_GT(TSFullDisk::fill(folder), 0);
        const QStringList before = entries(folder);
        const struct {
            const char* name;
            std::function<bool(QString*)> save;
        } cases[] = {
            {"a small file", [&](QString* m) { return TSAtomicFile::writeData(path, QByteArray(1835, 'n'), m); }},
            {"a large file", [&](QString* m) { return TSAtomicFile::writeData(path, QByteArray(300000, 'n'), m); }},
            {"a streamed file",
             [&](QString* m) {
                 return TSAtomicFile::write(path, [](QIODevice& d) { return d.write(QByteArray(100, 'n')) == 100; }, m);
             }},
            {"a copy", [&](QString* m) { return TSAtomicFile::replaceWithCopy(source, path, m); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QString message;
            EXPECT_FALSE(c.save(&message));
            EXPECT_TRUE(message.contains(QStringLiteral("space"), Qt::CaseInsensitive)) << qPrintable(message);
            EXPECT_EQ(contents(path), "<good/>");
            EXPECT_EQ(entries(folder), before);
            EXPECT_EQ(TSAtomicFile::failedSaves().value(key(path)), message);
        }
        // A cache's failure is only returned.
        const QString cache = folder + QStringLiteral("/thumbnail.png");
        EXPECT_FALSE(TSAtomicFile::writeData(cache, "png", nullptr, TSAtomicFile::Report::Quiet));
        EXPECT_FALSE(TSAtomicFile::failedSaves().contains(key(cache)));
        // Room again: the next save succeeds and the failure is gone.
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
        EXPECT_TRUE(TSAtomicFile::writeData(path, "<new/>"));
        EXPECT_EQ(contents(path), "<new/>");
        EXPECT_FALSE(TSAtomicFile::failedSaves().contains(key(path)));
        return;
    }
    TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(256);
}

// The window hears of each change of the failed saves, on the main thread.
TEST(TSAtomicFile, FailedSavesAreAnnouncedUntilASaveSucceeds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later/Clocks.xml"));
    TSTestSupport::processEventsFor(20); // news of earlier tests' saves
    int changes = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSAtomicFile::failedSavesChangedNotification, nullptr, [&](const TSNotification&) { ++changes; });
    EXPECT_FALSE(TSAtomicFile::writeData(path, "1"));
    EXPECT_FALSE(TSAtomicFile::writeData(path, "2")); // the same failure again: no news
    EXPECT_TRUE(TSAtomicFile::failedSaves().contains(key(path)));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changes == 1; }, 2000)) << changes;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("later"))));
    EXPECT_TRUE(TSAtomicFile::writeData(path, "3"));
    EXPECT_FALSE(TSAtomicFile::failedSaves().contains(key(path)));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changes == 2; }, 2000));
}

// Damaged twice, kept twice: the copies are numbered and each one is told.
TEST(TSAtomicFile, FilesSetAsideAreNumberedAndAnnounced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Clocks.xml"));
    QList<QVariantMap> told;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSAtomicFile::setAsideNotification, nullptr, [&](const TSNotification& n) { told.append(n.userInfo); });
    EXPECT_TRUE(TSAtomicFile::setAsideUnreadableFile(path).isEmpty()); // nothing there
    ASSERT_TRUE(TSAtomicFile::writeData(path, "first"));
    EXPECT_EQ(TSAtomicFile::setAsideUnreadableFile(path, QStringLiteral("line 1")), path + QStringLiteral(".unreadable"));
    ASSERT_TRUE(TSAtomicFile::writeData(path, "second"));
    EXPECT_EQ(TSAtomicFile::setAsideUnreadableFile(path), path + QStringLiteral(".unreadable.2"));
    ASSERT_TRUE(TSAtomicFile::writeData(path, "third"));
    EXPECT_EQ(TSAtomicFile::setAsideUnreadableFile(path, QString(), TSAtomicFile::Report::Quiet),
              path + QStringLiteral(".unreadable.3"));
    EXPECT_EQ(contents(path + QStringLiteral(".unreadable")), "first");
    EXPECT_EQ(contents(path + QStringLiteral(".unreadable.2")), "second");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return told.size() == 2; }, 2000));
    TSTestSupport::processEventsFor(20);
    ASSERT_EQ(told.size(), 2); // the quiet one is not told
    EXPECT_EQ(told[0].value(QStringLiteral("path")).toString(), path);
    EXPECT_EQ(told[0].value(QStringLiteral("aside")).toString(), path + QStringLiteral(".unreadable"));
    EXPECT_EQ(told[0].value(QStringLiteral("reason")).toString(), QStringLiteral("line 1"));
    EXPECT_EQ(told[1].value(QStringLiteral("aside")).toString(), path + QStringLiteral(".unreadable.2"));
}

// A kill during a save leaves the writer's temporary beside the file; at the
// next start it is removed from the program's folders, and nothing else is:
// not an operator's file that only looks alike, not a link, not this run's
// own temporaries, not a file below the folder or in another folder.
TEST(TSAtomicFile, TheProgramsOwnTemporariesAreRemovedAtStart)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("Scoreboard.tivsb"));
    const QString other = dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Templates")));
    ASSERT_TRUE(QDir().mkpath(other));
    const QString card = bundle + QStringLiteral("/BasketballScoreCard.xml");
    ASSERT_TRUE(TSAtomicFile::writeData(card, "<card/>"));
    ASSERT_TRUE(TSAtomicFile::writeData(other + QStringLiteral("/Game.xml"), "<game/>"));
    ASSERT_TRUE(killedSave(card));
    ASSERT_TRUE(killedSave(other + QStringLiteral("/Game.xml")));
    QStringList left;
    for (const QString& name : entries(bundle))
        if (name.startsWith(QStringLiteral(".BasketballScoreCard.xml.")))
            left << bundle + QLatin1Char('/') + name;
    ASSERT_EQ(left.size(), 1) << "the killed save left its temporary: " << entries(bundle).join(' ').toStdString();
    EXPECT_EQ(contents(card), "<card/>");
    EXPECT_TRUE(TSLeftTemporaries::isLeftTemporary(left.first()) == false) << "made in this run: not yet one";

    const QDateTime earlierRun = QDateTime::currentDateTime().addSecs(-3600);
    auto fromEarlierRun = [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(earlierRun, QFileDevice::FileModificationTime);
    };
    for (const QString& name : entries(other))
        ASSERT_TRUE(fromEarlierRun(other + QLatin1Char('/') + name));
    ASSERT_TRUE(fromEarlierRun(left.first()));
    struct Row {
        const char* name;
        bool earlierRun;
        bool removed;
    } rows[] = {
        {".BasketballData.xml.tivora-save-q2w3e4r5t6y7", true, true},   // the writer's, from an earlier run
        {".Gone.xml.tivora-save-a1b2c3d4e5f6", true, true},             // its file never written
        {".BasketballData.xml.tivora-save-z9x8c7v6b5n4", false, false}, // a save of this run
        {".BasketballData.xml.tivora-save-Q2W3E4R5T6Y7", true, false},  // not the writer's letters
        {".BasketballData.xml.tivora-save-q2w3e4r5t6y", true, false},   // eleven
        {".BasketballData.xml.tivora-save-q2w3e4r5t6y7z", true, false}, // thirteen
        {"BasketballData.xml.tivora-save-q2w3e4r5t6y7", true, false},   // no leading dot
        {"..tivora-save-q2w3e4r5t6y7", true, false},                    // no name
        {".BasketballData.xml.tivora-save-q2w3e4r5t6y7.old", true, false},
        {"BasketballData.xml.QwErTy", true, false},   // six letters: an operator's copy as much as anything
        {"notes.backup", true, false},
        {"Templates/.Lower Third.tiv6Template.tivora-save-a1b2c3d4e5f6", true, false}, // below the folder
    };
    ASSERT_TRUE(TSAtomicFile::writeData(bundle + QStringLiteral("/BasketballData.xml"), "<data/>"));
    ASSERT_TRUE(TSAtomicFile::writeData(bundle + QStringLiteral("/Templates/Lower Third.tiv6Template"), "<t/>"));
    for (const Row& row : rows) {
        const QString path = bundle + QLatin1Char('/') + QString::fromUtf8(row.name);
        ASSERT_TRUE(TSTestSupport::writeFile(path, "the operator's")) << row.name;
        if (row.earlierRun) {
            ASSERT_TRUE(fromEarlierRun(path)) << row.name;
        }
    }
    // A link of the pattern, and a folder of it.
    const QString outside = dir.filePath(QStringLiteral("outside.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(outside, "kept"));
    ASSERT_TRUE(QFile::link(outside, bundle + QStringLiteral("/.BasketballScoreCard.xml.tivora-save-l1n2k3a4b5c6")));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/.BasketballScoreCard.xml.tivora-save-f1o2l3d4e5r6")));

    const QStringList removed = TSLeftTemporaries::removeFromFolders({bundle, bundle + QStringLiteral("/"), QString(), QStringLiteral(".")});
    EXPECT_EQ(removed.size(), 3) << removed.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(left.first())) << "the killed save's temporary";
    for (const Row& row : rows)
        EXPECT_EQ(QFileInfo::exists(bundle + QLatin1Char('/') + QString::fromUtf8(row.name)), !row.removed) << row.name;
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/.BasketballScoreCard.xml.tivora-save-l1n2k3a4b5c6")).isSymLink());
    EXPECT_EQ(contents(outside), "kept");
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/.BasketballScoreCard.xml.tivora-save-f1o2l3d4e5r6")).isDir());
    EXPECT_EQ(contents(card), "<card/>");
    EXPECT_EQ(entries(other).size(), 2) << "a folder not the program's is left alone";
}

// The operator's own copies beside each kind of file the program stores, all
// from before the start, beside a save killed halfway: the start's sweep
// removes the writer's temporary and nothing else, whatever the copy's
// ending (six letters, a weekday, a number, a tilde).
TEST(TSLeftTemporaries, AnOperatorsCopyBesideAFileIsNeverRemoved)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("Home.tivsb"));
    const QString support = dir.filePath(QStringLiteral("Tivora Scoreboard"));
    const QString preferences = dir.filePath(QStringLiteral("com.tessmoor.TivoraScoreboard"));
    for (const QString& folder : {bundle, support, support + QStringLiteral("/Templates"), preferences})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList stored = {
        bundle + QStringLiteral("/BasketballScoreCard.xml"), bundle + QStringLiteral("/BasketballData.xml"),
        bundle + QStringLiteral("/BasketballClock.xml"), bundle + QStringLiteral("/BasketballTimers.xml"),
        bundle + QStringLiteral("/BasketballPlayers.sbplyrs"), bundle + QStringLiteral("/Basketball.tiv6"),
        bundle + QStringLiteral("/BasketballOverlay.tiv6"), bundle + QStringLiteral("/BasketballPlaylist.tiv6pl"),
        bundle + QStringLiteral("/Audio.tiv6pl"), bundle + QStringLiteral("/Media.tiv6pl"),
        bundle + QStringLiteral("/Custom.sbcntrl"), bundle + QStringLiteral("/templateFiles.plist"),
        bundle + QStringLiteral("/ZoneData.xml"), bundle + QStringLiteral("/Clocks.xml"),
        bundle + QStringLiteral("/commModuleDevices.xml"), bundle + QStringLiteral("/_lastSportsMode"),
        support + QStringLiteral("/Messages.xml"), support + QStringLiteral("/Templates/Warm-up.tiv6Template"),
        preferences + QStringLiteral("/GeneralSettings.xml"), preferences + QStringLiteral("/com.tessmoor.TivoraScoreboard.plist"),
    };
    const QStringList copies = {QStringLiteral(".backup"), QStringLiteral(".Friday"), QStringLiteral(".old"),
                                QStringLiteral(".QwErTy"), QStringLiteral(".bak"), QStringLiteral(".orig"),
                                QStringLiteral(".1"), QStringLiteral("~"), QStringLiteral(".unreadable"),
                                QStringLiteral(".tivora-save-a1b2c3d4e5f6"), QStringLiteral(".tmp")};
    const QDateTime earlierRun = QDateTime::currentDateTime().addSecs(-86400);
    auto fromEarlierRun = [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(earlierRun, QFileDevice::FileModificationTime);
    };
    QStringList kept;
    for (const QString& file : stored) {
        ASSERT_TRUE(TSAtomicFile::writeData(file, "the file")) << file.toStdString();
        ASSERT_TRUE(fromEarlierRun(file));
        for (const QString& copy : copies) {
            ASSERT_TRUE(TSTestSupport::writeFile(file + copy, "the operator's copy"));
            ASSERT_TRUE(fromEarlierRun(file + copy));
            kept << file + copy;
        }
        // A hidden copy of the operator's beside it too.
        const QString hidden = QFileInfo(file).path() + QStringLiteral("/.") + QFileInfo(file).fileName() + QStringLiteral(".Friday");
        ASSERT_TRUE(TSTestSupport::writeFile(hidden, "the operator's copy"));
        ASSERT_TRUE(fromEarlierRun(hidden));
        kept << hidden;
    }
    // Saves killed halfway in each folder: the writer's own temporaries.
    for (const QString& file : {stored.first(), support + QStringLiteral("/Messages.xml"),
                                preferences + QStringLiteral("/GeneralSettings.xml")})
        ASSERT_TRUE(killedSave(file));
    QStringList temporaries;
    for (const QString& folder : {bundle, support, preferences})
        for (const QString& name : entries(folder))
            if (TSLeftTemporaries::isTemporaryName(name))
                temporaries << folder + QLatin1Char('/') + name;
    ASSERT_EQ(temporaries.size(), 3) << temporaries.join(' ').toStdString();
    for (const QString& temporary : temporaries)
        ASSERT_TRUE(fromEarlierRun(temporary));

    QStringList removed = TSLeftTemporaries::removeFromFolders({bundle, support, support + QStringLiteral("/Templates"), preferences});
    removed.sort();
    temporaries.sort();
    EXPECT_EQ(removed, temporaries);
    for (const QString& copy : kept)
        EXPECT_EQ(contents(copy), "the operator's copy") << copy.toStdString();
    for (const QString& file : stored)
        EXPECT_EQ(contents(file), "the file") << file.toStdString();
}

namespace {

// Takes every free descriptor under a lowered limit, until given back.
class TSUsedUpDescriptors {
public:
    TSUsedUpDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        rlimit lower = m_limit;
        lower.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() + 32);
        setrlimit(RLIMIT_NOFILE, &lower);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(fd);
    }
    ~TSUsedUpDescriptors() { giveBack(); }
    void giveBack()
    {
        for (int fd : m_taken)
            ::close(fd);
        m_taken.clear();
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }

private:
    rlimit m_limit {};
    std::vector<int> m_taken;
};

} // namespace

// Every way of writing refused by a full disk, and by descriptors used up
// before the file could even be made: once the disk has room or the
// descriptors are back, each file gets the bytes of its newest save without
// another call, and leaves the failed saves; a quiet file is not written.
TEST(TSFailedSaves, EachWayOfWritingIsWrittenAgainWithItsNewestBytes)
{
    if (!TSFullDisk::isInPrivateNamespace()) {
        TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(256);
        return;
    }
    const QString folder = TSFullDisk::mountPoint();
    const QString data = folder + QStringLiteral("/BasketballData.xml");
    const QString streamed = folder + QStringLiteral("/Basketball.tiv6");
    const QString copied = folder + QStringLiteral("/GeneralSettings.xml");
    const QString source = folder + QStringLiteral("/shipped.xml");
    const QString quiet = folder + QStringLiteral("/thumbnail.png");
    ASSERT_TRUE(TSAtomicFile::writeData(data, "<data 1/>"));
    ASSERT_TRUE(TSAtomicFile::writeData(streamed, "<document 1/>"));
    ASSERT_TRUE(TSAtomicFile::writeData(copied, "<settings 1/>"));
    ASSERT_TRUE(TSAtomicFile::writeData(source, QByteArray(6000, 's')));
    auto stream = [](const QByteArray& bytes) {
        return [bytes](QIODevice& device) { return device.write(bytes.left(5)) == 5 && device.write(bytes.mid(5)) == bytes.size() - 5; };
    };
    auto noneFailed = [&] {
        const QMap<QString, QString> failed = TSAtomicFile::failedSaves();
        return !failed.contains(key(data)) && !failed.contains(key(streamed)) && !failed.contains(key(copied));
    };

    ASSERT_GT(TSFullDisk::fill(folder), 0);
    EXPECT_FALSE(TSAtomicFile::writeData(data, QByteArray(9000, '2')));
    EXPECT_FALSE(TSAtomicFile::writeData(data, QByteArray(9000, '3')));
    EXPECT_FALSE(TSAtomicFile::write(streamed, stream(QByteArray(9000, 'd'))));
    EXPECT_FALSE(TSAtomicFile::replaceWithCopy(source, copied));
    EXPECT_FALSE(TSAtomicFile::writeData(quiet, QByteArray(9000, 'p'), nullptr, TSAtomicFile::Report::Quiet));
    EXPECT_FALSE(noneFailed());
    EXPECT_EQ(contents(data), "<data 1/>");
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
    EXPECT_TRUE(TSTestSupport::waitUntil(noneFailed, 15000));
    EXPECT_EQ(contents(data), QByteArray(9000, '3'));
    EXPECT_EQ(contents(streamed), QByteArray(9000, 'd'));
    EXPECT_EQ(contents(copied), QByteArray(6000, 's'));
    EXPECT_FALSE(QFileInfo::exists(quiet));

    {
        TSUsedUpDescriptors used;
        QString message;
        EXPECT_FALSE(TSAtomicFile::writeData(data, "<data 4/>", &message));
        EXPECT_TRUE(message.contains(QStringLiteral("Too many open files"))) << message.toStdString();
        EXPECT_FALSE(TSAtomicFile::write(streamed, stream("<document 5/>"), &message));
        used.giveBack();
    }
    EXPECT_TRUE(TSTestSupport::waitUntil(noneFailed, 15000));
    EXPECT_EQ(contents(data), "<data 4/>");
    EXPECT_EQ(contents(streamed), "<document 5/>");
    for (const QString& name : entries(folder))
        EXPECT_FALSE(TSLeftTemporaries::isTemporaryName(name)) << name.toStdString();
}
