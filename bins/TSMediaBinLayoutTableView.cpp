/*
 * Connects the list and outline widgets of the media bin to TivMediaBinController. Keys, clicks,
 * drags, drops and menu requests are translated here and handed to the controller, with the Qt
 * base classes taking what is left over. The table also keeps the number of the active row, which
 * its row delegate reads back while painting. Both views hold the controller as m_bin and check it
 * before use, so they work without one.
 */
#include "TSMediaBinLayoutTableView.h"

#include "TSGridPasteboard.h"
#include "TSKeyEvent.h"
#include "TSMediaCue.h"
#include "TSPlaylistNode.h"
#include "TSTableViewOperations.h"
#include "TSUIColor.h"
#include "TivMediaBinController.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

using namespace TSUIColor;

namespace {
// The colour changes only from top to bottom, so the cells of one row, each painted separately,
// join into an unbroken band.
QLinearGradient rowGradient(const QRectF& rect, const QColor& color)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, lightestKeyColor(color));
    gradient.setColorAt(1, color);
    return gradient;
}
} // namespace

TSMediaBinLayoutTableView::TSMediaBinLayoutTableView(TivMediaBinController* bin, QWidget* parent)
    : TSTableView(parent), m_bin(bin)
{
    setObjectName(QStringLiteral("layoutTableView"));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    verticalHeader()->hide();
    // The view does not take ownership of a delegate; passing the table as parent is what gets it
    // deleted.
    setItemDelegate(new TSMediaBinTableRowDelegate(this));
}

// A negative row is never active, so setActiveRow(-1) clears the mark.
bool TSMediaBinLayoutTableView::isRowActive(int row) const { return row >= 0 && row == m_activeRow; }

void TSMediaBinLayoutTableView::setActiveRow(int row)
{
    if (row == m_activeRow)
        return;
    m_activeRow = row;
    // Both the old and the new active row change their look, and the model signals nothing, so the
    // whole viewport is repainted.
    viewport()->update();
}

// Answers null unless the table itself has the focus in its window. While a cell editor has it,
// the bin's undo manager is therefore not offered.
TSUndoManager* TSMediaBinLayoutTableView::responderUndoManager() const
{
    return m_bin && window()->focusWidget() == this ? m_bin->undoManager() : nullptr;
}

// Reduces a multiple selection to one row. The current row wins if it is selected; otherwise the
// topmost selected row is taken, searched for because selectedRows() promises no order. With rows
// 2, 5 and 7 selected, a current row of 5 gives 5, and a current row of 9 gives 2. No selection
// gives -1.
int TSMediaBinLayoutTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    int first = rows.first().row();
    for (const QModelIndex& index : rows)
        first = std::min(first, index.row());
    return first;
}

// Keys taken by the bin return early, so QTableView does not also move its current cell for them.
void TSMediaBinLayoutTableView::keyPressEvent(QKeyEvent* event)
{
    const int code = TSKeyCodeForQtKey(event->key());
    if (m_bin && (code == 125 || code == 126)) {
        m_bin->keyDown(code, event->modifiers());
        return;
    }
    // The editing check keeps a key press meant for the text of a cell from deleting the selected
    // items.
    if (m_bin && (code == 117 || code == 51) && state() != QAbstractItemView::EditingState) {
        m_bin->deleteItems(this);
        return;
    }
    if (m_bin && (code == 123 || code == 124)) {
        m_bin->keyDown(code, event->modifiers());
        return;
    }
    QTableView::keyPressEvent(event);
}

