/*
 * Runs work at deadlines on a steady or a wall clock, in real time or on a virtual time moved by
 * hand. A timer source asks its scheduler for a one-shot event; when that comes due, the source
 * runs its handler and arms the next event from the original schedule. Its state is shared with
 * the armed event through a weak pointer, so a late event finds nothing once the source is gone.
 * Handlers and event work run with no lock of this code held, which lets them call back into the
 * source or the scheduler.
 */
#include "TSTimerScheduler.h"

#include "TSDispatchQueue.h"

#include <atomic>
#include <chrono>
#include <cmath>

TSScheduledEvent::~TSScheduledEvent() = default;
TSTimerScheduler::~TSTimerScheduler() = default;

namespace {

class SystemEvent : public TSScheduledEvent {
public:
    explicit SystemEvent(TSDispatchTimer timer) : m_timer(std::move(timer)) {}
    void cancel() override { m_timer.cancel(); }

private:
    TSDispatchTimer m_timer;
};

class SystemScheduler : public TSTimerScheduler {
public:
    double now(Clock clock) const override
    {
        using namespace std::chrono;
        if (clock == Clock::Wall)
            return duration<double>(system_clock::now().time_since_epoch()).count();
        // The zero point of a steady clock is arbitrary, so a monotonic deadline has to be built
        // from now(Clock::Monotonic); wall seconds cannot be mixed in.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    std::unique_ptr<TSScheduledEvent> scheduleAt(TSDispatchQueue& queue, Clock clock, double deadline,
                                                 std::function<void()> work) override
    {
        // Whole milliseconds, rounded up so that an event never comes early.
        const double delay = std::max(0.0, deadline - now(clock));
        // A delay of 0.0012 s is 1.2 ms and becomes 2 ms. The small subtraction absorbs
        // floating-point noise: 250.0000000001 ms stays 250 instead of becoming 251. A deadline
        // already past gives 0.
        const auto ms = std::chrono::milliseconds(static_cast<qint64>(std::ceil(delay * 1000.0 - 1e-6)));
        return std::make_unique<SystemEvent>(queue.scheduleTimer(ms, false, std::move(work)));
    }
};

// Null stands for the system scheduler. The pointer does not own its target, so an installed
// scheduler must outlive the sources that use it. A source picks its scheduler when it is
// constructed; a later setShared() does not move it.
std::atomic<TSTimerScheduler*> sharedScheduler{nullptr};

} // namespace

TSTimerScheduler& TSTimerScheduler::system()
{
    static SystemScheduler scheduler;
    return scheduler;
}

TSTimerScheduler& TSTimerScheduler::shared()
{
    TSTimerScheduler* scheduler = sharedScheduler.load();
    return scheduler ? *scheduler : system();
}

void TSTimerScheduler::setShared(TSTimerScheduler* scheduler)
{
    sharedScheduler.store(scheduler);
}

// TSManualTimerScheduler

struct TSManualTimerScheduler::Event {
    Clock clock = Clock::Monotonic;
    // In seconds of the event's own clock; advance() converts wall deadlines when it compares.
    double deadline = 0.0;
    std::function<void()> work;
};

namespace {
class ManualEvent : public TSScheduledEvent {
public:
    ManualEvent(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    void cancel() override
    {
        // The exchange empties the member first, so a second cancel() does nothing.
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};
} // namespace

TSManualTimerScheduler::TSManualTimerScheduler(double wallStart) : m_wallOffset(wallStart) {}

TSManualTimerScheduler::~TSManualTimerScheduler()
{
    // Takes itself out if it is the installed one, so that shared() does not return a destroyed
    // scheduler.
    if (sharedScheduler.load() == this)
        setShared(nullptr);
}

double TSManualTimerScheduler::now(Clock clock) const
{
    std::lock_guard lock(m_mutex);
    return clock == Clock::Wall ? m_time + m_wallOffset : m_time;
}

std::unique_ptr<TSScheduledEvent> TSManualTimerScheduler::scheduleAt(TSDispatchQueue&, Clock clock, double deadline,
                                                                     std::function<void()> work)
{
    auto event = std::make_shared<Event>();
    event->clock = clock;
    event->deadline = deadline;
    event->work = std::move(work);
    quint64 id;
    {
        std::lock_guard lock(m_mutex);
        // Ids rise and the map is ordered by them, so among events due at the same time the one
        // armed first runs first.
        id = m_nextId++;
        m_events.emplace(id, event);
    }
    // The handle may outlive a test's scheduler only when it is never
    // cancelled afterwards; tests keep the scheduler longest.
    return std::make_unique<ManualEvent>([this, id] {
        std::lock_guard lock(m_mutex);
        m_events.erase(id);
    });
}

void TSManualTimerScheduler::advance(double seconds)
{
    double target;
    {
        std::lock_guard lock(m_mutex);
        target = m_time + std::max(0.0, seconds);
    }
    // The earliest event is looked for afresh on each pass, because work may arm or cancel others.
    // A source with first deadline 1 and interval 1 thus fires at 1, 2 and 3 during advance(3)
    // from time 0.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            auto best = m_events.end();
            double bestDue = 0.0;
            for (auto it = m_events.begin(); it != m_events.end(); ++it) {
                const Event& event = *it->second;
                // Worked out on each pass, so a moved wall clock takes effect. A wall deadline of
                // 1010 with offset 1000 is due at 10; after setWallTime(1008) at time 5 the offset
                // is 1003 and it is due at 7.
                const double due = event.clock == Clock::Wall ? event.deadline - m_wallOffset : event.deadline;
                if (due <= target + 1e-9 && (best == m_events.end() || due < bestDue - 1e-12)) {
                    best = it;
                    bestDue = due;
                }
            }
            if (best == m_events.end()) {
                m_time = target;
                return;
            }
            // Time stops at the event, so its work reads its own due time from now(). An overdue
            // event does not turn time back.
            m_time = std::max(m_time, bestDue);
            work = std::move(best->second->work);
            m_events.erase(best);
        }
        // The lock is released by now: work commonly calls now() or scheduleAt(), which take the
        // same non-recursive mutex.
        if (work)
            work();
    }
}

