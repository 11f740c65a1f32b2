#include "LayoutView.h"

#include "TSSportsMacroButtonCell.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LayoutView::LayoutView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutView"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSizeF LayoutView::itemSizeOrDefault() const
{
    const QSizeF size = m_dataSource ? m_dataSource->itemSize() : QSizeF();
    return size.isEmpty() ? QSizeF(96, 54) : size;
}

int LayoutView::columnsForWidth(double width) const
{
    const QSizeF item = itemSizeOrDefault();
    const int columns = int(std::floor((width - 2 * inset + gutter) / (item.width() + gutter)));
    return std::max(1, columns);
}

QRectF LayoutView::frameForItem(qint64 index) const
{
    if (!m_dataSource || index < 0 || index >= m_dataSource->numberOfItems())
        return QRectF();
    const QSizeF item = itemSizeOrDefault();
    const int columns = columnsForWidth(width());
    const qint64 row = index / columns;
    const qint64 column = index % columns;
    return QRectF(inset + column * (item.width() + gutter), inset + row * (item.height() + gutter), item.width(),
                  item.height());
}

qint64 LayoutView::indexAt(const QPointF& point) const
{
    const qint64 count = m_dataSource ? m_dataSource->numberOfItems() : 0;
    for (qint64 i = 0; i < count; ++i)
        if (frameForItem(i).contains(point))
            return i;
    return -1;
}

void LayoutView::refresh()
{
    updateGeometry();
    update();
}

int LayoutView::heightForWidth(int width) const
{
    const qint64 count = m_dataSource ? m_dataSource->numberOfItems() : 0;
    const QSizeF item = itemSizeOrDefault();
    const qint64 rows = count == 0 ? 1 : (count + columnsForWidth(width) - 1) / columnsForWidth(width);
    return int(std::ceil(2 * inset + rows * item.height() + (rows - 1) * gutter));
}

QSize LayoutView::sizeHint() const
{
    const QSizeF item = itemSizeOrDefault();
    const int w = int(std::ceil(2 * inset + 4 * item.width() + 3 * gutter));
    return QSize(w, heightForWidth(std::max(width(), w)));
}

QSize LayoutView::minimumSizeHint() const
{
    const QSizeF item = itemSizeOrDefault();
    return QSize(int(std::ceil(item.width() + 2 * inset)), int(std::ceil(item.height() + 2 * inset)));
}

void LayoutView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_dataSource)
        return;
    const qint64 selected = m_delegate ? m_delegate->selectedIndex() : -1;
    const qint64 count = m_dataSource->numberOfItems();
    for (qint64 i = 0; i < count; ++i) {
        const std::shared_ptr<DrawingItem> item = m_dataSource->itemAtIndex(i);
        if (!item)
            continue;
        TSSportsMacroButtonCell cell;
        cell.setTitle(item->drawingTitle());
        cell.setImage(item->drawingImage());
        cell.setState(i == selected);
        cell.drawInteriorWithFrame(painter, frameForItem(i));
    }
}

void LayoutView::mousePressEvent(QMouseEvent* event)
{
    m_pressedIndex = event->button() == Qt::LeftButton ? indexAt(event->position()) : -1;
}

void LayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    const qint64 pressed = m_pressedIndex;
    m_pressedIndex = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || indexAt(event->position()) != pressed)
        return;
    if (m_delegate)
        m_delegate->itemSelected(pressed);
}
