#pragma once

#include "TSIndexSet.h"
#include "TSRulerView.h"

#include <QColor>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QMenu;
class QPainter;
class TSMagnifyingScrollView;
class TSShapeElement;
class TSUndoManager;

// What the canvas draws and edits. Index 0 of the elements is drawn last,
// in front.
class TSCanvasDataSource {
public:
    virtual ~TSCanvasDataSource() = default;
    virtual QSizeF canvasSize() const = 0;
    virtual QList<std::shared_ptr<TSShapeElement>> canvasElements() const = 0;
    virtual QColor canvasColor() const = 0;
    // A null image for none.
    virtual QImage canvasBackgroundImage() = 0;
    // The delete command; sender is the canvas, the table or a menu.
    virtual void deleteSelection(QObject* sender) = 0;
    virtual TSUndoManager* undoManager() const = 0;
};

// The selection the canvas reads and changes.
class TSCanvasSelectionDelegate {
public:
    virtual ~TSCanvasSelectionDelegate() = default;
    virtual TSIndexSet selectionIndexes() const = 0;
    virtual void setSelectionIndexes(const TSIndexSet& indexes) = 0;
    virtual void addSelectionIndexes(const TSIndexSet& indexes) = 0;
    virtual void removeSelectionIndexes(const TSIndexSet& indexes) = 0;
    virtual void removeAllSelectionIndexes() = 0;
};

// The editing canvas of the zone editor: the data source's elements over a
// background colour and picture, selected, moved, resized and rotated with
// mouse and keys, with guidelines pulled from the enclosing scroll view's
// rulers. Its coordinates are canvas units (origin top left, y down); the
// widget is the canvas size times the scroll view's magnification. Only the
// rectangles marked for redrawing are drawn. Option is Alt and Command is
// Control. Main thread only.
class TSCanvasView : public QWidget, public TSRulerClient {
    Q_OBJECT
public:
    explicit TSCanvasView(QWidget* parent = nullptr);
    ~TSCanvasView() override;

