/*
 * Defines the package's log categories, passes its settings through to the standard user defaults
 * and formats raw bytes for the log.
 */
#include "TSCommLog.h"

#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcCommController, "comm.controller")
Q_LOGGING_CATEGORY(lcCommSerial, "comm.serial")
Q_LOGGING_CATEGORY(lcCommNetwork, "comm.network")
Q_LOGGING_CATEGORY(lcCommParser, "comm.parser")
Q_LOGGING_CATEGORY(lcCommManager, "comm.manager")

namespace TSCommDefaults {

bool boolForKey(const QString& key)
{
    return TSUserDefaults::standardUserDefaults().boolForKey(key);
}

QVariant valueForKey(const QString& key)
{
    return TSUserDefaults::standardUserDefaults().objectForKey(key);
}

void setValueForKey(const QString& key, const QVariant& value)
{
    TSUserDefaults::standardUserDefaults().setObject(value, key);
}

void removeValueForKey(const QString& key)
{
    TSUserDefaults::standardUserDefaults().removeObjectForKey(key);
}

} // namespace TSCommDefaults

QString tsCommDataDescription(const QByteArray& data)
{
    QString text = QStringLiteral("<");
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Groups of four bytes: 0a 1b 2c 3d 4e becomes "<0a1b2c3d 4e>", and no data becomes "<>".
        if (i > 0 && i % 4 == 0)
            text += QLatin1Char(' ');
        // Without the cast a negative char would be sign-extended, and ff would print as ffffffff.
        text += QString::asprintf("%02x", static_cast<unsigned char>(data[i]));
    }
    text += QLatin1Char('>');
    return text;
}
