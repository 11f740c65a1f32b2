/*
 * Holds the SDI and NDI output settings, reads and writes them as XML, and runs the pane that
 * edits them. The pane edits the first device record in the settings; m_selectedDevice is the
 * record in use, shared by pointer, so edits to it show there at once. Device and mode handlers
 * write the record, enableDevice() selects it and posts settingsDidChange, and saveData() follows.
 * Key type and key level instead go through observed setters, and the observers post and save.
 * Adopting settings selects no device: initializeDevices() does that.
 */
#include "TSHDSDIController.h"

#include "mxNDIRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>

#include "TSDisplayScreen.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSXMLConversions.h"
#include "TSXMLUtilities.h"

Q_LOGGING_CATEGORY(lcHDSDI, "render.sdi")

using namespace TSXMLAttributes;

namespace {
using TSLocalized::L;
// The device pop-up's items carry the name a choice stores beside their
// title: the engine's device name, however the title decorates it.
constexpr int deviceNameRole = Qt::UserRole + 1;
} // namespace

// ---- TSHDSDIDevice

TSHDSDIDevice::TSHDSDIDevice() : UUID(TSUUIDString()) {}
TSHDSDIDevice::~TSHDSDIDevice() = default;

// The attribute names must match those initWithTSXMLNode() asks for.
TSXMLElement TSHDSDIDevice::tsXMLElement() const
{
    TSXMLElement e(tsXMLClassName());
    e.addAttribute(attributeWithName(QStringLiteral("UUID"), UUID));
    e.addAttribute(attributeWithName(QStringLiteral("deviceName"), deviceName));
    e.addAttribute(attributeWithName(QStringLiteral("modeName"), modeName));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("deviceIndex"), deviceIndex));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("modeIndex"), modeIndex));
    return e;
}

std::shared_ptr<TSHDSDIDevice> TSHDSDIDevice::initWithTSXMLNode(const TSXMLNode& node)
{
    auto d = std::make_shared<TSHDSDIDevice>();
    if (node.kind() != TSXMLNodeKind::Element)
        return d;
    using namespace TSXMLReading;
    const TSXMLElement e = requireElement(node, QStringLiteral("TSHDSDIDevice"));
    // The stored UUID replaces the one the constructor generated, so a record keeps its identity
    // across saves.
    d->UUID = attributeString(e, QStringLiteral("UUID"));
    d->deviceName = attributeString(e, QStringLiteral("deviceName"));
    d->modeName = attributeString(e, QStringLiteral("modeName"));
    d->deviceIndex = TSXMLIntegerValue(attributeText(e, QStringLiteral("deviceIndex")));
    d->modeIndex = TSXMLIntegerValue(attributeText(e, QStringLiteral("modeIndex")));
    return d;
}

// ---- TSHDSDIDeviceSettings

void TSHDSDIDeviceSettings::registerKeys(TSKeyRegistrar<TSHDSDIDeviceSettings>& keys)
{
    using S = TSHDSDIDeviceSettings;
    // alphaKeySettings has a getter only, and that always returns 0: its observers learn that one
    // of the three keys it depends on changed, not a value.
    keys.key(QStringLiteral("displayUsingBackgroundColor"), &S::displayUsingBackgroundColor, &S::setDisplayUsingBackgroundColor)
        .key(QStringLiteral("devices"), &S::devices, &S::setDevices)
        .key(QStringLiteral("alphaBlend"), &S::alphaBlend, &S::setAlphaBlend)
        .key(QStringLiteral("keyType"), &S::keyType, &S::setKeyType)
        .key(QStringLiteral("alphaKeySettings"), &S::alphaKeySettingsToken)
        .dependsOn(QStringLiteral("alphaKeySettings"), {QStringLiteral("alphaBlend"), QStringLiteral("keyType"),
                                                        QStringLiteral("displayUsingBackgroundColor")});
}

