#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QStyle>

// The program's one appearance: a dark theme whatever the desktop's, set on
// the application at start. Views take their colours from the palette (or
// from these names), never a text colour of their own on a ground they do
// not paint.
namespace TSTheme {

const QColor& windowColor();        // windows, panes, tab pages
const QColor& fieldColor();         // fields, lists and tables
const QColor& alternateFieldColor(); // every other row
const QColor& buttonColor();        // buttons, tabs not chosen
const QColor& textColor();          // text on any of the above
const QColor& secondaryTextColor(); // captions, placeholders
const QColor& disabledTextColor();
const QColor& highlightColor();     // the selection, with textColor on it
const QColor& panelColor();         // the top of a sport screen's panel, white text on it
const QColor& panelShadeColor();    // the panel's foot
const QColor& linkColor();

QPalette palette();

// A title bar's close (SP_TitleBarCloseButton) or windowed
// (SP_TitleBarNormalButton) icon drawn in ink: the style's own are black.
QIcon titleBarIcon(QStyle::StandardPixmap which, const QColor& ink);

// The Fusion style with the palette above, on the whole application.
void apply();

} // namespace TSTheme
