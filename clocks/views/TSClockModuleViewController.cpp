/*
 * Builds the clock list's window content and keeps it in step with a clock controller that it
 * refers to but does not own. User actions go from a cell's control through a lambda holding the
 * row number to the controller, and changes come back through key-value observations that update
 * the cell of that row. A change of the list itself rebuilds the cells and their observations
 * together, which is what keeps the captured row numbers right. Observers may fire off the main
 * thread, so their work passes through onMain before it touches a widget. The table view and model
 * exist once makeContentView has run, and methods that may be called earlier check for that.
 */
#include "TSClockModuleViewController.h"

#include "TSCGBackground.h"
#include "TSClockController.h"
#include "TSClockTableCellView.h"
#include "TSDateFormatter.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSRowViews.h"
#include "TSTableView.h"
#include "TSTheme.h"
#include "TSTimerScheduler.h"
#include "TSUIColor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

// One row per clock; the cells are index widgets.
class TSClockListModel : public QAbstractTableModel {
public:
    // The parent owns the model, while the controller is only referenced and has to outlive it.
    explicit TSClockListModel(TSClockController& controller, QObject* parent)
        : QAbstractTableModel(parent), m_controller(controller)
    {
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: a valid parent index is a clock's row, which has no children. The count is
        // read live from the controller, so it can already differ from the rows the view last
        // built.
        return parent.isValid() ? 0 : int(m_controller.clocks().size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    // No role has data, because the widget set on each index does the drawing.
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    void reload()
    {
        // A full reset stands in for separate insert and remove notices. The view also drops its
        // index widgets and selection on a reset, so the caller has to create the cells again.
        beginResetModel();
        endResetModel();
    }

private:
    TSClockController& m_controller;
};

namespace {

constexpr int rowAnimationMs = 150;

QString clocksString(const char* key)
{
    return TSLocalizedString(QString::fromLatin1(key), QStringLiteral("Clocks"));
}

// Runs work on the main thread; queued work is dropped once the module is gone.
void onMain(const std::weak_ptr<bool>& alive, std::function<void()> work)
{
    // On the main thread the work runs at once, before the change notification returns. From
    // another thread it is queued, and the caller continues without waiting for it.
    if (TSMainThread::isMainThread()) {
        work();
        return;
    }
    TSMainThread::runOnMain([alive, work = std::move(work)] {
        // The module holds the only shared pointer to this flag, so the weak pointer expires when
        // the module is destroyed. The check is made when the queued work runs, not when it is
        // queued, since the module may go in between.
        if (!alive.expired())
            work();
    });
}

} // namespace

// Only the controller reference is stored here. The widget pointers stay null until
// makeContentView runs, so the accessors can return null before that.
TSClockModuleViewController::TSClockModuleViewController(TSModuleHost* host, TSClockController& controller,
                                                         QObject* parent)
    : TSModuleViewController(host, TSClockController::moduleNibName(), -1, parent), m_controller(controller)
{
}

TSClockModuleViewController::~TSClockModuleViewController()
{
    *m_alive = false;
    // The observations are given up in the destructor's body, while the members that their
    // callbacks use still exist.
    m_clockObservations.clear();
    m_listObservation = TSObservation();
}

QWidget* TSClockModuleViewController::makeContentView()
{
    // Created without a parent and returned to the caller. The layouts below make the header,
    // table and footer its children.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("clockModuleContent"));
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, TSUIColor::tsLightestGrayColor());
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_headerView = new TSCGBackground;
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setFixedHeight(30);
    m_headerView->setFillColor(QColor::fromRgbF(0.94, 0.69, 0.71));
    m_headerView->setStrokeColor(QColor::fromRgbF(0.84, 0.43, 0.44));
    m_headerView->setBorderType(TSCGBackground::BorderBottom);
    auto* header = new QHBoxLayout(m_headerView);
    header->setContentsMargins(8, 3, 8, 3);
    header->setSpacing(6);
    // Makes one header button: its name, tooltip and action, then its place at the end of the
    // header row. The order of the calls below is therefore the order from left to right, and the
    // layout gives the button its parent.
    auto button = [&](const QString& name, const QString& title, const QString& tip, auto action) {
        auto* b = new QPushButton(title);
        b->setObjectName(name);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, action);
        header->addWidget(b);
        return b;
    };
    m_addButton = button(QStringLiteral("createClock"), QStringLiteral("+"), tr("New Clock"),
                         [this] { m_controller.createClock(); });
    m_addButton->setFixedWidth(30);
    m_deleteButton = button(QStringLiteral("deleteClock"), QStringLiteral("\u2212"), tr("Delete the Selected Clock"), [this] {
        // The table is created further down, so it is looked up at the click. Selection is single,
        // so the first selected row is the only one; with none selected the controller gets
        // nullopt and decides what that means.
        const QModelIndexList selected = m_tableView ? m_tableView->selectionModel()->selectedRows() : QModelIndexList();
        m_controller.deleteClock(selected.isEmpty() ? std::nullopt : std::optional<qint64>(selected.first().row()));
    });
    m_deleteButton->setFixedWidth(30);
    header->addStretch(1);
    button(QStringLiteral("startAll"), tr("Start All"), tr("Start every clock"), [this] { m_controller.startAll(); });
    button(QStringLiteral("stopAll"), tr("Stop All"), tr("Stop every clock"), [this] { m_controller.stopAll(); });
    button(QStringLiteral("resetAll"), tr("Reset All"), tr("Reset every clock"), [this] { m_controller.resetAll(); });
    column->addWidget(m_headerView);

