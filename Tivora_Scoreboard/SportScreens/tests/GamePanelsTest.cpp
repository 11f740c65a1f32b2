#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "ClockViewController.h"
#include "GamePossessionViewController.h"
#include "PossessionPeriodClockGameViewController.h"
#include "TSScoreTextFieldView.h"
#include "TSSportsData.h"
#include "TSSportsTabView.h"
#include "TSTestSupport.h"
#include "TSTimer.h"

using namespace TSTestSupport;

namespace {

// The screen's side of the game panels: values by key, the clocks, and a
// record of every clock request.
class Screen : public GameViewControllerDelegate, public GameViewControllerDataSource {
public:
    // The names matter: the game clock panels take their titles from them. The timers are declared
    // further down but already exist here, since members are initialized before the constructor
    // body runs.
    Screen()
    {
        game->setName(QStringLiteral("Game Clock"));
        timeOut->setName(QStringLiteral("Time Out"));
        aux->setName(QStringLiteral("Shot Clock"));
    }
    // Requests are only logged and no timer is touched, so a test can tell a forwarded request
    // from a panel that runs the timer itself.
    void toggleClocks() override { calls << "toggleClocks"; }
    void toggleTimeOutClock() override { calls << "toggleTimeOutClock"; }
    void toggleAuxClock() override { calls << "toggleAuxClock"; }
    void resetGameClockOnMain() override { calls << "resetGame"; }
    void resetTimeOutClockOnMain() override { calls << "resetTimeOut"; }
    void resetAuxClockOnMain() override { calls << "resetAux"; }
    std::shared_ptr<TSTimer> gameClock() const override { return game; }
    std::shared_ptr<TSTimer> timeOutClock() const override { return timeOut; }
    std::shared_ptr<TSTimer> auxClock() const override { return aux; }
    void setHorn(bool on) override { calls << (on ? "hornOn" : "hornOff"); }
    std::shared_ptr<TSSportsData> sportsData() const override { return settings; }

    // values keeps the latest number for a key, writes keeps every number in order, so a test can
    // also see a write that should not have happened.
    void setIntegerValue(qint64 value, const QString& key) override
    {
        values[key] = value;
        writes << value;
    }
    // A key never written reads as 0, which for possession means the first side.
    qint64 integerValueForKey(const QString& key) override { return values.value(key); }
    void setStringValue(const QString&, const QString&) override {}
    QString getStringValueForKey(const QString&) override { return {}; }
    QList<qint64> getIntegerValuesForAllTeams(const QString&) override { return {}; }
    qint64 minIntegerForKey(const QString&) override { return 1; }
    qint64 maxIntegerForKey(const QString&) override { return 5; }

    std::shared_ptr<TSTimer> game = TSTimer::init();
    std::shared_ptr<TSTimer> timeOut = TSTimer::init();
    std::shared_ptr<TSTimer> aux = TSTimer::init();
    // Null until a test sets it, which is the case of a screen without settings.
    std::shared_ptr<TSSportsData> settings;
    QStringList calls;
    QHash<QString, qint64> values;
    QList<qint64> writes;
};

void press(TSSportsTabView* tab) { QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center()); }

} // namespace

TEST(ClockViewController, FollowsItsTimerAndDrivesIt)
{
    auto timer = TSTimer::init();
    timer->setCurrentTimeString(QStringLiteral("1:00"));
    ClockViewController panel;
    panel.view();
    // Until a clock is set, the field shows this zero time.
    EXPECT_EQ(panel.clockTimeField()->text(), QStringLiteral("0:00:00"));
    panel.setClock(timer);
    EXPECT_EQ(panel.clockTimeField()->text(), QStringLiteral("1:00"));
    timer->setCurrentTimeString(QStringLiteral("0:42"));
    EXPECT_EQ(panel.clockTimeField()->text(), QStringLiteral("0:42"));

    panel.gameClockStartStopButton()->click();
    // The timer runs as soon as the click returns, but the button's text may follow later, so the
    // text is polled.
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(waitUntil([&] { return panel.gameClockStartStopButton()->text() == TSLocalizedString("TS_STOP"); }));
    EXPECT_TRUE(panel.gameClockStartStopButton()->isChecked());
    panel.gameClockStartStopButton()->click();
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(waitUntil([&] { return panel.gameClockStartStopButton()->text() == TSLocalizedString("TS_START"); }));
    EXPECT_FALSE(panel.gameClockStartStopButton()->isChecked());

    // A replaced timer no longer reaches the panel.
    auto other = TSTimer::init();
    other->setCurrentTimeString(QStringLiteral("9:00"));
    panel.setClock(other);
    timer->setCurrentTimeString(QStringLiteral("0:01"));
    EXPECT_EQ(panel.clockTimeField()->text(), QStringLiteral("9:00"));
    TSNotificationCenter::defaultCenter().post(TSTimerEventStartNotification, timer.get(),
                                               {{TSTimerUUIDKey, timer->uuid()}});
    // Gives a start message from the old timer time to arrive. Checking at once could pass simply
    // because nothing had been delivered yet.
    processEventsFor(20);
    EXPECT_EQ(panel.gameClockStartStopButton()->text(), TSLocalizedString("TS_START"));

    // The panel never keeps its timer alive.
    other.reset();
    // reset() drops the test's only reference. The null clock shows that the panel holds none of
    // its own, and the two clicks after it must cope with that.
    EXPECT_FALSE(panel.clock());
    panel.gameClockStartStopButton()->click();
    panel.gameClockResetButton()->click();
}

