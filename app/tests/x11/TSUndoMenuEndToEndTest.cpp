// Edit > Undo and Edit > Redo say what they take back and make again, as a
// desktop's Edit menu does: "Undo <step>" and "Redo <step>", the step's name
// being the action name its setter gives (the bare word where none is
// given). Steps made in the slide editor, the media bin, the players module
// and the Settings rows, each with its own undo manager, on a real X server
// with a window manager; the menu is opened by a click after each step and
// its items' text read while it shows.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include "ButtonViewController.h"
#include "DataPromptViewController.h"
#include "InspectorTabViewController.h"
#include "PlayerInspectorViewController.h"
#include "TeamTabViewController.h"
#include "OverlayWindowController.h"
#include "PlayerViewController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SportsMacroEditorController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCanvasViewController.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSGraphicView.h"
#include "TSLocalizedString.h"
#include "TSMediaBinLayoutView.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSSettingsRows.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TSXEvents.h"
#include "TSZoneController.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"

namespace {

using namespace TSXEvents;
using TSLocalized::L;
using TSTestSupport::waitUntil;

// One step of the table: the view it is made in, brought up as the operator
// does; the step by clicks and keys; the name the menu then gives it (empty:
// the Part names none, and the menu reads the bare word).
struct MenuRow {
    // Goes only into the failure trace, so a failed check tells which row it belongs to.
    const char* name;
    // Runs first and returns the widget that has to contain the keyboard focus later, not just
    // something to look at. A null return ends the test with the reason left in the string.
    std::function<QWidget*(std::string*)> open;
    // Runs once the view is up. False ends the test; the string may still be empty then, since a
    // plain failed click writes no reason.
    std::function<bool(std::string*)> step;
    // Compared through titled, so it must be the very text the menu shows after the word and a
    // space.
    QString stepName;
};

// titled("Undo", "Nudge") gives "Undo Nudge", while titled("Undo", "") gives "Undo" with no space
// at its end, which matters because the texts are compared for equality.
QString titled(const char* word, const QString& step) { return step.isEmpty() ? QString::fromLatin1(word) : QString::fromLatin1(word) + QLatin1Char(' ') + step; }

// Fixture for one running program: editTitles reads the menu, clickEdit uses it, and expectTitles
// alternates the two around a step. The delegate is made in the test body, so none of these
// helpers may be called from SetUp.
class TSUndoMenuEndToEnd : public TSWalkTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once: the base class's set-up is not run, and gtest
        // leaves out the test body that would need it.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        TSWalkTest::SetUp();
        // Stored before the test body makes its first TSAppDelegate, so both launches of the
        // program start with these flags set.
        for (const char* key : {"FirstTimeAdVisit", "FirstTimeMacroVisit", "FirstTimeZoneVisit"})
            TSUserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(key));
        TSUserDefaults::standardUserDefaults().setInteger(10, QStringLiteral("TivMediaBinColumns"));
        // The pictures are saved in this folder; without it the image saves in preparePictures
        // would have nowhere to go.
        ASSERT_TRUE(media.isValid());
    }

    // The Edit menu opened by a click on its title; the texts of Undo and
    // Redo while it shows; then closed with Escape.
    std::pair<QString, QString> editTitles(std::string* why)
    {
        QMenuBar* bar = delegate->window()->menuBar();
        QAction* undo = delegate->action(QStringLiteral("undo"));
        QAction* redo = delegate->action(QStringLiteral("redo"));
        QAction* edit = nullptr;
        // The menu is found by what it holds, the undo action, so its title's wording does not
        // matter. If no top menu holds that action, edit stays null and the condition below
        // reports it without a click.
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->actions().contains(undo))
                edit = top;
        if (!edit || !click(bar, bar->actionGeometry(edit).center())) {
            *why = "the Edit menu's title was not clicked";
            return {};
        }
        // A click only asks for the menu. The texts count as read from an open menu only once it
        // is visible, so a menu that stays shut is an error here and not an empty title.
        if (!waitUntil([&] { return edit->menu()->isVisible(); }, 3000)) {
            *why = "the Edit menu did not open";
            return {};
        }
        settle(50);
        // Copies of the two texts, taken before Escape closes the menu, so that a later change of
        // the actions' text cannot alter what the caller compares.
        const std::pair<QString, QString> titles{undo->text(), redo->text()};
        key(QStringLiteral("Escape"));
        // The pop-up has to be gone before the focus is looked at below, or the answer would be
        // that of a menu still closing.
        waitUntil([&] { return !QApplication::activePopupWidget(); }, 3000);
        // The menu bar keeps the keys after the menu's Escape; a second one leaves it.
        if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            key(QStringLiteral("Escape"));
        return titles;
    }

    // The name is the action's key in the delegate, such as "undo" or "delete", and it also goes
    // into the failure text, so "delete" is reported as "Edit > delete".
    bool clickEdit(const char* name, std::string* why)
    {
        const QString item = QString::fromLatin1(name);
        return TSXEvents::clickMenuBarItem(delegate->window()->menuBar(), delegate->action(item),
                                           "Edit > " + item.toStdString(), why);
    }

    // After the row's step: the menu names it; Edit > Undo takes it back
    // and Redo names it; Edit > Redo makes it again and Undo names it.
    void expectTitles(const MenuRow& row, QWidget* view)
    {
        // For a step without a name these are the bare "Undo" and "Redo", so such a row proves
        // that the menu adds nothing to the word.
        const QString undone = titled("Undo", row.stepName), redone = titled("Redo", row.stepName);
        // The menu acts on the undo manager of the view in focus, so the focus comes first.
        // isAncestorOf also accepts the view itself, and it gives false while no widget has the
        // focus, which keeps the wait going.
        ASSERT_TRUE(waitUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 3000))
            << "the focus is in the step's view";
        settle(150); // the step's undo group closes with its event
        std::string why;
        // why is shared by the calls below and stays empty as long as they succeed, so comparing
        // it with "" tells a menu that could not be read from one that reads wrongly.
        std::pair<QString, QString> titles = editTitles(&why);
        ASSERT_EQ(why, "");
        EXPECT_EQ(titles.first, undone) << "after the step";
        ASSERT_TRUE(delegate->action(QStringLiteral("undo"))->isEnabled());
        // Reading the titles opened and closed the menu, which moves the focus. It must be back in
        // the view before the next menu click, or Undo could reach another manager.
        ASSERT_TRUE(waitUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 3000));
        ASSERT_TRUE(clickEdit("undo", &why)) << why;
        settle(150);
        titles = editTitles(&why);
        ASSERT_EQ(why, "");
        // Only Redo is compared here. Undo may now name an earlier step of the same manager, as
        // when the slide editor's rows follow one another.
        EXPECT_EQ(titles.second, redone) << "after Edit > Undo";
        ASSERT_TRUE(waitUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 3000));
        ASSERT_TRUE(clickEdit("redo", &why)) << why;
        settle(150);
        titles = editTitles(&why);
        ASSERT_EQ(why, "");
        EXPECT_EQ(titles.first, undone) << "after Edit > Redo";
        // The step was the last one undone, so making it again empties the redo side: the item
        // falls back to the bare word and is greyed, even where the step has a name.
        EXPECT_EQ(titles.second, QStringLiteral("Redo")) << "nothing is left to redo";
        EXPECT_FALSE(delegate->action(QStringLiteral("redo"))->isEnabled());
    }

    // A first start makes the bundle and a zone over the output; the media
    // file then holds one playlist "Colours" of three pictures.
    void preparePictures()
    {
        {
            // This delegate lives only inside the braces. It must be gone before the media file is
            // written below, so that it cannot write its own state over the test's playlist.
            TSAppDelegate first(&dialogs);
            ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(first));
            // Copied while the first program runs, because the path is needed after that program's
            // delegate has been destroyed.
            mediaPath = first.mediaBinController()->dataPath();
            auto& zones = TSZoneController::sharedController();
            auto whole = zones.zoneWithRect(QRectF());
            whole->setDisplayName(QStringLiteral("Output"));
            // Index 0 makes this the zone that zones().first() returns further down, when the
            // playlist gets its target.
            zones.insertZones({whole}, TSIndexSet(0));
            first.applicationWillTerminate();
        }
        auto document = TSPlaylistDocument::makeDocument();
        // The library takes place 0 under the root and the playlist place 1. The media bin row
        // counts on that order when it clicks the second row of the outline.
        document->rootNode()->insertChild(TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("Media")), 0);
        TSPlaylistNode::ChildList cues;
        for (auto [name, colour] : {std::pair{"red", QColor(Qt::red)}, {"green", QColor(Qt::green)}, {"blue", QColor(Qt::blue)}}) {
            QImage image(64, 36, QImage::Format_ARGB32);
            image.fill(colour);
            const QString picture = media.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
            ASSERT_TRUE(image.save(picture));
            // The cues keep the order of the loop: red is item 0, green 1 and blue 2. The media
            // bin row later selects and deletes item 2, the blue one.
            cues.append(TSMediaCue::initWithFilePath(picture));
        }
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), cues);
        playlist->setTargetZoneUUID(TSZoneController::sharedController().zones().first()->UUID());
        document->rootNode()->insertChild(playlist, 1);
        TSError error;
        // Saved between the two launches: the first program has ended, and the second finds the
        // file in place when it starts.
        ASSERT_TRUE(document->saveToURL(mediaPath, TSPlaylistDocumentType, &error)) << error.localizedDescription().toStdString();
    }

    // Declared before the delegate and therefore destroyed after it, so the picture files outlast
    // the program that shows them.
    QTemporaryDir media;
    QString mediaPath;
    std::unique_ptr<TSAppDelegate> delegate;
    // Taken from the delegate after the launch and not owned here; it is of no use once the
    // delegate is gone.
    SportViewController* screen = nullptr;
};

