/*
 * Keeps a list of observers and calls the matching ones for each notification posted. The center
 * owns the Registry and tokens hold it weakly, so a token that outlives its center has nothing to
 * remove. post() copies the matching entries under the registry's mutex and calls them after
 * releasing it, so a callback may itself register, remove or post. Each entry's removed flag
 * carries a removal to deliveries already under way.
 */
#include "TSNotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace TSNotificationInternal {

// Shared between the list and running deliveries, so a callback stays alive while post() holds its
// entry. Apart from removed, nothing in it changes once it is in the list.
struct Entry {
    quint64 id = 0;
    const void* observer = nullptr;
    QString name;
    const void* object = nullptr;
    TSNotificationCallback callback;
    // Atomic because post() reads it without the mutex.
    std::atomic<bool> removed{false};
};

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    // Starts at 1 because 0 marks a token without a registration.
    quint64 nextId = 1;

    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        std::lock_guard lock(mutex);
        // Keeps the remaining observers in registration order, and keeps the removed pointers
        // intact at the tail, where std::remove_if could leave them moved from. The loop below
        // needs them to set the flags before the erase.
        auto keep = std::stable_partition(entries.begin(), entries.end(),
                                          [&](const std::shared_ptr<Entry>& entry) { return !predicate(*entry); });
        for (auto it = keep; it != entries.end(); ++it)
            (*it)->removed = true;
        entries.erase(keep, entries.end());
    }

    quint64 add(const void* observer, const QString& name, const void* object, TSNotificationCallback callback)
    {
        auto entry = std::make_shared<Entry>();
        entry->observer = observer;
        entry->name = name;
        entry->object = object;
        entry->callback = std::move(callback);
        // The id and the place in the list are given under one lock, so ids rise in list order.
        std::lock_guard lock(mutex);
        entry->id = nextId++;
        entries.push_back(entry);
        return entry->id;
    }
};

} // namespace TSNotificationInternal

using namespace TSNotificationInternal;

TSNotificationToken::~TSNotificationToken()
{
    invalidate();
}

// The source is left with id 0, so its destructor removes nothing.
TSNotificationToken::TSNotificationToken(TSNotificationToken&& other) noexcept
    : m_registry(std::move(other.m_registry)), m_id(std::exchange(other.m_id, 0))
{
}

TSNotificationToken& TSNotificationToken::operator=(TSNotificationToken&& other) noexcept
{
    if (this != &other) {
        // Ends the registration held so far before taking over the other one, which would
        // otherwise leave the old observer in the list with no token to remove it.
        invalidate();
        m_registry = std::move(other.m_registry);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void TSNotificationToken::invalidate()
{
    // The id is cleared first, so a second call does nothing.
    const quint64 id = std::exchange(m_id, 0);
    if (auto registry = m_registry.lock(); registry && id)
        registry->removeIf([id](const Entry& entry) { return entry.id == id; });
    m_registry.reset();
}

TSNotificationCenter::TSNotificationCenter() : m_registry(std::make_shared<Registry>()) {}

TSNotificationCenter::~TSNotificationCenter() = default;

TSNotificationCenter& TSNotificationCenter::defaultCenter()
{
    // Never destroyed: singletons torn down at exit still remove their observers.
    static TSNotificationCenter* center = new TSNotificationCenter;
    return *center;
}

void TSNotificationCenter::addObserver(const void* observer, const QString& name, const void* object,
                                       TSNotificationCallback callback)
{
    // An empty callback is not registered, since calling an empty std::function throws.
    if (callback)
        m_registry->add(observer, name, object, std::move(callback));
}

TSNotificationToken TSNotificationCenter::addObserverForName(const QString& name, const void* object,
                                                             TSNotificationCallback callback)
{
    if (!callback)
        return TSNotificationToken();
    // Stored with a null observer, which removeObserver() refuses, so this registration ends only
    // through its token.
    const quint64 id = m_registry->add(nullptr, name, object, std::move(callback));
    return TSNotificationToken(m_registry, id);
}

void TSNotificationCenter::removeObserver(const void* observer, const QString& name, const void* object)
{
    if (!observer)
        return;
    m_registry->removeIf([&](const Entry& entry) {
        return entry.observer == observer && (name.isEmpty() || entry.name == name) &&
               (!object || entry.object == object);
    });
}

void TSNotificationCenter::post(const TSNotification& notification)
{
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(m_registry->mutex);
        for (const auto& entry : m_registry->entries) {
            if ((entry->name.isEmpty() || entry->name == notification.name) &&
                (!entry->object || entry->object == notification.object))
                matching.push_back(entry);
        }
    }
    // The flag is read just before each call: if A and B both match and A's callback removes B, B
    // is skipped although it is in the copy.
    for (const auto& entry : matching) {
        if (!entry->removed)
            entry->callback(notification);
    }
}

void TSNotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    post(TSNotification{name, object, userInfo});
}
