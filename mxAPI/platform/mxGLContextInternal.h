#pragma once

#include "mxCriticalSection.h"

// Serialises GL context creation across the engine.
extern mxCriticalSection gHelperLock;
