#pragma once

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// Value operations on rectangles for the scoreboard module's views. Edges are
// read from the standardised rectangle (a negative width or height counts
// from the other side), in the platform's convention where y grows upwards.
namespace TSRectGeometry {

double minX(const QRectF& r);
double maxX(const QRectF& r);
double minY(const QRectF& r);
double maxY(const QRectF& r);
double midX(const QRectF& r);
double midY(const QRectF& r);

bool hasNonNegativeEdges(const QRectF& r);
QPointF centerPoint(const QRectF& r);
QPointF minXMinYPoint(const QRectF& r);
QPointF maxXMinYPoint(const QRectF& r);
QPointF minXMaxYPoint(const QRectF& r);
QPointF maxXMaxYPoint(const QRectF& r);
QPointF midXMinYPoint(const QRectF& r);
QPointF midXMaxYPoint(const QRectF& r);
QPointF minXMidYPoint(const QRectF& r);
QPointF maxXMidYPoint(const QRectF& r);

void setMinX(QRectF& r, double v);
void setMinY(QRectF& r, double v);
void setMaxX(QRectF& r, double v);
void setMaxY(QRectF& r, double v);
void setMidX(QRectF& r, double v);
void setMidY(QRectF& r, double v);

double visualCenterY(const QRectF& r);
QPointF visualCenter(const QRectF& r);
QRectF centeredIn(const QRectF& r, const QRectF& container);
QRectF visuallyCenteredIn(const QRectF& r, const QRectF& container);
QPointF aspectFitOffsetIn(const QRectF& r, const QSizeF& size);
// Insets as (top, left, bottom, right) edge insets.
QRectF insetBy(const QRectF& r, double top, double left, double bottom, double right);
QTransform rotationTransform(const QRectF& r, double angle);
QRectF rotatedFrame(const QRectF& r, double angle, const QRectF& around);
double area(const QRectF& r);
QRectF unionOfRects(const QList<QRectF>& rects);
QRectF unitRect();
QRectF rounded(const QRectF& r);
void round(QRectF& r);
QRectF rectWithEdges(double minX, double maxX, double minY, double maxY);
bool horizontallyContains(const QRectF& r, double x);
bool verticallyContains(const QRectF& r, double y);

} // namespace TSRectGeometry
