/*
 * Exercises the panel that edits a game clock's start time, end time and end limit. A delegate
 * supplies the clock, the panel's controls write to it, and settings notifications posted for that
 * clock bring the pickers up to date. The tests cover this round trip, a change to another clock,
 * a panel with no clock, and Undo and Redo through the timer document's manager.
 */
#include "GameClockSettingsViewController.h"
#include "TSTimePicker.h"
#include "TSTimeFormatter.h"
#include "TSTimerDocument.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Supplies just a game clock; the other clocks and the sports data are null and the requests do
// nothing. The panel gets its plain address, so each test declares the delegate before the panel
// and it is destroyed after it.
class ClockDelegate : public GameViewControllerDelegate {
public:
    void toggleClocks() override {}
    void toggleTimeOutClock() override {}
    void toggleAuxClock() override {}
    void resetGameClockOnMain() override {}
    void resetTimeOutClockOnMain() override {}
    void resetAuxClockOnMain() override {}
    std::shared_ptr<TSTimer> gameClock() const override { return game; }
    std::shared_ptr<TSTimer> timeOutClock() const override { return nullptr; }
    std::shared_ptr<TSTimer> auxClock() const override { return nullptr; }
    void setHorn(bool) override {}
    std::shared_ptr<TSSportsData> sportsData() const override { return nullptr; }
    std::shared_ptr<TSTimer> game = TSTimer::init();
};

} // namespace

TEST(GameClockSettingsViewController, EditsTheGameClocksTimesAndEndLimit)
{
    ClockDelegate delegate;
    delegate.game->setMode(TSTimerMode::elapsed);
    delegate.game->setFromTime(0);
    // 2700 seconds are 45 minutes. The times are set before the panel gets its delegate, so the
    // checks below show that the panel loads them on its own.
    delegate.game->setToTime(2700);
    GameClockSettingsViewController panel;
    panel.setDelegate(&delegate);
    panel.view()->show();
    ASSERT_EQ(panel.gameClock(), delegate.game);
    EXPECT_DOUBLE_EQ(panel.startTimePicker()->time(), 0);
    EXPECT_DOUBLE_EQ(panel.endTimePicker()->time(), 2700);
    EXPECT_EQ(panel.startTimePicker()->timeFormat(), delegate.game->format());
    // The pop-ups select the clock's own texts of its times.
    EXPECT_EQ(panel.endTimePopUpButton()->currentText(), delegate.game->format()->stringFromSeconds(2700));

    // A start time from the pop-up sets the clock and resets it to that time.
    const int twenty = int(GameClockSettingsViewController::startTimes().indexOf(1200));
    panel.startTimePopUpButton()->setCurrentIndex(twenty);
    // Changing the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    emit panel.startTimePopUpButton()->activated(twenty);
    EXPECT_DOUBLE_EQ(delegate.game->fromTime(), 1200);
    EXPECT_EQ(delegate.game->currentTime(), delegate.game->format()->stringFromSeconds(1200));
    EXPECT_DOUBLE_EQ(panel.startTimePicker()->time(), 1200);

    // The pickers write the clock; its settings notifications refresh them.
    QTest::keyClick(panel.endTimePicker()->minutesField(), '5');
    // The typed 5 replaces the 45 in the minutes field, so the end time falls from 2700 to 300
    // seconds.
    EXPECT_DOUBLE_EQ(delegate.game->toTime(), 5 * 60);
    delegate.game->setFromTime(600);
    // The notification is posted by hand with the clock as its sender. The panel must then show
    // the 600 seconds now set, the 10:00 of the message.
    TSNotificationCenter::defaultCenter().post(TSTimerSettingsDidChangeNotification, delegate.game.get(),
                                               {{QStringLiteral("fromTime"), QStringLiteral("10:00")}});
    EXPECT_DOUBLE_EQ(panel.startTimePicker()->time(), 600);

    // End limit off: no end picker, and the clock runs without limit.
    ASSERT_TRUE(panel.endLimitButton()->isChecked());
    // The click clears the box, which turns noLimit on: the box and the flag have opposite senses.
    panel.endLimitButton()->click();
    EXPECT_TRUE(panel.noLimit());
    EXPECT_TRUE(delegate.game->noLimit());
    EXPECT_TRUE(panel.endTimePicker()->isHidden());
    panel.endLimitButton()->click();
    EXPECT_FALSE(delegate.game->noLimit());
    EXPECT_FALSE(panel.endTimePicker()->isHidden());

    // Another clock: the old one's notifications no longer reach the panel.
    auto other = TSTimer::init();
    panel.setGameClock(other);
    delegate.game->setFromTime(300);
    TSNotificationCenter::defaultCenter().post(TSTimerSettingsDidChangeNotification, delegate.game.get(), {});
    // 300 here would mean that the panel still listens to the old clock. Only updateValue() below
    // takes the start time over from the new one.
    EXPECT_DOUBLE_EQ(panel.startTimePicker()->time(), 600);
    panel.updateValue();
    EXPECT_DOUBLE_EQ(panel.startTimePicker()->time(), other->fromTime());
}

