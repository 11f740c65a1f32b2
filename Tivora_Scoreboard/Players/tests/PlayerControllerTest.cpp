/*
 * Checks the controller that owns the players document: opening and creating the file, editing
 * teams, groups and players with undo, and taking in live data. A test gives the controller a
 * document, directly or through a file path, edits through the controller and then reads the
 * document or its undo manager. Undo tests close the current event before they undo, so that
 * separate edits stay separate steps. A fake live link records stop and start calls and triggers
 * an import on demand. Because open documents are listed in one shared controller, tests that read
 * a file back close it first.
 */
#include "PlayersTestSupport.h"

#include "GroupData.h"
#include "TSTestSupport.h"
#include "TeamData.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <tuple>

namespace {

// The players keep the order of the IDs, which the group tests rely on. The team gets no document
// here, and tests that need a known team ID set it themselves.
std::shared_ptr<TeamData> teamWithPlayers(const QStringList& ids)
{
    auto team = std::make_shared<TeamData>();
    QList<std::shared_ptr<PlayerData>> players;
    for (const QString& id : ids) {
        auto player = std::make_shared<PlayerData>();
        player->setId(id);
        players << player;
    }
    team->setPlayers(players);
    return team;
}

// A group without a name gives an empty string, so the list has one entry per group and positions
// still match.
QStringList groupNames(const QList<std::shared_ptr<GroupData>>& groups)
{
    QStringList names;
    for (const auto& group : groups)
        names << group->name().value_or(QString());
    return names;
}

} // namespace

TEST_F(PlayersTest, AMissingFileIsCreatedAndSavedAndPollingRestarts)
{
    auto live = std::make_shared<FakeLiveDataLink>();
    live->enabled = true;
    PlayerController controller;
    // Linked before the path is set, so that the calls caused by opening the file are recorded.
    controller.setLiveDataController(live);
    const QString file = path(QStringLiteral("SoccerPlayers.sbplyrs"));
    controller.setDocumentFilePath(file);
    ASSERT_TRUE(controller.document());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(controller.document()->fileURL(), file);
    // Polling is stopped before the document is replaced and started again afterwards, so no
    // import falls into the change.
    EXPECT_EQ(live->calls, (QStringList{"stop", "start"}));
}

TEST_F(PlayersTest, AnExistingFileIsOpenedAndAnUnreadableOneIsSetAside)
{
    const QString file = path(QStringLiteral("BasketballPlayers.sbplyrs"));
    {
        // The writer saves, closes its document and goes out of scope, so the reader has to load
        // the team from disk instead of finding an open document.
        PlayerController writer;
        writer.setDocumentFilePath(file);
        writer.newTeam();
        ASSERT_TRUE(writer.document()->saveDocument());
        writer.setDocument(nullptr);
    }
    PlayerController reader;
    reader.setDocumentFilePath(file);
    ASSERT_TRUE(reader.document());
    EXPECT_EQ(reader.teams().size(), 1);
    reader.setDocument(nullptr);

    const QString broken = path(QStringLiteral("HockeyPlayers.sbplyrs"));
    ASSERT_TRUE(TSTestSupport::writeFile(broken, "not a players file <"));
    PlayerController other;
    other.setDocumentFilePath(broken);
    // A file that cannot be read does not leave the controller without a document: an empty one
    // takes its place.
    ASSERT_TRUE(other.document());
    EXPECT_TRUE(other.teams().isEmpty());
    // The old content is kept byte for byte under the added suffix, so a damaged file is not lost
    // when the new one is written.
    EXPECT_EQ(TSTestSupport::readFile(broken + QStringLiteral(".unreadable")), QByteArray("not a players file <"));
}

