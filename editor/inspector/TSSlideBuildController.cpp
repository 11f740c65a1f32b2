/*
 * Edits the order and timing in which a slide's elements come and go. The list is stored in the
 * slide; the table, the row controls and the two choosers are views on it. Changes run through
 * makeSureBuildArrayContainsProperTransitions, which drops and collects entries, and
 * recalculateClickCountWithReOrderUpdate, which sorts them, numbers the click groups and links
 * neighbours. After that the table is rebuilt, since the model keeps no copy. Element selection
 * and row selection follow each other, and updateTableSelection defers its rebuild to the event
 * loop so that a row's control can finish its signal first.
 */
#include "TSSlideBuildController.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "TSDisplayElement.h"
#include "TSDisplaySlide.h"
#include "TSElementArrayController.h"
#include "TSKeyEvent.h"
#include "TSLocalizedString.h"
#include "TSRowViews.h"
#include "TSTableView.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUndoManager.h"
#include "TSNumberTransformers.h"

namespace {

using TSLocalized::L;

// The sort is stable: entries that compare equal keep their list positions, so a newly appended
// entry stays behind an equal one that was already there.
void sortBuilds(TSSlideBuildController::BuildList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return CompareTransitionBuildOrder(*a, *b) < 0; });
}

// An action that starts a click group, shown by the row's pop-up.
struct ActionItem {
    int action;
    const char* key;
    const char* english;
};
// The numbers are the values slideBuildAction holds. Action 0 has no item here; makeRowView shows
// it as 2.
constexpr ActionItem actionItems[] = {
    {1, "TS_BUILD_ON_CLICK", "On Click"},
    {2, "TS_BUILD_WITH_PREVIOUS", "With Previous"},
    {3, "TS_BUILD_AFTER_PREVIOUS", "After Previous"},
};

// A lookup that yields nothing, or hands back the key itself, counts as untranslated and gives the
// English title.
QString text(const char* key, const char* english)
{
    const QString value = TSLocalizedString(QString::fromLatin1(key), QString(), QString());
    return value.isEmpty() || value == QLatin1String(key) ? QString::fromUtf8(english) : value;
}

} // namespace

namespace TSSlideBuildInternal {

// The build table's rows: one per entry; drags carry the local reorder type.
class BuildTableModel : public QAbstractTableModel {
public:
    // Rows are read from the controller at each call, so a change of the list must be followed by
    // reload or the view keeps a stale row count.
    explicit BuildTableModel(TSSlideBuildController* controller) : QAbstractTableModel(controller), m_controller(controller) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_controller->numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // For a row outside the list value() gives a null entry, which ends in empty data and not
        // in a read past the end.
        const auto entry = m_controller->buildList().value(index.row());
        if (!entry)
            return {};
        // The row view shows the name; the tool tip carries it too.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
            TSDisplayElement* element = entry->parentElement();
            return element ? element->displayName() : QString();
        }
        if (role == Qt::SizeHintRole)
            return QSize(200, TSSlideBuildController::heightOfRow());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The invalid index is the space between and below the rows. It must accept drops too, or
        // entries could be dropped on rows but not between them.
        Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
        if (index.isValid())
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        return flags;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {TSSlideBuildController::localReorderDragType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        TSIndexSet rows;
        for (const QModelIndex& index : indexes)
            rows.addIndex(index.row());
        // The dragged rows are handed to the controller; the mime data holds just the type as a
        // marker, with no row numbers in it.
        m_controller->draggingSessionWillBegin(rows);
        auto* data = new QMimeData;
        data->setData(TSSlideBuildController::localReorderDragType, QByteArray());
        return data;
    }
    // The type alone is not enough: the controller must still remember dragged rows, and
    // acceptDrop clears them.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const override
    {
        return data && data->hasFormat(TSSlideBuildController::localReorderDragType)
            && m_controller->validateDrop(!m_controller->draggedRowIndexes().isEmpty()) == Qt::MoveAction;
    }
    // A valid parent means a drop on that row, otherwise row is the gap. With 4 rows, the gap
    // between the second and third gives row 2, and the space below the last gives -1, which
    // becomes 4 and appends.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) override
    {
        if (!canDropMimeData(data, action, row, 0, parent))
            return false;
        if (parent.isValid())
            return m_controller->acceptDrop(parent.row(), TSSlideBuildController::DropOn);
        return m_controller->acceptDrop(row < 0 ? rowCount(QModelIndex()) : row, TSSlideBuildController::DropAbove);
    }
    // A reset makes the view drop its row widgets and its selection, so callers that want to keep
    // the selection read it before and set it again afterwards.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TSSlideBuildController* m_controller;
};

} // namespace TSSlideBuildInternal

using TSSlideBuildInternal::BuildTableModel;

