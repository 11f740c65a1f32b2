#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// A stateless value conversion used between a control and the value it shows.
// Transformers are found by their class names only: the registry makes one
// instance of a class the first time its name is asked for and keeps it for
// the life of the process.
class TSValueTransformer {
public:
    virtual ~TSValueTransformer();

    // The meta type of what transformedValue gives.
    virtual QMetaType transformedValueClass() const = 0;
    // Classes without a reverse mapping of their own answer true by default,
    // and reverse with the forward mapping.
    virtual bool allowsReverseTransformation() const { return true; }
    virtual QVariant transformedValue(const QVariant& value) const = 0;
    // An invalid value when the class allows no reverse transformation.
    virtual QVariant reverseTransformedValue(const QVariant& value) const;

    // The instance for a class name, made on first use; null for a name no
    // class is registered under.
    static TSValueTransformer* valueTransformerForName(const QString& className);
    using Factory = std::function<std::unique_ptr<TSValueTransformer>()>;
    // Adds a class by its name; the classes of this library are there from the
    // start. A name already registered keeps its first class.
    static void registerClass(const QString& className, Factory factory);
    template <typename T>
    static void registerClass() { registerClass(T::className(), [] { return std::make_unique<T>(); }); }
    static QStringList registeredClassNames();

    // How number inputs are read: a number truncated to 32 bits, a text by
    // its leading integer ("42" is 42, "abc" is 0), null as 0.
    static qint32 intValue(const QVariant& value);
    // The same for single-precision numbers ("4.5" is 4.5).
    static float floatValue(const QVariant& value);
    // A flag: a number other than 0, a text beginning with Y, y, T, t or a
    // digit other than 0; null is false.
    static bool boolValue(const QVariant& value);
    // A number of any kind (not a text, a flag counts).
    static bool isNumber(const QVariant& value);
    static bool isNil(const QVariant& value) { return !value.isValid() || value.isNull(); }
};

// Declares a transformer class with its registry name.
#define TS_VALUE_TRANSFORMER(Name) \
public: \
    static QString className() { return QStringLiteral(#Name); }
