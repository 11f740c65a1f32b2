#pragma once

#include "TSEditActions.h"
#include "TSElementArrayController.h"
#include "TSGuidelineSnapping.h"
#include "TSMoveTracker.h"
#include "TSIndexSet.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSRulerView.h"
#include "TSTextAttributes.h"
#include "TSUndoResponder.h"

#include <QColor>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QSet>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QMimeData;
class QPainter;
class TSBezierPathElement;
class TSCue;
class TSCustomScaleEditor;
class TSDisplayElement;
class TSDocument;
class TSLiveVideoSelector;
class TSDisplaySlide;
class TSImageElement;
class TSMagnifyingScrollView;
class TSAttributeConverter;
class TSShapeElement;
class TSTextCrawlerElement;
class TSTextElement;
class TSUndoManager;
class TSVideoElement;

// The slide editor's canvas: one slide in slide pixels (origin top left,
// y down) inside a TSMagnifyingScrollView, whose magnification is the zoom;
// the widget is the document size times the magnification. Elements are
// drawn from the last index to 0 (index 0 in front) and hit-tested from 0.
// The selection is mirrored into the editor's element array controller.
// Only the rectangles marked for redrawing are drawn. Main thread only.
class TSGraphicView : public QWidget, public TSRulerClient, public TSEditActionTarget, public TSUndoResponder {
    Q_OBJECT
public:
    using GraphicList = QList<std::shared_ptr<TSShapeElement>>;
    static constexpr qsizetype NSNotFound = std::numeric_limits<qint64>::max();

    // Drawing hints for the elements and the one edited in place.
    static constexpr quint64 elementDrawingHints = 10;
    static constexpr quint64 editedElementDrawingHints = 14;

    explicit TSGraphicView(QWidget* parent = nullptr);
    ~TSGraphicView() override;

    // The application's main view type (3 is the mask editor; 2, 3 and 9
    // take no media-cue drops). Set by the application at start-up.
    static void setMainViewTypeProvider(std::function<int()> provider);
    static int mainViewType();

