// The custom sport editor, opened as the operator opens it: the screen's
// Settings button, then the Custom Controls tab of the sport settings
// editor. The header's steppers, the two control editors with their
// palettes, undo on the document's undo manager, the inspector's fields and
// the rebuild of the panels when Settings closes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "CollectionViewController.h"
#include "CustomControlsDocument.h"
#include "CustomEditorViewController.h"
#include "CustomScoreCard.h"
#include "CustomSportViewController.h"
#include "CustomTeamViewController.h"
#include "NumberDisplayController.h"
#include "SportEditorViewController.h"
#include "SportScreenOnBundle.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSTimePicker.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerFormatControl.h"
#include "TSUndoManager.h"

namespace {

// The base class starts the custom sport's screen on a bundle, and the helpers here drive it
// through its own widgets. openEditor clicks Settings and selects the Custom Controls row, the
// tests then press steppers, menus, fields and keys, and closeEditor clicks the same button again,
// which rebuilds the team and game panels. Edits land in the document held by the screen, so a
// test can compare a widget with the document. settle() between two edits is what makes them
// separate undo steps.
class CustomEditorTest : public SportScreenOnBundle<CustomSportViewController, TSSportMode::CustomSport> {
protected:
    // Settings, then the Custom Controls row; the page shown.
    CustomEditorViewController* openEditor()
    {
        QWidget* view = screen->view();
        view->resize(1200, 800);
        // The same button opens and closes Settings, so openEditor must be called while Settings
        // is closed; a second call in a row would close it again.
        screen->editSettingsButton()->click();
        SportEditorViewController* editor = screen->editorController();
        if (!editor)
            return nullptr;
        const QList<SettingsEditorType> tabs = editor->tabs();
        const qsizetype row = tabs.indexOf(SettingsEditorType::Custom);
        // An ASSERT macro cannot be used in a function that returns a value. A wrong row is
        // therefore recorded here, and a missing page comes back as nullptr for the caller's
        // ASSERT_TRUE.
        EXPECT_EQ(row, 1) << "Custom Controls comes second";
        editor->selectRow(int(row));
        auto* page = dynamic_cast<CustomEditorViewController*>(editor->customEditorPage());
        if (page) {
            EXPECT_EQ(editor->currentPropertyView(), page->view());
        }
        return page;
    }
    void closeEditor() { screen->editSettingsButton()->click(); }
    std::shared_ptr<CustomControlsDocument> document() const { return screen->document(); }
    // A borrowed pointer: document() returns a temporary shared_ptr, so the manager may be used
    // only while the screen still holds the document.
    TSUndoManager* undo() const { return document()->undoManager(); }
    // The end of the operator's event: its undo group closes.
    static void settle() { TSTestSupport::processEventsFor(2); }
    // The first settle closes the undo group of an edit just made, so that undo takes back that
    // edit as a whole. The second lets the widgets catch up before the test reads them.
    void undoLast()
    {
        settle();
        undo()->undo();
        settle();
    }
    void redoLast()
    {
        settle();
        undo()->redo();
        settle();
    }
    static QStringList titles(const CustomControlDescriptionList& list)
    {
        QStringList out;
        for (const auto& control : list)
            out << control->title().value_or(QStringLiteral("<none>"));
        return out;
    }
    // Reads the rows as the list widget shows them, not the document. The two may differ on
    // purpose while a drag hovers.
    static QStringList rowTexts(CollectionViewController* editor)
    {
        QStringList out;
        for (int i = 0; i < editor->collectionView()->count(); ++i)
            out << editor->collectionView()->item(i)->text();
        return out;
    }
    // The palette entry of the add menu (the first item is the button's face).
    static QAction* paletteItem(CollectionViewController* editor, int index)
    {
        QMenu* menu = editor->pullDownMenuButton()->menu();
        // The menu is not opened here, so its items are filled in by hand before they are read.
        editor->menuNeedsUpdate(menu);
        const auto actions = menu->actions();
        // The face takes place 0, so palette entry 3 is action 4 and needs at least five actions.
        // An index past the end gives nullptr.
        return index + 1 < actions.size() ? actions[index + 1] : nullptr;
    }
    // Finds an inspector widget by type and object name. The result is null when nothing is
    // selected, since there is then no inspector, and also when the selected control's inspector
    // lacks that field. The tests look a field up again for each edit instead of keeping it over a
    // change of selection.
    template <typename Field>
    static Field* inspector(CollectionViewController* editor, const char* name)
    {
        return editor->inspectorViewContainer() ? editor->inspectorViewContainer()->findChild<Field*>(QString::fromLatin1(name))
                                                : nullptr;
    }
    // Selecting the old text first makes the typed text replace it, and Return commits the field.
    // The settle at the end gives each field its own undo step, which the counted undos in the
    // tests rely on.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
};

// Works through the header alone: the limits of both steppers, one undo step for each press, and a
// group size that outlives switching grouping off. The final rebuild uses whatever the undos have
// left in the document.
TEST_F(CustomEditorTest, TheHeaderSetsTeamsAndGroupingWithUndo)
{
    CustomEditorViewController* page = openEditor();
    ASSERT_TRUE(page);
    // The screen itself is the data source, and the header and both control editors share it, so
    // that all three edit one document.
    ASSERT_EQ(page->dataSource(), static_cast<CustomControlsDataSource*>(screen.get()));
    EXPECT_EQ(page->customTeamEditorController()->dataSource(), page->dataSource());
    EXPECT_EQ(page->customGameEditorController()->dataSource(), page->dataSource());
    EXPECT_EQ(page->teamsValue()->text(), QStringLiteral("2"));
    EXPECT_EQ(page->groupsValue()->text(), QStringLiteral("2"));
    // The number boxes take typed numbers (their own field is the value field).
    EXPECT_FALSE(page->teamsValue()->isReadOnly());
    EXPECT_FALSE(page->groupsValue()->isReadOnly());
    EXPECT_TRUE(page->teamStepper()->isAncestorOf(page->teamsValue()));
    EXPECT_FALSE(page->groupsCheckBox()->isChecked());
    EXPECT_EQ(page->groupsCheckBox()->text(), QStringLiteral("Display Teams within Groups"));
    // isVisibleTo asks whether the box would show if the header did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(page->groupsValue()->isVisibleTo(page->headerView()));
    EXPECT_TRUE(page->groupStepper()->isHidden());
    EXPECT_EQ(page->teamStepper()->minimum(), 1);
    EXPECT_EQ(page->teamStepper()->maximum(), 48);
    EXPECT_EQ(page->groupStepper()->minimum(), 2);
    EXPECT_EQ(page->groupStepper()->maximum(), 12);
    ASSERT_EQ(page->tabView()->count(), 2);
    EXPECT_EQ(page->tabView()->tabText(0), QStringLiteral("Team Controls"));
    EXPECT_EQ(page->tabView()->tabText(1), QStringLiteral("Game Controls"));

    // The steppers' ends hold; each step goes to the document and the field.
    struct Row {
        int steps;
        const char* shown;
    } rows[] = {{2, "4"}, {60, "48"}, {-100, "1"}};
    // Each row goes on from the one before: 2 + 2 is 4, 4 + 60 stops at the maximum of 48, and 48
    // - 100 stops at the minimum of 1.
    for (const Row& row : rows) {
        page->teamStepper()->stepBy(row.steps);
        settle();
        EXPECT_EQ(page->teamsValue()->text(), QString::fromLatin1(row.shown)) << row.steps;
        EXPECT_EQ(document()->numberOfTeams(), page->teamsValue()->text().toLongLong());
    }
    page->teamStepper()->setValue(4);
    settle();
    ASSERT_EQ(document()->numberOfTeams(), 4);
    // Two presses with a settle after each make two undo groups, 4 to 3 and 3 to 2, so one undo
    // must stop at 3 and not jump back to 4.
    page->teamStepper()->stepDown();
    settle();
    page->teamStepper()->stepDown();
    settle();
    EXPECT_EQ(document()->numberOfTeams(), 2);
    undoLast();
    EXPECT_EQ(document()->numberOfTeams(), 3) << "one step back";
    EXPECT_EQ(page->teamsValue()->text(), QStringLiteral("3"));

    // Grouping: the title changes, the group size shows and keeps its value.
    page->groupsCheckBox()->click();
    settle();
    EXPECT_TRUE(document()->isGrouped());
    EXPECT_EQ(page->groupsCheckBox()->text(), QStringLiteral("Display Teams within Groups of:"));
    EXPECT_TRUE(page->groupsValue()->isVisibleTo(page->headerView()));
    // Three steps up from the default group size of 2 give 5.
    page->groupStepper()->stepBy(3);
    settle();
    EXPECT_EQ(document()->groupedBy(), 5);
    EXPECT_EQ(page->groupsValue()->text(), QStringLiteral("5"));
    page->groupsCheckBox()->click();
    settle();
    EXPECT_FALSE(document()->isGrouped());
    EXPECT_EQ(document()->groupedBy(), 5);
    EXPECT_TRUE(page->groupStepper()->isHidden());
    // The newest step is the click that switched grouping off, so grouping comes back first. The
    // next undo takes the size from 5 to 2 and leaves grouping on.
    undoLast();
    EXPECT_TRUE(document()->isGrouped());
    EXPECT_TRUE(page->groupsCheckBox()->isChecked());
    EXPECT_FALSE(page->groupStepper()->isHidden());
    undoLast();
    EXPECT_EQ(document()->groupedBy(), 2);
    EXPECT_EQ(page->groupsValue()->text(), QStringLiteral("2"));

    // Closing Settings rebuilds the panels: three teams, grouped by 2.
    closeEditor();
    // Three is the team count left by the undo of the second step down; the grouping steps did not
    // touch it.
    EXPECT_EQ(screen->teamViewControllers().size(), 3);
    EXPECT_EQ(screen->customScoreCard()->teams().size(), 3);
}

// Follows one control from the palette through its inspector fields, a refused value, undo and
// redo, to the rebuilt panels and the saved file. The counter checks that each accepted edit is
// announced once and a refused one not at all.
TEST_F(CustomEditorTest, TheTeamEditorAddsControlsThatClosingBuildsIntoThePanels)
{
    CustomEditorViewController* page = openEditor();
    ASSERT_TRUE(page);
    CustomEditorTeamViewController* teams = page->customTeamEditorController();
    EXPECT_EQ(teams->menuImageSize(), QSize(128, 128));
    EXPECT_EQ(teams->itemSize(), QSize(140, 180));
    EXPECT_EQ(titles(teams->itemCollection()), (QStringList{"Single", "Multiple"}));
    EXPECT_EQ(teams->itemCollection()[1]->values(), QStringLiteral("1,2,3"));
    EXPECT_EQ(teams->itemCollection()[0]->orientation(), 1);
    ASSERT_TRUE(teams->teamNameField());
    EXPECT_EQ(teams->teamNameField()->text(), QStringLiteral("Team Name"));
    // The empty list says so instead of showing the row.
    EXPECT_FALSE(teams->dragInstructionsView()->isHidden());
    EXPECT_EQ(teams->dragInstructionsView()->text(), QStringLiteral("No controls have been added"));
    EXPECT_TRUE(teams->collectionView()->isHidden());
    EXPECT_FALSE(teams->inspectorViewContainer());

    // The observer writes to this counter by reference, so it is declared before the token and
    // outlives it.
    int announced = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("configurationDidChangeNotification"), nullptr, [&](const TSNotification&) { ++announced; });
    QAction* single = paletteItem(teams, 0);
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->text().isEmpty()) << "the palette names each control";
    EXPECT_EQ(single->text(), single->toolTip());
    EXPECT_FALSE(single->icon().isNull()) << "the palette shows a picture of the panel";
    single->trigger();
    settle();
    ASSERT_EQ(document()->teamControls().size(), 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(teams->dragInstructionsView()->isHidden());
    EXPECT_FALSE(teams->collectionView()->isHidden());
    // Compares pointers, not titles: the selection is the very object in the document, so the
    // inspector's fields change the document's control directly.
    EXPECT_EQ(teams->selectedCustomObject(), document()->teamControls()[0]) << "the new control is selected";
    auto* title = inspector<QLineEdit>(teams, "titleField");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Single"));
    EXPECT_EQ(inspector<QLineEdit>(teams, "incrementsField")->text(), QStringLiteral("1"));
    // No maximum yet: the Max field is empty and says so.
    EXPECT_TRUE(inspector<QLineEdit>(teams, "maxField")->text().isEmpty());
    EXPECT_EQ(inspector<QLineEdit>(teams, "maxField")->placeholderText(), QStringLiteral("No limit"));

    typeInto(title, QStringLiteral("Shots on Goal!"));
    // The key follows the title: letters become lower case, and the spaces and the exclamation
    // mark become underscores. "Shots on Goal!" gives "shots_on_goal_" with an underscore at the
    // end.
    EXPECT_EQ(document()->teamControls()[0]->key(), QStringLiteral("shots_on_goal_"));
    EXPECT_EQ(rowTexts(teams), (QStringList{"Shots on Goal!"}));
    typeInto(inspector<QLineEdit>(teams, "incrementsField"), QStringLiteral("1,2"));
    typeInto(inspector<QLineEdit>(teams, "initialField"), QStringLiteral("5"));
    typeInto(inspector<QLineEdit>(teams, "maxField"), QStringLiteral("99"));
    // This pointer stays good through the undos and redos below, because field edits change the
    // control in place and do not put a new object in the list.
    const auto shots = document()->teamControls()[0];
    EXPECT_EQ(shots->values(), QStringLiteral("1,2"));
    EXPECT_EQ(shots->initial(), 5);
    EXPECT_EQ(shots->max(), 99);
    // One for the added control and one each for title, increments, initial value and maximum make
    // five.
    EXPECT_EQ(announced, 5);
    // A Min above the Max is refused: the control keeps its Min and the field shows it again.
    typeInto(inspector<QLineEdit>(teams, "minField"), QStringLiteral("120"));
    settle();
    EXPECT_EQ(shots->min(), 0);
    EXPECT_EQ(inspector<QLineEdit>(teams, "minField")->text(), QStringLiteral("0"));
    EXPECT_EQ(announced, 5);
    // The reason is said beside the fields, not only in a tool tip.
    auto* status = inspector<QLabel>(teams, "rangeStatusLabel");
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), QStringLiteral("Min cannot be above Max (a Max of 0 or empty is no limit)."));
    // Undo takes the last field back; the title's undo restores the key too.
    undoLast();
    EXPECT_EQ(shots->max(), 0);
    undoLast();
    undoLast();
    undoLast();
    EXPECT_EQ(shots->title(), QStringLiteral("Single"));
    EXPECT_EQ(shots->key(), QStringLiteral("single"));
    // Three redos bring back title, increments and initial value in that order. The maximum is not
    // redone, so the control goes to the panels starting at 5 and without a limit.
    redoLast();
    EXPECT_EQ(shots->key(), QStringLiteral("shots_on_goal_"));
    redoLast();
    redoLast();
    EXPECT_EQ(shots->initial(), 5);

    // Settings closes: both team panels have the control, starting at 5.
    closeEditor();
    ASSERT_EQ(screen->teamViewControllers().size(), 2);
    for (CustomTeamViewController* panel : screen->teamViewControllers()) {
        ASSERT_EQ(panel->controls().size(), 1);
        auto* number = dynamic_cast<NumberDisplayController*>(panel->controls()[0]);
        ASSERT_TRUE(number);
        number->view();
        // The increments "1,2" give one button for each number.
        EXPECT_EQ(number->increaseButtons().size(), 2);
        EXPECT_EQ(number->integerValue(), 5);
    }
    screen->exitSport();
    // The count is 1 although two panels show the control: the file stores the description once,
    // not once for each team.
    EXPECT_EQ(TSTestSupport::readFile(file(QStringLiteral("Custom.sbcntrl"))).count("title=\"Shots on Goal!\""), 1)
        << "the document is saved in place";
}

