/*
 * Keeps a count of signals under a mutex, so a Set that comes before its Wait isn't lost. Set
 * raises the count and wakes one waiter; Wait sleeps until the count is nonzero and takes one.
 */
#include "mxEvent.h"

#include <chrono>
#include <cstring>
#include <thread>

mxEvent::mxEvent() = default;
mxEvent::~mxEvent() = default;

int mxEvent::Create(const char* eventName)
{
    if (eventName) {
        std::strncpy(name, eventName, sizeof(name) - 1);
        name[sizeof(name) - 1] = 0;
    }
    return 0;
}

void mxEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
    }
    cond.notify_one();
}

int mxEvent::Wait(int milliseconds)
{
    bool empty;
    {
        std::lock_guard<std::mutex> lock(mutex);
        empty = count == 0;
    }
    // This pause comes before the deadline is computed, so even Wait(0) on an empty event lasts at
    // least 600 microseconds.
    if (empty)
        std::this_thread::sleep_for(std::chrono::microseconds(600));

    // An absolute deadline on the monotonic clock, so wake-ups that find
    // nothing do not stretch the time-out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    std::unique_lock<std::mutex> lock(mutex);
    while (count == 0) {
        if (cond.wait_until(lock, deadline) == std::cv_status::timeout)
            return mxTimeout; // a signal arriving right now stays counted
    }
    --count;
    return 0;
}

int mxEvent::Drain(int n)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A negative n adds signals, but no waiter is notified.
    count -= n;
    return 0;
}

int mxEvent::Pending()
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

void mxEvent::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    count = 0;
}
