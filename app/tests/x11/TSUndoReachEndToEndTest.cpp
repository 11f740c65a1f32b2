// Every editor with an undo manager of its own, reached as the operator
// reaches it: a step made in the editor's view (its + or its Delete key, a
// clock's setting chosen or typed), then Ctrl+Z, Ctrl+Shift+Z, Edit > Undo and Edit > Redo with the view still
// focused, on a real X server with a window manager. After each the program
// and the stored file, and the view's control where it shows the value, hold
// what the step left or took back.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AdvertisementViewController.h"
#include "AuxClockSettingsViewController.h"
#include "ClockFormatterViewController.h"
#include "MacroEditorCollectionViewItem.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SettingsViewController.h"
#include "SportsMacroEditorController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCanvasViewController.h"
#include "TSDialogTestSupport.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSPaths.h"
#include "TSSettingsRows.h"
#include "TSSportsData.h"
#include "TSSportsMacroCollectionView.h"
#include "TSTestSupport.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "TSWalkSupport.h"
#include "TSXEvents.h"
#include "TSXMLDocument.h"
#include "TSZoneController.h"
#include "TSZoneData.h"
#include "TivWindow.h"

using namespace TSXEvents;
using TSTestSupport::waitUntil;

namespace {

// Worked out anew for each read from the current settings, with the tilde expanded, so the test
// looks in the folder the running program is set to use.
QString undoReachBundle()
{
    return TSPaths::expandTildeInPath(TSGeneralDataController::sharedController().generalSettings()->userDataPath());
}

// What the bundle's files hold now: the sport's advertisements and macros,
// and the zones; -1 when the file cannot be read.
qsizetype storedSportCount(const char* list)
{
    // Loaded from disk on each call and never kept, so a caller that polls sees the program's
    // write as soon as it is there.
    const TSXMLDocument document =
        TSXMLDocument::initWithContentsOfFile(undoReachBundle() + QStringLiteral("/BasketballData.xml"));
    // An unreadable file gives a null document, and the parser is then not called. The resulting
    // -1 equals no real count, so a poll simply goes on until the file can be read.
    const auto data = document.isNull() ? nullptr : TSSportsData::initWithTSXMLNode(document.rootElement());
    if (!data)
        return -1;
    // "ads" picks the advertisements; whatever else is passed picks the macros.
    return qstrcmp(list, "ads") == 0 ? data->advertisements().size() : data->macros().size();
}

// A setting of the sport's clock of this uuid in the stored timers file:
// its mode or its duration in seconds; -1 when the file or the clock cannot
// be read.
qsizetype storedClockSetting(const QString& uuid, bool mode)
{
    const auto document = TSTimerDocument::initWithContentsOfFile(
        TSTimerDocument::timersFilePath(undoReachBundle(), QStringLiteral("Basketball")), TSTimerDocumentType);
    if (!document)
        return -1;
    // The clock is found by its uuid, not its place in the list. The mode comes back as its enum
    // number and the duration rounded, so a stored 20.9999 reads as 21 and compares equal to the
    // program's value.
    for (const auto& timer : document->timers())
        if (timer->uuid() == uuid)
            return mode ? qsizetype(timer->mode()) : qsizetype(std::lround(timer->fromTime()));
    return -1;
}

// The seconds a duration field shows ("0:24", "1:00"); -1 when it shows none.
qsizetype shownSeconds(const QLineEdit* field)
{
    // A null field is never read, and an empty text gives -1 whatever the conversion made of it.
    // "0:21" gives 21, the same unit as the clock's fromTime.
    const double seconds = field ? TSTimer::secondsFromTimeString(field->text()) : -1;
    return field && !field->text().isEmpty() ? qsizetype(std::lround(seconds)) : -1;
}

qsizetype storedZoneCount()
{
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(undoReachBundle() + QStringLiteral("/ZoneData.xml"));
    const auto data = document.isNull() ? nullptr : TSZoneData::initWithTSXMLNode(document.rootElement());
    // Compared with the shared zone controller's count; -1 stands for a file that is absent or
    // cannot be parsed.
    return data ? data->zones().size() : -1;
}

// One editor's step: its Settings page, the step by the operator's clicks
// and keys, and the count the step changes in the program and in the file.
struct UndoRow {
    const char* name;
    // The row of the Settings list to click, so it must match the list's own text.
    const char* page;
    // Makes the change with real clicks and keys. False ends the test, and the string says why
    // when the failure was not a plain click.
    std::function<bool(SportEditorViewController*, std::string*)> step;
    // The value in the running program. For the clock rows it is not a number of things but a
    // mode's enum number or a duration in seconds.
    std::function<qsizetype(SportViewController*)> count;
    // The same value read from the file. It must use the unit of count, because expectCount
    // compares both with one wanted number.
    std::function<qsizetype()> stored;
    // The view the focus must be in for the keys and the menu.
    std::function<QWidget*(SportEditorViewController*)> view;
    // What the view's control shows of the count, when it shows one.
    std::function<qsizetype(SportEditorViewController*)> shown;
    // The step is the first in its manager: once it is undone, Edit > Undo
    // is greyed (what the program did by itself is not undone).
    bool firstStep;
};

} // namespace

