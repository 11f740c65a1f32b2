/*
 * Tests the team tab in three areas: renaming with undo, matching photo file names to players, and
 * importing photos from a folder. The tests build on an in-memory document and a team named Lions
 * from the base fixture. Adding a player also links that team to the document, so the rename tests
 * that expect a change add one first. Edits run inside step(), because the base fixture turns off
 * undo grouping by event.
 */
#include "PlayersViewsTestSupport.h"
#include "TeamTabViewController.h"

#include "TSUserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace PlayersViewsTesting;

class TeamTabTest : public PlayersViewsTest {
protected:
    void SetUp() override
    {
        PlayersViewsTest::SetUp();
        // Has the view built up front, so that the name field exists before a test uses it.
        tab.view();
    }

    // Creates empty files, since these tests look only at names and paths.
    void makeEntries(const QStringList& names)
    {
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QStringList listing() const
    {
        // Left unsorted on purpose: the import test predicts which file comes first, so this
        // listing has to give the same order that the import sees.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    }

    QTemporaryDir folder;
    TeamTabViewController tab;
};

TEST_F(TeamTabTest, RenamingIsUndoneAndRedoneInRecordAndField)
{
    // The player plays no part in the rename; addPlayer() is called because it links the team to
    // the document.
    addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    tab.setTeam(team);
    tab.nameTextField()->setText(QStringLiteral("Tigers"));
    step([&] { tab.updateNameAction(); });
    EXPECT_EQ(team->team_name(), QStringLiteral("Tigers"));

    undo().undo();
    EXPECT_EQ(team->team_name(), QStringLiteral("Lions"));
    EXPECT_EQ(tab.nameTextField()->text(), QStringLiteral("Lions"));
    undo().redo();
    EXPECT_EQ(team->team_name(), QStringLiteral("Tigers"));
    EXPECT_EQ(tab.nameTextField()->text(), QStringLiteral("Tigers"));
}

// Both teams share one document and so one undo manager. The undo step must hold on to the team it
// renamed instead of asking the tab which team is shown.
TEST_F(TeamTabTest, UndoRenamesTheTeamThatWasRenamedEvenWhenAnotherIsShown)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    auto other = std::make_shared<TeamData>();
    other->setTeam_name(QStringLiteral("Bears"));
    other->setDocument(document);
    tab.setTeam(team);
    step([&] { tab.setTeamName(QStringLiteral("Tigers")); });
    tab.setTeam(other);
    // Filled by hand, so that the last check can tell whether the undo wrote "Lions" into the
    // field of the other team.
    tab.nameTextField()->setText(other->team_name());
    undo().undo();
    EXPECT_EQ(team->team_name(), QStringLiteral("Lions"));
    EXPECT_EQ(other->team_name(), QStringLiteral("Bears"));
    EXPECT_EQ(tab.nameTextField()->text(), QStringLiteral("Bears"));
}

TEST_F(TeamTabTest, RenamingWithoutTeamOrDocumentChangesNothing)
{
    step([&] { tab.setTeamName(QStringLiteral("Tigers")); });
    // Has a name but no document, the second case in which a rename must be ignored; the first is
    // a tab without a team.
    auto loose = std::make_shared<TeamData>();
    loose->setTeam_name(QStringLiteral("Loose"));
    tab.setTeam(loose);
    step([&] { tab.setTeamName(QStringLiteral("Tigers")); });
    EXPECT_EQ(loose->team_name(), QStringLiteral("Loose"));
    // step() opened and closed two groups, but empty ones leave nothing to undo.
    EXPECT_FALSE(undo().canUndo());
}

// Only the last extension is cut off, so "photo.12.jpg" gives "photo.12" and "12.jpg.png" gives
// "12.jpg", and neither matches. The comparison is exact text: "012" is not "12", and "a7" is not
// "A7".
TEST_F(TeamTabTest, PhotoFilesMatchIdOrNumberWithoutTheLastExtension)
{
    auto player = std::make_shared<PlayerData>();
    player->setId(QStringLiteral("A7"));
    player->setNumber(QStringLiteral("12"));
    const QStringList entries{QStringLiteral("012.jpg"),     QStringLiteral("12.JPG"), QStringLiteral("photo.12.jpg"),
                              QStringLiteral("A7.png"),      QStringLiteral("a7.png"), QStringLiteral("12"),
                              QStringLiteral("12.jpg.png"),  QStringLiteral(".jpg")};
    // Matches keep the order of the entries, with no preference for the id over the number.
    EXPECT_EQ(TeamTabViewController::photoFiles(entries, *player),
              (QStringList{QStringLiteral("12.JPG"), QStringLiteral("A7.png"), QStringLiteral("12")}));

    // The number was never set. Without its extension ".jpg" leaves an empty name, which must not
    // match such a player.
    auto unnumbered = std::make_shared<PlayerData>();
    unnumbered->setId(QStringLiteral("zz"));
    EXPECT_TRUE(TeamTabViewController::photoFiles({QStringLiteral("a.jpg"), QStringLiteral(".jpg")}, *unnumbered)
                    .isEmpty());
}

TEST_F(TeamTabTest, ImportGivesMatchedPlayersTheFirstListedFileAndKeepsOthers)
{
    makeEntries({QStringLiteral("12.jpg"), QStringLiteral("12.png"), QStringLiteral("3.jpg"), QStringLiteral("A7.jpg"),
                 QStringLiteral("unused.jpg")});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("5.d")));
    // Two players share number 12 and must get the same file. The player A7 matches "A7.jpg" by id
    // and "3.jpg" by number, so the listing order decides.
    const auto twelve = addPlayer(QStringLiteral("p12"), QStringLiteral("12"));
    const auto twin = addPlayer(QStringLiteral("q12"), QStringLiteral("12"));
    const auto a7 = addPlayer(QStringLiteral("A7"), QStringLiteral("3"));
    const auto five = addPlayer(QStringLiteral("p5"), QStringLiteral("5"));
    const auto none = addPlayer(QStringLiteral("p9"), QStringLiteral("9"));
    none->setPhoto_file_path(QStringLiteral("/old/9.jpg"));
    tab.setTeam(team);

    tab.importPhotos(folder.path());

    const QStringList entries = listing();
    auto firstOf = [&](const QStringList& candidates) {
        for (const QString& entry : entries) {
            if (candidates.contains(entry))
                return folder.path() + QLatin1Char('/') + entry;
        }
        return QString();
    };
    EXPECT_EQ(twelve->photo_file_path(), firstOf({QStringLiteral("12.jpg"), QStringLiteral("12.png")}));
    EXPECT_EQ(twin->photo_file_path(), twelve->photo_file_path());
    EXPECT_EQ(a7->photo_file_path(), firstOf({QStringLiteral("3.jpg"), QStringLiteral("A7.jpg")}));
    // A matching sub-folder is stored as it is.
    EXPECT_EQ(five->photo_file_path(), folder.path() + QStringLiteral("/5.d"));
    EXPECT_EQ(none->photo_file_path(), std::optional<QString>(QStringLiteral("/old/9.jpg")));
}

