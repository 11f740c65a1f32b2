/*
 * Runs the editor for a list of advertisement folders: one table with a row per entry, and a
 * second one with the files of the selected entry's folder. The entries belong to the data source;
 * the controller observes them and asks the source to save when one changes. A row's widgets write
 * straight into their entry, and changes to the entry come back to the row through its own
 * observations. Insertions and removals pass through one pair of methods that register each other
 * as undo. Widgets are built on the first call of view().
 */
#include "AdvertisementViewController.h"

#include "TSElidedLabel.h"

#include <QAbstractItemView>

#include "AddPopOverViewController.h"
#include "AdvertisementWindowController.h"
#include "PerformanceAlertController.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSLocalizedString.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QStandardItemModel>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString firstTimeAdVisitKey = QStringLiteral("FirstTimeAdVisit");

// A change to one of these properties makes the controller save the entries. The list includes
// zoneUUID, which the row cell does not observe because its zone menu is filled by the controller.
const QStringList& observedKeyPaths()
{
    static const QStringList paths = {QStringLiteral("directoryPath"), QStringLiteral("zoneUUID"),
                                      QStringLiteral("itemDuration"),  QStringLiteral("timeScale"),
                                      QStringLiteral("startIndex"),    QStringLiteral("enableStartIndex")};
    return paths;
}

QString localized(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

// Both lists share this form: a single column without headers or in-place editing, where each row
// shows a widget set by the controller.
QTableWidget* makeList(const QString& name)
{
    auto* table = new QTableWidget;
    table->setObjectName(name);
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

} // namespace

// The editor's view: Undo and Redo inside it (the entry list among others)
// go to the editor's manager.
namespace {
// The controller is held through a QPointer, so a request for the undo manager after the
// controller is gone gives null instead of reaching a dead object.
class AdvertisementEditorView : public QWidget, public TSUndoResponder {
public:
    explicit AdvertisementEditorView(const AdvertisementViewController* controller) : m_controller(controller) {}
    TSUndoManager* responderUndoManager() const override { return m_controller ? m_controller->undoManager() : nullptr; }

private:
    QPointer<const AdvertisementViewController> m_controller;
};
} // namespace

// ---------------------------------------------------------------- row cell

TSAdTableCellView::TSAdTableCellView(QWidget* parent) : QWidget(parent)
{
    // The folder's path: its end (the folder's own name) shown, an ellipsis
    // where its start is cut, the whole path in its tip.
    auto* folder = new TSElidedLabel(QStringLiteral("/Advertisements/Sponsors"));
    folder->setElideMode(Qt::ElideLeft);
    m_folderLabel = folder;
    m_folderLabel->setObjectName(QStringLiteral("folderLabel"));
    m_folderLabel->setTextFormat(Qt::PlainText);
    m_zonePopUpButton = new QComboBox;
    m_zonePopUpButton->setObjectName(QStringLiteral("zonePopUpButton"));
    // As wide as "Select a Zone" and a zone's name, whatever its items say
    // (the list opens as wide as they need): the folder's path keeps its room.
    m_zonePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_zonePopUpButton->setMinimumContentsLength(16);
    m_zoneNote = new QLabel(localized("TS_AD_NO_ZONE", "Not shown until a zone is chosen"));
    m_zoneNote->setObjectName(QStringLiteral("adZoneNote"));
    // White on a dark red of its own: legible (above 4.5:1) on the list's
    // ground and on a selected row's blue alike.
    m_zoneNote->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #b3261e; border-radius: 3px; "
                                             "padding: 1px 6px; }"));
    // A line of its own; where the list is narrower still, its tool tip
    // holds it whole.
    m_zoneNote->setToolTip(m_zoneNote->text());
    // Its room is kept, so that nothing moves when it goes.
    QSizePolicy keep = m_zoneNote->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_zoneNote->setSizePolicy(keep);
    m_changeSourceButton = new QPushButton;
    m_durationTextField = new QLabel;
    m_durationField = new QDoubleSpinBox;
    m_durationField->setRange(0, 1.0e6);
    m_durationField->setDecimals(1);
    m_timeScalePopUp = new QComboBox;
    m_timeScalePopUp->addItems({localized("TS_SECONDS", "Seconds"), localized("TS_MINUTES", "Minutes"),
                                localized("TS_HOURS", "Hours")});
    m_startIndexField = new QSpinBox;
    // The spin box works with int while the entry keeps a 64-bit index, so showValues() clamps the
    // value to this same range.
    m_startIndexField->setRange(0, std::numeric_limits<int>::max());
    m_enableStartIndexSwitch = new QCheckBox(localized("TS_START_INDEX", "Start at"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(m_folderLabel, 0, 0, 1, 3);
    grid->addWidget(m_zonePopUpButton, 0, 3);
    grid->addWidget(m_changeSourceButton, 0, 4);
    auto* durations = new QHBoxLayout;
    durations->addWidget(m_durationTextField);
    durations->addWidget(m_durationField);
    durations->addWidget(m_timeScalePopUp);
    durations->addSpacing(12);
    durations->addWidget(m_enableStartIndexSwitch);
    durations->addWidget(m_startIndexField);
    durations->addStretch(1);
    grid->addLayout(durations, 1, 0, 1, 5);
    grid->addWidget(m_zoneNote, 2, 0, 1, 5, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);

    // The cell does not change the folder itself; it passes its entry on, and the controller opens
    // the chooser.
    connect(m_changeSourceButton, &QPushButton::clicked, this, [this] {
        if (m_objectValue)
            emit changeSourceRequested(m_objectValue);
    });
    // valueChanged also fires when showValues() sets the field, hence the m_updating check.
    // Without it, merely showing a stored 2.34 would write the rounded 2.3 back into the entry and
    // trigger a save.
    connect(m_durationField, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_objectValue && !m_updating)
            m_objectValue->setItemDuration(float(value));
    });
    // The item's position is what gets stored: 0 for seconds, 1 for minutes and 2 for hours. The
    // order of the items must therefore not change.
    connect(m_timeScalePopUp, &QComboBox::activated, this, [this](int index) {
        if (m_objectValue && !m_updating)
            m_objectValue->setTimeScale(index);
    });
    connect(m_startIndexField, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_objectValue && !m_updating)
            m_objectValue->setStartIndex(value);
    });
    connect(m_enableStartIndexSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_objectValue && !m_updating)
            m_objectValue->setEnableStartIndex(on);
    });
}

