#include "TSStripZerosFromString.h"

#include <QColor>
#include <QImage>

#include "TSClock.h"
#include "TSGeometryFunctions.h"

QString TSStripZerosFromString::stringForClockText(const QString& text)
{
    return TSClock::stringFromSeconds(TSClock::secondsFromString(text), 0, 0);
}

QVariant TSZeroPaddedTimeFromString::transformedValue(const QVariant& value) const
{
    return QVariant(TSClock::stringFromSeconds(TSClock::secondsFromString(value.toString()), 1, 0));
}

QMetaType TSSwatchImageForColor::transformedValueClass() const { return QMetaType::fromType<QImage>(); }

QVariant TSSwatchImageForColor::transformedValue(const QVariant& value) const
{
    if (value.metaType().id() != QMetaType::QColor)
        return QVariant();
    return QVariant(swatchImage(value.value<QColor>()));
}

void TSRegisterModelValueTransformers()
{
    TSValueTransformer::registerClass<TSStripZerosFromString>();
    TSValueTransformer::registerClass<TSZeroPaddedTimeFromString>();
    TSValueTransformer::registerClass<TSSwatchImageForColor>();
}