TSHDSDIDeviceSettings::TSHDSDIDeviceSettings() = default;
TSHDSDIDeviceSettings::~TSHDSDIDeviceSettings() = default;

// The keys that updateDataWithXMLDoc() and setDefaultData() copy into a live settings object. A
// new stored setting must be added here too, or those two leave its old value in place.
// alphaKeySettings is absent because it has no setter.
QStringList TSHDSDIDeviceSettings::allKeys()
{
    return {QStringLiteral("alphaBlend"), QStringLiteral("keyType"), QStringLiteral("devices"),
            QStringLiteral("displayUsingBackgroundColor")};
}

TSXMLElement TSHDSDIDeviceSettings::tsXMLElement() const
{
    TSXMLElement e(tsXMLClassName());
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("keyType"), m_keyType));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("alphaBlend"), m_alphaBlend));
    e.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("displayUsingBackgroundColor"), m_displayUsingBackgroundColor));
    // The list goes into a child element whose ivar name, "devices", is what the reader looks for.
    TSXMLElement array(QStringLiteral("array"));
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("devices")));
    for (const auto& device : m_devices)
        array.addChild(device->tsXMLElement());
    e.addChild(array);
    return e;
}

std::shared_ptr<TSHDSDIDeviceSettings> TSHDSDIDeviceSettings::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    auto r = std::make_shared<TSHDSDIDeviceSettings>();
    const TSXMLElement e = requireElement(node, QStringLiteral("TSHDSDIDeviceSettings"));
    // The members are written directly, not through the setters, so reading announces no change.
    r->m_keyType = TSXMLIntegerValue(attributeText(e, QStringLiteral("keyType")));
    r->m_alphaBlend = TSXMLIntegerValue(attributeText(e, QStringLiteral("alphaBlend")));
    r->m_displayUsingBackgroundColor = TSXMLBoolValue(attributeText(e, QStringLiteral("displayUsingBackgroundColor")));
    visitChildren(r.get(), e, [&](const QString& ivar, const TSXMLElement& child) {
        if (ivar != QLatin1String("devices"))
            return false;
        // Children with another element name are passed over, and the finished list replaces the
        // member in one step.
        DeviceList list;
        for (const TSXMLElement& item : child.childElements())
            if (item.name() == QLatin1String("TSHDSDIDevice"))
                list.append(TSHDSDIDevice::initWithTSXMLNode(item));
        r->m_devices = list;
        return true;
    });
    return r;
}

// ---- TSHDSDIController

TSHDSDIController& TSHDSDIController::defaultController()
{
    // Built on the first call and not deleted, so it stays usable during process exit. Code
    // reached from loadData() must not call defaultController(), because a static local may not be
    // entered again while it is being initialised.
    static TSHDSDIController* controller = [] {
        auto* made = new TSHDSDIController; // lives for the process
        made->loadData();
        return made;
    }();
    return *controller;
}

// The label is more than a title: it is also stored as the deviceName of a record set to no
// output, and enableDevice() compares against it.
TSHDSDIController::TSHDSDIController() : m_noDeviceLabel(L("TS_DISABLED", "Disabled")) {}

QString TSHDSDIController::dataPath() const
{
    if (m_dataPath.isEmpty())
        m_dataPath = dataPathForName(QStringLiteral("HDSDISettings"));
    return m_dataPath;
}

void TSHDSDIController::setSettings(const std::shared_ptr<TSHDSDIDeviceSettings>& settings)
{
    // The old observations go while the old settings object is still held, so that object no
    // longer drives this controller. Null settings end here, with nothing observed.
    m_observations.clear();
    m_settings = settings;
    if (!m_settings)
        return;
    // Only these two keys are observed. Changes to the devices or to the background flag must be
    // posted and saved by the code that makes them, as selectMode() and setBackgroundDrawingMode()
    // do.
    for (const char* key : {"keyType", "alphaBlend"}) {
        const QString name = QString::fromLatin1(key);
        // The name is captured by value because the loop variable is gone when the observer runs.
        // Moving the key level from 255 to 128 posts alphaBlendDidChange; a new key type posts
        // settingsDidChange. Both then save.
        m_observations.push_back(m_settings->observe(name, TSKeyValueObservingOption::New, [this, name](const TSKeyValueChange&) {
            TSNotificationCenter::defaultCenter().post(name == QLatin1String("alphaBlend") ? alphaBlendDidChange : settingsDidChange, this);
            saveData();
        }));
    }
}

