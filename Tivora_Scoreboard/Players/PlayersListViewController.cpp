/*
 * Builds the roster pane and keeps its three selections, team, group and player, in step with the
 * data source. Choosing a team rebuilds a stack of group tables, one per group; a table reports
 * its selection back through didSelectPlayer(), which clears the other tables and publishes the
 * new group and player to observers. The add actions ask the delegate to make the object, then
 * refresh the list and select the result. After outside changes such as undo,
 * reloadKeepingSelection() compares what is listed with the data and rebuilds as little as it can.
 */
#include "PlayersListViewController.h"

#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"
#include "TSDocument.h"
#include "TSMainThread.h"
#include "TSUndoManager.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sets the group's players with an undo that sets the previous list back
// (which registers the redo the same way).
void setPlayerIDsWithUndo(const std::shared_ptr<GroupData>& group, const QStringList& ids)
{
    // The old list is captured before the new one is set. Going from [a, b] to [a, b, c] registers
    // [a, b]; running that undo comes back through here and registers [a, b, c] as the redo. The
    // weak pointer keeps the undo stack from holding the group alive, and a group without a
    // document or undo manager is still changed, just without undo.
    const std::shared_ptr<TSDocument> document = group->document();
    if (TSUndoManager* undo = document ? document->undoManager() : nullptr) {
        const std::weak_ptr<GroupData> weak = group;
        undo->registerUndo(group.get(), [weak, old = group->playerIDs()] {
            if (const std::shared_ptr<GroupData> target = weak.lock())
                setPlayerIDsWithUndo(target, old);
        });
    }
    group->setPlayerIDs(ids);
}

} // namespace

PlayersListViewController::PlayersListViewController(QObject* parent) : SportsPanelController(parent) {}

PlayersListViewController::~PlayersListViewController()
{
    // The title observations go first, so no rename callback runs during the teardown. The tables
    // are held by QPointer, so one that is already gone reads as null and its delete does nothing.
    m_teamTitleObservations.clear();
    for (const QPointer<PlayerGroupViewController>& table : m_groupTables)
        delete table.data();
    // The add button's menu has no parent widget.
    delete m_addMenu.data();
}

void PlayersListViewController::registerKeys(TSKeyRegistrar<PlayersListViewController>& keys)
{
    // The setters announce their own changes through changeValueForKey(), hence the manual
    // notification for all three keys. Code that writes the members directly would bypass the
    // observers.
    keys.key(QStringLiteral("selectedTeam"), &PlayersListViewController::selectedTeam,
             &PlayersListViewController::setSelectedTeam)
        .key(QStringLiteral("selectedGroup"), &PlayersListViewController::selectedGroup,
             &PlayersListViewController::setSelectedGroup)
        .key(QStringLiteral("selectedPlayer"), &PlayersListViewController::selectedPlayer,
             &PlayersListViewController::setSelectedPlayer)
        .manualNotification(QStringLiteral("selectedTeam"))
        .manualNotification(QStringLiteral("selectedGroup"))
        .manualNotification(QStringLiteral("selectedPlayer"));
}

// Publishes the team and then has its tables rebuilt through dispatchMain(). It leaves the pop-up
// button alone, so callers that change the team in code also set the button's index.
void PlayersListViewController::setSelectedTeam(const std::shared_ptr<TeamData>& team)
{
    changeValueForKey(QStringLiteral("selectedTeam"), m_selectedTeam, std::weak_ptr<TeamData>(team));
    const QPointer<PlayersListViewController> self = this;
    // The block reads selectedTeam() when it runs instead of capturing the argument. If
    // reloadTeams() selects A and its caller then selects B, a block that runs after both builds
    // B's tables. The QPointer covers a controller deleted in the meantime.
    dispatchMain([self] {
        if (self)
            self->reloadGroups(self->selectedTeam());
    });
}

void PlayersListViewController::setSelectedGroup(const std::shared_ptr<GroupData>& group)
{
    changeValueForKey(QStringLiteral("selectedGroup"), m_selectedGroup, std::weak_ptr<GroupData>(group));
}

