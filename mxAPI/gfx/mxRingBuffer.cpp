/*
 * A fixed ring of equal blocks that the queue allocates and frees itself. A writer calls
 * LockInput, fills the block and publishes it with UnlockInput; a reader does the same with
 * LockOutput and UnlockOutput. The lock is held just inside each call, not between the two.
 */
#include "mxRingBuffer.h"

#include <cstdlib>

mxRingBuffer::mxRingBuffer() : lock(new mxCriticalSection) {}

mxRingBuffer::~mxRingBuffer()
{
    Free();
    delete lock;
}

int mxRingBuffer::Allocate(int n, int size)
{
    // Free takes the lock itself, so it runs first. After a bad size the queue is therefore empty.
    Free();
    mxLock hold(lock);
    if (n <= 0 || size <= 0)
        return -1;
    slots = static_cast<void**>(std::calloc(n, sizeof(void*)));
    if (!slots)
        return -1;
    for (int i = 0; i < n; ++i)
        slots[i] = std::calloc(1, size);
    count = n;
    slotSize = size;
    filled = writeIndex = readIndex = 0;
    return 0;
}

void mxRingBuffer::Free()
{
    mxLock hold(lock);
    for (int i = 0; i < count; ++i)
        std::free(slots[i]);
    std::free(slots);
    slots = nullptr;
    count = slotSize = filled = writeIndex = readIndex = 0;
}

int mxRingBuffer::LockInput(void** out, int bytes)
{
    if (bytes > slotSize)
        return -1;
    mxLock hold(lock);
    // A full ring refuses the writer with -1 and keeps the entries it has.
    if (filled >= count)
        return -1;
    *out = slots[writeIndex];
    return 0;
}

int mxRingBuffer::UnlockInput()
{
    mxLock hold(lock);
    // Also guards the modulo below, since an unallocated queue has filled and count both 0.
    if (filled >= count)
        return -1;
    writeIndex = (writeIndex + 1) % count;
    ++filled;
    return 0;
}

int mxRingBuffer::LockOutput(void** out, int bytes)
{
    if (bytes > slotSize)
        return -1;
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    *out = slots[readIndex];
    return 0;
}

int mxRingBuffer::UnlockOutput()
{
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    readIndex = (readIndex + 1) % count;
    --filled;
    return 0;
}

int mxRingBuffer::GetCount()
{
    mxLock hold(lock);
    return filled;
}

int mxRingBuffer::Room()
{
    mxLock hold(lock);
    return count - filled;
}
