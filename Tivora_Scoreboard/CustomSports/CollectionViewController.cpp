/*
 * Runs the editor for the controls of a custom panel: a row of pictures to add to, delete from and
 * reorder by dragging, with an inspector below for the fields of the selected control. The lists
 * live in the document, reached through the data source, and the row is refilled from them after a
 * list edit. Edits register their inverse with the document's undo manager, change the document
 * and post a notification that carries the new list. The shared base does this work, while the
 * team and game editors decide which list is read and written. The selected control ties row and
 * inspector together, and m_filling marks row changes made by the code, so that they are not taken
 * for the user's.
 */
#include "CollectionViewController.h"

#include <QToolTip>
#include <QTimer>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "CustomControlsDataSource.h"
#include "CustomControlsDocument.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSScoreCard.h"
#include "TSTimeFormatter.h"
#include "TSTimerFormatControl.h"
#include "TSUndoManager.h"
#include "TSView.h"

namespace {

const QString kConfigurationDidChange = QStringLiteral("configurationDidChangeNotification");
const QColor kLightGray(210, 210, 210);

QString localized(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString::fromUtf8(english), QString::fromUtf8(english));
}

// Keeps the order in which the set yields its indexes. insertItems pairs the first index with the
// first control, the second with the second, and so on.
QList<qsizetype> ascending(const TSIndexSet& indexes)
{
    QList<qsizetype> list;
    for (qsizetype index : indexes)
        list.append(index);
    return list;
}

// A field's number: the whole number it reads as, else 0.
qint64 integerOf(const QString& text)
{
    // A Max field that is cleared therefore comes back as 0, which refusesRange takes as no limit.
    return TSScoreCardText::integerValue(text.trimmed()).value_or(0);
}

// A palette template taken from a fresh panel of its kind.
std::shared_ptr<CustomControlDescription> templateFrom(SportsPanelController* panel)
{
    return CustomControlDescription::initWithPanelController(panel);
}

// The panel lives for this call alone: it is set up, described by templateFrom and destroyed on
// return. The team editor passes orientation 1 and the game editor 0.
std::shared_ptr<CustomControlDescription> numberTemplate(const QString& title, const QList<qint64>& steps, int orientation)
{
    NumberDisplayController panel;
    panel.setKey(QStringLiteral("none"));
    panel.setOrientation(orientation);
    panel.setButtonValues(steps);
    panel.setTitle(title);
    return templateFrom(&panel);
}

// A refusal's reason in the inspector, hidden until there is one.
QLabel* statusLabel(const QString& name)
{
    auto* status = new QLabel;
    status->setObjectName(name);
    status->setWordWrap(true);
    // A light red: legible (above 4.5:1) on the inspector's dark grey.
    status->setStyleSheet(QStringLiteral("QLabel { color: #ff8080; font-weight: bold; }"));
    status->hide();
    return status;
}

// Keeps the widget scrolled into its pane's view whole while it shows: its
// place and height, and the pane's length, settle only as the pane's
// layouts run (a wrapped refusal takes its height once it has its width),
// so each move or resize of it, and each new length of the pane, scrolls
// the pane again. Ends when the widget hides.
class TSRevealInPane : public QObject {
public:
    static constexpr const char* name = "revealInPane";

    // The widget is the parent, so this object goes when the widget does, and the scroll bar
    // connection ends with it. The first reveal does nothing if the widget is not visible yet; the
    // Show event then brings the next one.
    TSRevealInPane(QWidget* widget, QScrollArea* area) : QObject(widget), m_widget(widget), m_area(area)
    {
        setObjectName(QLatin1String(name));
        widget->installEventFilter(this);
        // The pane's length grows once its layouts run: scrolled again then.
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { reveal(); });
        reveal();
    }

    // Returns false throughout, so the widget still gets its events. On Hide the object is deleted
    // later and not at once, because it is still running its own filter at that point.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget) {
            if (event->type() == QEvent::Hide) {
                m_widget->removeEventFilter(this);
                deleteLater();
            } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                       event->type() == QEvent::Show) {
                reveal();
            }
        }
        return false;
    }

private:
    // Scrolling moves the pane's content and not the widget within its parent, so for a widget
    // nested in that content this does not set off another Move event. The 8 keeps a small
    // vertical margin around it.
    void reveal()
    {
        if (m_area && m_widget && m_widget->isVisible())
            m_area->ensureWidgetVisible(m_widget, 0, 8);
    }

    QPointer<QWidget> m_widget;
    QPointer<QScrollArea> m_area;
};

// Scrolls the pane that holds the widget until the widget shows whole.
void revealInScrollArea(QWidget* widget)
{
    QScrollArea* area = nullptr;
    // Climbs the parents and stops at the nearest scroll area. A widget outside a scroll area is
    // left as it is.
    for (QWidget* w = widget->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    if (!area)
        return;
    // The pane takes the label's height first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // One at a time (the class has no meta-object of its own: found by name).
    for (QObject* old : widget->findChildren<QObject*>(QLatin1String(TSRevealInPane::name), Qt::FindDirectChildrenOnly))
        delete old;
    new TSRevealInPane(widget, area);
}

} // namespace

CustomControlDescriptionList CustomControlsInserted(CustomControlDescriptionList list,
                                                    const CustomControlDescriptionList& controls,
                                                    const QList<qsizetype>& indexes)
{
    // Lists of different length cannot be paired, so the list comes back unchanged.
    if (controls.size() != indexes.size())
        return list;
    QList<QPair<qsizetype, std::shared_ptr<CustomControlDescription>>> pairs;
    for (qsizetype i = 0; i < controls.size(); ++i)
        pairs.append({indexes[i], controls[i]});
    // Indexes are places in the finished list, which holds only if the lowest goes in first.
    // Putting C at 0 and D at 2 into [A, B] gives [C, A, B] and then [C, A, D, B]. An index equal
    // to the current length appends; one beyond it is skipped together with its control.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, control] : pairs)
        if (index >= 0 && index <= list.size())
            list.insert(index, control);
    return list;
}

