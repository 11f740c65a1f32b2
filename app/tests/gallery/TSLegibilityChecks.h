#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

// Looks at a window's visible widgets the way a reader does: what is cut
// off, drawn over, too faint to read or unlabelled.
namespace TSLegibility {

struct Finding {
    QString kind;   // "clipped", "cut", "overlap", "contrast", "unlabelled", "no-scroll"
    QString widget; // the widget's object name and those of its named ancestors
    QString detail;
};

// WCAG 2 contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

// The colour a widget's text is drawn on: its own ground where it paints
// one, else that of the nearest ancestor that does.
QColor groundOf(const QWidget* widget);

// Every finding in the visible widgets below (and including) root.
QList<Finding> check(QWidget* root);

QString describe(const QWidget* widget);

} // namespace TSLegibility
