#pragma once

#include "mxCriticalSection.h"

// Fixed-size blocks owned by the queue; never waits. The caller copies data
// in and out of the blocks.
class mxRingBuffer {
public:
    mxRingBuffer();
    virtual ~mxRingBuffer();
    mxRingBuffer(const mxRingBuffer&) = delete;
    mxRingBuffer& operator=(const mxRingBuffer&) = delete;

    int Allocate(int n, int size);
    void Free();
    int LockInput(void** out, int bytes);
    int UnlockInput();
    int LockOutput(void** out, int bytes);
    int UnlockOutput();
    int GetCount();
    int Room();

private:
    int count = 0;
    int slotSize = 0;
    void** slots = nullptr;
    int filled = 0;
    int writeIndex = 0;
    int readIndex = 0;
    mxCriticalSection* lock;
};
