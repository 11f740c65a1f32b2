/*
 * Drives the sport editor with a fake data source that holds the sport's mode and record and
 * counts saves and log clears. Choosing a row in the editor's tab list swaps the visible pane, and
 * each such choice first saves the settings. The macro and advertisement panes reach the record
 * through the editor, which relays their edits to the data source and saves. Most tests call
 * view() before selecting rows, because loading builds the table and makes the first selection.
 * The last test checks the index arithmetic behind the relays on plain integer lists.
 */
#include "FakeEditorDataSource.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AdvertisementViewController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportsDocumentCue.h"
#include "SportsMacroEditorController.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsMacro.h"
#include "TSZoneController.h"

namespace {

// Asks the editor afresh on each call, so a changed source.mode shows up without any reload.
QStringList titles(const SportEditorViewController& editor)
{
    QStringList list;
    for (int row = 0; row < editor.numberOfRows(); ++row)
        list << editor.objectValueForRow(row);
    return list;
}

class SportEditorViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        // The provider is set through a static call, so it can outlast this fixture; capturing the
        // path by value keeps it from referring to a destroyed member.
        TSZoneController::setUserDataPathProvider([path] { return path; });
        source.userData = path;
        editor.setDataSource(&source);
    }
    // Declared before the editor, which holds a pointer to it: members are destroyed in reverse
    // order, so the source outlives the editor.
    FakeEditorDataSource source;
    SportEditorViewController editor;
    QTemporaryDir bundle;
};

TEST_F(SportEditorViewControllerTest, TabsByMode)
{
    struct Row {
        TSSportMode mode;
        QStringList expected;
    };
    const Row rows[] = {
        {TSSportMode::CustomSport, {"Settings", "Custom Controls", "Zones", "Macros", "Advertisements"}},
        {TSSportMode::AustralianFootball, {"Settings", "Zones", "Macros", "Advertisements"}},
        {TSSportMode::Baseball, {"Settings", "Zones", "Macros", "Advertisements"}},
    };
    for (const Row& row : rows) {
        source.mode = row.mode;
        EXPECT_EQ(titles(editor), row.expected) << TSSportModeName(row.mode).toStdString();
        // The index equal to the list size is one past the last tab: 5 for a custom sport, 4 for
        // the others. It must give an empty title rather than read out of range.
        EXPECT_EQ(editor.objectValueForRow(int(row.expected.size())), QString());
        // view() is not called in this test, so there may be no table yet; the row count then
        // comes from the editor itself.
        EXPECT_EQ(editor.sourceTableView() ? editor.sourceTableView()->model()->rowCount() : editor.numberOfRows(),
                  int(row.expected.size()));
    }
    EXPECT_EQ(SettingsEditorTypeTitle(SettingsEditorType(5)), QString());
}

TEST_F(SportEditorViewControllerTest, LoadingSelectsARowAndShowsTheSettingsPane)
{
    // The cue is set before the view loads, and the settings pane must still receive it once
    // loading creates that pane.
    auto cue = SportsDocumentCue::cueForSportMode(TSSportMode::Basketball);
    editor.setRepresentedObject(cue);
    QWidget* view = editor.view();
    ASSERT_TRUE(editor.sourceTableView());
    EXPECT_EQ(editor.sourceTableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Settings);
    SettingsViewController* settings = editor.settingsEditorController();
    EXPECT_EQ(editor.currentPropertyView(), settings->view());
    EXPECT_TRUE(view->isAncestorOf(settings->view()));
    EXPECT_EQ(settings->dataSource(), &source);
    EXPECT_EQ(settings->representedObject(), cue);
    // Loading selects the first row, and that selection already goes through the save made on a
    // tab change.
    EXPECT_EQ(source.saves, 1);
}

TEST_F(SportEditorViewControllerTest, EveryTabChangeSavesTheSettingsFirstTheSameTabToo)
{
    editor.view();
    // Loading has saved once by now, so the count is taken relative to this point.
    const int before = source.saves;
    editor.selectRow(1);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Zones);
    EXPECT_EQ(editor.currentPropertyView(), editor.zoneEditorView());
    editor.selectRow(1);
    editor.selectRow(2);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Macros);
    editor.selectRow(3);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Advertisements);
    EXPECT_EQ(editor.currentPropertyView(), editor.advertisementEditorView());
    // Rows 1, 1, 2 and 3 were chosen, so four saves are due; the repeated row 1 counts although
    // the pane stays the same.
    EXPECT_EQ(source.saves, before + 4);
    // Only the shown tab's view is in the editor.
    EXPECT_EQ(editor.zoneEditorView()->parentWidget(), nullptr);
    // A pane taken out has no parent widget, so while another tab is shown Qt's parent-child
    // deletion does not cover it.
    EXPECT_EQ(editor.settingsEditorController()->view()->parentWidget(), nullptr);
    editor.selectRow(0);
    EXPECT_EQ(editor.currentPropertyView(), editor.settingsEditorController()->view());
}

