#include "GCDTimer.h"

std::shared_ptr<GCDTimer> GCDTimer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                                   TSDispatchQueue& queue, std::function<void()> block)
{
    return std::make_shared<GCDTimer>(interval, repeats, queue, std::move(block));
}

GCDTimer::GCDTimer(double interval, bool repeats, TSDispatchQueue& queue, std::function<void()> block)
    : m_interval(interval), m_repeats(repeats), m_timer(queue.scheduleTimer(interval, repeats, std::move(block)))
{
}

GCDTimer::~GCDTimer()
{
    invalidate();
}

void GCDTimer::invalidate()
{
    m_timer.cancel();
}