CustomControlDescriptionList CustomControlsRemoved(CustomControlDescriptionList list, const QList<qsizetype>& indexes)
{
    QList<qsizetype> sorted = indexes;
    // The highest index goes first, so that a removal does not shift the ones still to come. From
    // [A, B, C, D] with 1 and 3, D goes and then B, leaving [A, C]; in rising order B's removal
    // would put 3 out of range. Duplicates are dropped, since a second removal at the same place
    // would take the neighbour.
    std::sort(sorted.begin(), sorted.end(), std::greater<qsizetype>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (qsizetype index : sorted)
        if (index >= 0 && index < list.size())
            list.removeAt(index);
    return list;
}

// ---------------------------------------------------------------- the row

CustomEditorCollectionView::CustomEditorCollectionView(CollectionViewController* editor) : m_editor(editor)
{
    setObjectName(QStringLiteral("collectionView"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Snap);
    setResizeMode(QListView::Adjust);
    // With single selection a drag or a delete concerns one control at a time, although the
    // methods below work on lists of rows.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(4);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListWidget { background: rgb(210, 210, 210); color: black; }"
                                 "QListWidget::item { border: 2px solid rgb(90, 90, 90); color: black; }"
                                 "QListWidget::item:selected { border: 6px solid blue; background: white; }"));
}

// A point on no item counts as the end of the row: with four items it gives 4, one past the last.
// The callers bring that back into range.
int CustomEditorCollectionView::dropRow(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : count();
}

void CustomEditorCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The row passes itself along because deleteSelection ignores a sender other than its own
        // row.
        m_editor->deleteSelection(this);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CustomEditorCollectionView::startDrag(Qt::DropActions supportedActions)
{
    QList<qsizetype> rows;
    for (const QModelIndex& index : selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // The rows are recorded before the drag starts, because the move and drop handlers run inside
    // the base call, which returns only once the drag is over. They are cleared after it, so that
    // a later foreign drop is not taken for a drag of this row.
    m_editor->setDraggingIndexes(rows);
    QListWidget::startDrag(supportedActions);
    endDrag();
    m_editor->setDraggingIndexes({});
}

void CustomEditorCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    QListWidget::dragMoveEvent(event);
    if (event->source() == this)
        hoverAtPoint(event->position().toPoint());
    // Set after the base class has handled the event, so its own verdict on the position is
    // replaced: the drag stays accepted as a move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Shows the move while the mouse is still down by shifting the items in the widget. The document's
// list is not touched until the drop.
void CustomEditorCollectionView::hoverAtPoint(const QPoint& point)
{
    // The items are remembered by pointer at the first move of a drag, since the recorded row
    // numbers stop fitting once the items have been shifted.
    if (m_draggingItems.isEmpty())
        for (const qsizetype index : m_editor->draggingIndexes())
            if (QListWidgetItem* dragged = item(int(index)))
                m_draggingItems.append(dragged);
    if (m_draggingItems.isEmpty())
        return;
    // A reload during the drag replaces the items: only those still in the row move.
    QList<QListWidgetItem*> shown;
    for (int i = 0; i < count(); ++i)
        shown.append(item(i));
    // The end position is pulled back onto the last row: with four items a point past them gives 4
    // and becomes 3.
    const int proposed = std::min(dropRow(point), count() - 1);
    for (QListWidgetItem* dragged : std::as_const(m_draggingItems)) {
        // Pointers are compared here without being followed, so an item that a reload has deleted
        // is simply not found and is passed over.
        const int current = int(shown.indexOf(dragged));
        if (current < 0 || current == proposed)
            continue;
        // The local list repeats the widget's change, so the next dragged item is looked up in the
        // current order. takeItem gives up ownership of the item and insertItem hands it back.
        shown.move(current, proposed);
        takeItem(current);
        insertItem(proposed, dragged);
    }
}

void CustomEditorCollectionView::endDrag()
{
    if (m_draggingItems.isEmpty())
        return;
    // Cleared before the reload, which deletes the row's items. The reload reads the document
    // again: after a cancelled drag it takes back the preview, and after a drop it shows the
    // stored order.
    m_draggingItems.clear();
    m_editor->reloadData();
}

bool CustomEditorCollectionView::dropAtPoint(const QPoint& point) { return m_editor->acceptDrop(dropRow(point)); }

void CustomEditorCollectionView::dropEvent(QDropEvent* event)
{
    // The list itself moves; the row is read again from it. Told it was a
    // copy, the drag leaves the row's items alone.
    const bool accepted = dropAtPoint(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    if (accepted)
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------- the editor

CollectionViewController::CollectionViewController() = default;

// If a parent widget has already destroyed the view, the guarded pointer is null and the delete
// does nothing.
CollectionViewController::~CollectionViewController() { delete m_view.data(); }

CustomControlsDataSource* CollectionViewController::dataSource() const
{
    // The interface pointer is given out only while its object half is set, so the two members
    // must change together, as they do in setDataSource.
    return m_dataSourceObject ? m_dataSource : nullptr;
}

void CollectionViewController::setDataSource(CustomControlsDataSource* dataSource)
{
    // A data source that is not a QObject is stored as null, and the editor then behaves as one
    // without a document.
    auto* object = dynamic_cast<QObject*>(dataSource);
    m_dataSource = object ? dataSource : nullptr;
    m_dataSourceObject = object;
}

std::shared_ptr<CustomControlsDocument> CollectionViewController::document() const
{
    CustomControlsDataSource* source = dataSource();
    return source ? source->document() : nullptr;
}

void CollectionViewController::layoutCollectionArea()
{
    auto* layout = new QVBoxLayout(collectionViewContainer());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(scrollView());
}

// Empty here because the base class has no list of its own. The team and game editors override
// this and removeControls to write to the document.
void CollectionViewController::insertControls(const CustomControlDescriptionList&, const QList<qsizetype>&) {}

void CollectionViewController::removeControls(const QList<qsizetype>&) {}

TSView* CollectionViewController::collectionViewContainer()
{
    if (!m_collectionViewContainer) {
        m_collectionViewContainer = new TSView;
        m_collectionViewContainer->setObjectName(QStringLiteral("collectionViewContainer"));
        m_collectionViewContainer->setColorOne(kLightGray);
        m_collectionViewContainer->setBorderColor(QColor(90, 90, 90));
        m_collectionViewContainer->setBorderWidth(0.5);
        m_collectionViewContainer->setBorderTop(true);
        m_collectionViewContainer->setBorderBottom(true);
        m_collectionViewContainer->setBorderLeft(true);
        m_collectionViewContainer->setBorderRight(true);
    }
    return m_collectionViewContainer;
}

CustomEditorCollectionView* CollectionViewController::collectionView()
{
    if (!m_collectionView) {
        m_collectionView = new CustomEditorCollectionView(this);
        const QSize item = itemSize();
        m_collectionView->setGridSize(item + QSize(8, 8));
        m_collectionView->setIconSize(item - QSize(16, 40));
        // Leaves room for the horizontal scroll bar below the items, so that it does not cover
        // them when it appears. An item 100 high and a bar of 15 give 131.
        m_collectionView->setFixedHeight(item.height() + 16 + m_collectionView->horizontalScrollBar()->sizeHint().height());
        connect(m_collectionView, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    }
    return m_collectionView;
}

QToolButton* CollectionViewController::pullDownMenuButton()
{
    if (!m_pullDownMenuButton) {
        m_pullDownMenuButton = new QToolButton;
        m_pullDownMenuButton->setObjectName(QStringLiteral("pullDownMenuButton"));
        m_pullDownMenuButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
        m_pullDownMenuButton->setText(QStringLiteral("+"));
        m_pullDownMenuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_pullDownMenuButton);
        menu->setObjectName(QStringLiteral("addMenu"));
        // Filled again each time it opens, so the menu follows a changed item collection.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
        m_pullDownMenuButton->setMenu(menu);
        menuNeedsUpdate(menu);
    }
    return m_pullDownMenuButton;
}

QLabel* CollectionViewController::dragInstructionsView()
{
    if (!m_dragInstructionsView) {
        m_dragInstructionsView = new QLabel(QStringLiteral("No controls have been added"));
        m_dragInstructionsView->setObjectName(QStringLiteral("dragInstructionsView"));
        QFont font = m_dragInstructionsView->font();
        font.setPointSizeF(22);
        m_dragInstructionsView->setFont(font);
        m_dragInstructionsView->setStyleSheet(QStringLiteral("color: rgb(70, 70, 70);")); // on the light grey area
        m_dragInstructionsView->setAlignment(Qt::AlignCenter);
    }
    return m_dragInstructionsView;
}

QWidget* CollectionViewController::view()
{
    // Built once; later calls return the same widget.
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("collectionEditorView"));
    m_view->setFocusPolicy(Qt::ClickFocus); // a click on the editor makes its Undo the Edit menu's
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(8);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(pullDownMenuButton());
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addWidget(collectionViewContainer());
    // This hook gives the grey container its layout, so it must run before the empty-list label
    // can be added to that layout.
    layoutCollectionArea();
    // The empty-list label takes the row's place in the grey area, centred.
    if (auto* area = collectionViewContainer()->layout())
        area->addWidget(dragInstructionsView());
    layout->addStretch(1);
    fillRow();
    updateEmptyState();
    // The selection comes last, because it builds the inspector, which is inserted into the view's
    // layout directly after the grey area. Both have to be in place by then.
    const auto list = controls();
    if (list && !list->isEmpty())
        selectIndex(0);
    return m_view;
}

// Items are added in the order of the list. The rest of the editor relies on that, using a row
// number as an index into controls().
void CollectionViewController::fillRow()
{
    if (!m_collectionView)
        return;
    // Clearing the row can change its selection. Without the flag selectionChanged would take that
    // for a click and drop the selected control.
    m_filling = true;
    m_collectionView->clear();
    const auto list = controls();
    for (const auto& control : list.value_or(CustomControlDescriptionList())) {
        auto* item = new QListWidgetItem(control->title().value_or(QString()));
        if (!control->image().isNull())
            item->setIcon(QIcon(QPixmap::fromImage(control->image())));
        item->setSizeHint(itemSize());
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // A control without a title can be selected but not dragged.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       (control->title() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags));
        m_collectionView->addItem(item);
    }
    m_filling = false;
}

void CollectionViewController::reloadData()
{
    fillRow();
    updateEmptyState();
    if (m_selectedCustomObject && m_collectionView) {
        const auto list = controls().value_or(CustomControlDescriptionList());
        // The selected control is found again by identity, since its place may have changed. If it
        // moved from row 0 to row 2, row 2 is marked and the inspector stays as it is.
        const qsizetype at = list.indexOf(m_selectedCustomObject);
        m_filling = true;
        if (at >= 0)
            m_collectionView->setCurrentRow(int(at));
        m_filling = false;
    }
}

void CollectionViewController::updateEmptyState()
{
    // No list means no document, and then the display is left alone. An empty list is a different
    // case and brings up the label.
    const auto list = controls();
    if (!list)
        return;
    dragInstructionsView()->setHidden(!list->isEmpty());
    // The focus stays in the editor when its list empties and hides, so
    // that Edit > Undo and Redo still reach it.
    const bool hadFocus = collectionView()->hasFocus();
    collectionView()->setHidden(list->isEmpty());
    if (hadFocus && list->isEmpty())
        view()->setFocus(Qt::OtherFocusReason);
}

void CollectionViewController::selectIndex(std::optional<qsizetype> index)
{
    const auto list = controls();
    if (!list)
        return;
    // No index, or one outside the list, selects nothing. The inspector is rebuilt in either case,
    // which removes it when nothing is selected.
    m_selectedCustomObject = index && *index >= 0 && *index < list->size() ? (*list)[*index] : nullptr;
    if (m_collectionView) {
        m_filling = true;
        if (m_selectedCustomObject)
            m_collectionView->setCurrentRow(int(*index));
        else
            m_collectionView->clearSelection();
        m_filling = false;
    }
    rebuildInspector();
}

void CollectionViewController::selectionChanged()
{
    // Changes made by the code arrive through the same signal as the user's. The methods that make
    // them under this flag look after the selected control themselves.
    if (m_filling)
        return;
    const auto list = controls();
    if (!list)
        return;
    const QList<QListWidgetItem*> selected = m_collectionView->selectedItems();
    if (selected.isEmpty()) {
        m_selectedCustomObject = nullptr;
    } else {
        const int row = m_collectionView->row(selected.first());
        m_selectedCustomObject = row >= 0 && row < list->size() ? (*list)[row] : nullptr;
    }
    rebuildInspector();
}

void CollectionViewController::menuNeedsUpdate(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    // The pull-down's face: its first item, not offered in the menu.
    QAction* face = menu->addAction(QIcon::fromTheme(QStringLiteral("list-add")), QString());
    face->setEnabled(false);
    face->setVisible(false);
    for (const auto& entry : m_itemCollection) {
        // Each control by its picture and its name.
        QAction* action = menu->addAction(entry->title().value_or(QString()));
        action->setObjectName(QStringLiteral("addItem"));
        action->setToolTip(entry->title().value_or(QString()));
        if (!entry->image().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(menuImage(entry->image()))));
        // The action holds its template weakly. If the item collection has been replaced and the
        // template is gone, triggering the action does nothing.
        std::weak_ptr<CustomControlDescription> weak = entry;
        connect(action, &QAction::triggered, this, [this, weak] {
            if (auto entry = weak.lock())
                addNewItem(entry);
        });
    }
}

QImage CollectionViewController::menuImage(const QImage& image) const
{
    const QSize size = menuImageSize();
    // An empty size still gives a transparent picture of one pixel, so the result is not a null
    // image.
    QImage picture(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (image.isNull() || size.isEmpty())
        return picture;
    // Fits the picture into the menu size and centres it; the 1.0 keeps small pictures from being
    // enlarged. A 64 by 32 image in a 32 by 32 menu picture is scaled by 0.5 to 32 by 16 and drawn
    // 8 down from the top.
    const double scale = std::min({double(size.width()) / image.width(), double(size.height()) / image.height(), 1.0});
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn), image);
    return picture;
}

