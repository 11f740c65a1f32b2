/*
 * Runs work one item at a time per queue, on a thread the queue owns or, for the main queue,
 * through the Qt event loop. On an owned thread, run() moves due delayed tasks behind the ready
 * ones and runs the front one with the mutex released. A thread-local list names the queues the
 * running code counts as; sync() hands the caller's list on with its work, so nested calls run
 * inline. Timers use the delayed path, with fire() scheduling each next tick after the callback
 * returns.
 */
#include "TSDispatchQueue.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "TSMainThread.h"

Q_LOGGING_CATEGORY(lcDispatch, "foundation.dispatch")

namespace TSDispatchInternal {

using Clock = std::chrono::steady_clock;
using Context = std::vector<const QueueState*>;

// The queues the code on this thread runs for: the queue whose thread this
// is, plus the queues whose callers wait in sync() for the current work.
thread_local Context tlContext;

// Swaps in the context of one piece of work and puts the thread's former context back on leaving,
// so nested work does not disturb the work around it.
class ContextScope {
public:
    explicit ContextScope(Context context) : m_saved(std::exchange(tlContext, std::move(context))) {}
    ~ContextScope() { tlContext = std::move(m_saved); }

private:
    Context m_saved;
};

struct Task {
    std::function<void()> work;
    // What tlContext holds while the work runs. sync() leaves it empty because its task installs a
    // context of its own.
    Context context;
};

struct QueueState {
    QString label;
    bool isMain = false;
    // Lets current() get from a state back to its queue. The state can outlive the queue, so the
    // queue's destructor sets this to null.
    TSDispatchQueue* owner = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    // Sorted by due time; tasks due at the same time keep the order they were added in.
    std::multimap<Clock::time_point, Task> delayed;
    bool stopping = false;
    std::thread thread;

    bool isCurrent() const
    {
        if (std::find(tlContext.begin(), tlContext.end(), this) != tlContext.end())
            return true;
        return isMain && TSMainThread::isMainThread();
    }

    // The default time point means "ready now". Returns false once stop() has begun, and the task
    // is then discarded without running.
    bool enqueue(Task task, Clock::time_point when = Clock::time_point())
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return false;
            if (when == Clock::time_point())
                tasks.push_back(std::move(task));
            else
                delayed.emplace(when, std::move(task));
        }
        // Also needed for delayed work: a task due sooner than the one run() is waiting for must
        // shorten that wait.
        wake.notify_one();
        return true;
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const Clock::time_point now = Clock::now();
            // Due tasks join the back of the line, so work already waiting there runs first. Once
            // stopping is set nothing more is moved, which is how delayed work gets dropped.
            while (!stopping && !delayed.empty() && delayed.begin()->first <= now) {
                tasks.push_back(std::move(delayed.begin()->second));
                delayed.erase(delayed.begin());
            }
            // The loop ends only when no ready task is left, so everything accepted by async() or
            // sync() before the stop still runs.
            if (tasks.empty()) {
                if (stopping)
                    break;
                if (delayed.empty())
                    wake.wait(lock);
                else
                    wake.wait_until(lock, delayed.begin()->first);
                // Starts over after a wake of any kind, since the clock, the tasks and stopping
                // may all have changed.
                continue;
            }
            Task task = std::move(tasks.front());
            tasks.pop_front();
            // Work runs unlocked so that it can enqueue more work on this same queue.
            lock.unlock();
            {
                ContextScope scope(std::move(task.context));
                task.work();
            }
            task.work = nullptr; // captured state is released off the lock
            lock.lock();
        }
        delayed.clear();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            // Lets the destructor follow an explicit shutdown() without joining twice.
            if (stopping)
                return;
            stopping = true;
        }
        wake.notify_all();
        if (!thread.joinable())
            return;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // stopped from its own work: the thread ends after it
        else
            thread.join();
    }
};

// Shared by the TSDispatchTimer handle and the pending tick. The interval, repeats, work and queue
// are set before the first tick is scheduled and stay unchanged; the mutex guards the flags.
struct TimerState {
    std::mutex mutex;
    std::condition_variable idle;
    bool cancelled = false;
    bool fired = false;
    bool running = false;
    // Tells cancel() whether it is being called from inside the callback itself.
    std::thread::id runningOn;
    std::chrono::milliseconds interval{0};
    bool repeats = false;
    std::function<void()> work;
    // Weak, so a timer does not keep its queue's state alive; isActive() turns false when that
    // state is gone.
    std::weak_ptr<QueueState> queue;
    Clock::time_point next;
};

void scheduleAt(const std::shared_ptr<QueueState>& queue, Clock::time_point when, std::function<void()> work);

