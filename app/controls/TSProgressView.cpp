/*
 * Draws a thin playback bar and turns mouse presses and drags into a position between 0 and 1.
 * Painting runs from paintEvent through draw, which asks geometryForSize for plain rectangles and
 * then lays down track, played part, in/out bands, markers and knob, in that order. Where the
 * painter maps points straight onto pixels, the gradient parts come from images kept in mutable
 * members and rebuilt when their size, place or stroke colour no longer fits; otherwise they are
 * drawn directly. The mouse handlers store the new value first and then call the delegate, so it
 * reads the current position from the view.
 */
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

// The vertical radius of 2 is half the track's height of 4, while the horizontal one is 1, so the
// curve stays within the outermost column at each end. The copying of the played part in draw
// depends on the ends being that narrow.
QPainterPath roundedTrack(const QRectF& r)
{
    QPainterPath path;
    path.addRoundedRect(r, 1, 2);
    return path;
}

// An image copied through this painter gives the pixels drawing would: nothing
// scales it, moves it by part of a pixel, smooths or blends it differently.
bool copiesExactly(const QPainter& painter)
{
    // The device transform also holds offsets and scales added beneath the painter's own, so a
    // high-density screen, which scales, fails this test. A move by 3 passes, a move by 3.5 does
    // not.
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
        && transform.dy() == std::floor(transform.dy()) && !painter.testRenderHint(QPainter::Antialiasing)
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

// Leaves antialiasing switched on in the painter. The caller has to restore it, as draw does with
// save and restore, or throw the painter away, as paintKnob does with the one on its image.
void drawKnob(QPainter& painter, const QRectF& knob, const QColor& stroke)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(knob);
    painter.fillPath(path, vertical(knob, QColor(Qt::white), TSUIColor::tsVeryLightGrayColor(), true));
    // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scale.
    painter.strokePath(path, QPen(stroke, 0));
}

} // namespace

TSProgressView::TSProgressView(QWidget* parent)
    : QWidget(parent), strokeColor(TSUIColor::tsMediumGrayColor()), inActiveProgressColor(TSUIColor::tsMediumDarkGrayColor())
{
    setCursor(Qt::PointingHandCursor);
    // 12 is the least height that holds the knob and its edge: the track then starts at y = 4 and
    // the knob covers 1 to 11, with one point free above and below.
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
    // std::clamp lets NaN through, because both of its comparisons fail, so NaN is caught first.
    m_doubleValue = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    update();
}

// Pure arithmetic on the size and the stored values, with no painting. For a 100 by 12 view the
// track is x 5, y 4, 90 wide. A default Geometry, with drawn false, means there is nothing to
// paint.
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
    // Whole points only, so that the played image can be cut at a column. With a track of 90, a
    // value of 0.5 gives 45; a value of 0.05 gives 4, which is too short for a played part but
    // still moves the knob.
    const double pw = std::trunc(m_doubleValue * tw);
    if (pw >= 5)
        g.played = QRectF(x, ty, pw, 4);
    if (m_type == 1) {
        const float rx = 5, rw = float(bw - 10), ry = 0, rh = float(bh);
        // In a view 100 wide, in and out values of 0.25 and 0.75 give in = 27.5 and out = 71.5,
        // the 1 taken off leaving room for the out marker's own width. The span is then 44.
        const float in = float(m_inValue) * rw + rx;
        const float out = float(m_outValue) * rw + rx - 1;
        const float span = out - in;
        // Measured from the in point, not from the start of the track: at 0.5 it is 45 + 5 - 27.5
        // = 22.5. Before the in point the result would be negative; the floor of 1 then fails the
        // test for more than 1 below, so no played band appears.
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
    // The knob is 10 wide and starts at pw in the view, not in the track. Its centre is therefore
    // pw + 5, exactly where the played part ends, and at both extremes it stays inside the view.
    g.knob = QRectF(std::floor(pw), std::floor(ty - 3), 10, 10);
    return g;
}

void TSProgressView::draw(QPainter& painter, const QSizeF& size) const
{
    const Geometry g = geometryForSize(size);
    if (!g.drawn)
        return;
    painter.save();
    if (!m_enabled) {
        const QPainterPath track = roundedTrack(g.track);
        painter.fillPath(track, inActiveProgressColor);
        painter.strokePath(track, QPen(strokeColor, 0));
        painter.restore();
        return;
    }
    // Has to be asked before the knob is drawn, since drawKnob turns antialiasing on and that
    // alone would make the answer false.
    const bool copies = copiesExactly(painter);
    // This call also fills m_playedImage, which the played part below copies from, so it must come
    // first.
    const bool cached = copies && drawCachedTrack(painter, g.track);
    if (!cached) {
        const QPainterPath track = roundedTrack(g.track);
        painter.fillPath(track, vertical(g.track, QColor(Qt::black), TSUIColor::tsDarkestGrayColor()));
        painter.strokePath(track, QPen(strokeColor, 1));
    }
    if (!g.played.isEmpty() && !cached)
        painter.fillPath(roundedTrack(g.played), vertical(g.played, TSUIColor::tsVeryLightGrayColor(), TSUIColor::tsLightestGrayColor()));
    else if (!g.played.isEmpty()) {
        // The played part is the full-width one cut short: its columns but
        // the rounded last two come from the left, those from the right end.
        const int x = int(g.played.x()), y = int(g.played.y()), pw = int(g.played.width()), tw = m_playedImage.width();
        // With pw = 45 and a full width of 90, columns 0 to 42 are copied to the start and columns
        // 88 and 89 close the end. The played part is never under 5 points, so pw - 2 stays
        // positive.
        painter.drawImage(QPoint(x, y), m_playedImage, QRect(0, 0, pw - 2, m_playedImage.height()));
        painter.drawImage(QPoint(x + pw - 2, y), m_playedImage, QRect(tw - 2, 0, 2, m_playedImage.height()));
    }
    if (g.markers) {
        if (!g.band.isEmpty())
            fillBand(painter, g.band, m_bandImage, QColor(Qt::black), TSUIColor::tsDarkestGrayColor(), false, copies);
        if (!g.playedBand.isEmpty())
            fillBand(painter, g.playedBand, m_playedBandImage, TSUIColor::tsVeryLightGrayColor(), TSUIColor::tsLightestGrayColor(), true,
                     copies);
        // Markers are 10 high, from 3 above the track to 3 below it, and are painted after the
        // bands so that these cannot cover them. The knob comes last and may hide either.
        painter.fillRect(QRectF(g.inX, g.track.y() - 3, 1, 10), QColor(0, 255, 0));
        painter.fillRect(QRectF(g.outX, g.track.y() - 3, 1, 10), QColor(255, 0, 0));
    }
    paintKnob(painter, g.knob, copies);
    painter.restore();
}

