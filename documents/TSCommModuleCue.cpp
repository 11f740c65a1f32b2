/*
 * Keeps a device's label, its identifier and one command dictionary in a cue, and carries them
 * through copying, XML and undo. Copying and reading run the base step first and then write the
 * fields directly, while edits go through setters that notify. The editor widget comes from one
 * factory shared by the cues of this class, so this code needs no knowledge of the editor's class.
 */
#include "TSCommModuleCue.h"

#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLSchemaDefinitions.h"

TSCommModuleCue::TSCommModuleCue()
{
    setDisplayName(QStringLiteral("Com"));
}

TSCommModuleCue::~TSCommModuleCue() = default;

namespace {
// The function-local static is constructed on first call, so a factory can be set even while other
// static objects are still being initialised.
TSCommModuleCue::InputControllerFactory& commModuleInputControllerFactory()
{
    static TSCommModuleCue::InputControllerFactory factory;
    return factory;
}
} // namespace

void TSCommModuleCue::setInputControllerFactory(InputControllerFactory factory)
{
    // Replaces the earlier factory; passing an empty function makes inputController() answer null
    // again.
    commModuleInputControllerFactory() = std::move(factory);
}

QWidget* TSCommModuleCue::inputController()
{
    const InputControllerFactory& factory = commModuleInputControllerFactory();
    // weak_from_this() gives an empty pointer for a cue that no shared_ptr owns, where
    // shared_from_this() would throw. The cast is needed because TSCue, not this class, supplies
    // the shared ownership.
    auto self = std::static_pointer_cast<TSCommModuleCue>(weak_from_this().lock());
    if (!factory || !self)
        return nullptr;
    return factory(self);
}

void TSCommModuleCue::registerKeys(TSKeyRegistrar<TSCommModuleCue>& keys)
{
    using C = TSCommModuleCue;
    keys.key(QStringLiteral("deviceName"), &C::deviceName, &C::setDeviceName)
        .key(QStringLiteral("deviceID"), &C::deviceID, &C::setDeviceID)
        .key(QStringLiteral("commandDictionary"), &C::commandDictionary, &C::setCommandDictionary);
}

std::shared_ptr<TSCommModuleCue> TSCommModuleCue::cueForDevice(const QString& deviceLabel, const QString& deviceID,
                                                               const QVariantMap& dictionary)
{
    auto cue = std::make_shared<TSCommModuleCue>();
    cue->setDeviceName(deviceLabel);
    cue->setDeviceID(deviceID);
    cue->setCommandDictionary(dictionary);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a device label stays
    // as text. Label "Projector" and command "Power On" give "Projector: Power On"; a dictionary
    // without the display name gives "Projector: ".
    cue->setDisplayName(QStringLiteral("%1: %2").arg(deviceLabel,
                                                     dictionary.value(QStringLiteral("TSProtocolCommandKeyDisplayName")).toString()));
    return cue;
}

void TSCommModuleCue::setCommandDictionary(const QVariantMap& dictionary)
{
    // The old dictionary is captured before the change below overwrites it. Undoing calls this
    // same setter, which records the opposite step in turn.
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_commandDictionary](TSCommModuleCue& cue) { cue.setCommandDictionary(old); });
    changeValueForKey(QStringLiteral("commandDictionary"), m_commandDictionary, dictionary);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_CUE_SETTING"));
}

void TSCommModuleCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // A source of another cue class passes on just the base properties and leaves the device
    // fields as they are.
    if (const auto* other = dynamic_cast<const TSCommModuleCue*>(&source)) {
        m_deviceName = other->m_deviceName;
        m_deviceID = other->m_deviceID;
        m_commandDictionary = TSXMLCollections::duplicateDictionary(other->m_commandDictionary);
    }
}

TSXMLElement TSCommModuleCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("deviceName"), m_deviceName));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("deviceID"), m_deviceID));
    // An empty command writes no child element. Reading then leaves the member untouched, which is
    // still empty in a cue freshly made by readCue.
    if (!m_commandDictionary.isEmpty()) {
        TSXMLElement child = TSXMLCollections::dictionaryElement(m_commandDictionary);
        // This attribute is what deserializeWithTSXMLNode matches to recognise the child, so the
        // name must be the same in both places.
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("commandDictionary")));
        element.addChild(child);
    }
    return element;
}

void TSCommModuleCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    m_deviceName = attributeString(element, QStringLiteral("deviceName"));
    m_deviceID = attributeString(element, QStringLiteral("deviceID"));
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        // Answering false reports that the child was not taken here.
        if (ivarName != QLatin1String("commandDictionary"))
            return false;
        m_commandDictionary = TSXMLCollections::dictionaryWithTSXMLNode(child);
        return true;
    });
}

TSXMLElement TSCommModuleCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSCommModuleCue"));
}

TSXMLElement TSCommModuleCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSCommModuleCue");
    type.baseClassName = QStringLiteral("TSCue");
    // Besides its two attributes, the type refers to the dictionary that holds the command.
    type.childReferences = {QStringLiteral("dictionary")};
    type.attributes = {{QStringLiteral("deviceName"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("deviceID"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSCommModuleCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSCommModuleCue>(QStringLiteral("TSCommModuleCue"));
}
