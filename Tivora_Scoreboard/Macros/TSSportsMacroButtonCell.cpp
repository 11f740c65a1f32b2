/*
 * Paints one macro button in layers: tile, picture, caption and last the outline, which so lies on
 * top. Two static helpers split the frame between picture and caption.
 */
#include "TSSportsMacroButtonCell.h"

#include "TSUIColor.h"

#include <QPainter>
#include <QPainterPath>

// Bounds of 136 by 126 at the origin give a picture area of 124 by 96 at (6, 6), which ends at y =
// 102, just where titleRectForBounds starts. Very low bounds give height 0, not a negative one.
QRectF TSSportsMacroButtonCell::imageRectForBounds(const QRectF& bounds)
{
    QRectF rect = bounds.adjusted(6, 6, -6, -6);
    rect.setHeight(std::max(0.0, rect.height() - 18));
    return rect;
}

QRectF TSSportsMacroButtonCell::titleRectForBounds(const QRectF& bounds)
{
    return QRectF(bounds.x(), bounds.y() + bounds.height() - 24, bounds.width(), 18);
}

void TSSportsMacroButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const
{
    if (!m_enabled)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(frame.adjusted(4, 4, -4, -4), 4, 4);
    painter.fillPath(path, m_state ? TSUIColor::tsReallyDarkGrayColor() : TSUIColor::tsMediumGrayColor());

    if (!m_image.isNull()) {
        const QRectF area = imageRectForBounds(frame);
        QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    painter.setPen(QColor(Qt::lightGray));
    const QRectF titleRect = titleRectForBounds(frame);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, int(titleRect.width()) - 8));

    // The path lies 4 inside the frame, so half of the 4 wide pen reaches 2 beyond it and still
    // stays within the frame.
    if (m_state)
        painter.strokePath(path, QPen(Qt::white, 4));
    else
        painter.strokePath(path, QPen(Qt::gray, 1));
    painter.restore();
}
