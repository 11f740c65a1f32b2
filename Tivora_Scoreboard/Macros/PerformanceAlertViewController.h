#pragma once

#include "Asset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QWidget>

#include <memory>

class PerformanceAlertTableColumnView;
class PerformanceAlertTableRowView;

// What the alert's file table lists.
class PerformanceDataSource {
public:
    virtual ~PerformanceDataSource() = default;
    virtual QList<std::shared_ptr<Asset>> collection() const = 0;
};

// The alert's file table: one row per asset, 42 high, never selected.
class PerformanceAlertTableViewController : public QObject {
    Q_OBJECT
public:
    explicit PerformanceAlertTableViewController(PerformanceDataSource* dataSource, QObject* parent = nullptr);
    ~PerformanceAlertTableViewController() override;

    PerformanceDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PerformanceDataSource* dataSource) { m_dataSource = dataSource; }
    // The scroll view holding the table (made on first use).
    QWidget* view();
    QTableWidget* tableView();

    // The table's data source and delegate; only the table "fileTable" answers.
    qsizetype numberOfRowsInTableView(const QTableWidget* table) const;
    std::shared_ptr<Asset> objectValueForRow(const QTableWidget* table, qsizetype row) const;
    PerformanceAlertTableColumnView* viewForRow(const QTableWidget* table, qsizetype row) const;
    PerformanceAlertTableRowView* rowViewForRow(const QTableWidget* table, qsizetype row) const;
    // Every proposed selection becomes the empty one.
    QList<qsizetype> selectionIndexesForProposedSelection(const QTableWidget* table, const QList<qsizetype>& proposed) const;
    // Rebuilds the rows from the data source.
    void reloadData();

private:
    PerformanceDataSource* m_dataSource = nullptr;
    QPointer<QTableWidget> m_tableView;
    QPointer<QScrollArea> m_scrollView;
};

// The content of a performance alert: caution image, title, file table and
// an OK button (Return) that empties the list and closes the window.
class PerformanceAlertViewController : public QObject, public PerformanceDataSource {
    Q_OBJECT
public:
    explicit PerformanceAlertViewController(QObject* parent = nullptr);
    ~PerformanceAlertViewController() override;

    QList<std::shared_ptr<Asset>> collection() const override { return m_collection; }
    void setCollection(const QList<std::shared_ptr<Asset>>& collection);
    PerformanceAlertTableViewController* tableViewController();
    QWidget* view();
    QPushButton* okButton() const { return m_okButton; }

    void closeWindow();

private:
    QList<std::shared_ptr<Asset>> m_collection;
    PerformanceAlertTableViewController* m_tableViewController = nullptr;
    QPointer<QWidget> m_view;
    QPointer<QPushButton> m_okButton;
};
