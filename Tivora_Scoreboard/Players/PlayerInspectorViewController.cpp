/*
 * Stacks the tab container's view over a footer and routes requests between the tabs and one
 * delegate. Hiding and showing the pane are not done here: close() and open() pass the request to
 * the delegate, and do nothing without one. The container is read when the view is built and when
 * a delegate is set, so it has to be in place before both.
 */
#include "PlayerInspectorViewController.h"

#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

PlayerInspectorViewController::PlayerInspectorViewController(QObject* parent) : SportsPanelController(parent) {}

PlayerInspectorViewController::~PlayerInspectorViewController() = default;

void PlayerInspectorViewController::setTabController(InspectorTabViewController* tabController)
{
    // Setting the same container again must stop here, or the branch below would delete the object
    // being set.
    if (m_tabController == tabController)
        return;
    // A container that has since been given another parent belongs to that parent and is left
    // alive.
    if (m_tabController && m_tabController->parent() == this)
        delete m_tabController.data();
    m_tabController = tabController;
    if (tabController)
        tabController->setParent(this);
}

void PlayerInspectorViewController::setDelegate(PlayerUIDelegate* delegate)
{
    m_delegate = delegate;
    if (!m_tabController)
        return;
    m_tabController->setDelegate(delegate);
    // The group tab gets the delegate as the container reports it, so the container has to receive
    // it first.
    m_tabController->groupTabViewController()->setDelegate(m_tabController->delegate());
}

QPushButton* PlayerInspectorViewController::hideButton()
{
    if (!m_hideButton) {
        m_hideButton = new QPushButton;
        m_hideButton->setFlat(true);
        m_hideButton->setFixedSize(18, 18);
        m_hideButton->setIcon(m_hideButton->style()->standardIcon(QStyle::SP_ArrowRight));
        m_hideButton->setCheckable(true);
        m_hideButton->setChecked(true);
        connect(m_hideButton, &QPushButton::clicked, this, [this] {
            // A click toggles a checkable button before clicked is sent; checking it again keeps
            // it looking pressed the next time the pane is shown.
            m_hideButton->setChecked(true);
            close();
        });
    }
    return m_hideButton;
}

QWidget* PlayerInspectorViewController::footerView()
{
    if (!m_footerView) {
        QHBoxLayout* layout = nullptr;
        m_footerView = PlayersModuleLook::makeFooter(&layout);
        layout->addWidget(hideButton(), 0, Qt::AlignVCenter);
        layout->addStretch(1);
    }
    return m_footerView;
}

QWidget* PlayerInspectorViewController::loadView()
{
    auto* view = new QWidget;
    view->setFixedWidth(PlayersModuleLook::paneWidth);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    if (m_tabController)
        layout->addWidget(m_tabController->view(), 1);
    else
        layout->addStretch(1);
    layout->addWidget(footerView());
    return view;
}

void PlayerInspectorViewController::close()
{
    if (m_delegate)
        m_delegate->hideInspector();
}

void PlayerInspectorViewController::open()
{
    if (m_delegate)
        m_delegate->showInspector();
}

void PlayerInspectorViewController::showTeam(const std::shared_ptr<TeamData>& team)
{
    if (!m_tabController)
        return;
    TeamTabViewController* teamTab = m_tabController->teamTabViewController();
    teamTab->setTeam(team);
    teamTab->nameTextField()->setText(team ? team->team_name() : QString());

    GroupTabViewController* groupTab = m_tabController->groupTabViewController();
    groupTab->setGroup(nullptr);
    groupTab->reloadGroup();

    PlayerTabViewController* playerTab = m_tabController->playerTabViewController();
    // The order matters: the old player is handed to stopObserving() while player() can still
    // return it, before setPlayer(nullptr) replaces it.
    playerTab->stopObserving(playerTab->player());
    playerTab->setPlayer(nullptr);
    playerTab->objectController()->setContent(nullptr);
    playerTab->startObserving(playerTab->player());
}

#include "moc_PlayerInspectorViewController.cpp"