TEST_F(SportEditorViewControllerTest, CustomSportShowsCustomControlsSecond)
{
    // Set before loading so that the table is built with the extra tab. Zones moves from row 1 to
    // row 2, which means a row number cannot be used directly as an editor type.
    source.mode = TSSportMode::CustomSport;
    editor.view();
    editor.selectRow(1);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Custom);
    editor.selectRow(2);
    EXPECT_EQ(editor.lastSelection(), SettingsEditorType::Zones);
}

TEST_F(SportEditorViewControllerTest, LeavingTheEditorSavesTheZones)
{
    editor.view();
    // Removing the file first means that the check below can pass only if leaving the editor
    // writes it again.
    QFile::remove(TSZoneController::sharedController().dataPath());
    editor.viewWillDisappear();
    EXPECT_TRUE(QFileInfo::exists(TSZoneController::sharedController().dataPath()));
}

TEST_F(SportEditorViewControllerTest, MacroAndAdvertisementRelaysEditTheRecordAndSave)
{
    auto a = std::make_shared<TSSportsMacro>();
    auto b = std::make_shared<TSSportsMacro>();
    auto c = std::make_shared<TSSportsMacro>();
    editor.insertMacros({a, c}, TSIndexSet{0, 1});
    // Two macros went in with one call and caused one save: saves count calls, not records. The
    // view is not loaded here, so the count started at zero.
    EXPECT_EQ(source.saves, 1);
    // Index 1 is where c stands, so b pushes c to index 2.
    editor.insertMacros({b}, TSIndexSet(1));
    EXPECT_EQ(editor.macros(), (QList<std::shared_ptr<TSSportsMacro>>{a, b, c}));
    // Both indexes refer to the list before the removal: from a, b, c the entries 0 and 2 go,
    // leaving b. Removing index 0 first and then applying index 2 to the shortened list would miss
    // c.
    editor.removeMacros(TSIndexSet{0, 2});
    EXPECT_EQ(source.data->macros(), (QList<std::shared_ptr<TSSportsMacro>>{b}));
    EXPECT_EQ(source.saves, 3);

    auto x = std::make_shared<TSSportsAdvertisement>();
    auto y = std::make_shared<TSSportsAdvertisement>();
    editor.insertAdvertisements({x, y}, TSIndexSet{0, 1});
    editor.removeAdvertisements(TSIndexSet(0));
    EXPECT_EQ(editor.advertisements(), (QList<std::shared_ptr<TSSportsAdvertisement>>{y}));
    // The three macro edits are followed by one insertion and one removal, giving five.
    EXPECT_EQ(source.saves, 5);
    EXPECT_TRUE(editor.clearAdLog());
    EXPECT_EQ(source.adLogClears, 1);
}

TEST_F(SportEditorViewControllerTest, WithoutDataSourceRelaysAreEmptyAndChangeNothing)
{
    SportEditorViewController lonely;
    lonely.insertMacros({std::make_shared<TSSportsMacro>()}, TSIndexSet(0));
    lonely.removeAdvertisements(TSIndexSet(0));
    EXPECT_TRUE(lonely.macros().isEmpty());
    EXPECT_TRUE(lonely.advertisements().isEmpty());
    EXPECT_TRUE(lonely.overlaySlides().isEmpty());
    EXPECT_FALSE(lonely.clearAdLog());
    // The second empty case: the data source is there but has no record. Edits are dropped and no
    // save is requested.
    source.data.reset();
    editor.insertMacros({std::make_shared<TSSportsMacro>()}, TSIndexSet(0));
    EXPECT_TRUE(editor.macros().isEmpty());
    EXPECT_EQ(source.saves, 0);
}

