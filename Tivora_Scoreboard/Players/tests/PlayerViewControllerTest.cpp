#include "PlayersTestSupport.h"

#include "DataPromptViewController.h"
#include "GroupData.h"
#include "PlayerCue.h"
#include "PlayerViewController.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSUserDefaults.h"
#include "TeamData.h"

#include <QLabel>
#include <QToolButton>

namespace {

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
        module.reset();
        PlayersTest::TearDown();
    }

    std::shared_ptr<PlayerController> players;
    std::unique_ptr<PlayerViewController> module;
    RecordingHost host;
};

} // namespace

TEST_F(PlayerViewTest, WithoutGameDataOnlyThePromptShowsUntilATeamIsAdded)
{
    QWidget* view = module->view();
    EXPECT_TRUE(module->stackView()->isHidden());
    EXPECT_EQ(module->dataPromptViewController()->view()->parentWidget(), view);
    module->addTeam();
    EXPECT_FALSE(module->stackView()->isHidden());
    EXPECT_FALSE(module->dataPromptViewController()->view()->parentWidget());
    EXPECT_EQ(players->teams().size(), 1);
    EXPECT_EQ(module->sportMode(), TSSportMode::Basketball);
}

TEST_F(PlayerViewTest, TheCloseButtonHidesWhenWindowed)
{
    QWidget* view = module->view();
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
    players->newTeam();
    module->view();
    EXPECT_FALSE(module->inspectorView()->isHidden());
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().objectForKey(PlayerViewController::inspectorClosedKey), QVariant(false));
    module->hideInspector();
    EXPECT_TRUE(module->inspectorView()->isHidden());
    EXPECT_FALSE(module->showInspectorButton()->isHidden());
    PlayerViewController again(players);
    again.view();
    EXPECT_TRUE(again.inspectorView()->isHidden());
    again.showInspector();
    EXPECT_FALSE(again.inspectorView()->isHidden());
    EXPECT_TRUE(again.showInspectorButton()->isHidden());
}

TEST_F(PlayerViewTest, TheSelectionBuildsTheCard)
{
    const std::shared_ptr<TeamData> team = players->newTeam();
    const std::shared_ptr<PlayerData> player = players->newPlayer(team);
    const std::shared_ptr<GroupData> group = players->newGroup(team);
    module->setSelectedTeam(team);
    module->setSelectedGroup(group);
    module->setSelectedPlayer(player);
    const PlayerCard card = module->currentCard();
    EXPECT_EQ(card.teamID, team->dataID());
    EXPECT_EQ(card.playerID, player->id());
    EXPECT_FALSE(card.templateID);
    EXPECT_TRUE(module->isShowingPlayerCard());
    EXPECT_TRUE(module->cardImage().isNull());
    EXPECT_EQ(module->showPlayerCard(), QStringLiteral("No Template selected for Group"));
    EXPECT_TRUE(output.events.isEmpty());
    module->clearPlayerCard();
    EXPECT_EQ(output.events, QStringList{"clearProps"});
    module->setSelectedTeam(team);
    EXPECT_FALSE(module->isShowingPlayerCard());
}

TEST_F(PlayerViewTest, LinkingWithoutALiveDataLinkFails)
{
    module->view();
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
    EXPECT_EQ(live->calls, (QStringList{"url http://stats.example/game.xml", "enabled 1", "report 1"}));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().objectForKey(PlayerViewController::lastImportURLKey).toString(),
              QStringLiteral("http://stats.example/game.xml"));
    EXPECT_FALSE(module->stackView()->isHidden());
    live->calls.clear();
    module->linkMLBGame(QStringLiteral("716463"), false);
    EXPECT_EQ(live->calls, (QStringList{"gamePk 716463", "enabled 0", "report 0"}));
}

TEST_F(PlayerViewTest, CloseSavesAndEditingAMissingTemplatePostsNothing)
{
    players->newTeam();
    module->close(nullptr);
    EXPECT_FALSE(players->document()->isDocumentEdited());
    EXPECT_EQ(host.calls, QStringList{"close"});

    int posted = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEditSlidesDocument"), nullptr, [&](const TSNotification& n) {
            ++posted;
            EXPECT_EQ(n.userInfo.value(QStringLiteral("type")).toInt(), 4);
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
    group->setTemplateID(QStringLiteral("gone"));
    module->setSelectedGroup(group);
    module->editTemplates(nullptr);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(host.calls, QStringList{"close"});
    group->setTemplateID(QStringLiteral("B"));
    module->editTemplates(nullptr);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(host.calls, (QStringList{"close", "close"}));
}

TEST_F(PlayerViewTest, UndoActsOnThePlayersDocument)
{
    EXPECT_EQ(module->undoManager(), players->document()->undoManager());
    module->newTeam();
    endEvent();
    module->undoManager()->undo();
    EXPECT_TRUE(players->teams().isEmpty());
}
