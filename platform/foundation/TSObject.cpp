/*
 * Reads, writes and observes object properties by string key, using the getters and setters stored
 * in a class's key table. A write normally wraps the setter in a will and a did notification, and
 * both go through sendChange, which runs the registrations kept in the object's shared state. An
 * Observation holds one registration per object it reaches along its key path and turns their
 * events into a user callback or a forwarded event. That shared state can outlive its object, so
 * observations test its alive flag before they use a raw object pointer. Did notifications also
 * advance a global counter and fire the armed one-shot watches.
 */
#include "TSObject.h"
#include "TSClassHierarchy.h"
#include "TSObjectChanges.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QSequentialIterable>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcKeyValue, "foundation.kvc")

namespace TSKeyValueInternal {

enum class Phase { Will, Did };
using Handler = std::function<void(Phase, TSKeyValueChangeKind, const TSIndexSet&)>;

// Shared by the object's registration list and the observation's Link. Delivery walks a copy of
// the list, so the removed flag is what stops a handler whose observation ended during that
// delivery.
struct Registration {
    Handler handler;
    bool removed = false;
};

// Owned by the object through a shared_ptr and referred to by links through weak_ptr. sendChange
// also holds it while delivering, which is why a separate alive flag is needed besides expiry of
// the weak pointer.
struct ObjectState {
    bool alive = true; // false once the object is being destroyed
    // Handlers by key, in the order they were attached. detach erases a key with its last handler,
    // so the presence of a key means that it is observed.
    QHash<QString, std::vector<std::shared_ptr<Registration>>> registrations;
    // Keys whose setter runs inside setValueForKey's own will/did-change.
    QHash<QString, int> foldDepth;
};

bool isAlive(const std::weak_ptr<ObjectState>& state)
{
    const auto locked = state.lock();
    return locked && locked->alive;
}

using Ancestors = std::vector<std::pair<const TSObject*, QString>>;

// One observation of a key path on a root object. It keeps a registration on
// every object along the path (and on the key paths the keys depend on), and
// moves them when an object along the path is replaced. It either reports to
// a user callback or forwards to the observation whose dependency it tracks.
class Observation : public std::enable_shared_from_this<Observation> {
public:
    using Forward = std::function<void(Phase)>;

    // The path "a.b.c" becomes three keys, one per level. The ancestors are the object and key
    // pairs whose dependencies led to this observation, and attach uses them to break dependency
    // cycles.
    Observation(const QString& keyPath, Ancestors ancestors)
        : m_keyPath(keyPath), m_keys(keyPath.split(QLatin1Char('.'))), m_ancestors(std::move(ancestors)) {}

    void setCallback(TSKeyValueObservingOptions options, TSKeyValueCallback callback)
    {
        m_options = options;
        m_callback = std::move(callback);
    }
    void setForward(Forward forward) { m_forward = std::move(forward); }

    // The observation must already be owned by a shared_ptr, because attach calls weak_from_this,
    // and root must already have its state, or rootAlive would be false at the first event.
    // observe and attach both create the state beforehand.
    void start(const TSObject* root)
    {
        m_root = root;
        m_rootState = root->m_keyValueState;
        m_active = true;
        TSObjectRef ref{const_cast<TSObject*>(root), nullptr};
        attach(0, ref);
    }

    // Clearing m_active first makes event ignore late calls. Stopping twice is harmless, since the
    // second detach finds no links.
    void stop()
    {
        m_active = false;
        detach(0);
    }

    // Reports the present value as a Setting change without an old value. It needs the callback,
    // so it applies only to observations set up with setCallback.
    void sendInitial()
    {
        TSKeyValueChange change;
        change.object = const_cast<TSObject*>(m_root);
        change.keyPath = m_keyPath;
        if (m_options.testFlag(TSKeyValueObservingOption::New))
            change.newValue = currentValue();
        m_callback(change);
    }

private:
    struct Link {
        const TSObject* object = nullptr;
        std::weak_ptr<ObjectState> state;
        QString key;
        std::shared_ptr<Registration> registration;
        std::vector<std::shared_ptr<Observation>> dependencies;
    };
    struct Pending {
        QVariant oldValue;
    };