TEST_F(TSUndoMenuEndToEnd, UndoAndRedoAreTitledByTheirStep)
{
    // A fatal failure inside a helper only leaves that helper. The macro passes it on and stops
    // the test before a launch without the prepared media file.
    ASSERT_NO_FATAL_FAILURE(preparePictures());
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    screen = delegate->sportViewController();
    TivWindow* main = delegate->window();
    main->resize(1600, 1000);
    main->move(0, 0);
    ASSERT_TRUE(activate(main, main->menuBar()));

    // Null until the first slide editor row opens the editor. The lambdas hold it by reference, so
    // the later rows see the value that openEditor stored.
    TSEditorController* editor = nullptr;
    std::shared_ptr<TSDisplaySlide> slide;
    auto canvas = [&] { return editor ? editor->canvasView() : nullptr; };
    // Window > Overlay, then its Edit button: the slide editor.
    auto openEditor = [&](std::string* why) -> QWidget* {
        // The second and third editor rows return here with the same slide, so the shape added by
        // the first row is still there for them to move and delete.
        if (editor && editor->editingSlide())
            return canvas();
        delegate->action(QStringLiteral("openLiveData"))->trigger();
        if (!waitUntil([&] { return delegate->overlayWindowController() != nullptr; }, 5000)) {
            *why = "no overlay";
            return nullptr;
        }
        auto* edit = delegate->overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit) {
            *why = "the overlay has no Edit";
            return nullptr;
        }
        edit->click();
        // The wait fills both variables as it polls. The && keeps editingSlide from being called
        // while there is no editor, and the wait ends only when a slide is being edited too.
        if (!waitUntil([&] { return (editor = delegate->editorController()) && (slide = editor->editingSlide()); }, 5000)) {
            *why = "the editor did not open";
            return nullptr;
        }
        waitUntilPlaced(canvas());
        return canvas();
    };
    auto editorKey = [&](const char* keys) {
        // keys is captured by value because editorKey has returned by the time the row runs its
        // step; the canvas is looked up through the reference at that moment.
        return [&, keys](std::string* why) {
            // A nudge or a Delete needs a selected element, and the key goes to whatever has the
            // focus, so both are checked before it is sent.
            if (!canvas()->hasFocus() || canvas()->selectedGraphics().isEmpty()) {
                *why = "the canvas has no selection in focus";
                return false;
            }
            return key(QString::fromLatin1(keys));
        };
    };
    // Settings, then a row of its list.
    SportEditorViewController* settings = nullptr;
    auto openRow = [&](const char* row, std::function<QWidget*(SportEditorViewController*)> view) {
        // row and view are copied since they are parameters of openRow, which ends long before the
        // table's loop calls this function.
        return [&, row, view](std::string* why) -> QWidget* {
            if (delegate->mainViewType() != 0)
                delegate->action(QStringLiteral("toggleEditor"))->trigger();
            // The first use opens Settings. Later uses only click another row while the list is
            // still visible, and a click that fails sets settings to null so that the check below
            // reports it.
            if (!settings || !settings->sourceTableView()->isVisible())
                settings = openSettingsRow(screen, QString::fromLatin1(row));
            else if (!clickSettingsRow(settings, QString::fromLatin1(row)))
                settings = nullptr;
            if (!settings) {
                *why = "the Settings row was not reached";
                return nullptr;
            }
            QWidget* shown = view(settings);
            waitUntil([&] { return shown->isVisible(); }, 3000);
            settle(200);
            return shown;
        };
    };

    // The order matters, as the rows share one program: the shape tool leaves a shape selected,
    // the arrow key moves it and Delete removes it. Each step ends redone, so the next row starts
    // from its result.
    const MenuRow rows[] = {
        {"the zone editor's +",
         openRow("Zones", [](SportEditorViewController* e) { return e->zoneEditorController()->view(); }),
         [&](std::string*) { return click(settings->zoneEditorController()->addButton()); }, L("TS_ADD_ZONE")},
        {"the macro editor's +",
         openRow("Macros", [](SportEditorViewController* e) { return e->macroEditorController()->view(); }),
         [&](std::string*) { return click(settings->macroEditorController()->addButton()); }, QString()},
        {"the editor's shape tool", openEditor,
         [&](std::string* why) {
             // Counted before the click, so the wait can ask for exactly one more: with no element
             // before, it ends at 1.
             const qsizetype before = slide->displayElements().size();
             QAbstractButton* tool = editor->toolButton(TSEditorController::ShapeTool);
             // Laid out where the window shows it.
             waitUntil([&] { return tool->isVisible() && placed(tool); }, 3000);
             settle(300);
             if (!click(tool)
                 || !waitUntil([&] { return slide->displayElements().size() == before + 1; }, 3000)) {
                 *why = "the tool added no shape";
                 return false;
             }
             // A click on the new shape gives the canvas the keyboard.
             const auto shape = slide->displayElements().first();
             // The new shape is looked for at the front of the list. If another kind of element is
             // there, the cast gives null and the step fails instead of clicking a wrong place.
             auto* element = dynamic_cast<TSShapeElement*>(shape.get());
             // The bounds are in the slide's coordinates and the click needs the canvas's own,
             // hence the conversion. The click also leaves the shape selected for the arrow key
             // row.
             return element && click(canvas(), canvas()->widgetRectForSlideRect(element->bounds()).center().toPoint())
                    && waitUntil([&] { return canvas()->hasFocus(); }, 3000);
         },
         L("TS_ADD_SLIDE_ELEMENT")},
        {"the editor's arrow key", openEditor, editorKey("Right"), L("TS_NUDGE")},
        {"the editor's Delete key", openEditor, editorKey("Delete"), L("TS_DELETE")},
        {"the media bin's Edit > Delete",
         [&](std::string* why) -> QWidget* {
             // The slide editor may still fill the window after the rows above, so the main view
             // is switched back before the media bin is opened.
             if (delegate->mainViewType() != 0)
                 delegate->action(QStringLiteral("toggleEditor"))->trigger();
             openMediaBinPane(*delegate);
             TivMediaBinController* bin = delegate->mediaBinController();
             QTreeView* outline = bin->playlistOutlineView();
             // Two rows are the library and "Colours" from preparePictures, and three items in
             // section 0 are its pictures. Waiting for both numbers proves that the prepared file
             // was loaded and the right playlist chosen.
             if (!waitUntil([&] { return outline->isVisible() && outline->model()->rowCount() == 2; }, 3000)
                 || !click(outline->viewport(), outline->visualRect(outline->model()->index(1, 0)).center())
                 || !waitUntil([&] { return bin->numberOfItemsInSection(0) == 3; }, 3000)) {
                 *why = "the playlist Colours was not chosen";
                 return nullptr;
             }
             // The grid and not the outline, as the pictures are deleted there and expectTitles
             // wants the focus inside it.
             return bin->layoutView();
         },
         [&](std::string* why) {
             TivMediaBinController* bin = delegate->mediaBinController();
             TSMediaBinLayoutView* grid = bin->layoutView();
             const QRectF tile = grid->rectForItemAtIndexPath(TSIndexPath{0, 2});
             waitUntil([&] { return placed(grid); }, 3000);
             settle(300);
             // A plain click shows the picture; Ctrl+click selects it.
             const bool clicked = !tile.isEmpty() && xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")})
                                  && click(grid, tile.center().toPoint());
             // Sent whether or not the click worked. A Ctrl key left down on the X server would
             // turn the later clicks and keys into Ctrl combinations.
             xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
             // Edit > Delete needs both the grid's focus and the selected tile, so index 2 must be
             // in the selection before the menu is used.
             if (!clicked || !waitUntil([&] { return grid->hasFocus() && bin->selectionIndexes().contains(2); }, 3000)) {
                 *why = "the Ctrl+click did not select the tile";
                 return false;
             }
             if (!clickEdit("delete", why))
                 return false;
             // From three pictures to two; without this wait, a Delete that did nothing would only
             // show up later as a wrong title.
             if (!waitUntil([&] { return bin->numberOfItemsInSection(0) == 2; }, 3000)) {
                 *why = "Edit > Delete removed no picture";
                 return false;
             }
             return true;
         },
         L("TS_DELETE")},
        {"the players module's Add New Team",
         [&](std::string* why) -> QWidget* {
             // A switched-off QAction ignores trigger(), so the menu's states are brought up to
             // date before the players action is used.
             delegate->validateMenuItems();
             delegate->action(QStringLiteral("openPlayers"))->trigger();
             PlayerViewController* players = screen->playerViewController();
             if (!players || !waitUntil([&] { return players->dataPromptViewController()->view()->isVisible(); }, 3000)) {
                 *why = "the players module did not show its start panel";
                 return nullptr;
             }
             settle(300);
             return players->view();
         },
         [&](std::string* why) {
             QWidget* prompt = screen->playerViewController()->dataPromptViewController()->view();
             QPushButton* add = nullptr;
             // The button is picked by its text and must be visible, since a hidden one with the
             // same text could not be clicked.
             for (QPushButton* button : prompt->findChildren<QPushButton*>())
                 if (button->text() == QLatin1String("Add New Team") && button->isVisible())
                     add = button;
             if (!add || !click(add)) {
                 *why = "Add New Team was not clicked";
                 return false;
             }
             // The panel going away is taken as the sign that the team was added; the menu's Undo
             // title is checked afterwards by expectTitles.
             if (!waitUntil([&] { return !prompt->isVisible(); }, 5000)) {
                 *why = "the start panel stayed";
                 return false;
             }
             // A click into the new team's name gives the module the keyboard.
             InspectorTabViewController* tabs = screen->playerViewController()->inspectorViewController()->tabController();
             if (!click(tabs->teamTabButton()))
                 return false;
             settle(100);
             QLineEdit* name = tabs->teamTabViewController()->nameTextField();
             // The field is on the team tab, so it shows only after the click above. Its focus
             // puts the keyboard inside the players view, where expectTitles looks for it.
             if (!waitUntil([&] { return name->isVisible(); }, 3000) || !click(name)
                 || !waitUntil([&] { return name->hasFocus(); }, 3000)) {
                 *why = "the team's name field did not take the keyboard";
                 return false;
             }
             return true;
         },
         QString()},
    };

    for (const MenuRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        QWidget* view = row.open(&why);
        ASSERT_TRUE(view) << why;
        ASSERT_TRUE(row.step(&why)) << why;
        // Stops the whole loop at the first broken row, because the rows after it build on the
        // state this one should have left.
        ASSERT_NO_FATAL_FAILURE(expectTitles(row, view));
    }
    delegate->applicationWillTerminate();
}

} // namespace
