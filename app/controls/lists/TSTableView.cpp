/*
 * Implements a family of tables with their header, corner, undo routing and delayed reloads. The
 * tables turn to a data source or a delegate for menus, deletion, drags and undo, through
 * interfaces looked up at the moment of use. Undo starts from the window's focus widget and climbs
 * its parents until a view answers with a manager. The library and playlist tables try
 * moveSelectionForKey() before the base key handling. The content-aware and slide-build tables
 * derive from QTableView directly and carry their own delete handling.
 */
#include "TSTableView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "TivDocumentController.h"
#include "TSUndoManager.h"

namespace {

// Casts across from QObject to an interface that the object's class may also inherit. The result
// is null when it does not, so callers test it before use.
template <typename T>
T* as(QObject* object)
{
    return object ? dynamic_cast<T*>(object) : nullptr;
}

QColor white(double level) { return QColor::fromRgbF(float(level), float(level), float(level), 1.0f); }

} // namespace

// -- Undo routing

TSUndoManager* TSListUndo::managerFor(const QWidget* list)
{
    // The search begins at the focus widget of the list's window, not at the list, so another view
    // in the same window can be the one that answers.
    QWidget* top = list ? list->window() : nullptr;
    return top ? TSUndoResponder::undoManagerForFocus(top->focusWidget(), top) : nullptr;
}

void TSListUndo::undo(const QWidget* list)
{
    TSUndoManager* manager = managerFor(list);
    // The isUndoing() test keeps a call that arrives during an undo from starting a second one
    // inside it.
    if (manager && !manager->isUndoing() && manager->canUndo())
        manager->undo();
}

void TSListUndo::redo(const QWidget* list)
{
    TSUndoManager* manager = managerFor(list);
    if (manager && !manager->isUndoing() && manager->canRedo())
        manager->redo();
}

bool TSListUndo::validateAction(const QWidget* list, const QAction* action)
{
    // Actions are known by object name, so their visible text can change or be translated freely.
    // An action with another name, or a null one, counts as enabled.
    const QString name = action ? action->objectName() : QString();
    if (name == QLatin1String("undo")) {
        TSUndoManager* manager = managerFor(list);
        return manager && manager->canUndo();
    }
    if (name == QLatin1String("redo")) {
        TSUndoManager* manager = managerFor(list);
        return manager && manager->canRedo();
    }
    return true;
}

// -- Header

TSTableHeaderCell::TSTableHeaderCell()
    : backgroundTop(white(0.6)), backgroundBottom(white(0.75)), altBackgroundTop(white(0.5)),
      altBackgroundBottom(white(0.65)), dividerColor(white(0.5))
{
}

void TSTableHeaderCell::drawWithFrame(QPainter& painter, const QRect& frame, const QString& title, bool on,
                                      const QFont& font) const
{
    // The gradient runs upwards from its first colour (the start at the bottom).
    QLinearGradient gradient(frame.bottomLeft(), frame.topLeft());
    gradient.setColorAt(0, on ? altBackgroundBottom : backgroundBottom);
    gradient.setColorAt(1, on ? altBackgroundTop : backgroundTop);
    painter.fillRect(frame, gradient);
    // QRect::right() is left + width - 1, so the divider fills the last pixel column inside the
    // frame: a section at 100 with width 50 has it at 149.
    painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), dividerColor);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(frame.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

TSTableHeaderView::TSTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // QTableView switches these on only for the header it makes itself; a header put in its place
    // has to do so too, or clicks on sections would go unreported.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void TSTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString title = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    // The sorted column is drawn with the alternate gradient, and no separate sort arrow is
    // painted.
    const bool on = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // The cell changes the pen and font of a painter that the header goes on using for other
    // sections.
    painter->save();
    m_cell.drawWithFrame(*painter, rect, title, on, font());
    painter->restore();
}

