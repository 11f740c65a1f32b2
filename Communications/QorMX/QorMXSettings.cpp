/*
 * Reads settings from the user defaults on each call and caches nothing here. Ports pass through a
 * range test and texts through trimming, and both fall back to a standard value, so callers get
 * something usable or a documented empty text.
 */
#include "QorMXSettings.h"

#include "QorMXError.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcQorMX, "comm.qormx")

namespace QorMXSettings {
namespace {

quint16 portForKey(const QString& key, quint16 standard)
{
    const QVariant value = TSUserDefaults::standardUserDefaults().objectForKey(key);
    // An absent default is normal and stays silent; only a present but unusable one is logged.
    if (!value.isValid())
        return standard;
    bool ok = false;
    // Read as 64 bits so that the range test sees the full number: cut to 16 bits first, 70000
    // would pass as port 4464.
    const qint64 port = value.toLongLong(&ok);
    if (!ok || port <= 0 || port > 65535) {
        qCWarning(lcQorMX, "ignoring %s = %s: not a port", qPrintable(key), qPrintable(value.toString()));
        return standard;
    }
    return quint16(port);
}

QString textForKey(const QString& key, const QString& standard)
{
    // Text of nothing but blanks counts as absent.
    const QString text = TSUserDefaults::standardUserDefaults().stringForKey(key).trimmed();
    return text.isEmpty() ? standard : text;
}

} // namespace

quint16 artNetPort() { return portForKey(ArtNetPortKey, StandardArtNetPort); }
QString artNetBindAddress() { return textForKey(ArtNetBindAddressKey, QStringLiteral("0.0.0.0")); }
QString artNetBroadcastAddress() { return textForKey(ArtNetBroadcastAddressKey, QString()); }
quint16 sacnPort() { return portForKey(SACNPortKey, StandardSACNPort); }
QString sacnBindAddress() { return textForKey(SACNBindAddressKey, QStringLiteral("0.0.0.0")); }
QString sacnDestinationAddress() { return textForKey(SACNDestinationAddressKey, QString()); }
QString sacnMulticastInterface() { return textForKey(SACNMulticastInterfaceKey, QString()); }

} // namespace QorMXSettings
