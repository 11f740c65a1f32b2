#pragma once

#include <QFont>
#include <QList>
#include <QPointer>

#include "BaseballPanelProtocols.h"
#include "SportsPanelController.h"

#include <QHBoxLayout>
#include <QLabel>

// The header row of the line score: the shown inning numbers, then the
// titles of the runs, hits and errors columns.
class InningLabelsViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit InningLabelsViewController(QObject* parent = nullptr);

    // Width of every inning column (labels and fields alike) and of the
    // runs, hits and errors columns: three digits whole in each.
    static constexpr int kColumnWidth = 56;
    static constexpr int kTotalWidth = 60;
    // The line score's team name cells: their font, and room for fifteen of
    // its widest capital, 156 at least.
    static QFont teamNameFont();
    static int teamNameWidth();

    InningsDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(InningsDisplayDataSource* dataSource) { m_dataSource = dataSource; }

    QList<QLabel*> inningLabels() const { return m_labels; }
    QLabel* runsLabel() const { return m_runsLabel; }
    QLabel* hitsLabel() const { return m_hitsLabel; }
    QLabel* errorsLabel() const { return m_errorsLabel; }

    void updateInningLabels();
    void updateValue() override { updateInningLabels(); }
    QWidget* view() override { return SportsPanelController::view(); }
    void viewWillAppear() override { updateInningLabels(); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QLabel* makeInningLabel();

    InningsDisplayDataSource* m_dataSource = nullptr;
    QPointer<QHBoxLayout> m_stackView;
    QList<QLabel*> m_labels;
    QPointer<QLabel> m_runsLabel;
    QPointer<QLabel> m_hitsLabel;
    QPointer<QLabel> m_errorsLabel;
};
