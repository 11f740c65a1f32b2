/*
 * Draws the edited slide's elements on a zoomable canvas and keeps selection, in-place editing and
 * keyboard in step with it. Setting a slide registers observers on it and its shapes; their
 * callbacks mark slide rectangles dirty for the next paint. Later selection changes go through
 * changeSelectionIndexes, which also tells the array controller; the controller's signal comes
 * back here, and equality tests on both sides end the loop. Elements live in slide units while the
 * widget's size carries the zoom, so painting and invalidation convert between the two. In-place
 * editing puts a child widget from the element on the canvas, and stopping hands it back to the
 * element.
 */
#include "TSGraphicView.h"

#include "TSBezierPathElement.h"
#include "TSColorWell.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSCustomScaleEditor.h"
#include "TSGeometryFunctions.h"
#include "TSDisplaySlide.h"
#include "TSElementArrayController.h"
#include "TSGraphicsContext.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSOutputFunctions.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextEditingView.h"
#include "TSTextElement.h"
#include "TSTivImageController.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

Q_LOGGING_CATEGORY(lcGraphicView, "editor.canvas")

namespace {
const QString rulersVisibleKey = QStringLiteral("TSLastRulersVisible");

std::function<int()>& mainViewTypeProviderRef()
{
    // A function-local static is built on first use, so a provider set during static
    // initialisation still finds a valid, empty function to replace.
    static std::function<int()> provider;
    return provider;
}

using TSLocalized::L;

// The elements held by a change value: a whole list or the affected ones.
QList<std::shared_ptr<TSShapeElement>> shapesInValue(const QVariant& value)
{
    QList<std::shared_ptr<TSShapeElement>> shapes;
    if (!value.isValid() || TSObject::isNilValue(value))
        return shapes;
    // Two forms are read: the slide's typed element list, or a variant list whose items wrap
    // objects. Elements that are not shapes are skipped, so a position in the result need not be
    // the element's index on the slide.
    if (value.metaType() == QMetaType::fromType<TSDisplaySlide::ElementList>()) {
        for (const auto& element : value.value<TSDisplaySlide::ElementList>())
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
                shapes.append(shape);
        return shapes;
    }
    const QVariantList list = value.toList();
    for (const QVariant& item : list) {
        const TSObjectRef ref = TSObject::objectFromVariant(item);
        if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(ref.holder))
            shapes.append(shape);
    }
    return shapes;
}

// The addresses of the elements of a change value, in its order.
QList<const void*> elementsInValue(const QVariant& value)
{
    QList<const void*> elements;
    if (!value.isValid() || TSObject::isNilValue(value))
        return elements;
    if (value.metaType() == QMetaType::fromType<TSDisplaySlide::ElementList>()) {
        for (const auto& element : value.value<TSDisplaySlide::ElementList>())
            elements.append(element.get());
        return elements;
    }
    // Nothing is filtered here, unlike in shapesInValue: an item without an object adds a null
    // address. Position i therefore stays element index i, which selectionAfterListChange depends
    // on.
    for (const QVariant& item : value.toList())
        elements.append(TSObject::objectFromVariant(item).holder.get());
    return elements;
}

void closeColorPanel()
{
    QColorDialog* panel = TSColorWell::sharedColorPanel();
    if (panel && panel->isVisible())
        panel->close();
}
} // namespace

TSGraphicView::TSGraphicView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("graphicView"));
    setFocusPolicy(Qt::StrongFocus);
    // Move events must arrive with no button pressed too, since the cursor changes over handles.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer erases the background before a paint, so drawRect has to cover every dirty
    // pixel itself; its first checkerboard fill does that, also outside the slide.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(int(m_frameWidth), int(m_frameHeight));
    pasteboardChangeCount(); // starts counting clipboard changes
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("canvasMenu"));
    QAction* rulers = m_contextMenu->addAction(L(QStringLiteral("TS_SHOW_RULER")), this, [this] { showOrHideRulers(); });
    rulers->setObjectName(QStringLiteral("showOrHideRulers"));
    m_contextMenu->addSeparator();
    // Select All, Deselect All and Make Natural Size, as in the Edit menu.
    const std::pair<const char*, const char*> commands[] = {
        {"selectAll", "Select All"}, {"deselectAll", "Deselect All"}, {"makeNaturalSize", "Make Natural Size"}};
    for (const auto& [name, title] : commands) {
        // The lambda outlives this loop, so it captures its own QString copy of the command; the
        // same string becomes the object name.
        const QString command = QString::fromLatin1(name);
        QAction* item = m_contextMenu->addAction(tr(title), this, [this, command] { performArrangementCommand(command); });
        item->setObjectName(command);
    }
    // The enabled state is worked out afresh at each opening, not when selection or slide changes.
    // Outside a magnifying scroll view every item is disabled.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_contextMenu->actions())
            action->setEnabled(validateMenuItem(action) && enclosingScrollView());
    });

    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    // The null sender lets changes from whichever undo manager posts come in; the handler receives
    // n.object to tell them apart.
    for (const QString& name : {TSUndoManagerWillUndoChangeNotification, TSUndoManagerWillRedoChangeNotification})
        m_notificationTokens.push_back(
            center.addObserverForName(name, nullptr, [this](const TSNotification& n) { undoManagerWillUndoOrRedo(n.object); }));
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_notificationTokens.push_back(
            center.addObserverForName(name, nullptr, [this](const TSNotification& n) { undoManagerDidUndoOrRedo(n.object); }));
    m_notificationTokens.push_back(center.addObserverForName(
        QStringLiteral("TSEditorSelectFirstTextElementAndEdit"), nullptr,
        [this](const TSNotification&) { selectFirstTextElementAndEdit(); }));
    m_notificationTokens.push_back(center.addObserverForName(
        QStringLiteral("TSNewTextCrawlerElementCreated"), nullptr, [this](const TSNotification& n) {
            // The object is only an address: the element itself comes in the user info.
            const TSObjectRef ref = TSObject::objectFromVariant(n.userInfo.value(QStringLiteral("element")));
            if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(ref.holder))
                addNewTextCrawlerElement(crawler);
        }));
    m_notificationTokens.push_back(center.addObserverForName(
        QStringLiteral("TSCustomScaleEditorRedrawCanvas"), nullptr, [this](const TSNotification&) { refreshCanvas(); }));
    m_customScaleEditor = TSCustomScaleEditor::editor();
}

TSGraphicView::~TSGraphicView()
{
    cancelDrag();
    m_graphicTable.clear();
    m_notificationTokens.clear();
    if (m_customScaleEditor && m_customScaleEditor->isEditing())
        m_customScaleEditor->endEditing();
    // In-place editing ends while m_currentSlide is still set. setCurrentSlide(nullptr) comes
    // last: it clears both sets of observers, whose callbacks hold a bare this, and lets go of the
    // slide.
    stopEditing();
    discardLiveVideoController();
    setCurrentSlide(nullptr);
}

TSLiveVideoSelector* TSGraphicView::liveVideoController() const { return m_liveVideoController.data(); }

void TSGraphicView::discardLiveVideoController()
{
    if (!m_liveVideoController)
        return;
    // The selector sits in its sheet once opened, and the sheet hangs on
    // another window: both go.
    QWidget* top = m_liveVideoController->QWidget::window();
    if (top->objectName() == QLatin1String("liveVideoDeviceSheet"))
        delete top;
    else
        delete m_liveVideoController.data();
}

