/*
 * Shows one of several panes by moving them sideways. m_edges holds the left edge of each pane,
 * index for index with m_panes, and place() turns those edges into geometry and visibility.
 * Choosing a pane changes the edges at once or through an animation, and place() must follow each
 * change.
 */
#include "TSSocialPreferencesContainer.h"

#include <QEasingCurve>
#include <QVariantAnimation>

TSSocialPreferencesContainer::TSSocialPreferencesContainer(QWidget* parent) : QWidget(parent) {}

void TSSocialPreferencesContainer::addWidget(QWidget* pane)
{
    pane->setParent(this);
    m_panes.append(pane);
    m_edges.append(m_panes.size() == 1 ? 0 : -width());
    if (m_current < 0)
        m_current = 0;
    place();
    pane->show();
}

void TSSocialPreferencesContainer::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_panes.size())
        return;
    m_current = index;
    // stop() does not emit finished, so the old target is not applied and the edges copied next
    // are where the panes have got to; a new slide carries on from there without a jump.
    if (m_slide)
        m_slide->stop();
    const QList<int> from = m_edges;
    QList<int> to;
    for (int i = 0; i < m_panes.size(); ++i)
        to.append(i == index ? 0 : -width());
    if (!isVisible() || from == to) {
        m_edges = to;
        place();
        return;
    }
    auto* slide = new QVariantAnimation(this);
    slide->setDuration(slideDuration);
    slide->setEasingCurve(QEasingCurve::Linear);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    // With a width of 400, the incoming pane runs from -400 to 0 and stands at -300 when t is
    // 0.25, while the outgoing one has reached -100.
    connect(slide, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& value) {
        const double t = value.toDouble();
        for (int i = 0; i < m_edges.size() && i < from.size(); ++i)
            m_edges[i] = int(std::lround(from[i] + (to[i] - from[i]) * t));
        place();
    });
    connect(slide, &QVariantAnimation::finished, this, [this, to] {
        m_edges = to;
        place();
    });
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize TSSocialPreferencesContainer::sizeHint() const
{
    // Starts as an invalid size, which is what a container without panes returns; Qt reads that as
    // no preference.
    QSize size;
    for (QWidget* pane : m_panes)
        size = size.expandedTo(pane->sizeHint());
    return size;
}

QSize TSSocialPreferencesContainer::minimumSizeHint() const
{
    QSize size;
    for (QWidget* pane : m_panes)
        size = size.expandedTo(pane->minimumSizeHint());
    return size;
}

void TSSocialPreferencesContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Width, height and top follow the container; the panes not chosen wait
    // a container's width to the left.
    if (!m_slide)
        for (int i = 0; i < m_edges.size(); ++i)
            m_edges[i] = i == m_current ? 0 : -width();
    place();
}

void TSSocialPreferencesContainer::place()
{
    for (int i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->setGeometry(m_edges[i], 0, width(), height());
        // A pane wholly outside takes no keyboard focus.
        m_panes[i]->setVisible(m_edges[i] > -width() || i == m_current);
    }
}

#include "moc_TSSocialPreferencesContainer.cpp"