void CollectionViewController::postConfigurationDidChange(const std::optional<CustomControlDescriptionList>& list) const
{
    QVariantMap info;
    // Without a document the entry is left out, while an emptied list is sent as an empty one, so
    // receivers can tell the two apart.
    if (list) {
        QVariantList controls;
        for (const auto& control : *list)
            controls.append(QVariant::fromValue(control));
        info.insert(QStringLiteral("controls"), controls);
    }
    TSNotificationCenter::defaultCenter().post(kConfigurationDidChange, this, info);
}

// ---------------------------------------------------------------- list edits

void CollectionViewController::addNewItem(const std::shared_ptr<CustomControlDescription>& templateDescription)
{
    const auto list = controls();
    if (!list || !templateDescription)
        return;
    // A title of its own ("Single 2"): a control's value is kept under its title.
    const auto control = templateDescription->copy();
    if (const std::optional<QString> title = control->title())
        control->setTitle(CustomControlUnusedTitle(*list, *title));
    // The list's length is the index one past its end, so the control is appended. insertItems
    // also selects it and registers the undo.
    insertItems({control}, TSIndexSet(list->size()));
    // The menu's button takes no focus: the list does, so that Edit > Undo
    // and the Delete key act on this editor.
    if (m_collectionView)
        m_collectionView->setFocus(Qt::OtherFocusReason);
}

void CollectionViewController::deleteSelection(QObject* sender)
{
    if (!m_collectionView || sender != m_collectionView.data())
        return;
    // The rows are collected before anything is removed, because removeItems refills the row and
    // the selection goes with it.
    TSIndexSet selected;
    for (const QModelIndex& index : m_collectionView->selectionModel()->selectedIndexes())
        selected.addIndex(index.row());
    removeItems(selected);
    // The control before the removed one is selected next: deleting row 3 selects row 2. For row
    // 0, or with nothing selected, the selection ends up empty.
    if (selected.isEmpty() || selected.firstIndex() == 0) {
        m_selectedCustomObject = nullptr;
        m_filling = true;
        m_collectionView->clearSelection();
        m_filling = false;
        rebuildInspector();
    } else {
        selectIndex(selected.firstIndex() - 1);
    }
}

void CollectionViewController::insertItems(const CustomControlDescriptionList& descriptions, const TSIndexSet& indexes)
{
    const auto document = this->document();
    if (!document)
        return;
    // insertItems and removeItems are each other's inverse. Since undoing calls the other one, it
    // registers an inverse in its turn. The guarded pointer turns the action into nothing once
    // this editor is gone.
    if (TSUndoManager* undo = document->undoManager()) {
        QPointer<CollectionViewController> self(this);
        undo->registerUndo(this, [self, indexes] {
            if (self)
                self->removeItems(indexes);
        });
    }
    insertControls(descriptions, ascending(indexes));
    fillRow();
    if (!indexes.isEmpty()) {
        const auto list = controls().value_or(CustomControlDescriptionList());
        const qsizetype first = indexes.firstIndex();
        // The first of the inserted controls becomes the selected one, also when the insertion
        // comes from an undo.
        m_selectedCustomObject = first < list.size() ? list[first] : nullptr;
        rebuildInspector();
        if (m_collectionView && m_selectedCustomObject) {
            m_filling = true;
            m_collectionView->setCurrentRow(int(first));
            m_filling = false;
        }
    }
    updateEmptyState();
    postConfigurationDidChange(controls());
}

