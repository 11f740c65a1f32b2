/*
 * Turns Qt's left-button events into selection changes and edits of the slide's graphics. A press
 * goes through mouseDown to selectAndTrackMouseWithEvent, which picks one of the begin methods;
 * trackDrag then sends moves and the release to the matching step method, and finishDrag closes
 * up. What a drag needs between events lives in m_drag, so a begin method resets it before filling
 * it in and finishDrag or cancelDrag clears it last. The undo group opens at the first real change
 * and has to be closed while m_drag still describes the drag. Hover cursors rest on
 * m_graphicTable, a cache of handle rectangles that must be refreshed when a graphic changes.
 */
#include "TSGraphicView.h"

#include "TSBezierPathElement.h"
#include "TSColorWell.h"
#include "TSCursors.h"
#include "TSCustomScaleEditor.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcGraphicView)

// The canvas's mouse in selection mode: what a press does, click and
// marquee selection, moving with guidelines and snapping, resizing and
// rotating by the handles, and the cursors over the handles. Each drag is a
// state machine: the press starts it, every move event is one step and the
// release is the last step and its end.
//
// Modifiers: Command is Ctrl, Control is Meta, Option is Alt.

namespace {
using TSLocalized::L;

bool commandHeld(Qt::KeyboardModifiers m) { return m & Qt::ControlModifier; }
bool shiftHeld(Qt::KeyboardModifiers m) { return m & Qt::ShiftModifier; }
bool optionHeld(Qt::KeyboardModifiers m) { return m & Qt::AltModifier; }

// Runs when a press lands on a graphic; a press on empty canvas leaves the panel open. A null
// panel is tolerated.
void mouseCloseColorPanel()
{
    QColorDialog* panel = TSColorWell::sharedColorPanel();
    if (panel && panel->isVisible())
        panel->close();
}
} // namespace

// ---------------------------------------------------------------- events

void TSGraphicView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    mouseDown(event, 1);
    event->accept();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the count
// of 2 is passed on by hand and the rest of the press logic is shared.
void TSGraphicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    mouseDown(event, 2);
    event->accept();
}

// Kept modifiers serve autoscrollTick, which has no real event to read them from. A drag is
// stepped only while the left button is down; otherwise the move counts as hovering, even if
// m_drag was left set by a lost release.
void TSGraphicView::mouseMoveEvent(QMouseEvent* event)
{
    m_modifiers = event->modifiers();
    if (m_drag.kind != DragKind::None && (event->buttons() & Qt::LeftButton)) {
        trackDrag(event, false);
        event->accept();
        return;
    }
    if (m_drawingMode != 0 || m_editingPath)
        bezierMouseMoved(event);
    // While a path's points are edited its handles are hidden.
    if (m_drawingMode == 0 && !m_editingPath)
        updateHoverCursor(event);
    QWidget::mouseMoveEvent(event);
}

void TSGraphicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_modifiers = event->modifiers();
    // The release runs through trackDrag first, so the last step and finishDrag are done before
    // bezierMouseUp is told that the button is up.
    if (m_drag.kind != DragKind::None)
        trackDrag(event, true);
    bezierMouseUp();
    event->accept();
}

void TSGraphicView::enterEvent(QEnterEvent* event)
{
    // Only a drawing mode owns the cursor here. In selection mode the cursor is left to
    // updateHoverCursor.
    if (m_drawingMode != 0)
        setCanvasCursor(QCursor(Qt::CrossCursor));
    QWidget::enterEvent(event);
}

void TSGraphicView::leaveEvent(QEvent* event)
{
    if (m_drawingMode != 0)
        setCanvasCursor(QCursor(Qt::ArrowCursor));
    QWidget::leaveEvent(event);
}

void TSGraphicView::hideEvent(QHideEvent* event)
{
    // No release will come: the drag ends where it is.
    if (m_drag.kind != DragKind::None) {
        // The group is closed here, before cancelDrag, because cancelDrag closes it without a
        // name. Changes already made stay and can be undone as one step.
        closeDragUndoGroup(m_drag.kind == DragKind::Move ? QStringLiteral("TS_MOVE") : QStringLiteral("TS_RESIZE"));
        cancelDrag();
    }
    QWidget::hideEvent(event);
}

void TSGraphicView::keyReleaseEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    // Qt reports the modifiers as they are after the key event, so letting go of Ctrl over a
    // handle brings back the cursor for the plain handle without waiting for a mouse move.
    if (event->key() == Qt::Key_Control)
        updateCursorForCommandKeyEvent(event->modifiers());
    QWidget::keyReleaseEvent(event);
}

// ---------------------------------------------------------------- the press

QPointF TSGraphicView::documentPointForEvent(const QMouseEvent* event) const
{
    // Used for moving only. Resizing, rotating and the marquee work from the slide point directly,
    // the first two after snapping it to the ruler guidelines.
    return TSMoveTracker::documentPoint(slidePointForWidgetPoint(event->position()));
}

bool TSGraphicView::isTextOrImage(const TSShapeElement* graphic) const
{
    return dynamic_cast<const TSTextElement*>(graphic) || dynamic_cast<const TSImageElement*>(graphic);
}

bool TSGraphicView::overlayIsEditing() const { return m_customScaleEditor && m_customScaleEditor->isEditing(); }

