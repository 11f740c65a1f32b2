#pragma once

#include "TSXMLSerializing.h"

#include <QList>
#include <QStringList>

// XML-schema descriptions of the serialisable classes: each class gives its
// element ("xs:element" name=Class type=ClassType) and its type
// ("xs:complexType" named ClassType, extending the superclass's type when the
// superclass is serialisable).
namespace TSXMLSchemaDefinitions {

// "xs:attribute" with type, use ("required" or "optional") and name, in that order.
TSXMLElement tsSchemaAttributeElementWithName(const QString& name, const QString& type, bool required);

TSXMLElement elementDefinition(const QString& className);

struct Attribute {
    QString name;
    QString type;
    bool required = false;
};

struct TypeDefinition {
    QString className;
    QString baseClassName; // empty when the superclass is not serialisable
    bool mixed = false;    // the element holds text
    QStringList childReferences;
    QString minOccurs = QStringLiteral("0");
    QString maxOccurs = QStringLiteral("unbounded");
    bool sequence = false; // children in a fixed order
    QList<Attribute> attributes;

    TSXMLElement element() const;
};

} // namespace TSXMLSchemaDefinitions
