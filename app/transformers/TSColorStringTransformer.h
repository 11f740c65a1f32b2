#pragma once

#include <QColor>
#include <QString>

#include "TSValueTransformer.h"

// Colours as "red green blue alpha" text, each component the shortest text of
// its value (opaque red is "1 0 0 1"); reversible.
class TSColorStringTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSColorStringTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }
    // None for null; none and a log line for a value that is no valid colour.
    QVariant transformedValue(const QVariant& value) const override;
    // None for null or a value that is not a text. A text that is not four
    // numbers separated by single blanks gives transparent black.
    QVariant reverseTransformedValue(const QVariant& value) const override;

    static QString stringFromColor(const QColor& color);
    static QColor colorFromString(const QString& text);
};
