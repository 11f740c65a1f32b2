#pragma once

#include <QByteArray>
#include <QStringList>

// The XML Schema of the version-6 documents, assembled from the schema
// descriptions of every class the documents hold: each class's element and
// type, an open type for the value elements the classes refer to ("array",
// "dictionary", "NSString", ...) and the simple types "dateTime-or-empty" and
// "dateComponents-or-empty" (a scheduled event's date).
// The build writes it to resources/schemas/Tivora6.xsd.
namespace TSDocumentSchema {

// The classes whose descriptions the schema holds, in schema order.
QStringList classNames();
// The schema document, pretty-printed UTF-8.
QByteArray schemaData();

} // namespace TSDocumentSchema