    bool rootAlive() const { return m_root && isAlive(m_rootState); }

    QVariant currentValue() const { return rootAlive() ? m_root->valueForKeyPath(m_keyPath) : QVariant(); }

    // The elements at indexes of the to-many value at the end of the path.
    QVariant leafElements(const TSIndexSet& indexes) const
    {
        // There are fewer links than keys when an object on the path is missing. With "a.b.c" and
        // nothing under b, only the links for a and b exist, so there is no leaf to read.
        if (m_links.size() != static_cast<std::size_t>(m_keys.size()))
            return QVariant();
        const Link& leaf = m_links.back();
        if (!isAlive(leaf.state))
            return QVariant();
        // The table's element function reads just the requested positions from the typed list,
        // which avoids turning the whole list into a QVariant first.
        if (const TSKeyTable::Key* entry = leaf.object->keyTable().find(leaf.key); entry && entry->elements)
            return entry->elements(*leaf.object, indexes);
        // Keys without an element function, such as those made with variantKey, are read whole and
        // then picked apart. Positions past the end are left out, so the result can be shorter
        // than the index set.
        const QVariant value = leaf.object->valueForKey(leaf.key);
        QVariantList elements;
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            const QVariantList list = value.toList();
            for (qsizetype index : indexes) {
                if (index < list.size())
                    elements.append(list.at(index));
            }
        } else if (value.canConvert<QSequentialIterable>()) {
            const QSequentialIterable iterable = value.value<QSequentialIterable>();
            const qsizetype size = iterable.size();
            for (qsizetype index : indexes) {
                if (index < size)
                    elements.append(iterable.at(index));
            }
        }
        return elements;
    }

    void attach(int level, TSObjectRef current)
    {
        // Handlers hold the observation weakly. A strong pointer would close a loop from the
        // observation through its link and registration back to itself, and it would never be
        // freed.
        std::weak_ptr<Observation> weakSelf = weak_from_this();
        // Adds links from level until the keys run out or a value on the path is not a TSObject.
        // Callers detach from the same level first, so the position of a link in m_links equals
        // its level.
        for (int i = level; i < m_keys.size() && current; ++i) {
            TSObject* object = current.object;
            if (!object->m_keyValueState)
                object->m_keyValueState = std::make_shared<ObjectState>();
            Link link;
            link.object = object;
            link.state = object->m_keyValueState;
            link.key = m_keys[i];
            link.registration = std::make_shared<Registration>();
            link.registration->handler = [weakSelf, i](Phase phase, TSKeyValueChangeKind kind,
                                                       const TSIndexSet& indexes) {
                if (auto self = weakSelf.lock())
                    self->event(i, phase, kind, indexes);
            };
            object->m_keyValueState->registrations[link.key].push_back(link.registration);

            // A computed key changes when the paths it depends on change, so each usable path gets
            // its own nested observation rooted at this object.
            const QStringList affecting = object->keyPathsForValuesAffectingValueForKey(link.key);
            if (!affecting.isEmpty()) {
                Ancestors ancestors = m_ancestors;
                ancestors.emplace_back(object, link.key);
                for (const QString& path : affecting) {
                    const QString first = path.section(QLatin1Char('.'), 0, 0);
                    // If a depends on b and b on a, observing a starts a nested observation of b
                    // with (object, a) as ancestor. That one finds a in its ancestors and skips
                    // it, which ends the recursion.
                    const bool cycle = std::any_of(ancestors.begin(), ancestors.end(), [&](const auto& entry) {
                        return entry.first == object && entry.second == first;
                    });
                    if (cycle || path.isEmpty())
                        continue;
                    auto dependency = std::make_shared<Observation>(path, ancestors);
                    // Whatever happened to the dependency, the dependent key is reported as set as
                    // a whole, because indexes in the dependency say nothing about positions in
                    // this key's value.
                    dependency->setForward([weakSelf, i](Phase phase) {
                        if (auto self = weakSelf.lock())
                            self->event(i, phase, TSKeyValueChangeKind::Setting, TSIndexSet());
                    });
                    dependency->start(object);
                    link.dependencies.push_back(std::move(dependency));
                }
            }
            m_links.push_back(std::move(link));

            // The value of the last key is not followed, so its getter is not called here. For
            // earlier keys, current also holds the shared_ptr found in the variant while the next
            // link is attached.
            if (i + 1 < m_keys.size())
                current = TSObject::objectFromVariant(object->valueForKey(m_keys[i]));
        }
    }

