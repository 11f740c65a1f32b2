#pragma once

#include "TSXMLDocument.h"
#include "TSXMLElement.h"

#include <QString>

namespace TSCommXML {

// An attribute's text; null when the element has no such attribute.
QString attribute(const TSXMLElement& element, const QString& name);
// Text read as an integer the way stored device entries are read: leading
// blanks, an optional sign and the digits that follow; anything else is 0.
qint64 integerValue(const QString& text);
// "1", "YES", "true" and the like.
bool boolValue(const QString& text);
// The element's child elements (text between elements does not count).
QList<TSXMLElement> childElements(const TSXMLElement& element);

// Writes the document (version 1.0, utf-8, standalone, pretty-printed,
// compact empty elements) to path atomically.
bool writeDocument(const TSXMLElement& root, const QString& path, QString* error);
// Reads the file; a file that does not parse, or whose root element is not
// rootName (a file of another kind), is moved aside as "<name>.unreadable"
// (never overwritten) and a null document returned. blocked is set when the
// file could be neither read nor set aside: nothing may then be written in
// its place.
TSXMLDocument readDocumentSettingAsideUnreadable(const QString& path, const QString& rootName, QString* error,
                                                 bool* blocked = nullptr);

// An entry of the stored device list: its label, its identifier (null when
// the entry has none) and the one element its parser is made from.
struct StoredDevice {
    QString label;
    QString identifier;
    bool reconnect = false;
    TSXMLElement parser;
};
// The root's entries that hold exactly one child, and that an element.
QList<StoredDevice> storedDevices(const TSXMLDocument& document);

} // namespace TSCommXML
