#pragma once

// Key-value coding and observing.
//
// TSObject is a mixin: model objects held by std::shared_ptr derive from it,
// and so can QObject-based controllers and views (derive from QObject first,
// then TSObject). It decides nothing about ownership.
//
// A class declares its keys once:
//
//     class TSTeam : public TSObject {
//         TS_OBJECT(TSTeam, TSObject)
//     public:
//         QString name() const { return m_name; }
//         void setName(const QString& name) { changeValueForKey("name", m_name, name); }
//         QString title() const;                       // computed from name and city
//     private:
//         static void registerKeys(TSKeyRegistrar<TSTeam>& keys)
//         {
//             keys.key("name", &TSTeam::name, &TSTeam::setName)
//                 .key("title", &TSTeam::title)
//                 .dependsOn("title", {"name", "city"});
//         }
//         QString m_name;
//     };
//
// Keys of the base class are inherited. Values held under a key that are
// TSObjects (std::shared_ptr<T> or T* with T deriving from TSObject) are
// followed by key paths ("a.b.c"); so are QVariantMap values. The types are
// known from typed keys and TS_OBJECT; a value of another class put into a
// QVariant by hand needs TSObject::registerObjectType<T>() once (pointers to
// QObject-based classes need nothing).
//
// To-many keys ("displayElements", "cues") return a list (QList, std::vector
// or QVariantList); their setters announce indexed changes with
// willChangeValuesAtIndexes/didChangeValuesAtIndexes, and observers receive
// the affected elements as QVariantLists.
//
// Setters notify observers themselves: either with changeValueForKey(), or by
// calling willChangeValueForKey()/didChangeValueForKey() around the change.
// setValueForKey() also wraps the setter in will/did-change for keys that
// notify automatically (the default); notifications the setter sends for the
// same key inside that wrap are folded into it, so observers hear one change.
// A key registered with manualNotification() is not wrapped: its setter alone
// decides when to notify (for example only when the value really changed).
//
// Observation: observe(keyPath, options, callback) returns a TSObservation
// token; the observation ends when the token is destroyed or invalidated. It
// is safe when the observed object dies first and when callbacks end their
// own or other observations. Delivery is synchronous on the calling thread.

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>

#include "TSIndexSet.h"

class TSObject;

enum class TSKeyValueChangeKind {
    Setting = 1,
    Insertion = 2,
    Removal = 3,
    Replacement = 4,
};

enum class TSKeyValueObservingOption : unsigned {
    None = 0,
    New = 0x01,     // the change carries the new value
    Old = 0x02,     // the change carries the old value
    Initial = 0x04, // the callback runs once at once, from observe()
    Prior = 0x08,   // the callback also runs before each change (isPrior)
};
Q_DECLARE_FLAGS(TSKeyValueObservingOptions, TSKeyValueObservingOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSKeyValueObservingOptions)

// One change as an observer sees it. For indexed changes (insertion, removal,
// replacement of a to-many key) indexes names the affected positions and the
// old and new values are QVariantLists of the affected elements.
struct TSKeyValueChange {
    TSKeyValueChangeKind kind = TSKeyValueChangeKind::Setting;
    QVariant oldValue;
    QVariant newValue;
    TSIndexSet indexes;
    bool isPrior = false;
    TSObject* object = nullptr; // the observed object (the root of the key path)
    QString keyPath;
};

using TSKeyValueCallback = std::function<void(const TSKeyValueChange&)>;

namespace TSKeyValueInternal {
class Observation;
struct ObjectState;
} // namespace TSKeyValueInternal

// Ends its observation when destroyed. Move-only.
class TSObservation {
public:
    TSObservation() = default;
    ~TSObservation();
    TSObservation(TSObservation&& other) noexcept;
    TSObservation& operator=(TSObservation&& other) noexcept;
    TSObservation(const TSObservation&) = delete;
    TSObservation& operator=(const TSObservation&) = delete;

    void invalidate();
    bool isValid() const { return static_cast<bool>(m_observation); }

private:
    friend class TSObject;
    explicit TSObservation(std::shared_ptr<TSKeyValueInternal::Observation> observation);
    std::shared_ptr<TSKeyValueInternal::Observation> m_observation;
};

// A TSObject held in a QVariant: the object and, when the variant held a
// shared_ptr, the owner that keeps it alive.
struct TSObjectRef {
    TSObject* object = nullptr;
    std::shared_ptr<TSObject> holder;
    explicit operator bool() const { return object != nullptr; }
};

