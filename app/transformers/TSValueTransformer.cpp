/*
 * Holds one process-wide table of value transformers, keyed by class name, and the shared rules
 * for reading a loosely typed QVariant as a number or a flag. A lookup goes through registry(),
 * which adds the library's classes once, then takes the mutex and returns the kept instance or
 * makes it with its factory. Registration writes to storage() directly, because it also runs
 * inside that first fill. The readers handle null first, then text, then the number types.
 */
#include "TSValueTransformer.h"

#include <QHash>
#include <QMutex>

#include <cmath>
#include <limits>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, TSValueTransformer::Factory> factories;
    QHash<QString, std::shared_ptr<TSValueTransformer>> instances;
};

Registry& storage()
{
    static Registry shared;
    return shared;
}

} // namespace

// The classes of this library, in TSValueTransformerClasses.cpp.
void TSRegisterBuiltInValueTransformers();

namespace {

// The registry with this library's classes in it.
Registry& registry()
{
    // The lambda runs once, and other threads wait for it. registerClass must stay on storage():
    // through registry() it would re-enter this initialiser while it runs, which C++ leaves
    // undefined.
    static const bool filled = [] {
        TSRegisterBuiltInValueTransformers();
        return true;
    }();
    Q_UNUSED(filled);
    return storage();
}

} // namespace

TSValueTransformer::~TSValueTransformer() = default;

QVariant TSValueTransformer::reverseTransformedValue(const QVariant& value) const
{
    return allowsReverseTransformation() ? transformedValue(value) : QVariant();
}

TSValueTransformer* TSValueTransformer::valueTransformerForName(const QString& className)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (const auto it = r.instances.constFind(className); it != r.instances.constEnd())
        return it->get();
    const auto factory = r.factories.constFind(className);
    if (factory == r.factories.constEnd())
        return nullptr;
    // The factory runs with the mutex held, and QMutex is not recursive, so a transformer's
    // constructor must not look up or register transformers. The hash keeps the ownership; callers
    // get a plain pointer they must not delete.
    std::shared_ptr<TSValueTransformer> instance((*factory)());
    r.instances.insert(className, instance);
    return instance.get();
}

void TSValueTransformer::registerClass(const QString& className, Factory factory)
{
    Registry& r = storage();
    QMutexLocker lock(&r.mutex);
    if (!r.factories.contains(className))
        r.factories.insert(className, std::move(factory));
}

QStringList TSValueTransformer::registeredClassNames()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names = r.factories.keys();
    names.sort();
    return names;
}

bool TSValueTransformer::isNumber(const QVariant& value)
{
    // Goes by the stored type, not by whether a conversion would work, so the text "42" is no
    // number here.
    switch (value.metaType().id()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

namespace {

// The leading number of a text, as the platform's string scanning reads it.
double leadingNumber(const QString& text, bool integerOnly)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < n && text.at(i).isDigit())
        ++i;
    if (!integerOnly) {
        if (i < n && text.at(i) == QLatin1Char('.')) {
            ++i;
            while (i < n && text.at(i).isDigit())
                ++i;
        }
        if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
            int j = i + 1;
            if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
                ++j;
            if (j < n && text.at(j).isDigit()) {
                while (j < n && text.at(j).isDigit())
                    ++j;
                i = j;
            }
        }
    }
    bool ok = false;
    const double number = QStringView(text).mid(start, i - start).toDouble(&ok);
    return ok ? number : 0.0;
}

qint32 clampToInt32(double number)
{
    // NaN compares false with both limits and would reach the cast, which is undefined for values
    // outside the target's range.
    if (std::isnan(number))
        return 0;
    if (number >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (number <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(number);
}

} // namespace

qint32 TSValueTransformer::intValue(const QVariant& value)
{
    if (isNil(value))
        return 0;
    if (value.metaType().id() == QMetaType::QString)
        return clampToInt32(leadingNumber(value.toString(), true));
    // 64-bit integers keep their low 32 bits, so 2^33 gives 0, while the double 2^33 is clamped to
    // 2147483647. This must come before isNumber, which accepts both types too.
    if (value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::ULongLong)
        return qint32(value.toLongLong());
    if (isNumber(value))
        return clampToInt32(value.toDouble());
    return 0;
}

float TSValueTransformer::floatValue(const QVariant& value)
{
    if (isNil(value))
        return 0.0f;
    if (value.metaType().id() == QMetaType::QString)
        return float(leadingNumber(value.toString(), false));
    if (isNumber(value))
        return float(value.toDouble());
    return 0.0f;
}

bool TSValueTransformer::boolValue(const QVariant& value)
{
    if (isNil(value))
        return false;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        const QChar c = text.at(0);
        if (c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t'))
            return true;
        return leadingNumber(text, true) != 0;
    }
    if (isNumber(value))
        return value.toDouble() != 0;
    return false;
}