void CollectionViewController::removeItems(const TSIndexSet& indexes)
{
    const auto document = this->document();
    const auto list = controls();
    if (!document || !list)
        return;
    CustomControlDescriptionList removed;
    TSIndexSet removedIndexes;
    // Controls and indexes are gathered side by side, leaving out indexes past the end, so both
    // lists keep the same length, which CustomControlsInserted demands. The undo action shares
    // ownership of these controls: the same objects come back, and earlier field undos, which hold
    // them weakly, can still reach them.
    for (qsizetype index : indexes)
        if (index < list->size()) {
            removed.append((*list)[index]);
            removedIndexes.addIndex(index);
        }
    if (TSUndoManager* undo = document->undoManager()) {
        QPointer<CollectionViewController> self(this);
        undo->registerUndo(this, [self, removed, removedIndexes] {
            if (self)
                self->insertItems(removed, removedIndexes);
        });
    }
    removeControls(ascending(indexes));
    // Checked against the list after the removal, so a selected control that is still in it keeps
    // its inspector with the fields as they are.
    if (m_selectedCustomObject && !controls().value_or(CustomControlDescriptionList()).contains(m_selectedCustomObject)) {
        m_selectedCustomObject = nullptr;
        rebuildInspector();
    }
    reloadData();
    postConfigurationDidChange(controls());
}

void CollectionViewController::moveItems(const QList<qsizetype>& from, const QList<qsizetype>& to)
{
    const auto document = this->document();
    const auto list = controls();
    if (!document || !list)
        return;
    // The sources are put in list order, so the first of them goes to the first target. There must
    // be as many targets as valid sources, as acceptDrop arranges, or the insertion would not take
    // place after the removal.
    QList<qsizetype> sortedFrom = from;
    std::sort(sortedFrom.begin(), sortedFrom.end());
    CustomControlDescriptionList moved;
    for (qsizetype index : sortedFrom)
        if (index >= 0 && index < list->size())
            moved.append((*list)[index]);
    if (TSUndoManager* undo = document->undoManager()) {
        QPointer<CollectionViewController> self(this);
        // Swapping the two index lists undoes the move, because targets count in the finished
        // list. Moving 0 to 2 turns [A, B, C, D] into [B, C, A, D], and moving 2 to 0 turns it
        // back.
        undo->registerUndo(this, [self, from, to] {
            if (self)
                self->moveItems(to, from);
        });
    }
    removeControls(from);
    insertControls(moved, to);
    reloadData();
    postConfigurationDidChange(controls());
}

bool CollectionViewController::acceptDrop(int row)
{
    const auto list = controls();
    if (!list)
        return false;
    QList<qsizetype> from = m_draggingIndexes;
    if (from.isEmpty())
        return true; // not a drag of this row: nothing moves
    std::sort(from.begin(), from.end());
    const qsizetype n = from.size();
    // The dragged controls land side by side from here on, so the last possible start is the
    // length less their number. With four controls and one dragged, a drop past the end gives row
    // 4 and becomes 3. A negative result means more rows were dragged than the list now has.
    const qsizetype target = std::min(list->size() - n, qsizetype(row));
    if (target < 0)
        return false;
    QList<qsizetype> to;
    for (qsizetype i = 0; i < n; ++i)
        to.append(target + i);
    // The target list is built to the same length as the sources, as moveItems requires.
    moveItems(from, to);
    return true;
}

// ---------------------------------------------------------------- field edits

void CollectionViewController::setField(const std::shared_ptr<CustomControlDescription>& control, Field field,
                                        const QVariant& value, bool needsUndoManager)
{
    const auto document = this->document();
    if (!control || !document)
        return;
    TSUndoManager* undo = document->undoManager();
    // Edits from the text fields and the horn box are not made without an undo manager. The time
    // picker and the undo action pass false and go ahead without one, but still register an
    // inverse if a manager is there.
    if (needsUndoManager && !undo)
        return;
    QVariant old;
    // The old value has to be read before the second switch writes the new one. The variant holds
    // text, a whole number or a double depending on the field, and the same field later decides
    // how it is converted back.
    switch (field) {
    case Field::title: old = control->title().value_or(QString()); break;
    case Field::values: old = control->values().value_or(QString()); break;
    case Field::initial: old = control->initial(); break;
    case Field::min: old = control->min(); break;
    case Field::max: old = control->max(); break;
    case Field::fromTime: old = control->fromTime(); break;
    }
    if (undo) {
        QPointer<CollectionViewController> self(this);
        // Held weakly, so this action does not keep a deleted control alive by itself. If the
        // control or the editor is gone, undoing does nothing.
        std::weak_ptr<CustomControlDescription> weak = control;
        undo->registerUndo(this, [self, weak, field, old] {
            if (auto control = weak.lock(); self && control)
                self->setField(control, field, old, false);
        });
    }
    switch (field) {
    case Field::title: control->setTitle(value.toString()); break;
    case Field::values: control->setValues(value.toString()); break;
    case Field::initial: control->setInitial(value.toLongLong()); break;
    case Field::min: control->setMin(value.toLongLong()); break;
    case Field::max: control->setMax(value.toLongLong()); break;
    case Field::fromTime: control->setFromTime(value.toDouble()); break;
    }
    hideRefusals();
    // Of these fields the row shows just the title, so that one item is changed in place, without
    // a refill that would clear the selection.
    if (field == Field::title && m_collectionView) {
        const qsizetype at = controls().value_or(CustomControlDescriptionList()).indexOf(control);
        if (QListWidgetItem* item = at >= 0 ? m_collectionView->item(int(at)) : nullptr)
            item->setText(control->title().value_or(QString()));
    }
    postConfigurationDidChange(controls());
}