void TSHDSDIController::createNewFile() { setSettings(std::make_shared<TSHDSDIDeviceSettings>()); }

void TSHDSDIController::updateDataWithXMLDoc(const TSXMLDocument& document)
{
    // Read into a separate object first, so a document that raises an exception part-way leaves
    // the current settings as they were.
    std::shared_ptr<TSHDSDIDeviceSettings> read;
    try {
        read = TSHDSDIDeviceSettings::initWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcHDSDI, "SDI settings not read: %s", exception.what());
        presentError(TSError(QStringLiteral("NSCocoaErrorDomain"), 259,
                             {{TSLocalizedDescriptionKey, QStringLiteral("The SDI settings could not be read.")},
                              {TSLocalizedFailureReasonErrorKey, exception.reason()}}));
        return;
    }
    if (!m_settings) {
        setSettings(read);
        return;
    }
    // An existing settings object is updated key by key rather than replaced, so pointers handed
    // out by settings() and the observations on it stay valid. The record list is exchanged but
    // m_selectedDevice is not; call initializeDevices() to select from the new list.
    for (const QString& key : TSHDSDIDeviceSettings::allKeys())
        m_settings->setValueForKey(key, read->valueForKey(key));
}

// Works like updateDataWithXMLDoc(), with a fresh object as the source: no key, key level 255, no
// devices and the background flag off.
void TSHDSDIController::setDefaultData()
{
    const auto defaults = std::make_shared<TSHDSDIDeviceSettings>();
    if (!m_settings) {
        setSettings(defaults);
        return;
    }
    for (const QString& key : TSHDSDIDeviceSettings::allKeys())
        m_settings->setValueForKey(key, defaults->valueForKey(key));
}

QString TSHDSDIController::selectedDeviceName() const
{
    return m_selectedDevice ? m_selectedDevice->deviceName : QString();
}

void TSHDSDIController::initializeDevices()
{
    if (!m_settings)
        return;
    // devices() returns a copy, so an observer may change the list during the loop. Two records
    // post settingsDidChange twice; an empty list posts nothing and keeps the current selection.
    for (const auto& device : m_settings->devices())
        enableDevice(device);
}

void TSHDSDIController::enableDevice(const std::shared_ptr<TSHDSDIDevice>& device)
{
    // Set before posting, so an observer that asks for selectedDevice() sees the new choice. The
    // post goes out even when the choice is the same as before.
    m_selectedDevice = (device && device->deviceName != m_noDeviceLabel) ? device : nullptr;
    TSNotificationCenter::defaultCenter().post(settingsDidChange, this);
}

bool TSHDSDIController::ignoreBackgroundColors() const
{
    // True only while a key is in use: key type 1 with the flag off gives true, key type 0 gives
    // false. It reads the flag in the settings, not the controller's own member of the same name.
    return m_settings && m_settings->keyType() > 0 && !m_settings->displayUsingBackgroundColor();
}

std::shared_ptr<TSHDSDIDevice> TSHDSDIController::currentDevice() const
{
    // The pane works on the first record only; further records matter to initializeDevices()
    // alone.
    if (!m_settings || m_settings->devices().isEmpty())
        return nullptr;
    return m_settings->devices().first();
}

