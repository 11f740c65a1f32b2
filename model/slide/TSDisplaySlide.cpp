/*
 * Models one slide: its display elements, cues, colours, notes and build chain, with undo, change
 * notifications, XML reading and writing, and copying. Most undoable properties have a pair of
 * setters: the underscore one records the old value and stores the new one, the plain one calls it
 * and then names the undo action. Elements and cues point back at the slide, so the methods that
 * insert or remove elements also set or clear that pointer, then rebuild the chain of build
 * transitions and the click total drawn from it. Reading from XML fills the fields directly and
 * derives the chain afterwards. The mutex guards the UUID, the group and the build array; the
 * other fields are used without it.
 */
#include "TSDisplaySlide.h"
#include "TSCueReplacementRules.h"

#include <map>
#include <mutex>

#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCue.h"
#include "TSDisplayElement.h"
#include "TSHTMLShapeElement.h"
#include "TSMediaCue.h"
#include "TSMediaPathProviding.h"
#include "TSMessageCue.h"
#include "TSModelUndo.h"
#include "TSPropCue.h"
#include "TSSlideTimerCue.h"
#include "TSSocialMediaCue.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

#include <algorithm>

using namespace TSXMLAttributes;

namespace {

// Yields null for a null element as well as for one of another class, so callers can test the
// result alone.
template <typename T>
std::shared_ptr<T> as(const std::shared_ptr<TSDisplayElement>& element)
{
    return std::dynamic_pointer_cast<T>(element);
}

} // namespace

// A new slide has a UUID of its own, an opaque black background and a fully transparent highlight.
// The blank transition matters when reading XML: a file without a transition element leaves it in
// place.
TSDisplaySlide::TSDisplaySlide()
    : m_transitionObject(TSTransition::blankTransition()),
      m_UUID(TSUUIDString()),
      m_backgroundColor(QColor::fromRgbF(0, 0, 0, 1)),
      m_highlightColor(QColor::fromRgbF(0, 0, 0, 0))
{
    // No sender is given here, so htmlShapeElementDidChange compares the sender's address with the
    // slide's own elements. The callback captures a bare this, so the observation must not outlive
    // the slide; it is kept in a member for that reason.
    m_htmlObservation = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSHTMLShapeElementDidChangeNotification"), nullptr,
        [this](const TSNotification& notification) { htmlShapeElementDidChange(notification); });
}

// Elements are shared and may live on after the slide, for instance in an undo step that holds
// removed or replaced ones, so their live updates are ended explicitly here.
TSDisplaySlide::~TSDisplaySlide()
{
    stopAllHTMlElementUpdates();
}

void TSDisplaySlide::registerKeys(TSKeyRegistrar<TSDisplaySlide>& keys)
{
    using S = TSDisplaySlide;
    // dynamicBackgroundColor is registered without a setter because it is derived from the
    // background colour and the drawing flag.
    keys.key(QStringLiteral("displayElements"), &S::displayElements, &S::setDisplayElements)
        .key(QStringLiteral("transitionObject"), &S::transitionObject, &S::setTransitionObject)
        .key(QStringLiteral("UUID"), &S::UUID, &S::setUUID)
        .key(QStringLiteral("backgroundColor"), &S::backgroundColor, &S::setBackgroundColor)
        .key(QStringLiteral("backgroundMediaCue"), &S::backgroundMediaCue, &S::setBackgroundMediaCue)
        .key(QStringLiteral("cues"), &S::cues, &S::setCues)
        .key(QStringLiteral("enabled"), &S::isEnabled, &S::setEnabled)
        .key(QStringLiteral("highlightColor"), &S::highlightColor, &S::setHighlightColor)
        .key(QStringLiteral("hotKey"), &S::hotKey, &S::setHotKey)
        .key(QStringLiteral("label"), &S::label, &S::setLabel)
        .key(QStringLiteral("notes"), &S::notes, &S::setNotes)
        .key(QStringLiteral("chordChartPath"), &S::chordChartPath, &S::setChordChartPath)
        .key(QStringLiteral("clickCount"), &S::clickCount, &S::setClickCount)
        .key(QStringLiteral("maxClickCount"), &S::maxClickCount, &S::setMaxClickCount)
        .key(QStringLiteral("drawingBackgroundColor"), &S::drawingBackgroundColor, &S::setDrawingBackgroundColor)
        .key(QStringLiteral("dynamicBackgroundColor"), &S::dynamicBackgroundColor)
        .key(QStringLiteral("socialItemCount"), &S::socialItemCount, &S::setSocialItemCount)
        .key(QStringLiteral("didTriggerFromPrevious"), &S::didTriggerFromPrevious, &S::setDidTriggerFromPrevious);
    // These are the keys whose setters send their own will and did notifications.
    // dynamicBackgroundColor is absent because it has no setter; its changes are announced by the
    // setters of the values it is derived from and by the screen_color observation. Keep the list
    // in step when a setter is added or changed.
    for (const char* key : {"displayElements", "transitionObject", "UUID", "backgroundColor", "backgroundMediaCue", "cues",
                            "enabled", "highlightColor", "hotKey", "label", "notes", "chordChartPath", "clickCount",
                            "maxClickCount", "drawingBackgroundColor", "socialItemCount", "didTriggerFromPrevious"})
        keys.manualNotification(QString::fromLatin1(key));
}

// Returns null while no shared_ptr owns the slide, which includes its constructor and destructor,
// instead of throwing as shared_from_this would. The const cast lets const methods hand out a
// mutable pointer. Slides must therefore be created with make_shared before elements or cues are
// attached to them.
std::shared_ptr<TSDisplaySlide> TSDisplaySlide::self() const
{
    return std::const_pointer_cast<TSDisplaySlide>(weak_from_this().lock());
}

// Ownership.

void TSDisplaySlide::setDocument(const std::shared_ptr<TSDocument>& document)
{
    // The document is held weakly, so a slide does not keep it alive.
    m_document = document;
    if (m_transitionObject)
        m_transitionObject->setDocument(document);
    const std::shared_ptr<TSDisplaySlide> me = self();
    // The back pointers are set again for the whole content. This matters after reading XML,
    // because initWithTSXMLNode ties the elements to the slide but not the cues or the background
    // media cue.
    for (const auto& element : m_displayElements)
        element->setSlide(me);
    for (const auto& cue : m_cues)
        cue->setSlide(me);
    if (m_backgroundMediaCue)
        m_backgroundMediaCue->setSlide(me);
}

// Null when the slide has no document or the document is gone. registerUndoForSlide takes null to
// mean that nothing is recorded, so the setters still change a slide that stands alone.
TSUndoManager* TSDisplaySlide::undoManager() const
{
    const std::shared_ptr<TSDocument> document = m_document.lock();
    return document ? document->undoManager() : nullptr;
}

// The group is held weakly and locked on each call; the result is null once the group has been
// destroyed.
std::shared_ptr<TSSlideGroupingBase> TSDisplaySlide::group() const
{
    std::lock_guard lock(m_mutex);
    return m_group.lock();
}

// The lock covers just the assignment. Both notifications are sent outside it because an observer
// may call group(), which takes the same lock. setUUID and setElementBuildArray follow the same
// pattern.
void TSDisplaySlide::setGroup(const std::shared_ptr<TSSlideGroupingBase>& group)
{
    willChangeValueForKey(QStringLiteral("group"));
    {
        std::lock_guard lock(m_mutex);
        m_group = group;
    }
    didChangeValueForKey(QStringLiteral("group"));
}

QString TSDisplaySlide::UUID() const
{
    std::lock_guard lock(m_mutex);
    return m_UUID;
}

void TSDisplaySlide::setUUID(const QString& uuid)
{
    willChangeValueForKey(QStringLiteral("UUID"));
    {
        std::lock_guard lock(m_mutex);
        m_UUID = uuid;
    }
    didChangeValueForKey(QStringLiteral("UUID"));
}