// Fixture that keeps the program, its screen and the Settings editor across the rows. undoAndRedo
// walks one step back and forth, and calls expectCount after each move to compare the program, the
// file and the control.
class TSUndoReachEndToEnd : public TSWalkTest {
protected:
    void SetUp() override
    {
        // Skipping here leaves SetUp before the base class is prepared, and gtest then does not
        // run the test body.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        TSWalkTest::SetUp();
        // The first visits' hints are not what this test looks at.
        for (const char* key : {"FirstTimeAdVisit", "FirstTimeMacroVisit", "FirstTimeZoneVisit"})
            TSUserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(key));
        // The advertisement row chooses this folder in its file dialog, so it has to exist.
        ASSERT_TRUE(media.isValid());
    }

    // Edit > Undo or Edit > Redo from the main menu bar, with two clicks.
    bool clickEdit(const QString& name, std::string* why)
    {
        // The action's key goes into the text as it is, so a greyed Undo is reported as "Edit >
        // undo is greyed", which undoAndRedo compares word for word.
        return TSXEvents::clickMenuBarItem(delegate->window()->menuBar(), delegate->action(name),
                                           "Edit > " + name.toStdString(), why);
    }

    // Soft checks, so one call can report the program, the file and the view together. The
    // messages read the value again after the wait has run out.
    void expectCount(const UndoRow& row, qsizetype wanted, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(waitUntil([&] { return row.count(screen) == wanted; }, 3000))
            << "in the program: " << row.count(screen) << ", wanted " << wanted;
        // The file gets eight seconds against three for the program, since the change has to be
        // saved before it can be read back.
        EXPECT_TRUE(waitUntil([&] { return row.stored() == wanted; }, 8000))
            << "in the file: " << row.stored() << ", wanted " << wanted;
        // An empty std::function is false, so rows whose control shows no value skip this part.
        if (row.shown) {
            EXPECT_TRUE(waitUntil([&] { return row.shown(editor) == wanted; }, 3000))
                << "in the view: " << row.shown(editor) << ", wanted " << wanted;
        }
    }

    // With before 2 and after 3 the wanted values run 3, then 2 and 3 by the keys, then 2 and 3 by
    // the menu. It ends redone, so a + leaves its entry for the Delete row that follows.
    void undoAndRedo(const UndoRow& row, qsizetype before, qsizetype after)
    {
        // With equal values the checks below would pass even if Undo and Redo did nothing.
        ASSERT_NE(before, after) << "the step changed nothing";
        expectCount(row, after, "the step");
        QWidget* view = row.view(editor);
        // The keys go to the focused widget and the menu to the focused view's manager, so a focus
        // elsewhere would test another editor's undo.
        ASSERT_TRUE(waitUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 3000))
            << "the focus is in the editor's view";
        settle(100); // the step's undo group closes with its event
        ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
        expectCount(row, before, "Ctrl+Z");
        if (row.firstStep) {
            std::string why;
            // The click is expected to fail, and the text is compared too, so that a menu that did
            // not open is not mistaken for a greyed item.
            EXPECT_FALSE(clickEdit(QStringLiteral("undo"), &why)) << "Edit > Undo had more to take back";
            EXPECT_EQ(why, "Edit > undo is greyed");
            EXPECT_TRUE(waitUntil([&] { return !QApplication::activePopupWidget(); }, 3000)) << "the Edit menu closed";
            // The menu bar keeps the keys after the menu's Escape (it closes
            // the menu and leaves the bar in one event); a second one leaves it.
            if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
                key(QStringLiteral("Escape"));
            ASSERT_TRUE(waitUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 3000))
                << "the focus is back in the editor's view";
            // Read at once, after the refused Undo: the value must still be what it was before the
            // step, with nothing older taken back.
            EXPECT_EQ(row.count(screen), before) << "the program's own set-up was undone";
        }
        // Works only while the undone step is still on the redo side, so nothing between Ctrl+Z
        // and this key may make a new step.
        ASSERT_TRUE(key(QStringLiteral("ctrl+shift+z")));
        expectCount(row, after, "Ctrl+Shift+Z");
        std::string why;
        // The same way back and forth again, now by the menu, since keys that work do not prove
        // that the menu's items reach this manager.
        ASSERT_TRUE(clickEdit(QStringLiteral("undo"), &why)) << why;
        expectCount(row, before, "Edit > Undo");
        ASSERT_TRUE(clickEdit(QStringLiteral("redo"), &why)) << why;
        expectCount(row, after, "Edit > Redo");
        EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << "the focus stayed in the editor's view";
    }

    QTemporaryDir media;
    // Declared after the folder and so destroyed before it; screen and editor point into this
    // program and are not owned.
    std::unique_ptr<TSAppDelegate> delegate;
    SportViewController* screen = nullptr;
    // Null until the first row opens Settings, then kept from row to row while its list is
    // visible.
    SportEditorViewController* editor = nullptr;
};

