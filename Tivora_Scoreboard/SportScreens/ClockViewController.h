#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"

class QLabel;
class QPushButton;
class TSTimer;

// One timer under a title: the running time, a start/stop toggle and a
// reset button. The time shown follows the timer's "currentTime"; the
// toggle follows the timer's start and stop notifications. The panel never
// changes the time by itself and never keeps the timer alive.
class ClockViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit ClockViewController(QObject* parent = nullptr);
    ~ClockViewController() override;

    std::shared_ptr<TSTimer> clock() const { return m_clock.lock(); }
    // Stops following the old timer and follows the new one.
    void setClock(const std::shared_ptr<TSTimer>& clock);

    void setTitle(const QString& title) override;

    QLabel* titleField();
    QLabel* clockTimeField();
    QPushButton* gameClockStartStopButton();
    QPushButton* gameClockResetButton();

    // May be called on any thread; the button changes on the main queue.
    virtual void clockDidStart();
    virtual void clockDidStop();
    // The actions of the buttons (sender: the pressed button, or null).
    virtual void startStopClock(QPushButton* sender);
    virtual void resetClock(QPushButton* sender);
    // The time field's action: the field's text becomes the timer's time.
    virtual void updateClockCurrentTime();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // Binds the time field and the toggle to timer (null: to nothing).
    void follow(const std::shared_ptr<TSTimer>& timer);
    void unfollow();
    // The delegate seen as an observable object (for title bindings).
    static const TSObject* observable(GameViewControllerDelegate* delegate);
    // Shows the delegate's string under key on the toggle, now and on change.
    void bindToggleTitle(GameViewControllerDelegate* delegate, const QString& key);

private:
    void setRunningLook(bool running);

    std::weak_ptr<TSTimer> m_clock;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_clockTimeField;
    QPointer<QPushButton> m_startStopButton;
    QPointer<QPushButton> m_resetButton;
    TSObservation m_timeBinding;
    TSNotificationToken m_startToken;
    TSNotificationToken m_stopToken;
    TSObservation m_titleBinding;
};

// The game clock of the sport screen; every press goes to the delegate,
// which decides which timers start, stop or reset.
class GameClockViewController : public ClockViewController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit GameClockViewController(QObject* parent = nullptr) : ClockViewController(parent) {}

    GameViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GameViewControllerDelegate* delegate) { m_delegate = delegate; }

    // The timer this panel shows, asked from the delegate; null without one.
    virtual std::shared_ptr<TSTimer> displayedClock() const;
    virtual void update() {}

    void startStopClock(QPushButton* sender) override;
    void resetClock(QPushButton* sender) override;
    void updateClockCurrentTime() override;

    void updateValue() override { update(); }
    QWidget* view() override { return SportsPanelController::view(); }

protected:
    void viewDidLoad() override;

private:
    GameViewControllerDelegate* m_delegate = nullptr;
};

// The time-out clock; the toggle shows the screen's time-out button title.
class TimeOutClockViewController : public GameClockViewController {
    Q_OBJECT
public:
    explicit TimeOutClockViewController(QObject* parent = nullptr) : GameClockViewController(parent) {}

    std::shared_ptr<TSTimer> displayedClock() const override;
    void startStopClock(QPushButton* sender) override;
    void resetClock(QPushButton* sender) override;

protected:
    void viewDidLoad() override;
};

// The auxiliary clock (shot clock, play clock); the toggle shows the
// screen's auxiliary button title.
class AuxClockViewController : public GameClockViewController {
    Q_OBJECT
public:
    explicit AuxClockViewController(QObject* parent = nullptr) : GameClockViewController(parent) {}

    std::shared_ptr<TSTimer> displayedClock() const override;
    void startStopClock(QPushButton* sender) override;
    void resetClock(QPushButton* sender) override;

protected:
    void viewDidLoad() override;
};