void TSGraphicView::endOverlayEditing()
{
    if (overlayIsEditing())
        m_customScaleEditor->endEditing();
}

// Compares by identity and gives -1 for a graphic that is not in graphics(), null included unless
// the list holds a null entry.
int TSGraphicView::indexOfGraphic(const TSShapeElement* graphic) const
{
    const GraphicList all = graphics();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].get() == graphic)
            return int(i);
    return -1;
}

// Deals with what a press means beyond selection: drawing a path, picking a path point, ending or
// starting an edit. Unless one of these claims the drag as PathPoint, it ends in
// selectAndTrackMouseWithEvent, so a double click that starts an edit also goes on to the
// selection logic.
void TSGraphicView::mouseDown(QMouseEvent* event, int clickCount)
{
    m_modifiers = event->modifiers();
    if (m_drag.kind != DragKind::None) {
        // The release of the last drag never came.
        closeDragUndoGroup(QString());
        cancelDrag();
    }
    const QPointF location = slidePointForWidgetPoint(event->position());
    // Drawing takes the whole press: no hit test is made and the selection stays as it is.
    if (m_drawingMode != 0) {
        bezierPathMouseDown(event, m_editingPath, true, clickCount);
        // The drag that follows draws out the new point's control points.
        m_drag = Drag{};
        m_drag.kind = DragKind::PathPoint;
        return;
    }
    // Cleared before the path methods run, so a true value at the end of this method can only come
    // from this press.
    m_pointWasSelected = false;
    m_dragged = false;
    stopEditing();
    qsizetype index = -1;
    bool isSelected = false;
    int handle = 0;
    const auto hit = graphicUnderPoint(location, &index, &isSelected, &handle);
    // Cleared on each press in selection mode, so that a click recorded on one graphic cannot pair
    // with a later click elsewhere.
    m_hasLastClick = false;
    m_hasLastClickEvent = false;
    if (hit) {
        const std::shared_ptr<TSShapeElement> edited = overlayIsEditing() ? m_customScaleEditor->delegate() : nullptr;
        // The overlay stays open for presses on itself or on the image it edits. A press on any
        // other graphic ends it, as does a press on empty canvas further down.
        if (overlayIsEditing() && hit != m_customScaleEditor && hit != edited)
            endOverlayEditing();
        // Recorded only if the graphic was selected before this press. The click that first
        // selects a text therefore never opens it for editing; finishDrag compares this timestamp
        // with that of the release.
        if (isTextOrImage(hit.get()) && isSelected) {
            m_hasLastClickEvent = true;
            m_lastClickTimestamp = event->timestamp();
            m_hasLastClick = true;
            m_lastClickPoint = location;
            m_lastClickCount = clickCount;
        }
        if (m_editingPath)
            bezierMouseDown(event);
        // A double click toggles: an image opens or closes the scale overlay, a path enters or
        // leaves point editing, and the overlay itself closes. Everything else goes to
        // startEditingGraphic, live video too, since it is kept out of the image case. Locked
        // graphics are left alone.
        if (clickCount > 1 && !hit->isLocked()) {
            auto image = std::dynamic_pointer_cast<TSImageElement>(hit);
            auto path = std::dynamic_pointer_cast<TSBezierPathElement>(hit);
            if (image && !std::dynamic_pointer_cast<TSLiveVideoElement>(hit) && hit != m_customScaleEditor) {
                if (m_customScaleEditor->isEditingElement(image.get()))
                    endOverlayEditing();
                else
                    m_customScaleEditor->beginEditingWithDelegate(image);
            } else if (path) {
                if (path == m_editingPath) {
                    setEditingPath(nullptr);
                } else {
                    setEditingPath(path);
                    bezierPathMouseDown(event, path, false, clickCount);
                    bezierMouseDown(event);
                }
            } else if (hit == m_customScaleEditor) {
                endOverlayEditing();
            } else {
                m_hasLastClick = true;
                m_lastClickPoint = location;
                m_lastClickCount = clickCount;
                startEditingGraphic(hit);
            }
        }
    } else {
        // With nothing hit, a press may still be close to a point of the edited path, so the path
        // is asked before the press is treated as one on empty canvas. The path is tested again
        // after bezierMouseDown because that call may have ended the editing.
        if (m_editingPath) {
            bezierMouseDown(event);
            qsizetype near = NSNotFound;
            if (m_editingPath && m_editingPath->pointNearLocation(location, &near)) {
                // The drag that follows moves that point.
                m_drag = Drag{};
                m_drag.kind = DragKind::PathPoint;
                return;
            }
        }
        endOverlayEditing();
    }
    // A picked point claims the drag. Going on to the selection code would start a move of the
    // graphic or a marquee instead.
    if (m_pointWasSelected) {
        m_drag = Drag{};
        m_drag.kind = DragKind::PathPoint;
        return;
    }
    selectAndTrackMouseWithEvent(event);
}