TEST(ClockViewController, TitleGoesToTheTitleField)
{
    ClockViewController panel;
    EXPECT_EQ(panel.titleField()->text(), TSLocalizedString("TS_CLOCK"));
    panel.setTitle(QStringLiteral("Break"));
    EXPECT_EQ(panel.titleField()->text(), QStringLiteral("Break"));
}

TEST(GameClockViewController, EachKindForwardsToItsOwnClockRequests)
{
    Screen screen;
    screen.game->setCurrentTimeString(QStringLiteral("12:00"));
    screen.timeOut->setCurrentTimeString(QStringLiteral("1:00"));
    screen.aux->setCurrentTimeString(QStringLiteral("0:24"));
    GameClockViewController game;
    TimeOutClockViewController timeOut;
    AuxClockViewController aux;
    // One row for each kind of panel. All are reached through the base class pointer, so the loop
    // checks what each subclass makes of the same clicks.
    struct Case {
        GameClockViewController* panel;
        QString title;
        QString time;
        QString toggle;
        QString reset;
    };
    const QList<Case> cases{{&game, "Game Clock", "12:00", "toggleClocks", "resetGame"},
                            {&timeOut, "Time Out", "1:00", "toggleTimeOutClock", "resetTimeOut"},
                            {&aux, "Shot Clock", "0:24", "toggleAuxClock", "resetAux"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        screen.calls.clear();
        c.panel->setDelegate(&screen);
        c.panel->view();
        EXPECT_EQ(c.panel->title(), c.title);
        EXPECT_EQ(c.panel->titleField()->text(), c.title);
        EXPECT_EQ(c.panel->clockTimeField()->text(), c.time);
        c.panel->gameClockStartStopButton()->click();
        c.panel->gameClockResetButton()->click();
        // The lists must match exactly, so a request sent twice or to another clock fails too.
        EXPECT_EQ(screen.calls, (QStringList{c.toggle, c.reset}));
    }
    // The shown time follows the delegate's timer; the panels never run it.
    screen.aux->setCurrentTimeString(QStringLiteral("0:23"));
    EXPECT_EQ(aux.clockTimeField()->text(), QStringLiteral("0:23"));
    EXPECT_EQ(game.clockTimeField()->text(), QStringLiteral("12:00"));
    EXPECT_FALSE(screen.game->isRunning());
    EXPECT_FALSE(screen.aux->isRunning());

    // Start and stop of the shown timer set the toggle; others' do not.
    TSNotificationCenter::defaultCenter().post(TSTimerEventStartNotification, screen.aux.get(),
                                               {{TSTimerUUIDKey, screen.aux->uuid()}});
    // The timer is not running, only the message was posted, so the button follows the
    // notification and not the timer's state.
    EXPECT_TRUE(waitUntil([&] { return aux.gameClockStartStopButton()->text() == TSLocalizedString("TS_STOP"); }));
    EXPECT_TRUE(aux.gameClockStartStopButton()->isChecked());
    // The aux panel has already reacted; the extra time would let a message wrongly taken by the
    // game panel show up.
    processEventsFor(10);
    EXPECT_EQ(game.gameClockStartStopButton()->text(), TSLocalizedString("TS_START"));
}

TEST(GameClockViewController, WithoutDelegateDoesNothing)
{
    AuxClockViewController panel;
    panel.view();
    EXPECT_TRUE(panel.title().isNull());
    EXPECT_FALSE(panel.displayedClock());
    EXPECT_EQ(panel.gameClockStartStopButton()->text(), TSLocalizedString("TS_START"));
    // Without a delegate nobody takes the requests, and the clicks must pass quietly.
    panel.gameClockStartStopButton()->click();
    panel.gameClockResetButton()->click();
    panel.updateClockCurrentTime();
}

TEST(GamePossessionViewController, ShowsAndStoresPossession)
{
    Screen screen;
    GamePossessionViewController possession;
    possession.view();
    EXPECT_EQ(possession.possessionView()->firstLabel(), QStringLiteral("<"));
    EXPECT_EQ(possession.possessionView()->secondLabel(), QStringLiteral(">"));

    // No data source: the switch flips, nothing is stored, a refresh changes nothing.
    press(possession.possessionView());
    // The switch starts on the first side, so one press moves it to the second even with nowhere
    // to store the value.
    EXPECT_FALSE(possession.possessionView()->firstSelected());
    possession.updateValue();
    EXPECT_FALSE(possession.possessionView()->firstSelected());

    possession.setDataSource(&screen);
    screen.values["possession"] = 2;
    // Puts the switch on the first side on purpose, so that viewWillAppear() has something to
    // change: the stored 2 is not 0 and therefore selects the second side.
    possession.setFirstSelected(true);
    possession.viewWillAppear();
    EXPECT_FALSE(possession.isFirstSelected());
    EXPECT_FALSE(possession.possessionView()->firstSelected());
    press(possession.possessionView());
    EXPECT_TRUE(possession.isFirstSelected());
    press(possession.possessionView());
    // The first press selects the first side and writes 0, the next writes 1. Nothing comes before
    // them, so setFirstSelected() and the refresh stored nothing.
    EXPECT_EQ(screen.writes, (QList<qint64>{0, 1}));
    EXPECT_EQ(screen.values["possession"], 1);

    possession.setTeamOneLabel(QStringLiteral("Home"));
    EXPECT_EQ(possession.possessionView()->firstLabel(), QStringLiteral("Home"));
    EXPECT_EQ(possession.possessionView()->secondLabel(), QStringLiteral(">"));

    possession.setTitle(QStringLiteral("Ball"));
    possession.setKey(QStringLiteral("arrow"));
    const auto copy = possession.copy();
    EXPECT_EQ(copy->title(), QStringLiteral("Ball"));
    EXPECT_EQ(copy->key(), QStringLiteral("arrow"));
    EXPECT_EQ(copy->dataSource(), &screen);
    EXPECT_EQ(copy->teamOneLabel(), QStringLiteral("Home"));
    // The copy carries the label as a property, but its own switch still shows the default sign at
    // this point.
    EXPECT_EQ(copy->possessionView()->firstLabel(), QStringLiteral("<"));
}

TEST(PossessionPeriodClockGameViewController, BuildsTheGameRow)
{
    Screen screen;
    auto panel = PossessionPeriodClockGameViewController::init(&screen);
    // The list fixes the order of the controls in the row as well as which ones belong to it.
    const QList<SportsPanelController*> expected{panel->timeOutClockControl(),   panel->possessionController(),
                                                 panel->gamePeriodsControl(),    panel->auxClockControl(),
                                                 panel->gameClockControl(),      panel->hornController()};
    EXPECT_EQ(panel->controls(), expected);
    EXPECT_EQ(panel->possessionController()->title(), TSLocalizedString("TS_POSSESSION"));
    EXPECT_EQ(panel->gamePeriodsControl()->key(), QStringLiteral("period"));
    EXPECT_EQ(panel->gamePeriodsControl()->orientation(), 0);
    EXPECT_EQ(panel->hornController()->title(), TSLocalizedString("TS_HORN"));
    EXPECT_EQ(panel->auxClockControl()->delegate(), &screen);

    // Without a data source the period reads 0 and shows "OT" from 4.
    panel->view();
    panel->updateControls();
    // The screen was passed to init() as delegate only. The data source is set separately, so the
    // period has nothing to read yet and stays at 0.
    EXPECT_EQ(panel->gamePeriodsControl()->integerValue(), 0);
    EXPECT_EQ(panel->displayString(3, QStringLiteral("period")), QStringLiteral("3"));
    EXPECT_EQ(panel->displayString(4, QStringLiteral("period")), QStringLiteral("OT"));

    // The data source set afterwards reaches the possession control.
    screen.values["possession"] = 1;
    panel->setDataSource(&screen);
    EXPECT_EQ(panel->possessionController()->dataSource(), &screen);
    // Possession is 1 by now, so the refresh must move the switch to the second side; the 0 set
    // next brings it back.
    panel->updateSubpanels();
    EXPECT_FALSE(panel->possessionController()->isFirstSelected());
    screen.values["possession"] = 0;
    panel->updateControls();
    EXPECT_TRUE(panel->possessionController()->isFirstSelected());

    panel->hornController()->button()->click();
    EXPECT_EQ(screen.calls, (QStringList{"hornOn"}));
}

TEST(PossessionPeriodClockGameViewController, SettingsHideTheAuxClockAndHorn)
{
    Screen screen;
    auto panel = PossessionPeriodClockGameViewController::init(&screen);
    panel->view();
    // No settings: visibility stays.
    panel->viewWillAppear();
    // isHidden() reports an explicit hide, so it works although the panel is never shown on
    // screen; isVisible() would be false either way.
    EXPECT_FALSE(panel->auxClockControl()->view()->isHidden());

    screen.settings = std::make_shared<TSSportsData>();
    screen.settings->setShowAuxClock(false);
    screen.settings->setShowHorn(false);
    // The settings are read again at each appearance, which is why every change here is followed
    // by this call.
    panel->viewWillAppear();
    EXPECT_TRUE(panel->auxClockControl()->view()->isHidden());
    EXPECT_TRUE(panel->hornController()->view()->isHidden());
    screen.settings->setShowAuxClock(true);
    panel->viewWillAppear();
    EXPECT_FALSE(panel->auxClockControl()->view()->isHidden());

    // A panel made without init still owns its sub-controls.
    PossessionPeriodClockGameViewController plain;
    // The row is put together by init(), so a panel made directly has an empty list and a null
    // period control.
    EXPECT_TRUE(plain.controls().isEmpty());
    EXPECT_FALSE(plain.gamePeriodsControl());
}
