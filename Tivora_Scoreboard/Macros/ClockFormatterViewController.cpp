/*
 * Edits a game clock's mode, start and end times and display format, writing each change straight
 * to the timer. Controls are created on first request and then taken into a grid, which either is
 * the whole view or, for an optional clock, sits in a frame below an enabling checkbox. User
 * actions flow from control to timer; updateControlsFromTimer() carries values the other way and
 * runs after undo or redo once a view exists. The controls are held by QPointer because their
 * parent widgets may delete them first.
 */
#include "ClockFormatterViewController.h"

#include "SportScreenCollaborators.h"
#include "TSLocalizedString.h"
#include "TSSportsData.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerFormatControl.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using TSLocalized::L;

// The colon is added after translation, so translated titles need not contain one.
QString rowTitle(const char* key, const char* english)
{
    return L(key, english) + QLatin1Char(':');
}

QLabel* rightAligned(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ClockFormatterViewController::ClockFormatterViewController(SportsEditorDataSource* dataSource, QObject* parent)
    : QObject(parent), m_dataSource(dataSource)
{
}

ClockFormatterViewController::~ClockFormatterViewController()
{
    // The views first; what no view took is deleted on its own.
    delete m_view.data();
    // These may be nested in m_view or be the very same widget. Deleting the outer one clears the
    // QPointers to what it contained, so the deletes that follow do nothing.
    delete m_settingsView.data();
    delete m_clockSettingsView.data();
    for (QWidget* loose : {static_cast<QWidget*>(m_timerLabel.data()), static_cast<QWidget*>(m_options.data()),
                           static_cast<QWidget*>(m_fromTimePicker.data()), static_cast<QWidget*>(m_toTimePicker.data()),
                           static_cast<QWidget*>(m_timerFormatControl.data()), static_cast<QWidget*>(m_enabledCheckbox.data())}) {
        // A control that was requested but not placed in a view has no parent to delete it.
        if (loose && !loose->parentWidget())
            delete loose;
    }
}

// Tokens for the former timer are dropped before anything else, so a null timer, or one without an
// undo manager, leaves none held. The controls are not refreshed here; updateControlsFromTimer()
// does that.
void ClockFormatterViewController::setTimer(const std::shared_ptr<TSTimer>& timer)
{
    m_timer = timer;
    m_undoTokens.clear();
    TSUndoManager* undo = timer ? timer->undoManager() : nullptr;
    if (!undo)
        return;
    QPointer<ClockFormatterViewController> guard(this);
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_undoTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(name, undo, [guard](const TSNotification&) {
            if (guard && guard->m_view)
                guard->updateControlsFromTimer();
        }));
}

QLabel* ClockFormatterViewController::timerLabel()
{
    if (!m_timerLabel) {
        m_timerLabel = rightAligned(rowTitle("TS_GAME_CLOCK", "Game Clock"));
        m_timerLabel->setObjectName(QStringLiteral("timerLabel"));
    }
    return m_timerLabel;
}

QComboBox* ClockFormatterViewController::options()
{
    if (!m_options) {
        m_options = new QComboBox;
        m_options->setObjectName(QStringLiteral("options"));
        m_options->setFixedWidth(120);
        // A countdown to a time of day is not offered here.
        m_options->addItem(L("TS_COUNTDOWN", "Countdown"), 0);
        // The item data is the timer mode, not the row: picking the second entry, at index 1,
        // passes 2 to changeTimerMode().
        m_options->addItem(L("TS_ELAPSED", "Elapsed"), 2);
        // The activated signal is sent for user choices only, so selecting an entry from
        // updateControlsFromTimer() does not set the mode again.
        connect(m_options, &QComboBox::activated, this,
                [this](int index) { changeTimerMode(m_options->itemData(index).toInt()); });
    }
    return m_options;
}

TSTimePicker* ClockFormatterViewController::fromTimePicker()
{
    if (!m_fromTimePicker) {
        m_fromTimePicker = new TSTimePicker;
        m_fromTimePicker->setObjectName(QStringLiteral("fromTimePicker"));
        // Edits come back through timePickerDidChangeTime(), which tells the two pickers apart by
        // pointer.
        m_fromTimePicker->setDelegate(this);
        m_fromTimePicker->setStrokeColor(Qt::lightGray);
        m_fromTimePicker->setFontSize(11);
        m_fromTimePicker->setFixedSize(150, 22);
    }
    return m_fromTimePicker;
}

