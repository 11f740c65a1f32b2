/*
 * Stores the settings of a sport screen and converts them to and from one XML element. Texts,
 * switches and counts become attributes, while macros, key codes, advertisements, zones and the
 * horn become child elements recognized by their ivar name. Reading first makes sure that the data
 * classes are registered, then sets the attributes, then visits the children. Values read go in
 * through the setters, so a load is reported key by key like an edit. A subclass joins in through
 * tsXMLClassName and addSubclassAttributes.
 */
#include "TSSportsDataC.h"

#include "WebRelayCue.h"

#include "TSCue.h"
#include "SportDataRegistration.h"
#include "TSRecordXML.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsMacro.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"

#include <QLoggingCategory>

// Carries the warning about a horn that cannot be restored.
Q_LOGGING_CATEGORY(lcSportData, "sportdata.settings")

TSSportsDataC::TSSportsDataC()
    : m_defaultGameTime(QStringLiteral("20:00")), m_timeOutDuration(QStringLiteral("1:00")),
      m_clockFormat(QStringLiteral("H:MM:SS")), m_timeOutOverlayUUID(QStringLiteral("")),
      m_liveDataFilePath(QStringLiteral("")), m_gamePk(QStringLiteral(""))
{
}

TSSportsDataC::~TSSportsDataC() = default;

void TSSportsDataC::registerKeys(TSKeyRegistrar<TSSportsDataC>& keys)
{
    using namespace TSRecordXML;
    // Each name here equals the one its setter passes to changeValueForKey, and for persisted
    // fields the XML name as well, so a rename has to be made in all of them.
    keys.key(QStringLiteral("showRadar"), &TSSportsDataC::showRadar, &TSSportsDataC::setShowRadar)
        .key(QStringLiteral("showClock"), &TSSportsDataC::showClock, &TSSportsDataC::setShowClock)
        .key(QStringLiteral("showHorn"), &TSSportsDataC::showHorn, &TSSportsDataC::setShowHorn)
        .key(QStringLiteral("showAuxClock"), &TSSportsDataC::showAuxClock, &TSSportsDataC::setShowAuxClock)
        .key(QStringLiteral("holdSpeed"), &TSSportsDataC::holdSpeed, &TSSportsDataC::setHoldSpeed)
        .key(QStringLiteral("autoCalculateTotals"), &TSSportsDataC::autoCalculateTotals,
             &TSSportsDataC::setAutoCalculateTotals)
        .key(QStringLiteral("liveDataEnabled"), &TSSportsDataC::liveDataEnabled, &TSSportsDataC::setLiveDataEnabled)
        .key(QStringLiteral("advertisements"), &TSSportsDataC::advertisements, &TSSportsDataC::setAdvertisements)
        .key(QStringLiteral("macros"), &TSSportsDataC::macros, &TSSportsDataC::setMacros)
        .key(QStringLiteral("keyCodes"), &TSSportsDataC::keyCodes, &TSSportsDataC::setKeyCodes)
        .key(QStringLiteral("zones"), &TSSportsDataC::zones, &TSSportsDataC::setZones)
        .key(QStringLiteral("horn"), &TSSportsDataC::horn, &TSSportsDataC::setHorn)
        .key(QStringLiteral("innings"), &TSSportsDataC::innings, &TSSportsDataC::setInnings)
        .key(QStringLiteral("timeOuts"), &TSSportsDataC::timeOuts, &TSSportsDataC::setTimeOuts);
    // These six may be none, which plain keys are not set up for here. The helper turns none into
    // a null variant, and the XML passes test for exactly that.
    optionalStringKey(keys, QStringLiteral("defaultGameTime"), &TSSportsDataC::defaultGameTime,
                      &TSSportsDataC::setDefaultGameTime);
    optionalStringKey(keys, QStringLiteral("timeOutDuration"), &TSSportsDataC::timeOutDuration,
                      &TSSportsDataC::setTimeOutDuration);
    optionalStringKey(keys, QStringLiteral("clockFormat"), &TSSportsDataC::clockFormat, &TSSportsDataC::setClockFormat);
    optionalStringKey(keys, QStringLiteral("timeOutOverlayUUID"), &TSSportsDataC::timeOutOverlayUUID,
                      &TSSportsDataC::setTimeOutOverlayUUID);
    optionalStringKey(keys, QStringLiteral("liveDataFilePath"), &TSSportsDataC::liveDataFilePath,
                      &TSSportsDataC::setLiveDataFilePath);
    optionalStringKey(keys, QStringLiteral("gamePk"), &TSSportsDataC::gamePk, &TSSportsDataC::setGamePk);
}

