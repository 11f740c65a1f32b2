/*
 * Builds the soccer operator's panels: the counters of one side, and the game panel with the half,
 * extra time, clock settings, clock and horn. The number controls are tied to the screen only by
 * key strings such as "shots" or "extraTime", which the screen's getters and setters compare, so a
 * key has to change in both places. init() makes the game panel and hands the delegate to it and
 * its clock controls. viewWillAppear() then decides from the clock's present mode whether the
 * clock settings are seen.
 */
#include "SoccerPanels.h"

#include "TSSoccerScoreCard.h"

#include "ButtonViewController.h"
#include "GameClockSettingsViewController.h"
#include "TSLocalizedString.h"
#include "TSTimer.h"

namespace {
using TSLocalized::L;
} // namespace

void SoccerTeamViewController::buildControls()
{
    addNumberDisplay("TS_SCORE", "Score", QStringLiteral("score"), {1});
    addNumberDisplay("TS_SHOTS", "Shots", QStringLiteral("shots"), {1});
    addNumberDisplay("TS_SAVES", "Saves", QStringLiteral("saves"), {1});
    // This key is answered by the soccer screen itself; score, shots and saves fall through to the
    // base screen.
    addNumberDisplay("TS_CORNER_KICK", "Corner Kick", QStringLiteral("cornerKick"), {1});
}

SoccerGameViewController::SoccerGameViewController(QObject* parent)
    : GameControlsViewController(parent), m_gameClockControl(new GameClockViewController(this))
{
}

std::unique_ptr<SoccerGameViewController> SoccerGameViewController::init(GameViewControllerDelegate* delegate)
{
    auto panel = std::make_unique<SoccerGameViewController>();
    panel->setDelegate(delegate);
    panel->m_gameClockControl->setDelegate(delegate);
    auto half = NumberDisplayController::initWithDelegate(panel.get(), panel.get(), L("TS_HALF", "Half"),
                                                          QStringLiteral("period"), {1}, 0);
    half->setMinIntegerValue(1);
    half->setMaxIntegerValue(2);
    // The raw pointer is taken before release(), which leaves the unique_ptr null; the same order
    // holds for the extra time below.
    panel->m_gamePeriodsControl = half.get();
    panel->addControl(half.release());
    auto extra = NumberDisplayController::initWithDelegate(panel.get(), panel.get(), L("TS_EXTRA_TIME", "Extra Time"),
                                                           QStringLiteral("extraTime"), {1}, 0);
    extra->setHideButtons(true);
    panel->m_gameExtraTimeControl = extra.get();
    panel->addControl(extra.release());
    auto settings = new GameClockSettingsViewController(panel.get());
    settings->setDelegate(delegate);
    panel->m_gameClockSettingsControl = settings;
    panel->addControl(settings);
    panel->m_gameClockControl->setTitle(L("TS_GAME_CLOCK", "Game Clock"));
    panel->addControl(panel->m_gameClockControl);
    panel->setHornController(ButtonViewController::initWithTitle(L("TS_HORN", "Horn"), panel.get()).release());
    return panel;
}

void SoccerGameViewController::viewWillAppear()
{
    GameControlsViewController::viewWillAppear();
    // Without settings control, delegate or clock the visibility stays as it was. The base screen
    // calls this again when Settings closes, so a mode changed there takes effect then.
    if (!m_gameClockSettingsControl || !delegate())
        return;
    if (const auto clock = delegate()->gameClock())
        m_gameClockSettingsControl->view()->setHidden(clock->mode() != TSTimerMode::elapsed);
}

QString SoccerGameViewController::displayString(qint64 value, const QString& key)
{
    // No extra time shows blank; any other as the card and the board show
    // it ("+3").
    if (key == QLatin1String("extraTime"))
        return value == 0 ? QStringLiteral(" ") : TSSoccerScoreCard::extraTimeDisplayText(QString::number(value));
    return GameControlsViewController::displayString(value, key);
}

#include "moc_SoccerPanels.cpp"
