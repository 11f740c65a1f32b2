#pragma once

#include <QPointer>

#include "ClockViewController.h"
#include "GameControlsViewController.h"
#include "NumberDisplayController.h"
#include "TeamViewController.h"

// A soccer side: Score, Shots, Saves and Corner Kick, each stepping by 1.
class SoccerTeamViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit SoccerTeamViewController(QObject* parent = nullptr) : TeamViewController(parent) {}
    void buildControls() override;
};

// The soccer game panel: the half, the extra time (shown and typed only),
// the game-clock settings, the game clock and the horn.
class SoccerGameViewController : public GameControlsViewController {
    Q_OBJECT
public:
    explicit SoccerGameViewController(QObject* parent = nullptr);

    // The panel with its controls; the screen sets the data source afterwards.
    static std::unique_ptr<SoccerGameViewController> init(GameViewControllerDelegate* delegate);

    NumberDisplayController* gamePeriodsControl() const { return m_gamePeriodsControl; }
    NumberDisplayController* gameExtraTimeControl() const { return m_gameExtraTimeControl; }
    GameClockViewController* gameClockControl() const { return m_gameClockControl; }
    // The start and end time of the game clock; null while there is none.
    SportsPanelController* gameClockSettingsControl() const { return m_gameClockSettingsControl; }

    // The clock settings show only for a counting-up game clock.
    void viewWillAppear() override;
    QString displayString(qint64 value, const QString& key) override;

private:
    QPointer<NumberDisplayController> m_gamePeriodsControl;
    QPointer<NumberDisplayController> m_gameExtraTimeControl;
    QPointer<GameClockViewController> m_gameClockControl;
    QPointer<SportsPanelController> m_gameClockSettingsControl;
};
