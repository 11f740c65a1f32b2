/*
 * Lays out and paints a grid of equal tiles and turns left clicks into picks. Painting, hit
 * testing, partial repaints and the height calculation share one geometry function, frameForItem,
 * so they agree on where a tile is. The items come from the data source and the selection from the
 * delegate at each paint; the only interaction state held here is the pressed index. Without a
 * data source nothing is painted and the size asked for is zero.
 */
#include "LayoutView.h"

#include "TSGeometryFunctions.h"
#include "TSUIColor.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The smallest whole-point rectangle that holds r.
QRectF integral(const QRectF& r)
{
    // Rounds the edges outwards rather than the size: x 12.4 with width 100.2 ends at 112.6 and
    // becomes 12 to 113, a width of 101.
    const double left = std::floor(r.left()), top = std::floor(r.top());
    return QRectF(left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top);
}

QColor white(double level, double alpha = 1) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }

} // namespace

LayoutView::LayoutView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutView"));
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_labelFont = font();
    m_labelFont.setPixelSize(12);
}

int LayoutView::numberOfColumns(double width) const
{
    if (!m_dataSource)
        return 0;
    // Each column takes one step, plus half a gutter once for the whole row. With a 12-point
    // gutter, 100-point tiles and a width of 350, the step is 112 and floor(344) / 112 gives 3
    // columns.
    const double step = m_gutter + m_dataSource->itemSize().width();
    if (step <= 0)
        return 1;
    // Narrower than one tile: the one column still stands at the gutter.
    return std::max(1, int(std::floor(width - m_gutter / 2) / step));
}

QRectF LayoutView::frameForItem(qint64 index) const { return frameForItem(index, width()); }

QRectF LayoutView::frameForItem(qint64 index, double width) const
{
    if (!m_dataSource || width <= 0)
        return QRectF();
    const QSizeF item = m_dataSource->itemSize();
    const int columns = numberOfColumns(width);
    // Spreads the free space over the gaps: at width 350 with three 100-point tiles, (350 - 24 -
    // 300) / 2 + 100 is a step of 113, so tiles start at 12, 125 and 238 and the last ends one
    // gutter before the edge. A single column has no gap, and the test keeps columns - 1 from
    // becoming a zero divisor.
    const double step = columns > 1 ? (width - 2 * m_gutter - columns * item.width()) / (columns - 1) + item.width() : 0;
    const qint64 column = index % columns;
    const qint64 row = index / columns;
    return integral(QRectF(m_gutter + column * step, m_gutter + row * (m_gutter + item.height() + m_labelHeight), item.width(),
                           item.height() + m_labelHeight));
}

qint64 LayoutView::indexAt(const QPointF& point) const
{
    const qint64 count = m_dataSource ? m_dataSource->numberOfItems() : 0;
    for (qint64 i = 0; i < count; ++i)
        if (frameForItem(i).contains(point))
            return i;
    return NotFound;
}

void LayoutView::updateTile(qint64 index, double grow)
{
    if (index == NotFound)
        return;
    // The margin takes in the part of the selection frame outside the tile: its 4-point pen is
    // centred on the edge, so 2 points spill over.
    update(frameForItem(index).adjusted(-grow, -grow, grow, grow).toAlignedRect());
}

void LayoutView::setMousedownIndex(qint64 index)
{
    if (index == m_mousedownIndex)
        return;
    updateTile(m_mousedownIndex, 4);
    m_mousedownIndex = index;
    updateTile(m_mousedownIndex, 4);
}

void LayoutView::refresh()
{
    updateGeometry();
    update();
}

QSize LayoutView::intrinsicContentSize() const
{
    if (!m_dataSource)
        return QSize(0, 0);
    return QSize(width(), heightForWidth(width()));
}

int LayoutView::heightForWidth(int width) const
{
    if (!m_dataSource)
        return 0;
    // An empty list makes this -1. With several columns the integer division still gives row 0, so
    // an empty grid keeps the height of one row; with a single column it is row -1, whose bottom
    // is 0, which leaves just one gutter.
    const qint64 last = m_dataSource->numberOfItems() - 1;
    QRectF frame = frameForItem(last, width);
    if (frame.isNull())
        frame = frameForItem(0, std::max(1, width));
    return int(std::ceil(frame.bottom() + m_gutter));
}

