/*
 * Builds the preferences pane for communication devices and keeps it in step with the connection
 * manager, which holds the devices. Row n of the list stands for wrapper n of the manager, and the
 * handlers translate between the two by that index, so the list must keep the manager's order.
 * User actions go to the selected wrapper or the manager; their signals come back and rebuild the
 * list or refresh a single row. Settings sheets open on the pane's window, with at most one
 * device, one DMX and one MIDI sheet at a time.
 */
#include "TSCommunicationsPrefController.h"

#include "TSUserDefaults.h"

#include "TSDrawnViews.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TSCommLog.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleParserConfig.h"
#include "TSCommunicationModuleController.h"
#include "TSCustomStringMappingController.h"
#include "TSDMXPrefViewController.h"
#include "TSLocalizedString.h"

namespace {
// One key for reading, writing and observing, so the checkbox and the stored default stay on the
// same setting.
const QString kUse8CharNames = QStringLiteral("TSCommModuleUse8CharNames");

// The status column: as many lines as the text needs at the column's width.
class WrappedStatusDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and so deletes it; setItemDelegateForColumn does not take
    // ownership.
    WrappedStatusDelegate(QTreeWidget* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        // The wrap width comes from the header because the option need not carry the column's
        // final width. With a section of 208 pixels the text wraps at 200; if that takes 48 pixels
        // of height, the row asks for at least 52.
        const int width = m_list->header()->sectionSize(index.column()) - 8;
        const QString text = index.data(Qt::DisplayRole).toString();
        // A column with no usable width, or a row without a status, keeps the standard height.
        if (width > 0 && !text.isEmpty()) {
            const QRect needed = option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
            hint.setHeight(std::max(hint.height(), needed.height() + 4));
        }
        return hint;
    }

private:
    QTreeWidget* m_list;
};

using TSLocalized::L;
} // namespace