void PlayersListViewController::setSelectedPlayer(const std::shared_ptr<PlayerData>& player)
{
    changeValueForKey(QStringLiteral("selectedPlayer"), m_selectedPlayer, std::weak_ptr<PlayerData>(player));
}

QComboBox* PlayersListViewController::teamPopUpButton()
{
    if (!m_teamPopUpButton) {
        m_teamPopUpButton = new QComboBox;
        m_teamPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // activated fires for a choice made by the user, not for setCurrentIndex(), so the index
        // changes made in this class do not come back through selectTeam().
        connect(m_teamPopUpButton, &QComboBox::activated, this,
                [this](int index) { selectTeam(m_teamPopUpButton->itemData(index)); });
    }
    return m_teamPopUpButton;
}

QLineEdit* PlayersListViewController::searchField()
{
    if (!m_searchField) {
        m_searchField = new QLineEdit;
        m_searchField->setClearButtonEnabled(true);
        m_searchField->setPlaceholderText(PlayersModuleLook::text("TS_SEARCH", "Search"));
        // textChanged fires on each edit, including the clear button, so the tables are filtered
        // while the user types.
        connect(m_searchField, &QLineEdit::textChanged, this, &PlayersListViewController::filterPlayers);
    }
    return m_searchField;
}

QWidget* PlayersListViewController::stackView()
{
    if (!m_stackView) {
        m_stackView = new QWidget;
        m_stackLayout = new QVBoxLayout(m_stackView);
        m_stackLayout->setContentsMargins(0, 0, 0, 0);
        m_stackLayout->setSpacing(1);
        // The trailing stretch takes the spare height and keeps the tables packed at the top. It
        // has to stay the last item, because reloadGroups() inserts in front of it.
        m_stackLayout->addStretch(1);
    }
    return m_stackView;
}

QScrollArea* PlayersListViewController::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new QScrollArea;
        m_scrollView->setFrameShape(QFrame::NoFrame);
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Lets the stack follow the viewport's width, which matters as the horizontal scroll bar
        // is off.
        m_scrollView->setWidgetResizable(true);
        PlayersModuleLook::setBackgroundWhite(m_scrollView->viewport(), 0.5);
        m_scrollView->setWidget(stackView());
        PlayersModuleLook::setBackgroundWhite(stackView(), 0.5);
    }
    return m_scrollView;
}

QPushButton* PlayersListViewController::addButton()
{
    if (!m_addButton) {
        m_addButton = new QPushButton;
        m_addButton->setFlat(true);
        m_addButton->setFixedSize(18, 18);
        // An icon theme may lack this icon or not exist at all, in which case the button shows a
        // plain plus sign.
        const QIcon icon = QIcon::fromTheme(QStringLiteral("list-add"));
        if (icon.isNull())
            m_addButton->setText(QStringLiteral("+"));
        else
            m_addButton->setIcon(icon);
        connect(m_addButton, &QPushButton::clicked, this, [this] { addAction(m_addButton); });
    }
    return m_addButton;
}

QWidget* PlayersListViewController::footerView()
{
    if (!m_footerView) {
        QHBoxLayout* layout = nullptr;
        m_footerView = PlayersModuleLook::makeFooter(&layout);
        layout->addWidget(addButton(), 0, Qt::AlignVCenter);
        layout->addStretch(1);
    }
    return m_footerView;
}

QMenu* PlayersListViewController::addMenu()
{
    // Made without a parent because it is a popup shared by later clicks; the destructor deletes
    // it.
    if (!m_addMenu) {
        m_addMenu = new QMenu;
        const QString add = PlayersModuleLook::text("TS_ADD", "Add") + QLatin1Char(' ');
        connect(m_addMenu->addAction(add + PlayersModuleLook::text("TS_TEAM", "Team")), &QAction::triggered, this,
                &PlayersListViewController::addTeamAction);
        connect(m_addMenu->addAction(add + PlayersModuleLook::text("TS_GROUP", "Group")), &QAction::triggered, this,
                &PlayersListViewController::addGroupAction);
        connect(m_addMenu->addAction(add + PlayersModuleLook::text("TS_PLAYER", "Player")), &QAction::triggered,
                this, &PlayersListViewController::addPlayerAction);
    }
    return m_addMenu;
}