TEST_F(TeamTabTest, ThePanelImportsFromTheChosenFolderAndRemembersIt)
{
    makeEntries({QStringLiteral("7.png")});
    const auto player = addPlayer(QStringLiteral("p7"), QStringLiteral("7"));
    tab.setTeam(team);
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The defaults outlive a single test, so a folder remembered earlier is removed first.
    defaults.removeObjectForKey(QStringLiteral("LastPhotoImportDirectory"));

    // A cancelled panel changes nothing.
    tab.importPlayerPhotos();
    ASSERT_NE(tab.photoDirectoryPanel(), nullptr);
    tab.photoDirectoryPanel()->reject();
    EXPECT_FALSE(player->photo_file_path().has_value());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("LastPhotoImportDirectory")).isValid());

    tab.importPlayerPhotos();
    QFileDialog* panel = tab.photoDirectoryPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(folder.path());
    panel->selectFile(folder.path());
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
    EXPECT_EQ(player->photo_file_path(), std::optional<QString>(folder.path() + QStringLiteral("/7.png")));
    // The folder is stored as URL text and has to be turned back into a local path for the
    // comparison.
    EXPECT_EQ(QUrl(defaults.stringForKey(QStringLiteral("LastPhotoImportDirectory"))).toLocalFile(), folder.path());

    // The next panel starts there.
    tab.importPlayerPhotos();
    ASSERT_NE(tab.photoDirectoryPanel(), nullptr);
    EXPECT_EQ(tab.photoDirectoryPanel()->directory().absolutePath(), QDir(folder.path()).absolutePath());
    tab.photoDirectoryPanel()->reject();
}

TEST_F(TeamTabTest, ImportFromAFolderThatCannotBeListedChangesNothing)
{
    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    tab.setTeam(team);
    tab.importPhotos(folder.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(player->photo_file_path().has_value());
}

} // namespace
