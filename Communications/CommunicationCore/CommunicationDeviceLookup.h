#pragma once

#include "TSProtocolParser.h"
#include "TSXMLElement.h"

#include <QList>

#include <limits>
#include <optional>

// The protocol-type registry: protocol type numbers 0 to 23 and their
// parser classes.
namespace CommunicationDeviceLookup {

inline constexpr quint64 NotFound = quint64(std::numeric_limits<qint64>::max());
inline constexpr quint64 TypeCount = 24;

QList<TSProtocolParserClass> classesForRawTypes(const QList<quint64>& types);
quint64 typeForRawValue(quint64 value);
std::optional<TSProtocolParserClass> classForCommunicationType(quint64 type);
// The class name the table holds for a type; empty above 23.
QString classNameForCommunicationType(quint64 type);
// Whether the name is one of the table's classes.
bool isRegistryClassName(const QString& className);
// The parser of a stored device entry's parser element, with the
// communicator its one child element describes (none when the child names a
// communicator the parser does not support); null for a name the table does
// not make from stored entries. Nothing is opened.
std::shared_ptr<TSProtocolParser> parserForStoredElement(const TSXMLElement& element);

} // namespace CommunicationDeviceLookup

// Makes the package's own parser and communicator classes known. Called by
// the controller; safe to call more than once.
void TSCommunicationCoreRegisterClasses();
