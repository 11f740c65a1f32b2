/*
 * Drives the advertisement editor through its public methods and its real widgets against an
 * in-memory list of entries. SportAds stands in for the data source and counts saves and log
 * clears, so a test can check both the resulting list and how often it was stored. The fixture
 * fills the list with three entries but leaves the editor without a data source; a test that needs
 * one sets it, and rows appear from then on. The editor also works with shared zones and user
 * defaults, which the tests touching them put back.
 */
#include <gtest/gtest.h>

#include "AddPopOverViewController.h"
#include "AdvertisementViewController.h"
#include "AdvertisementWindowController.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The settings editor's side: the sport's list, with its saves and log clears.
class SportAds : public AdvertisementDataSource {
public:
    void clearAdLog() override
    {
        ++clears;
        // Empties the file but leaves it in place, so that the editor can read it again
        // afterwards.
        if (!logPath.isEmpty())
            TSTestSupport::writeFile(logPath, QByteArray());
    }
    QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const override { return list; }
    void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries,
                              const TSIndexSet& indexes) override
    {
        qsizetype i = 0;
        // An index past the end appends instead. One call counts as one save, however many entries
        // it inserts, and removal counts the same way.
        for (qsizetype index : indexes)
            list.insert(std::min(index, list.size()), entries.value(i++));
        ++saves;
    }
    void removeAdvertisements(const TSIndexSet& indexes) override
    {
        // Goes from the highest index down so that a removal doesn't shift the ones still to come:
        // for 0 and 2 in a, b, c, first c goes, then a, and b is left.
        for (qsizetype index = indexes.lastIndex(); index >= 0; index = indexes.indexLessThan(index))
            if (index < list.size())
                list.removeAt(index);
        ++saves;
    }
    void saveAdvertisements() override { ++saves; }

    QList<std::shared_ptr<TSSportsAdvertisement>> list;
    int saves = 0;
    int clears = 0;
    QString logPath;
};

// Sets just the path and creates no folder, so an entry's contents can't be listed until a test
// writes files there.
std::shared_ptr<TSSportsAdvertisement> entry(const QString& folder)
{
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(folder);
    return ad;
}

class AdvertisementEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.setUndoManager(&undo);
        // The tests edit and undo within one function, without returning to an event loop that
        // could close an undo group.
        undo.setGroupsByEvent(false);
        for (const char* name : {"a", "b", "c"})
            sport.list.append(entry(folder.filePath(QString::fromLatin1(name))));
    }
    // The zone controller is shared by the whole process, so zones left behind would show up in
    // the menus of later tests.
    void TearDown() override { TSZoneController::sharedController().zoneData()->zones().clear(); }

    // Gives the row's widget in column 0, or null when there is none of that type. It is looked up
    // on each call, so no test keeps a pointer to a cell that a reload may have replaced.
    TSAdTableCellView* cell(int row)
    {
        return qobject_cast<TSAdTableCellView*>(editor.adTableView()->cellWidget(row, 0));
    }

    QTemporaryDir folder;
    SportAds sport;
    TSUndoManager undo;
    // Declared last and so destroyed first, while the data source and the undo manager it was
    // given still exist.
    AdvertisementViewController editor;
};

TEST_F(AdvertisementEditorTest, AddingAFolderAppendsASelectedEntryThatUndoAndRedoTakeAndBringBack)
{
    editor.setDataSource(&sport);
    editor.viewDidAppear();
    ASSERT_EQ(editor.adTableView()->rowCount(), 3);
    const QString chosen = folder.filePath(QStringLiteral("new"));
    editor.addAdvertisementFromFolder(QUrl::fromLocalFile(chosen));
    ASSERT_EQ(sport.list.size(), 4);
    const auto added = sport.list.at(3);
    EXPECT_EQ(added->directoryPath(), chosen);
    // Three entries were there before, so the new one sits at index 3 and is expected to start
    // with 3 as well.
    EXPECT_EQ(added->startIndex(), 3);
    EXPECT_EQ(editor.adTableView()->rowCount(), 4);
    const QModelIndexList selected = editor.adTableView()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 3);

    undo.undo();
    EXPECT_EQ(sport.list.size(), 3);
    EXPECT_EQ(editor.adTableView()->rowCount(), 3);
    undo.redo();
    ASSERT_EQ(sport.list.size(), 4);
    // The list holds shared pointers, so this asks for the very same entry back, not for an equal
    // one.
    EXPECT_EQ(sport.list.at(3), added);
}

