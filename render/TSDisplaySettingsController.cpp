/*
 * Keeps the output display's settings in one observable record, stores them as XML and tells the
 * rest of the program when they change. A setter on the controller forwards to the record, and the
 * controller's observers on the record's keys then save the file and emit Qt signals. Size changes
 * also take a second path: the record watches its own width and height and posts one notification
 * after a quiet period timed on the main thread. Loaded or default values are copied key by key
 * into an existing record, so its observers stay attached, while replacing the record goes through
 * setRecord(), which rebuilds them. Once a screen object has been chosen, its index takes
 * precedence over the stored one.
 */
#include "TSDisplaySettingsController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cmath>

#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSXMLConversions.h"
#include "TSXMLUtilities.h"

Q_LOGGING_CATEGORY(lcDisplaySettings, "render.displaysettings")

using namespace TSXMLAttributes;

namespace {

// One delay shared by all records. It is read each time the timer starts, so a new value applies
// from the next size change and leaves a running timer as it is.
int& notificationDelayMs()
{
    static int ms = 1000;
    return ms;
}

QList<QScreen*> systemScreens()
{
    // QGuiApplication::screens() needs a GUI application. In a process with only a
    // QCoreApplication, or none, the list is empty and callers must cope with having no screen.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::screens();
}

// Drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2. Infinity and NaN become 0,
// because converting them to an integer is undefined.
qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return qint64(std::trunc(value));
}

// The keys whose change also counts as a change of "settings", and so leads to a save and
// settingsChanged(). A new key that should reconfigure the output has to be listed here. The
// corner list is not in it and is forwarded separately in startObserving().
const QStringList& settingsKeys()
{
    static const QStringList keys{QStringLiteral("outputScreenIndex"), QStringLiteral("screenPosition"),
                                  QStringLiteral("outputWidth"),       QStringLiteral("outputHeight"),
                                  QStringLiteral("screenColor"),       QStringLiteral("displayAtTopMost"),
                                  QStringLiteral("scaleToFit"),        QStringLiteral("enableOutPutScreen"),
                                  QStringLiteral("anamorphic"),        QStringLiteral("cornerPinningEnabled"),
                                  QStringLiteral("showOutputAtLaunch")};
    return keys;
}

} // namespace

// ---- TSCornerPinnings

TSCornerPinnings::TSCornerPinnings() : UUID(TSUUIDString()) {}
TSCornerPinnings::~TSCornerPinnings() = default;

// The entry gets a fresh UUID from the constructor; its display name stays empty.
std::shared_ptr<TSCornerPinnings> TSCornerPinnings::cornnerPinningForRect(const QRectF& rect)
{
    auto entry = std::make_shared<TSCornerPinnings>();
    entry->updateCoordinatesWithRect(rect);
    return entry;
}

// The far edges are summed before truncation, so the fractions of origin and size count together.
// With x = 10.6 and w = 100.7 the right edge is 111.3 and becomes 111, where truncating the parts
// first would give 110.
void TSCornerPinnings::updateCoordinatesWithRect(const QRectF& rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    topLeftX = truncated(x);
    topLeftY = truncated(y);
    topRightX = truncated(x + w);
    topRightY = truncated(y);
    bottomRightX = truncated(x + w);
    bottomRightY = truncated(y + h);
    bottomLeftX = truncated(x);
    bottomLeftY = truncated(y + h);
}

// The order matters: writing and reading pair these names by position with arrays of the eight
// corner fields. A reordering here must be made in both arrays too, or values end up under the
// wrong corner.
QStringList TSCornerPinnings::allKeys() const
{
    return {QStringLiteral("topLeftX"),     QStringLiteral("topLeftY"),     QStringLiteral("topRightX"),
            QStringLiteral("topRightY"),    QStringLiteral("bottomRightX"), QStringLiteral("bottomRightY"),
            QStringLiteral("bottomLeftX"),  QStringLiteral("bottomLeftY")};
}

TSXMLElement TSCornerPinnings::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("UUID"), UUID));
    element.addAttribute(attributeWithName(QStringLiteral("displayName"), displayName));
    // Same order as allKeys(), since the loop below matches name and value by index.
    const qint64 values[8] = {topLeftX, topLeftY, topRightX, topRightY, bottomRightX, bottomRightY, bottomLeftX, bottomLeftY};
    const QStringList keys = allKeys();
    for (int i = 0; i < 8; ++i)
        element.addAttribute(tsAttributeWithNameIntegerValue(keys[i], values[i]));
    return element;
}

