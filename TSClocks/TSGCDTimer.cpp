/*
 * Runs a block on a queue by way of a TSTimerSource. start() arms the source through schedule(),
 * event() swallows the first event and runs the block on later ones, and a one-shot timer then
 * ends itself through invalidate(). m_done makes that end final, so a later start() does nothing.
 */
#include "TSGCDTimer.h"

#include "TSDispatchQueue.h"
#include "TSTimerScheduler.h"

#include <cmath>

TSGCDTimer::TSGCDTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned, TSDispatchQueue& queue,
                       std::function<void()> block)
    : TSGCDTimer(timeInterval, isRepeating, wallClockAligned, queue, std::move(block), TSTimerScheduler::shared())
{
}

TSGCDTimer::TSGCDTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned, TSDispatchQueue& queue,
                       std::function<void()> block, TSTimerScheduler& scheduler)
    : m_timeInterval(timeInterval), m_wallClockAligned(wallClockAligned), m_isRepeating(isRepeating),
      m_scheduler(scheduler), m_timer(std::make_unique<TSTimerSource>(queue, scheduler)),
      m_completionBlock(std::move(block))
{
}

TSGCDTimer::~TSGCDTimer()
{
    m_timer->cancel();
}

std::shared_ptr<TSGCDTimer> TSGCDTimer::scheduledTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned,
                                                       TSDispatchQueue& queue, std::function<void()> block)
{
    auto timer = std::make_shared<TSGCDTimer>(timeInterval, isRepeating, wallClockAligned, queue, std::move(block));
    timer->start();
    return timer;
}

std::shared_ptr<TSGCDTimer> TSGCDTimer::scheduledTimer(qint64 timeInterval, bool isRepeating, bool wallClockAligned,
                                                       std::function<void()> block)
{
    return scheduledTimer(timeInterval, isRepeating, wallClockAligned, TSDispatchQueue::main(), std::move(block));
}

void TSGCDTimer::start()
{
    if (m_isRunning.load() || m_done.load())
        return;
    schedule();
}

void TSGCDTimer::schedule()
{
    using Clock = TSTimerScheduler::Clock;
    // The first event of a schedule is skipped: a deadline of now (or the next
    // turn of the second) starts the count, the block runs one interval later.
    m_block = true;
    std::function<void()> handler;
    if (auto self = weak_from_this().lock())
        handler = [self] { self->event(); };
    else
        handler = [this] { event(); }; // the destructor cancels the source first
    const double interval = double(m_timeInterval);
    // Set before the source starts: a one-shot event on another thread could otherwise clear it
    // first and then see it set again.
    m_isRunning = true;
    if (m_wallClockAligned) {
        // At wall time 100.3 with an interval of 5, the skipped event falls on 101 and the block
        // first runs at 106.
        const double deadline = std::trunc(m_scheduler.now(Clock::Wall)) + 1.0;
        m_timer->start(Clock::Wall, deadline, interval, true, std::move(handler));
    } else {
        m_timer->start(Clock::Monotonic, m_scheduler.now(Clock::Monotonic), interval, true, std::move(handler));
    }
}

void TSGCDTimer::event()
{
    // exchange reads and clears the mark in one step, so one event is dropped per schedule.
    if (m_block.exchange(false))
        return;
    if (m_completionBlock)
        m_completionBlock();
    // Comes after the block, so isRunning() is still true while a one-shot block runs.
    if (!m_isRepeating)
        invalidate();
}

void TSGCDTimer::invalidate()
{
    m_done = true;
    m_isRunning = false;
    m_timer->cancel();
}
