#pragma once

#include <QPointer>
#include <QPushButton>

#include "ClockViewController.h"
#include "GameControlsViewController.h"
#include "GameSetsViewController.h"
#include "RadarViewController.h"
#include "TSObject.h"
#include "TeamViewController.h"
#include "VolleyballPanels.h"

#include "NumberDisplayController.h"

// What the tennis auxiliary panel asks of its screen beyond ending a game.
class TennisScoreControlDataSource : public VolleyballScoreControlDataSource {
public:
    virtual void toggleTieBreaker() = 0;
};

// A tennis side: Score in tennis counting (50 shows "Ad"), Games, Sets and
// Challenge (on the time-out key).
class TennisTeamViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit TennisTeamViewController(QObject* parent = nullptr) : TeamViewController(parent) {}

    NumberDisplayController* scoreControl() const { return m_scoreControl; }
    void buildControls() override;
    QString displayString(qint64 value, const QString& key) override;
    // On: the score counts freely; off: 0, 15, 30, 40, 50 again.
    void setTieBreaker(bool on);

private:
    QPointer<NumberDisplayController> m_scoreControl;
};

// The tennis auxiliary panel: the server, End Set (which ends the game)
// and the Tie Breaker button that stays lit while the mode is on.
class TennisAuxViewController : public VolleyballAuxViewController {
    Q_OBJECT
public:
    explicit TennisAuxViewController(QObject* parent = nullptr) : VolleyballAuxViewController(parent) {}

    QPushButton* tieBreakerButton();
    void enableTieBreaker();

protected:
    QWidget* loadView() override;

private:
    QPointer<QPushButton> m_tieBreakerButton;
};

// The tennis game panel: time-out clock, set scores, radar, match clock and
// horn. The radar shows only while the settings ask for it.
class TennisGameViewController : public GameControlsViewController {
    Q_OBJECT
public:
    static std::unique_ptr<TennisGameViewController> init(GameViewControllerDelegate* delegate);

    GameSetsViewController* gameSetsController() const { return m_gameSetsController; }
    RadarViewController* radarController() const { return m_radarController; }
    GameClockViewController* gameClockControl() const { return m_gameClockControl; }
    TimeOutClockViewController* timeOutClockControl() const { return m_timeOutClockControl; }

    // A source that is a SetScoreDataSource also feeds the set scores; the
    // radar goes through this panel.
    void setDataSource(GameViewControllerDataSource* dataSource) override;
    void updateSubpanels() override;
    void viewWillAppear() override;

protected:
    void viewDidLoad() override;

private:
    explicit TennisGameViewController(QObject* parent = nullptr);

    GameSetsViewController* m_gameSetsController = nullptr;
    RadarViewController* m_radarController = nullptr;
    GameClockViewController* m_gameClockControl = nullptr;
    TimeOutClockViewController* m_timeOutClockControl = nullptr;
    TSObservation m_showRadar;
};