TEST_F(TSUndoReachEndToEnd, EveryEditorsUndoIsReachedFromItsView)
{
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    screen = delegate->sportViewController();
    delegate->window()->resize(1600, 1000);
    delegate->window()->move(0, 0);
    ASSERT_TRUE(activate(delegate->window(), delegate->window()->menuBar()));
    // The advertisement row captures this by reference, so it has to live as long as the table.
    const QString folder = media.path();

    auto ads = [](SportViewController* s) { return s->sportsData()->advertisements().size(); };
    auto macros = [](SportViewController* s) { return s->sportsData()->macros().size(); };
    // The zones belong to the shared controller and not to a sport's data, so the screen passed in
    // is not used.
    auto zones = [](SportViewController*) { return TSZoneController::sharedController().zones().size(); };
    // The views are looked up when a row asks for them, as there is no Settings editor yet when
    // the table is built.
    auto adView = [](SportEditorViewController* e) { return e->advertisementEditorController()->view(); };
    auto macroView = [](SportEditorViewController* e) { return e->macroEditorController()->view(); };
    auto zoneView = [](SportEditorViewController* e) { return e->zoneEditorController()->view(); };

    // The + rows stand before their Delete rows on purpose of order: each ends redone, so the list
    // or grid has an entry for Delete to remove.
    const UndoRow rows[] = {
        {"the ad editor's +", "Advertisements",
         [&](SportEditorViewController* e, std::string* why) {
             // This click opens a folder chooser, and the advertisement is added only after a
             // folder has been chosen there.
             if (!click(e->advertisementEditorController()->addButton()))
                 return false;
             QFileDialog* chooser = TSDialogTestSupport::visibleFileDialog();
             if (!chooser || !TSDialogTestSupport::chooseInFileDialog(chooser, folder)) {
                 *why = "the folder chooser";
                 return false;
             }
             return true;
         },
         ads, [] { return storedSportCount("ads"); }, adView, {}, false},
        {"the ad editor's Delete", "Advertisements",
         [](SportEditorViewController* e, std::string* why) {
             QTableWidget* list = e->advertisementEditorController()->adTableView();
             // Row 0 must exist and have its cell widget before the click position is taken from
             // it.
             if (!waitUntil([&] { return list->isVisible() && list->rowCount() > 0 && list->cellWidget(0, 0); }, 3000)) {
                 *why = "no entry in the list";
                 return false;
             }
             // The left end of the row, beside its folder's name.
             const QRect first = list->visualRect(list->model()->index(0, 0));
             // With a row from x 0 and y 0 that is 41 high, this clicks at 3, 20, just inside its
             // left edge, so that the list gets the click and not the widget lying in the cell.
             if (!click(list->viewport(), QPoint(first.left() + 3, first.center().y())))
                 return false;
             // Delete goes to the focused widget and acts on the selected row, so both are awaited
             // before the key is sent.
             if (!waitUntil([&] { return list->hasFocus() && list->selectionModel()->isRowSelected(0, QModelIndex()); }, 3000)) {
                 *why = "the click did not select the entry";
                 return false;
             }
             return key(QStringLiteral("Delete"));
         },
         ads, [] { return storedSportCount("ads"); }, adView, {}, false},
        {"the macro editor's +", "Macros",
         [](SportEditorViewController* e, std::string*) { return click(e->macroEditorController()->addButton()); },
         macros, [] { return storedSportCount("macros"); }, macroView, {}, false},
        {"the macro editor's Delete", "Macros",
         [](SportEditorViewController* e, std::string* why) {
             TSSportsMacroCollectionView* grid = e->macroEditorController()->collectionView();
             MacroEditorCollectionViewItem* item = nullptr;
             // The wait stores the item as it polls, and tests it for null before asking whether
             // it is visible, since the grid may not have made it yet.
             if (!waitUntil([&] { return (item = grid->itemAtIndex(0)) && item->isVisible(); }, 3000)) {
                 *why = "no macro in the grid";
                 return false;
             }
             if (!click(item->imageView()))
                 return false;
             // Index 0 must be in the selection and the grid in focus, or Delete would have no
             // macro to remove.
             if (!waitUntil([&] { return grid->hasFocus() && grid->selectionIndexes().contains(0); }, 3000)) {
                 *why = "the click did not select the macro";
                 return false;
             }
             return key(QStringLiteral("Delete"));
         },
         macros, [] { return storedSportCount("macros"); }, macroView, {}, false},
        {"the zone editor's +", "Zones",
         [](SportEditorViewController* e, std::string*) { return click(e->zoneEditorController()->addButton()); }, zones,
         storedZoneCount, zoneView, {}, false},
        {"the zone editor's Delete", "Zones",
         [](SportEditorViewController* e, std::string* why) {
             QTableView* list = e->zoneEditorController()->zoneTableView();
             if (!waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }, 3000)) {
                 *why = "no zone in the list";
                 return false;
             }
             if (!click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()))
                 return false;
             // A selection is enough here, whichever row it is, because the row compares the
             // number of zones and not which one went.
             if (!waitUntil([&] { return list->hasFocus() && list->selectionModel()->hasSelection(); }, 3000)) {
                 *why = "the click did not select the zone";
                 return false;
             }
             return key(QStringLiteral("Delete"));
         },
         zones, storedZoneCount, zoneView, {}, false},
        // The clocks' settings go to the sport's timers document. The game
        // clock runs meanwhile: taking a setting back does not stop it.
        {"the game clock's mode", "Settings",
         [&](SportEditorViewController* e, std::string* why) {
             // Started before the mode is changed, so that the Undo and Redo of this row and the
             // clock rows after it happen while it runs. The end of the test checks that it still
             // does.
             screen->gameClock()->start();
             QComboBox* options = e->settingsEditorController()->clockFormatterViewController()->options();
             // The entry is found by its data, so its place in the pop-up may change. findData
             // gives -1 when there is none, and the step then fails before the click.
             const int elapsed = options->findData(int(TSTimerMode::elapsed));
             // Choosing the mode that is already set would change nothing, so that case fails here
             // and not in the wait for a new value.
             if (elapsed < 0 || options->currentIndex() == elapsed || !click(options))
                 return false;
             QAbstractItemView* list = options->view();
             if (!waitUntil([&] { return list->isVisible(); }, 3000)) {
                 *why = "the mode pop-up did not open";
                 return false;
             }
             settle(100);
             // The position of a combo box entry is also its row in the pop-up's model, so elapsed
             // can be used for both.
             return click(list->viewport(), list->visualRect(list->model()->index(elapsed, 0)).center());
         },
         [](SportViewController* sc) { return qsizetype(sc->gameClock()->mode()); },
         [&] { return storedClockSetting(screen->gameClock()->uuid(), true); },
         [](SportEditorViewController* e) { return e->settingsEditorController()->clockFormatterViewController()->view(); },
         [](SportEditorViewController* e) {
             QComboBox* options = e->settingsEditorController()->clockFormatterViewController()->options();
             // The enum number behind the chosen entry, the same form in which count and stored
             // give the mode.
             return qsizetype(options->currentData().toInt());
         },
         true},
        {"the shot clock's duration", "Settings",
         [](SportEditorViewController* e, std::string* why) {
             AuxClockSettingsViewController* aux = e->settingsEditorController()->auxClockSettingsViewController();
             // Clicked only when it is off, because a click on a checked box would switch the
             // clock off.
             if (!aux->enabledCheckbox()->isChecked() && !click(aux->enabledCheckbox()))
                 return false;
             QLineEdit* field = aux->auxClockDuration();
             if (!waitUntil([&] { return field->isVisible(); }, 3000)) {
                 *why = "no duration field";
                 return false;
             }
             if (!click(field) || !waitUntil([&] { return field->hasFocus(); }, 3000)) {
                 *why = "the duration field did not take the focus";
                 return false;
             }
             // Ctrl+A makes the typing replace the old text and Return enters it. 0:21 becomes 21
             // seconds in count, file and field; it has to differ from the duration set before, or
             // the loop sees no change.
             return key(QStringLiteral("ctrl+a")) && type(QStringLiteral("0:21")) && key(QStringLiteral("Return"));
         },
         [](SportViewController* sc) { return qsizetype(std::lround(sc->auxClock()->fromTime())); },
         [&] { return storedClockSetting(screen->auxClock()->uuid(), false); },
         [](SportEditorViewController* e) { return e->settingsEditorController()->auxClockSettingsViewController()->view(); },
         [](SportEditorViewController* e) {
             return shownSeconds(e->settingsEditorController()->auxClockSettingsViewController()->auxClockDuration());
         },
         false},
        {"the time-out duration", "Settings",
         [](SportEditorViewController* e, std::string* why) {
             QLineEdit* field = e->settingsEditorController()->timeOutDuration();
             if (!click(field) || !waitUntil([&] { return field->hasFocus(); }, 3000)) {
                 *why = "the time-out field did not take the focus";
                 return false;
             }
             // 0:45 is expected as 45 in all three places. The && stops at the first input that
             // could not be sent, so Return never enters a half-typed time.
             return key(QStringLiteral("ctrl+a")) && type(QStringLiteral("0:45")) && key(QStringLiteral("Return"));
         },
         [](SportViewController* sc) { return qsizetype(std::lround(sc->timeOutClock()->fromTime())); },
         [&] { return storedClockSetting(screen->timeOutClock()->uuid(), false); },
         [](SportEditorViewController* e) { return e->settingsEditorController()->timeOutSettingsView(); },
         [](SportEditorViewController* e) { return shownSeconds(e->settingsEditorController()->timeOutDuration()); },
         false},
    };

    for (const UndoRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Settings is opened only when it is not on screen. Otherwise the list is still there and
        // a click on the page's row is enough.
        if (!editor || !editor->sourceTableView()->isVisible())
            editor = openSettingsRow(screen, QString::fromLatin1(row.page));
        else
            ASSERT_TRUE(clickSettingsRow(editor, QString::fromLatin1(row.page)));
        ASSERT_TRUE(editor);
        QWidget* view = row.view(editor);
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }, 3000)) << "the page shows";
        settle(200);
        // Read after the page has settled and right before the step, so the difference found later
        // comes from the step alone.
        const qsizetype before = row.count(screen);
        std::string why;
        ASSERT_TRUE(row.step(editor, &why)) << why;
        // The program may take a moment to apply the input. The new value is read for undoAndRedo
        // only after this wait, or before and after could be the same.
        ASSERT_TRUE(waitUntil([&] { return row.count(screen) != before; }, 5000)) << "the step was made";
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(row, before, row.count(screen)));
    }
    // The clock was started by the mode row, and several settings have been undone and redone
    // since then; a clock stopped by one of them shows here.
    EXPECT_TRUE(screen->gameClock()->isRunning()) << "the game clock ran on through the settings' Undo and Redo";
    // Stopped before the program ends, so the shutdown does not begin with a running clock.
    screen->gameClock()->stop();
    delegate->applicationWillTerminate();
}
