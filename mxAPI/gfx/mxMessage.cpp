/*
 * Formats log messages and passes each to one installed sink or, without a sink, to standard
 * error, and wraps the C allocator for strings and blocks. mxMessage forwards to mxMessageV, which
 * does the formatting, the choice of target and the holding back of repeats. The sink and the
 * repeat state are shared by all threads and guarded by one mutex.
 */
#include "mxMessage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// A local static is built on first use, so a message logged from another file's static constructor
// still finds the mutex and the sink ready.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
mxMessageSink& sinkFunction()
{
    static mxMessageSink sink;
    return sink;
}
} // namespace

// The sink is called with the mutex held. It must not log or install a sink itself, since
// std::mutex cannot be taken twice by one thread.
void mxMessageV(unsigned int level, const char* format, va_list args)
{
    if (!format)
        return;
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkFunction()) {
        sinkFunction()(level, text);
        return;
    }
    // Standard error: a message that repeats (every frame or every pull) is
    // written once a second with the count of the repeats held back.
    static std::string last;
    static auto lastTime = std::chrono::steady_clock::time_point{};
    static int repeats = 0;
    auto now = std::chrono::steady_clock::now();
    // The second is counted from the last line written, not from the last arrival. The same text
    // at 0, 0.3, 0.6 and 1.2 s is written at 0, counted twice, then written with "repeated 2
    // times".
    if (last == text && now - lastTime < std::chrono::seconds(1)) {
        ++repeats;
        return;
    }
    if (repeats > 0 && last == text)
        std::fprintf(stderr, "mxAPI: %s (repeated %d times)\n", text, repeats);
    else
        std::fprintf(stderr, "mxAPI: %s\n", text);
    last = text;
    lastTime = now;
    repeats = 0;
}

void mxMessage(unsigned int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    mxMessageV(level, format, args);
    va_end(args);
}

void mxMessageSetSink(mxMessageSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkFunction() = std::move(sink);
}

void mxMessageLog(const char*, ...) {}
void mxMessageLogClear(char*, char*, void*) {}
void mxMessageTraceOn() {}
void mxMessageSetAuxillaryOutputFunc(void (*)(char*)) {}
void ARM_BREAKPOINT() {}
void mxMemWrapFreeMemMsg(char*) {}
void _getstdfilex() {}

void mxMessageAbort(const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    std::printf("%s\r\n", "");
    std::printf("%s\r\n", "**************************");
    std::printf("%s\r\n", "ABORT - Program terminating");
    std::printf("%s\r\n", text);
    std::fflush(stdout);
}

char* mxAllocString(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

// Keeps the old block when the new text fits in it. A text pointing into old is never longer than
// old, so it takes this branch, where memmove allows the overlap, and is not read after the free.
// A null text frees old and gives null.
char* mxAllocReString(char* old, const char* text)
{
    if (old && text && std::strlen(text) <= std::strlen(old)) {
        std::memmove(old, text, std::strlen(text) + 1);
        return old;
    }
    std::free(old);
    return mxAllocString(text);
}

char* mxAllocNullString(unsigned int size)
{
    // Size 0 still gets one byte, so the terminator has room.
    char* block = static_cast<char*>(std::malloc(size ? size : 1));
    if (block)
        block[0] = 0;
    return block;
}

void* mxAllocCMalloc(void*, unsigned int size)
{
    return std::malloc(size);
}

void* mxAllocCReAlloc(void*, void* block, unsigned int size)
{
    return std::realloc(block, size);
}

void* mxAllocCCalloc(void*, unsigned int count, unsigned int size)
{
    return std::calloc(count, size);
}

int mxAllocCFree(void* block)
{
    std::free(block);
    return 0;
}

int _stricmp(const char* a, const char* b)
{
    if (!a || !b)
        return 1;
    size_t n = std::strlen(a);
    if (n != std::strlen(b))
        return 1;
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (ca != cb && ca - cb != 32 && cb - ca != 32)
            return 1;
    }
    return 0;
}
