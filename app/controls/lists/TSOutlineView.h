#pragma once

#include <QPointer>
#include <QTreeView>

#include "TSListProtocols.h"
#include "TSUndoResponder.h"

class QAction;

// The program's outline base: item selection operations, Delete to the
// delegate, the context menu from the data source, undo and redo by the
// focused outline's controller. A right click while another program is
// active only brings this one forward.
class TSOutlineView : public QTreeView, public TSUndoResponder {
    Q_OBJECT
public:
    explicit TSOutlineView(QWidget* parent = nullptr);

    void setDataSource(QObject* dataSource);
    QObject* dataSource() const { return m_dataSource; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }

    // The item of the current selected row; invalid when none.
    QModelIndex selectedItem() const;
    // The items of all selected rows, top to bottom.
    QModelIndexList allSelectedItems() const;
    // Items that are not shown (inside a collapsed parent) are skipped.
    void selectItems(const QModelIndexList& items, bool extend);
    // The outline's row of an item among the shown rows; -1 when hidden.
    int rowForItem(const QModelIndex& item) const;
    int rowAtPoint(const QPoint& point) const;

    void deleteItems();
    // The data source's menu for the row at point, or none.
    QMenu* menuForPoint(const QPoint& point);

    void undo();
    void redo();
    bool validateMenuItem(const QAction* item) const;
    TSUndoManager* responderUndoManager() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPointer<QObject> m_dataSource;
    QPointer<QObject> m_delegate;
};
