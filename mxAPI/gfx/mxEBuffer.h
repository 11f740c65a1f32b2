#pragma once

#include "mxCriticalSection.h"
#include "mxEvent.h"

// Blocking queue of the owner's blocks with a writer reserve: the writer
// never gets one of the `reserve` blocks the reader took last.
class mxEBuffer {
public:
    mxEBuffer();
    virtual ~mxEBuffer();
    mxEBuffer(const mxEBuffer&) = delete;
    mxEBuffer& operator=(const mxEBuffer&) = delete;

    int Init(int n);
    void Free();
    void Set(void* block, int i);
    int LockInput(void** out, int milliseconds, int needed = 1);
    int UnlockInput(int cancel);
    int Put(void* block, int milliseconds);
    int Get(void** out, int milliseconds);
    int GetNoLock(void** out);
    int Peek(void** out, int milliseconds);
    int GetCount();
    int HasRoom();
    int Room();
    // Blocks the writer could lock now (beyond the reserve).
    int FreeSlots();
    int Reset();

    int SlotCount() const { return count; }

    int userValue = 1;
    int reserve = 2;

private:
    int count = 0;
    void** slots = nullptr;
    int filled = 0;
    int writeIndex = 0;
    int readIndex = 0;
    mxCriticalSection* lock;
    mxEvent* outEvent;
    mxEvent* inEvent;
};
