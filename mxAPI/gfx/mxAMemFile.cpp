/*
 * Serves an entry by copying from the archive's bytes in memory, which it neither owns nor frees,
 * so they must outlive it. Seek keeps the position inside the entry, which lets Read subtract
 * without wrapping.
 */
#include "mxAMemFile.h"

#include <algorithm>
#include <cstring>

mxAMemFile::mxAMemFile(void* ctx, const unsigned char* data, uint32_t offset, uint32_t length)
    : mxFile(ctx), entryOffset(offset), entryLength(length), contents(data)
{
}

mxAMemFile::~mxAMemFile() = default;

int mxAMemFile::Read(void* buffer, unsigned int n)
{
    if (!contents || entryPosition >= entryLength)
        return 0;
    uint32_t left = entryLength - entryPosition;
    uint32_t count = n < left ? n : left;
    std::memcpy(buffer, contents + entryOffset + entryPosition, count);
    entryPosition += count;
    return int(count);
}

int mxAMemFile::Write(const void*, unsigned int)
{
    return 0;
}

void mxAMemFile::Close() {}

int64_t mxAMemFile::GetLength()
{
    return entryLength;
}

int64_t mxAMemFile::Seek(long long offset, int origin)
{
    // An origin other than 0, 1 or 2 leaves this at 0, the entry's start.
    long long to = 0;
    switch (origin) {
    case 0: to = offset; break;
    case 1: to = (long long)entryPosition + offset; break;
    case 2: to = (long long)entryLength + offset; break;
    default: break;
    }
    // In an entry of 100 bytes, seeking to 150 lands on 100 and to -5 on 0.
    entryPosition = uint32_t(std::clamp<long long>(to, 0, entryLength));
    return entryPosition;
}
