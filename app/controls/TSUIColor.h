#pragma once

#include <QBrush>
#include <QColor>

// The program's palette of named colours and the colour operations its views
// use. Each named colour is made once and the same object is returned on
// every later call.
namespace TSUIColor {

const QColor& tsDarkButtonColor();
const QColor& tsVeryLightGrayColor();
const QColor& tsLightestGrayColor();
const QColor& tsLightGrayColor();
const QColor& tsMediumLightGrayColor();
const QColor& tsMediumGrayColor();
const QColor& tsMediumDarkGrayColor();
const QColor& tsDarkGrayColor();
const QColor& tsDarkestGrayColor();
const QColor& tsReallyDarkGrayColor();
const QColor& tsSelectedColor();
const QColor& tsHighlightColor();
const QColor& tsSelectedControlColor();
const QBrush& tsCheckerboardColor();
const QColor& tsPropsColor();
const QColor& tsPlayersColor();
const QColor& tsMaskColor();
const QColor& tsSocialColor();
const QColor& tsTemplateColor();

// A pattern brush of 2w x 2w: first colour at (0,0) and (w,w), second at
// (0,w) and (w,0). Not cached.
QBrush checkerboardColorWithFirstColor(const QColor& first, const QColor& second, double squareWidth);

// The colour blended towards light grey by half: for controls of windows
// that are not active.
QColor nonKeyColor(const QColor& color);
QColor lightestKeyColor(const QColor& color);
QColor lightKeyColor(const QColor& color);
// (1 - r, 1 - g, 1 - b) with the colour's alpha; an invalid colour gives
// white at alpha 0.
QColor invertedColor(const QColor& color);
// Black on light colours (luminance 0.299 r + 0.587 g + 0.114 b of at least
// 0.5), white on dark ones. Alpha does not count.
QColor contrastingBlackOrWhiteColor(const QColor& color);
// A pattern always gives black.
QColor contrastingBlackOrWhiteColor(const QBrush& brush);

// The blend of the platform: from + (to - from) * fraction, per component.
QColor blendedColor(const QColor& from, double fraction, const QColor& to);

} // namespace TSUIColor