void TSAdTableCellView::setObjectValue(const std::shared_ptr<TSSportsAdvertisement>& entry)
{
    // The observations of the previous entry go first, otherwise its changes would keep refreshing
    // a cell that now shows another one. A null entry only detaches the cell.
    m_observations.clear();
    m_objectValue = entry;
    if (!entry)
        return;
    // The callbacks hold the cell weakly, so one that runs after the cell is deleted does nothing.
    QPointer<TSAdTableCellView> self(this);
    for (const char* key : {"directoryPath", "itemDuration", "timeScale", "startIndex", "enableStartIndex"})
        m_observations.push_back(entry->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                [self](const TSKeyValueChange&) {
                                                    if (self)
                                                        self->showValues();
                                                }));
    showValues();
}

// Copies the entry into the widgets. The user's own edits come back through here as well: 2.3 is
// stored as a float, returns as roughly 2.29999995 and is rounded by the spin box to 2.3 again, so
// the round trip settles without another change.
void TSAdTableCellView::showValues()
{
    // The local copy keeps the entry alive for the length of the call.
    const std::shared_ptr<TSSportsAdvertisement> entry = m_objectValue;
    if (!entry || m_updating)
        return;
    // Blocks the widget handlers from writing back and also stops a nested call, so the flag has
    // to be cleared on the way out.
    m_updating = true;
    static_cast<TSElidedLabel*>(m_folderLabel)->setFullText(entry->directoryPath().value_or(QString()));
    m_durationField->setValue(double(entry->itemDuration()));
    const qint64 scale = entry->timeScale();
    // A stored scale other than 1 or 2, say 7, is shown as seconds; the entry itself is left as it
    // is.
    m_timeScalePopUp->setCurrentIndex(scale == 1 || scale == 2 ? int(scale) : 0);
    // Brings the index into the spin box's range: -5 is shown as 0, and a value beyond the int
    // limit as that limit.
    m_startIndexField->setValue(int(std::clamp<qint64>(entry->startIndex(), 0, std::numeric_limits<int>::max())));
    m_enableStartIndexSwitch->setChecked(entry->enableStartIndex());
    m_updating = false;
}

