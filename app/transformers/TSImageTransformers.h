#pragma once

#include <QImage>

#include "TSValueTransformer.h"

// Transformers whose result is an image (a QImage in the variant, null when
// there is none) or a colour.

// An image by name for each of a few values.
class TSImageNameTransformer : public TSValueTransformer {
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    QVariant transformedValue(const QVariant& value) const override;
    // The image's name for the value; empty for none.
    virtual QString imageNameForValue(const QVariant& value) const = 0;
};

#define TS_IMAGE_TRANSFORMER(Name, Reverse) \
    class Name : public TSImageNameTransformer { \
        TS_VALUE_TRANSFORMER(Name) \
        bool allowsReverseTransformation() const override { return Reverse; } \
        QString imageNameForValue(const QVariant& value) const override; \
    };

// Tool icon of a display-element class name ("TSTextElement"); none for
// other names and for anything not a text.
TS_IMAGE_TRANSFORMER(TSIconForDisplayElementName, false)
// None for null; the locked or unlocked padlock for a flag.
TS_IMAGE_TRANSFORMER(TSLockButtonImageTransformer, false)
TS_IMAGE_TRANSFORMER(TSTimelineImageTransformer, true)
// The icon of a playlist kind (1 library, 2 folder, 3 playlist, ...).
TS_IMAGE_TRANSFORMER(TSPlaylistIconTransformer, true)
TS_IMAGE_TRANSFORMER(TSLockedImageTransformer, true)
// The icon of a slide transition type; "TINone" for no transition.
TS_IMAGE_TRANSFORMER(TSTransitionImageTransformer, false)
TS_IMAGE_TRANSFORMER(TSCountDownTimerTypeImage, false)
TS_IMAGE_TRANSFORMER(TSArrangementTypeImage, false)
TS_IMAGE_TRANSFORMER(TSFullScreenPlaylistButtonImage, false)
TS_IMAGE_TRANSFORMER(TSEyeImageTransformer, false)

// A speaker for a non-zero number, the desktop's audio-file icon for 0.
class TSAudioPlaylistTableIconTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSAudioPlaylistTableIconTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant& value) const override;
};

// The image of a play mode: 0 loop, 1 next, 2 stop, 3 palindrome, any other
// stop. The four images are loaded once, when the instance is made.
class LWKPlayModeTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(LWKPlayModeTransformer)
    LWKPlayModeTransformer();
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant& value) const override;

private:
    QImage m_loop, m_next, m_stop, m_reverse;
};

// Black for a non-zero number, gray for 0.
class TSEnabledColorForTextTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSEnabledColorForTextTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QColor>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// Archived colour data to a colour, white for null; reverse archives a colour.
class TSKeyedUnarchiveFromDataWhiteDefault : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSKeyedUnarchiveFromDataWhiteDefault)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QColor>(); }
    QVariant transformedValue(const QVariant& value) const override;
    QVariant reverseTransformedValue(const QVariant& value) const override;
};
