#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class TSRulerView;

// A marker on a ruler: a location in the client view's coordinates drawn as
// an image whose origin (in image pixels, y down) sits on the location at
// the ruler's inner edge.
class TSRulerMarker {
public:
    TSRulerMarker(TSRulerView* ruler, double location, const QImage& image, const QPointF& imageOrigin)
        : m_ruler(ruler), m_location(location), m_image(image), m_imageOrigin(imageOrigin)
    {
    }
    TSRulerView* ruler() const { return m_ruler; }
    double markerLocation() const { return m_location; }
    void setMarkerLocation(double location) { m_location = location; }
    QImage image() const { return m_image; }
    QPointF imageOrigin() const { return m_imageOrigin; }
    bool isRemovable() const { return m_removable; }
    void setRemovable(bool removable) { m_removable = removable; }
    bool isMovable() const { return m_movable; }
    void setMovable(bool movable) { m_movable = movable; }

private:
    TSRulerView* m_ruler;
    double m_location;
    QImage m_image;
    QPointF m_imageOrigin;
    bool m_removable = false;
    bool m_movable = true;
};

// What a ruler asks of its client view. A press on the ruler away from the
// markers goes to rulerViewHandleMouseDown; when that answers true, the
// following moves and the release go to rulerViewTrackMouse.
class TSRulerClient {
public:
    virtual ~TSRulerClient() = default;
    // Client-view pixels per client unit along the rulers.
    virtual double rulerScale() const { return 1.0; }
    virtual bool rulerViewHandleMouseDown(TSRulerView*, QMouseEvent*) { return false; }
    virtual void rulerViewTrackMouse(TSRulerView*, QMouseEvent*, bool /*released*/) {}
    virtual bool rulerViewShouldMoveMarker(TSRulerView*, TSRulerMarker*) { return true; }
    virtual double rulerViewWillMoveMarker(TSRulerView*, TSRulerMarker*, double location) { return location; }
    virtual void rulerViewDidMoveMarker(TSRulerView*, TSRulerMarker*) {}
    virtual void rulerViewDidAddMarker(TSRulerView*, TSRulerMarker*) {}
    // The marker is already out of the ruler; it is deleted after the call.
    virtual void rulerViewDidRemoveMarker(TSRulerView*, TSRulerMarker*) {}
};

// A horizontal or vertical ruler beside a scroll view's document: ticks and
// labels in a registered unit, removable markers the operator drags along or
// off the ruler, and ruler lines that echo positions (in ruler pixels).
class TSRulerView : public QWidget {
    Q_OBJECT
public:
    enum Orientation { Horizontal = 0, Vertical = 1 };
    struct Unit {
        QString name;
        QString abbreviation;
        double pointsPerUnit = 1.0;
        QList<double> stepUpCycle;
        QList<double> stepDownCycle;
    };

    explicit TSRulerView(Orientation orientation, QWidget* parent = nullptr);
    ~TSRulerView() override;

    Orientation orientation() const { return m_orientation; }
    // The whole thickness across the ruler, markers included.
    static int ruleThickness() { return 24; }

    // Units are shared by all rulers; "Points" is always known.
    static void registerUnitWithName(const QString& name, const QString& abbreviation, double pointsPerUnit,
                                     const QList<double>& stepUpCycle, const QList<double>& stepDownCycle);
    static bool isUnitRegistered(const QString& name);
    static Unit unitNamed(const QString& name);
    // An unknown name is ignored.
    void setMeasurementUnits(const QString& name);
    QString measurementUnits() const { return m_unit.name; }

    QWidget* clientView() const { return m_clientView; }
    TSRulerClient* client() const { return m_client; }
    void setClientView(QWidget* view, TSRulerClient* client);

    QList<TSRulerMarker*> markers() const;
    // Takes the marker; the client hears nothing (the caller added it).
    void addMarker(std::unique_ptr<TSRulerMarker> marker);
    void removeMarker(TSRulerMarker* marker);
    void removeAllMarkers();

    // Ruler lines in ruler pixels along the ruler; a location below 0 adds
    // nothing, so moving a line to -1 removes it.
    void moveRulerlineFromLocation(double oldLocation, double newLocation);
    QList<double> rulerlines() const { return m_rulerlines; }

    // Client units and ruler pixels along the ruler.
    double positionForLocation(double location) const;
    double locationForPosition(double position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF markerRect(const TSRulerMarker& marker) const;
    TSRulerMarker* markerAt(const QPointF& point) const;
    double along(const QPointF& p) const { return m_orientation == Horizontal ? p.x() : p.y(); }
    double across(const QPointF& p) const { return m_orientation == Horizontal ? p.y() : p.x(); }

    Orientation m_orientation;
    Unit m_unit;
    QPointer<QWidget> m_clientView;
    TSRulerClient* m_client = nullptr;
    std::vector<std::unique_ptr<TSRulerMarker>> m_markers;
    QList<double> m_rulerlines;
    // A press being tracked: a marker drag, or the client's own tracking.
    TSRulerMarker* m_draggedMarker = nullptr;
    bool m_markerOff = false;
    bool m_clientTracking = false;
};