QWidget* TSHDSDIController::makePane()
{
    // m_pane is a QPointer, so it becomes null when the pane is deleted and the next call builds a
    // new one.
    if (m_pane)
        return m_pane;
    // The pane has no parent here. Its controls are its children and die with it, which also
    // clears the QPointers to them.
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("sdiPane"));
    auto* form = new QFormLayout(pane);
    m_deviceListPopup = new QComboBox(pane);
    m_deviceListPopup->setObjectName(QStringLiteral("deviceListPopup"));
    m_modeListPopup = new QComboBox(pane);
    m_modeListPopup->setObjectName(QStringLiteral("modeListPopup"));
    m_keyTypePopup = new QComboBox(pane);
    m_keyTypePopup->setObjectName(QStringLiteral("keyTypePopup"));
    // The item data is the keyType value; the handler and updateUI() go by it and not by the row.
    m_keyTypePopup->addItem(L("TS_KEY_NONE", "No Key"), 0);
    m_keyTypePopup->addItem(L("TS_KEY_INTERNAL", "Internal Key"), 1);
    m_keyTypePopup->addItem(L("TS_KEY_EXTERNAL", "External Key"), 2);
    m_alphaBlendField = new QSpinBox(pane);
    m_alphaBlendField->setObjectName(QStringLiteral("alphaBlendField"));
    m_alphaBlendField->setRange(0, 255);
    m_backgroundModeCheckbox = new QCheckBox(L("TS_SDI_NO_BACKGROUND", "Key without the background colour"), pane);
    m_backgroundModeCheckbox->setObjectName(QStringLiteral("backgroundModeCheckbox"));
    form->addRow(L("TS_SDI_DEVICE", "Output device:"), m_deviceListPopup);
    form->addRow(L("TS_SDI_MODE", "Video mode:"), m_modeListPopup);
    form->addRow(L("TS_SDI_KEY", "Keying:"), m_keyTypePopup);
    form->addRow(L("TS_SDI_KEY_LEVEL", "Key level:"), m_alphaBlendField);
    form->addRow(QString(), m_backgroundModeCheckbox);
    // What the machine lacks for the devices it cannot offer.
    m_availabilityLabel = new QLabel(pane);
    m_availabilityLabel->setObjectName(QStringLiteral("deviceAvailabilityLabel"));
    m_availabilityLabel->setWordWrap(true);
    form->addRow(QString(), m_availabilityLabel);
    // activated and clicked come from the user only, not from setCurrentIndex() or setChecked(),
    // so filling the pane does not run these handlers.
    connect(m_deviceListPopup, qOverload<int>(&QComboBox::activated), this, [this] { selectDevice(); });
    connect(m_modeListPopup, qOverload<int>(&QComboBox::activated), this, [this] { selectMode(); });
    connect(m_backgroundModeCheckbox, &QCheckBox::clicked, this,
            [this](bool checked) { setBackgroundDrawingMode(checked ? 1 : 0); });
    connect(m_keyTypePopup, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_settings && !m_filling)
            m_settings->setKeyType(m_keyTypePopup->itemData(index).toLongLong());
    });
    // valueChanged also fires for setValue(), hence the m_filling test. A stored level of 300 is
    // shown as 255, and without the test merely filling the pane would write 255 back. The last
    // comparison avoids announcing and saving an unchanged level.
    connect(m_alphaBlendField, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_settings && !m_filling && m_settings->alphaBlend() != value)
            m_settings->setAlphaBlend(value);
    });
    m_pane = pane;
    updateUI();
    return pane;
}

