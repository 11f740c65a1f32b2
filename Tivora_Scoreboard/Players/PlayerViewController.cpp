#include "PlayerViewController.h"

#include "DataPromptViewController.h"
#include "GameData.h"
#include "GroupData.h"
#include "InspectorTabViewController.h"
#include "PlayerController.h"
#include "PlayerCue.h"
#include "PlayerImageView.h"
#include "PlayerInspectorViewController.h"
#include "PlayerLiveDataLink.h"
#include "PlayerPresenterViewController.h"
#include "PlayerTemplateController.h"
#include "PlayersDocument.h"
#include "PlayersListViewController.h"
#include "PlayersModuleLook.h"
#include "TSDisplaySlide.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSUserDefaults.h"
#include "TeamData.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include "TSTheme.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>



using TSLocalized::L;

namespace {

QString grey(double white) { return QStringLiteral("background-color: %1;").arg(QColor::fromRgbF(white, white, white).name()); }

// The root view: tells its controller before it is shown, and answers the
// players document's undo manager for Undo and Redo while the focus is in it.
class PlayerRootView : public QWidget, public TSUndoResponder {
public:
    PlayerRootView(std::function<void()> willAppear, std::function<TSUndoManager*()> undoManager)
        : m_willAppear(std::move(willAppear)), m_undoManager(std::move(undoManager))
    {
    }
    TSUndoManager* responderUndoManager() const override { return m_undoManager ? m_undoManager() : nullptr; }

protected:
    void showEvent(QShowEvent* event) override
    {
        if (m_willAppear)
            m_willAppear();
        QWidget::showEvent(event);
    }

private:
    std::function<void()> m_willAppear;
    std::function<TSUndoManager*()> m_undoManager;
};

bool isUndoKey(const QKeyEvent* key) { return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo); }

} // namespace

// The Undo and Redo keys in a field of the module: the field's own while it
// holds typing not yet taken (Return, Tab or leaving the field takes it),
// else the Edit menu's, which act on the players document.
class PlayerFieldUndoKeys : public QObject {
public:
    explicit PlayerFieldUndoKeys(PlayerViewController* owner) : QObject(owner), m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::FocusIn)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        QWidget* root = m_owner->loadedView();
        if (!field || !root || !root->isAncestorOf(field))
            return false;
        if (type == QEvent::FocusIn) {
            if (!field->property(committedKey).toBool()) {
                field->setProperty(committedKey, true);
                connect(field, &QLineEdit::editingFinished, field, [field] { field->setModified(false); });
            }
            return false;
        }
        if (field->isModified() || !isUndoKey(static_cast<QKeyEvent*>(event)))
            return false;
        event->ignore();
        return true;
    }

private:
    static constexpr const char* committedKey = "playersCommitEndsTyping";
    PlayerViewController* m_owner;
};

