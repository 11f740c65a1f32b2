#pragma once

#include <QPointer>

#include <memory>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "GameControlsViewController.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"

// The game row of time-out clock, possession, period, auxiliary clock, game
// clock and horn. The sub-controls are owned by the panel.
class PossessionPeriodClockGameViewController : public GameControlsViewController {
    Q_OBJECT
public:
    explicit PossessionPeriodClockGameViewController(QObject* parent = nullptr);

    // A panel of class T with its controls in display order; the screen
    // sets the data source afterwards.
    template <typename T = PossessionPeriodClockGameViewController>
    static std::unique_ptr<T> init(GameViewControllerDelegate* delegate)
    {
        auto panel = std::make_unique<T>();
        panel->setDelegate(delegate);
        panel->setUpControls(delegate);
        return panel;
    }

    TimeOutClockViewController* timeOutClockControl() const { return m_timeOutClockControl; }
    AuxClockViewController* auxClockControl() const { return m_auxClockControl; }
    GamePossessionViewController* possessionController() const { return m_possessionController; }
    GameClockViewController* gameClockControl() const { return m_gameClockControl; }
    NumberDisplayController* gamePeriodsControl() const { return m_gamePeriodsControl; }

    void setDataSource(GameViewControllerDataSource* dataSource) override;
    void updateSubpanels() override;
    void viewWillAppear() override;

protected:
    void setUpControls(GameViewControllerDelegate* delegate);

private:
    QPointer<TimeOutClockViewController> m_timeOutClockControl;
    QPointer<AuxClockViewController> m_auxClockControl;
    QPointer<GamePossessionViewController> m_possessionController;
    QPointer<GameClockViewController> m_gameClockControl;
    QPointer<NumberDisplayController> m_gamePeriodsControl;
};