// Creates the widgets first, then connects them, and fills the menu and the list last, because
// both reloads use widgets made earlier. A null manager means the shared one.
TSCommunicationsPrefController::TSCommunicationsPrefController(std::shared_ptr<TSCommModuleConnectionManager> manager,
                                                               QObject* parent)
    : QObject(parent), m_manager(manager ? std::move(manager) : TSCommModuleConnectionManager::sharedConnectionManager())
{
    // Made without a parent; unless something else deletes the view first, the destructor does.
    m_prefsView = new QWidget;
    m_prefsView->setObjectName(QStringLiteral("CommunicationsPreferencesView"));
    auto* layout = new QVBoxLayout(m_prefsView.data());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    m_addPopupButton = new QPushButton(L("TS_ADD_DEVICE", "Add Device"));
    m_addPopupButton->setObjectName(QStringLiteral("addPopupButton"));
    m_addMenu = new QMenu(m_addPopupButton);
    m_addMenu->setObjectName(QStringLiteral("addMenu"));
    m_addPopupButton->setMenu(m_addMenu);
    top->addWidget(m_addPopupButton);
    top->addStretch(1);
    layout->addLayout(top);

    m_deviceList = new TSCommModuleCollectionView;
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_deviceList->setRootIsDecorated(false);
    m_deviceList->setColumnCount(4);
    m_deviceList->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Protocol"), QStringLiteral("Hardware"),
                                   QStringLiteral("Status")});
    // The status (with the reason of a failure) takes the room the other
    // columns leave, on as many lines as it needs: never cut.
    m_deviceList->setWordWrap(true);
    m_deviceList->setUniformRowHeights(false);
    m_deviceList->setTextElideMode(Qt::ElideNone);
    for (int column = 0; column < 3; ++column)
        m_deviceList->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_deviceList->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Works together with the stretched column and ResizeToContents on the others: this column's
    // width follows from the rest, and the delegate turns that width into a row height.
    m_deviceList->setItemDelegateForColumn(3, new WrappedStatusDelegate(m_deviceList));
    // A changed width of the status column changes the rows' heights.
    connect(m_deviceList->header(), &QHeaderView::sectionResized, m_deviceList, [this](int column) {
        // Put off to the next turn of the event loop, so the rows are not laid out again from
        // inside the header's own resize. The list is the timer's context, so nothing runs if it
        // is deleted before then.
        if (column == 3)
            QTimer::singleShot(0, m_deviceList, [list = m_deviceList] { list->doItemsLayout(); });
    });
    m_deviceList->setMinimumHeight(160);
    layout->addWidget(m_deviceList, 1);

    auto* rowButtons = new QHBoxLayout;
    m_connectButton = new QPushButton(QStringLiteral("Connect"));
    m_connectButton->setObjectName(QStringLiteral("connectButton"));
    m_configureButton = new QPushButton(QStringLiteral("Configure…"));
    m_configureButton->setObjectName(QStringLiteral("configureButton"));
    m_removeButton = new QPushButton(QStringLiteral("Remove"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    rowButtons->addWidget(m_connectButton);
    rowButtons->addWidget(m_configureButton);
    rowButtons->addWidget(m_removeButton);
    rowButtons->addStretch(1);
    layout->addLayout(rowButtons);

    m_use8CharFilenamesCheckbox = new QCheckBox(QStringLiteral("Match media by 8-character names"));
    m_use8CharFilenamesCheckbox->setObjectName(QStringLiteral("use8CharFilenamesCheckbox"));
    // Set before toggled is connected below, so loading the stored value does not write it back.
    m_use8CharFilenamesCheckbox->setChecked(TSCommDefaults::boolForKey(kUse8CharNames));
    layout->addWidget(m_use8CharFilenamesCheckbox);

    auto* setupButtons = new QHBoxLayout;
    m_stringMappingButton = new QPushButton(QStringLiteral("String Mapping…"));
    m_stringMappingButton->setObjectName(QStringLiteral("stringMappingButton"));
    m_dmxSetupButton = new QPushButton(QStringLiteral("DMX Setup…"));
    m_dmxSetupButton->setObjectName(QStringLiteral("dmxSetupButton"));
    m_midiSetupButton = new QPushButton(QStringLiteral("MIDI Setup…"));
    m_midiSetupButton->setObjectName(QStringLiteral("midiSetupButton"));
    m_stringMappingButton->setToolTip(QStringLiteral("The texts of custom string devices and their actions."));
    setupButtons->addWidget(m_stringMappingButton);
    m_dmxSetupButton->setToolTip(QStringLiteral("The DMX channels a lighting console controls."));
    setupButtons->addWidget(m_dmxSetupButton);
    // The MIDI page lives in the MIDI module, which registers it at start-up.
    m_midiSetupButton->setEnabled(bool(midiPrefViewFactory()));
    m_midiSetupButton->setToolTip(midiPrefViewFactory() ? QStringLiteral("The MIDI notes that trigger the program's commands.")
                                                        : QStringLiteral("MIDI is not available."));
    setupButtons->addWidget(m_midiSetupButton);
    setupButtons->addStretch(1);
    layout->addLayout(setupButtons);

    connect(m_use8CharFilenamesCheckbox, &QCheckBox::toggled, this,
            [](bool on) { TSCommDefaults::setValueForKey(kUse8CharNames, on); });
    // Brings changes made elsewhere to the checkbox. It does not loop with the handler above:
    // setChecked emits no toggled when the box already has that state.
    m_use8CharNamesObservation = TSUserDefaults::standardUserDefaults().observe(kUse8CharNames, [this](const QVariant&, const QVariant&) {
        m_use8CharFilenamesCheckbox->setChecked(TSCommDefaults::boolForKey(kUse8CharNames));
    });
    // The manager gets row numbers, not items. An empty selection is passed on as well, as an
    // empty list, and updateButtons then turns the row buttons off.
    connect(m_deviceList, &QTreeWidget::itemSelectionChanged, this, [this] {
        QList<int> rows;
        for (QTreeWidgetItem* item : m_deviceList->selectedItems())
            rows << m_deviceList->indexOfTopLevelItem(item);
        m_manager->setSelectedIndexes(rows);
        updateButtons();
    });
    connect(m_deviceList, &QTreeWidget::itemDoubleClicked, this, [this] { configureSelected(); });
    // Handles a label typed into the list. The reload and refresh code blocks the list's signals
    // while it sets texts, so its own changes do not arrive here and get saved.
    connect(m_deviceList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = m_deviceList->indexOfTopLevelItem(item);
        const auto wrappers = m_manager->connectionWrappers();
        // The device column alone can rename. The range test covers a row that has no wrapper at
        // that index, for example when indexOfTopLevelItem returns -1.
        if (column != 0 || row < 0 || row >= wrappers.size())
            return;
        // Blanks at the ends are dropped first: " Clock " on a device already called "Clock"
        // counts as unchanged and causes no save.
        const QString label = item->text(0).trimmed();
        if (label.isEmpty() || label == wrappers[row]->deviceLabel())
            return;
        wrappers[row]->setDeviceLabel(label);
        // Saved at once, after the wrapper has the new label.
        m_manager->serializeDevices();
    });
    connect(m_stringMappingButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::stringMappingAction);
    connect(m_dmxSetupButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::dmxPrefsAction);
    connect(m_midiSetupButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::midiPrefsAction);
    connect(m_connectButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::toggleConnectSelected);
    connect(m_configureButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::configureSelected);
    connect(m_removeButton, &QPushButton::clicked, this, &TSCommunicationsPrefController::removeSelected);
    connect(m_manager.get(), &TSCommModuleConnectionManager::connectionWrappersChanged, this,
            &TSCommunicationsPrefController::reloadDeviceList);
    // A device just added opens its sheet on the pane.
    connect(m_manager.get(), &TSCommModuleConnectionManager::configureRequested, this,
            [this](TSCommModuleConnectionWrapper* wrapper) {
                // The signal carries a raw pointer, so the shared pointer that openSheet needs is
                // looked up among the manager's wrappers; a device already gone matches none.
                // Passing true makes cancelling the sheet remove the device.
                for (const auto& w : m_manager->connectionWrappers())
                    if (w.get() == wrapper)
                        openSheet(w, true);
            });
    m_modulesToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSModulesDidUpdate, nullptr, [this](const TSNotification&) { reloadLoadedModules(); });
    // The observer above reports later updates, so the first filling has to be done by hand.
    reloadLoadedModules();
    reloadDeviceList();
}

