#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The state of an outside link: after a failure, while nothing is known (or
// a check runs), and while it answers.
enum class ConnectionStatus : int { unavailable = 0, none = 1, available = 2 };

// The status lights of the platform's image names.
enum class StatusImageName { available, partiallyAvailable, unavailable, none };

// 0 to 2; any other value gives no status.
std::optional<ConnectionStatus> connectionStatusFromRaw(int raw);
// A small round status light.
QImage statusImage(StatusImageName name);
QImage connectionStatusImage(ConnectionStatus status);
// The status text from the strings table "Base" ("Unavailable", "Status",
// "Available"); a missing key shows as "**key**".
QString connectionStatusTitle(ConnectionStatus status);
