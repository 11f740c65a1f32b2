/*
 * Maps class names to factories behind a mutex. Registration goes through instance(), the bare
 * registry, while sharedRegistry() first adds the built-in classes once.
 */
#include "TSXMLClassRegistry.h"

#include "TSXMLValueForms.h"

TSXMLClassRegistry::TSXMLClassRegistry() = default;

TSXMLClassRegistry& TSXMLClassRegistry::instance()
{
    // Allocated and never deleted, so it stays usable while other statics are destroyed at exit.
    static TSXMLClassRegistry* registry = [] {
        auto* r = new TSXMLClassRegistry;
        TSObject::registerObjectType<TSObject>();
        return r;
    }();
    return *registry;
}

TSXMLClassRegistry& TSXMLClassRegistry::sharedRegistry()
{
    static std::once_flag builtIn;
    // Registering through sharedRegistry() in here would wait on this same call_once, which is why
    // registerClass uses instance().
    std::call_once(builtIn, [] {
        TSXMLValue::registerValueClasses();
        TSRegisterModelXMLClasses();
    });
    return instance();
}

void TSXMLClassRegistry::registerClass(const QString& name, Factory factory)
{
    TSXMLClassRegistry& registry = instance();
    std::lock_guard lock(registry.m_mutex);
    registry.m_factories.insert(name, std::move(factory));
}

TSXMLClassRegistry::Factory TSXMLClassRegistry::classNamed(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    // An unknown name yields a default-constructed Factory, so check it before use.
    return m_factories.value(name);
}

bool TSXMLClassRegistry::isRegistered(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_factories.contains(name);
}

QStringList TSXMLClassRegistry::classNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}
