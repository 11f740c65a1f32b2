/*
 * Lets the operator set a game clock's start time, end time and end limit, each time through a
 * picker or a pop-up of usual values. The clock holds the values: the controls write to it, and
 * updateControlsFromClock() fills them from it again. That happens when the view loads or appears,
 * when the clock reports changed settings, and after an undo or redo. The clock comes from the
 * delegate once the view is loaded, so the methods that use it first check that there is one.
 */
#include "GameClockSettingsViewController.h"

#include "TSLocalizedString.h"
#include "TSTimePicker.h"
#include "TSTimeFormatter.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using TSLocalized::L;

QString formatted(const TSTimer& clock, double seconds)
{
    const auto format = clock.format();
    // Without a format the bare number is shown, so 600 seconds read "600".
    return format ? format->stringFromSeconds(seconds) : QString::number(seconds);
}

} // namespace

// Passes the pickers' calls on to the panel. The panel owns it, so the reference stays valid for
// as long as the delegate exists.
class GameClockSettingsViewController::PickerDelegate : public TSTimePickerDelegate {
public:
    explicit PickerDelegate(GameClockSettingsViewController& panel) : m_panel(panel) {}
    void timePickerDidChangeTime(TSTimePicker* picker, double time) override { m_panel.timePickerDidChangeTime(picker, time); }

private:
    GameClockSettingsViewController& m_panel;
};

GameClockSettingsViewController::GameClockSettingsViewController(QObject* parent)
    : SportsPanelController(parent), m_pickerDelegate(std::make_unique<PickerDelegate>(*this))
{
}

GameClockSettingsViewController::~GameClockSettingsViewController()
{
    // The view goes first, with the pickers that point at the delegate.
    if (isViewLoaded())
        delete view();
}

const QList<double>& GameClockSettingsViewController::startTimes()
{
    // In seconds: 600 is ten minutes and 2700 is forty-five.
    static const QList<double> times = {0, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700};
    return times;
}

const QList<double>& GameClockSettingsViewController::endTimes()
{
    // The start times plus 5400, ninety minutes.
    static const QList<double> times = {0, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 5400};
    return times;
}

QWidget* GameClockSettingsViewController::loadView()
{
    // The lambda looks up the clock when it is called, not now: viewDidLoad() sets the clock only
    // after this view is built.
    auto* view = new TSUndoResponderWidget([this] { return m_gameClock ? m_gameClock->undoManager() : nullptr; });
    view->setObjectName(QStringLiteral("gameClockSettingsView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(8, 4, 8, 4);
    m_titleField = new QLabel(L("TS_GAME_CLOCK", "Game Clock"));
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAlignment(Qt::AlignCenter);
    column->addWidget(m_titleField);
    // The grid and its widgets have no parent until addLayout() below puts the grid into the
    // column; from then on the view owns them.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    auto picker = [](const char* name) {
        auto* p = new TSTimePicker;
        p->setObjectName(QString::fromLatin1(name));
        p->setStrokeColor(Qt::lightGray);
        p->setFontSize(11);
        p->setFixedSize(150, 22);
        return p;
    };
    m_startTimePicker = picker("startTimePicker");
    m_endTimePicker = picker("endTimePicker");
    m_startTimePopUpButton = new QComboBox;
    m_startTimePopUpButton->setObjectName(QStringLiteral("startTimePopUpButton"));
    m_startTimePopUpButton->setToolTip(L("TS_START_TIME", "Start Time"));
    m_endTimePopUpButton = new QComboBox;
    m_endTimePopUpButton->setObjectName(QStringLiteral("endTimePopUpButton"));
    m_endTimePopUpButton->setToolTip(L("TS_END_TIME", "End Time"));
    m_endLimitButton = new QCheckBox(L("TS_END_TIME", "End Time") + QLatin1Char(':'));
    m_endLimitButton->setObjectName(QStringLiteral("endLimitButton"));
    auto* startLabel = new QLabel(L("TS_START_TIME", "Start Time") + QLatin1Char(':'));
    startLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_startTimePicker, 0, 1);
    grid->addWidget(m_startTimePopUpButton, 0, 2);
    grid->addWidget(m_endLimitButton, 1, 0, Qt::AlignRight);
    grid->addWidget(m_endTimePicker, 1, 1);
    grid->addWidget(m_endTimePopUpButton, 1, 2);
    column->addLayout(grid);
    // activated() is sent only for a choice by the user, so filling the list from the clock does
    // not write back to the clock.
    connect(m_startTimePopUpButton, &QComboBox::activated, this, [this] { updateClockStartTime(); });
    connect(m_endTimePopUpButton, &QComboBox::activated, this, [this] { updateClockEndTime(); });
    // clicked() is not sent by setChecked(), so the places that set the box from the clock do not
    // run endLimitAction().
    connect(m_endLimitButton, &QCheckBox::clicked, this, [this] { endLimitAction(); });
    return view;
}

void GameClockSettingsViewController::viewDidLoad()
{
    setGameClock(m_delegate ? m_delegate->gameClock() : nullptr);
    m_startTimePicker->setDelegate(m_pickerDelegate.get());
    m_endTimePicker->setDelegate(m_pickerDelegate.get());
    if (m_gameClock) {
        // updateControlsFromClock() does not touch the end-limit box or the picker's visibility,
        // so they are set here and again after an undo or redo.
        m_noLimit = m_gameClock->noLimit();
        m_endLimitButton->setChecked(!m_noLimit);
        m_endTimePicker->setHidden(m_noLimit);
    }
    updateControlsFromClock();
}