// ---------------------------------------------------------------- editor

void AdvertisementViewController::registerKeys(TSKeyRegistrar<AdvertisementViewController>& keys)
{
    keys.key(QStringLiteral("adReport"), &AdvertisementViewController::adReport, &AdvertisementViewController::setAdReport);
}

AdvertisementViewController::AdvertisementViewController(QObject* parent)
    : QObject(parent), m_performanceAlertController(new PerformanceAlertController(this))
{
}

AdvertisementViewController::~AdvertisementViewController()
{
    // Observations end before the view is deleted, so no change is reported to a half-destroyed
    // editor. If the view has already been deleted elsewhere, the pointer is null and the delete
    // does nothing.
    m_observations.clear();
    delete m_view.data();
}

void AdvertisementViewController::setDataSource(AdvertisementDataSource* dataSource)
{
    // The old source has to be released while it is still set, because
    // stopObservingAdvertisements() returns early without one. The rows are not rebuilt here;
    // viewDidAppear() does that.
    if (m_dataSource)
        stopObservingAdvertisements();
    m_dataSource = dataSource;
    if (m_dataSource)
        startObservingAdvertisements();
}

TSUndoManager* AdvertisementViewController::undoManager() const
{
    // A manager supplied from outside takes precedence. Otherwise a private one is made on first
    // use, and the const_cast is there because that happens in a const getter.
    if (m_externalUndoManager)
        return m_externalUndoManager;
    if (!m_ownUndoManager)
        const_cast<AdvertisementViewController*>(this)->m_ownUndoManager = std::make_unique<TSUndoManager>();
    return m_ownUndoManager.get();
}

void AdvertisementViewController::setAdReport(const QList<std::shared_ptr<TSAdReport>>& report)
{
    // Goes through the key-value machinery under the name registered in registerKeys(), so
    // observers of adReport are told of the new list. Both places must use the same key.
    changeValueForKey(QStringLiteral("adReport"), m_adReport, report);
}

