/*
 * Converts a macro record to an XML element and back, and ties its fields to key names. The
 * optional texts are written and read through those keys, so they must be registered; the flags
 * share one table for keys, writing and reading. Child objects carry a mark naming the field they
 * belong to, and reading dispatches on that mark. The cue child is built through the class
 * registry, which is why the classes are registered before the first read. The pasteboard methods
 * wrap the same two conversions around XML text and turn a read error into null.
 */
#include "TSSportsMacro.h"

#include "TSCue.h"
#include "TSLiveVideoCue.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"

#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcMacro, "macros.record")

namespace {

// A key over an optional text: none reads as a null value, and a null value
// (or one that is no text) sets none.
void optionalStringKey(TSKeyRegistrar<TSSportsMacro>& keys, const QString& name,
                       std::optional<QString> (TSSportsMacro::*getter)() const,
                       void (TSSportsMacro::*setter)(const std::optional<QString>&))
{
    // Going through a variant keeps "none" apart from an empty text: none becomes an invalid
    // QVariant, while "" stays a valid string. The XML code relies on this difference to decide
    // whether an attribute is written.
    keys.variantKey(
        name,
        [getter](const TSSportsMacro& self) {
            const std::optional<QString> value = (self.*getter)();
            return value ? QVariant(*value) : QVariant();
        },
        [setter](TSSportsMacro& self, const QVariant& value) {
            if (value.isValid() && value.metaType().id() == QMetaType::QString)
                (self.*setter)(value.toString());
            else
                (self.*setter)(std::nullopt);
        });
}

// The marks written on child elements and compared when reading; both directions use these
// constants, so a changed value no longer matches marks in XML written earlier.
const QString kMediaCue = QStringLiteral("mediaCue");
const QString kMuscoCommand = QStringLiteral("muscoCommand");
const QString kMuscoCommandEndBehavior = QStringLiteral("muscoCommandEndBehavior");
const QString kTriggerOverlayUUIDS = QStringLiteral("triggerOverlayUUIDS");

// The boolean fields in the order the element writes them.
struct BoolField {
    // Serves both as the observable key and as the XML attribute name, and equals the key the
    // setter notifies under.
    const char* name;
    bool (TSSportsMacro::*get)() const;
    void (TSSportsMacro::*set)(bool);
};
// A row added here is registered as a key, written and read back without further code, as all
// three places loop over this table.
constexpr BoolField kBoolFields[] = {
    {"requiresAuthentication", &TSSportsMacro::requiresAuthentication, &TSSportsMacro::setRequiresAuthentication},
    {"hideBackgrounds", &TSSportsMacro::hideBackgrounds, &TSSportsMacro::setHideBackgrounds},
    {"hideOverlays", &TSSportsMacro::hideOverlays, &TSSportsMacro::setHideOverlays},
    {"hideAdvertisements", &TSSportsMacro::hideAdvertisements, &TSSportsMacro::setHideAdvertisements},
    {"hideScoreboard", &TSSportsMacro::hideScoreboard, &TSSportsMacro::setHideScoreboard},
    {"triggerScoreboard", &TSSportsMacro::triggerScoreboard, &TSSportsMacro::setTriggerScoreboard},
    {"triggerAds", &TSSportsMacro::triggerAds, &TSSportsMacro::setTriggerAds},
    {"triggerSocialMedia", &TSSportsMacro::triggerSocialMedia, &TSSportsMacro::setTriggerSocialMedia},
    {"endBehaviorScoreboard", &TSSportsMacro::endBehaviorScoreboard, &TSSportsMacro::setEndBehaviorScoreboard},
    {"endBehaviorAdvertisements", &TSSportsMacro::endBehaviorAdvertisements,
     &TSSportsMacro::setEndBehaviorAdvertisements},
    {"endBehaviorLiveVideo", &TSSportsMacro::endBehaviorLiveVideo, &TSSportsMacro::setEndBehaviorLiveVideo},
};

// Marks a child with the field it belongs to. Any mark already present is removed first, so the
// element ends up with this name alone. The two lighting commands both come from MuscoAction, and
// the mark is what tells them apart on reading.
TSXMLElement markedChild(TSXMLElement child, const QString& ivarName)
{
    child.removeAttributeForName(TSXMLNames::ivarName);
    child.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, ivarName));
    return child;
}

} // namespace

// The title starts as text rather than none, which also lets deserializeWithTSXMLNode pick up the
// title attribute, since it skips keys that do not currently hold text.
TSSportsMacro::TSSportsMacro() : m_title(TSLocalizedString(QStringLiteral("TS_MACRO"))) {}

TSSportsMacro::~TSSportsMacro() = default;

