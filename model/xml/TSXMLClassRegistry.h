#pragma once

#include "TSXMLSerializing.h"

#include <QHash>
#include <QStringList>

#include <mutex>

// The classes that XML reading may create, found by exact, case-sensitive
// name: the model classes and the value kinds ("NSString", "NSNumber", ...).
// A file can never make the program build any other class.
//
// A model class registers itself with
//     TSXMLClassRegistry::registerModelClass<TSShapeElement>(QStringLiteral("TSShapeElement"));
// (the model's own classes from TSRegisterModelXMLClasses(); other
// subsystems from their own start-up), after which reading creates it with
// its static initWithTSXMLNode().
class TSXMLClassRegistry {
public:
    // Creates the value or object of the class from a node; a null QVariant
    // when the reading gives nothing. Model objects come as std::shared_ptr
    // of their class (TSXMLObjectCast reads them).
    using Factory = std::function<QVariant(const TSXMLNode& node)>;

    // The registry, with the model's own classes registered.
    static TSXMLClassRegistry& sharedRegistry();

    // Registering may happen at any time, also from TSRegisterModelXMLClasses().
    static void registerClass(const QString& name, Factory factory);
    template <typename T>
    static void registerModelClass(const QString& name)
    {
        // Makes QVariants of std::shared_ptr<T> known as TSObjects.
        T::staticKeyTable();
        registerClass(name, [](const TSXMLNode& node) -> QVariant {
            std::shared_ptr<T> object = T::initWithTSXMLNode(node);
            if (!object)
                return QVariant();
            return QVariant::fromValue(object);
        });
    }

    // The factory of the class, or an empty function when no class has the name.
    Factory classNamed(const QString& name) const;
    bool isRegistered(const QString& name) const;
    QStringList classNames() const;

private:
    TSXMLClassRegistry();
    static TSXMLClassRegistry& instance();
    mutable std::mutex m_mutex;
    QHash<QString, Factory> m_factories;
};

// Registers the model's own classes; defined with the model's class list.
void TSRegisterModelXMLClasses();
