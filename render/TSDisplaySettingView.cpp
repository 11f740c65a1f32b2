/*
 * Draws the attached screens as scaled tiles, lets the user drag the output marker to another
 * tile, and renders test patterns. paintEvent stores the tile rectangles in m_rects, which the
 * mouse and drop handlers use for hit tests, so these follow the layout last painted. A press on
 * the output's tile followed by a move starts a drag, and the drop sets the new index in
 * TSDisplaySettingsController, whose settingsChanged signal calls back into the view. The pattern
 * functions at the end do not depend on the widget.
 */
#include "TSDisplaySettingView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

#include "TSDisplaySettingsController.h"

namespace {

const QColor highlightColor(QColor::fromRgbF(0.2f, 0.5f, 1.0f));

QRectF centered(const QRectF& r, const QSizeF& size)
{
    return QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2, size.width(),
                  size.height());
}

QFont labelFont()
{
    QFont font;
    font.setPointSizeF(18);
    return font;
}

} // namespace

TSDisplaySettingView::TSDisplaySettingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("displaySettingView"));
    setAcceptDrops(true);
    setMinimumSize(360, 200);
    m_settingsConnection = connect(&TSDisplaySettingsController::sharedController(),
                                   &TSDisplaySettingsController::settingsChanged, this, [this] { updateDisplay(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this] { updateDisplay(); });
        connect(app, &QGuiApplication::screenRemoved, this, [this] { updateDisplay(); });
    }
}

TSDisplaySettingView::~TSDisplaySettingView() { disconnect(m_settingsConnection); }

// Positions count row by row through a 3 by 3 grid, 1 pixel inside the edges, with 4 and unknown
// values in the middle. For a 100 x 60 tile at 0, 0 and a 20 x 10 marker, position 2 gives x = 100
// - 20 - 1 = 79 and y = 1, and position 4 gives 40, 25.
QRectF TSDisplaySettingView::markerRect(const QRectF& r, const QSizeF& size, qint64 position)
{
    const double w = size.width(), h = size.height();
    const QRectF c = centered(r, size);
    const double left = r.x() + 1, right = r.x() + r.width() - w - 1;
    const double top = r.y() + 1, bottom = r.y() + r.height() - h - 1; // y grows downwards here
    switch (position) {
    case 0: return QRectF(left, top, w, h);
    case 1: return QRectF(c.x(), top, w, h);
    case 2: return QRectF(right, top, w, h);
    case 3: return QRectF(left, c.y(), w, h);
    case 5: return QRectF(right, c.y(), w, h);
    case 6: return QRectF(left, bottom, w, h);
    case 7: return QRectF(c.x(), bottom, w, h);
    case 8: return QRectF(right, bottom, w, h);
    default: return c;
    }
}

// An index outside the screen list falls back to tile 0, the same tile on which paintEvent then
// draws the marker.
int TSDisplaySettingView::outputTile() const
{
    const int n = int(QGuiApplication::screens().size());
    const int o = TSDisplaySettingsController::sharedController().outputScreenIndex();
    return (o >= 0 && o < n) ? o : 0;
}

// Returns -1 between tiles and before the first paint; where tiles overlap, as with mirrored
// screens, the lowest index wins.
int TSDisplaySettingView::tileAt(const QPointF& point) const
{
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(point))
            return i;
    return -1;
}

void TSDisplaySettingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF bounds = rect();
    p.fillRect(bounds, QColor(128, 128, 128));
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(bounds.adjusted(0, 0, -1, -1));
    const QList<QScreen*> screens = QGuiApplication::screens();
    m_rects.clear();
    m_selectedRect = QRectF();
    if (screens.isEmpty())
        return;
    const QRectF area = bounds.adjusted(6, 6, -6, -6);
    QRectF united;
    for (QScreen* s : screens)
        united = united.united(QRectF(s->geometry()));
    if (united.width() <= 0 || united.height() <= 0)
        return;
    // The smaller ratio fits the whole desktop. In a 360 x 200 view with one 1920 x 1080 screen,
    // area is 348 x 188, the ratios are about 0.181 and 0.174, fit is 180 high after its margins,
    // and scale becomes 180 / 1080, so the tile is 320 x 180 at 20, 10.
    const double fitScale = std::min(area.width() / united.width(), area.height() / united.height());
    const QRectF fit = QRectF(area.topLeft(), united.size() * fitScale).adjusted(4, 4, -4, -4);
    const float scale = float(fit.height() / united.height());
    const QRectF c = centered(area, fit.size());
    const QPointF offset((c.width() - united.width() * scale) / 2 + c.x(), (c.height() - united.height() * scale) / 2 + c.y());
    auto& display = TSDisplaySettingsController::sharedController();
    const int n = int(screens.size());
    const int o = display.outputScreenIndex();
    const bool outOfRange = !(o >= 0 && o < n);
    bool markerDrawn = false;
    QRectF highlightFrame;
    for (int j = 0; j < n; ++j) {
        const QRectF frame(screens[j]->geometry());
        // Subtracting the union's corner brings screens left of or above the origin, with negative
        // coordinates, into view. Rounding to whole pixels here gives painting and hit tests the
        // same rectangle.
        const QRectF r = QRectF((frame.topLeft() - united.topLeft()) * scale + offset, frame.size() * scale).toAlignedRect();
        p.fillRect(r, Qt::black);
        m_rects.append(r);
        p.fillRect(r.adjusted(1, 1, -1, -1), m_screenBlue);
        // The output's tile shows no marker while it is pressed or dragged. With an index out of
        // range, the first tile gets the marker instead, framed in red.
        const bool pressedOutput = m_currentMouseDownScreen == o && !outOfRange;
        const bool owns = (j == o && !pressedOutput) || (outOfRange && j == 0);
        if (owns && !markerDrawn) {
            markerDrawn = true;
            p.fillRect(r, QColor(128, 128, 128));
            const QSizeF size(float(display.outputWidth()) * scale, float(display.outputHeight()) * scale);
            const QRectF marker = markerRect(r, size, display.screenPosition());
            p.fillRect(marker, Qt::white);
            p.fillRect(marker.adjusted(1, 1, -1, -1), display.screenColor().value_or(QColor(Qt::black)));
            p.setPen(Qt::white);
            p.setFont(labelFont());
            const QRectF label(marker.x(), marker.y() + (marker.height() - 22) / 2, marker.width(), 22);
            p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, tr("Output"));
            m_selectedRect = marker;
            if (outOfRange) {
                p.setPen(QPen(Qt::red, 3));
                p.drawRect(marker);
            }
        }
        if (j == m_highlight)
            highlightFrame = r;
        if (j == 0)
            p.fillRect(QRectF(r.x(), r.y(), r.width(), 6), Qt::white);
    }
    // Drawn after the loop, or a neighbouring tile painted later could cover part of the frame.
    if (!highlightFrame.isNull()) {
        p.setPen(QPen(highlightColor, 3));
        p.drawRect(highlightFrame);
    }
}

void TSDisplaySettingView::mousePressEvent(QMouseEvent* event)
{
    const int tile = tileAt(event->position());
    if (tile >= 0) {
        m_currentMouseDownScreen = tile;
        m_pressed = true;
        update();
    }
}

void TSDisplaySettingView::mouseMoveEvent(QMouseEvent*)
{
    if (!m_pressed)
        return;
    // Only the tile that holds the output starts a drag; a move after a press elsewhere just ends
    // the press.
    if (m_currentMouseDownScreen == outputTile())
        startDrag();
    else
        m_pressed = false;
}

void TSDisplaySettingView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    m_highlight = -1;
    m_currentMouseDownScreen = -1;
    update();
}

void TSDisplaySettingView::startDrag()
{
    m_pressed = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(dragType, QByteArray::number(m_currentMouseDownScreen));
    drag->setMimeData(data);
    const QSize size = m_selectedRect.size().toSize();
    if (!size.isEmpty()) {
        QPixmap image(size);
        image.fill(QColor(0, 0, 0, 77));
        QPainter p(&image);
        p.setPen(Qt::white);
        p.setFont(labelFont());
        p.drawText(QRectF(0, (size.height() - 22) / 2.0, size.width(), 22), Qt::AlignCenter, tr("Output"));
        p.end();
        drag->setPixmap(image);
    }
    // exec returns after the drop has been handled, so dropAt still sees the pressed tile. The
    // reset follows here because a drag can end without a mouse release event reaching the view.
    drag->exec(Qt::MoveAction);
    m_highlight = -1;
    m_currentMouseDownScreen = -1;
    update();
}

void TSDisplaySettingView::dragEnterEvent(QDragEnterEvent* event)
{
    // dropAt relies on this view's own pressed tile, so a drag from elsewhere is not accepted,
    // even with the same format.
    if (event->mimeData()->hasFormat(dragType) && event->source() == this)
        event->acceptProposedAction();
}

void TSDisplaySettingView::dragMoveEvent(QDragMoveEvent* event)
{
    const int tile = tileAt(event->position());
    // 10000 matches no tile in paintEvent, so no frame is drawn while the drag is between tiles.
    m_highlight = tile >= 0 ? tile : 10000;
    update();
    event->acceptProposedAction();
}

void TSDisplaySettingView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_highlight = -1;
    update();
}

void TSDisplaySettingView::dropEvent(QDropEvent* event)
{
    dropAt(event->position());
    event->acceptProposedAction();
    m_highlight = -1;
    update();
}

