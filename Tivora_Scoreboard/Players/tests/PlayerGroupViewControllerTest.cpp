/*
 * Exercises a single group table controller on a team of five players, with a fake list as its
 * delegate. The fixture puts players a to e in an open group, and the tests then change the group,
 * the search text or the selection and read back rows, height and member IDs. Rows are derived
 * from the group's ID list, the data source and the search text together, so a change to one of
 * them changes what the table answers. Edits travel the other way, from the table into the group,
 * and mark the document edited or become undoable there. The fake list records what the table
 * reports, which is how clicks and the header menu are observed.
 */
#include "PlayerGroupViewController.h"
#include "PlayersProtocolFakes.h"

#include "ButtonViewController.h"
#include "TSKeyedArchiver.h"
#include "TSTestSupport.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

#include <cmath>

namespace {

using namespace PlayersViewsTesting;

// A list stand-in: a data source, a search text and the reported selections.
class FakeGroupList : public PlayerGroupListDelegate {
public:
    PlayerDataSource* dataSource() const override { return source; }
    // An empty optional means no search is running, which differs from a present but null text;
    // the first test sets the latter.
    std::optional<QString> searchCriteria() const override { return search; }
    void didSelectPlayer(const std::shared_ptr<PlayerData>& player, const std::shared_ptr<GroupData>& group,
                         PlayerGroupViewController*) override
    {
        ++selections;
        selectedPlayer = player;
        selectedGroup = group;
    }
    void deleteGroup(const std::shared_ptr<GroupData>& group) override { deleted = group; }