// Fills the controls from the settings and the engine's device list. Does nothing without settings
// or before makePane() has made the controls.
void TSHDSDIController::updateUI()
{
    if (!m_settings || !m_deviceListPopup)
        return;
    m_filling = true;
    m_backgroundModeCheckbox->setChecked(!m_settings->displayUsingBackgroundColor());
    // An unknown key type shows the first item, and the stored value stays as it is.
    const int keyIndex = m_keyTypePopup->findData(qint64(m_settings->keyType()));
    m_keyTypePopup->setCurrentIndex(keyIndex >= 0 ? keyIndex : 0);
    m_alphaBlendField->setValue(int(std::clamp<qint64>(m_settings->alphaBlend(), 0, 255)));
    // The handlers write into the first record, so there must be one; the next line also
    // dereferences it unchecked.
    if (m_settings->devices().isEmpty())
        m_settings->appendDevice(std::make_shared<TSHDSDIDevice>());
    const QString current = currentDevice()->deviceName;
    m_deviceListPopup->clear();
    m_modeListPopup->clear();
    struct Item {
        QString title;
        QString name;
        int tag;
    };
    QList<Item> items;
    // Tags from 0 up are positions in the engine's list and -1 is the no-device item, so -2 can
    // mean that the stored device was not found.
    int remembered = -2;
    int tag = 0;
    const bool ndiRuntime = mxNDIRuntimeAvailable();
    bool deckLink = false;
    for (const QVariantMap& entry : TSOutputDeviceController::sharedController().outputDevices()) {
        const QString name = entry.value(QStringLiteral("deviceName")).toString();
        QString title = name;
        const bool ndi = name.startsWith(QLatin1String("NDI"));
        deckLink = deckLink || !ndi;
        if (ndi && !ndiRuntime)
            title = L("TS_NDI_WITHOUT_RUNTIME", "%1 (no NDI runtime)").arg(name);
        // A device in use is stored by its whole title, so it matches no
        // engine output and is not played.
        QString stored = name;
        if (entry.value(QStringLiteral("assigned")).toBool()) {
            title = L("TS_DEVICE_IN_USE", "%1 in use by %2").arg(name, entry.value(QStringLiteral("ownerName")).toString());
            stored = title;
        }
        // Compares the engine's name, not the title. A record stored with an "in use" title
        // therefore finds no match and the pane shows the no-device item.
        if (name == current)
            remembered = tag;
        items.append({title, stored, tag});
        ++tag;
    }
    // Sorting comes after tagging, so a tag keeps the engine's position while the row changes:
    // with "NDI 1" tagged 0 and "DeckLink" tagged 1, row 0 holds tag 1. Equal titles keep the
    // engine's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.title.compare(b.title, Qt::CaseInsensitive) < 0; });
    for (const Item& item : items) {
        m_deviceListPopup->addItem(item.title, item.tag);
        m_deviceListPopup->setItemData(m_deviceListPopup->count() - 1, item.name, deviceNameRole);
    }
    // Added after the sort so that it is the last row, which the fallback below relies on.
    m_deviceListPopup->addItem(m_noDeviceLabel, -1);
    m_deviceListPopup->setItemData(m_deviceListPopup->count() - 1, m_noDeviceLabel, deviceNameRole);
    QStringList missing;
    if (!deckLink)
        missing << L("TS_NO_DECKLINK", "No DeckLink card is listed: it needs Blackmagic's driver and the DeckLink "
                                       "adapter (libmxDeckLink.so).");
    if (!ndiRuntime)
        missing << L("TS_NO_NDI_RUNTIME", "NDI sends nothing until the NDI runtime (libndi.so.5) is installed.");
    if (m_availabilityLabel) {
        m_availabilityLabel->setText(missing.join(QLatin1Char(' ')));
        m_availabilityLabel->setVisible(!missing.isEmpty());
    }
    // A device that is not listed now shows as no device, but its record is untouched, so it is
    // found again once the engine lists it.
    if (remembered == -2) {
        m_deviceListPopup->setCurrentIndex(m_deviceListPopup->count() - 1);
        m_modeListPopup->setCurrentIndex(-1);
    } else {
        m_deviceListPopup->setCurrentIndex(m_deviceListPopup->findData(remembered));
        updateModeListForTag(remembered);
    }
    m_filling = false;
}