// The keys of one class.
class TSKeyTable {
public:
    using Getter = std::function<QVariant(const TSObject&)>;
    using Setter = std::function<void(TSObject&, const QVariant&)>;

    // The elements at indexes of a to-many value.
    using Elements = std::function<QVariantList(const TSObject&, const TSIndexSet&)>;

    struct Key {
        Getter getter;
        Elements elements; // set for keys whose getter returns a list
        Setter setter; // empty for read-only keys
        bool automaticNotification = true;
        QStringList affectingKeyPaths;
    };

    explicit TSKeyTable(const QString& className = QString()) : m_className(className) {}
    // A table for a subclass: starts with the base class's keys.
    static TSKeyTable derived(const TSKeyTable& base, const char* className);

    const QString& className() const { return m_className; }
    const Key* find(const QString& name) const;
    Key& entry(const QString& name) { return m_keys[name]; }
    QStringList keys() const;

private:
    QString m_className;
    QHash<QString, Key> m_keys;
};

namespace TSKeyValueInternal {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using element = T;
};

template <typename S>
struct SetterArgument {};
template <typename C, typename A>
struct SetterArgument<void (C::*)(A)> {
    using type = std::decay_t<A>;
};
template <typename C, typename A>
struct SetterArgument<void (C::*)(A) noexcept> {
    using type = std::decay_t<A>;
};

// Types that cannot hold "nothing": a null value for them goes to setNilValueForKey.
template <typename T>
constexpr bool isScalar()
{
    return std::is_arithmetic_v<T> || std::is_enum_v<T>;
}

// Lists whose elements a to-many key hands out by index.
template <typename T>
constexpr bool isList()
{
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray> || requires { typename T::key_type; })
        return false;
    else
        return requires(const T& list) {
            typename T::value_type;
            list.size();
            list[0];
        };
}

bool isScalarMetaType(QMetaType type);
void warnUnconvertible(const TSObject& object, const QString& key, const QVariant& value, QMetaType target);

} // namespace TSKeyValueInternal

class TSObject {
public:
    TSObject();
    TSObject(const TSObject& other);
    TSObject& operator=(const TSObject& other);
    virtual ~TSObject();

    static const TSKeyTable& staticKeyTable();
    virtual const TSKeyTable& keyTable() const { return staticKeyTable(); }
    QString className() const { return keyTable().className(); }

    // Key-value coding.
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QString& key, const QVariant& value);
    QVariant valueForKeyPath(const QString& keyPath) const;
    void setValueForKeyPath(const QString& keyPath, const QVariant& value);
    // Keys not in the table. The defaults log a clear message and do nothing.
    virtual QVariant valueForUndefinedKey(const QString& key) const;
    virtual void setValueForUndefinedKey(const QString& key, const QVariant& value);
    // A null value for a scalar key (number, bool, enum). The default logs.
    virtual void setNilValueForKey(const QString& key);

    // Whether setValueForKey wraps the setter in will/did-change for key.
    virtual bool automaticallyNotifiesObserversForKey(const QString& key) const;
    // The key paths whose change is a change of key (the table's dependsOn).
    virtual QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const;

    // Key-value observing.
    TSObservation observe(const QString& keyPath, TSKeyValueObservingOptions options,
                          TSKeyValueCallback callback) const;
    TSObservation observe(const QString& keyPath, TSKeyValueCallback callback) const
    {
        return observe(keyPath, TSKeyValueObservingOption::New | TSKeyValueObservingOption::Old,
                       std::move(callback));
    }
    bool hasObservers(const QString& key) const;

    void willChangeValueForKey(const QString& key);
    void didChangeValueForKey(const QString& key);
    void willChangeValuesAtIndexes(TSKeyValueChangeKind kind, const TSIndexSet& indexes, const QString& key);
    void didChangeValuesAtIndexes(TSKeyValueChangeKind kind, const TSIndexSet& indexes, const QString& key);

    // Stores value into field between will/did-change of key.
    template <typename Field, typename Value>
    void changeValueForKey(const QString& key, Field& field, Value&& value)
    {
        willChangeValueForKey(key);
        field = std::forward<Value>(value);
        didChangeValueForKey(key);
    }

    // The TSObject held in a value (shared_ptr<T> or T* with T a TSObject
    // whose type is registered, or a pointer to a QObject that is also a
    // TSObject), or an empty reference.
    static TSObjectRef objectFromVariant(const QVariant& value);
    // Whether value is nothing: invalid, or a null object pointer.
    static bool isNilValue(const QVariant& value);
    // Makes QVariants of std::shared_ptr<T> and T* recognised as TSObjects.
    // Done for every class with TS_OBJECT and every type used by a typed key;
    // call it for other types put into QVariants by hand.
    template <typename T>
    static void registerObjectType()
    {
        static_assert(std::is_base_of_v<TSObject, T>);
        static const bool done = [] {
            registerObjectConverter(QMetaType::fromType<std::shared_ptr<T>>(), [](const void* data) {
                const auto& pointer = *static_cast<const std::shared_ptr<T>*>(data);
                return TSObjectRef{pointer.get(), std::static_pointer_cast<TSObject>(pointer)};
            });
            registerObjectConverter(QMetaType::fromType<T*>(), [](const void* data) {
                return TSObjectRef{*static_cast<T* const*>(data), nullptr};
            });
            return true;
        }();
        (void)done;
    }

    using ObjectConverter = TSObjectRef (*)(const void*);