std::shared_ptr<TSSportsDataC> TSSportsDataC::initWithTSXMLNode(const TSXMLNode& node)
{
    // A new record starts from the defaults, and reading relies on them: the texts must be present
    // to be read, and the innings count stays at its default if the XML has none.
    auto record = std::make_shared<TSSportsDataC>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsDataC::registerXMLClass()
{
    // The classes of nested objects are registered along with the record. For the horn this is
    // essential, since deserializeWithTSXMLNode finds its factory by element name in the registry.
    TSSportsMacro::registerXMLClass();
    TSSportsAdvertisement::registerXMLClass();
    WebRelayCue::registerXMLClass(); // a horn
    TSXMLClassRegistry::registerModelClass<TSSportsDataC>(QStringLiteral("TSSportsDataC"));
}

QStringList TSSportsDataC::properties()
{
    // The order is that of the written attributes. "macros" and "advertisements" hold lists, so
    // the text passes skip them and they travel as child elements instead; switches and counts are
    // not listed and are written one by one.
    return {QStringLiteral("defaultGameTime"),  QStringLiteral("clockFormat"),
            QStringLiteral("timeOutDuration"),  QStringLiteral("timeOutOverlayUUID"),
            QStringLiteral("liveDataFilePath"), QStringLiteral("gamePk"),
            QStringLiteral("macros"),           QStringLiteral("advertisements")};
}

void TSSportsDataC::setAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& advertisements)
{
    changeValueForKey(QStringLiteral("advertisements"), m_advertisements, advertisements);
}

void TSSportsDataC::setMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros)
{
    changeValueForKey(QStringLiteral("macros"), m_macros, macros);
}

// A null pointer is valid and means that there is no horn.
void TSSportsDataC::setHorn(const std::shared_ptr<TSCue>& horn) { changeValueForKey(QStringLiteral("horn"), m_horn, horn); }

void TSSportsDataC::setDefaultGameTime(const std::optional<QString>& value)
{
    // None and an empty text are different states: none writes no attribute, an empty text writes
    // an empty one. The same holds for the other five texts below.
    changeValueForKey(QStringLiteral("defaultGameTime"), m_defaultGameTime, value);
}
void TSSportsDataC::setTimeOutDuration(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("timeOutDuration"), m_timeOutDuration, value);
}
void TSSportsDataC::setClockFormat(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("clockFormat"), m_clockFormat, value);
}
void TSSportsDataC::setTimeOutOverlayUUID(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("timeOutOverlayUUID"), m_timeOutOverlayUUID, value);
}
void TSSportsDataC::setLiveDataFilePath(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("liveDataFilePath"), m_liveDataFilePath, value);
}
void TSSportsDataC::setGamePk(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("gamePk"), m_gamePk, value);
}

