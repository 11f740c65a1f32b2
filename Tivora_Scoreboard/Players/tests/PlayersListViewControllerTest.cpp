/*
 * Runs the list of teams and groups against an in-memory data source and a delegate that records
 * calls. An action on the list goes to the delegate, which changes the source and, for new teams,
 * new groups and deleted groups, calls back into reloadTeams(). The tables of the groups are
 * rebuilt from queued work, so tests call settle() after a reload or a change of team before they
 * read groupTables(). Edits to an existing table, such as a search or an added player, are checked
 * without that wait.
 */
#include "PlayersListViewController.h"
#include "PlayersProtocolFakes.h"

#include "TSTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace {

using namespace PlayersViewsTesting;

class PlayersListTest : public PlayersViewsTest {
protected:
    void SetUp() override
    {
        // The document is inherited, so it is handed to the source only after the base set-up has
        // run.
        PlayersViewsTest::SetUp();
        source.document = document;
        // Plays the part of the module view, which reloads the list once a record has been made or
        // removed.
        delegate.afterCreate = [this] { list.reloadTeams(); };
        list.setDataSource(&source);
        list.setDelegate(&delegate);
        list.view();
    }

    // Lets the queued rebuilds of the group stack run.
    void settle() { TSTestSupport::processEventsFor(20); }

    // The team is only put into the source; the pop-up button learns of it at the next
    // reloadTeams().
    std::shared_ptr<TeamData> makeTeam(const QString& name)
    {
        auto made = std::make_shared<TeamData>();
        made->setTeam_name(name);
        made->setDocument(document);
        source.teamList.append(made);
        return made;
    }

    // One group added here is enough to stop the source from making its own all-players group for
    // that team. The allPlayers argument sets both the group type and the flag, which are separate
    // values on the record.
    std::shared_ptr<GroupData> addGroup(const std::shared_ptr<TeamData>& owner, const QString& name,
                                        const QStringList& ids, bool allPlayers = false)
    {
        auto made = std::make_shared<GroupData>(name, owner->dataID(), allPlayers ? GroupType::AllPlayers
                                                                                   : GroupType::Custom);
        made->setAllPlayers(allPlayers);
        made->setPlayerIDs(ids);
        made->setDocument(document);
        source.groupList.append(made);
        return made;
    }

    // The order matters: the delegate keeps a reference to the source, and the list, given
    // pointers to both, is destroyed before them.
    FakePlayerDataSource source;
    FakePlayerUIDelegate delegate{source};
    PlayersListViewController list;
};

TEST_F(PlayersListTest, ADocumentWithoutTeamsShowsNothing)
{
    list.reloadTeams();
    // Lets a rebuild that might still be queued finish, so that an empty stack is not just an
    // early look.
    settle();
    EXPECT_EQ(list.teamPopUpButton()->count(), 0);
    EXPECT_EQ(list.selectedTeam(), nullptr);
    EXPECT_TRUE(list.groupTables().isEmpty());
}

TEST_F(PlayersListTest, ReloadingTeamsSelectsTheFirstAndBuildsItsGroups)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    source.teamList.append(team);
    makeTeam(QStringLiteral("Bears"));
    addGroup(team, QStringLiteral("Starters"), {QStringLiteral("p1")});
    addGroup(team, QStringLiteral("Bench"), {});
    list.reloadTeams();
    settle();
    EXPECT_EQ(list.teamPopUpButton()->count(), 2);
    EXPECT_EQ(list.teamPopUpButton()->currentText(), QStringLiteral("Lions"));
    EXPECT_EQ(list.selectedTeam(), team);
    // Two tables and not three, because a team with groups of its own gets no all-players group
    // from the source.
    ASSERT_EQ(list.groupTables().size(), 2);
    EXPECT_EQ(list.groupTables()[0]->group()->name(), std::optional<QString>(QStringLiteral("Starters")));

    // A renamed team renames its item.
    team->setTeam_name(QStringLiteral("Tigers"));
    // Nothing is reloaded between the rename and this check, so the item has to follow the team
    // record itself.
    EXPECT_EQ(list.teamPopUpButton()->itemText(0), QStringLiteral("Tigers"));
}

