/*
 * Passes block pointers from a writer to a reader through a ring of slots, favouring the newest
 * frames. LockInput and UnlockInput drop the oldest entry when the ring is full, while Put waits
 * for room instead. One lock guards the indices, outEvent announces a new entry and inEvent
 * announces room. The queue owns the slot array but not the blocks its slots point to.
 */
#include "mxPBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

mxPBuffer::mxPBuffer() : lock(new mxCriticalSection), outEvent(new mxEvent), inEvent(new mxEvent)
{
    char name[64];
    unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(this));
    std::snprintf(name, sizeof(name), "POutEvent%x", id);
    outEvent->Create(name);
    std::snprintf(name, sizeof(name), "PInEvent%x", id);
    inEvent->Create(name);
}

mxPBuffer::~mxPBuffer()
{
    delete lock;
    delete outEvent;
    delete inEvent;
    std::free(slots);
}

// Works without the lock, as Free does, so no other thread may be using the queue. The slots start
// out null until Set or Put fills them.
int mxPBuffer::Init(int n)
{
    std::free(slots);
    count = n > 0 ? n : 0;
    slots = static_cast<void**>(std::calloc(count ? count : 1, sizeof(void*)));
    filled = writeIndex = readIndex = 0;
    return 0;
}

void mxPBuffer::Free()
{
    std::free(slots);
    slots = nullptr;
    count = 0;
}

void mxPBuffer::Set(void* block, int i)
{
    mxLock hold(lock);
    if (i < 0 || i >= count)
        return;
    slots[i] = block;
    // Blocks in the last reserve slots give no signal: with 5 slots and a reserve of 2, blocks 0
    // to 2 signal inEvent and 3 and 4 do not. Reset signals by the same count.
    if (i < count - reserve)
        inEvent->Set();
}

int mxPBuffer::LockInput(void** out, int, int)
{
    mxLock hold(lock);
    if (count == 0)
        return -1;
    // With 4 slots all filled and both indices at 1, the reader moves on to 2, filled falls to 3
    // and slot 1 is handed to the writer.
    if (filled >= count) {
        readIndex = (readIndex + 1) % count;
        --filled;
        ++dropped;
    }
    *out = slots[writeIndex];
    return 0;
}

int mxPBuffer::UnlockInput(int cancel)
{
    {
        mxLock hold(lock);
        if (cancel) {
            inEvent->Set();
            return 0;
        }
        writeIndex = (writeIndex + 1) % count;
        ++filled;
    }
    outEvent->Set();
    return 0;
}

int mxPBuffer::Put(void* block, int milliseconds)
{
    int r = inEvent->Wait(milliseconds);
    if (r != 0)
        return r;
    {
        mxLock hold(lock);
        if (filled >= count)
            return -1;
        slots[writeIndex] = block;
        writeIndex = (writeIndex + 1) % count;
        ++filled;
    }
    outEvent->Set();
    return 0;
}

// A result of 0 leaves the lock held, so UnlockOutput must follow on the same thread; after -60 it
// must not be called.
int mxPBuffer::LockOutput(void** out)
{
    lock->Enter();
    if (filled == 0) {
        lock->Leave();
        return -60;
    }
    *out = slots[readIndex];
    inEvent->Set();
    return 0;
}

int mxPBuffer::UnlockOutput(int)
{
    readIndex = (readIndex + 1) % count;
    --filled;
    lock->Leave();
    return 0;
}

// Hands out the oldest entry and leaves it in the queue. The count is checked again under the
// lock, as another reader may have emptied the queue after the wait.
int mxPBuffer::Get(void** out, int milliseconds)
{
    if (milliseconds != 0 && GetCount() == 0) {
        int r = outEvent->Wait(milliseconds);
        if (r != 0)
            return r;
    }
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    *out = slots[readIndex];
    inEvent->Set();
    return 0;
}

void mxPBuffer::Advance()
{
    mxLock hold(lock);
    if (count)
        readIndex = (readIndex + 1) % count;
}

int mxPBuffer::GetNext(void** out, int milliseconds)
{
    if (milliseconds != 0 && GetCount() <= 1) {
        int r = outEvent->Wait(milliseconds);
        if (r != 0)
            return r;
    }
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    readIndex = (readIndex + 1) % count;
    --filled;
    *out = slots[readIndex];
    return 0;
}

int mxPBuffer::Peek(void** out, int)
{
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    *out = slots[readIndex];
    return 0;
}

int mxPBuffer::GetCount()
{
    mxLock hold(lock);
    return filled;
}

int mxPBuffer::HasRoom()
{
    mxLock hold(lock);
    return count - filled > reserve ? 1 : 0;
}

int mxPBuffer::Room()
{
    // Goes below zero when fewer than two slots are free: 4 slots with 3 filled give -1.
    mxLock hold(lock);
    return count - filled - 2;
}

int mxPBuffer::Reset()
{
    mxLock hold(lock);
    filled = 0;
    inEvent->Clear();
    for (int i = 0; i < count - reserve; ++i)
        inEvent->Set();
    writeIndex = readIndex = 0;
    outEvent->Clear();
    return 0;
}

int mxPBuffer::AddRef()
{
    mxLock hold(lock);
    return ++refCount;
}

int mxPBuffer::Release()
{
    mxLock hold(lock);
    return --refCount;
}
