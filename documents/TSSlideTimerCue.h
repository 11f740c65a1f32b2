#pragma once

#include "TSCueStandIn.h"

// A cue that advances slides on a timer; a slide has at most one.
TS_CUE_STAND_IN(TSSlideTimerCue, "", unusedIdentifier)
