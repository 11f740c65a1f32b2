/*
 * Builds the tab strip and the stacked pages on first use and keeps the two in step. A click on a
 * button, or viewDidLoad() for the first display, leads to selectTab(), which switches the page
 * and then updates the three buttons. A button's tag is also its page's index in the stack, so the
 * tab constants, the tags and the order of the addWidget() calls must agree. For the group tab,
 * the object answers template queries from its data source and turns a template change into a call
 * to its delegate.
 */
#include "InspectorTabViewController.h"

#include "ButtonViewController.h"
#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

InspectorTabViewController::InspectorTabViewController(PlayerDataSource* dataSource, QObject* parent)
    : SportsPanelController(parent),
      m_teamTabViewController(new TeamTabViewController(this)),
      m_groupTabViewController(new GroupTabViewController(this)),
      m_playerTabViewController(new PlayerTabViewController(this)),
      m_dataSource(dataSource)
{
    // The sport mode is read once, here; this class does not pass a later change on to the player
    // tab.
    if (m_dataSource)
        m_playerTabViewController->setSportMode(m_dataSource->sportMode());
    m_groupTabViewController->setDataSource(this);
    m_groupTabViewController->setInspectorDelegate(this);
}

InspectorTabViewController::~InspectorTabViewController() = default;

ButtonView* InspectorTabViewController::makeTabButton(int tag, const QString& title)
{
    auto* button = new ButtonView([this, tag](bool selected) {
        if (selected)
            selectTab(tag);
    });
    button->setSelectionOnly(true);
    button->setTag(tag);
    button->setObjectName(title);
    button->setFixedHeight(38);
    auto* label = PlayersModuleLook::makeLabel(title, button);
    label->setAlignment(Qt::AlignCenter);
    // The label fills the whole button, so mouse events must pass through it to reach the button
    // directly.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return button;
}

ButtonView* InspectorTabViewController::teamTabButton()
{
    // The QPointer turns null when the button is deleted, for example with its parent widget, and
    // the next call then builds a new one.
    if (!m_teamTabButton)
        m_teamTabButton = makeTabButton(teamTab, PlayersModuleLook::text("TS_TEAM", "Team"));
    return m_teamTabButton;
}

ButtonView* InspectorTabViewController::groupTabButton()
{
    if (!m_groupTabButton)
        m_groupTabButton = makeTabButton(groupTab, PlayersModuleLook::text("TS_GROUP", "Group"));
    return m_groupTabButton;
}

ButtonView* InspectorTabViewController::playerTabButton()
{
    if (!m_playerTabButton)
        m_playerTabButton = makeTabButton(playerTab, PlayersModuleLook::text("TS_PLAYER", "Player"));
    return m_playerTabButton;
}

QList<ButtonView*> InspectorTabViewController::tabButtons()
{
    return {teamTabButton(), groupTabButton(), playerTabButton()};
}

QStackedWidget* InspectorTabViewController::tabView()
{
    if (!m_tabView) {
        m_tabView = new QStackedWidget;
        m_tabView->setFrameShape(QFrame::NoFrame);
        m_tabView->addWidget(m_teamTabViewController->view());
        m_tabView->addWidget(m_groupTabViewController->view());
        m_tabView->addWidget(m_playerTabViewController->view());
        // With its vertical size hint ignored, the tallest page cannot force a height on the
        // inspector; the stack takes the room the layout leaves.
        m_tabView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }
    return m_tabView;
}

QWidget* InspectorTabViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_stackView = new QWidget(view);
    auto* strip = new QHBoxLayout(m_stackView);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(1);
    for (ButtonView* button : tabButtons())
        strip->addWidget(button, 1);
    m_stackView->setFixedHeight(38);
    layout->addWidget(m_stackView);
    layout->addWidget(tabView(), 1);
    return view;
}

void InspectorTabViewController::viewDidLoad() { selectTab(teamTab); }

void InspectorTabViewController::selectTab(int index)
{
    // An index outside 0 to 2 changes neither the page nor the buttons.
    if (index < 0 || index >= tabView()->count())
        return;
    tabView()->setCurrentIndex(index);
    for (ButtonView* button : tabButtons()) {
        // For index 1 the group button, tag 1, is selected and the other two are deselected.
        button->setSelected(button->tag() == index);
        button->updateBackground();
    }
}

std::optional<PlayerTemplateList> InspectorTabViewController::templates() const
{
    if (!m_dataSource)
        return std::nullopt;
    return m_dataSource->templates();
}

void InspectorTabViewController::groupTemplateDidChange()
{
    if (m_delegate)
        m_delegate->updatePlayerCard();
}

#include "moc_InspectorTabViewController.cpp"