QMenu* TSTableHeaderView::menuForColumns()
{
    // The menu has no parent, so whoever calls this must delete it. Without a model it comes back
    // empty, not null.
    auto* menu = new QMenu;
    if (!model())
        return menu;
    auto* table = qobject_cast<TSTableView*>(parentWidget());
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QString title = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // A column without a title gets no entry and so cannot be hidden or shown from this menu.
        if (title.isEmpty())
            continue;
        QAction* item = menu->addAction(title);
        // The model's column number travels with the action, since skipped columns make the menu
        // position differ from it. With column 0 untitled, the first entry carries 1.
        item->setData(column);
        item->setCheckable(true);
        item->setChecked(table ? !table->isColumnHidden(column) : !isSectionHidden(column));
        // With the header as context, the connection ends if the header is destroyed while the
        // menu still exists.
        connect(item, &QAction::triggered, this, [this, item] { handleColumnSelection(item); });
    }
    return menu;
}

void TSTableHeaderView::handleColumnSelection(QAction* item)
{
    if (auto* table = qobject_cast<TSTableView*>(parentWidget()))
        table->toggleColumnHiddenForIndex(item->data().toInt());
}

void TSTableHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForColumns();
    // popup() returns while the menu is open, so the menu deletes itself on closing; deleting it
    // here would take it away at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

TSTableCornerView::TSTableCornerView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("TSTableCornerView")); }

void TSTableCornerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Downwards from the first colour.
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, white(0.75));
    gradient.setColorAt(1, white(0.6));
    painter.fillRect(rect(), gradient);
}

// -- Table

TSTableView::TSTableView(QWidget* parent) : QTableView(parent)
{
    m_header = new TSTableHeaderView(this);
    setHorizontalHeader(m_header);
    m_corner = new TSTableCornerView(this);
    // Takes the header's preferred height, so that the corner ends level with the header.
    m_corner->setFixedHeight(m_header->sizeHint().height());
    // AlignTop puts the corner above the vertical scroll bar, beside the header.
    addScrollBarWidget(m_corner, Qt::AlignTop);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // contextMenuEvent() is called under this policy; with a custom or no-menu policy the table's
    // menu would not appear.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TSTableView::setDataSource(QObject* dataSource)
{
    m_dataSource = dataSource;
    // A source that is not a model is kept for its menu, undo and drag interfaces, and the present
    // model stays in place.
    if (auto* model = qobject_cast<QAbstractItemModel*>(dataSource))
        setModel(model);
}

void TSTableView::deselectAll()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

void TSTableView::deleteItems()
{
    if (auto* handler = as<TSListDeleteHandler>(m_delegate.data()))
        handler->listDelete(this);
}

void TSTableView::duplicate()
{
    if (auto* handler = as<TSListDuplicateHandler>(m_delegate.data()))
        handler->listDuplicate(this);
}

QMenu* TSTableView::contextualMenu()
{
    if (auto* source = as<TSContextualMenuSource>(m_dataSource.data()))
        return source->contextualMenu(this);
    return nullptr;
}

void TSTableView::toggleColumnHiddenForIndex(int column) { setColumnHidden(column, !isColumnHidden(column)); }

TSUndoManager* TSTableView::responderUndoManager() const
{
    // Answers only when the table itself has the focus. During a cell edit the editor has it, so
    // this gives null and the containing views are asked.
    if (window()->focusWidget() != this)
        return nullptr;
    if (auto* source = as<TSUndoManagerSource>(m_dataSource.data()))
        return source->undoManager();
    return nullptr;
}

int TSTableView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    // The current row counts only if it is selected as well. With rows 2, 5 and 7 selected and the
    // current cell on row 3, the answer is 7, the last in sorted order.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> rows = selectedRowIndexes();
    return rows.isEmpty() ? -1 : rows.last();
}

QList<int> TSTableView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows() lists only rows that are selected across all columns. Their order is not
    // promised, hence the sort, which selectedRow() relies on when it takes the last entry.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSTableView::selectRowIndexes(const QList<int>& rows, bool extend)
{
    if (!selectionModel() || !model())
        return;
    // Rows are gathered first and applied in one call, so listeners get one change of selection,
    // not one for each row. Rows outside the model are skipped. An empty list without extend
    // clears the selection.
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < model()->rowCount())
            selection.select(model()->index(row, 0), model()->index(row, std::max(0, model()->columnCount() - 1)));
    const auto flags = (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    selectionModel()->select(selection, flags);
    // Makes the last given row current without touching the selection: after {1, 4}, selectedRow()
    // answers 4 and the next arrow key starts from there.
    if (!rows.isEmpty() && rows.last() >= 0 && rows.last() < model()->rowCount())
        selectionModel()->setCurrentIndex(model()->index(rows.last(), 0), QItemSelectionModel::NoUpdate);
}

