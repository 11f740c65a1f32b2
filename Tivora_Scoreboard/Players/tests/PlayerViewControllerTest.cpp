/*
 * Tests the whole players module: list, presenter and inspector side by side, with a prompt in
 * their place while there is no game data. A selection starts in the list, becomes the module's
 * current card and is then shown by the presenter and the inspector tabs. From there the show
 * button sends it to an output whose events the fixture records. Pane and window state is kept in
 * the user defaults, which outlive a controller, so the fixture clears them before each test. The
 * list rebuilds its group tables from the event queue, so tests let events run before touching
 * them.
 */
#include "PlayersTestSupport.h"

#include "ButtonViewController.h"
#include "DataPromptViewController.h"
#include "GroupData.h"
#include "InspectorTabViewController.h"
#include "PlayerCue.h"
#include "PlayerImageView.h"
#include "PlayerInspectorViewController.h"
#include "PlayerPresenterViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "PlayersModuleLook.h"
#include "TSTestSupport.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSUserDefaults.h"
#include "TeamData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Keeps the calls in order, so that a test can check both what was asked of the host and how
// often. The fixed sport lets a test see that the module takes its sport from the host.
class RecordingHost : public PlayerViewControllerDelegate {
public:
    QStringList calls;
    void closePlayers(QObject*) override { calls << QStringLiteral("close"); }
    void toggleWindowed(QObject*) override { calls << QStringLiteral("toggle"); }
    TSSportMode sportMode() const override { return TSSportMode::Basketball; }
};

class PlayerViewTest : public PlayersTest {
protected:
    void SetUp() override
    {
        PlayersTest::SetUp();
        // These defaults are stored outside the module, so values from an earlier test would
        // otherwise decide how this one starts.
        TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(PlayerViewController::inspectorClosedKey);
        defaults.removeObjectForKey(PlayerViewController::lastImportURLKey);
        defaults.removeObjectForKey(QStringLiteral("playersModuleIsWindowedKey"));
        players = std::make_shared<PlayerController>();
        players->setDocumentFilePath(path(QStringLiteral("BasketballPlayers.sbplyrs")));
        module = std::make_unique<PlayerViewController>(players);
        module->setDelegate(&host);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, which would end the host before the module that
        // holds a pointer to it. Resetting here makes the module go first, and also before the
        // base class tears down its own state.
        module.reset();
        PlayersTest::TearDown();
    }

    // Lets the list's queued rebuild of its group tables run.
    static void settle() { TSTestSupport::processEventsFor(20); }

    // A template document whose only slide is "S".
    void giveTemplates()
    {
        templates = std::make_shared<PlayerTemplateController>();
        auto slides = std::dynamic_pointer_cast<TSPresentationDocument>(
            TSDocumentController::sharedDocumentController().makeUntitledDocumentOfType(TSPresentationDocumentType));
        // Guards the calls below against a null document. A failed ASSERT ends this helper, not
        // the test that called it.
        ASSERT_TRUE(slides);
        TSDocumentController::sharedDocumentController().addDocument(slides);
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setUUID(QStringLiteral("S"));
        slides->addScoreboardSlide(slide);
        templates->adoptDocument(slides);
        players->setTemplateController(templates);
    }

    // Clicks the first row of the list's first group table.
    void selectFirstPlayer()
    {
        // Without this the group tables may not exist yet, because the list builds them later from
        // the event queue.
        settle();
        ASSERT_FALSE(module->playersListViewController()->groupTables().isEmpty());
        PlayerGroupViewController* table = module->playersListViewController()->groupTables().first();
        table->playersTableView()->selectRow(0);
        // Selecting a row reports nothing by itself; this call stands for the click that does.
        table->selectPlayer();
    }

    PlayerPresenterViewController* presenter() { return module->playerPresenterViewController(); }
    InspectorTabViewController* tabs() { return module->inspectorViewController()->tabController(); }

    std::shared_ptr<PlayerTemplateController> templates;

    std::shared_ptr<PlayerController> players;
    std::unique_ptr<PlayerViewController> module;
    RecordingHost host;
};

