/*
 * Brings media files into the repository by hard link, move or copy, and checks the folder each
 * kind lands in and the answers to name collisions. The fixture points the shared settings and
 * HOME at a temporary folder, so the repository and the trash both lie inside it. When a collision
 * is asked about, the importer runs on a worker thread while the test's thread keeps the event
 * loop going and clicks the answer. The last test covers temporary working folders that vanish
 * with their object.
 */
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSNoticeObject.h"
#include "TSTemporaryWorkingDirectory.h"
#include "TSTestSupport.h"
#include "TSTivMediaImporter.h"
#include "TSTivMediaOrganizer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <atomic>
#include <thread>

namespace {

// Makes the missing parent folders first. The file is closed, and so flushed, when the helper
// returns.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing or unreadable file gives empty bytes, so comparing with non-empty content also proves
// that the file is there.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        settings->setMediaRepositoryPath(dir.filePath(QStringLiteral("Repository")));
        settings->setSearchPaths({});
        oldHome = qgetenv("HOME");
        // Replaced files are moved to ~/.trash, so HOME is redirected to keep them out of the real
        // home folder.
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        // Takes the place of the dialog about who may use the repository. The flag is read when
        // the question is asked, so a test can set it after SetUp.
        TSTivMediaOrganizer::setRepositoryQuestion([this] { return onlyThisUser; });
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        // The hook captures this fixture, so it has to be cleared before the fixture is destroyed.
        TSTivMediaOrganizer::setRepositoryQuestion({});
    }
    QString repo(const QString& relative) const { return dir.filePath(QStringLiteral("Repository/") + relative); }
    // Runs the importer on a worker, answering a collision question with the
    // button of the given tag.
    bool runAnswering(TSTivMediaImporter& importer, const QStringList& files, QVariantMap* changes, bool ask, int answer)
    {
        // Written by the worker and read by the waiting thread, hence atomic.
        std::atomic<bool> ok{false}, done{false};
        std::thread worker([&] {
            ok = importer.copyFilesToMediaFolder(files, changes, ask);
            done = true;
        });
        // The question runs modally on this thread: a timer answers it from inside.
        QTimer answering;
        answering.setInterval(20);
        // Polls every 20 ms, because the question appears at an unknown moment: first there is no
        // notice object, then perhaps a window that is not yet visible.
        QObject::connect(&answering, &QTimer::timeout, [&] {
            if (!importer.mediaNoticeObject())
                return;
            QDialog* window = importer.mediaNoticeObject()->window();
            if (!window || !window->isVisible())
                return;
            // 0 presses cancel, 1 the default button, and other values the secondary one.
            QPushButton* button = answer == 0   ? importer.mediaNoticeObject()->cancelButton()
                                  : answer == 1 ? importer.mediaNoticeObject()->defaultButton()
                                                : importer.mediaNoticeObject()->newSecondaryButton();
            button->click();
        });
        answering.start();
        // Waiting this way processes events, without which neither the question nor the answering
        // timer could run.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return done.load(); }, 10000));
        worker.join();
        return ok.load();
    }
    QTemporaryDir dir;
    std::shared_ptr<TSGeneralSettings> settings;
    QByteArray oldHome;
    bool onlyThisUser = false;
};

