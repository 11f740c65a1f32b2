#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A thread that calls its callback once per refresh of a screen, paced by
// the steady clock at the screen's refresh interval. A late callback skips
// the refreshes it missed instead of catching up.
class TSDisplayLink {
public:
    // interval: seconds between refreshes (1 / refresh rate).
    TSDisplayLink(double interval, std::function<void()> callback);
    ~TSDisplayLink();
    TSDisplayLink(const TSDisplayLink&) = delete;
    TSDisplayLink& operator=(const TSDisplayLink&) = delete;

    void start();
    // Waits until a callback that is running has returned.
    void stop();
    bool isRunning() const { return m_running.load(); }
    // The next callback runs at once rather than at the next refresh; the
    // refreshes after it are paced from then.
    void fireNow();
    double interval() const { return m_interval; }
    // The refresh interval of the first screen (1/60 s without one).
    static double firstScreenInterval();

    // What the callbacks took since the last take: each callback's duration
    // in seconds (the last 4096 at most), and the refreshes skipped because
    // a callback ran late.
    struct Statistics {
        std::vector<double> durations;
        quint64 callbacks = 0;
        quint64 skipped = 0;
        // The longest callback and when it returned.
        double longest = 0;
        std::chrono::steady_clock::time_point longestEnded{};
    };
    Statistics takeStatistics();
    // Callbacks run and refreshes skipped since the link was made (any
    // thread; never reset, so that several readers can each take their
    // differences).
    quint64 totalCallbacks() const { return m_totalCallbacks.load(); }
    quint64 totalSkipped() const { return m_totalSkipped.load(); }

private:
    void run();

    double m_interval;
    std::function<void()> m_callback;
    std::atomic<bool> m_running{false};
    bool m_fireNow = false; // under m_mutex
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::mutex m_statisticsMutex;
    Statistics m_statistics; // under m_statisticsMutex
    std::atomic<quint64> m_totalCallbacks{0};
    std::atomic<quint64> m_totalSkipped{0};
};