std::shared_ptr<TSCornerPinnings> TSCornerPinnings::initWithTSXMLNode(const TSXMLNode& node)
{
    auto entry = std::make_shared<TSCornerPinnings>();
    // The entry returned here still has its generated UUID and zero corners. The caller never
    // receives null, which lets the settings reader append the result without a check.
    if (node.kind() != TSXMLNodeKind::Element)
        return entry;
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSCornerPinnings"));
    entry->UUID = attributeString(element, QStringLiteral("UUID"));
    entry->displayName = attributeString(element, QStringLiteral("displayName"));
    // Pointers to the fields in the order of allKeys(), so that one loop can fill all eight by
    // index.
    qint64* fields[8] = {&entry->topLeftX,     &entry->topLeftY,     &entry->topRightX,   &entry->topRightY,
                         &entry->bottomRightX, &entry->bottomRightY, &entry->bottomLeftX, &entry->bottomLeftY};
    const QStringList keys = entry->allKeys();
    for (int i = 0; i < 8; ++i)
        *fields[i] = TSXMLIntegerValue(attributeText(element, keys[i]));
    return entry;
}

TSXMLElement TSCornerPinnings::tsXMLSchemaElementDefinition()
{
    TSXMLElement element(QStringLiteral("xs:element"));
    element.setAttribute(QStringLiteral("name"), QStringLiteral("TSCornerPinnings"));
    element.setAttribute(QStringLiteral("type"), QStringLiteral("TSCornerPinningsType"));
    return element;
}

TSXMLElement TSCornerPinnings::tsXMLSchemaTypeDefinition()
{
    TSXMLElement type(QStringLiteral("xs:complexType"));
    type.setAttribute(QStringLiteral("name"), QStringLiteral("TSCornerPinningsType"));
    auto add = [&](const QString& name, const QString& xsd) {
        TSXMLElement attribute(QStringLiteral("xs:attribute"));
        attribute.setAttribute(QStringLiteral("name"), name);
        attribute.setAttribute(QStringLiteral("type"), xsd);
        attribute.setAttribute(QStringLiteral("use"), QStringLiteral("required"));
        type.addChild(attribute);
    };
    add(QStringLiteral("UUID"), QStringLiteral("xs:string"));
    add(QStringLiteral("displayName"), QStringLiteral("xs:string"));
    // allKeys() is an instance method, so a temporary entry supplies the names. The loop holds the
    // returned list itself, which outlives that temporary.
    for (const QString& key : TSCornerPinnings().allKeys())
        add(key, QStringLiteral("xs:integer"));
    return type;
}

// ---- TSDisplaySettings

void TSDisplaySettings::registerKeys(TSKeyRegistrar<TSDisplaySettings>& keys)
{
    using S = TSDisplaySettings;
    // "settings" and "stageDisplaySettings" have a getter but no setter, and their getters return
    // a constant 0. They carry no value and exist so that an observer can watch a whole group
    // through one key: a change of any key named in dependsOn() counts as a change of the group
    // key.
    keys.key(QStringLiteral("scaleToFit"), &S::scaleToFit, &S::setScaleToFit)
        .key(QStringLiteral("enableStageDisplayScreen"), &S::enableStageDisplayScreen, &S::setEnableStageDisplayScreen)
        .key(QStringLiteral("enableOutPutScreen"), &S::enableOutPutScreen, &S::setEnableOutPutScreen)
        .key(QStringLiteral("anamorphic"), &S::anamorphic, &S::setAnamorphic)
        .key(QStringLiteral("cornerPinningEnabled"), &S::cornerPinningEnabled, &S::setCornerPinningEnabled)
        .key(QStringLiteral("syphonEnabled"), &S::syphonEnabled, &S::setSyphonEnabled)
        .key(QStringLiteral("showOutputAtLaunch"), &S::showOutputAtLaunch, &S::setShowOutputAtLaunch)
        .key(QStringLiteral("displayAtTopMost"), &S::displayAtTopMost, &S::setDisplayAtTopMost)
        .key(QStringLiteral("outputWidth"), &S::outputWidth, &S::setOutputWidth)
        .key(QStringLiteral("outputHeight"), &S::outputHeight, &S::setOutputHeight)
        .key(QStringLiteral("outputScreenIndex"), &S::outputScreenIndex, &S::setOutputScreenIndex)
        .key(QStringLiteral("screenPosition"), &S::screenPosition, &S::setScreenPosition)
        .key(QStringLiteral("stageDisplayScreenIndex"), &S::stageDisplayScreenIndex, &S::setStageDisplayScreenIndex)
        .key(QStringLiteral("screenColor"), &S::screenColor, &S::setScreenColor)
        .key(QStringLiteral("cornerPinningSettings"), &S::cornerPinningSettings, &S::setCornerPinningSettings)
        .key(QStringLiteral("outputScreen"), &S::outputScreen, &S::setOutputScreen)
        .key(QStringLiteral("settings"), &S::settingsToken)
        .dependsOn(QStringLiteral("settings"), settingsKeys())
        .key(QStringLiteral("stageDisplaySettings"), &S::stageDisplaySettingsToken)
        .dependsOn(QStringLiteral("stageDisplaySettings"),
                   {QStringLiteral("stageDisplayScreenIndex"), QStringLiteral("enableStageDisplayScreen")});
}

