#pragma once

#include "GroupData.h"
#include "PlayerData.h"
#include "PlayerGroupViewController.h"
#include "SportsPanelController.h"
#include "TSObject.h"
#include "TeamData.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class PlayerDataSource;
class PlayerUIDelegate;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The left column of the players module: a team pop-up, a search field and
// the team's player groups as a stack of group tables, over a footer whose
// add button makes a team, a group or a player. It publishes the selection
// as the observable keys "selectedTeam", "selectedGroup" and "selectedPlayer"
// (every set notifies, also of the value already held).
class PlayersListViewController : public SportsPanelController, public TSObject, public PlayerGroupListDelegate {
    Q_OBJECT
    TS_OBJECT(PlayersListViewController, TSObject)
public:
    explicit PlayersListViewController(QObject* parent = nullptr);
    ~PlayersListViewController() override;

    PlayerDataSource* dataSource() const override { return m_dataSource; }
    void setDataSource(PlayerDataSource* dataSource) { m_dataSource = dataSource; }
    PlayerUIDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerUIDelegate* delegate) { m_delegate = delegate; }

    // Held weakly. A set of the team queues one rebuild of the group stack.
    std::shared_ptr<TeamData> selectedTeam() const { return m_selectedTeam.lock(); }
    void setSelectedTeam(const std::shared_ptr<TeamData>& team);
    std::shared_ptr<GroupData> selectedGroup() const { return m_selectedGroup.lock(); }
    void setSelectedGroup(const std::shared_ptr<GroupData>& group);
    std::shared_ptr<PlayerData> selectedPlayer() const { return m_selectedPlayer.lock(); }
    void setSelectedPlayer(const std::shared_ptr<PlayerData>& player);

    std::optional<QString> searchCriteria() const override { return m_searchCriteria; }

    QComboBox* teamPopUpButton();
    QLineEdit* searchField();
    QWidget* stackView();
    QScrollArea* scrollView();
    QPushButton* addButton();
    QWidget* footerView();
    QMenu* addMenu();
    // The group tables of the stack, in order.
    QList<PlayerGroupViewController*> groupTables() const;

    void reloadTeams();
    void reloadGroups(const std::shared_ptr<TeamData>& team);
    // After the document changed under the list (Undo, Redo): the teams, the
    // selected team's groups and the tables' rows as the document holds them
    // now; the selected team, group and player stay while they are there.
    void reloadKeepingSelection();

    // The represented object of a team item.
    void selectTeam(const QVariant& representedObject);
    void filterPlayers(const QString& text);
    void addAction(QWidget* sender);
    void addTeamAction();
    void addGroupAction();
    void addPlayerAction();
    void manageTeams();

    // PlayerGroupListDelegate
    void didSelectPlayer(const std::shared_ptr<PlayerData>& player, const std::shared_ptr<GroupData>& group,
                         PlayerGroupViewController* table) override;
    void deleteGroup(const std::shared_ptr<GroupData>& group) override;

protected:
    QWidget* loadView() override;

private:
    static void registerKeys(TSKeyRegistrar<PlayersListViewController>& keys);
    void removeGroupTables();

    PlayerDataSource* m_dataSource = nullptr;
    PlayerUIDelegate* m_delegate = nullptr;
    std::weak_ptr<TeamData> m_selectedTeam;
    std::weak_ptr<GroupData> m_selectedGroup;
    std::weak_ptr<PlayerData> m_selectedPlayer;
    std::optional<QString> m_searchCriteria;
    QPointer<QComboBox> m_teamPopUpButton;
    QPointer<QLineEdit> m_searchField;
    QPointer<QWidget> m_stackView;
    QPointer<QVBoxLayout> m_stackLayout;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QPushButton> m_addButton;
    QPointer<QWidget> m_footerView;
    QPointer<QMenu> m_addMenu;
    QList<QPointer<PlayerGroupViewController>> m_groupTables;
    std::vector<TSObservation> m_teamTitleObservations;
};
