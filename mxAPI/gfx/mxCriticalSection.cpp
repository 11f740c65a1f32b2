/*
 * Enter counts before it blocks, so the counter includes threads still waiting as well as nested
 * entries.
 */
#include "mxCriticalSection.h"

#include <cerrno>

mxCriticalSection::mxCriticalSection() = default;
mxCriticalSection::~mxCriticalSection() = default;

void mxCriticalSection::Enter()
{
    ++counter;
    mutex.lock();
}

void mxCriticalSection::Leave()
{
    --counter;
    mutex.unlock();
}

int mxCriticalSection::Try()
{
    return mutex.try_lock() ? 0 : EBUSY;
}
