#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "TSCoding.h"
#include "TSError.h"

// Reads what TSKeyedArchiver wrote. Objects are made only for class names
// registered with registerClass(); an unknown name, a value of the wrong type
// or a missing key gives the default (null for objects), never a crash. An
// unknown class or a refused object is kept in error().
class TSKeyedUnarchiver {
public:
    using Factory = std::function<std::shared_ptr<TSCoding>()>;

    ~TSKeyedUnarchiver();
    TSKeyedUnarchiver(const TSKeyedUnarchiver&) = delete;
    TSKeyedUnarchiver& operator=(const TSKeyedUnarchiver&) = delete;

    // An unarchiver over an archive; null, with the message in error, when the
    // data is not one.
    static std::unique_ptr<TSKeyedUnarchiver> unarchiverForReadingFromData(const QByteArray& data, TSError* error = nullptr);

    bool containsValueForKey(const QString& key) const;
    // The keys present (not the unkeyed values).
    QStringList allKeys() const;

    // A plain value (or a QColor); invalid when the key is missing or holds an
    // object.
    QVariant decodeObjectForKey(const QString& key) const;
    // The object under key, made through the registry.
    std::shared_ptr<TSCoding> decodeCodingObjectForKey(const QString& key);
    // The object under key when it is a T; null otherwise.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString& key);
    // The objects of an array that are T.
    template <class T>
    QList<std::shared_ptr<T>> decodeArrayOfObjectsOfClass(const QString& key);
    // The next value written without a key.
    QVariant decodeObject();

    QString decodeStringForKey(const QString& key, const QString& defaultValue = QString()) const;
    qint64 decodeIntForKey(const QString& key, qint64 defaultValue = 0) const;
    double decodeDoubleForKey(const QString& key, double defaultValue = 0) const;
    float decodeFloatForKey(const QString& key, float defaultValue = 0) const;
    bool decodeBoolForKey(const QString& key, bool defaultValue = false) const;
    QByteArray decodeDataForKey(const QString& key) const;
    QDateTime decodeDateForKey(const QString& key) const;
    std::optional<QColor> decodeColorForKey(const QString& key) const;
    QPointF decodePointForKey(const QString& key, const QPointF& defaultValue = QPointF()) const;
    QSizeF decodeSizeForKey(const QString& key, const QSizeF& defaultValue = QSizeF()) const;
    QRectF decodeRectForKey(const QString& key, const QRectF& defaultValue = QRectF()) const;

    // The first problem met (TSCoderReadCorruptError; null when none).
    TSError error() const;

    // The object (or the value) that archivedDataWithRootObject wrote.
    static std::shared_ptr<TSCoding> unarchivedObjectFromData(const QByteArray& data, TSError* error = nullptr);
    template <class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const QByteArray& data, TSError* error = nullptr);
    static QVariant unarchivedValueFromData(const QByteArray& data, TSError* error = nullptr);
    static std::optional<QColor> unarchivedColorFromData(const QByteArray& data, TSError* error = nullptr);

    // The registry of classes that archives may name.
    static void registerClass(const QString& className, Factory factory);
    template <class T>
    static void registerClass(const QString& className)
    {
        registerClass(className, [] { return std::make_shared<T>(); });
    }
    static bool isClassRegistered(const QString& className);
    static TSError noObjectError();

    // "{x, y}" and the like; nullopt for other text.
    static std::optional<QPointF> pointFromText(const QString& text);
    static std::optional<QSizeF> sizeFromText(const QString& text);
    static std::optional<QRectF> rectFromText(const QString& text);

private:
    struct Shared;
    TSKeyedUnarchiver(std::shared_ptr<Shared> shared, QVariantMap values);
    QVariant raw(const QString& key) const;
    std::shared_ptr<TSCoding> decodeNested(const QVariant& encoded, const QString& key);
    void setError(const QString& message) const;
    void setWrongClass(const QString& key) const;

    std::shared_ptr<Shared> m_shared;
    QVariantMap m_values;
    int m_unkeyedCount = 0;
};

template <class T>
std::shared_ptr<T> TSKeyedUnarchiver::decodeObjectOfClass(const QString& key)
{
    std::shared_ptr<TSCoding> object = decodeCodingObjectForKey(key);
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
    if (object && !typed)
        setWrongClass(key);
    return typed;
}

template <class T>
QList<std::shared_ptr<T>> TSKeyedUnarchiver::decodeArrayOfObjectsOfClass(const QString& key)
{
    QList<std::shared_ptr<T>> objects;
    const QVariantList list = raw(key).toList();
    for (const QVariant& item : list) {
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(decodeNested(item, key));
        if (typed)
            objects.append(typed);
        else
            setWrongClass(key);
    }
    return objects;
}

template <class T>
std::shared_ptr<T> TSKeyedUnarchiver::unarchivedObjectOfClass(const QByteArray& data, TSError* error)
{
    std::unique_ptr<TSKeyedUnarchiver> unarchiver = unarchiverForReadingFromData(data, error);
    if (!unarchiver)
        return nullptr;
    std::shared_ptr<T> object = unarchiver->decodeObjectOfClass<T>(QStringLiteral("root"));
    if (!object)
        TSSetError(error, unarchiver->error().isNull() ? noObjectError() : unarchiver->error());
    return object;
}
