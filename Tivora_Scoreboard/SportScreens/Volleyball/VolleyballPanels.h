#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <vector>

#include "GameControlsViewController.h"
#include "SportPanelProtocols.h"
#include "SportsPanelController.h"
#include "TSSportsTabView.h"
#include "TeamViewController.h"

class GameClockViewController;
class GameSetsViewController;
class NumberDisplayController;
class TimeOutClockViewController;

// What the volleyball auxiliary panel asks of its screen beyond values by key.
class VolleyballScoreControlDataSource {
public:
    virtual ~VolleyballScoreControlDataSource() = default;
    // Closes the current set and starts the next.
    virtual void endSet() = 0;
};

// A volleyball side: Score, Sets Won and T.O.L., each stepping by 1.
class VolleyballTeamViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit VolleyballTeamViewController(QObject* parent = nullptr);
    ~VolleyballTeamViewController() override;

    void buildControls() override;
    QList<NumberDisplayController*> numberControllers() const;

private:
    std::vector<std::unique_ptr<NumberDisplayController>> m_ownedControls;
};

// Between the team panels: the serving side's arrow ("<" team one, ">" team
// two) and the End Set button.
class VolleyballAuxViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit VolleyballAuxViewController(QObject* parent = nullptr) : SportsPanelController(parent) {}

    // Values by key; End Set goes to its VolleyballScoreControlDataSource.
    GameViewControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(GameViewControllerDataSource* dataSource) { m_dataSource = dataSource; }
    bool isFirstSelected() const { return m_isFirstSelected; }
    void setIsFirstSelected(bool first);

    QLabel* titleField();
    TSSportsTabView* possesionTabView();
    QPushButton* endButton();

    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }
    void viewWillAppear() override { updateValue(); }
    // The actions of the arrows and of End Set.
    void updateSelectedState(TSSportsTabView* sender);
    void clearScores();

protected:
    QWidget* loadView() override;

private:
    GameViewControllerDataSource* m_dataSource = nullptr;
    bool m_isFirstSelected = false;
    QPointer<QLabel> m_titleField;
    QPointer<TSSportsTabView> m_tabView;
    QPointer<QPushButton> m_endButton;
};

// The volleyball game panel: time-out clock, set scores, game clock, horn.
class VolleyballGameViewController : public GameControlsViewController {
    Q_OBJECT
public:
    static std::unique_ptr<VolleyballGameViewController> init(GameViewControllerDelegate* delegate);

    GameClockViewController* gameClockControl() const { return m_gameClockControl; }
    GameSetsViewController* gameSetsController() const { return m_gameSetsController; }
    TimeOutClockViewController* timeOutClockControl() const { return m_timeOutClockControl; }

    // A source that is a SetScoreDataSource also feeds the set scores.
    void setDataSource(GameViewControllerDataSource* dataSource) override;
    // The sets panel shows the card's current set from the start.
    void viewWillAppear() override;

private:
    explicit VolleyballGameViewController(QObject* parent = nullptr);

    GameClockViewController* m_gameClockControl = nullptr;
    GameSetsViewController* m_gameSetsController = nullptr;
    TimeOutClockViewController* m_timeOutClockControl = nullptr;
};
