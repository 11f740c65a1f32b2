/*
 * Reads a keyed archive back: the data is parsed, checked for the archive's marks, and its "$top"
 * dict becomes the values that the decode methods look up. Simple values that are missing or of
 * another type give a default or empty result and record no error. Nested objects are created by
 * factories registered under their class name, then filled from a child unarchiver over their own
 * dict. Parent and children share one error, which keeps the first message. A class must be
 * registered before an archive naming it is decoded.
 */
#include "TSKeyedUnarchiver.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

#include "TSKeyedArchiver.h"
#include "TSPropertyList.h"

namespace {

TSError coderError(const QString& message)
{
    return TSError::withDescription(TSCocoaErrorDomain, TSCoderReadCorruptError, message);
}

// The mutex guards every access to factories, so classes can be registered and looked up from
// several threads.
struct FactoryRegistry {
    QMutex mutex;
    QHash<QString, TSKeyedUnarchiver::Factory> factories;
};

FactoryRegistry& registry()
{
    // Created on first use, so registration also works from static initializers that run before
    // this file's own.
    static FactoryRegistry instance;
    return instance;
}

TSKeyedUnarchiver::Factory factoryFor(const QString& className)
{
    FactoryRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Returns a copy, so the lock is released before the factory runs and a factory may itself use
    // the registry. An unknown name gives an empty factory.
    return r.factories.value(className);
}

bool isObject(const QVariant& value)
{
    // Tests for the unescaped key. A plain dict whose user chose "$class" holds "$$class" and is
    // not taken for an object.
    return value.metaType().id() == QMetaType::QVariantMap && value.toMap().contains(TSKeyedArchiver::classKey);
}

QString classOf(const QVariant& value)
{
    return value.toMap().value(TSKeyedArchiver::classKey).toString();
}

std::optional<QColor> colorFrom(const QVariant& value)
{
    if (!isObject(value) || classOf(value) != TSKeyedArchiver::colorClassName)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    float components[4];
    const char* names[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        const QVariant component = map.value(QLatin1String(names[i]));
        // A missing component is an invalid QVariant and fails this test too. Integers are
        // accepted because a whole number such as 1 may be stored as one.
        if (component.metaType().id() != QMetaType::Double && component.metaType().id() != QMetaType::LongLong)
            return std::nullopt;
        const double number = component.toDouble();
        // NaN must be refused before clamp, which would let it through.
        if (!std::isfinite(number))
            return std::nullopt;
        // Out-of-range components are pulled to the nearest limit: 1.2 becomes 1 and -0.1 becomes
        // 0.
        components[i] = float(std::clamp(number, 0.0, 1.0));
    }
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

// The plain form of a stored value: keys unescaped, colours as QColor,
// objects as invalid QVariants.
QVariant plainValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        // Must come before unescaping, which would turn a user's "$$class" into "$class" and make
        // a plain dict look like an object.
        if (isObject(value)) {
            if (std::optional<QColor> color = colorFrom(value))
                return *color;
            // Inside a dict or list the entry stays, holding an invalid value, so the keys and
            // positions of its neighbours do not change.
            return {};
        }
        const QVariantMap source = value.toMap();
        QVariantMap map;
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.insert(TSKeyedArchiver::unescapedKey(it.key()), plainValue(it.value()));
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = plainValue(item);
        return list;
    }
    default:
        return value;
    }
}