void TSTableView::reloadData()
{
    doItemsLayout();
    viewport()->update();
    // Sent after the layout, so that listeners can already measure the new rows.
    emit didReloadData();
}

bool TSTableView::isDeleteKey(const QKeyEvent* event) const
{
    return event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
}

void TSTableView::keyPressEvent(QKeyEvent* event)
{
    // Accepted whether or not a delegate handles the deletion, so the key does not reach a parent
    // view.
    if (isDeleteKey(event)) {
        deleteItems();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The result tells whether the key was an up or down arrow, not whether the selection moved. In an
// empty table an arrow is still taken, and the caller must not pass it on.
bool TSTableView::moveSelectionForKey(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Down && event->key() != Qt::Key_Up)
        return false;
    event->accept();
    const int count = model() ? model()->rowCount() : 0;
    if (count == 0)
        return true;
    const int selected = selectedRow();
    int row = 0;
    // The row stays within the table: of 5 rows, Down from 4 stays at 4 and Up from 0 stays at 0.
    // With nothing selected (-1), both keys choose row 0.
    if (event->key() == Qt::Key_Down)
        row = selected < 0 ? 0 : std::min(selected + 1, count - 1);
    else
        row = selected <= 1 ? 0 : selected - 1;
    // Shift adds the new row to the selection; without it the new row replaces the selection.
    selectRowIndexes({row}, event->modifiers().testFlag(Qt::ShiftModifier));
    scrollTo(model()->index(row, 0));
    // Only a delegate that takes the action is told.
    if (auto* handler = as<TSTableViewActionHandler>(m_delegate.data()))
        handler->tableViewAction(this);
    return true;
}

void TSTableView::contextMenuEvent(QContextMenuEvent* event)
{
    const int row = rowAt(event->pos().y());
    // A right click on an unselected row selects it first, so that the menu is about the row under
    // the pointer. On a row already selected, a selection of several rows is kept.
    if (row >= 0 && selectionModel() && !selectionModel()->isRowSelected(row, QModelIndex()))
        selectRowIndexes({row}, false);
    if (QMenu* menu = contextualMenu())
        menu->popup(event->globalPos());
    event->accept();
}

void TSTableView::startDrag(Qt::DropActions supportedActions)
{
    // Drops inside the program are the lists' own business; outside, a copy.
    const Qt::DropActions allowed = supportedActions & (dragOperationMask(false) | dragOperationMask(true));
    if (allowed == Qt::IgnoreAction)
        return;
    auto* source = m_dataSource ? dynamic_cast<TSListDragSource*>(m_dataSource.data()) : nullptr;
    if (!source || !model()) {
        QTableView::startDrag(allowed);
        return;
    }
    // The data source moves what was dragged itself; the view removes nothing.
    QModelIndexList rows;
    // Only rows the model marks as draggable go along: with 1, 2 and 3 selected and 2 not
    // draggable, 1 and 3 are dragged.
    for (int row : selectedRowIndexes())
        if (model()->flags(model()->index(row, 0)) & Qt::ItemIsDragEnabled)
            rows.append(model()->index(row, 0));
    if (rows.isEmpty())
        return;
    QMimeData* data = model()->mimeData(rows);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    // A move is offered even when the masks left it out, and a copy is proposed by default. exec()
    // waits for the end of the drag, so the source is told the action that was really taken.
    const Qt::DropAction action = drag->exec(allowed | Qt::MoveAction, Qt::CopyAction);
    source->listDragEnded(this, action);
}

// -- Library table

TSLibraryTableView::TSLibraryTableView(QWidget* parent) : TSTableView(parent) { setShowGrid(false); }



TSUndoManager* TSLibraryTableView::responderUndoManager() const
{
    if (window()->focusWidget() != this)
        return nullptr;
    // Here the manager comes from the current document, not from the data source as in the base
    // table.
    return CurrentDocumentUndoManager();
}

void TSLibraryTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = selectedRow();
        // Return asks to edit the first column of the selected row. The key is accepted even when
        // no row is selected.
        if (row >= 0 && model())
            edit(model()->index(row, 0));
        event->accept();
        return;
    }
    default:
        // Arrows are tried first, since the base class would move the current cell in its own way
        // and not call the delegate's action. Delete and Backspace still reach the base.
        if (moveSelectionForKey(event))
            return;
        TSTableView::keyPressEvent(event);
    }
}

