#pragma once

#include "mxCriticalSection.h"

class mxTexObj;

// The lockable handle the application keeps for an object it draws into.
// Lock order: the link lock, then the object's buffer lock.
class mxTexObjLink {
public:
    mxTexObjLink();
    virtual ~mxTexObjLink();
    mxTexObjLink(const mxTexObjLink&) = delete;
    mxTexObjLink& operator=(const mxTexObjLink&) = delete;

    mxTexObj* Lock();
    void Unlock();
    void SetObject(mxTexObj* object);
    void RemoveObject(mxTexObj* object);
    // The object's pixels with both locks held, or null (nothing held) when
    // no object is bound.
    void* LockBuffer(int* width, int* height);
    void SetOffset(float x, float y);
    void UnlockBuffer();

    int objectKind = 0;
    mxCriticalSection* linkLock;
    mxTexObj* object = nullptr;

private:
    // Whether this thread's LockBuffer found an object (and so holds its buffer lock).
    int bufferHeld = 0;
};