TEST_F(PlayersTest, SettingTheDocumentClosesThePreviousOneAndTellsObservers)
{
    PlayerController controller;
    controller.setDocumentFilePath(path(QStringLiteral("A.sbplyrs")));
    // Holding the first document keeps its address from being reused, so the search in the open
    // list below cannot match another object by chance.
    const std::shared_ptr<PlayersDocument> first = controller.document();
    int changes = 0;
    TSObservation observation = controller.observe(QStringLiteral("document"), [&](const TSKeyValueChange&) { ++changes; });
    controller.setDocument(std::make_shared<PlayersDocument>());
    // Replacing the document counts as one change, although the old one is closed on the way.
    EXPECT_EQ(changes, 1);
    const auto& open = TSDocumentController::sharedDocumentController().documents();
    EXPECT_EQ(std::find(open.begin(), open.end(), first), open.end());
}

TEST_F(PlayersTest, NewTeamGivesTheDocumentGameDataAndCanBeUndone)
{
    PlayerController controller;
    controller.setSportMode(TSSportMode::Soccer);
    // A new document has no game data yet; adding the first team has to create it.
    controller.setDocument(std::make_shared<PlayersDocument>());
    const std::shared_ptr<TeamData> team = controller.newTeam();
    ASSERT_TRUE(team);
    EXPECT_EQ(team->team_name(), QStringLiteral("New Team"));
    ASSERT_TRUE(controller.document()->gameData());
    EXPECT_EQ(controller.teams(), QList<std::shared_ptr<TeamData>>{team});
    EXPECT_EQ(team->document(), controller.document());
    // Ends the step, so that the undo finds a finished edit to take back.
    endEvent();
    controller.document()->undoManager()->undo();
    EXPECT_TRUE(controller.teams().isEmpty());
}

TEST_F(PlayersTest, WithoutADocumentEditsAnswerNone)
{
    PlayerController controller;
    auto team = std::make_shared<TeamData>();
    EXPECT_FALSE(controller.newTeam());
    EXPECT_FALSE(controller.newGroup(team));
    EXPECT_FALSE(controller.newPlayer(team));
    // Deleting without a document, and a group nobody knows, must simply do nothing.
    controller.deleteGroup(std::make_shared<GroupData>());
    EXPECT_TRUE(controller.teams().isEmpty());
    // Asking for groups still works without a document: the default groups are made from the team
    // alone.
    EXPECT_EQ(groupNames(controller.groups(team)), (QStringList{"All Players", "Offense", "Defense"}));
}

TEST_F(PlayersTest, DefaultGroupsAreMadeOnceAndRecordAChange)
{
    PlayerController controller;
    controller.setDocument(std::make_shared<PlayersDocument>());
    const std::shared_ptr<TeamData> team = teamWithPlayers({"4", "9"});
    team->setDataID(QStringLiteral("T"));
    // The first request for a team's groups creates the defaults and stores them in the document,
    // so this reading call also changes it.
    const QList<std::shared_ptr<GroupData>> groups = controller.groups(team);
    EXPECT_EQ(groupNames(groups), (QStringList{"All Players", "Offense", "Defense"}));
    // "All Players" is filled with the team's IDs in team order, while the other two groups start
    // empty.
    EXPECT_EQ(groups[0]->playerIDs(), (QStringList{"4", "9"}));
    EXPECT_TRUE(groups[0]->allPlayers());
    EXPECT_EQ(groups[0]->type(), GroupType::AllPlayers);
    EXPECT_EQ(groups[1]->type(), GroupType::Offense);
    EXPECT_EQ(groups[2]->type(), GroupType::Defense);
    EXPECT_TRUE(groups[1]->playerIDs().isEmpty());
    for (const auto& group : groups)
        EXPECT_EQ(group->teamID(), QStringLiteral("T"));
    EXPECT_TRUE(controller.document()->isDocumentEdited());
    // The lists compare shared pointers, so the second call must return the same three objects;
    // the stored count staying at 3 shows that none were added.
    EXPECT_EQ(controller.groups(team), groups);
    EXPECT_EQ(controller.document()->groupData()->size(), 3);
}