void TSSportsMacro::registerKeys(TSKeyRegistrar<TSSportsMacro>& keys)
{
    for (const BoolField& field : kBoolFields)
        keys.key(QString::fromLatin1(field.name), field.get, field.set);
    keys.key(QStringLiteral("itemDuration"), &TSSportsMacro::itemDuration, &TSSportsMacro::setItemDuration)
        .key(QStringLiteral("totalDuration"), &TSSportsMacro::totalDuration, &TSSportsMacro::setTotalDuration)
        .key(QStringLiteral("timeScale"), &TSSportsMacro::timeScale, &TSSportsMacro::setTimeScale)
        .key(QStringLiteral("totalTimeScale"), &TSSportsMacro::totalTimeScale, &TSSportsMacro::setTotalTimeScale)
        .key(QStringLiteral("mediaCue"), &TSSportsMacro::mediaCue, &TSSportsMacro::setMediaCue)
        .key(QStringLiteral("triggerOverlayUUIDS"), &TSSportsMacro::triggerOverlayUUIDS,
             &TSSportsMacro::setTriggerOverlayUUIDS)
        .key(QStringLiteral("currentIndex"), &TSSportsMacro::currentIndex, &TSSportsMacro::setCurrentIndex)
        .key(QStringLiteral("image"), &TSSportsMacro::image, &TSSportsMacro::setImage)
        .key(QStringLiteral("muscoCommand"), &TSSportsMacro::muscoCommand, &TSSportsMacro::setMuscoCommand)
        .key(QStringLiteral("muscoCommandEndBehavior"), &TSSportsMacro::muscoCommandEndBehavior,
             &TSSportsMacro::setMuscoCommandEndBehavior);
    // These three are the text keys that properties() lists; tsXMLElement and
    // deserializeWithTSXMLNode reach them by name through valueForKey and setValueForKey.
    optionalStringKey(keys, QStringLiteral("title"), &TSSportsMacro::title, &TSSportsMacro::setTitle);
    optionalStringKey(keys, QStringLiteral("directoryPath"), &TSSportsMacro::directoryPath,
                      &TSSportsMacro::setDirectoryPath);
    optionalStringKey(keys, QStringLiteral("zoneUUID"), &TSSportsMacro::zoneUUID, &TSSportsMacro::setZoneUUID);
}

std::shared_ptr<TSSportsMacro> TSSportsMacro::macroForIndex(qint64 n)
{
    auto macro = std::make_shared<TSSportsMacro>();
    // The number is filled into " %1" before the joining, so a percent sign in the localized text
    // is left alone. For n = 3 the title is the default text followed by " 3".
    macro->setTitle(TSLocalizedString(QStringLiteral("TS_MACRO")) + QStringLiteral(" %1").arg(n));
    return macro;
}

std::shared_ptr<TSSportsMacro> TSSportsMacro::initWithTSXMLNode(const TSXMLNode& node)
{
    auto macro = std::make_shared<TSSportsMacro>();
    macro->deserializeWithTSXMLNode(node);
    return macro;
}

// Registers the classes a macro can contain as well as the macro itself, so that a cue child can
// be looked up by its element name.
void TSSportsMacro::registerXMLClass()
{
    TSMediaCue::registerXMLClass();
    TSLiveVideoCue::registerXMLClass();
    MuscoAction::registerXMLClass();
    TSXMLClassRegistry::registerModelClass<TSSportsMacro>(QStringLiteral("TSSportsMacro"));
}

QStringList TSSportsMacro::properties()
{
    return {QStringLiteral("title"), QStringLiteral("directoryPath"), QStringLiteral("zoneUUID"),
            QStringLiteral("requiresAuthentication")};
}

// For example 1.5 gives 90 at scale 1, 5400 at scale 2 and 1.5 at scale 0 or 7. A new macro's
// total duration of 1 at its total scale of 1 is 60 seconds.
double TSSportsMacro::secondsForDuration(double value, qint64 scale)
{
    if (scale == 1)
        return value * 60.0;
    if (scale == 2)
        return value * 3600.0;
    return value;
}

// Defined here, where TSCue is a complete type; the header only declares it.
void TSSportsMacro::setMediaCue(const std::shared_ptr<TSCue>& cue)
{
    changeValueForKey(QStringLiteral("mediaCue"), m_mediaCue, cue);
}

TSXMLElement TSSportsMacro::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    for (const QString& key : properties()) {
        const QVariant value = valueForKey(key);
        // A text that is none yields no attribute, and reading the element then gives none again
        // instead of the default title. requiresAuthentication is a bool and fails this test; it
        // is written once, by the table loop below.
        if (value.metaType().id() == QMetaType::QString)
            element.addAttribute(tsAttributeWithNameStringValue(key, value.toString()));
    }
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("itemDuration"), m_itemDuration));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("totalDuration"), m_totalDuration));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeScale"), m_timeScale));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("totalTimeScale"), m_totalTimeScale));
    for (const BoolField& field : kBoolFields)
        element.addAttribute(tsAttributeWithNameIntegerValue(QString::fromLatin1(field.name), (this->*field.get)() ? 1 : 0));

    // The cast gives null both for no cue and for a cue that cannot be serialized, and in either
    // case no child is written.
    if (const auto* cue = dynamic_cast<const TSXMLSerializing*>(m_mediaCue.get()))
        element.addChild(markedChild(cue->tsXMLElement(), kMediaCue));
    if (m_muscoCommand)
        element.addChild(markedChild(m_muscoCommand->tsXMLElement(), kMuscoCommand));
    if (m_muscoCommandEndBehavior)
        element.addChild(markedChild(m_muscoCommandEndBehavior->tsXMLElement(), kMuscoCommandEndBehavior));
    // An empty list is left out; a newly made macro reads back the same, because its list starts
    // empty.
    if (!m_triggerOverlayUUIDS.isEmpty()) {
        QVariantList uuids;
        for (const QString& uuid : m_triggerOverlayUUIDS)
            uuids.append(uuid);
        element.addChild(markedChild(TSXMLCollections::arrayElement(uuids), kTriggerOverlayUUIDS));
    }
    return element;
}