void GameClockSettingsViewController::viewWillAppear()
{
    updateControlsFromClock();
}

void GameClockSettingsViewController::setGameClock(const std::shared_ptr<TSTimer>& clock)
{
    // The old clock's observers are let go first, also when the new clock is null, so that changes
    // of a clock no longer shown do not reach this panel.
    m_settingsToken = TSNotificationToken();
    m_undoTokens.clear();
    m_gameClock = clock;
    if (!clock)
        return;
    // The callbacks may outlive the panel; the guard then reads as null and they do nothing.
    QPointer<GameClockSettingsViewController> guard(this);
    if (TSUndoManager* undo = clock->undoManager()) {
        // After Undo or Redo the end-limit box too shows the clock.
        for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
            m_undoTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(name, undo, [guard](const TSNotification&) {
                // The box and the picker exist only once the view is loaded, so an undo before
                // that is passed over.
                if (!guard || !guard->m_gameClock || !guard->isViewLoaded())
                    return;
                guard->m_noLimit = guard->m_gameClock->noLimit();
                guard->m_endLimitButton->setChecked(!guard->m_noLimit);
                guard->m_endTimePicker->setHidden(guard->m_noLimit);
                guard->updateControlsFromClock();
            }));
    }
    m_settingsToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerSettingsDidChangeNotification, clock.get(), [this, guard](const TSNotification& n) {
            if (guard)
                timerSettingsDidChangeNotification(n);
        });
}

void GameClockSettingsViewController::timerSettingsDidChangeNotification(const TSNotification& notification)
{
    // Compares with the present clock, so a notice from an earlier one changes nothing.
    if (m_gameClock && notification.object == m_gameClock.get())
        updateControlsFromClock();
}

// Needs a clock, since it is dereferenced unchecked; the caller makes sure of that.
void GameClockSettingsViewController::fillPopUp(QComboBox* popUp, const QList<double>& times, double selected)
{
    // The titles are the clock's own texts, so that they read back as times.
    const QSignalBlocker block(popUp);
    // Clearing and adding items moves the current index, which the blocker above keeps from being
    // announced.
    popUp->clear();
    for (double seconds : times)
        popUp->addItem(formatted(*m_gameClock, seconds));
    // findText() gives -1 for a time that is not in the list. A start time of 720 seconds thus
    // leaves the pop-up without a choice, not on the first item, which addItem() had made current.
    popUp->setCurrentIndex(popUp->findText(formatted(*m_gameClock, selected)));
}

void GameClockSettingsViewController::updateControlsFromClock()
{
    if (!m_gameClock || !isViewLoaded())
        return;
    m_startTimePicker->setTimeFormat(m_gameClock->format());
    m_endTimePicker->setTimeFormat(m_gameClock->format());
    m_startTimePicker->setTime(m_gameClock->fromTime());
    m_endTimePicker->setTime(m_gameClock->toTime());
    fillPopUp(m_startTimePopUpButton, startTimes(), m_gameClock->fromTime());
    fillPopUp(m_endTimePopUpButton, endTimes(), m_gameClock->toTime());
}

void GameClockSettingsViewController::updateClockStartTime()
{
    // An index of -1 means that no time is chosen, and the clock is left as it is.
    if (!m_gameClock || m_startTimePopUpButton->currentIndex() < 0)
        return;
    // The clock gets the title's text and reads the time from it. A choice here also resets the
    // clock, while a change in the picker only sets the time.
    m_gameClock->setFromTimeFrom(m_startTimePopUpButton->currentText());
    m_gameClock->reset();
    m_startTimePicker->setTimeFormat(m_gameClock->format());
    m_startTimePicker->setTime(m_gameClock->fromTime());
}

void GameClockSettingsViewController::updateClockEndTime()
{
    if (!m_gameClock || m_endTimePopUpButton->currentIndex() < 0)
        return;
    // Works like the start time, on the clock's end time, and resets the clock too.
    m_gameClock->setToTimeFrom(m_endTimePopUpButton->currentText());
    m_gameClock->reset();
    m_endTimePicker->setTimeFormat(m_gameClock->format());
    m_endTimePicker->setTime(m_gameClock->toTime());
}

void GameClockSettingsViewController::endLimitAction()
{
    if (!m_gameClock)
        return;
    // The box says that there is an end time, while the clock stores that there is no limit, hence
    // the negation: a checked box gives false.
    m_noLimit = !m_endLimitButton->isChecked();
    m_endLimitButton->setChecked(!m_noLimit);
    m_endTimePicker->setHidden(m_noLimit);
    m_gameClock->setNoLimit(m_noLimit);
}

void GameClockSettingsViewController::timePickerDidChangeTime(TSTimePicker* picker, double time)
{
    if (!m_gameClock)
        return;
    // The two pickers share one delegate and are told apart by their address; a call from another
    // picker is ignored.
    if (picker == m_startTimePicker)
        m_gameClock->setFromTime(time);
    else if (picker == m_endTimePicker)
        m_gameClock->setToTime(time);
}

#include "moc_GameClockSettingsViewController.cpp"