QWidget* PlayersListViewController::loadView()
{
    auto* view = new QWidget;
    // The roster widens with the module (names whole) up to half as much again.
    view->setMinimumWidth(PlayersModuleLook::paneWidth);
    // Multiplying before dividing keeps the integer result close: a width of 5 would give 7, while
    // 3 / 2 taken first would give 5.
    view->setMaximumWidth(PlayersModuleLook::paneWidth * 3 / 2);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    PlayersModuleLook::setBackgroundWhite(view, 0.75);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(20, 20, 20, 0);
    controls->setSpacing(8);
    controls->addWidget(teamPopUpButton());
    controls->addWidget(searchField());
    layout->addLayout(controls);
    layout->addSpacing(20);
    // The scroll area alone has a stretch factor, so it takes the extra height while the controls
    // and the footer keep theirs.
    layout->addWidget(scrollView(), 1);
    auto* separator = new QFrame(view);
    separator->setFixedHeight(1);
    PlayersModuleLook::setBackgroundWhite(separator, 0.5);
    layout->addWidget(separator);
    layout->addWidget(footerView());
    return view;
}

// Returns a fresh list of the tables still alive, so callers need no null checks and can loop over
// it even if m_groupTables changes.
QList<PlayerGroupViewController*> PlayersListViewController::groupTables() const
{
    QList<PlayerGroupViewController*> tables;
    for (const QPointer<PlayerGroupViewController>& table : m_groupTables) {
        if (table)
            tables.append(table);
    }
    return tables;
}

// Refills the pop-up button from the data source and selects the first team, whatever was selected
// before. Callers that want another team must select it afterwards. Without a data source the list
// stays as it is.
void PlayersListViewController::reloadTeams()
{
    if (!m_dataSource)
        return;
    QComboBox* popUp = teamPopUpButton();
    // Observations of the previous teams end before their items are cleared; new ones are made
    // below, one per listed team.
    m_teamTitleObservations.clear();
    popUp->clear();
    const QList<std::shared_ptr<TeamData>> teams = m_dataSource->teams();
    for (const std::shared_ptr<TeamData>& team : teams) {
        if (!team)
            continue;
        // The item holds the shared pointer itself, which is how selectTeam() and the rename
        // callback get from an item to its team.
        popUp->addItem(team->team_name(), QVariant::fromValue(team));
        // The item's title follows the team's name.
        const std::weak_ptr<TeamData> weak = team;
        const QPointer<QComboBox> guarded = popUp;
        m_teamTitleObservations.push_back(team->observe(
            QStringLiteral("team_name"), TSKeyValueObservingOption::New, [weak, guarded](const TSKeyValueChange&) {
                const std::shared_ptr<TeamData> renamed = weak.lock();
                if (!renamed || !guarded)
                    return;
                // Finds the item by the identity of its team, not by a remembered index, so the
                // right title changes wherever the item stands.
                for (int index = 0; index < guarded->count(); ++index) {
                    if (guarded->itemData(index).value<std::shared_ptr<TeamData>>() == renamed)
                        guarded->setItemText(index, renamed->team_name());
                }
            }));
    }
    setSelectedTeam(teams.isEmpty() ? nullptr : teams.first());
    popUp->setCurrentIndex(popUp->count() > 0 ? 0 : -1);
}