TEST_F(AdvertisementEditorTest, TheFolderChooserGivesTheNewEntryItsFolder)
{
    const QString chosen = folder.filePath(QStringLiteral("chosen"));
    // The folder has to exist, since a chooser in directory mode doesn't accept a missing one.
    ASSERT_TRUE(QDir().mkpath(chosen));
    editor.setDataSource(&sport);
    editor.view();
    editor.addAdvertisement();
    QFileDialog* chooser = editor.folderChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Select a Directory"));
    chooser->setDirectory(chosen);
    chooser->selectFile(chosen);
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own handling still runs.
    static_cast<QDialog*>(chooser)->accept();
    ASSERT_EQ(sport.list.size(), 4);
    // Comparing as QDir ignores differences in spelling, such as a trailing slash.
    EXPECT_EQ(QDir(*sport.list.at(3)->directoryPath()), QDir(chosen));

    // A cancelled chooser changes nothing.
    editor.addAdvertisement();
    editor.folderChooser()->reject();
    EXPECT_EQ(sport.list.size(), 4);
}

TEST_F(AdvertisementEditorTest, RemovingRowsZeroAndTwoIsUndoneInPlace)
{
    editor.setDataSource(&sport);
    // A copy taken before the removal. Comparing the lists afterwards checks that the same entries
    // are back in the same order.
    const auto original = sport.list;
    editor.removeAdvertisementsAtIndexes(TSIndexSet{0, 2});
    ASSERT_EQ(sport.list.size(), 1);
    EXPECT_EQ(sport.list.first(), original.at(1));
    EXPECT_EQ(editor.adTableView()->rowCount(), 1);
    undo.undo();
    EXPECT_EQ(sport.list, original);
    EXPECT_EQ(editor.adTableView()->rowCount(), 3);
    undo.redo();
    EXPECT_EQ(sport.list, QList<std::shared_ptr<TSSportsAdvertisement>>{original.at(1)});
}

TEST_F(AdvertisementEditorTest, TheDeleteKeyRemovesSelectedEntriesButNothingFromTheContentsList)
{
    // The contents list needs files, or there would be no row to select and the key press would
    // prove nothing.
    for (const char* name : {"one.png", "two.png"})
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("a/%1").arg(QLatin1String(name))), "x"));
    editor.setDataSource(&sport);
    editor.adTableView()->selectRow(0);
    ASSERT_EQ(editor.adContents().size(), 2);
    editor.adContentsTableView()->selectRow(1);
    QTest::keyClick(editor.adContentsTableView(), Qt::Key_Backspace);
    EXPECT_EQ(sport.list.size(), 3);
    editor.deleteBackward(editor.adContentsTableView());
    EXPECT_EQ(sport.list.size(), 3);

    // Held here so that the entry can still be looked for after it has left the list.
    const auto second = sport.list.at(1);
    editor.adTableView()->selectRow(1);
    QTest::keyClick(editor.adTableView(), Qt::Key_Delete);
    ASSERT_EQ(sport.list.size(), 2);
    EXPECT_FALSE(sport.list.contains(second));
}

