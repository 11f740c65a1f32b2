/*
 * Reads typed values out of attribute dictionaries, giving a default when the key is absent or
 * holds another type, and compares dictionaries by what the text model counts as the same. equal()
 * walks the keys and leaves the judgement of each pair to valuesEqual().
 */
#include "TSTextAttributes.h"

namespace TSTextAttributes {

QFont defaultFont()
{
    return fontWithName(QStringLiteral("Helvetica"), 12);
}

QFont fontWithName(const QString& family, double pointSize)
{
    QFont font(family);
    // A size of zero or less, which QFont does not accept, becomes 12.
    font.setPointSizeF(pointSize > 0 ? pointSize : 12);
    font.setKerning(true);
    return font;
}

QFont fontOf(const QVariantMap& attributes)
{
    const QVariant value = attributes.value(TSTextAttributeName::font);
    // The exact type is required because a string also converts to a QFont; such a value gets the
    // default font instead.
    if (value.canConvert<QFont>() && value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    return defaultFont();
}

QColor foregroundColorOf(const QVariantMap& attributes)
{
    const QVariant value = attributes.value(TSTextAttributeName::foregroundColor);
    // A colour stored as a string counts as absent and gives black.
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    return QColor(Qt::black);
}

TSParagraphStyle paragraphStyleOf(const QVariantMap& attributes)
{
    const QVariant value = attributes.value(TSTextAttributeName::paragraphStyle);
    if (value.metaType() == QMetaType::fromType<TSParagraphStyle>())
        return value.value<TSParagraphStyle>();
    return TSParagraphStyle::defaultParagraphStyle();
}

bool valuesEqual(const QVariant& a, const QVariant& b)
{
    // Types must match before values are looked at: int 1 and double 1.0 are unequal.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<QFont>()) {
        // Other font settings, such as kerning, do not make two fonts differ here.
        const QFont fa = a.value<QFont>();
        const QFont fb = b.value<QFont>();
        return fa.family() == fb.family() && qFuzzyCompare(fa.pointSizeF(), fb.pointSizeF()) && fa.bold() == fb.bold()
            && fa.italic() == fb.italic();
    }
    if (a.metaType() == QMetaType::fromType<QColor>())
        return a.value<QColor>().rgba() == b.value<QColor>().rgba();
    if (a.metaType() == QMetaType::fromType<TSParagraphStyle>())
        return a.value<TSParagraphStyle>() == b.value<TSParagraphStyle>();
    if (a.metaType() == QMetaType::fromType<TSTextShadow>())
        return a.value<TSTextShadow>() == b.value<TSTextShadow>();
    return a == b;
}

bool equal(const QVariantMap& a, const QVariantMap& b)
{
    // With equal sizes, finding each key of a in b also proves that b has no key of its own.
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        auto other = b.constFind(it.key());
        if (other == b.cend() || !valuesEqual(it.value(), other.value()))
            return false;
    }
    return true;
}

void registerTypes()
{
    // The static's initialiser runs on the first call only, even when threads arrive together.
    static const bool done = [] {
        qRegisterMetaType<TSParagraphStyle>();
        qRegisterMetaType<TSTextShadow>();
        return true;
    }();
    (void)done;
}

} // namespace TSTextAttributes
