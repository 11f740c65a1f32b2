#pragma once

#include "TSCueStandIn.h"

// A cue that shows one message, named by its UUID.
TS_CUE_STAND_IN(TSMessageCue, "messageUUID", messageUUID)