TSSlideBuildController::TSSlideBuildController(TSElementArrayController* elementArrayController, QObject* parent)
    : QObject(parent), m_elementArrayController(elementArrayController)
{
    m_inChooser = TSTransitionController::mainTransitionController(this);
    m_outChooser = TSTransitionController::mainTransitionController(this);
    // A setting made in a chooser can give an element a transition or take it away, so the list is
    // brought in line before the rows are selected.
    auto settingsChanged = [this](const TSKeyValueChange&) {
        makeSureBuildArrayContainsProperTransitions();
        updateTableSelection();
    };
    m_inChooserObservation = m_inChooser->observe(QStringLiteral("bindingObjectSettings"), TSKeyValueObservingOption::New,
                                                  settingsChanged);
    m_outChooserObservation = m_outChooser->observe(QStringLiteral("bindingObjectSettings"), TSKeyValueObservingOption::New,
                                                    settingsChanged);
    // The view has to exist before the choosers are wired below, because buildView makes their two
    // pop-up buttons.
    buildView();
    if (m_elementArrayController)
        connect(m_elementArrayController, &TSElementArrayController::selectionIndexesChanged, this,
                [this] { elementSelectionDidChange(); });
    m_outChooser->setTransitionPopUpButton(m_outPopUpButton);
    m_inChooser->setTransitionPopUpButton(m_inPopUpButton);
    m_outChooser->setIgnoreExtendMotion(true);
    m_inChooser->setIgnoreExtendMotion(true);
    m_inChooser->setBindingAgent({});
    m_outChooser->setBindingAgent({});
}

// The callbacks capture this controller, so they are cut off before its members go. The view is
// deleted here as well, wherever it has been placed in the meantime.
TSSlideBuildController::~TSSlideBuildController()
{
    stopObservingSlide();
    m_inChooserObservation.invalidate();
    m_outChooserObservation.invalidate();
    if (m_elementArrayController)
        disconnect(m_elementArrayController, nullptr, this, nullptr);
    delete m_view.data();
}

void TSSlideBuildController::buildView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("slideBuildView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(4, 4, 4, 4);

    m_buildTable = new TSBuildInOutTableView(view);
    m_buildTable->setObjectName(QStringLiteral("buildTable"));
    m_model = new BuildTableModel(this);
    m_buildTable->setModel(m_model);
    m_buildTable->setDelegate(this);
    m_buildTable->horizontalHeader()->hide();
    m_buildTable->horizontalHeader()->setStretchLastSection(true);
    m_buildTable->verticalHeader()->hide();
    m_buildTable->verticalHeader()->setDefaultSectionSize(heightOfRow());
    m_buildTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_buildTable->setShowGrid(false);
    m_buildTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_buildTable->setDragDropMode(QAbstractItemView::DragDrop);
    m_buildTable->setDefaultDropAction(Qt::MoveAction);
    m_buildTable->setDropIndicatorShown(true);
    m_buildTable->setDragDropOverwriteMode(false);
    m_buildTable->setMinimumHeight(140);
    // Clicks are followed, not selection changes, so rows selected by selectRows do not write back
    // to the element selection. Code that selects a row and wants that effect calls
    // selectTableViewItem itself, as keyDown does.
    connect(m_buildTable, &QAbstractItemView::clicked, this, [this] { selectTableViewItem(); });
    layout->addWidget(m_buildTable, 1);

    m_tabView = new QTabWidget(view);
    m_tabView->setObjectName(QStringLiteral("buildInOutTabView"));
    auto page = [this](const QString& name, const QString& title, const QString& tip) {
        auto* widget = new QWidget;
        auto* pageLayout = new QHBoxLayout(widget);
        auto* button = new QPushButton(title, widget);
        button->setObjectName(name);
        button->setToolTip(tip);
        pageLayout->addWidget(button);
        pageLayout->addStretch(1);
        return std::pair{widget, button};
    };
    auto [inPage, inButton] = page(QStringLiteral("buildInPopUpButton"), text("TS_BUILD_IN", "Build In"),
                                   text("TS_BUILD_IN_TOOLTIP", "How the selected elements come onto the slide"));
    auto [outPage, outButton] = page(QStringLiteral("buildOutPopUpButton"), text("TS_BUILD_OUT", "Build Out"),
                                     text("TS_BUILD_OUT_TOOLTIP", "How the selected elements leave the slide"));
    m_inPopUpButton = inButton;
    m_outPopUpButton = outButton;
    // The order of the tabs matters: index 0 is taken as Build In and 1 as Build Out when tabs and
    // rows are matched.
    m_tabView->addTab(inPage, text("TS_BUILD_IN", "Build In"));
    m_tabView->addTab(outPage, text("TS_BUILD_OUT", "Build Out"));
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) { tabViewDidSelectTabViewItem(index); });
    layout->addWidget(m_tabView);
    m_view = view;
}

