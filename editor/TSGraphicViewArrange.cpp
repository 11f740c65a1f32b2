/*
 * Changes where the selected elements sit, how large they are and in what order they stack. Edge,
 * centre and size commands hand a small rectangle function to alignSelection, while the stacking
 * commands work out a set of target indexes and hand it to reorderSelection. Both helpers wrap the
 * change in one undo group and go on without it when there is no undo manager. Commands can also
 * be run by name through performArrangementCommand. Text attribute calls go through relayMessage,
 * which opens no undo group.
 */
#include "TSGraphicView.h"

#include "TSDisplaySlide.h"
#include "TSLocalizedString.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

#include <cmath>

// The arrangement commands of the canvas: alignment and equal sizes against
// the first (front-most) selected element, the stacking order (index 0 is
// the front), natural size and select all; and the text-attribute commands
// passed on to every selected text element.

namespace {
using TSLocalized::L;

// The comparison is exact, with no tolerance, so 10.0 against 10.0000001 counts as different. NaN
// counts as different too, so a rectangle with an undefined edge is still given a new position.
bool differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }
} // namespace

// Hands the bounds of the first element and a copy of another element's bounds to align, which
// edits the copy and returns true when it changed something. Elements already in place get no
// setBounds call, so they add nothing to the undo group. The first element is the fixed reference
// and does not move.
void TSGraphicView::alignSelection(const QString& actionKey,
                                   const std::function<bool(const QRectF& reference, QRectF& bounds)>& align)
{
    const GraphicList selected = selectedGraphics();
    if (selected.size() < 2)
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    const QRectF reference = selected.first()->bounds();
    for (qsizetype i = 1; i < selected.size(); ++i) {
        QRectF bounds = selected[i]->bounds();
        if (align(reference, bounds))
            selected[i]->setBounds(bounds);
    }
    if (undo) {
        // An alignment that changed nothing leaves no step behind: the
        // manager drops the empty group with its name.
        undo->setActionName(L(actionKey));
        undo->endUndoGrouping();
    }
}

void TSGraphicView::alignLeftEdges()
{
    alignSelection(QStringLiteral("TS_ALIGN_LEFT"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.x(), r.x()))
            return false;
        // moveLeft shifts the rectangle and keeps its width; setLeft would hold the right edge and
        // stretch the element instead.
        b.moveLeft(r.x());
        return true;
    });
}

void TSGraphicView::alignRightEdges()
{
    alignSelection(QStringLiteral("TS_ALIGN_RIGHT"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.x() + b.width(), r.x() + r.width()))
            return false;
        // The left edge follows from the right one: a reference at x 100 with width 200 ends at
        // 300, so an element 50 wide goes to x 250.
        b.moveLeft(r.x() + r.width() - b.width());
        return true;
    });
}

void TSGraphicView::alignTopEdges()
{
    alignSelection(QStringLiteral("TS_ALIGN_TOP"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.y(), r.y()))
            return false;
        b.moveTop(r.y());
        return true;
    });
}

void TSGraphicView::alignBottomEdges()
{
    alignSelection(QStringLiteral("TS_ALIGN_BOTTOM"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.y() + b.height(), r.y() + r.height()))
            return false;
        b.moveTop(r.y() + r.height() - b.height());
        return true;
    });
}

void TSGraphicView::alignHorizontalCenters()
{
    alignSelection(QStringLiteral("TS_ALIGN_HORIZONTAL"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.x() + b.width() / 2, r.x() + r.width() / 2))
            return false;
        // Elements of different widths share a centre, not an edge: a reference at x 0 with width
        // 200 has its centre at 100, so an element 50 wide goes to x 75.
        b.moveLeft(r.x() + r.width() / 2 - b.width() / 2);
        return true;
    });
}

void TSGraphicView::alignVerticalCenters()
{
    alignSelection(QStringLiteral("TS_ALIGN_VERTICAL"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.y() + b.height() / 2, r.y() + r.height() / 2))
            return false;
        b.moveTop(r.y() + r.height() / 2 - b.height() / 2);
        return true;
    });
}

void TSGraphicView::makeSameWidth()
{
    alignSelection(QStringLiteral("TS_MAKE_SAME_WIDTH"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.width(), r.width()))
            return false;
        // setWidth holds the left edge, so the element grows or shrinks on its right side.
        b.setWidth(r.width());
        return true;
    });
}

void TSGraphicView::makeSameHeight()
{
    alignSelection(QStringLiteral("TS_MAKE_SAME_HEIGHT"), [](const QRectF& r, QRectF& b) {
        if (!differs(b.height(), r.height()))
            return false;
        b.setHeight(r.height());
        return true;
    });
}

// One selected element is enough, as there is no reference, and the first one is resized like the
// rest. Elements that cannot take a natural size are passed over; validateMenuItem makes the same
// test to open the command.
void TSGraphicView::makeNaturalSize()
{
    const GraphicList selected = selectedGraphics();
    if (selected.isEmpty())
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (const auto& graphic : selected)
        if (graphic->canMakeNaturalSize())
            graphic->makeNaturalSize();
    if (undo) {
        undo->setActionName(L(QStringLiteral("TS_NATURAL_SIZE")));
        undo->endUndoGrouping();
    }
}

