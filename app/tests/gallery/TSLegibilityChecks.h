#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Looks at a window's visible widgets the way a reader does: what is cut
// off, drawn over, too faint to read or unlabelled.
namespace TSLegibility {

struct Finding {
    QString kind;   // "clipped", "cut", "overlap", "contrast", "drawn", "on-off", "unlabelled", "no-scroll", "off-screen"
    QString widget; // the widget's object name and those of its named ancestors
    QString detail;
};

// WCAG 2 contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

// The colour a widget's text is drawn on: its own ground where it paints
// one, else that of the nearest ancestor that does.
QColor groundOf(const QWidget* widget);

// Every finding in the visible widgets below (and including) root: from
// what their palettes say, and from the pixels they draw (icons, item views
// and controls of their own drawing against what is behind them, a button
// that is on against the same button off).
QList<Finding> check(QWidget* root);

// The contrast that the drawn marks of a picture reach against its ground
// (its most common colour): the ratio at least `marks` pixels reach, 1
// where nothing is drawn.
double drawnContrast(const QImage& picture, QColor* ground = nullptr, int marks = 4);

QString describe(const QWidget* widget);

} // namespace TSLegibility