TSCommunicationsPrefController::~TSCommunicationsPrefController()
{
    // The wrappers can outlive this object, so their connections are cut before the widgets that
    // refresh writes to are deleted.
    for (const auto& c : m_wrapperConnections)
        disconnect(c);
    // The sheets have the pane's window as parent, which may be a larger window that lives on.
    // They are therefore deleted here and not left to the view; deleting a null pointer does
    // nothing.
    delete m_sheet.data();
    delete m_dmxSheet.data();
    delete m_midiSheet.data();
    delete m_prefsView.data();
}

void TSCommunicationsPrefController::reloadLoadedModules()
{
    // Deletes the actions the menu owns and their connections with them, so repeated updates do
    // not pile up entries.
    m_addMenu->clear();
    auto controller = TSCommunicationModuleController::sharedController();
    for (const TSProtocolParserClass& cls : controller->availableParsers()) {
        QAction* item = m_addMenu->addAction(cls.supportedProtocol);
        item->setToolTip(cls.supportedProtocolDescription);
        // The class is captured by value: the list it comes from ends with the loop, while the
        // action can be triggered much later.
        connect(item, &QAction::triggered, this, [this, cls] {
            if (!m_manager->addDevice(cls))
                qCWarning(lcCommManager) << "could not add a device for" << cls.supportedProtocol;
        });
    }
    // With no classes to offer the menu would open empty, so the button is disabled.
    m_addPopupButton->setEnabled(!m_addMenu->isEmpty());
}

