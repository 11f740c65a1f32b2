/*
 * Builds the batting panel and passes its actions on to the screen. The panel is both delegate and
 * data source of its number displays, so their values go through it and its displayString decides
 * how they look. Pressing the button leads to newBatter on the delegate, and setControlled locks
 * the runs through a helper that other panels share.
 */
#include "BaseballBattingViewController.h"

#include <QPushButton>

#include "BaseballPanelProtocols.h"
#include "ButtonViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"

namespace {

using TSLocalized::L;

// A fixed 60-point gap between the count and the runs.
class SpacerController : public SportsPanelController {
protected:
    QWidget* loadView() override
    {
        auto* spacer = new QWidget;
        spacer->setFixedSize(60, 60);
        return spacer;
    }
};

} // namespace

void TSSetNumberDisplayEnabled(NumberDisplayController* display, bool enabled)
{
    // Null is accepted, so a panel whose display has not been created yet can pass its pointer as
    // it is.
    if (!display)
        return;
    display->setEnabled(enabled);
    // The step buttons are switched one by one along with the display, and the reload comes last
    // so that it sees the new state.
    for (QPushButton* button : display->increaseButtons() + display->decreaseButtons())
        button->setEnabled(enabled);
    display->updateValue();
}

std::unique_ptr<BaseballBattingViewController> BaseballBattingViewController::init(GameViewControllerDelegate* delegate,
                                                                                   GameViewControllerDataSource* dataSource)
{
    std::unique_ptr<BaseballBattingViewController> panel(new BaseballBattingViewController);
    panel->setDelegate(delegate);
    panel->setDataSource(dataSource);
    auto button = ButtonViewController::initWithTitle(L("TS_NEW_BATTER", "New Batter"), panel.get());
    // The plain pointer is noted before release() hands the control to the panel; the unique_ptr
    // is empty afterwards. The lambda below does the same.
    panel->m_newBatterController = button.get();
    panel->addControl(button.release());
    // Takes the title's lookup key, its English text and the data key, adds the display to the
    // panel and returns it for callers that need to keep it.
    auto number = [&](const char* key, const char* english, const char* dataKey) {
        auto display = NumberDisplayController::initWithDelegate(panel.get(), panel.get(), L(key, english),
                                                                 QString::fromLatin1(dataKey), {1}, 1);
        NumberDisplayController* raw = display.get();
        panel->addControl(display.release());
        return raw;
    };
    number("TS_BALLS", "Balls", "balls");
    number("TS_STRIKES", "Strikes", "strikes");
    number("TS_OUTS", "Outs", "outs");
    // Controls are added in the order they are to appear, so the spacer has to come between outs
    // and runs.
    panel->addControl(new SpacerController);
    // Runs is the one display kept in a member, because setControlled has to reach it later.
    panel->m_runsController = number("TS_RUNS", "Runs", "runs");
    return panel;
}

QString BaseballBattingViewController::displayString(qint64 value, const QString&)
{
    // Negative values show as zero: -1 gives "0", while 3 gives "3".
    return value < 0 ? QStringLiteral("0") : QString::number(value);
}

void BaseballBattingViewController::setControlled(bool controlled)
{
    TSSetNumberDisplayEnabled(m_runsController, !controlled);
}

// The delegate is held by its general type, so the cast finds out whether it also handles new
// batters. If it does not, or there is no delegate, the press does nothing.
void BaseballBattingViewController::buttonPressed(ButtonViewController*)
{
    // No horn here: the button asks for a new batter.
    if (auto* baseball = dynamic_cast<BaseballGameViewControllerDelegate*>(delegate()))
        baseball->newBatter();
}

#include "moc_BaseballBattingViewController.cpp"
