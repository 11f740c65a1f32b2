#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class TeamViewController;
class TSPlayerPenalty;

// What the penalty panel asks of its team panel.
class PenaltyDisplayDataSource {
public:
    virtual ~PenaltyDisplayDataSource() = default;
    virtual qint64 numberOfPenalties() = 0;
    // Null for a row outside the list.
    virtual std::shared_ptr<TSPlayerPenalty> penaltyAt(qint64 row) = 0;
    virtual void addPenalty(qint64 playerNumber, const QString& time) = 0;
    virtual void deletePenaltyAt(qint64 row) = 0;
};

// What a team panel asks of the sport screen; the panel names the side.
class PenaltyDataSource {
public:
    virtual ~PenaltyDataSource() = default;
    virtual qint64 numberOfPenaltiesForTeam(TeamViewController* team) = 0;
    virtual std::shared_ptr<TSPlayerPenalty> penaltyForTeam(TeamViewController* team, qint64 index) = 0;
    virtual void addPenaltyToTeam(TeamViewController* team, qint64 playerNumber, const QString& time) = 0;
    virtual void deletePenaltyFromTeam(TeamViewController* team, qint64 index) = 0;
};

// The running penalties of one side, with a player-number field, a time box
// with ready-made times, Add and Delete. The list lives in the data source.
class PenaltyViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit PenaltyViewController(QObject* parent = nullptr) : SportsPanelController(parent) {}

    PenaltyDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PenaltyDisplayDataSource* dataSource) { m_dataSource = dataSource; }

    QLineEdit* numberTextField();
    QComboBox* timePopUpButton();
    QTableWidget* penaltyTableView();
    QPushButton* addButton();
    QPushButton* deleteButton();

    void reloadPenalties();
    // The actions of Add and Delete.
    void addPenalty();
    void deleteSelected();

    void updateValue() override { reloadPenalties(); }
    QWidget* view() override { return SportsPanelController::view(); }
    void setTitle(const QString& title) override;

protected:
    QWidget* loadView() override;

private:
    PenaltyDisplayDataSource* m_dataSource = nullptr;
    QPointer<QLineEdit> m_numberTextField;
    QPointer<QComboBox> m_timePopUpButton;
    QPointer<QTableWidget> m_penaltyTableView;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_deleteButton;
    QPointer<QLabel> m_titleField;
};