    m_tableView = new TSContentAwareTableView;
    m_tableView->setObjectName(QStringLiteral("clockTableView"));
    // The model is a child of the table and goes with it. The table pointer is a QPointer that
    // becomes null on deletion while m_model is a plain pointer, so check the table before using
    // the model.
    m_model = new TSClockListModel(m_controller, m_tableView);
    m_tableView->setModel(m_model);
    m_tableView->horizontalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    // Fixed stops the user from dragging row borders and the header from sizing rows itself.
    // resizeSection still works, and setRowHeight relies on that.
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setFrameShape(QFrame::NoFrame);
    QFont titleFont = m_tableView->font();
    titleFont.setPointSizeF(20);
    m_tableView->setContentTitle(clocksString("TS_NO_TIMERS"), QColor::fromRgbF(0.9, 0.9, 0.9), titleFont, 0);
    column->addWidget(m_tableView, 1);

    m_footerView = new TSCGBackground;
    m_footerView->setObjectName(QStringLiteral("footerView"));
    m_footerView->setFixedHeight(30);
    m_footerView->setFillColor(TSTheme::windowColor());
    m_footerView->setStrokeColor(QColor::fromRgbF(0.3, 0.3, 0.3, 0.75));
    m_footerView->setBorderType(TSCGBackground::BorderTop);
    auto* footer = new QHBoxLayout(m_footerView);
    footer->setContentsMargins(8, 3, 8, 3);
    footer->addWidget(new QLabel(tr("System clock:")));
    m_datePopUp = new QComboBox;
    m_datePopUp->setObjectName(QStringLiteral("dateFormatPopUp"));
    // The three empty items are placeholders that retitleDatePopUp fills with today's date. Their
    // positions are the format numbers, and "No Date" has to stay last because that method skips
    // the last item.
    m_datePopUp->addItems({QString(), QString(), QString(), tr("No Date")});
    m_timePopUp = new QComboBox;
    m_timePopUp->setObjectName(QStringLiteral("timeFormatPopUp"));
    m_timePopUp->addItems({tr("Hours and Minutes"), tr("With Seconds"), tr("With Seconds and Zone")});
    footer->addWidget(m_datePopUp);
    footer->addWidget(m_timePopUp);
    footer->addStretch(1);
    column->addWidget(m_footerView);