void TSCommunicationsPrefController::reloadDeviceList()
{
    // Connections of the previous rows are cut first; otherwise a wrapper that stays would gain
    // another set of refresh calls with each rebuild.
    for (const auto& c : m_wrapperConnections)
        disconnect(c);
    m_wrapperConnections.clear();
    // Stays in force for the whole rebuild, so neither the vanishing selection nor the new texts
    // reach the handlers for itemSelectionChanged and itemChanged.
    const QSignalBlocker blocker(m_deviceList);
    m_deviceList->clear();
    for (const auto& wrapper : m_manager->connectionWrappers()) {
        auto* item = new QTreeWidgetItem(m_deviceList);
        // The flag covers the whole row, though the itemChanged handler accepts an edit in the
        // first column alone.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Looked up at each call: a refresh queued before the list was
        // rebuilt finds its row again, or none.
        auto refresh = [w = std::weak_ptr<TSCommModuleConnectionWrapper>(wrapper), this] {
            auto wrapper = w.lock();
            if (!wrapper)
                return;
            // The wrapper is captured weakly and its row searched anew, because removing device 0
            // makes the former row 1 row 0. A wrapper no longer in the manager gives -1 and the
            // refresh ends.
            const int row = int(m_manager->connectionWrappers().indexOf(wrapper));
            QTreeWidgetItem* item = row >= 0 ? m_deviceList->topLevelItem(row) : nullptr;
            if (!item)
                return;
            // Needed here as well as in the rebuild, since refresh also runs later from wrapper
            // signals, when the outer blocker is gone.
            const QSignalBlocker blocker(m_deviceList);
            item->setText(0, wrapper->deviceLabel());
            item->setText(1, wrapper->deviceProtocol());
            item->setText(2, wrapper->isConfigured() ? wrapper->deviceHardware() : QStringLiteral("Not configured"));
            // The status with the reason of a failure, in red.
            const QString status = wrapper->isConfigured() ? wrapper->statusText() : QString();
            item->setText(3, status);
            item->setToolTip(3, status);
            // A status equal to the connect button's label is taken as the plain idle state. Any
            // other text on a configured device that is not connected is shown as a failure.
            const bool failed = wrapper->isConfigured() && !wrapper->isConnected()
                                && status != wrapper->connectButtonLabel();
            // The default brush takes the red away again once the device has recovered.
            item->setForeground(3, failed ? QBrush(QColor(0xb3, 0x26, 0x1e)) : QBrush());
            item->setToolTip(1, wrapper->deviceDescription());
            // Rows as high as their wrapped status now.
            m_deviceList->doItemsLayout();
            updateButtons();
        };
        // Called directly for the first filling; the item is already in the list at the wrapper's
        // index, so the lookup finds it.
        refresh();
        // Queued, so a refresh runs from the event loop after the code that emitted the signal has
        // returned. Putting the signals in one loop requires them to have the same signature.
        for (auto signal : {&TSCommModuleConnectionWrapper::isConnectedChanged,
                            &TSCommModuleConnectionWrapper::isConfiguredChanged,
                            &TSCommModuleConnectionWrapper::connectButtonLabelChanged,
                            &TSCommModuleConnectionWrapper::deviceHardwareChanged})
            m_wrapperConnections << connect(wrapper.get(), signal, this, refresh, Qt::QueuedConnection);
        m_wrapperConnections << connect(wrapper.get(), &TSCommModuleConnectionWrapper::saveRequested, this, refresh,
                                        Qt::QueuedConnection);
    }
    // The blocked selection signal did not update the buttons, and with no devices refresh was not
    // called either.
    updateButtons();
}

std::shared_ptr<TSCommModuleConnectionWrapper> TSCommunicationsPrefController::selectedWrapper() const
{
    const auto items = m_deviceList->selectedItems();
    // Anything but exactly one selected row counts as no selection, which disables the row buttons
    // and makes their actions do nothing.
    if (items.size() != 1)
        return nullptr;
    const int row = m_deviceList->indexOfTopLevelItem(items.first());
    const auto wrappers = m_manager->connectionWrappers();
    // The row is checked against the manager's present list, which can be shorter than the rows on
    // screen until the list is rebuilt.
    return row >= 0 && row < wrappers.size() ? wrappers[row] : nullptr;
}

void TSCommunicationsPrefController::stringMappingAction()
{
    TSCustomStringMappingController* mapping = m_manager->mappingController();
    // Without a mapping controller there is nothing to edit; updateButtons disables the button in
    // the same case.
    if (!mapping)
        return;
    QDialog* sheet = mapping->configWindow(m_prefsView->window());
    sheet->open();
}

void TSCommunicationsPrefController::dmxPrefsAction()
{
    // A sheet that is still open is kept, and a second request is ignored.
    if (m_dmxSheet)
        return;
    m_dmxSheet = new QDialog(m_prefsView->window());
    m_dmxSheet->setObjectName(QStringLiteral("dmxSheet"));
    m_dmxSheet->setWindowTitle(QStringLiteral("DMX Setup"));
    m_dmxSheet->setWindowModality(Qt::WindowModal);
    // Closing deletes the sheet together with its page, so the next opening starts with fresh
    // widgets.
    m_dmxSheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_dmxSheet.data());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TSDMXPrefViewController;
    layout->addWidget(view);
    // The page cannot close the dialog by itself; its signal ends the sheet through accept.
    connect(view, &TSDMXPrefViewController::closeSheet, m_dmxSheet.data(), &QDialog::accept);
    m_dmxSheet->open();
}

