/*
 * Assembles one row of game controls and passes events on to them. The constructor makes the three
 * clocks and the possession control, while setUpControls adds the period display and the horn once
 * a delegate is at hand. Data source changes, value refreshes and appearance are handed on to the
 * possession control here, and the auxiliary clock's visibility is read from the sports data
 * whenever the panel appears.
 */
#include "PossessionPeriodClockGameViewController.h"

#include "TSSportsData.h"

namespace {
using TSLocalized::L;
} // namespace

// The sub-controls start as children of the panel, so that they go with it
// even before they are among its controls.
PossessionPeriodClockGameViewController::PossessionPeriodClockGameViewController(QObject* parent)
    : GameControlsViewController(parent)
    , m_timeOutClockControl(new TimeOutClockViewController(this))
    , m_auxClockControl(new AuxClockViewController(this))
    , m_possessionController(new GamePossessionViewController(this))
    , m_gameClockControl(new GameClockViewController(this))
{
}

void PossessionPeriodClockGameViewController::setUpControls(GameViewControllerDelegate* delegate)
{
    m_timeOutClockControl->setDelegate(delegate);
    m_possessionController->setDelegate(delegate);
    m_auxClockControl->setDelegate(delegate);
    m_gameClockControl->setDelegate(delegate);

    addControl(m_timeOutClockControl);
    m_possessionController->setTitle(L("TS_POSSESSION"));
    addControl(m_possessionController);
    auto periods = NumberDisplayController::initWithDelegate(this, this, L("TS_PERIOD"), QStringLiteral("period"),
                                                             {1}, 0);
    // The pointer must be taken before release() empties the unique_ptr. The member is a QPointer,
    // so it only watches the display and turns null when that is destroyed.
    m_gamePeriodsControl = periods.get();
    addControl(periods.release());
    addControl(m_auxClockControl);
    addControl(m_gameClockControl);
    auto horn = ButtonViewController::initWithTitle(L("TS_HORN"), this);
    setHornController(horn.release());
}

void PossessionPeriodClockGameViewController::setDataSource(GameViewControllerDataSource* dataSource)
{
    GameControlsViewController::setDataSource(dataSource);
    if (m_possessionController)
        m_possessionController->setDataSource(dataSource);
}

void PossessionPeriodClockGameViewController::updateSubpanels()
{
    if (m_possessionController)
        m_possessionController->updateValue();
}

void PossessionPeriodClockGameViewController::viewWillAppear()
{
    GameControlsViewController::viewWillAppear();
    if (m_possessionController)
        m_possessionController->viewWillAppear();
    // With no delegate, or no sports data from it, the auxiliary clock keeps the visibility it
    // had.
    if (!delegate() || !m_auxClockControl)
        return;
    if (const auto settings = delegate()->sportsData())
        m_auxClockControl->view()->setHidden(!settings->showAuxClock());
}

#include "moc_PossessionPeriodClockGameViewController.cpp"
