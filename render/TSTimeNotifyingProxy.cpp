#include "TSTimeNotifyingProxy.h"

#include "TSDispatchQueue.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<bool> g_latch{false};
constexpr double window = 0.25;
} // namespace

TSTimeNotifyingProxy::TSTimeNotifyingProxy()
    : m_queue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.Tessmoor.EndTimeCallbackQueue")))
{
}

TSTimeNotifyingProxy::~TSTimeNotifyingProxy()
{
    removeAllCallbacks();
    m_queue->shutdown();
}

bool TSTimeNotifyingProxy::isLatched() { return g_latch.load(); }
void TSTimeNotifyingProxy::clearLatch() { g_latch = false; }

void TSTimeNotifyingProxy::addCallback(std::function<void()> callback, double time)
{
    removeCallbackAtTime(time);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({time, std::move(callback)});
}

void TSTimeNotifyingProxy::removeCallbackAtTime(double time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->time == time) {
            m_entries.erase(it);
            return;
        }
    }
}

void TSTimeNotifyingProxy::removeAllCallbacks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

std::vector<double> TSTimeNotifyingProxy::callbackTimes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<double> times;
    for (const Entry& e : m_entries)
        times.push_back(e.time);
    return times;
}

void TSTimeNotifyingProxy::processTime(double t)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.empty())
            return;
    }
    m_queue->async([this, t] { processOnQueue(t); });
}

void TSTimeNotifyingProxy::processOnQueue(double t)
{
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (std::fabs(it->time - t) < window && !g_latch.load()) {
                g_latch = true;
                TSDispatchQueue::main().after(window, [] { g_latch = false; });
                callback = std::move(it->callback);
                m_entries.erase(it);
                break;
            }
        }
    }
    // Run outside the mutex: a callback may add the next cue's entries.
    if (callback)
        callback();
}