QSize LayoutView::sizeHint() const
{
    if (!m_dataSource)
        return QSize(0, 0);
    const QSizeF item = m_dataSource->itemSize();
    // At least two tiles and three gutters wide: 236 for 100-point tiles, which numberOfColumns
    // turns into 2.
    const int w = std::max(width(), int(std::ceil(2 * m_gutter + 2 * item.width() + m_gutter)));
    return QSize(w, heightForWidth(w));
}

QSize LayoutView::minimumSizeHint() const
{
    if (!m_dataSource)
        return QSize(0, 0);
    const QSizeF item = m_dataSource->itemSize();
    // One column needs floor(width - gutter / 2) >= gutter + tile width.
    const int w = int(std::ceil(m_gutter + item.width() + m_gutter / 2));
    return QSize(w, int(std::ceil(2 * m_gutter + item.height() + m_labelHeight)));
}

void LayoutView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height follows the number of columns.
    updateGeometry();
}

void LayoutView::paintEvent(QPaintEvent* event)
{
    if (!m_dataSource)
        return;
    QPainter painter(this);
    const QRectF dirty = event->rect();
    const qint64 count = m_dataSource->numberOfItems();
    const qint64 selected = m_delegate ? m_delegate->selectedIndex() : NotFound;
    for (qint64 i = 0; i < count; ++i) {
        const QRectF tile = frameForItem(i);
        if (!tile.intersects(dirty))
            continue;
        const std::shared_ptr<DrawingItem> item = m_dataSource->itemAtIndex(i);
        if (!item)
            continue;
        painter.fillRect(tile, white(1.0 / 3));
        const QImage image = item->drawingImage();
        const QRectF imagePart(tile.x(), tile.y(), tile.width(), tile.height() - m_labelHeight);
        if (!image.isNull())
            painter.drawImage(AspectFitRect(QSizeF(image.size()), imagePart), image);
        const QRectF strip(tile.x(), tile.bottom() - m_labelHeight, tile.width(), m_labelHeight);
        painter.fillRect(strip, TSUIColor::tsDarkestGrayColor());
        const QString title = item->drawingTitle();
        if (!title.isEmpty()) {
            const QRectF textRect = strip.adjusted(m_gutter / 2, 0, -m_gutter / 2, 0);
            painter.save();
            painter.setFont(m_labelFont);
            // Keeps a long title inside its own strip; the restore below lifts the clip before the
            // next tile is painted.
            painter.setClipRect(strip);
            // A soft shadow one point below the title.
            painter.setPen(QColor::fromRgbF(0, 0, 0, 0.5f));
            painter.drawText(textRect.translated(0, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
            painter.setPen(m_labelColor);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
            painter.restore();
        }
        // Darkens image and title together, but before the frame is drawn, so the frame keeps its
        // full brightness.
        if (i == m_mousedownIndex)
            painter.fillRect(tile, white(0.1, 0.4));
        painter.save();
        const bool isSelected = m_delegate && selected == i;
        QPen pen(isSelected ? QColor(Qt::white) : white(2.0 / 3), isSelected ? 4 : 1);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(tile);
        painter.restore();
    }
}

void LayoutView::mousePressEvent(QMouseEvent* event)
{
    if (!m_dataSource || event->button() != Qt::LeftButton)
        return;
    const qint64 index = indexAt(event->position());
    // A press outside every tile leaves the pressed tile as it is.
    if (index != NotFound)
        setMousedownIndex(index);
}

void LayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Done before the early returns below, so the tile loses its darkening even when there is no
    // delegate or the release hits no tile.
    setMousedownIndex(NotFound);
    if (!m_dataSource || !m_delegate)
        return;
    const qint64 picked = indexAt(event->position());
    if (picked == NotFound)
        return;
    // Asked before itemSelected, which may change the answer, because the tile losing the
    // selection needs a repaint too. The range check is there because a delegate may report any
    // value outside the list for no selection.
    const qint64 selected = m_delegate->selectedIndex();
    if (selected >= 0 && selected < m_dataSource->numberOfItems())
        updateTile(selected, m_gutter / 2);
    m_delegate->itemSelected(picked);
    updateTile(picked, m_gutter / 2);
}

#include "moc_LayoutView.cpp"
