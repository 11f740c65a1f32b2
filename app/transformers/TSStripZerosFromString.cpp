/*
 * Rewrites clock texts, draws colour swatches and registers the transformers for both. The clock
 * reading and writing is left to TSClockText, so the two clock transformers differ only in the
 * format they produce.
 */
#include "TSStripZerosFromString.h"

#include <QColor>
#include <QImage>

#include "TSClockText.h"
#include "TSGeometryFunctions.h"

QString TSStripZerosFromString::stringForClockText(const QString& text)
{
    return TSClockText::strippedOfZeros(text);
}

QVariant TSZeroPaddedTimeFromString::transformedValue(const QVariant& value) const
{
    return QVariant(TSClockText::stringFromSeconds(TSClockText::secondsFromString(value.toString()), 1, 0));
}

QMetaType TSSwatchImageForColor::transformedValueClass() const { return QMetaType::fromType<QImage>(); }

QVariant TSSwatchImageForColor::transformedValue(const QVariant& value) const
{
    // Only a real QColor gets a swatch; a colour name or null gives none.
    if (value.metaType().id() != QMetaType::QColor)
        return QVariant();
    return QVariant(swatchImage(value.value<QColor>()));
}

// A transformer added to this group needs its own line here to enter the registry.
void TSRegisterModelValueTransformers()
{
    TSValueTransformer::registerClass<TSStripZerosFromString>();
    TSValueTransformer::registerClass<TSZeroPaddedTimeFromString>();
    TSValueTransformer::registerClass<TSSwatchImageForColor>();
}