// ---------------------------------------------------------------- the slide

TSSlideBuildController::BuildList TSSlideBuildController::buildList() const
{
    // Without a slide the list is empty, so callers can loop over it unchecked. The result is a
    // new list that shares its entries with the slide: changing an entry takes effect at once,
    // changing the list needs setBuildList.
    const auto slide = editingSlide();
    return slide ? slide->elementBuildArray() : BuildList{};
}

void TSSlideBuildController::setBuildList(const BuildList& list)
{
    if (auto slide = editingSlide())
        slide->setElementBuildArray(list);
}

// Row numbers and the selected transition belong to the old slide and are dropped with it. Opening
// a slide fills the table but neither collects nor renumbers its entries.
void TSSlideBuildController::setEditingSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    stopObservingSlide();
    if (m_buildTable->selectionModel())
        m_buildTable->selectionModel()->clearSelection();
    m_editingSlide = slide;
    m_selectedTransition.reset();
    m_currentRowIndexes.clear();
    if (slide)
        observeSlide(slide);
    reloadTable();
}

// Adds to the tokens already held, so stopObservingSlide must run first, as setEditingSlide does,
// or each notification would be handled twice.
void TSSlideBuildController::observeSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    if (TSUndoManager* undo = slide->undoManager())
        for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
            m_notificationTokens.push_back(
                center.addObserverForName(name, undo, [this](const TSNotification&) { completeRecalculateAndSelect(); }));
    m_notificationTokens.push_back(center.addObserverForName(TSTextElement::TSElementClickCountDidChange, nullptr,
                                                             [this](const TSNotification&) {
                                                                 const auto slide = editingSlide();
                                                                 TSUndoManager* undo = slide ? slide->undoManager() : nullptr;
                                                                 // The renumbering follows from the text's own change
                                                                 // and should not become a separate undo step. The
                                                                 // two calls must stay paired, or registration would
                                                                 // remain off for this slide.
                                                                 if (undo)
                                                                     undo->disableUndoRegistration();
                                                                 recalculateClickCountWithReOrderUpdate(true);
                                                                 if (undo)
                                                                     undo->enableUndoRegistration();
                                                             }));
    m_notificationTokens.push_back(center.addObserverForName(QStringLiteral("TSElementPasted"), nullptr,
                                                             [this](const TSNotification&) { completeRecalculateAndSelect(); }));
    m_notificationTokens.push_back(center.addObserverForName(TSTextElement::underlineAction, nullptr, [this](const TSNotification&) {
        recalculateClickCountWithReOrderUpdate(false);
        updateTableSelection();
    }));
    // A change of the elements refreshes the rows and their selection but collects no transitions;
    // pasted elements get that through the notification above.
    m_displayElementsObservation = slide->observe(QStringLiteral("displayElements"), TSKeyValueObservingOption::New,
                                                  [this](const TSKeyValueChange&) { updateTableSelection(); });
}

void TSSlideBuildController::stopObservingSlide()
{
    m_notificationTokens.clear();
    m_displayElementsObservation.invalidate();
}

void TSSlideBuildController::completeRecalculateAndSelect()
{
    // The first call recounts only if it changed the list, so the recount is repeated here for the
    // case where it returned early.
    makeSureBuildArrayContainsProperTransitions();
    recalculateClickCountWithReOrderUpdate(false);
    updateTableSelection();
}

// ---------------------------------------------------------------- the list

void TSSlideBuildController::makeSureBuildArrayContainsProperTransitions()
{
    const auto slide = editingSlide();
    if (!slide)
        return;
    BuildList list = slide->elementBuildArray();
    const qsizetype before = list.size();
    // Type -1 marks a transition as none. Setting it is how delete_ removes an entry, and the same
    // test further down keeps the element's transition from being collected again.
    list.removeIf([](const auto& entry) { return !entry || entry->transitionType() == -1; });
    const bool removed = list.size() != before;

    // The opening run of in-transitions plays at group c.
    quint64 c = 0;
    bool inRunEmpty = true;
    for (const auto& entry : list) {
        if (!entry->transitionIn())
            break;
        c = entry->groupIndex();
        inRunEmpty = false;
    }
    const bool wasEmpty = list.isEmpty();
    // New out-transitions go behind the opening run and no earlier than the last group. If the run
    // ends at group 2 and the last entry has group 5, d is max(3, 5) = 5; for an empty list it is
    // max(1, 0) = 1.
    const quint64 d = std::max<quint64>(c + 1, wasEmpty ? 0 : list.last()->groupIndex());
    const bool lastIsIn = !wasEmpty && list.last()->transitionIn();

    BuildList collected;
    const auto& elements = slide->displayElements();
    // The elements are walked from last to first, so of several new entries that compare equal,
    // the one from the later element comes first.
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        const auto& element = elements[i];
        if (auto in = element->transitionInObject(); in && in->transitionType() != -1 && !list.contains(in)) {
            qint32 action = in->slideBuildAction();
            // Action 0 suits an entry that opens the list. With a run already there the new one
            // joins it as With Previous.
            if (action == 0 && !inRunEmpty)
                action = 2;
            in->updateGroupIndex(c, in->orderIndex() + 1, action);
            collected.append(in);
        }
        if (auto out = element->transitionOutObject(); out && out->transitionType() != -1 && !list.contains(out)) {
            // A new out-transition waits for a click when the list was empty or ended with an
            // in-transition. Behind another out-transition it joins as With Previous if its action
            // was 0, and otherwise still gets 1.
            qint32 action = 1;
            if (!lastIsIn && !wasEmpty)
                action = out->slideBuildAction() == 0 ? 2 : 1;
            out->updateGroupIndex(d, out->orderIndex() + 1, action);
            collected.append(out);
        }
    }
    if (!collected.isEmpty()) {
        list.append(collected);
        sortBuilds(list);
    } else if (!removed) {
        // Nothing was added or dropped: returning here leaves the slide unwritten, which matters
        // because each chooser setting leads to this method.
        return;
    }
    setBuildList(list);
    recalculateClickCountWithReOrderUpdate(false);
}

