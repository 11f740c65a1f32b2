/*
 * Adds to a tree view the actions that a data source and a delegate carry out. Their interfaces
 * are looked up when an action happens, so an object that is gone or lacks the interface leaves
 * the action without effect or to the tree view's default. Selections are handled as column 0
 * indexes, and rowForItem() tells which items are shown and at which row. Undo and redo start at
 * the window's focus widget through TSListUndo and may come back here through
 * responderUndoManager().
 */
#include "TSOutlineView.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

#include "TSTableView.h"

TSOutlineView::TSOutlineView(QWidget* parent) : QTreeView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TSOutlineView::setDataSource(QObject* dataSource)
{
    m_dataSource = dataSource;
    // A data source that is not a model is still kept for its other interfaces; the view's present
    // model then stays.
    if (auto* model = qobject_cast<QAbstractItemModel*>(dataSource))
        setModel(model);
}

QModelIndex TSOutlineView::selectedItem() const
{
    if (!selectionModel())
        return QModelIndex();
    const QModelIndex current = selectionModel()->currentIndex();
    // The current item can be unselected, for example after a Ctrl+click that took it out of the
    // selection; then the topmost selected item is used.
    if (current.isValid() && selectionModel()->isSelected(current.siblingAtColumn(0)))
        return current.siblingAtColumn(0);
    const QModelIndexList items = allSelectedItems();
    return items.isEmpty() ? QModelIndex() : items.first();
}

int TSOutlineView::rowForItem(const QModelIndex& item) const
{
    if (!item.isValid())
        return -1;
    // One collapsed ancestor is enough to hide the item.
    for (QModelIndex parent = item.parent(); parent.isValid(); parent = parent.parent())
        if (!isExpanded(parent))
            return -1;
    int row = 0;
    // Walks the shown rows from the top, so the cost grows with their number. With A expanded over
    // B and C and followed by D, D is row 3. Comparing column 0 lets a cell of another column find
    // its row.
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index), ++row)
        if (index == item.siblingAtColumn(0))
            return row;
    return -1;
}

int TSOutlineView::rowAtPoint(const QPoint& point) const { return rowForItem(indexAt(point)); }

QModelIndexList TSOutlineView::allSelectedItems() const
{
    QModelIndexList items;
    if (!selectionModel())
        return items;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.isValid())
            items.append(index);
    // The selection model lists rows in no promised order, so they are sorted by their place on
    // screen.
    std::sort(items.begin(), items.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return visualRect(a).top() < visualRect(b).top();
    });
    return items;
}

void TSOutlineView::selectItems(const QModelIndexList& items, bool extend)
{
    if (!selectionModel())
        return;
    if (!extend) {
        // An outline that must keep a selection starts from the first item.
        if (selectionMode() != QAbstractItemView::SingleSelection || items.isEmpty())
            selectionModel()->clearSelection();
        else if (rowForItem(items.first()) >= 0)
            selectionModel()->select(items.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    for (const QModelIndex& item : items)
        if (rowForItem(item) >= 0)
            selectionModel()->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TSOutlineView::deleteItems()
{
    if (auto* handler = m_delegate ? dynamic_cast<TSListDeleteHandler*>(m_delegate.data()) : nullptr)
        handler->listDelete(this);
}

QMenu* TSOutlineView::menuForPoint(const QPoint& point)
{
    // A point below the last row gives row -1, and the data source is still asked.
    if (auto* source = m_dataSource ? dynamic_cast<TSOutlineMenuSource*>(m_dataSource.data()) : nullptr)
        return source->menuForOutlineView(this, rowAtPoint(point));
    return nullptr;
}

void TSOutlineView::undo() { TSListUndo::undo(this); }
void TSOutlineView::redo() { TSListUndo::redo(this); }
bool TSOutlineView::validateMenuItem(const QAction* item) const { return TSListUndo::validateAction(this, item); }

TSUndoManager* TSOutlineView::responderUndoManager() const
{
    // While an item's editor has the focus this answers null, and the search goes on to the
    // containing views.
    if (window()->focusWidget() != this)
        return nullptr;
    if (auto* source = m_dataSource ? dynamic_cast<TSUndoManagerSource*>(m_dataSource.data()) : nullptr)
        return source->undoManager();
    return nullptr;
}

void TSOutlineView::keyPressEvent(QKeyEvent* event)
{
    // The key is taken even when no delegate handles it, so it does not travel on to a parent
    // view.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        deleteItems();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TSOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        // The first right click only brings the program forward.
        window()->raise();
        window()->activateWindow();
        return;
    }
    // popup() returns at once, so the menu has to outlive this call.
    if (QMenu* menu = menuForPoint(event->pos()))
        menu->popup(event->globalPos());
}

void TSOutlineView::startDrag(Qt::DropActions supportedActions)
{
    auto* source = m_dataSource ? dynamic_cast<TSListDragSource*>(m_dataSource.data()) : nullptr;
    if (!source || !model()) {
        QTreeView::startDrag(supportedActions);
        return;
    }
    // The data source moves what was dragged itself; the view removes nothing.
    QModelIndexList items;
    // Rows the model does not allow to be dragged are left out; the rest of the selection still
    // goes.
    for (const QModelIndex& index : allSelectedItems())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            items.append(index);
    if (items.isEmpty())
        return;
    QMimeData* data = model()->mimeData(items);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec() returns when the drag is over, so the source hears the final action, also
    // IgnoreAction when nothing took the drop.
    const Qt::DropAction action = drag->exec(supportedActions, Qt::CopyAction);
    source->listDragEnded(this, action);
}

#include "moc_TSOutlineView.cpp"