    // ---------------------------------------------------------------- slide
    std::shared_ptr<TSDisplaySlide> currentSlide() const { return m_currentSlide; }
    void setCurrentSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    // Shows or hides the rulers by the stored choice, then redraws.
    void prepareToDisplayNewDocument();
    quint64 frameWidth() const { return m_frameWidth; }
    quint64 frameHeight() const { return m_frameHeight; }
    void setFrameWidth(quint64 width);
    void setFrameHeight(quint64 height);
    QSizeF documentSize() const { return QSizeF(double(m_frameWidth), double(m_frameHeight)); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), documentSize()); }
    static QStringList keysForSlideValuesAffectingDrawing();
    void refreshCanvas();
    // True only when no element is selected.
    bool acceptsFirstMouse() const { return m_selectionIndexes.isEmpty(); }

    // The editor's array controller of the slide's elements; its selection
    // follows changeSelectionIndexes() and the canvas follows its changes.
    TSElementArrayController* displayElementsArrayController() const { return m_arrayController; }
    void setDisplayElementsArrayController(TSElementArrayController* controller);

    // ---------------------------------------------------------------- elements and selection
    // The slide's elements (an element that is no shape is a null entry).
    GraphicList graphics() const;
    TSIndexSet selectionIndexes() const { return m_selectionIndexes; }
    void setSelectionIndexes(const TSIndexSet& indexes) { changeSelectionIndexes(indexes); }
    GraphicList selectedGraphics() const { return selectedGraphicsAtSanityCheckedIndexes(nullptr); }
    GraphicList selectedGraphicsAtSanityCheckedIndexes(TSIndexSet* cleaned) const;
    // The one way the canvas changes its selection; none empties it.
    void changeSelectionIndexes(const std::optional<TSIndexSet>& indexes);
    static QRectF boundingRectOfGraphics(const GraphicList& graphics);
    static QPointF centerPointOfGraphics(const GraphicList& graphics);
    std::shared_ptr<TSShapeElement> graphicUnderPoint(const QPointF& point, qsizetype* index = nullptr,
                                                      bool* isSelected = nullptr, int* handle = nullptr) const;
    double currentMagnificationFactor() const;
    TSMagnifyingScrollView* enclosingScrollView() const;

    // ---------------------------------------------------------------- drawing
    // Widget pixels and slide pixels.
    QPointF slidePointForWidgetPoint(const QPointF& point) const;
    QRectF widgetRectForSlideRect(const QRectF& rect) const;
    void setNeedsDisplayInRect(const QRectF& rect);
    void setNeedsDisplay();
    // Slide rectangles marked and not yet drawn; taken away when asked.
    QRegion pendingDisplayRegion() const { return m_pending; }
    QRegion takePendingDisplayRegion();
    // Everything inside the dirty rectangle, on a painter in slide pixels.
    void drawRect(QPainter& painter, const QRectF& dirty);
    void drawCue(QPainter& painter, const std::shared_ptr<TSCue>& cue);
    // How many elements the last drawRect drew.
    int lastDrawnElementCount() const { return m_lastDrawnCount; }
    // Alignment a = 3 x row + column (rows top, middle, bottom; columns
    // left, centre, right).
    static QRectF rectForSize(const QSizeF& size, const QSizeF& targetSize, quint64 alignment);
    QColor contrastColor() const { return m_contrastColor; }

    // ---------------------------------------------------------------- edited element and path
    std::shared_ptr<TSShapeElement> editingGraphic() const { return m_editingGraphic; }
    QWidget* editingView() const { return m_editingView; }
    // The device sheet's selector of the live-video element edited last.
    TSLiveVideoSelector* liveVideoController() const;
    std::shared_ptr<TSBezierPathElement> editingPath() const { return m_editingPath; }
    void setEditingPath(const std::shared_ptr<TSBezierPathElement>& path);
    qsizetype selectedBezierPathPointIndex() const { return m_selectedBezierPathPointIndex; }
    void setSelectedBezierPathPointIndex(qsizetype index) { m_selectedBezierPathPointIndex = index; }
    bool isHidingHandles() const { return m_isHidingHandles; }
    void setIsHidingHandles(bool hiding);
    QVariant creatingSource() const { return m_creatingSource; }
    void setCreatingSource(const QVariant& source) { m_creatingSource = source; }
    QPointF newRulerMarkerLocation() const { return m_newRulerMarkerLocation; }

    // ---------------------------------------------------------------- modes
    int drawingMode() const { return m_drawingMode; }
    void setDrawingMode(int mode) { setDrawingMode(mode, true); }
    void setDrawingMode(int mode, bool forceRedraw);
    void toggleDrawingMode();

    // ---------------------------------------------------------------- in-place editing, new elements, keys
    void startEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic);
    void startEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic, bool select);
    void stopEditing() { stopEditingForQuickEditor(false); }
    void stopEditingForQuickEditor(bool quick);
    void updateEditingView();
    // The text-crawler source sheet; the editor installs it. isNew tells a
    // new element (confirmed later with "TSNewTextCrawlerElementCreated").
    using TextCrawlerSourceEditor = std::function<void(const std::shared_ptr<TSTextCrawlerElement>& element, bool isNew)>;
    void setTextCrawlerSourceEditor(TextCrawlerSourceEditor editor) { m_textCrawlerSourceEditor = std::move(editor); }
    void editTextCrawlerSource(const std::shared_ptr<TSTextCrawlerElement>& element);
    void addNewTextCrawlerElement(const std::shared_ptr<TSTextCrawlerElement>& element);
    void selectFirstTextElementAndEdit();
    // A new element of the class (given by an instance of it, as
    // newElementOfSameClass() makes), not yet on the slide.
    std::shared_ptr<TSShapeElement> prototypeElementOfClass(const TSShapeElement& ofClass);
    void addPrototypeElementOfClass(const TSShapeElement& ofClass);
    void moveLeft() { moveSelectedGraphicsByX(-1, 0); }
    void moveRight() { moveSelectedGraphicsByX(1, 0); }
    void moveUp() { moveSelectedGraphicsByX(0, -1); }
    void moveDown() { moveSelectedGraphicsByX(0, 1); }
    void deleteBackward() { deleteSelection(); }
    void deleteForward() { deleteSelection(); }
    void moveSelectedGraphicsByX(double dx, double dy) { moveSelectedGraphicsByX(dx, dy, false); }
    void moveSelectedGraphicsByX(double dx, double dy, bool shiftHeld);

    // ---------------------------------------------------------------- commands, pasteboard, drops
    TSUndoManager* undoManager() const;
    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    // Removes the unlocked selected elements ("TS_DELETE").
    void deleteSelection();
    // The deletion without an action name; true when something was removed.
    bool _delete();
    bool canCopy() const { return !m_selectionIndexes.isEmpty(); }
    // Image and video elements from files, at the front; true when image
    // elements are being added (they arrive on the main queue).
    bool addImagesFromContentsOfFiles(const QStringList& paths);
    // Loads each video's size off the main thread; calls back on the main
    // thread for each one that loaded.
    void processVideoElementsAndAddToCanvas(const QList<std::shared_ptr<TSVideoElement>>& elements,
                                            const std::function<void(const std::shared_ptr<TSVideoElement>&)>& completion);
    void finalizeAddingElement(const QList<std::shared_ptr<TSImageElement>>& elements);
    bool makeNewImageFromPasteboard(const QMimeData* data);
    // Drops: the action a drag would get, and the drop itself (point in
    // slide pixels).
    Qt::DropAction dragOperationForMimeData(const QMimeData* data, const QPointF& point) const;
    bool concludeDragOperation(const QMimeData* data, const QPointF& point);
    // The paste cascade (see copy and paste).
    qint64 pasteCascadeNumber() const { return m_pasteCascadeNumber; }
    QPointF pasteCascadeDelta() const { return m_pasteCascadeDelta; }
    // A count that changes with every change of the clipboard.
    static qint64 pasteboardChangeCount();
    static QMimeData* mimeDataForElements(const QList<std::shared_ptr<TSDisplayElement>>& elements);
    // Only the element classes are read (no other class can come of it).
    static QList<std::shared_ptr<TSShapeElement>> elementsFromMimeData(const QMimeData* data);
    static inline const QString colorMimeType = QStringLiteral("application/x-color");

    // ---------------------------------------------------------------- rulers
    TSRulerView* hRuler() const;
    TSRulerView* vRuler() const;
    QList<TSRulerMarker*> horizontalRulerMarkers() const;
    QList<TSRulerMarker*> verticalRulerMarkers() const;
    bool rulersVisible() const;
    void makeRulersVisible(bool visible);
    void showOrHideRulers() { makeRulersVisible(!rulersVisible()); }
    static QImage horizontalRulerImage();
    static QImage verticalRulerImage();
    void addMarkerWithLocation(const QPointF& point, TSRulerView* ruler);
    void saveRulerMarkers();
    void recallRulerMarkers();
    void setNeedsDisplayForMarker(TSRulerMarker* marker);
    QRectF rectForGuidelineAtEdgePoint(const QPointF& edge) const;
    static constexpr double guidelineThickness = 2.0;

    // Menu commands by the item's object name (the command's name without
    // its colon: "delete", "bringForward", "showOrHideRulers", ...): whether
    // the item is enabled; the ruler item also gets its title.
    bool validateMenuItem(QAction* item) const;
    // The canvas's context menu: Show Ruler / Hide Ruler.
    QMenu* contextMenu() const { return m_contextMenu; }
    // The length of the run of selected elements at the front (from index 0)
    // and at the back (up to the last index).
    qsizetype alreadyFrontmostRangeLength() const;
    qsizetype alreadyBackmostRangeLength() const;

    // Edit menu and undo: the document's undo manager.
    bool validateEditAction(TSEditAction action) const override;
    void performEditAction(TSEditAction action) override;
    TSUndoManager* responderUndoManager() const override { return undoManager(); }

    // TSRulerClient
    double rulerScale() const override;
    bool rulerViewHandleMouseDown(TSRulerView* ruler, QMouseEvent* event) override;
    void rulerViewTrackMouse(TSRulerView* ruler, QMouseEvent* event, bool released) override;
    bool rulerViewShouldMoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    double rulerViewWillMoveMarker(TSRulerView* ruler, TSRulerMarker* marker, double location) override;
    void rulerViewDidMoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    void rulerViewDidAddMarker(TSRulerView* ruler, TSRulerMarker* marker) override;
    void rulerViewDidRemoveMarker(TSRulerView* ruler, TSRulerMarker* marker) override;

    // ---------------------------------------------------------------- the mouse
    // A press in either mode (clickCount 2 for a double click's second
    // press); the drags that follow run as state machines fed by the move
    // and release events.
    void mouseDown(QMouseEvent* event, int clickCount);
    bool isTracking() const { return m_drag.kind != DragKind::None; }
    QRectF marqueeSelectionBounds() const { return m_marqueeSelectionBounds; }
    QRectF rulerEchoedBounds() const { return m_rulerEchoedBounds; }
    QSet<const TSShapeElement*> trackedCursorGraphics() const;
    TSIndexSet indexesOfGraphicsIntersectingRect(const QRectF& rect) const;

    // Guidelines.
    TSGuidelineSnapping guidelineSnapping() const;
    bool horizontalCenterGuidelineVisible() const { return m_horizontalCenterGuidelineVisible; }
    bool verticalCenterGuidelineVisible() const { return m_verticalCenterGuidelineVisible; }
    // The ruler markers whose guideline the drag triggers now.
    bool isMarkerTriggered(const TSRulerMarker* marker) const { return m_triggeredMarkers.contains(marker); }
    void hideDynamicGuidelines();
    QPointF horizontalCenterEdgePoint() const { return guidelineSnapping().horizontalCenterEdgePoint(); }
    QPointF verticalCenterEdgePoint() const { return guidelineSnapping().verticalCenterEdgePoint(); }
    void setNeedsDisplayForGuidelineAtEdgePoint(const QPointF& edge) { setNeedsDisplayInRect(rectForGuidelineAtEdgePoint(edge)); }

    // The crop and scale overlay.
    TSCustomScaleEditor* customScaleEditor() const { return m_customScaleEditor.get(); }
    std::shared_ptr<TSCustomScaleEditor> customScaleEditorElement() const { return m_customScaleEditor; }

    // Cursors over the handles of selected elements.
    int currentCursorGraphicHandle() const { return m_currentCursorGraphicHandle; }
    static QCursor cursorForHandle(int handle, Qt::KeyboardModifiers modifiers);
    void startCursorTrackingGraphic(const std::shared_ptr<TSShapeElement>& graphic);
    void stopCursorTrackingGraphic(const TSShapeElement* graphic);
    void updateTrackingAreasForGraphic(const std::shared_ptr<TSShapeElement>& graphic);
    void updateCursorForCommandKeyEvent(Qt::KeyboardModifiers modifiers);

    // Pen tool and path points.
    QPointF mouseLocation() const { return m_mouseLocation; }
    bool pointWasSelected() const { return m_pointWasSelected; }
    bool moveBezierPathToPoint(const QPointF& point, const QPointF& fromPoint);

    // ---------------------------------------------------------------- arrangement
    void alignLeftEdges();
    void alignRightEdges();
    void alignTopEdges();
    void alignBottomEdges();
    void alignHorizontalCenters();
    void alignVerticalCenters();
    void makeSameWidth();
    void makeSameHeight();
    void makeNaturalSize();
    void bringToFront();
    void bringForward();
    void sendBackward();
    void sendToBack();
    void selectAll();
    void deselectAll();
    // Arrangement commands by name ("alignLeftEdges", "bringForward", ...).
    bool performArrangementCommand(const QString& name);
    static QStringList arrangementCommandNames();

    // Text attributes, sent to every selected text element.
    void setAttributes(const QVariantMap& attributes);
    void setFont(const QFont& font);
    void changeFontColor(const QColor& color);
    void changeFontSize(double size);
    void changeTextShadow(const std::optional<TSTextShadow>& shadow);
    void changeTextStrokeColor(const QColor& color);
    void changeTextStrokeWidth(double width);
    void underline();
    void alignLeft();
    void alignCenter();
    void alignRight();
    void alignJustified();
    void changeFont(const std::function<QFont(const QFont&)>& convertFont);
    void changeAttributes(const TSAttributeConverter& converter);
    void changeKerning(double kern);
    void changeLeading(float lineSpacing);
    void relayMessage(const std::function<void(TSTextElement&)>& message);

