#pragma once

#include "TSCueStandIn.h"

// A cue that shows a social-media cue definition, named by its UUID.
TS_CUE_STAND_IN(TSSocialMediaCue, "socialCueUUID", socialCueUUID)
