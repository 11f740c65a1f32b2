#pragma once

#include <QString>

// Where the media-server peer announces itself. Each is a user default whose
// absence means the standard value, so a venue can pin another group and
// tests can keep the traffic on the loopback.
namespace TSCITPSettings {

inline const QString AnnounceAddressKey = QStringLiteral("CITPAnnounceAddress"); // "224.0.0.180"
inline const QString AnnouncePortKey = QStringLiteral("CITPAnnouncePort");       // 4809

inline const QString StandardAnnounceAddress = QStringLiteral("224.0.0.180");
inline constexpr quint16 StandardAnnouncePort = 4809;

QString announceAddress();
quint16 announcePort();

} // namespace TSCITPSettings