    retitleDatePopUp();
    const auto system = m_controller.systemClock();
    // The stored format is the item's index, capped at the last item: with four items a format of
    // 1 selects index 1, and a format of 7 selects index 3, "No Date".
    m_datePopUp->setCurrentIndex(int(std::min<quint64>(system->dateFormat(), quint64(m_datePopUp->count() - 1))));
    // The time format is not an index: 5 selects "With Seconds and Zone", 2 selects "With
    // Seconds", and any other value falls back to "Hours and Minutes".
    m_timePopUp->setCurrentIndex(system->timeFormat() == 5 ? 2 : system->timeFormat() == 2 ? 1 : 0);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so restoring the
    // stored formats above would not be reported back as a change.
    connect(m_datePopUp, &QComboBox::activated, this, [this](int index) { m_controller.selectSystemClockDateFormat(index); });
    connect(m_timePopUp, &QComboBox::activated, this, [this](int index) { m_controller.selectSystemTimeDateFormat(index); });

    // Observation starts before the first load, so a change of the list arriving during or after
    // the load still causes another one.
    observeList();
    reloadData();
    return content;
}

void TSClockModuleViewController::setupUI()
{
    // The tool bar, title field and view are each optional here; one that is null is simply left
    // out.
    if (TSCGBackground* bar = toolBar())
        // Reds that the white title reads on at better than 4.5:1.
        bar->setBackgroundGradientWithColors({QColor::fromRgbF(0.62, 0.22, 0.22), QColor::fromRgbF(0.70, 0.28, 0.29)});
    if (QLabel* title = titleTextField())
        title->setText(tr("Clocks"));
    if (QWidget* v = view())
        v->resize(640, 320);
}

void TSClockModuleViewController::retitleDatePopUp()
{
    // Every item but the last ("No Date") shows today in its pattern.
    if (m_datePopUp->count() <= 1)
        return;
    // The wall time is in seconds and Qt wants whole milliseconds, so 12.3456 becomes 12345. The
    // time comes from the shared scheduler instead of being read from Qt.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(TSTimerScheduler::shared().wallTime() * 1000.0)));
    for (int i = 0; i < m_datePopUp->count() - 1; ++i) {
        // The item's index selects the pattern, and the current locale's name is passed for the
        // wording of the date.
        const TSDateFormatter formatter(TSSystemClock::datePattern(quint64(i)), QLocale().name());
        QString title = formatter.stringFromDate(now);
        title.chop(1); // the pattern's trailing comma
        m_datePopUp->setItemText(i, title);
    }
}

int TSClockModuleViewController::numberOfRows() const
{
    return int(m_controller.clocks().size());
}

// The height follows the clock's editing flag: 60 while it is being edited, otherwise 40. A row
// outside the list gets 0, so a late call for a removed row does no harm to the lookup.
int TSClockModuleViewController::heightOfRow(int row) const
{
    const auto clocks = m_controller.clocks();
    if (row < 0 || row >= clocks.size())
        return 0;
    return clocks.at(row)->isEditing() ? TSClockTableCellView::expandedHeight : TSClockTableCellView::collapsedHeight;
}

TSClockTableCellView* TSClockModuleViewController::cellForRow(int row) const
{
    // The bound comes from the live list, so a clock that was just added passes it before its cell
    // exists. The lookup below then finds no widget and the result is still null; callers have to
    // check for it.
    if (!m_tableView || !m_model || row < 0 || row >= m_model->rowCount())
        return nullptr;
    // The widget set on the index is the separator row view that reloadData made. The cell is a
    // child of it, hence the search.
    auto* rowView = m_tableView->indexWidget(m_model->index(row, 0));
    return rowView ? rowView->findChild<TSClockTableCellView*>() : nullptr;
}

void TSClockModuleViewController::observeList()
{
    std::weak_ptr<bool> alive = m_alive;
    // Assigning the new observation replaces the one held before. The callback captures a weak
    // pointer to the alive flag, so it does not prolong the flag's life and onMain can tell when
    // the module is gone.
    m_listObservation = m_controller.observe(QStringLiteral("clocks"), TSKeyValueObservingOption::New,
                                             [this, alive](const TSKeyValueChange&) {
                                                 onMain(alive, [this] { reloadData(); });
                                             });
}