    // Drops links from the deepest level up to and including fromLevel. With three links,
    // detach(1) removes levels 2 and 1 and keeps level 0.
    void detach(int fromLevel)
    {
        while (m_links.size() > static_cast<std::size_t>(std::max(fromLevel, 0))) {
            Link link = std::move(m_links.back());
            m_links.pop_back();
            // Set before the list is edited, so that a delivery already walking its own copy skips
            // this handler.
            link.registration->removed = true;
            // When the lock fails the object's state is gone and its registrations with it, so
            // only the dependencies remain to be stopped.
            if (auto state = link.state.lock()) {
                auto it = state->registrations.find(link.key);
                if (it != state->registrations.end()) {
                    auto& list = it.value();
                    list.erase(std::remove(list.begin(), list.end(), link.registration), list.end());
                    if (list.empty())
                        state->registrations.erase(it);
                }
            }
            for (const auto& dependency : link.dependencies)
                dependency->stop();
        }
    }

    void event(int level, Phase phase, TSKeyValueChangeKind kind, const TSIndexSet& indexes)
    {
        auto keepAlive = shared_from_this();
        if (!m_active)
            return;
        // An object further down the path can outlive the root and still send changes. The
        // observation then ends itself instead of reading through the dead root.
        if (!rootAlive()) {
            stop();
            return;
        }
        const bool leaf = level == m_keys.size() - 1;
        // Replacing an object in the middle of the path changes the whole value at its end, so
        // indexes and the original kind mean nothing to the observer.
        if (!leaf)
            kind = TSKeyValueChangeKind::Setting;
        // Only the did phase can follow the replacement, since the new object is not in place
        // before it. For "a.b.c", a change of a keeps link 0 and rebuilds levels 1 and 2.
        if (phase == Phase::Did && !leaf && static_cast<std::size_t>(level) < m_links.size()) {
            // An object along the path may have been replaced: follow it.
            detach(level + 1);
            const Link& link = m_links[level];
            // The getter runs before attach appends to m_links, which may move the Link that the
            // reference names. The reference must not be used after this call.
            if (isAlive(link.state))
                attach(level + 1, TSObject::objectFromVariant(link.object->valueForKey(link.key)));
        }
        if (m_forward)
            m_forward(phase);
        else if (m_callback)
            report(phase, kind, leaf ? indexes : TSIndexSet());
    }

    // Will saves the old value on a stack and did takes it off again. For nested changes of the
    // same key the order will, will, did, did gives the inner did the inner old value.
    void report(Phase phase, TSKeyValueChangeKind kind, const TSIndexSet& indexes)
    {
        const bool wantsOld = m_options.testFlag(TSKeyValueObservingOption::Old);
        const bool wantsNew = m_options.testFlag(TSKeyValueObservingOption::New);
        const bool prior = m_options.testFlag(TSKeyValueObservingOption::Prior);
        TSKeyValueChange change;
        change.kind = kind;
        change.indexes = indexes;
        change.object = const_cast<TSObject*>(m_root);
        change.keyPath = m_keyPath;
        if (phase == Phase::Will) {
            Pending pending;
            if (wantsOld) {
                // A Setting keeps the whole value, while removal and replacement keep just the
                // affected elements. An insertion has no old elements to save.
                if (kind == TSKeyValueChangeKind::Setting)
                    pending.oldValue = currentValue();
                else if (kind != TSKeyValueChangeKind::Insertion)
                    pending.oldValue = leafElements(indexes);
            }
            // Pushed even when no old value is wanted, so that will and did stay paired, and
            // before the prior callback, which may itself cause a nested change.
            m_pending.push_back(pending);
            if (prior) {
                change.isPrior = true;
                change.oldValue = pending.oldValue;
                m_callback(change);
            }
            return;
        }
        // The stack is empty if the observation began between a will and its did. The change is
        // then reported with an invalid old value.
        if (!m_pending.empty()) {
            change.oldValue = m_pending.back().oldValue;
            // Popped before the callback runs, so changes made inside the callback start from a
            // stack without this entry.
            m_pending.pop_back();
        }
        if (wantsNew) {
            if (kind == TSKeyValueChangeKind::Setting)
                change.newValue = currentValue();
            else if (kind != TSKeyValueChangeKind::Removal)
                change.newValue = leafElements(indexes);
        }
        m_callback(change);
    }

