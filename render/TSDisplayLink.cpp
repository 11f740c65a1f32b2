/*
 * Calls back from a thread of its own at a steady pace. start launches run, which sleeps on m_wake
 * until the next due time, calls back, works out the following due time and records the timing.
 * stop and fireNow change flags under m_mutex and wake it, while the statistics have their own
 * mutex.
 */
#include "TSDisplayLink.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>

TSDisplayLink::TSDisplayLink(double interval, std::function<void()> callback)
    : m_interval(interval > 0 ? interval : 1.0 / 60), m_callback(std::move(callback))
{
}

TSDisplayLink::~TSDisplayLink() { stop(); }

double TSDisplayLink::firstScreenInterval()
{
    double rate = 60;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const auto screens = QGuiApplication::screens();
        if (!screens.isEmpty())
            rate = screens.first()->refreshRate();
    }
    // Written as a negated range so that NaN fails it too; a reported rate of 0 gives 1/60 s.
    if (!(rate >= 23 && rate <= 240))
        rate = 60;
    return 1.0 / rate;
}

void TSDisplayLink::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running.load())
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_fireNow = false;
    m_thread = std::thread([this] { run(); });
}

void TSDisplayLink::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        // The thread is moved out here and joined after the lock is released, since run takes
        // m_mutex in its loop and could not finish otherwise.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    // When a callback calls stop, the thread cannot join itself, so it is detached instead.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

TSDisplayLink::Statistics TSDisplayLink::takeStatistics()
{
    std::lock_guard<std::mutex> lock(m_statisticsMutex);
    Statistics taken = std::move(m_statistics);
    m_statistics = Statistics();
    return taken;
}

void TSDisplayLink::fireNow()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fireNow = true;
    }
    m_wake.notify_all();
}

void TSDisplayLink::run()
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(m_interval));
    auto next = clock::now() + period;
    while (m_running.load()) {
        bool early = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_until(lock, next, [this] { return !m_running.load() || m_fireNow; });
            early = m_fireNow && clock::now() < next;
            m_fireNow = false;
        }
        if (!m_running.load())
            break;
        if (early)
            next = clock::now();
        const auto began = clock::now();
        m_callback();
        next += period;
        const auto now = clock::now();
        quint64 skipped = 0;
        // With a 10 ms period, a refresh due at 20 and a return at 45, the refreshes at 20, 30 and
        // 40 are skipped (25 / 10 + 1 = 3) and the next is due at 45 + 10 - 5 = 50, on the old
        // beat.
        if (next < now) { // missed refreshes are dropped
            skipped = quint64((now - next) / period) + 1;
            next = now + period - (now - next) % period;
        }
        m_totalSkipped += skipped;
        ++m_totalCallbacks;
        std::lock_guard<std::mutex> lock(m_statisticsMutex);
        const double took = std::chrono::duration<double>(now - began).count();
        // After 4096 durations further ones are not stored, but the counts and the longest go on.
        if (m_statistics.durations.size() < 4096)
            m_statistics.durations.push_back(took);
        if (took > m_statistics.longest) {
            m_statistics.longest = took;
            m_statistics.longestEnded = now;
        }
        ++m_statistics.callbacks;
        m_statistics.skipped += skipped;
    }
}