void CollectionViewController::updateTitle(const QString& text)
{
    // A title another control of this panel has would share its value: refused.
    if (m_selectedCustomObject) {
        const auto list = controls().value_or(CustomControlDescriptionList());
        if (const auto other = CustomControlWithKeyOf(list, text, m_selectedCustomObject.get())) {
            const QString title = other->title().value_or(QString());
            // Two titles can clash in two ways: they are the same text, or they differ but lead to
            // the same key. The second case names both titles, since the clash cannot be seen from
            // the typed one alone.
            const QString reason =
                title == text
                    ? localized("TS_TITLE_TAKEN", "Another control of this panel is called \u201c%1\u201d: each "
                                                  "keeps its value under its own title.").arg(title)
                    : localized("TS_TITLE_KEY_TAKEN", "\u201c%1\u201d would share the value of \u201c%2\u201d of "
                                                      "this panel: give it a title of its own.").arg(text, title);
            // The control keeps its old title, and the rebuild in showRefusal puts that title back
            // into the field.
            showRefusal("titleStatusLabel", reason, QStringLiteral("titleField"));
            return;
        }
    }
    if (auto* status = m_inspectorViewContainer ? m_inspectorViewContainer->findChild<QLabel*>(QStringLiteral("titleStatusLabel")) : nullptr)
        status->hide();
    setField(m_selectedCustomObject, Field::title, text, true);
}

void CollectionViewController::updateValues(const QString& text)
{
    setField(m_selectedCustomObject, Field::values, text, true);
}

// Serves two fields: the Initial number of a number control, and the Sound Horn box of a clock,
// which stores 1 or 0 here.
void CollectionViewController::updateInitial(qint64 value) { setField(m_selectedCustomObject, Field::initial, value, true); }

// A Min above the Max (a Max of 0 is no limit) is refused: the fields go back as they were, and say why.
bool CollectionViewController::refusesRange(qint64 min, qint64 max, const QString& fieldName)
{
    // Equal values pass, and a Max of 0 or less switches the check off: Min 5 with Max 3 is
    // refused, with Max 5 or Max 0 it is taken.
    if (max <= 0 || min <= max)
        return false;
    showRefusal("rangeStatusLabel", localized("TS_MIN_ABOVE_MAX", "Min cannot be above Max (a Max of 0 or empty is no limit)."),
                fieldName);
    return true;
}

// A note says the last refusal; an edit that is taken ends it.
void CollectionViewController::hideRefusals()
{
    if (!m_inspectorViewContainer)
        return;
    for (const char* name : {"titleStatusLabel", "rangeStatusLabel"})
        if (auto* status = m_inspectorViewContainer->findChild<QLabel*>(QString::fromLatin1(name)))
            status->hide();
}

void CollectionViewController::showRefusal(const char* statusName, const QString& reason, const QString& fieldName)
{
    QApplication::beep();
    QPointer<CollectionViewController> self(this);
    QPointer<QWidget> window = m_collectionView ? m_collectionView->window() : nullptr;
    const QString name = QString::fromLatin1(statusName);
    // Waits for the next turn of the event loop, because the refused edit comes from the signal of
    // a field that the rebuild is about to replace. The editor and the window may be gone by then,
    // hence the guarded pointers.
    QTimer::singleShot(0, this, [self, window, name, reason, fieldName] {
        if (!self)
            return;
        // The rebuild has to come first: it puts the stored values back into the fields and makes
        // new, hidden status labels. A reason written before it would vanish with the old
        // inspector.
        self->rebuildInspector();
        // Said beside the fields: a tool tip alone is not always shown.
        QWidget* inspector = self->inspectorViewContainer();
        if (auto* status = inspector ? inspector->findChild<QLabel*>(name) : nullptr) {
            status->setText(reason);
            status->show();
            revealInScrollArea(status);
        }
        // Looked up by name, since the field that was edited has just been replaced by a new one.
        if (auto* field = window ? window->findChild<QLineEdit*>(fieldName) : nullptr)
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), reason, field);
    });
}

void CollectionViewController::updateMin(qint64 value)
{
    // The new Min is compared with the stored Max. To go from 1 to 5 over to 10 to 20, the Max has
    // to be changed first, because a Min of 10 is refused while the Max is still 5.
    if (m_selectedCustomObject && refusesRange(value, m_selectedCustomObject->max(), QStringLiteral("minField")))
        return;
    if (auto* status = m_inspectorViewContainer ? m_inspectorViewContainer->findChild<QLabel*>(QStringLiteral("rangeStatusLabel")) : nullptr)
        status->hide();
    setField(m_selectedCustomObject, Field::min, value, true);
}

void CollectionViewController::updateMax(qint64 value)
{
    // The mirror of updateMin, against the stored Min: with Min 5 a Max of 3 is refused, while a
    // cleared field arrives as 0 and passes as no limit.
    if (m_selectedCustomObject && refusesRange(m_selectedCustomObject->min(), value, QStringLiteral("maxField")))
        return;
    if (auto* status = m_inspectorViewContainer ? m_inspectorViewContainer->findChild<QLabel*>(QStringLiteral("rangeStatusLabel")) : nullptr)
        status->hide();
    setField(m_selectedCustomObject, Field::max, value, true);
}

void CollectionViewController::timePickerDidChangeTime(TSTimePicker*, double time)
{
    // Passes false, so the time is stored even when the document has no undo manager.
    setField(m_selectedCustomObject, Field::fromTime, time, false);
}

