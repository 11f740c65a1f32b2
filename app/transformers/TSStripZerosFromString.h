#pragma once

#include <QString>
#include <QVariant>

#include "TSValueTransformer.h"

// A clock text with the leading zero of its minutes dropped and hours folded
// into the minutes: "02:05" gives "2:05", "1:02:03" gives "62:03", "-00:30"
// gives "-0:30". Reversible (the reverse is the same reading).
class TSStripZerosFromString : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSStripZerosFromString)
    static QString transformerName() { return className(); }
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant& value) const override { return QVariant(stringForClockText(value.toString())); }
    static QString stringForClockText(const QString& text);
};

// The same reading, written with the clock's zero-padded format.
class TSZeroPaddedTimeFromString : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSZeroPaddedTimeFromString)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// A colour's 16 x 16 swatch image.
class TSSwatchImageForColor : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSSwatchImageForColor)
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant& value) const override;
};

// Adds the transformers that read clocks and the model to the registry; the
// application calls it once at start.
void TSRegisterModelValueTransformers();