void TSDisplaySettingView::dropAt(const QPointF& point)
{
    const int n = int(QGuiApplication::screens().size());
    // Bounded by both counts, since a screen may have come or gone after the last paint.
    for (int i = 0; i < n && i < m_rects.size(); ++i) {
        if (!m_rects[i].contains(point))
            continue;
        if (i != m_currentMouseDownScreen && m_currentMouseDownScreen == outputTile())
            TSDisplaySettingsController::sharedController().setOutputScreenIndex(i);
    }
}

// ---- TSDisplayPatternImage

void TSDisplayPatternImage::gridLines(double spacing, double width, double height, QList<double>* xs, QList<double>* ys)
{
    xs->clear();
    ys->clear();
    // A spacing below one pixel would never end.
    if (!(spacing >= 1))
        return;
    // Lines spread from the centre, so one runs through the middle, and the lists are not sorted:
    // width 100 with spacing 30 gives 50, 80, then 20. The edges 0 and 100 themselves get none.
    const float d = float(spacing), w = float(width), h = float(height);
    for (float x = w / 2; x < w; x += d)
        xs->append(x);
    for (float x = w / 2 - d; x > 0; x -= d)
        xs->append(x);
    for (float y = h / 2; y < h; y += d)
        ys->append(y);
    for (float y = h / 2 - d; y > 0; y -= d)
        ys->append(y);
}

QImage TSDisplayPatternImage::displayPattern(int pattern, const QSize& size, bool grid, int spacer, bool circles, bool lines)
{
    // At least 1 x 1, since QPainter cannot draw on a null image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    const double W = size.width(), H = size.height();
    // Drawing in the pattern's own coordinates: y grows upwards.
    p.translate(0, H);
    p.scale(1, -1);
    auto drawGrid = [&](int spacing, bool overlay) {
        QList<double> xs, ys;
        // The overlay uses four times the spacing. Both grids start from the centre, so with a
        // spacing of 50 the overlay's lines, 200 apart, fall on lines of the plain grid.
        gridLines(overlay ? 4.0 * spacing : spacing, W, H, &xs, &ys);
        QPainterPath path;
        for (double x : xs) {
            path.moveTo(x, 0);
            path.lineTo(x, H);
        }
        for (double y : ys) {
            path.moveTo(0, y);
            path.lineTo(W, y);
        }
        p.strokePath(path, QPen(overlay ? Qt::cyan : Qt::white, overlay ? 3 : 1));
    };
    switch (pattern) {
    case 2: {
        // Eleven grey steps from black at the bottom to white at the top. Whole-pixel bands leave
        // a rest: 1080 / 11 gives 98, so the top 2 rows keep the black fill.
        const int band = int(H / 11);
        for (int i = 0; i <= 10; ++i) {
            const float level = float(i) * 0.1f;
            p.fillRect(QRectF(0, i * band, W, band), QColor::fromRgbF(level, level, level));
        }
        break;
    }
    case 1: {
        const QColor bars[9] = {QColor::fromRgbF(0.5, 0.5, 0.5), Qt::white, Qt::yellow, Qt::cyan, Qt::green,
                                Qt::magenta, Qt::red, Qt::blue, QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3)};
        // For a width of 1920 a bar is 213 pixels, so 3 columns at the right stay black.
        const int bar = int(W / 9);
        for (int i = 0; i < 9; ++i)
            p.fillRect(QRectF(i * bar, 0, bar, H), bars[i]);
        break;
    }
    case 0: drawGrid(spacer, false); break;
    default: break;
    }
    if (grid)
        drawGrid(spacer, true);
    if (circles) {
        p.setPen(QPen(Qt::yellow, 3));
        p.setBrush(Qt::NoBrush);
        // Three circles as wide as the image is high, side by side around the centre: for 1920 x
        // 1080 they start at 420, -660 and 1500, and the image cuts off the outer two.
        for (double x : {(W - H) / 2, (W - H) / 2 - H, (W - H) / 2 + H})
            p.drawEllipse(QRectF(x, 0, H, H).adjusted(1, 1, -1, -1));
    }
    if (lines) {
        p.setPen(QPen(Qt::magenta, 3));
        p.drawLine(QPointF(0, H / 2), QPointF(W, H / 2));
        p.drawLine(QPointF(W / 2, 0), QPointF(W / 2, H));
        p.setPen(QPen(Qt::green, 3));
        p.drawLine(QPointF(0, 0), QPointF(W, H));
        p.drawLine(QPointF(0, H), QPointF(W, 0));
        p.setPen(QPen(Qt::magenta, 3));
        // Drawn last, so the border covers the ends of the diagonals.
        p.drawPolyline(QPolygonF({QPointF(0, 0), QPointF(W, 0), QPointF(W, H), QPointF(0, H), QPointF(0, 0)}));
    }
    return image;
}

#include "moc_TSDisplaySettingView.cpp"
