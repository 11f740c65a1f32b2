/*
 * Identifies the attached displays and lists the engine's output devices. For displays,
 * currentAttachedScreens maps each Qt screen name to a DRM connector folder, reads its edid file
 * and lets parseEDID fill in the numbers and the name, which isScreenAvalible later compares with
 * a given screen. For devices, outputDevices builds a list from TSRendererHelper and keeps it,
 * while claims live in a separate list changed by setOwner. Call outputDevices before
 * getDeviceByName, which searches the kept list and does not build it.
 */
#include "TSDisplayScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <cstring>

#include "TSRendererHelper.h"
#include "TSXMLConversions.h"
#include "mxBaseOutput.h"

using namespace TSXMLAttributes;

namespace {

QString& drmFolder()
{
    static QString folder = QStringLiteral("/sys/class/drm");
    return folder;
}

// "card0-HDMI-A-1" and the window system's "HDMI-1" or "HDMI-A-1" name the
// same connector.
QString connectorKey(QString name)
{
    // Both sides of the comparison pass through here: "card0-HDMI-A-1" loses its card prefix, then
    // becomes "HDMI-1", and upper case makes the match ignore letter case.
    static const QRegularExpression card(QStringLiteral("^card[0-9]+-"));
    name.remove(card);
    name.replace(QStringLiteral("HDMI-A-"), QStringLiteral("HDMI-"));
    return name.toUpper();
}

// Gives the raw bytes, or an empty array when no connector matches or its file cannot be opened;
// parseEDID then refuses the empty array. If two cards have a connector with the same key, the
// first whose file opens is used.
QByteArray edidForScreenName(const QString& screenName)
{
    if (screenName.isEmpty())
        return {};
    const QDir dir(drmFolder());
    const QString wanted = connectorKey(screenName);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (connectorKey(entry) != wanted)
            continue;
        QFile file(dir.filePath(entry) + QStringLiteral("/edid"));
        if (file.open(QIODevice::ReadOnly))
            return file.read(32768);
    }
    return {};
}

} // namespace

TSDisplayScreen::TSDisplayScreen() = default;
TSDisplayScreen::~TSDisplayScreen() = default;

// The attribute names must stay the same as those in initWithTSXMLNode, or a saved value is not
// found when read back.
TSXMLElement TSDisplayScreen::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("productName"), m_productName));
    element.addAttribute(attributeWithName(QStringLiteral("modeName"), m_modeName));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("screenIndex"), m_screenIndex));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("modelNumber"), m_modelNumber));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("isMainScreen"), m_isMainScreen));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("venderID"), m_venderID));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("serialNumber"), m_serialNumber));
    return element;
}

std::shared_ptr<TSDisplayScreen> TSDisplayScreen::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSDisplayScreen"));
    auto screen = std::make_shared<TSDisplayScreen>();
    screen->m_productName = attributeText(element, QStringLiteral("productName"));
    screen->m_modeName = attributeText(element, QStringLiteral("modeName"));
    screen->m_screenIndex = TSXMLIntegerValue(attributeText(element, QStringLiteral("screenIndex")));
    screen->m_modelNumber = TSXMLIntegerValue(attributeText(element, QStringLiteral("modelNumber")));
    screen->m_isMainScreen = TSXMLBoolValue(attributeText(element, QStringLiteral("isMainScreen")));
    screen->m_venderID = TSXMLIntegerValue(attributeText(element, QStringLiteral("venderID")));
    screen->m_serialNumber = TSXMLIntegerValue(attributeText(element, QStringLiteral("serialNumber")));
    return screen;
}

