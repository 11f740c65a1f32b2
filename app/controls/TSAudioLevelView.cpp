#include "TSAudioLevelView.h"

#include <QPainter>

namespace {
const QColor darkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
const QColor gray = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
} // namespace

TSAudioLevelView::TSAudioLevelView(QWidget* parent) : QWidget(parent) { reset(); }

void TSAudioLevelView::reset()
{
    m_channels = 0;
    for (int i = 0; i < maxChannels; ++i)
        m_levels[i] = m_peaks[i] = floorLevel;
    update();
}

void TSAudioLevelView::setLevel(double dB, int channel)
{
    if (channel < 0 || channel >= maxChannels)
        return;
    m_levels[channel] = dB;
    update();
}

void TSAudioLevelView::setPeakLevel(double dB, int channel)
{
    if (channel < 0 || channel >= maxChannels)
        return;
    m_peaks[channel] = dB;
}

double TSAudioLevelView::level(int channel) const
{
    return channel >= 0 && channel < maxChannels ? m_levels[channel] : floorLevel;
}

double TSAudioLevelView::peakLevel(int channel) const
{
    return channel >= 0 && channel < maxChannels ? m_peaks[channel] : floorLevel;
}

QRectF TSAudioLevelView::levelRect(int channel, const QSizeF& size) const
{
    const double rowHeight = size.height() / m_channels;
    const double usable = size.width() - 4;
    return QRectF(0, channel * rowHeight, usable * (level(channel) - floorLevel) / -floorLevel, rowHeight);
}

QRectF TSAudioLevelView::peakRect(int channel, const QSizeF& size) const
{
    const double rowHeight = size.height() / m_channels;
    const double usable = size.width() - 4;
    return QRectF(0, channel * rowHeight, usable * (peakLevel(channel) - floorLevel) / -floorLevel, rowHeight);
}

void TSAudioLevelView::draw(QPainter& painter, const QSizeF& size) const
{
    const double w = size.width(), h = size.height();
    painter.save();
    // Strokes lie on the pixel grid: half a point in from each edge. Such an
    // outline of an opaque colour, unsmoothed, covers the same pixels as four one-point
    // bands, which fill far faster than a stroked path.
    const bool bands = !painter.testRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, w, h);
    auto strokeRect = [&painter, bands, bounds](const QRectF& r, const QColor& color) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        // A peak over 0 dB reaches past the view, where the stroke differs.
        if (bands && r.width() > 2 && r.height() > 2 && bounds.contains(r)) {
            painter.fillRect(QRectF(r.x(), r.y(), r.width(), 1), color);
            painter.fillRect(QRectF(r.x(), r.bottom() - 1, r.width(), 1), color);
            painter.fillRect(QRectF(r.x(), r.y() + 1, 1, r.height() - 2), color);
            painter.fillRect(QRectF(r.right() - 1, r.y() + 1, 1, r.height() - 2), color);
            return;
        }
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    strokeRect(QRectF(0, 0, w, h / 2), darkGray);
    strokeRect(QRectF(0, h / 2, w, h / 2), darkGray);
    // Rows past the eighth channel have no values and are not drawn.
    for (int i = 0; i < m_channels && i < maxChannels; ++i) {
        const QRectF levelRect = this->levelRect(i, size);
        if (levelRect.width() > 0)
            painter.fillRect(levelRect, darkGray);
        strokeRect(peakRect(i, size), gray);
    }
    painter.restore();
}

void TSAudioLevelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, size());
}

#include "moc_TSAudioLevelView.cpp"
