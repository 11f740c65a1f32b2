#pragma once

#include <QString>

#include <optional>

// The sport-mode numbers every per-sport switch of the program uses.
enum class TSSportMode : quint64 {
    None = 0,
    Baseball = 1,
    Lacrosse = 2,
    Soccer = 3,
    Football = 4,
    Basketball = 5,
    Hockey = 6,
    Tennis = 7,
    Volleyball = 8,
    AustralianFootball = 9,
    WaterPolo = 10,
    CustomSport = 88,
    Custom = CustomSport,
};

// The mode of a number, or none for a number outside the table.
std::optional<TSSportMode> TSSportModeFromValue(qint64 value);
// "Custom", "Baseball", ... "WaterPolo"; empty outside the table.
QString TSSportModeName(TSSportMode mode);
// "TS_CUSTOM", "TS_BASEBALL", ...; empty outside the table.
QString TSSportModeLocalizationKey(TSSportMode mode);
// The localised display name (English when the string table has none);
// empty outside the table.
QString TSSportModeLocalizedName(TSSportMode mode);
