#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QWidget>

// A day chooser of three pop-ups, month / day / year. The chosen day is kept
// in the user default "LastDate" ("yyyy-MM-dd") across launches.
class DatePickerViewController : public QObject {
    Q_OBJECT
public:
    explicit DatePickerViewController(QObject* parent = nullptr);
    ~DatePickerViewController() override;

    QDateTime date() const { return m_date; }
    // Also stores "LastDate"; the pop-ups are not rebuilt.
    void setDate(const QDateTime& date);
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    void updateEnabledState();

    // Each made on first use from the date of that moment.
    QComboBox* yearPopUpButton();
    QComboBox* monthPopUpButton();
    QComboBox* dayPopUpButton();
    QWidget* view();

    void selectYear(int index);
    void selectMonth(int index);
    void selectDay(int index);

    // The days of the date's month; 0 when the month cannot be formed.
    static int daysInMonth(const QDate& date);

signals:
    void dateChanged(const QDateTime& date);

private:
    enum class Component { Year, Month, Day };
    void select(Component component, QComboBox* popUp, int index);
    QDateTime m_date;
    bool m_isEnabled = true;
    QPointer<QComboBox> m_year, m_month, m_day;
    QPointer<QWidget> m_stack;
};