TEST_F(SportEditorViewControllerTest, MacrosAndAdvertisementsTabsHostTheEditorsFedThroughThisEditor)
{
    auto macro = std::make_shared<TSSportsMacro>();
    source.data->setMacros({macro});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The files are created in reverse name order, so finding a.png first below shows that the
    // listing is sorted. They are empty, so they are listed without being readable as pictures.
    for (const char* name : {"b.png", "a.png"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(folder.path());
    source.data->setAdvertisements({ad});
    source.adLog = bundle.filePath(QStringLiteral("BasketballAd.log"));
    editor.view();

    editor.selectRow(2);
    SportsMacroEditorController* macros = editor.macroEditorController();
    EXPECT_EQ(editor.currentPropertyView(), macros->view());
    // The pane is fed by the editor and not by the fixture's source, so its edits pass through the
    // editor's relays and are saved there.
    EXPECT_EQ(macros->dataSource(), static_cast<SportsMacroEditorControllerDataSource*>(&editor));
    EXPECT_EQ(macros->selectedMacro(), macro);
    // A macro added in the editor lands in the sport's record, saved.
    const int saves = source.saves;
    macros->addMacroAction();
    EXPECT_EQ(source.data->macros().size(), 2);
    // Only an increase is required; how many saves one added macro causes is left open.
    EXPECT_GT(source.saves, saves);

    editor.selectRow(3);
    AdvertisementViewController* ads = editor.advertisementEditorController();
    EXPECT_EQ(editor.currentPropertyView(), ads->view());
    ASSERT_TRUE(ads->dataSource());
    EXPECT_EQ(ads->adLogFilePath(), std::optional<QString>(source.adLog));
    EXPECT_EQ(ads->adTableView()->rowCount(), 1);
    // The first entry's folder is listed when the tab shows.
    ASSERT_EQ(ads->adContents().size(), 2);
    EXPECT_EQ(ads->adContents()[0][QStringLiteral("name")], QStringLiteral("a.png"));
    // The call goes from the pane to the editor and on to the fake source, which counts it.
    ads->dataSource()->clearAdLog();
    EXPECT_EQ(source.adLogClears, 1);

    // Another tab: the advertisement editor lets go of its data source; the
    // sub-editors are kept.
    editor.selectRow(0);
    EXPECT_FALSE(ads->dataSource());
    editor.selectRow(2);
    EXPECT_EQ(editor.macroEditorController(), macros);
    // Showing the macros again does not give the advertisement pane its data source back.
    EXPECT_FALSE(ads->dataSource());
}

TEST_F(SportEditorViewControllerTest, MacroMediaFromAFileOrLiveVideo)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    QImage picture(32, 18, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(media.filePath(QStringLiteral("still.png"))));
    QFile text(media.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file stays empty but exists, so it is turned down for its kind and not for being absent.
    text.close();

    struct Row {
        const char* name;
        QString path;
        bool cue;
        // An optional holding an empty string differs from an empty optional; the image case
        // expects the former, a folder path that is set but blank.
        std::optional<QString> directory;
    };
    const Row rows[] = {
        {"an image becomes the media", media.filePath(QStringLiteral("still.png")), true, QString()},
        {"a folder becomes the folder", media.path(), false, media.path()},
        {"any other file changes nothing", media.filePath(QStringLiteral("notes.txt")), false, QStringLiteral("/kept")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto macro = std::make_shared<TSSportsMacro>();
        // A starting value unlike either other outcome lets the rows tell cleared, replaced and
        // untouched apart.
        macro->setDirectoryPath(QStringLiteral("/kept"));
        editor.macroFromFile(row.path, macro);
        // The cast gives null both when no media is set and when it is of another class.
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(macro->mediaCue());
        EXPECT_EQ(bool(cue), row.cue);
        if (cue) {
            EXPECT_EQ(cue->filePath(), row.path);
            // The source picture is 18 pixels high, so 135 shows that the macro's image is
            // rendered at a size of its own.
            EXPECT_EQ(macro->image().height(), 135);
        }
        EXPECT_EQ(macro->directoryPath(), row.directory);
        if (row.directory == media.path()) {
            EXPECT_FALSE(macro->image().isNull());
        }
    }
    // Setting media from a file does not save by itself; live video does.
    EXPECT_EQ(source.saves, 0);
    auto live = std::make_shared<TSSportsMacro>();
    // Starts with a folder so that the check below proves live video blanks it.
    live->setDirectoryPath(media.path());
    editor.macroFromLiveVideo(live);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSLiveVideoCue>(live->mediaCue()));
    EXPECT_EQ(live->directoryPath(), std::optional<QString>(QString()));
    EXPECT_FALSE(live->image().isNull());
    EXPECT_EQ(source.saves, 1);
}

TEST(SportEditorListEdits, InsertionsCountInTheGrowingList)
{
    const QList<int> list{10, 20, 30};
    // Indexes apply one after another to the growing list: 1 at 0 gives 1, 10, 20, 30, then 2 at 2
    // gives 1, 10, 2, 20, 30.
    EXPECT_EQ(SportEditorViewController::insertedAtIndexes(list, {1, 2}, TSIndexSet{0, 2}), (QList<int>{1, 10, 2, 20, 30}));
    // Index 9 lies beyond the three entries, so the value is appended.
    EXPECT_EQ(SportEditorViewController::insertedAtIndexes(list, {7}, TSIndexSet(9)), (QList<int>{10, 20, 30, 7}));
    // There are two values but one index: 7 goes to the front, and 8, left without an index, goes
    // to the end.
    EXPECT_EQ(SportEditorViewController::insertedAtIndexes(list, {7, 8}, TSIndexSet(0)), (QList<int>{7, 10, 20, 30, 8}));
    // Indexes count in the original list, and 5, which is out of range, is ignored.
    EXPECT_EQ(SportEditorViewController::removedAtIndexes(list, TSIndexSet{0, 2, 5}), (QList<int>{20}));
}

} // namespace
