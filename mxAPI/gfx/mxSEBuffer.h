#pragma once

#include "mxCriticalSection.h"
#include "mxEvent.h"

// One writer shared by up to 16 reading clients: each client reads every
// entry once, and a slot is free again when the last client has read it.
class mxSEBuffer {
public:
    static constexpr int MaxClients = 16;

    mxSEBuffer();
    virtual ~mxSEBuffer();
    mxSEBuffer(const mxSEBuffer&) = delete;
    mxSEBuffer& operator=(const mxSEBuffer&) = delete;

    int Init(int n);
    void Free();
    // The new client's number, or -1 when 16 clients exist already.
    int AddClient();
    void Set(void* block, int i);
    int LockInput(void** out, int milliseconds);
    int UnlockInput(int cancel);
    int Put(void* block, int milliseconds);
    int Get(int client, void** out, int milliseconds);
    int GetLast(int client, void** out, int milliseconds);
    int LockInputForced(void** out);
    int Peek(int client, void** out, int milliseconds);
    int GetCount(int client);
    int HasRoom(int client);
    int Room(int client);
    int Reset();

    int value = 1;
    int reserve = 3;

private:
    bool validClient(int client) const { return client >= 0 && client < clientCount; }
    void takeLocked(int client, void** out);

    int count = 0;
    void** slots = nullptr;
    int unread[MaxClients] = {};
    int writeIndex = 0;
    int readIndex[MaxClients] = {};
    int* readers = nullptr;
    mxCriticalSection* lock;
    mxEvent* clientEvents[MaxClients];
    mxEvent* inEvent;
    int clientCount = 0;
};