// Changes the UUID without telling observers, unlike setUUID. copyPropertiesFrom uses it to give a
// copy its own identity before anything else is filled in.
void TSDisplaySlide::refreshUUID()
{
    std::lock_guard lock(m_mutex);
    m_UUID = TSUUIDString();
}

// This setter and the next three notify observers but register no undo: counts and trigger state
// are not edits that a user steps back through.
void TSDisplaySlide::setClickCount(qint64 count) { changeValueForKey(QStringLiteral("clickCount"), m_clickCount, count); }
void TSDisplaySlide::setMaxClickCount(qint64 count)
{
    changeValueForKey(QStringLiteral("maxClickCount"), m_maxClickCount, count);
}
void TSDisplaySlide::setSocialItemCount(qint64 count)
{
    changeValueForKey(QStringLiteral("socialItemCount"), m_socialItemCount, count);
}
void TSDisplaySlide::setDidTriggerFromPrevious(bool flag)
{
    changeValueForKey(QStringLiteral("didTriggerFromPrevious"), m_didTriggerFromPrevious, flag);
}

// Hands out the list by value under the lock, so a caller can walk it while
// buildElementsBuildArray stores a new one. The transitions in it are still shared with the slide.
QList<std::shared_ptr<TSTransition>> TSDisplaySlide::elementBuildArray() const
{
    std::lock_guard lock(m_mutex);
    return m_elementBuildArray;
}

void TSDisplaySlide::setElementBuildArray(const QList<std::shared_ptr<TSTransition>>& array)
{
    willChangeValueForKey(QStringLiteral("elementBuildArray"));
    {
        std::lock_guard lock(m_mutex);
        m_elementBuildArray = array;
    }
    didChangeValueForKey(QStringLiteral("elementBuildArray"));
}

// Calls an operation by name on the slide's text elements, with zero, one or two arguments. The
// arguments are positional, so object1 without object is refused and nothing is called: passing it
// alone would put it in the first position. A key that is present with a null value still counts
// as an argument.
void TSDisplaySlide::makeTextDisplayObjectsPerformSelectorFromDictionary(const QVariantMap& dictionary)
{
    const QString selector = dictionary.value(QStringLiteral("selector")).toString();
    const bool hasObject = dictionary.contains(QStringLiteral("object"));
    const bool hasObject1 = dictionary.contains(QStringLiteral("object1"));
    QVariantList arguments;
    if (hasObject)
        arguments << dictionary.value(QStringLiteral("object"));
    if (hasObject && hasObject1)
        arguments << dictionary.value(QStringLiteral("object1"));
    else if (hasObject1)
        return;
    for (const auto& element : displayElements())
        if (auto* text = dynamic_cast<TSTextElement*>(element.get()))
            text->performTextOperation(selector, arguments);
}

// The request goes to each text element, crawler or not; performTextOperation decides what the
// name means for it.
void TSDisplaySlide::stopTimers()
{
    makeTextDisplayObjectsPerformSelectorFromDictionary({{QStringLiteral("selector"), QStringLiteral("stopTextCrawlerUpdater")}});
}

void TSDisplaySlide::stopAllHTMlElementUpdates()
{
    for (const auto& element : m_displayElements)
        if (auto* html = dynamic_cast<TSHTMLShapeElement*>(element.get()))
            html->stopLiveUpdates();
}

// Starting again while an observation is live does nothing, so callers need not keep track. As in
// the constructor, the callback holds a bare this, and the observation must end before the slide
// does.
void TSDisplaySlide::startDynamicBackgroundColorObserving()
{
    if (m_screenColorObservation.isValid())
        return;
    // With the Prior option the callback runs twice per change, before and after it. The two calls
    // map onto willChange and didChange, which gives observers of dynamicBackgroundColor a proper
    // pair although the slide itself stores nothing.
    m_screenColorObservation = TSUserDefaults::standardUserDefaults().observe(
        QStringLiteral("screen_color"), TSKeyValueObservingOption::Prior, [this](const TSKeyValueChange& change) {
            if (change.isPrior)
                willChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
            else
                didChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
        });
}

void TSDisplaySlide::stopDynamicBackgroundColorObserving()
{
    m_screenColorObservation.invalidate();
}

// An invalid QColor stands for no background, so callers should test isValid() before painting. A
// slide that draws its background in black returns a valid black, which is a different answer.
QColor TSDisplaySlide::dynamicBackgroundColor() const
{
    // The documents answer no background of their own.
    return m_drawingBackgroundColor ? m_backgroundColor : QColor();
}

// Undoable setters: each registers itself with the old value.

#define TS_SLIDE_SETTER(Public, Private, Type, Field, Keys, Action, Store)                                          \
    void TSDisplaySlide::Private(const Type& value)                                                                  \
    {                                                                                                                \
        const Type old = Field;                                                                                      \
        TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s.Private(old); });       \
        for (const char* key : Keys)                                                                                 \
            willChangeValueForKey(QString::fromLatin1(key));                                                         \
        Store;                                                                                                       \
        for (const char* key : Keys)                                                                                 \
            didChangeValueForKey(QString::fromLatin1(key));                                                          \
    }                                                                                                                \
    void TSDisplaySlide::Public(const Type& value)                                                                   \
    {                                                                                                                \
        Private(value);                                                                                              \
        TSModelUndo::setActionName(undoManager(), QStringLiteral(Action));                                           \
    }

namespace TSModelUndo {
// Records an action that restores an earlier state of the slide. Setters call it before they
// change the field, with the old value captured by copy. Because the action runs the private
// setter, which registers again, undoing a step records its inverse in turn.
template <typename Action>
void registerUndoForSlide(TSUndoManager* undoManager, TSDisplaySlide* slide, Action action)
{
    if (!undoManager)
        return;
    // The undo step holds the slide weakly: it neither keeps a deleted slide alive nor touches one
    // that is gone. A slide that no shared_ptr owns cannot be held this way, so nothing is
    // recorded for it.
    std::weak_ptr<TSDisplaySlide> weak = slide->weak_from_this();
    if (weak.expired())
        return;
    // The slide's address serves as the target under which the step is filed. The action itself
    // goes through the weak pointer and does nothing once the slide has been destroyed.
    undoManager->registerUndo(static_cast<const void*>(slide), [weak, action]() {
        if (auto s = weak.lock())
            action(*s);
    });
}
} // namespace TSModelUndo

using Keys = std::initializer_list<const char*>;

// Swaps the whole list in one undo step and stores it as given. It does not touch the elements'
// slide pointers or the build chain, which the inserting and removing methods further down take
// care of.
void TSDisplaySlide::_setDisplayElements(const ElementList& value)
{
    const ElementList old = m_displayElements;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setDisplayElements(old); });
    changeValueForKey(QStringLiteral("displayElements"), m_displayElements, value);
}
void TSDisplaySlide::setDisplayElements(const ElementList& elements)
{
    _setDisplayElements(elements);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Display Elements"));
}

// Writes both setters for a property whose change is a plain assignment to one field under one
// key. Type may be a const reference, so std::decay_t strips it and old becomes a value of its
// own. Properties that convert their value, or that affect a second key, are written out by hand
// below instead.
#define TS_SIMPLE(Public, Private, Type, Field, Key, Action)                                                          \
    void TSDisplaySlide::Private(Type value)                                                                          \
    {                                                                                                                 \
        const std::decay_t<Type> old = Field;                                                                         \
        TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s.Private(old); });        \
        changeValueForKey(QStringLiteral(Key), Field, value);                                                         \
    }                                                                                                                 \
    void TSDisplaySlide::Public(Type value)                                                                           \
    {                                                                                                                 \
        Private(value);                                                                                               \
        TSModelUndo::setActionName(undoManager(), QStringLiteral(Action));                                            \
    }