void TSGraphicView::setMainViewTypeProvider(std::function<int()> provider)
{
    mainViewTypeProviderRef() = std::move(provider);
}

int TSGraphicView::mainViewType()
{
    const auto& provider = mainViewTypeProviderRef();
    // Without a provider the type reads 0, so the comparisons with 3 in drawRect and
    // prototypeElementOfClass take the branch for ordinary slides.
    return provider ? provider() : 0;
}

// ---------------------------------------------------------------- slide

QStringList TSGraphicView::keysForSlideValuesAffectingDrawing()
{
    static const QStringList keys{QStringLiteral("drawingBackgroundColor"), QStringLiteral("backgroundColor")};
    return keys;
}

void TSGraphicView::setCurrentSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_pasteCascadeNumber = 0;
    // Observers go before anything else changes, so that ending an edit below cannot call back
    // into the canvas for the slide being left.
    m_slideObservations.clear();
    m_elementObservations.clear();
    // Emptied directly: the array controller follows its own content.
    m_selectionIndexes.clear();
    // Editing goes on across the switch when the new slide's list holds the very same element. The
    // test compares pointers, so an equal copy does not count and the edit ends. The overlay below
    // follows the same rule.
    if (m_editingGraphic && (!slide || !slide->displayElements().contains(m_editingGraphic)))
        stopEditing();
    if (m_editingPath)
        setEditingPath(nullptr);
    if (overlayIsEditing()) {
        const auto edited = std::static_pointer_cast<TSDisplayElement>(m_customScaleEditor->delegate());
        if (!slide || !slide->displayElements().contains(edited))
            m_customScaleEditor->endEditing();
    }
    cancelDrag();
    // Per-element cursor state and the handle number belong to the old slide's elements and must
    // not be matched against the new ones.
    m_graphicTable.clear();
    m_currentCursorGraphicHandle = 0;
    m_currentSlide = slide;
    if (slide)
        observeSlide(slide);
    setNeedsDisplay();
}

void TSGraphicView::observeSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    for (const QString& key : keysForSlideValuesAffectingDrawing())
        m_slideObservations.push_back(slide->observe(
            key, TSKeyValueObservingOption::New | TSKeyValueObservingOption::Old,
            [this](const TSKeyValueChange&) { setNeedsDisplay(); }));
    m_slideObservations.push_back(slide->observe(
        QStringLiteral("dynamicBackgroundColor"), TSKeyValueObservingOption::None,
        [this](const TSKeyValueChange&) { setNeedsDisplay(); }));
    m_slideObservations.push_back(slide->observe(
        QStringLiteral("displayElements"), TSKeyValueObservingOption::New | TSKeyValueObservingOption::Old,
        [this](const TSKeyValueChange& change) { slideElementsDidChange(change); }));
    // Only the shapes present now are observed here. Those added later are picked up by
    // slideElementsDidChange, which also drops the observers of the ones that leave.
    for (const auto& element : slide->displayElements())
        if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
            observeElement(shape);
}

void TSGraphicView::observeElement(const std::shared_ptr<TSShapeElement>& element)
{
    // Asking twice for the same element is harmless: the address is the key, so one element has
    // one pair of observers and a change is not reported twice.
    if (!element || m_elementObservations.contains(element.get()))
        return;
    auto entry = std::make_shared<ElementObservation>();
    entry->element = element;
    // The callbacks capture the plain address. A shared pointer inside an observer registered on
    // the element could itself keep the element alive for as long as it is observed.
    TSShapeElement* raw = element.get();
    entry->bounds = element->observe(QStringLiteral("drawingBounds"),
                                     TSKeyValueObservingOption::New | TSKeyValueObservingOption::Old,
                                     [this, raw](const TSKeyValueChange& change) { elementDrawingBoundsDidChange(raw, change); });
    entry->contents = element->observe(QStringLiteral("drawingContents"), TSKeyValueObservingOption::None,
                                       [this, raw](const TSKeyValueChange&) { elementDrawingContentsDidChange(raw); });
    m_elementObservations.insert(raw, entry);
}

void TSGraphicView::stopObservingElement(const TSShapeElement* element) { m_elementObservations.remove(element); }

void TSGraphicView::elementDrawingBoundsDidChange(TSShapeElement* element, const TSKeyValueChange& change)
{
    // The old rectangle wipes the element's last picture and the new one draws it again. An empty
    // rectangle, as for an element that had no bounds yet, is ignored by setNeedsDisplayInRect.
    setNeedsDisplayInRect(change.oldValue.toRectF());
    setNeedsDisplayInRect(change.newValue.toRectF());
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSGraphicViewDidChangeElementAttribute"),
                                              m_currentSlide.get());
    // Only the old and the new place are redrawn: a moved element must not
    // cost a whole canvas.
    noteUndoSelectionForElement(element);
}

void TSGraphicView::elementDrawingContentsDidChange(TSShapeElement* element)
{
    // The element has not moved here, so its present rectangle is enough.
    setNeedsDisplayInRect(element->drawingBounds());
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSGraphicViewDidChangeElementAttribute"),
                                              m_currentSlide.get());
    noteUndoSelectionForElement(element);
}

void TSGraphicView::noteUndoSelectionForElement(const TSShapeElement* element)
{
    // Touched elements are collected only while m_undoSelection exists. They are kept by address
    // in a set, so ten changes of one element count once.
    if (m_undoSelection && element)
        m_undoSelection->elements.insert(element);
}

void TSGraphicView::slideElementsDidChange(const TSKeyValueChange& change)
{
    // What left the list is dealt with before what came in. For a Setting change the old value is
    // the whole list, so an element found in both lists also passes through the removal steps: its
    // drag, path or in-place editing ends, and it is then observed anew below.
    const GraphicList removed = shapesInValue(change.oldValue);
    for (const auto& element : removed) {
        stopObservingElement(element.get());
        setNeedsDisplayInRect(element->drawingBounds());
    }
    for (const auto& element : removed)
        stopCursorTrackingGraphic(element.get());
    // The overlay edits a picture of the slide, so it cannot stay open once that picture has left
    // the list; any in-place editing ends with it.
    if (overlayIsEditing() && m_customScaleEditor->isEditingAnyOfTheseImages(removed)) {
        m_customScaleEditor->endEditing();
        stopEditing();
    }
    if (m_drag.kind != DragKind::None) {
        // The dragged elements may be gone.
        for (const auto& element : removed)
            if (m_drag.graphic == element || m_drag.graphics.contains(element)) {
                cancelDrag();
                break;
            }
    }
    if (m_editingGraphic && removed.contains(m_editingGraphic))
        stopEditing();
    if (m_editingPath && removed.contains(std::static_pointer_cast<TSShapeElement>(m_editingPath)))
        setEditingPath(nullptr);
    const GraphicList added = shapesInValue(change.newValue);
    for (const auto& element : added) {
        // Runs after the removals, so an element that was only reordered gets its observers back.
        // In the other order it would end up without any.
        observeElement(element);
        setNeedsDisplayInRect(element->drawingBounds());
    }
    // Elements put in while m_undoSelection exists count as touched, together with those whose
    // bounds or contents change.
    if (change.kind != TSKeyValueChangeKind::Removal && m_undoSelection)
        for (const auto& element : added)
            m_undoSelection->elements.insert(element.get());
    // The selection keeps its elements: the indexes of the others move.
    if (!m_selectionIndexes.isEmpty()) {
        const TSIndexSet kept = selectionAfterListChange(m_selectionIndexes, change);
        if (kept != m_selectionIndexes)
            changeSelectionIndexes(kept);
    }
}