// Turns a press into a selection change and at most one drag. The order matters: empty canvas
// first, then handles, then the selection keys, and last the move, which reads the selection just
// changed. The hit test is repeated here because mouseDown may have ended an edit or opened the
// overlay since its own test.
void TSGraphicView::selectAndTrackMouseWithEvent(QMouseEvent* event)
{
    const QPointF location = slidePointForWidgetPoint(event->position());
    qsizetype index = -1;
    bool isSelected = false;
    int handle = 0;
    std::shared_ptr<TSShapeElement> target = graphicUnderPoint(location, &index, &isSelected, &handle);
    // While a path's points are edited, a handle hit is applied to that path, whichever graphic
    // the hit test returned.
    if (target && handle > 0 && m_editingPath)
        target = m_editingPath;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (!target) {
        if (!shiftHeld(mods) && !commandHeld(mods))
            changeSelectionIndexes(TSIndexSet());
        beginMarquee(event);
        return;
    }
    mouseCloseColorPanel();
    // Handle numbers above 0 mean that a handle was hit; 0 means the body of the graphic. On a
    // handle, Command turns the resize into a rotation and the selection is not touched.
    if (handle > 0) {
        if (commandHeld(mods))
            beginRotate(target, event);
        else
            beginResize(target, handle, event);
        return;
    }
    if (shiftHeld(mods) || commandHeld(mods)) {
        // An index of -1 stands for a target with no place in the list, so there is nothing to
        // toggle.
        if (index >= 0) {
            TSIndexSet set = m_selectionIndexes;
            if (isSelected)
                set.removeIndex(index);
            else
                set.addIndex(index);
            changeSelectionIndexes(set);
        }
        // isSelected still holds the state before the toggle. A graphic just taken out of the
        // selection must not start a drag, while one just added goes on and can be moved with the
        // others at once.
        if (isSelected)
            return;
    } else if (!isSelected && index >= 0) {
        changeSelectionIndexes(TSIndexSet(index));
    }
    // The overlay is moved alone, not together with the selected graphics.
    if (target == m_customScaleEditor && overlayIsEditing()) {
        beginMove({target}, event);
    } else if (m_editingPath && target == m_editingPath) {
        bezierMouseDown(event);
        if (m_pointWasSelected) {
            m_drag = Drag{};
            m_drag.kind = DragKind::PathPoint;
        }
    } else {
        // Read after the selection change above, so a graphic selected by this very press is part
        // of the move. A press on one of several selected graphics keeps them all and moves them
        // together.
        beginMove(selectedGraphics(), event);
    }
}

// ---------------------------------------------------------------- drags

void TSGraphicView::openDragUndoGroup()
{
    if (m_drag.undoGroupOpen || !m_currentSlide)
        return;
    const auto document = m_currentSlide->document();
    if (!document || !document->undoManager())
        return;
    // A drag is one step, however many events it takes.
    document->undoManager()->beginUndoGrouping();
    m_drag.undoGroupOpen = true;
    // The document is remembered so that the group is closed on the undo manager that opened it,
    // even if the current slide changes during the drag.
    m_drag.document = document;
}

// Safe to repeat: with no open group it returns at once. An empty key ends the group without
// setting an action name, which callers use when nothing changed.
void TSGraphicView::closeDragUndoGroup(const QString& actionKey)
{
    if (!m_drag.undoGroupOpen)
        return;
    // Cleared before the document is looked up, so a document that is gone by now leaves no group
    // marked as open.
    m_drag.undoGroupOpen = false;
    const auto document = m_drag.document.lock();
    if (!document || !document->undoManager())
        return;
    TSUndoManager* undo = document->undoManager();
    // The name is set while the group is still open, so that it belongs to this step.
    if (!actionKey.isEmpty())
        undo->setActionName(L(actionKey));
    undo->endUndoGrouping();
}

// Ends a drag without a release. It does not put graphics back: it stops the timer, closes the
// undo group and removes what the drag drew on the canvas and rulers. Resetting m_drag comes last
// because the lines before it read its fields.
void TSGraphicView::cancelDrag()
{
    if (m_autoscrollTimer)
        m_autoscrollTimer->stop();
    closeDragUndoGroup(QString());
    if (m_drag.rulers)
        stopEchoingMoveToRulers();
    if (m_drag.kind == DragKind::Marquee) {
        setNeedsDisplayInRect(m_marqueeSelectionBounds.adjusted(-2, -2, 2, 2));
        m_marqueeSelectionBounds = QRectF();
    }
    hideDynamicGuidelines();
    m_drag = Drag{};
}

// Keeps the pointer's spot in view and decides whether scrolling must go on by itself. Mouse moves
// stop arriving when the pointer rests outside the viewport, so a timer takes over until the
// pointer is back inside or the drag ends.
void TSGraphicView::autoscroll(const QMouseEvent* event)
{
    TSMagnifyingScrollView* scroll = enclosingScrollView();
    if (!scroll)
        return;
    scroll->ensureVisible(int(event->position().x()), int(event->position().y()), 0, 0);
    m_lastDragGlobalPosition = event->globalPosition();
    const QPoint inViewport = scroll->viewport()->mapFromGlobal(event->globalPosition().toPoint());
    const bool beyond = !scroll->viewport()->rect().contains(inViewport);
    if (beyond && !m_autoscrollTimer) {
        // Made at the first need and then kept for later drags; the view is its parent and deletes
        // it. At 50 ms it gives about 20 steps a second.
        m_autoscrollTimer = new QTimer(this);
        m_autoscrollTimer->setInterval(50);
        connect(m_autoscrollTimer, &QTimer::timeout, this, &TSGraphicView::autoscrollTick);
    }
    if (m_autoscrollTimer) {
        if (beyond && !m_autoscrollTimer->isActive())
            m_autoscrollTimer->start();
        else if (!beyond)
            m_autoscrollTimer->stop();
    }
}