TEST_F(PlayersTest, BaseballGroupsAreBattersAndPitchers)
{
    PlayerController controller;
    // The sport mode decides the names of the second and third group, so it is set before the
    // groups are first requested.
    controller.setSportMode(TSSportMode::Baseball);
    const std::shared_ptr<TeamData> team = teamWithPlayers({"1"});
    EXPECT_EQ(groupNames(controller.groups(team)), (QStringList{"All Players", "Batters", "Pitchers"}));
}

TEST_F(PlayersTest, GroupPlayersFollowTheTeam)
{
    const std::shared_ptr<TeamData> team = teamWithPlayers({"4", "9"});
    auto all = std::make_shared<GroupData>(std::nullopt, team->dataID(), GroupType::AllPlayers);
    auto offense = std::make_shared<GroupData>(std::nullopt, team->dataID(), GroupType::Offense);
    // Gives the group an ID of its own, so that an unwanted rebuild or clearing would be noticed.
    offense->setPlayerIDs({QStringLiteral("9")});
    PlayerController::updateGroupPlayers(all, team);
    PlayerController::updateGroupPlayers(offense, team);
    // This group started empty and took both IDs from the team.
    EXPECT_EQ(all->playerIDs(), (QStringList{"4", "9"}));
    // A team without a batters list keeps the group as it is.
    EXPECT_EQ(offense->playerIDs(), QStringList{"9"});
}

TEST_F(PlayersTest, NewGroupAndDeleteUndoAppendAtTheEnd)
{
    PlayerController controller;
    controller.setDocument(std::make_shared<PlayersDocument>());
    const std::shared_ptr<TeamData> team = controller.newTeam();
    const std::shared_ptr<GroupData> first = controller.newGroup(team);
    const std::shared_ptr<GroupData> second = controller.newGroup(team);
    endEvent();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), QStringLiteral("New Group"));
    EXPECT_EQ(first->teamID(), team->dataID());
    EXPECT_EQ(first->document(), controller.document());
    controller.deleteGroup(first);
    endEvent();
    // The two creations and the deletion lie in different events, so the single undo below
    // reverses the deletion alone.
    EXPECT_EQ(*controller.document()->groupData(), QList<std::shared_ptr<GroupData>>{second});
    controller.document()->undoManager()->undo();
    // The order was first, second; deleting and undoing gives second, first. The former position
    // is not restored, and code that relies on group order has to expect that.
    EXPECT_EQ(*controller.document()->groupData(), (QList<std::shared_ptr<GroupData>>{second, first}));
}

TEST_F(PlayersTest, NewPlayerIsAppendedAndUndone)
{
    PlayerController controller;
    controller.setDocument(std::make_shared<PlayersDocument>());
    const std::shared_ptr<TeamData> team = controller.newTeam();
    // Closes the event that made the team. Otherwise the undo below could take back more than the
    // player.
    endEvent();
    const std::shared_ptr<PlayerData> player = controller.newPlayer(team);
    ASSERT_TRUE(player);
    EXPECT_EQ(team->players(), QList<std::shared_ptr<PlayerData>>{player});
    // A new player's names are empty text, while the photo path has no value at all; card filling
    // treats these two cases differently.
    EXPECT_TRUE(player->first_name().isEmpty());
    EXPECT_FALSE(player->photo_file_path());
    EXPECT_EQ(player->document(), controller.document());
    endEvent();
    controller.document()->undoManager()->undo();
    EXPECT_TRUE(team->players().isEmpty());
}