// A new record takes the size of the last attached screen. The fields are assigned directly and
// before the observers exist, so construction announces no size change.
TSDisplaySettings::TSDisplaySettings()
{
    const QList<QScreen*> screens = systemScreens();
    if (!screens.isEmpty()) {
        // Qt gives geometry in device-independent pixels: a 3840 x 2160 panel scaled by 2 yields
        // 1920 x 1080.
        const QRect frame = screens.last()->geometry();
        m_outputWidth = frame.width();
        m_outputHeight = frame.height();
    }
    // The index of the last screen, for example 1 with two screens. Without screens it is -1,
    // which fullScreen() has to tolerate.
    m_outputScreenIndex = screens.size() - 1;
    for (const char* key : {"outputWidth", "outputHeight"})
        m_sizeObservations.push_back(observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                             [this](const TSKeyValueChange&) { outputSizeDidChange(); }));
}

TSDisplaySettings::~TSDisplaySettings()
{
    *m_alive = false;
    // The observers capture this, so they are removed before the rest of the record is torn down.
    m_sizeObservations.clear();
    if (m_settingsNotificationTimer) {
        // A QTimer belongs to the thread it was created in and must not be deleted from another
        // one. If the record dies elsewhere, deleteLater() hands the deletion to the timer's own
        // event loop.
        if (QThread::currentThread() == m_settingsNotificationTimer->thread())
            delete m_settingsNotificationTimer;
        else
            m_settingsNotificationTimer->deleteLater();
    }
}

void TSDisplaySettings::setSettingsNotificationDelayMs(int ms) { notificationDelayMs() = ms; }

// The keys that updateDataWithXMLDoc() and setDefaultData() copy from one record to another. A new
// setting is left out of both copies until it is added here.
QStringList TSDisplaySettings::allKeys()
{
    return {QStringLiteral("outputScreenIndex"),    QStringLiteral("screenPosition"),
            QStringLiteral("outputWidth"),          QStringLiteral("outputHeight"),
            QStringLiteral("screenColor"),          QStringLiteral("displayAtTopMost"),
            QStringLiteral("scaleToFit"),           QStringLiteral("enableOutPutScreen"),
            QStringLiteral("anamorphic"),           QStringLiteral("cornerPinningEnabled"),
            QStringLiteral("stageDisplayScreenIndex"), QStringLiteral("enableStageDisplayScreen"),
            QStringLiteral("cornerPinningSettings"), QStringLiteral("showOutputAtLaunch")};
}

// The value is set before the post, so receivers that read the record see the new level. The
// notification goes out on every call, even when the value is the same as before.
void TSDisplaySettings::setDisplayAtTopMost(bool on)
{
    changeValueForKey(QStringLiteral("displayAtTopMost"), m_displayAtTopMost, on);
    TSNotificationCenter::defaultCenter().post(outputWindowLevelSettingChangeNotification);
}

// Null entries are dropped, because tsXMLElement() dereferences each entry without a check. The
// entries themselves are shared with the caller, not copied.
void TSDisplaySettings::setCornerPinningSettings(const CornerList& list)
{
    CornerList kept;
    for (const auto& entry : list)
        if (entry)
            kept.append(entry);
    changeValueForKey(QStringLiteral("cornerPinningSettings"), m_cornerPinningSettings, kept);
}