TSIndexSet TSGraphicView::selectionAfterListChange(const TSIndexSet& selection, const TSKeyValueChange& change) const
{
    TSIndexSet kept = selection;
    switch (change.kind) {
    case TSKeyValueChangeKind::Insertion:
        // The inserted indexes are positions in the finished list and come in ascending order, so
        // each shift already allows for the ones before it. Selection {1,3} with insertions at
        // {0,2}: after 0 it is {2,4}, after 2 it is {3,5}.
        for (qsizetype index : change.indexes)
            kept.shiftIndexesStartingAtIndex(index, 1);
        break;
    case TSKeyValueChangeKind::Removal: {
        // The removed indexes leave the set first; then the gaps are closed from the highest down,
        // so that the lower positions still mean what they meant. Selection {1,4} with {0,2}
        // removed: closing 2 gives {1,3}, closing 0 gives {0,2}.
        kept.removeIndexes(change.indexes);
        const QList<qsizetype> removed = change.indexes.toList();
        for (auto it = removed.crbegin(); it != removed.crend(); ++it)
            kept.shiftIndexesStartingAtIndex(*it + 1, -1);
        break;
    }
    case TSKeyValueChangeKind::Replacement:
        // Another element now stands at that position, and it must not inherit the selection.
        // Nothing moves, so no shift is needed.
        kept.removeIndexes(change.indexes);
        break;
    case TSKeyValueChangeKind::Setting: {
        // A whole new list: the selected elements where they are now.
        const QList<const void*> before = elementsInValue(change.oldValue);
        const QList<const void*> after = elementsInValue(change.newValue);
        kept.clear();
        // Each selected position is turned into an address in the old list and looked up in the
        // new one. From [A,B,C] to [C,A] with {0,1} selected, A is found at 1 and B nowhere, so
        // {1} remains.
        for (qsizetype index : selection)
            if (index >= 0 && index < before.size())
                if (const qsizetype now = after.indexOf(before.at(index)); now >= 0)
                    kept.addIndex(now);
        break;
    }
    }
    // A last bound against the slide as it is now: whatever the change reported, no returned index
    // lies past the end of the list.
    const qsizetype count = m_currentSlide ? m_currentSlide->displayElements().size() : 0;
    if (!kept.isEmpty() && kept.lastIndex() >= count)
        kept.removeRange(count, kept.lastIndex() - count + 1);
    return kept;
}

void TSGraphicView::prepareToDisplayNewDocument()
{
    const QVariant stored = TSUserDefaults::standardUserDefaults().objectForKey(rulersVisibleKey);
    // With nothing stored yet, the rulers stay as they are instead of being hidden.
    if (stored.isValid())
        makeRulersVisible(stored.toBool());
    setNeedsDisplay();
}

void TSGraphicView::setFrameWidth(quint64 width)
{
    m_frameWidth = width;
    // In a magnifying scroll view the widget's own size includes the zoom, so the scroll view is
    // told the document's size and sets the widget's. Resizing directly is right only without one,
    // where a slide unit equals a widget pixel. The same holds for the height.
    if (TSMagnifyingScrollView* scroll = enclosingScrollView())
        scroll->setDocumentSize(QSize(int(m_frameWidth), int(m_frameHeight)));
    else
        resize(int(m_frameWidth), int(m_frameHeight));
    setNeedsDisplay();
}

void TSGraphicView::setFrameHeight(quint64 height)
{
    m_frameHeight = height;
    if (TSMagnifyingScrollView* scroll = enclosingScrollView())
        scroll->setDocumentSize(QSize(int(m_frameWidth), int(m_frameHeight)));
    else
        resize(int(m_frameWidth), int(m_frameHeight));
    setNeedsDisplay();
}

void TSGraphicView::refreshCanvas() { setNeedsDisplay(); }

void TSGraphicView::setDisplayElementsArrayController(TSElementArrayController* controller)
{
    // The former controller has to be cut off first, or its signals would go on driving this
    // canvas's selection.
    if (m_arrayControllerConnection)
        disconnect(m_arrayControllerConnection);
    m_arrayController = controller;
    // The selection the controller holds at this moment is not fetched; the canvas follows from
    // its next signal on.
    if (controller)
        m_arrayControllerConnection = connect(controller, &TSElementArrayController::selectionIndexesChanged, this,
                                              &TSGraphicView::arrayControllerSelectionDidChange);
}

void TSGraphicView::arrayControllerSelectionDidChange(const TSIndexSet& oldIndexes, const TSIndexSet& newIndexes,
                                                      bool contentChanged)
{
    const GraphicList all = graphics();
    if (contentChanged) {
        // The element list has been exchanged, so everything bound to single elements goes: cursor
        // tracking, the overlay and the in-place editor.
        m_graphicTable.clear();
        endOverlayEditing();
        stopEditing();
        // setContent empties the controller's set before it emits, so the set read here is empty
        // and the canvas ends with nothing selected.
        changeSelectionIndexes(m_arrayController ? m_arrayController->selectionIndexes() : TSIndexSet());
        syncCursorTracking(false);
        setNeedsDisplay();
    } else {
        // Only elements that enter or leave the selection are redrawn: from {1,2} to {2,5}, that
        // is 1 and 5. The size test is needed because an old index may lie past the end of the
        // present list.
        for (qsizetype i : oldIndexes)
            if (!newIndexes.contains(i) && i < all.size() && all[i])
                setNeedsDisplayInRect(all[i]->drawingBounds());
        for (qsizetype i : newIndexes)
            if (!oldIndexes.contains(i) && i < all.size() && all[i])
                setNeedsDisplayInRect(all[i]->drawingBounds());
        // The inspector or the build editor chose: the canvas follows.
        if (newIndexes != m_selectionIndexes)
            changeSelectionIndexes(newIndexes);
    }
    closeColorPanel();
}

// ---------------------------------------------------------------- elements and selection

TSGraphicView::GraphicList TSGraphicView::graphics() const
{
    GraphicList list;
    if (!m_currentSlide)
        return list;
    const auto& elements = m_currentSlide->displayElements();
    list.reserve(elements.size());
    // An element that is not a shape becomes a null entry instead of being left out. Indexes here
    // therefore equal those of the slide and of the selection, and callers must test an entry
    // before using it.
    for (const auto& element : elements)
        list.append(std::dynamic_pointer_cast<TSShapeElement>(element));
    return list;
}

TSGraphicView::GraphicList TSGraphicView::selectedGraphicsAtSanityCheckedIndexes(TSIndexSet* cleaned) const
{
    const GraphicList all = graphics();
    TSIndexSet set;
    GraphicList selected;
    for (qsizetype i : m_selectionIndexes) {
        // A stale index is skipped, not treated as an error. The cleaned set takes every index
        // within the list, also one whose entry is null, while the returned list leaves nulls out;
        // so the list can be shorter than the set.
        if (i == NSNotFound || i < 0 || i >= all.size())
            continue;
        set.addIndex(i);
        if (all[i])
            selected.append(all[i]);
    }
    if (cleaned)
        *cleaned = set;
    return selected;
}

