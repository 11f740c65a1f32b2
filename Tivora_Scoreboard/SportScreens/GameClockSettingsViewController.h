#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <vector>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"
#include "TSNotificationCenter.h"
#include "TSClock.h"
#include "TSTimer.h"

// The game clock's start and end times and its end limit, for a game panel
// (the soccer panel): two time pickers, pop-ups of ready-made times and the
// end-limit box. The clock comes from the delegate when the view loads; the
// panel writes straight into it and follows its settings notifications; Undo
// and Redo in the panel go to the clock's document and refresh the controls.
// Main thread only.
class TSTimePicker;

class GameClockSettingsViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit GameClockSettingsViewController(QObject* parent = nullptr);
    ~GameClockSettingsViewController() override;

    GameViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GameViewControllerDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<TSTimer> gameClock() const { return m_gameClock; }
    // Follows the new clock's settings notifications instead of the old one's.
    void setGameClock(const std::shared_ptr<TSTimer>& clock);
    bool noLimit() const { return m_noLimit; }
    TSTimerType clockType() const { return m_clockType; }
    void setClockType(TSTimerType type) { m_clockType = type; }
    bool hideClockSettings() const { return m_hideClockSettings; }
    void setHideClockSettings(bool hide) { m_hideClockSettings = hide; }

    QLabel* titleField() const { return m_titleField; }
    // Made with the view, which owns them.
    TSTimePicker* startTimePicker() const { return m_startTimePicker; }
    TSTimePicker* endTimePicker() const { return m_endTimePicker; }
    QCheckBox* endLimitButton() const { return m_endLimitButton; }
    QComboBox* startTimePopUpButton() const { return m_startTimePopUpButton; }
    QComboBox* endTimePopUpButton() const { return m_endTimePopUpButton; }

    void viewWillAppear() override;
    void updateControlsFromClock();
    void updateClockStartTime();
    void updateClockEndTime();
    void endLimitAction();

    // UpdateControlValueProtocol.
    void updateValue() override { updateControlsFromClock(); }
    QWidget* view() override { return SportsPanelController::view(); }
    // The pickers' changes (their delegate forwards them).
    void timePickerDidChangeTime(TSTimePicker* picker, double time);

    // The ready-made times the pop-ups offer, in seconds.
    static const QList<double>& startTimes();
    static const QList<double>& endTimes();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void timerSettingsDidChangeNotification(const TSNotification& notification);
    void fillPopUp(QComboBox* popUp, const QList<double>& times, double selected);

    GameViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<TSTimer> m_gameClock;
    TSNotificationToken m_settingsToken;
    std::vector<TSNotificationToken> m_undoTokens;
    TSTimerType m_clockType = TSTimerTypeCountDown;
    bool m_hideClockSettings = false;
    bool m_noLimit = false;
    QPointer<QLabel> m_titleField;
    class PickerDelegate;
    std::unique_ptr<PickerDelegate> m_pickerDelegate;
    TSTimePicker* m_startTimePicker = nullptr;
    TSTimePicker* m_endTimePicker = nullptr;
    QPointer<QCheckBox> m_endLimitButton;
    QPointer<QComboBox> m_startTimePopUpButton;
    QPointer<QComboBox> m_endTimePopUpButton;
};
