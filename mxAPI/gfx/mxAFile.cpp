/*
 * Reads one entry as if it were a file of its own, while borrowing a descriptor that others may
 * move. The entry keeps its own position, which Read and Seek translate by adding the entry's
 * offset.
 */
#include "mxAFile.h"

#include <unistd.h>

mxAFile::mxAFile(void* ctx, int archiveDescriptor, int64_t offset, int64_t length)
    : mxFile(ctx), entryOffset(offset), entryLength(length)
{
    descriptor = archiveDescriptor;
}

mxAFile::~mxAFile()
{
    descriptor = -1; // the archive's descriptor stays open
}

int mxAFile::Read(void* buffer, unsigned int n)
{
    if (descriptor < 0 || entryPosition >= entryLength)
        return 0;
    int64_t target = entryOffset + entryPosition;
    // Another entry on the same descriptor may have moved it since the last call, so it is put
    // back only when it differs.
    if (::lseek(descriptor, 0, SEEK_CUR) != target)
        ::lseek(descriptor, off_t(target), SEEK_SET);
    int64_t left = entryLength - entryPosition;
    // Stops at the entry's end: at position 90 of 100, a request for 32 bytes becomes 10.
    unsigned int wanted = int64_t(n) < left ? n : unsigned(left);
    ssize_t r = ::read(descriptor, buffer, wanted);
    if (r <= 0)
        return int(r);
    // Advances by what was really read, so a short read resumes at the right byte.
    entryPosition += r;
    return int(r);
}

int mxAFile::Write(const void* data, unsigned int n)
{
    return mxFile::Write(data, n);
}

int64_t mxAFile::Seek(long long offset, int origin)
{
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = entryPosition + offset; break;
    case 2: target = entryLength + offset; break;
    default: target = -entryOffset; break;
    }
    if (target < -entryOffset)
        target = -entryOffset;
    entryPosition = target;
    if (descriptor >= 0)
        ::lseek(descriptor, off_t(entryOffset + target), SEEK_SET);
    return entryPosition;
}

void mxAFile::Close() {}

int64_t mxAFile::GetLength()
{
    return entryLength;
}

int64_t mxAFile::Tell()
{
    return entryPosition;
}