void TSGraphicView::changeSelectionIndexes(const std::optional<TSIndexSet>& indexes)
{
    // No value means the same as an empty set: nothing selected.
    const TSIndexSet next = indexes.value_or(TSIndexSet());
    if (next == m_selectionIndexes)
        return;
    // The path under edit belongs to the old selection. Dropping it also switches the handles back
    // on, so the newly selected elements show theirs.
    setEditingPath(nullptr);
    const GraphicList all = graphics();
    for (qsizetype i : m_selectionIndexes)
        if (i < all.size() && all[i])
            setNeedsDisplayInRect(all[i]->drawingBounds());
    // Stored before the controller is told. Its signal arrives inside setSelectionIndexes, and
    // arrayControllerSelectionDidChange then finds both sets equal and goes no further. Were the
    // set stored afterwards, the two would call each other with unequal sets. If the controller
    // drops an index beyond its content, the canvas takes over the shorter set in that nested
    // call.
    m_selectionIndexes = next;
    for (qsizetype i : m_selectionIndexes)
        if (i < all.size() && all[i])
            setNeedsDisplayInRect(all[i]->drawingBounds());
    syncCursorTracking(false);
    if (m_arrayController)
        m_arrayController->setSelectionIndexes(m_selectionIndexes);
    postFontNotificationsForSelection();
    emit selectionChanged(m_selectionIndexes);
}

void TSGraphicView::postFontNotificationsForSelection()
{
    // Only the first text in index order is announced, and the loop ends there: with three texts
    // selected, the frontmost one decides which font is shown. Without a text nothing is posted.
    for (const auto& graphic : selectedGraphics()) {
        if (!std::dynamic_pointer_cast<TSTextElement>(graphic))
            continue;
        TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
        const QVariantMap info{{QStringLiteral("element"), QVariant::fromValue(graphic)}};
        center.post(QStringLiteral("TSGraphicViewDidChangeFont"), graphic.get(), info);
        center.post(QStringLiteral("TSGraphicViewDidChangeFontAttributes"), graphic.get(), info);
        return;
    }
}

QRectF TSGraphicView::boundingRectOfGraphics(const GraphicList& graphics)
{
    return TSShapeElement::boundsOfGraphics(graphics);
}

QPointF TSGraphicView::centerPointOfGraphics(const GraphicList& graphics)
{
    return boundingRectOfGraphics(graphics).center();
}

std::shared_ptr<TSShapeElement> TSGraphicView::graphicUnderPoint(const QPointF& point, qsizetype* index,
                                                                 bool* isSelected, int* handle) const
{
    const GraphicList all = graphics();
    if (overlayIsEditing()) {
        // The overlay, then the picture it edits, before anything else.
        const std::shared_ptr<TSShapeElement> edited = m_customScaleEditor->delegate();
        // The overlay is asked first because it is drawn above all slide elements. It is not in
        // the slide's list, so it reports index -2 instead of a position; callers must not use
        // that value to look up an element.
        for (const std::shared_ptr<TSShapeElement>& element : {std::static_pointer_cast<TSShapeElement>(m_customScaleEditor), edited}) {
            if (!element)
                continue;
            const int h = element->handleUnderPoint(point, false);
            if (h > 0 || element->isContentsUnderPoint(point)) {
                if (index)
                    *index = element == m_customScaleEditor ? -2 : all.indexOf(element);
                if (isSelected)
                    *isSelected = true;
                if (handle)
                    *handle = h;
                return element;
            }
        }
    }
    std::shared_ptr<TSShapeElement> candidate;
    // Index 0 is drawn last and so lies in front, which makes the first hit the topmost element.
    // The walk still goes on, since a selected element behind it may have a handle at this point.
    // If element 0 covers a corner of selected element 2, a click on that corner returns 2 with
    // its handle.
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& element = all[i];
        if (!element || !element->drawingBounds().contains(point))
            continue;
        const bool selected = m_selectionIndexes.contains(i);
        // Handles exist only on selected elements; for the others 0 stands for the body. Since
        // drawingBounds was tested first, a handle is found only inside those bounds.
        const int h = selected ? element->handleUnderPoint(point, false) : 0;
        if (!candidate) {
            if (h > 0 || element->isContentsUnderPoint(point)) {
                candidate = element;
                if (index)
                    *index = i;
                if (isSelected)
                    *isSelected = selected;
                if (handle)
                    *handle = h;
            }
        } else if (h > 0) {
            // A handle of a selected element further back beats the candidate.
            if (index)
                *index = i;
            if (isSelected)
                *isSelected = selected;
            if (handle)
                *handle = h;
            return element;
        }
    }
    // When nothing was hit this is null and index, isSelected and handle are left untouched, so
    // callers set their own defaults beforehand.
    return candidate;
}

TSMagnifyingScrollView* TSGraphicView::enclosingScrollView() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<TSMagnifyingScrollView*>(w))
            return scroll;
    return nullptr;
}

double TSGraphicView::currentMagnificationFactor() const
{
    const TSMagnifyingScrollView* scroll = enclosingScrollView();
    return scroll ? scroll->magnification() : 1.0;
}

// ---------------------------------------------------------------- drawing

QPointF TSGraphicView::slidePointForWidgetPoint(const QPointF& point) const
{
    // With a frame 1920 wide shown 960 wide, sx is 2 and widget x 100 becomes slide x 200. A size
    // of zero gives the factor 1 instead of a division by zero.
    const double sx = width() > 0 ? double(m_frameWidth) / width() : 1;
    const double sy = height() > 0 ? double(m_frameHeight) / height() : 1;
    return QPointF(point.x() * sx, point.y() * sy);
}