void TSSportsMacro::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    // Registration must come before the cue lookup below. If it throws, the flag stays unset and
    // the next read tries again.
    static std::once_flag registered;
    std::call_once(registered, [] { registerXMLClass(); });
    // Checked before any setter runs, so a node of the wrong kind leaves the macro unchanged.
    const TSXMLElement element = requireElement(node, tsXMLClassName());
    for (const QString& key : properties()) {
        // Tests the macro's present value, not the attribute: a text currently none is passed
        // over, as is the bool requiresAuthentication. A newly made macro holds text in all three
        // text fields, so each of them is read.
        if (valueForKey(key).metaType().id() != QMetaType::QString)
            continue;
        const QString text = attributeText(element, key);
        // A null text becomes none, while an empty one is kept as "".
        setValueForKey(key, text.isNull() ? QVariant() : QVariant(text));
    }
    auto text = [&element](const char* name) { return attributeText(element, QString::fromLatin1(name)); };
    // The numbers and flags are set whether or not their attributes exist, so the constructor's
    // defaults are not kept as a fallback. Child fields differ: they change only when their child
    // is present.
    setItemDuration(TSXMLFloatValue(text("itemDuration")));
    setTotalDuration(TSXMLFloatValue(text("totalDuration")));
    setTimeScale(TSXMLIntegerValue(text("timeScale")));
    setTotalTimeScale(TSXMLIntegerValue(text("totalTimeScale")));
    for (const BoolField& field : kBoolFields)
        (this->*field.set)(TSXMLBoolValue(text(field.name)));

    // An error raised here comes after the attributes have been set, so an existing macro would be
    // left partly updated; initWithTSXMLNode simply drops its new one.
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == kMediaCue) {
            // The element name selects the class. An unregistered name and an object that is no
            // TSCue both end as a null cue, which is logged and stored while the rest of the macro
            // still loads.
            const TSXMLClassRegistry::Factory factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name());
            std::shared_ptr<TSCue> cue = factory ? TSXMLObjectCast<TSCue>(factory(child)) : nullptr;
            if (!cue)
                qCWarning(lcMacro).noquote()
                    << QStringLiteral("the macro's cue \"%1\" is no known cue; it is left out").arg(child.name());
            setMediaCue(cue);
        } else if (ivarName == kTriggerOverlayUUIDS) {
            // Entries that are not strings are dropped and the others keep their order: "A", 5,
            // "B" gives "A", "B".
            QStringList uuids;
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (value.metaType().id() == QMetaType::QString)
                    uuids.append(value.toString());
            setTriggerOverlayUUIDS(uuids);
        } else if (ivarName == kMuscoCommand) {
            setMuscoCommand(MuscoAction::initWithTSXMLNode(child));
        } else if (ivarName == kMuscoCommandEndBehavior) {
            setMuscoCommandEndBehavior(MuscoAction::initWithTSXMLNode(child));
        }
        // Children of other names are ignored.
        return true;
    });
}

QVariant TSSportsMacro::pasteboardPropertyListForType(const QString& type) const
{
    if (type != pasteboardType())
        return QVariant();
    // The text holds what tsXMLElement writes, so the current index and the image do not travel
    // with a copied macro.
    return tsXMLElement().xmlStringWithOptions(TSXMLNodePrettyPrint);
}

std::shared_ptr<TSSportsMacro> TSSportsMacro::initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                             const QString& type)
{
    if (type != pasteboardType())
        return nullptr;
    // The stored type is tested instead of converting, because QVariant would also turn a number
    // into a string.
    QString text;
    if (propertyList.metaType().id() == QMetaType::QByteArray)
        text = QString::fromUtf8(propertyList.toByteArray());
    else if (propertyList.metaType().id() == QMetaType::QString)
        text = propertyList.toString();
    else
        return nullptr;
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(text);
    if (document.isNull() || document.rootElement().isNull())
        return nullptr;
    // Reading raises on a malformed element; here that becomes a logged warning and null, so the
    // caller has one failure value to test. Exceptions of other types pass through.
    try {
        return initWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcMacro, "pasteboard data is no readable macro: %s: %s", qPrintable(exception.name()),
                  qPrintable(exception.reason()));
        return nullptr;
    }
}
