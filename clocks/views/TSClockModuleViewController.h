#pragma once

#include "TSModuleViewController.h"
#include "TSObject.h"
#include "TSTableView.h"
#include "TSTextFields.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TSCGBackground;
class TSClock;
class TSClockController;
class TSClockListModel;
class TSClockTableCellView;

// The clock module's window: a header with the list's commands, the list of
// clocks (one cell per clock, 40 points high collapsed and 60 expanded for
// editing), and a footer with the system clock's date and time formats. It
// shows the module controller's clocks and sends every control's action to
// it. The running times reach only their own rows, on the main thread.
class TSClockModuleViewController : public TSModuleViewController, public TSTextFieldDelegate {
    Q_OBJECT
public:
    TSClockModuleViewController(TSModuleHost* host, TSClockController& controller, QObject* parent = nullptr);
    ~TSClockModuleViewController() override;

    // The defaults keys keep the module controller's name ("TSClockControllerInWindow").
    QString moduleClassName() const override { return QStringLiteral("TSClockController"); }
    QString moduleTitle() const override { return tr("Clocks"); }

    TSClockController& controller() const { return m_controller; }
    TSContentAwareTableView* tableView() const { return m_tableView; }
    TSCGBackground* headerView() const { return m_headerView; }
    TSCGBackground* footerView() const { return m_footerView; }
    QComboBox* dateFormatPopUp() const { return m_datePopUp; }
    QComboBox* timeFormatPopUp() const { return m_timePopUp; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }

    // Table data source and delegate.
    int numberOfRows() const;
    int heightOfRow(int row) const;
    // The cell of a row, or null (before the view is made or out of range).
    TSClockTableCellView* cellForRow(int row) const;
    void reloadData();
    void reloadRow(int row);

    // The row's detail toggle: the clock's editing flag, the cell laid out
    // again and the row's height changed (animated).
    void toggleDetailed(bool state, int row);

    // TSTextFieldDelegate: a field showing "--:--:--" is emptied for typing.
    void textFieldDidBecomeFirstResponder(QLineEdit* field) override;

    // Counts main-thread updates of running times (benchmarks).
    quint64 liveTimeUpdates() const { return m_liveTimeUpdates; }

protected:
    QWidget* makeContentView() override;
    void setupUI() override;

private:
    TSClockTableCellView* makeCell(int row);
    void configureCell(TSClockTableCellView* cell, int row);
    void setRowHeight(int row, bool animated);
    void observeClocks();
    void observeList();
    void retitleDatePopUp();
    int rowOfClock(const TSClock* clock) const;
    void editField(QLineEdit* field, const QString& key, int row);

    TSClockController& m_controller;
    QPointer<TSContentAwareTableView> m_tableView;
    TSClockListModel* m_model = nullptr;
    TSCGBackground* m_headerView = nullptr;
    TSCGBackground* m_footerView = nullptr;
    QComboBox* m_datePopUp = nullptr;
    QComboBox* m_timePopUp = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    TSObservation m_listObservation;
    // Per clock: the observations that keep its row current.
    std::map<const TSClock*, std::vector<TSObservation>> m_clockObservations;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_liveTimeUpdates = 0;
};
