/*
 * Passes jobs to a worker thread through a single slot guarded by m_mutex. present fills the slot
 * and wakes run, which takes the job out, executes it unlocked and signals m_done, the condition
 * that present, waitIdle and stop wait on.
 */
#include "TSFramePresenter.h"

TSFramePresenter::~TSFramePresenter() { stop(); }

void TSFramePresenter::present(std::function<void()> job, bool wait)
{
    // Waiting would deadlock here, since this thread is the one that clears m_busy.
    if (isCurrent()) {
        job();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy && !m_stopping; });
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
        m_threadId = m_thread.get_id();
    }
    m_job = std::move(job);
    m_busy = true;
    m_wake.notify_one();
    if (wait)
        m_done.wait(lock, [this] { return !m_busy; });
}

void TSFramePresenter::waitIdle()
{
    if (isCurrent())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy; });
}

void TSFramePresenter::stop()
{
    if (isCurrent())
        return;
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return !m_busy && !m_stopping; });
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        // Moved out so that join runs without the mutex, which run needs in order to end.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    m_threadId = std::thread::id();
    m_done.notify_all();
}

bool TSFramePresenter::isCurrent() const { return m_threadId.load() == std::this_thread::get_id(); }

void TSFramePresenter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_busy || m_stopping; });
        // A job in hand goes before a stop.
        if (!m_busy)
            return;
        std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        lock.unlock();
        job();
        // Frees the job's captures before waiters are told it has ended.
        job = nullptr;
        lock.lock();
        m_busy = false;
        m_done.notify_all();
    }
}
