/*
 * Drives one clock row through its widgets and its public calls and compares it with the clock
 * behind it. The first test is one sequence of set-up, running, editing, change of type and
 * cleanup, so a step starts from the state the last one left. The second takes the row that has no
 * clock and shows the system time. The clocks run on the fixture's manual time, which advance()
 * moves.
 */
#include "TSClockController.h"
#include "TSClockFormElementController.h"

#include "../../../TSClocks/tests/TSClocksTestSupport.h"
#include "TSTextFields.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

namespace {

class TypeChanges : public TSClockFormElementControllerDelegate {
public:
    void clockTypeChanged() override { ++changes; }
    int changes = 0;
};

class TSClockFormElementTest : public ManualTime {};

TEST_F(TSClockFormElementTest, RowFollowsItsClockAndWritesIntoIt)
{
    auto clock = TSClock::initWithType(TSTimerTypeCountDown);
    clock->setName(QStringLiteral("Walk-in"));
    clock->setDuration(QStringLiteral("5:00"));
    clock->reset();
    auto row = TSClockFormElementController::clockControllerForTimer(clock);
    TypeChanges delegate;
    row->setDelegate(&delegate);
    // Declared after the row, so the form is destroyed first; a row view still inside it would go
    // with it.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(row->timerView());
    form.show();

    EXPECT_EQ(row->clockName(), QStringLiteral("Walk-in"));
    // "5:00" is read as minutes and seconds and written back with hours, so both fields show
    // 0:05:00.
    EXPECT_EQ(row->outputField()->text(), QStringLiteral("0:05:00"));
    EXPECT_EQ(row->durationField()->text(), QStringLiteral("0:05:00"));
    EXPECT_EQ(row->startStopButton()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(row->endField()->isHidden());
    EXPECT_TRUE(row->ampmPopUp()->isHidden());

    row->startStopButton()->click();
    EXPECT_TRUE(clock->isRunning());
    EXPECT_EQ(row->startStopButton()->text(), QStringLiteral("Stop"));
    advance(1.0);
    EXPECT_EQ(row->outputField()->text(), QStringLiteral("0:04:59"));
    row->startStopTimer();
    EXPECT_FALSE(clock->isRunning());

    // The message's value and the duration field set the clock.
    row->setTimeValue(QStringLiteral("2:00"));
    EXPECT_EQ(clock->duration(), QStringLiteral("0:02:00"));
    EXPECT_EQ(row->durationField()->text(), QStringLiteral("0:02:00"));
    // setText() emits no editingFinished, so the reset click is the point by which 1:30 has to be
    // in the clock, as its duration and as its remaining time.
    row->durationField()->setText(QStringLiteral("1:30"));
    row->resetButton()->click();
    EXPECT_EQ(clock->duration(), QStringLiteral("0:01:30"));
    EXPECT_EQ(row->outputField()->text(), QStringLiteral("0:01:30"));

    // A new type from the row's pop-up goes to the delegate.
    emit row->clockTypePopUp()->activated(2);
    // The type has to come from the signal's argument, as emitting activated() leaves the pop-up's
    // current index alone.
    EXPECT_EQ(clock->type(), 2u);
    EXPECT_EQ(delegate.changes, 1);
    row->setupCellForTimerType(2);
    EXPECT_FALSE(row->endField()->isHidden());
    EXPECT_EQ(row->endField()->text(), clock->endTime());
    row->setupCellForTimerType(1);
    EXPECT_FALSE(row->ampmPopUp()->isHidden());
    row->setupCellForTimerType(7); // logged, nothing changes
    EXPECT_FALSE(row->ampmPopUp()->isHidden());

    // Cleaned up: out of the form, no longer following the clock.
    row->removeAndCleanup();
    EXPECT_NE(row->timerView()->parentWidget(), &form);
    clock->setName(QStringLiteral("Doors"));
    EXPECT_EQ(row->nameField()->text(), QStringLiteral("Walk-in"));
}

TEST_F(TSClockFormElementTest, CurrentTimeRowShowsOnlyItsNameAndTheSystemTime)
{
    QTemporaryDir bundle;
    TSClockController module(bundle.path());
    auto row = TSClockFormElementController::clockControllerForCurrentTime(module);
    row->timerView()->show();
    EXPECT_FALSE(row->timer());
    EXPECT_EQ(row->clockName(), QStringLiteral("Current Time"));
    EXPECT_EQ(row->outputField()->text(), module.systemTime());
    // Two empty texts would pass the comparison above as well.
    EXPECT_FALSE(row->outputField()->text().isEmpty());
    // The casts give the braced list one element type; a failure prints the widget's object name.
    for (QWidget* hidden : {static_cast<QWidget*>(row->clockTypePopUp()), static_cast<QWidget*>(row->resetButton()),
                            static_cast<QWidget*>(row->startStopButton()), static_cast<QWidget*>(row->endField()),
                            static_cast<QWidget*>(row->ampmPopUp())})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(row->outputField()->isHidden());
    EXPECT_FALSE(row->nameField()->isHidden());
    // Without a clock the row's commands do nothing.
    row->startStopTimer();
    // No expectation follows: the calls must simply get through while timer() is null.
    row->resetTimer();
    row->setTimeValue(QStringLiteral("1:00"));
}

} // namespace