TSXMLElement TSSportsDataC::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    // The name comes from a virtual call, so a subclass gets its own element name from this shared
    // code.
    TSXMLElement element(tsXMLClassName());
    TSRecordXML::writeStringKeys(element, *this, properties());
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("showClock"), m_showClock));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("showRadar"), m_showRadar));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("showHorn"), m_showHorn));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("showAuxClock"), m_showAuxClock));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("holdSpeed"), m_holdSpeed));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("autoCalculateTotals"), m_autoCalculateTotals));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("innings"), m_innings));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeOuts"), m_timeOuts));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("liveDataEnabled"), m_liveDataEnabled));
    // Subclass attributes come after the base's and before any child element.
    addSubclassAttributes(element);

    // Macros and key codes are written even when empty, whereas advertisements and zones below
    // appear only when they have entries.
    element.addChild(TSRecordXML::listElement(TSRecordXML::variantList(m_macros), QStringLiteral("macros")));
    element.addChild(TSRecordXML::listElement(m_keyCodes, QStringLiteral("keyCodes")));
    if (!m_advertisements.isEmpty())
        element.addChild(
            TSRecordXML::listElement(TSRecordXML::variantList(m_advertisements), QStringLiteral("advertisements")));
    if (!m_zones.isEmpty())
        element.addChild(TSRecordXML::listElement(m_zones, QStringLiteral("zones")));
    if (m_horn) {
        // The horn is held as a TSCue, and the cast asks whether the actual object can write
        // itself as XML. One that cannot is left out of the element.
        if (const auto* serializing = dynamic_cast<const TSXMLSerializing*>(m_horn.get())) {
            TSXMLElement horn = serializing->tsXMLElement();
            // The ivar name is what marks this child as the horn on reading; the element name is
            // the cue's class.
            horn.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, QStringLiteral("horn")));
            element.addChild(horn);
        }
    }
    return element;
}

void TSSportsDataC::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSRegisterSportDataClasses();
    // Expects the name of the actual class, so a subclass calling this method is checked against
    // its own name.
    const TSXMLElement element = requireElement(node, tsXMLClassName());
    TSRecordXML::readStringKeys(*this, element, properties());

    const auto boolAttribute = [&element](const char* name) {
        return TSXMLBoolValue(attributeText(element, QString::fromLatin1(name)));
    };
    // The switches are set whether or not their attribute exists, so a value held before the read
    // does not survive it.
    setLiveDataEnabled(boolAttribute("liveDataEnabled"));
    setShowRadar(boolAttribute("showRadar"));
    setShowClock(boolAttribute("showClock"));
    setShowHorn(boolAttribute("showHorn"));
    setShowAuxClock(boolAttribute("showAuxClock"));
    setHoldSpeed(boolAttribute("holdSpeed"));
    setAutoCalculateTotals(boolAttribute("autoCalculateTotals"));
    // Guarded, unlike the other counts and switches: without the attribute the present number
    // stays, which is 9 on a new record.
    if (hasAttribute(element, QStringLiteral("innings")))
        setInnings(TSXMLIntegerValue(attributeText(element, QStringLiteral("innings"))));
    setTimeOuts(TSXMLIntegerValue(attributeText(element, QStringLiteral("timeOuts"))));

    // A child that is absent leaves its field untouched. On a new record that is the empty list or
    // null horn which tsXMLElement did not write.
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("macros")) {
            // Items that are no TSSportsMacro are dropped, and the rest keep their order.
            // Advertisements are filtered by their class in the same way.
            setMacros(TSRecordXML::objectsOfClass<TSSportsMacro>(TSRecordXML::readList(child)));
        } else if (ivarName == QLatin1String("advertisements")) {
            setAdvertisements(TSRecordXML::objectsOfClass<TSSportsAdvertisement>(TSRecordXML::readList(child)));
        } else if (ivarName == QLatin1String("zones")) {
            // Zones and key codes stay plain variants, so there is no filtering by class.
            setZones(TSRecordXML::readList(child));
        } else if (ivarName == QLatin1String("keyCodes")) {
            setKeyCodes(TSRecordXML::readList(child));
        } else if (ivarName == QLatin1String("horn")) {
            // Only a registered cue class is made; anything else leaves no horn.
            const TSXMLClassRegistry::Factory factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name());
            // Null has two causes: no factory is registered for the element name, or the object
            // made is not a TSCue. Both lead to the warning below.
            std::shared_ptr<TSCue> horn = factory ? TSXMLObjectCast<TSCue>(factory(child)) : nullptr;
            if (!horn)
                qCWarning(lcSportData).noquote() << QStringLiteral("the horn \"%1\" is no known cue; it is left out")
                                                        .arg(child.name());
            // Called for null as well, so an unusable horn element clears a horn the record held
            // before.
            setHorn(horn);
        } else {
            // Reports that the child was not taken here, so an unknown ivar name changes no field
            // of this record.
            return false;
        }
        return true;
    });
}
