/*
 * Builds each named colour on first use, from a grey level or an RGB triple, and hands out
 * references to that one object. The other functions keep no state: they take colours or a brush
 * and return a new value. The tinting helpers all go through blendedColor(), and the contrast test
 * for brushes ends in the one for colours unless the brush carries a texture.
 */
#include "TSUIColor.h"

#include <QImage>
#include <QPainter>

namespace TSUIColor {
namespace {

QColor white(float level) { return QColor::fromRgbF(level, level, level, 1.0f); }
QColor rgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b, 1.0f); }

} // namespace

// Each name becomes a function with its own static, made at the first call, so it can be used from
// other static initialisers whatever their order. The commas of an rgb(...) argument are shielded
// by its parentheses and do not split the macro's arguments.
#define TS_NAMED_COLOR(name, value)                                                                                   \
    const QColor& name()                                                                                              \
    {                                                                                                                 \
        static const QColor color = value;                                                                            \
        return color;                                                                                                 \
    }

TS_NAMED_COLOR(tsDarkButtonColor, white(0.4f))
TS_NAMED_COLOR(tsVeryLightGrayColor, white(0.75f))
TS_NAMED_COLOR(tsLightestGrayColor, white(0.6f))
TS_NAMED_COLOR(tsLightGrayColor, white(0.55f))
TS_NAMED_COLOR(tsMediumLightGrayColor, white(0.4f))
TS_NAMED_COLOR(tsMediumGrayColor, white(0.3f))
TS_NAMED_COLOR(tsMediumDarkGrayColor, white(0.25f))
TS_NAMED_COLOR(tsDarkGrayColor, white(0.2f))
TS_NAMED_COLOR(tsDarkestGrayColor, white(0.2f))
TS_NAMED_COLOR(tsReallyDarkGrayColor, white(0.1f))
TS_NAMED_COLOR(tsSelectedColor, rgb(0, 0, 1))
TS_NAMED_COLOR(tsHighlightColor, rgb(1, 0.5f, 0))
TS_NAMED_COLOR(tsSelectedControlColor, rgb(0.2f, 0.4f, 0.8f))
TS_NAMED_COLOR(tsPropsColor, rgb(0.2f, 0.3f, 0.7f))
TS_NAMED_COLOR(tsPlayersColor, rgb(0.28515625f, 0.5703125f, 0.359375f))
TS_NAMED_COLOR(tsMaskColor, rgb(0.8f, 0.4f, 0))
TS_NAMED_COLOR(tsSocialColor, rgb(0.1f, 0.6f, 0.9f))
TS_NAMED_COLOR(tsTemplateColor, rgb(0.28515625f, 0.5703125f, 0.359375f))

#undef TS_NAMED_COLOR

const QBrush& tsCheckerboardColor()
{
    static const QBrush brush = checkerboardColorWithFirstColor(white(0.85f), white(0.9f), 20);
    return brush;
}

QBrush checkerboardColorWithFirstColor(const QColor& first, const QColor& second, double squareWidth)
{
    // Rounds to whole pixels and keeps at least 1, as a width of 0.3 would round to 0 and give a
    // null image. A width of 20 makes a 40 x 40 tile, which the brush repeats.
    const int w = qMax(1, qRound(squareWidth));
    QImage image(2 * w, 2 * w, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, w, w, first);
    painter.fillRect(w, w, w, w, first);
    painter.fillRect(0, w, w, w, second);
    painter.fillRect(w, 0, w, w, second);
    // Painting has to end before the brush takes the image.
    painter.end();
    return QBrush(image);
}

QColor blendedColor(const QColor& from, double fraction, const QColor& to)
{
    // Converted first, so that colours given as HSV or CMYK mix by their RGB components.
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Fraction 0 gives x and 1 gives y: from 0.2 to 0.8 at 0.25 is 0.35. Nothing clamps the
    // fraction here.
    auto mix = [fraction](float x, float y) { return float(x + (y - x) * fraction); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

// Alpha is blended too: black at alpha 0 becomes a grey of 1/3 at alpha 0.5.
QColor nonKeyColor(const QColor& color) { return blendedColor(color, 0.5, white(2.0f / 3.0f)); }
QColor lightestKeyColor(const QColor& color) { return blendedColor(color, 0.3, Qt::white); }
QColor lightKeyColor(const QColor& color) { return blendedColor(color, 0.1, Qt::white); }

QColor invertedColor(const QColor& color)
{
    if (!color.isValid())
        return QColor::fromRgbF(1, 1, 1, 0);
    const QColor c = color.toRgb();
    return QColor::fromRgbF(1 - c.redF(), 1 - c.greenF(), 1 - c.blueF(), c.alphaF());
}

QColor contrastingBlackOrWhiteColor(const QColor& color)
{
    // Stays 0 for an invalid colour, which therefore gets white. The orange (1, 0.5, 0) comes to
    // 0.5925 and gets black; pure blue comes to 0.114 and gets white.
    double luminance = 0;
    if (color.isValid()) {
        const QColor c = color.toRgb();
        luminance = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    }
    return luminance >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor contrastingBlackOrWhiteColor(const QBrush& brush)
{
    // A brush made from an image reports black as its colour, so without this test a light
    // checkerboard would get white.
    if (brush.style() == Qt::TexturePattern || !brush.textureImage().isNull())
        return QColor(Qt::black);
    return contrastingBlackOrWhiteColor(brush.color());
}

} // namespace TSUIColor
