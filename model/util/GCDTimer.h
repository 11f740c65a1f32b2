#pragma once

#include "TSDispatchQueue.h"

#include <functional>
#include <memory>
#include <mutex>

// A timer whose block runs on a queue (the main queue when none is given)
// every interval, the first time one interval after it is made, with no
// leeway. A timer that does not repeat cancels itself after its first run.
//
// A running timer keeps itself alive: the caller's reference is needed only
// to invalidate it. It ends with invalidate(), or after the single run of a
// one-shot timer; destroying the last reference of an ended timer frees it.
class GCDTimer : public std::enable_shared_from_this<GCDTimer> {
    struct Private {};

public:
    static std::shared_ptr<GCDTimer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                    TSDispatchQueue& queue,
                                                                    std::function<void()> block);
    static std::shared_ptr<GCDTimer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                    std::function<void()> block);
    // The initialiser forms: the same timers.
    static std::shared_ptr<GCDTimer> initScheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                        TSDispatchQueue& queue,
                                                                        std::function<void()> block)
    {
        return scheduledTimerWithTimeInterval(interval, repeats, queue, std::move(block));
    }
    static std::shared_ptr<GCDTimer> initScheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                        std::function<void()> block)
    {
        return scheduledTimerWithTimeInterval(interval, repeats, std::move(block));
    }

    GCDTimer(Private, double interval, bool repeats);
    ~GCDTimer();
    GCDTimer(const GCDTimer&) = delete;
    GCDTimer& operator=(const GCDTimer&) = delete;

    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const;
    // After invalidate() returns the block does not start again (a run on
    // another thread is waited for). Callable from any thread.
    void invalidate();

private:
    void start(TSDispatchQueue& queue, std::function<void()> block);
    void fired();

    const double m_interval;
    const bool m_repeats;
    mutable std::mutex m_mutex;
    TSDispatchTimer m_timer;
    std::shared_ptr<GCDTimer> m_self; // while running
};
