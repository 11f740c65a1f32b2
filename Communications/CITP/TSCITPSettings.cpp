/*
 * Reads the announce address and port from the user defaults on each call and falls back to the
 * standard value when one is absent or unusable, with a warning in the second case.
 */
#include "TSCITPSettings.h"

#include "TSCommLog.h"
#include "TSUserDefaults.h"

#include <QHostAddress>

namespace TSCITPSettings {

QString announceAddress()
{
    const QString text = TSUserDefaults::standardUserDefaults().stringForKey(AnnounceAddressKey).trimmed();
    if (text.isEmpty())
        return StandardAnnounceAddress;
    if (QHostAddress(text).protocol() != QAbstractSocket::IPv4Protocol) {
        qCWarning(lcCommNetwork, "ignoring %s = %s: not an IPv4 address", qPrintable(AnnounceAddressKey), qPrintable(text));
        return StandardAnnounceAddress;
    }
    return text;
}

quint16 announcePort()
{
    const QVariant value = TSUserDefaults::standardUserDefaults().objectForKey(AnnouncePortKey);
    if (!value.isValid())
        return StandardAnnouncePort;
    bool ok = false;
    // Read as 64 bits so that the range test sees the real number: 70000 is refused, while a
    // direct cast to quint16 would make it 4464.
    const qint64 port = value.toLongLong(&ok);
    if (!ok || port <= 0 || port > 65535) {
        qCWarning(lcCommNetwork, "ignoring %s = %s: not a port", qPrintable(AnnouncePortKey), qPrintable(value.toString()));
        return StandardAnnouncePort;
    }
    return quint16(port);
}

} // namespace TSCITPSettings
