#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class MuscoController;
class QPushButton;
class QTableView;

// The editable list of the operator's lighting commands: one row per command
// of the controller's commandOptions (no copy is kept), a column of names and
// one of UDP texts, edited in place, with add and delete buttons. Every change
// is made on the controller's list and saved at once.
class MuscoTableViewController : public QWidget {
    Q_OBJECT
public:
    explicit MuscoTableViewController(QWidget* parent = nullptr);
    ~MuscoTableViewController() override;

    static inline const QString nameColumnIdentifier = QStringLiteral("MuscoNameColumn");
    static inline const QString actionColumnIdentifier = QStringLiteral("MuscoActionColumn");
    static inline const QString nameFieldIdentifier = QStringLiteral("MuscoNameField");
    static inline const QString actionFieldIdentifier = QStringLiteral("MuscoActionField");

    MuscoController* connectionController() const { return m_connectionController; }
    // Shows the controller's list.
    void setConnectionController(MuscoController* controller);
    QTableView* tableView() const { return m_tableView; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }

    // Data source: the number of commands (0 without a controller), and the
    // name for the name column, the UDP text for any other column; nothing
    // past the end of the list.
    int numberOfRowsInTableView() const;
    QVariant objectValueForTableColumn(const QString& columnIdentifier, int row) const;
    // The identifier of a column of the table ("MuscoNameColumn", ...).
    static QString columnIdentifier(int column);

    // A command "Name" / "Action" is appended and saved; its row is selected
    // and its name opened for editing.
    void addCommand();
    // Ends an edit of the field with the identifier in row: the name or the
    // UDP text of that command is set as typed and the list saved. A row
    // outside the list changes nothing.
    void editCommand(const QString& fieldIdentifier, int row, const QString& text);
    // Removes the selected command and saves; nothing without a selection.
    void deleteSelected();
    // The selected row, or -1.
    int selectedRow() const;

    // Shows the list as it is now.
    void reloadData();

    class Model;

private:
    QPointer<MuscoController> m_connectionController;
    Model* m_model = nullptr;
    QTableView* m_tableView = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