TSTimePicker* ClockFormatterViewController::toTimePicker()
{
    if (!m_toTimePicker) {
        m_toTimePicker = new TSTimePicker;
        m_toTimePicker->setObjectName(QStringLiteral("toTimePicker"));
        m_toTimePicker->setDelegate(this);
        m_toTimePicker->setStrokeColor(Qt::lightGray);
        m_toTimePicker->setFontSize(11);
        m_toTimePicker->setFixedSize(150, 22);
    }
    return m_toTimePicker;
}

TSTimerFormatControl* ClockFormatterViewController::timerFormatControl()
{
    if (!m_timerFormatControl) {
        m_timerFormatControl = new TSTimerFormatControl;
        m_timerFormatControl->setObjectName(QStringLiteral("timerFormatControl"));
        m_timerFormatControl->setFixedSize(212, 22);
        m_timerFormatControl->setAutoFillBackground(true);
        m_timerFormatControl->setStyleSheet(QStringLiteral("TSTimerFormatControl { background: palette(base); border: 1px solid palette(mid); }"));
        connect(m_timerFormatControl, &TSTimerFormatControl::triggered, this, [this] { changeTimeFormat(); });
    }
    return m_timerFormatControl;
}

QWidget* ClockFormatterViewController::clockSettingsView()
{
    if (m_clockSettingsView)
        return m_clockSettingsView;
    m_clockSettingsView = new TSUndoResponderWidget([this] {
        const auto t = timer();
        return t ? t->undoManager() : nullptr;
    });
    m_clockSettingsView->setObjectName(QStringLiteral("clockSettingsView"));
    auto* grid = new QGridLayout(m_clockSettingsView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    const auto t = timer();
    const bool countdown = !t || t->mode() == TSTimerMode::countdown;
    // "Duration" needs a timer that is counting down. With no timer at all, the row reads "Start
    // Time" and the end time is shown as well.
    m_firstTimeLabel = rightAligned(countdown && t ? rowTitle("TS_DURATION", "Duration") : rowTitle("TS_START_TIME", "Start Time"));
    m_firstTimeLabel->setObjectName(QStringLiteral("firstTimeLabel"));
    m_endTimeLabel = rightAligned(rowTitle("TS_END_TIME", "End Time"));
    m_endTimeLabel->setObjectName(QStringLiteral("endTimeLabel"));
    grid->addWidget(timerLabel(), 0, 0);
    grid->addWidget(options(), 0, 1, Qt::AlignLeft);
    grid->addWidget(m_firstTimeLabel, 1, 0);
    grid->addWidget(fromTimePicker(), 1, 1, Qt::AlignLeft);
    grid->addWidget(m_endTimeLabel, 2, 0);
    grid->addWidget(toTimePicker(), 2, 1, Qt::AlignLeft);
    grid->addWidget(rightAligned(rowTitle("TS_FORMAT", "Format")), 3, 0);
    grid->addWidget(timerFormatControl(), 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    // Comes after the grid has taken the picker, because showing a widget without a parent would
    // open it as a separate window.
    showEndTimeRow(!(t && t->mode() == TSTimerMode::countdown));
    return m_clockSettingsView;
}

QCheckBox* ClockFormatterViewController::enabledCheckbox()
{
    if (!m_enabledCheckbox) {
        m_enabledCheckbox = new QCheckBox(QStringLiteral("Enable Game Clock"));
        m_enabledCheckbox->setObjectName(QStringLiteral("enabledCheckbox"));
        connect(m_enabledCheckbox, &QCheckBox::clicked, this, [this] { enableGameClock(); });
    }
    return m_enabledCheckbox;
}

QWidget* ClockFormatterViewController::settingsView()
{
    if (!m_settingsView) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("settingsView"));
        box->setStyleSheet(QStringLiteral("QFrame#settingsView { border: 1px solid lightgray; }"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(clockSettingsView());
        m_settingsView = box;
    }
    return m_settingsView;
}

QWidget* ClockFormatterViewController::view()
{
    if (m_view)
        return m_view;
    // The choice is made once, as the finished view is kept; m_isOptional has to be set before the
    // first call.
    if (m_isOptional) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("clockFormatterView"));
        auto* column = new QVBoxLayout(m_view);
        column->setContentsMargins(0, 0, 0, 0);
        const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
        // The box takes its state from the settings before applyCheckbox() can write the box's
        // state back to them.
        enabledCheckbox()->setChecked(data && data->showClock());
        column->addWidget(enabledCheckbox(), 0, Qt::AlignLeft);
        column->addWidget(settingsView());
    } else {
        // Both pointers now refer to the same widget, with no frame or checkbox around it.
        m_view = clockSettingsView();
    }
    return m_view;
}