void TSMediaBinLayoutTableView::mousePressEvent(QMouseEvent* event)
{
    const bool shift = TSModifierKeys::wasShiftKeyDown(event);
    const bool command = TSModifierKeys::wasCommandKeyDown(event);
    if (m_bin && shift && command && !m_bin->selectionIndexes().isEmpty()) {
        const qint64 last = m_bin->selectionIndexes().lastIndex();
        const int c = rowAt(int(event->position().y()));
        if (c >= 0) {
            // The range may run either way from the last selected index: with 7 last and a click
            // on row 4 the step is -1, with a click on row 9 it is 1. The loop tests for
            // inequality so that it works in both directions. A click below the last row has no
            // end point and falls through to the normal handling.
            const qint64 step = c < last ? -1 : 1;
            for (qint64 i = last; i != c; i += step) {
                m_bin->addSelectedIndexPath(TSIndexPath{0, i});
                selectionModel()->select(model()->index(int(i), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            selectionModel()->select(model()->index(c, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            viewport()->update();
            return;
        }
    }
    // QTableView handles the press first, so a press on an unselected row has already changed the
    // table's selection when tableViewAction runs. Clicks with shift or command, with other
    // buttons or on empty space do not trigger the action.
    QTableView::mousePressEvent(event);
    if (m_bin && event->button() == Qt::LeftButton && !shift && !command && indexAt(event->position().toPoint()).isValid())
        m_bin->tableViewAction();
}

// Replaces the base version entirely, which would remove the dragged rows from the model after a
// move. The bin learns of the drag before exec, because exec returns only when the drag is over.
void TSMediaBinLayoutTableView::startDrag(Qt::DropActions)
{
    if (!m_bin)
        return;
    TSIndexSet rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.addIndex(index.row());
    if (rows.isEmpty())
        return;
    m_bin->tableViewDragBegan(rows);
    QList<TSIndexPath> paths;
    for (qsizetype row : rows)
        paths.append(TSIndexPath{0, row});
    auto* drag = new QDrag(this);
    drag->setMimeData(TSGridPasteboard::mimeDataForItems(m_bin->draggingItemsForIndexPaths(paths)));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// An ignored enter event keeps Qt from sending the moves and the drop that would follow, so the
// bin is asked here as well as on each move.
void TSMediaBinLayoutTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_bin && m_bin->viewValidateDrop(nullptr, TSDraggingInfo{event->mimeData(), event->source(), event->position()},
                                         std::nullopt, 1))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSMediaBinLayoutTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_bin && m_bin->viewValidateDrop(nullptr, TSDraggingInfo{event->mimeData(), event->source(), event->position()},
                                         std::nullopt, 1))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSMediaBinLayoutTableView::dropEvent(QDropEvent* event)
{
    int row = rowAt(int(event->position().y()));
    // Below the last row rowAt gives -1, which is turned into the position after the end: with
    // five rows the drop goes to 5.
    if (row < 0)
        row = model() ? model()->rowCount() : 0;
    if (m_bin && m_bin->tableViewAcceptDrop(event->mimeData(), event->source(), row))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSMediaBinLayoutTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bin)
        return;
    const int row = rowAt(event->pos().y());
    if (row < 0)
        return;
    // A click outside the selection selects just that row, while a click inside it leaves a
    // multiple selection intact.
    if (!selectionModel()->isRowSelected(row, QModelIndex()))
        selectRow(row);
    if (QMenu* menu = m_bin->contextualMenu(row)) {
        // popup returns at once, so the menu has to outlive this method and is deleted when it
        // closes. contextualMenu must therefore hand out a menu that nobody uses afterwards.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

TSMediaBinTableRowDelegate::TSMediaBinTableRowDelegate(TSMediaBinLayoutTableView* table)
    : QStyledItemDelegate(table), m_table(table)
{
}

void TSMediaBinTableRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    const QRectF rect = option.rect;
    // The active colour takes precedence over the selection, so a selected row that is active does
    // not show that it is selected. Other selected rows turn grey when the table loses the focus.
    if (m_table->isRowActive(index.row())) {
        painter->fillRect(rect, rowGradient(rect, tsHighlightColor()));
    } else if (option.state & QStyle::State_Selected) {
        const bool emphasised = m_table->hasFocus();
        painter->fillRect(rect, rowGradient(rect, emphasised ? tsSelectedControlColor() : tsLightGrayColor()));
    }
    // The gradient is already on the cell; with the selected state left in, the style would paint
    // its own highlight over it. The change is made on a copy because option is const.
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, opt, index);
}

// ---------------------------------------------------------------- outline

TSMediaBinOutlineView::TSMediaBinOutlineView(TivMediaBinController* bin, QWidget* parent)
    : TSPlaylistOutlineView(parent), m_bin(bin)
{
    setObjectName(QStringLiteral("playlistOutlineView"));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TSMediaBinOutlineView::keyPressEvent(QKeyEvent* event)
{
    const int code = TSKeyCodeForQtKey(event->key());
    // During editing all keys go to the base class, so the arrows and the delete keys serve the
    // text and not the tree.
    if (m_bin && state() != QAbstractItemView::EditingState) {
        if (code == 51 || code == 117) {
            m_bin->deleteItems(this);
            return;
        }
        if (code == 125) {
            m_bin->outlineViewHandleDownKey();
            return;
        }
        if (code == 126) {
            m_bin->outlineViewHandleUpKey();
            return;
        }
    }
    TSPlaylistOutlineView::keyPressEvent(event);
}

void TSMediaBinOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bin)
        m_bin->outlineContextMenuEvent(event);
}

void TSMediaBinOutlineView::startDrag(Qt::DropActions)
{
    if (m_bin)
        m_bin->outlineStartDrag();
}

void TSMediaBinOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted whatever is dragged, so that move events arrive; outlineDragMoveEvent then judges
    // each position.
    event->acceptProposedAction();
}

void TSMediaBinOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_bin)
        m_bin->outlineDragMoveEvent(event);
    else
        event->ignore();
}

void TSMediaBinOutlineView::dropEvent(QDropEvent* event)
{
    if (m_bin)
        m_bin->outlineDropEvent(event);
    else
        event->ignore();
}

#include "moc_TSMediaBinLayoutTableView.cpp"