// Sorts the list and numbers it in one pass: On Click opens a new group at order 0, other entries
// join the current group at the next order. Actions 0, 1, 2, 1 on in-transitions without text
// reveal give groups 0, 1, 1, 2 and orders 0, 0, 1, 0, and n ends at 3.
void TSSlideBuildController::recalculateClickCountWithReOrderUpdate(bool reorder)
{
    const auto slide = editingSlide();
    if (!slide)
        return;
    BuildList list = slide->elementBuildArray();
    sortBuilds(list);
    if (!list.isEmpty()) {
        // The first entry has nothing before it to play with, so With Previous is reset to 0
        // there, while On Click and After Previous may stand.
        const auto& first = list.first();
        if (first->slideBuildAction() != 1 && first->slideBuildAction() != 3)
            first->updateGroupIndex(first->groupIndex(), first->orderIndex(), 0);
    }
    quint64 g = 0;
    qint64 n = 1;
    quint64 x = 0;
    quint64 o = 0;
    std::shared_ptr<TSTransition> previous;
    for (const auto& entry : list) {
        quint64 group = g;
        qint32 action = entry->slideBuildAction();
        if (action == 1) {
            ++n;
            // x holds the clicks that revealing texts in the current group use up, and the next
            // group is numbered behind them. After group 0 with a text of 3 clicks, the next On
            // Click entry gets 3 + 0 + 1 = 4, where it would otherwise get 1.
            group = x + g + 1;
            x = 0;
            o = 0;
        } else if (action == 0 && !entry->transitionIn()) {
            action = 2;
        }
        // With reorder set, just the group and order that differ are written and the action stays
        // as stored. Without it all three go in together, including the 2 that replaces action 0
        // on an out-transition.
        if (reorder) {
            if (entry->groupIndex() != group)
                entry->setGroupIndex(group);
            if (entry->orderIndex() != o)
                entry->setOrderIndex(o);
        } else {
            entry->updateGroupIndex(group, o, action);
        }
        g = group;
        // Cleared first and filled in on the next pass, so the last entry ends the chain with null
        // and no link to a former neighbour survives.
        entry->setNextObject(nullptr);
        if (previous)
            previous->setNextObject(entry);
        entry->setPreviousObject(previous);
        previous = entry;
        if (entry->transitionIn())
            if (auto* text = dynamic_cast<TSTextElement*>(entry->parentElement()); text && text->revealType() != 0)
                x += text->maxClickCount();
        ++o;
    }
    slide->setElementBuildArray(list);
    // n is 1 plus the number of On Click entries; it is added to the clicks the slide reports
    // itself.
    slide->setMaxClickCount(qint64(slide->numberOfClicksForSlide()) + n);
}

// ---------------------------------------------------------------- selection

void TSSlideBuildController::elementSelectionDidChange()
{
    // Gathers the transitions of the selected elements for the two choosers. The lists are passed
    // on even when empty, so a chooser lets go of the previous selection.
    BuildList ins, outs;
    if (m_elementArrayController)
        if (const auto slide = m_elementArrayController->content()) {
            const auto& elements = slide->displayElements();
            for (qsizetype index : m_elementArrayController->selectionIndexes()) {
                // The selection may briefly name elements that are gone. Indexes come in ascending
                // order, so the first one past the end finishes the loop.
                if (index >= elements.size())
                    break;
                const auto& element = elements[index];
                if (std::dynamic_pointer_cast<TSTextCrawlerElement>(element))
                    continue;
                if (auto in = element->transitionInObject())
                    ins.append(in);
                if (auto out = element->transitionOutObject())
                    outs.append(out);
            }
        }
    m_inChooser->setBindingAgent(ins);
    m_outChooser->setBindingAgent(outs);
    updateTableSelection();
}

