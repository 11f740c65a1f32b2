#pragma once

#include "mxCriticalSection.h"

class mxTexObj;

// The lockable handle the application keeps for an object it draws into.
class mxTexObjLink {
public:
    mxTexObjLink() : linkLock(new mxCriticalSection) {}
    virtual ~mxTexObjLink() { delete linkLock; }
    mxTexObjLink(const mxTexObjLink&) = delete;
    mxTexObjLink& operator=(const mxTexObjLink&) = delete;

    int objectKind = 0;
    mxCriticalSection* linkLock;
    mxTexObj* object = nullptr;
};
