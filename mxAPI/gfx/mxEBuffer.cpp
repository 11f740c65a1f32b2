/*
 * Passes blocks through a ring whose waiting is done by two counting events: inEvent holds the
 * writer's credits, outEvent the filled blocks. Set or Reset hands out count - reserve credits;
 * LockInput and Put each consume one, and Get and GetNoLock return one. LockInput only lends the
 * slot at writeIndex, so UnlockInput must follow, either to publish the block or to give the
 * credit back.
 */
#include "mxEBuffer.h"

#include "mxTimer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

mxEBuffer::mxEBuffer() : lock(new mxCriticalSection), outEvent(new mxEvent), inEvent(new mxEvent)
{
    char name[64];
    unsigned long long id = reinterpret_cast<uintptr_t>(this) & 0xFFFFFF;
    std::snprintf(name, sizeof(name), "OutEvent%llx", id);
    outEvent->Create(name);
    std::snprintf(name, sizeof(name), "InEvent%llx", id);
    inEvent->Create(name);
}

mxEBuffer::~mxEBuffer()
{
    delete lock;
    delete outEvent;
    delete inEvent;
    std::free(slots);
}

int mxEBuffer::Init(int n)
{
    std::free(slots);
    count = n > 0 ? n : 0;
    slots = static_cast<void**>(std::calloc(count ? count : 1, sizeof(void*)));
    filled = writeIndex = readIndex = 0;
    return 0;
}

void mxEBuffer::Free()
{
    std::free(slots);
    slots = nullptr;
    count = 0;
}

void mxEBuffer::Set(void* block, int i)
{
    mxLock hold(lock);
    if (i < 0 || i >= count)
        return;
    slots[i] = block;
    // Only the first count - reserve slots earn a credit: with count 4 and reserve 2, slots 0 and
    // 1 signal, so the writer stalls after two blocks until a Get.
    if (i < count - reserve)
        inEvent->Set();
}

int mxEBuffer::LockInput(void** out, int milliseconds, int needed)
{
    // A request for several blocks polls about once a millisecond, since the event can only wait
    // for one credit. The wait below then gets the full time-out again.
    if (needed >= 2) {
        int tries = 0;
        for (;;) {
            {
                mxLock hold(lock);
                if (count - filled - reserve >= needed)
                    break;
            }
            if (tries >= milliseconds)
                return mxTimeout;
            mxTimer::Sleep(1);
            ++tries;
        }
    }
    int r = inEvent->Wait(milliseconds);
    if (r != 0)
        return r;
    mxLock hold(lock);
    if (count - filled < reserve || filled >= count) {
        // Puts back the credit just consumed; otherwise this refusal would shrink the writer's
        // share for good.
        inEvent->Set();
        return -1;
    }
    *out = slots[writeIndex];
    return 0;
}

int mxEBuffer::UnlockInput(int cancel)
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

int mxEBuffer::Put(void* block, int milliseconds)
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

int mxEBuffer::Get(void** out, int milliseconds)
{
    // A zero time-out never touches outEvent and relies on filled alone.
    if (milliseconds != 0) {
        int r = outEvent->Wait(milliseconds);
        if (r != 0)
            return r;
    }
    {
        mxLock hold(lock);
        if (filled == 0)
            return -1;
        *out = slots[readIndex];
        readIndex = (readIndex + 1) % count;
        --filled;
    }
    inEvent->Set();
    return 0;
}

int mxEBuffer::GetNoLock(void** out)
{
    if (filled == 0)
        return -1;
    *out = slots[readIndex];
    readIndex = (readIndex + 1) % count;
    --filled;
    // Subtracting minus one adds a credit, without the wake-up Set would give.
    inEvent->Drain(-1);
    return 0;
}

int mxEBuffer::Peek(void** out, int)
{
    mxLock hold(lock);
    if (filled == 0)
        return -1;
    *out = slots[readIndex];
    return 0;
}

int mxEBuffer::GetCount()
{
    mxLock hold(lock);
    return filled;
}

int mxEBuffer::HasRoom()
{
    mxLock hold(lock);
    return count - filled > reserve ? 1 : 0;
}

int mxEBuffer::Room()
{
    mxLock hold(lock);
    return count - filled - 2;
}

int mxEBuffer::FreeSlots()
{
    mxLock hold(lock);
    return count - filled - reserve;
}

int mxEBuffer::Reset()
{
    mxLock hold(lock);
    filled = 0;
    // Old credits go first, so repeated resets don't pile them up.
    inEvent->Clear();
    for (int i = 0; i < count - reserve; ++i)
        inEvent->Set();
    writeIndex = readIndex = 0;
    outEvent->Clear();
    return 0;
}