void TSGraphicView::autoscrollTick()
{
    if (m_drag.kind == DragKind::None) {
        m_autoscrollTimer->stop();
        return;
    }
    // The pointer stays where it is while the canvas slides under it.
    const QPointF local = mapFromGlobal(m_lastDragGlobalPosition);
    // A made-up move event with the left button down runs the same step as a real one. The step
    // calls autoscroll again, which scrolls further and stops the timer once the pointer is inside
    // the viewport.
    QMouseEvent event(QEvent::MouseMove, local, m_lastDragGlobalPosition, Qt::NoButton, Qt::LeftButton, m_modifiers);
    trackDrag(&event, false);
}

// On a release the step runs first, with the final position, and finishDrag follows. The same call
// is used for real moves, timer ticks and the release.
void TSGraphicView::trackDrag(QMouseEvent* event, bool released)
{
    switch (m_drag.kind) {
    case DragKind::None: return;
    case DragKind::Move: moveStep(event, released); break;
    case DragKind::Resize: resizeStep(event); break;
    case DragKind::Rotate: rotateStep(event); break;
    case DragKind::Marquee: marqueeStep(event); break;
    case DragKind::PathPoint:
        // A release counts only after the drag began.
        if (!released || m_dragged)
            bezierMouseDragged(event, released);
        break;
    }
    if (released)
        finishDrag(event);
}

void TSGraphicView::beginMove(const GraphicList& list, QMouseEvent* event)
{
    // A fresh Drag drops the fields of the previous drag, so no old handle, graphic or undo flag
    // can leak into this one.
    m_drag = Drag{};
    m_drag.kind = DragKind::Move;
    m_drag.graphics = list;
    // Fixed for the whole drag, so the echo that is begun is also the one that is continued and
    // stopped, even if the rulers are shown or hidden meanwhile.
    m_drag.rulers = rulersVisible();
    const QRectF b0 = boundingRectOfGraphics(list);
    m_drag.mover.begin(documentPointForEvent(event), b0);
    if (m_drag.rulers)
        beginEchoingMoveToRulers(b0);
}

void TSGraphicView::moveStep(QMouseEvent* event, bool)
{
    autoscroll(event);
    const QPointF cur = documentPointForEvent(event);
    // The bounds are measured anew in each step, because the steps before have already moved the
    // graphics.
    const QRectF r = boundingRectOfGraphics(m_drag.graphics);
    const auto step = m_drag.mover.step(cur, r, guidelineSnapping());
    // No result means that this event does not count as a move. If that holds up to the release,
    // finishDrag treats the whole press as a click.
    if (!step)
        return;
    showGuidelinesForSnap(step->snap);
    if (!step->translation.isNull()) {
        // The point before this step is worked back from the snapped target: a target of (120, 80)
        // with a translation of (5, 0) gives (115, 80).
        const QPointF last = step->target - step->translation;
        // The path code gets the first chance at the movement. If it takes it, the graphics are
        // not translated, no undo group is opened here and somethingMoved stays as it was.
        const bool takenByPath = (m_editingPath || m_drawingMode == 1) && moveBezierPathToPoint(step->target, last);
        if (!takenByPath) {
            openDragUndoGroup();
            TSShapeElement::translateGraphics(m_drag.graphics, step->translation.x(), step->translation.y());
            if (m_drag.rulers)
                continueEchoingMoveToRulers(step->echoedRect);
            // Sums the steps that were really applied: (5, 0) followed by (3, 2) adds (8, 2) in
            // all.
            m_pasteCascadeDelta += step->translation;
            m_drag.somethingMoved = true;
        }
    }
    // The overlay's dimmed picture lies beyond the moved rectangles.
    if (overlayIsEditing())
        setNeedsDisplay();
}

void TSGraphicView::beginResize(const std::shared_ptr<TSShapeElement>& graphic, int handle, QMouseEvent* event)
{
    m_drag = Drag{};
    m_drag.kind = DragKind::Resize;
    m_drag.graphic = graphic;
    m_drag.handle = handle;
    m_drag.rulers = rulersVisible();
    const QRectF b = graphic->bounds();
    // Bounds and rotation at the press are what finishDrag compares with to tell whether anything
    // changed.
    m_drag.startBounds = b;
    m_drag.startRotation = graphic->rotation();
    // A graphic of 200 by 100 gives an aspect of 2 and a half size of (100, 50). Zero height would
    // divide by zero, so the aspect is 0 then. Both are taken once, so that rounding in the steps
    // cannot make the proportions drift.
    m_drag.aspect = b.height() != 0 ? b.width() / b.height() : 0;
    m_drag.halfSize = QPointF(b.width() / 2, b.height() / 2);
    const QPointF down = snapPointToRulers(slidePointForWidgetPoint(event->position()));
    // Cut to whole units just as in resizeStep; otherwise the first event at an unchanged position
    // would compare unequal and count as a resize.
    m_drag.lastPoint = QPointF(std::trunc(down.x()), std::trunc(down.y()));
    if (m_drag.rulers)
        beginEchoingMoveToRulers(b);
}