// Each line yields two methods: _setCues, for example, records and stores, and setCues calls it
// and names the step "Set Cues". Undo runs the underscore form, so the name is set by direct calls
// alone.
TS_SIMPLE(setCues, _setCues, const CueList&, m_cues, "cues", "Set Cues")
TS_SIMPLE(setEnabled, _setEnabled, bool, m_enabled, "enabled", "Set Enabled")
TS_SIMPLE(setHighlightColor, _setHighlightColor, const QColor&, m_highlightColor, "highlightColor", "Set Highlight Color")
TS_SIMPLE(setNotes, _setNotes, const QString&, m_notes, "notes", "Set Notes")
TS_SIMPLE(setTransitionObject, _setTransitionObject, const std::shared_ptr<TSTransition>&, m_transitionObject,
          "transitionObject", "Set Transition")
TS_SIMPLE(setChordChartPath, _setChordChartPath, const QString&, m_chordChartPath, "chordChartPath", "Set Chord Chart Path")

#undef TS_SIMPLE
#undef TS_SLIDE_SETTER

void TSDisplaySlide::_setDrawingBackgroundColor(bool value)
{
    const bool old = m_drawingBackgroundColor;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setDrawingBackgroundColor(old); });
    // dynamicBackgroundColor depends on this flag, so both keys are announced around the one
    // assignment. Without the extra pair an observer of the derived colour would miss the slide
    // starting or ceasing to draw its background.
    willChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
    willChangeValueForKey(QStringLiteral("drawingBackgroundColor"));
    m_drawingBackgroundColor = value;
    didChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
    didChangeValueForKey(QStringLiteral("drawingBackgroundColor"));
}
void TSDisplaySlide::setDrawingBackgroundColor(bool drawing)
{
    _setDrawingBackgroundColor(drawing);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Drawing Background Color"));
}

void TSDisplaySlide::_setBackgroundColor(const QColor& value)
{
    const QColor old = m_backgroundColor;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setBackgroundColor(old); });
    // As with the drawing flag, the derived dynamicBackgroundColor is announced along with the
    // stored colour.
    willChangeValueForKey(QStringLiteral("backgroundColor"));
    willChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
    m_backgroundColor = value;
    didChangeValueForKey(QStringLiteral("backgroundColor"));
    didChangeValueForKey(QStringLiteral("dynamicBackgroundColor"));
}
void TSDisplaySlide::setBackgroundColor(const QColor& color)
{
    _setBackgroundColor(color);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Background Color"));
}

void TSDisplaySlide::_setHotKey(const QString& value)
{
    const QString old = m_hotKey;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setHotKey(old); });
    // Hot keys are stored in lower case, so "F" and "f" give the same stored value. Code that
    // compares a typed key with hotKey() has to lower it first.
    changeValueForKey(QStringLiteral("hotKey"), m_hotKey, value.toLower());
}
void TSDisplaySlide::setHotKey(const QString& hotKey)
{
    _setHotKey(hotKey);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Hot Key"));
}

void TSDisplaySlide::_setLabel(const QString& value)
{
    const QString old = m_label;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setLabel(old); });
    // A null label is stored as an empty one, so labels set this way are not null. Undo passes
    // through here as well, so a label that was null before the change comes back empty.
    changeValueForKey(QStringLiteral("label"), m_label, value.isNull() ? QStringLiteral("") : value);
}
void TSDisplaySlide::setLabel(const QString& label)
{
    _setLabel(label);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Label"));
}

// Sets the label under the same key as setLabel, but records no undo step and stores the value as
// it comes, null included.
void TSDisplaySlide::setTemplateLabel(const QString& label)
{
    changeValueForKey(QStringLiteral("label"), m_label, label);
}

// Null is allowed and clears the background. The cue gets its slide before it is stored, and so
// before observers hear of it. The old cue stays alive inside the undo step.
void TSDisplaySlide::_setBackgroundMediaCue(const std::shared_ptr<TSMediaCue>& cue)
{
    const std::shared_ptr<TSMediaCue> old = m_backgroundMediaCue;
    TSModelUndo::registerUndoForSlide(undoManager(), this, [old](TSDisplaySlide& s) { s._setBackgroundMediaCue(old); });
    willChangeValueForKey(QStringLiteral("backgroundMediaCue"));
    if (cue)
        cue->setSlide(self());
    m_backgroundMediaCue = cue;
    // Assigning a cue clears the not-found mark on its element, also when undo brings an earlier
    // cue back.
    if (cue && cue->element())
        cue->element()->setElementSourceNotFound(false);
    didChangeValueForKey(QStringLiteral("backgroundMediaCue"));
}
void TSDisplaySlide::setBackgroundMediaCue(const std::shared_ptr<TSMediaCue>& cue)
{
    _setBackgroundMediaCue(cue);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Background Media Cue"));
}

// Element list.

void TSDisplaySlide::adopt(const std::shared_ptr<TSDisplayElement>& element)
{
    if (element)
        element->setSlide(self());
}

// Clears the back pointer, so that an element kept alive by an undo step does not go on naming a
// slide it has left.
void TSDisplaySlide::release(const std::shared_ptr<TSDisplayElement>& element)
{
    if (element)
        element->setSlide(nullptr);
}

// Pairs indexes with elements in order and stops when either runs out. Each index counts in the
// list as it stands after the earlier insertions: putting B and D into A C at 1 and then 3 gives A
// B C D. An index past the end is reduced to the current size, which appends.
static void insertAtIndexes(TSDisplaySlide::ElementList& list, const TSDisplaySlide::ElementList& elements,
                            const TSIndexSet& indexes)
{
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        if (i >= elements.size())
            break;
        list.insert(std::min(index, list.size()), elements[i++]);
    }
}

// Inserts a single element with notifications but without an undo step; insertDisplayElements is
// the undoable way. The position is clamped to the list, so a negative index inserts at the front
// and one past the end appends.
void TSDisplaySlide::insertObjectInDisplayElementsAtIndex(const std::shared_ptr<TSDisplayElement>& element, qsizetype index)
{
    const TSIndexSet indexes(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("displayElements"));
    adopt(element);
    m_displayElements.insert(std::clamp<qsizetype>(index, 0, m_displayElements.size()), element);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("displayElements"));
    // The chain of transitions and the click total are derived from the elements, so they are
    // rebuilt once the list has its new contents.
    buildElementsBuildArray();
}

// Puts the element at the front with no notification, no undo step and no rebuild of the build
// chain. A caller that needs any of these has to see to them itself.
void TSDisplaySlide::insertCCLITextElement(const std::shared_ptr<TSTextElement>& element)
{
    adopt(element);
    m_displayElements.insert(0, element);
}

// Does the insertion without undo or notifications, for callers that handle those themselves, as
// insertDisplayElements does. An empty index set means append. The elements get their slide first,
// since the rebuild at the end reads the finished list.
void TSDisplaySlide::silentlyInsertDisplayElements(const ElementList& elements, const TSIndexSet& indexes)
{
    for (const auto& element : elements)
        adopt(element);
    if (indexes.isEmpty())
        m_displayElements.append(elements);
    else
        insertAtIndexes(m_displayElements, elements, indexes);
    buildElementsBuildArray();
}

// Undoable insertion. Its undo step removes the same indexes, and removeDisplayElementsAtIndexes
// in turn registers an insertion, so the two methods are each other's inverse and must stay so.
void TSDisplaySlide::insertDisplayElements(const ElementList& elements, const TSIndexSet& indexes)
{
    const TSIndexSet kept = indexes;
    TSModelUndo::registerUndoForSlide(undoManager(), this,
                                      [kept](TSDisplaySlide& s) { s.removeDisplayElementsAtIndexes(kept); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("displayElements"));
    silentlyInsertDisplayElements(elements, indexes);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, QStringLiteral("displayElements"));
}

