/*
 * Turns model values into flags, window levels, slider positions and default numbers. The methods
 * keep no state, so each result depends on the input alone. The two emptiness flags share one
 * test, and the slider has a pair of static functions for its two directions.
 */
#include "TSNumberTransformers.h"

#include <cmath>

QVariant TSTemplateModeTransformer::transformedValue(const QVariant& value) const
{
    if (intValue(value) == 2)
        return QVariant(false);
    // The two results differ in type as well as value: a bool for 2, an integer for the rest.
    return QVariant(qint32(1));
}

QVariant TSOutputWindowLevelTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(qint32(intValue(value) == 1 ? 1000 : 0));
}

QVariant TSDVDOutputWindowLevelTransformer::transformedValue(const QVariant& value) const
{
    const qint32 mode = intValue(value);
    // For modes 0 and 1 this is TSOutputWindowLevelTransformer's 0 or 1000 plus one; other modes
    // give 0.
    return QVariant(qint32(mode == 1 ? 1001 : mode == 0 ? 1 : 0));
}

QVariant TSIsExactlyOneTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(isNumber(value) && value.toDouble() == 1.0);
}

QVariant StringToNumberTransformer::transformedValue(const QVariant& value) const
{
    if (isNumber(value))
        return value;
    return QVariant(intValue(value));
}

// Only null and a zero-length QString count as empty; a number 0 does not.
static bool isNilOrEmptyText(const QVariant& value)
{
    if (TSValueTransformer::isNil(value))
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

QVariant TSStringIsEmptyTransformer::transformedValue(const QVariant& value) const { return QVariant(isNilOrEmptyText(value)); }

QVariant TSStringIsNotEmptyTransformer::transformedValue(const QVariant& value) const { return QVariant(!isNilOrEmptyText(value)); }

double TSImageScaleFactorSliderTransformer::positionForScale(float s)
{
    if (s < 0.13f)
        return -1.0;
    if (s <= 1.0f)
        return double(s - 1.0f);
    if (s >= 8.0f)
        return 1.0;
    // Maps 1 to 0 and 8 to log2(14 / 7) = 1, so it meets the linear part at 1 and the upper limit
    // at 8.
    return double(log2f((s + 6.0f) / 7.0f));
}

double TSImageScaleFactorSliderTransformer::scaleForPosition(float p)
{
    if (p <= 0.0f)
        return double((p + 1.0f) * 0.87f + 0.13f);
    // Undoes the logarithm above: position 1 gives 7 * 2 - 6 = 8. Positions are not clamped, so a
    // larger one gives a scale above 8.
    return double(7.0f * exp2f(p) - 6.0f);
}

QVariant TSImageScaleFactorSliderTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(positionForScale(floatValue(value)));
}

QVariant TSImageScaleFactorSliderTransformer::reverseTransformedValue(const QVariant& value) const
{
    return QVariant(scaleForPosition(floatValue(value)));
}

QVariant TSFontSize::transformedValue(const QVariant& value) const { return isNil(value) ? QVariant(qint64(60)) : value; }

QVariant TSNumberNil::transformedValue(const QVariant& value) const { return isNil(value) ? QVariant(qint64(5)) : value; }