std::function<QWidget*()>& TSCommunicationsPrefController::midiPrefViewFactory()
{
    // A static inside the function exists from its first use, so a module can register its factory
    // before any controller has been made.
    static std::function<QWidget*()> factory;
    return factory;
}

void TSCommunicationsPrefController::setMidiPrefViewFactory(std::function<QWidget*()> factory)
{
    // Has to be called before the pane is constructed: the constructor reads the factory to decide
    // whether the MIDI button is enabled, and updateButtons does not look at it again.
    midiPrefViewFactory() = std::move(factory);
}

void TSCommunicationsPrefController::midiPrefsAction()
{
    if (m_midiSheet || !midiPrefViewFactory())
        return;
    m_midiSheet = new QDialog(m_prefsView->window());
    m_midiSheet->setObjectName(QStringLiteral("midiSheet"));
    m_midiSheet->setWindowTitle(QStringLiteral("MIDI Setup"));
    m_midiSheet->setWindowModality(Qt::WindowModal);
    m_midiSheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_midiSheet.data());
    // The factory is called for each opening and must return a new widget, since the layout hands
    // it to the sheet, which deletes it on closing.
    layout->addWidget(midiPrefViewFactory()());
    // The page ends the sheet it sits in.
    m_midiSheet->open();
}

void TSCommunicationsPrefController::updateButtons()
{
    // Asked again at each update, because whether there is a mapping controller can change while
    // the pane is open.
    m_stringMappingButton->setEnabled(m_manager->mappingController() != nullptr);
    m_stringMappingButton->setToolTip(m_manager->mappingController()
                                          ? QStringLiteral("The texts of custom string devices and their actions.")
                                          : QStringLiteral("No scoreboard bundle is open."));
    const auto wrapper = selectedWrapper();
    m_configureButton->setEnabled(bool(wrapper));
    m_removeButton->setEnabled(bool(wrapper));
    // Configure and Remove need just a selection, but a device without settings cannot be
    // connected, so this button asks for isConfigured too.
    m_connectButton->setEnabled(wrapper && wrapper->isConfigured());
    // A line that is being tried again is stopped with Disconnect.
    const bool open = wrapper && (wrapper->isConnected() || wrapper->isRetrying());
    m_connectButton->setText(open ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

void TSCommunicationsPrefController::openSheet(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper,
                                               bool added)
{
    // One device sheet at a time: a request made while another is open is dropped, whichever
    // device it is for.
    if (m_sheet)
        return;
    m_sheet = new TSCommModuleParserConfig(wrapper, m_prefsView->window());
    // Cancelling the sheet of a device just added takes the device away again; for an existing
    // device, cancelling leaves it in the list. The weak pointer keeps the connection from holding
    // the device alive.
    if (added)
        connect(m_sheet.data(), &QDialog::rejected, this, [this, weak = std::weak_ptr(wrapper)] {
            if (auto w = weak.lock()) {
                // Disconnected before removal, while the wrapper is certainly alive through w.
                w->disconnectAction();
                m_manager->removeDevice(w);
            }
        });
    m_sheet->open();
}

void TSCommunicationsPrefController::configureSelected()
{
    if (auto wrapper = selectedWrapper())
        openSheet(wrapper);
}

void TSCommunicationsPrefController::toggleConnectSelected()
{
    auto wrapper = selectedWrapper();
    if (!wrapper)
        return;
    // The same test as in updateButtons, so the click does what the button's text says. A retrying
    // line counts as open and is stopped, not started a second time.
    if (wrapper->isConnected() || wrapper->isRetrying())
        wrapper->disconnectAction();
    else
        wrapper->connectAction();
    // Updates the text at once; the refresh that follows a wrapper signal is queued and comes
    // later.
    updateButtons();
}

void TSCommunicationsPrefController::removeSelected()
{
    // The local shared pointer keeps the wrapper alive through both calls, even if the manager
    // drops its own in removeDevice.
    if (auto wrapper = selectedWrapper()) {
        wrapper->disconnectAction();
        m_manager->removeDevice(wrapper);
    }
}

#include "moc_TSCommunicationsPrefController.cpp"