TEST_F(ImporterTest, TheRepositoryIsMadeWithItsFoldersAndSearchPaths)
{
    onlyThisUser = true;
    TSTivMediaOrganizer organizer;
    organizer.setUpMediaRepository();
    EXPECT_EQ(settings->mediaRepositoryType(), 2u);
    for (const char* sub : {"Video", "Audio", "Images", "PDF"}) {
        struct stat st {};
        // The mask leaves the nine permission bits; 0700 gives the owner full access and group and
        // others none.
        ASSERT_EQ(::stat(QFile::encodeName(repo(QString::fromLatin1(sub))).constData(), &st), 0);
        // Only this user: nobody else may read or write it.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    EXPECT_EQ(settings->searchPaths(), (QStringList{repo("Video"), repo("Audio"), repo("Images"), repo("PDF")}));
    // A second set-up must not add the four folders to the search paths again.
    organizer.setUpMediaRepository();
    EXPECT_EQ(settings->searchPaths().size(), 4);
}

TEST_F(ImporterTest, LinksFilesInAndAnswersCollisions)
{
    const QString source = dir.filePath(QStringLiteral("in/a.png"));
    write(source, "new");
    // The same name with other content, so what is read back tells which of the two files ended up
    // where.
    write(repo("Images/a.png"), "old");
    write(dir.filePath(QStringLiteral("in/notes.xyz")), "?");

    // Asking off: a numbered name beside the old file.
    TSTivMediaImporter importer;
    QVariantMap changes;
    ASSERT_TRUE(importer.copyFilesToMediaFolder({source}, &changes, false));
    const QVariantList moved = changes.value("movedFiles").toList();
    ASSERT_EQ(moved.size(), 1);
    // The name is taken, so the number goes before the extension: a.png becomes a-1.png.
    EXPECT_EQ(moved[0].toMap().value("newPath").toString(), repo("Images/a-1.png"));
    EXPECT_EQ(moved[0].toMap().value("currentPath").toString(), source);
    EXPECT_EQ(read(repo("Images/a-1.png")), "new");
    // Importing leaves the source in place, in contrast to moving.
    EXPECT_TRUE(QFile::exists(source));

    // Use existing.
    TSTivMediaImporter asking;
    ASSERT_TRUE(runAnswering(asking, {source}, &changes, true, TSTivMediaImporter::UseExisting));
    EXPECT_EQ(changes.value("existingFiles").toStringList(), QStringList{repo("Images/a.png")});
    // The map is used for one call after another, so an empty list also shows that the moved file
    // reported earlier was not carried over.
    EXPECT_TRUE(changes.value("movedFiles").toList().isEmpty());

    // Replace: the old file goes to ~/.trash, under a free name when taken.
    write(dir.filePath(QStringLiteral("home/.trash/a.png")), "earlier");
    TSTivMediaImporter replacing;
    ASSERT_TRUE(runAnswering(replacing, {source}, &changes, true, TSTivMediaImporter::Replace));
    EXPECT_EQ(read(repo("Images/a.png")), "new");
    // The trash already holds an a.png, so the replaced file gets the next free name and the
    // earlier one is not overwritten.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("home/.trash/a-1.png"))), "old");

    // Unknown kinds are listed and answer YES; a failing last file answers NO.
    ASSERT_TRUE(importer.copyFilesToMediaFolder({dir.filePath("in/notes.xyz")}, &changes, false));
    EXPECT_EQ(changes.value("unsupportedFiles").toStringList(), QStringList{dir.filePath("in/notes.xyz")});
    EXPECT_FALSE(importer.copyFilesToMediaFolder({dir.filePath("in/notes.xyz"), dir.filePath("in/gone.png")}, &changes, false));
    // A file at its own place is used as it is.
    ASSERT_TRUE(importer.copyFilesToMediaFolder({repo("Images/a.png")}, &changes, false));
    // A file already in its folder must not collide with itself, so it is reported as existing and
    // gets no numbered twin.
    EXPECT_EQ(changes.value("existingFiles").toStringList(), QStringList{repo("Images/a.png")});
    EXPECT_TRUE(changes.value("movedFiles").toList().isEmpty());
}

TEST_F(ImporterTest, HardLinksShareTheFileAndMovesTakeIt)
{
    const QString source = dir.filePath(QStringLiteral("in/b.wav"));
    write(source, "sound");
    TSTivMediaImporter importer;
    QVariantMap changes;
    ASSERT_TRUE(importer.copyFilesToMediaFolder({source}, &changes, false));
    struct stat a {}, b {};
    ::stat(QFile::encodeName(source).constData(), &a);
    ::stat(QFile::encodeName(repo("Audio/b.wav")).constData(), &b);
    // Equal inode numbers within one file system mean one file under two names, so no data was
    // copied.
    EXPECT_EQ(a.st_ino, b.st_ino);

    const QString other = dir.filePath(QStringLiteral("in/c.mov"));
    write(other, "movie");
    ASSERT_TRUE(importer.moveFilesToMediaFolder({other}, &changes, false));
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(read(repo("Video/c.mov")), "movie");

    // Across file systems (the shared memory folder) a link becomes a copy.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        // Hard links cannot cross file systems, so linking from here has to fall back to copying.
        // The block is skipped where this folder is not writable.
        QTemporaryDir shm(QStringLiteral("/dev/shm/ts-import-XXXXXX"));
        write(shm.filePath("d.png"), "pic");
        EXPECT_TRUE(hardLinkItemAtPath(shm.filePath("d.png"), dir.filePath("d.png")));
        EXPECT_EQ(read(dir.filePath("d.png")), "pic");
    }
}

TEST(TSTemporaryWorkingDirectory, AFolderOfItsOwnForItsLifetime)
{
    // Declared outside the inner block, because the paths are needed after both objects are gone.
    QString first, second;
    {
        TSTemporaryWorkingDirectory a, b;
        first = a.directoryPath();
        second = b.directoryPath();
        EXPECT_NE(first, second);
        EXPECT_TRUE(QFileInfo(first).isDir());
        // A nested file makes the folder non-empty, so removing it at the end of the block has to
        // be recursive.
        write(first + "/inner/file.txt", "x");
        EXPECT_EQ(a.directoryURL(), QUrl::fromLocalFile(first));
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

} // namespace
