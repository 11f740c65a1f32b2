#pragma once

#include "GroupTabViewController.h"
#include "PlayerTabViewController.h"
#include "SportsPanelController.h"
#include "TeamTabViewController.h"

#include <QList>
#include <QPointer>

class ButtonView;
class PlayerDataSource;
class PlayerUIDelegate;
class QStackedWidget;

// The inspector container: the Team, Group and Player tabs under a strip of
// three tab buttons. It serves the group tab its templates and passes a
// template change on as a card refresh.
class InspectorTabViewController : public SportsPanelController, public GroupDataSource, public InspectorDelegate {
    Q_OBJECT
public:
    explicit InspectorTabViewController(PlayerDataSource* dataSource, QObject* parent = nullptr);
    ~InspectorTabViewController() override;

    static constexpr int teamTab = 0;
    static constexpr int groupTab = 1;
    static constexpr int playerTab = 2;

    PlayerUIDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerUIDelegate* delegate) { m_delegate = delegate; }
    PlayerDataSource* dataSource() const { return m_dataSource; }

    TeamTabViewController* teamTabViewController() const { return m_teamTabViewController; }
    GroupTabViewController* groupTabViewController() const { return m_groupTabViewController; }
    PlayerTabViewController* playerTabViewController() const { return m_playerTabViewController; }

    ButtonView* teamTabButton();
    ButtonView* groupTabButton();
    ButtonView* playerTabButton();
    QStackedWidget* tabView();
    // The strip of tab buttons; null until the view is built.
    QWidget* stackView() const { return m_stackView; }

    // Shows the tab at index and marks only its button as selected.
    void selectTab(int index);

    // GroupDataSource
    std::optional<PlayerTemplateList> templates() const override;
    // InspectorDelegate
    void groupTemplateDidChange() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    ButtonView* makeTabButton(int tag, const QString& title);
    QList<ButtonView*> tabButtons();

    PlayerUIDelegate* m_delegate = nullptr;
    TeamTabViewController* m_teamTabViewController = nullptr;
    GroupTabViewController* m_groupTabViewController = nullptr;
    PlayerTabViewController* m_playerTabViewController = nullptr;
    PlayerDataSource* m_dataSource = nullptr;
    QPointer<ButtonView> m_teamTabButton;
    QPointer<ButtonView> m_groupTabButton;
    QPointer<ButtonView> m_playerTabButton;
    QPointer<QStackedWidget> m_tabView;
    QPointer<QWidget> m_stackView;
};
