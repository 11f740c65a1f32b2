#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// A notification: a name, the object that sent it (compared by address only,
// never dereferenced) and its user info.
struct TSNotification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

using TSNotificationCallback = std::function<void(const TSNotification&)>;

namespace TSNotificationInternal {
struct Registry;
}

// Ends its registration when destroyed. Move-only.
class [[nodiscard]] TSNotificationToken {
public:
    TSNotificationToken() = default;
    ~TSNotificationToken();
    TSNotificationToken(TSNotificationToken&& other) noexcept;
    TSNotificationToken& operator=(TSNotificationToken&& other) noexcept;
    TSNotificationToken(const TSNotificationToken&) = delete;
    TSNotificationToken& operator=(const TSNotificationToken&) = delete;

    void invalidate();
    bool isValid() const { return m_id != 0; }

private:
    friend class TSNotificationCenter;
    TSNotificationToken(std::weak_ptr<TSNotificationInternal::Registry> registry, quint64 id)
        : m_registry(std::move(registry)), m_id(id) {}
    std::weak_ptr<TSNotificationInternal::Registry> m_registry;
    quint64 m_id = 0;
};

// Delivers notifications by name, synchronously on the posting thread, to
// observers in the order they registered. Registration and removal are
// thread-safe; an observer removed during a delivery (its own or another's)
// is not called from then on, and one added during a delivery is called from
// the next post.
//
// An empty name matches every name; a null object matches every sender.
class TSNotificationCenter {
public:
    TSNotificationCenter();
    ~TSNotificationCenter();
    TSNotificationCenter(const TSNotificationCenter&) = delete;
    TSNotificationCenter& operator=(const TSNotificationCenter&) = delete;

    static TSNotificationCenter& defaultCenter();

    // Registered for observer (any address that identifies the owner),
    // removed with removeObserver(observer, ...).
    void addObserver(const void* observer, const QString& name, const void* object, TSNotificationCallback callback);
    // Registered until the token is destroyed or invalidated.
    TSNotificationToken addObserverForName(const QString& name, const void* object, TSNotificationCallback callback);

    // Removes observer's registrations; a non-empty name or non-null object
    // removes only the registrations made for that name or that object.
    void removeObserver(const void* observer, const QString& name = QString(), const void* object = nullptr);

    void post(const TSNotification& notification);
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = QVariantMap());

private:
    std::shared_ptr<TSNotificationInternal::Registry> m_registry;
};
