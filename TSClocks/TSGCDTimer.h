#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TSDispatchQueue;
class TSTimerScheduler;
class TSTimerSource;

// A timer with a block on a queue: every timeInterval whole seconds, or once;
// when wallClockAligned, its events fall on the turn of the wall-clock second
// and follow changes of the system clock. The first call comes one interval
// after the start (aligned: one interval after the next turn of the second).
// Use one timer from one queue. An invalidated timer is done; make a new one
// for a new run.
class TSGCDTimer : public std::enable_shared_from_this<TSGCDTimer> {
public:
    TSGCDTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned, TSDispatchQueue& queue,
               std::function<void()> block);
    TSGCDTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned, TSDispatchQueue& queue,
               std::function<void()> block, TSTimerScheduler& scheduler);
    ~TSGCDTimer();
    TSGCDTimer(const TSGCDTimer&) = delete;
    TSGCDTimer& operator=(const TSGCDTimer&) = delete;

    // Made and started; a running timer keeps itself alive until it is
    // invalidated or, when one-shot, has fired.
    static std::shared_ptr<TSGCDTimer> scheduledTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned,
                                                      TSDispatchQueue& queue, std::function<void()> block);
    // The same on the main queue.
    static std::shared_ptr<TSGCDTimer> scheduledTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned,
                                                      std::function<void()> block);

    qint64 timeInterval() const { return m_timeInterval; }
    bool wallClockAligned() const { return m_wallClockAligned; }
    bool isRepeating() const { return m_isRepeating; }
    bool isRunning() const { return m_isRunning.load(); }

    void start();
    void invalidate();

private:
    void schedule();
    void event();

    const qint64 m_timeInterval;
    const bool m_wallClockAligned;
    const bool m_isRepeating;
    TSTimerScheduler& m_scheduler;
    std::unique_ptr<TSTimerSource> m_timer;
    const std::function<void()> m_completionBlock;
    std::atomic<bool> m_isRunning{false};
    std::atomic<bool> m_block{false}; // the next event is skipped
    std::atomic<bool> m_done{false};
};
