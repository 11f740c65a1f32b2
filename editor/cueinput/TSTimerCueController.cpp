/*
 * Lets the operator choose the clock a timer cue drives and the action it takes on it. The
 * registered factory sets the cue before it loads the view, because building the pop-ups reads the
 * cue and gives a new one its first clock. After that the pop-ups' activated signals write the
 * choices back to the cue. The clock is found by its position in m_clocks, the action by the tag
 * stored with its item.
 */
#include "TSTimerCueController.h"

#include "TSClock.h"
#include "TSClockController.h"
#include "TSLocalizedString.h"
#include "TSTimerCue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using TSLocalized::L;
} // namespace

TSTimerCueController::TSTimerCueController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSTimerCueInput"));
    m_timerPopUpButton = new QComboBox(this);
    m_timerPopUpButton->setObjectName(QStringLiteral("timerPopUpButton"));
    m_actionPopUpButton = new QComboBox(this);
    m_actionPopUpButton->setObjectName(QStringLiteral("actionPopUpButton"));
    // Item tags 0 to 3 stand for the action types 7 to 10.
    const char* const actions[][2] = {{"TS_TIMER_START", "Start"},
                                      {"TS_TIMER_STOP", "Stop"},
                                      {"TS_TIMER_RESET", "Reset"},
                                      {"TS_TIMER_RESET_START", "Reset and Start"}};
    // The tag is the item's position as well, so updatePopUpButton can select an action by index
    // while selectTimerAction reads the tag.
    for (int tag = 0; tag < 4; ++tag)
        m_actionPopUpButton->addItem(L(actions[tag][0], actions[tag][1]), tag);
    m_closeButton = new QPushButton(L("TS_DONE", "Done"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* form = new QFormLayout;
    form->addRow(L("TS_TIMER", "Timer"), m_timerPopUpButton);
    form->addRow(L("TS_ACTION", "Action"), m_actionPopUpButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_timerPopUpButton, &QComboBox::activated, this, &TSTimerCueController::selectTimerFromMenu);
    // The signal's index is dropped: selectTimerAction reads the current item, which the combo box
    // has already changed when the operator's choice is signalled.
    connect(m_actionPopUpButton, &QComboBox::activated, this, [this] { selectTimerAction(); });
    connect(m_closeButton, &QPushButton::clicked, this, &TSTimerCueController::closePopUp);
}

TSTimerCueController::~TSTimerCueController() = default;

void TSTimerCueController::registerAsCueEditor()
{
    TSTimerCue::setInputControllerFactory([](const std::shared_ptr<TSTimerCue>& cue) -> QWidget* {
        auto* input = new TSTimerCueController;
        input->setRepresentedObject(cue);
        input->loadView();
        return input;
    });
}

void TSTimerCueController::loadView() { updatePopUpButton(); }

void TSTimerCueController::updatePopUpButton()
{
    m_timerPopUpButton->clear();
    // Cleared and filled together with the pop-up, so that item n is m_clocks[n]. Null clocks are
    // left out of both; leaving one out of the pop-up alone would shift the later choices to the
    // wrong clock.
    m_clocks.clear();
    const auto cue = m_representedObject;
    int selected = -1;
    for (const auto& clock : TSClockController::sharedController().clocks()) {
        if (!clock)
            continue;
        m_timerPopUpButton->addItem(clock->name());
        m_clocks.append(clock);
        if (!cue)
            continue;
        // A new cue takes the first clock.
        if (cue->timerUUID().isEmpty())
            cue->setTimerUUID(clock->uuid());
        // Compared after the assignment above, so a new cue finds its first clock in the same
        // pass.
        if (clock->uuid() == cue->timerUUID()) {
            const int index = m_timerPopUpButton->count() - 1;
            m_timerPopUpButton->setItemData(index, Qt::Checked, Qt::CheckStateRole);
            selected = index;
        }
    }
    // Stays -1, which shows no item, when the cue's clock is not in the list; the cue keeps its
    // UUID.
    m_timerPopUpButton->setCurrentIndex(selected);
    int position = 0;
    if (cue) {
        // A type outside the four, such as 0, is shown as Start, but the cue's stored type changes
        // only when the operator chooses an action.
        switch (cue->actionType()) {
        case TSTimerCue::actionStop: position = 1; break;
        case TSTimerCue::actionReset: position = 2; break;
        case TSTimerCue::actionResetStart: position = 3; break;
        default: position = 0; break;
        }
    }
    m_actionPopUpButton->setCurrentIndex(position);
}

void TSTimerCueController::selectTimerFromMenu(int index)
{
    // Guards against an index that no longer fits the list and against a view without a cue.
    if (!m_representedObject || index < 0 || index >= m_clocks.size())
        return;
    m_representedObject->setTimer(m_clocks.at(index));
}

void TSTimerCueController::selectTimerAction()
{
    if (!m_representedObject)
        return;
    const int tag = m_actionPopUpButton->currentData().toInt();
    quint64 type = TSTimerCue::actionStart;
    if (tag == 1)
        type = TSTimerCue::actionStop;
    else if (tag == 2)
        type = TSTimerCue::actionReset;
    else if (tag == 3)
        type = TSTimerCue::actionResetStart;
    m_representedObject->setActionType(type);
}

void TSTimerCueController::closePopUp()
{
    // The view sits inside the popover, so closing just the view would leave an empty popover on
    // the screen.
    if (QWidget* shown = window(); shown && shown != this)
        shown->close();
    else
        close();
}

#include "moc_TSTimerCueController.cpp"
