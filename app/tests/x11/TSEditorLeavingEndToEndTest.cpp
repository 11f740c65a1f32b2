// Window > Editor leaves the slide editor for the module that opened it, as
// the operator meets it on a real X server with a window manager: the
// overlay's Edit (the props editor) returns to the overlay, the players
// module's Group page Edit (the players template editor) to the players
// module. Every step is a click on the screen or in the menu bar.
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "ButtonViewController.h"
#include "DataPromptViewController.h"
#include "GroupData.h"
#include "GroupTabViewController.h"
#include "InspectorTabViewController.h"
#include "OverlayWindowController.h"
#include "PlayerGroupViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerViewController.h"
#include "PlayerWindowController.h"
#include "PlayersListViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSEditorController.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TSXEvents.h"
#include "TivWindow.h"

using namespace TSXEvents;
using TSTestSupport::waitUntil;

namespace {

// Gives the first button whose text equals the title exactly, or null when no such button is
// visible. Hidden buttons are passed over, so a page that is not showing cannot supply the match.
QPushButton* visibleButtonTitled(QWidget* panel, const QString& title)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

// The main menu's item of that object name, chosen with two clicks.
bool clickMenuBarItem(TSAppDelegate& delegate, const QString& name, std::string* why)
{
    // The qualified name is needed: an unqualified call here would find only this three-argument
    // function, which hides the one in TSXEvents.
    return TSXEvents::clickMenuBarItem(delegate.window()->menuBar(), delegate.action(name), name.toStdString(), why);
}

// What the main window's content area shows.
enum class Shown { Sport, Editor, Overlay, Players, Other };

const char* nameOf(Shown shown)
{
    switch (shown) {
    case Shown::Sport: return "the sport screen";
    case Shown::Editor: return "the slide editor";
    case Shown::Overlay: return "the overlay";
    case Shown::Players: return "the players module";
    // Other leaves the switch for the shared return below. With no default label, a compiler that
    // checks enum switches can report an enumerator added to Shown but not handled here.
    case Shown::Other: break;
    }
    return "something else";
}

// A way into the editor from a module, and the module it came from.
struct LeavingRow {
    const char* name;
    // Clicks from the sport screen up to the editor's Edit button. False stops the test, which
    // prints the text left in the string; true says only that the clicks were made, and the loop
    // then waits for the editor itself.
    std::function<bool(TSAppDelegate&, std::string*)> enter;
    // Used twice: as the screen expected after leaving the editor, and to choose the menu item
    // that goes back to the sport screen.
    Shown module;
};

} // namespace

class TSEditorLeavingEndToEnd : public TSWalkTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so on another platform neither the base set-up nor the
        // preference below is touched, and the test body does not run.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        TSWalkTest::SetUp();
        // Written before the test creates its delegate. shown() accepts the players view only
        // inside the main window, so a module in a window of its own would not be reported as
        // Players.
        TSUserDefaults::standardUserDefaults().setBool(false, PlayerWindowController::windowedKey);
    }

    Shown shown() const
    {
        // A null view counts as not shown. Comparing window() rules out a view that is visible in
        // some other top-level window.
        auto inMain = [&](QWidget* view) {
            return view && view->isVisible() && view->window() == delegate->window();
        };
        SportViewController* screen = delegate->sportViewController();
        // The first match wins, so the order matters: Sport is tested last and is reported only
        // when neither the editor, the overlay nor the players module is visible in the main
        // window.
        if (delegate->editorController() && inMain(delegate->editorController()->backgroundView()))
            return Shown::Editor;
        if (delegate->overlayWindowController() && inMain(delegate->overlayWindowController()->view()))
            return Shown::Overlay;
        if (screen && screen->playerViewController() && inMain(screen->playerViewController()->view()))
            return Shown::Players;
        if (screen && inMain(screen->view()))
            return Shown::Sport;
        return Shown::Other;
    }

    // Empty until the test body fills it. shown() uses it without a check, so it must be set
    // before the first call.
    std::unique_ptr<TSAppDelegate> delegate;
};

