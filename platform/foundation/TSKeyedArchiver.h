#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

#include "TSCoding.h"
#include "TSError.h"

// Writes keyed values, and objects that archive themselves (TSCoding), into an
// XML property list:
//
//   <dict>
//   	<key>$archiver</key> <string>TSKeyedArchiver</string>
//   	<key>$top</key>      <dict> ...the keyed values... </dict>
//   	<key>$version</key>  <integer>1</integer>
//   </dict>
//
// A nested object is a dict of its own values plus "$class" (its registered
// name). Keys beginning with "$" are written with one more "$" in front, so
// they never meet the archive's own keys. Values are written as property-list
// values: strings, numbers, booleans, data, dates, arrays and dicts of these;
// colours, points, sizes and rectangles have forms of their own.
class TSKeyedArchiver {
public:
    TSKeyedArchiver();
    ~TSKeyedArchiver();
    TSKeyedArchiver(const TSKeyedArchiver&) = delete;
    TSKeyedArchiver& operator=(const TSKeyedArchiver&) = delete;

    // A property-list value, or a QColor. An invalid value writes nothing; a
    // value without a property-list form is an error.
    void encodeObject(const QVariant& value, const QString& key);
    // A nested object; null writes nothing.
    void encodeObject(const TSCoding* object, const QString& key);
    void encodeObject(const std::shared_ptr<const TSCoding>& object, const QString& key) { encodeObject(object.get(), key); }
    // An array of nested objects (null entries are left out).
    template <class T>
    void encodeObjects(const QList<std::shared_ptr<T>>& objects, const QString& key);
    void encodeObjects(const QList<const TSCoding*>& objects, const QString& key);
    // Values without a key, read back in the same order by decodeObject().
    void encodeObject(const QVariant& value);

    void encodeString(const QString& value, const QString& key) { encodeObject(QVariant(value), key); }
    void encodeInt(qint64 value, const QString& key) { encodeObject(QVariant(value), key); }
    void encodeDouble(double value, const QString& key) { encodeObject(QVariant(value), key); }
    void encodeFloat(float value, const QString& key) { encodeObject(QVariant(double(value)), key); }
    void encodeBool(bool value, const QString& key) { encodeObject(QVariant(value), key); }
    void encodeData(const QByteArray& value, const QString& key) { encodeObject(QVariant(value), key); }
    void encodeColor(const QColor& value, const QString& key) { encodeObject(QVariant(value), key); }
    // "{x, y}", "{w, h}" and "{{x, y}, {w, h}}".
    void encodePoint(const QPointF& value, const QString& key);
    void encodeSize(const QSizeF& value, const QString& key);
    void encodeRect(const QRectF& value, const QString& key);

    // The first error met while encoding (TSCoderInvalidValueError; null when
    // none).
    TSError error() const;
    // The keyed values written so far, in their archive form.
    QVariantMap encodedValues() const;
    // The whole archive as an XML property list; empty, with error filled,
    // when an encoding failed.
    QByteArray encodedData(TSError* error = nullptr) const;

    // An archive whose "root" key holds the object (or the value).
    static QByteArray archivedDataWithRootObject(const TSCoding& object, TSError* error = nullptr);
    static QByteArray archivedDataWithRootObject(const QVariant& value, TSError* error = nullptr);

    // The archive's own names.
    static const QString archiverName;  // "TSKeyedArchiver"
    static const QString rootKey;       // "root"
    static const QString classKey;      // "$class"
    static const QString colorClassName; // "TSColor"

    // "$name" becomes "$$name"; other keys stay as they are.
    static QString escapedKey(const QString& key);
    static QString unescapedKey(const QString& key);
    static QString pointText(const QPointF& value);
    static QString sizeText(const QSizeF& value);
    static QString rectText(const QRectF& value);

private:
    struct Shared;
    explicit TSKeyedArchiver(std::shared_ptr<Shared> shared);
    bool encodeValue(const QVariant& value, QVariant& out, const QString& key);
    bool encodeNested(const TSCoding& object, QVariant& out, const QString& key);
    void setError(const QString& message);

    std::shared_ptr<Shared> m_shared;
    QVariantMap m_values;
    int m_unkeyedCount = 0;
};

template <class T>
void TSKeyedArchiver::encodeObjects(const QList<std::shared_ptr<T>>& objects, const QString& key)
{
    QList<const TSCoding*> plain;
    plain.reserve(objects.size());
    for (const auto& object : objects)
        plain.append(object.get());
    encodeObjects(plain, key);
}