// -- Playlist table

TSPlaylistTableView::TSPlaylistTableView(QWidget* parent) : TSTableView(parent)
{
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void TSPlaylistTableView::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the keypad's key, apart from Key_Return. It is swallowed only when no row is
    // selected; otherwise it goes on to the base handling.
    if (event->key() == Qt::Key_Enter && selectedRow() < 0) {
        event->accept();
        return;
    }
    if (moveSelectionForKey(event))
        return;
    TSTableView::keyPressEvent(event);
}

void TSPlaylistTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // URLs are accepted here whatever types the model names, while the base view would refuse
    // those the model does not support.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        TSTableView::dragEnterEvent(event);
}

void TSPlaylistTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        // The base runs first to scroll and place the drop indicator. It may ignore the event on
        // the way, so accepting has to come after it.
        TSTableView::dragMoveEvent(event);
        event->acceptProposedAction();
    } else {
        TSTableView::dragMoveEvent(event);
    }
}

// -- Content-aware table

TSContentAwareTableView::TSContentAwareTableView(QWidget* parent)
    : QTableView(parent), m_titleColor(white(0.75)), m_shadowColor(QColor::fromRgbF(1, 1, 1, 0.9f))
{
    // The title has its own copy of the font, so its size does not change that of the cells.
    m_font = font();
    m_font.setPixelSize(22);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TSContentAwareTableView::setContentTitle(const QString& title, const QColor& color, const QFont& font, double offsetFromCenter)
{
    m_titleOffsetFromCenter = offsetFromCenter;
    m_titleColor = color;
    m_font = font;
    // Called last because it measures the title with m_font; measured earlier, the size would
    // belong to the former font.
    setContentTitle(title);
}

void TSContentAwareTableView::setContentTitle(const QString& title)
{
    m_title = title;
    const QFontMetricsF metrics(m_font);
    // The size is kept for titleRect(), so a new font or title has to come through here to be
    // centred correctly.
    m_titleSize = metrics.size(Qt::TextSingleLine, title);
    viewport()->update();
}

void TSContentAwareTableView::setTitleShadowColor(const QColor& color, const QSizeF& offset)
{
    m_shadowColor = color;
    m_shadowOffset = offset;
    viewport()->update();
}

QRectF TSContentAwareTableView::titleRect() const
{
    const bool hasRows = model() && model()->rowCount() > 0;
    // An empty rectangle means that no title is painted.
    if ((hasRows && !m_showTitleWithContent) || m_title.isEmpty() || isAnimating())
        return QRectF();
    const QRectF bounds = viewport()->rect();
    // Centred in the viewport, then moved down by the offset: a 100 x 20 title in a 400 x 300
    // viewport with offset 10 starts at (150, 150).
    return QRectF((bounds.width() - m_titleSize.width()) / 2, (bounds.height() - m_titleSize.height()) / 2 + m_titleOffsetFromCenter,
                  m_titleSize.width(), m_titleSize.height());
}

void TSContentAwareTableView::paintEvent(QPaintEvent* event)
{
    // Cells are drawn first, so that the title lies over them when it is shown together with rows.
    QTableView::paintEvent(event);
    const QRectF rect = titleRect();
    if (rect.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(m_font);
    if (m_drawShadowBehindTitle && m_shadowColor.isValid()) {
        // The offset is in y-up terms: -1 draws the shadow one point below.
        painter.setPen(m_shadowColor);
        painter.drawText(rect.translated(m_shadowOffset.width(), -m_shadowOffset.height()), Qt::AlignCenter, m_title);
    }
    painter.setPen(m_titleColor);
    painter.drawText(rect, Qt::AlignCenter, m_title);
}

void TSContentAwareTableView::beginAnimation()
{
    // A counter, not a flag, because changes can overlap: two started shortly after each other
    // count 2, then 1, then 0 as their timers run out.
    ++m_animations;
    QPointer<TSContentAwareTableView> guard(this);
    QTimer::singleShot(m_animationInterval, this, [guard] {
        if (guard && guard->m_animations > 0) {
            --guard->m_animations;
            guard->viewport()->update();
        }
    });
}

void TSContentAwareTableView::insertRowsAtIndexes(const QList<int>& rows)
{
    // Started before the model changes, so a repaint caused by the change already counts as part
    // of the animation.
    beginAnimation();
    if (model())
        for (int row : rows)
            model()->insertRow(row);
}

void TSContentAwareTableView::removeRowsAtIndexes(const QList<int>& rows)
{
    beginAnimation();
    QList<int> sorted = rows;
    // Highest first, so that a removal does not shift the rows still to go. For {1, 3}, removing 1
    // first would turn the old row 3 into row 2, and the wrong row would go next.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    if (model())
        for (int row : sorted)
            model()->removeRow(row);
}

void TSContentAwareTableView::moveRowAtIndex(int from, int to)
{
    beginAnimation();
    // Qt puts the row before the one numbered to, counted before the move: from 1 with to 4 ends
    // at row 3. Nothing moves if the model does not support it.
    if (model())
        model()->moveRow(QModelIndex(), from, QModelIndex(), to);
}

void TSContentAwareTableView::deleteItems()
{
    if (auto* handler = as<TSListDeleteHandler>(m_delegate.data()))
        handler->listDelete(this);
}

void TSContentAwareTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        deleteItems();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// -- Slide-build table

TSBuildInOutTableView::TSBuildInOutTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // startDrag() is reached only while dragging is enabled.
    setDragEnabled(true);
}

void TSBuildInOutTableView::deleteItems()
{
    if (auto* handler = as<TSListDeleteHandler>(m_delegate.data()))
        handler->listDelete(this);
}

void TSBuildInOutTableView::keyPressEvent(QKeyEvent* event)
{
    // The key is taken from the table altogether: QTableView's handling is not called, so even the
    // arrows do only what the delegate makes of them.
    event->accept();
    if (auto* handler = as<TSListKeyHandler>(m_delegate.data()))
        handler->listKeyDown(event);
}

void TSBuildInOutTableView::startDrag(Qt::DropActions supportedActions)
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    // The drag starts only if the check agrees to the whole set of rows, which may be empty and is
    // in no promised order.
    if (canDragRowsWithIndexes(rows))
        QTableView::startDrag(supportedActions);
}