void CollectionViewController::changeTimeFormat()
{
    if (!m_selectedCustomObject || !m_selectedCustomObject->format())
        return;
    // The picker is given the format again so that it shows the time in the new form.
    if (m_timePicker)
        m_timePicker->setTimeFormat(m_selectedCustomObject->format());
    // This change does not go through setField, so the document is marked as changed here and no
    // undo is registered.
    if (const auto document = this->document())
        document->updateChangeCount(TSDocumentChangeType::ChangeDone);
    postConfigurationDidChange(controls());
}

// ---------------------------------------------------------------- inspector

QLineEdit* CollectionViewController::textField(const QString& text, int minimumWidth,
                                               std::function<void(const QString&)> action)
{
    auto* field = new QLineEdit(text);
    field->setAlignment(Qt::AlignLeft);
    field->setMinimumWidth(minimumWidth);
    // The field's action: Return or leaving it with a changed text.
    connect(field, &QLineEdit::editingFinished, this, [field, action = std::move(action)] {
        // The signal comes both on Return and on leaving the field. The flag is cleared before the
        // action runs, so leaving after Return does not repeat the edit, and a field that was
        // merely visited does nothing.
        if (field->isModified()) {
            field->setModified(false);
            action(field->text());
        }
    });
    return field;
}

void CollectionViewController::rebuildInspector()
{
    // The old inspector is hidden at once but destroyed later, so that a field whose signal is
    // still being delivered does not disappear under it. The pointer is cleared so that status
    // labels are looked up in the new inspector.
    if (m_inspectorViewContainer) {
        if (m_view && m_view->layout())
            m_view->layout()->removeWidget(m_inspectorViewContainer);
        m_inspectorViewContainer->hide();
        m_inspectorViewContainer->deleteLater();
        m_inspectorViewContainer = nullptr;
    }
    // Both point into the inspector just discarded. They stay null unless the selected control is
    // a clock.
    m_timePicker = nullptr;
    m_formatControl = nullptr;
    const auto control = m_selectedCustomObject;
    if (!control || !m_view)
        return;
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("inspectorView"));
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 20, 0, 0);
    grid->setVerticalSpacing(8);
    auto label = [](const char* key, const char* english, bool trailing = true) {
        auto* text = new QLabel(localized(key, english) + QLatin1Char(':'));
        text->setMinimumWidth(60);
        text->setAlignment((trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return text;
    };
    QPointer<CollectionViewController> self(this);
    QLineEdit* title = textField(control->title().value_or(QString()), 200, [self](const QString& text) {
        if (self)
            self->updateTitle(text);
    });
    title->setObjectName(QStringLiteral("titleField"));
    grid->addWidget(label("TS_TITLE", "Title"), 0, 0);
    switch (control->controlType()) {
    case CustomControlType::number: {
        grid->addWidget(title, 0, 1, 1, 3);
        QLineEdit* initial = textField(QString::number(control->initial()), 48, [self](const QString& text) {
            if (self)
                self->updateInitial(integerOf(text));
        });
        initial->setObjectName(QStringLiteral("initialField"));
        // A control without steps shows 1. The text counts as unmodified, so it is not stored
        // until the user edits the field.
        QLineEdit* values = textField(control->values().value_or(QStringLiteral("1")), 48, [self](const QString& text) {
            if (self)
                self->updateValues(text);
        });
        values->setObjectName(QStringLiteral("incrementsField"));
        QLineEdit* min = textField(QString::number(control->min()), 48, [self](const QString& text) {
            if (self)
                self->updateMin(integerOf(text));
        });
        min->setObjectName(QStringLiteral("minField"));
        // A Max of 0 is no limit: shown as an empty field that says so.
        QLineEdit* max = textField(control->max() == 0 ? QString() : QString::number(control->max()), 48,
                                   [self](const QString& text) {
                                       if (self)
                                           self->updateMax(integerOf(text));
                                   });
        max->setObjectName(QStringLiteral("maxField"));
        max->setPlaceholderText(localized("TS_NO_LIMIT", "No limit"));
        grid->addWidget(label("TS_INITIAL", "Initial"), 1, 0);
        grid->addWidget(initial, 1, 1);
        grid->addWidget(label("TS_INCREMENTS", "Increments"), 1, 2);
        grid->addWidget(values, 1, 3);
        grid->addWidget(label("TS_MIN", "Min"), 2, 0);
        grid->addWidget(min, 2, 1);
        grid->addWidget(label("TS_MAX", "Max"), 2, 2);
        grid->addWidget(max, 2, 3);
        // Why a Min or Max was refused, until the next accepted edit.
        grid->addWidget(statusLabel(QStringLiteral("rangeStatusLabel")), 3, 0, 1, 4);
        // Set once the fields are in the grid, since setTabOrder needs its widgets in the same
        // window. The pairs form one chain from title to Max, following the rows.
        QWidget::setTabOrder(title, initial);
        QWidget::setTabOrder(initial, values);
        QWidget::setTabOrder(values, min);
        QWidget::setTabOrder(min, max);
        break;
    }
    case CustomControlType::clock: {
        grid->addWidget(title, 0, 1);
        auto* picker = new TSTimePicker;
        picker->setObjectName(QStringLiteral("durationPicker"));
        if (control->format())
            picker->setTimeFormat(control->format());
        picker->setTime(control->fromTime());
        // The delegate is set after the time, so filling the picker cannot come back through
        // timePickerDidChangeTime as an edit.
        picker->setDelegate(this);
        picker->setStrokeColor(kLightGray);
        picker->setFixedSize(120, 22);
        m_timePicker = picker;
        auto* format = new TSTimerFormatControl;
        format->setObjectName(QStringLiteral("formatControl"));
        if (control->format())
            format->setFormat(control->format());
        format->setFixedHeight(22);
        format->setMinimumWidth(160);
        connect(format, &TSTimerFormatControl::triggered, this, [self] {
            if (self)
                self->changeTimeFormat();
        });
        m_formatControl = format;
        auto* horn = new QCheckBox;
        horn->setObjectName(QStringLiteral("soundHornCheckBox"));
        horn->setChecked(control->initial() == 1);
        // The clicked signal answers the user alone; setChecked above does not send it, so
        // building the box changes nothing in the document.
        connect(horn, &QCheckBox::clicked, this, [self](bool on) {
            if (self)
                self->updateInitial(on ? 1 : 0);
        });
        grid->addWidget(label("TS_DURATION", "Duration"), 1, 0);
        grid->addWidget(picker, 1, 1, Qt::AlignLeft);
        grid->addWidget(label("TS_FORMAT", "Format"), 2, 0);
        grid->addWidget(format, 2, 1, Qt::AlignLeft);
        grid->addWidget(label("TS_SOUND_HORN", "Sound Horn", false), 3, 0);
        grid->addWidget(horn, 3, 1, Qt::AlignLeft);
        break;
    }
    case CustomControlType::possession:
    case CustomControlType::horn: grid->addWidget(title, 0, 1); break;
    }
    // Why a typed title was refused, until the next accepted one.
    auto* titleStatus = statusLabel(QStringLiteral("titleStatusLabel"));
    // Row 8 lies below the rows that the kinds of control fill, which end at row 3, so one label
    // serves them all.
    grid->addWidget(titleStatus, 8, 0, 1, 4);
    // The empty fifth column takes the spare width and keeps the fields together on the left.
    grid->setColumnStretch(4, 1);
    // The cast relies on view() having given the widget a vertical box layout, so the two must be
    // changed together.
    auto* layout = static_cast<QVBoxLayout*>(m_view->layout());
    // Below the grey area, before the closing stretch.
    layout->insertWidget(layout->indexOf(collectionViewContainer()) + 1, container);
    container->show();
    m_inspectorViewContainer = container;
}

// ---------------------------------------------------------------- the two lists

CustomEditorTeamViewController::CustomEditorTeamViewController()
{
    // Both templates are number controls and differ in title and steps: Single counts by 1,
    // Multiple offers 1, 2 and 3.
    setItemCollection({numberTemplate(localized("TS_SINGLE", "Single"), {1}, 1),
                       numberTemplate(localized("TS_MULTIPLE", "Multiple"), {1, 2, 3}, 1)});
}

std::optional<CustomControlDescriptionList> CustomEditorTeamViewController::controls() const
{
    const auto document = this->document();
    // Without a document the result is no list at all, which the base class tells apart from an
    // empty one before it edits or selects.
    return document ? std::optional<CustomControlDescriptionList>(document->teamControls()) : std::nullopt;
}

void CustomEditorTeamViewController::layoutCollectionArea()
{
    // Replaces the base layout and does not extend it, since a widget takes one layout. The label
    // stands above the row as a sample of the team name.
    auto* layout = new QVBoxLayout(collectionViewContainer());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    m_teamNameField = new QLabel(localized("TS_TEAM_NAME", "Team Name"));
    m_teamNameField->setObjectName(QStringLiteral("teamNameField"));
    m_teamNameField->setAlignment(Qt::AlignCenter);
    m_teamNameField->setFixedHeight(30);
    QFont font = m_teamNameField->font();
    font.setPointSizeF(20);
    m_teamNameField->setFont(font);
    m_teamNameField->setStyleSheet(
        QStringLiteral("background: white; color: rgb(90, 90, 90); border: 1px solid rgb(120, 120, 120);"));
    layout->addWidget(m_teamNameField);
    layout->addWidget(scrollView());
}

void CustomEditorTeamViewController::insertControls(const CustomControlDescriptionList& controls,
                                                    const QList<qsizetype>& indexes)
{
    if (const auto document = this->document())
        document->setTeamControls(CustomControlsInserted(document->teamControls(), controls, indexes));
}

void CustomEditorTeamViewController::removeControls(const QList<qsizetype>& indexes)
{
    if (const auto document = this->document())
        document->setTeamControls(CustomControlsRemoved(document->teamControls(), indexes));
}

CustomEditorGameViewController::CustomEditorGameViewController()
{
    // These panels exist just long enough to be described as templates and are destroyed when the
    // constructor ends. The order of the list is the order in the add menu.
    GamePossessionViewController possession;
    possession.setTitle(localized("TS_POSSESSION", "Possession"));
    GameClockViewController clock;
    clock.setTitle(localized("TS_CLOCK", "Clock"));
    ButtonViewController horn;
    horn.setTitle(localized("TS_HORN", "Horn"));
    setItemCollection({numberTemplate(localized("TS_SINGLE", "Single"), {1}, 0), templateFrom(&possession),
                       templateFrom(&clock), templateFrom(&horn)});
}

std::optional<CustomControlDescriptionList> CustomEditorGameViewController::controls() const
{
    const auto document = this->document();
    // The same rule as in the team editor, but for the document's game controls, which this class
    // reads and writes in the methods below.
    return document ? std::optional<CustomControlDescriptionList>(document->gameControls()) : std::nullopt;
}

void CustomEditorGameViewController::insertControls(const CustomControlDescriptionList& controls,
                                                    const QList<qsizetype>& indexes)
{
    if (const auto document = this->document())
        document->setGameControls(CustomControlsInserted(document->gameControls(), controls, indexes));
}

void CustomEditorGameViewController::removeControls(const QList<qsizetype>& indexes)
{
    if (const auto document = this->document())
        document->setGameControls(CustomControlsRemoved(document->gameControls(), indexes));
}

#include "moc_CollectionViewController.cpp"
