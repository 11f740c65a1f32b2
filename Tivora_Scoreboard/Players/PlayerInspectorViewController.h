#pragma once

#include "InspectorTabViewController.h"
#include "SportsPanelController.h"
#include "TeamData.h"

#include <QPointer>

#include <memory>

class PlayerDataSource;
class PlayerUIDelegate;
class QPushButton;

// The inspector pane of the players module: the tab container above a
// footer with the hide button, 280 points wide.
class PlayerInspectorViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit PlayerInspectorViewController(QObject* parent = nullptr);
    ~PlayerInspectorViewController() override;

    // Also the delegate of the container and of its group tab.
    PlayerUIDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerUIDelegate* delegate);
    PlayerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PlayerDataSource* dataSource) { m_dataSource = dataSource; }
    // The container (owned); set before the view is built or a delegate is set.
    InspectorTabViewController* tabController() const { return m_tabController; }
    void setTabController(InspectorTabViewController* tabController);

    QPushButton* hideButton();
    QWidget* footerView();

    void close();
    void open();
    // Shows team in the Team tab and empties the Group and Player tabs.
    void showTeam(const std::shared_ptr<TeamData>& team);

protected:
    QWidget* loadView() override;

private:
    PlayerUIDelegate* m_delegate = nullptr;
    PlayerDataSource* m_dataSource = nullptr;
    QPointer<InspectorTabViewController> m_tabController;
    QPointer<QPushButton> m_hideButton;
    QPointer<QWidget> m_footerView;
};
