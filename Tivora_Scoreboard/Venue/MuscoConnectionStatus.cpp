/*
 * Converts a raw integer to a MuscoConnectionStatus with a range check, and a status to its image
 * name and localized title.
 */
#include "MuscoConnectionStatus.h"

#include "VenueText.h"

namespace MuscoConnectionStatusInfo {

std::optional<MuscoConnectionStatus> fromRawValue(int rawValue)
{
    // The cast checks nothing itself, so the range is tested first: 2 gives available, 3 or -1
    // gives nullopt.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<MuscoConnectionStatus>(rawValue);
}

QString imageName(MuscoConnectionStatus status)
{
    // There is no default label, so a compiler can warn about an enumerator without a case; none
    // leaves the switch for the last return.
    switch (status) {
    case MuscoConnectionStatus::unavailable:
        return QStringLiteral("NSImageNameStatusUnavailable");
    case MuscoConnectionStatus::available:
        return QStringLiteral("NSImageNameStatusAvailable");
    case MuscoConnectionStatus::none:
        break;
    }
    return QStringLiteral("NSImageNameStatusNone");
}

QString title(MuscoConnectionStatus status)
{
    switch (status) {
    case MuscoConnectionStatus::unavailable:
        return VenueText::localized(QStringLiteral("Unavailable"));
    case MuscoConnectionStatus::available:
        return VenueText::localized(QStringLiteral("Available"));
    case MuscoConnectionStatus::none:
        break;
    }
    return VenueText::localized(QStringLiteral("Status"));
}

} // namespace MuscoConnectionStatusInfo
