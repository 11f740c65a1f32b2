#pragma once

#include <QtGlobal>

// The option groups a sport screen offers in its settings pane, in the
// order of their values. The screens list them as integers.
enum class SportDataOptions : quint8 {
    innings = 0,
    horn = 1,
    radar = 2,
    hawkeye = 3,
    musco = 4,
    clockDuration = 5,
    timeout = 6,
    liveData = 7,
    auxilary = 8,
    statCrew = 9,
    autoCalculateTotals = 10,
    auxClock = 11,
};

inline constexpr int toInt(SportDataOptions option) { return int(option); }
