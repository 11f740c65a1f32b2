/*
 * Keeps the counts and description of a piece of work behind a mutex and tells observers when one
 * of them really changes. Each setter compares and stores under the lock, releases it and only
 * then runs changed(), so an observer may call back into the progress without deadlock. The
 * current progress is a stack per thread, which lets nested work find the innermost one.
 */
#include "TSProgress.h"

namespace {
// Weak entries, so being current keeps no progress alive; currentProgress() drops dead ones from
// the top as it meets them.
thread_local std::vector<std::weak_ptr<TSProgress>> currentStack;
}

std::shared_ptr<TSProgress> TSProgress::progressWithTotalUnitCount(qint64 totalUnitCount)
{
    return std::make_shared<TSProgress>(totalUnitCount);
}

TSProgress::TSProgress(qint64 totalUnitCount) : m_total(totalUnitCount) {}

qint64 TSProgress::totalUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

void TSProgress::setTotalUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_total == count)
            return;
        m_total = count;
    }
    changed();
}

qint64 TSProgress::completedUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void TSProgress::setCompletedUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_completed == count)
            return;
        m_completed = count;
    }
    changed();
}

double TSProgress::fractionCompleted() const
{
    std::lock_guard lock(m_mutex);
    if (m_total <= 0 || m_completed < 0)
        return 0.0;
    // Not capped: 12 of 10 units gives 1.2.
    return double(m_completed) / double(m_total);
}

bool TSProgress::isIndeterminate() const
{
    std::lock_guard lock(m_mutex);
    return m_total < 0 || m_completed < 0 || (m_total == 0 && m_completed == 0);
}

bool TSProgress::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_total >= 0 && m_completed >= m_total;
}

QString TSProgress::localizedDescription() const
{
    std::lock_guard lock(m_mutex);
    return m_description;
}

void TSProgress::setLocalizedDescription(const QString& description)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_description == description)
            return;
        m_description = description;
    }
    changed();
}

void TSProgress::cancel()
{
    // The exchange lets just the first cancel notify, even when several threads cancel at once.
    if (!m_cancelled.exchange(true))
        changed();
}

std::shared_ptr<TSProgress> TSProgress::currentProgress()
{
    while (!currentStack.empty()) {
        if (auto progress = currentStack.back().lock())
            return progress;
        currentStack.pop_back();
    }
    return nullptr;
}

void TSProgress::becomeCurrent()
{
    currentStack.push_back(weak_from_this());
}

void TSProgress::resignCurrent()
{
    // Searched from the top, so a progress made current twice loses its latest entry first, and
    // one that is not on top can resign as well.
    for (auto it = currentStack.end(); it != currentStack.begin();) {
        --it;
        if (it->lock().get() == this) {
            currentStack.erase(it);
            return;
        }
    }
}

int TSProgress::addObserver(Observer observer, bool initial)
{
    if (!observer)
        return 0;
    auto shared = std::make_shared<Observer>(std::move(observer));
    int identifier;
    {
        std::lock_guard lock(m_mutex);
        identifier = m_nextObserver++;
        m_observers.emplace_back(identifier, shared);
    }
    // Called after registering and without the lock, so a change on another thread may call the
    // observer before or during this first call.
    if (initial)
        (*shared)();
    return identifier;
}

void TSProgress::removeObserver(int identifier)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [identifier](const auto& entry) { return entry.first == identifier; });
}

void TSProgress::changed()
{
    // The copies keep each observer alive while it runs and let it add or remove observers. One
    // removed meanwhile may still be called.
    std::vector<std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_observers)
            observers.push_back(entry.second);
    }
    for (const auto& observer : observers)
        (*observer)();
}
