#pragma once

#include "TSValueTransformer.h"

// Transformers whose result is a number: flags, window levels, slider
// positions and default numbers. Number inputs are read with intValue().

// A flag from the integer value; Reverse tells whether reversing (with the
// forward mapping) is allowed.
#define TS_FLAG_TRANSFORMER(Name, Reverse, Condition) \
    class Name : public TSValueTransformer { \
        TS_VALUE_TRANSFORMER(Name) \
        QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); } \
        bool allowsReverseTransformation() const override { return Reverse; } \
        QVariant transformedValue(const QVariant& input) const override \
        { \
            const qint32 value = intValue(input); \
            return QVariant(bool(Condition)); \
        } \
    };

TS_FLAG_TRANSFORMER(TSMasterControlMasterInactiveValueTransformer, false, value != 1)
TS_FLAG_TRANSFORMER(TSHasBibleReferenceTransformer, false, value != 3)
TS_FLAG_TRANSFORMER(TSNetworkValueTransformer, true, value == 1)
TS_FLAG_TRANSFORMER(TSNetworkMasterValueTransformer, true, value != 1)
TS_FLAG_TRANSFORMER(TSShowAMPMPulldownValueTransformer, true, value != 1)
TS_FLAG_TRANSFORMER(TSIsTH2GValueTransformer, false, value == 3)
TS_FLAG_TRANSFORMER(TSIsDH2GValueTransformer, false, value == 2)
TS_FLAG_TRANSFORMER(TSBuildDoesNotEqualTSAfterBuildAction, false, value != 3)
TS_FLAG_TRANSFORMER(TSNotSlideClickAction, false, value != 1)
TS_FLAG_TRANSFORMER(TSIsPositiveValueTransformer, true, value >= 0)
TS_FLAG_TRANSFORMER(TSIsNegativeValueTransformer, true, value < 0)
TS_FLAG_TRANSFORMER(TSCountDownTimerTypeNotEqualTwo, true, value != 2)
TS_FLAG_TRANSFORMER(ElementIsNotVideoClass, true, value != 3)
TS_FLAG_TRANSFORMER(TSIsNotBaseballTransformer, false, value != 1)
TS_FLAG_TRANSFORMER(TivDisHeadButtonHidden, true, value == 2 || value == 3)
TS_FLAG_TRANSFORMER(TivTripHeadButtonHidden, true, value == 3)
TS_FLAG_TRANSFORMER(TivDisHeadMenuHidden, true, value == 1)
TS_FLAG_TRANSFORMER(TivTripHeadMenuHidden, true, value == 1 || value == 2)
TS_FLAG_TRANSFORMER(TSTransitionSelectedTransformer, false, value >= 0)
TS_FLAG_TRANSFORMER(TSTransitionHasMotionTransformer, false, !(value >= 90 && value <= 110))
TS_FLAG_TRANSFORMER(TSTransitionHasDurationTransformer, false, value == -1 || value == 10)
TS_FLAG_TRANSFORMER(TSEnableCustomPathTransformer, false, value > 2)
TS_FLAG_TRANSFORMER(TSSyncReplaceButtonHiddenTransformer, false, value >= 2)

// NO for 2, else the integer 1.
class TSTemplateModeTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSTemplateModeTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<qint32>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// 1000 (above everything but the screen saver) for 1, else 0.
class TSOutputWindowLevelTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSOutputWindowLevelTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<qint32>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// One level above the output window: 1001 for 1, 1 for 0, else 0.
class TSDVDOutputWindowLevelTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSDVDOutputWindowLevelTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<qint32>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// True when the number 1 equals the value (1.0 too; a text is no number).
class TSIsExactlyOneTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSIsExactlyOneTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant& value) const override;
};

// A number unchanged; anything else (a text, null) as its intValue().
class StringToNumberTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(StringToNumberTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<double>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// Null or the empty text (a blank is not empty).
class TSStringIsEmptyTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSStringIsEmptyTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

class TSStringIsNotEmptyTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSStringIsNotEmptyTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// Image scale factor (0.13 to 8) to a slider position (-1 to 1): linear below
// 1, logarithmic above; reversible.
class TSImageScaleFactorSliderTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSImageScaleFactorSliderTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<double>(); }
    QVariant transformedValue(const QVariant& value) const override;
    QVariant reverseTransformedValue(const QVariant& value) const override;
    static double positionForScale(float scale);
    static double scaleForPosition(float position);
};

// Null as 60, anything else unchanged.
class TSFontSize : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSFontSize)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<qint64>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// Null as 5, anything else unchanged.
class TSNumberNil : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSNumberNil)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<qint64>(); }
    QVariant transformedValue(const QVariant& value) const override;
};
