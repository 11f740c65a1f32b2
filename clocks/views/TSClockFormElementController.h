#pragma once

#include "TSObject.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <vector>

class TSClock;
class TSClockController;
class TSNotifyingTextField;

class TSClockFormElementControllerDelegate {
public:
    virtual ~TSClockFormElementControllerDelegate() = default;
    // The row's clock changed its type: the form builds its rows again.
    virtual void clockTypeChanged() = 0;
};

// The row of one clock (or of the time of day) in the messages module's
// form: name, running time, start/stop and reset, duration, end time and
// AM/PM by the clock's type. Its fields follow the clock and write into it.
// Main thread only.
class TSClockFormElementController : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<TSClockFormElementController> clockControllerForTimer(const std::shared_ptr<TSClock>& clock);
    // The row of the time of day, showing the clock module's system time.
    static std::unique_ptr<TSClockFormElementController> clockControllerForCurrentTime(TSClockController& module);
    static std::unique_ptr<TSClockFormElementController> clockControllerForCurrentTime();
    static QString nibName() { return QStringLiteral("TSClockFormElement"); }
    ~TSClockFormElementController() override;

    std::shared_ptr<TSClock> timer() const { return m_timer; }
    QWidget* view() const { return m_view; }
    void setView(QWidget* view) { m_view = view; }
    QWidget* timerView() const { return m_view; }
    TSClockFormElementControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSClockFormElementControllerDelegate* delegate) { m_delegate = delegate; }

    QString clockName() const;
    void setTimeValue(const QString& text);
    void startStopTimer();
    void resetTimer();
    void setupCellForTimerType(quint64 type);
    // Takes the row out of its form and ends its bindings.
    void removeAndCleanup();

    // Outlets.
    QLineEdit* nameField() const { return m_nameField; }
    QLabel* outputField() const { return m_outputField; }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* startStopButton() const { return m_startStopButton; }
    TSNotifyingTextField* endField() const { return m_endField; }
    TSNotifyingTextField* durationField() const { return m_durationField; }
    QComboBox* ampmPopUp() const { return m_ampmPopUp; }
    QComboBox* clockTypePopUp() const { return m_clockTypePopUp; }

private:
    TSClockFormElementController();
    void loadView();
    void bindTimer();
    void bindEndField();
    void onMain(std::function<void()> work);

    std::shared_ptr<TSClock> m_timer;
    quint64 m_type = 0;
    QPointer<QWidget> m_view;
    TSClockFormElementControllerDelegate* m_delegate = nullptr;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_outputField;
    QPointer<QPushButton> m_resetButton;
    QPointer<QPushButton> m_startStopButton;
    QPointer<TSNotifyingTextField> m_endField;
    QPointer<TSNotifyingTextField> m_durationField;
    QPointer<QComboBox> m_ampmPopUp;
    QPointer<QComboBox> m_clockTypePopUp;
    std::vector<TSObservation> m_bindings;
    TSObservation m_endBinding;
    TSObservation m_typeObservation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