// Covers changes to the list itself: adding from the palette, the Delete key, and a drag with its
// hover, drop and cancelled end. The order in the list widget and the order in the document are
// checked separately, because a hover may change only the first.
TEST_F(CustomEditorTest, AddDeleteAndMoveWithUndo)
{
    CustomEditorViewController* page = openEditor();
    ASSERT_TRUE(page);
    page->tabView()->setCurrentIndex(1);
    CustomEditorGameViewController* game = page->customGameEditorController();
    EXPECT_EQ(game->menuImageSize(), QSize(128, 64));
    EXPECT_EQ(game->itemSize(), QSize(200, 100));
    EXPECT_EQ(titles(game->itemCollection()), (QStringList{"Single", "Possession", "Clock", "Horn"}));
    const CustomControlType kinds[] = {CustomControlType::number, CustomControlType::possession, CustomControlType::clock,
                                       CustomControlType::horn};
    // Settling after each item gives four undo steps, so the undo after the loop removes the Horn
    // alone.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->itemCollection()[i]->controlType(), kinds[i]) << i;
        paletteItem(game, i)->trigger();
        settle();
    }
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Single", "Possession", "Clock", "Horn"}));
    // The palette's Single differs by list: orientation 0 for a game control, 1 for a team
    // control.
    EXPECT_EQ(document()->gameControls()[0]->orientation(), 0);
    EXPECT_EQ(document()->gameControls()[0]->initial(), 0);
    EXPECT_EQ(rowTexts(game), (QStringList{"Single", "Possession", "Clock", "Horn"}));
    EXPECT_EQ(game->selectedCustomObject(), document()->gameControls()[3]);
    undoLast();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Single", "Possession", "Clock"}));
    redoLast();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Single", "Possession", "Clock", "Horn"}));

    // Delete at index 2 selects index 1; at index 0 leaves nothing selected.
    game->selectIndex(2);
    game->collectionView()->setFocus();
    QTest::keyClick(game->collectionView(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Single", "Possession", "Horn"}));
    EXPECT_EQ(game->selectedCustomObject(), document()->gameControls()[1]);
    undoLast();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Single", "Possession", "Clock", "Horn"}));
    game->selectIndex(0);
    game->deleteSelection(page->tabView()); // from elsewhere: nothing
    EXPECT_EQ(document()->gameControls().size(), 4);
    QTest::keyClick(game->collectionView(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Possession", "Clock", "Horn"}));
    EXPECT_FALSE(game->selectedCustomObject());
    EXPECT_FALSE(game->inspectorViewContainer());

    // A drop of the first control on the last moves it to the end; undo back.
    screen->view()->show();
    settle();
    game->selectIndex(0);
    // Stands in for the start of a real drag: it tells the editor which row is being carried.
    game->setDraggingIndexes({0});
    const QRect last = game->collectionView()->visualItemRect(game->collectionView()->item(2));
    EXPECT_EQ(game->collectionView()->dropRow(last.center()), 2);
    // With three items the rows are 0 to 2, so 3 is the place after the last one.
    EXPECT_EQ(game->collectionView()->dropRow(QPoint(last.right() + 300, last.center().y())), 3) << "past the last: the end";
    // Hovering moves the dragged item on screen only; an ended drag puts it back.
    game->collectionView()->hoverAtPoint(last.center());
    EXPECT_EQ(rowTexts(game), (QStringList{"Clock", "Horn", "Possession"}));
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Possession", "Clock", "Horn"}));
    game->collectionView()->endDrag();
    EXPECT_EQ(rowTexts(game), (QStringList{"Possession", "Clock", "Horn"}));
    game->collectionView()->hoverAtPoint(last.center());
    EXPECT_TRUE(game->collectionView()->dropAtPoint(last.center()));
    // endDrag also follows an accepted drop, and there it must leave the new order alone instead
    // of putting the item back.
    game->collectionView()->endDrag();
    settle();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Clock", "Horn", "Possession"}));
    EXPECT_EQ(rowTexts(game), (QStringList{"Clock", "Horn", "Possession"}));
    undoLast();
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Possession", "Clock", "Horn"}));
    // A drop that is no drag of this row moves nothing.
    game->setDraggingIndexes({});
    // The return value is true even though nothing moves, so it does not tell whether the order
    // changed.
    EXPECT_TRUE(game->acceptDrop(0));
    EXPECT_EQ(titles(document()->gameControls()), (QStringList{"Possession", "Clock", "Horn"}));

    // A possession control's inspector has only its title.
    game->selectIndex(0);
    ASSERT_TRUE(game->inspectorViewContainer());
    EXPECT_EQ(game->inspectorViewContainer()->findChildren<QLineEdit*>().size(), 1);
    EXPECT_FALSE(inspector<QCheckBox>(game, "soundHornCheckBox"));
}

// Checks the fields a clock has beyond its title. Duration and horn go through undo, while the
// format is an object shared by clock, format control and time picker.
TEST_F(CustomEditorTest, AClocksInspectorEditsDurationFormatAndHorn)
{
    CustomEditorViewController* page = openEditor();
    ASSERT_TRUE(page);
    CustomEditorGameViewController* game = page->customGameEditorController();
    paletteItem(game, 2)->trigger();
    settle();
    // value(0) gives a null pointer for an empty list, so a control that was not added fails the
    // next assertion instead of reading past the end.
    const auto clock = document()->gameControls().value(0);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->fromTime(), 1200.0);
    ASSERT_TRUE(game->timePicker());
    EXPECT_EQ(game->timePicker()->time(), 1200.0);
    EXPECT_EQ(game->timePicker()->size(), QSize(120, 22));
    auto* horn = inspector<QCheckBox>(game, "soundHornCheckBox");
    ASSERT_TRUE(horn);
    EXPECT_EQ(horn->isChecked(), clock->initial() == 1);
    horn->click();
    settle();
    // A clock keeps its horn setting in the initial value, 1 for on and 0 for off. The test
    // compares with the box instead of a fixed number, so it holds for either default.
    EXPECT_EQ(clock->initial(), horn->isChecked() ? 1 : 0);
    horn->click();
    settle();
    EXPECT_EQ(clock->initial(), horn->isChecked() ? 1 : 0);
    undoLast();
    EXPECT_EQ(clock->initial(), horn->isChecked() ? 0 : 1);

    // Calls the picker's callback directly with the new time, in place of typing into the picker.
    game->timePickerDidChangeTime(game->timePicker(), 600.0);
    settle();
    EXPECT_EQ(clock->fromTime(), 600.0);
    undoLast();
    EXPECT_EQ(clock->fromTime(), 1200.0);

    auto* format = inspector<TSTimerFormatControl>(game, "formatControl");
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format(), clock->format()) << "the control edits the clock's own format";
    int announced = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("configurationDidChangeNotification"), nullptr, [&](const TSNotification&) { ++announced; });
    // The format is changed on the shared object itself, which announces nothing. The triggered
    // signal sent next by hand is what makes the editor announce the edit.
    clock->format()->setSecondFormat(TSTimeComponentStyle::twoDigits);
    emit format->triggered();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(game->timePicker()->timeFormat(), clock->format());
    EXPECT_TRUE(document()->isDocumentEdited());

    // Closed, the screen has a clock named after the control with the new duration.
    game->timePickerDidChangeTime(game->timePicker(), 90.0);
    settle();
    closeEditor();
    ASSERT_EQ(screen->gamesViewControllers().size(), 1);
    const auto timer = screen->timerForClockKey(QStringLiteral("clock"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->fromTime(), 90.0);
}

// Tests the list functions on their own, without a screen, and then an editor that has no data
// source.
TEST_F(CustomEditorTest, TheHooksInsertInOrderAndSkipIndexesBeyondTheList)
{
    auto make = [](const char* title) {
        auto control = std::make_shared<CustomControlDescription>();
        control->applyControlType(CustomControlType::number);
        control->setTitle(QString::fromLatin1(title));
        return control;
    };
    const CustomControlDescriptionList one{make("A")};
    // The indexes are places in the finished list and go in ascending order, each with its own
    // control. B at 0 gives B, A, and then C at 2 gives B, A, C. Taken in the order given, C would
    // come first, when the list has one entry and no place 2.
    EXPECT_EQ(titles(CustomControlsInserted(one, {make("C"), make("B")}, {2, 0})), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(titles(CustomControlsInserted(one, {make("B")}, {0, 1})), (QStringList{"A"})) << "lengths differ";
    EXPECT_EQ(titles(CustomControlsInserted(one, {make("Z")}, {5})), (QStringList{"A"}));
    // The indexes count in the original list: 0 and 2 remove A and C, and 7 is skipped. If they
    // counted after each removal, 2 would already be past the end.
    EXPECT_EQ(titles(CustomControlsRemoved({make("A"), make("B"), make("C")}, {0, 2, 7})), (QStringList{"B"}));

    // Without a screen every edit does nothing and the row stays empty.
    CustomEditorTeamViewController alone;
    // controls() is an optional, which is empty without a data source. That is a different answer
    // from a list with no controls in it.
    EXPECT_FALSE(alone.controls());
    alone.view();
    alone.addNewItem(alone.itemCollection()[0]);
    alone.removeItems(TSIndexSet(0));
    alone.updateTitle(QStringLiteral("x"));
    EXPECT_EQ(alone.collectionView()->count(), 0);
    EXPECT_FALSE(alone.selectedCustomObject());
}

} // namespace