TEST_F(AdvertisementEditorTest, EveryEditOfAnEntryIsSavedWhileTheTabIsShown)
{
    editor.setDataSource(&sport);
    auto ad = sport.list.at(1);
    // The edits run in this order on one entry, and some build on earlier ones. A Qt spin box or
    // check box signals a change only when its value differs: the duration goes from 12 to 20, the
    // start index from 4 to 2, and the box can be unchecked because the switch was turned on
    // before.
    struct Row {
        const char* name;
        std::function<void()> edit;
    } rows[] = {
        {"folder", [&] { ad->setDirectoryPath(QStringLiteral("/elsewhere")); }},
        {"zone", [&] { ad->setZoneUUID(QStringLiteral("Z")); }},
        {"duration", [&] { ad->setItemDuration(12); }},
        {"unit", [&] { ad->setTimeScale(1); }},
        {"start index", [&] { ad->setStartIndex(4); }},
        {"start index switch", [&] { ad->setEnableStartIndex(true); }},
        {"duration field", [&] { cell(1)->durationField()->setValue(20); }},
        {"unit pop-up", [&] { cell(1)->timeScalePopUp()->activated(2); }},
        {"start index field", [&] { cell(1)->startIndexField()->setValue(2); }},
        {"start index box", [&] { cell(1)->enableStartIndexSwitch()->setChecked(false); }},
    };
    for (const Row& row : rows) {
        const int before = sport.saves;
        row.edit();
        // Exactly one more save: none would lose the edit, and two would mean that the control and
        // the entry both triggered one.
        EXPECT_EQ(sport.saves, before + 1) << row.name;
    }
    EXPECT_EQ(ad->itemDuration(), 20.0f);
    EXPECT_EQ(ad->timeScale(), 2);
    EXPECT_EQ(ad->startIndex(), 2);

    // The tab is left: edits made elsewhere are not saved by this editor.
    editor.setDataSource(nullptr);
    // Counted after the data source is gone, so a save made while leaving the tab wouldn't disturb
    // the check.
    const int before = sport.saves;
    ad->setItemDuration(3);
    ad->setDirectoryPath(QStringLiteral("/later"));
    EXPECT_EQ(sport.saves, before);
    EXPECT_EQ(editor.numberOfRowsInTableView(editor.adTableView()), 0);
}