std::optional<double> numberFrom(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// "{a, b}" into its two numbers.
std::optional<std::pair<double, double>> pairFromText(QStringView text)
{
    text = text.trimmed();
    // The size test comes first because front and back need a non-empty text.
    if (text.size() < 2 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return std::nullopt;
    text = text.mid(1, text.size() - 2);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // Exactly one comma is allowed, so "{1, 2, 3}" is refused rather than cut short.
    if (comma < 0 || text.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return std::nullopt;
    // For "{1, 2.5}" the inner text is "1, 2.5" and the comma is at 1, giving 1 and 2.5. Spaces
    // around each number are trimmed by numberFrom, and an empty half as in "{1,}" fails.
    const std::optional<double> first = numberFrom(text.left(comma));
    const std::optional<double> second = numberFrom(text.mid(comma + 1));
    if (!first || !second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

} // namespace

// Held by an unarchiver and all children made from it, so a failure at any depth shows in the
// outermost error().
struct TSKeyedUnarchiver::Shared {
    QString error;
};

TSKeyedUnarchiver::TSKeyedUnarchiver(std::shared_ptr<Shared> shared, QVariantMap values)
    : m_shared(std::move(shared))
    , m_values(std::move(values))
{
}

TSKeyedUnarchiver::~TSKeyedUnarchiver() = default;

std::unique_ptr<TSKeyedUnarchiver> TSKeyedUnarchiver::unarchiverForReadingFromData(const QByteArray& data, TSError* error)
{
    TSError readError;
    const QVariant archive = TSPropertyList::propertyListWithData(data, &readError);
    if (!archive.isValid()) {
        // Keeps the parser's other details and replaces only the description, while the code
        // becomes the coder's own read error.
        QVariantMap userInfo = readError.userInfo();
        userInfo.insert(TSLocalizedDescriptionKey, QStringLiteral("the archive cannot be read: %1").arg(readError.localizedDescription()));
        TSSetError(error, TSError(TSCocoaErrorDomain, TSCoderReadCorruptError, userInfo));
        return nullptr;
    }
    // toMap gives an empty map for anything that is not a map, so the lookups can precede the type
    // check below.
    const QVariantMap root = archive.toMap();
    const QVariant top = root.value(QStringLiteral("$top"));
    if (archive.metaType().id() != QMetaType::QVariantMap
        || root.value(QStringLiteral("$archiver")).toString() != TSKeyedArchiver::archiverName
        || top.metaType().id() != QMetaType::QVariantMap) {
        TSSetError(error, coderError(QStringLiteral("the data is not a keyed archive")));
        return nullptr;
    }
    // Each archive starts with a fresh Shared, so errors do not carry over between archives.
    return std::unique_ptr<TSKeyedUnarchiver>(new TSKeyedUnarchiver(std::make_shared<Shared>(), top.toMap()));
}

// Can be const because the message lives in Shared and not in this object. The first message wins,
// which keeps the innermost cause when outer levels fail after it.
void TSKeyedUnarchiver::setError(const QString& message) const
{
    if (m_shared->error.isEmpty())
        m_shared->error = message;
}

void TSKeyedUnarchiver::setWrongClass(const QString& key) const
{
    setError(QStringLiteral("the object for \"%1\" is not of the class asked for").arg(key));
}

TSError TSKeyedUnarchiver::error() const
{
    return m_shared->error.isEmpty() ? TSError() : coderError(m_shared->error);
}

TSError TSKeyedUnarchiver::noObjectError()
{
    return coderError(QStringLiteral("the archive holds no object"));
}

QVariant TSKeyedUnarchiver::raw(const QString& key) const
{
    // A missing key gives an invalid QVariant, which matches none of the types the decode methods
    // test for and so leads to their defaults.
    return m_values.value(TSKeyedArchiver::escapedKey(key));
}

bool TSKeyedUnarchiver::containsValueForKey(const QString& key) const
{
    // Tells only that something is stored; decoding it as a given type can still give the default.
    return m_values.contains(TSKeyedArchiver::escapedKey(key));
}

QStringList TSKeyedUnarchiver::allKeys() const
{
    QStringList keys;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString& key = it.key();
        if (key == TSKeyedArchiver::classKey)
            continue;
        // "$0" is skipped here, while "$$name" passes and is returned as "$name".
        if (key.startsWith(QLatin1Char('$')) && !key.startsWith(QLatin1String("$$")))
            continue; // unkeyed values
        keys.append(TSKeyedArchiver::unescapedKey(key));
    }
    return keys;
}

QVariant TSKeyedUnarchiver::decodeObjectForKey(const QString& key) const
{
    // A nested object other than a colour comes back invalid here; decodeCodingObjectForKey is the
    // way to read one.
    return plainValue(raw(key));
}

std::shared_ptr<TSCoding> TSKeyedUnarchiver::decodeNested(const QVariant& encoded, const QString& key)
{
    if (!isObject(encoded)) {
        // A missing object is not an error, so optional objects can be left out; only a stored
        // value of the wrong kind is reported.
        if (encoded.isValid())
            setError(QStringLiteral("the value for \"%1\" is not an object").arg(key));
        return nullptr;
    }
    const QString className = classOf(encoded);
    const Factory factory = factoryFor(className);
    // A stored colour also counts as an object here, and fails like any other unless its name has
    // a factory.
    if (!factory) {
        setError(QStringLiteral("the archive names the class \"%1\", which is not registered").arg(className));
        return nullptr;
    }
    std::shared_ptr<TSCoding> object = factory();
    // No message is set when the factory gives null; unarchivedObjectFromData then reports that
    // the archive holds no object.
    if (!object)
        return nullptr;
    // The child sees only this object's own values and is gone when this method returns, so the
    // object must not keep a reference to it.
    TSKeyedUnarchiver child(m_shared, encoded.toMap());
    if (!object->initWithCoder(child)) {
        // Has no effect if initWithCoder or something nested in it already recorded an error, so
        // the more exact reason stays.
        setError(QStringLiteral("the object of class \"%1\" for \"%2\" refused its values").arg(className, key));
        return nullptr;
    }
    return object;
}

std::shared_ptr<TSCoding> TSKeyedUnarchiver::decodeCodingObjectForKey(const QString& key)
{
    return decodeNested(raw(key), key);
}

QVariant TSKeyedUnarchiver::decodeObject()
{
    // The counter moves on even when the slot is empty, matching the archiver: with "$0" and "$2"
    // stored, three calls give the first value, an invalid one and the last. Calls must therefore
    // follow the order of encoding.
    return plainValue(m_values.value(QStringLiteral("$%1").arg(m_unkeyedCount++)));
}

QString TSKeyedUnarchiver::decodeStringForKey(const QString& key, const QString& defaultValue) const
{
    const QVariant value = raw(key);
    // Only real strings count; a stored number is not turned into text.
    return value.metaType().id() == QMetaType::QString ? value.toString() : defaultValue;
}

qint64 TSKeyedUnarchiver::decodeIntForKey(const QString& key, qint64 defaultValue) const
{
    const QVariant value = raw(key);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Values above the signed maximum are held at it rather than wrapping to negative.
        return qint64(std::min(value.toULongLong(), quint64(std::numeric_limits<qint64>::max())));
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN fails both comparisons below and would reach the cast, whose result is undefined for
        // it.
        if (std::isnan(number))
            return defaultValue;
        // The bound is 2^63, the first double above the qint64 range. The qint64 maximum itself
        // has no exact double, so it cannot serve as the limit.
        if (number >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        // In range by now, so the cast only drops the fraction: 2.7 gives 2 and -2.7 gives -2.
        return qint64(number);
    }
    default:
        return defaultValue;
    }
}

double TSKeyedUnarchiver::decodeDoubleForKey(const QString& key, double defaultValue) const
{
    const QVariant value = raw(key);
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Integers beyond 2^53 may be rounded to the nearest double.
        return value.toDouble();
    default:
        return defaultValue;
    }
}

float TSKeyedUnarchiver::decodeFloatForKey(const QString& key, float defaultValue) const
{
    // Widening the default to double and narrowing it back gives the same float.
    return float(decodeDoubleForKey(key, double(defaultValue)));
}

bool TSKeyedUnarchiver::decodeBoolForKey(const QString& key, bool defaultValue) const
{
    const QVariant value = raw(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Any number but zero is true; an unsigned value too large for qint64 still converts to
        // something other than zero.
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    default:
        return defaultValue;
    }
}

QByteArray TSKeyedUnarchiver::decodeDataForKey(const QString& key) const
{
    const QVariant value = raw(key);
    // Missing data and stored empty data look the same here; containsValueForKey tells them apart.
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QDateTime TSKeyedUnarchiver::decodeDateForKey(const QString& key) const
{
    const QVariant value = raw(key);
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

std::optional<QColor> TSKeyedUnarchiver::decodeColorForKey(const QString& key) const
{
    return colorFrom(raw(key));
}

QPointF TSKeyedUnarchiver::decodePointForKey(const QString& key, const QPointF& defaultValue) const
{
    // The text is taken as a whole: if either number fails to parse, the full default is used,
    // never a mix of the two.
    return pointFromText(decodeStringForKey(key)).value_or(defaultValue);
}

QSizeF TSKeyedUnarchiver::decodeSizeForKey(const QString& key, const QSizeF& defaultValue) const
{
    return sizeFromText(decodeStringForKey(key)).value_or(defaultValue);
}

QRectF TSKeyedUnarchiver::decodeRectForKey(const QString& key, const QRectF& defaultValue) const
{
    return rectFromText(decodeStringForKey(key)).value_or(defaultValue);
}

std::optional<QPointF> TSKeyedUnarchiver::pointFromText(const QString& text)
{
    const auto pair = pairFromText(text);
    if (!pair)
        return std::nullopt;
    return QPointF(pair->first, pair->second);
}

std::optional<QSizeF> TSKeyedUnarchiver::sizeFromText(const QString& text)
{
    const auto pair = pairFromText(text);
    if (!pair)
        return std::nullopt;
    return QSizeF(pair->first, pair->second);
}

std::optional<QRectF> TSKeyedUnarchiver::rectFromText(const QString& text)
{
    // Matches the outer braces and captures each inner pair with its own braces, as pairFromText
    // expects: "{{1, 2}, {3, 4}}" gives "{1, 2}" and "{3, 4}". Whether the contents are numbers is
    // left to the pair parser. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^\\s*\\{\\s*(\\{[^{}]*\\})\\s*,\\s*(\\{[^{}]*\\})\\s*\\}\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QPointF> origin = pointFromText(match.captured(1));
    const std::optional<QSizeF> size = sizeFromText(match.captured(2));
    if (!origin || !size)
        return std::nullopt;
    return QRectF(*origin, *size);
}

std::shared_ptr<TSCoding> TSKeyedUnarchiver::unarchivedObjectFromData(const QByteArray& data, TSError* error)
{
    std::unique_ptr<TSKeyedUnarchiver> unarchiver = unarchiverForReadingFromData(data, error);
    // The error was already filled by the call above, so it is left as it is.
    if (!unarchiver)
        return nullptr;
    std::shared_ptr<TSCoding> object = unarchiver->decodeCodingObjectForKey(TSKeyedArchiver::rootKey);
    // A recorded error explains the failure best. Without one, as when the root key is missing,
    // the general message is used.
    if (!object)
        TSSetError(error, unarchiver->error().isNull() ? noObjectError() : unarchiver->error());
    return object;
}

QVariant TSKeyedUnarchiver::unarchivedValueFromData(const QByteArray& data, TSError* error)
{
    std::unique_ptr<TSKeyedUnarchiver> unarchiver = unarchiverForReadingFromData(data, error);
    if (!unarchiver)
        return {};
    const QVariant value = unarchiver->decodeObjectForKey(TSKeyedArchiver::rootKey);
    // Also reached when the root is a nested object other than a colour, since its plain form is
    // invalid.
    if (!value.isValid())
        TSSetError(error, coderError(QStringLiteral("the archive holds no value")));
    return value;
}

std::optional<QColor> TSKeyedUnarchiver::unarchivedColorFromData(const QByteArray& data, TSError* error)
{
    std::unique_ptr<TSKeyedUnarchiver> unarchiver = unarchiverForReadingFromData(data, error);
    if (!unarchiver)
        return std::nullopt;
    // Decodes the colour directly, so no class needs to be registered for it.
    std::optional<QColor> color = unarchiver->decodeColorForKey(TSKeyedArchiver::rootKey);
    if (!color)
        TSSetError(error, coderError(QStringLiteral("the archive holds no colour")));
    return color;
}

void TSKeyedUnarchiver::registerClass(const QString& className, Factory factory)
{
    FactoryRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Registering a name again replaces its factory, and an empty factory removes the name.
    if (factory)
        r.factories.insert(className, std::move(factory));
    else
        r.factories.remove(className);
}

bool TSKeyedUnarchiver::isClassRegistered(const QString& className)
{
    return bool(factoryFor(className));
}
