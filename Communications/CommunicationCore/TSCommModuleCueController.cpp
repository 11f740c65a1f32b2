/*
 * Lets the user pick a device and one of its commands, and keeps the cue in step with the choice.
 * The work runs as a chain: loadView() fills the device menu and calls updateCommandList(), which
 * fills the command menu and calls updateWrapperViewLayout(), which writes the cue and shows the
 * wrapper's view. A user's pick enters the same chain at the matching step. The cue has to be set
 * before loadView(), because both selections are read from it and the last step does nothing
 * without one.
 */
#include "TSCommModuleCueController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "TSApplicationCommands.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommModuleCue.h"
#include "TSCommModuleParamConfig.h"

// A null manager is replaced by the shared one, so m_manager can be left out by callers such as
// the cue editor factory.
TSCommModuleCueController::TSCommModuleCueController(std::shared_ptr<TSCommModuleConnectionManager> manager,
                                                     QWidget* parent)
    : QWidget(parent), m_manager(manager ? std::move(manager) : TSCommModuleConnectionManager::sharedConnectionManager())
{
    setObjectName(QStringLiteral("TSCommModuleCueController"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 8, 0, 0);
    m_layout->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 12, 8);
    m_devicePopupLabel = new QLabel(QStringLiteral("Device:"));
    m_commandPopupLabel = new QLabel(QStringLiteral("Command:"));
    m_devicePopup = new QComboBox;
    m_devicePopup->setObjectName(QStringLiteral("devicePopup"));
    m_commandPopup = new QComboBox;
    m_commandPopup->setObjectName(QStringLiteral("commandPopup"));
    for (QLabel* label : {m_devicePopupLabel, m_commandPopupLabel})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_devicePopupLabel, 0, 0);
    grid->addWidget(m_devicePopup, 0, 1);
    grid->addWidget(m_commandPopupLabel, 1, 0);
    grid->addWidget(m_commandPopup, 1, 1);
    grid->setColumnStretch(1, 1);
    m_layout->addLayout(grid);
    // QComboBox::activated is sent for user picks only, not for setCurrentIndex(), so filling the
    // menus does not re-enter the chain. That is why the code calls the next step itself after
    // each programmatic selection.
    connect(m_devicePopup, &QComboBox::activated, this, &TSCommModuleCueController::updateCommandList);
    connect(m_commandPopup, &QComboBox::activated, this, &TSCommModuleCueController::updateWrapperViewLayout);
}

TSCommModuleCueController::~TSCommModuleCueController()
{
    // The wrapper's view stays the wrapper's.
    if (m_wrapperView) {
        // The layout made the view a child of this widget, and ~QWidget deletes its children, so
        // the view has to be detached here. The QPointer is null if the view has already gone.
        m_layout->removeWidget(m_wrapperView);
        m_wrapperView->setParent(nullptr);
        m_wrapperView->hide();
    }
}

void TSCommModuleCueController::registerAsCueEditor()
{
    TSCommModuleCue::setInputControllerFactory([](const std::shared_ptr<TSCommModuleCue>& cue) -> QWidget* {
        auto* editor = new TSCommModuleCueController;
        editor->setCommCue(cue);
        editor->loadView();
        return editor;
    });
}

void TSCommModuleCueController::loadView()
{
    m_devicePopup->clear();
    m_deviceItems.clear();
    int select = -1;
    for (const auto& wrapper : m_manager->connectionWrappers()) {
        if (wrapper->parser()->protocolCommands().isEmpty())
            continue;
        m_devicePopup->addItem(wrapper->deviceLabel());
        // Appended together with the menu item, so that a menu index is also an index into
        // m_deviceItems. Skipped devices enter neither.
        m_deviceItems.append(wrapper);
        if (m_commCue && wrapper->deviceLabel() == m_commCue->deviceName())
            select = m_devicePopup->count() - 1; // the last of equal labels
    }
    if (m_devicePopup->count() == 0)
        return;
    // A cue whose device is not listed falls back to the first one, and the chain then stores that
    // device in the cue.
    if (select < 0)
        select = 0;
    m_devicePopup->setCurrentIndex(select);
    updateCommandList(select);
}

void TSCommModuleCueController::updateCommandList(int deviceItem)
{
    // value() yields an empty weak pointer for an index out of range, so a bad index and a
    // vanished device both end here.
    auto wrapper = m_deviceItems.value(deviceItem).lock();
    if (!wrapper)
        return;
    QList<QVariantMap> commands;
    for (const QVariant& command : wrapper->parser()->protocolCommands())
        commands.append(command.toMap());
    // A command without an index counts as 0, and equal indexes keep the parser's order: 2, none,
    // 1 becomes none, 1, 2.
    std::stable_sort(commands.begin(), commands.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(TSProtocolCommandKeyIndex).toLongLong() < b.value(TSProtocolCommandKeyIndex).toLongLong();
    });
    m_commandPopup->clear();
    int select = 0;
    const QVariantMap cueCommand = m_commCue ? m_commCue->commandDictionary() : QVariantMap();
    for (const QVariantMap& command : commands) {
        const QString name = command.value(TSProtocolCommandKeyDisplayName).toString();
        // The match is by display name alone, so values also carry over to another device's
        // command of the same name.
        QVariantMap represented = command;
        // The cue's own command keeps its parameter values.
        if (!cueCommand.isEmpty() && cueCommand.value(TSProtocolCommandKeyDisplayName).toString() == name) {
            represented = cueCommand;
            select = m_commandPopup->count();
        }
        m_commandPopup->addItem(name, represented);
        m_commandPopup->setItemData(m_commandPopup->count() - 1, command.value(TSProtocolCommandKeyDescription),
                                    Qt::ToolTipRole);
    }
    if (m_commandPopup->count() == 0)
        return;
    m_commandPopup->setCurrentIndex(select);
    updateWrapperViewLayout();
}

void TSCommModuleCueController::updateWrapperViewLayout()
{
    auto wrapper = m_deviceItems.value(m_devicePopup->currentIndex()).lock();
    const QVariantMap command = m_commandPopup->currentData().toMap();
    if (!wrapper || m_commandPopup->currentIndex() < 0 || !m_commCue)
        return;
    if (m_wrapperView) {
        m_layout->removeWidget(m_wrapperView);
        m_wrapperView->setParent(nullptr);
        m_wrapperView->hide();
        m_wrapperView = nullptr;
    }
    // Holds the device while its view is on show, as m_deviceItems has only weak pointers.
    m_wrapper = wrapper;
    m_commCue->setDeviceName(wrapper->deviceLabel());
    m_commCue->setDeviceID(wrapper->deviceID());
    m_commCue->setCommandDictionary(command);
    // Device "Mixer" and command "Mute" give "Mixer: Mute". Passing both names to one arg() call
    // keeps a "%2" inside a device name from being replaced.
    m_commCue->setDisplayName(QStringLiteral("%1: %2").arg(m_commCue->deviceName(),
                                                           command.value(TSProtocolCommandKeyDisplayName).toString()));
    // The cue already holds the new device and command when the wrapper receives it.
    wrapper->updateWrapperWithCue(m_commCue);
    m_wrapperView = wrapper->view();
    m_layout->addWidget(m_wrapperView, 1);
    m_wrapperView->show();
    adjustSize();
}

#include "moc_TSCommModuleCueController.cpp"
