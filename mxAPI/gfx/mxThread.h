#pragma once

#include "mxCriticalSection.h"

#include <pthread.h>

#include <thread>

// A named engine thread with a priority. The procedure runs until its owner
// clears the owner's own run flag, then calls Terminate and returns; the owner
// waits with WaitForExit, which joins the thread once it has ended (so none
// is left running into the owner's deletion or the end of the program), and
// deletes the mxThread.
class mxThread {
public:
    mxThread();
    ~mxThread();
    mxThread(const mxThread&) = delete;
    mxThread& operator=(const mxThread&) = delete;

    using Procedure = void* (*)(void*);

    // Priority 0 keeps the inherited scheduling; 51 and above ask for
    // round-robin, below that time-sharing. When the system refuses the
    // policy (no real-time rights) the thread runs with inherited
    // scheduling and the refusal is logged. Returns 0, or -1 when no thread
    // could be started.
    int Create(int priority, void* argument, Procedure procedure, const char* name, int unused = 0);
    void AssignCPU(int) {}
    void Terminate();
    void WaitForExit();

    bool IsRunning();
    const char* Name() const { return threadName; }
    // The scheduling policy the thread was started with (SCHED_OTHER, SCHED_RR).
    int Policy() const { return policy; }

    // Names the calling thread (the system keeps the first 15 characters).
    static void SetCurrentName(const char* name);

private:
    // Joins an ended thread, detaches one that still runs.
    void join();
    std::thread thread;
    pthread_t handle{};
    char threadName[512] = {};
    pthread_t handleCopy{};
    int running = 1;
    mxCriticalSection* lock;
    int policy = SCHED_OTHER;
};
