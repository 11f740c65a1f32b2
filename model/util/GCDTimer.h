#pragma once

#include "TSDispatchQueue.h"

#include <functional>
#include <memory>

// A timer whose block runs on a queue every interval, the first time one
// interval after it is made, with no leeway. A timer that does not repeat
// cancels itself after its first run. invalidate() cancels it, and so does
// releasing the object.
class GCDTimer {
public:
    static std::shared_ptr<GCDTimer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                    TSDispatchQueue& queue,
                                                                    std::function<void()> block);
    GCDTimer(double interval, bool repeats, TSDispatchQueue& queue, std::function<void()> block);
    ~GCDTimer();
    GCDTimer(const GCDTimer&) = delete;
    GCDTimer& operator=(const GCDTimer&) = delete;

    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_timer.isActive(); }
    // After invalidate() returns the block does not start again (a run on
    // another thread is waited for).
    void invalidate();

private:
    const double m_interval;
    const bool m_repeats;
    TSDispatchTimer m_timer;
};
