#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSDispatchQueue;

// Runs code at media times: entries of a time (seconds) and a callback, in
// insertion order, tested against each reported time on the serial queue
// "com.Tessmoor.EndTimeCallbackQueue". An entry is due within 0.25 s of its
// time; one process-wide latch lets at most one callback run per 0.25 s.
// A callback runs once and is removed.
class TSTimeNotifyingProxy {
public:
    TSTimeNotifyingProxy();
    ~TSTimeNotifyingProxy();
    TSTimeNotifyingProxy(const TSTimeNotifyingProxy&) = delete;
    TSTimeNotifyingProxy& operator=(const TSTimeNotifyingProxy&) = delete;

    // Replaces an entry with exactly that time.
    void addCallback(std::function<void()> callback, double time);
    // Removes the first entry with exactly that time.
    void removeCallbackAtTime(double time);
    void removeAllCallbacks();
    // Tests the entries against time t (asynchronously on the proxy's queue).
    void processTime(double t);
    std::vector<double> callbackTimes() const;
    TSDispatchQueue& queue() { return *m_queue; }

    // The latch (for tests: it clears 0.25 s after a callback ran).
    static bool isLatched();
    static void clearLatch();

private:
    struct Entry {
        double time;
        std::function<void()> callback;
    };
    void processOnQueue(double t);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::unique_ptr<TSDispatchQueue> m_queue;
};