bool TSDisplayScreen::parseEDID(const QByteArray& block, EDID* out)
{
    static const char header[8] = {0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0};
    if (block.size() < 128 || std::memcmp(block.constData(), header, 8) != 0)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
    // The vendor is stored high byte first, the product and serial low byte first: bytes 0x12 0x34
    // give 0x1234 as vendor but 0x3412 as product.
    out->vendor = (b[8] << 8) | b[9];
    out->product = b[10] | (b[11] << 8);
    // Widened to quint32 before shifting, so that a top byte of 0x80 or more does not reach a sign
    // bit and the serial stays within 0 to 4294967295.
    out->serial = qint64(quint32(b[12]) | (quint32(b[13]) << 8) | (quint32(b[14]) << 16) | (quint32(b[15]) << 24));
    out->name.clear();
    // Four 18-byte descriptors start at 54, 72, 90 and 108; the last one ends at byte 125, inside
    // the 128-byte block.
    for (int d = 54; d + 18 <= 126; d += 18) {
        // A descriptor beginning with two zero bytes holds something other than a timing, and tag
        // 0xfc marks the product name.
        if (b[d] != 0 || b[d + 1] != 0 || b[d + 3] != 0xfc)
            continue;
        // The text has 13 bytes, ended by a newline when shorter, with padding after it; a full
        // 13-character name has no newline and is kept whole.
        QByteArray text(reinterpret_cast<const char*>(b + d + 5), 13);
        const int end = text.indexOf('\n');
        if (end >= 0)
            text.truncate(end);
        out->name = QString::fromLatin1(text).trimmed();
        break;
    }
    return true;
}

void TSDisplayScreen::registerKeys(TSKeyRegistrar<TSDisplayScreen>& keys)
{
    using S = TSDisplayScreen;
    keys.key(QStringLiteral("isMainScreen"), &S::isMainScreen, &S::setIsMainScreen)
        .key(QStringLiteral("productName"), &S::productName, &S::setProductName)
        .key(QStringLiteral("modeName"), &S::modeName, &S::setModeName)
        .key(QStringLiteral("modelNumber"), &S::modelNumber, &S::setModelNumber)
        .key(QStringLiteral("screenIndex"), &S::screenIndex, &S::setScreenIndex)
        .key(QStringLiteral("venderID"), &S::venderID, &S::setVenderID)
        .key(QStringLiteral("serialNumber"), &S::serialNumber, &S::setSerialNumber);
}

// A QGuiApplication must exist by now, or the list is empty.
TSDisplayScreenController::TSDisplayScreenController() : m_screens(currentAttachedScreens()) {}

void TSDisplayScreenController::setDRMFolderForTesting(const QString& folder) { drmFolder() = folder; }

QList<std::shared_ptr<TSDisplayScreen>> TSDisplayScreenController::currentAttachedScreens()
{
    QList<std::shared_ptr<TSDisplayScreen>> list;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return list;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        auto screen = std::make_shared<TSDisplayScreen>();
        TSDisplayScreen::EDID edid;
        // When this fails the numbers stay 0, which isScreenAvalible takes as unknown and does not
        // match on.
        if (TSDisplayScreen::parseEDID(edidForScreenName(screens[i]->name()), &edid)) {
            screen->m_venderID = edid.vendor;
            screen->m_modelNumber = edid.product;
            screen->m_serialNumber = edid.serial;
            screen->m_productName = edid.name.isEmpty() ? QStringLiteral("Unknown") : edid.name;
        } else {
            screen->m_productName = QStringLiteral("Unknown");
        }
        screen->m_isMainScreen = screens[i] == primary;
        screen->m_screenIndex = i;
        list.append(screen);
    }
    return list;
}

bool TSDisplayScreenController::isScreenAvalible(const TSDisplayScreen& screen) const
{
    for (const auto& s : m_screens) {
        // One equal field is enough. Zero numbers are left out, or two displays without a serial
        // would count as the same one.
        if ((s->serialNumber() != 0 && s->serialNumber() == screen.serialNumber()) ||
            (s->modelNumber() != 0 && s->modelNumber() == screen.modelNumber()) ||
            (s->venderID() != 0 && s->venderID() == screen.venderID()) ||
            (!s->productName().isEmpty() && s->productName() == screen.productName()))
            return true;
    }
    return false;
}

std::shared_ptr<TSDisplayScreen> TSDisplayScreenController::screenAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_screens.size())
        return nullptr;
    return m_screens[index];
}

