/*
 * Paints two independent kinds of panel background, each from stored colours and a border setting
 * that its paintEvent reads afresh. The setters only record state and call update(), so several
 * changes in a row can end in one repaint. TSCGBackground combines border bits and lets stroke
 * colour and border type fill in for each other, while TSBackground keeps them apart and selects
 * its edges by number. In both, the ground goes down first and the lines over it, placed half a
 * line width inside the widget so they are not clipped.
 */
#include "TSCGBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "TSUIColor.h"

TSCGBackground::TSCGBackground(QWidget* parent) : QWidget(parent) {}

void TSCGBackground::setFillColor(const QColor& color)
{
    if (color == m_fillColor)
        return;
    // An invalid colour is stored as well: paintEvent then has no flat fill to draw, but the
    // palette keeps the last valid colour.
    m_fillColor = color;
    // The palette names the ground the view paints: its children's text is read against it.
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
    update();
}

void TSCGBackground::setStrokeColor(const QColor& color)
{
    if (color == m_strokeColor)
        return;
    m_strokeColor = color;
    // This also applies when the type was set to 0 on purpose: a new stroke colour brings all
    // edges back, so set the type to 0 after the colour, not before.
    if (m_borderType == 0)
        m_borderType = BorderAll;
    update();
}

void TSCGBackground::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    update();
}

void TSCGBackground::setBorderType(int type)
{
    if (type == m_borderType)
        return;
    m_borderType = type;
    if (type != 0 && !m_strokeColor.isValid())
        m_strokeColor = Qt::black;
    update();
}

void TSCGBackground::setBackgroundGradientWithColors(const QList<QColor>& colors, const QList<double>& locations)
{
    if (colors.isEmpty())
        return;
    m_gradientColors = colors;
    // Locations pair with colours by position, so a list of another length is dropped whole and
    // paintEvent spaces the colours itself.
    m_gradientLocations = locations.size() == colors.size() ? locations : QList<double>();
    update();
}

QList<QLineF> TSCGBackground::borderLines() const
{
    QList<QLineF> lines;
    if (!m_strokeColor.isValid() || m_borderType == 0)
        return lines;
    // The order of the blocks below matters. Bottom and top span the full width, then the sides
    // run between the edges already moved in. At 100 by 50 with width 2 and all edges, bottom is y
    // = 49 and top y = 1, both from x = 0 to 100; the sides are x = 1 and x = 99, from y = 49 to
    // 1.
    const double h = m_lineWidth / 2;
    // Widget coordinates run downwards: the top edge is y = 0.
    double minX = 0, top = 0, maxX = width(), bottom = height();
    // BorderAll is a bit of its own, not the sum of the others; the four single bits together (15)
    // give the same lines.
    const bool all = m_borderType & BorderAll;
    if (all || (m_borderType & BorderBottom)) {
        bottom -= h;
        lines.append(QLineF(minX, bottom, maxX, bottom));
    }
    if (all || (m_borderType & BorderTop)) {
        top += h;
        lines.append(QLineF(minX, top, maxX, top));
    }
    if (all || (m_borderType & BorderLeft)) {
        minX += h;
        lines.append(QLineF(minX, bottom, minX, top));
    }
    if (all || (m_borderType & BorderRight)) {
        maxX -= h;
        lines.append(QLineF(maxX, bottom, maxX, top));
    }
    return lines;
}

void TSCGBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // A gradient wins over the fill colour, so a fill set on a view with a gradient does not show.
    if (!m_gradientColors.isEmpty()) {
        QLinearGradient gradient(bounds.center().x(), bounds.bottom() + 1, bounds.center().x(), bounds.top());
        const int n = int(m_gradientColors.size());
        for (int i = 0; i < n; ++i) {
            // Three colours without locations land at 0, 0.5 and 1; a single colour is handled
            // apart because i / (n - 1) would divide by zero.
            const double at = !m_gradientLocations.isEmpty() ? m_gradientLocations[i] : (n == 1 ? 0.0 : double(i) / (n - 1));
            gradient.setColorAt(qBound(0.0, at, 1.0), m_gradientColors[i]);
        }
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(bounds, gradient);
    } else if (m_fillColor.isValid()) {
        painter.fillRect(bounds, m_fillColor);
    }
    const QList<QLineF> lines = borderLines();
    if (!lines.isEmpty()) {
        painter.setPen(QPen(m_strokeColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(lines);
    }
}

TSMainBackground::TSMainBackground(QWidget* parent) : TSCGBackground(parent)
{
    setBackgroundGradientWithColors({TSUIColor::tsLightGrayColor(), TSUIColor::tsLightestGrayColor()});
}

TSBackground::TSBackground(QWidget* parent) : QWidget(parent)
{
    setGradientOne(TSUIColor::tsLightGrayColor());
    setGradientTwo(TSUIColor::tsMediumLightGrayColor());
    setStrokeColor(TSUIColor::tsMediumLightGrayColor());
}

void TSBackground::setGradientOne(const QColor& color)
{
    m_gradientOne = color;
    update();
}

void TSBackground::setGradientTwo(const QColor& color)
{
    m_gradientTwo = color;
    update();
}

void TSBackground::setSolid(bool solid)
{
    m_solid = solid;
    update();
}

void TSBackground::setBorderType(int type)
{
    m_borderType = type;
    update();
}

void TSBackground::setStrokeColor(const QColor& color)
{
    m_strokeColor = color;
    update();
}

QList<QLineF> TSBackground::borderLines() const
{
    // A one-point pen centred on half coordinates covers exactly the outermost row or column of
    // pixels.
    const double l = 0.5, r = width() - 0.5, t = 0.5, b = height() - 0.5;
    const QLineF top(l, t, r, t), bottom(l, b, r, b), left(l, t, l, b), right(r, t, r, b);
    switch (m_borderType) {
    case 0: return {};
    case 1: return {top};
    case 2: return {right};
    case 3: return {left};
    case 4: return {bottom};
    case 5: return {right, bottom};
    case 6: return {top, left};
    case 7: return {top, bottom};
    default: return {top, right, bottom, left};
    }
}

void TSBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // Solid mode looks at the first colour alone; if that is invalid, nothing is filled even when
    // the second is valid.
    if (m_solid) {
        if (m_gradientOne.isValid())
            painter.fillRect(bounds, m_gradientOne);
    } else if (m_gradientOne.isValid() || m_gradientTwo.isValid()) {
        // One missing colour is replaced by the other, which makes the gradient a flat fill.
        const QColor one = m_gradientOne.isValid() ? m_gradientOne : m_gradientTwo;
        const QColor two = m_gradientTwo.isValid() ? m_gradientTwo : m_gradientOne;
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft()); // gradientOne at the top
        gradient.setColorAt(0, one);
        gradient.setColorAt(1, two);
        painter.fillRect(bounds, gradient);
    }
    if (m_borderType == 0)
        return;
    if (m_borderType < 0 || m_borderType > 7) {
        // The whole frame: a 1-point rectangle in the stroke colour.
        QPainterPath frame;
        frame.addRect(bounds);
        // QPainterPath fills by the odd-even rule unless told otherwise, so this inner rectangle
        // becomes a hole and only the ring is painted.
        frame.addRect(bounds.adjusted(1, 1, -1, -1));
        painter.fillPath(frame, m_strokeColor);
        return;
    }
    painter.setPen(QPen(m_strokeColor, 1.0));
    painter.drawLines(borderLines());
}

#include "moc_TSCGBackground.cpp"
