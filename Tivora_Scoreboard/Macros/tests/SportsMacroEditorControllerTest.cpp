/*
 * Tests the sport macro editor: its grid, option pane, overlay table, zone menu, lighting
 * choosers, drag and drop, and undo. The editor owns no macros; it reads and changes them through
 * a data source, played here by a class that keeps the list in memory and counts saves. Selecting
 * a macro ties the pane and choosers to it, so edits flow from a control to the macro, and some of
 * them on to a save. The fixture connects data source and undo manager before a test asks for the
 * view, which selects the first macro as it opens. Edits that are to be undone must run inside an
 * explicit undo group.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "MacroEditorCollectionViewItem.h"
#include "MuscoAction.h"
#include "MuscoCommandSelectorViewController.h"
#include "MuscoController.h"
#include "SportsMacroEditorController.h"
#include "TSArrayOperations.h"
#include "TSDisplaySlide.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSSportsMacro.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "VenuePopUpButton.h"

namespace {

// The sport settings editor as the macro editor sees it.
class Settings : public SportsMacroEditorControllerDataSource {
public:
    QList<std::shared_ptr<TSSportsMacro>> macroList() const override { return list; }
    // Pairs the macros with the positions in the index set, which is how an undone delete puts
    // macros back in separate places. Counts as a save, as removeMacros does, so a test that
    // measures saves must take its starting value after such edits.
    void insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros, const TSIndexSet& indexes) override
    {
        // The array helper takes qint64 positions while the index set yields qsizetype, hence the
        // copy.
        QList<qint64> at;
        for (qsizetype index : indexes.toList())
            at.append(index);
        TSArrayOperations::insertElements(list, macros, at);
        ++saves;
    }
    void removeMacros(const TSIndexSet& indexes) override
    {
        QList<qint64> at;
        for (qsizetype index : indexes.toList())
            at.append(index);
        TSArrayOperations::removeElements(list, at);
        ++saves;
    }
    void macroFromLiveVideo(const std::shared_ptr<TSSportsMacro>& macro) override
    {
        macro->setMediaCue(std::make_shared<TSLiveVideoCue>());
    }
    // Records the path so a test can see that the editor passed the file on, then leaves the macro
    // with a path and no cue. It does not touch the save count.
    void macroFromFile(const QString& path, const std::shared_ptr<TSSportsMacro>& macro) override
    {
        files.append(path);
        macro->setDirectoryPath(path);
        macro->setMediaCue(nullptr);
    }
    QList<std::shared_ptr<TSDisplaySlide>> overlaySlideList() const override { return slides; }
    void save() override { ++saves; }

    QList<std::shared_ptr<TSSportsMacro>> list;
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    QStringList files;
    // Goes up on inserts, removals and explicit saves alike. Tests compare it with an earlier
    // reading, not with a fixed number.
    int saves = 0;
};

QStringList titles(const QList<std::shared_ptr<TSSportsMacro>>& list)
{
    QStringList out;
    // A macro without a title yields an empty string, so the result has one entry per macro and
    // positions still match the list.
    for (const auto& macro : list)
        out << macro->title().value_or(QString());
    return out;
}

// The caller owns the returned object; the tests hold it in a unique_ptr. The path becomes a file
// URL, the form in which a file manager delivers a dropped file or folder.
QMimeData* urlData(const QString& path)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

class SportsMacroEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Marks the first visit as done, so the add hint stays away from tests that show an editor
        // with no macros. The hint's own test sets it back to false.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("FirstTimeMacroVisit"));
        editor.setDataSource(&settings);
        // With grouping by event off, no group opens by itself, so step() has to mark where an
        // undoable edit begins and ends.
        undo.setGroupsByEvent(false);
        editor.setUndoManager(&undo);
    }
    void fill(int count)
    {
        // Macros are numbered from 1, so the one at list position 0 is titled "Macro 1".
        for (int i = 0; i < count; ++i)
            settings.list.append(TSSportsMacro::macroForIndex(i + 1));
    }
    // One undo step around the edit.
    template <typename F>
    void step(F edit)
    {
        // All that the edit registers between these calls forms one group, so a single undo()
        // takes back the whole edit, even one that touches several macros.
        undo.beginUndoGrouping();
        edit();
        undo.endUndoGrouping();
    }

    // Order matters: members are destroyed from last to first, so the editor goes before the undo
    // manager and data source it points to.
    Settings settings;
    TSUndoManager undo;
    SportsMacroEditorController editor;
};

TEST_F(SportsMacroEditorTest, AddingToAnEmptyListSelectsTheNewMacroAndUndoTakesItBack)
{
    editor.view();
    step([&] { editor.addMacroAction(); });
    ASSERT_EQ(settings.list.size(), 1);
    EXPECT_EQ(editor.selectedMacro(), settings.list[0]);
    // Data source, selection and grid must agree after one add: position 0 is selected in the
    // index set and also marked on the item itself.
    EXPECT_EQ(editor.collectionView()->selectionIndexes(), TSIndexSet(0));
    EXPECT_EQ(editor.collectionView()->numberOfItems(), 1);
    EXPECT_TRUE(editor.collectionView()->itemAtIndex(0)->isSelected());
    undo.undo();
    EXPECT_TRUE(settings.list.isEmpty());
    EXPECT_EQ(editor.collectionView()->numberOfItems(), 0);
    undo.redo();
    EXPECT_EQ(settings.list.size(), 1);
}

TEST_F(SportsMacroEditorTest, DeletingSelectedMacrosAndUndoingPutsThemBack)
{
    fill(4);
    editor.view();
    // The first macro is selected when the editor opens.
    EXPECT_EQ(editor.selectedMacro(), settings.list[0]);
    editor.collectionView()->selectItems(TSIndexSet{1, 3});
    // With several macros selected, the pane edits the first of them: {1, 3} gives position 1.
    EXPECT_EQ(editor.selectedMacro(), settings.list[1]);
    step([&] { editor.deleteAction(editor.collectionView()); });
    // Positions 1 and 3 are read against the list as it was before the delete, so Macro 2 and
    // Macro 4 go. Removing 1 first and then 3 from the shortened list would miss Macro 4.
    EXPECT_EQ(titles(settings.list), (QStringList{QStringLiteral("Macro 1"), QStringLiteral("Macro 3")}));
    undo.undo();
    EXPECT_EQ(titles(settings.list), (QStringList{QStringLiteral("Macro 1"), QStringLiteral("Macro 2"),
                                                  QStringLiteral("Macro 3"), QStringLiteral("Macro 4")}));
    // Another sender, or nothing selected, deletes nothing.
    editor.deleteAction(nullptr);
    editor.collectionView()->setSelectionIndexes(TSIndexSet());
    // The key press is sent to the grid itself, so it takes the same way as a user's Delete key.
    // With an empty selection it must leave all four macros.
    editor.collectionView()->setFocus();
    QTest::keyClick(editor.collectionView(), Qt::Key_Delete);
    EXPECT_EQ(settings.list.size(), 4);
    // The Delete key removes the grid's selection.
    editor.collectionView()->setSelectionIndexes(TSIndexSet(0));
    QTest::keyClick(editor.collectionView(), Qt::Key_Delete);
    EXPECT_EQ(settings.list.size(), 3);
}

TEST_F(SportsMacroEditorTest, DraggingTheFirstMacroOntoTheLastPlaceMovesItThere)
{
    fill(3);
    editor.view();
    TSSportsMacroCollectionView* grid = editor.collectionView();
    // The caller owns the drag data, which carries the macro pasteboard type checked below.
    std::unique_ptr<QMimeData> data(editor.pasteboardWriterForItem(grid, 0));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(TSSportsMacro::pasteboardType()));
    // Records which positions are being dragged. validateDrop and acceptDrop rely on this record
    // to tell a move within the grid from a drop that came from elsewhere.
    editor.draggingSessionWillBegin(grid, TSIndexSet(0));
    EXPECT_EQ(editor.draggingIndexPaths(), TSIndexSet(0));
    EXPECT_EQ(editor.validateDrop(grid, data.get(), 0), Qt::CopyAction); // its own place
    // Position 5 lies beyond the three macros and is taken as the last place, 2, as the next check
    // on the grid shows.
    EXPECT_EQ(editor.validateDrop(grid, data.get(), 5), Qt::MoveAction);
    // The display moves, the list does not until the drop.
    EXPECT_EQ(grid->itemAtIndex(2)->representedObject(), settings.list[0]);
    EXPECT_EQ(titles(settings.list).first(), QStringLiteral("Macro 1"));
    // The drop position counts in the finished order: Macro 1 goes from 0 to 2, and the other two
    // each move up one place.
    step([&] { EXPECT_TRUE(editor.acceptDrop(grid, data.get(), 2)); });
    // Ending the session clears the recorded positions; otherwise the next drop would still be
    // taken for this drag.
    editor.draggingSessionEnded(grid);
    EXPECT_TRUE(editor.draggingIndexPaths().isEmpty());
    EXPECT_EQ(titles(settings.list),
              (QStringList{QStringLiteral("Macro 2"), QStringLiteral("Macro 3"), QStringLiteral("Macro 1")}));
    undo.undo();
    EXPECT_EQ(titles(settings.list),
              (QStringList{QStringLiteral("Macro 1"), QStringLiteral("Macro 2"), QStringLiteral("Macro 3")}));
}

TEST_F(SportsMacroEditorTest, DropsOntoItsOwnPlaceOrFromOutsideMoveNothing)
{
    fill(3);
    editor.view();
    TSSportsMacroCollectionView* grid = editor.collectionView();
    std::unique_ptr<QMimeData> data(editor.pasteboardWriterForItem(grid, 1));
    editor.draggingSessionWillBegin(grid, TSIndexSet(1));
    // A drop on the macro's own place is accepted, yet the order must stay as it was. True here
    // means the drop was handled, not that something moved.
    EXPECT_TRUE(editor.acceptDrop(grid, data.get(), 1));
    editor.draggingSessionEnded(grid);
    const QStringList order = titles(settings.list);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Macro 1"), QStringLiteral("Macro 2"), QStringLiteral("Macro 3")}));
    // No drag from the grid: allowed, but nothing moves.
    EXPECT_EQ(editor.validateDrop(grid, data.get(), 0), Qt::CopyAction);
    EXPECT_TRUE(editor.acceptDrop(grid, data.get(), 0));
    EXPECT_EQ(titles(settings.list), order);
}

TEST_F(SportsMacroEditorTest, RemovingMediaLeavesAMacroWithoutContentOrZone)
{
    fill(2);
    QTemporaryDir media;
    auto macro = settings.list[1];
    macro->setMediaCue(TSMediaCue::initWithFilePath(media.filePath(QStringLiteral("a.png"))));
    // No a.png is written to the folder, so the picture is set by hand to give the removal
    // something to clear.
    macro->setImage(QImage(4, 4, QImage::Format_ARGB32));
    macro->setDirectoryPath(media.path());
    editor.view();
    editor.setSelectedMacro(macro);
    EXPECT_TRUE(editor.canSelectZone());
    editor.removeMediaContent(macro);
    EXPECT_FALSE(macro->mediaCue());
    EXPECT_TRUE(macro->image().isNull());
    // The path ends up as an empty string and not as an absent value: an empty optional would fail
    // this comparison.
    EXPECT_EQ(macro->directoryPath(), std::optional<QString>(QString()));
    // Removing the content must not cost the macro its selection, or the pane would lose the macro
    // being edited. The zone popup goes off because a macro without content has nothing to place
    // in a zone.
    EXPECT_EQ(editor.selectedMacro(), macro);
    EXPECT_EQ(editor.collectionView()->selectionIndexes(), TSIndexSet(1));
    EXPECT_FALSE(editor.canSelectZone());
    EXPECT_FALSE(editor.zonePopupButton()->isEnabled());
    // A macro that is not in the list is left alone.
    auto stranger = TSSportsMacro::macroForIndex(9);
    stranger->setDirectoryPath(media.path());
    editor.removeMediaContent(stranger);
    EXPECT_EQ(stranger->directoryPath(), std::optional<QString>(media.path()));
}

TEST_F(SportsMacroEditorTest, OnlyTheObservedFieldsSaveAtOnce)
{
    fill(1);
    editor.view();
    auto macro = settings.list[0];
    // Read after the view is built, so saves made while opening do not count.
    const int saves = settings.saves;
    macro->setEndBehaviorLiveVideo(true);
    macro->setZoneUUID(QStringLiteral("Z"));
    macro->setTriggerOverlayUUIDS({QStringLiteral("P")});
    // These three setters change the selected macro without a save. The two further down, end
    // behavior scoreboard and title, each add exactly one.
    EXPECT_EQ(settings.saves, saves);
    macro->setEndBehaviorScoreboard(true);
    EXPECT_EQ(settings.saves, saves + 1);
    macro->setTitle(QStringLiteral("Goal"));
    EXPECT_EQ(settings.saves, saves + 2);
    // A macro no longer selected saves nothing.
    editor.setSelectedMacro(nullptr);
    macro->setHideOverlays(true);
    EXPECT_EQ(settings.saves, saves + 2);
}

TEST_F(SportsMacroEditorTest, PaneControlsEditTheSelectedMacro)
{
    fill(1);
    QWidget* view = editor.view();
    auto macro = settings.list[0];
    auto* all = view->findChild<QCheckBox*>(QStringLiteral("selectAllClearActions"));
    ASSERT_TRUE(all);
    all->click();
    // One box drives four flags. The first click sets them all and the second clears them all, so
    // the checks use "and" for set and "or" for clear.
    EXPECT_TRUE(macro->hideOverlays() && macro->hideScoreboard() && macro->hideBackgrounds() && macro->hideAdvertisements());
    all->click();
    EXPECT_FALSE(macro->hideOverlays() || macro->hideScoreboard() || macro->hideBackgrounds() || macro->hideAdvertisements());
    auto* social = view->findChild<QCheckBox*>(QStringLiteral("triggerSocialMedia"));
    ASSERT_TRUE(social);
    social->click();
    EXPECT_TRUE(macro->triggerSocialMedia());
    // A change made elsewhere shows in the pane.
    macro->setEndBehaviorLiveVideo(true);
    EXPECT_TRUE(view->findChild<QCheckBox*>(QStringLiteral("endBehaviorLiveVideo"))->isChecked());
    auto* unit = view->findChild<QComboBox*>(QStringLiteral("timeScale"));
    ASSERT_TRUE(unit);
    // The scale is used directly as the entry number, so 2 shows entry 2, while 5 falls back to
    // entry 0.
    macro->setTimeScale(2);
    EXPECT_EQ(unit->currentIndex(), 2);
    macro->setTimeScale(5);
    EXPECT_EQ(unit->currentIndex(), 0);
}

TEST_F(SportsMacroEditorTest, OverlayTableChecksTheMacrosSlides)
{
    fill(1);
    auto a = std::make_shared<TSDisplaySlide>();
    a->setLabel(QStringLiteral("Time Out"));
    auto b = std::make_shared<TSDisplaySlide>();
    b->setLabel(QStringLiteral("Penalty"));
    settings.slides = {a, b};
    // Refers to the second slide by UUID, so row 1 must start checked and row 0 unchecked.
    settings.list[0]->setTriggerOverlayUUIDS({b->UUID()});
    editor.view();
    editor.reloadOverlayTable();
    QTableWidget* table = editor.propsTableview();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Time Out"));
    auto* first = qobject_cast<PropsMacroCellView*>(table->cellWidget(0, 0));
    auto* second = qobject_cast<PropsMacroCellView*>(table->cellWidget(1, 0));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->checkBox()->isChecked());
    EXPECT_TRUE(second->checkBox()->isChecked());
    first->checkBox()->click();
    // A newly checked slide goes to the end: the list held b, so checking a gives b, a and not the
    // order of the table rows.
    EXPECT_EQ(settings.list[0]->triggerOverlayUUIDS(), (QStringList{b->UUID(), a->UUID()}));
    editor.addOverlay(a->UUID()); // already there
    EXPECT_EQ(settings.list[0]->triggerOverlayUUIDS().size(), 2);
    // Unchecking removes that slide's UUID and keeps the rest, leaving a alone.
    second->checkBox()->click();
    EXPECT_EQ(settings.list[0]->triggerOverlayUUIDS(), QStringList{a->UUID()});
    // Without a UUID or a delegate the box changes nothing.
    PropsMacroCellView loose;
    loose.updatePropSelection(true);
}

TEST_F(SportsMacroEditorTest, ZoneMenuSetsTheMacrosZone)
{
    fill(1);
    TSZoneController& zones = TSZoneController::sharedController();
    // The zone controller is shared by the whole process. Its data is kept here and put back at
    // the end, so the zone made for this test does not reach later ones.
    const auto saved = zones.zoneData();
    auto data = std::make_shared<TSZoneData>();
    auto zone = zones.zoneWithRect(QRectF(0, 0, 100, 50));
    zone->setDisplayName(QStringLiteral("Left"));
    data->zones().append(zone);
    zones.setZoneData(data);
    editor.view()->show();
    auto macro = settings.list[0];
    editor.rebuildZoneMenu();
    ASSERT_EQ(editor.zonePopupButton()->count(), 1);
    // The macro has no zone yet, so the menu lists "Left" without choosing it.
    EXPECT_EQ(editor.zonePopupButton()->currentIndex(), -1);
    editor.setZone(0);
    // The menu position is turned into the zone's UUID, and that is what the macro stores.
    EXPECT_EQ(macro->zoneUUID(), std::optional<QString>(zone->UUID()));
    editor.setSelectedMacro(macro);
    EXPECT_EQ(editor.zonePopupButton()->currentText(), QStringLiteral("Left"));
    zones.setZoneData(saved);
}

TEST_F(SportsMacroEditorTest, LightingChoosersEditTheSelectedMacrosCommands)
{
    QTemporaryDir folder;
    // Two commands, the first with a comma in its UDP string, which must arrive whole as
    // "ON,SCORE".
    const QString commands = folder.filePath(QStringLiteral("MuscoComands.json"));
    ASSERT_TRUE(TSTestSupport::writeFile(commands, R"([{"timelineName":"Field on","udpString":"ON,SCORE"},)"
                                                   R"({"timelineName":"Field off","udpString":"OFF"}])"));
    MuscoController lights(commands);
    fill(2);
    // Gives the second macro an end command from the start, so a later change of selection has
    // something different to show.
    settings.list[1]->setMuscoCommandEndBehavior(std::make_shared<MuscoAction>(QStringLiteral("Field off"), QStringLiteral("OFF")));
    editor.setMuscoController(&lights);
    QWidget* view = editor.view();

    MuscoCommandSelectorViewController* start = editor.muscoCommandViewController();
    MuscoCommandSelectorViewController* end = editor.muscoCommandEndBehaviorViewController();
    ASSERT_TRUE(start && end);
    // Asking again returns the same chooser, so the pointers held here stay good for the rest of
    // the test.
    EXPECT_EQ(editor.muscoCommandViewController(), start);
    EXPECT_EQ(start->commandKey(), std::optional<QString>(QStringLiteral("muscoCommand")));
    EXPECT_EQ(end->commandKey(), std::optional<QString>(QStringLiteral("muscoCommandEndBehavior")));
    EXPECT_EQ(start->muscoController(), &lights);
    EXPECT_EQ(end->muscoController(), &lights);
    // Each follows its pane in the options stack.
    QLayout* stack = editor.optionsView()->layout();
    const int other = stack->indexOf(view->findChild<QWidget*>(QStringLiteral("otherActionsView")));
    const int done = stack->indexOf(view->findChild<QWidget*>(QStringLiteral("endBehaviorView")));
    ASSERT_GE(other, 0);
    // The start chooser sits right below the other actions and the end chooser right below the end
    // behavior pane. Positions are compared with the neighbor and not with fixed numbers, so
    // further panes may be added to the stack.
    EXPECT_EQ(stack->indexOf(start), other + 1);
    EXPECT_EQ(stack->indexOf(end), done + 1);

    auto first = settings.list[0];
    EXPECT_EQ(start->selectedMacro(), first);
    EXPECT_EQ(end->selectedMacro(), first);
    // Two entries come before the commands, so with two commands the menu has 4: entry 2 is "Field
    // on" and entry 3 is "Field off". Entry 0 stands for no command.
    ASSERT_EQ(start->popUpButton()->count(), 4);
    EXPECT_EQ(start->popUpButton()->indexOfSelectedItem(), 0);

    // Choosing saves the macro at once.
    int saves = settings.saves;
    start->updateAction(2);
    ASSERT_TRUE(first->muscoCommand());
    EXPECT_EQ(first->muscoCommand()->name(), QStringLiteral("Field on"));
    EXPECT_EQ(first->muscoCommand()->udpString(), QStringLiteral("ON,SCORE"));
    // Both choosers edit the same macro but different fields, told apart by their command keys;
    // setting the start command must leave the end command empty.
    EXPECT_FALSE(first->muscoCommandEndBehavior());
    EXPECT_EQ(settings.saves, saves + 1);
    end->updateAction(3);
    ASSERT_TRUE(first->muscoCommandEndBehavior());
    EXPECT_EQ(first->muscoCommandEndBehavior()->udpString(), QStringLiteral("OFF"));
    EXPECT_EQ(settings.saves, saves + 2);

    // Another macro selected: the choosers edit and show that one.
    editor.selectionDidChange(editor.collectionView(), TSIndexSet(1));
    auto second = settings.list[1];
    EXPECT_EQ(start->selectedMacro(), second);
    EXPECT_EQ(end->selectedMacro(), second);
    EXPECT_EQ(start->popUpButton()->indexOfSelectedItem(), 0);
    EXPECT_EQ(end->popUpButton()->indexOfSelectedItem(), 3);
    // Entry 0 clears the command of the second macro. The first macro must keep its own, which
    // shows that the choosers let go of it when the selection changed.
    end->updateAction(0);
    EXPECT_FALSE(second->muscoCommandEndBehavior());
    ASSERT_TRUE(first->muscoCommandEndBehavior());
    // A change made elsewhere shows in the chooser.
    second->setMuscoCommand(std::make_shared<MuscoAction>(QStringLiteral("Field off"), QStringLiteral("OFF")));
    EXPECT_EQ(start->popUpButton()->indexOfSelectedItem(), 3);

    editor.setSelectedMacro(nullptr);
    EXPECT_FALSE(start->selectedMacro());
    EXPECT_FALSE(end->selectedMacro());
    saves = settings.saves;
    // With no macro selected there is nothing to edit, so a choice must not cause a save.
    start->updateAction(2);
    EXPECT_EQ(settings.saves, saves);

    // A link handed over later reaches the choosers.
    MuscoController spare{QString()};
    editor.setMuscoController(&spare);
    EXPECT_EQ(start->muscoController(), &spare);
    EXPECT_EQ(start->popUpButton()->count(), 2);
}

TEST_F(SportsMacroEditorTest, FirstVisitWithoutMacrosShowsTheAddHintOnce)
{
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("FirstTimeMacroVisit"));
    QWidget* view = editor.view();
    view->show();
    EXPECT_TRUE(editor.addPopOver());
    // Showing the hint sets the flag to true again, and that stored value is what keeps the second
    // editor below quiet, although its list is empty too.
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FirstTimeMacroVisit")));
    SportsMacroEditorController again;
    again.setDataSource(&settings);
    again.view()->show();
    EXPECT_FALSE(again.addPopOver());
}

TEST_F(SportsMacroEditorTest, DropsOnAPictureTakeMediaFilesFoldersAndCues)
{
    fill(2);
    QTemporaryDir media;
    for (const char* name : {"clip.mp4", "still.png", "sheet.pdf"})
        ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QString::fromLatin1(name)), "x"));
    editor.view();
    MacroEditorCollectionViewItem* item = editor.collectionView()->itemAtIndex(1);
    ASSERT_TRUE(item);
    TSSportsMacroImageView* picture = item->imageView();
    EXPECT_EQ(picture->macro(), settings.list[1]);
    struct Row {
        const char* name;
        Qt::DropAction action;
    };
    for (const Row& row : {Row{"clip.mp4", Qt::CopyAction}, Row{"still.png", Qt::CopyAction},
                           Row{"sheet.pdf", Qt::IgnoreAction}, Row{"", Qt::CopyAction}}) {
        // The row with an empty name stands for the folder itself.
        std::unique_ptr<QMimeData> data(urlData(*row.name ? media.filePath(QString::fromLatin1(row.name)) : media.path()));
        EXPECT_EQ(editor.validateDrop(picture, data.get()), row.action) << row.name;
        // The picture view must give the same answer as the editor, since it decides whether a
        // drop goes ahead.
        EXPECT_EQ(picture->prepareForDragOperation(data.get()), row.action != Qt::IgnoreAction) << row.name;
    }
    // A folder goes to the settings editor.
    std::unique_ptr<QMimeData> folder(urlData(media.path()));
    EXPECT_TRUE(picture->performDragOperation(folder.get()));
    EXPECT_EQ(settings.files, QStringList{media.path()});
    // The drop also selects the macro it landed on; until then the first one was selected.
    EXPECT_EQ(editor.selectedMacro(), settings.list[1]);

    // A media cue keeps the folder path and brings its picture.
    QImage still(320, 180, QImage::Format_RGB32);
    still.fill(Qt::yellow);
    // Replaces the one-letter file with a real picture, as the cue drop below has to load it.
    ASSERT_TRUE(still.save(media.filePath(QStringLiteral("still.png"))));
    auto cue = TSMediaCue::initWithFilePath(media.filePath(QStringLiteral("still.png")));
    QMimeData cueData;
    const QString type = TSSportsMacroImageView::mediaCuePasteboardType;
    // Packs the cue as UTF-8 text under the pasteboard type, the form the editor reads back into a
    // cue of its own.
    cueData.setData(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
    EXPECT_EQ(editor.validateDrop(picture, &cueData), Qt::CopyAction);
    EXPECT_TRUE(editor.acceptDrop(picture, &cueData));
    auto macro = settings.list[1];
    ASSERT_TRUE(std::dynamic_pointer_cast<TSMediaCue>(macro->mediaCue()));
    // The path is still the one left by the folder drop, so the macro now has both a path and a
    // cue.
    EXPECT_EQ(macro->directoryPath(), std::optional<QString>(media.path()));
    // 320 x 180 scaled by 0.75, the same size the strip gives its media pictures.
    EXPECT_EQ(macro->image().size(), QSize(240, 135));
    // The item shows the new picture.
    EXPECT_EQ(picture->image().size(), QSize(240, 135));
    // Nothing usable, or a view without a macro, is refused.
    QMimeData empty;
    EXPECT_EQ(editor.validateDrop(picture, &empty), Qt::IgnoreAction);
    TSSportsImageView plain;
    // The data was accepted a moment ago, so the refusal comes from the view, which has no macro
    // to receive it.
    EXPECT_FALSE(editor.acceptDrop(&plain, &cueData));
}

TEST_F(SportsMacroEditorTest, PictureMenuOffersWhatFitsTheMacro)
{
    fill(2);
    editor.view();
    auto folder = settings.list[0];
    folder->setDirectoryPath(QStringLiteral("/tmp"));
    TSSportsMacroImageView* first = editor.collectionView()->itemAtIndex(0)->imageView();
    TSSportsMacroImageView* second = editor.collectionView()->itemAtIndex(1)->imageView();
    // The caller owns the menu. It is built for the macro's state at this moment: one with a
    // folder path is offered removal, while the empty one below is offered live video.
    std::unique_ptr<QMenu> menu(first->menuForEvent());
    EXPECT_EQ(menu->title(), QStringLiteral("Menu"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->objectName(), QStringLiteral("removeMediaContent"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Delete"));
    std::unique_ptr<QMenu> other(second->menuForEvent());
    EXPECT_EQ(other->actions()[0]->objectName(), QStringLiteral("addLiveVideo"));
    other->actions()[0]->trigger();
    EXPECT_TRUE(std::dynamic_pointer_cast<TSLiveVideoCue>(settings.list[1]->mediaCue()));
    // Deletes the macro whose picture the menu came from, not the selected one as such, so Macro 2
    // remains.
    step([&] { menu->actions()[1]->trigger(); });
    ASSERT_EQ(settings.list.size(), 1);
    EXPECT_EQ(titles(settings.list), QStringList{QStringLiteral("Macro 2")});
}

TEST_F(SportsMacroEditorTest, SelectedItemsHaveABorder)
{
    MacroEditorCollectionViewItem item;
    item.setSelected(true);
    EXPECT_EQ(item.borderWidth(), 6);
    item.setSelected(false);
    EXPECT_EQ(item.borderWidth(), 0);
}

TEST(TSSportsMacroImageView, EmptyPictureIsADashedDropBoxThatDarkensUnderADrag)
{
    TSSportsMacroImageView view;
    view.resize(120, 80);
    EXPECT_EQ(view.text(), QStringLiteral("Drop Media"));
    // Renders the view afresh on each call, so the same point can be compared before, during and
    // after the drag.
    auto inner = [&] { return view.grab().toImage().pixelColor(20, 12); };
    const QColor idle = inner();
    // Channels are stored in 8 bits: 0.7 of 255 is 178.5, which becomes 178 or 179 and reads back
    // as about 0.698 or 0.702, hence the tolerance.
    EXPECT_NEAR(idle.redF(), 0.7, 0.01);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the drag state can be checked on the next
    // line without an event loop.
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.drawActive());
    EXPECT_NEAR(inner().redF(), 0.5, 0.01);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.drawActive());
    EXPECT_NEAR(inner().redF(), 0.7, 0.01);
    // With a picture there is no box: the picture fills the view.
    QImage red(120, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    view.setImage(red);
    EXPECT_EQ(view.grab().toImage().pixelColor(20, 40), QColor(Qt::red));
}

} // namespace