    // Borrowed from the fixture, which points it at its own source in SetUp.
    PlayerDataSource* source = nullptr;
    std::optional<QString> search;
    // Counts reports with a null player too, so a test can tell a report of "no player" from no
    // report.
    int selections = 0;
    std::shared_ptr<PlayerData> selectedPlayer;
    std::shared_ptr<GroupData> selectedGroup;
    std::shared_ptr<GroupData> deleted;
};

class GroupTableTest : public PlayersViewsTest {
protected:
    // The base SetUp goes first because the team and document used here come from it. Player "a"
    // gets number "1a", first name "First a" and last name "Last", so a search can hit a number or
    // a first name separately while the last name is shared.
    void SetUp() override
    {
        PlayersViewsTest::SetUp();
        for (const char* id : {"a", "b", "c", "d", "e"})
            addPlayer(QString::fromLatin1(id), QStringLiteral("1") + QString::fromLatin1(id),
                      QStringLiteral("First ") + QString::fromLatin1(id), QStringLiteral("Last"));
        source.teamList = {team};
        list.source = &source;
        group = makeGroup({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")});
        table.setGroup(group);
        table.setDelegate(&list);
        table.view();
    }

    // The document is set last, so filling in the members is done before the group belongs to it.
    // With a document the group's later edits can mark it edited and be undone. The group is not
    // added to the team's own groups.
    std::shared_ptr<GroupData> makeGroup(const QStringList& ids, bool allPlayers = false)
    {
        auto made = std::make_shared<GroupData>(QStringLiteral("Starters"), team->dataID(), GroupType::Custom);
        made->setPlayerIDs(ids);
        made->setAllPlayers(allPlayers);
        made->setDocument(document);
        return made;
    }

    // Clears first and then adds row by row with Select, so that {1, 3} ends with both rows
    // selected; a selection that replaced the previous one would leave row 3 alone. This does not
    // report a click: tests that need one call selectPlayer themselves.
    void selectRows(const QList<int>& rows)
    {
        table.playersTableView()->clearSelection();
        for (int row : rows)
            table.playersTableView()->selectionModel()->select(
                table.playersTableView()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Asks the controller to work out the players anew, so changes to the IDs or the search text
    // show here without a reload.
    QStringList rowIDs()
    {
        QStringList ids;
        for (const auto& player : table.players(group))
            ids.append(player->id());
        return ids;
    }

    FakePlayerDataSource source;
    FakeGroupList list;
    std::shared_ptr<GroupData> group;
    // Declared last so that it is destroyed first, while the list and source it was given pointers
    // to still exist.
    PlayerGroupViewController table;
};

TEST_F(GroupTableTest, RowsFollowTheMemberListSkippingUnknownIDsAndKeepingDoubles)
{
    // "gone" matches no player and takes up no row, so row 1 is "a" and not the missing entry. The
    // second "c" stays a row of its own.
    group->setPlayerIDs({QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("a"), QStringLiteral("c")});
    EXPECT_EQ(rowIDs(), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(table.cellText(QStringLiteral("playerNumber"), 1), QStringLiteral("1a"));
    EXPECT_EQ(table.cellText(QStringLiteral("playerFirst"), 0), QStringLiteral("First c"));
    // An unknown column and a row past the end (7 of 3) both give an empty text instead of
    // failing.
    EXPECT_EQ(table.cellText(QStringLiteral("other"), 0), QString());
    EXPECT_EQ(table.cellText(QStringLiteral("playerLast"), 7), QString());

    // The search text matches names, number or position, ignoring case.
    list.search = QStringLiteral("FIRST A");
    // "FIRST A" is found in "First a" but not in "First c", so both rows of "c" drop out.
    EXPECT_EQ(rowIDs(), QStringList{QStringLiteral("a")});
    list.search = QStringLiteral("1C");
    EXPECT_EQ(rowIDs(), (QStringList{QStringLiteral("c"), QStringLiteral("c")}));
    // A search that is present but null filters nothing, and the three rows return.
    list.search = QString();
    EXPECT_EQ(table.numberOfRows(), 3);

    // The member IDs are still there, but without a team ID there is no team to look them up in,
    // hence no rows.
    group->setTeamID(std::nullopt);
    EXPECT_EQ(table.numberOfRows(), 0);
}

TEST_F(GroupTableTest, OpenHeightFollowsTheRowsAndClosedIsZero)
{
    EXPECT_TRUE(table.isHeaderSelected());
    // Five rows of 18 plus 8 make 98.
    EXPECT_EQ(table.tableAreaHeight(), 98);
    group->setPlayerIDs({QStringLiteral("a")});
    table.reloadPlayers();
    // One row would come to 26 by that sum, yet the table keeps the height of two rows, 2 * 18 + 8
    // = 44.
    EXPECT_EQ(table.tableAreaHeight(), 44);

    table.toggleGroup();
    EXPECT_FALSE(group->isOpen());
    EXPECT_EQ(table.tableAreaHeight(), 0);
    // Opening and closing is stored in the group, so it counts as an edit of the document.
    EXPECT_TRUE(document->isDocumentEdited());
    table.toggleGroup();
    EXPECT_TRUE(group->isOpen());
    EXPECT_EQ(table.tableAreaHeight(), 44);

    // A group stored closed is shown closed at once.
    auto closed = makeGroup({QStringLiteral("a")});
    // Closed before the controller gets the group, so the zero height must come from the stored
    // state and not from a toggle.
    closed->setIsOpen(false);
    PlayerGroupViewController other;
    other.setGroup(closed);
    other.setDelegate(&list);
    other.view();
    EXPECT_EQ(other.tableAreaHeight(), 0);
}

TEST_F(GroupTableTest, DraggedRowsEndUpTogetherAboveTheGap)
{
    // The caller owns the returned data. The rows are named out of order on purpose: the result
    // follows table order. Taking a, b and e out of a b c d e leaves c d, and gap 3 lies just
    // above d, which gives c a b e d.
    std::unique_ptr<QMimeData> data(table.writeRows({4, 0, 1}));
    EXPECT_TRUE(data->hasFormat(PlayerGroupViewController::rowType()));
    EXPECT_TRUE(data->hasFormat(PlayerGroupViewController::rowDataType()));
    EXPECT_EQ(table.validateDrop(true, 3, false), PlayerGroupViewController::DropOperation::Move);
    EXPECT_TRUE(table.acceptDrop(data.get(), 3, true));
    EXPECT_EQ(group->playerIDs(), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"),
                                               QStringLiteral("e"), QStringLiteral("d")}));
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(GroupTableTest, RowsFromAnotherGroupAreCopiedInAtTheGap)
{
    // The source is an all-players group: it may hand out rows but refuses to receive them, as the
    // end of the test shows. Its view is not built here, and writing rows works without it.
    auto sourceGroup = makeGroup({QStringLiteral("a"), QStringLiteral("e")}, true);
    PlayerGroupViewController sourceTable;
    sourceTable.setGroup(sourceGroup);
    sourceTable.setDelegate(&list);
    std::unique_ptr<QMimeData> data(sourceTable.writeRows({0, 1}));

    EXPECT_EQ(table.validateDrop(false, 1, false), PlayerGroupViewController::DropOperation::Copy);
    // The same drop with the last flag set is refused, so that flag alone decides between copy and
    // none here.
    EXPECT_EQ(table.validateDrop(false, 1, true), PlayerGroupViewController::DropOperation::None);
    // Gap 1 lies between a and b, so a and e land there and the table holds both twice. The source
    // group keeps its members because this is a copy, not a move.
    EXPECT_TRUE(table.acceptDrop(data.get(), 1, false));
    EXPECT_EQ(group->playerIDs(),
              (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("b"),
                           QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
    EXPECT_EQ(sourceGroup->playerIDs(), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
    EXPECT_EQ(table.tableAreaHeight(), 7 * 18 + 8);

    // The all-players group takes no drops.
    EXPECT_EQ(sourceTable.validateDrop(false, 0, false), PlayerGroupViewController::DropOperation::None);
    EXPECT_FALSE(sourceTable.acceptDrop(data.get(), 0, false));
    EXPECT_EQ(sourceGroup->playerIDs(), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
}

TEST_F(GroupTableTest, DropDataOfTheWrongShapeChangesNothingAndStillAnswersYes)
{
    // One entry is not an archive at all; the other is a valid archive whose list holds a number
    // where player IDs belong. The drop is tried as a local move and as a copy from elsewhere. The
    // answer is true both times, so only comparing the member list shows that nothing happened.
    QMimeData wrong;
    wrong.setData(PlayerGroupViewController::rowType(), QByteArray("not an archive"));
    wrong.setData(PlayerGroupViewController::rowDataType(),
                  TSKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{QVariant(qint64(3))})));
    const QStringList before = group->playerIDs();
    EXPECT_TRUE(table.acceptDrop(&wrong, 0, true));
    EXPECT_TRUE(table.acceptDrop(&wrong, 0, false));
    EXPECT_EQ(group->playerIDs(), before);
}

TEST_F(GroupTableTest, DeletingRowsIsUndoneAndRedoneExactly)
{
    const QStringList before = group->playerIDs();
    selectRows({1, 3});
    // Both rows go in one step, so the single undo below brings back b and d together, at their
    // old places.
    step([&] { table.deleteSelectedPlayers(); });
    EXPECT_EQ(group->playerIDs(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e")}));
    EXPECT_EQ(table.tableAreaHeight(), 3 * 18 + 8);
    // Row 0 is the row just above the first deleted one.
    EXPECT_EQ(table.selectedRow(), 0);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Delete"));

    undo().undo();
    EXPECT_EQ(group->playerIDs(), before);
    // The table's model has its five rows again right after the undo, with no reload by the test.
    EXPECT_EQ(table.playersTableView()->model()->rowCount(), 5);
    undo().redo();
    EXPECT_EQ(group->playerIDs(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e")}));
}

TEST_F(GroupTableTest, UndoStillRestoresTheMembersAfterTheTableIsGone)
{
    auto transient = std::make_unique<PlayerGroupViewController>();
    transient->setGroup(group);
    transient->setDelegate(&list);
    transient->view();
    transient->playersTableView()->selectRow(0);
    step([&] { transient->deleteSelectedPlayers(); });
    // The controller is destroyed between the deletion and the undo. The undo action therefore has
    // to work on the group alone; one that reached back into the controller would touch a dead
    // object here.
    transient.reset();
    undo().undo();
    EXPECT_EQ(group->playerIDs().size(), 5);
}

TEST_F(GroupTableTest, AClosedGroupKeepsItsZeroHeightAfterDelete)
{
    // Four remaining rows would make 4 * 18 + 8 = 80 if the deletion recomputed the height without
    // regard to the closed state.
    table.closeGroup();
    selectRows({0});
    table.deleteSelectedPlayers();
    EXPECT_EQ(group->playerIDs().size(), 4);
    EXPECT_EQ(table.tableAreaHeight(), 0);
}

TEST_F(GroupTableTest, AClickReportsTheRowsPlayerOrNone)
{
    selectRows({2});
    table.selectPlayer();
    EXPECT_EQ(list.selectedPlayer->id(), QStringLiteral("c"));
    EXPECT_EQ(list.selectedGroup, group);

    // With no row selected the click is still reported, with a null player but the right group.
    // The count of 2 proves that the second call arrived.
    table.playersTableView()->clearSelection();
    table.selectPlayer();
    EXPECT_EQ(list.selectedPlayer, nullptr);
    EXPECT_EQ(list.selectedGroup, group);
    EXPECT_EQ(list.selections, 2);
}

TEST_F(GroupTableTest, TheSelectionStaysOnItsPlayerWhenTheMembersChange)
{
    // Row 1 is b, and reversing the members moves b to row 3. The table catches up with the group
    // on its own, at some later point in the event loop, so the test waits for it, up to ten
    // seconds, instead of reading at once.
    selectRows({1});
    group->setPlayerIDs({QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"),
                         QStringLiteral("a")});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return table.selectedRow() == 3; }, 10000));
    EXPECT_EQ(table.tableAreaHeight(), 98);
}

TEST_F(GroupTableTest, TheHeaderMenuDeletesTheGroupThroughTheList)
{
    // The table does not delete its group itself; it passes the request to its delegate, which
    // here just records it.
    QMenu* menu = table.groupMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete Group"));
    menu->actions().first()->trigger();
    EXPECT_EQ(list.deleted, group);
}


// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is made
// linear first and then weighted, so that the results can go into a contrast ratio.
double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

TEST_F(GroupTableTest, RowsAreReadableOnTheWhiteListUnderADarkApplicationPalette)
{
    // A dark desktop palette's text is light grey, (204, 204, 204).
    const QPalette kept = QApplication::palette();
    QPalette dark = kept;
    dark.setColor(QPalette::Text, QColor(204, 204, 204));
    QApplication::setPalette(dark);
    // The palette is read while the dark one is in force, and the old one is restored before the
    // checks, because the application palette is shared by the other tests in the process.
    const QPalette shown = table.playersTableView()->palette();
    QApplication::setPalette(kept);
    const double text = luminance(shown.color(QPalette::Text));
    const double base = luminance(shown.color(QPalette::Base));
    // 4.5 is the usual WCAG minimum for normal text. Taking the larger value over the smaller
    // makes the order of the two colours irrelevant. The dark palette's grey has a luminance of
    // about 0.60, which on white gives 1.05 / 0.65, about 1.6, so inheriting that text colour
    // would fail.
    EXPECT_GE((std::max(text, base) + 0.05) / (std::min(text, base) + 0.05), 4.5);
}

} // namespace