void TSDisplaySettings::addCornerPinningSettings(const std::shared_ptr<TSCornerPinnings>& entry)
{
    if (!entry)
        return;
    // The list is copied and then replaced as a whole instead of being appended to in place, so
    // that the change passes through changeValueForKey() and observers hear of it.
    CornerList list = m_cornerPinningSettings;
    list.append(entry);
    setCornerPinningSettings(list);
}

// Accepts the given screen only if it is currently available; otherwise the screen now found at
// the same index stands in for it. When there is neither, or the argument is null, the earlier
// choice stays, so this method cannot clear the output screen.
void TSDisplaySettings::setOutputScreen(const std::shared_ptr<TSDisplayScreen>& screen)
{
    if (!screen)
        return;
    std::shared_ptr<TSDisplayScreen> chosen =
        m_displayScreenController.isScreenAvalible(*screen) ? screen : m_displayScreenController.screenAtIndex(screen->screenIndex());
    if (!chosen)
        return;
    changeValueForKey(QStringLiteral("outputScreen"), m_outputScreen, chosen);
}

void TSDisplaySettings::findOutputScreenForIndex(qint64 index)
{
    if (auto screen = m_displayScreenController.screenAtIndex(index))
        setOutputScreen(screen);
}

// The stored index counts only as long as no screen object has been chosen. If the stored index is
// 1 and the chosen screen reports 0, the result is 0.
qint64 TSDisplaySettings::screenIndexForOutput() const
{
    return m_outputScreen ? m_outputScreen->screenIndex() : m_outputScreenIndex;
}

// Debounces size changes. The timer is created, started and dropped inside dispatchMain() blocks
// because a QTimer may only be started in its own thread. The weak pointer lets a block that runs
// after the record is gone return before it touches this.
void TSDisplaySettings::outputSizeDidChange()
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        if (alive.expired())
            return;
        if (!m_settingsNotificationTimer) {
            m_settingsNotificationTimer = new QTimer;
            m_settingsNotificationTimer->setSingleShot(true);
            QObject::connect(m_settingsNotificationTimer, &QTimer::timeout, [this, alive] {
                if (!alive.expired())
                    notifySettingsChange();
            });
        }
        // Starting a running timer restarts it. With a delay of 1000 ms, a width change at 0 ms
        // and a height change at 400 ms give a single notification at about 1400 ms.
        m_settingsNotificationTimer->start(notificationDelayMs());
    });
}

// Reached from the timer, or directly by a caller that does not want to wait. Either way the
// current timer is given up, and the next size change creates a new one.
void TSDisplaySettings::notifySettingsChange()
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        if (alive.expired())
            return;
        if (m_settingsNotificationTimer) {
            // This may run inside the timer's own timeout signal, where deleting the sender at
            // once would be unsafe. deleteLater() waits for the event loop, and clearing the
            // pointer keeps the destructor from deleting the timer again.
            m_settingsNotificationTimer->deleteLater();
            m_settingsNotificationTimer = nullptr;
        }
        TSNotificationCenter::defaultCenter().post(outputSettingsDidChangeNotification);
    });
}

TSXMLElement TSDisplaySettings::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("outputWidth"), m_outputWidth));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("outputHeight"), m_outputHeight));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("screenColor"), m_screenColor));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("outputScreenIndex"), m_outputScreenIndex));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("screenPosition"), m_screenPosition));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("displayAtTopMost"), m_displayAtTopMost));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("scaleToFit"), m_scaleToFit));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("anamorphic"), m_anamorphic));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("cornerPinningEnabled"), m_cornerPinningEnabled));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enableStageDisplayScreen"), m_enableStageDisplayScreen));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("stageDisplayScreenIndex"), m_stageDisplayScreenIndex));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enableOutPutScreen"), m_enableOutPutScreen));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("syphonEnabled"), m_syphonEnabled));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("showOutputAtLaunch"), m_showOutputAtLaunch));
    // An empty list writes no child at all. On reading, the new record's list is then simply left
    // empty, so both directions agree.
    if (!m_cornerPinningSettings.isEmpty()) {
        TSXMLElement array(QStringLiteral("array"));
        array.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("cornerPinningSettings")));
        for (const auto& entry : m_cornerPinningSettings)
            array.addChild(entry->tsXMLElement());
        element.addChild(array);
    }
    if (m_outputScreen) {
        TSXMLElement screen = m_outputScreen->tsXMLElement();
        // The child carries the field name it belongs to, since the reader picks children by that
        // name and not by their element name.
        screen.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("outputScreen")));
        element.addChild(screen);
    }
    return element;
}