// Compares the pointers shown with those in the data source, in order, from teams down to players.
// A changed team list refills everything, a changed group list rebuilds the tables, and otherwise
// the existing tables only reload their rows.
void PlayersListViewController::reloadKeepingSelection()
{
    if (!m_dataSource)
        return;
    const QList<std::shared_ptr<TeamData>> teams = m_dataSource->teams();
    QComboBox* popUp = teamPopUpButton();
    QList<std::shared_ptr<TeamData>> listed;
    for (int index = 0; index < popUp->count(); ++index)
        listed.append(popUp->itemData(index).value<std::shared_ptr<TeamData>>());
    const std::shared_ptr<TeamData> team = selectedTeam();
    if (listed != teams) {
        // A team that comes back (Redo of Add Team) is the one shown.
        std::shared_ptr<TeamData> shown = team && teams.contains(team) ? team : nullptr;
        // A team not listed before wins over the selected one, and the last such team wins over
        // earlier ones. With [A, B] listed, A selected and [A, B, C] in the data, C is shown; if B
        // was selected and only A remains, nothing is picked here and reloadTeams() leaves A
        // selected.
        for (const std::shared_ptr<TeamData>& candidate : teams)
            if (!listed.contains(candidate))
                shown = candidate;
        // reloadTeams() resets the selection to the first team, so the choice had to be made
        // before it and is applied after it.
        reloadTeams();
        if (shown) {
            setSelectedTeam(shown);
            popUp->setCurrentIndex(int(teams.indexOf(shown)));
        }
        return;
    }
    if (!team)
        return;
    QList<std::shared_ptr<GroupData>> shown;
    for (PlayerGroupViewController* table : groupTables())
        shown.append(table->group());
    if (shown != m_dataSource->groups(team)) {
        reloadGroups(team);
        // A selected group that is still in the team stays selected across the rebuild; one that
        // is gone is cleared.
        if (const std::shared_ptr<GroupData> group = selectedGroup(); group && !m_dataSource->groups(team).contains(group))
            setSelectedGroup(nullptr);
    } else {
        for (PlayerGroupViewController* table : groupTables())
            table->reloadPlayers();
    }
    // A player taken out of the team is no longer the selected one.
    if (const std::shared_ptr<PlayerData> player = selectedPlayer(); player && !team->players().contains(player)) {
        // The highlighted rows are cleared before the key, so observers of selectedPlayer find the
        // tables already without a selection.
        for (PlayerGroupViewController* table : groupTables()) {
            if (table->isViewLoaded())
                table->playersTableView()->clearSelection();
        }
        setSelectedPlayer(nullptr);
    }
}

void PlayersListViewController::removeGroupTables()
{
    for (const QPointer<PlayerGroupViewController>& table : m_groupTables) {
        if (!table)
            continue;
        // A table may be in the middle of one of its own actions: it goes
        // when control returns to the event loop.
        if (table->isViewLoaded()) {
            // Taking a widget out of its layout does not hide it, and the table lives until the
            // event loop runs, so it is hidden here to disappear at once.
            QWidget* tableView = table->view();
            if (m_stackLayout)
                m_stackLayout->removeWidget(tableView);
            tableView->hide();
        }
        // Without a delegate, a table waiting for its deletion can no longer report a selection or
        // a delete to this controller.
        table->setDelegate(nullptr);
        table->deleteLater();
    }
    m_groupTables.clear();
}

void PlayersListViewController::reloadGroups(const std::shared_ptr<TeamData>& team)
{
    // Called for its side effect: it creates m_stackLayout, which the insertion below uses.
    stackView();
    // The old tables go before the check, so a null team or data source leaves an empty list, not
    // the previous team's groups.
    removeGroupTables();
    if (!m_dataSource || !team)
        return;
    const QList<std::shared_ptr<GroupData>> groups = m_dataSource->groups(team);
    for (const std::shared_ptr<GroupData>& group : groups) {
        auto* table = new PlayerGroupViewController(this);
        table->setGroup(group);
        table->setDelegate(this);
        m_groupTables.append(table);
        // The group and delegate are set before the view is asked for. The index is the one of the
        // stretch: with two tables in place the count is 3, so the third goes in at 2 and the
        // stretch moves to 3.
        m_stackLayout->insertWidget(m_stackLayout->count() - 1, table->view());
    }
}

void PlayersListViewController::selectTeam(const QVariant& representedObject)
{
    // An item without a team converts to a null pointer and leaves the selection unchanged.
    if (const auto team = representedObject.value<std::shared_ptr<TeamData>>())
        setSelectedTeam(team);
}

void PlayersListViewController::filterPlayers(const QString& text)
{
    // Stored before the reload, because reloadPlayers() is handed no text of its own.
    m_searchCriteria = text;
    for (PlayerGroupViewController* table : groupTables())
        table->reloadPlayers();
}