void TSClockModuleViewController::reloadData()
{
    if (!m_tableView)
        return;
    // The reset comes first because it discards the old index widgets; cells set before it would
    // be lost.
    m_model->reload();
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        // Each cell is wrapped in a row view that draws the separator line. The table takes
        // ownership of the row view through setIndexWidget, and the cell belongs to the row view
        // through its layout.
        auto* rowView = new TSInsetSeparatorTableRowView;
        rowView->setSeparatorLineColor(QColor::fromRgbF(0.3, 0.3, 0.3, 1.0));
        auto* layout = new QVBoxLayout(rowView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(makeCell(row));
        m_tableView->setIndexWidget(m_model->index(row, 0), rowView);
        // New rows take their height without animation, so a reload does not make the list slide.
        // A clock still being edited comes back at 60.
        setRowHeight(row, false);
    }
    // Observed last, when the cells are in place and the row numbers match the list just shown.
    observeClocks();
}

// Refreshes the existing cell instead of building a new one, so its connections and observations
// stay as they are. The height is set again even when no cell is found.
void TSClockModuleViewController::reloadRow(int row)
{
    if (TSClockTableCellView* cell = cellForRow(row))
        configureCell(cell, row);
    setRowHeight(row, false);
}

TSClockTableCellView* TSClockModuleViewController::makeCell(int row)
{
    // The cell has no parent until reloadData adds it to a layout. The lambdas below keep the row
    // by value, which holds because a change of the list replaces the cells.
    auto* cell = new TSClockTableCellView;
    // Every control's tag is its row, read when it acts.
    connect(cell->detailToggleButton(), &QToolButton::toggled, this, [this, row](bool on) { toggleDetailed(on, row); });
    connect(cell->startStopButton(), &QPushButton::clicked, this, [this, cell, row] {
        // Taking the focus makes a line edit that still has it emit editingFinished. A duration
        // typed but not yet confirmed thus reaches the controller before the clock is started or
        // stopped.
        cell->setFocus();
        m_controller.startStopButtonAction(row);
    });
    connect(cell->resetButton(), &QPushButton::clicked, this, [this, cell, row] {
        // As for start and stop, a pending edit is delivered before the reset.
        cell->setFocus();
        m_controller.resetClock(row);
    });
    // clicked comes from the user and not from setChecked, so configureCell can set the box
    // without sending the value back to the controller. The combo boxes use activated for the same
    // reason.
    connect(cell->overrunToggleButton(), &QCheckBox::clicked, this,
            [this, row](bool on) { m_controller.overrunToggleButtonAction(row, on); });
    connect(cell->typePopUpButton(), &QComboBox::activated, this,
            [this, row](int index) { m_controller.clockTypeChanged(row, index); });
    connect(cell->formatPopUpButton(), &QComboBox::activated, this,
            [this, row](int index) { m_controller.clockFormatChanged(row, index); });
    connect(cell->nameEditingField(), &QLineEdit::editingFinished, this,
            [this, cell, row] { editField(cell->nameEditingField(), QStringLiteral("name"), row); });
    connect(cell->durationField(), &QLineEdit::editingFinished, this,
            [this, cell, row] { editField(cell->durationField(), QStringLiteral("duration"), row); });
    connect(cell->endTimeField(), &QLineEdit::editingFinished, this,
            [this, cell, row] { editField(cell->endTimeField(), QStringLiteral("endTime"), row); });
    // The delegate call empties a field that shows the no-time text. The name field has no such
    // text and gets no delegate.
    cell->durationField()->setDelegate(this);
    cell->endTimeField()->setDelegate(this);
    configureCell(cell, row);
    return cell;
}

