/*
 * Maps sport modes to names, localisation keys and display names through one table. A lookup scans
 * the table in order; a mode without a row gives an empty string, and an unknown number gives no
 * value.
 */
#include "TSSportMode.h"

#include "TSLocalizedString.h"

namespace {
struct Entry {
    TSSportMode mode;
    const char* name;
    const char* key;
    const char* english;
};
// None and CustomSport share the name and key "Custom", so a name alone does not identify a mode.
// A new mode needs a row here, or TSSportModeFromValue rejects its number.
constexpr Entry kEntries[] = {
    {TSSportMode::None, "Custom", "TS_CUSTOM", "Custom"},
    {TSSportMode::Baseball, "Baseball", "TS_BASEBALL", "Baseball"},
    {TSSportMode::Lacrosse, "Lacrosse", "TS_LACROSSE", "Lacrosse"},
    {TSSportMode::Soccer, "Soccer", "TS_SOCCER", "Soccer"},
    {TSSportMode::Football, "Football", "TS_FOOTBALL", "Football"},
    {TSSportMode::Basketball, "Basketball", "TS_BASKETBALL", "Basketball"},
    {TSSportMode::Hockey, "Hockey", "TS_HOCKEY", "Hockey"},
    {TSSportMode::Tennis, "Tennis", "TS_TENNIS", "Tennis"},
    {TSSportMode::Volleyball, "Volleyball", "TS_VOLLEYBALL", "Volleyball"},
    {TSSportMode::AustralianFootball, "AustralianFootball", "TS_AUSTRALIAN_FOOTBALL", "Australian Football"},
    {TSSportMode::WaterPolo, "WaterPolo", "TS_WATERPOLO", "Water Polo"},
    {TSSportMode::CustomSport, "Custom", "TS_CUSTOM", "Custom"},
};

// The pointer refers to the static table and stays valid; null means that the mode has no row.
const Entry* entryFor(TSSportMode mode)
{
    for (const Entry& e : kEntries)
        if (e.mode == mode)
            return &e;
    return nullptr;
}
} // namespace

// Compares with listed rows instead of a range, because the numbers have a gap: 10 and 88 are
// found, 11 and -1 are not.
std::optional<TSSportMode> TSSportModeFromValue(qint64 value)
{
    for (const Entry& e : kEntries)
        if (qint64(e.mode) == value)
            return e.mode;
    return std::nullopt;
}

QString TSSportModeName(TSSportMode mode)
{
    const Entry* e = entryFor(mode);
    return e ? QString::fromLatin1(e->name) : QString();
}

QString TSSportModeLocalizationKey(TSSportMode mode)
{
    const Entry* e = entryFor(mode);
    return e ? QString::fromLatin1(e->key) : QString();
}

QString TSSportModeLocalizedName(TSSportMode mode)
{
    const Entry* e = entryFor(mode);
    return e ? TSLocalizedString(QString::fromLatin1(e->key), QString(), QString::fromLatin1(e->english)) : QString();
}
