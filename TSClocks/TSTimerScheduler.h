#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class TSDispatchQueue;

// One armed event of a scheduler. cancel() is safe from any thread; when it
// is called from another thread while the event's work runs, it waits for
// that work to end.
class TSScheduledEvent {
public:
    virtual ~TSScheduledEvent();
    virtual void cancel() = 0;
};

// The time base of the timers and clocks: the current time on two clocks and
// one-shot events at a deadline on either of them. The system scheduler reads
// the system clocks and arms TSDispatchQueue timers; tests install a
// TSManualTimerScheduler to drive time by hand.
class TSTimerScheduler {
public:
    enum class Clock {
        Monotonic, // seconds on a steady clock
        Wall, // seconds since 1970-01-01 00:00 UTC; follows changes of the system clock
    };

    virtual ~TSTimerScheduler();

    virtual double now(Clock clock) const = 0;
    double wallTime() const { return now(Clock::Wall); }

    // Runs work on queue once the clock has reached deadline (at once when it
    // has already). The event ends with the returned handle.
    virtual std::unique_ptr<TSScheduledEvent> scheduleAt(TSDispatchQueue& queue, Clock clock, double deadline,
                                                         std::function<void()> work) = 0;

    // The scheduler timers use unless given another: the system scheduler, or
    // the one installed with setShared (null puts the system one back).
    static TSTimerScheduler& shared();
    static TSTimerScheduler& system();
    static void setShared(TSTimerScheduler* scheduler);
};

// A scheduler on a virtual time that moves only through advance(). Due work
// runs on the thread that calls advance(), in deadline order, not on its
// queue. The wall clock is the virtual time plus an offset that can be moved
// to stand for a change of the system clock.
class TSManualTimerScheduler : public TSTimerScheduler {
public:
    explicit TSManualTimerScheduler(double wallStart = 0.0);
    ~TSManualTimerScheduler() override;

    double now(Clock clock) const override;
    std::unique_ptr<TSScheduledEvent> scheduleAt(TSDispatchQueue& queue, Clock clock, double deadline,
                                                 std::function<void()> work) override;

    // Moves the time on by seconds, running every event that falls due.
    void advance(double seconds);
    // Moves the wall clock alone (a change of the system clock).
    void setWallTime(double wallTime);
    int pendingEvents() const;

private:
    struct Event;
    mutable std::mutex m_mutex;
    double m_time = 0.0;
    double m_wallOffset = 0.0;
    quint64 m_nextId = 1;
    std::map<quint64, std::shared_ptr<Event>> m_events;
};

// A timer source: its handler runs on a queue at a first deadline and, when
// repeating, every interval after it on an absolute schedule (a late event
// does not delay the later ones; events missed altogether are skipped). The
// handler of a cancelled source never starts again; destroying the source
// cancels it.
class TSTimerSource {
public:
    explicit TSTimerSource(TSDispatchQueue& queue, TSTimerScheduler& scheduler = TSTimerScheduler::shared());
    ~TSTimerSource();
    TSTimerSource(const TSTimerSource&) = delete;
    TSTimerSource& operator=(const TSTimerSource&) = delete;

    TSTimerScheduler& scheduler() const;

    // Arms the source; a source is armed once. An interval of 0 or less with
    // repeats fires once.
    void start(TSTimerScheduler::Clock clock, double firstDeadline, double interval, bool repeats,
               std::function<void()> handler);
    void cancel();
    bool isCancelled() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The queue on which the timers of the module tick.
TSDispatchQueue& TSTimerQueue();