void TSClockModuleViewController::editField(QLineEdit* field, const QString& key, int row)
{
    const auto clocks = m_controller.clocks();
    if (row < 0 || row >= clocks.size())
        return;
    // This copy of the shared pointer keeps the clock alive through the controller call, even if
    // the edit changes the list.
    const auto clock = clocks.at(row);
    const QString text = field->text();
    // Nothing typed since the field was filled: no change to report.
    if (!field->isModified() && text == clock->valueForKey(key).toString())
        return;
    // Pressing Return and later leaving the field both emit editingFinished. With the flag cleared
    // and the stored text shown, the second signal ends at the check above: "5:00" has become
    // "0:05:00" in both the field and the clock.
    field->setModified(false);
    const bool accepted = m_controller.textFieldMaybeChangeKey(row, text, key, key == QLatin1String("endTime"));
    // The setters normalise ("5:00" becomes "0:05:00"); the field shows the stored text.
    field->setText(clock->valueForKey(key).toString());
    // By now the field shows the clock's own text again, so a refused entry is already gone and
    // the beep tells the user why.
    if (!accepted)
        QApplication::beep();
}

// Only an exact match is emptied; a real time stays in the field so that it can be corrected in
// place.
void TSClockModuleViewController::textFieldDidBecomeFirstResponder(QLineEdit* field)
{
    if (field && field->text() == TSClock::noTimeText())
        field->clear();
}

void TSClockModuleViewController::configureCell(TSClockTableCellView* cell, int row)
{
    // Fills the whole cell from the clock, for a new cell as well as for a reloaded one. A row
    // outside the list leaves the cell as it was.
    const auto clocks = m_controller.clocks();
    if (row < 0 || row >= clocks.size())
        return;
    const auto& clock = clocks.at(row);
    cell->textField()->setText(clock->name());
    cell->liveOutputField()->setText(clock->currentTime());
    cell->nameEditingField()->setText(clock->name());
    cell->durationField()->setText(clock->duration());
    cell->endTimeField()->setText(clock->endTime());
    cell->startStopButton()->setText(clock->buttonTitle());
    cell->overrunToggleButton()->setChecked(clock->allowOverrun());
    {
        // The blockers last to the end of this scope and keep the combo boxes silent while they
        // are set from the clock.
        const QSignalBlocker typeBlock(cell->typePopUpButton());
        // The popup lists the types in order, so the type is the index; a value above 2 is shown
        // as the last item, "Elapsed".
        cell->typePopUpButton()->setCurrentIndex(int(std::min<quint64>(clock->type(), 2)));
        const QSignalBlocker formatBlock(cell->formatPopUpButton());
        // A format of 1 selects PM, and any other value selects AM.
        cell->formatPopUpButton()->setCurrentIndex(clock->countDownToTimeFormat() == 1 ? 1 : 0);
    }
    // Comes last and without a fade, since this is a refresh and not the user opening the row.
    cell->layoutSubviewsDetailed(clock->isEditing(), clock->type(), false);
}