TEST_F(PlayersListTest, EverySetOfTheSelectionIsObserved)
{
    source.teamList.append(team);
    int teamSets = 0;
    int playerSets = 0;
    TSObservation teamObservation =
        list.observe(QStringLiteral("selectedTeam"), TSKeyValueObservingOption::New, [&](const TSKeyValueChange&) {
            ++teamSets;
        });
    TSObservation playerObservation =
        list.observe(QStringLiteral("selectedPlayer"), TSKeyValueObservingOption::New, [&](const TSKeyValueChange&) {
            ++playerSets;
        });
    list.setSelectedTeam(team);
    // The same team again: a set that changes nothing must still notify, which makes two calls for
    // one team.
    list.setSelectedTeam(team);
    list.setSelectedPlayer(nullptr);
    EXPECT_EQ(teamSets, 2);
    EXPECT_EQ(playerSets, 1);
    EXPECT_EQ(list.valueForKey(QStringLiteral("selectedTeam")).value<std::shared_ptr<TeamData>>(), team);
}

TEST_F(PlayersListTest, AddingAPlayerAppendsItToTheAllPlayersGroup)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    source.teamList.append(team);
    // The source has no group for this team yet, so the reload makes it create the all-players
    // group, holding p1.
    list.reloadTeams();
    settle();
    ASSERT_EQ(list.groupTables().size(), 1);
    // The delegate's newPlayer() does not reload the list and gives the player no names, and there
    // is no settle() here. The table already on screen has to gain the row.
    list.addPlayerAction();
    const auto added = team->players().last();
    EXPECT_EQ(added->first_name(), QStringLiteral("First"));
    EXPECT_EQ(added->last_name(), QStringLiteral("Last"));
    const auto allPlayers = list.groupTables().first()->group();
    EXPECT_EQ(allPlayers->playerIDs().last(), added->id());
    QAbstractItemModel* rows = list.groupTables().first()->playersTableView()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    // Row 0 is p1 and row 1 the added player; columns 1 and 2 hold the first and last name.
    EXPECT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("First"));
    EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("Last"));
}

TEST_F(PlayersListTest, APlayerOfATeamWithoutAllPlayersGroupIsInNoGroup)
{
    source.teamList.append(team);
    const auto plain = addGroup(team, QStringLiteral("Starters"), {});
    list.reloadTeams();
    settle();
    list.addPlayerAction();
    EXPECT_EQ(team->players().size(), 1);
    EXPECT_TRUE(plain->playerIDs().isEmpty());
}

TEST_F(PlayersListTest, ANewTeamWithATakenNameIsSelected)
{
    // This is the name the delegate gives to each team it makes, so the pop-up button will hold
    // two equal texts.
    makeTeam(QStringLiteral("New Team"));
    list.reloadTeams();
    settle();
    list.addTeamAction();
    settle();
    ASSERT_EQ(source.teamList.size(), 2);
    EXPECT_EQ(list.selectedTeam(), source.teamList.last());
    // The button shows the first of the two equal names while the selected team is the second, so
    // the name cannot identify the team. The group check below therefore compares team IDs.
    EXPECT_EQ(list.teamPopUpButton()->currentIndex(), 0);
    ASSERT_EQ(list.groupTables().size(), 1);
    EXPECT_EQ(list.groupTables().first()->group()->teamID(), source.teamList.last()->dataID());
}

TEST_F(PlayersListTest, ANewGroupIsSelectedWhileTheListGoesBackToTheFirstTeam)
{
    const auto first = makeTeam(QStringLiteral("First"));
    const auto second = makeTeam(QStringLiteral("Second"));
    list.reloadTeams();
    list.setSelectedTeam(second);
    settle();
    // The delegate reloads the list before it returns the group, and a reload selects the first
    // team. The group itself was made for the second team and becomes the selected group after
    // that.
    list.addGroupAction();
    settle();
    ASSERT_NE(list.selectedGroup(), nullptr);
    EXPECT_EQ(list.selectedGroup()->teamID(), second->dataID());
    EXPECT_EQ(list.selectedTeam(), first);
}

