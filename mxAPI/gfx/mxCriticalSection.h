#pragma once

#include <atomic>
#include <mutex>

// Recursive lock with an entry counter; the frame queues and the compositor
// enter it again from the thread that holds it.
class mxCriticalSection {
public:
    mxCriticalSection();
    ~mxCriticalSection();
    mxCriticalSection(const mxCriticalSection&) = delete;
    mxCriticalSection& operator=(const mxCriticalSection&) = delete;

    void Enter();
    void Leave();
    // 0 when the lock was taken, otherwise EBUSY; the counter is not touched.
    int Try();

    int EntryCount() const { return counter.load(); }

private:
    std::recursive_mutex mutex;
    std::atomic<int> counter{0};
};

// Scoped Enter/Leave.
class mxLock {
public:
    explicit mxLock(mxCriticalSection* cs) : cs(cs) { cs->Enter(); }
    ~mxLock() { cs->Leave(); }
    mxLock(const mxLock&) = delete;
    mxLock& operator=(const mxLock&) = delete;

private:
    mxCriticalSection* cs;
};