// Goes from the tag to the pop-up row, to the name stored there, to the engine's entry with that
// name. A negative tag leaves the mode list alone.
void TSHDSDIController::updateModeListForTag(int tag)
{
    if (!m_deviceListPopup || tag < 0)
        return;
    const auto device = currentDevice();
    const qint64 modeIndex = device ? device->modeIndex : 0;
    const QString name = m_deviceListPopup->itemData(m_deviceListPopup->findData(tag), deviceNameRole).toString();
    QVariantList modes;
    bool found = false;
    for (const QVariantMap& entry : TSOutputDeviceController::sharedController().outputDevices()) {
        if (entry.value(QStringLiteral("deviceName")).toString() == name) {
            modes = entry.value(QStringLiteral("modes")).toList();
            found = true;
            break;
        }
    }
    // Cleared before the test, so a device without an engine entry, such as one in use elsewhere,
    // ends with an empty list.
    m_modeListPopup->clear();
    if (!found)
        return;
    for (const QVariant& mode : modes) {
        const QVariantMap m = mode.toMap();
        m_modeListPopup->addItem(m.value(QStringLiteral("modeName")).toString(), m.value(QStringLiteral("modeIndex")));
    }
    // The unsigned comparison catches negative indexes too: -1 becomes a huge number and selects
    // row 0, as does 7 in a list of five modes.
    if (m_modeListPopup->count() > 0)
        m_modeListPopup->setCurrentIndex(quint64(modeIndex) < quint64(m_modeListPopup->count()) ? int(modeIndex) : 0);
}

void TSHDSDIController::selectDevice()
{
    // With no record to write to, the selection is dropped without a post or a save.
    if (!m_settings || m_settings->devices().isEmpty() || !m_deviceListPopup) {
        m_selectedDevice = nullptr;
        return;
    }
    const auto device = currentDevice();
    const int index = m_deviceListPopup->currentIndex();
    device->deviceName = m_deviceListPopup->itemData(index, deviceNameRole).toString();
    // This is the row in the sorted pop-up, not the tag.
    device->deviceIndex = index;
    const int tag = m_deviceListPopup->itemData(index).toInt();
    // No output needs no mode, so it takes effect at once. The call below then returns early for
    // the tag -1.
    if (tag == -1) {
        enableDevice(device);
        m_modeListPopup->clear();
    }
    updateModeListForTag(tag);
    // A single mode is chosen for the user, and selectMode() enables the device. With several, the
    // pop-up is left blank and enabling waits until the user picks one.
    if (m_modeListPopup->count() == 1) {
        m_modeListPopup->setCurrentIndex(0);
        selectMode();
    } else {
        m_modeListPopup->setCurrentIndex(-1);
    }
    saveData();
}

void TSHDSDIController::selectMode()
{
    const auto device = currentDevice();
    if (!device || !m_modeListPopup)
        return;
    // Stores the row in the mode pop-up, which updateModeListForTag() uses to restore the choice.
    device->modeIndex = m_modeListPopup->currentIndex();
    device->modeName = m_modeListPopup->currentText();
    // A new record's name is null until a device is chosen, and such a record is saved but not
    // enabled.
    if (!device->deviceName.isNull())
        enableDevice(device);
    saveData();
}

void TSHDSDIController::setBackgroundDrawingMode(int value)
{
    if (!m_settings)
        return;
    // The checkbox is the reverse of the setting: 1 turns the flag off, 0 turns it on. The flag is
    // not observed, so the post and the save are made here.
    m_settings->setDisplayUsingBackgroundColor(value == 0);
    TSNotificationCenter::defaultCenter().post(settingsDidChange, this);
    saveData();
}

void TSHDSDIController::disableSDI()
{
    // selectDevice() takes its choice from the pop-up, so the pane must exist even if it was never
    // shown.
    if (!m_deviceListPopup)
        makePane();
    // Setting the row does not emit activated, so selectDevice() is called directly.
    m_deviceListPopup->setCurrentIndex(m_deviceListPopup->findData(-1));
    selectDevice();
}

#include "moc_TSHDSDIController.cpp"
