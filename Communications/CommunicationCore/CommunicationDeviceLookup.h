#pragma once

#include "TSProtocolParser.h"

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

} // namespace CommunicationDeviceLookup

// Makes the package's own parser and communicator classes known. Called by
// the controller; safe to call more than once.
void TSCommunicationCoreRegisterClasses();
