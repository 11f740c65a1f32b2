#pragma once

#include <QtGlobal>

// The sport a scoreboard is set up for.
enum class TSSportMode : qint64 {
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
    Custom = 88,
};
