/*
 * Passes block pointers from a writer to several clients through a ring of slots. inEvent carries
 * a signal for each slot the writer may take, and each client has an event signalled once per
 * published entry. Init and then Set for each slot come before any writing; a successful LockInput
 * is followed by UnlockInput, and clients read with Get or GetLast. Waits that may block are made
 * outside the lock so that the other side can go on.
 */
#include "mxSEBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

mxSEBuffer::mxSEBuffer() : lock(new mxCriticalSection), inEvent(new mxEvent)
{
    char name[64];
    unsigned long id = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this));
    for (int i = 0; i < MaxClients; ++i) {
        clientEvents[i] = new mxEvent;
        std::snprintf(name, sizeof(name), "OutEvent%d%lx", i, id);
        clientEvents[i]->Create(name);
    }
    std::snprintf(name, sizeof(name), "InEvent%lx", id);
    inEvent->Create(name);
}

mxSEBuffer::~mxSEBuffer()
{
    delete lock;
    for (mxEvent* e : clientEvents)
        delete e;
    delete inEvent;
    std::free(slots);
    std::free(readers);
}

// Replaces the arrays but leaves the clients and indexes alone; Reset takes the indexes back to 0.
// No lock is taken, so nobody may be reading or writing meanwhile.
int mxSEBuffer::Init(int n)
{
    Free();
    count = n > 0 ? n : 0;
    slots = static_cast<void**>(std::calloc(count ? count : 1, sizeof(void*)));
    readers = static_cast<int*>(std::calloc(count ? count : 1, sizeof(int)));
    return 0;
}

void mxSEBuffer::Free()
{
    std::free(slots);
    std::free(readers);
    slots = nullptr;
    readers = nullptr;
    count = 0;
}

int mxSEBuffer::AddClient()
{
    mxLock hold(lock);
    if (clientCount >= MaxClients)
        return -1;
    int client = clientCount++;
    unread[client] = 0;
    // A new client starts at the write position, so it sees just the entries published after it
    // joined.
    readIndex[client] = writeIndex;
    return client;
}

void mxSEBuffer::Set(void* block, int i)
{
    mxLock hold(lock);
    if (i < 0 || i >= count)
        return;
    slots[i] = block;
    // With 8 slots and a reserve of 3, slots 0 to 4 signal, so the writer is held back before the
    // ring is full.
    if (i < count - reserve)
        inEvent->Set();
}

int mxSEBuffer::LockInput(void** out, int milliseconds)
{
    int r = inEvent->Wait(milliseconds);
    if (r != 0)
        return r;
    mxLock hold(lock);
    for (int c = 0; c < clientCount; ++c) {
        // With 8 slots and a reserve of 3, a client 6 entries behind leaves 2, so the write is
        // refused and the signal just consumed is given back.
        if (count - unread[c] < reserve) {
            inEvent->Set();
            return -1;
        }
    }
    *out = slots[writeIndex];
    return 0;
}

int mxSEBuffer::UnlockInput(int cancel)
{
    int clients;
    {
        mxLock hold(lock);
        if (cancel) {
            inEvent->Set();
            return 0;
        }
        readers[writeIndex] = clientCount;
        writeIndex = (writeIndex + 1) % count;
        for (int c = 0; c < clientCount; ++c)
            ++unread[c];
        clients = clientCount;
    }
    for (int c = 0; c < clients; ++c)
        clientEvents[c]->Set();
    return 0;
}

int mxSEBuffer::Put(void* block, int milliseconds)
{
    int r = inEvent->Wait(milliseconds);
    if (r != 0)
        return r;
    int clients;
    {
        mxLock hold(lock);
        for (int c = 0; c < clientCount; ++c)
            if (unread[c] >= count)
                return -1;
        slots[writeIndex] = block;
        readers[writeIndex] = clientCount;
        writeIndex = (writeIndex + 1) % count;
        for (int c = 0; c < clientCount; ++c)
            ++unread[c];
        clients = clientCount;
    }
    for (int c = 0; c < clients; ++c)
        clientEvents[c]->Set();
    return 0;
}

// Needs the lock held and at least one unread entry. If three clients are due to read a slot, the
// third read brings readers to 0 and gives the slot back to the writer.
void mxSEBuffer::takeLocked(int client, void** out)
{
    int slot = readIndex[client];
    if (out)
        *out = slots[slot];
    readIndex[client] = (slot + 1) % count;
    --unread[client];
    if (--readers[slot] == 0)
        inEvent->Set();
}

int mxSEBuffer::Get(int client, void** out, int milliseconds)
{
    if (!validClient(client))
        return -1;
    int r = clientEvents[client]->Wait(milliseconds);
    if (r != 0)
        return r;
    mxLock hold(lock);
    // A signal can outlast its entry, since LockInputForced drops entries without touching the
    // client events.
    if (unread[client] == 0)
        return -1;
    takeLocked(client, out);
    return 0;
}

// Skips to the newest entry but leaves it unread: with 4 waiting, 3 are taken and the fourth is
// just looked at, so its slot stays held until a later read.
int mxSEBuffer::GetLast(int client, void** out, int milliseconds)
{
    if (!validClient(client))
        return -1;
    int r = clientEvents[client]->Wait(milliseconds);
    if (r != 0)
        return r;
    mxLock hold(lock);
    if (unread[client] == 0)
        return -1;
    while (unread[client] > 1)
        takeLocked(client, nullptr);
    *out = slots[readIndex[client]];
    return 0;
}

// Does not wait for slow clients: with no signal pending, each client that has unread entries
// loses its oldest one to make room.
int mxSEBuffer::LockInputForced(void** out)
{
    mxLock hold(lock);
    if (inEvent->Pending() == 0) {
        for (int c = 0; c < clientCount; ++c)
            if (unread[c] > 0)
                takeLocked(c, nullptr);
    }
    inEvent->Wait(0);
    *out = slots[writeIndex];
    return 0;
}

int mxSEBuffer::Peek(int client, void** out, int)
{
    mxLock hold(lock);
    if (!validClient(client) || unread[client] == 0)
        return -1;
    *out = slots[readIndex[client]];
    return 0;
}

int mxSEBuffer::GetCount(int client)
{
    mxLock hold(lock);
    return validClient(client) ? unread[client] : 0;
}

int mxSEBuffer::HasRoom(int client)
{
    mxLock hold(lock);
    return validClient(client) && count - unread[client] > reserve ? 1 : 0;
}

int mxSEBuffer::Room(int client)
{
    mxLock hold(lock);
    // Can go below zero: 8 slots with 6 unread and a reserve of 3 give -1, where HasRoom answers
    // 0.
    return validClient(client) ? count - unread[client] - reserve : 0;
}

int mxSEBuffer::Reset()
{
    mxLock hold(lock);
    for (int c = 0; c < clientCount; ++c) {
        unread[c] = 0;
        readIndex[c] = 0;
        clientEvents[c]->Clear();
    }
    // Cleared first so that leftover signals do not add to the fresh ones.
    inEvent->Clear();
    for (int i = 0; i < count - reserve; ++i)
        inEvent->Set();
    for (int i = 0; i < count; ++i)
        readers[i] = 0;
    writeIndex = 0;
    return 0;
}