TEST_F(TSEditorLeavingEndToEnd, WindowEditorBringsBackTheModuleThatOpenedIt)
{
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    SportViewController* screen = openBasketballInShownWindow(*delegate);
    ASSERT_TRUE(screen);
    delegate->window()->resize(1600, 1000);
    delegate->window()->move(0, 0);
    ASSERT_TRUE(activate(delegate->window(), delegate->window()->menuBar()));

    const LeavingRow rows[] = {
        {"the props editor, from the overlay's Edit",
         [&](TSAppDelegate& d, std::string* why) {
             if (!clickMenuBarItem(d, QStringLiteral("openLiveData"), why))
                 return false;
             QWidget* overlay = d.overlayWindowController()->view();
             auto* edit = overlay->findChild<QPushButton*>(QStringLiteral("editButton"));
             // The button is looked up once, before the wait. A missing button and one that stays
             // hidden therefore both end here, after 5 seconds, with the same message.
             if (!waitUntil([&] { return edit && edit->isVisible(); }, 5000)) {
                 *why = "the overlay with its Edit button";
                 return false;
             }
             settle(200);
             return click(edit);
         },
         Shown::Overlay},
        {"the players template editor, from the Group page's Edit",
         [&](TSAppDelegate&, std::string* why) {
             if (!clickMenuBarItem(*delegate, QStringLiteral("openPlayers"), why))
                 return false;
             PlayerViewController* module = screen->playerViewController();
             PlayersListViewController* list = module->playersListViewController();
             // A fresh installation starts with the prompt: its Add New Team.
             DataPromptViewController* prompt = module->dataPromptViewController();
             // No prompt within 3 seconds is not a failure: the click is left out, and the wait
             // for a selected team below decides.
             if (waitUntil([&] { return prompt->view()->isVisible(); }, 3000)) {
                 settle(300);
                 if (!click(visibleButtonTitled(prompt->view(), QStringLiteral("Add New Team")))) {
                     *why = "Add New Team";
                     return false;
                 }
             }
             // The non-empty check also guards first() below, which needs at least one group
             // table.
             if (!waitUntil([&] { return list->selectedTeam() && !list->groupTables().isEmpty(); }, 5000)) {
                 *why = "a team with its groups";
                 return false;
             }
             // A click in the first group's list selects that group.
             PlayerGroupViewController* group = list->groupTables().first();
             QTableView* rows = group->playersTableView();
             // The viewport leaves out the table's headers, so (8, 8) lies just inside the corner
             // where the first row's cells begin. The last condition proves that the click
             // selected this very group.
             if (!waitUntil([&] { return rows->isVisible(); }, 3000) || !click(rows->viewport(), QPoint(8, 8))
                 || !waitUntil([&] { return list->selectedGroup() == group->group(); }, 3000)) {
                 *why = "the group selected";
                 return false;
             }
             InspectorTabViewController* tabs = module->inspectorViewController()->tabController();
             if (!click(tabs->groupTabButton())) {
                 *why = "the Group page";
                 return false;
             }
             QPushButton* edit = tabs->groupTabViewController()->templateEditButton();
             // Visible is not enough: a disabled button ignores the click.
             if (!waitUntil([&] { return edit->isVisible() && edit->isEnabled(); }, 3000)) {
                 *why = "the template's Edit button";
                 return false;
             }
             return click(edit);
         },
         Shown::Players},
    };

    for (const LeavingRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        ASSERT_TRUE(row.enter(*delegate, &why)) << why;
        // shown() comes first because Editor implies a non-null editor controller, which the
        // second condition dereferences. The document is waited for too, so that the editor is not
        // left before it has one.
        ASSERT_TRUE(waitUntil([&] { return shown() == Shown::Editor && delegate->editorController()->editedDocument(); }, 10000))
            << "the editor opened; shown: " << nameOf(shown());
        settle(200);
        ASSERT_TRUE(clickMenuBarItem(*delegate, QStringLiteral("toggleEditor"), &why)) << why;
        EXPECT_TRUE(waitUntil([&] { return shown() == row.module; }, 5000))
            << "wanted " << nameOf(row.module) << ", shown: " << nameOf(shown());
        // It stays: nothing later puts the sport screen in its place.
        settle(500);
        // Read once, without waiting. If the sport screen came up 300 ms after the module, the
        // wait above would pass and this check would fail.
        EXPECT_EQ(shown(), row.module) << nameOf(shown());
        // Back to the sport screen for the next row: the module's own toggle.
        std::string ignored;
        // The result is dropped because the wait below is the real check. Each row starts from the
        // sport screen, so a failure there ends the test rather than letting the next row begin
        // elsewhere.
        clickMenuBarItem(*delegate, row.module == Shown::Overlay ? QStringLiteral("openLiveData") : QStringLiteral("openPlayers"),
                         &ignored);
        ASSERT_TRUE(waitUntil([&] { return shown() == Shown::Sport; }, 5000)) << nameOf(shown());
    }
    // The fixture still owns the delegate after this call and destroys it only once the test body
    // has returned.
    delegate->applicationWillTerminate();
}
