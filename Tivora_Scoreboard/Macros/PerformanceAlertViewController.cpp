/*
 * Shows a list of image files in an alert and empties it when the alert is closed. The alert
 * controller holds the assets and serves as the data source of the table controller, which pulls
 * them in reloadData and builds one row widget for each. Both controllers make their widgets on
 * the first call of view() and return the same ones while these exist. The widgets belong to
 * whatever parent they are given, and a controller deletes its own only while it has no parent. A
 * changed list becomes visible through a reload, which setCollection and closeWindow do
 * themselves.
 */
#include "PerformanceAlertViewController.h"

#include "PerformanceAlertTableColumnView.h"
#include "TSLocalizedString.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Must be the table's object name before the first reloadData; the row methods answer for no table
// with another name.
const QString fileTableIdentifier = QStringLiteral("fileTable");
constexpr int rowHeight = 42;

// A table whose rows are never selected.
class FileTable : public QTableWidget {
public:
    FileTable(const PerformanceAlertTableViewController* owner, QWidget* parent) : QTableWidget(parent), m_owner(owner) {}

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        // The owner returns an empty selection for every row, so a click or key leaves the
        // selection as it is.
        if (m_owner->selectionIndexesForProposedSelection(this, {index.row()}).isEmpty())
            return QItemSelectionModel::NoUpdate;
        return QTableWidget::selectionCommand(index, event);
    }

private:
    const PerformanceAlertTableViewController* m_owner;
};
} // namespace

// ---------------------------------------------------------------- table

PerformanceAlertTableViewController::PerformanceAlertTableViewController(PerformanceDataSource* dataSource,
                                                                         QObject* parent)
    : QObject(parent), m_dataSource(dataSource)
{
}

PerformanceAlertTableViewController::~PerformanceAlertTableViewController()
{
    // Once placed in a layout, the scroll view is deleted by its parent widget, and the QPointer
    // is null if that has already happened; this covers a view that was given no parent.
    if (m_scrollView && !m_scrollView->parent())
        delete m_scrollView.data();
}

QTableWidget* PerformanceAlertTableViewController::tableView()
{
    view();
    return m_tableView;
}

QWidget* PerformanceAlertTableViewController::view()
{
    if (m_scrollView)
        return m_scrollView;
    m_scrollView = new QScrollArea;
    m_scrollView->setFrameShape(QFrame::StyledPanel);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_tableView = new FileTable(this, nullptr);
    m_tableView->setObjectName(fileTableIdentifier);
    m_tableView->setColumnCount(1);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setShowGrid(false);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"));
    // The outer scroll area does the scrolling, over a table that reloadData makes at least as
    // high as its rows.
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidget(m_tableView);
    reloadData();
    return m_scrollView;
}

qsizetype PerformanceAlertTableViewController::numberOfRowsInTableView(const QTableWidget* table) const
{
    if (!table || table->objectName() != fileTableIdentifier || !m_dataSource)
        return 0;
    return m_dataSource->collection().size();
}

std::shared_ptr<Asset> PerformanceAlertTableViewController::objectValueForRow(const QTableWidget* table, qsizetype row) const
{
    if (!table || table->objectName() != fileTableIdentifier || !m_dataSource)
        return nullptr;
    const QList<std::shared_ptr<Asset>> assets = m_dataSource->collection();
    return row >= 0 && row < assets.size() ? assets.at(row) : nullptr;
}

// The widget comes without a parent; the caller must place or delete it.
PerformanceAlertTableColumnView* PerformanceAlertTableViewController::viewForRow(const QTableWidget* table,
                                                                                qsizetype row) const
{
    const std::shared_ptr<Asset> asset = objectValueForRow(table, row);
    return asset ? new PerformanceAlertTableColumnView(asset) : nullptr;
}

PerformanceAlertTableRowView* PerformanceAlertTableViewController::rowViewForRow(const QTableWidget* table, qsizetype) const
{
    if (!table || table->objectName() != fileTableIdentifier)
        return nullptr;
    return new PerformanceAlertTableRowView;
}

