#pragma once

#include <QColor>
#include <QList>
#include <QPointer>

#include "BaseballPanelProtocols.h"
#include "SportsPanelController.h"

#include <QHBoxLayout>
#include <QLineEdit>

// One team's row of the line score: its name, one field per shown inning
// and its runs, hits and errors. The row of the side at bat is green and its
// current inning's field orange. Every value comes from the data source.
class InningsViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit InningsViewController(QObject* parent = nullptr);

    InningsDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(InningsDisplayDataSource* dataSource) { m_dataSource = dataSource; }
    // 0 team one, 1 team two.
    qint64 teamIndex() const { return m_teamIndex; }
    void setTeamIndex(qint64 index) { m_teamIndex = index; }
    bool isAtBat() const { return m_isAtBat; }
    void setIsAtBat(bool atBat) { m_isAtBat = atBat; }
    static QColor greenColor() { return QColor::fromRgbF(0.234375f, 0.5078125f, 0.2734375f); }

    QLineEdit* teamNameTextField();
    QList<QLineEdit*> inningFields() const { return m_inningFields; }
    QLineEdit* runsTextField();
    QLineEdit* hitsTextField();
    QLineEdit* errorsTextField();

    void reloadData();
    void updateInningFields();
    void updateTotals();
    // Colours the row for its at-bat state.
    void updateRowColor();
    void updateValue() override { reloadData(); }
    QWidget* view() override { return SportsPanelController::view(); }
    void viewWillAppear() override { reloadData(); }

    // The fields' actions.
    void setTeamName();
    void setHits();
    void setErrors();
    void inningsTextFieldAction(QLineEdit* sender);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QLineEdit* makeInningField();

    InningsDisplayDataSource* m_dataSource = nullptr;
    qint64 m_teamIndex = 0;
    bool m_isAtBat = false;
    QPointer<QHBoxLayout> m_stackView;
    QList<QLineEdit*> m_inningFields;
    QPointer<QLineEdit> m_teamNameTextField;
    QPointer<QLineEdit> m_runsTextField;
    QPointer<QLineEdit> m_hitsTextField;
    QPointer<QLineEdit> m_errorsTextField;
};