// Builds a fresh record from the element. The plain values come first, because the fallback at the
// end needs the stored screen index.
std::shared_ptr<TSDisplaySettings> TSDisplaySettings::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    auto record = std::make_shared<TSDisplaySettings>();
    const TSXMLElement element = requireElement(node, QStringLiteral("TSDisplaySettings"));
    auto integer = [&](const char* name) { return TSXMLIntegerValue(attributeText(element, QString::fromLatin1(name))); };
    auto boolean = [&](const char* name) { return TSXMLBoolValue(attributeText(element, QString::fromLatin1(name))); };
    // The fields are written directly instead of through the setters, so the size observers made
    // in the constructor stay quiet and reading a file does not schedule a size notification.
    record->m_outputScreenIndex = integer("outputScreenIndex");
    record->m_screenPosition = integer("screenPosition");
    record->m_outputWidth = integer("outputWidth");
    record->m_outputHeight = integer("outputHeight");
    record->m_stageDisplayScreenIndex = integer("stageDisplayScreenIndex");
    record->m_displayAtTopMost = boolean("displayAtTopMost");
    record->m_scaleToFit = boolean("scaleToFit");
    record->m_anamorphic = boolean("anamorphic");
    record->m_cornerPinningEnabled = boolean("cornerPinningEnabled");
    record->m_enableStageDisplayScreen = boolean("enableStageDisplayScreen");
    const QString color = attributeText(element, QStringLiteral("screenColor"));
    // A null text gives an invalid colour, which the controller's screenColor() reports as no
    // colour.
    record->m_screenColor = color.isNull() ? QColor() : TSColorFromXMLString(color);
    record->m_enableOutPutScreen = boolean("enableOutPutScreen");
    record->m_syphonEnabled = boolean("syphonEnabled");
    record->m_showOutputAtLaunch = boolean("showOutputAtLaunch");
    bool screenSet = false;
    visitChildren(record.get(), element, [&](const QString& ivar, const TSXMLElement& child) {
        if (ivar == QLatin1String("cornerPinningSettings")) {
            CornerList list;
            // Only corner-pinning entries are taken from the list.
            for (const TSXMLElement& item : child.childElements())
                if (item.name() == QLatin1String("TSCornerPinnings"))
                    list.append(TSCornerPinnings::initWithTSXMLNode(item));
            record->m_cornerPinningSettings = list;
            return true;
        }
        if (ivar == QLatin1String("outputScreen")) {
            // setOutputScreen() can refuse a screen without saying so. Comparing the pointer
            // before and after shows whether the saved screen, or the one at its index, was really
            // taken.
            const auto before = record->m_outputScreen;
            record->setOutputScreen(TSDisplayScreen::initWithTSXMLNode(child));
            screenSet = record->m_outputScreen != before;
            return true;
        }
        return false;
    });
    // When the element named no screen, or named one that could not be matched, the screen is
    // looked up by the stored index. If that finds nothing as well, the record has no screen
    // object and screenIndexForOutput() returns the stored index.
    if (!screenSet)
        record->findOutputScreenForIndex(record->m_outputScreenIndex);
    return record;
}

// ---- TSDisplaySettingsController

TSDisplaySettingsController& TSDisplaySettingsController::sharedController()
{
    // The initialiser runs once, on first use, even if several threads arrive together. Nothing
    // reached from loadData() may call sharedController(), because re-entering the initialisation
    // of a static is undefined.
    static TSDisplaySettingsController* controller = [] {
        auto* made = new TSDisplaySettingsController; // lives for the process
        made->loadData();
        // startObserving() clears earlier observations first, so calling it after a load that
        // already went through setRecord() does not register them twice.
        made->startObserving();
        return made;
    }();
    return *controller;
}

TSDisplaySettingsController::TSDisplaySettingsController() = default;

QString TSDisplaySettingsController::dataPath() const
{
    if (m_dataPath.isEmpty())
        m_dataPath = dataPathForName(QStringLiteral("DisplaySettings"));
    return m_dataPath;
}

// The observers hold a raw pointer to the record, so they must be removed before the old record is
// released. A null record is allowed and leaves nothing observed.
void TSDisplaySettingsController::setRecord(const std::shared_ptr<TSDisplaySettings>& record)
{
    stopObserving();
    m_displaySettings = record;
    startObserving();
}