// New elements go to index 0, the front of the list, not to its end.
void TSDisplaySlide::addElement(const std::shared_ptr<TSDisplayElement>& element)
{
    insertDisplayElements({element}, TSIndexSet(0));
}

// Inserts copies, so the originals keep their slide. refactorUsingTemplateDictionary depends on
// this: one template can serve many slides without its elements moving from one to the next.
void TSDisplaySlide::copyDisplayElements(const ElementList& elements, const TSIndexSet& indexes)
{
    ElementList copies;
    for (const auto& element : elements)
        copies.append(element->copy());
    insertDisplayElements(copies, indexes);
}

void TSDisplaySlide::removeObjectFromDisplayElementsAtIndex(qsizetype index)
{
    // The range is checked before the first notification. Returning after willChange would leave
    // observers waiting for a didChange.
    if (index < 0 || index >= m_displayElements.size())
        return;
    const TSIndexSet indexes(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("displayElements"));
    // The element is released while the index still names it; after removeAt the same index would
    // mean its neighbour or nothing.
    release(m_displayElements[index]);
    m_displayElements.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("displayElements"));
    buildElementsBuildArray();
}

void TSDisplaySlide::removeDisplayElementsAtIndexes(const TSIndexSet& indexes)
{
    // The elements are collected first because the undo step needs them after they have left the
    // list. Indexes past the end are skipped here and again in the removal below.
    ElementList removed;
    for (qsizetype index : indexes)
        if (index < m_displayElements.size())
            removed.append(m_displayElements[index]);
    const TSIndexSet kept = indexes;
    TSModelUndo::registerUndoForSlide(undoManager(), this,
                                      [removed, kept](TSDisplaySlide& s) { s.insertDisplayElements(removed, kept); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("displayElements"));
    for (const auto& element : removed)
        release(element);
    // Removal runs from the highest index down, so that the lower ones keep their meaning. With A
    // B C D and indexes 1 and 3, D goes first, then B, leaving A C. Going upwards, removing B
    // would shift D to 2 and index 3 would no longer find it.
    QList<qsizetype> descending(indexes.begin(), indexes.end());
    std::sort(descending.begin(), descending.end(), std::greater<>());
    for (qsizetype index : descending)
        if (index < m_displayElements.size())
            m_displayElements.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("displayElements"));
    buildElementsBuildArray();
}

// Finds elements by pointer, not by content, so a copy of an element does not match. Elements that
// are not on the slide are ignored, and when none is found neither an undo step nor a notification
// results.
void TSDisplaySlide::removeDisplayElementsInArray(const ElementList& elements)
{
    TSIndexSet indexes;
    for (const auto& element : elements) {
        const qsizetype index = m_displayElements.indexOf(element);
        if (index >= 0)
            indexes.addIndex(index);
    }
    if (!indexes.isEmpty())
        removeDisplayElementsAtIndexes(indexes);
}

void TSDisplaySlide::replaceObjectInDisplayElementsAtIndex(qsizetype index, const std::shared_ptr<TSDisplayElement>& element)
{
    if (index < 0 || index >= m_displayElements.size())
        return;
    const TSIndexSet indexes(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, QStringLiteral("displayElements"));
    // The old element is released before the new one is adopted. If both are the same object, the
    // order leaves it with its slide set; the other way round it would end up with none.
    release(m_displayElements[index]);
    adopt(element);
    m_displayElements[index] = element;
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, QStringLiteral("displayElements"));
    buildElementsBuildArray();
}

// Pairs indexes and elements in order and stops at the first pair that is short of an element or
// lies past the end of the list. Like the single replacement above, it registers no undo step.
void TSDisplaySlide::replaceDisplayElementsAtIndexes(const TSIndexSet& indexes, const ElementList& elements)
{
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, QStringLiteral("displayElements"));
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        if (i >= elements.size() || index >= m_displayElements.size())
            break;
        release(m_displayElements[index]);
        adopt(elements[i]);
        m_displayElements[index] = elements[i++];
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, QStringLiteral("displayElements"));
    buildElementsBuildArray();
}

// Cue list.

namespace {

// Whether existing is replaced by a new cue: it must be of the new cue's
// class (or a subclass) and match by the first rule for its kind.
template <typename T, typename Match>
std::optional<bool> rule(const TSCue& existing, const TSCue& added, Match match)
{
    const auto* e = dynamic_cast<const T*>(&existing);
    if (!e)
        return std::nullopt;
    // The two negative answers differ. No value means that the rule does not concern the existing
    // cue and the next rule may be tried; false means that it does, and the search ends there. A
    // new audio cue tested against an existing timer cue therefore gets false from the timer rule,
    // and the audio rule is not reached.
    const auto* n = dynamic_cast<const T*>(&added);
    return n ? match(*e, *n) : false;
}

// The mutex and the map are function-local statics, created on first use. A library can thus
// register its rule while its own static objects are being set up, whatever the order in which the
// translation units start.
std::mutex& registeredRulesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// By name, so that registering again replaces.
std::map<QString, TSCueReplacementRule>& registeredRules()
{
    static std::map<QString, TSCueReplacementRule> rules;
    return rules;
}

// Decides whether added takes the place of existing. The built-in kinds are tried first, then the
// registered rules in the order of their names, and the first rule with an answer settles it. When
// no rule knows the existing cue's kind, both cues stay.
bool replaces(const TSCue& added, const TSCue& existing)
{
    // Any timer cue replaces an existing timer cue, whatever their settings, so adding a second
    // one swaps it in.
    if (auto r = rule<TSSlideTimerCue>(existing, added, [](auto&, auto&) { return true; }))
        return *r;
    if (auto r = rule<TSClearCue>(existing, added, [](auto& e, auto& n) { return e.actionType() == n.actionType(); }))
        return *r;
    // Audio cues replace each other only if both are ordinary, meaning that they have no element
    // or one with audioType 0. With an existing cue of type 0 and a new one of type 1 the answer
    // is false, and both stay on the slide.
    if (auto r = rule<TSAudioCue>(existing, added, [](auto& e, auto& n) {
            auto ordinary = [](const TSAudioCue& cue) { return !cue.element() || cue.element()->audioType() == 0; };
            return ordinary(e) && ordinary(n);
        }))
        return *r;
    if (auto r = rule<TSPropCue>(existing, added, [](auto& e, auto& n) { return e.propUUID() == n.propUUID(); }))
        return *r;
    if (auto r = rule<TSMessageCue>(existing, added, [](auto& e, auto& n) { return e.messageUUID() == n.messageUUID(); }))
        return *r;
    if (auto r = rule<TSSocialMediaCue>(existing, added,
                                        [](auto& e, auto& n) { return e.socialCueUUID() == n.socialCueUUID(); }))
        return *r;
    // The lock is held while the registered rules run. The mutex is not recursive, so a rule must
    // not call TSRegisterCueReplacementRule itself.
    std::lock_guard lock(registeredRulesMutex());
    for (const auto& [name, registered] : registeredRules()) {
        if (auto r = registered(existing, added))
            return *r;
    }
    return false;
}

} // namespace

void TSRegisterCueReplacementRule(const QString& name, TSCueReplacementRule rule)
{
    // Rules may be registered while another thread is adding a cue; replaces() takes the same lock
    // to read the map.
    std::lock_guard lock(registeredRulesMutex());
    registeredRules()[name] = std::move(rule);
}

// Entry point for adding a cue. A media cue does not enter the cue list: it becomes the background
// media cue, with that setter's own undo step, action name and notification. Null is ignored.
void TSDisplaySlide::addCue(const std::shared_ptr<TSCue>& cue)
{
    if (!cue)
        return;
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(cue)) {
        setBackgroundMediaCue(media);
        return;
    }
    // A replacement changes the list in more than one place: observers are
    // told of the whole list.
    willChangeValueForKey(QStringLiteral("cues"));
    _addCue(cue);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ADD_CUE"));
    didChangeValueForKey(QStringLiteral("cues"));
}

