#pragma once

#include <QtGlobal>

// How a timer runs.
enum class TSTimerMode : qint64 {
    CountDown = 0,
    CountDownToTime = 1, // to a time of day
    Elapsed = 2,
};