// Snaps to both sets of guidelines in turn, the second working on the result of the first, so a
// point near a crossing can snap to both.
QPointF TSGraphicView::snapPointToRulers(const QPointF& point) const
{
    const TSGuidelineSnapping snapping = guidelineSnapping();
    QPointF p = snapping.pointBySnappingPointToHorizontalRulerGuidelines(point);
    return snapping.pointBySnappingPointToVerticalRulerGuidelines(p);
}

// Snaps and truncates the pointer, then picks the resize method by the modifiers. Option resizes
// about the centre, Shift keeps the aspect taken at the press, and both together do both. Option
// is tested first, so it also overrides the constrained proportions of images.
void TSGraphicView::resizeStep(QMouseEvent* event)
{
    autoscroll(event);
    QPointF p = snapPointToRulers(slidePointForWidgetPoint(event->position()));
    p = QPointF(std::trunc(p.x()), std::trunc(p.y()));
    // A pointer that has not moved changes nothing (and records nothing).
    if (p == m_drag.lastPoint)
        return;
    m_drag.lastPoint = p;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const auto& g = m_drag.graphic;
    // Without Shift the ratio passed on is -1 rather than an aspect.
    const double ratio = shiftHeld(mods) ? m_drag.aspect : -1;
    auto path = std::dynamic_pointer_cast<TSBezierPathElement>(g);
    auto image = std::dynamic_pointer_cast<TSImageElement>(g);
    // When the overlay is resized, the setting that counts is that of the image it edits. If that
    // image constrains its proportions, the aspect is kept without Shift.
    const auto overlayImage = g == m_customScaleEditor ? m_customScaleEditor->delegate() : nullptr;
    openDragUndoGroup();
    int h = m_drag.handle;
    if (shiftHeld(mods) && optionHeld(mods))
        h = path ? path->resizeByMovingHandlePreservingAspectRatioWithCenter(h, p, m_drag.aspect, m_drag.halfSize)
                 : g->resizeByMovingHandlePreservingAspectRatioWithCenter(h, p, m_drag.aspect, m_drag.halfSize);
    else if (optionHeld(mods))
        h = path ? path->resizeByMovingHandleWithCenter(h, p, m_drag.halfSize) : g->resizeByMovingHandleWithCenter(h, p, m_drag.halfSize);
    else if (overlayImage && overlayImage->customScaleModeConstrainProportions())
        h = g->resizeByMovingHandle(h, p, m_drag.aspect);
    else if (image && image->scaleBehavior() == 2 && image->customScaleModeConstrainProportions())
        h = g->resizeByMovingHandle(h, p, m_drag.aspect);
    else
        h = g->resizeByMovingHandle(h, p, ratio);
    // The resize methods return the handle to go on with, which may differ from the one passed in.
    // The next step must use the returned one.
    m_drag.handle = h;
    if (g == m_customScaleEditor)
        setNeedsDisplay();
    if (m_drag.rulers)
        continueEchoingMoveToRulers(g->bounds());
}

void TSGraphicView::beginRotate(const std::shared_ptr<TSShapeElement>& graphic, QMouseEvent* event)
{
    m_drag = Drag{};
    m_drag.kind = DragKind::Rotate;
    m_drag.graphic = graphic;
    // The angle and the point at the press stay fixed; each step hands both to rotateToPoint with
    // the current pointer, so the turn is measured from the start of the drag rather than from the
    // step before.
    m_drag.angle0 = graphic->rotation();
    m_drag.startBounds = graphic->bounds();
    m_drag.startRotation = graphic->rotation();
    m_drag.start = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
                       ? slidePointForWidgetPoint(event->position())
                       : QPointF(0, 0);
    // Held in snapped form because rotateStep compares it with a snapped point; the start itself
    // stays unsnapped.
    m_drag.lastPoint = snapPointToRulers(m_drag.start);
    m_drag.rulers = rulersVisible();
    if (m_drag.rulers)
        beginEchoingMoveToRulers(graphic->bounds());
}

void TSGraphicView::rotateStep(QMouseEvent* event)
{
    autoscroll(event);
    const QPointF p = snapPointToRulers(slidePointForWidgetPoint(event->position()));
    if (p == m_drag.lastPoint)
        return;
    m_drag.lastPoint = p;
    openDragUndoGroup();
    m_drag.graphic->rotateToPoint(p, m_drag.start, m_drag.angle0, shiftHeld(event->modifiers()));
    if (m_drag.graphic == m_customScaleEditor)
        setNeedsDisplay();
    if (m_drag.rulers)
        continueEchoingMoveToRulers(m_drag.graphic->bounds());
}

void TSGraphicView::beginMarquee(QMouseEvent* event)
{
    m_drag = Drag{};
    m_drag.kind = DragKind::Marquee;
    m_drag.start = slidePointForWidgetPoint(event->position());
}