QRectF TSGraphicView::widgetRectForSlideRect(const QRectF& rect) const
{
    // The inverse of slidePointForWidgetPoint. Each direction has its own factor, because the
    // widget's width and height are rounded to whole pixels separately.
    const double sx = m_frameWidth ? width() / double(m_frameWidth) : 1;
    const double sy = m_frameHeight ? height() / double(m_frameHeight) : 1;
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

void TSGraphicView::setNeedsDisplayInRect(const QRectF& rect)
{
    if (!rect.isValid() || rect.isEmpty())
        return;
    // Rounded outwards and widened by one unit, so that soft edges are not left behind: (10.4, 5)
    // sized 20 by 8 becomes (9, 4) sized 23 by 10. m_pending keeps this in slide units; update()
    // gets widget pixels, widened once more against rounding.
    const QRect aligned = rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    m_pending += aligned;
    update(widgetRectForSlideRect(QRectF(aligned)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TSGraphicView::setNeedsDisplay()
{
    m_pending += bounds().toAlignedRect();
    update();
}

QRegion TSGraphicView::takePendingDisplayRegion()
{
    // The region is handed over and emptied in one step, so the same area is not reported twice. A
    // paint empties it as well.
    QRegion region = m_pending;
    m_pending = QRegion();
    return region;
}

void TSGraphicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new zoom: the handles are of another size, and the text being
    // edited follows it.
    syncCursorTracking(true);
    if (auto* textView = dynamic_cast<TSColorwellFriendlyTextView*>(m_editingView.data()))
        textView->setMagnification(currentMagnificationFactor());
}

void TSGraphicView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double sx = m_frameWidth ? width() / double(m_frameWidth) : 1;
    const double sy = m_frameHeight ? height() / double(m_frameHeight) : 1;
    painter.scale(sx, sy);
    int drawn = 0;
    // The painter is scaled, so each widget rectangle is divided back into slide units: at half
    // zoom (100, 50) sized 40 by 20 becomes (200, 100) sized 80 by 40. Separate rectangles with
    // their own clip spare the elements lying between two distant changes.
    for (const QRect& r : event->region()) {
        const QRectF dirty(r.x() / sx, r.y() / sy, r.width() / sx, r.height() / sy);
        painter.save();
        painter.setClipRect(dirty);
        drawRect(painter, dirty);
        painter.restore();
        // drawRect starts its count at 0 on each call, so the total is summed here. An element
        // that crosses two dirty rectangles counts twice.
        drawn += m_lastDrawnCount;
    }
    m_lastDrawnCount = drawn;
    m_pending = QRegion();
}

// A text with no visible character (a linked text whose words the game
// gives, spaces typed over its placeholder) would be nothing on the canvas:
// a copy of it that shows the placeholder, faint, is drawn in its place, as
// the text shows after it is read again.
std::shared_ptr<TSShapeElement> TSGraphicView::placeholderStandIn(const std::shared_ptr<TSShapeElement>& element)
{
    const auto text = std::dynamic_pointer_cast<TSTextElement>(element);
    // Null tells drawRect to draw the element itself: it is no text, is a crawler, or has at least
    // one visible character.
    if (!text || std::dynamic_pointer_cast<TSTextCrawlerElement>(element) || !text->textStorage().string().trimmed().isEmpty())
        return nullptr;
    // The placeholder goes into a copy. Setting it on the element would alter the slide's own
    // text, and would set off its observers in the middle of a paint.
    auto shown = std::dynamic_pointer_cast<TSTextElement>(text->copy());
    if (!shown)
        return nullptr;
    // Index 0 exists only when there is at least one character, so an empty text starts without
    // attributes and gets the font and colour below. A text of spaces keeps its own.
    QVariantMap attributes = text->textStorage().isEmpty() ? QVariantMap() : text->textStorage().attributesAtIndex(0);
    if (!attributes.contains(TSTextAttributeName::font))
        attributes.insert(TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 32));
    if (!attributes.contains(TSTextAttributeName::foregroundColor))
        attributes.insert(TSTextAttributeName::foregroundColor, QColor(Qt::white));
    // Fainter than a value, so that it reads as the box's placeholder and not as
    // a value; drawn smaller where it would be cut inside a word.
    if (QColor colour = attributes.value(TSTextAttributeName::foregroundColor).value<QColor>(); colour.isValid()) {
        // Scaled, not set, so a text that is already translucent stays in proportion: 1.0 becomes
        // 0.7 and 0.5 becomes 0.35.
        colour.setAlphaF(colour.alphaF() * 0.7f);
        attributes.insert(TSTextAttributeName::foregroundColor, colour);
    }
    shown->setTextStorage(TSAttributedString(TSTextElement::placeholderText, attributes));
    return shown;
}

void TSGraphicView::drawRect(QPainter& painter, const QRectF& dirty)
{
    m_lastDrawnCount = 0;
    const QRectF whole = bounds();
    const QRectF area = dirty.intersected(whole);
    // Fills all of the dirty area, also beyond the slide, because Qt leaves it unerased. The
    // colours below only cover the part inside the slide.
    painter.fillRect(dirty, TSUIColor::tsCheckerboardColor());
    m_contrastColor = Qt::black;
    // In the mask editor (type 3) the checkerboard stays, and no slide colour hides what the mask
    // lets through.
    if (mainViewType() != 3 && m_currentSlide) {
        QColor background = m_currentSlide->dynamicBackgroundColor();
        // The slide's own colour comes first, then the output's screen colour, then black, so a
        // slide without a colour looks here as it will on the output.
        if (!background.isValid()) {
            const std::optional<QColor> screen = OutputScreenColor();
            background = screen.value_or(QColor(Qt::black));
        }
        // Only full transparency takes this branch. A translucent colour, say alpha 128, is
        // painted in the other one and blends with the checkerboard already there. The contrast
        // colour set here is used for the selection frames further down.
        if (background.alpha() == 0) {
            painter.fillRect(area, TSUIColor::tsCheckerboardColor());
            m_contrastColor = TSUIColor::contrastingBlackOrWhiteColor(TSUIColor::tsCheckerboardColor());
        } else {
            painter.fillRect(area, background);
            m_contrastColor = TSUIColor::contrastingBlackOrWhiteColor(background);
        }
    }
    {
        painter.save();
        // A cosmetic pen keeps its width in device pixels, so the slide's outline stays a hairline
        // at every zoom.
        QPen pen(Qt::gray, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(whole);
        painter.restore();
    }
    if (!m_currentSlide)
        return;
    if (auto cue = m_currentSlide->backgroundMediaCue())
        drawCue(painter, cue);

    const GraphicList all = graphics();
    TSGraphicsContext context(&painter);
    // From the last element to the first, so that index 0 ends up on top, the same order in which
    // graphicUnderPoint looks for a hit.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const auto& element = all[i];
        if (!element || !element->drawingBounds().intersects(dirty))
            continue;
        context.saveGState();
        // The element under in-place edit is never replaced by its placeholder, since its editing
        // view already stands over it; it is drawn with hints of its own instead.
        if (const auto shown = element == m_editingGraphic ? nullptr : placeholderStandIn(element))
            shown->drawInView(context, this, elementDrawingHints);
        else
            element->drawInView(context, this, element == m_editingGraphic ? editedElementDrawingHints : elementDrawingHints);
        context.restoreGState();
        ++m_lastDrawnCount;
    }
    if (overlayIsEditing()) {
        context.saveGState();
        m_customScaleEditor->drawInView(context, this, elementDrawingHints);
        context.restoreGState();
    }

    // Frames and handles get a second pass after all elements, or an element in front would paint
    // over the handles of a selected one behind it.
    if (!m_isHidingHandles && !m_selectionIndexes.isEmpty()) {
        const double magnification = currentMagnificationFactor();
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const auto& element = all[i];
            if (!element || !m_selectionIndexes.contains(i) || !element->drawingBounds().intersects(dirty))
                continue;
            // Two states are saved on purpose. The inner one holds the rotation and the frame's
            // pen and is restored before the handles, so drawHandlesInView starts unrotated; the
            // outer one undoes whatever the handles change.
            context.saveGState();
            context.saveGState();
            element->applyRotation(context);
            QPen pen(m_contrastColor, 0);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // One device pixel on the pixel grid.
            const QTransform t = painter.deviceTransform();
            const QRectF device = t.mapRect(element->bounds());
            const QRectF aligned(QPointF(std::floor(device.left()) + 0.5, std::floor(device.top()) + 0.5),
                                 QPointF(std::floor(device.right()) + 0.5, std::floor(device.bottom()) + 0.5));
            painter.drawRect(t.inverted().mapRect(aligned));
            context.restoreGState();
            element->drawHandlesInView(context, this, magnification);
            context.restoreGState();
        }
    }

    if (overlayIsEditing())
        m_customScaleEditor->drawOverlayHandlesInView(context, this, currentMagnificationFactor());
    drawBezierPath(painter);

    // isNull() holds only when width and height are both zero, so a marquee dragged exactly
    // sideways or downwards still shows as a line.
    if (!m_marqueeSelectionBounds.isNull()) {
        painter.save();
        painter.fillRect(m_marqueeSelectionBounds, QColor::fromRgbF(1, 1, 1, 0.2f));
        QPen pen(Qt::white, 1.0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_marqueeSelectionBounds);
        painter.restore();
    }
    drawGuidelines(painter);
}

