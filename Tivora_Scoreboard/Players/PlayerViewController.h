#pragma once

#include "PlayerCard.h"
#include "PlayerProtocols.h"
#include "PlayerWindowController.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <vector>

class DataPromptViewController;
class GroupData;
class PlayerController;
class PlayerData;
class PlayerInspectorViewController;
class PlayerPresenterViewController;
class PlayersListViewController;
class TSUndoManager;
class TeamData;

// The players module: a header bar (title, new data import, close, window
// toggle) over the players list, the card presenter and the inspector; or,
// while the players document has no game data, the data source prompt. It
// turns the list selection into a player card and offers the live-data
// options. Main thread only.
class PlayerViewController : public QObject,
                             public PlayerContentViewController,
                             public PlayerTriggerDelegate,
                             public PlayerUIDelegate,
                             public DataLinkDelegate {
    Q_OBJECT
public:
    explicit PlayerViewController(std::shared_ptr<PlayerController> playerController, QObject* parent = nullptr);
    ~PlayerViewController() override;

    static inline const QString inspectorClosedKey = QStringLiteral("InspectorIsClosedStatusKey");
    static inline const QString lastImportURLKey = QStringLiteral("LastImportURL");

    PlayerViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerViewControllerDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<PlayerController> playerController() const { return m_playerController; }
    DataPromptViewController* dataPromptViewController() const { return m_dataPrompt.get(); }
    PlayersListViewController* playersListViewController() const { return m_playersList.get(); }
    PlayerInspectorViewController* inspectorViewController() const { return m_inspector.get(); }
    // Made on first use, with this controller as both its delegates.
    PlayerPresenterViewController* playerPresenterViewController();

    // The root view, built (and loaded) on first call.
    QWidget* view() override;
    // The root view once built, else null.
    QWidget* loadedView() const { return m_view; }
    // Before the view is shown: the close button follows the window place.
    void viewWillAppear();
    QWidget* headerView() const { return m_headerView; }
    QWidget* stackView() const { return m_stackView; }
    QToolButton* closeButton() const { return m_closeButton; }
    int closeButtonLeading() const { return m_closeButtonLeading; }
    QPushButton* persistentDataLinkStatusView();
    // Under the header while the live data link's last fetch failed: why,
    // and what to do.
    QLabel* liveDataFailureField() const { return m_liveDataFailureField; }
    QWidget* popover() const { return m_popover; }
    QWidget* inspectorView() const;
    // The presenter's show-inspector button.
    QWidget* showInspectorButton();

    // The undo manager of the players document, or null.
    TSUndoManager* undoManager() const;

    // The card of the players list's selection.
    PlayerCard currentCard() const;

    // ---- state
    void showPlayers();
    void setInspectorHidden(bool hidden, bool buttonHidden);
    // Reloads the teams of the players list.
    void reloadTeams();

    // ---- actions
    void openPrompt(QObject* sender = nullptr);
    void close(QObject* sender = nullptr);
    void toggle(QObject* sender = nullptr);
    void editZones(QObject* sender = nullptr);
    void saveAndClose(QObject* sender);
    void showPersistentPopover(QWidget* sender);
    void updatePersistendData(QCheckBox* sender);

    // ---- PlayerTriggerDelegate
    std::optional<QString> showPlayerCard() override;
    void clearPlayerCard() override;

    // ---- PlayerUIDelegate
    void editTemplates(QObject* sender) override;
    void hideInspector() override { setInspectorHidden(true, false); }
    void showInspector() override { setInspectorHidden(false, true); }
    std::shared_ptr<PlayerData> newPlayer(const std::shared_ptr<TeamData>& team) override;
    std::shared_ptr<GroupData> newGroup(const std::shared_ptr<TeamData>& team) override;
    std::shared_ptr<TeamData> newTeam() override;
    void deleteGroup(const std::shared_ptr<GroupData>& group) override;
    void updatePlayerCard() override;

    // ---- DataLinkDelegate
    bool hasGameData() const override;
    // Game data with at least one team: else the start panel stands in.
    bool hasATeam() const;
    void createNewDocument(QObject* sender) override;
    void linkData(const QUrl& url, bool keepUpdating) override;
    void linkMLBGame(const QString& gamePk, bool keepUpdating) override;
    void addTeam() override;
    std::optional<TSSportMode> sportMode() const override;

    // The index of the selected group's template slide in the slides.
    std::optional<qsizetype> templateIndex(const QList<std::shared_ptr<class TSDisplaySlide>>& slides) const;

private:
    void loadView();
    void viewDidLoad();
    void leavePrompt();
    void selectInspectorTab(int tab);
    // The presenter with its view built.
    PlayerPresenterViewController* presenter();
    void selectedTeamDidChange();
    void selectedGroupDidChange();
    void selectedPlayerDidChange();
    void showNoSelection();

    std::unique_ptr<DataPromptViewController> m_dataPrompt;
    std::unique_ptr<PlayersListViewController> m_playersList;
    std::unique_ptr<PlayerInspectorViewController> m_inspector;
    std::unique_ptr<PlayerPresenterViewController> m_presenter;
    PlayerViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<PlayerController> m_playerController;
    TSObservation m_documentObservation;
    TSObservation m_gameDataObservation;
    TSObservation m_selectedTeamObservation;
    TSObservation m_selectedGroupObservation;
    TSObservation m_selectedPlayerObservation;
    TSObservation m_photoObservation;
    std::vector<TSNotificationToken> m_undoTokens;

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_headerView;
    QPointer<QToolButton> m_closeButton;
    QPointer<QLabel> m_headerTitle;
    QPointer<QToolButton> m_toggleWindowedButton;
    QPointer<QPushButton> m_newImportButton;
    QPointer<QWidget> m_stackView;
    QPointer<QPushButton> m_persistentDataLinkStatusView;
    QPointer<QWidget> m_popover;
    TSObservation m_statusBinding;
    QPointer<QLabel> m_liveDataFailureField;
    TSObservation m_failureBinding;
    int m_closeButtonLeading = 20;
};
