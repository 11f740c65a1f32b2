/*
 * Draws a two-position switch and turns presses into side changes. Its state is two flags, the
 * chosen side and "none"; the second hides the knob and label but leaves the first as it was. The
 * setters store a value and schedule a repaint without sending anything. A press goes through
 * setFirstSelected() first and sends the action last, so the receiver already reads the new side.
 */
#include "TSSportsTabView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "TSLocalizedString.h"

namespace {
QColor grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level)); }
} // namespace

TSSportsTabView::TSSportsTabView(QWidget* parent)
    : QWidget(parent)
    , m_firstLabel(TSLocalizedString(QStringLiteral("TS_HOME")))
    , m_secondLabel(TSLocalizedString(QStringLiteral("TS_VISITOR")))
{
    setMinimumSize(40, 20);
}

void TSSportsTabView::setFirstSelected(bool first)
{
    m_firstSelected = first;
    m_noneSelected = false;
    update();
}

void TSSportsTabView::setNoneSelected()
{
    m_noneSelected = true;
    update();
}

QString TSSportsTabView::shownLabel() const
{
    if (m_noneSelected)
        return QString();
    return m_firstSelected ? m_firstLabel : m_secondLabel;
}

void TSSportsTabView::setFirstLabel(const QString& label)
{
    m_firstLabel = label.isEmpty() ? TSLocalizedString(QStringLiteral("TS_HOME")) : label;
    update();
}

void TSSportsTabView::setSecondLabel(const QString& label)
{
    m_secondLabel = label.isEmpty() ? TSLocalizedString(QStringLiteral("TS_VISITOR")) : label;
    update();
}

// Follows the side flag even while none is selected; paintEvent() leaves before using it then. In
// a switch 100 wide the first side gives x 0 to 50, the second 50 to 100.
QRectF TSSportsTabView::knobRect() const
{
    const QRectF bounds = rect();
    const double half = bounds.width() / 2;
    return QRectF(m_firstSelected ? bounds.left() : bounds.left() + half, bounds.top(), half, bounds.height());
}

void TSSportsTabView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the one pixel outline on whole pixels, so that it is not blurred
    // or cut at the edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath bar;
    bar.addRoundedRect(bounds, 4, 4);
    QLinearGradient barGradient(bounds.topLeft(), bounds.bottomLeft());
    barGradient.setColorAt(0, grey(0.167));
    barGradient.setColorAt(1, grey(0.333));
    painter.fillPath(bar, barGradient);
    // The inner shadow: a soft lighter band along the inside of the bar.
    painter.save();
    painter.setClipPath(bar);
    // The pen is centred on the outline, so the clip leaves the inner 3 of its 6 pixels.
    QPen glow(QColor::fromRgbF(0.333f, 0.333f, 0.333f, 0.6f), 6);
    painter.strokePath(bar, glow);
    painter.restore();
    painter.setPen(QPen(grey(0.167), 1));
    painter.drawPath(bar);

    if (m_noneSelected)
        return;
    const QRectF knob = knobRect().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath knobPath;
    knobPath.addRoundedRect(knob, 4, 4);
    QLinearGradient knobGradient(knob.topLeft(), knob.bottomLeft());
    knobGradient.setColorAt(0, grey(1.0));
    knobGradient.setColorAt(1, grey(0.833));
    painter.fillPath(knobPath, knobGradient);
    painter.setPen(QPen(grey(0.5), 1));
    painter.drawPath(knobPath);

    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    const double half = rect().width() / 2.0;
    // A strip 18 high around the middle: in a switch 30 high it runs from 6 to 24.
    const QRectF strip(m_firstSelected ? 0 : half, rect().height() / 2.0 - 9, half, 18);
    painter.drawText(strip, Qt::AlignCenter, m_firstSelected ? m_firstLabel : m_secondLabel);
}

void TSSportsTabView::mousePressEvent(QMouseEvent*)
{
    // From none the first side is chosen whatever the side flag still holds; otherwise the side
    // flips.
    setFirstSelected(m_noneSelected || !m_firstSelected);
    if (m_action)
        m_action(this);
}

#include "moc_TSSportsTabView.cpp"
