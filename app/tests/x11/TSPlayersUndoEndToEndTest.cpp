// The players module's edits taken back and made again as the operator
// does it: Add Team, a team renamed, Add Group, Add Player, a player's first
// name typed, photos imported and players deleted from a group, each undone
// and redone with Ctrl+Z and Ctrl+Shift+Z and then with Edit > Undo and
// Edit > Redo, in the main window and in the players window of its own. Real
// X events on a server with a window manager; after every step the players
// file is read back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ButtonViewController.h"
#include "DataPromptViewController.h"
#include "GameData.h"
#include "GroupData.h"
#include "InspectorTabViewController.h"
#include "PlayerController.h"
#include "PlayerData.h"
#include "PlayerGroupViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerViewController.h"
#include "PlayerWindowController.h"
#include "PlayersDocument.h"
#include "PlayersListViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDialogTestSupport.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"
#include "TeamData.h"
#include "TeamTabViewController.h"
#include "TivWindow.h"

namespace {

using namespace TSXEvents;
using TSTestSupport::waitUntil;

// What the operator's edits change, team by team: names, players (with
// their photos) and the team's groups with their players.
QString fingerprint(const PlayersDocument& document)
{
    QStringList lines;
    const QList<std::shared_ptr<GroupData>> groups = document.groupData().value_or(QList<std::shared_ptr<GroupData>>());
    if (const std::shared_ptr<GameData> game = document.gameData()) {
        for (const auto& team : game->teams()) {
            lines << QStringLiteral("team %1 %2").arg(team->dataID(), team->team_name());
            for (const auto& player : team->players())
                lines << QStringLiteral("  player %1 %2 %3 %4")
                             .arg(player->id(), player->first_name(), player->last_name(),
                                  player->photo_file_path().value_or(QString()));
            for (const auto& group : groups)
                if (group->teamID() == team->dataID())
                    lines << QStringLiteral("  group %1: %2")
                                 .arg(group->name().value_or(QString()), group->playerIDs().join(QLatin1Char(',')));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The players file as it is on disk.
QString storedFingerprint(const QString& path)
{
    auto stored = std::make_shared<PlayersDocument>();
    TSError error;
    if (!stored->readFromURL(path, PlayersDocumentType, &error))
        return QStringLiteral("unreadable: ") + error.localizedDescription();
    return fingerprint(*stored);
}

QPushButton* buttonTitled(QWidget* panel, const QString& title)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

// The click on a menu's item, once the menu shows.
bool clickMenuItem(QMenu* menu, QAction* item)
{
    if (!waitUntil([&] { return menu->isVisible(); }, 3000))
        return false;
    settle(50);
    return click(menu, menu->actionGeometry(item).center());
}

} // namespace

class TSPlayersUndoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSUserDefaults::standardUserDefaults().setBool(false, PlayerWindowController::windowedKey);
        ASSERT_TRUE(photos.isValid());
    }

    PlayerViewController* module() const { return screen->playerViewController(); }
    PlayersListViewController* list() const { return module()->playersListViewController(); }
    InspectorTabViewController* tabs() const { return module()->inspectorViewController()->tabController(); }
    std::shared_ptr<PlayersDocument> document() const { return screen->playerController()->document(); }
    std::shared_ptr<TeamData> team() const { return list()->selectedTeam(); }
    QWidget* window() const { return module()->view()->window(); }

    // The window's menu bar with the Edit menu: the players window's own
    // while the module is in it.
    QMenuBar* editMenuBar() const
    {
        if (auto* players = qobject_cast<PlayerWindow*>(window()))
            return players->menuBar();
        return delegate->window()->menuBar();
    }

    // Edit > Undo or Edit > Redo, with two clicks.
    bool clickEdit(const QString& name, QString* why)
    {
        QMenuBar* bar = editMenuBar();
        QAction* item = delegate->action(name);
        QAction* edit = nullptr;
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->actions().contains(item))
                edit = top;
        if (!edit) {
            *why = QStringLiteral("no Edit menu with %1 in this window").arg(name);
            return false;
        }
        if (!click(bar, bar->actionGeometry(edit).center()))
            return false;
        QMenu* menu = edit->menu();
        if (!waitUntil([&] { return menu->isVisible(); }, 3000)) {
            *why = QStringLiteral("the Edit menu did not open");
            return false;
        }
        settle(50);
        if (!item->isEnabled()) {
            *why = QStringLiteral("Edit > %1 is greyed").arg(name);
            menu->close();
            return false;
        }
        return click(menu, menu->actionGeometry(item).center());
    }

