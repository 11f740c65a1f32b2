#include "TSProgressView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "TSUIColor.h"

namespace {

// Runs upwards from the first colour (bottom) to the second (top), or
// downwards when down is set.
QLinearGradient vertical(const QRectF& r, const QColor& first, const QColor& second, bool down = false)
{
    QLinearGradient gradient(down ? r.topLeft() : r.bottomLeft(), down ? r.bottomLeft() : r.topLeft());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    return gradient;
}

QPainterPath roundedTrack(const QRectF& r)
{
    QPainterPath path;
    path.addRoundedRect(r, 1, 2);
    return path;
}

} // namespace

TSProgressView::TSProgressView(QWidget* parent)
    : QWidget(parent), strokeColor(TSUIColor::tsMediumGrayColor()), inActiveProgressColor(TSUIColor::tsMediumDarkGrayColor())
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(12);
}

void TSProgressView::setEnabledBar(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_doubleValue = 0;
    update();
}

void TSProgressView::setDoubleValue(double value)
{
    m_doubleValue = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    update();
}

TSProgressView::Geometry TSProgressView::geometryForSize(const QSizeF& size) const
{
    Geometry g;
    const double bw = size.width(), bh = size.height();
    // The track: 5 points in from the sides, 4 high around the middle, made integral.
    const double x = std::floor(5.0);
    const double ty = std::floor(bh / 2 - 2);
    const double tw = std::ceil(5.0 + (bw - 10)) - x;
    if (tw < 5)
        return g;
    g.drawn = true;
    g.track = QRectF(x, ty, tw, 4);
    if (!m_enabled)
        return g;
    const double pw = std::trunc(m_doubleValue * tw);
    if (pw >= 5)
        g.played = QRectF(x, ty, pw, 4);
    if (m_type == 1) {
        const float rx = 5, rw = float(bw - 10), ry = 0, rh = float(bh);
        const float in = float(m_inValue) * rw + rx;
        const float out = float(m_outValue) * rw + rx - 1;
        const float span = out - in;
        const float played = std::max(rw * float(m_doubleValue) + 5 - in, 1.0f);
        const double bandY = double(ry + rh / 2 - 4);
        if (span > 1)
            g.band = QRectF(in, bandY, span, 8);
        if (std::min(span, played) > 1)
            g.playedBand = QRectF(in, bandY, std::min(span, played), 8);
        g.markers = true;
        g.inX = in;
        g.outX = out;
    }
    g.knob = QRectF(std::floor(pw), std::floor(ty - 3), 10, 10);
    return g;
}

void TSProgressView::draw(QPainter& painter, const QSizeF& size) const
{
    const Geometry g = geometryForSize(size);
    if (!g.drawn)
        return;
    painter.save();
    const QPainterPath track = roundedTrack(g.track);
    QPen thin(strokeColor, 0);
    if (!m_enabled) {
        painter.fillPath(track, inActiveProgressColor);
        painter.strokePath(track, thin);
        painter.restore();
        return;
    }
    const bool cached = drawCachedTrack(painter, g.track);
    if (!cached) {
        painter.fillPath(track, vertical(g.track, QColor(Qt::black), TSUIColor::tsDarkestGrayColor()));
        painter.strokePath(track, QPen(strokeColor, 1));
    }
    if (!g.played.isEmpty() && !cached)
        painter.fillPath(roundedTrack(g.played), vertical(g.played, TSUIColor::tsVeryLightGrayColor(), TSUIColor::tsLightestGrayColor()));
    else if (!g.played.isEmpty()) {
        // The played part is the full-width one cut short: its columns but
        // the rounded last two come from the left, those from the right end.
        const int x = int(g.played.x()), y = int(g.played.y()), pw = int(g.played.width()), tw = m_playedImage.width();
        painter.drawImage(QPoint(x, y), m_playedImage, QRect(0, 0, pw - 2, m_playedImage.height()));
        painter.drawImage(QPoint(x + pw - 2, y), m_playedImage, QRect(tw - 2, 0, 2, m_playedImage.height()));
    }
    if (g.markers) {
        if (!g.band.isEmpty())
            painter.fillRect(g.band, vertical(g.band, QColor(Qt::black), TSUIColor::tsDarkestGrayColor()));
        if (!g.playedBand.isEmpty())
            painter.fillRect(g.playedBand, vertical(g.playedBand, TSUIColor::tsVeryLightGrayColor(), TSUIColor::tsLightestGrayColor(), true));
        painter.fillRect(QRectF(g.inX, g.track.y() - 3, 1, 10), QColor(0, 255, 0));
        painter.fillRect(QRectF(g.outX, g.track.y() - 3, 1, 10), QColor(255, 0, 0));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath knob;
    knob.addEllipse(g.knob);
    painter.fillPath(knob, vertical(g.knob, QColor(Qt::white), TSUIColor::tsVeryLightGrayColor(), true));
    painter.strokePath(knob, thin);
    painter.restore();
}

bool TSProgressView::drawCachedTrack(QPainter& painter, const QRectF& track) const
{
    // The enabled track only changes with the size, so it is drawn once into
    // an image and copied, with the played part at full width. A copy gives the same pixels only when nothing
    // scales, smooths or blends it differently.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx())
        || transform.dy() != std::floor(transform.dy()) || painter.testRenderHint(QPainter::Antialiasing)
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    if (m_trackImage.isNull() || m_trackImageRect != track || m_trackImageStroke != strokeColor) {
        // One point of margin holds the outer half of the stroke.
        m_trackImage = QImage(track.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        m_trackImage.fill(Qt::transparent);
        QPainter image(&m_trackImage);
        image.translate(1 - track.x(), 1 - track.y());
        const QPainterPath path = roundedTrack(track);
        image.fillPath(path, vertical(track, QColor(Qt::black), TSUIColor::tsDarkestGrayColor()));
        image.strokePath(path, QPen(strokeColor, 1));
        image.end();
        m_playedImage = QImage(track.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        m_playedImage.fill(Qt::transparent);
        QPainter played(&m_playedImage);
        played.translate(-track.x(), -track.y());
        played.fillPath(path, vertical(track, TSUIColor::tsVeryLightGrayColor(), TSUIColor::tsLightestGrayColor()));
        played.end();
        m_trackImageRect = track;
        m_trackImageStroke = strokeColor;
    }
    painter.drawImage(QPointF(track.x() - 1, track.y() - 1), m_trackImage);
    return true;
}

void TSProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, size());
}

void TSProgressView::setPositionFromPoint(const QPointF& point)
{
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    setDoubleValue(r.width() > 0 ? (point.x() - r.x()) / r.width() : 0);
}

void TSProgressView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    setPositionFromPoint(event->position());
    if (m_delegate)
        m_delegate->prepareToSeek(this);
    m_startDrag = true;
}

void TSProgressView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_startDrag)
        return;
    setPositionFromPoint(event->position());
    if (m_delegate)
        m_delegate->seek(this);
}

void TSProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_startDrag = false;
    if (m_delegate)
        m_delegate->endSeek(this);
}
