#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// Colours as "red green blue alpha" text, each component the shortest text of
// its double value (opaque red is "1 0 0 1"); reversible.
class TSColorStringTransformer {
public:
    static bool allowsReverseTransformation() { return true; }
    // A null string (and a log line) for a value that is no valid colour.
    QString transformedValue(const QVariant& value) const;
    // An invalid colour for a text that is not four numbers.
    QColor reverseTransformedValue(const QString& text) const;
};
