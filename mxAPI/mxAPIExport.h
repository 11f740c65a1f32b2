#pragma once

#if defined(MXAPI_BUILDING)
#define MXAPI_EXPORT __attribute__((visibility("default")))
#else
#define MXAPI_EXPORT
#endif
