/*
 * Shows a picture fitted into the widget and leaves drops to a delegate. A drag that enters is
 * judged by validateDrop; a drop is judged again and then handed to acceptDrop, with a repaint
 * after it. With no delegate set, drags and drops are refused.
 */
#include "TSSportsImageView.h"

#include "TSObject.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

TSSportsImageView::TSSportsImageView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

void TSSportsImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

bool TSSportsImageView::prepareForDragOperation(const QMimeData* data)
{
    return m_delegate && m_delegate->validateDrop(this, data) != Qt::IgnoreAction;
}

bool TSSportsImageView::performDragOperation(const QMimeData* data)
{
    if (!m_delegate)
        return false;
    const bool accepted = m_delegate->acceptDrop(this, data);
    update();
    return accepted;
}

void TSSportsImageView::drawImage(QPainter& painter)
{
    if (m_image.isNull())
        return;
    // The picture keeps its proportions and is centred in the space left over: 200 by 100 in a
    // view of 100 by 100 becomes 100 by 50, drawn at y = 25.
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(rect().size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

void TSSportsImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawImage(painter);
}

void TSSportsImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (prepareForDragOperation(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSSportsImageView::dropEvent(QDropEvent* event)
{
    if (prepareForDragOperation(event->mimeData()) && performDragOperation(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

#include "moc_TSSportsImageView.cpp"
