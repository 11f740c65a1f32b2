#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "TSNotificationCenter.h"

class SportsEditorDataSource;

// The auxiliary clock's settings in the settings pane: whether the shot
// clock (play clock in football) is shown, and its duration. It writes
// straight into the settings record and the clock; Undo and Redo in the row
// go to the clock's document, and the duration field follows them.
class AuxClockSettingsViewController : public QObject {
    Q_OBJECT
public:
    explicit AuxClockSettingsViewController(SportsEditorDataSource* dataSource, QObject* parent = nullptr);
    ~AuxClockSettingsViewController() override;

    SportsEditorDataSource* dataSource() const { return m_dataSource; }
    // "Play Clock" for football, "Shot Clock" otherwise.
    QString typeLabel() const;

    // The view, made on first call and owned by the controller.
    QWidget* view();
    QCheckBox* enabledCheckbox() const { return m_enabledCheckbox; }
    QLabel* auxClockLabel() const { return m_auxClockLabel; }
    QLineEdit* auxClockDuration() const { return m_auxClockDuration; }

    void enableClock();
    void setAuxClock();
    // The duration field shows the clock's duration.
    void updateDurationField();

private:
    SportsEditorDataSource* m_dataSource;
    QPointer<QWidget> m_view;
    QPointer<QCheckBox> m_enabledCheckbox;
    QPointer<QLabel> m_auxClockLabel;
    QPointer<QLineEdit> m_auxClockDuration;
    std::vector<TSNotificationToken> m_undoTokens;
};