PlayerViewController::PlayerViewController(std::shared_ptr<PlayerController> playerController, QObject* parent)
    : QObject(parent), m_dataPrompt(std::make_unique<DataPromptViewController>()),
      m_playersList(std::make_unique<PlayersListViewController>()),
      m_playerController(std::move(playerController))
{
    PlayerDataSource* source = m_playerController.get();
    m_playersList->setDataSource(source);
    m_playersList->setDelegate(this);
    m_inspector = std::make_unique<PlayerInspectorViewController>();
    m_inspector->setDataSource(source);
    m_inspector->setTabController(new InspectorTabViewController(source));
    m_inspector->setDelegate(this);
    m_dataPrompt->setDelegate(this);

    if (m_playerController) {
        m_documentObservation = m_playerController->observe(QStringLiteral("document"), TSKeyValueObservingOption::New,
                                                            [this](const TSKeyValueChange&) { reloadTeams(); });
        m_gameDataObservation = m_playerController->observe(
            QStringLiteral("document.gameData"), TSKeyValueObservingOption::New, [this](const TSKeyValueChange&) {
                reloadTeams();
                // Game data that comes in while the prompt stands in for the
                // missing data (a data link's first update) brings the players.
                if (m_view && m_stackView && m_stackView->isHidden() && hasGameData())
                    leavePrompt();
            });
    }
    m_selectedTeamObservation = m_playersList->observe(QStringLiteral("selectedTeam"), TSKeyValueObservingOption::New,
                                                       [this](const TSKeyValueChange&) { selectedTeamDidChange(); });
    m_selectedGroupObservation = m_playersList->observe(
        QStringLiteral("selectedGroup"), TSKeyValueObservingOption::New,
        [this](const TSKeyValueChange&) { selectedGroupDidChange(); });
    m_selectedPlayerObservation = m_playersList->observe(
        QStringLiteral("selectedPlayer"), TSKeyValueObservingOption::New,
        [this](const TSKeyValueChange&) { selectedPlayerDidChange(); });
    // After Undo or Redo of the players document, the list shows it as it is now.
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_undoTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const TSNotification& n) {
                if (!n.object || n.object != undoManager())
                    return;
                m_playersList->reloadKeepingSelection();
                // Undoing the only team brings back the start panel, as a
                // document without a team shows; a redo leaves it again.
                if (!m_view || !m_stackView)
                    return;
                // The keyboard stays in the module, so that Redo still
                // reaches its undo manager.
                if (!hasATeam() && !m_stackView->isHidden()) {
                    m_stackView->hide();
                    m_dataPrompt->showPrompt(m_view);
                    QWidget* prompt = m_dataPrompt->view();
                    if (prompt->focusPolicy() == Qt::NoFocus)
                        prompt->setFocusPolicy(Qt::ClickFocus);
                    prompt->setFocus(Qt::OtherFocusReason);
                } else if (hasATeam() && m_stackView->isHidden()) {
                    const bool hadKeyboard = m_view->isAncestorOf(QApplication::focusWidget());
                    leavePrompt();
                    if (hadKeyboard && m_stackView) {
                        if (m_stackView->focusPolicy() == Qt::NoFocus)
                            m_stackView->setFocusPolicy(Qt::ClickFocus);
                        m_stackView->setFocus(Qt::OtherFocusReason);
                    }
                }
            }));
    qApp->installEventFilter(new PlayerFieldUndoKeys(this));
}

PlayerViewController::~PlayerViewController()
{
    m_documentObservation.invalidate();
    m_gameDataObservation.invalidate();
    m_selectedTeamObservation.invalidate();
    m_selectedGroupObservation.invalidate();
    m_selectedPlayerObservation.invalidate();
    m_photoObservation.invalidate();
    m_undoTokens.clear();
    m_statusBinding.invalidate();
    if (m_popover)
        delete m_popover.data();
    if (m_view && !m_view->parent())
        delete m_view.data();
}

PlayerPresenterViewController* PlayerViewController::playerPresenterViewController()
{
    if (!m_presenter) {
        m_presenter = std::make_unique<PlayerPresenterViewController>();
        m_presenter->setDelegate(this);
        m_presenter->setTriggerDelegate(this);
    }
    return m_presenter.get();
}

PlayerPresenterViewController* PlayerViewController::presenter()
{
    PlayerPresenterViewController* presenter = playerPresenterViewController();
    // Its parts sit in its view before any of them is shown or hidden.
    presenter->view();
    return presenter;
}

QWidget* PlayerViewController::inspectorView() const
{
    return m_inspector->isViewLoaded() ? m_inspector->view() : nullptr;
}

QWidget* PlayerViewController::showInspectorButton() { return presenter()->showInspectorButton(); }

// ---- views

QWidget* PlayerViewController::view()
{
    if (!m_view) {
        loadView();
        viewDidLoad();
    }
    return m_view;
}

