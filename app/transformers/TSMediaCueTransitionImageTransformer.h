#pragma once

#include <QImage>
#include <QString>

#include "TSValueTransformer.h"

// The icon of a media cue's transition type: "TIFadeGreen" for 0,
// "TICubeGreen" for 1 ... and "TINone" for any number without an icon
// (-1 included). Not reversible.
class TSMediaCueTransitionImageTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSMediaCueTransitionImageTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    static QString imageNameForType(qint32 type);
    // The application image of that name (a QImage in the variant); a null
    // image when the resource is missing.
    QVariant transformedValue(const QVariant& value) const override;
};
