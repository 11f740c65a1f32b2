#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that sends finished frames to the screen, so that the
// drawing thread composes the next frame while the last one is presented.
// One frame is in hand at a time: a frame handed over waits for the one
// before it, so the drawing thread is never more than one frame ahead.
class TSFramePresenter {
public:
    TSFramePresenter() = default;
    ~TSFramePresenter();
    TSFramePresenter(const TSFramePresenter&) = delete;
    TSFramePresenter& operator=(const TSFramePresenter&) = delete;

    // Runs job on the presenting thread once the job before it has ended
    // (on the caller's thread when that is the presenting thread). Returns
    // when the job is handed over, or with wait when it has ended. The
    // thread is started by the first job.
    void present(std::function<void()> job, bool wait = false);
    // Returns when no job is in hand.
    void waitIdle();
    // Lets the job in hand end, then ends the thread; a later job starts a
    // new one.
    void stop();
    // Whether the caller is the presenting thread.
    bool isCurrent() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // a job was handed over, or stop
    std::condition_variable m_done; // the job in hand ended
    std::function<void()> m_job;    // under m_mutex
    bool m_busy = false;            // a job is handed over or running
    bool m_stopping = false;        // under m_mutex
    std::thread m_thread;           // under m_mutex
    std::atomic<std::thread::id> m_threadId{};
};