void PlayerViewController::loadView()
{
    auto* root = new PlayerRootView([this] { viewWillAppear(); }, [this] { return undoManager(); });
    root->setObjectName(QStringLiteral("playersRoot"));
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(QStringLiteral("#playersRoot { %1 }").arg(grey(0.5)));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(root);
    header->setObjectName(QStringLiteral("playersHeader"));
    header->setFixedHeight(38);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#playersHeader { background-color: %1; }")
                              .arg(QColor(0x2e, 0x6b, 0x3d).name())); // white reads on it at 6:1
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    headerLayout->setSpacing(8);

    m_closeButton = new QToolButton(header);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFixedSize(22, 24);
    m_closeButton->setIcon(TSTheme::titleBarIcon(QStyle::SP_TitleBarCloseButton, Qt::white));
    m_closeButton->setToolTip(tr("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] { close(m_closeButton); });
    headerLayout->addWidget(m_closeButton);

    m_headerTitle = new QLabel(L("TS_PLAYERS_OVERLAY", "Players Overlay"), header);
    m_headerTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    headerLayout->addWidget(m_headerTitle);
    headerLayout->addStretch(1);

    m_newImportButton = new QPushButton(L("TS_NEW_DATA_IMPORT", "New Data Import"), header);
    connect(m_newImportButton, &QPushButton::clicked, this, [this] { openPrompt(m_newImportButton); });
    headerLayout->addWidget(m_newImportButton);
    headerLayout->addSpacing(20 - headerLayout->spacing());

    m_toggleWindowedButton = new QToolButton(header);
    m_toggleWindowedButton->setObjectName(QStringLiteral("toggleWindowedButton"));
    m_toggleWindowedButton->setAutoRaise(true);
    m_toggleWindowedButton->setFixedSize(22, 24);
    m_toggleWindowedButton->setIcon(TSTheme::titleBarIcon(QStyle::SP_TitleBarNormalButton, Qt::white));
    m_toggleWindowedButton->setToolTip(tr("In a window of its own, or in the main window"));
    connect(m_toggleWindowedButton, &QToolButton::clicked, this, [this] { toggle(m_toggleWindowedButton); });
    headerLayout->addWidget(m_toggleWindowedButton);
    m_headerView = header;
    layout->addWidget(header);

    m_liveDataFailureField = new QLabel(root);
    m_liveDataFailureField->setObjectName(QStringLiteral("liveDataFailureField"));
    m_liveDataFailureField->setWordWrap(true);
    m_liveDataFailureField->setTextFormat(Qt::PlainText);
    m_liveDataFailureField->setContentsMargins(20, 6, 20, 6);
    m_liveDataFailureField->setStyleSheet(QStringLiteral("color: white; background-color: #b3261e;"));
    m_liveDataFailureField->hide();
    layout->addWidget(m_liveDataFailureField);

    auto* stack = new QWidget(root);
    auto* stackLayout = new QHBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(1);
    m_stackView = stack;
    layout->addWidget(stack, 1);
    // The header stays at the top while the players are hidden (no team yet).
    layout->addStretch(0);
    m_view = root;
}

void PlayerViewController::viewDidLoad()
{
    auto* stackLayout = static_cast<QHBoxLayout*>(m_stackView->layout());
    // The roster takes a third of the room beside the inspector, the cards the rest.
    stackLayout->addWidget(m_playersList->view(), 1);
    PlayerPresenterViewController* cards = presenter();
    cards->addStatusView(persistentDataLinkStatusView());
    stackLayout->addWidget(cards->view(), 2);
    stackLayout->addWidget(m_inspector->view());

    if (m_playerController) {
        if (const std::shared_ptr<PlayerLiveDataLink> live = m_playerController->liveDataController()) {
            QPointer<QLabel> field = m_liveDataFailureField;
            std::weak_ptr<PlayerLiveDataLink> weak = live;
            auto show = [field, weak] {
                const auto link = weak.lock();
                if (!link || !field)
                    return;
                const QString reason = link->lastErrorText();
                field->setText(L("TS_LIVE_DATA_FAILED",
                                    "The game's live data could not be fetched: %1\nCheck that this computer reaches "
                                    "the service; the data is asked for again every 10 seconds. New Data Import "
                                    "chooses another source.")
                                   .arg(reason));
                field->setVisible(!reason.isEmpty());
            };
            show();
            m_failureBinding = live->observeLastUpdateDateString(show);
        }
    }

    if (hasATeam()) {
        showPlayers();
    } else {
        m_stackView->hide();
        m_dataPrompt->showPrompt(m_view);
    }
}

void PlayerViewController::viewWillAppear()
{
    const bool windowed = TSUserDefaults::standardUserDefaults().boolForKey(PlayerWindowController::windowedKey);
    m_closeButtonLeading = windowed ? -10 : 20;
    if (m_headerView)
        m_headerView->layout()->setContentsMargins(std::max(0, m_closeButtonLeading), 0, 20, 0);
    if (m_closeButton)
        m_closeButton->setHidden(windowed);
}

QPushButton* PlayerViewController::persistentDataLinkStatusView()
{
    if (m_persistentDataLinkStatusView)
        return m_persistentDataLinkStatusView;
    auto* button = new QPushButton(L("TS_LAST_UPDATE", "Last update"));
    button->setFlat(true);
    auto* opacity = new QGraphicsOpacityEffect(button);
    opacity->setOpacity(0.5);
    button->setGraphicsEffect(opacity);
    if (m_playerController) {
        if (const std::shared_ptr<PlayerLiveDataLink> live = m_playerController->liveDataController()) {
            button->setText(live->lastUpdateDateString());
            QPointer<QPushButton> target = button;
            std::weak_ptr<PlayerLiveDataLink> weak = live;
            m_statusBinding = live->observeLastUpdateDateString([target, weak] {
                if (auto link = weak.lock(); link && target)
                    target->setText(link->lastUpdateDateString());
            });
        }
    }
    connect(button, &QPushButton::clicked, this, [this, button] { showPersistentPopover(button); });
    m_persistentDataLinkStatusView = button;
    return button;
}

TSUndoManager* PlayerViewController::undoManager() const
{
    if (!m_playerController || !m_playerController->document())
        return nullptr;
    return m_playerController->document()->undoManager();
}

// ---- state

void PlayerViewController::reloadTeams() { m_playersList->reloadTeams(); }

void PlayerViewController::showPlayers()
{
    reloadTeams();
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const bool closed = defaults.boolForKey(inspectorClosedKey);
    defaults.setBool(closed, inspectorClosedKey);
    m_inspector->view()->setHidden(closed);
    // A closed inspector keeps the button that brings it back.
    presenter()->showInspectorButton()->setHidden(!closed);
    if (m_stackView)
        m_stackView->show();
}

void PlayerViewController::setInspectorHidden(bool hidden, bool buttonHidden)
{
    TSUserDefaults::standardUserDefaults().setBool(hidden, inspectorClosedKey);
    m_inspector->view()->setHidden(hidden);
    presenter()->showInspectorButton()->setHidden(buttonHidden);
}

void PlayerViewController::selectInspectorTab(int tab)
{
    if (InspectorTabViewController* tabs = m_inspector->tabController())
        tabs->selectTab(tab);
}

// ---- selection and the card

void PlayerViewController::showNoSelection()
{
    PlayerPresenterViewController* cards = presenter();
    cards->setShowPlayerCard(false);
    cards->playerView()->setHidden(true);
    cards->noSelectionLabel()->setHidden(false);
}

void PlayerViewController::selectedTeamDidChange()
{
    m_inspector->showTeam(m_playersList->selectedTeam());
    showNoSelection();
}

void PlayerViewController::selectedGroupDidChange()
{
    InspectorTabViewController* tabs = m_inspector->tabController();
    if (!tabs)
        return;
    GroupTabViewController* groupTab = tabs->groupTabViewController();
    groupTab->setGroup(m_playersList->selectedGroup());
    groupTab->reloadGroup();
}

void PlayerViewController::selectedPlayerDidChange()
{
    if (InspectorTabViewController* tabs = m_inspector->tabController()) {
        PlayerTabViewController* playerTab = tabs->playerTabViewController();
        const std::shared_ptr<PlayerData> player = m_playersList->selectedPlayer();
        playerTab->stopObserving(playerTab->player());
        playerTab->setPlayer(player);
        playerTab->objectController()->setContent(player);
        playerTab->startObserving(player);
    }
    // The card's preview follows a new photo (dropped, imported, undone).
    const std::shared_ptr<PlayerData> player = m_playersList->selectedPlayer();
    m_photoObservation = player ? player->observe(QStringLiteral("photo_file_path"), TSKeyValueObservingOption::New,
                                                  [this](const TSKeyValueChange&) { updatePlayerCard(); })
                                : TSObservation();
    updatePlayerCard();
}

PlayerCard PlayerViewController::currentCard() const
{
    PlayerCard card;
    if (const std::shared_ptr<TeamData> team = m_playersList->selectedTeam())
        card.teamID = team->dataID();
    if (const std::shared_ptr<PlayerData> player = m_playersList->selectedPlayer())
        card.playerID = player->id();
    if (const std::shared_ptr<GroupData> group = m_playersList->selectedGroup())
        card.templateID = group->templateID();
    return card;
}

void PlayerViewController::updatePlayerCard()
{
    const PlayerCard card = currentCard();
    PlayerPresenterViewController* cards = presenter();
    const bool shown = card.playerID.has_value();
    cards->setShowPlayerCard(shown);
    cards->playerView()->setHidden(!shown);
    cards->noSelectionLabel()->setHidden(shown);
    if (card.templateID) {
        // Without its template slide the preview stays empty.
        const std::optional<QImage> preview = m_playerController ? m_playerController->previewCard(card) : std::nullopt;
        cards->cardView()->setImage(preview.value_or(QImage()));
    } else {
        cards->cardView()->setImage(PlayersModuleLook::genericUserImage().toImage());
    }
}

std::optional<QString> PlayerViewController::showPlayerCard()
{
    const PlayerCard card = currentCard();
    if (!card.templateID)
        return QStringLiteral("No Template selected for Group");
    if (m_playerController)
        m_playerController->show(card);
    return std::nullopt;
}

void PlayerViewController::clearPlayerCard()
{
    if (m_playerController)
        m_playerController->clear(std::nullopt);
}

// ---- actions

void PlayerViewController::openPrompt(QObject*)
{
    view();
    m_dataPrompt->showPrompt(m_view);
}

void PlayerViewController::saveAndClose(QObject* sender)
{
    if (m_playerController && m_playerController->document())
        m_playerController->document()->saveDocument();
    if (m_delegate)
        m_delegate->closePlayers(sender);
}

void PlayerViewController::close(QObject* sender) { saveAndClose(sender); }

void PlayerViewController::toggle(QObject* sender)
{
    if (m_delegate)
        m_delegate->toggleWindowed(sender);
}

void PlayerViewController::editZones(QObject* sender)
{
    saveAndClose(sender);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
}

std::optional<qsizetype> PlayerViewController::templateIndex(const QList<std::shared_ptr<TSDisplaySlide>>& slides) const
{
    const std::shared_ptr<GroupData> group = m_playersList->selectedGroup();
    const std::optional<QString> templateID = group ? group->templateID() : std::nullopt;
    for (qsizetype index = 0; index < slides.size(); ++index) {
        const QString uuid = slides[index]->UUID();
        const std::optional<QString> slideID = uuid.isNull() ? std::nullopt : std::optional<QString>(uuid);
        if (slideID == templateID)
            return index;
    }
    return std::nullopt;
}

void PlayerViewController::editTemplates(QObject* sender)
{
    if (!m_playerController)
        return;
    const std::shared_ptr<PlayerTemplateController> templates = m_playerController->templateController();
    if (!templates || !templates->document())
        return;
    const std::optional<qsizetype> index = templateIndex(templates->document()->allSlides());
    if (!index)
        return;
    saveAndClose(sender);
    const std::shared_ptr<PlayerTemplateController> still = m_playerController->templateController();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSEditSlidesDocument"),
                                               still ? static_cast<const void*>(&still->playerCue()) : nullptr,
                                               QVariantMap{{QStringLiteral("type"), 4},
                                                           {QStringLiteral("index"), qint64(*index)},
                                                           {QStringLiteral("cue"), still ? QVariant::fromValue(still->sharedPlayerCue())
                                                                                         : QVariant()}});
}

