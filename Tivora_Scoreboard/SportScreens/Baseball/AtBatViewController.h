/*
 * Declares a selector that talks to its owner through StringAndNumberDisplayDataSource: it reads
 * and writes the side under one key and reads the team names. Changing the enabled state takes two
 * calls, setEnabled and then updateEnabledState.
 */
#pragma once

#include <QPointer>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

// The at-bat selector: two radio cells titled with the team names (tag 0
// team one, tag 1 team two). Disabled, it shows no side selected.
class AtBatViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    static std::unique_ptr<AtBatViewController> init(StringAndNumberDisplayDataSource* delegate,
                                                     StringAndNumberDisplayDataSource* dataSource,
                                                     const QString& title, const QString& key);

    QString key() const { return m_key; }
    qint64 atBat() const { return m_atBat; }
    bool isEnabled() const { return m_isEnabled; }
    // Stores the flag without touching the cells; updateEnabledState has to follow for the change
    // to show.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    StringAndNumberDisplayDataSource* dataSource() const { return m_dataSource; }

    QLabel* titleField();
    // The cell of the tag (0 or 1).
    QRadioButton* cell(int tag);
    // Null until the view has been loaded, because unlike cell() this does not load it.
    QButtonGroup* matrix() const { return m_matrix; }

    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }
    void updateEnabledState();
    void viewWillAppear() override;
    // The matrix's action.
    void atBatAction(int tag);

protected:
    explicit AtBatViewController(QObject* parent = nullptr);
    QWidget* loadView() override;

private:
    QString m_key = QStringLiteral("none");
    // The side last read or clicked. It survives disabling, when no cell is checked.
    qint64 m_atBat = 0;
    bool m_isEnabled = true;
    // Plain pointers that this class never deletes; the objects must outlive the controller.
    StringAndNumberDisplayDataSource* m_delegate = nullptr;
    StringAndNumberDisplayDataSource* m_dataSource = nullptr;
    // The widgets belong to the view, so these pointers clear themselves when it is destroyed.
    QPointer<QLabel> m_titleField;
    QPointer<QButtonGroup> m_matrix;
    QPointer<QRadioButton> m_cells[2];
};