private:
    static void registerObjectConverter(QMetaType type, ObjectConverter converter);
    void sendChange(bool prior, const QString& key, TSKeyValueChangeKind kind, const TSIndexSet& indexes);

    friend class TSKeyValueInternal::Observation;
    mutable std::shared_ptr<TSKeyValueInternal::ObjectState> m_keyValueState;
};

// Fills a class's key table; handed to the class's registerKeys().
template <typename T>
class TSKeyRegistrar {
public:
    explicit TSKeyRegistrar(TSKeyTable& table) : m_table(table) {}

    // A key read through a getter (a member function or any callable taking
    // const T&) and, optionally, written through a setter member function.
    template <typename Getter>
    TSKeyRegistrar& key(const QString& name, Getter getter)
    {
        TSKeyTable::Key& entry = m_table.entry(name);
        entry.getter = makeGetter(getter);
        entry.elements = makeElements(getter);
        entry.setter = {};
        return *this;
    }
    template <typename Getter, typename Setter>
    TSKeyRegistrar& key(const QString& name, Getter getter, Setter setter)
    {
        key(name, getter);
        m_table.entry(name).setter = makeSetter(name, setter);
        return *this;
    }
    // A key over QVariant callables.
    TSKeyRegistrar& variantKey(const QString& name, std::function<QVariant(const T&)> getter,
                               std::function<void(T&, const QVariant&)> setter = {})
    {
        TSKeyTable::Key& entry = m_table.entry(name);
        entry.getter = [getter](const TSObject& object) { return getter(static_cast<const T&>(object)); };
        entry.elements = {};
        if (setter)
            entry.setter = [setter](TSObject& object, const QVariant& value) { setter(static_cast<T&>(object), value); };
        else
            entry.setter = {};
        return *this;
    }
    // Changes of these key paths are changes of name as well.
    TSKeyRegistrar& dependsOn(const QString& name, const QStringList& keyPaths)
    {
        m_table.entry(name).affectingKeyPaths = keyPaths;
        return *this;
    }
    // setValueForKey does not wrap this key's setter in will/did-change.
    TSKeyRegistrar& manualNotification(const QString& name)
    {
        m_table.entry(name).automaticNotification = false;
        return *this;
    }

private:
    template <typename V>
    static void noteObjectType()
    {
        if constexpr (TSKeyValueInternal::IsSharedPtr<V>::value) {
            using E = typename TSKeyValueInternal::IsSharedPtr<V>::element;
            if constexpr (std::is_base_of_v<TSObject, E>)
                TSObject::registerObjectType<E>();
        } else if constexpr (std::is_pointer_v<V>) {
            using E = std::remove_cv_t<std::remove_pointer_t<V>>;
            if constexpr (std::is_base_of_v<TSObject, E>)
                TSObject::registerObjectType<E>();
        }
    }

    template <typename Getter>
    static TSKeyTable::Getter makeGetter(Getter getter)
    {
        using Result = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        noteObjectType<Result>();
        return [getter](const TSObject& object) -> QVariant {
            const T& self = static_cast<const T&>(object);
            if constexpr (std::is_same_v<Result, QVariant>)
                return std::invoke(getter, self);
            else
                return QVariant::fromValue(std::invoke(getter, self));
        };
    }