// ---------------------------------------------------------------- stacking order

void TSGraphicView::reorderSelection(const TSIndexSet& targets, const QString& actionKey)
{
    // Moves the selected elements to the positions in targets, which are indexes in the finished
    // list, not in the one left after the removal. With A B C D, selection {1, 3} and targets {0,
    // 1}, taking out B and D leaves A C, and putting them back gives B D A C.
    if (!m_currentSlide)
        return;
    TSIndexSet selection;
    const GraphicList selected = selectedGraphicsAtSanityCheckedIndexes(&selection);
    // An element needs a target of its own, so unequal counts stop the command before anything is
    // taken off the slide.
    if (selected.isEmpty() || targets.count() != selection.count())
        return;
    // Gathered before the removal, while the selection's indexes still point at the right
    // elements; the list also keeps them alive while they are off the slide.
    TSDisplaySlide::ElementList moving;
    for (qsizetype i : selection)
        moving.append(m_currentSlide->displayElements().at(i));
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    m_currentSlide->removeDisplayElementsAtIndexes(selection);
    m_currentSlide->insertDisplayElements(moving, targets);
    changeSelectionIndexes(targets);
    if (undo) {
        undo->setActionName(L(actionKey));
        undo->endUndoGrouping();
    }
}

void TSGraphicView::bringToFront()
{
    const qsizetype count = m_selectionIndexes.count();
    if (count == 0 || alreadyFrontmostRangeLength() >= count)
        return;
    TSIndexSet selection;
    selectedGraphicsAtSanityCheckedIndexes(&selection);
    reorderSelection(TSIndexSet::fromRange(0, selection.count()), QStringLiteral("TS_BRING_FRONT"));
}

void TSGraphicView::sendToBack()
{
    const qsizetype count = m_selectionIndexes.count();
    if (count == 0 || alreadyBackmostRangeLength() >= count || !m_currentSlide)
        return;
    TSIndexSet selection;
    selectedGraphicsAtSanityCheckedIndexes(&selection);
    const qsizetype n = m_currentSlide->displayElements().size();
    // The targets are the last places of the list: with 5 elements and 2 selected they start at 3,
    // giving {3, 4}.
    reorderSelection(TSIndexSet::fromRange(n - selection.count(), selection.count()), QStringLiteral("TS_SEND_BACK"));
}

// Moves the selection one place up. Elements already packed at the front have nowhere to go and
// keep their index: {0, 1, 3} has a front run of 2, so 3 goes to 2 and the targets are {0, 1, 2}.
void TSGraphicView::bringForward()
{
    const qsizetype front = alreadyFrontmostRangeLength();
    TSIndexSet selection;
    selectedGraphicsAtSanityCheckedIndexes(&selection);
    if (front >= selection.count())
        return;
    TSIndexSet moving = selection;
    moving.removeRange(0, front);
    if (moving.isEmpty())
        return;
    TSIndexSet targets = TSIndexSet::fromRange(0, front);
    // The index right after the front run is not selected, so i - 1 neither falls below 0 nor
    // lands on a place the run holds.
    for (qsizetype i : moving)
        targets.addIndex(i - 1);
    reorderSelection(targets, QStringLiteral("TS_BRING_FORWARD"));
}

// The mirror of bringForward. With 5 elements and selection {1, 4}, element 4 is the back run and
// stays, 1 goes to 2, and the targets are {2, 4}.
void TSGraphicView::sendBackward()
{
    if (!m_currentSlide)
        return;
    const qsizetype n = m_currentSlide->displayElements().size();
    const qsizetype back = alreadyBackmostRangeLength();
    TSIndexSet selection;
    selectedGraphicsAtSanityCheckedIndexes(&selection);
    if (back >= selection.count())
        return;
    TSIndexSet moving = selection;
    moving.removeRange(n - back, back);
    if (moving.isEmpty())
        return;
    TSIndexSet targets = TSIndexSet::fromRange(n - back, back);
    for (qsizetype i : moving)
        targets.addIndex(i + 1);
    reorderSelection(targets, QStringLiteral("TS_SEND_BACKWARD"));
}

// ---------------------------------------------------------------- selection

void TSGraphicView::selectAll()
{
    const qsizetype n = m_currentSlide ? m_currentSlide->displayElements().size() : 0;
    changeSelectionIndexes(TSIndexSet::fromRange(0, n));
}

void TSGraphicView::deselectAll()
{
    stopEditing();
    changeSelectionIndexes(TSIndexSet());
}

