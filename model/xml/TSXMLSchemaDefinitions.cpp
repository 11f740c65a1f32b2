/*
 * Builds the XML Schema elements that describe the classes of the format: attribute declarations,
 * element declarations and complex types. A class is tied together by name alone: its element
 * refers to a type called the class name plus "Type", and a derived type names its base the same
 * way, so the suffix must stay equal in all of these places.
 */
#include "TSXMLSchemaDefinitions.h"

namespace TSXMLSchemaDefinitions {

TSXMLElement tsSchemaAttributeElementWithName(const QString& name, const QString& type, bool required)
{
    TSXMLElement element(QStringLiteral("xs:attribute"));
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("type"), type));
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("use"),
                                                      required ? QStringLiteral("required") : QStringLiteral("optional")));
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("name"), name));
    return element;
}

TSXMLElement elementDefinition(const QString& className)
{
    TSXMLElement element(QStringLiteral("xs:element"));
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("name"), className));
    // For "TSShapeElement" this refers to "TSShapeElementType", the name that
    // TypeDefinition::element() gives the type.
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("type"), className + QStringLiteral("Type")));
    return element;
}

TSXMLElement TypeDefinition::element() const
{
    TSXMLElement type(QStringLiteral("xs:complexType"));
    type.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("name"), className + QStringLiteral("Type")));
    if (mixed)
        type.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("mixed"), QStringLiteral("true")));
    // content is a second handle on the same element, not a copy: what is added to it below has to
    // appear in the returned type.
    TSXMLElement content = type;
    if (!baseClassName.isEmpty()) {
        TSXMLElement complexContent(QStringLiteral("xs:complexContent"));
        TSXMLElement extension(QStringLiteral("xs:extension"));
        extension.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("base"), baseClassName + QStringLiteral("Type")));
        complexContent.addChild(extension);
        type.addChild(complexContent);
        // In a derived type, XML Schema wants the added children and attributes inside the
        // extension, so content moves there.
        content = extension;
    }
    // Without child references no group is written, and the type has attributes only.
    if (!childReferences.isEmpty()) {
        TSXMLElement group(sequence ? QStringLiteral("xs:sequence") : QStringLiteral("xs:choice"));
        group.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("minOccurs"), minOccurs));
        group.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("maxOccurs"), maxOccurs));
        for (const QString& reference : childReferences) {
            TSXMLElement child(QStringLiteral("xs:element"));
            child.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("ref"), reference));
            group.addChild(child);
        }
        content.addChild(group);
    }
    // XML Schema requires attributes to follow the group, so this loop must stay after it.
    for (const Attribute& attribute : attributes)
        content.addChild(tsSchemaAttributeElementWithName(attribute.name, attribute.type, attribute.required));
    return type;
}

} // namespace TSXMLSchemaDefinitions
