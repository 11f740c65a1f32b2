/*
 * Shows one device's configuration and passes choices to its wrapper as they are made. The
 * constructor begins a configuration on the wrapper, which then ends through saveAction() or
 * through reject(). Once both menus have a selection, chooseHardwareOrBehavior() has the wrapper
 * load the matching communicator, and loadConfigView() puts that communicator's settings view into
 * the dialog.
 */
#include "TSCommModuleParserConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSCommModuleConnectionWrapper.h"
#include "TSCommSetupViews.h"

TSCommModuleParserConfig::TSCommModuleParserConfig(std::shared_ptr<TSCommModuleConnectionWrapper> wrapper, QWidget* parent)
    : QDialog(parent), m_wrapper(std::move(wrapper))
{
    setObjectName(QStringLiteral("TSCommModuleParserConfig"));
    setWindowTitle(m_wrapper->deviceLabel());
    setWindowModality(Qt::WindowModal);
    // The dialog is deleted once it closes, so it has to be created with new and not used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Begun before the menus and the settings view are read from the wrapper.
    m_wrapper->beginConfiguration();
    auto* layout = new QVBoxLayout(this);
    // The label shows rich text, so both strings are escaped; otherwise a "<" in a description
    // could be read as markup.
    auto* title = new QLabel(QStringLiteral("<b>%1</b> %2").arg(m_wrapper->deviceProtocol().toHtmlEscaped(),
                                                              m_wrapper->deviceDescription().toHtmlEscaped()));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    m_hardwarePopup = new QComboBox;
    m_hardwarePopup->setObjectName(QStringLiteral("hardwarePopup"));
    m_behaviorPopup = new QComboBox;
    m_behaviorPopup->setObjectName(QStringLiteral("behaviorPopup"));
    form->addRow(QStringLiteral("Hardware:"), m_hardwarePopup);
    form->addRow(QStringLiteral("Behavior:"), m_behaviorPopup);
    layout->addLayout(form);
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("configView"));
    m_configView = new QVBoxLayout(container);
    m_configView->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container, 1);
    auto* buttons = new QHBoxLayout;
    m_reconnectButton = new QCheckBox(QStringLiteral("Connect automatically"));
    m_reconnectButton->setObjectName(QStringLiteral("reconnectButton"));
    // Set before toggled is connected, so showing the stored state does not write it back.
    m_reconnectButton->setChecked(m_wrapper->reconnect());
    m_saveButton = new QPushButton(QStringLiteral("Save"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setDefault(true);
    buttons->addWidget(m_reconnectButton);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);

    connect(m_reconnectButton, &QCheckBox::toggled, this, [this](bool on) { m_wrapper->setReconnect(on); });
    connect(m_saveButton, &QPushButton::clicked, this, &TSCommModuleParserConfig::saveAction);
    connect(m_hardwarePopup, &QComboBox::activated, this, [this] { chooseHardwareOrBehavior(true); });
    connect(m_behaviorPopup, &QComboBox::activated, this, [this] { chooseHardwareOrBehavior(true); });

    // Hardware comes first, because updateBehaviorMenu() may go straight on to load a communicator
    // and needs both selections for that. The last call covers a communicator that is configured
    // without a preselected behavior; if its view is already in place, it does nothing.
    updateHardwareMenu();
    updateBehaviorMenu();
    loadConfigView();
    resize(std::max(width(), 420), sizeHint().height());
}

void TSCommModuleParserConfig::updateHardwareMenu()
{
    m_hardwarePopup->clear();
    // The class name travels as item data and is what the later lookup uses; the title is only
    // shown.
    for (const auto& cls : m_wrapper->hardwareChoices())
        m_hardwarePopup->addItem(cls.hardwareTypeName, cls.className);
    const auto selected = m_wrapper->preselectedHardware();
    // findData() gives -1 for a class that is not listed, which leaves the menu blank, as does
    // having no preselection.
    m_hardwarePopup->setCurrentIndex(selected ? m_hardwarePopup->findData(*selected) : -1);
}

void TSCommModuleParserConfig::updateBehaviorMenu()
{
    m_behaviorPopup->clear();
    for (const auto& [title, tag] : m_wrapper->behaviorChoices())
        m_behaviorPopup->addItem(title, tag);
    const auto selected = m_wrapper->preselectedBehavior();
    m_behaviorPopup->setCurrentIndex(selected ? m_behaviorPopup->findData(*selected) : -1);
    // Setting the index sends no activated signal, so the choice is applied by hand. Passing false
    // keeps the menus from being refilled in turn.
    if (selected)
        chooseHardwareOrBehavior(false);
}

void TSCommModuleParserConfig::chooseHardwareOrBehavior(bool byUser)
{
    if (m_hardwarePopup->currentIndex() >= 0 && m_behaviorPopup->currentIndex() >= 0) {
        if (const auto* cls = TSHardwareCommunicatorClass::find(m_hardwarePopup->currentData().toString()))
            m_wrapper->loadConfigViewForHardware(*cls, m_behaviorPopup->currentData().toULongLong());
        loadConfigView();
    }
    // After a pick, a menu that is still blank is filled again and takes the preselection the
    // wrapper reports now. Hardware is again refilled before behavior.
    if (byUser) {
        if (m_hardwarePopup->currentIndex() < 0)
            updateHardwareMenu();
        if (m_behaviorPopup->currentIndex() < 0)
            updateBehaviorMenu();
    }
}

void TSCommModuleParserConfig::loadConfigView()
{
    auto communicator = m_wrapper->configuredCommunicator();
    // An unchanged communicator keeps its view and what was entered there. The weak pointer does
    // not keep a replaced communicator alive, and once expired it cannot match a new one at the
    // same address.
    if (!communicator || communicator == m_installedFor.lock())
        return;
    QWidget* view = TSCommSetupViews::setupView(communicator.get());
    if (!view)
        return;
    // For the serial, TCP and UDP forms this also drops the handlers that point to the earlier
    // communicator.
    delete m_installedConfigView;
    m_installedConfigView = view;
    m_installedFor = communicator;
    m_configView->addWidget(view);
    adjustSize();
}

void TSCommModuleParserConfig::saveAction()
{
    // Taking the focus away ends editing in the current field, so that typed input is committed
    // before the wrapper saves.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    m_wrapper->saveAction();
    done(QDialog::Accepted);
}

void TSCommModuleParserConfig::reject()
{
    // Escape and the close box both arrive here. saveAction() ends with done() instead, so saving
    // does not cancel the configuration.
    m_wrapper->cancelConfiguration();
    QDialog::reject();
}

#include "moc_TSCommModuleParserConfig.cpp"