// -- Delayed reloads

void TSDelayedReload::delayedReloadData(TSTableView* table, int interval)
{
    // The timer is not tied to the table and fires even after the table is destroyed; the guard is
    // null by then and the reload is dropped.
    QPointer<TSTableView> guard(table);
    QTimer::singleShot(interval, [guard] {
        if (guard)
            guard->reloadData();
    });
}

void TSDelayedReload::delayedReloadDataPreservingSelection(TSTableView* table, int interval)
{
    QPointer<TSTableView> guard(table);
    QTimer::singleShot(interval, [guard] {
        if (!guard)
            return;
        // The rows are read when the timer fires, so a selection made during the wait is the one
        // kept. They are kept by number, not by content: after a reload that leaves 3 rows, {1, 5}
        // comes back as row 1 alone.
        const QList<int> rows = guard->selectedRowIndexes();
        guard->reloadData();
        guard->selectRowIndexes(rows, false);
    });
}

void TSDelayedReload::delayedReloadDataForRowIndexes(TSTableView* table, const QList<int>& rows, const QList<int>& columns, int interval)
{
    QPointer<TSTableView> guard(table);
    // Both lists are copied into the timer's function, as the caller's own may be gone when it
    // runs.
    QTimer::singleShot(interval, [guard, rows, columns] {
        if (!guard || !guard->model())
            return;
        // Repaints the cell at each crossing of the given rows and columns, without a new layout:
        // rows {0, 2} with columns {1} repaint two cells. Listeners then get the same signal as
        // after a full reload.
        for (int row : rows)
            for (int column : columns)
                guard->update(guard->model()->index(row, column));
        emit guard->didReloadData();
    });
}

#include "moc_TSTableView.cpp"
