#pragma once

#include "mxAPIExport.h"

extern "C" {
// The engine's version, "major.minor.patch".
MXAPI_EXPORT const char* mxAPIVersion();
}
