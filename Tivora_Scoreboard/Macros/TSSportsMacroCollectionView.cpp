/*
 * Lays out a delegate's macros as a wrapping grid of item widgets and turns mouse, key and drag
 * events into delegate calls. The data stays with the delegate: m_items holds a widget for each
 * entry and m_selection holds indexes in the same order. The delegate's data has to change first;
 * insertItems, deleteItems or reloadData then read the count again and reconfigure the widgets.
 * The column count follows from the width, so frames are worked out anew after a resize or a
 * change of metrics.
 */
#include "TSSportsMacroCollectionView.h"

#include "MacroEditorCollectionViewItem.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <cmath>

TSSportsMacroCollectionView::TSSportsMacroCollectionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("macroCollectionView"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The item widgets are children of this view, so Qt deletes them with it; m_items doesn't own
// them.
TSSportsMacroCollectionView::~TSSportsMacroCollectionView() = default;

void TSSportsMacroCollectionView::setItemSize(const QSizeF& size)
{
    m_itemSize = size;
    layoutItems();
}

void TSSportsMacroCollectionView::setSectionInset(double inset)
{
    m_sectionInset = inset;
    layoutItems();
}

void TSSportsMacroCollectionView::setMinimumInteritemSpacing(double spacing)
{
    m_interitemSpacing = spacing;
    layoutItems();
}

void TSSportsMacroCollectionView::setMinimumLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    layoutItems();
}

// A row of n items needs n widths but only n - 1 gaps, so one gap is added to the width before
// dividing. With the default metrics a width of 464 gives (464 - 40 + 8) / 144 = 3 columns, and
// 463 gives 2. The minimum of 1 keeps a narrow view from causing a division by zero in the
// callers.
int TSSportsMacroCollectionView::columnsForWidth(double width) const
{
    const int columns =
        int(std::floor((width - 2 * m_sectionInset + m_interitemSpacing) / (m_itemSize.width() + m_interitemSpacing)));
    return std::max(1, columns);
}

QRectF TSSportsMacroCollectionView::frameForItem(qint64 index) const
{
    if (index < 0 || index >= m_items.size())
        return QRectF();
    const int columns = columnsForWidth(width());
    // Items fill row by row: with 3 columns and the default metrics, index 4 is row 1, column 1,
    // at x = 20 + 144 = 164 and y = 20 + 134 = 154.
    const qint64 row = index / columns;
    const qint64 column = index % columns;
    return QRectF(m_sectionInset + column * (m_itemSize.width() + m_interitemSpacing),
                  m_sectionInset + row * (m_itemSize.height() + m_lineSpacing), m_itemSize.width(), m_itemSize.height());
}

qint64 TSSportsMacroCollectionView::indexAt(const QPointF& point) const
{
    for (qint64 i = 0; i < m_items.size(); ++i)
        if (frameForItem(i).contains(point))
            return i;
    return -1;
}