void TSGraphicView::drawCue(QPainter& painter, const std::shared_ptr<TSCue>& cue)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    if (!media)
        return;
    const auto element = media->element();
    if (!element)
        return;
    const double W = double(m_frameWidth), H = double(m_frameHeight);
    // The picture is looked up under the cue's UUID. While there is none, nothing is drawn and the
    // background colour painted before stays visible.
    const QImage picture = TSTivImageController::sharedImageController().imageForUUID(media->UUID());
    if (picture.isNull())
        return;
    auto image = std::dynamic_pointer_cast<TSImageElement>(element);
    // The picture is stretched over the whole slide by default, for a video too. Only an image
    // with scale behaviour 0 keeps its proportions, placed by the cue's alignment.
    QRectF target(0, 0, W, H);
    if (image && image->scaleBehavior() == 0)
        target = rectForSize(QSizeF(picture.size()), QSizeF(W, H), media->alignment());
    painter.save();
    painter.translate(target.topLeft());
    // Mirroring alone would throw the picture out of its target to the left, so the origin first
    // moves to the right edge: at width 400, x 0 lands on 400 and x 400 on 0. The vertical flip
    // works the same way with the height.
    if (image && image->isFlippedHorizontally()) {
        painter.translate(target.width(), 0);
        painter.scale(-1, 1);
    }
    if (image && image->isFlippedVertically()) {
        painter.translate(0, target.height());
        painter.scale(1, -1);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(QRectF(QPointF(0, 0), target.size()), picture, QRectF(picture.rect()));
    painter.restore();
}

QRectF TSGraphicView::rectForSize(const QSizeF& size, const QSizeF& targetSize, quint64 a)
{
    const double w = size.width(), h = size.height(), W = targetSize.width(), H = targetSize.height();
    // Without a usable size there is no ratio to keep, and the divisions below would fail; the
    // whole target is returned.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return QRectF(0, 0, W, H);
    // The picture is wider than the target, so it fills the width and the alignment shares out the
    // height left over. For 1000 by 500 in 800 by 600 the height is 400 with 200 to spare: y is
    // 100 for alignments 3 to 5, 200 for 6 to 8, and 0 otherwise.
    if (w / h > W / H) {
        const double height = W * h / w;
        double y = 0;
        if (a >= 3 && a <= 5)
            y = (H - height) / 2;
        else if (a >= 6 && a <= 8)
            y = H - height;
        return QRectF(0, y, W, height);
    }
    // Here the height is filled and the spare width is shared out by column. For 300 by 600 in 800
    // by 600 the width is 300: x is 250 for alignments 1, 4 and 7, 500 for 2, 5 and 8, and 0
    // otherwise.
    const double width = (w / h) * H;
    double x = 0;
    if (a == 1 || a == 4 || a == 7)
        x = (W - width) / 2;
    else if (a == 2 || a == 5 || a == 8)
        x = W - width;
    return QRectF(x, 0, width, H);
}

// ---------------------------------------------------------------- modes and the edited path

void TSGraphicView::setDrawingMode(int mode, bool forceRedraw)
{
    if (mode != m_drawingMode) {
        m_drawingMode = mode;
        // An open path is told to close on every change of mode, in either direction, so none is
        // left half drawn when the tool changes.
        if (m_editingPath && !m_editingPath->isClosed())
            m_editingPath->setShouldClose(true);
        if (mode == 1) {
            // Drawing starts with no path point chosen and nothing selected, so the first click
            // cannot land on an old handle.
            m_selectedBezierPathPointIndex = NSNotFound;
            changeSelectionIndexes(TSIndexSet());
            setCursor(Qt::CrossCursor);
        } else if (mode == 0) {
            setCursor(Qt::ArrowCursor);
        }
        emit drawingModeChanged(mode);
    }
    // Outside the mode test on purpose: a caller can force a redraw even when the mode stays the
    // same.
    if (forceRedraw)
        setNeedsDisplay();
}

void TSGraphicView::toggleDrawingMode() { setDrawingMode(m_drawingMode == 0 ? 1 : 0); }

void TSGraphicView::setEditingPath(const std::shared_ptr<TSBezierPathElement>& path)
{
    if (path == m_editingPath)
        return;
    m_isHidingHandles = false;
    // The bounds of the old and the new path are joined, so one loses its points and the other
    // gains them in the same redraw. Without an old path the empty rectangle adds nothing.
    QRectF rect = m_editingPath ? m_editingPath->drawingBounds() : QRectF();
    m_editingPath = path;
    if (path) {
        // While a path is edited, its points take the place of the element handles; the line above
        // switches the handles back on when the path is dropped.
        m_isHidingHandles = true;
        rect = rect.united(path->drawingBounds());
    }
    setNeedsDisplayInRect(rect);
}

void TSGraphicView::setIsHidingHandles(bool hiding)
{
    if (hiding == m_isHidingHandles)
        return;
    m_isHidingHandles = hiding;
    for (const auto& graphic : selectedGraphics())
        setNeedsDisplayInRect(graphic->drawingBounds());
}

// ---------------------------------------------------------------- in-place editing

void TSGraphicView::startEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic, bool select)
{
    if (select && graphic) {
        // An element that is not on the slide has index -1; it is still edited, and the selection
        // stays as it was.
        const qsizetype index = graphics().indexOf(graphic);
        if (index >= 0)
            changeSelectionIndexes(TSIndexSet(index));
    }
    startEditingGraphic(graphic);
}

void TSGraphicView::startEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic)
{
    if (!graphic)
        return;
    QWidget* view = graphic->newEditingViewWithSuperviewBounds(bounds());
    // Some elements have no in-place view. A crawler then opens its source editor and a live video
    // its device sheet; for others nothing happens, and m_editingGraphic stays unset in every one
    // of these cases.
    if (!view) {
        if (auto crawler = std::dynamic_pointer_cast<TSTextCrawlerElement>(graphic)) {
            editTextCrawlerSource(crawler);
        } else if (auto live = std::dynamic_pointer_cast<TSLiveVideoElement>(graphic)) {
            // A new selector each time, on the element itself: every choice
            // in its device sheet is stored in the element at once.
            discardLiveVideoController();
            m_liveVideoController = new TSLiveVideoSelector(this);
            // The selector may outlast the element, for instance when it is deleted from the
            // slide; the weak pointer neither keeps it alive nor touches it afterwards.
            connect(m_liveVideoController, &TSLiveVideoSelector::elementChanged, this, [this, weak = std::weak_ptr(live)] {
                if (auto element = weak.lock())
                    setNeedsDisplayInRect(element->drawingBounds());
            });
            m_liveVideoController->setLiveVideoElement(live);
            m_liveVideoController->openDeviceEditorSheet();
        }
        return;
    }
    closeColorPanel();
    m_editingView = view;
    m_editingGraphic = graphic;
    view->setParent(this);
    auto* textView = dynamic_cast<TSColorwellFriendlyTextView*>(view);
    if (textView)
        textView->setMagnification(currentMagnificationFactor());
    view->show();
    view->setFocus(Qt::OtherFocusReason);
    if (textView && m_hasLastClick) {
        // The caret goes where the click landed; a click above or below the
        // text counts at the text's vertical middle. Two clicks pick the
        // word, more pick everything.
        QPointF p = m_lastClickPoint - textView->frame().topLeft();
        const QRectF local(QPointF(0, 0), textView->frame().size());
        if (p.y() < local.top() || p.y() > local.bottom())
            p.setY(local.center().y());
        const qsizetype index = textView->indexAtPoint(p);
        // The plain caret is set first, so it remains when the click count is 1 or the
        // double-clicked element is not a text.
        textView->setSelectedRange(TSTextRange{index, 0});
        if (m_lastClickCount == 2) {
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(graphic))
                textView->setSelectedRange(text->textStorage().doubleClickAtIndex(index));
        } else if (m_lastClickCount > 2) {
            textView->selectAll();
        }
    }
    view->installEventFilter(this);
    // Remembered so that eventFilter knows which area the view leaves when it moves or grows.
    m_editingViewFrame = textView ? textView->frame() : QRectF(view->geometry());
    setNeedsDisplayInRect(graphic->drawingBounds());
}

