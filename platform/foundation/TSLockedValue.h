#pragma once

#include <QString>

#include <mutex>

// Members that other threads read: a copy taken under the owner's lock, and a
// change made under it with the key-value notifications outside it.
template <typename T, typename Mutex>
T lockedValue(Mutex& mutex, const T& member)
{
    std::lock_guard lock(mutex);
    return member;
}

template <typename Object, typename Mutex, typename T>
void setLockedValue(Object& object, Mutex& mutex, const QString& key, T& member, const T& value)
{
    object.willChangeValueForKey(key);
    {
        std::lock_guard lock(mutex);
        member = value;
    }
    object.didChangeValueForKey(key);
}
