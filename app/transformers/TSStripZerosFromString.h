#pragma once

#include <QString>
#include <QVariant>

// A clock text with the leading zero of its minutes dropped and hours folded
// into the minutes: "02:05" gives "2:05", "1:02:03" gives "62:03", "-00:30"
// gives "-0:30". Reversible (the reverse is the same reading).
class TSStripZerosFromString {
public:
    static QString transformerName() { return QStringLiteral("TSStripZerosFromString"); }
    static bool allowsReverseTransformation() { return true; }
    QString transformedValue(const QVariant& value) const;
    QString reverseTransformedValue(const QVariant& value) const { return transformedValue(value); }
};
