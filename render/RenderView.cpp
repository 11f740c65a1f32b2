#include "RenderView.h"

#include <QPainter>

RenderView::RenderView(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 90); }

void RenderView::setScreenColor(const QColor& color)
{
    m_screenColor = color.isValid() ? color : QColor(Qt::black);
    update();
}

void RenderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The output frame at 16:9 inside the view.
    QSizeF frame(16, 9);
    frame.scale(size(), Qt::KeepAspectRatio);
    const QRectF r(QPointF((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame);
    painter.fillRect(r, m_screenColor.alpha() == 0 ? QColor(Qt::black) : m_screenColor);
}