void TSManualTimerScheduler::setWallTime(double wallTime)
{
    std::lock_guard lock(m_mutex);
    // Runs nothing by itself; events that become due through the move run at the next advance(),
    // for which 0 seconds is enough.
    m_wallOffset = wallTime - m_time;
}

int TSManualTimerScheduler::pendingEvents() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_events.size());
}

// TSTimerSource

struct TSTimerSource::State : std::enable_shared_from_this<State> {
    std::mutex mutex;
    TSDispatchQueue* queue = nullptr;
    TSTimerScheduler* scheduler = nullptr;
    bool started = false;
    // Also set when a one-shot source has fired, so isCancelled() is true after a normal end too.
    bool cancelled = false;
    TSTimerScheduler::Clock clock = TSTimerScheduler::Clock::Monotonic;
    double first = 0.0;
    double interval = 0.0;
    bool repeats = false;
    qint64 index = 0; // of the event armed now, counted from the first
    std::function<void()> handler;
    std::unique_ptr<TSScheduledEvent> event;

    // With mutex held.
    void arm(double deadline)
    {
        // A strong pointer would form a cycle, since the state owns the event and the event owns
        // this closure.
        std::weak_ptr<State> weak = weak_from_this();
        event = scheduler->scheduleAt(*queue, clock, deadline, [weak] {
            if (auto state = weak.lock())
                state->fire();
        });
    }

    void fire()
    {
        std::function<void()> handlerCopy;
        {
            std::lock_guard lock(mutex);
            if (cancelled)
                return;
            // cancel() may empty the stored handler while it runs; the copy keeps the closure and
            // its captures alive until the call returns.
            handlerCopy = handler;
        }
        if (handlerCopy)
            handlerCopy();
        // Both are declared outside the locked block, so the old event and handler are destroyed
        // after the mutex is released.
        std::unique_ptr<TSScheduledEvent> done;
        std::function<void()> ended;
        {
            std::lock_guard lock(mutex);
            // Checked again because the handler, or another thread, may have cancelled the source
            // in the meantime.
            if (cancelled)
                return;
            done = std::move(event);
            if (!repeats || interval <= 0.0) {
                cancelled = true;
                ended = std::move(handler);
            } else {
                const double now = scheduler->now(clock);
                ++index;
                // Counted from the first deadline instead of from now, so lateness does not add
                // up.
                double next = first + double(index) * interval;
                if (next < now) {
                    // With first 10, interval 1 and a handler that ends at 13.4, the next event
                    // would be 11; floor(3.4) + 1 gives index 4 and deadline 14, and those in
                    // between are skipped. The branch above ensures that interval is positive.
                    index = qint64(std::floor((now - first) / interval)) + 1;
                    next = first + double(index) * interval;
                }
                arm(next);
            }
        }
        // done is the event running now: dropping it from its own work does not wait.
    }
};

TSTimerSource::TSTimerSource(TSDispatchQueue& queue, TSTimerScheduler& scheduler) : m_state(std::make_shared<State>())
{
    m_state->queue = &queue;
    m_state->scheduler = &scheduler;
}

TSTimerSource::~TSTimerSource()
{
    cancel();
}

TSTimerScheduler& TSTimerSource::scheduler() const
{
    return *m_state->scheduler;
}

void TSTimerSource::start(TSTimerScheduler::Clock clock, double firstDeadline, double interval, bool repeats,
                          std::function<void()> handler)
{
    // Held until arm() has stored the event, so an event that fires at once on the queue waits for
    // it in fire(). A source cancelled before its start stays unarmed.
    std::lock_guard lock(m_state->mutex);
    if (m_state->started || m_state->cancelled)
        return;
    m_state->started = true;
    m_state->clock = clock;
    m_state->first = firstDeadline;
    m_state->interval = interval;
    m_state->repeats = repeats;
    m_state->handler = std::move(handler);
    m_state->arm(firstDeadline);
}

void TSTimerSource::cancel()
{
    std::unique_ptr<TSScheduledEvent> event;
    std::function<void()> handler;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->cancelled = true;
        event = std::move(m_state->event);
        handler = std::move(m_state->handler);
    }
    // Called after the mutex is released: cancelling can wait for work running on another thread,
    // and that work needs the mutex in fire() to finish.
    if (event)
        event->cancel();
}

bool TSTimerSource::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

TSDispatchQueue& TSTimerQueue()
{
    // Lives for the whole process: timers may tick until exit.
    static TSDispatchQueue* queue = new TSDispatchQueue(QStringLiteral("com.tessmoor.TSClocks.timerQueue"));
    return *queue;
}
