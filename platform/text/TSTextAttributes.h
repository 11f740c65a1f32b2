#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

// The attribute names of rich text, as the stored documents name them. An
// attribute dictionary is a QVariantMap from these names to values:
//   NSFont            QFont (family, point size, bold, italic)
//   NSColor, NSBackgroundColor, NSStrokeColor, NSUnderlineColor   QColor
//   NSParagraphStyle  TSParagraphStyle
//   NSShadow          TSTextShadow
//   NSStrokeWidth     double, percent of the font size: > 0 stroke only,
//                     < 0 stroke and fill
//   NSUnderline       int (1 single, 9 double)
//   NSKern            double, points added after each character
//   NSSuperScript     int (> 0 superscript, < 0 subscript)
namespace TSTextAttributeName {
inline const QString font = QStringLiteral("NSFont");
inline const QString foregroundColor = QStringLiteral("NSColor");
inline const QString backgroundColor = QStringLiteral("NSBackgroundColor");
inline const QString paragraphStyle = QStringLiteral("NSParagraphStyle");
inline const QString shadow = QStringLiteral("NSShadow");
inline const QString strokeColor = QStringLiteral("NSStrokeColor");
inline const QString strokeWidth = QStringLiteral("NSStrokeWidth");
inline const QString underlineStyle = QStringLiteral("NSUnderline");
inline const QString underlineColor = QStringLiteral("NSUnderlineColor");
inline const QString kern = QStringLiteral("NSKern");
inline const QString superscript = QStringLiteral("NSSuperScript");
} // namespace TSTextAttributeName

// Document attributes of the RTF form: page margins in points.
namespace TSTextDocumentAttribute {
inline const QString topMargin = QStringLiteral("TopMargin");
inline const QString leftMargin = QStringLiteral("LeftMargin");
inline const QString rightMargin = QStringLiteral("RightMargin");
inline const QString bottomMargin = QStringLiteral("BottomMargin");
} // namespace TSTextDocumentAttribute

enum TSUnderlineStyle { TSUnderlineStyleNone = 0, TSUnderlineStyleSingle = 1, TSUnderlineStyleDouble = 9 };

enum class TSTextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

// Paragraph layout. Line heights in points; 0 means "not set".
struct TSParagraphStyle {
    TSTextAlignment alignment = TSTextAlignment::Natural;
    double lineSpacing = 0;        // extra space after each line
    double lineHeightMultiple = 0; // multiplies the natural line height
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double paragraphSpacing = 0;       // after the paragraph
    double paragraphSpacingBefore = 0; // before the paragraph
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    double defaultTabInterval = 36;
    QList<double> tabStops{28, 56, 84, 112, 140, 168, 196, 224, 252, 280, 308, 336};

    static TSParagraphStyle defaultParagraphStyle() { return TSParagraphStyle(); }
    friend bool operator==(const TSParagraphStyle& a, const TSParagraphStyle& b)
    {
        return a.alignment == b.alignment && a.lineSpacing == b.lineSpacing
            && a.lineHeightMultiple == b.lineHeightMultiple && a.minimumLineHeight == b.minimumLineHeight
            && a.maximumLineHeight == b.maximumLineHeight && a.paragraphSpacing == b.paragraphSpacing
            && a.paragraphSpacingBefore == b.paragraphSpacingBefore && a.firstLineHeadIndent == b.firstLineHeadIndent
            && a.headIndent == b.headIndent && a.tailIndent == b.tailIndent
            && a.defaultTabInterval == b.defaultTabInterval && sameTabStops(a.tabStops, b.tabStops);
    }

private:
    // Sizes first: QList compares its data as one block, and an empty list
    // may have no data at all.
    static bool sameTabStops(const QList<double>& a, const QList<double>& b)
    {
        return a.size() == b.size() && (a.isEmpty() || a == b);
    }
};
Q_DECLARE_METATYPE(TSParagraphStyle)

// A shadow cast by a run of text: offset (width to the right, height
// upwards), blur radius and colour.
struct TSTextShadow {
    QSizeF offset{0, -3};
    double blurRadius = 0;
    QColor color = QColor::fromRgbF(0, 0, 0, 1.0f / 3.0f);

    friend bool operator==(const TSTextShadow& a, const TSTextShadow& b)
    {
        // Colours compare in 8 bits per component, as RTF keeps them.
        return a.offset == b.offset && a.blurRadius == b.blurRadius && a.color.rgba() == b.color.rgba();
    }
};
Q_DECLARE_METATYPE(TSTextShadow)

namespace TSTextAttributes {
// The font used where a run names none: Helvetica 12.
QFont defaultFont();
// A font of the family at a point size.
QFont fontWithName(const QString& family, double pointSize);
QFont fontOf(const QVariantMap& attributes);
QColor foregroundColorOf(const QVariantMap& attributes); // black when absent
TSParagraphStyle paragraphStyleOf(const QVariantMap& attributes);
// Equality of two attribute dictionaries, comparing fonts by family, size
// and traits, and colours by their RGBA values.
bool equal(const QVariantMap& a, const QVariantMap& b);
bool valuesEqual(const QVariant& a, const QVariant& b);
// Registers the value types with the meta-type system (idempotent).
void registerTypes();
} // namespace TSTextAttributes
