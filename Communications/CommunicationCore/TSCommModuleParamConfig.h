#pragma once

#include <QVariantMap>
#include <QWidget>

class QGridLayout;
class QPushButton;

// The parameter editor of one protocol command: a row per parameter with its
// name and a value cell (a pop-up of the possible values, or a text field),
// and OK and Cancel for a modal session. It is the device wrapper's view.
class TSCommModuleParamConfig : public QWidget {
    Q_OBJECT
public:
    explicit TSCommModuleParamConfig(QWidget* parent = nullptr);

    // Rebuilds the rows for the command's parameters; Cancel is hidden.
    void prepareForCommand(const QVariantMap& command);
    // The value shown in row i: the chosen title or the typed text.
    QString valueAt(int row) const;
    int rowCount() const { return m_rows; }
    QWidget* valueCell(int row) const;
    QWidget* paramSessionMatrix() const { return m_matrix; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // A value cell was changed (a pop-up choice, or editing ended).
    void valueEdited();
    // OK (tag 1) or Cancel (tag 0).
    void sessionButton(int tag);

private:
    QWidget* m_matrix = nullptr;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_rows = 0;
};
