#pragma once

#include <condition_variable>
#include <mutex>

// The engine's time-out result (the value callers compare with).
constexpr int mxTimeout = 60;

// Counting event: each Set releases at most one Wait.
class mxEvent {
public:
    mxEvent();
    ~mxEvent();
    mxEvent(const mxEvent&) = delete;
    mxEvent& operator=(const mxEvent&) = delete;

    int Create(const char* name);
    void Set();
    // 0 after consuming one signal, mxTimeout when none came in time.
    int Wait(int milliseconds);
    int Drain(int n);

    // Signals given and not yet consumed.
    int Pending();
    // Consumes every pending signal without waiting; used by the queues' Reset.
    void Clear();
    const char* Name() const { return name; }

private:
    int count = 0;
    std::mutex mutex;
    std::condition_variable cond;
    char name[132] = {};
};