    template <typename Getter>
    static TSKeyTable::Elements makeElements(Getter getter)
    {
        using Result = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        if constexpr (TSKeyValueInternal::isList<Result>()) {
            using Element = std::decay_t<decltype(std::declval<const Result&>()[0])>;
            noteObjectType<Element>();
            return [getter](const TSObject& object, const TSIndexSet& indexes) {
                const Result& list = std::invoke(getter, static_cast<const T&>(object));
                QVariantList elements;
                const qsizetype size = static_cast<qsizetype>(list.size());
                for (qsizetype index : indexes) {
                    if (index >= size)
                        break;
                    if constexpr (std::is_same_v<Element, QVariant>)
                        elements.append(list[index]);
                    else
                        elements.append(QVariant::fromValue(list[index]));
                }
                return elements;
            };
        } else {
            (void)getter;
            return {};
        }
    }

    template <typename Setter>
    static TSKeyTable::Setter makeSetter(const QString& name, Setter setter)
    {
        using Argument = typename TSKeyValueInternal::SetterArgument<Setter>::type;
        noteObjectType<Argument>();
        return [setter, name](TSObject& object, const QVariant& value) {
            T& self = static_cast<T&>(object);
            if constexpr (std::is_same_v<Argument, QVariant>) {
                std::invoke(setter, self, value);
            } else {
                const QMetaType target = QMetaType::fromType<Argument>();
                if (!value.isValid()) {
                    if constexpr (TSKeyValueInternal::isScalar<Argument>())
                        object.setNilValueForKey(name);
                    else
                        std::invoke(setter, self, Argument{});
                    return;
                }
                if constexpr (TSKeyValueInternal::IsSharedPtr<Argument>::value) {
                    using E = typename TSKeyValueInternal::IsSharedPtr<Argument>::element;
                    if constexpr (std::is_base_of_v<TSObject, E>) {
                        if (value.metaType() != target) {
                            const TSObjectRef ref = TSObject::objectFromVariant(value);
                            if (auto typed = std::dynamic_pointer_cast<E>(ref.holder)) {
                                std::invoke(setter, self, typed);
                                return;
                            }
                        }
                    }
                } else if constexpr (std::is_pointer_v<Argument>) {
                    using E = std::remove_cv_t<std::remove_pointer_t<Argument>>;
                    if constexpr (std::is_base_of_v<TSObject, E>) {
                        if (value.metaType() != target) {
                            if (const TSObjectRef ref = TSObject::objectFromVariant(value)) {
                                if (auto* typed = dynamic_cast<Argument>(ref.object)) {
                                    std::invoke(setter, self, typed);
                                    return;
                                }
                            }
                        }
                    }
                }
                if (value.metaType() == target) {
                    std::invoke(setter, self, *static_cast<const Argument*>(value.constData()));
                    return;
                }
                Argument converted{};
                if (QMetaType::convert(value.metaType(), value.constData(), target, &converted))
                    std::invoke(setter, self, converted);
                else
                    TSKeyValueInternal::warnUnconvertible(object, name, value, target);
            }
        };
    }

    TSKeyTable& m_table;
};

namespace TSKeyValueInternal {
// Runs Class::registerKeys when Class declares its own.
template <typename Class>
struct KeyRegistration {
    static TSKeyTable build(const TSKeyTable& base, const char* className)
    {
        TSKeyTable keys = TSKeyTable::derived(base, className);
        TSObject::registerObjectType<Class>();
        if constexpr (requires { static_cast<void (*)(TSKeyRegistrar<Class>&)>(&Class::registerKeys); }) {
            TSKeyRegistrar<Class> registrar(keys);
            Class::registerKeys(registrar);
        }
        return keys;
    }
};
} // namespace TSKeyValueInternal

// Declares the key table of Class, which inherits the keys of Base. Class may
// define `static void registerKeys(TSKeyRegistrar<Class>&)` (in any section).
// Leaves the class body in the private section.
#define TS_OBJECT(Class, Base)                                                                      \
public:                                                                                             \
    static const TSKeyTable& staticKeyTable()                                                       \
    {                                                                                               \
        static const TSKeyTable table =                                                             \
            TSKeyValueInternal::KeyRegistration<Class>::build(Base::staticKeyTable(), #Class);      \
        return table;                                                                               \
    }                                                                                               \
    const TSKeyTable& keyTable() const override { return staticKeyTable(); }                        \
                                                                                                    \
private:                                                                                            \
    template <typename>                                                                             \
    friend struct TSKeyValueInternal::KeyRegistration;