TSOutputDeviceController& TSOutputDeviceController::sharedController()
{
    static TSOutputDeviceController* controller = new TSOutputDeviceController; // lives for the process
    return *controller;
}

QList<QVariantMap> TSOutputDeviceController::outputDevices()
{
    // The owner fields in the kept list are those from the time it was built; ownerForDeviceName
    // reads the current claims.
    if (m_devices)
        return *m_devices;
    TSRendererHelper* helper = TSRendererHelper::instance();
    const int count = helper ? helper->outputCount() : 0;
    // Returning without setting m_devices lets a later call try again once the engine is up.
    if (count <= 0 || !helper->hasEngine())
        return {};
    QList<QVariantMap> devices;
    for (int i = 0; i < count; ++i) {
        mxBaseOutput* output = helper->outputAt(i);
        if (!output || (output->type != 2 && output->type != 4))
            continue;
        QVariantMap entry;
        // strnlen stops at the end of the array, so a name that fills it without a terminating
        // zero is still read within bounds.
        const QString name = QString::fromUtf8(output->name, int(strnlen(output->name, sizeof(output->name))));
        entry.insert(QStringLiteral("deviceName"), name);
        entry.insert(QStringLiteral("devicePointer"), QVariant::fromValue(static_cast<void*>(output)));
        const QString owner = ownerForDeviceName(name);
        // ownerForDeviceName gives a null string for no claim, so an owner with an empty but
        // non-null name still counts as assigned.
        if (!owner.isNull()) {
            entry.insert(QStringLiteral("assigned"), true);
            entry.insert(QStringLiteral("ownerName"), owner);
        }
        QVariantList modes;
        const int modeCount = output->GetNumModes();
        for (int m = 0; m < modeCount; ++m) {
            // A null mode still gets an entry, with an empty name, so that positions in the list
            // equal modeIndex.
            const mxOutputMode* mode = output->GetMode(m);
            const QString modeName =
                mode ? QString::fromUtf8(mode->name, int(strnlen(mode->name, sizeof(mode->name)))) : QString();
            modes.append(QVariantMap{{QStringLiteral("modeIndex"), m}, {QStringLiteral("modeName"), modeName}});
        }
        entry.insert(QStringLiteral("modes"), modes);
        devices.append(entry);
    }
    m_devices = devices;
    return devices;
}

QString TSOutputDeviceController::ownerForDeviceName(const QString& name) const
{
    for (const QVariantMap& entry : m_devicesInUse)
        if (entry.value(QStringLiteral("deviceName")).toString() == name)
            return entry.value(QStringLiteral("ownerName")).toString();
    return QString();
}

void TSOutputDeviceController::setOwner(const QString& owner, const QString& deviceName)
{
    if (!deviceName.isEmpty()) {
        // Claims are appended without looking for an earlier one. ownerForDeviceName returns the
        // first match, so if A and then B claim a device, A owns it until A's entry is removed.
        m_devicesInUse.append({{QStringLiteral("deviceName"), deviceName}, {QStringLiteral("ownerName"), owner}});
        return;
    }
    for (qsizetype i = 0; i < m_devicesInUse.size(); ++i) {
        if (m_devicesInUse[i].value(QStringLiteral("ownerName")).toString() == owner) {
            m_devicesInUse.removeAt(i);
            return;
        }
    }
}

mxBaseOutput* TSOutputDeviceController::getDeviceByName(const QString& name) const
{
    if (!m_devices)
        return nullptr;
    for (const QVariantMap& entry : *m_devices)
        if (entry.value(QStringLiteral("deviceName")).toString() == name)
            return static_cast<mxBaseOutput*>(entry.value(QStringLiteral("devicePointer")).value<void*>());
    return nullptr;
}

void TSOutputDeviceController::removeAllDevices()
{
    // Drops the claims as well as the kept list, so the next outputDevices reads the engine again,
    // with no owners until new claims are made.
    m_devicesInUse.clear();
    m_devices.reset();
}