TSIndexSet TSSlideBuildController::selectedTableRows() const
{
    TSIndexSet rows;
    if (m_buildTable->selectionModel())
        for (const QModelIndex& index : m_buildTable->selectionModel()->selectedRows())
            rows.addIndex(index.row());
    return rows;
}

// Replaces the selection and skips rows past the end of the table; an empty set clears it.
void TSSlideBuildController::selectRows(const TSIndexSet& rows)
{
    QItemSelectionModel* selection = m_buildTable->selectionModel();
    if (!selection)
        return;
    QItemSelection items;
    for (qsizetype row : rows)
        if (row < m_model->rowCount(QModelIndex()))
            items.select(m_model->index(int(row), 0), m_model->index(int(row), 0));
    selection->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A single row also becomes the current one, the starting point for the view's own keyboard
    // handling. NoUpdate leaves the selection just made as it is.
    if (rows.count() == 1 && rows.firstIndex() < m_model->rowCount(QModelIndex()))
        selection->setCurrentIndex(m_model->index(int(rows.firstIndex()), 0), QItemSelectionModel::NoUpdate);
}

void TSSlideBuildController::updateTableSelection()
{
    TSIndexSet rows;
    // While the user works in the table its own rows are kept. Otherwise the rows follow the
    // selected elements: one whose in- and out-transitions are rows 0 and 3 selects both, and then
    // no single transition counts as selected.
    if (m_buildTable->hasFocus()) {
        rows = selectedTableRows();
    } else if (m_elementArrayController) {
        QList<const TSDisplayElement*> selected;
        if (const auto slide = m_elementArrayController->content()) {
            const auto& elements = slide->displayElements();
            for (qsizetype index : m_elementArrayController->selectionIndexes())
                if (index < elements.size())
                    selected.append(elements[index].get());
        }
        const BuildList list = buildList();
        for (qsizetype row = 0; row < list.size(); ++row)
            if (selected.contains(list[row]->parentElement()))
                rows.addIndex(row);
    }
    // The rebuild replaces the row widgets, and this may be running inside a signal from one of
    // them, so it waits for the event loop. The rows were read beforehand because the reset clears
    // them; the list may change meanwhile, hence the range checks.
    QTimer::singleShot(0, this, [this, rows] {
        reloadTable();
        selectRows(rows);
        m_currentRowIndexes = selectedTableRows();
        const BuildList list = buildList();
        if (m_currentRowIndexes.count() == 1 && m_currentRowIndexes.firstIndex() < list.size())
            setSelectedSlideElementTransitionObject(list[m_currentRowIndexes.firstIndex()]);
        else
            setSelectedSlideElementTransitionObject(nullptr);
    });
}

void TSSlideBuildController::setSelectedSlideElementTransitionObject(const std::shared_ptr<TSTransition>& transition)
{
    m_selectedTransition = transition;
    m_isTransitionInSelection = transition && transition->transitionIn();
}

// Carries a click or key move from the table to the rest: it selects the entry's element, turns to
// the matching tab and records the transition. With no row or several rows selected, the element
// selection and the tab stay as they are.
void TSSlideBuildController::selectTableViewItem()
{
    const TSIndexSet rows = selectedTableRows();
    if (rows.count() != 1) {
        setSelectedSlideElementTransitionObject(nullptr);
        return;
    }
    const qsizetype row = rows.firstIndex();
    m_isNotFirstSelection = row > 0;
    const BuildList list = buildList();
    if (row >= list.size())
        return;
    const auto entry = list[row];
    if (m_elementArrayController)
        if (const auto slide = m_elementArrayController->content()) {
            const auto& elements = slide->displayElements();
            for (qsizetype i = 0; i < elements.size(); ++i)
                if (elements[i].get() == entry->parentElement()) {
                    m_elementArrayController->setSelectionIndexes(TSIndexSet(i));
                    break;
                }
        }
    {
        // Turning the tab would otherwise call tabViewDidSelectTabViewItem, which could move the
        // selection to a different entry. The block ends with these braces.
        const QSignalBlocker blocker(m_tabView);
        m_tabView->setCurrentIndex(entry->transitionIn() ? 0 : 1);
    }
    setSelectedSlideElementTransitionObject(entry);
}