// Uses the drawing bounds, so anything a graphic paints beyond its frame counts too. QRectF finds
// no intersection for a rectangle without width or height, so a perfectly level or upright marquee
// selects nothing.
TSIndexSet TSGraphicView::indexesOfGraphicsIntersectingRect(const QRectF& rect) const
{
    TSIndexSet set;
    const GraphicList all = graphics();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->drawingBounds().intersects(rect))
            set.addIndex(i);
    return set;
}

void TSGraphicView::marqueeStep(QMouseEvent* event)
{
    autoscroll(event);
    const QPointF p = slidePointForWidgetPoint(event->position());
    const QPointF s = m_drag.start;
    // Taking the smaller coordinates and the absolute distances lets the marquee be drawn in any
    // direction: from (50, 50) to (20, 80) it starts at (20, 50) and measures 30 by 30.
    const QRectF rect(QPointF(std::min(float(s.x()), float(p.x())), std::min(float(s.y()), float(p.y()))),
                      QSizeF(std::fabs(p.x() - s.x()), std::fabs(p.y() - s.y())));
    const QRectF outset = m_marqueeSelectionBounds.adjusted(-2, -2, 2, 2);
    setNeedsDisplayInRect(outset);
    m_marqueeSelectionBounds = outset;
    if (rect != m_marqueeSelectionBounds) {
        m_marqueeSelectionBounds = rect;
        setNeedsDisplayInRect(rect.adjusted(-1, -1, 1, 1));
        // The selection is computed afresh from the rectangle, so graphics drop out again when the
        // marquee shrinks.
        changeSelectionIndexes(indexesOfGraphicsIntersectingRect(rect));
    }
}

void TSGraphicView::finishDrag(QMouseEvent* event)
{
    if (m_autoscrollTimer)
        m_autoscrollTimer->stop();
    // The copy is for reading only. closeDragUndoGroup works on m_drag itself, so that must stay
    // intact until the group is closed.
    Drag drag = m_drag;
    switch (drag.kind) {
    case DragKind::None: return;
    case DragKind::Move: {
        if (drag.rulers)
            stopEchoingMoveToRulers();
        // Tells a move from a click. A step may have been taken without anything having been
        // translated, for example when the path code took it, and the group then gets no name.
        if (drag.mover.stepTaken()) {
            setIsHidingHandles(false);
            setNeedsDisplayInRect(TSShapeElement::drawingBoundsOfGraphics(drag.graphics));
            closeDragUndoGroup(drag.somethingMoved ? QStringLiteral("TS_MOVE") : QString());
        } else {
            closeDragUndoGroup(QString());
            // A click: a quick second click on a selected text edits it.
            const QPointF location = slidePointForWidgetPoint(event->position());
            bool isSelected = false;
            const auto hit = graphicUnderPoint(location, nullptr, &isSelected);
            auto text = std::dynamic_pointer_cast<TSTextElement>(hit);
            // Editing starts only if the text was already selected, the press was recorded by
            // mouseDown, the release came quickly after it and the text is neither locked nor
            // being edited. Slow clicks leave it just selected.
            if (text && isSelected && event->type() == QEvent::MouseButtonRelease && m_hasLastClickEvent
                && TSMoveTracker::isQuickClick(m_lastClickTimestamp, event->timestamp()) && hit != m_editingGraphic
                && !hit->isLocked()) {
                // The drag is over before editing begins, so the calls below find no drag in
                // progress.
                m_drag = Drag{};
                stopEditing();
                startEditingGraphic(hit);
                return;
            }
        }
        // The cached handle rectangles still show the place before the move. Only graphics still
        // in the table are refreshed, so one deselected meanwhile is not tracked again.
        for (const auto& graphic : drag.graphics)
            if (m_graphicTable.contains(graphic.get()))
                updateTrackingAreasForGraphic(graphic);
        hideDynamicGuidelines();
        break;
    }
    case DragKind::Resize:
    case DragKind::Rotate: {
        // Compares the end with the start, not with the steps between: a graphic dragged back to
        // its first size and angle closes the group without a name. Rotation shares the action
        // name of resizing.
        const bool changed =
            drag.graphic->bounds() != drag.startBounds || drag.graphic->rotation() != drag.startRotation;
        closeDragUndoGroup(changed ? QStringLiteral("TS_RESIZE") : QString());
        if (m_graphicTable.contains(drag.graphic.get()))
            updateTrackingAreasForGraphic(drag.graphic);
        if (drag.rulers)
            stopEchoingMoveToRulers();
        break;
    }
    case DragKind::Marquee:
        setNeedsDisplayInRect(m_marqueeSelectionBounds.adjusted(-2, -2, 2, 2));
        m_marqueeSelectionBounds = QRectF();
        break;
    case DragKind::PathPoint:
        // Whether a point really changed is known from m_pointUndoRegistered, which is cleared
        // here for the next drag.
        closeDragUndoGroup(m_pointUndoRegistered ? QStringLiteral("TS_MOVE") : QString());
        m_pointUndoRegistered = false;
        break;
    }
    m_drag = Drag{};
}

// ---------------------------------------------------------------- guidelines

TSGuidelineSnapping TSGraphicView::guidelineSnapping() const
{
    QList<double> h, v;
    for (TSRulerMarker* marker : horizontalRulerMarkers())
        h.append(marker->markerLocation());
    for (TSRulerMarker* marker : verticalRulerMarkers())
        v.append(marker->markerLocation());
    return TSGuidelineSnapping(documentSize(), h, v);
}