    const QString m_keyPath;
    const QStringList m_keys;
    const Ancestors m_ancestors;
    // Not owned. Use it only after rootAlive has confirmed that the state still marks the object
    // as living.
    const TSObject* m_root = nullptr;
    std::weak_ptr<ObjectState> m_rootState;
    bool m_active = false;
    // One entry per level reached so far, indexed by level. It is shorter than m_keys while an
    // object on the path is missing.
    std::vector<Link> m_links;
    std::vector<Pending> m_pending;
    TSKeyValueObservingOptions m_options;
    TSKeyValueCallback m_callback;
    Forward m_forward;
};

bool isScalarMetaType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        // Enumerations have type ids of their own, so they are recognised by flag and not by id.
        return type.flags().testFlag(QMetaType::IsEnumeration);
    }
}

// Reached from typed setters when QMetaType::convert fails. The class's setter is not called in
// that case, so the property keeps its value.
void warnUnconvertible(const TSObject& object, const QString& key, const QVariant& value, QMetaType target)
{
    qCWarning(lcKeyValue).noquote() << QStringLiteral("%1: a value of type %2 cannot be set for the key \"%3\" (it takes %4)")
                                           .arg(object.className(), QLatin1String(value.metaType().name()), key,
                                                QLatin1String(target.name()));
}

} // namespace TSKeyValueInternal

using namespace TSKeyValueInternal;

// TSObservation

TSObservation::TSObservation(std::shared_ptr<Observation> observation) : m_observation(std::move(observation)) {}

TSObservation::~TSObservation()
{
    invalidate();
}

TSObservation::TSObservation(TSObservation&& other) noexcept : m_observation(std::move(other.m_observation)) {}

TSObservation& TSObservation::operator=(TSObservation&& other) noexcept
{
    // Without this test a self-move would invalidate the token's own observation.
    if (this != &other) {
        invalidate();
        m_observation = std::move(other.m_observation);
    }
    return *this;
}

void TSObservation::invalidate()
{
    // The member is emptied before stop runs, so a repeated call finds nothing to do, and the
    // local pointer keeps the observation alive until stop returns.
    if (auto observation = std::exchange(m_observation, nullptr))
        observation->stop();
}

// TSKeyTable

namespace {
std::mutex superclassMutex;
// Created on first use, so key tables built during static initialisation find it ready. Hold
// superclassMutex while using the returned reference.
QHash<QString, QString>& superclassNames()
{
    static QHash<QString, QString> names;
    return names;
}
} // namespace

// The base keys are copied, so a key added to the base table later does not appear here. The class
// name is also recorded for TSSuperclassNameOfClass.
TSKeyTable TSKeyTable::derived(const TSKeyTable& base, const char* className)
{
    TSKeyTable table = base;
    table.m_className = QString::fromLatin1(className);
    std::lock_guard lock(superclassMutex);
    superclassNames().insert(table.m_className, base.className());
    return table;
}

// Returns an empty string for a name that derived has not recorded. That includes "TSObject",
// whose table is constructed directly, and any class whose table has not been built yet.
QString TSSuperclassNameOfClass(const QString& className)
{
    std::lock_guard lock(superclassMutex);
    return superclassNames().value(className);
}

const TSKeyTable::Key* TSKeyTable::find(const QString& name) const
{
    auto it = m_keys.constFind(name);
    // dependsOn and manualNotification can create an entry before key() supplies its getter. Such
    // an entry does not count as a key.
    if (it == m_keys.constEnd() || !it->getter)
        return nullptr;
    return &it.value();
}

QStringList TSKeyTable::keys() const
{
    QStringList names;
    for (auto it = m_keys.constBegin(); it != m_keys.constEnd(); ++it) {
        if (it->getter)
            names.append(it.key());
    }
    // QHash has no defined order, so sorting gives callers a stable list.
    names.sort();
    return names;
}