// Goes from the tab to the row: it takes the last transition bound to that tab's chooser and
// selects its row. A selection of several rows is left alone, so turning the tab does not collapse
// it.
void TSSlideBuildController::tabViewDidSelectTabViewItem(int index)
{
    const TSIndexSet rows = selectedTableRows();
    if (rows.count() > 1)
        return;
    const auto bound = (index == 0 ? m_inChooser : m_outChooser)->bindingObject();
    if (bound.isEmpty())
        return;
    const auto last = bound.last();
    const BuildList list = buildList();
    const qsizetype row = list.indexOf(last);
    // A bound transition can be absent from the list, for instance with type -1, and then there is
    // no row to show.
    if (row < 0 || last == selectedSlideElementTransitionObject())
        return;
    setSelectedSlideElementTransitionObject(last);
    if (!rows.contains(row))
        selectRows(TSIndexSet(row));
}

// ---------------------------------------------------------------- the table

void TSSlideBuildController::reloadTable()
{
    // The reset comes first because it discards the old row widgets; each row then gets a new one,
    // which the view owns. The selection is lost here and is up to the caller.
    m_model->reload();
    const BuildList list = buildList();
    for (int row = 0; row < list.size(); ++row)
        m_buildTable->setIndexWidget(m_model->index(row, 0), makeRowView(row, list[row]));
}

QWidget* TSSlideBuildController::makeRowView(int row, const std::shared_ptr<TSTransition>& entry)
{
    auto* rowView = new TSBuildInOutTableRowView;
    rowView->setObjectName(QStringLiteral("buildRow%1").arg(row));
    rowView->setTransition(entry);
    // The row widget covers the table's viewport, so clicks and drags on it would not reach the
    // table. The filter passes them on, and the labels let the mouse through to the row for the
    // same reason.
    rowView->installEventFilter(this);
    // The element and its transition above, the build's controls below.
    auto* rows = new QVBoxLayout(rowView);
    rows->setContentsMargins(26, 2, 14, 2);
    rows->setSpacing(0);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    TSDisplayElement* element = entry->parentElement();
    auto* name = new QLabel(rowView);
    name->setObjectName(QStringLiteral("elementName"));
    name->setText(element ? element->displayName() : QString());
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* kind = new QLabel(rowView);
    kind->setObjectName(QStringLiteral("transitionName"));
    kind->setText((entry->transitionIn() ? QStringLiteral("▶ ") : QStringLiteral("◀ ")) + entry->transitionName());
    kind->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* names = new QHBoxLayout;
    names->addWidget(name, 1);
    names->addWidget(kind);
    rows->addLayout(names);
    rows->addLayout(layout);

    // The callbacks hold the entry weakly: a row still waiting to be replaced neither keeps a
    // deleted transition alive nor writes to it.
    std::weak_ptr<TSTransition> weak = entry;
    auto* action = new QComboBox(rowView);
    action->setObjectName(QStringLiteral("buildAction"));
    for (const ActionItem& item : actionItems)
        action->addItem(text(item.key, item.english), item.action);
    // Action 0 is shown as With Previous without being stored as such. A value that has no item
    // falls back to the first one, since findData gives -1.
    const int current = entry->slideBuildAction() == 0 ? 2 : entry->slideBuildAction();
    action->setCurrentIndex(std::max(0, action->findData(current)));
    // Ignoring the size hints lets the stretch factors alone share out the row, action 2, delay 1
    // and reveal 2, however long the translated titles are.
    action->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(action, 2);

    auto* delay = new QDoubleSpinBox(rowView);
    delay->setObjectName(QStringLiteral("buildDelay"));
    delay->setRange(0, 3600);
    delay->setDecimals(1);
    delay->setSuffix(QStringLiteral(" s"));
    delay->setValue(entry->slideBuildDelay());
    // Only an entry that waits has a delay to set.
    delay->setEnabled(!TSBuildDoesNotEqualTSAfterBuildAction().transformedValue(entry->slideBuildAction()).toBool());
    delay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(delay, 1);

    // This signal comes from the user's choice and not from setCurrentIndex, so filling the row
    // does not trigger a recount.
    connect(action, &QComboBox::activated, this, [this, weak, action](int index) {
        if (auto entry = weak.lock()) {
            entry->setSlideBuildAction(action->itemData(index).toInt());
            updateTransitions();
        }
    });
    connect(delay, &QDoubleSpinBox::editingFinished, this, [this, weak, delay] {
        // The signal also comes when the field merely loses focus. Comparing first spares the
        // slide a write and the table a rebuild if the value is the same.
        if (auto entry = weak.lock(); entry && entry->slideBuildDelay() != delay->value()) {
            entry->setSlideBuildDelay(delay->value());
            updateTransitions();
        }
    });

    // A text shown by this entry can reveal its lines or words click by click.
    if (auto* textElement = dynamic_cast<TSTextElement*>(element); textElement && entry->transitionIn()) {
        auto* reveal = new QComboBox(rowView);
        reveal->setObjectName(QStringLiteral("textReveal"));
        reveal->addItem(text("TS_REVEAL_NONE", "All at Once"), 0);
        reveal->addItem(text("TS_REVEAL_BULLETS", "By Line"), 1);
        reveal->addItem(text("TS_REVEAL_UNDERLINES", "By Underline"), 2);
        reveal->setCurrentIndex(std::max(0, reveal->findData(int(textElement->revealType()))));
        // Held weakly like the entry, because the element can be deleted while the row is still on
        // screen.
        std::weak_ptr<TSDisplayElement> weakElement = textElement->weak_from_this();
        connect(reveal, &QComboBox::activated, this, [this, weakElement, reveal](int index) {
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(weakElement.lock())) {
                text->setRevealType(reveal->itemData(index).toInt());
                updateTextReveal();
            }
        });
        reveal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(reveal, 2);
    }
    return rowView;
}