// Redraws just the guidelines and markers that are shown now, then forgets them, so a second call
// redraws nothing.
void TSGraphicView::hideDynamicGuidelines()
{
    if (m_horizontalCenterGuidelineVisible)
        setNeedsDisplayForGuidelineAtEdgePoint(horizontalCenterEdgePoint());
    if (m_verticalCenterGuidelineVisible)
        setNeedsDisplayForGuidelineAtEdgePoint(verticalCenterEdgePoint());
    m_horizontalCenterGuidelineVisible = false;
    m_verticalCenterGuidelineVisible = false;
    for (const TSRulerMarker* marker : std::as_const(m_triggeredMarkers))
        setNeedsDisplayForMarker(const_cast<TSRulerMarker*>(marker));
    m_triggeredMarkers.clear();
}

void TSGraphicView::showGuidelinesForSnap(const TSGuidelineSnapping::MoveSnap& snap)
{
    // Only the guidelines that appear or go are redrawn: one that stays
    // shown from step to step costs nothing.
    auto show = [this](bool& visible, bool shown, const QPointF& edge) {
        if (visible == shown)
            return;
        visible = shown;
        setNeedsDisplayForGuidelineAtEdgePoint(edge);
    };
    show(m_horizontalCenterGuidelineVisible, snap.horizontalCenter, horizontalCenterEdgePoint());
    show(m_verticalCenterGuidelineVisible, snap.verticalCenter, verticalCenterEdgePoint());
    QSet<const TSRulerMarker*> triggered;
    const QList<TSRulerMarker*> h = horizontalRulerMarkers();
    // Indexes from the snap are turned back into markers; one past the end of the current list is
    // passed over.
    for (int i : snap.horizontalRulerMarkers)
        if (i < h.size())
            triggered.insert(h[i]);
    const QList<TSRulerMarker*> v = verticalRulerMarkers();
    for (int i : snap.verticalRulerMarkers)
        if (i < v.size())
            triggered.insert(v[i]);
    // Two passes redraw only the difference. If A and B were triggered and now B and C are, the
    // first pass redraws A, the second redraws C, and B is left alone.
    for (const TSRulerMarker* marker : std::as_const(m_triggeredMarkers))
        if (!triggered.contains(marker))
            setNeedsDisplayForMarker(const_cast<TSRulerMarker*>(marker));
    for (const TSRulerMarker* marker : std::as_const(triggered))
        if (!m_triggeredMarkers.contains(marker))
            setNeedsDisplayForMarker(const_cast<TSRulerMarker*>(marker));
    m_triggeredMarkers = triggered;
}

// ---------------------------------------------------------------- ruler echo

void TSGraphicView::beginEchoingMoveToRulers(const QRectF& rect) { m_rulerEchoedBounds = rect; }

// Moves three lines on each ruler: both edges and the middle. With x going from 10 to 20 at a
// width of 100, the lines at 10, 60 and 110 go to 20, 70 and 120. Lines are addressed by their old
// position, so m_rulerEchoedBounds must always hold the rectangle echoed last.
void TSGraphicView::continueEchoingMoveToRulers(const QRectF& rect)
{
    const QRectF old = m_rulerEchoedBounds;
    if (TSRulerView* h = hRuler()) {
        h->moveRulerlineFromLocation(h->positionForLocation(old.x()), h->positionForLocation(rect.x()));
        h->moveRulerlineFromLocation(h->positionForLocation(old.x() + old.width() / 2),
                                     h->positionForLocation(rect.x() + rect.width() / 2));
        h->moveRulerlineFromLocation(h->positionForLocation(old.x() + old.width()), h->positionForLocation(rect.x() + rect.width()));
    }
    if (TSRulerView* v = vRuler()) {
        v->moveRulerlineFromLocation(v->positionForLocation(old.y()), v->positionForLocation(rect.y()));
        v->moveRulerlineFromLocation(v->positionForLocation(old.y() + old.height() / 2),
                                     v->positionForLocation(rect.y() + rect.height() / 2));
        v->moveRulerlineFromLocation(v->positionForLocation(old.y() + old.height()), v->positionForLocation(rect.y() + rect.height()));
    }
    m_rulerEchoedBounds = rect;
}

// Passes -1 as the new location for the same three lines of each ruler, then clears the stored
// rectangle. It relies on the bounds of the last echo, so it has to run before another echo
// begins.
void TSGraphicView::stopEchoingMoveToRulers()
{
    const QRectF old = m_rulerEchoedBounds;
    if (TSRulerView* h = hRuler())
        for (double x : {old.x(), old.x() + old.width() / 2, old.x() + old.width()})
            h->moveRulerlineFromLocation(h->positionForLocation(x), -1);
    if (TSRulerView* v = vRuler())
        for (double y : {old.y(), old.y() + old.height() / 2, old.y() + old.height()})
            v->moveRulerlineFromLocation(v->positionForLocation(y), -1);
    m_rulerEchoedBounds = QRectF();
}

// ---------------------------------------------------------------- cursors