void TSDisplaySettingsController::startObserving()
{
    stopObserving();
    if (!m_displaySettings)
        return;
    auto* record = m_displaySettings.get();
    m_observations.push_back(record->observe(QStringLiteral("settings"), TSKeyValueObservingOption::New,
                                             [this](const TSKeyValueChange&) {
                                                 // The file is written before the signal, so a slot
                                                 // that reads it finds the new settings.
                                                 saveData();
                                                 emit settingsChanged();
                                             }));
    // A replaced corner list counts as a change of "settings".
    m_observations.push_back(record->observe(QStringLiteral("cornerPinningSettings"), TSKeyValueObservingOption::New,
                                             [record](const TSKeyValueChange&) {
                                                 // Raising "settings" by hand runs the observer
                                                 // registered above, which saves and emits
                                                 // settingsChanged(). The corner list therefore needs
                                                 // no save of its own here.
                                                 record->willChangeValueForKey(QStringLiteral("settings"));
                                                 record->didChangeValueForKey(QStringLiteral("settings"));
                                             }));
    // This observer only passes the signal on. Saving is left to the controller's
    // setSyphonEnabled(), so a change made directly on the record is not written by it.
    m_observations.push_back(record->observe(QStringLiteral("syphonEnabled"), TSKeyValueObservingOption::New,
                                             [this, record](const TSKeyValueChange&) {
                                                 emit syphonEnabledChanged(record->syphonEnabled());
                                             }));
}

void TSDisplaySettingsController::stopObserving() { m_observations.clear(); }

void TSDisplaySettingsController::createNewFile() { setRecord(std::make_shared<TSDisplaySettings>()); }

void TSDisplaySettingsController::updateDataWithXMLDoc(const TSXMLDocument& document)
{
    // The document is read into a separate record first. If reading raises a TSXMLException, the
    // user is told and the current settings stay as they were.
    std::shared_ptr<TSDisplaySettings> read;
    try {
        read = TSDisplaySettings::initWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcDisplaySettings, "display settings not read: %s", exception.what());
        presentError(TSError(QStringLiteral("NSCocoaErrorDomain"), 259,
                             {{TSLocalizedDescriptionKey, QStringLiteral("The display settings could not be read.")},
                              {TSLocalizedFailureReasonErrorKey, exception.reason()}}));
        return;
    }
    // Without a record the one just read is adopted whole. Otherwise its values are copied into
    // the existing one, so pointers obtained from displaySettings() remain current.
    if (!m_displaySettings) {
        setRecord(read);
        return;
    }
    for (const QString& key : TSDisplaySettings::allKeys())
        m_displaySettings->setValueForKey(key, read->valueForKey(key));
}

void TSDisplaySettingsController::setDefaultData()
{
    if (!m_displaySettings) {
        createNewFile();
        return;
    }
    // A new record serves as the source of defaults, so the default size and index follow the
    // screens attached at this moment.
    const auto defaults = std::make_shared<TSDisplaySettings>();
    for (const QString& key : TSDisplaySettings::allKeys())
        m_displaySettings->setValueForKey(key, defaults->valueForKey(key));
    // Besides clearing the corner list this saves the file. The branch above, which creates a
    // record, does not save.
    resetCornerPinning();
}

void TSDisplaySettingsController::reloadForTesting()
{
    if (QFileInfo::exists(dataPath())) {
        loadData();
    } else {
        setDefaultData();
        saveData();
    }
}

qint64 TSDisplaySettingsController::outputWidth() const { return m_displaySettings ? m_displaySettings->outputWidth() : 0; }
qint64 TSDisplaySettingsController::outputHeight() const { return m_displaySettings ? m_displaySettings->outputHeight() : 0; }

std::optional<QColor> TSDisplaySettingsController::screenColor() const
{
    // An invalid QColor is the record's way of holding no colour; setScreenColor() stores one when
    // it is given none.
    if (!m_displaySettings || !m_displaySettings->screenColor().isValid())
        return std::nullopt;
    return m_displaySettings->screenColor();
}

