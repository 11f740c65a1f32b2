#pragma once

#include "TSCueStandIn.h"

// A cue that controls one timer, named by the timer's UUID.
TS_CUE_STAND_IN(TSTimerCue, "timerUUID", timerUUID)