TEST_F(PlayersListTest, TheSearchTextFiltersTheNextTeamsGroupsToo)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("7"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    addPlayer(QStringLiteral("p2"), QStringLiteral("8"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    source.teamList.append(team);
    const auto other = makeTeam(QStringLiteral("Bears"));
    auto player = std::make_shared<PlayerData>();
    player->setFirst_name(QStringLiteral("Anna"));
    // One player matches the search and one has no name set, so the filtered table has 1 row and
    // the unfiltered one 2.
    other->setPlayers({player, std::make_shared<PlayerData>()});
    list.reloadTeams();
    settle();
    // Matches Ann in spite of the capital letter, but not Bob Ray.
    list.searchField()->setText(QStringLiteral("an"));
    EXPECT_EQ(list.searchCriteria(), std::optional<QString>(QStringLiteral("an")));
    EXPECT_EQ(list.groupTables().first()->playersTableView()->model()->rowCount(), 1);

    list.selectTeam(QVariant::fromValue(other));
    settle();
    ASSERT_EQ(list.groupTables().size(), 1);
    EXPECT_EQ(list.groupTables().first()->playersTableView()->model()->rowCount(), 1);

    list.searchField()->clear();
    EXPECT_EQ(list.searchCriteria(), std::optional<QString>(QString()));
    EXPECT_EQ(list.groupTables().first()->playersTableView()->model()->rowCount(), 2);
}

TEST_F(PlayersListTest, ARowClickClearsTheOtherGroupsSelection)
{
    addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    source.teamList.append(team);
    // Both groups hold the same player, so the selected player alone could not tell which table
    // was clicked; the rows and the selected group do.
    const auto one = addGroup(team, QStringLiteral("One"), {QStringLiteral("p1")});
    const auto two = addGroup(team, QStringLiteral("Two"), {QStringLiteral("p1")});
    list.reloadTeams();
    settle();
    ASSERT_EQ(list.groupTables().size(), 2);
    PlayerGroupViewController* first = list.groupTables()[0];
    PlayerGroupViewController* second = list.groupTables()[1];
    first->playersTableView()->selectRow(0);
    // Selecting a row in the view does not stand for a click, so the click handler is called as a
    // separate step.
    first->selectPlayer();
    second->playersTableView()->selectRow(0);
    second->selectPlayer();
    EXPECT_EQ(first->selectedRow(), -1);
    EXPECT_EQ(second->selectedRow(), 0);
    EXPECT_EQ(list.selectedGroup(), two);
    EXPECT_EQ(list.selectedPlayer(), team->players().first());

    // A click beside the rows clears every selection.
    second->playersTableView()->clearSelection();
    second->selectPlayer();
    EXPECT_EQ(list.selectedPlayer(), nullptr);
    // The player is cleared, but the group that was clicked last stays selected.
    EXPECT_EQ(list.selectedGroup(), two);
    (void)one;
}

TEST_F(PlayersListTest, DeletingAGroupRebuildsTheStackWithoutIt)
{
    source.teamList.append(team);
    addGroup(team, QStringLiteral("One"), {});
    const auto two = addGroup(team, QStringLiteral("Two"), {});
    list.reloadTeams();
    settle();
    ASSERT_EQ(list.groupTables().size(), 2);
    // The delegate removes the group and reloads while this table's menuAction() is still running;
    // the new stack is read only after settle().
    list.groupTables()[1]->menuAction(list.groupTables()[1]->groupMenu()->actions().first());
    settle();
    EXPECT_EQ(delegate.deleteGroupCalls, 1);
    ASSERT_EQ(list.groupTables().size(), 1);
    // The local pointer keeps the deleted group alive, so its address cannot be reused by another
    // group and the comparison stays meaningful.
    EXPECT_NE(list.groupTables().first()->group(), two);
}

} // namespace
