/*
 * Gives the tests loopback UDP and timing helpers. The settings object writes its two ports and
 * the loopback addresses into the shared TSUserDefaults and takes them out again when destroyed,
 * so the code under test has to read those keys while the object lives.
 */
#include "QorMXTestSupport.h"

#include "QorMXSettings.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <thread>


namespace QorMXTest {

// A port of this process's own: a port freed and taken again by someone
// else would let datagrams go astray between sockets that share it.
quint16 freeUdpPort() { return TSTestSupport::claimPort(); }

LoopbackSettings::LoopbackSettings()
    : artNetPort(freeUdpPort())
    , sacnPort(freeUdpPort())
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setInteger(artNetPort, QorMXSettings::ArtNetPortKey);
    defaults.setObject(QStringLiteral("127.0.0.1"), QorMXSettings::ArtNetBindAddressKey);
    defaults.setObject(QStringLiteral("127.0.0.1"), QorMXSettings::ArtNetBroadcastAddressKey);
    defaults.setInteger(sacnPort, QorMXSettings::SACNPortKey);
    defaults.setObject(QStringLiteral("127.0.0.1"), QorMXSettings::SACNBindAddressKey);
    defaults.setObject(QStringLiteral("127.0.0.1"), QorMXSettings::SACNDestinationAddressKey);
}

LoopbackSettings::~LoopbackSettings()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The keys are removed, not set back to earlier values, so a nested second object would clear
    // the settings of the outer one.
    for (const QString& key : {QorMXSettings::ArtNetPortKey, QorMXSettings::ArtNetBindAddressKey,
                               QorMXSettings::ArtNetBroadcastAddressKey, QorMXSettings::SACNPortKey,
                               QorMXSettings::SACNBindAddressKey, QorMXSettings::SACNDestinationAddressKey})
        defaults.removeObjectForKey(key);
}

bool sendDatagram(const QByteArray& data, quint16 port, const QString& from)
{
    QUdpSocket socket;
    // Port 0 lets the system choose the source port; only the sender's address is fixed.
    if (!socket.bind(QHostAddress(from), 0))
        return false;
    return socket.writeDatagram(data, QHostAddress::LocalHost, port) == data.size();
}

bool waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        // The clock is read only after the predicate has failed, so a condition that already holds
        // succeeds even with a timeout of zero.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace QorMXTest