// The cache check looks at position and size but not at the colours or the direction. Each
// BandImage must therefore keep to one set of these, which is why band and played band have their
// own.
void TSProgressView::fillBand(QPainter& painter, const QRectF& band, BandImage& cache, const QColor& first,
                              const QColor& second, bool down, bool copies) const
{
    if (!copies) {
        painter.fillRect(band, vertical(band, first, second, down));
        return;
    }
    // Every column of a band is alike, so a strip drawn once at the full
    // width gives any span; the columns filled are those the rectangle's
    // edges round to.
    const int left = int(std::ceil(band.left() - 0.5)), right = int(std::ceil(band.right() - 0.5));
    if (right <= left)
        return;
    if (cache.image.isNull() || cache.y != band.y() || cache.image.width() < right
        || cache.image.height() < int(std::ceil(band.bottom())) + 1) {
        // The image uses the view's own coordinates, so the same numbers serve as source and
        // target. Making it at least as wide as the view lets a marker move without a new drawing.
        cache.image = QImage(std::max(right, width()), int(std::ceil(band.bottom())) + 1, QImage::Format_ARGB32_Premultiplied);
        cache.image.fill(Qt::transparent);
        QPainter strip(&cache.image);
        const QRectF full(0, band.y(), cache.image.width(), band.height());
        strip.fillRect(full, vertical(full, first, second, down));
        strip.end();
        cache.y = band.y();
    }
    // The copy may take in rows the gradient did not reach. They are transparent and leave the
    // target as it was.
    const int top = int(std::floor(band.top())), bottom = int(std::ceil(band.bottom())) + 1;
    painter.drawImage(QPoint(left, top), cache.image, QRect(left, top, right - left, bottom - top));
}

void TSProgressView::paintKnob(QPainter& painter, const QRectF& knob, bool copies) const
{
    if (knob.isEmpty())
        return;
    if (!copies || knob.x() != std::floor(knob.x()) || knob.y() != std::floor(knob.y())) {
        drawKnob(painter, knob, strokeColor);
        return;
    }
    // The knob sits on whole points, so one drawing with a point of margin
    // for its edge serves every position.
    if (m_knobImage.isNull() || m_knobImage.size() != knob.size().toSize() + QSize(2, 2) || m_knobImageStroke != strokeColor) {
        m_knobImage = QImage(knob.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        m_knobImage.fill(Qt::transparent);
        QPainter image(&m_knobImage);
        drawKnob(image, QRectF(QPointF(1, 1), knob.size()), strokeColor);
        image.end();
        m_knobImageStroke = strokeColor;
    }
    painter.drawImage(QPointF(knob.x() - 1, knob.y() - 1), m_knobImage);
}

bool TSProgressView::drawCachedTrack(QPainter& painter, const QRectF& track) const
{
    // The enabled track only changes with the size, so it is drawn once into
    // an image and copied, with the played part at full width.
    if (m_trackImage.isNull() || m_trackImageRect != track || m_trackImageStroke != strokeColor) {
        // One point of margin holds the outer half of the stroke.
        m_trackImage = QImage(track.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        m_trackImage.fill(Qt::transparent);
        QPainter image(&m_trackImage);
        // Moves the track's corner to (1, 1) in the image, inside the margin; the final drawImage
        // goes one point up and left to make up for it.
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
        // Stored only after both images are finished, as these two values vouch for the track and
        // the played image together.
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

// Maps the view's width less one point at each side onto 0 to 1. In a view 100 wide, x = 50 gives
// 49 / 98 = 0.5. Points beyond the edges, as in a drag that leaves the view, are brought back into
// range by setDoubleValue.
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
    // Set after the delegate has been told, so startDrag() is still false inside prepareToSeek and
    // a value set there is overwritten.
    m_startDrag = true;
}

void TSProgressView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Besides moves without a press, this lets outside code end a drag early through
    // setStartDrag(false); later moves are then ignored.
    if (!m_startDrag)
        return;
    setPositionFromPoint(event->position());
    if (m_delegate)
        m_delegate->seek(this);
}

// Keeps the position of the last press or move and does not read the release point. endSeek is
// called even if the drag was ended early.
void TSProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_startDrag = false;
    if (m_delegate)
        m_delegate->endSeek(this);
}

#include "moc_TSProgressView.cpp"