void PlayersListViewController::addAction(QWidget* sender)
{
    if (!sender)
        return;
    // popup() returns at once, and the chosen action arrives later through its triggered signal.
    // The point is the sender's top left corner in screen coordinates.
    addMenu()->popup(sender->mapToGlobal(QPoint(0, 0)));
}

void PlayersListViewController::addTeamAction()
{
    if (!m_delegate)
        return;
    const std::shared_ptr<TeamData> team = m_delegate->newTeam();
    if (!team)
        return;
    // The reload must come first: it gives the pop-up button an item for the new team, and it
    // selects the first team, which the next call replaces.
    reloadTeams();
    setSelectedTeam(team);
    teamPopUpButton()->setCurrentIndex(teamPopUpButton()->findText(team->team_name()));
}

void PlayersListViewController::addGroupAction()
{
    const std::shared_ptr<TeamData> team = selectedTeam();
    if (!team)
        return;
    // The group selection is cleared when there is no delegate or it makes no group.
    setSelectedGroup(m_delegate ? m_delegate->newGroup(team) : nullptr);
}

void PlayersListViewController::addPlayerAction()
{
    const std::shared_ptr<TeamData> team = selectedTeam();
    if (!m_dataSource || !team)
        return;
    const QList<std::shared_ptr<GroupData>> groups = m_dataSource->groups(team);
    if (!m_delegate)
        return;
    const std::shared_ptr<PlayerData> player = m_delegate->newPlayer(team);
    if (!player)
        return;
    // The placeholder names are set before the table reloads below, so the new row has a name to
    // show.
    player->setFirst_name(QStringLiteral("First"));
    player->setLast_name(QStringLiteral("Last"));
    std::shared_ptr<GroupData> allPlayers;
    for (const std::shared_ptr<GroupData>& group : groups) {
        // The first group flagged as holding all players receives the new one; without such a
        // group the list and the selection stay as they are.
        if (group && group->allPlayers()) {
            allPlayers = group;
            break;
        }
    }
    if (!allPlayers)
        return;
    QStringList ids = allPlayers->playerIDs();
    ids.append(player->id());
    // One Undo takes the player out of the team and of the group.
    setPlayerIDsWithUndo(allPlayers, ids);
    for (PlayerGroupViewController* table : groupTables()) {
        if (table->group() == allPlayers) {
            // The row has to exist before it can be selected, so the reload comes first.
            table->reloadPlayers();
            // The new player is the selected one, in the list and the inspector.
            table->selectRowOfPlayer(player);
            break;
        }
    }
}

void PlayersListViewController::manageTeams()
{
    // open() does not block, so the box lives on the heap and deletes itself when closed. The view
    // serves as parent only if it is already loaded, which avoids building it just for this.
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("Manage Teams"), QMessageBox::Ok,
                                  isViewLoaded() ? view() : nullptr);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setModal(true);
    alert->open();
}

void PlayersListViewController::didSelectPlayer(const std::shared_ptr<PlayerData>& player,
                                                const std::shared_ptr<GroupData>& group,
                                                PlayerGroupViewController* table)
{
    // With a player, the reporting table keeps its selection and the others lose theirs, so one
    // row at most stays selected across the groups. With a null player the reporting table is
    // cleared as well.
    for (PlayerGroupViewController* other : groupTables()) {
        if (player && other == table)
            continue;
        if (other->isViewLoaded())
            other->playersTableView()->clearSelection();
    }
    // The group is published before the player, so an observer of selectedPlayer already reads the
    // matching group.
    setSelectedGroup(group);
    setSelectedPlayer(player);
}

void PlayersListViewController::deleteGroup(const std::shared_ptr<GroupData>& group)
{
    if (m_delegate)
        m_delegate->deleteGroup(group);
    // Runs after the delegate has had its turn, so the tables are built from the groups that
    // remain. The table that asked for this may still be on the call stack, which
    // removeGroupTables() allows for by deferring its deletion.
    reloadGroups(selectedTeam());
}

#include "moc_PlayersListViewController.cpp"