bool TSDisplaySettingsController::scaleToFit() const { return m_displaySettings && m_displaySettings->scaleToFit(); }
int TSDisplaySettingsController::outputScreenIndex() const
{
    return m_displaySettings ? int(m_displaySettings->screenIndexForOutput()) : 0;
}
int TSDisplaySettingsController::screenPosition() const { return m_displaySettings ? int(m_displaySettings->screenPosition()) : 0; }
bool TSDisplaySettingsController::cornerPinningEnabled() const { return m_displaySettings && m_displaySettings->cornerPinningEnabled(); }
TSDisplaySettings::CornerList TSDisplaySettingsController::cornerPinningSettings() const
{
    return m_displaySettings ? m_displaySettings->cornerPinningSettings() : TSDisplaySettings::CornerList();
}
bool TSDisplaySettingsController::enableOutPutScreen() const { return m_displaySettings && m_displaySettings->enableOutPutScreen(); }
bool TSDisplaySettingsController::showOutputAtLaunch() const { return m_displaySettings && m_displaySettings->showOutputAtLaunch(); }
bool TSDisplaySettingsController::syphonEnabled() const { return m_displaySettings && m_displaySettings->syphonEnabled(); }
bool TSDisplaySettingsController::displayAtTopMost() const { return m_displaySettings && m_displaySettings->displayAtTopMost(); }

void TSDisplaySettingsController::setOutputWidth(qint64 width)
{
    if (m_displaySettings)
        m_displaySettings->setOutputWidth(width);
}

void TSDisplaySettingsController::setOutputHeight(qint64 height)
{
    if (m_displaySettings)
        m_displaySettings->setOutputHeight(height);
}

void TSDisplaySettingsController::setScreenColor(const std::optional<QColor>& color)
{
    if (m_displaySettings)
        m_displaySettings->setScreenColor(color.value_or(QColor()));
}

// The order matters: fullScreen() takes its size from the resolved index, so the screen has to be
// found first. When no screen is found for the index, an earlier chosen screen stays and the size
// is taken from that one.
void TSDisplaySettingsController::setOutputScreenIndex(int index)
{
    if (!m_displaySettings)
        return;
    m_displaySettings->setOutputScreenIndex(index);
    m_displaySettings->findOutputScreenForIndex(index);
    fullScreen();
}

void TSDisplaySettingsController::setScreenPosition(int position)
{
    if (m_displaySettings)
        m_displaySettings->setScreenPosition(position);
}

void TSDisplaySettingsController::setScaleToFit(bool on)
{
    if (m_displaySettings)
        m_displaySettings->setScaleToFit(on);
}

// The flag and the list are two separate changes, with the flag first. An observer that runs in
// between sees the new flag together with the old corners.
void TSDisplaySettingsController::setCornerPinning(bool enabled, const TSDisplaySettings::CornerList& settings)
{
    if (!m_displaySettings)
        return;
    m_displaySettings->setCornerPinningEnabled(enabled);
    m_displaySettings->setCornerPinningSettings(settings);
}

void TSDisplaySettingsController::setEnableOutPutScreen(bool on)
{
    if (!m_displaySettings)
        return;
    m_displaySettings->setEnableOutPutScreen(on);
    saveData();
}

void TSDisplaySettingsController::setSyphonEnabled(bool on)
{
    if (!m_displaySettings)
        return;
    m_displaySettings->setSyphonEnabled(on);
    saveData();
}

void TSDisplaySettingsController::setDisplayAtTopMost(bool on)
{
    if (m_displaySettings)
        m_displaySettings->setDisplayAtTopMost(on);
}

void TSDisplaySettingsController::fullScreen()
{
    const QList<QScreen*> screens = systemScreens();
    if (!m_displaySettings || screens.isEmpty())
        return;
    // The unsigned conversion folds the negative case into the range check. An index of -1 becomes
    // 18446744073709551615, which is not below the screen count, so the last screen is used; with
    // two screens, index 1 picks the second and index 5 also falls back to the last.
    const quint64 index = quint64(qint64(outputScreenIndex()));
    QScreen* screen = index < quint64(screens.size()) ? screens[qsizetype(index)] : screens.last();
    const QRect frame = screen->geometry();
    // Width and height are set one after the other, so an observer of "settings" can see the new
    // width with the old height. The debounced size notification is posted after both.
    m_displaySettings->setOutputWidth(frame.width());
    m_displaySettings->setOutputHeight(frame.height());
}

// Empties the corner list but leaves the cornerPinningEnabled flag as it is.
void TSDisplaySettingsController::resetCornerPinning()
{
    if (!m_displaySettings)
        return;
    m_displaySettings->setCornerPinningSettings({});
    saveData();
}

#include "moc_TSDisplaySettingsController.cpp"