bool ClockFormatterViewController::isEndTimeRowShown() const
{
    // Asks whether the picker was explicitly hidden, not whether it is on screen, so the answer
    // also holds while the window is closed. The member is read directly to avoid creating a
    // picker.
    return m_toTimePicker && !m_toTimePicker->isHidden();
}

void ClockFormatterViewController::showEndTimeRow(bool shown)
{
    if (m_endTimeLabel)
        m_endTimeLabel->setVisible(shown);
    toTimePicker()->setVisible(shown);
}

// Carries the checkbox state to the frame's visibility and to the settings record. A clock that is
// not optional has no checkbox to apply, so its show flag is left alone.
void ClockFormatterViewController::applyCheckbox()
{
    if (!m_isOptional)
        return;
    const bool on = enabledCheckbox()->isChecked();
    settingsView()->setVisible(on);
    if (const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr)
        data->setShowClock(on);
}

void ClockFormatterViewController::viewWillAppear()
{
    // The view is built first so that the checkbox already reflects the settings. A freshly made
    // box is unchecked, and applying it would switch the clock off.
    view();
    applyCheckbox();
    if (const auto t = timer()) {
        fromTimePicker()->setTime(t->fromTime());
        toTimePicker()->setTime(t->toTime());
    }
}

void ClockFormatterViewController::enableGameClock()
{
    applyCheckbox();
}

void ClockFormatterViewController::updateControlsFromTimer()
{
    const auto t = timer();
    if (!t)
        return;
    fromTimePicker()->setTimeFormat(t->format());
    toTimePicker()->setTimeFormat(t->format());
    timerFormatControl()->setFormat(t->format());
    timerLabel()->setText(t->name() + QLatin1Char(':'));
    // A mode without an entry, such as 1, gives -1 and leaves the present selection as it was.
    const int index = options()->findData(int(t->mode()));
    if (index >= 0)
        options()->setCurrentIndex(index);
    // The label exists only once the grid has been built, and by then the end time picker has a
    // parent, so it can be shown within the row.
    if (m_firstTimeLabel) {
        const bool countdown = t->mode() == TSTimerMode::countdown;
        m_firstTimeLabel->setText(countdown ? rowTitle("TS_DURATION", "Duration") : rowTitle("TS_START_TIME", "Start Time"));
        showEndTimeRow(!countdown);
    }
    fromTimePicker()->setTime(t->fromTime());
    toTimePicker()->setTime(t->toTime());
}

void ClockFormatterViewController::changeTimerMode(int tag)
{
    // Only 0 to 2 may be cast to the mode type. A tag of 1 is accepted although the popup has no
    // such entry.
    if (tag < 0 || tag > 2)
        return;
    const auto t = timer();
    if (!t)
        return;
    t->setMode(TSTimerMode(tag));
    // Makes sure the grid exists, since m_firstTimeLabel is created there and is used next.
    clockSettingsView();
    if (tag == 0) {
        m_firstTimeLabel->setText(rowTitle("TS_DURATION", "Duration"));
        showEndTimeRow(false);
    } else {
        m_firstTimeLabel->setText(rowTitle("TS_START_TIME", "Start Time"));
        showEndTimeRow(true);
    }
}

void ClockFormatterViewController::changeTimeFormat()
{
    const auto t = timer();
    if (!t)
        return;
    const auto format = timerFormatControl()->format();
    // The timer and both pickers receive the same format, so the times being edited read the same
    // way as the clock.
    t->setFormat(format);
    fromTimePicker()->setTimeFormat(format);
    toTimePicker()->setTimeFormat(format);
}

void ClockFormatterViewController::timePickerDidChangeTime(TSTimePicker* picker, double time)
{
    const auto t = timer();
    if (!t)
        return;
    // The sender decides which end of the timer changes; a picker that is neither of the two is
    // ignored.
    if (picker == m_fromTimePicker)
        t->setFromTime(time);
    else if (picker == m_toTimePicker)
        t->setToTime(time);
}

#include "moc_ClockFormatterViewController.cpp"
