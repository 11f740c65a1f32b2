/*
 * Draws a ruler beside a client view and lets the mouse drag markers along it or off it. Locations
 * are in client units; positionForLocation and locationForPosition convert them to and from ruler
 * pixels, and painting, hit testing and dragging all go through that pair. A left press either
 * picks up a marker or is offered to the client, and the moves and release that follow go to
 * whichever took it. The ruler owns its markers, while the table of units is shared by all rulers.
 */
#include "TSRulerView.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
QHash<QString, TSRulerView::Unit>& units()
{
    // Built on the first call, so a unit can be registered at any time, even before the first
    // ruler exists.
    static QHash<QString, TSRulerView::Unit> table = [] {
        QHash<QString, TSRulerView::Unit> t;
        t.insert(QStringLiteral("Points"), {QStringLiteral("Points"), QStringLiteral("pt"), 1.0, {10.0}, {0.5, 0.2}});
        return t;
    }();
    return table;
}

// How far off the ruler a removable marker has to be pulled to go.
constexpr double removeDistance = 8.0;
} // namespace

// The unit is copied out of the table, so registering its name again later changes this ruler only
// after another setMeasurementUnits.
TSRulerView::TSRulerView(Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_unit(units().value(QStringLiteral("Points")))
{
    if (orientation == Horizontal)
        setFixedHeight(ruleThickness());
    else
        setFixedWidth(ruleThickness());
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TSRulerView::~TSRulerView() = default;

void TSRulerView::registerUnitWithName(const QString& name, const QString& abbreviation, double pointsPerUnit,
                                       const QList<double>& stepUpCycle, const QList<double>& stepDownCycle)
{
    // Painting divides by pointsPerUnit, so zero and negative values are kept out of the table. A
    // name already present is replaced.
    if (name.isEmpty() || pointsPerUnit <= 0)
        return;
    units().insert(name, {name, abbreviation, pointsPerUnit, stepUpCycle, stepDownCycle});
}

bool TSRulerView::isUnitRegistered(const QString& name) { return units().contains(name); }

// An unknown name gives a default Unit with an empty name and empty cycles.
TSRulerView::Unit TSRulerView::unitNamed(const QString& name) { return units().value(name); }

void TSRulerView::setMeasurementUnits(const QString& name)
{
    if (!units().contains(name))
        return;
    m_unit = units().value(name);
    update();
}

void TSRulerView::setClientView(QWidget* view, TSRulerClient* client)
{
    m_clientView = view;
    // Without a view the client goes too, and the scale falls back to 1.
    m_client = view ? client : nullptr;
    update();
}

// Leaves out a marker that is currently pulled off the ruler, though it stays in m_markers until
// the release and returns if dragged back.
QList<TSRulerMarker*> TSRulerView::markers() const
{
    QList<TSRulerMarker*> list;
    for (const auto& m : m_markers)
        if (m.get() != m_draggedMarker || !m_markerOff)
            list.append(m.get());
    return list;
}

void TSRulerView::addMarker(std::unique_ptr<TSRulerMarker> marker)
{
    if (!marker)
        return;
    m_markers.push_back(std::move(marker));
    update();
}

void TSRulerView::removeMarker(TSRulerMarker* marker)
{
    auto it = std::find_if(m_markers.begin(), m_markers.end(), [marker](const auto& m) { return m.get() == marker; });
    if (it == m_markers.end())
        return;
    // Ends a drag of this marker first, since the erase deletes it and later mouse moves would use
    // a dead pointer.
    if (marker == m_draggedMarker)
        m_draggedMarker = nullptr;
    m_markers.erase(it);
    update();
}

void TSRulerView::removeAllMarkers()
{
    m_draggedMarker = nullptr;
    m_markers.clear();
    update();
}

void TSRulerView::moveRulerlineFromLocation(double oldLocation, double newLocation)
{
    // Takes out at most one line, matched within 0.001 because the values are doubles. No negative
    // line is ever stored, so an old location of -1 matches nothing and the call just adds the new
    // one.
    const auto it = std::find_if(m_rulerlines.begin(), m_rulerlines.end(),
                                 [oldLocation](double v) { return std::fabs(v - oldLocation) < 0.001; });
    if (it != m_rulerlines.end())
        m_rulerlines.erase(it);
    if (newLocation >= 0)
        m_rulerlines.append(newLocation);
    update();
}

double TSRulerView::positionForLocation(double location) const
{
    const double scale = m_client ? m_client->rulerScale() : 1.0;
    double origin = 0;
    // The two widgets need not be parent and child, so the client's corner is mapped through their
    // common window. With that corner 40 pixels before the ruler's start and a scale of 2,
    // location 100 lands at -40 + 200 = 160. In different windows the origin stays 0.
    if (m_clientView && m_clientView->window() == window()) {
        const QPoint o = mapFrom(window(), m_clientView->mapTo(window(), QPoint(0, 0)));
        origin = m_orientation == Horizontal ? o.x() : o.y();
    }
    return origin + location * scale;
}

double TSRulerView::locationForPosition(double position) const
{
    const double scale = m_client ? m_client->rulerScale() : 1.0;
    const double origin = positionForLocation(0);
    return scale > 0 ? (position - origin) / scale : 0;
}

QRectF TSRulerView::markerRect(const TSRulerMarker& marker) const
{
    // A marker without an image still gets a 16 by 16 area to grab, though nothing is painted for
    // it.
    const QSizeF size = marker.image().isNull() ? QSizeF(16, 16) : QSizeF(marker.image().size());
    const double p = positionForLocation(marker.markerLocation());
    if (m_orientation == Horizontal)
        return QRectF(p - marker.imageOrigin().x(), ruleThickness() - size.height(), size.width(), size.height());
    return QRectF(ruleThickness() - size.width(), p - marker.imageOrigin().y(), size.width(), size.height());
}

TSRulerMarker* TSRulerView::markerAt(const QPointF& point) const
{
    // The last drawn is on top.
    for (auto it = m_markers.rbegin(); it != m_markers.rend(); ++it)
        if (markerRect(**it).contains(point))
            return it->get();
    return nullptr;
}

void TSRulerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor background = palette().color(QPalette::Window);
    p.fillRect(rect(), background);
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(ink);
    // The inner edge, towards the document.
    if (m_orientation == Horizontal)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());

    // Labels at a step of the unit, stepped up until they are 50 pixels
    // apart; ticks stepped down from there while 5 pixels apart.
    const double scale = (m_client ? m_client->rulerScale() : 1.0) * m_unit.pointsPerUnit;
    if (scale > 0) {
        double labelStep = 1;
        // With the "Points" unit at scale 1 the label step goes 1, 10, 100 and stops, as 100
        // pixels is enough. Ticks then go 50, 10, 5; the next would be 1 pixel, so they stay at 5.
        // The limit of 40 ends the loop for a cycle that does not grow.
        for (int i = 0; labelStep * scale < 50 && i < 40; ++i)
            labelStep *= m_unit.stepUpCycle.isEmpty() ? 10 : m_unit.stepUpCycle[i % m_unit.stepUpCycle.size()];
        double tickStep = labelStep;
        for (int i = 0; i < 8 && !m_unit.stepDownCycle.isEmpty(); ++i) {
            const double next = tickStep * m_unit.stepDownCycle[i % m_unit.stepDownCycle.size()];
            if (next * scale < 5)
                break;
            tickStep = next;
        }
        const double length = m_orientation == Horizontal ? width() : height();
        // Starting on a multiple of the tick step keeps ticks tied to location zero however far
        // the client is scrolled.
        const double first = std::floor(locationForPosition(0) / m_unit.pointsPerUnit / tickStep) * tickStep;
        const double last = locationForPosition(length) / m_unit.pointsPerUnit;
        QFont font = p.font();
        font.setPixelSize(9);
        p.setFont(font);
        const int t = ruleThickness();
        // The extra half step keeps the last tick when the repeated additions have drifted
        // slightly past it.
        for (double v = first; v <= last + tickStep / 2; v += tickStep) {
            const double pos = std::round(positionForLocation(v * m_unit.pointsPerUnit)) + 0.5;
            const double ratio = v / labelStep;
            // The same drift rules out an exact comparison, so a ratio very near a whole number
            // counts as a label.
            const bool label = std::fabs(ratio - std::round(ratio)) < 1e-6;
            const double tick = label ? t * 0.5 : t * 0.25;
            if (m_orientation == Horizontal) {
                p.drawLine(QPointF(pos, t - tick), QPointF(pos, t));
                if (label)
                    p.drawText(QPointF(pos + 2, 10), QString::number(std::round(v * 100) / 100));
            } else {
                p.drawLine(QPointF(t - tick, pos), QPointF(t, pos));
                if (label) {
                    p.save();
                    p.translate(10, pos + 2);
                    p.rotate(-90);
                    // After the turn the text runs up the screen, so -30 starts it 32 pixels below
                    // the tick and it reads towards it.
                    p.drawText(QPointF(-30, 0), QString::number(std::round(v * 100) / 100));
                    p.restore();
                }
            }
        }
    }
    // Ruler lines.
    p.setPen(QPen(ink, 1, Qt::DotLine));
    // These are already ruler pixels, so they are drawn without conversion.
    for (double line : m_rulerlines) {
        const double pos = std::round(line) + 0.5;
        if (m_orientation == Horizontal)
            p.drawLine(QPointF(pos, 0), QPointF(pos, height()));
        else
            p.drawLine(QPointF(0, pos), QPointF(width(), pos));
    }
    // Markers.
    for (const auto& m : m_markers) {
        if (m.get() == m_draggedMarker && m_markerOff)
            continue;
        const QRectF r = markerRect(*m);
        if (!m->image().isNull())
            p.drawImage(r.topLeft(), m->image());
    }
}

void TSRulerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_draggedMarker = nullptr;
    m_markerOff = false;
    m_clientTracking = false;
    if (TSRulerMarker* marker = markerAt(event->position())) {
        // A press on a marker that may not move is still used up here and does not reach the
        // client.
        if (marker->isMovable() && (!m_client || m_client->rulerViewShouldMoveMarker(this, marker)))
            m_draggedMarker = marker;
        return;
    }
    if (m_client)
        m_clientTracking = m_client->rulerViewHandleMouseDown(this, event);
}

void TSRulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_clientTracking) {
        m_client->rulerViewTrackMouse(this, event, false);
        return;
    }
    if (!m_draggedMarker)
        return;
    const double acrossPos = across(event->position());
    // Worked out afresh on every move, so coming back restores the marker. With a thickness of 24
    // it is off below -8 or above 32.
    m_markerOff = m_draggedMarker->isRemovable()
                  && (acrossPos < -removeDistance || acrossPos > ruleThickness() + removeDistance);
    double location = locationForPosition(along(event->position()));
    if (m_client)
        location = m_client->rulerViewWillMoveMarker(this, m_draggedMarker, location);
    m_draggedMarker->setMarkerLocation(location);
    update();
}

void TSRulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_clientTracking) {
        m_clientTracking = false;
        m_client->rulerViewTrackMouse(this, event, true);
        return;
    }
    TSRulerMarker* marker = m_draggedMarker;
    if (!marker)
        return;
    m_draggedMarker = nullptr;
    if (m_markerOff) {
        m_markerOff = false;
        auto it = std::find_if(m_markers.begin(), m_markers.end(), [marker](const auto& m) { return m.get() == marker; });
        if (it == m_markers.end())
            return;
        // Taken out before the client is told, so markers() no longer lists it during the call
        // while the pointer stays valid until this scope ends.
        std::unique_ptr<TSRulerMarker> removed = std::move(*it);
        m_markers.erase(it);
        update();
        if (m_client)
            m_client->rulerViewDidRemoveMarker(this, removed.get());
        return;
    }
    update();
    // Also reached by a plain click on a movable marker, with its location unchanged.
    if (m_client)
        m_client->rulerViewDidMoveMarker(this, marker);
}

#include "moc_TSRulerView.cpp"
