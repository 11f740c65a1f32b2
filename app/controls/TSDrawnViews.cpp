/*
 * Small widgets that paint themselves: plain fills, a selection frame and a device list with a
 * text for its empty state.
 */
#include "TSDrawnViews.h"

#include <QPaintEvent>
#include <QPainter>

void TSBlackDrop::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

TSSelectionView::TSSelectionView(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to the widget beneath, so this view does not interrupt a drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TSSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fillColor);
    painter.setPen(QPen(m_strokeColor, 1));
    // A pen of width 1 straddles its path, so the half-pixel inset keeps the frame inside: at
    // width 100 it runs from 0.5 to 99.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TSProgressOverlayView::TSProgressOverlayView(QWidget* parent) : QWidget(parent) {}

void TSProgressOverlayView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(0.5);
    painter.fillRect(event->rect(), Qt::gray);
}

bool TSCommModuleCollectionView::showsEmptyText() const { return topLevelItemCount() == 0; }

void TSCommModuleCollectionView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!showsEmptyText())
        return;
    // An item view's contents are painted on its viewport, after the base class has drawn.
    QPainter painter(viewport());
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::lightGray);
    painter.drawText(viewport()->rect(), Qt::AlignCenter, tr("No Devices Added"));
}

#include "moc_TSDrawnViews.cpp"
