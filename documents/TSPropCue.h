#pragma once

#include "TSCueStandIn.h"

// A cue that shows one prop, named by its UUID.
TS_CUE_STAND_IN(TSPropCue, "propUUID", propUUID)
