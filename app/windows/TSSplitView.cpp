/*
 * Extends QSplitter with a callback that decides which panes may collapse, and with dividers that
 * go blank and inert. Divider i lies between panes i and i + 1 and is Qt's handle i + 1, since
 * handle 0 is never shown; hence the index shifts throughout. Collapse state is read from the
 * current sizes, so updateDividers has to run after they change.
 */
#include "TSSplitView.h"

#include <QMouseEvent>
#include <QPainter>

TSSplitView::TSSplitView(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    // setSizes does not emit this signal, so code that calls it must call updateDividers itself.
    connect(this, &QSplitter::splitterMoved, this, [this] { updateDividers(); });
}

void TSSplitView::setCanCollapseSubview(std::function<bool(int)> canCollapse)
{
    m_canCollapse = std::move(canCollapse);
    for (int i = 0; i < count(); ++i)
        setCollapsible(i, canCollapseSubview(i));
}

bool TSSplitView::canCollapseSubview(int index) const { return m_canCollapse && m_canCollapse(index); }

// A size of 0 alone is not enough: the callback must also allow the pane to collapse. An index out
// of range gives false.
bool TSSplitView::isSubviewCollapsed(int index) const
{
    const QList<int> s = sizes();
    return index >= 0 && index < s.size() && s[index] == 0 && canCollapseSubview(index);
}

int TSSplitView::minPossiblePositionOfDividerAtIndex(int index) const
{
    int min = 0, max = 0;
    getRange(index + 1, &min, &max);
    return min;
}

int TSSplitView::maxPossiblePositionOfDividerAtIndex(int index) const
{
    int min = 0, max = 0;
    getRange(index + 1, &min, &max);
    return max;
}

void TSSplitView::setPositionOfDividerAtIndex(int position, int index)
{
    // Asks again because the answers may have changed or panes been added since, and moveSplitter
    // goes by these flags when it limits the position.
    for (int i = 0; i < count(); ++i)
        setCollapsible(i, canCollapseSubview(i));
    moveSplitter(position, index + 1);
    updateDividers();
}

int TSSplitView::positionOfDividerAtIndex(int index) const
{
    QSplitterHandle* h = handle(index + 1);
    if (!h)
        return 0;
    return orientation() == Qt::Horizontal ? h->x() : h->y();
}

// With sizes 200, 0, 300 and pane 1 collapsible, divider 0 is disabled and divider 1 stays
// enabled.
void TSSplitView::updateDividers()
{
    for (int i = 1; i < count(); ++i)
        if (QSplitterHandle* h = handle(i)) {
            h->setEnabled(!shouldHideDividerAtIndex(i - 1));
            h->update();
        }
}

QSplitterHandle* TSSplitView::createHandle() { return new TSSplitViewHandle(orientation(), this); }

TSSplitViewHandle::TSSplitViewHandle(Qt::Orientation orientation, TSSplitView* parent)
    : QSplitterHandle(orientation, parent)
{
}

void TSSplitViewHandle::paintEvent(QPaintEvent*)
{
    if (!isEnabled())
        return;
    QPainter painter(this);
    painter.setPen(QColor(60, 60, 60));
    // Horizontal means panes side by side, so the line runs from top to bottom.
    if (orientation() == Qt::Horizontal)
        painter.drawLine(width() / 2, 0, width() / 2, height());
    else
        painter.drawLine(0, height() / 2, width(), height() / 2);
}

void TSSplitViewHandle::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled())
        QSplitterHandle::mousePressEvent(event);
}

void TSSplitViewHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (isEnabled())
        QSplitterHandle::mouseMoveEvent(event);
}

#include "moc_TSSplitView.cpp"