QList<qsizetype> PerformanceAlertTableViewController::selectionIndexesForProposedSelection(const QTableWidget*,
                                                                                         const QList<qsizetype>&) const
{
    return {};
}

// Discards the row widgets and makes new ones, so pointers to cells from before a reload must not
// be kept. Does nothing until view() has made the table.
void PerformanceAlertTableViewController::reloadData()
{
    if (!m_tableView)
        return;
    const qsizetype rows = numberOfRowsInTableView(m_tableView);
    m_tableView->clearContents();
    m_tableView->setRowCount(int(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        PerformanceAlertTableRowView* rowView = rowViewForRow(m_tableView, row);
        PerformanceAlertTableColumnView* cell = viewForRow(m_tableView, row);
        if (!rowView) {
            // The cell has no parent yet, so nothing else would delete it.
            delete cell;
            continue;
        }
        auto* layout = new QVBoxLayout(rowView);
        layout->setContentsMargins(4, 2, 4, 2);
        if (cell)
            layout->addWidget(cell);
        // The table takes ownership of rowView, and with it of the cell in its layout.
        m_tableView->setCellWidget(int(row), 0, rowView);
    }
    // 5 rows ask for 210 pixels. Without this minimum the scroll area would shrink the table to
    // its viewport and cut off the rows below.
    m_tableView->setMinimumHeight(int(rows) * rowHeight);
}

// ---------------------------------------------------------------- alert content

PerformanceAlertViewController::PerformanceAlertViewController(QObject* parent) : QObject(parent) {}

// Deleting the content here also deletes the scroll view inside it; the table controller, a child
// object deleted afterwards, then finds its QPointer null.
PerformanceAlertViewController::~PerformanceAlertViewController()
{
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void PerformanceAlertViewController::setCollection(const QList<std::shared_ptr<Asset>>& collection)
{
    m_collection = collection;
    // Before the first view() there are no rows to refresh; the list is read when the table is
    // built.
    if (m_tableViewController)
        m_tableViewController->reloadData();
}

PerformanceAlertTableViewController* PerformanceAlertViewController::tableViewController()
{
    if (!m_tableViewController)
        m_tableViewController = new PerformanceAlertTableViewController(this, this);
    return m_tableViewController;
}

QWidget* PerformanceAlertViewController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->resize(600, 300);
    auto* grid = new QGridLayout(m_view);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);

    auto* caution = new QLabel;
    caution->setObjectName(QStringLiteral("caution"));
    caution->setFixedSize(48, 48);
    caution->setPixmap(m_view->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    caution->setScaledContents(true);
    auto* title = new QLabel(TSLocalizedString(QStringLiteral("TS_PERFORMANCE_ALERT"), QString(),
                                               QStringLiteral("Performance Warning")));
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_okButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_OK"), QString(), QStringLiteral("OK")));
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &PerformanceAlertViewController::closeWindow);
    // Return closes the alert wherever the focus is.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Key_Return is the main key and Key_Enter the one on the keypad. A default button answers
        // them only in a QDialog, while a shortcut works in any window that holds m_view.
        auto* shortcut = new QShortcut(key, m_view);
        connect(shortcut, &QShortcut::activated, this, &PerformanceAlertViewController::closeWindow);
    }

    grid->addWidget(caution, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(title, 0, 1, Qt::AlignVCenter);
    // Adding the scroll view to the grid makes m_view its parent and owner.
    grid->addWidget(tableViewController()->view(), 1, 0, 1, 2);
    grid->addWidget(m_okButton, 2, 1, Qt::AlignRight);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    tableViewController()->reloadData();
    return m_view;
}

void PerformanceAlertViewController::closeWindow()
{
    // Drops the alert's references to the assets; the cells hold only weak ones. A later view()
    // returns the same, now empty, content until setCollection fills it.
    m_collection.clear();
    if (m_tableViewController)
        m_tableViewController->reloadData();
    if (m_view)
        m_view->window()->close();
}

#include "moc_PerformanceAlertViewController.cpp"
