/*
 * Shows the controller's command list as an editable table of two columns with add and remove
 * buttons. No rows are copied: Model asks its owner for counts and values, and the owner reads
 * commandOptions() directly. A finished edit runs from setData() to editCommand(), which changes
 * the list and saves it at once; adding and deleting save as well. The model cannot notice changes
 * made to the list elsewhere, so these need reloadData() to appear.
 */
#include "MuscoTableViewController.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "MuscoController.h"
#include "VenueText.h"

// The table's view of the controller's list, through the table view
// controller's data source and edit functions.
class MuscoTableViewController::Model : public QAbstractTableModel {
public:
    // The owner is also the QObject parent, so the model is deleted with it and m_owner stays
    // valid for the model's life.
    explicit Model(MuscoTableViewController* owner) : QAbstractTableModel(owner), m_owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent means a cell, and cells of a table have no children.
        return parent.isValid() ? 0 : m_owner->numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display and edit roles give the same text, so an editor opens with the current value.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return m_owner->objectValueForTableColumn(columnIdentifier(index.column()), index.row());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        m_owner->editCommand(index.column() == 0 ? nameFieldIdentifier : actionFieldIdentifier, index.row(), value.toString());
        // The view redraws the cell on this signal; editCommand() changes the list without telling
        // the model.
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return VenueText::localized(section == 0 ? QStringLiteral("MuscoCommandName") : QStringLiteral("MuscoCommandAction"));
    }
    void reset()
    {
        // The begin and end calls are protected in the base class, hence this wrapper. A reset
        // makes the view read all rows again and drops its selection.
        beginResetModel();
        endResetModel();
    }
    template <typename Removal>
    void removeRowAt(int row, Removal removal)
    {
        // First and last row are both inclusive, so passing row twice means one row. The list has
        // to change between the begin and end calls, or the view's row count no longer agrees with
        // the model's.
        beginRemoveRows(QModelIndex(), row, row);
        removal();
        endRemoveRows();
    }

private:
    MuscoTableViewController* m_owner;
};

// The model gets this before the table view exists, which works because its constructor just
// stores the pointer.
MuscoTableViewController::MuscoTableViewController(QWidget* parent) : QWidget(parent), m_model(new Model(this))
{
    m_tableView = new QTableView(this);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With whole rows and single selection, selectedRow() has at most one row to report.
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setMinimumHeight(160);

    m_addButton = new QPushButton(QStringLiteral("+"), this);
    m_deleteButton = new QPushButton(QStringLiteral("\u2212"), this);
    for (QPushButton* button : {m_addButton, m_deleteButton}) {
        button->setFixedWidth(32);
        button->setAutoDefault(false);
    }
    QObject::connect(m_addButton, &QPushButton::clicked, this, &MuscoTableViewController::addCommand);
    QObject::connect(m_deleteButton, &QPushButton::clicked, this, &MuscoTableViewController::deleteSelected);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_tableView);
    layout->addLayout(buttons);
}

MuscoTableViewController::~MuscoTableViewController() = default;

void MuscoTableViewController::setConnectionController(MuscoController* controller)
{
    m_connectionController = controller;
    // The rows now come from another list; with a null controller the table becomes empty.
    reloadData();
}

QString MuscoTableViewController::columnIdentifier(int column)
{
    return column == 0 ? nameColumnIdentifier : actionColumnIdentifier;
}

int MuscoTableViewController::numberOfRowsInTableView() const
{
    return m_connectionController ? int(m_connectionController->commandOptions().size()) : 0;
}

QVariant MuscoTableViewController::objectValueForTableColumn(const QString& columnIdentifier, int row) const
{
    // at() requires a valid index, so a row beyond the list gives an invalid QVariant instead.
    if (!m_connectionController || row < 0 || row >= m_connectionController->commandOptions().size())
        return QVariant();
    const MuscoCommand& command = m_connectionController->commandOptions().at(row);
    // An identifier other than the name column's gives the UDP text.
    return columnIdentifier == nameColumnIdentifier ? command.timelineName : command.udpString;
}

void MuscoTableViewController::reloadData() { m_model->reset(); }

int MuscoTableViewController::selectedRow() const
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    // -1 stands for no selection, which deleteSelected() tests for.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MuscoTableViewController::addCommand()
{
    if (m_connectionController) {
        m_connectionController->commandOptions().append(MuscoCommand{QStringLiteral("Name"), QStringLiteral("Action")});
        m_connectionController->saveCommands();
    }
    // Has to come before the selection below, since a reset would clear it.
    reloadData();
    if (!m_connectionController)
        return;
    // The new command is at the end: with 4 commands after the append, last is 3.
    const int last = int(m_connectionController->commandOptions().size()) - 1;
    const QModelIndex name = m_model->index(last, 0);
    m_tableView->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->setCurrentIndex(name);
    // Opens the editor on the name cell, so the operator can type over the placeholder at once.
    m_tableView->edit(name);
}

void MuscoTableViewController::editCommand(const QString& fieldIdentifier, int row, const QString& text)
{
    if (!m_connectionController || row < 0 || row >= m_connectionController->commandOptions().size())
        return;
    // A reference, so the assignments below change the controller's own list.
    MuscoCommand& command = m_connectionController->commandOptions()[row];
    if (fieldIdentifier == nameFieldIdentifier)
        command.timelineName = text;
    else if (fieldIdentifier == actionFieldIdentifier)
        command.udpString = text;
    // Runs for an unknown field identifier too, which leaves the command unchanged.
    m_connectionController->saveCommands();
}

void MuscoTableViewController::deleteSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!m_connectionController || row >= m_connectionController->commandOptions().size())
        return;
    // Removes the entry inside the model's begin and end calls, which keeps the view in step
    // without a full reset. The file is written afterwards, once the view knows of the change.
    m_model->removeRowAt(row, [this, row] { m_connectionController->commandOptions().removeAt(row); });
    m_connectionController->saveCommands();
}

#include "moc_MuscoTableViewController.cpp"
