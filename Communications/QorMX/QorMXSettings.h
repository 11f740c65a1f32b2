#pragma once

#include <QString>

// Where the library binds and sends. Each is a user default whose absence
// means the standard value, so a venue can pin an interface and tests can
// keep all traffic on the loopback.
namespace QorMXSettings {

inline const QString ArtNetPortKey = QStringLiteral("QorMXArtNetPort");                         // 6454
inline const QString ArtNetBindAddressKey = QStringLiteral("QorMXArtNetBindAddress");           // "0.0.0.0"
inline const QString ArtNetBroadcastAddressKey = QStringLiteral("QorMXArtNetBroadcastAddress"); // "": first interface's broadcast
inline const QString SACNPortKey = QStringLiteral("QorMXSACNPort");                             // 5568
inline const QString SACNBindAddressKey = QStringLiteral("QorMXSACNBindAddress");               // "0.0.0.0"
inline const QString SACNDestinationAddressKey = QStringLiteral("QorMXSACNDestinationAddress"); // "": 239.255.H.L
inline const QString SACNMulticastInterfaceKey = QStringLiteral("QorMXSACNMulticastInterface"); // "": the system's choice

inline constexpr quint16 StandardArtNetPort = 6454;
inline constexpr quint16 StandardSACNPort = 5568;

quint16 artNetPort();
QString artNetBindAddress();
// Empty: the broadcast address of the first interface that has one.
QString artNetBroadcastAddress();
quint16 sacnPort();
QString sacnBindAddress();
// Empty: the universe's multicast group.
QString sacnDestinationAddress();
QString sacnMulticastInterface();

} // namespace QorMXSettings
