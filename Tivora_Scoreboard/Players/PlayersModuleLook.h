#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

// The shared look of the players module: calibrated greys, metrics, the
// label style and the generic user picture.
namespace PlayersModuleLook {

inline constexpr int paneWidth = 280;
inline constexpr int footerHeight = 35;
inline constexpr int margin = 20;
inline constexpr int spacing = 8;

// A grey of the given white level, opaque.
QColor grey(double white);
// Fills widget's background with the grey of white.
void setBackgroundWhite(QWidget* widget, double white);

// A pane's footer bar: footer height, grey 0.55, a row inset by the margin.
QWidget* makeFooter(QHBoxLayout** row = nullptr);

// A label in the module's label style: no border, not editable, no
// background, elided at the tail.
QLabel* makeLabel(const QString& text, QWidget* parent = nullptr);

// The platform's generic user picture (the theme's avatar where there is
// one, else a drawn silhouette).
QPixmap genericUserImage(int size = 128);

// The localised string of key, value when it has none.
QString text(const char* key, const char* value);

} // namespace PlayersModuleLook