// Compares squared distances to the item centres, which order the same as real distances without a
// square root. On a tie the lower index wins. An empty grid proposes 0, an index that has no item
// yet.
qint64 TSSportsMacroCollectionView::proposedIndexAt(const QPointF& point) const
{
    if (m_items.isEmpty())
        return 0;
    qint64 best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (qint64 i = 0; i < m_items.size(); ++i) {
        const QPointF d = frameForItem(i).center() - point;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int TSSportsMacroCollectionView::heightForWidth(int width) const
{
    const qint64 count = m_items.size();
    const qint64 columns = columnsForWidth(width);
    // Rounds up to whole rows: 7 items in 3 columns take (7 + 2) / 3 = 3 rows, 40 + 3 * 126 + 2 *
    // 8 = 434 high. An empty grid keeps the height of one row.
    const qint64 rows = std::max<qint64>(1, (count + columns - 1) / columns);
    return int(std::ceil(2 * m_sectionInset + rows * m_itemSize.height() + (rows - 1) * m_lineSpacing));
}

QSize TSSportsMacroCollectionView::sizeHint() const
{
    const int w = int(std::ceil(2 * m_sectionInset + 3 * m_itemSize.width() + 2 * m_interitemSpacing));
    return QSize(w, heightForWidth(std::max(width(), w)));
}

MacroEditorCollectionViewItem* TSSportsMacroCollectionView::itemAtIndex(qint64 index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

qint64 TSSportsMacroCollectionView::indexOfItem(const MacroEditorCollectionViewItem* item) const
{
    return m_items.indexOf(const_cast<MacroEditorCollectionViewItem*>(item));
}

void TSSportsMacroCollectionView::layoutItems()
{
    for (qint64 i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(frameForItem(i).toRect());
    // The height depends on the item count and the metrics, so the surrounding layout has to ask
    // for it again.
    updateGeometry();
}

void TSSportsMacroCollectionView::reloadData()
{
    // Items are reused: one may be handling the event that led here.
    const qint64 count = m_delegate ? m_delegate->numberOfItems(this) : 0;
    while (m_items.size() > count) {
        MacroEditorCollectionViewItem* item = m_items.takeLast();
        item->hide();
        item->deleteLater();
    }
    while (m_items.size() < count) {
        auto* item = new MacroEditorCollectionViewItem(this);
        item->show();
        m_items.append(item);
    }
    // Without a delegate the count is 0, so this loop doesn't run and the null pointer isn't used.
    for (qint64 i = 0; i < count; ++i)
        m_delegate->configureItem(this, m_items.at(i), i);
    TSIndexSet kept;
    for (qsizetype index : m_selection.toList())
        if (index < count)
            kept.addIndex(index);
    m_selection = kept;
    layoutItems();
    updateSelectionDisplay();
}

void TSSportsMacroCollectionView::reloadItems(const TSIndexSet& indexes)
{
    if (!m_delegate)
        return;
    for (qsizetype index : indexes.toList())
        if (MacroEditorCollectionViewItem* item = itemAtIndex(index))
            m_delegate->configureItem(this, item, index);
    updateSelectionDisplay();
}

// The indexes are positions after the insertion. A selected index is pushed up once for each
// inserted index at or below where it has got to: with 1 and 2 inserted, a selected 1 becomes 2,
// then 3. The selection moves before reloadData, which drops indexes past the new count.
void TSSportsMacroCollectionView::insertItems(const TSIndexSet& indexes)
{
    // Selected items after an insertion move up with it.
    TSIndexSet moved;
    for (qsizetype index : m_selection.toList()) {
        qsizetype shifted = index;
        for (qsizetype inserted : indexes.toList())
            if (inserted <= shifted)
                ++shifted;
        moved.addIndex(shifted);
    }
    m_selection = moved;
    reloadData();
}

void TSSportsMacroCollectionView::deleteItems(const TSIndexSet& indexes)
{
    TSIndexSet kept;
    for (qsizetype index : m_selection.toList()) {
        if (indexes.contains(index))
            continue;
        // Each selected item moves down by the number of deleted ones before it: with 0 and 2
        // deleted, a selected 3 becomes 1.
        kept.addIndex(index - indexes.countOfIndexesInRange(0, index));
    }
    m_selection = kept;
    reloadData();
}

void TSSportsMacroCollectionView::moveItem(qint64 from, qint64 to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return;
    m_items.move(from, to);
    layoutItems();
}

void TSSportsMacroCollectionView::updateSelectionDisplay()
{
    for (qint64 i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(m_selection.contains(i));
}

// Changes the selection without telling the delegate; selectItems is the variant that reports it.
void TSSportsMacroCollectionView::setSelectionIndexes(const TSIndexSet& indexes)
{
    m_selection = indexes;
    updateSelectionDisplay();
}

void TSSportsMacroCollectionView::selectItems(const TSIndexSet& indexes, bool scrollToTop)
{
    setSelectionIndexes(indexes);
    if (scrollToTop && !indexes.isEmpty()) {
        // A scroll area around the grid shows the first selected item.
        if (MacroEditorCollectionViewItem* item = itemAtIndex(indexes.firstIndex()))
            item->setFocus(Qt::OtherFocusReason);
    }
    if (m_delegate)
        m_delegate->selectionDidChange(this, m_selection);
}

void TSSportsMacroCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void TSSportsMacroCollectionView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_pressPoint = event->position();
    m_pressIndex = indexAt(event->position());
    if (event->button() != Qt::LeftButton)
        return;
    TSIndexSet selection;
    // Ctrl, Shift and Meta act alike and toggle the one item clicked; Shift selects no range. With
    // 1 and 3 selected, a modified click on 3 leaves 1, while a plain click on 0 leaves just 0 and
    // one between items clears the selection.
    const bool adds = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (adds)
        selection = m_selection;
    if (m_pressIndex >= 0) {
        if (adds && selection.contains(m_pressIndex))
            selection.removeIndex(m_pressIndex);
        else
            selection.addIndex(m_pressIndex);
    }
    selectItems(selection);
}

void TSSportsMacroCollectionView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressIndex < 0 || !m_delegate)
        return;
    if ((event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The pressed item may be unselected, as after a Ctrl click that took it out; then it is
    // dragged alone.
    TSIndexSet dragged = m_selection.contains(m_pressIndex) ? m_selection : TSIndexSet(m_pressIndex);
    // Clearing the index lets one press start at most one drag, even when the delegate refuses it.
    m_pressIndex = -1;
    if (!m_delegate->canDragItems(this, dragged))
        return;
    QMimeData* data = m_delegate->pasteboardWriterForItem(this, dragged.firstIndex());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (MacroEditorCollectionViewItem* item = itemAtIndex(dragged.firstIndex()))
        drag->setPixmap(item->grab().scaled(m_itemSize.toSize() / 2, Qt::KeepAspectRatio));
    m_delegate->draggingSessionWillBegin(this, dragged);
    // exec returns when the drag is over, and drop handlers run meanwhile, so the delegate pointer
    // is tested again before it is used.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (m_delegate)
        m_delegate->draggingSessionEnded(this);
}

void TSSportsMacroCollectionView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_delegate) {
        m_delegate->deleteItems(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TSSportsMacroCollectionView::acceptsData(const QMimeData* data) const
{
    if (!data)
        return false;
    for (const QString& type : m_draggedTypes)
        if (data->hasFormat(type))
            return true;
    return false;
}

void TSSportsMacroCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSSportsMacroCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsData(event->mimeData()) || !m_delegate) {
        event->ignore();
        return;
    }
    const Qt::DropAction action =
        m_delegate->validateDrop(this, event->mimeData(), proposedIndexAt(event->position()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The delegate's action may differ from the proposed one, so it is set explicitly before
    // accepting.
    event->setDropAction(action);
    event->accept();
}

void TSSportsMacroCollectionView::dropEvent(QDropEvent* event)
{
    if (!acceptsData(event->mimeData()) || !m_delegate ||
        !m_delegate->acceptDrop(this, event->mimeData(), proposedIndexAt(event->position()))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

#include "moc_TSSportsMacroCollectionView.cpp"
