/*
 * Writes an object's fields under string keys and reads them back under the same keys, so a key
 * changed in one method must change in the other. Fields with no value leave their key out of the
 * archive, yet the reader asks for every key regardless. Child objects go through the same two
 * methods, which makes the nesting recursive. The reader's return value depends on the name alone.
 */
#pragma once

// An archived object that uses every kind of keyed value and nests objects
// of its own class: the keyed unarchiver's target reads it, the seed writer
// writes it.

#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRectF>

#include <memory>

namespace TSFuzz {

class CodedThing : public TSCoding {
public:
    // Inline, so every source file that includes this header shares one string.
    static inline const QString className = QStringLiteral("TSFuzzThing");

    QString name;
    qint64 count = 0;
    double ratio = 0;
    bool flag = false;
    QByteArray data;
    QDateTime date;
    std::optional<QColor> colour;
    QPointF point;
    QSizeF size;
    QRectF rect;
    QVariant value;
    // Held by pointer because the class is still incomplete here and could not contain itself by
    // value.
    std::shared_ptr<CodedThing> child;
    QList<std::shared_ptr<CodedThing>> children;

    QString classNameForCoder() const override { return className; }
    void encodeWithCoder(TSKeyedArchiver& coder) const override
    {
        coder.encodeString(name, QStringLiteral("name"));
        coder.encodeInt(count, QStringLiteral("count"));
        coder.encodeDouble(ratio, QStringLiteral("ratio"));
        coder.encodeBool(flag, QStringLiteral("flag"));
        coder.encodeData(data, QStringLiteral("data"));
        if (date.isValid())
            coder.encodeObject(QVariant(date), QStringLiteral("date"));
        if (colour)
            coder.encodeColor(*colour, QStringLiteral("colour"));
        coder.encodePoint(point, QStringLiteral("point"));
        coder.encodeSize(size, QStringLiteral("size"));
        coder.encodeRect(rect, QStringLiteral("rect"));
        // A valid value is written twice, once under its key and once without a key, which gives
        // the unkeyed read below something to find.
        if (value.isValid()) {
            coder.encodeObject(value, QStringLiteral("value"));
            coder.encodeObject(value);
        }
        if (child)
            coder.encodeObject(child.get(), QStringLiteral("child"));
        coder.encodeObjects(children, QStringLiteral("children"));
    }
    bool initWithCoder(TSKeyedUnarchiver& coder) override
    {
        name = coder.decodeStringForKey(QStringLiteral("name"));
        count = coder.decodeIntForKey(QStringLiteral("count"));
        ratio = coder.decodeDoubleForKey(QStringLiteral("ratio"));
        flag = coder.decodeBoolForKey(QStringLiteral("flag"));
        data = coder.decodeDataForKey(QStringLiteral("data"));
        date = coder.decodeDateForKey(QStringLiteral("date"));
        colour = coder.decodeColorForKey(QStringLiteral("colour"));
        point = coder.decodePointForKey(QStringLiteral("point"));
        size = coder.decodeSizeForKey(QStringLiteral("size"));
        rect = coder.decodeRectForKey(QStringLiteral("rect"));
        value = coder.decodeObjectForKey(QStringLiteral("value"));
        // These three results are dropped; the calls only exercise the unkeyed read, a double read
        // as a float, and the key listing.
        coder.decodeObject();
        coder.decodeFloatForKey(QStringLiteral("ratio"));
        coder.allKeys();
        child = coder.decodeObjectOfClass<CodedThing>(QStringLiteral("child"));
        children = coder.decodeArrayOfObjectsOfClass<CodedThing>(QStringLiteral("children"));
        // Tested after every field is read, and case-sensitive: "refused" returns false, "Refuse"
        // and an empty name return true.
        return !name.startsWith(QLatin1String("refuse"));
    }
};

} // namespace TSFuzz