QCursor TSGraphicView::cursorForHandle(int handle, Qt::KeyboardModifiers modifiers)
{
    // A handle without a cursor of its own gets the default QCursor, which is the arrow.
    const auto cursor = TSCursors::cursorForHandle(handle, commandHeld(modifiers));
    return cursor ? *cursor : QCursor();
}

void TSGraphicView::setCanvasCursor(const QCursor& cursor) { setCursor(cursor); }

// Returns a copy of the keys, which lets syncCursorTracking remove entries from the table while it
// loops over them.
QSet<const TSShapeElement*> TSGraphicView::trackedCursorGraphics() const
{
    QSet<const TSShapeElement*> set;
    for (auto it = m_graphicTable.cbegin(); it != m_graphicTable.cend(); ++it)
        set.insert(it.key());
    return set;
}

// Stores a snapshot of the handle rectangles at the current magnification. They do not follow the
// graphic: after a move, resize or zoom they must be taken again. For the path being edited, the
// rectangles of its points are added.
void TSGraphicView::startCursorTrackingGraphic(const std::shared_ptr<TSShapeElement>& graphic)
{
    if (!graphic)
        return;
    QList<QRectF> rects = graphic->handleRectsForView(this, currentMagnificationFactor());
    if (m_editingPath && graphic == m_editingPath)
        rects += m_editingPath->pointRects();
    m_graphicTable.insert(graphic.get(), rects);
}

void TSGraphicView::stopCursorTrackingGraphic(const TSShapeElement* graphic) { m_graphicTable.remove(graphic); }

void TSGraphicView::updateTrackingAreasForGraphic(const std::shared_ptr<TSShapeElement>& graphic)
{
    stopCursorTrackingGraphic(graphic.get());
    startCursorTrackingGraphic(graphic);
}

// Makes the table match the selection: entries no longer selected go, missing ones are added.
// Entries that stay keep their old rectangles unless rebuild is set, which empties the table
// first.
void TSGraphicView::syncCursorTracking(bool rebuild)
{
    if (rebuild)
        m_graphicTable.clear();
    const GraphicList selected = selectedGraphics();
    QSet<const TSShapeElement*> keep;
    for (const auto& graphic : selected)
        keep.insert(graphic.get());
    for (const TSShapeElement* tracked : trackedCursorGraphics())
        if (!keep.contains(tracked))
            stopCursorTrackingGraphic(tracked);
    for (const auto& graphic : selected)
        if (!m_graphicTable.contains(graphic.get()))
            startCursorTrackingGraphic(graphic);
}

// Finds a tracked graphic with a handle rectangle under the pointer and sets the cursor for that
// handle. The first usable match decides; if there is none, a leftover handle cursor is replaced.
void TSGraphicView::updateHoverCursor(QMouseEvent* event)
{
    const QPointF location = slidePointForWidgetPoint(event->position());
    const GraphicList all = graphics();
    for (auto it = m_graphicTable.cbegin(); it != m_graphicTable.cend(); ++it) {
        bool inside = false;
        for (const QRectF& r : it.value())
            inside = inside || r.contains(location);
        if (!inside)
            continue;
        // The table holds plain pointers that own nothing. The key is only compared with the live
        // graphics, never followed, so an entry for a graphic no longer on the slide is passed
        // over.
        std::shared_ptr<TSShapeElement> tracked;
        for (const auto& g : all)
            if (g.get() == it.key())
                tracked = g;
        if (!tracked)
            continue;
        QCursor candidate(Qt::ArrowCursor);
        bool isSelected = false;
        graphicUnderPoint(location, nullptr, &isSelected);
        // If the topmost graphic at this point is not a selected one, the handle cannot be grabbed
        // there and the arrow is shown.
        if (isSelected) {
            m_currentCursorGraphicHandle = tracked->handleUnderPoint(location, true);
            if (const auto c = TSCursors::cursorForHandle(m_currentCursorGraphicHandle, commandHeld(event->modifiers())))
                candidate = *c;
            else
                candidate = cursor();
        }
        // Set only on a real change, since this runs on every hover move.
        if (!TSCursors::sameCursor(candidate, cursor()))
            setCanvasCursor(candidate);
        // The arrow means no handle, so the remembered handle is dropped and a later Command key
        // event leaves the cursor alone.
        if (candidate.shape() == Qt::ArrowCursor)
            m_currentCursorGraphicHandle = 0;
        return;
    }
    // Out of every handle: the cursor of the mode.
    if (m_currentCursorGraphicHandle != 0 || cursor().shape() == Qt::BitmapCursor) {
        m_currentCursorGraphicHandle = 0;
        if (!m_editingPath)
            setCanvasCursor(QCursor(Qt::ArrowCursor));
    }
}

// Lets the cursor follow the Command key while the mouse rests. It uses the handle remembered by
// the last hover; 0 means that the pointer is over none and nothing is changed.
void TSGraphicView::updateCursorForCommandKeyEvent(Qt::KeyboardModifiers modifiers)
{
    if (m_currentCursorGraphicHandle == 0)
        return;
    const QCursor candidate = cursorForHandle(m_currentCursorGraphicHandle, modifiers);
    if (!TSCursors::sameCursor(candidate, cursor()))
        setCanvasCursor(candidate);
}