TEST_F(PlayerViewTest, WithoutGameDataOnlyThePromptShowsUntilATeamIsAdded)
{
    QWidget* view = module->view();
    // isHidden tells whether a widget was hidden explicitly. It works here although the module's
    // view has not been shown, where isVisible would be false for each pane regardless.
    EXPECT_TRUE(module->stackView()->isHidden());
    EXPECT_EQ(module->dataPromptViewController()->view()->parentWidget(), view);
    module->addTeam();
    EXPECT_FALSE(module->stackView()->isHidden());
    // The prompt is taken out of the view altogether, so it has no parent, rather than being
    // merely hidden.
    EXPECT_FALSE(module->dataPromptViewController()->view()->parentWidget());
    EXPECT_EQ(players->teams().size(), 1);
    // The three panes, in order, and the list shows the new team.
    QLayout* panes = module->stackView()->layout();
    // Stops the test here if the count is off, since itemAt answers null past the end and the next
    // lines use its result.
    ASSERT_EQ(panes->count(), 3);
    EXPECT_EQ(panes->itemAt(0)->widget(), module->playersListViewController()->view());
    EXPECT_EQ(panes->itemAt(1)->widget(), presenter()->view());
    EXPECT_EQ(panes->itemAt(2)->widget(), module->inspectorViewController()->view());
    QComboBox* teams = module->playersListViewController()->teamPopUpButton();
    ASSERT_EQ(teams->count(), 1);
    EXPECT_EQ(teams->currentText(), QStringLiteral("New Team"));
    EXPECT_EQ(tabs()->teamTabViewController()->team(), players->teams().first());
    // The status line sits in the presenter's footer.
    EXPECT_TRUE(presenter()->footerView()->isAncestorOf(module->persistentDataLinkStatusView()));
    EXPECT_EQ(module->sportMode(), TSSportMode::Basketball);
}

TEST_F(PlayerViewTest, TheCloseButtonHidesWhenWindowed)
{
    QWidget* view = module->view();
    // The setting is written before the view is shown, and the hide and show further down make the
    // module read it again. Windowed, the button is hidden and its leading space drops from 20 to
    // -10.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("playersModuleIsWindowedKey"));
    view->show();
    EXPECT_TRUE(module->closeButton()->isHidden());
    EXPECT_EQ(module->closeButtonLeading(), -10);
    view->hide();
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("playersModuleIsWindowedKey"));
    view->show();
    EXPECT_FALSE(module->closeButton()->isHidden());
    EXPECT_EQ(module->closeButtonLeading(), 20);
}

TEST_F(PlayerViewTest, TheInspectorStateIsRemembered)
{
    // A team exists before the view is built, so the panes come up instead of the prompt.
    players->newTeam();
    module->view();
    EXPECT_FALSE(module->inspectorView()->isHidden());
    // SetUp removed this key, so the stored false was written while the view was being built.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().objectForKey(PlayerViewController::inspectorClosedKey), QVariant(false));
    module->hideInspector();
    EXPECT_TRUE(module->inspectorView()->isHidden());
    EXPECT_FALSE(module->showInspectorButton()->isHidden());
    // A second controller on the same players stands for a restart; the closed state can reach it
    // just through the defaults.
    PlayerViewController again(players);
    again.view();
    EXPECT_TRUE(again.inspectorView()->isHidden());
    // After a restart the closed inspector can still be brought back.
    EXPECT_FALSE(again.showInspectorButton()->isHidden());
    again.showInspector();
    EXPECT_FALSE(again.inspectorView()->isHidden());
    EXPECT_TRUE(again.showInspectorButton()->isHidden());
}

