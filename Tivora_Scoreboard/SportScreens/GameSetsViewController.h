#pragma once

#include <QPointer>

#include <array>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// What a game panel's data source adds for the set scores (the screen is a
// GameViewControllerDataSource as well).
class SetScoreDataSource {
public:
    virtual ~SetScoreDataSource() = default;
    // The stored score of the set key ("teamOneSetThree"), blank or empty
    // when the set has none.
    virtual QString setScore(const QString& key) = 0;
};

// The set scores of the set sports: five sets a side, the current set chosen
// by five buttons, the copy of the running score into the current set and
// the count of sets won. Every value lives in the data source.
class GameSetsViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit GameSetsViewController(QObject* parent = nullptr);

    // "teamOneSetOne" ... "teamOneSetFive" (team 0), "teamTwoSet..." (team 1).
    static QString setKey(int team, int set);

    GameViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GameViewControllerDelegate* delegate) { m_delegate = delegate; }
    GameViewControllerDataSource* dataSource() const { return m_dataSource; }
    // Values by key go to the source; the set scores to its SetScoreDataSource.
    void setDataSource(GameViewControllerDataSource* dataSource)
    {
        m_dataSource = dataSource;
        m_setScores = dynamic_cast<SetScoreDataSource*>(dataSource);
    }

    QRadioButton* setButton(int set);
    QLineEdit* setField(int team, int set);
    QLabel* teamOneLabelField();
    QLabel* teamTwoLabelField();
    QString teamOneLabel() const { return m_teamOneLabel; }
    QString teamTwoLabel() const { return m_teamTwoLabel; }

    // Reads the current set here and updates the view on the main queue.
    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }
    void viewWillAppear() override { updateValue(); }

    // Actions.
    void setCurrentSets(int set);
    void updateSetScore(QLineEdit* sender);
    void saveGameScores();
    void recalculateSetTotals();

protected:
    QWidget* loadView() override;

private:
    void show(qint64 currentSet);

    GameViewControllerDelegate* m_delegate = nullptr;
    GameViewControllerDataSource* m_dataSource = nullptr;
    SetScoreDataSource* m_setScores = nullptr;
    QString m_teamOneLabel;
    QString m_teamTwoLabel;
    std::array<QString, 10> m_sets;
    QPointer<QButtonGroup> m_matrix;
    std::array<QPointer<QRadioButton>, 5> m_buttons;
    std::array<QPointer<QLineEdit>, 10> m_fields;
    QPointer<QLabel> m_teamOneLabelField;
    QPointer<QLabel> m_teamTwoLabelField;
};
