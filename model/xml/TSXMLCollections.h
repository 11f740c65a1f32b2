#pragma once

#include "TSXMLSerializing.h"

#include <QVariantList>
#include <QVariantMap>

// Arrays (QVariantList, element "array") and string-keyed dictionaries
// (QVariantMap, element "dictionary", each entry carrying
// "tsXMLDictionaryKey") of model objects and values.
namespace TSXMLCollections {

// The element of one member: a model object's or string's, index set's,
// data's or nested collection's own element, else the value element form; a
// null element for a member that has no form (it is left out).
TSXMLElement memberElement(const QVariant& member);

TSXMLElement arrayElement(const QVariantList& array);
TSXMLElement dictionaryElement(const QVariantMap& dictionary);
// The same elements written through writer, with the attribute extraName
// (when not empty) added at their end.
void writeArray(TSXMLStreamWriter& writer, const QVariantList& array, QLatin1StringView extraName = {},
                const QString& extraValue = QString());
void writeDictionary(TSXMLStreamWriter& writer, const QVariantMap& dictionary, QLatin1StringView extraName = {},
                     const QString& extraValue = QString());

// Creates the member of an element: "array" and "dictionary" are
// collections; otherwise the class named by "tsXMLClassName" or by the
// element name. Raises "Invald Class Name" when no class has the name.
QVariant memberWithTSXMLElement(const TSXMLElement& element);

// A null node or one without children gives an empty collection. Members
// whose reading gives nothing are left out.
QVariantList arrayWithTSXMLNode(const TSXMLNode& node);
// Raises "Invald Dictionary Key" for an entry without a key.
QVariantMap dictionaryWithTSXMLNode(const TSXMLNode& node);

// Deep copies: model objects duplicate themselves (or copy, where they only
// copy), nested collections are duplicated, values are copied; any other
// object is shared.
QVariant duplicateValue(const QVariant& value);
QVariantList duplicateArray(const QVariantList& array);
QVariantMap duplicateDictionary(const QVariantMap& dictionary);

} // namespace TSXMLCollections