// TSObject

namespace {

struct ConverterRegistry {
    std::mutex mutex;
    QHash<int, TSObject::ObjectConverter> converters;
};

ConverterRegistry& converterRegistry()
{
    static ConverterRegistry registry;
    return registry;
}

// Handles the rest of a path after its first value was read. For "b.c" on a map, first is "b" and
// rest is "c", and the element under "b" is resolved against "c". A missing map element is an
// invalid QVariant, which ends the path quietly as nothing.
QVariant valueForKeyPathOf(const QVariant& value, const QString& keyPath)
{
    if (const TSObjectRef ref = TSObject::objectFromVariant(value))
        return ref.object->valueForKeyPath(keyPath);
    if (TSObject::isNilValue(value))
        return QVariant();
    const QString first = keyPath.section(QLatin1Char('.'), 0, 0);
    const bool last = first.size() == keyPath.size();
    const QString rest = last ? QString() : keyPath.mid(first.size() + 1);
    if (value.metaType() == QMetaType::fromType<QVariantMap>() || value.metaType() == QMetaType::fromType<QVariantHash>()) {
        const QVariant element = value.metaType() == QMetaType::fromType<QVariantMap>() ? value.toMap().value(first)
                                                                                        : value.toHash().value(first);
        return last ? element : valueForKeyPathOf(element, rest);
    }
    qCWarning(lcKeyValue).noquote() << QStringLiteral("a value of type %1 has no key \"%2\"")
                                           .arg(QLatin1String(value.metaType().name()), first);
    return QVariant();
}

} // namespace

TSObject::TSObject() = default;

TSObject::TSObject(const TSObject&)
{
    // A copy starts without observers.
}

// Assignment leaves this object's observers in place and sends no notification.
TSObject& TSObject::operator=(const TSObject&)
{
    return *this;
}

TSObject::~TSObject()
{
    // Links and a running delivery may still refer to the state, and this flag tells them not to
    // touch the object any more.
    if (m_keyValueState)
        m_keyValueState->alive = false;
}

const TSKeyTable& TSObject::staticKeyTable()
{
    static const TSKeyTable table(QStringLiteral("TSObject"));
    return table;
}

QVariant TSObject::valueForKey(const QString& key) const
{
    if (const TSKeyTable::Key* entry = keyTable().find(key))
        return entry->getter(*this);
    return valueForUndefinedKey(key);
}

void TSObject::setValueForKey(const QString& key, const QVariant& value)
{
    const TSKeyTable::Key* entry = keyTable().find(key);
    if (!entry) {
        setValueForUndefinedKey(key, value);
        return;
    }
    if (!entry->setter) {
        qCWarning(lcKeyValue).noquote()
            << QStringLiteral("%1: the key \"%2\" is read-only").arg(className(), key);
        return;
    }
    if (!automaticallyNotifiesObserversForKey(key)) {
        entry->setter(*this, value);
        return;
    }
    // Taken before any notification. Without a state there were no observers at this point, so
    // there is nothing to fold.
    std::shared_ptr<ObjectState> state = m_keyValueState;
    willChangeValueForKey(key);
    // Raised only after the outer will has gone out. If the setter calls changeValueForKey for the
    // same key, sendChange sees the entry and drops the inner will and did for observers.
    if (state)
        ++state->foldDepth[key];
    entry->setter(*this, value);
    // The entry must go before the outer did, because sendChange tests for its presence and not
    // its count. If the setter calls setValueForKey for the same key again, the depth goes 1, 2,
    // 1, 0 and folding lasts until the outermost call.
    if (state && --state->foldDepth[key] == 0)
        state->foldDepth.remove(key);
    didChangeValueForKey(key);
}

QVariant TSObject::valueForKeyPath(const QString& keyPath) const
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return valueForKey(keyPath);
    // For "a.b.c" this reads a here and passes "b.c" on.
    return valueForKeyPathOf(valueForKey(keyPath.left(dot)), keyPath.mid(dot + 1));
}

