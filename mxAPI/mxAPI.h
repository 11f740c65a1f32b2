#pragma once

#include "mxAPIExport.h"

extern "C" {
// The engine's version, "major.minor.patch".
MXAPI_EXPORT const char* mxAPIVersion();
// The folder in which linked shader programs are kept for later starts, made
// when first needed; null or empty keeps none (the default).
MXAPI_EXPORT void mxSetProgramCacheFolder(const char* folder);
}