// Adds the cue without notification or action name, which addCue supplies. Undo steps call this
// form too, so the replacement rules also apply when an undone removal brings a cue back.
void TSDisplaySlide::_addCue(const std::shared_ptr<TSCue>& cue)
{
    std::shared_ptr<TSCue> replaced;
    // The loop just finds the cue and the removal follows it, because taking an entry out during
    // the walk would invalidate the iterators. The shared pointer in replaced keeps the old cue
    // alive for the undo step. At most one cue, the first match, is replaced.
    for (const auto& existing : m_cues) {
        if (replaces(*cue, *existing)) {
            replaced = existing;
            break;
        }
    }
    if (replaced)
        m_cues.removeOne(replaced);
    // Undo takes the new cue out and brings the replaced one back, in one step.
    TSModelUndo::registerUndoForSlide(undoManager(), this, [cue, replaced](TSDisplaySlide& s) {
        s._removeCue(cue);
        if (replaced)
            s._addCue(replaced);
    });
    cue->setSlide(self());
    m_cues.append(cue);
}

// Inverse of _removeCues. The cues are appended as a group without consulting replaces(), so none
// of them can push out another.
void TSDisplaySlide::_addCues(const CueList& cues)
{
    TSModelUndo::registerUndoForSlide(undoManager(), this, [cues](TSDisplaySlide& s) { s._removeCues(cues); });
    for (const auto& cue : cues) {
        cue->setSlide(self());
        m_cues.append(cue);
    }
}

void TSDisplaySlide::removeCue(const std::shared_ptr<TSCue>& cue)
{
    // The position is looked up before anything changes, because observers are told which index
    // goes. A cue that is not on the slide ends the call without an undo step or a notification.
    const qsizetype index = m_cues.indexOf(cue);
    if (index < 0)
        return;
    const TSIndexSet indexes(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("cues"));
    _removeCue(cue);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REMOVE_CUE"));
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, QStringLiteral("cues"));
}

void TSDisplaySlide::_removeCue(const std::shared_ptr<TSCue>& cue)
{
    TSModelUndo::registerUndoForSlide(undoManager(), this, [cue](TSDisplaySlide& s) { s._addCue(cue); });
    m_cues.removeOne(cue);
}

void TSDisplaySlide::_removeCues(const CueList& cues)
{
    TSModelUndo::registerUndoForSlide(undoManager(), this, [cues](TSDisplaySlide& s) { s._addCues(cues); });
    for (const auto& cue : cues)
        m_cues.removeOne(cue);
}

// The caller supplies the class test, so the slide need not know the cue kinds of other libraries.
// Matches are gathered first because _removeCues shortens the list being examined.
void TSDisplaySlide::removeCuesWithClass(const std::function<bool(const TSCue&)>& isOfClass)
{
    CueList matching;
    for (const auto& cue : m_cues)
        if (isOfClass(*cue))
            matching.append(cue);
    _removeCues(matching);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REMOVE_CUES"));
}

// Passes a copy on purpose. _removeCues walks its argument while taking cues out of m_cues, so
// handing it m_cues itself would change the list under its own loop.
void TSDisplaySlide::removeAllCues()
{
    _removeCues(CueList(m_cues));
}

// Queries.

QList<std::shared_ptr<TSTextElement>> TSDisplaySlide::allTextElements() const
{
    QList<std::shared_ptr<TSTextElement>> result;
    for (const auto& element : m_displayElements)
        if (auto text = as<TSTextElement>(element))
            result.append(text);
    return result;
}

// First in list order; null for a slide without text elements.
std::shared_ptr<TSTextElement> TSDisplaySlide::firstTextElement() const
{
    const auto texts = allTextElements();
    return texts.isEmpty() ? nullptr : texts.first();
}

std::shared_ptr<TSTextElement> TSDisplaySlide::biggestTextElement() const
{
    const auto texts = allTextElements();
    std::shared_ptr<TSTextElement> found;
    for (const auto& text : texts) {
        const auto p = text->position();
        if (p && float(p->width()) * float(p->height()) > 0.0f)
            found = text;
    }
    if (!found && !texts.isEmpty())
        found = texts.first();
    return found;
}

// The element is recognised by its display name, compared exactly, so renaming it hides it from
// this lookup. The first match in list order wins, and null means that there is none.
// bibleReferenceElement works the same way with its own name.
std::shared_ptr<TSTextElement> TSDisplaySlide::bibleTextElement() const
{
    for (const auto& text : allTextElements())
        if (text->displayName() == QLatin1String("Bible Text"))
            return text;
    return nullptr;
}

std::shared_ptr<TSTextElement> TSDisplaySlide::bibleReferenceElement() const
{
    for (const auto& text : allTextElements())
        if (text->displayName() == QLatin1String("Bible Reference"))
            return text;
    return nullptr;
}

// Tests the class name rather than casting, so a subclass that reports another name does not count
// as a crawler.
static bool isCrawler(const TSTextElement& text)
{
    return text.className() == QLatin1String("TSTextCrawlerElement");
}

// Joins the texts with a carriage return and leaves line breaks inside each text as they are.
// Crawlers are skipped, as are elements that still show the placeholder, so a slide made by
// templateCopy does not contribute placeholder text.
QString TSDisplaySlide::stringFromAllTextKeepingLineBreak() const
{
    QStringList parts;
    for (const auto& text : allTextElements()) {
        if (isCrawler(*text) || text->text() == TSTextElement::placeholderText)
            continue;
        parts.append(text->text());
    }
    return parts.join(QLatin1Char('\r'));
}

// Like the method above, but each element's text becomes a single line, so a carriage return in
// the result separates two elements and nothing else.
QString TSDisplaySlide::stringFromAllText() const
{
    QStringList parts;
    for (const auto& text : allTextElements()) {
        if (isCrawler(*text) || text->text() == TSTextElement::placeholderText)
            continue;
        QString s = text->text();
        // The pair has to go first: "a\r\nb" then becomes "a b" with one space. Replacing the
        // single characters first would give two.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        parts.append(s);
    }
    return parts.join(QLatin1Char('\r'));
}

// Runs the styled texts together with no separator, and unlike the plain-text versions it includes
// crawlers and placeholder text.
TSAttributedString TSDisplaySlide::attributedStringFromAllText() const
{
    TSAttributedString all;
    for (const auto& text : allTextElements())
        all.append(text->textStorage());
    return all;
}

bool TSDisplaySlide::isFirstSlideInGroup() const
{
    const auto g = group();
    if (!g)
        return false;
    // Slides are compared by address, so a copy of the first slide does not count as first. A
    // slide without a group, or whose group is gone, answers false above.
    const auto slides = g->slides();
    return !slides.isEmpty() && slides.first().get() == this;
}

QVariantList TSDisplaySlide::dynamicComponents() const
{
    QVariantList result;
    for (const auto& element : m_displayElements)
        if (auto* dynamic = dynamic_cast<TSDynamicElement*>(element.get()))
            result.append(dynamic->dynamicProperties());
    return result;
}

// An empty UUID matches nothing, even if some element has an empty one. An empty isOfClass accepts
// elements of any class, so the UUID alone then decides.
std::shared_ptr<TSDisplayElement> TSDisplaySlide::elementOfType(const std::function<bool(const TSDisplayElement&)>& isOfClass,
                                                                const QString& uuid) const
{
    if (uuid.isEmpty())
        return nullptr;
    for (const auto& element : m_displayElements)
        if ((!isOfClass || isOfClass(*element)) && element->UUID() == uuid)
            return element;
    return nullptr;
}

