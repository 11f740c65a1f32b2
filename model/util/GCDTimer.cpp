#include "GCDTimer.h"

std::shared_ptr<GCDTimer> GCDTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                   TSDispatchQueue& queue, std::function<void()> block)
{
    auto timer = std::make_shared<GCDTimer>(Private{}, interval, repeats);
    timer->start(queue, std::move(block));
    return timer;
}

std::shared_ptr<GCDTimer> GCDTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                   std::function<void()> block)
{
    return scheduledTimerWithTimeInterval(interval, repeats, TSDispatchQueue::main(), std::move(block));
}

GCDTimer::GCDTimer(Private, double interval, bool repeats) : m_interval(interval), m_repeats(repeats) {}

GCDTimer::~GCDTimer() { m_timer.cancel(); }

void GCDTimer::start(TSDispatchQueue& queue, std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_self = shared_from_this();
    // The timer's work never outlives this object: destruction cancels it
    // and waits for a run in progress.
    m_timer = queue.scheduleTimer(m_interval, m_repeats, [this, block = std::move(block)] {
        block();
        if (!m_repeats)
            fired();
    });
}

void GCDTimer::fired()
{
    std::shared_ptr<GCDTimer> keep;
    {
        std::lock_guard lock(m_mutex);
        keep = std::move(m_self);
    }
    // keep may be the last reference: nothing of this object is used after it.
}

bool GCDTimer::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_timer.isActive();
}

void GCDTimer::invalidate()
{
    std::shared_ptr<GCDTimer> keep;
    TSDispatchTimer timer;
    {
        std::lock_guard lock(m_mutex);
        keep = std::move(m_self);
        timer = std::move(m_timer);
    }
    // Outside the lock: a run in progress on another thread may end in fired().
    timer.cancel();
}