// Walks objects only. A map on the way is handed out by value, so writing into it would not reach
// the owner, and the call logs a warning. An empty holder ends the call without a message.
void TSObject::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        setValueForKey(keyPath, value);
        return;
    }
    const QString first = keyPath.left(dot);
    const QVariant holder = valueForKey(first);
    if (const TSObjectRef ref = objectFromVariant(holder)) {
        ref.object->setValueForKeyPath(keyPath.mid(dot + 1), value);
        return;
    }
    if (!isNilValue(holder)) {
        qCWarning(lcKeyValue).noquote() << QStringLiteral("%1: cannot set \"%2\": the value under \"%3\" is not an object")
                                               .arg(className(), keyPath, first);
    }
}

QVariant TSObject::valueForUndefinedKey(const QString& key) const
{
    qCWarning(lcKeyValue).noquote()
        << QStringLiteral("%1: valueForUndefinedKey: no key \"%2\"").arg(className(), key);
    return QVariant();
}

void TSObject::setValueForUndefinedKey(const QString& key, const QVariant&)
{
    qCWarning(lcKeyValue).noquote()
        << QStringLiteral("%1: setValueForUndefinedKey: no key \"%2\"").arg(className(), key);
}

void TSObject::setNilValueForKey(const QString& key)
{
    qCWarning(lcKeyValue).noquote()
        << QStringLiteral("%1: setNilValueForKey: the key \"%2\" cannot be set to nothing").arg(className(), key);
}

bool TSObject::automaticallyNotifiesObserversForKey(const QString& key) const
{
    const TSKeyTable::Key* entry = keyTable().find(key);
    // A key missing from the table counts as automatic, and only manualNotification turns this off
    // in the default implementation.
    return !entry || entry->automaticNotification;
}

QStringList TSObject::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    const TSKeyTable::Key* entry = keyTable().find(key);
    return entry ? entry->affectingKeyPaths : QStringList();
}

TSObservation TSObject::observe(const QString& keyPath, TSKeyValueObservingOptions options,
                                TSKeyValueCallback callback) const
{
    if (keyPath.isEmpty() || !callback)
        return TSObservation();
    if (!m_keyValueState)
        m_keyValueState = std::make_shared<ObjectState>();
    auto observation = std::make_shared<Observation>(keyPath, Ancestors());
    observation->setCallback(options, std::move(callback));
    // Started before the initial callback, so a change made inside that callback is already
    // observed.
    observation->start(this);
    if (options.testFlag(TSKeyValueObservingOption::Initial))
        observation->sendInitial();
    return TSObservation(std::move(observation));
}

// Also true for a key that is watched as a step of a longer path or as a dependency of another
// key.
bool TSObject::hasObservers(const QString& key) const
{
    return m_keyValueState && m_keyValueState->registrations.contains(key);
}

void TSObject::willChangeValueForKey(const QString& key)
{
    sendChange(true, key, TSKeyValueChangeKind::Setting, TSIndexSet());
}

void TSObject::didChangeValueForKey(const QString& key)
{
    sendChange(false, key, TSKeyValueChangeKind::Setting, TSIndexSet());
}

// Call this before the list is altered, since the old elements are read now. Removing index 2 of
// five elements reports the element at 2 as old, and the matching did call reads no new elements.
void TSObject::willChangeValuesAtIndexes(TSKeyValueChangeKind kind, const TSIndexSet& indexes, const QString& key)
{
    sendChange(true, key, kind, indexes);
}

void TSObject::didChangeValuesAtIndexes(TSKeyValueChangeKind kind, const TSIndexSet& indexes, const QString& key)
{
    sendChange(false, key, kind, indexes);
}

struct TSObjectChangeWatch::State {
    std::function<void()> changed;
    bool armed = false; // under watchMutex
};

namespace {
// Sequentially consistent with armedWatches: a change either is in the
// count read after arm() or sees the watch armed.
std::atomic<quint64> changeCounter{0};
// Mirrors the size of armedList so that sendChange can skip the mutex when no watch is armed. It
// is written only under watchMutex.
std::atomic<int> armedWatches{0};
std::mutex watchMutex;
std::vector<std::shared_ptr<TSObjectChangeWatch::State>> armedList; // under watchMutex

// Arming lasts for one call: the list is taken and its watches disarmed under the lock. The
// callbacks run after the lock is released, because one that calls arm() again would otherwise
// block on the same mutex.
void callArmedWatches()
{
    std::vector<std::shared_ptr<TSObjectChangeWatch::State>> due;
    {
        std::lock_guard lock(watchMutex);
        due.swap(armedList);
        for (const auto& state : due)
            state->armed = false;
        armedWatches.store(0);
    }
    for (const auto& state : due)
        state->changed();
}
} // namespace