TEST_F(AdvertisementEditorTest, TheZoneMenuSelectsTheEntrysZoneOrAsksForOne)
{
    auto& zones = TSZoneController::sharedController();
    auto left = std::make_shared<TSZoneElement>();
    left->setDisplayName(QStringLiteral("Left"));
    // The fraction is there on purpose: the width of 960.6 is expected as 960 below, cut off,
    // where rounding would give 961.
    left->setBounds(QRectF(0, 0, 960.6, 540));
    auto right = std::make_shared<TSZoneElement>();
    right->setDisplayName(QStringLiteral("Right"));
    right->setBounds(QRectF(960, 0, 960, 540));
    zones.zoneData()->zones() = {left, right};
    // The three entries cover the three cases: a known zone, a UUID that no zone has, and no zone
    // at all.
    sport.list.at(0)->setZoneUUID(right->UUID());
    sport.list.at(1)->setZoneUUID(QStringLiteral("GONE"));
    editor.setDataSource(&sport);
    editor.viewDidAppear();

    QComboBox* known = cell(0)->zonePopUpButton();
    ASSERT_EQ(known->count(), 2);
    EXPECT_EQ(known->currentIndex(), 1);
    EXPECT_EQ(known->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(cell(0)->changeSourceButton()->text(), QStringLiteral("Change Source"));
    EXPECT_EQ(cell(0)->durationTextField()->text(), QStringLiteral("Duration"));

    for (int row : {1, 2}) {
        QComboBox* unknown = cell(row)->zonePopUpButton();
        // Two zones and a separator make three items. Index -1 means that nothing is chosen, which
        // is when Qt shows the placeholder text. Qt marks separators through the accessible
        // description, so that role is what gets tested.
        ASSERT_EQ(unknown->count(), 3) << row;
        EXPECT_EQ(unknown->currentIndex(), -1) << row;
        EXPECT_EQ(unknown->placeholderText(), QStringLiteral("Select a Zone")) << row;
        EXPECT_TRUE(unknown->itemData(2, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator")) << row;
    }

    // Choosing a zone gives the entry its UUID and rectangle, and saves.
    const int before = sport.saves;
    emit cell(1)->zonePopUpButton()->activated(0);
    EXPECT_EQ(sport.list.at(1)->zoneUUID(), left->UUID());
    EXPECT_EQ(sport.list.at(1)->w(), 960);
    EXPECT_EQ(sport.saves, before + 1);
}

TEST_F(AdvertisementEditorTest, TheContentsListShowsTheSelectedEntrysFilesByName)
{
    // Written out of order, with one upper-case extension and one hidden file: the list must sort
    // by name, keep c.PNG and leave out the dot file.
    for (const char* name : {"b.png", "A.png", "c.PNG", ".hidden.png"})
        ASSERT_TRUE(TSTestSupport::writeFile(folder.filePath(QStringLiteral("a/%1").arg(QLatin1String(name))), "x"));
    editor.setDataSource(&sport);
    editor.updateAdContentsForRow(0);
    QStringList names;
    for (const auto& file : editor.adContents()) {
        names.append(file.value(QStringLiteral("name")));
        EXPECT_EQ(file.value(QStringLiteral("path")), folder.filePath(QStringLiteral("a/")) + file.value("name"));
    }
    EXPECT_EQ(names, QStringList({"A.png", "b.png", "c.PNG"}));
    EXPECT_EQ(editor.adContentsTableView()->rowCount(), 3);

    // A folder that cannot be listed, a row out of range and an entry without folder list nothing.
    editor.updateAdContentsForRow(1);
    EXPECT_TRUE(editor.adContents().isEmpty());
    // Row 0 is listed again first, so that the empty result for row 7 shows the old contents being
    // cleared.
    editor.updateAdContentsForRow(0);
    editor.updateAdContentsForRow(7);
    EXPECT_TRUE(editor.adContents().isEmpty());
    sport.list.append(std::make_shared<TSSportsAdvertisement>());
    editor.updateAdContentsForRow(3);
    EXPECT_TRUE(editor.adContents().isEmpty());
    EXPECT_EQ(editor.adContentsTableView()->rowCount(), 0);
}

TEST_F(AdvertisementEditorTest, TheAddHintShowsOnlyOnTheFirstVisitToAnEmptyList)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The flag lives in the shared defaults, where an earlier run may have set it; it is removed
    // here and again at the end.
    defaults.removeObjectForKey(QStringLiteral("FirstTimeAdVisit"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(editor.view());
    window.show();

    editor.setDataSource(&sport);
    editor.viewDidAppear(); // entries exist: no hint
    EXPECT_FALSE(editor.addPopOver());
    // A visit with entries present must not use up the hint, so the flag stays unset until the
    // list is empty.
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("FirstTimeAdVisit")));

    SportAds empty;
    editor.setDataSource(&empty);
    editor.viewDidAppear();
    ASSERT_TRUE(editor.addPopOver());
    EXPECT_TRUE(editor.addPopOver()->text().endsWith(QStringLiteral("advertisements"), Qt::CaseInsensitive));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("FirstTimeAdVisit")));
    AddPopOverViewController* first = editor.addPopOver();
    editor.viewDidAppear();
    // A second visit keeps the same pop-over and makes no new one.
    EXPECT_EQ(editor.addPopOver(), first);
    defaults.removeObjectForKey(QStringLiteral("FirstTimeAdVisit"));
}