// These names must match the keys in performArrangementCommand, so a new command goes in both
// places.
QStringList TSGraphicView::arrangementCommandNames()
{
    static const QStringList names{QStringLiteral("alignLeftEdges"),        QStringLiteral("alignRightEdges"),
                                   QStringLiteral("alignTopEdges"),         QStringLiteral("alignBottomEdges"),
                                   QStringLiteral("alignHorizontalCenters"), QStringLiteral("alignVerticalCenters"),
                                   QStringLiteral("makeSameWidth"),         QStringLiteral("makeSameHeight"),
                                   QStringLiteral("makeNaturalSize"),       QStringLiteral("bringToFront"),
                                   QStringLiteral("bringForward"),          QStringLiteral("sendBackward"),
                                   QStringLiteral("sendToBack"),            QStringLiteral("selectAll"),
                                   QStringLiteral("deselectAll")};
    return names;
}

// Returns whether the name is known, not whether anything changed: alignLeftEdges with one element
// selected does nothing and still gives true.
bool TSGraphicView::performArrangementCommand(const QString& name)
{
    static const QHash<QString, void (TSGraphicView::*)()> commands{
        {QStringLiteral("alignLeftEdges"), &TSGraphicView::alignLeftEdges},
        {QStringLiteral("alignRightEdges"), &TSGraphicView::alignRightEdges},
        {QStringLiteral("alignTopEdges"), &TSGraphicView::alignTopEdges},
        {QStringLiteral("alignBottomEdges"), &TSGraphicView::alignBottomEdges},
        {QStringLiteral("alignHorizontalCenters"), &TSGraphicView::alignHorizontalCenters},
        {QStringLiteral("alignVerticalCenters"), &TSGraphicView::alignVerticalCenters},
        {QStringLiteral("makeSameWidth"), &TSGraphicView::makeSameWidth},
        {QStringLiteral("makeSameHeight"), &TSGraphicView::makeSameHeight},
        {QStringLiteral("makeNaturalSize"), &TSGraphicView::makeNaturalSize},
        {QStringLiteral("bringToFront"), &TSGraphicView::bringToFront},
        {QStringLiteral("bringForward"), &TSGraphicView::bringForward},
        {QStringLiteral("sendBackward"), &TSGraphicView::sendBackward},
        {QStringLiteral("sendToBack"), &TSGraphicView::sendToBack},
        {QStringLiteral("selectAll"), &TSGraphicView::selectAll},
        {QStringLiteral("deselectAll"), &TSGraphicView::deselectAll}};
    const auto it = commands.constFind(name);
    if (it == commands.constEnd())
        return false;
    (this->*it.value())();
    return true;
}

// ---------------------------------------------------------------- text attributes

void TSGraphicView::relayMessage(const std::function<void(TSTextElement&)>& message)
{
    // Selected elements that are not text are skipped, so a mixed selection is fine. The message
    // runs before this returns, which is why the callers below can capture their arguments by
    // reference.
    for (const auto& graphic : selectedGraphics())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(graphic))
            message(*text);
}

void TSGraphicView::setAttributes(const QVariantMap& a) { relayMessage([&](TSTextElement& t) { t.setAttributes(a); }); }
void TSGraphicView::setFont(const QFont& f) { relayMessage([&](TSTextElement& t) { t.setFont(f); }); }
void TSGraphicView::changeFontColor(const QColor& c) { relayMessage([&](TSTextElement& t) { t.changeFontColor(c); }); }
void TSGraphicView::changeFontSize(double s) { relayMessage([&](TSTextElement& t) { t.changeFontSize(s); }); }
void TSGraphicView::changeTextShadow(const std::optional<TSTextShadow>& s)
{
    relayMessage([&](TSTextElement& t) { t.changeTextShadow(s); });
}
void TSGraphicView::changeTextStrokeColor(const QColor& c) { relayMessage([&](TSTextElement& t) { t.changeTextStrokeColor(c); }); }
void TSGraphicView::changeTextStrokeWidth(double w) { relayMessage([&](TSTextElement& t) { t.changeTextStrokeWidth(w); }); }
void TSGraphicView::underline() { relayMessage([](TSTextElement& t) { t.underline(); }); }
// Passed on to the text elements, unlike alignLeftEdges, which moves the elements themselves.
void TSGraphicView::alignLeft() { relayMessage([](TSTextElement& t) { t.alignLeft(); }); }
void TSGraphicView::alignCenter() { relayMessage([](TSTextElement& t) { t.alignCenter(); }); }
void TSGraphicView::alignRight() { relayMessage([](TSTextElement& t) { t.alignRight(); }); }
void TSGraphicView::alignJustified() { relayMessage([](TSTextElement& t) { t.alignJustified(); }); }
void TSGraphicView::changeFont(const std::function<QFont(const QFont&)>& f) { relayMessage([&](TSTextElement& t) { t.changeFont(f); }); }
void TSGraphicView::changeAttributes(const TSAttributeConverter& c) { relayMessage([&](TSTextElement& t) { t.changeAttributes(c); }); }
void TSGraphicView::changeKerning(double k) { relayMessage([&](TSTextElement& t) { t.changeKerning(k); }); }
void TSGraphicView::changeLeading(float l) { relayMessage([&](TSTextElement& t) { t.changeLeading(l); }); }