// Counts the clicks needed to reveal texts step by step. Texts with revealType 0 are left out.
// Build action 0 or 1, or no in-transition at all, adds the text's clicks to the total; other
// actions run alongside and just raise it to their own count if that is higher. For example, 3
// clicks with action 1 followed by 5 with action 2 give max(3, 5), so 5.
quint64 TSDisplaySlide::numberOfClicksForSlide() const
{
    quint64 total = 0;
    for (const auto& text : allTextElements()) {
        if (text->revealType() == 0)
            continue;
        const quint64 c = text->maxClickCount();
        const qint32 a = text->transitionInObject() ? text->transitionInObject()->slideBuildAction() : 0;
        if (a == 1 || a == 0)
            total += c;
        else
            total = std::max(total, c);
    }
    return total;
}

QString TSDisplaySlide::description() const
{
    return QStringLiteral("<%1 %2 uuid:%3>").arg(className(), QString::number(quintptr(this), 16), UUID());
}

void TSDisplaySlide::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes)
{
    for (const auto& element : m_displayElements)
        element->resizeToSize(newSize, oldSize, shouldScaleFontSizes);
}

// Derives the build array, the links between transitions and the maximum click count from the
// current elements. It has to run after a change to the list or to a transition, since nothing
// here updates them otherwise. Transitions of type -1 take no part.
void TSDisplaySlide::buildElementsBuildArray()
{
    QList<std::shared_ptr<TSTransition>> gathered;
    // Elements are visited from last to first, with the in-transition ahead of the out-transition.
    // The sort is stable, so this is also the order of transitions whose build order compares
    // equal; an unstable sort could shuffle them on each rebuild.
    for (qsizetype i = m_displayElements.size() - 1; i >= 0; --i) {
        const auto& element = m_displayElements[i];
        if (auto in = element->transitionInObject(); in && in->transitionType() != -1)
            gathered.append(in);
        if (auto out = element->transitionOutObject(); out && out->transitionType() != -1)
            gathered.append(out);
    }
    std::stable_sort(gathered.begin(), gathered.end(), [](const auto& a, const auto& b) {
        return CompareTransitionBuildOrder(*a, *b) < 0;
    });
    // The count starts at 1 and rises by one for each transition with build action 1. Two such
    // transitions give 3, and a text revealed in 3 clicks then brings the maximum to 6.
    qint64 clicks = 1;
    std::shared_ptr<TSTransition> previous;
    for (const auto& t : gathered) {
        const bool onClick = t->slideBuildAction() == 1;
        // The links are rewritten completely, because a transition may still carry some from an
        // earlier order. Clearing next first leaves the last one in the chain without a successor;
        // the first gets a null previous below.
        t->setNextObject(nullptr);
        if (previous)
            previous->setNextObject(t);
        if (onClick)
            ++clicks;
        t->setPreviousObject(previous);
        previous = t;
    }
    setMaxClickCount(qint64(numberOfClicksForSlide()) + clicks);
    setElementBuildArray(gathered);
}

// Applies a template to the slide while keeping the slide's own text elements. A template text
// first goes to the element with the same stored name, and the rest go to the remaining texts in
// order. Leftover template texts and the template's other elements are copied in at the end. With
// slide texts Title and Note and template texts Title, Body and Extra, Title takes Title, Note
// takes Body and Extra is added.
void TSDisplaySlide::refactorUsingTemplateDictionary(const QVariantMap& dictionary)
{
    auto elementsOf = [&](const QString& key) {
        ElementList list;
        for (const QVariant& v : dictionary.value(key).toList())
            if (auto e = TSXMLObjectCast<TSDisplayElement>(v))
                list.append(e);
        return list;
    };
    ElementList T = elementsOf(TSTemplateDictionaryTextElementArrayKey);
    ElementList R = elementsOf(TSTemplateDictionaryRemainingElementArrayKey);
    const QColor C = dictionary.value(TSTemplateDictionaryBackgroundColorKey).value<QColor>();
    const bool D = dictionary.value(TSTemplateDictionaryDrawingBackgroundColorKey).toBool();
    // The first text loses its template mark before the marked elements are dropped below, so the
    // slide keeps its main text even if that came from an earlier template.
    if (auto first = firstTextElement())
        first->setFromTemplate(false);
    // Both sets hold positions in the list as it is now. The removal therefore waits until both
    // passes are done; dropping elements earlier would make the recorded positions point at
    // others.
    TSIndexSet drop;
    TSIndexSet matched;
    for (qsizetype k = 0; k < m_displayElements.size(); ++k) {
        const auto& element = m_displayElements[k];
        if (element->isFromTemplate()) {
            drop.addIndex(k);
            continue;
        }
        auto text = as<TSTextElement>(element);
        if (!text || T.isEmpty())
            continue;
        for (qsizetype i = 0; i < T.size(); ++i) {
            auto candidate = as<TSTextElement>(T[i]);
            // An empty stored name matches nothing, or two unnamed texts would count as a pair.
            if (candidate && !candidate->storedDisplayName().isEmpty()
                && candidate->storedDisplayName() == text->storedDisplayName()) {
                // A template text is used once. candidate holds its own reference, so it stays
                // valid after it has left the list, and the break ends the loop over the list that
                // was just changed.
                T.removeAt(i);
                text->refactorUsingElement(*candidate);
                matched.addIndex(k);
                break;
            }
        }
    }
    // Elements to be dropped take no template text: their texts would vanish with them.
    for (qsizetype k = 0; k < m_displayElements.size(); ++k) {
        auto text = as<TSTextElement>(m_displayElements[k]);
        if (!text || matched.contains(k) || drop.contains(k) || T.isEmpty())
            continue;
        if (auto entry = as<TSTextElement>(T.takeFirst()))
            text->refactorUsingElement(*entry);
    }
    // Taken from the dictionary as they are: a missing colour becomes an invalid QColor and a
    // missing flag becomes false.
    m_backgroundColor = C;
    m_drawingBackgroundColor = D;
    if (!drop.isEmpty())
        removeDisplayElementsAtIndexes(drop);
    // The range starts at the size the list has now, after the removal, so the copies go to the
    // end. With 2 elements left and 1 text over, it goes to index 2. The range for the other
    // elements is worked out afterwards for the same reason.
    if (!T.isEmpty())
        copyDisplayElements(T, TSIndexSet::fromRange(m_displayElements.size(), T.size()));
    // The template's other elements come along whether or not texts were left over.
    if (!R.isEmpty())
        copyDisplayElements(R, TSIndexSet::fromRange(m_displayElements.size(), R.size()));
}

// Receives changes of HTML shapes from anywhere in the application. Addresses are merely compared,
// so the sender need not be valid. If one of the slide's elements sent it, the document's change
// notification is posted with this slide as the modified object; a slide without a document stays
// silent.
void TSDisplaySlide::htmlShapeElementDidChange(const TSNotification& notification)
{
    const auto document = m_document.lock();
    if (!document)
        return;
    for (const auto& element : m_displayElements) {
        if (static_cast<const void*>(element.get()) == notification.object) {
            TSNotificationCenter::defaultCenter().post(
                TSDocumentDidChange, document.get(),
                {{QStringLiteral("slidesModifiedObjects"), QVariantList{QVariant::fromValue(self())}}});
            return;
        }
    }
}

// XML.

