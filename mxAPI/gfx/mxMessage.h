#pragma once

#include "mxAPIExport.h"

#include <cstdarg>
#include <functional>
#include <string>

// The engine's one logging entry: level 1 progress, level 2 errors and
// warnings. Messages go to standard error as "mxAPI: <text>" unless a sink
// is installed.
MXAPI_EXPORT void mxMessage(unsigned int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
MXAPI_EXPORT void mxMessageV(unsigned int level, const char* format, va_list args);

// Companions kept for callers; they do nothing.
MXAPI_EXPORT void mxMessageLog(const char* format, ...);
MXAPI_EXPORT void mxMessageLogClear(char*, char*, void*);
MXAPI_EXPORT void mxMessageTraceOn();
MXAPI_EXPORT void mxMessageSetAuxillaryOutputFunc(void (*function)(char*));
// Prints an abort banner and the message to standard output; does not end the process.
MXAPI_EXPORT void mxMessageAbort(const char* format, ...);
MXAPI_EXPORT void ARM_BREAKPOINT();
MXAPI_EXPORT void mxMemWrapFreeMemMsg(char*);
MXAPI_EXPORT void _getstdfilex();

// Where finished messages go (level, text). An empty function restores the
// default. Used by the application's bridge and by the tests.
using mxMessageSink = std::function<void(unsigned int level, const std::string& text)>;
MXAPI_EXPORT void mxMessageSetSink(mxMessageSink sink);

// Strings and C allocation.
MXAPI_EXPORT char* mxAllocString(const char* text);
MXAPI_EXPORT char* mxAllocReString(char* old, const char* text);
MXAPI_EXPORT char* mxAllocNullString(unsigned int size);
MXAPI_EXPORT void* mxAllocCMalloc(void* context, unsigned int size);
MXAPI_EXPORT void* mxAllocCReAlloc(void* context, void* block, unsigned int size);
MXAPI_EXPORT void* mxAllocCCalloc(void* context, unsigned int count, unsigned int size);
MXAPI_EXPORT int mxAllocCFree(void* block);

// 0 when the strings match with letters compared regardless of case
// (characters 32 apart match), 1 otherwise or when either is null.
MXAPI_EXPORT int _stricmp(const char* a, const char* b);