void TSGraphicView::stopEditingForQuickEditor(bool quick)
{
    // Also reached when the view was destroyed by someone else; the element must be forgotten
    // then, or the canvas would go on drawing it as being edited.
    if (!m_editingView) {
        m_editingGraphic.reset();
        return;
    }
    // finalizeEditingView may destroy the view. The guarded pointer turns null in that case, and
    // the tests further down rely on it.
    QPointer<QWidget> view = m_editingView;
    auto* textView = dynamic_cast<TSColorwellFriendlyTextView*>(view.data());
    // The rulers served the text view while it was open. They go back to the canvas here, unless
    // the quick variant was asked for, which leaves them alone.
    if (!quick && textView) {
        const QVariant stored = TSUserDefaults::standardUserDefaults().objectForKey(rulersVisibleKey);
        if (stored.isValid() && enclosingScrollView())
            makeRulersVisible(stored.toBool());
        if (hRuler())
            hRuler()->setClientView(this, this);
        if (vRuler())
            vRuler()->setClientView(this, this);
        if (rulersVisible())
            recallRulerMarkers();
    }
    view->removeEventFilter(this);
    // Asked while the view is still in place. The canvas takes the keyboard only if the editor or
    // a child of it had it, so ending an edit from the inspector does not steal the focus there.
    const bool hadFocus = view->hasFocus() || view->isAncestorOf(QApplication::focusWidget());
    // Both members are emptied before the element takes its text back. That step changes the
    // element and calls observers; if one of them stops editing again, it finds nothing to stop.
    m_editingView = nullptr;
    const auto graphic = m_editingGraphic;
    m_editingGraphic.reset();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    if (graphic) {
        setNeedsDisplayInRect(graphic->drawingBounds());
        // The element takes its text back and lets the view go.
        graphic->finalizeEditingView(view);
        setNeedsDisplayInRect(graphic->drawingBounds());
    } else if (view) {
        view->hide();
        view->deleteLater();
    }
    // A text view is left to its element. Any other view still sitting on the canvas is removed
    // here, with deleteLater because the call can come from the view's own key event, as Escape
    // does.
    if (view && view->parentWidget() == this && !textView) {
        view->hide();
        view->deleteLater();
    }
    if (m_currentSlide)
        m_currentSlide->buildElementsBuildArray();
}

void TSGraphicView::updateEditingView()
{
    if (!m_editingView)
        return;
    if (auto text = std::dynamic_pointer_cast<TSTextElement>(m_editingGraphic))
        text->repositionEditingView();
}

bool TSGraphicView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editingView && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        auto* textView = dynamic_cast<TSColorwellFriendlyTextView*>(m_editingView.data());
        const QRectF frame = textView ? textView->frame() : QRectF(m_editingView->geometry());
        // Joins the former and the present frame: the canvas has to repaint what the editor
        // uncovered as well as what lies around its new place. The event itself is passed on, not
        // consumed.
        setNeedsDisplayInRect(m_editingViewFrame.united(frame));
        m_editingViewFrame = frame;
    }
    return QWidget::eventFilter(watched, event);
}

void TSGraphicView::editTextCrawlerSource(const std::shared_ptr<TSTextCrawlerElement>& element)
{
    std::shared_ptr<TSTextCrawlerElement> edited = element;
    bool isNew = false;
    // A null element asks for a new crawler. The creating source is emptied first, because
    // prototypeElementOfClass would otherwise give the crawler whatever source was used last.
    if (!edited) {
        m_creatingSource = QVariant();
        TSUndoManager* undo = undoManager();
        // Setting up the prototype must not leave undo steps, since the crawler is not on the
        // slide yet and may never be.
        if (undo)
            undo->disableUndoRegistration();
        edited = std::dynamic_pointer_cast<TSTextCrawlerElement>(prototypeElementOfClass(TSTextCrawlerElement()));
        if (undo)
            undo->enableUndoRegistration();
        isNew = true;
    }
    // A new crawler is not added here. It goes to the source editor with isNew true, and reaches
    // the slide when the notification about a created crawler calls addNewTextCrawlerElement.
    if (edited && m_textCrawlerSourceEditor)
        m_textCrawlerSourceEditor(edited, isNew);
}

void TSGraphicView::addNewTextCrawlerElement(const std::shared_ptr<TSTextCrawlerElement>& element)
{
    if (!element || !m_currentSlide)
        return;
    const double W = double(m_frameWidth), H = double(m_frameHeight);
    TSUndoManager* undo = undoManager();
    // Setting the bounds and adding the element form one group, so a single undo takes the crawler
    // away.
    if (undo)
        undo->beginUndoGrouping();
    // A strip 32 high with 50 units free at each side: on a slide of 1920 by 1080 it is 1820 by 32
    // at (50, 524).
    element->setBounds(CenteredRectForSize(QSizeF(W - 100, 32), QRectF(0, 0, W, H)));
    m_currentSlide->addElement(element);
    if (undo) {
        undo->setActionName(L(QStringLiteral("TS_ADD_SLIDE_ELEMENT")));
        undo->endUndoGrouping();
    }
    // The element just added is taken to be at index 0, the front of the drawing order.
    changeSelectionIndexes(TSIndexSet(0));
}

void TSGraphicView::selectFirstTextElementAndEdit()
{
    // A running edit is finished first, so that its text is back in the element before the slide
    // is searched for its first text.
    stopEditing();
    if (!m_currentSlide)
        return;
    const auto text = m_currentSlide->firstTextElement();
    const qsizetype index = text ? graphics().indexOf(std::static_pointer_cast<TSShapeElement>(text)) : -1;
    // Without a text on the slide the selection is emptied and no editing starts.
    changeSelectionIndexes(index >= 0 ? TSIndexSet(index) : TSIndexSet());
    if (text)
        startEditingGraphic(text);
}

// ---------------------------------------------------------------- new elements

