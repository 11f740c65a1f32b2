#include "TSCommLog.h"

#include <QMutex>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcCommController, "comm.controller")
Q_LOGGING_CATEGORY(lcCommSerial, "comm.serial")
Q_LOGGING_CATEGORY(lcCommNetwork, "comm.network")
Q_LOGGING_CATEGORY(lcCommParser, "comm.parser")
Q_LOGGING_CATEGORY(lcCommManager, "comm.manager")

namespace {
QMutex g_defaultsLock;
QVariantMap& defaultsStore()
{
    static QVariantMap store;
    return store;
}
} // namespace

namespace TSCommDefaults {

bool boolForKey(const QString& key)
{
    return valueForKey(key).toBool();
}

QVariant valueForKey(const QString& key)
{
    QMutexLocker lock(&g_defaultsLock);
    return defaultsStore().value(key);
}

void setValueForKey(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&g_defaultsLock);
    defaultsStore().insert(key, value);
}

void removeValueForKey(const QString& key)
{
    QMutexLocker lock(&g_defaultsLock);
    defaultsStore().remove(key);
}

} // namespace TSCommDefaults

QString tsCommDataDescription(const QByteArray& data)
{
    QString text = QStringLiteral("<");
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += QLatin1Char(' ');
        text += QString::asprintf("%02x", static_cast<unsigned char>(data[i]));
    }
    text += QLatin1Char('>');
    return text;
}
