// Soccer's Start Time and End Time pickers set as the operator sets them: a
// click on a field, digits, Tab and the arrow keys, sent as X events.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPushButton>

#include <functional>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSTestSupport.h"
#include "TSTimePicker.h"
#include "TSTimer.h"
#include "TSXEvents.h"
#include "TivWindow.h"

using namespace TSXEvents;

TEST(TSClockPickersEndToEnd, SoccerStartAndEndTimeTakeClicksDigitsTabAndArrows)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportSelectorWindow());
    auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("SoccerButton"));
    ASSERT_TRUE(tile);
    tile->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    const auto clock = std::dynamic_pointer_cast<TSTimer>(screen->gameClock());
    ASSERT_TRUE(clock);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(activate(window, window->menuBar()));
    settle(300);
    auto* start = window->findChild<TSTimePicker*>(QStringLiteral("startTimePicker"));
    auto* end = window->findChild<TSTimePicker*>(QStringLiteral("endTimePicker"));
    ASSERT_TRUE(start && end && start->isVisible() && end->isVisible());

    // With an hours field (the clock's format shows hours) a hundred minutes
    // are 1 hour and 40 minutes; without one, 100 in the minutes.
    const bool hours = end->shownViews().contains(end->hoursField());
    struct Case {
        const char* name;
        TSTimePicker* picker;
        QStringList typed;    // typed after a click on the first field, Tab between
        double afterDigits;   // the clock's time then
        double afterTabAndUp; // after Tab to the seconds and Up twice
        std::function<double()> clockTime;
    };
    const QList<Case> cases = {
        {"end time, a hundred minutes", end, hours ? QStringList{"1", "40"} : QStringList{"100"}, 6000, 6002,
         [&] { return clock->toTime(); }},
        {"start time", start, hours ? QStringList{"0", "12"} : QStringList{"12"}, 720, 722, [&] { return clock->fromTime(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSTimePickerField* first = hours ? c.picker->hoursField() : c.picker->minutesField();
        ASSERT_TRUE(click(first));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return first->hasFocus(); }, 3000))
            << "the click gives the field the keyboard";
        for (qsizetype i = 0; i < c.typed.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(key(QStringLiteral("Tab")));
            }
            // The game panel is brought up to date meanwhile (the half
            // changed from the web remote): the field keeps the keyboard.
            const QString digits = c.typed.at(i);
            ASSERT_TRUE(type(digits.left(1)));
            screen->incrementPeriod();
            TSTestSupport::processEventsFor(50);
            if (digits.size() > 1) {
                ASSERT_TRUE(type(digits.mid(1)));
            }
        }
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return c.clockTime() == c.afterDigits; }, 3000))
            << "the clock's time is " << c.clockTime();
        EXPECT_TRUE(c.picker->minutesField()->hasFocus()) << "the field keeps the keyboard while digits come";
        ASSERT_TRUE(key(QStringLiteral("Tab")));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return c.picker->secondsField()->hasFocus(); }, 3000))
            << "Tab moves to the seconds";
        ASSERT_TRUE(key(QStringLiteral("Up")));
        ASSERT_TRUE(key(QStringLiteral("Up")));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return c.clockTime() == c.afterTabAndUp; }, 3000))
            << "the clock's time is " << c.clockTime();
        EXPECT_DOUBLE_EQ(c.picker->time(), c.afterTabAndUp);
        // The typing window closes before the next field is typed into.
        settle(1200);
    }
    delegate.applicationWillTerminate();
}
