/*
 * Writes an action's two values as XML attributes and reads them back through key-value access.
 * The names in properties() serve as both attribute names and keys, so each must also be
 * registered in registerKeys().
 */
#include "MuscoAction.h"

#include "TSXMLClassRegistry.h"

MuscoAction::MuscoAction(const QString& name, const QString& udpString) : m_name(name), m_udpString(udpString) {}

void MuscoAction::registerKeys(TSKeyRegistrar<MuscoAction>& keys)
{
    keys.key(QStringLiteral("name"), &MuscoAction::name, &MuscoAction::setName)
        .key(QStringLiteral("udpString"), &MuscoAction::udpString, &MuscoAction::setUdpString);
}

TSXMLElement MuscoAction::tsXMLElement() const
{
    TSXMLElement element(xmlElementName());
    for (const QString& property : properties())
        element.addAttribute(TSXMLAttributes::attributeWithName(property, valueForKey(property).toString()));
    return element;
}

void MuscoAction::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    if (node.kind() != TSXMLNodeKind::Element)
        return;
    const TSXMLElement element = node.toElement();
    for (const QString& property : properties()) {
        // An absent attribute leaves its value alone: a new action read from an element with only
        // the name "A" keeps "NA" as its udpString.
        if (TSXMLReading::hasAttribute(element, property))
            setValueForKey(property, TSXMLReading::attributeText(element, property));
    }
}

std::shared_ptr<MuscoAction> MuscoAction::initWithTSXMLNode(const TSXMLNode& node)
{
    auto action = std::make_shared<MuscoAction>();
    action->deserializeWithTSXMLNode(node);
    return action;
}

void MuscoAction::registerXMLClass() { TSXMLClassRegistry::registerModelClass<MuscoAction>(xmlElementName()); }