TEST_F(AdvertisementEditorTest, TheReportWindowReadsTheLogAndClearingEmptiesIt)
{
    const QString log = folder.filePath(QStringLiteral("HockeyAd.log"));
    ASSERT_TRUE(TSTestSupport::writeFile(log, "2024-05-04 07:15:02 PM,/ads/A.png,10.0\n"
                                              "2024-05-05 07:15:02 PM,/ads/A.png,10.0\n"));
    // Both paths name one file: the editor reads the log while the data source clears it. If they
    // differed, the report wouldn't be empty after clearing.
    sport.logPath = log;
    editor.setAdLogFilePath(log);
    editor.setDataSource(&sport);
    QTest::mouseClick(editor.reportButton(), Qt::LeftButton);
    AdvertisementWindowController* window = editor.adLogWindowController();
    EXPECT_EQ(window->delegate(), &editor);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(editor.adReport().size(), 2);
    EXPECT_EQ(window->adOutlineView()->model()->rowCount(), 2);
    EXPECT_EQ(editor.valueForKey(QStringLiteral("adReport")).value<QList<std::shared_ptr<TSAdReport>>>().size(), 2);

    // A play logged meanwhile shows after a refresh.
    ASSERT_TRUE(TSTestSupport::writeFile(log, TSTestSupport::readFile(log) + "2024-05-06 07:15:02 PM,/ads/A.png,10.0\n"));
    window->refreshAdReport();
    EXPECT_EQ(window->adOutlineView()->model()->rowCount(), 3);

    window->clearAdReport();
    // The clear started in the window reaches the data source once, by way of the editor, which is
    // the window's delegate.
    EXPECT_EQ(sport.clears, 1);
    EXPECT_TRUE(editor.adReport().isEmpty());
    EXPECT_EQ(window->adOutlineView()->model()->rowCount(), 0);
    editor.viewAdLog();
    EXPECT_EQ(editor.adLogWindowController(), window); // made once, reused
}

TEST_F(AdvertisementEditorTest, WithoutADataSourceTheListsAreEmptyAndChangesDoNothing)
{
    // No data source has been set here, so the three changes must leave the fixture's list, the
    // save count and the undo stack as they were.
    editor.addAdvertisementFromFolder(QUrl::fromLocalFile(folder.path()));
    editor.removeAdvertisementsAtIndexes(TSIndexSet(0));
    editor.clearAdReport();
    EXPECT_EQ(editor.adTableView()->rowCount(), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(sport.list.size(), 3);
    EXPECT_EQ(sport.saves, 0);
}

TEST_F(AdvertisementEditorTest, ChangingTheSourceSavesTheEntryAndListsTheNewFolder)
{
    const QString other = folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(TSTestSupport::writeFile(other + QStringLiteral("/spot.png"), "x"));
    editor.setDataSource(&sport);
    editor.adTableView()->selectRow(0);
    // Nothing has been written to the first entry's folder, so its contents start out empty and
    // the file found later must come from the new folder.
    EXPECT_TRUE(editor.adContents().isEmpty());
    const int before = sport.saves;
    editor.changeAdContentToFolder(sport.list.at(0), QUrl::fromLocalFile(other));
    EXPECT_EQ(sport.list.at(0)->directoryPath(), other);
    EXPECT_EQ(sport.saves, before + 1);
    // Row 0 is still selected, so its contents must be listed anew without another selection.
    ASSERT_EQ(editor.adContents().size(), 1);
    EXPECT_EQ(editor.adContents().first().value(QStringLiteral("name")), QStringLiteral("spot.png"));
    EXPECT_EQ(cell(0)->folderLabel()->text(), other);

    // The row's controls follow edits made to the entry elsewhere.
    sport.list.at(0)->setEnableStartIndex(true);
    // No reload is called between the setter and this check, so the cell has to follow the entry's
    // changes by itself.
    EXPECT_TRUE(cell(0)->enableStartIndexSwitch()->isChecked());
    sport.list.at(0)->setTimeScale(2);
    EXPECT_EQ(cell(0)->timeScalePopUp()->currentIndex(), 2);
}

} // namespace