TSXMLElement TSDisplaySlide::tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const
{
    // The element name and the names set below form the file format that deserializeWithTSXMLNode
    // reads back. Click counts, the group and the build array are not written: the first two are
    // state of the moment and the last is derived.
    TSXMLElement element(className());
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("backgroundColor"), m_backgroundColor));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("highlightColor"), m_highlightColor));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("drawingBackgroundColor"), m_drawingBackgroundColor));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enabled"), m_enabled));
    element.addAttribute(attributeWithName(QStringLiteral("hotKey"), m_hotKey));
    element.addAttribute(attributeWithName(QStringLiteral("label"), m_label));
    element.addAttribute(attributeWithName(QStringLiteral("UUID"), UUID()));
    element.addAttribute(attributeWithName(QStringLiteral("chordChartPath"), m_chordChartPath));
    // Notes are escaped here and unescaped on reading; the two calls belong together.
    element.addAttribute(attributeWithName(QStringLiteral("notes"), xmlSimpleEscape(m_notes)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("socialItemCount"), m_socialItemCount));

    QVariantList cues;
    for (const auto& cue : m_cues)
        cues.append(QVariant::fromValue(cue));
    TSXMLElement cueArray = TSXMLCollections::arrayElement(cues);
    // The ivarName attribute tells the reader which property a child belongs to. Cues and elements
    // are both written as arrays, so the element name alone could not tell them apart.
    cueArray.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("cues")));
    element.addChild(cueArray);
    if (m_backgroundMediaCue) {
        TSXMLElement media = m_backgroundMediaCue->tsXMLElementIncludePropertiesForPasteboard(includeForPasteboard);
        media.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("backgroundMediaCue")));
        element.addChild(media);
    }
    QVariantList elements;
    for (const auto& e : m_displayElements)
        elements.append(QVariant::fromValue(e));
    TSXMLElement elementArray = TSXMLCollections::arrayElement(elements);
    elementArray.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("displayElements")));
    element.addChild(elementArray);
    // A transition of type -1 is left out. On reading, the slide then keeps the blank one from its
    // constructor.
    if (m_transitionObject && m_transitionObject->transitionType() != -1) {
        TSXMLElement transition = m_transitionObject->tsXMLElement();
        if (!transition.isNull()) {
            transition.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("transitionObject")));
            element.addChild(transition);
        }
    }
    return element;
}

// Fills the fields directly, without undo steps or notifications, so it is meant for a slide that
// nobody observes yet. Slide pointers and the build chain are not set here; initWithTSXMLNode does
// this for the elements afterwards.
void TSDisplaySlide::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    using namespace TSXMLReading;
    {
        // A missing UUID would collide with every other slide read without one.
        const QString uuid = attributeString(element, QStringLiteral("UUID"));
        std::lock_guard lock(m_mutex);
        m_UUID = uuid.isEmpty() ? TSUUIDString() : uuid;
    }
    m_enabled = TSXMLBoolValue(attributeText(element, QStringLiteral("enabled")));
    // A colour without text becomes an invalid QColor and overwrites the constructor's default, so
    // reading does not fall back to the black background.
    auto color = [&](const QString& name) {
        const QString text = attributeText(element, name);
        return text.isNull() ? QColor() : TSColorFromXMLString(text);
    };
    m_backgroundColor = color(QStringLiteral("backgroundColor"));
    m_highlightColor = color(QStringLiteral("highlightColor"));
    m_drawingBackgroundColor = TSXMLBoolValue(attributeText(element, QStringLiteral("drawingBackgroundColor")));
    m_hotKey = attributeString(element, QStringLiteral("hotKey"));
    m_label = attributeString(element, QStringLiteral("label"));
    m_chordChartPath = attributeString(element, QStringLiteral("chordChartPath"));
    const qint64 social = TSXMLIntegerValue(attributeText(element, QStringLiteral("socialItemCount")));
    // A count of 0 is read as 1, so a slide written with 0 comes back with 1.
    m_socialItemCount = social == 0 ? 1 : social;
    const QString notes = attributeText(element, QStringLiteral("notes"));
    m_notes = notes.isNull() ? QString() : xmlSimpleUnescape(notes);

    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("cues")) {
            m_cues.clear();
            // Entries that are not cues are skipped rather than failing the whole slide. The list
            // is cleared first, so reading replaces the cues instead of adding to them; the
            // display elements below are treated likewise.
            for (const QVariant& v : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto cue = TSXMLObjectCast<TSCue>(v))
                    m_cues.append(cue);
            return true;
        }
        if (ivarName == QLatin1String("backgroundMediaCue")) {
            // The child's element name selects the class to build, so a registered subclass of
            // TSMediaCue is restored as itself. An unregistered name leaves the background cue
            // unchanged.
            if (auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name()))
                m_backgroundMediaCue = TSXMLObjectCast<TSMediaCue>(factory(child));
            return true;
        }
        if (ivarName == QLatin1String("displayElements")) {
            m_displayElements.clear();
            for (const QVariant& v : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto e = TSXMLObjectCast<TSDisplayElement>(v))
                    m_displayElements.append(e);
            return true;
        }
        if (ivarName == QLatin1String("transitionObject")) {
            if (auto transition = TSTransition::initWithTSXMLNode(child))
                m_transitionObject = transition;
            return true;
        }
        return true; // other properties are not read
    });
}

// The complete way to read a slide. The elements need a shared pointer to their slide, so it is
// created first, filled, and then tied to them. The chain comes last because it reads the
// transitions of the finished element list.
std::shared_ptr<TSDisplaySlide> TSDisplaySlide::initWithTSXMLNode(const TSXMLNode& node)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->deserializeWithTSXMLNode(node);
    for (const auto& element : slide->m_displayElements)
        element->setSlide(slide);
    slide->buildElementsBuildArray();
    return slide;
}

TSXMLElement TSDisplaySlide::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSDisplaySlide"));
}

// The attributes and child classes here repeat what tsXMLElementIncludePropertiesForPasteboard
// writes. A property added there needs an entry here as well, or the schema no longer describes
// the slides that are written.
TSXMLElement TSDisplaySlide::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSDisplaySlide");
    type.childReferences = {QStringLiteral("TSMediaCue"), QStringLiteral("TSTransition"), QStringLiteral("array")};
    const QString string = QStringLiteral("xs:string"), boolean = QStringLiteral("xs:boolean");
    type.attributes = {{QStringLiteral("backgroundColor"), string, true},  {QStringLiteral("highlightColor"), string, true},
                       {QStringLiteral("drawingBackgroundColor"), boolean, true}, {QStringLiteral("enabled"), boolean, true},
                       {QStringLiteral("hotKey"), string, true},           {QStringLiteral("label"), string, true},
                       {QStringLiteral("UUID"), string, true},             {QStringLiteral("chordChartPath"), string, true},
                       {QStringLiteral("notes"), string, true},            {QStringLiteral("socialItemCount"), string, false}};
    return type.element();
}

void TSDisplaySlide::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSDisplaySlide>(QStringLiteral("TSDisplaySlide"));
}

// Answers with an invalid QVariant for any type but the slide's own. The text it returns is what
// initWithPasteboardPropertyList parses.
QVariant TSDisplaySlide::pasteboardPropertyListForType(const QString& type) const
{
    if (type != pasteboardType())
        return QVariant();
    return tsXMLElementIncludePropertiesForPasteboard(true).xmlStringWithOptions(TSXMLNodePrettyPrint);
}

// A foreign pasteboard type returns null, while the right type with data that is neither bytes nor
// a string throws, so callers must be ready for both. Bytes are read as UTF-8. The slide keeps a
// UUID found in the XML; copy() is the method that hands out a new one.
std::shared_ptr<TSDisplaySlide> TSDisplaySlide::initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                              const QString& type)
{
    if (type != pasteboardType())
        return nullptr;
    QString text;
    if (propertyList.metaType() == QMetaType::fromType<QByteArray>())
        text = QString::fromUtf8(propertyList.toByteArray());
    else if (propertyList.metaType() == QMetaType::fromType<QString>())
        text = propertyList.toString();
    else
        throw TSXMLException(QStringLiteral("Unknown property list format"),
                             QStringLiteral("%1 doesn't know how to handle property list of type %2")
                                 .arg(QStringLiteral("TSDisplaySlide"), QString::fromLatin1(propertyList.typeName())));
    const TSXMLElement element = TSXMLDocument::initWithXMLString(text).rootElement();
    return initWithTSXMLNode(element);
}

// Copying.

