#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

Q_DECLARE_LOGGING_CATEGORY(lcCommController)
Q_DECLARE_LOGGING_CATEGORY(lcCommSerial)
Q_DECLARE_LOGGING_CATEGORY(lcCommNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcCommParser)
Q_DECLARE_LOGGING_CATEGORY(lcCommManager)

namespace TSCommDefaults {

// The user defaults the communication package reads ("CommModuleDebug",
// "TSCommunicationModuleMidiStoredValues", ...), in the standard defaults.
// Values are set on the main thread.
bool boolForKey(const QString& key);
QVariant valueForKey(const QString& key);
void setValueForKey(const QString& key, const QVariant& value);
void removeValueForKey(const QString& key);

// "CommModuleDebug": log raw traffic.
inline bool debugTraffic() { return boolForKey(QStringLiteral("CommModuleDebug")); }

} // namespace TSCommDefaults

// Raw bytes as the log shows them: "<0a1b2c ...>".
QString tsCommDataDescription(const QByteArray& data);