void fire(const std::shared_ptr<TimerState>& timer)
{
    {
        // The check and the running mark share one lock, so cancel() either prevents this call or
        // sees it running and waits for it.
        std::lock_guard lock(timer->mutex);
        if (timer->cancelled)
            return;
        timer->running = true;
        timer->runningOn = std::this_thread::get_id();
    }
    // Called without the lock, as the callback may itself cancel the timer or ask whether it is
    // active.
    timer->work();
    std::shared_ptr<QueueState> queue;
    {
        std::lock_guard lock(timer->mutex);
        timer->running = false;
        if (!timer->repeats)
            timer->fired = true;
        else if (!timer->cancelled)
            queue = timer->queue.lock();
        if (queue) {
            const Clock::time_point now = Clock::now();
            // Counted from the planned time, so ticks do not drift. With a 100 ms interval, a tick
            // planned for 1000 and done at 1030 is followed by one at 1100; done at 1250, the next
            // is at 1350.
            timer->next += timer->interval;
            if (timer->next < now) // fell behind: skip the missed ticks
                timer->next = now + timer->interval;
        }
    }
    timer->idle.notify_all();
    // The next tick is scheduled only after this call has ended, so calls of one timer never
    // overlap.
    if (queue)
        scheduleAt(queue, timer->next, [timer] { fire(timer); });
}

std::atomic<bool> mainQueueClosing{false};

// The application that runs main-queue work, or null while none does.
QCoreApplication* mainApplication()
{
    return mainQueueClosing.load(std::memory_order_acquire) ? nullptr : QCoreApplication::instance();
}

void scheduleAt(const std::shared_ptr<QueueState>& queue, Clock::time_point when, std::function<void()> work)
{
    if (!queue->isMain) {
        if (!queue->enqueue(Task{std::move(work), {queue.get()}}, when))
            qCDebug(lcDispatch) << "work after shutdown dropped on" << queue->label;
        return;
    }
    QCoreApplication* app = mainApplication();
    if (!app) {
        qCWarning(lcDispatch) << "no application: main-queue work dropped";
        return;
    }
    // The single-shot timer must start on the application's thread. The delay is worked out there,
    // so time spent getting to that thread counts: work due in 50 ms that arrives after 20 waits
    // about 30 more.
    auto start = [when, work = std::move(work)]() mutable {
        const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
        QTimer::singleShot(std::max<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0)), Qt::PreciseTimer,
                           QCoreApplication::instance(), std::move(work));
    };
    if (QThread::currentThread() == app->thread())
        start();
    else
        QMetaObject::invokeMethod(app, std::move(start), Qt::QueuedConnection);
}

} // namespace TSDispatchInternal

using namespace TSDispatchInternal;

// TSDispatchTimer

TSDispatchTimer::~TSDispatchTimer()
{
    cancel();
}

