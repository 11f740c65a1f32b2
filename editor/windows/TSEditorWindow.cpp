/*
 * Draws a frameless sheet and lets the user resize it by dragging its bottom right corner. A press
 * goes through beginResize, which notes the mouse position and the geometry; moves go through
 * dragResize, which works out a new frame from those notes; a release ends the drag in endResize.
 * The sheet and the small grip laid over its corner both feed these three methods, so the drag
 * state lives in the sheet alone.
 */
#include "TSEditorWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TSEditorWindow::TSEditorWindow(const QRect& contentRect, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground, !parent);
    setGeometry(contentRect);
    // Qt holds back the resize event of a widget that is not yet shown, so resizeEvent first runs
    // when the grip exists.
    m_dragView = new TSEditorWindowDragView(this);
    m_dragView->setGeometry(resizeRect());
    m_dragView->raise();
}

TSEditorWindow::~TSEditorWindow() = default;

QRect TSEditorWindow::resizeRect() const { return QRect(width() - 20, height() - 20, 20, 20); }

// The width is clamped before x is worked out, so the sheet stays centred at its limits too. With
// a start width of 400, dx = 10 and a centre 800 wide, the width is 415 and x = 192.5, floored to
// 192. Without centreOn the middle of the start frame is kept. The minimum must not exceed the
// maximum, as qBound requires.
QRect TSEditorWindow::resizedFrame(const QRect& f, double dx, double dy, const QSize& minimum, const QSize& maximum,
                                   const QRect* centreOn)
{
    // dy runs downwards: the bottom edge follows the mouse, the top stays.
    double width = f.width() + 1.5 * dx;
    double height = f.height() + dy;
    width = qBound(double(minimum.width()), width, double(maximum.width()));
    height = qBound(double(minimum.height()), height, double(maximum.height()));
    double x = f.x() - dx / 2;
    if (centreOn)
        x = centreOn->x() + (centreOn->width() - width) / 2;
    else
        x = f.x() + (f.width() - width) / 2;
    return QRect(int(std::floor(x)), f.y(), int(std::ceil(width)), int(std::ceil(height)));
}

// Outside the corner it returns false and leaves the state alone, so the caller can pass the press
// on.
bool TSEditorWindow::beginResize(const QPoint& local, const QPointF& globalPosition)
{
    if (!resizeRect().contains(local))
        return false;
    m_dragHit = true;
    // Global, because the sheet moves under the mouse during the drag and local positions would
    // shift with it.
    m_initialLocation = globalPosition;
    m_startFrame = geometry();
    return true;
}

void TSEditorWindow::dragResize(const QPointF& globalPosition)
{
    if (!m_dragHit)
        return;
    // Measured from the press and not from the last move, so rounding does not build up from one
    // move to the next.
    const double dx = globalPosition.x() - m_initialLocation.x();
    const double dy = globalPosition.y() - m_initialLocation.y();
    QRect centre;
    const QRect* centreOn = nullptr;
    // The centring widget is held weakly: once it is destroyed, the parent takes over. With
    // neither, centreOn stays null.
    if (QWidget* on = m_centeringWidget ? m_centeringWidget.data() : parentWidget()) {
        // In the coordinates the sheet's geometry is given in.
        centre = parentWidget() ? QRect(on->mapTo(parentWidget(), QPoint()), on->size())
                                : QRect(on->mapToGlobal(QPoint()), on->size());
        if (on == parentWidget())
            centre = on->rect();
        centreOn = &centre;
    }
    const QRect frame = resizedFrame(m_startFrame, dx, dy, minimumSize(), maximumSize(), centreOn);
    m_currentRect = frame;
    setGeometry(frame);
}

void TSEditorWindow::endResize() { m_dragHit = false; }

void TSEditorWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && beginResize(event->position().toPoint(), event->globalPosition()))
        return;
    QWidget::mousePressEvent(event);
}

void TSEditorWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragHit && (event->buttons() & Qt::LeftButton)) {
        dragResize(event->globalPosition());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TSEditorWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endResize();
    QWidget::mouseReleaseEvent(event);
}

void TSEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the grip, so it has to follow the corner by hand.
    m_dragView->setGeometry(resizeRect());
    m_dragView->raise();
}

void TSEditorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The shadow of a window with no frame of its own: a dark edge line.
    painter.setPen(QColor(0, 0, 0, 110));
    // With a one-pixel pen drawRect reaches one pixel past the right and bottom of its rectangle,
    // hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TSEditorWindowDragView::TSEditorWindowDragView(TSEditorWindow* window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("TSEditorWindowDragView"));
    setCursor(Qt::SizeFDiagCursor);
}

void TSEditorWindowDragView::paintEvent(QPaintEvent*)
{
    const double w = width();
    const double h = height();
    // Drawn bottom-up: y is flipped into widget coordinates.
    auto at = [h](double x, double y) { return QPointF(x, h - y); };
    QPainterPath path;
    // In a 20 x 20 grip, o = 4 gives a line from (4, 20) on the bottom edge to (20, 4) on the
    // right edge; o = 0 gives the full diagonal.
    for (const double o : {0.0, 4.0, 8.0}) {
        path.moveTo(at(0, 0));
        path.lineTo(at(w, h));
        path.moveTo(at(o, 0));
        path.lineTo(at(w, h - o));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(Qt::darkGray, 1.0));
}

// The press is mapped to the sheet's coordinates, in which the corner is tested. Qt keeps sending
// moves to the pressed widget, so the grip goes on serving the drag when the mouse leaves it.
void TSEditorWindowDragView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton
        && m_window->beginResize(mapTo(m_window, event->position().toPoint()), event->globalPosition()))
        return;
    QWidget::mousePressEvent(event);
}

void TSEditorWindowDragView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_window->dragHit() && (event->buttons() & Qt::LeftButton))
        m_window->dragResize(event->globalPosition());
}

void TSEditorWindowDragView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_window->endResize();
}

#include "moc_TSEditorWindow.cpp"
