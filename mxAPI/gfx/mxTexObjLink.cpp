/*
 * Hands out one bound object, or its pixels, under a lock that SetObject and RemoveObject also
 * take, so another thread cannot unbind it before the matching Unlock or UnlockBuffer.
 */
#include "mxTexObjLink.h"

#include "mxTexObj.h"

mxTexObjLink::mxTexObjLink() : linkLock(new mxCriticalSection) {}

mxTexObjLink::~mxTexObjLink()
{
    delete linkLock;
}

// The lock is held even when the result is null, so Unlock has to follow in either case.
mxTexObj* mxTexObjLink::Lock()
{
    linkLock->Enter();
    return object;
}

void mxTexObjLink::Unlock()
{
    linkLock->Leave();
}

void mxTexObjLink::SetObject(mxTexObj* o)
{
    mxLock hold(linkLock);
    object = o;
    if (o) {
        objectKind = o->objectKind;
        o->link = this;
    }
}

void mxTexObjLink::RemoveObject(mxTexObj* o)
{
    mxLock hold(linkLock);
    if (object == o)
        object = nullptr;
    // An object since bound to another link keeps its pointer to that link.
    if (o && o->link == this)
        o->link = nullptr;
}

void* mxTexObjLink::LockBuffer(int* width, int* height)
{
    linkLock->Enter();
    if (!object) {
        linkLock->Leave();
        return nullptr;
    }
    bufferHeld = 1;
    return object->LockBuffer(width, height);
}

void mxTexObjLink::SetOffset(float x, float y)
{
    if (object)
        object->SetOffset(x, y);
}

void mxTexObjLink::UnlockBuffer()
{
    // Only what LockBuffer took is released: a call without a matching lock
    // leaves the locks alone.
    if (!bufferHeld)
        return;
    bufferHeld = 0;
    if (object)
        object->UnlockBuffer();
    linkLock->Leave();
}