TSDispatchTimer& TSDispatchTimer::operator=(TSDispatchTimer&& other) noexcept
{
    if (this != &other) {
        // The timer being replaced must be cancelled explicitly: its pending tick shares the
        // state, so dropping the pointer alone would leave it firing.
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void TSDispatchTimer::cancel()
{
    // Empties the handle first, so a second cancel() does nothing and isActive() is false from
    // here on.
    std::shared_ptr<TimerState> state = std::exchange(m_state, nullptr);
    if (!state)
        return;
    std::unique_lock lock(state->mutex);
    state->cancelled = true;
    // Waiting inside the callback would be waiting for itself, so that case only sets the flag and
    // lets the call finish.
    if (state->running && state->runningOn != std::this_thread::get_id())
        state->idle.wait(lock, [&] { return !state->running; });
}

bool TSDispatchTimer::isActive() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return !m_state->cancelled && !m_state->fired && !m_state->queue.expired();
}

// TSDispatchQueue

TSDispatchQueue::TSDispatchQueue(const QString& label) : m_state(std::make_shared<QueueState>())
{
    m_state->label = label;
    m_state->owner = this;
    QueueState* state = m_state.get();
    // The thread keeps the state alive, so that it may outlive a queue
    // destroyed from its own work.
    m_state->thread = std::thread([keep = m_state, state] {
        tlContext = {state};
        state->run();
    });
}

TSDispatchQueue::TSDispatchQueue(MainTag) : m_state(std::make_shared<QueueState>())
{
    m_state->label = QStringLiteral("main");
    m_state->isMain = true;
    m_state->owner = this;
}

TSDispatchQueue::~TSDispatchQueue()
{
    // Comes before owner is cleared, so work still being drained by the join can find its queue
    // through current().
    shutdown();
    m_state->owner = nullptr;
}

TSDispatchQueue& TSDispatchQueue::main()
{
    // Never destroyed: other queues' threads may still hand it work while
    // the process exits (it drops that work once the application is gone).
    static TSDispatchQueue* queue = new TSDispatchQueue{MainTag{}};
    return *queue;
}

TSDispatchQueue* TSDispatchQueue::current()
{
    // The last entry is the innermost queue, since sync() adds its target at the end.
    if (!tlContext.empty())
        return tlContext.back()->owner;
    return TSMainThread::isMainThread() ? &main() : nullptr;
}

QString TSDispatchQueue::label() const
{
    return m_state->label;
}

bool TSDispatchQueue::isMain() const
{
    return m_state->isMain;
}

bool TSDispatchQueue::isCurrent() const
{
    return m_state->isCurrent();
}

void TSDispatchQueue::async(std::function<void()> work)
{
    if (!work)
        return;
    if (m_state->isMain) {
        QCoreApplication* app = mainApplication();
        if (!app) {
            qCWarning(lcDispatch) << "no application: main-queue work dropped";
            return;
        }
        // Queued even when called on the main thread, so async() never runs the work before it
        // returns.
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    if (!m_state->enqueue(Task{std::move(work), {m_state.get()}}))
        qCWarning(lcDispatch) << "work after shutdown dropped on" << m_state->label;
}

void TSDispatchQueue::sync(const std::function<void()>& work)
{
    if (!work)
        return;
    // Queuing here would deadlock: the queue runs one item at a time and its current item would be
    // waiting for a later one.
    if (m_state->isCurrent()) {
        work();
        return;
    }
    // The work runs on behalf of every queue the caller runs for.
    Context context = tlContext;
    // The main thread's own context does not list the main queue, so it is added here. If main
    // syncs to queue A and that work syncs back to main, the inner work runs inline on A's thread,
    // while the main thread waits.
    if (TSMainThread::isMainThread())
        context.push_back(main().m_state.get());
    context.push_back(m_state.get());
    // The task owns a copy of the work, its context and the waiter's state:
    // the queue's thread reads nothing on the caller's stack (the work's
    // own captures stay valid, as the caller waits).
    struct Waiter {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
    };
    auto waiter = std::make_shared<Waiter>();
    auto task = [waiter, job = work, context = std::move(context)] {
        {
            ContextScope scope(context);
            job();
        }
        // Set under the lock so that the waiter cannot miss the notification between its check and
        // its wait.
        std::lock_guard lock(waiter->mutex);
        waiter->done = true;
        waiter->condition.notify_all();
    };
    bool queued = false;
    if (m_state->isMain) {
        if (QCoreApplication* app = mainApplication()) {
            QMetaObject::invokeMethod(app, task, Qt::QueuedConnection);
            queued = true;
        }
    } else {
        queued = m_state->enqueue(Task{task, {}});
    }
    if (!queued) {
        qCWarning(lcDispatch) << "work dropped: the queue" << m_state->label << "does not run";
        return;
    }
    // For a queue with its own thread this wait ends even if shutdown() follows, as run() finishes
    // accepted tasks before it exits.
    std::unique_lock lock(waiter->mutex);
    waiter->condition.wait(lock, [&] { return waiter->done; });
}

void TSDispatchQueue::setMainQueueClosing(bool closing)
{
    mainQueueClosing.store(closing, std::memory_order_release);
}

bool TSDispatchQueue::isMainQueueClosing()
{
    return mainQueueClosing.load(std::memory_order_acquire);
}

void TSDispatchQueue::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    if (work)
        scheduleAt(m_state, Clock::now() + std::max(delay, std::chrono::milliseconds(0)), std::move(work));
}

void TSDispatchQueue::after(double seconds, std::function<void()> work)
{
    // Rounds to the nearest millisecond: 0.0126 s becomes 12.6 + 0.5 = 13.1, cut to 13. Negative
    // delays count as zero.
    after(std::chrono::milliseconds(static_cast<qint64>(std::max(0.0, seconds) * 1000.0 + 0.5)), std::move(work));
}

TSDispatchTimer TSDispatchQueue::scheduleTimer(std::chrono::milliseconds interval, bool repeats, std::function<void()> work)
{
    if (!work)
        return TSDispatchTimer();
    auto timer = std::make_shared<TimerState>();
    // A repeating timer with no interval would spin: one millisecond at least.
    timer->interval = std::max(interval, std::chrono::milliseconds(repeats ? 1 : 0));
    timer->repeats = repeats;
    timer->work = std::move(work);
    timer->queue = m_state;
    timer->next = Clock::now() + timer->interval;
    // The closure holds the timer's state, so it stays valid until this tick has come up, even if
    // the handle is gone by then.
    scheduleAt(m_state, timer->next, [timer] { fire(timer); });
    return TSDispatchTimer(timer);
}

TSDispatchTimer TSDispatchQueue::scheduleTimer(double seconds, bool repeats, std::function<void()> work)
{
    return scheduleTimer(std::chrono::milliseconds(static_cast<qint64>(std::max(0.0, seconds) * 1000.0 + 0.5)), repeats,
                         std::move(work));
}

void TSDispatchQueue::shutdown()
{
    // The main queue has no thread of its own, so for it this does nothing.
    if (!m_state->isMain)
        m_state->stop();
}