// Builds the widgets once and returns the same view afterwards. The reload methods do nothing
// while their tables do not exist, so other methods may run before the first call.
QWidget* AdvertisementViewController::view()
{
    if (m_view)
        return m_view;
    m_view = new AdvertisementEditorView(this);
    m_adTableView = makeList(QStringLiteral("adTableView"));
    m_adTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_adTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Lets eventFilter() see Backspace and Delete before the table handles them.
    m_adTableView->installEventFilter(this);
    m_adContentsTableView = makeList(QStringLiteral("adContentsTableView"));
    m_adContentsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_adContentsTableView->installEventFilter(this);
    connect(m_adTableView, &QTableWidget::itemSelectionChanged, this,
            [this] { tableViewSelectionDidChange(m_adTableView); });

    m_addButton = new QPushButton(QStringLiteral("+"));
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setToolTip(localized("TS_CHOOSE_DIRECTORY", "Select a Directory"));
    connect(m_addButton, &QPushButton::clicked, this, &AdvertisementViewController::addAdvertisement);
    m_reportButton = new QPushButton(localized("TS_AD_REPORT", "Advertisement Report"));
    m_reportButton->setObjectName(QStringLiteral("reportButton"));
    connect(m_reportButton, &QPushButton::clicked, this, &AdvertisementViewController::viewAdLog);

    // Side by side where the entry list's rows have their room beside the
    // contents list; one above the other where the pane is narrower (the
    // Audio bin open beside the screen).
    auto* lists = new QBoxLayout(QBoxLayout::LeftToRight);
    m_listsLayout = lists;
    // The stretch factors 3 and 2 give the entry list three fifths of the width; placeLists()
    // calculates with the same share.
    lists->addWidget(m_adTableView, 3);
    lists->addWidget(m_adContentsTableView, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addStretch(1);
    buttons->addWidget(m_reportButton);
    auto* layout = new QVBoxLayout(m_view);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    reloadEntryRows();
    reloadContentRows();
    // Resize events of the view reach placeLists() through this filter, which is how the
    // arrangement follows the pane's width.
    m_view->installEventFilter(this);
    return m_view;
}

void AdvertisementViewController::placeLists()
{
    if (!m_view || !m_listsLayout)
        return;
    // The room an entry's row needs, against what three fifths of the pane give it.
    if (m_rowWidth == 0) {
        // A throwaway cell is measured once and the width kept, since building one at each resize
        // would be wasteful. All rows have the same structure, so one stands for the rest.
        TSAdTableCellView probe;
        m_rowWidth = probe.minimumSizeHint().width();
    }
    // With a row width of 500 and a frame of 1, needed is 506. A pane 843 wide gives 843 * 3 / 5 =
    // 505, so the lists are stacked; at 844 the share is 506 and they stand side by side.
    const int needed = m_rowWidth + 2 * m_adTableView->frameWidth() + 4;
    const QBoxLayout::Direction direction =
        m_view->width() * 3 / 5 < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction is set only when it differs, which avoids a needless layout pass during a
    // continuous resize.
    if (m_listsLayout->direction() != direction)
        m_listsLayout->setDirection(direction);
}

QTableWidget* AdvertisementViewController::adTableView()
{
    // Builds the view if necessary, so the accessor does not depend on the caller having shown the
    // editor first. The three accessors below work alike.
    view();
    return m_adTableView;
}

QTableWidget* AdvertisementViewController::adContentsTableView()
{
    view();
    return m_adContentsTableView;
}

QPushButton* AdvertisementViewController::addButton()
{
    view();
    return m_addButton;
}

QPushButton* AdvertisementViewController::reportButton()
{
    view();
    return m_reportButton;
}

AdvertisementWindowController* AdvertisementViewController::adLogWindowController()
{
    if (!m_adLogWindowController)
        m_adLogWindowController = new AdvertisementWindowController(this);
    return m_adLogWindowController;
}

// ---------------------------------------------------------------- observing

void AdvertisementViewController::startObservingAdvertisements()
{
    if (!m_dataSource)
        return;
    QPointer<AdvertisementViewController> self(this);
    // Walks the entries present at this moment. One added later is not observed until this runs
    // again, which is why insertion and removal stop and restart the observing.
    for (const auto& entry : m_dataSource->advertisements()) {
        if (!entry)
            continue;
        for (const QString& path : observedKeyPaths())
            m_observations.push_back(entry->observe(path, TSKeyValueObservingOption::New,
                                                    [self](const TSKeyValueChange& change) {
                                                        // A save needs a living controller, a data source
                                                        // and a change that names both its object and its
                                                        // key path.
                                                        if (self && self->m_dataSource && change.object &&
                                                            !change.keyPath.isEmpty())
                                                            self->m_dataSource->saveAdvertisements();
                                                    }));
    }
}

void AdvertisementViewController::stopObservingAdvertisements()
{
    // Needs the data source still in place: without one it returns and the observations stay.
    if (!m_dataSource)
        return;
    m_observations.clear();
}

// ---------------------------------------------------------------- showing

void AdvertisementViewController::viewDidAppear()
{
    if (!m_dataSource)
        return;
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The hint appears only for an empty list, and only until the stored flag is set. Calling
    // addButton() also builds the view, so the popover has a widget to point at.
    if (m_dataSource->advertisements().isEmpty() && addButton() && !defaults.boolForKey(firstTimeAdVisitKey)) {
        m_addPopOver = AddPopOverViewController::initWith(localized("TS_ADS", "advertisements"), addButton());
        m_addPopOver->showPopOver();
        defaults.setBool(true, firstTimeAdVisitKey);
    }
    // Picks up changes made to the entries while the editor was out of sight.
    reloadEntryRows();
}

qsizetype AdvertisementViewController::numberOfRowsInTableView(const QTableWidget* table) const
{
    // The null check matters before the view exists: a null argument would otherwise equal the
    // unset table pointer and be taken for the entry list.
    if (table && table == m_adTableView)
        return m_dataSource ? m_dataSource->advertisements().size() : 0;
    if (table && table == m_adContentsTableView)
        return m_adContents.size();
    return 0;
}

// Creates a new widget for one row of either table; the caller takes it over. A row out of range
// or an unknown table gives null.
QWidget* AdvertisementViewController::viewForRow(const QTableWidget* table, qsizetype row)
{
    if (table && table == m_adTableView && m_dataSource) {
        const auto entries = m_dataSource->advertisements();
        if (row < 0 || row >= entries.size())
            return nullptr;
        auto* cell = new TSAdTableCellView;
        // The entry has to be set before the zone menu is filled, because
        // updateAdZoneMenuForTableCell() reads it from the cell and returns without one.
        cell->setObjectValue(entries.at(row));
        updateAdZoneMenuForTableCell(cell);
        cell->changeSourceButton()->setText(localized("TS_CHANGE_SOURCE", "Change Source"));
        cell->durationTextField()->setText(localized("TS_DURATION", "Duration"));
        connect(cell, &TSAdTableCellView::changeSourceRequested, this, &AdvertisementViewController::changeAdContent);
        return cell;
    }
    if (table && table == m_adContentsTableView) {
        if (row < 0 || row >= m_adContents.size())
            return nullptr;
        const QMap<QString, QString> file = m_adContents.at(row);
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(6, 2, 6, 2);
        auto* name = new QLabel(file.value(QStringLiteral("name")));
        // Without this a file name containing markup would be rendered as rich text instead of
        // being shown literally.
        name->setTextFormat(Qt::PlainText);
        auto* reveal = new QToolButton;
        reveal->setObjectName(QStringLiteral("reveal"));
        reveal->setAutoRaise(true);
        reveal->setIcon(cell->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        const QString path = file.value(QStringLiteral("path"));
        // The path is captured by value, so the button keeps its target even after m_adContents
        // has been refilled for another entry.
        connect(reveal, &QToolButton::clicked, this, [this, path] { revealInFinder(path); });
        layout->addWidget(name, 1);
        layout->addWidget(reveal);
        return cell;
    }
    return nullptr;
}

void AdvertisementViewController::reloadEntryRows()
{
    if (!m_adTableView)
        return;
    // Emptying the table drops the selection, and the blocker keeps that from refreshing the
    // contents list halfway through. Callers have to bring the contents list up to date
    // themselves, by selecting rows or by calling updateAdContentsForRow().
    const QSignalBlocker blocker(m_adTableView);
    const qsizetype rows = numberOfRowsInTableView(m_adTableView);
    m_adTableView->clearContents();
    m_adTableView->setRowCount(int(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        m_adTableView->setItem(int(row), 0, new QTableWidgetItem);
        // The table owns the cell from here on.
        if (QWidget* cell = viewForRow(m_adTableView, row))
            m_adTableView->setCellWidget(int(row), 0, cell);
    }
}

void AdvertisementViewController::reloadContentRows()
{
    if (!m_adContentsTableView)
        return;
    const qsizetype rows = numberOfRowsInTableView(m_adContentsTableView);
    m_adContentsTableView->clearContents();
    m_adContentsTableView->setRowCount(int(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        m_adContentsTableView->setItem(int(row), 0, new QTableWidgetItem);
        if (QWidget* cell = viewForRow(m_adContentsTableView, row))
            m_adContentsTableView->setCellWidget(int(row), 0, cell);
    }
}

// Replaces the selection with the given rows and skips those past the end. The table's selection
// signal is active here, so the contents list follows.
void AdvertisementViewController::selectRows(const TSIndexSet& indexes)
{
    if (!m_adTableView)
        return;
    m_adTableView->clearSelection();
    for (qsizetype index : indexes)
        if (index < m_adTableView->rowCount())
            m_adTableView->selectionModel()->select(m_adTableView->model()->index(int(index), 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

qint64 AdvertisementViewController::selectedRow() const
{
    if (!m_adTableView || !m_adTableView->selectionModel())
        return -1;
    const QModelIndexList rows = m_adTableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    // Returns the topmost selected row, not the one clicked first: the selection model need not
    // list rows in order, and rows 4 and 1 give 1. With nothing selected the result is -1, which
    // updateAdContentsForRow() reads as no entry.
    int first = rows.first().row();
    for (const QModelIndex& index : rows)
        first = std::min(first, index.row());
    return first;
}

void AdvertisementViewController::tableViewSelectionDidChange(const QTableWidget* table)
{
    if (table && table == m_adTableView)
        updateAdContentsForRow(selectedRow());
}

void AdvertisementViewController::updateAdContentsForRow(qint64 row)
{
    if (!m_dataSource)
        return;
    // Cleared first, so a row of -1, an entry without a folder or a folder that no longer exists
    // all end with an empty list.
    m_adContents.clear();
    const auto entries = m_dataSource->advertisements();
    if (row >= 0 && row < entries.size() && entries.at(row)) {
        const std::optional<QString> folder = entries.at(row)->directoryPath();
        const QDir dir(folder.value_or(QString()));
        // The test for an empty path is needed because QDir takes an empty path as the current
        // directory, which exists and would be listed here.
        if (folder && !folder->isEmpty() && dir.exists()) {
            // Subfolders are listed along with files. Hidden entries are left out, since
            // QDir::Hidden is not among the flags.
            QFileInfoList files = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
            QCollator collator;
            // Names sort by locale without regard to case. Digits are compared one by one, as the
            // collator's numeric mode is off, so ad10 comes before ad2.
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::sort(files.begin(), files.end(), [&](const QFileInfo& a, const QFileInfo& b) {
                return collator.compare(a.fileName(), b.fileName()) < 0;
            });
            for (const QFileInfo& file : std::as_const(files))
                m_adContents.append({{QStringLiteral("path"), file.absoluteFilePath()},
                                     {QStringLiteral("name"), file.fileName()}});
        }
    }
    reloadContentRows();
}

void AdvertisementViewController::updateAdZoneMenuForTableCell(TSAdTableCellView* cell)
{
    if (!cell || !cell->zonePopUpButton())
        return;
    const std::shared_ptr<TSSportsAdvertisement> entry = cell->objectValue();
    if (!entry)
        return;
    QComboBox* popUp = cell->zonePopUpButton();
    // Clearing and refilling the menu changes its current item, and that must not be announced as
    // if it were a choice.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    // Removes the connection of an earlier call. Otherwise a refilled menu would also run the old
    // handler, which looks up the index in its own outdated list of zones.
    popUp->disconnect(this);
    const QList<TSZoneController::MenuItem> items = TSZoneController::sharedController().zoneMenuItems();
    const std::optional<QString> current = entry->zoneUUID();
    int selected = -1;
    for (const TSZoneController::MenuItem& item : items) {
        popUp->addItem(QIcon(QPixmap::fromImage(item.image)), item.title);
        // The first zone whose identifier equals the entry's is selected. If the entry has no
        // zone, or its zone is not in the menu, selected stays -1 and the note is shown.
        if (selected < 0 && item.representedObject && current && item.representedObject->UUID() == *current)
            selected = popUp->count() - 1;
    }
    // Without any zone the pop-up says so, and where zones are made.
    const QString noZone = localized("TS_AD_NO_ZONE_DEFINED",
                                     "No zone yet: add one in Settings \u25B8 Zones (its + button)");
    if (QLabel* note = cell->zoneNote()) {
        note->setVisible(selected < 0);
        note->setText(items.isEmpty() ? noZone : localized("TS_AD_NO_ZONE", "Not shown until a zone is chosen"));
        note->setToolTip(note->text());
    }
    popUp->setToolTip(items.isEmpty() ? noZone : QString());
    if (selected >= 0) {
        popUp->setCurrentIndex(selected);
    } else if (items.isEmpty()) {
        // The message is put in as the only item and disabled, so it can be read in the opened
        // list but not chosen.
        popUp->addItem(noZone);
        if (auto* model = qobject_cast<QStandardItemModel*>(popUp->model()))
            if (QStandardItem* item = model->item(0))
                item->setEnabled(false);
        popUp->setPlaceholderText(localized("TS_SELECT_ZONE", "Select a Zone"));
        // Adding an item to an empty combo box can make it current, so the index is reset
        // afterwards; at -1 the placeholder text is shown.
        popUp->setCurrentIndex(-1);
    } else {
        // The separator goes behind the zones and not before them, because the handler uses the
        // menu index directly as an index into items. With three zones it sits at index 3, which
        // the range check below ignores.
        popUp->insertSeparator(popUp->count());
        popUp->setPlaceholderText(localized("TS_SELECT_ZONE", "Select a Zone"));
        popUp->setCurrentIndex(-1);
    }
    // The list opens as wide as its items need, the button keeping its width.
    popUp->view()->setMinimumWidth(popUp->view()->sizeHintForColumn(0) + 2 * popUp->view()->frameWidth() + 8);
    // The handler holds the entry weakly, so the menu does not keep a removed entry alive. The
    // zones are captured by value, which ties an index to the list this menu was filled from, even
    // if zones change later.
    std::weak_ptr<TSSportsAdvertisement> weak = entry;
    QPointer<QLabel> note = cell->zoneNote();
    connect(popUp, &QComboBox::activated, this, [weak, items, note](int index) {
        const auto target = weak.lock();
        if (target && index >= 0 && index < items.size()) {
            target->setZone(items.at(index).representedObject);
            // Updates the note on the spot, as the cell does not observe the zone and would not
            // refresh it.
            if (note)
                note->setVisible(!target->hasZone());
        }
    });
}

// ---------------------------------------------------------------- changes

QFileDialog* AdvertisementViewController::openFolderChooser()
{
    // At most one chooser exists at a time, so a second request replaces the first. The dialog
    // also deletes itself on closing, after which the pointer is null and this delete does
    // nothing.
    delete m_folderChooser.data();
    m_folderChooser = new QFileDialog(m_view, QString(), TSFileDialogs::startDirectory(QStringLiteral("TSLastAdvertisementDirectory")));
    m_folderChooser->setAttribute(Qt::WA_DeleteOnClose);
    m_folderChooser->setOption(QFileDialog::DontUseNativeDialog);
    m_folderChooser->setFileMode(QFileDialog::Directory);
    m_folderChooser->setOption(QFileDialog::ShowDirsOnly);
    m_folderChooser->setWindowTitle(localized("TS_CHOOSE_DIRECTORY", "Select a Directory"));
    return m_folderChooser;
}

void AdvertisementViewController::addAdvertisement()
{
    QFileDialog* chooser = openFolderChooser();
    connect(chooser, &QFileDialog::accepted, this, [this, chooser] {
        const QList<QUrl> urls = chooser->selectedUrls();
        // Remembers the parent of the chosen folder: after /ads/spring the next chooser starts in
        // /ads, where its sibling folders are.
        if (!urls.isEmpty() && urls.first().isLocalFile())
            TSFileDialogs::rememberDirectory(QStringLiteral("TSLastAdvertisementDirectory"),
                                             QFileInfo(urls.first().toLocalFile()).absolutePath());
        if (!urls.isEmpty())
            addAdvertisementFromFolder(urls.first());
    });
    // open() returns at once, so the work continues in the accepted handler above; a cancelled
    // dialog changes nothing.
    chooser->open();
}

void AdvertisementViewController::addAdvertisementFromFolder(const QUrl& folder)
{
    if (!m_dataSource || !folder.isValid() || folder.isEmpty())
        return;
    // The count before the insertion is both the new row and the start index: with three entries
    // present the new one goes to row 3 and starts at 3.
    const qsizetype count = m_dataSource->advertisements().size();
    auto entry = std::make_shared<TSSportsAdvertisement>();
    entry->setDirectoryPath(folder.isLocalFile() ? folder.toLocalFile() : folder.path());
    entry->setStartIndex(count);
    // Inserting through this method gives the addition its undo step, its row and its selection.
    // The background check of the folder follows once the entry is in the list.
    insertAdvertisements({entry}, TSIndexSet(count));
    m_performanceAlertController->checkDisplayItemsInBackground({entry});
}

void AdvertisementViewController::changeAdContent(const std::shared_ptr<TSSportsAdvertisement>& entry)
{
    if (!entry)
        return;
    QFileDialog* chooser = openFolderChooser();
    // The entry may be removed while the chooser is open. It is held weakly, and if it is gone the
    // chosen folder is ignored.
    std::weak_ptr<TSSportsAdvertisement> weak = entry;
    connect(chooser, &QFileDialog::accepted, this, [this, chooser, weak] {
        const QList<QUrl> urls = chooser->selectedUrls();
        if (auto target = weak.lock(); target && !urls.isEmpty())
            changeAdContentToFolder(target, urls.first());
    });
    chooser->open();
}

void AdvertisementViewController::changeAdContentToFolder(const std::shared_ptr<TSSportsAdvertisement>& entry,
                                                          const QUrl& folder)
{
    if (!entry || !folder.isValid() || folder.isEmpty())
        return;
    // The path is an observed key, so the row's label and the saving follow from this call. A URL
    // that is not a local file contributes only its path part.
    entry->setDirectoryPath(folder.isLocalFile() ? folder.toLocalFile() : folder.path());
    // Reads the selected row again, which need not be the one that changed, since the button of an
    // unselected row can be pressed too.
    updateAdContentsForRow(selectedRow());
    m_performanceAlertController->checkDisplayItemsInBackground({entry});
}

void AdvertisementViewController::deleteBackward(const QObject* sender)
{
    // Only the entry list supports deletion; a key press in the contents list arrives here as well
    // and ends at this check.
    if (!sender || sender != m_adTableView)
        return;
    TSIndexSet rows;
    for (const QModelIndex& index : m_adTableView->selectionModel()->selectedRows())
        rows.addIndex(index.row());
    if (!rows.isEmpty())
        removeAdvertisementsAtIndexes(rows);
}

// Counterpart of removeAdvertisementsAtIndexes(): each registers the other as its undo step, so
// undoing an insertion is itself a removal that registers the way back.
void AdvertisementViewController::insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries,
                                                       const TSIndexSet& indexes)
{
    if (!m_dataSource)
        return;
    // Observing stops before the list changes and restarts at the end, so that the new list is
    // observed as a whole and no entry is observed twice.
    stopObservingAdvertisements();
    if (TSUndoManager* undo = undoManager()) {
        QPointer<AdvertisementViewController> self(this);
        undo->registerUndo(this, [self, indexes] {
            if (self)
                self->removeAdvertisementsAtIndexes(indexes);
        });
        m_dataSource->insertAdvertisements(entries, indexes);
        reloadEntryRows();
        // Must follow the reload, because the new rows do not exist before it. Selecting them also
        // fills the contents list.
        selectRows(indexes);
    }
    startObservingAdvertisements();
}

void AdvertisementViewController::removeAdvertisementsAtIndexes(const TSIndexSet& indexes)
{
    if (!m_dataSource)
        return;
    stopObservingAdvertisements();
    if (TSUndoManager* undo = undoManager()) {
        // The entries are collected before the source drops them. The undo step holds them by
        // shared pointer and so keeps them alive with their settings: removing rows 1 and 3 stores
        // those two entries together with the same indexes.
        const auto all = m_dataSource->advertisements();
        QList<std::shared_ptr<TSSportsAdvertisement>> removed;
        for (qsizetype index : indexes)
            if (index < all.size())
                removed.append(all.at(index));
        QPointer<AdvertisementViewController> self(this);
        undo->registerUndo(this, [self, removed, indexes] {
            if (self)
                self->insertAdvertisements(removed, indexes);
        });
        m_dataSource->removeAdvertisements(indexes);
        reloadEntryRows();
        // The reload ran with signals blocked and left nothing selected, so the contents list is
        // refreshed explicitly and becomes empty.
        updateAdContentsForRow(selectedRow());
    }
    startObservingAdvertisements();
}

void AdvertisementViewController::revealInFinder(const QString& path) { RevealFileInFinder(path, m_view); }

bool AdvertisementViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The resize event is only looked at and then passed on, so the view still lays itself out
    // normally.
    if (watched == m_view && event->type() == QEvent::Resize)
        placeLists();
    if (event->type() == QEvent::KeyPress && (watched == m_adTableView || watched == m_adContentsTableView)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            deleteBackward(watched);
            // Both keys are consumed in either table, even where nothing is deleted, so the table
            // itself does not act on them.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- report

void AdvertisementViewController::viewAdLog()
{
    AdvertisementWindowController* window = adLogWindowController();
    // The log is read again at each opening, before the window receives the list, so the window
    // does not start with an older report.
    reloadAdReport();
    window->setDelegate(this);
    window->setAdReport(m_adReport);
    window->showWindow();
}

void AdvertisementViewController::reloadAdReport()
{
    // The file is read into a root report, and its children become the list that is shown.
    setAdReport(TSAdReport::reportFromFile(m_adLogFilePath)->children());
}

void AdvertisementViewController::clearAdReport()
{
    if (!m_dataSource)
        return;
    m_dataSource->clearAdLog();
    // The report is read back from the file instead of being emptied here, so the list reflects
    // what the log holds after clearing.
    reloadAdReport();
}

#include "moc_AdvertisementViewController.cpp"