void TSClockModuleViewController::setRowHeight(int row, bool animated)
{
    if (!m_tableView)
        return;
    const int target = heightOfRow(row);
    QHeaderView* rows = m_tableView->verticalHeader();
    const int from = rows->sectionSize(row);
    // A row that already has the right height needs no animation and is set directly.
    if (!animated || from == target) {
        rows->resizeSection(row, target);
        return;
    }
    auto* animation = new QVariantAnimation(m_tableView);
    animation->setDuration(rowAnimationMs);
    animation->setStartValue(from);
    animation->setEndValue(target);
    QPointer<QHeaderView> guard(rows);
    // The list can shrink while the animation runs, so the row is checked at each step, and the
    // guard covers a deleted header. Opening a row goes from 40 to 60 in 150 ms, which puts it
    // near 50 halfway.
    connect(animation, &QVariantAnimation::valueChanged, m_tableView, [guard, row](const QVariant& value) {
        if (guard && row < guard->count())
            guard->resizeSection(row, value.toInt());
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSClockModuleViewController::toggleDetailed(bool state, int row)
{
    const auto clocks = m_controller.clocks();
    if (row < 0 || row >= clocks.size())
        return;
    // The controller comes first, because the layout and the height below both read the editing
    // flag from the clock. The list copied above holds shared pointers, so it sees the new flag.
    m_controller.toggleDetailed(state, row);
    if (TSClockTableCellView* cell = cellForRow(row))
        cell->layoutSubviewsDetailed(clocks.at(row)->isEditing(), clocks.at(row)->type(), true);
    setRowHeight(row, true);
}

void TSClockModuleViewController::observeClocks()
{
    // Drops the observations of the previous list, including those of clocks no longer in it, so
    // that no clock is observed twice.
    m_clockObservations.clear();
    const auto clocks = m_controller.clocks();
    std::weak_ptr<bool> alive = m_alive;
    for (int row = 0; row < clocks.size(); ++row) {
        const auto& clock = clocks.at(row);
        // A weak pointer, so that the callbacks stored below do not keep a removed clock alive.
        std::weak_ptr<TSClock> weak = clock;
        std::vector<TSObservation>& observations = m_clockObservations[clock.get()];
        // The list is reloaded, and observed again, on every change of it: the row stays valid.
        auto onRow = [this, alive, weak, row](auto apply) {
            // Runs on whichever thread changed the clock and ignores the change's own value. The
            // apply function reads the clock when it runs on the main thread, so a delayed update
            // shows the latest state.
            return [this, alive, weak, row, apply](const TSKeyValueChange&) {
                onMain(alive, [this, weak, row, apply] {
                    // Both are looked up when the work runs: the clock may have been deleted while
                    // it was queued, or the row may have no cell, and then nothing happens.
                    const auto clock = weak.lock();
                    TSClockTableCellView* cell = cellForRow(row);
                    if (clock && cell)
                        apply(*clock, *cell);
                });
            };
        };
        observations.push_back(clock->observe(QStringLiteral("currentTime"), TSKeyValueObservingOption::New,
                                              onRow([this](TSClock& c, TSClockTableCellView& cell) {
                                                  // Counts updates that reached a cell; those dropped
                                                  // for a missing clock or cell are not included.
                                                  ++m_liveTimeUpdates;
                                                  cell.liveOutputField()->setText(c.currentTime());
                                              })));
        observations.push_back(clock->observe(QStringLiteral("buttonTitle"), TSKeyValueObservingOption::New,
                                              onRow([](TSClock& c, TSClockTableCellView& cell) {
                                                  cell.startStopButton()->setText(c.buttonTitle());
                                              })));
        observations.push_back(clock->observe(QStringLiteral("name"), TSKeyValueObservingOption::New,
                                              onRow([](TSClock& c, TSClockTableCellView& cell) {
                                                  cell.textField()->setText(c.name());
                                                  // The label always follows the name, but the editor
                                                  // is left alone while it has the focus so that
                                                  // typing is not overwritten.
                                                  if (!cell.nameEditingField()->hasFocus())
                                                      cell.nameEditingField()->setText(c.name());
                                              })));
        for (const char* key : {"duration", "endTime"}) {
            const QString k = QString::fromLatin1(key);
            observations.push_back(clock->observe(k, TSKeyValueObservingOption::New,
                                                  onRow([k](TSClock& c, TSClockTableCellView& cell) {
                                                      QLineEdit* field = k == QLatin1String("duration") ? cell.durationField()
                                                                                                        : cell.endTimeField();
                                                      // A field being typed in keeps its text. editField
                                                      // writes the stored value into it when the edit
                                                      // ends.
                                                      if (!field->hasFocus())
                                                          field->setText(c.valueForKey(k).toString());
                                                  })));
        }
        // A new type, format or overrun lays the row out again.
        for (const char* key : {"type", "countDownToTimeFormat", "allowOverrun"}) {
            observations.push_back(clock->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                  onRow([this, row](TSClock&, TSClockTableCellView&) { reloadRow(row); })));
        }
    }
}

// Compares addresses, not names, so two clocks with equal names are told apart. Returns -1 for a
// clock that is not in the list.
int TSClockModuleViewController::rowOfClock(const TSClock* clock) const
{
    const auto clocks = m_controller.clocks();
    for (int row = 0; row < clocks.size(); ++row) {
        if (clocks.at(row).get() == clock)
            return row;
    }
    return -1;
}

#include "moc_TSClockModuleViewController.cpp"