// Each edit of the controller, undone and redone twice: Redo makes the
// same step again (the same object at the same place), Undo takes it back
// (a deleted group comes back at the end of the list).
TEST_F(PlayersTest, EachEditIsRedoneAfterItsUndo)
{
    // One row per kind of edit. The team is passed in because each row runs on a freshly built
    // document.
    struct Row {
        const char* name;
        std::function<void(PlayerController&, const std::shared_ptr<TeamData>&)> edit;
    };
    const Row rows[] = {
        {"new team", [](PlayerController& c, const std::shared_ptr<TeamData>&) { c.newTeam(); }},
        {"new group", [](PlayerController& c, const std::shared_ptr<TeamData>& team) { c.newGroup(team); }},
        {"new player", [](PlayerController& c, const std::shared_ptr<TeamData>& team) { c.newPlayer(team); }},
        {"group deleted",
         [](PlayerController& c, const std::shared_ptr<TeamData>&) { c.deleteGroup(c.document()->groupData()->first()); }},
    };
    for (const Row& row : rows) {
        // Adds the row's name to any failure message, since all rows share the same checks.
        SCOPED_TRACE(row.name);
        PlayerController controller;
        controller.setDocument(std::make_shared<PlayersDocument>());
        const std::shared_ptr<TeamData> team = controller.newTeam();
        controller.newGroup(team);
        controller.newGroup(team);
        controller.newPlayer(team);
        endEvent();
        // Reads teams, groups and players anew at each call. The lists hold shared pointers, so
        // equal states mean the same objects in the same order, not just equal contents.
        auto state = [&] {
            return std::tuple(controller.teams(), controller.document()->groupData().value_or(QList<std::shared_ptr<GroupData>>()),
                              team->players());
        };
        // Not const, because the expected state after undo may have to be reordered below.
        auto before = state();
        const std::shared_ptr<GroupData> firstGroup = controller.document()->groupData()->first();
        row.edit(controller, team);
        endEvent();
        const auto after = state();
        // Stops an edit that did nothing, for which the comparisons below would pass without
        // proving anything.
        ASSERT_NE(after, before);
        // Applies just to the deletion. With groups A and B, deleting A leaves B, and undo gives
        // B, A; the expected list is therefore changed from A, B to B, A.
        if (!std::get<1>(after).contains(firstGroup)) {
            std::get<1>(before).removeOne(firstGroup);
            std::get<1>(before).append(firstGroup);
        }
        TSUndoManager* undo = controller.document()->undoManager();
        // The second round shows that a redo records its own undo again and that repeating the
        // pair does not shift the state.
        for (int round = 0; round < 2; ++round) {
            undo->undo();
            EXPECT_EQ(state(), before) << "round " << round;
            ASSERT_TRUE(undo->canRedo());
            undo->redo();
            EXPECT_EQ(state(), after) << "round " << round;
        }
    }
}