    TSCanvasDataSource* dataSource() const { return m_dataSource; }
    // Takes the background colour and, from it, the handle-bar colour.
    void setDataSource(TSCanvasDataSource* dataSource);
    TSCanvasSelectionDelegate* selectionDelegate() const { return m_selectionDelegate; }
    void setSelectionDelegate(TSCanvasSelectionDelegate* delegate) { m_selectionDelegate = delegate; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor handleBarColor() const { return m_handleBarColor; }

    // The canvas's own size in units (the frame at magnification 1).
    QSizeF boundsSize() const { return m_boundsSize; }
    void setBoundsSize(const QSizeF& size);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_boundsSize); }
    // Widget pixels and canvas units.
    QPointF unitPointForWidgetPoint(const QPointF& point) const;
    QRectF widgetRectForUnitRect(const QRectF& rect) const;
    // A point of a ruler in this widget's pixels.
    QPointF widgetPointForRulerPoint(const TSRulerView* ruler, const QPointF& point) const;
    double currentMagnificationFactor() const;
    TSMagnifyingScrollView* enclosingScrollView() const;
    TSUndoManager* undoManager() const;

    // Redrawing: the rectangle (units) joins the pending region.
    void setNeedsDisplayInRect(const QRectF& rect);
    void setNeedsDisplay();
    // What is marked and not yet drawn (units); takes it away when asked.
    QRegion pendingDisplayRegion() const { return m_pending; }
    QRegion takePendingDisplayRegion();
    // Everything the canvas draws inside dirty (units), on a painter in
    // canvas units.
    void drawRect(QPainter& painter, const QRectF& dirty);
    void drawBackgroundInRect(QPainter& painter, const QRectF& rect);
    void drawContentInRect(QPainter& painter, const QRectF& rect);
    void drawSelectionHandles(QPainter& painter, const QRectF& rect);
    void drawMarquee(QPainter& painter);
    // How many elements the last drawRect drew (content and handles).
    int lastDrawnElementCount() const { return m_lastDrawnCount; }

    // Hit testing and the selection.
    std::shared_ptr<TSShapeElement> graphicUnderPoint(const QPointF& point, qsizetype* index = nullptr,
                                                      bool* isSelected = nullptr, int* handle = nullptr) const;
    TSIndexSet indexesOfGraphicsIntersectingRect(const QRectF& rect) const;
    QRectF selectedDrawingBounds() const;
    QRectF selectedBoundingRect() const;
    QRectF marqueeRect() const { return m_marquee; }
    void moveSelectedGraphicsByX(double dx, double dy);
    void moveLeft() { moveSelectedGraphicsByX(-1, 0); }
    void moveRight() { moveSelectedGraphicsByX(1, 0); }
    void moveUp() { moveSelectedGraphicsByX(0, -1); }
    void moveDown() { moveSelectedGraphicsByX(0, 1); }
    void deleteBackward() { deleteSelection(); }
    void deleteForward() { deleteSelection(); }
    // Removes the cursor tracking areas and asks the data source to delete.
    void deleteSelection();

    // Cursors of the handles.
    QCursor cursorForHandle(int handle, Qt::KeyboardModifiers modifiers) const;
    int currentCursorHandle() const { return m_currentCursorHandle; }
    void updateCursorTrackingAreasForGraphic(const std::shared_ptr<TSShapeElement>& graphic);
    void startCursorTrackingGraphic(const std::shared_ptr<TSShapeElement>& graphic);
    void stopCursorTrackingGraphic(const TSShapeElement* graphic);
    void removeAllTrackingAreas();
    int trackingAreaCount() const;

    // Rulers and guidelines.
    TSRulerView* hRuler() const;
    TSRulerView* vRuler() const;
    QList<TSRulerMarker*> horizontalRulerMarkers() const;
    QList<TSRulerMarker*> verticalRulerMarkers() const;
    bool rulersVisible() const;
    void showOrHideRulers();
    void makeRulersVisible(bool visible);
    static QImage horizontalRulerImage();
    static QImage verticalRulerImage();
    void addMarkerWithLocation(const QPointF& point, TSRulerView* ruler);
    void saveRulerMarkers();
    void recallRulerMarkers();
    QPointF newMarkerLocation() const { return m_newMarkerLocation; }
    void setNeedsDisplayForMarker(TSRulerMarker* marker);
    QRectF rectForGuidelineAtEdgePoint(const QPointF& edge) const;
    void setNeedsDisplayForGuidelineAtEdgePoint(const QPointF& edge);
    static bool pointTriggersGuidelineWithEdgePoint(const QPointF& point, const QPointF& edge);
    QPointF horizontalCenterEdgePoint() const { return QPointF(0, m_boundsSize.height() / 2); }
    QPointF verticalCenterEdgePoint() const { return QPointF(m_boundsSize.width() / 2, 0); }
    bool horizontalCenterGuidelineVisible() const { return m_horizontalCenterGuidelineVisible; }
    bool verticalCenterGuidelineVisible() const { return m_verticalCenterGuidelineVisible; }
    void showCenterGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point);
    void showHorizontalRulerGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point);
    void showVerticalRulerGuidelinesWithinTriggerDistanceOfPoint(const QPointF& point);
    void hideDynamicGuidelines();
    QPointF pointBySnappingPointToCenterGuidelines(const QPointF& point) const;
    QPointF pointBySnappingPointToHorizontalRulerGuidelines(const QPointF& point) const;
    QPointF pointBySnappingPointToVerticalRulerGuidelines(const QPointF& point) const;
    void beginEchoingMoveToRulers(const QRectF& rect);
    void continueEchoingMoveToRulers(const QRectF& rect);
    void stopEchoingMoveToRulers();
    void drawGuidelines(QPainter& painter);
    QRectF echoRect() const { return m_echoRect; }

    // The canvas's context menu (rulers, cut, copy, paste, delete); extra
    // actions are added by the editor.
    QMenu* contextMenu() const { return m_contextMenu; }

    // TSRulerClient
    double rulerScale() const override;
    bool rulerViewHandleMouseDown(TSRulerView* ruler, QMouseEvent* event) override;
    void rulerViewTrackMouse(TSRulerView* ruler, QMouseEvent* event, bool released) override;
    bool rulerViewShouldMoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    double rulerViewWillMoveMarker(TSRulerView* ruler, TSRulerMarker* marker, double location) override;
    void rulerViewDidMoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    void rulerViewDidAddMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    void rulerViewDidRemoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;

    static constexpr double triggerDistance = 8.0;
    static constexpr double guidelineThickness = 2.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Tracking { None, Marquee, Move, Resize, Rotate, NewMarker };

    QList<std::shared_ptr<TSShapeElement>> elements() const;
    QList<std::shared_ptr<TSShapeElement>> selectedGraphics() const;
    TSIndexSet selection() const;
    void selectAndTrackMouse(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void trackMarquee(const QPointF& point);
    void trackMove(const QPointF& point);
    void trackResize(const QPointF& point);
    void trackRotate(const QPointF& point);
    void trackNewMarker(const QPointF& point);
    void endTracking(bool cancelled);
    void autoscroll(const QPointF& widgetPoint);
    void cursorUpdate(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void trackNewRulerMarker(TSRulerView* ruler, const QPointF& canvasPoint);

    QPointer<QObject> m_dataSourceGuard;
    TSCanvasDataSource* m_dataSource = nullptr;
    TSCanvasSelectionDelegate* m_selectionDelegate = nullptr;
    QColor m_backgroundColor = Qt::black;
    QColor m_handleBarColor = Qt::white;
    QSizeF m_boundsSize = QSizeF(1920, 1080);
    QRegion m_pending;
    int m_lastDrawnCount = 0;
    QRectF m_marquee;

    // The press being tracked.
    Tracking m_tracking = Tracking::None;
    Qt::KeyboardModifiers m_pressModifiers;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    bool m_stepped = false;
    std::shared_ptr<TSShapeElement> m_trackedGraphic;
    QList<std::shared_ptr<TSShapeElement>> m_movedGraphics;
    int m_trackedHandle = 0;
    double m_aspectRatio = -1;
    QPointF m_resizeCenter;
    double m_startAngle = 0;
    QRectF m_startBounds;
    bool m_undoGroupOpen = false;
    TSUndoManager* m_trackingUndoManager = nullptr;
    QPointer<TSRulerView> m_markerRuler;

    // Cursor tracking areas: rectangles (units) of an element's handles.
    struct TrackingEntry {
        std::weak_ptr<TSShapeElement> graphic;
        QList<QRectF> areas;
    };
    QHash<const TSShapeElement*, TrackingEntry> m_trackingTable;
    int m_currentCursorHandle = 0;

    bool m_horizontalCenterGuidelineVisible = false;
    bool m_verticalCenterGuidelineVisible = false;
    QPointF m_newMarkerLocation;
    QRectF m_echoRect;
    QMenu* m_contextMenu = nullptr;
};
