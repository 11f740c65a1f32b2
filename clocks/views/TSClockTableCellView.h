#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSColorWell;
class TSNotifyingTextField;

// The cell of one clock in the clock list: collapsed, the clock's name and
// its running time with reset and start/stop; expanded for editing, the
// name, type, duration, end time or format, and overrun. What the row shows
// depends on the clock's type (countdown, countdown to a time of day,
// elapsed). The controls send their actions to the module; the cell only
// lays them out.
class TSClockTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TSClockTableCellView(QWidget* parent = nullptr);

    // Outlets.
    QLabel* textField() const { return m_textField; }
    QLineEdit* nameEditingField() const { return m_nameEditingField; }
    QLabel* liveOutputField() const { return m_liveOutputField; }
    TSNotifyingTextField* durationField() const { return m_durationField; }
    QLabel* durationDescriptionField() const { return m_durationDescriptionField; }
    TSNotifyingTextField* endTimeField() const { return m_endTimeField; }
    QLabel* endTimeDescriptionField() const { return m_endTimeDescriptionField; }
    QLabel* overrunDescriptionField() const { return m_overrunDescriptionField; }
    QToolButton* detailToggleButton() const { return m_detailToggleButton; }
    QPushButton* startStopButton() const { return m_startStopButton; }
    QPushButton* resetButton() const { return m_resetButton; }
    QCheckBox* overrunToggleButton() const { return m_overrunToggleButton; }
    QComboBox* typePopUpButton() const { return m_typePopUpButton; }
    QComboBox* formatPopUpButton() const { return m_formatPopUpButton; }
    TSColorWell* overrunColorWell() const { return m_overrunColorWell; }

    bool isExpanded() const { return m_expanded; }
    quint64 clockType() const { return m_clockType; }
    // Shows the controls of the expanded or collapsed row for the type.
    // Animated, the controls that appear fade in.
    void layoutSubviewsDetailed(bool expanded, quint64 type, bool animated);

    static constexpr int collapsedHeight = 40;
    static constexpr int expandedHeight = 60;

private:
    void fadeIn(QWidget* widget);

    QLabel* m_textField = nullptr;
    QLineEdit* m_nameEditingField = nullptr;
    QLabel* m_liveOutputField = nullptr;
    TSNotifyingTextField* m_durationField = nullptr;
    QLabel* m_durationDescriptionField = nullptr;
    TSNotifyingTextField* m_endTimeField = nullptr;
    QLabel* m_endTimeDescriptionField = nullptr;
    QLabel* m_overrunDescriptionField = nullptr;
    QToolButton* m_detailToggleButton = nullptr;
    QPushButton* m_startStopButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QCheckBox* m_overrunToggleButton = nullptr;
    QComboBox* m_typePopUpButton = nullptr;
    QComboBox* m_formatPopUpButton = nullptr;
    TSColorWell* m_overrunColorWell = nullptr;
    QWidget* m_detailRow = nullptr;
    bool m_expanded = false;
    quint64 m_clockType = 0;
};