TEST_F(PlayersTest, FirstLiveUpdateAdoptsTheGameLaterOnesMerge)
{
    auto live = std::make_shared<FakeLiveDataLink>();
    live->game = std::make_shared<GameData>();
    live->url = QUrl(QStringLiteral("http://stats.example.com/game.xml"));
    PlayerController controller;
    controller.setDocument(std::make_shared<PlayersDocument>());
    // Linking is enough to take over the game already present; no import has to be triggered. The
    // document then holds the same object, not a copy.
    controller.setLiveDataController(live);
    EXPECT_EQ(controller.document()->gameData(), live->game);
    EXPECT_EQ(controller.document()->datalinkURL(), live->url);
    EXPECT_EQ(controller.document()->datalinkType(), 1);

    // A document with its own game data takes the live values by merging.
    auto own = std::make_shared<GameData>();
    // The game, team and player IDs here are repeated in the incoming data, because the merge
    // finds its counterparts by ID.
    own->setDataID(QStringLiteral("G"));
    auto ownTeam = teamWithPlayers({"7"});
    ownTeam->setDataID(QStringLiteral("T"));
    own->setTeams({ownTeam});
    auto document = std::make_shared<PlayersDocument>();
    document->setGameData(own);
    // Clears the edited state, so that the check after the import is about the import and not
    // about this setup.
    document->updateChangeCount(TSDocumentChangeType::ChangeCleared);
    controller.setDocument(document);

    auto incoming = std::make_shared<GameData>();
    incoming->setDataID(QStringLiteral("G"));
    auto incomingTeam = teamWithPlayers({"7"});
    incomingTeam->setDataID(QStringLiteral("T"));
    incomingTeam->setTeam_name(QStringLiteral("Rovers"));
    incomingTeam->players()[0]->setFirst_name(QStringLiteral("Kim"));
    incoming->setTeams({incomingTeam});
    // Swapping the game in the fake does nothing until imported() announces it.
    live->game = incoming;
    live->imported();
    // The document's own team and player objects are updated in place, so pointers held elsewhere
    // see the new values.
    EXPECT_EQ(ownTeam->team_name(), QStringLiteral("Rovers"));
    EXPECT_EQ(ownTeam->players()[0]->first_name(), QStringLiteral("Kim"));
    EXPECT_TRUE(document->isDocumentEdited());

    // Another game changes nothing but still records a change.
    document->updateChangeCount(TSDocumentChangeType::ChangeCleared);
    // This game does not carry the ID "G". Its team has a player "7" too, but without a matching
    // game nothing is merged.
    auto other = std::make_shared<GameData>();
    other->setTeams({teamWithPlayers({"7"})});
    live->game = other;
    live->imported();
    EXPECT_EQ(ownTeam->team_name(), QStringLiteral("Rovers"));
    EXPECT_TRUE(document->isDocumentEdited());

    // Once unlinked, imports no longer reach the document.
    controller.setLiveDataController(nullptr);
    document->updateChangeCount(TSDocumentChangeType::ChangeCleared);
    live->imported();
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(PlayersTest, SoccerOffenseAndDefenseStayEmptyAfterUpdates)
{
    auto live = std::make_shared<FakeLiveDataLink>();
    PlayerController controller;
    controller.setSportMode(TSSportMode::Soccer);
    auto document = std::make_shared<PlayersDocument>();
    auto game = std::make_shared<GameData>();
    auto team = teamWithPlayers({"1", "2"});
    game->setTeams({team});
    document->setGameData(game);
    controller.setDocument(document);
    // Created before the link is set, so the same group objects go through the updates. Index 1 is
    // offense and index 2 defense.
    const QList<std::shared_ptr<GroupData>> groups = controller.groups(team);
    live->game = std::make_shared<GameData>();
    controller.setLiveDataController(live);
    // A second update after the one caused by linking: neither may put players into these groups,
    // although the team has two.
    live->imported();
    EXPECT_TRUE(groups[1]->playerIDs().isEmpty());
    EXPECT_TRUE(groups[2]->playerIDs().isEmpty());
}

TEST_F(PlayersTest, NewDocumentForThePromptReplacesTheFileAndShowsOptions)
{
    auto live = std::make_shared<FakeLiveDataLink>();
    live->enabled = true;
    PlayerController controller;
    const QString file = path(QStringLiteral("FootballPlayers.sbplyrs"));
    controller.setDocumentFilePath(file);
    controller.newTeam();
    // Puts a file with one team on disk, so that the empty result at the end proves that the file
    // was replaced.
    ASSERT_TRUE(controller.document()->saveDocument());
    controller.setLiveDataController(live);
    // Drops the calls made by linking, leaving just those of the new document.
    live->calls.clear();
    int shown = 0;
    controller.createNewDocument([&] { ++shown; });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(controller.teams().isEmpty());
    // There is a stop but no start, unlike when a path is set: polling stays off while the options
    // are shown.
    EXPECT_EQ(live->calls, QStringList{"stop"});
    PlayerController reader;
    // Closes the document first, so that the reader loads the file itself and not the copy still
    // open.
    controller.setDocument(nullptr);
    reader.setDocumentFilePath(file);
    EXPECT_TRUE(reader.teams().isEmpty());

    PlayerController withoutPath;
    // Without a file path there is nowhere to put the document: none is made, and the callback is
    // not run, so the count stays at 1.
    withoutPath.createNewDocument([&] { ++shown; });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(withoutPath.document());
}
