/*
 * Puts together the hockey game panel: the time-out clock, the period, the game clock and the
 * horn, in the order init adds them. The constructor makes only the two clocks, so a filled panel
 * comes from init.
 */
#include "HockeyPeriodClockGameViewController.h"

#include "ButtonViewController.h"
#include "TSLocalizedString.h"

namespace {
using TSLocalized::L;
} // namespace

// Until init adds them, the clocks belong to the panel as QObject children; addControl clears that
// parent and the panel's list owns them instead.
HockeyPeriodClockGameViewController::HockeyPeriodClockGameViewController(QObject* parent)
    : GameControlsViewController(parent)
    , m_timeOutClockControl(new TimeOutClockViewController(this))
    , m_gameClockControl(new GameClockViewController(this))
{
}

std::unique_ptr<HockeyPeriodClockGameViewController> HockeyPeriodClockGameViewController::init(
    GameViewControllerDelegate* delegate)
{
    auto panel = std::make_unique<HockeyPeriodClockGameViewController>();
    panel->setDelegate(delegate);
    panel->m_timeOutClockControl->setDelegate(delegate);
    panel->m_gameClockControl->setDelegate(delegate);
    panel->addControl(panel->m_timeOutClockControl);
    auto periods = NumberDisplayController::initWithDelegate(panel.get(), panel.get(), L("TS_PERIOD", "Period"),
                                                             QStringLiteral("period"), {1}, 0);
    // The plain pointer is taken before release(), after which get() would give null.
    panel->m_gamePeriodsControl = periods.get();
    panel->addControl(periods.release());
    panel->m_gameClockControl->setTitle(L("TS_GAME_CLOCK", "Game Clock"));
    panel->addControl(panel->m_gameClockControl);
    // setHornController also appends the horn to the row, so it needs no addControl here.
    panel->setHornController(ButtonViewController::initWithTitle(L("TS_HORN", "Horn"), panel.get()).release());
    return panel;
}

#include "moc_HockeyPeriodClockGameViewController.cpp"