void PlayerViewController::showPersistentPopover(QWidget* sender)
{
    if (!sender || !sender->parentWidget())
        return;
    if (m_popover && m_popover->isVisible()) {
        m_popover->close();
        delete m_popover.data();
        return;
    }
    auto* popover = new QFrame(sender->window(), Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* check = new QCheckBox(L("TS_KEEP_PERSISTENT", "Keep persistent data"), popover);
    check->setToolTip(L("TS_KEEP_PERSISTENT_TOOL_TIP", "Continuously check data link for updates."));
    const std::shared_ptr<PlayerLiveDataLink> live = m_playerController ? m_playerController->liveDataController() : nullptr;
    check->setChecked(live && live->dataEnabled());
    connect(check, &QCheckBox::clicked, this, [this, check] { updatePersistendData(check); });
    layout->addWidget(check);
    popover->adjustSize();
    const QPoint above = sender->mapToGlobal(QPoint(0, 0)) - QPoint(0, popover->height());
    popover->move(above);
    m_popover = popover;
    popover->show();
}

void PlayerViewController::updatePersistendData(QCheckBox* sender)
{
    if (!sender || !m_playerController)
        return;
    const std::shared_ptr<PlayerLiveDataLink> live = m_playerController->liveDataController();
    if (!live)
        return;
    const bool enabled = sender->isChecked();
    live->setDataEnabled(enabled);
    live->reportDataEnabled(enabled);
}

// ---- PlayerUIDelegate

std::shared_ptr<PlayerData> PlayerViewController::newPlayer(const std::shared_ptr<TeamData>& team)
{
    std::shared_ptr<PlayerData> player = m_playerController ? m_playerController->newPlayer(team) : nullptr;
    selectInspectorTab(2);
    return player;
}

std::shared_ptr<GroupData> PlayerViewController::newGroup(const std::shared_ptr<TeamData>& team)
{
    std::shared_ptr<GroupData> group = m_playerController ? m_playerController->newGroup(team) : nullptr;
    reloadTeams();
    selectInspectorTab(1);
    return group;
}

std::shared_ptr<TeamData> PlayerViewController::newTeam()
{
    std::shared_ptr<TeamData> team = m_playerController ? m_playerController->newTeam() : nullptr;
    reloadTeams();
    selectInspectorTab(0);
    return team;
}

void PlayerViewController::deleteGroup(const std::shared_ptr<GroupData>& group)
{
    if (m_playerController)
        m_playerController->deleteGroup(group);
    reloadTeams();
}

// ---- DataLinkDelegate

bool PlayerViewController::hasGameData() const
{
    return m_playerController && m_playerController->document() && m_playerController->document()->gameData();
}

bool PlayerViewController::hasATeam() const
{
    return hasGameData() && !m_playerController->document()->gameData()->teams().isEmpty();
}

void PlayerViewController::createNewDocument(QObject*)
{
    if (m_playerController)
        m_playerController->createNewDocument([this] { m_dataPrompt->showDataOptions(); });
}

void PlayerViewController::leavePrompt()
{
    m_dataPrompt->close();
    showPlayers();
}

void PlayerViewController::linkData(const QUrl& url, bool keepUpdating)
{
    const std::shared_ptr<PlayerLiveDataLink> live = m_playerController ? m_playerController->liveDataController() : nullptr;
    if (!live) {
        m_dataPrompt->showResponse(L("TS_IMPORT_FAILED", "Import Failed"));
        return;
    }
    live->updateDataURL(url);
    TSUserDefaults::standardUserDefaults().setObject(url.toString(QUrl::FullyEncoded), lastImportURLKey);
    live->setDataEnabled(keepUpdating);
    live->reportDataEnabled(keepUpdating);
    leavePrompt();
}

void PlayerViewController::linkMLBGame(const QString& gamePk, bool keepUpdating)
{
    if (const std::shared_ptr<PlayerLiveDataLink> live =
            m_playerController ? m_playerController->liveDataController() : nullptr) {
        live->updateGamePk(gamePk);
        live->setDataEnabled(keepUpdating);
        live->reportDataEnabled(keepUpdating);
    }
    leavePrompt();
}

void PlayerViewController::addTeam()
{
    if (m_playerController)
        m_playerController->newTeam();
    leavePrompt();
}

std::optional<TSSportMode> PlayerViewController::sportMode() const
{
    if (!m_delegate)
        return std::nullopt;
    return m_delegate->sportMode();
}

#include "moc_PlayerViewController.cpp"