    // The module shows, and the players file holds, this state.
    void expectState(const QString& wanted, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(waitUntil([&] { return fingerprint(*document()) == wanted; }, 3000))
            << "in the program:\n" << fingerprint(*document()).toStdString() << "\nwanted:\n" << wanted.toStdString();
        EXPECT_TRUE(waitUntil([&] { return storedFingerprint(path) == wanted; }, 8000))
            << "in the file:\n" << storedFingerprint(path).toStdString() << "\nwanted:\n" << wanted.toStdString();
    }

    // After a step that changed before into after: Ctrl+Z, Ctrl+Shift+Z,
    // Edit > Undo and Edit > Redo, each checked in the program and the file.
    void undoAndRedo(const QString& before, const QString& after)
    {
        ASSERT_NE(before, after) << "the step changed nothing";
        expectState(after, "the step");
        settle(100); // the step's undo group closes with its event
        ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
        expectState(before, "Ctrl+Z");
        ASSERT_TRUE(key(QStringLiteral("ctrl+shift+z")));
        expectState(after, "Ctrl+Shift+Z");
        QString why;
        ASSERT_TRUE(clickEdit(QStringLiteral("undo"), &why)) << why.toStdString();
        expectState(before, "Edit > Undo");
        ASSERT_TRUE(clickEdit(QStringLiteral("redo"), &why)) << why.toStdString();
        expectState(after, "Edit > Redo");
    }

