#pragma once

#if defined(MXAPI_BUILDING)
#define MXAPI_EXPORT __attribute__((visibility("default")))
// A member of an exported class that stays inside the library.
#define MXAPI_INTERNAL __attribute__((visibility("hidden")))
#else
#define MXAPI_EXPORT
#define MXAPI_INTERNAL
#endif