// Sends mouse events from a row widget on to the table's viewport, with the position converted to
// its coordinates, so that the table selects and starts drags as if the row were not there.
// Returning true keeps the row from handling the event a second time.
bool TSSlideBuildController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* row = qobject_cast<QWidget*>(watched);
        // Mapping the position makes sense only for a widget inside the viewport; others keep
        // their normal handling.
        if (!row || !m_buildTable->viewport()->isAncestorOf(row))
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF point = row->mapTo(m_buildTable->viewport(), mouse->position());
        QMouseEvent forwarded(mouse->type(), point, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
        QCoreApplication::sendEvent(m_buildTable->viewport(), &forwarded);
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void TSSlideBuildController::updateTransitions()
{
    recalculateClickCountWithReOrderUpdate(false);
    updateTableSelection();
}

// The reveal setting decides how many clicks a text uses, which shifts the numbers of the groups
// behind it, so a recount is needed here too.
void TSSlideBuildController::updateTextReveal()
{
    recalculateClickCountWithReOrderUpdate(false);
    updateTableSelection();
}

// ---------------------------------------------------------------- delete and keys

void TSSlideBuildController::delete_()
{
    const auto slide = editingSlide();
    const TSIndexSet rows = selectedTableRows();
    const BuildList list = buildList();
    // A row past the end means the selection no longer fits the list; nothing is deleted then, not
    // even the rows that would fit.
    if (!slide || rows.isEmpty() || rows.lastIndex() >= list.size())
        return;
    BuildList entries;
    // The entries are collected before anything changes, because row numbers lose their meaning
    // once the first one leaves the list.
    for (qsizetype row : rows)
        entries.append(list[row]);
    m_buildTable->selectionModel()->clearSelection();
    TSUndoManager* undo = slide->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Entries are only marked here; the next call takes them out of the list and renumbers the
    // rest. The undo group makes it one step for the user.
    for (const auto& entry : entries)
        entry->setTransitionType(-1);
    makeSureBuildArrayContainsProperTransitions();
    if (undo)
        undo->endUndoGrouping();
    setSelectedSlideElementTransitionObject(nullptr);
    reloadTable();
}

// Codes 51 and 117 delete, 125 moves down and 126 up. A move always ends with one selected row.
void TSSlideBuildController::keyDown(int keyCode)
{
    const int count = numberOfRowsInTableView();
    switch (keyCode) {
    case 51:
    case 117:
        delete_();
        return;
    case 125:
    case 126: {
        if (count == 0)
            return;
        const TSIndexSet rows = selectedTableRows();
        // A move starts from the edge of the selection it heads for. With rows 1 and 3 of 5
        // selected, down gives 4 and up gives 0; with none selected both give 0, and at either end
        // the row stays put.
        qsizetype row = rows.isEmpty() ? -1 : (keyCode == 125 ? rows.lastIndex() : rows.firstIndex());
        if (keyCode == 125)
            row = std::min<qsizetype>(row + 1, count - 1);
        else
            row = std::max<qsizetype>(row - 1, 0);
        selectRows(TSIndexSet(row));
        selectTableViewItem();
        return;
    }
    default: return;
    }
}

// The two delete keys are set here explicitly, whatever TSKeyCodeForQtKey returns for them, since
// keyDown depends on these codes.
void TSSlideBuildController::listKeyDown(QKeyEvent* event)
{
    int keyCode = TSKeyCodeForQtKey(event->key());
    if (event->key() == Qt::Key_Backspace)
        keyCode = 51;
    else if (event->key() == Qt::Key_Delete)
        keyCode = 117;
    keyDown(keyCode);
}

// ---------------------------------------------------------------- drag and drop

int TSSlideBuildController::validateDrop(bool fromBuildTable) const
{
    return fromBuildTable ? Qt::MoveAction : Qt::IgnoreAction;
}

// Takes the remembered rows and clears them, so one drag can be dropped once. True means the drop
// was taken on; performDragReorder runs later and can still leave the list as it is.
bool TSSlideBuildController::acceptDrop(int row, DropOperation operation)
{
    const TSIndexSet rows = m_draggedRowIndexes;
    m_draggedRowIndexes.clear();
    if (rows.isEmpty())
        return false;
    // The table is rebuilt once the model has settled.
    QTimer::singleShot(0, this, [this, rows, row, operation] { performDragReorder(rows, row, operation); });
    return true;
}

// Moves the rows to a gap (DropAbove) or into the group of a row (DropOn). The recount at the end
// sorts the list again, so position alone would not hold: the moved entries need groups and orders
// that fit their new place.
void TSSlideBuildController::performDragReorder(const TSIndexSet& rows, int destinationRow, DropOperation operation)
{
    const auto slide = editingSlide();
    BuildList list = buildList();
    if (!slide || rows.isEmpty() || rows.lastIndex() >= list.size())
        return;
    BuildList moved;
    for (qsizetype row : rows)
        moved.append(list[row]);
    // k counts the dragged rows above the destination, which vanish from the list before the
    // insertion. Dragging rows 1 and 3 of A B C D E to gap 4 gives k = 2 and position 2 in A C E,
    // so the result is A C B D E.
    qsizetype k = 0;
    for (qsizetype row : rows)
        if (row < destinationRow)
            ++k;
    std::shared_ptr<TSTransition> target;
    // Both refusals, a missing target and a drop on one of the dragged rows, come before the undo
    // group is opened, so they leave no group behind.
    if (operation == DropOn) {
        target = list.value(destinationRow);
        if (!target || moved.contains(target))
            return;
    }

    TSUndoManager* undo = slide->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    BuildList rest = list;
    rest.removeIf([&](const auto& entry) { return moved.contains(entry); });
    if (operation == DropAbove) {
        const qsizetype position = std::clamp<qsizetype>(destinationRow - k, 0, rest.size());
        BuildList ordered = rest;
        for (qsizetype i = 0; i < moved.size(); ++i)
            ordered.insert(position + i, moved[i]);
        const auto previous = position > 0 ? ordered[position - 1] : nullptr;
        const qsizetype after = position + moved.size();
        const auto next = after < ordered.size() ? ordered[after] : nullptr;
        quint64 group = 0;
        quint64 base = 0;
        qint32 firstAction = 0;
        // The moved entries continue the group of the entry above. The first gets On Click if it
        // lands at the end of a click group, and With Previous if it lands inside one. At the top
        // of the list, group, order and action all start at 0.
        if (previous) {
            group = previous->groupIndex();
            base = previous->orderIndex() + 1;
            firstAction = (!next || next->slideBuildAction() == 1) ? 1 : 2;
        }
        for (qsizetype i = 0; i < moved.size(); ++i) {
            const auto& entry = moved[i];
            // An entry that already starts on a click keeps that; the recount then opens a new
            // group at it.
            if (entry->slideBuildAction() != 1)
                entry->setSlideBuildAction(i == 0 ? firstAction : 2);
            entry->setGroupIndex(group);
            entry->setOrderIndex(base + quint64(i));
        }
        // The rest of the interrupted group is numbered on behind the moved entries, up to the
        // next On Click. If the entry above has order 1 and two are moved, they get 2 and 3 and
        // the followers go on from 4.
        quint64 order = base + quint64(moved.size());
        for (qsizetype i = after; i < ordered.size(); ++i) {
            const auto& entry = ordered[i];
            if (entry->slideBuildAction() == 1)
                break;
            entry->setSlideBuildAction(2);
            entry->setOrderIndex(order++);
        }
        list = ordered;
    } else {
        // Dropping on a row makes the entries play with it, whatever action they had. One entry
        // dropped on a target with group 2 and order 1 gets group 2 and order 2.
        for (qsizetype i = 0; i < moved.size(); ++i) {
            const auto& entry = moved[i];
            entry->setSlideBuildAction(2);
            entry->setGroupIndex(target->groupIndex());
            entry->setOrderIndex(target->orderIndex() + 1 + quint64(i));
        }
        const qsizetype position = rest.indexOf(target) + 1;
        for (qsizetype i = 0; i < moved.size(); ++i)
            rest.insert(position + i, moved[i]);
        list = rest;
    }
    setBuildList(list);
    // Still inside the undo group, so the move and its renumbering are undone together. Passing
    // true leaves the actions set above unchanged, apart from that of the first entry.
    recalculateClickCountWithReOrderUpdate(true);
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(L(QStringLiteral("TS_SLIDE_BUILD_ORDER")));
    }
    reloadTable();
    TSIndexSet newRows;
    const BuildList now = buildList();
    // The sort may have moved the entries once more, so their rows are looked up again by
    // identity.
    for (const auto& entry : moved)
        if (const qsizetype row = now.indexOf(entry); row >= 0)
            newRows.addIndex(row);
    selectRows(newRows);
    m_currentRowIndexes = newRows;
}

#include "moc_TSSlideBuildController.cpp"
