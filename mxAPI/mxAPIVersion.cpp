/*
 * Returns the version text from a macro fixed at compile time.
 */
#include "mxAPI.h"

extern "C" const char* mxAPIVersion() { return MXAPI_VERSION_STRING; }
