#pragma once

#include "TSNotificationCenter.h"
#include "TSTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;
class SportsEditorDataSource;
class TSTimer;
class TSTimerFormatControl;

// The game clock's settings in the settings pane: its mode (countdown or
// elapsed), its duration or start and end times, and its display format;
// optionally behind an "Enable Game Clock" box (baseball). It writes
// straight into the timer and the settings record; Undo and Redo in the
// clock's settings go to the timer document's manager. Main thread only.
class ClockFormatterViewController : public QObject, public TSTimePickerDelegate {
    Q_OBJECT
public:
    explicit ClockFormatterViewController(SportsEditorDataSource* dataSource, QObject* parent = nullptr);
    ~ClockFormatterViewController() override;

    SportsEditorDataSource* dataSource() const { return m_dataSource; }
    bool isOptional() const { return m_isOptional; }
    void setIsOptional(bool optional) { m_isOptional = optional; }
    std::shared_ptr<TSTimer> timer() const { return m_timer.lock(); }
    // Also follows Undo and Redo of the timer's document, refreshing the controls.
    void setTimer(const std::shared_ptr<TSTimer>& timer);

    // The view, made on first call and owned by the controller.
    QWidget* view();
    void viewWillAppear();

    QLabel* timerLabel();
    QComboBox* options();
    TSTimePicker* fromTimePicker();
    TSTimePicker* toTimePicker();
    TSTimerFormatControl* timerFormatControl();
    QLabel* firstTimeLabel() const { return m_firstTimeLabel; }
    QLabel* endTimeLabel() const { return m_endTimeLabel; }
    QWidget* clockSettingsView();
    QCheckBox* enabledCheckbox();
    QWidget* settingsView();
    // Whether the end-time row shows.
    bool isEndTimeRowShown() const;

    void updateControlsFromTimer();
    // The mode items' action: the item's tag is the mode (0 countdown, 2 elapsed).
    void changeTimerMode(int tag);
    void changeTimeFormat();
    void enableGameClock();

    void timePickerDidChangeTime(TSTimePicker* picker, double time) override;

private:
    void applyCheckbox();
    void showEndTimeRow(bool shown);

    SportsEditorDataSource* m_dataSource;
    bool m_isOptional = false;
    std::weak_ptr<TSTimer> m_timer;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_timerLabel;
    QPointer<QComboBox> m_options;
    QPointer<TSTimePicker> m_fromTimePicker;
    QPointer<TSTimePicker> m_toTimePicker;
    QPointer<TSTimerFormatControl> m_timerFormatControl;
    QPointer<QLabel> m_firstTimeLabel;
    QPointer<QLabel> m_endTimeLabel;
    QPointer<QWidget> m_clockSettingsView;
    QPointer<QCheckBox> m_enabledCheckbox;
    QPointer<QWidget> m_settingsView;
    std::vector<TSNotificationToken> m_undoTokens;
};