TEST_F(PlayerViewTest, SelectingAPlayerInTheListMakesThePresentersCard)
{
    // The templates must be in place before the team is made, so that the new group can take "S"
    // as its template.
    giveTemplates();
    const std::shared_ptr<TeamData> team = players->newTeam();
    const std::shared_ptr<PlayerData> player = players->newPlayer(team);
    player->setLast_name(QStringLiteral("Okafor"));
    module->view()->show();
    module->showPlayers();
    selectFirstPlayer();

    PlayersListViewController* list = module->playersListViewController();
    ASSERT_EQ(list->selectedPlayer(), player);
    const PlayerCard card = module->currentCard();
    EXPECT_EQ(card.teamID, team->dataID());
    EXPECT_EQ(card.playerID, player->id());
    // The group took the first template; the preview is drawn from it.
    EXPECT_EQ(card.templateID, QStringLiteral("S"));
    EXPECT_EQ(tabs()->groupTabViewController()->group(), list->selectedGroup());
    EXPECT_TRUE(presenter()->showPlayerCard());
    EXPECT_FALSE(presenter()->playerView()->isHidden());
    EXPECT_TRUE(presenter()->noSelectionLabel()->isHidden());
    EXPECT_TRUE(output.events.contains(QStringLiteral("draw")));
    EXPECT_FALSE(presenter()->cardView()->image().isNull());
    // The inspector's player tab follows the selection.
    PlayerTabViewController* playerTab = tabs()->playerTabViewController();
    EXPECT_EQ(playerTab->player(), player);
    EXPECT_EQ(playerTab->objectController()->content(), player);

    // The preview has already drawn, so the list is emptied and what follows comes from the
    // button. The joined events are printed if the check fails.
    output.events.clear();
    presenter()->showButton()->click();
    EXPECT_TRUE(output.events.contains(QStringLiteral("render S 3"))) << output.events.join(u',').toStdString();
    EXPECT_TRUE(presenter()->messageTextField()->text().isEmpty());

    // Selecting a team again hides the card and shows the notice.
    list->setSelectedTeam(team);
    // The team was already the selected one; choosing it again still drops the player, and with it
    // the card.
    EXPECT_FALSE(presenter()->showPlayerCard());
    EXPECT_TRUE(presenter()->playerView()->isHidden());
    EXPECT_FALSE(presenter()->noSelectionLabel()->isHidden());
}

TEST_F(PlayerViewTest, APlayerOfAGroupWithoutTemplateShowsTheUserImageAndIsRefused)
{
    const std::shared_ptr<TeamData> team = players->newTeam();
    const std::shared_ptr<PlayerData> player = players->newPlayer(team);
    module->view();
    module->showPlayers();
    selectFirstPlayer();

    const PlayerCard card = module->currentCard();
    EXPECT_EQ(card.playerID, player->id());
    EXPECT_FALSE(card.templateID);
    EXPECT_TRUE(presenter()->showPlayerCard());
    EXPECT_EQ(presenter()->cardView()->image().size(), PlayersModuleLook::genericUserImage().size());
    presenter()->showButton()->click();
    EXPECT_EQ(presenter()->messageTextField()->text(), QStringLiteral("No Template selected for Group"));
    // The refusal comes before the output is touched: a message appears and no event is sent.
    // Clearing needs no template and goes through.
    EXPECT_TRUE(output.events.isEmpty());
    presenter()->clearButton()->click();
    EXPECT_EQ(output.events, QStringList{"clearProps"});
}

TEST_F(PlayerViewTest, NewRecordsOpenTheirInspectorTab)
{
    module->view();
    const std::shared_ptr<TeamData> team = module->newTeam();
    ASSERT_TRUE(team);
    EXPECT_EQ(tabs()->tabView()->currentIndex(), InspectorTabViewController::teamTab);
    // Every record made here switches the inspector to its own tab, so the three steps move from
    // team to group to player. The buttons are checked at the end because the team's button had
    // been selected earlier and must let go.
    module->newGroup(team);
    EXPECT_EQ(tabs()->tabView()->currentIndex(), InspectorTabViewController::groupTab);
    module->newPlayer(team);
    EXPECT_EQ(tabs()->tabView()->currentIndex(), InspectorTabViewController::playerTab);
    EXPECT_TRUE(tabs()->playerTabButton()->isSelected());
    EXPECT_FALSE(tabs()->teamTabButton()->isSelected());
}

