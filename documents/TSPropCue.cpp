/*
 * Keeps the UUID of one prop slide, with undo, copying and XML around that string. An edit runs
 * from setPropUUID to _setPropUUID, which registers its inverse before changing the value. Copying
 * writes the field directly, so it records no undo step for it. The input view comes from one
 * factory that all prop cues share.
 */
#include "TSPropCue.h"

#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

TSPropCue::TSPropCue()
{
    setDisplayName(QStringLiteral("Prop"));
}

TSPropCue::~TSPropCue() = default;

namespace {
TSPropCue::InputControllerFactory& propInputControllerFactory()
{
    // Created on first use, so the factory can be set even during static initialization.
    static TSPropCue::InputControllerFactory factory;
    return factory;
}
} // namespace

void TSPropCue::setInputControllerFactory(InputControllerFactory factory) { propInputControllerFactory() = std::move(factory); }

QWidget* TSPropCue::inputController()
{
    const InputControllerFactory& factory = propInputControllerFactory();
    // The factory takes a shared owner, so a cue not held by a shared_ptr gets no view.
    auto self = std::static_pointer_cast<TSPropCue>(weak_from_this().lock());
    if (!factory || !self)
        return nullptr;
    return factory(self);
}

void TSPropCue::registerKeys(TSKeyRegistrar<TSPropCue>& keys)
{
    keys.key(QStringLiteral("propUUID"), &TSPropCue::propUUID, &TSPropCue::setPropUUID);
    // The setter announces the change itself, through changeValueForKey.
    keys.manualNotification(QStringLiteral("propUUID"));
}

void TSPropCue::_setPropUUID(const QString& uuid)
{
    // Going from "A" to "B" stores "A"; undoing calls this method again, which stores "B" for
    // redo.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_propUUID](TSPropCue& cue) { cue._setPropUUID(old); });
    changeValueForKey(QStringLiteral("propUUID"), m_propUUID, uuid);
}

void TSPropCue::setPropUUID(const QString& uuid)
{
    _setPropUUID(uuid);
    // Named here and not in _setPropUUID, so that undo and redo do not set the name again.
    TSModelUndo::setActionName(undoManager(), QStringLiteral("setPropUUID"));
}

void TSPropCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* other = dynamic_cast<const TSPropCue*>(&source))
        m_propUUID = other->m_propUUID;
}

TSXMLElement TSPropCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("propUUID"), m_propUUID));
    return element;
}

void TSPropCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    // Reading registers nothing: the cue is not in a document yet.
    m_propUUID = attributeString(element, QStringLiteral("propUUID"));
}

TSXMLElement TSPropCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPropCue"));
}

TSXMLElement TSPropCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPropCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.attributes = {{QStringLiteral("propUUID"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSPropCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPropCue>(QStringLiteral("TSPropCue"));
}