std::shared_ptr<TSShapeElement> TSGraphicView::prototypeElementOfClass(const TSShapeElement& ofClass)
{
    // The argument only tells which class to create. The new element is returned without being put
    // on the slide; that is left to the caller.
    auto element = std::dynamic_pointer_cast<TSShapeElement>(ofClass.newElementOfSameClass());
    if (!element) {
        qCWarning(lcGraphicView, "%s: *** Failed to create element of class %s with source %p.", Q_FUNC_INFO,
                  qPrintable(ofClass.className()), static_cast<const void*>(&m_creatingSource));
        return nullptr;
    }
    if (m_creatingSource.isValid())
        element->setSource(m_creatingSource);
    element->setSlide(m_currentSlide);
    const double W = double(m_frameWidth), H = double(m_frameHeight);
    const QRectF slideRect(0, 0, W, H);
    if (auto video = std::dynamic_pointer_cast<TSVideoElement>(element)) {
        video->setXPosition(-100);
        video->setPlaybackBehavior(0);
        QPointer<TSGraphicView> self(this);
        // The callback can run after the canvas is gone, hence the guarded pointer. Until the
        // video is processed it waits at x -100, and finalizeAddingElementWithoutUndo completes
        // it.
        processVideoElementsAndAddToCanvas({video}, [self](const std::shared_ptr<TSVideoElement>& loaded) {
            if (self)
                self->finalizeAddingElementWithoutUndo({loaded});
        });
    } else if (auto image = std::dynamic_pointer_cast<TSImageElement>(element);
               image && element->className() == QLatin1String("TSImageElement")) {
        // The name is compared as well because the cast also accepts subclasses; those fall
        // through to the branches below and get their bounds at once, while a plain image is
        // completed later.
        QPointer<TSGraphicView> self(this);
        dispatchMain([self, image] {
            if (self)
                self->finalizeAddingElementWithoutUndo({image});
        });
    } else if (element->className() == QLatin1String("TSShapeElement")) {
        // A quarter of each side, in the middle: 480 by 270 at (720, 405) on a slide of 1920 by
        // 1080.
        element->setBounds(QRectF(0, 0, 0.25 * W, 0.25 * H));
        element->centerInRect(slideRect);
        element->setDrawingFill(true);
        // In the mask editor a new shape is black, elsewhere white.
        element->setFillColor(mainViewType() == 3 ? QColor(Qt::black) : QColor(Qt::white));
    } else if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
        // Four fifths of each side, centred: on 1920 by 1080 this is 1536 by 864 at (192, 108).
        // Only the frame follows the slide's size; the font stays at 32 points.
        text->setBounds(QRectF(0, 0, 0.8 * W, 0.8 * H));
        text->centerInRect(slideRect);
        QFont font(QStringLiteral("Helvetica"));
        font.setPointSizeF(32);
        TSParagraphStyle style = TSParagraphStyle::defaultParagraphStyle();
        style.tabStops.clear();
        const QVariantMap attributes{{TSTextAttributeName::font, font},
                                     {TSTextAttributeName::foregroundColor, QColor(Qt::white)},
                                     {TSTextAttributeName::paragraphStyle, QVariant::fromValue(style)}};
        text->setTextStorage(TSAttributedString(TSTextElement::placeholderText, attributes));
        text->setDrawingFill(false);
    } else {
        element->setBounds(QRectF(0, 0, 0.8 * W, 0.8 * H));
        element->centerInRect(slideRect);
    }
    return element;
}

void TSGraphicView::addPrototypeElementOfClass(const TSShapeElement& ofClass)
{
    m_selectedBezierPathPointIndex = NSNotFound;
    m_pointWasSelected = false;
    if (!m_currentSlide)
        return;
    TSUndoManager* undo = undoManager();
    // Registration is off only while the prototype gets its first values. Adding it to the slide
    // happens with undo on again, so undo removes the element instead of first stepping back
    // through its set-up.
    if (undo)
        undo->disableUndoRegistration();
    const auto element = prototypeElementOfClass(ofClass);
    if (undo)
        undo->enableUndoRegistration();
    if (!element)
        return;
    m_currentSlide->addElement(element);
    if (undo)
        undo->setActionName(L(QStringLiteral("TS_ADD_SLIDE_ELEMENT")));
    changeSelectionIndexes(TSIndexSet(0));
    if (std::dynamic_pointer_cast<TSTextElement>(element) || std::dynamic_pointer_cast<TSHTMLShapeElement>(element)) {
        stopEditing();
        // Forgets the last canvas click; otherwise startEditingGraphic would put the caret, or a
        // word selection, where the user clicked before choosing the tool.
        m_hasLastClick = false;
        startEditingGraphic(element, true);
    }
}

// ---------------------------------------------------------------- keys and the mouse

void TSGraphicView::moveSelectedGraphicsByX(double dx, double dy, bool shiftHeld)
{
    const GraphicList selected = selectedGraphics();
    // Returns before the undo manager is touched, so an arrow key with nothing selected does not
    // rename the last undo step.
    if (selected.isEmpty())
        return;
    TSShapeElement::translateGraphics(selected, dx, dy);
    if (TSUndoManager* undo = undoManager())
        undo->setActionName(L(shiftHeld ? QStringLiteral("TS_MOVE") : QStringLiteral("TS_NUDGE")));
}

void TSGraphicView::keyPressEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    // Escape in the in-place editor (which passes it on) ends the editing: the
    // element stays selected and the canvas takes the keyboard back.
    if (event->key() == Qt::Key_Escape && m_editingView) {
        stopEditing();
        event->accept();
        return;
    }
    // Command over a handle turns the scale cursor into the rotate cursor
    // (a modifier key's event carries the state after it).
    if (event->key() == Qt::Key_Control)
        updateCursorForCommandKeyEvent(event->modifiers());
    // Keypad arrows carry this flag, and on macOS the ordinary arrow keys do too. Left in, it
    // would make the test for no modifiers below fail and plain arrows would not nudge.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool option = mods & Qt::AltModifier;
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // A move by 50 slide units, whatever the zoom; y grows downwards, so Up is negative. Only
    // Option is excluded, so Shift together with Control moves as well.
    if (shift && !option && arrow) {
        switch (key) {
        case Qt::Key_Left: moveSelectedGraphicsByX(-50, 0, true); break;
        case Qt::Key_Right: moveSelectedGraphicsByX(50, 0, true); break;
        case Qt::Key_Down: moveSelectedGraphicsByX(0, 50, true); break;
        case Qt::Key_Up: moveSelectedGraphicsByX(0, -50, true); break;
        }
        event->accept();
        return;
    }
    // The key bindings: plain arrows nudge, the delete keys delete; arrows
    // with other modifiers (Option moves by words) mean nothing here.
    if (arrow && mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left: moveLeft(); break;
        case Qt::Key_Right: moveRight(); break;
        case Qt::Key_Up: moveUp(); break;
        case Qt::Key_Down: moveDown(); break;
        }
        event->accept();
        return;
    }
    // With Control or Meta held the key is not a plain delete, and it goes on to the base class
    // with the selected elements untouched.
    if (key == Qt::Key_Backspace && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
        deleteBackward();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
        deleteForward();
        event->accept();
        return;
    }
    // QWidget ignores keys it has no use for, so they travel on to the parent; Escape with no
    // editor open takes this road too.
    QWidget::keyPressEvent(event);
}

void TSGraphicView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, and the aboutToShow handler from the constructor sets which items
    // are enabled before the menu appears.
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

#include "moc_TSGraphicView.cpp"