TEST(GameClockSettingsViewController, WithoutADelegateNothingHappens)
{
    GameClockSettingsViewController panel;
    panel.view();
    EXPECT_FALSE(panel.gameClock());
    // With no clock there is nothing to hold the change, so noLimit() stays false after the click,
    // and the start pop-up has no entries.
    panel.endLimitButton()->click();
    panel.updateClockStartTime();
    EXPECT_FALSE(panel.noLimit());
    EXPECT_EQ(panel.startTimePopUpButton()->count(), 0);
}

// A clock of the sport's timers document: the panel's controls answer Undo
// and Redo with the document's manager, and show what Undo or Redo put back,
// the end-limit box too. Taking a start time back does not reset the clock
// again.
TEST(GameClockSettingsViewController, UndoInThePanelGoesToTheClocksDocumentAndRefreshesIt)
{
    ClockDelegate delegate;
    auto document = std::make_shared<TSTimerDocument>();
    TSUndoManager* undo = document->undoManager();
    // The test opens and closes the undo groups itself, so that each undo() takes back exactly one
    // step without help from the event loop.
    undo->setGroupsByEvent(false);
    delegate.game->setMode(TSTimerMode::elapsed);
    delegate.game->setFromTime(0);
    delegate.game->setToTime(2700);
    document->addTimer(delegate.game);
    // Drops whatever the setup may have recorded, so that Undo starts with the steps below and
    // cannot remove the clock or its first times.
    undo->removeAllActions();
    GameClockSettingsViewController panel;
    panel.setDelegate(&delegate);
    panel.view()->show();
    // Undo is looked up from the focused control, so the box, the pop-up and a field inside a
    // picker must all lead to the document's manager.
    for (QWidget* control : {static_cast<QWidget*>(panel.endLimitButton()), static_cast<QWidget*>(panel.startTimePopUpButton()),
                             static_cast<QWidget*>(panel.startTimePicker()->minutesField())})
        EXPECT_EQ(TSUndoResponder::undoManagerForFocus(control), undo) << control->objectName().toStdString();

    // make performs the edit; made and before each check the clock and the panel together, so a
    // change that reaches only one of them fails.
    struct Step {
        const char* name;
        std::function<void()> make;
        std::function<bool()> made; // the clock and the panel after the step
        std::function<bool()> before;
    };
    const int twenty = int(GameClockSettingsViewController::startTimes().indexOf(1200));
    // The steps share one clock and one panel. Each ends undone, so the next one again starts from
    // 0 to 2700 with the limit on.
    const Step steps[] = {
        {"end limit off", [&] { panel.endLimitButton()->click(); },
         [&] { return delegate.game->noLimit() && !panel.endLimitButton()->isChecked() && panel.endTimePicker()->isHidden(); },
         [&] { return !delegate.game->noLimit() && panel.endLimitButton()->isChecked() && !panel.endTimePicker()->isHidden(); }},
        {"a start time from the pop-up",
         [&] {
             panel.startTimePopUpButton()->setCurrentIndex(twenty);
             emit panel.startTimePopUpButton()->activated(twenty);
         },
         [&] { return delegate.game->fromTime() == 1200 && panel.startTimePicker()->time() == 1200; },
         [&] { return delegate.game->fromTime() == 0 && panel.startTimePicker()->time() == 0 && panel.startTimePopUpButton()->currentIndex() == 0; }},
        {"a typed end time", [&] { QTest::keyClick(panel.endTimePicker()->minutesField(), '5'); },
         [&] { return delegate.game->toTime() == 300 && panel.endTimePicker()->time() == 300; },
         [&] { return delegate.game->toTime() == 2700 && panel.endTimePicker()->time() == 2700; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.before());
        undo->beginUndoGrouping();
        step.make();
        undo->endUndoGrouping();
        ASSERT_TRUE(step.made());
        // Taken after the edit and compared after Undo. For the start time step the clock shows
        // the text for 1200 seconds; Undo puts fromTime back to 0 but must leave that shown time
        // alone.
        const QString current = delegate.game->currentTime();
        undo->undo();
        EXPECT_TRUE(step.before());
        EXPECT_EQ(delegate.game->currentTime(), current) << "Undo reset the clock";
        undo->redo();
        EXPECT_TRUE(step.made());
        // A second Undo shows that Redo was itself recorded, and it restores the starting state
        // for the next step.
        undo->undo();
        EXPECT_TRUE(step.before());
    }
}
