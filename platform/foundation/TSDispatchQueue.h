#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace TSDispatchInternal {
struct QueueState;
struct TimerState;
} // namespace TSDispatchInternal

// A repeating or one-shot timer on a queue. Cancelled when destroyed.
// After cancel() returns no new call starts; when cancel() is called from
// another thread while a call runs, it waits for that call to finish (so a
// callback must not sync onto the thread that cancels it).
class TSDispatchTimer {
public:
    TSDispatchTimer() = default;
    ~TSDispatchTimer();
    TSDispatchTimer(TSDispatchTimer&& other) noexcept = default;
    TSDispatchTimer& operator=(TSDispatchTimer&& other) noexcept;
    TSDispatchTimer(const TSDispatchTimer&) = delete;
    TSDispatchTimer& operator=(const TSDispatchTimer&) = delete;

    void cancel();
    // False once cancelled, or once a one-shot timer has fired.
    bool isActive() const;

private:
    friend class TSDispatchQueue;
    explicit TSDispatchTimer(std::shared_ptr<TSDispatchInternal::TimerState> state) : m_state(std::move(state)) {}
    std::shared_ptr<TSDispatchInternal::TimerState> m_state;
};

// A serial queue: work runs one item at a time, in order, on the queue's own
// thread. The main queue runs its work on the Qt event loop of the
// application's thread.
//
// sync() runs the work inline when the caller already runs on the queue, or
// runs for a caller that is itself waiting in a sync() on this queue, so
// nested syncs do not deadlock.
//
// Destruction (or shutdown()) runs the work already queued with async(),
// drops delayed work and timers, and joins the thread; work given afterwards
// is dropped with a log line.
class TSDispatchQueue {
public:
    explicit TSDispatchQueue(const QString& label);
    ~TSDispatchQueue();
    TSDispatchQueue(const TSDispatchQueue&) = delete;
    TSDispatchQueue& operator=(const TSDispatchQueue&) = delete;

    static TSDispatchQueue& main();
    // The queue the calling code runs on, or null.
    static TSDispatchQueue* current();

    QString label() const;
    bool isMain() const;
    bool isCurrent() const;

    void async(std::function<void()> work);
    void sync(const std::function<void()>& work);
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    void after(double seconds, std::function<void()> work);

    [[nodiscard]] TSDispatchTimer scheduleTimer(std::chrono::milliseconds interval, bool repeats, std::function<void()> work);
    [[nodiscard]] TSDispatchTimer scheduleTimer(double seconds, bool repeats, std::function<void()> work);

    void shutdown();

    // While the application object is being destroyed, before it stops
    // answering, the main queue takes no more work: async work is dropped
    // and sync() returns at once, so background work that is waited for then
    // cannot wait for the main thread. Cleared once the application is gone.
    static void setMainQueueClosing(bool closing);
    static bool isMainQueueClosing();

private:
    struct MainTag {};
    explicit TSDispatchQueue(MainTag);
    std::shared_ptr<TSDispatchInternal::QueueState> m_state;
};
