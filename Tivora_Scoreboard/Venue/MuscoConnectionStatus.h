#pragma once

#include <QString>

#include <optional>

// The state of the lighting link: after a failure, while it is prepared or
// cancelled, and once it is ready.
enum class MuscoConnectionStatus : int { unavailable = 0, none = 1, available = 2 };

namespace MuscoConnectionStatusInfo {
// The status of a raw value; nothing outside 0 to 2.
std::optional<MuscoConnectionStatus> fromRawValue(int rawValue);
// The system status image of the status ("NSImageNameStatusAvailable", ...).
QString imageName(MuscoConnectionStatus status);
// The text of the status from the strings table "Base".
QString title(MuscoConnectionStatus status);
} // namespace MuscoConnectionStatusInfo
