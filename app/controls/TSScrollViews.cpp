/*
 * Keeps a zoomable document and its two rulers in step, and decides where wheel and mouse events
 * go for several small views. Zooming runs through setMagnification(), which computes the widget's
 * size from the stored size at magnification 1 and the clamped factor, so repeated zooms add up no
 * rounding error. The rulers lie in the viewport's margins and are placed again after a resize or
 * a visibility change.
 */
#include "TSScrollViews.h"

#include "TSRulerView.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TSMagnifyingScrollView::TSMagnifyingScrollView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    m_hRuler = new TSRulerView(TSRulerView::Horizontal, this);
    m_hRuler->setObjectName(QStringLiteral("horizontalRuler"));
    m_vRuler = new TSRulerView(TSRulerView::Vertical, this);
    m_vRuler->setObjectName(QStringLiteral("verticalRuler"));
    m_hRuler->hide();
    m_vRuler->hide();
}

void TSMagnifyingScrollView::setDocumentView(QWidget* view)
{
    // The view's size at this moment counts as its size at magnification 1, so size it before
    // handing it over. setWidget() takes ownership and deletes the previous widget.
    m_baseSize = view ? view->size() : QSize();
    setWidget(view);
    setMagnification(m_magnification);
}

void TSMagnifyingScrollView::setDocumentSize(const QSize& size)
{
    m_baseSize = size;
    setMagnification(m_magnification);
}

void TSMagnifyingScrollView::setMagnification(double magnification)
{
    // A request of 3.0 becomes 2.0. The signal goes out even when the factor stays the same, as
    // after setDocumentSize().
    m_magnification = std::clamp(magnification, m_min, m_max);
    if (QWidget* view = widget())
        view->resize(QSize(int(std::lround(m_baseSize.width() * m_magnification)),
                           int(std::lround(m_baseSize.height() * m_magnification))));
    m_hRuler->update();
    m_vRuler->update();
    emit magnificationChanged(m_magnification);
}

void TSMagnifyingScrollView::setRulersVisible(bool visible)
{
    m_rulersVisible = visible;
    const int t = visible ? TSRulerView::ruleThickness() : 0;
    setViewportMargins(t, t, 0, 0);
    m_hRuler->setVisible(visible);
    m_vRuler->setVisible(visible);
    layoutRulers();
}

void TSMagnifyingScrollView::layoutRulers()
{
    const int t = TSRulerView::ruleThickness();
    const QRect v = viewport()->geometry();
    m_hRuler->setGeometry(v.left(), v.top() - t, v.width(), t);
    m_vRuler->setGeometry(v.left() - t, v.top(), t, v.height());
    m_hRuler->raise();
    m_vRuler->raise();
}

void TSMagnifyingScrollView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, since layoutRulers() reads the viewport's geometry.
    QScrollArea::resizeEvent(event);
    layoutRulers();
    emit frameChanged();
}

void TSMagnifyingScrollView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    m_hRuler->update();
    m_vRuler->update();
}

void TSMagnifyingScrollView::zoomToFit()
{
    // An empty size would divide by zero below. A 1000 x 1000 document in an 800 x 600 viewport
    // gives min(0.8, 0.6) = 0.6, which setMagnification() still clamps.
    if (!widget() || m_baseSize.isEmpty())
        return;
    const QSize visible = viewport()->size();
    setMagnification(std::min(double(visible.width()) / m_baseSize.width(),
                               double(visible.height()) / m_baseSize.height()));
}

void TSNonVerticalScrollView::wheelEvent(QWheelEvent* event)
{
    // A classic wheel reports no phases, so it decides anew at each step; later events of a phased
    // gesture keep the direction chosen at its start. Equal deltas count as vertical.
    const bool classic = event->phase() == Qt::NoScrollPhase;
    if (event->phase() == Qt::ScrollBegin || classic) {
        const QPoint d = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
        m_horizontal = std::abs(d.x()) > std::abs(d.y());
    }
    if (!m_horizontal) {
        // The containing view scrolls (or nobody does).
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void TSDocumentView::mousePressEvent(QMouseEvent* event)
{
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!children.isEmpty())
        children.last()->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void DraggableImageView::mousePressEvent(QMouseEvent* event)
{
    // The grab offset includes the window frame because move() positions the frame too.
    m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    event->accept();
}

void DraggableImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        window()->move(event->globalPosition().toPoint() - m_grab);
    event->accept();
}

FlippedClipView::FlippedClipView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
}

#include "moc_TSScrollViews.cpp"
