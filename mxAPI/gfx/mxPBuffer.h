#pragma once

#include "mxCriticalSection.h"
#include "mxEvent.h"

// Latest-frames queue: the writer never waits; when the queue is full the
// oldest entry is dropped.
class mxPBuffer {
public:
    mxPBuffer();
    virtual ~mxPBuffer();
    mxPBuffer(const mxPBuffer&) = delete;
    mxPBuffer& operator=(const mxPBuffer&) = delete;

    int Init(int n);
    void Free();
    void Set(void* block, int i);
    int LockInput(void** out, int milliseconds = 0, int needed = 1);
    int UnlockInput(int cancel);
    int Put(void* block, int milliseconds);
    // -60 on an empty queue; otherwise the lock stays held until UnlockOutput.
    int LockOutput(void** out);
    int UnlockOutput(int unused = 0);
    int Get(void** out, int milliseconds);
    void Advance();
    int GetNext(void** out, int milliseconds);
    int Peek(void** out, int milliseconds);
    int GetCount();
    int HasRoom();
    int Room();
    int Reset();

    // Entries dropped because the reader was behind.
    int Dropped() const { return dropped; }

    // The sharing count of a queue handed from a capture source to its
    // consumers (1 at construction); Release returns the count left, and
    // whoever sees 0 deletes the queue.
    int AddRef();
    int Release();

    int userValue = 1;
    int reserve = 2;

private:
    int count = 0;
    void** slots = nullptr;
    int refCount = 1;
    int filled = 0;
    int writeIndex = 0;
    int readIndex = 0;
    mxCriticalSection* lock;
    mxEvent* outEvent;
    mxEvent* inEvent;
    int dropped = 0;
};