    // The list's + and an item of its menu.
    void addFromTheList(const QString& what)
    {
        QPushButton* add = list()->addButton();
        ASSERT_TRUE(add->isVisible());
        ASSERT_TRUE(click(add));
        QMenu* menu = list()->addMenu();
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(what))
                item = action;
        ASSERT_TRUE(item) << what.toStdString();
        ASSERT_TRUE(clickMenuItem(menu, item));
        settle(100);
    }

    void selectTab(ButtonView* button)
    {
        ASSERT_TRUE(button && button->isVisible());
        ASSERT_TRUE(click(button));
        settle(50);
    }

    // Text typed over a field's text, then Return.
    void typeInto(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field && field->isVisible());
        ASSERT_TRUE(click(field));
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 3000));
        ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(type(text));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        settle(100);
    }

    // Every step of the module once, each undone and redone.
    void everyStep(const QString& place)
    {
        SCOPED_TRACE(place.toStdString());
        ASSERT_TRUE(activate(window(), module()->headerView()));

        // Add Team (it becomes the selected one).
        QString before = fingerprint(*document());
        const qsizetype teams = document()->gameData()->teams().size();
        ASSERT_NO_FATAL_FAILURE(addFromTheList(QStringLiteral("Team")));
        ASSERT_TRUE(waitUntil([&] { return document()->gameData()->teams().size() == teams + 1; }, 3000));
        ASSERT_TRUE(waitUntil([&] { return list()->groupTables().size() >= 3; }, 3000)) << "the new team's groups";
        settle(100);
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));
        const std::shared_ptr<TeamData> added = team();
        ASSERT_TRUE(added);
        ASSERT_EQ(document()->gameData()->teams().last(), added);

        // The team renamed on the Team page.
        selectTab(tabs()->teamTabButton());
        before = fingerprint(*document());
        const QString name = QStringLiteral("Harbor Hawks ") + place;
        ASSERT_NO_FATAL_FAILURE(typeInto(tabs()->teamTabViewController()->nameTextField(), name));
        ASSERT_EQ(added->team_name(), name);
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));
        EXPECT_EQ(tabs()->teamTabViewController()->nameTextField()->text(), name) << "the field follows";

        // Add Group.
        before = fingerprint(*document());
        const qsizetype groups = document()->groupData()->size();
        ASSERT_NO_FATAL_FAILURE(addFromTheList(QStringLiteral("Group")));
        ASSERT_TRUE(waitUntil([&] { return document()->groupData()->size() == groups + 1; }, 3000));
        const std::shared_ptr<GroupData> group = document()->groupData()->last();
        ASSERT_EQ(group->teamID(), added->dataID());
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));
        EXPECT_EQ(document()->groupData()->last(), group);

        // Add Player to the team the list shows (the new player is selected).
        const std::shared_ptr<TeamData> shown = team();
        ASSERT_TRUE(shown);
        const qsizetype roster = shown->players().size();
        before = fingerprint(*document());
        ASSERT_NO_FATAL_FAILURE(addFromTheList(QStringLiteral("Player")));
        ASSERT_TRUE(waitUntil([&] { return shown->players().size() == roster + 1 && list()->selectedPlayer(); }, 3000));
        const std::shared_ptr<PlayerData> player = shown->players().last();
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));
        ASSERT_EQ(shown->players().value(roster), player);

        // Its first name typed on the Player page.
        PlayerGroupViewController* all = list()->groupTables().first();
        ASSERT_TRUE(all->group()->allPlayers());
        QTableView* rows = all->playersTableView();
        ASSERT_TRUE(waitUntil([&] { return rows->isVisible() && all->numberOfRows() > 0; }, 3000));
        const int row = all->numberOfRows() - 1;
        ASSERT_EQ(all->cellText(QStringLiteral("playerFirst"), row), QStringLiteral("First")) << "the new player's row";
        ASSERT_TRUE(click(rows->viewport(), rows->visualRect(rows->model()->index(row, 1)).center()));
        ASSERT_TRUE(waitUntil([&] { return list()->selectedPlayer() == player; }, 3000));
        selectTab(tabs()->playerTabButton());
        before = fingerprint(*document());
        ASSERT_NO_FATAL_FAILURE(typeInto(window()->findChild<QLineEdit*>(QStringLiteral("first_name")), QStringLiteral("Noor")));
        ASSERT_EQ(player->first_name(), QStringLiteral("Noor"));
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));

        // Its photo imported from a folder on the Team page.
        QImage photo(48, 64, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 30));
        ASSERT_TRUE(photo.save(photos.filePath(player->id() + QStringLiteral(".png"))));
        selectTab(tabs()->teamTabButton());
        before = fingerprint(*document());
        ASSERT_TRUE(click(tabs()->teamTabViewController()->imagesButton()));
        QFileDialog* panel = TSDialogTestSupport::visibleFileDialog();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(TSDialogTestSupport::chooseInFileDialog(panel, photos.path()));
        ASSERT_TRUE(waitUntil([&] { return player->photo_file_path().has_value(); }, 3000));
        ASSERT_TRUE(activate(window(), module()->headerView()));
        ASSERT_TRUE(waitUntil([&] { return module()->view()->isAncestorOf(QApplication::focusWidget()); }, 3000))
            << "the focus is back in the module";
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));

        // The player deleted from the All Players group with the Delete key.
        ASSERT_TRUE(click(rows->viewport(), rows->visualRect(rows->model()->index(row, 1)).center()));
        ASSERT_TRUE(waitUntil([&] { return rows->hasFocus() && rows->selectionModel()->hasSelection(); }, 3000));
        before = fingerprint(*document());
        ASSERT_TRUE(key(QStringLiteral("Delete")));
        ASSERT_TRUE(waitUntil([&] { return !all->group()->playerIDs().contains(player->id()); }, 3000));
        ASSERT_NO_FATAL_FAILURE(undoAndRedo(before, fingerprint(*document())));
        EXPECT_EQ(all->numberOfRows(), row);
        if (const QByteArray shots = qgetenv("TS_TEST_SCREENSHOTS"); !shots.isEmpty())
            window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/players-undo-") + QString::number(qHash(place))
                                  + QStringLiteral(".png"));
    }

    // The program started into basketball, then Window > Players and the
    // start panel's Add New Team.
    void addTheFirstTeam()
    {
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        screen = openBasketballInShownWindow(*delegate);
        ASSERT_TRUE(screen);
        delegate->window()->move(0, 0);
        ASSERT_TRUE(activate(delegate->window(), delegate->window()->menuBar()));
        delegate->validateMenuItems();
        QAction* players = menuBarAction(*delegate, QStringLiteral("openPlayers"));
        ASSERT_TRUE(players);
        players->trigger();
        ASSERT_TRUE(module());
        DataPromptViewController* prompt = module()->dataPromptViewController();
        ASSERT_TRUE(waitUntil([&] { return prompt->view()->isVisible(); }, 3000));
        QPushButton* addTeam = buttonTitled(prompt->view(), QStringLiteral("Add New Team"));
        ASSERT_TRUE(addTeam);
        settle(300); // laid out where the window shows it
        ASSERT_TRUE(click(addTeam));
        ASSERT_TRUE(waitUntil([&] { return document() && document()->gameData() && list()->selectedTeam(); }, 5000));
    }

    QTemporaryDir photos;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    SportViewController* screen = nullptr;
    QString path;
};