TEST_F(PlayerViewTest, LinkingWithoutALiveDataLinkFails)
{
    module->view();
    // No live data controller was set, so nothing can take the address. The prompt says so, and
    // the address is not remembered as the last import.
    module->linkData(QUrl(QStringLiteral("http://stats.example/game.xml")), true);
    EXPECT_EQ(module->dataPromptViewController()->responseField()->text(), QStringLiteral("Import Failed"));
    EXPECT_FALSE(TSUserDefaults::standardUserDefaults().objectForKey(PlayerViewController::lastImportURLKey).isValid());
}

TEST_F(PlayerViewTest, LinkingStoresTheUrlAndTheUpdateChoice)
{
    auto live = std::make_shared<FakeLiveDataLink>();
    players->setLiveDataController(live);
    module->view();
    module->linkData(QUrl(QStringLiteral("http://stats.example/game.xml")), true);
    // The address is handed over before the link is switched on. The single true argument sets
    // both the enabled and the report flag.
    EXPECT_EQ(live->calls, (QStringList{"url http://stats.example/game.xml", "enabled 1", "report 1"}));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().objectForKey(PlayerViewController::lastImportURLKey).toString(),
              QStringLiteral("http://stats.example/game.xml"));
    // Linking data is enough to bring up the panes; no team was added here.
    EXPECT_FALSE(module->stackView()->isHidden());
    live->calls.clear();
    // A game linked by its ID goes through a different call than an address, and false turns both
    // flags off.
    module->linkMLBGame(QStringLiteral("716463"), false);
    EXPECT_EQ(live->calls, (QStringList{"gamePk 716463", "enabled 0", "report 0"}));
}

TEST_F(PlayerViewTest, CloseSavesAndEditingAMissingTemplatePostsNothing)
{
    // Gives the document an unsaved change, so the check after close proves that it was saved.
    players->newTeam();
    module->close(nullptr);
    EXPECT_FALSE(players->document()->isDocumentEdited());
    EXPECT_EQ(host.calls, QStringList{"close"});

    int posted = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEditSlidesDocument"), nullptr, [&](const TSNotification& n) {
            ++posted;
            EXPECT_EQ(n.userInfo.value(QStringLiteral("type")).toInt(), 4);
            // The post is expected for slide "B", the second of "A" and "B", hence index 1.
            EXPECT_EQ(n.userInfo.value(QStringLiteral("index")).toInt(), 1);
        });
    auto templates = std::make_shared<PlayerTemplateController>();
    auto slides = std::dynamic_pointer_cast<TSPresentationDocument>(
        TSDocumentController::sharedDocumentController().makeUntitledDocumentOfType(TSPresentationDocumentType));
    TSDocumentController::sharedDocumentController().addDocument(slides);
    for (const char* uuid : {"A", "B"}) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setUUID(QString::fromLatin1(uuid));
        slides->addScoreboardSlide(slide);
    }
    templates->adoptDocument(slides);
    players->setTemplateController(templates);
    auto group = std::make_shared<GroupData>();
    // "gone" matches neither slide. With nothing to edit, no notification is posted and the host
    // is not asked to close the module again.
    group->setTemplateID(QStringLiteral("gone"));
    module->playersListViewController()->setSelectedGroup(group);
    module->editTemplates(nullptr);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(host.calls, QStringList{"close"});
    group->setTemplateID(QStringLiteral("B"));
    // The same call with a template that exists posts once and closes the module, which adds the
    // second "close".
    module->editTemplates(nullptr);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(host.calls, (QStringList{"close", "close"}));
}

TEST_F(PlayerViewTest, UndoActsOnThePlayersDocument)
{
    EXPECT_EQ(module->undoManager(), players->document()->undoManager());
    module->newTeam();
    // Ends the current event so that the new team forms a finished undo step before undo is
    // called.
    endEvent();
    module->undoManager()->undo();
    EXPECT_TRUE(players->teams().isEmpty());
}

} // namespace
