/*
 * Paints a panel in two passes: a rounded background, then a border stroke that shows only along
 * the chosen sides. Setters store their value and ask for a repaint; the two colour setters also
 * refresh the gradient flag that paintEvent() reads. Both passes use the same outline(), so fill
 * and border share their corners, and borderClip() decides which parts of the stroke are seen.
 */
#include "TSView.h"

#include <QLinearGradient>
#include <QPalette>
#include <QPainter>

#include <cmath>

TSView::TSView(QWidget* parent) : QWidget(parent) {}

void TSView::setColorOne(const QColor& color)
{
    m_colorOne = color;
    updateBackgroundGradient();
    // The palette names the ground the view paints: its children's text is read against it.
    if (color.isValid()) {
        // Child widgets inherit this entry unless they set their own. An invalid colour skips the
        // step, so the palette keeps the last valid one.
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
    update();
}

void TSView::setColorTwo(const QColor& color)
{
    m_colorTwo = color;
    updateBackgroundGradient();
    update();
}

void TSView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void TSView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void TSView::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void TSView::setBorderType(qint64 type)
{
    m_borderType = type;
    update();
}

void TSView::setSide(TSViewBorderType side, bool on)
{
    // Sides are bits: with Top (4) set, turning Left on gives 5, and turning Top off then leaves
    // 1.
    setBorderType(on ? (m_borderType | qint64(side)) : (m_borderType & ~qint64(side)));
}

void TSView::updateBackgroundGradient() { m_hasGradient = m_colorOne.isValid() && m_colorTwo.isValid(); }

double TSView::effectiveRadius() const
{
    double r = m_cornerRadius;
    // Written as a negated test because NaN fails every comparison.
    if (!(r > 0))
        return 0;
    // A radius of 30 in a 100 x 40 view becomes 20.
    return std::min(r, std::min(width(), height()) / 2.0);
}

QPainterPath TSView::outline() const
{
    QPainterPath path;
    const double r = effectiveRadius();
    path.addRoundedRect(QRectF(rect()), r, r);
    return path;
}

QPainterPath TSView::borderClip() const
{
    double w = m_borderWidth;
    if (!m_borderColor.isValid() || m_borderType == 0 || !(w > 0))
        return {};
    // The pen is centred on the outline, so only half its width lies inside the view.
    const double h = w * 0.5, r = effectiveRadius();
    const double x0 = 0, y0 = 0, W = width(), H = height();
    // Widget coordinates run downwards: the top band is at y0.
    QPainterPath clip;
    // Bands overlap at the corners; the default odd-even rule would turn those overlaps into
    // holes.
    clip.setFillRule(Qt::WindingFill);
    const bool top = borderTop(), bottom = borderBottom();
    if (top)
        clip.addRect(x0, y0, W, h);
    if (bottom)
        clip.addRect(x0, y0 + H - h, W, h);
    if (borderLeft()) {
        // Where two chosen sides meet, an r x r square is added so that the whole corner arc
        // shows, not just the part within the bands.
        clip.addRect(x0, y0, h, H);
        if (top)
            clip.addRect(x0, y0, r, r);
        if (bottom)
            clip.addRect(x0, y0 + H - r, r, r);
    }
    if (borderRight()) {
        clip.addRect(x0 + W - h, y0, h, H);
        if (top)
            clip.addRect(x0 + W - r, y0, r, r);
        if (bottom)
            clip.addRect(x0 + W - r, y0 + H - r, r, r);
    }
    return clip;
}

void TSView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    painter.save();
    painter.setClipPath(shape);
    if (m_hasGradient) {
        // Runs from the bottom edge up, so position 0 is the foot.
        QLinearGradient gradient(width() / 2.0, height(), width() / 2.0, 0);
        gradient.setColorAt(0, m_colorTwo);
        gradient.setColorAt(1, m_colorOne);
        painter.fillRect(rect(), gradient);
    } else if (m_colorOne.isValid() || m_colorTwo.isValid()) {
        painter.fillPath(shape, m_colorOne.isValid() ? m_colorOne : m_colorTwo);
    }
    painter.restore();

    const QPainterPath clip = borderClip();
    if (clip.isEmpty())
        return;
    painter.save();
    painter.setClipPath(shape);
    // Intersecting keeps the shape clip set just before, which cuts off the outer half of the
    // stroke.
    painter.setClipPath(clip.simplified(), Qt::IntersectClip);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

#include "moc_TSView.cpp"