TSObjectChangeWatch::TSObjectChangeWatch(std::function<void()> changed) : m_state(std::make_shared<State>())
{
    m_state->changed = std::move(changed);
}

TSObjectChangeWatch::~TSObjectChangeWatch()
{
    std::lock_guard lock(watchMutex);
    if (!m_state->armed)
        return;
    m_state->armed = false;
    armedList.erase(std::remove(armedList.begin(), armedList.end(), m_state), armedList.end());
    armedWatches.store(int(armedList.size()));
}

void TSObjectChangeWatch::arm()
{
    std::lock_guard lock(watchMutex);
    // Arming twice before a change keeps a single list entry, so the callback runs once.
    if (m_state->armed)
        return;
    m_state->armed = true;
    armedList.push_back(m_state);
    armedWatches.store(int(armedList.size()));
}

quint64 TSObjectChangeCount()
{
    return changeCounter.load();
}

void TSObject::sendChange(bool prior, const QString& key, TSKeyValueChangeKind kind, const TSIndexSet& indexes)
{
    if (!prior) {
        // Counted before the checks below, so folded changes and changes of unobserved keys also
        // advance the counter and fire watches.
        changeCounter.fetch_add(1);
        if (armedWatches.load() != 0)
            callArmedWatches();
    }
    // The state stays alive through delivery even if an observer destroys this object.
    std::shared_ptr<ObjectState> state = m_keyValueState;
    if (!state || state->foldDepth.contains(key))
        return;
    auto it = state->registrations.constFind(key);
    if (it == state->registrations.constEnd())
        return;
    // Handlers can attach and detach registrations on this same key, which would invalidate
    // iteration over the live list. A registration added during delivery is not in the copy and
    // first hears the next notification.
    const std::vector<std::shared_ptr<Registration>> registrations = it.value();
    const Phase phase = prior ? Phase::Will : Phase::Did;
    for (const auto& registration : registrations) {
        // A handler may have destroyed the object, in which case the remaining handlers are not
        // run.
        if (!state->alive)
            break;
        if (!registration->removed)
            registration->handler(phase, kind, indexes);
    }
}

namespace {

TSObject::ObjectConverter converterFor(const QVariant& value)
{
    if (!value.isValid())
        return nullptr;
    // Must come before the lock, because the first call registers converters and takes the same
    // non-recursive mutex.
    TSObject::registerObjectType<TSObject>();
    ConverterRegistry& registry = converterRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.converters.value(value.metaType().id(), nullptr);
}

} // namespace

// The holder is filled only for a shared_ptr. For a raw pointer the caller has to make sure the
// object lives long enough.
TSObjectRef TSObject::objectFromVariant(const QVariant& value)
{
    if (const ObjectConverter converter = converterFor(value))
        return converter(value.constData());
    // Pointers to QObject-based classes need no registration.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QObject* object = *static_cast<QObject* const*>(value.constData());
        // The cast goes from QObject across to TSObject and gives null when the object is not one
        // or the pointer itself is null.
        return TSObjectRef{dynamic_cast<TSObject*>(object), nullptr};
    }
    return TSObjectRef();
}

// A non-null QObject that is not a TSObject is something, not nothing, so key paths warn about it
// instead of ending quietly.
bool TSObject::isNilValue(const QVariant& value)
{
    if (!value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>())
        return true;
    if (const ObjectConverter converter = converterFor(value))
        return !converter(value.constData()).object;
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject) &&
           !*static_cast<QObject* const*>(value.constData());
}

void TSObject::registerObjectConverter(QMetaType type, ObjectConverter converter)
{
    ConverterRegistry& registry = converterRegistry();
    std::lock_guard lock(registry.mutex);
    registry.converters.insert(type.id(), converter);
}
