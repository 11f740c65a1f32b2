#pragma once

#include <QPointer>

#include <memory>

#include "ClockViewController.h"
#include "GameControlsViewController.h"
#include "NumberDisplayController.h"

// The game panel of the hockey and water polo screens: time-out clock,
// period, game clock and horn. The period shows "OT" from its maximum on.
class HockeyPeriodClockGameViewController : public GameControlsViewController {
    Q_OBJECT
public:
    explicit HockeyPeriodClockGameViewController(QObject* parent = nullptr);

    // The panel with its controls; the screen sets the data source afterwards.
    static std::unique_ptr<HockeyPeriodClockGameViewController> init(GameViewControllerDelegate* delegate);

    TimeOutClockViewController* timeOutClockControl() const { return m_timeOutClockControl; }
    NumberDisplayController* gamePeriodsControl() const { return m_gamePeriodsControl; }
    GameClockViewController* gameClockControl() const { return m_gameClockControl; }

private:
    QPointer<TimeOutClockViewController> m_timeOutClockControl;
    QPointer<NumberDisplayController> m_gamePeriodsControl;
    QPointer<GameClockViewController> m_gameClockControl;
};