signals:
    void drawingModeChanged(int mode);
    // The selection of the canvas changed (after the array controller heard it).
    void selectionChanged(const TSIndexSet& indexes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void discardLiveVideoController();
    void observeSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    void observeElement(const std::shared_ptr<TSShapeElement>& element);
    void stopObservingElement(const TSShapeElement* element);
    void slideElementsDidChange(const TSKeyValueChange& change);
    TSIndexSet selectionAfterListChange(const TSIndexSet& selection, const TSKeyValueChange& change) const;
    void elementDrawingBoundsDidChange(TSShapeElement* element, const TSKeyValueChange& change);
    void elementDrawingContentsDidChange(TSShapeElement* element);
    void noteUndoSelectionForElement(const TSShapeElement* element);
    void arrayControllerSelectionDidChange(const TSIndexSet& oldIndexes, const TSIndexSet& newIndexes, bool contentChanged);
    void undoManagerWillUndoOrRedo(const void* manager);
    void undoManagerDidUndoOrRedo(const void* manager);
    void postFontNotificationsForSelection();
    void finalizeAddingElementWithoutUndo(const QList<std::shared_ptr<TSImageElement>>& elements);
    void insertElementsAtFront(const GraphicList& elements, const QString& actionKey);
    static std::shared_ptr<TSShapeElement> placeholderStandIn(const std::shared_ptr<TSShapeElement>& element);
    void drawGuidelines(QPainter& painter);
    void drawBezierPath(QPainter& painter);
    void constructPath(QPainter& painter, TSBezierPathElement& path);

    // The mouse.
    enum class DragKind { None, Move, Resize, Rotate, Marquee, PathPoint };
    struct Drag {
        DragKind kind = DragKind::None;
        GraphicList graphics;
        std::shared_ptr<TSShapeElement> graphic;
        TSMoveTracker mover;
        int handle = 0;
        double aspect = 0;
        QPointF halfSize;
        double angle0 = 0;
        QPointF start;
        QPointF lastPoint; // the pointer of the last resize or rotation step
        QRectF startBounds;
        double startRotation = 0;
        bool rulers = false;
        bool somethingMoved = false;
        bool undoGroupOpen = false;
        std::weak_ptr<TSDocument> document;
    };
    QPointF documentPointForEvent(const QMouseEvent* event) const;
    void selectAndTrackMouseWithEvent(QMouseEvent* event);
    void beginMove(const GraphicList& graphics, QMouseEvent* event);
    void beginResize(const std::shared_ptr<TSShapeElement>& graphic, int handle, QMouseEvent* event);
    void beginRotate(const std::shared_ptr<TSShapeElement>& graphic, QMouseEvent* event);
    void beginMarquee(QMouseEvent* event);
    void trackDrag(QMouseEvent* event, bool released);
    void moveStep(QMouseEvent* event, bool released);
    void resizeStep(QMouseEvent* event);
    void rotateStep(QMouseEvent* event);
    void marqueeStep(QMouseEvent* event);
    void finishDrag(QMouseEvent* event);
    void cancelDrag();
    void openDragUndoGroup();
    void closeDragUndoGroup(const QString& actionKey);
    void autoscroll(const QMouseEvent* event);
    void autoscrollTick();
    bool isTextOrImage(const TSShapeElement* graphic) const;
    void showGuidelinesForSnap(const TSGuidelineSnapping::MoveSnap& snap);
    QPointF snapPointToRulers(const QPointF& point) const;
    void beginEchoingMoveToRulers(const QRectF& rect);
    void continueEchoingMoveToRulers(const QRectF& rect);
    void stopEchoingMoveToRulers();
    bool overlayIsEditing() const;
    void endOverlayEditing();
    int indexOfGraphic(const TSShapeElement* graphic) const;
    // Pen tool.
    void bezierPathMouseDown(QMouseEvent* event, const std::shared_ptr<TSShapeElement>& clicked, bool usingPenTool, int clickCount);
    void bezierMouseDown(QMouseEvent* event);
    void bezierMouseDragged(QMouseEvent* event, bool released);
    void bezierMouseMoved(QMouseEvent* event);
    void bezierMouseUp();
    void closePath();
    QRectF editedPathControlBounds() const;
    void updateHoverCursor(QMouseEvent* event);
    void setCanvasCursor(const QCursor& cursor);
    // Arrangement.
    void alignSelection(const QString& actionKey, const std::function<bool(const QRectF& reference, QRectF& bounds)>& align);
    void reorderSelection(const TSIndexSet& targets, const QString& actionKey);
    void syncCursorTracking(bool rebuild);
    void trackNewRulerMarker(TSRulerView* ruler, const QPointF& point);
    QPointF widgetPointForRulerPoint(const TSRulerView* ruler, const QPointF& point) const;

    std::shared_ptr<TSDisplaySlide> m_currentSlide;
    TSIndexSet m_selectionIndexes;
    QPointer<TSElementArrayController> m_arrayController;
    QMetaObject::Connection m_arrayControllerConnection;
    std::shared_ptr<TSShapeElement> m_editingGraphic;
    QPointer<QWidget> m_editingView;
    QPointer<TSLiveVideoSelector> m_liveVideoController;
    QRectF m_editingViewFrame;
    std::shared_ptr<TSBezierPathElement> m_editingPath;
    qsizetype m_selectedBezierPathPointIndex = NSNotFound;
    bool m_isHidingHandles = false;
    bool m_pointWasSelected = false;
    QVariant m_creatingSource;
    int m_drawingMode = 0;
    quint64 m_frameWidth = 1920;
    quint64 m_frameHeight = 1080;
    QColor m_contrastColor = Qt::black;
    QRegion m_pending;
    int m_lastDrawnCount = 0;
    QRectF m_marqueeSelectionBounds;
    QRectF m_rulerEchoedBounds;
    bool m_horizontalCenterGuidelineVisible = false;
    bool m_verticalCenterGuidelineVisible = false;
    QSet<const TSRulerMarker*> m_triggeredMarkers;
    Drag m_drag;
    std::shared_ptr<TSCustomScaleEditor> m_customScaleEditor;
    // The last press that hit an already selected text or image element.
    quint64 m_lastClickTimestamp = 0;
    bool m_hasLastClickEvent = false;
    // Cursor tracking: the handle rectangles of every selected element.
    QHash<const TSShapeElement*, QList<QRectF>> m_graphicTable;
    int m_currentCursorGraphicHandle = 0;
    // While a drag holds the pointer beyond the visible part, the canvas
    // keeps scrolling and stepping.
    QTimer* m_autoscrollTimer = nullptr;
    QPointF m_lastDragGlobalPosition;
    // Pen tool.
    QPointF m_mouseLocation;
    QPointF m_mouseStartPoint;
    bool m_dragged = false;
    bool m_pointUndoRegistered = false;
    Qt::KeyboardModifiers m_modifiers;
    TextCrawlerSourceEditor m_textCrawlerSourceEditor;
    // The last click that hit an already selected text element.
    QPointF m_lastClickPoint;
    int m_lastClickCount = 0;
    bool m_hasLastClick = false;

    // Paste cascade and undo selection.
    qint64 m_pasteboardChangeCount = -1;
    qint64 m_pasteCascadeNumber = 0;
    QPointF m_pasteCascadeDelta = QPointF(10.0, 10.0);
    // The elements an undo or redo of this canvas's document touches, chosen
    // by identity: indexes taken during the step may name others by its end.
    struct UndoSelection {
        QSet<const TSShapeElement*> elements;
        const TSDisplaySlide* slide = nullptr;
        const TSShapeElement* editing = nullptr;
    };
    std::optional<UndoSelection> m_undoSelection;

    // Observation of the slide and its elements.
    std::vector<TSObservation> m_slideObservations;
    struct ElementObservation {
        std::weak_ptr<TSShapeElement> element;
        TSObservation bounds;
        TSObservation contents;
    };
    QHash<const TSShapeElement*, std::shared_ptr<ElementObservation>> m_elementObservations;
    std::vector<TSNotificationToken> m_notificationTokens;

    QMenu* m_contextMenu = nullptr;

    // Rulers.
    QPointF m_newRulerMarkerLocation;
    QPointer<TSRulerView> m_markerRuler;
    bool m_trackingNewMarker = false;
};