TEST_F(TSPlayersUndoEndToEnd, AddRenameDeleteAndFieldEditsAreUndoneAndRedoneFromTheEditMenuAndTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(addTheFirstTeam());
    // The team's groups are made after it, in a later event: the first
    // step's state before it is taken once they are there.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto groups = document()->groupData().value_or(QList<std::shared_ptr<GroupData>>());
            return std::count_if(groups.cbegin(), groups.cend(),
                                 [&](const auto& group) { return group->teamID() == team()->dataID(); }) >= 3
                   && list()->groupTables().size() >= 3;
        },
        5000))
        << "the new team's groups:\n" << fingerprint(*document()).toStdString();
    path = document()->fileURL();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(window(), delegate->window()) << "the module starts in the main window";

    ASSERT_NO_FATAL_FAILURE(everyStep(QStringLiteral("in the main window")));

    // Into its own window with the header's button.
    QToolButton* toggle = module()->view()->findChild<QToolButton*>(QStringLiteral("toggleWindowedButton"));
    ASSERT_TRUE(toggle && toggle->isVisible());
    ASSERT_TRUE(click(toggle));
    ASSERT_TRUE(waitUntil([&] { return window() != delegate->window() && window()->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    ASSERT_NO_FATAL_FAILURE(everyStep(QStringLiteral("in its own window")));

    delegate->applicationWillTerminate();
}

// The start panel's Add New Team undone with Edit > Undo: with no team
// left the start panel stands in again (not an empty team chooser);
// Edit > Redo brings the team and its players list back.
TEST_F(TSPlayersUndoEndToEnd, UndoingTheOnlyTeamBringsBackTheStartPanel)
{
    ASSERT_NO_FATAL_FAILURE(addTheFirstTeam());
    DataPromptViewController* prompt = module()->dataPromptViewController();
    ASSERT_TRUE(waitUntil([&] { return !prompt->view()->isVisible(); }, 3000));
    const auto teams = [&] { return document()->gameData() ? document()->gameData()->teams().size() : 0; };
    // The team's groups come in a later event.
    ASSERT_TRUE(waitUntil([&] { return list()->groupTables().size() >= 3; }, 5000));
    ASSERT_TRUE(activate(window(), module()->headerView()));
    // A click into the team's Name field puts the keyboard in the module.
    selectTab(tabs()->teamTabButton());
    QLineEdit* name = tabs()->teamTabViewController()->nameTextField();
    ASSERT_TRUE(name && name->isVisible());
    ASSERT_TRUE(click(name));
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }, 3000)) << "the keyboard is not in the module";
    settle(200); // the step's undo group closes with its event
    delegate->validateMenuItems();

    // Undone step by step (the team's groups may be steps of their own) until no team is left.
    QString why;
    for (int i = 0; i < 10 && teams() > 0; ++i) {
        const QString before = fingerprint(*document());
        ASSERT_TRUE(clickEdit(QStringLiteral("undo"), &why)) << why.toStdString();
        ASSERT_TRUE(waitUntil([&] { return fingerprint(*document()) != before || teams() == 0; }, 3000))
            << "Edit > Undo changed nothing";
    }
    ASSERT_EQ(teams(), 0);
    EXPECT_TRUE(waitUntil([&] { return prompt->view()->isVisible(); }, 3000)) << "no start panel with no team";
    EXPECT_TRUE(buttonTitled(prompt->view(), QStringLiteral("Add New Team")));

    ASSERT_TRUE(clickEdit(QStringLiteral("redo"), &why)) << why.toStdString();
    EXPECT_TRUE(waitUntil([&] { return teams() == 1 && !prompt->view()->isVisible(); }, 3000))
        << "the redone team did not bring the players back";
    delegate->applicationWillTerminate();
}