std::shared_ptr<TSDisplaySlide> TSDisplaySlide::copy() const
{
    // make_shared comes first because copyPropertiesFrom uses self() to tie the copied elements
    // and cues to the new slide.
    auto slide = std::make_shared<TSDisplaySlide>();
    TSUndoManager* undo = undoManager();
    // The copy shares the source's document and so its undo manager; a registration made while
    // copying would land among the user's steps. Registration is switched back on only if it was
    // on before, so a caller that had disabled it finds it still disabled.
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    slide->copyPropertiesFrom(*this);
    if (pause)
        undo->enableUndoRegistration();
    return slide;
}

// Fills this slide from another one. Elements, cues, the background media cue and the transition
// are duplicated rather than shared, so editing one slide leaves the other alone. The UUID is new,
// the group is not carried over, and the maximum click count is worked out again at the end
// instead of copied.
void TSDisplaySlide::copyPropertiesFrom(const TSDisplaySlide& source)
{
    refreshUUID();
    m_document = source.m_document;
    m_backgroundColor = source.m_backgroundColor;
    m_drawingBackgroundColor = source.m_drawingBackgroundColor;
    // The static cast relies on a media cue's copy() producing a media cue; a subclass that
    // returned another kind would break this.
    m_backgroundMediaCue = source.m_backgroundMediaCue
        ? std::static_pointer_cast<TSMediaCue>(source.m_backgroundMediaCue->copy()) : nullptr;
    const std::shared_ptr<TSDisplaySlide> me = self();
    m_displayElements.clear();
    for (const auto& element : source.m_displayElements) {
        auto copy = element->copy();
        copy->setSlide(me);
        m_displayElements.append(copy);
    }
    m_cues.clear();
    for (const auto& cue : source.m_cues) {
        auto copy = cue->copy();
        copy->setSlide(me);
        m_cues.append(copy);
    }
    m_enabled = source.m_enabled;
    m_highlightColor = source.m_highlightColor;
    m_hotKey = source.m_hotKey;
    m_label = source.m_label;
    m_notes = source.m_notes;
    m_chordChartPath = source.m_chordChartPath;
    m_transitionObject = source.m_transitionObject ? source.m_transitionObject->copy() : TSTransition::blankTransition();
    m_clickCount = source.clickCount();
    m_socialItemCount = source.socialItemCount();
    buildElementsBuildArray();
}

// Makes the slide a template: elements are marked as coming from one, and texts are replaced by
// the placeholder. The mark is what refactorUsingTemplateDictionary looks for when it drops the
// elements of an earlier template.
std::shared_ptr<TSDisplaySlide> TSDisplaySlide::templateCopy() const
{
    auto c = copy();
    c->setUUID(TSUUIDString());
    c->setHighlightColor(QColor());
    for (const auto& element : c->m_displayElements) {
        element->setFromTemplate(true);
        if (auto text = as<TSTextElement>(element)) {
            // The existing storage is edited and set back instead of a new one being built from
            // the bare placeholder string.
            TSAttributedString storage = text->textStorage();
            storage.replaceCharacters(storage.fullRange(), TSTextElement::placeholderText);
            text->setTextStorage(storage);
        }
    }
    return c;
}

// Media paths.

QStringList TSDisplaySlide::attachedMediaPaths() const
{
    QStringList paths;
    if (!m_chordChartPath.isEmpty())
        paths.append(m_chordChartPath);
    for (const auto& element : m_displayElements)
        if (auto* media = dynamic_cast<TSMediaPathProviding*>(element.get()))
            if (const QString path = media->exportedMediaPath(); !path.isEmpty())
                paths.append(path);
    for (const auto& cue : m_cues)
        if (auto* media = dynamic_cast<TSMediaPathProviding*>(cue.get()))
            if (const QString path = media->exportedMediaPath(); !path.isEmpty())
                paths.append(path);
    if (m_backgroundMediaCue)
        if (const QString path = m_backgroundMediaCue->exportedMediaPath(); !path.isEmpty())
            paths.append(path);
    return paths;
}

void TSDisplaySlide::updateMediaFilePaths(const QVariantList& entries)
{
    if (!m_chordChartPath.isEmpty()) {
        QString p = m_chordChartPath;
        // Brings a path with backslashes into the form of the recorded ones: "C:\Charts\Song.pdf"
        // becomes "/Charts/Song.pdf". The part up to the colon is cut off only in such paths, so a
        // colon in a path written with forward slashes stays.
        if (p.contains(QLatin1Char('\\'))) {
            p.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const qsizetype colon = p.indexOf(QLatin1Char(':'));
            if (colon >= 0 && colon + 1 < p.size())
                p = p.mid(colon + 1);
        }
        // Repeats until no double slash is left, since one pass over "////" still leaves "//".
        while (p.contains(QStringLiteral("//")))
            p.replace(QStringLiteral("//"), QStringLiteral("/"));
        // "/Charts/Song.pdf" matches a recorded "/Media/Charts/Song.pdf". "Song.pdf" does not
        // match "/Media/MySong.pdf", because the character before the match is "y" and not a
        // slash. That character exists whenever it is read: the paths differ and one ends with the
        // other, so the recorded one is longer. The first match wins.
        for (const QVariant& entry : entries) {
            const QVariantMap e = entry.toMap();
            const QString current = e.value(QStringLiteral("currentPath")).toString();
            // The recorded path must end with the chord chart's path at a
            // folder boundary: a mere substring could name another file.
            if (!p.isEmpty()
                && (current == p || (current.endsWith(p) && (p.startsWith(QLatin1Char('/'))
                                                             || current.at(current.size() - p.size() - 1) == QLatin1Char('/'))))) {
                // Uses the public setter, so the new path can be undone and observers are told.
                setChordChartPath(e.value(QStringLiteral("newPath")).toString());
                break;
            }
        }
    }
    // Accepts null, so the failed casts below need no test of their own. Objects that provide a
    // path but do not take updates are passed over.
    auto pass = [&](TSMediaPathProviding* media) {
        if (media && media->respondsToUpdateMediaFilePaths())
            media->updateMediaFilePaths(entries);
    };
    for (const auto& element : m_displayElements)
        pass(dynamic_cast<TSMediaPathProviding*>(element.get()));
    for (const auto& cue : m_cues)
        pass(dynamic_cast<TSMediaPathProviding*>(cue.get()));
    if (m_backgroundMediaCue)
        pass(m_backgroundMediaCue.get());
}

// Exports the slide's texts and shapes; elements of other kinds are left out.
TSXMLElement TSDisplaySlide::lwk2SlideXML() const
{
    TSXMLElement slide(QStringLiteral("slide"));
    slide.addChild(TSXMLElement(QStringLiteral("alt-text"), stringFromAllText()));
    // The first click shows the slide itself, so one is taken off and the rest are spent on the
    // texts in list order, each taking at most its maxClickCount. At click 4 there are 3 to spend:
    // two texts with 2 steps each get stages 2 and 1. At click 1 nothing is left and each text has
    // stage 0.
    quint64 remaining = quint64(clickCount()) - 1;
    TSXMLElement elements(QStringLiteral("elements"));
    for (const auto& element : m_displayElements) {
        if (auto text = as<TSTextElement>(element)) {
            const quint64 m = text->maxClickCount();
            quint64 stage = 0;
            if (remaining != 0 && m != 0) {
                stage = std::min(m, remaining);
                remaining -= stage;
            }
            TSXMLElement exported = text->lwk2SlideXML();
            for (TSXMLElement reveal : exported.elementsForName(QStringLiteral("text-reveal")))
                reveal.setAttribute(QStringLiteral("stage"), QString::number(stage));
            elements.addChild(exported);
        } else if (auto shape = as<TSShapeElement>(element)) {
            elements.addChild(shape->lwk2SlideXML());
        }
    }
    slide.addChild(elements);
    return slide;
}
