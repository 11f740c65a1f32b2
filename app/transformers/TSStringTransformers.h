#pragma once

#include "TSValueTransformer.h"

// Transformers whose result is a text.

#define TS_STRING_TRANSFORMER(Name, Reverse) \
    class Name : public TSValueTransformer { \
        TS_VALUE_TRANSFORMER(Name) \
        QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); } \
        bool allowsReverseTransformation() const override { return Reverse; } \
        QVariant transformedValue(const QVariant& value) const override; \
    };

// Always none, both ways.
class TSCloudLibraryNameTransformer : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSCloudLibraryNameTransformer)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant&) const override { return QVariant(); }
    QVariant reverseTransformedValue(const QVariant&) const override { return QVariant(); }
};

// A date in the locale's short date format, without the time.
TS_STRING_TRANSFORMER(DateFormatTransformer, true)
// n as "n + 1".
TS_STRING_TRANSFORMER(TSTagToIndexStringTransformer, false)
TS_STRING_TRANSFORMER(TSIntToStringTransformer, false)
// n as "n - 4".
TS_STRING_TRANSFORMER(TSTableFontSizeTransformer, true)
// A path's or URL's title: an http text without "http://", else the last
// path component without its extension.
TS_STRING_TRANSFORMER(TSTitleForFilePathTransformer, false)
TS_STRING_TRANSFORMER(TSDeleteFileExtensionTransformer, true)
TS_STRING_TRANSFORMER(TSResolveForTildeTrasnformer, true)
// Null or negative: "None"; any transition: empty.
TS_STRING_TRANSFORMER(TSTransitionTitleTransformer, false)
TS_STRING_TRANSFORMER(TSSyncReplaceButtonTitleTransformer, false)
TS_STRING_TRANSFORMER(TSIsLoggedIn, true)
TS_STRING_TRANSFORMER(TivTripHeadButtonTitle, true)
TS_STRING_TRANSFORMER(TivTripHeadMenuItemTextTitle, true)
TS_STRING_TRANSFORMER(TivTripHeadMenuItemBackgroundTitle, true)
TS_STRING_TRANSFORMER(TivTripHeadMenuItemPropsTitle, true)
TS_STRING_TRANSFORMER(TivMultiscreenMenuTextTitle, true)
TS_STRING_TRANSFORMER(TivMultiscreenMenuBackgroundTitle, true)
TS_STRING_TRANSFORMER(TivMultiscreenMenuPropTitle, true)

// The first character capitalised; reverse lowers it. Null or empty gives
// the empty text both ways.
class TSSingleCapitalLetter : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSSingleCapitalLetter)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant& value) const override;
    QVariant reverseTransformedValue(const QVariant& value) const override;
};

// A font member description (family, member name, ...) to its member name;
// the empty text for a shorter list or null.
class TSFontMemberName : public TSValueTransformer {
    TS_VALUE_TRANSFORMER(TSFontMemberName)
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QVariantList>(); }
    QVariant transformedValue(const QVariant& value) const override;
};

// A path without the extension of its last component.
QString TSStringByDeletingPathExtension(const QString& path);
