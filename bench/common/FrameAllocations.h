#pragma once

// Counts heap blocks of at least a quarter of a 1920 x 1080 RGBA frame, made
// anywhere in the process (the engine, Qt, the GL driver), by interposing the
// C allocator in the benchmark executable. Include in exactly one file.
#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace frame_allocations {
constexpr size_t Large = size_t(1920) * 1080 * 4 / 4;
inline std::atomic<long> count{0};
inline void note(size_t bytes)
{
    if (bytes >= Large)
        count.fetch_add(1, std::memory_order_relaxed);
}
} // namespace frame_allocations

extern "C" void* malloc(size_t bytes)
{
    frame_allocations::note(bytes);
    return __libc_malloc(bytes);
}

extern "C" void* calloc(size_t n, size_t size)
{
    frame_allocations::note(n * size);
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t bytes)
{
    frame_allocations::note(bytes);
    return __libc_realloc(p, bytes);
}

extern "C" int posix_memalign(void** out, size_t alignment, size_t bytes)
{
    frame_allocations::note(bytes);
    void* p = __libc_memalign(alignment, bytes);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

extern "C" void* aligned_alloc(size_t alignment, size_t bytes)
{
    frame_allocations::note(bytes);
    return __libc_memalign(alignment, bytes);
}
