/*
 * Keeps a cue's highlight times in step with its time stamp, and writes and reads both cue classes
 * as XML. A single edit passes through a public method that names the undo step and a private one
 * that registers the inverse, announces the change and edits the list; the bulk edits touch the
 * list alone. The UUID and the times share one mutex that is not recursive, so change notices go
 * out while it is free: an observer that reads the times takes it again. Copying and reading run
 * the base class first and then fill in the cue's own fields.
 */
#include "TSTimelineCue.h"

#include "TSDisplaySlide.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

using namespace TSXMLAttributes;

namespace {
// One name serves as the key given to observers and as the ivarName in the XML, so changing it
// would also stop stored highlight times from being read.
const QString kHighlightTimes = QStringLiteral("highlightTimes");

// Ends the read by throwing. Both texts go in through a single arg call, so a "%2" that happens to
// stand in the attribute name or the XML stays plain text.
[[noreturn]] void missingIvarName(const TSXMLElement& child)
{
    throw TSXMLException(QStringLiteral("Missing ivarName"),
                         QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                             .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
}
} // namespace

// Timeline cue.

TSTimelineCue::TSTimelineCue()
{
    // The highlights follow every change of the time stamp, by undo and redo too.
    m_timeStampObservation = observe(QStringLiteral("timeStamp"), [this](const TSKeyValueChange& change) {
        // The shift needs a number from both sides: a notice sent ahead of the change, or one that
        // lacks the old or new value, gives no distance to move by.
        if (change.isPrior || !change.oldValue.isValid() || !change.newValue.isValid())
            return;
        // A stamp going from 10 to 12.5 gives 2.5, so highlights at 11 and 14 move to 13.5 and
        // 16.5. Undoing it gives -2.5 and brings them back, which is why the shift registers no
        // undo of its own.
        shiftHighlightTimes(change.newValue.toDouble() - change.oldValue.toDouble());
    });
}

TSTimelineCue::~TSTimelineCue() = default;

// A null slide is accepted and gives a cue with an empty UUID and no slide.
std::shared_ptr<TSTimelineCue> TSTimelineCue::initWithRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    auto cue = std::make_shared<TSTimelineCue>();
    if (slide)
        cue->setRepresentedObject(slide);
    return cue;
}

QString TSTimelineCue::representedObjectUUID() const
{
    std::lock_guard lock(m_mutex);
    return m_representedObjectUUID;
}

void TSTimelineCue::setRepresentedObjectUUID(const QString& uuid)
{
    std::lock_guard lock(m_mutex);
    m_representedObjectUUID = uuid;
}

void TSTimelineCue::setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    // With no living slide held, null counts as the same slide, so a UUID that came from XML stays
    // as it is.
    if (m_representedObject.lock() == slide)
        return;
    m_representedObject = slide;
    // The UUID is copied because the weak pointer does not keep the slide alive; the cue can still
    // name its slide after that has gone.
    setRepresentedObjectUUID(slide ? slide->UUID() : QString());
}

QList<double> TSTimelineCue::highlightTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_highlightTimes;
}

void TSTimelineCue::shiftHighlightTimes(double delta)
{
    // No movement means no notice, so observers are not told of a change that did not happen.
    if (delta == 0)
        return;
    willChangeValueForKey(kHighlightTimes);
    {
        std::lock_guard lock(m_mutex);
        for (double& time : m_highlightTimes)
            time += delta;
    }
    didChangeValueForKey(kHighlightTimes);
}

// An index equal to the count passes the range check and appends.
void TSTimelineCue::addHighlightTimesObject(double time) { insertObjectInHighlightTimesAtIndex(time, countOfHighlightTimes()); }

void TSTimelineCue::insertObjectInHighlightTimesAtIndex(double time, qsizetype index)
{
    _insertHighlightTime(time, index);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ADD_HIGHLIGHT_CUE"));
}

// Serves both a new edit and the undo of a removal. Each run registers its own inverse, so undo
// and redo alternate between this method and _removeHighlightTime without naming the step again.
void TSTimelineCue::_insertHighlightTime(double time, qsizetype index)
{
    // The count takes the mutex itself, so this check has to come before the lock below.
    if (index < 0 || index > countOfHighlightTimes())
        return;
    // The index is enough for the inverse: undo steps run last first, so by then the inserted time
    // stands at this index again.
    TSModelUndo::registerUndo(undoManager(), this, [index](TSCue& cue) {
        static_cast<TSTimelineCue&>(cue)._removeHighlightTime(index);
    });
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kHighlightTimes);
    {
        std::lock_guard lock(m_mutex);
        m_highlightTimes.insert(index, time);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kHighlightTimes);
}

void TSTimelineCue::removeObjectFromHighlightTimesAtIndex(qsizetype index)
{
    // Tested here as well as in the private method, so that a bad index does not name an undo step
    // for an edit that was not made.
    if (index < 0 || index >= countOfHighlightTimes())
        return;
    _removeHighlightTime(index);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REMOVE_HIGHLIGHT_CUE"));
}

void TSTimelineCue::_removeHighlightTime(qsizetype index)
{
    if (index < 0 || index >= countOfHighlightTimes())
        return;
    // Read before the removal, since the inverse needs the value as well as its place.
    const double time = highlightTimes().at(index);
    TSModelUndo::registerUndo(undoManager(), this, [time, index](TSCue& cue) {
        static_cast<TSTimelineCue&>(cue)._insertHighlightTime(time, index);
    });
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kHighlightTimes);
    {
        std::lock_guard lock(m_mutex);
        m_highlightTimes.removeAt(index);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kHighlightTimes);
}

void TSTimelineCue::insertHighlightTimesAtIndexes(const QList<double>& times, const TSIndexSet& indexes)
{
    std::lock_guard lock(m_mutex);
    if (indexes.count() != times.size())
        return;
    // Every index is checked before the first insertion, so one bad index leaves the whole list
    // unchanged. The bound grows as the list will: with 2 times, indexes 2 and 3 pass, because 3
    // is within the size of 3 reached by then, while 0 and 4 are refused.
    qsizetype grown = m_highlightTimes.size();
    for (qsizetype index : indexes)
        if (index < 0 || index > grown++)
            return;
    qsizetype i = 0;
    for (qsizetype index : indexes)
        m_highlightTimes.insert(index, times[i++]);
}

void TSTimelineCue::removeHighlightTimesAtIndexes(const TSIndexSet& indexes)
{
    std::lock_guard lock(m_mutex);
    const QList<qsizetype> list = indexes.toList();
    // Goes from the highest index down so that a removal does not move the entries still to be
    // removed. For 1, 2, 3 and indexes 0 and 2 it takes out 3, then 1, and leaves 2.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it >= 0 && *it < m_highlightTimes.size())
            m_highlightTimes.removeAt(*it);
}

void TSTimelineCue::removeHighlightTimesObject(double time)
{
    std::lock_guard lock(m_mutex);
    // Compares the doubles exactly and removes every equal entry, so a time that differs in its
    // last bit stays.
    m_highlightTimes.removeAll(time);
}

void TSTimelineCue::replaceObjectInHighlightTimesAtIndex(qsizetype index, double time)
{
    std::lock_guard lock(m_mutex);
    if (index >= 0 && index < m_highlightTimes.size())
        m_highlightTimes[index] = time;
}

void TSTimelineCue::copyPropertiesFrom(const TSCue& source)
{
    // Must come first: if the base copy changes the time stamp, the observer shifts this cue's old
    // highlights, and the assignment at the end then replaces them with the source's unshifted
    // list.
    TSCue::copyPropertiesFrom(source);
    // A source of another cue class hands over the base properties only.
    if (const auto* cue = dynamic_cast<const TSTimelineCue*>(&source)) {
        setRepresentedObjectUUID(cue->representedObjectUUID());
        m_representedObject = cue->m_representedObject;
        m_slideIndex = cue->m_slideIndex;
        // Taken this late because setRepresentedObjectUUID above locks the same mutex.
        std::lock_guard lock(m_mutex);
        m_highlightTimes = cue->highlightTimes();
    }
}

TSXMLElement TSTimelineCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(attributeWithName(QStringLiteral("representedObjectUUID"), representedObjectUUID()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("slideIndex"), m_slideIndex));
    const QList<double> times = highlightTimes();
    // An empty list writes no child, and on reading a missing child leaves the list as it was.
    if (!times.isEmpty()) {
        QVariantList values;
        for (double time : times)
            values.append(time);
        TSXMLElement array = TSXMLCollections::arrayElement(values);
        array.addAttribute(attributeWithName(TSXMLNames::ivarName, kHighlightTimes));
        element.addChild(array);
    }
    return element;
}

void TSTimelineCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // Runs before the highlights are read, so that a shift caused by a new time stamp cannot move
    // the stored times.
    TSCue::deserializeWithTSXMLNode(node);
    using namespace TSXMLReading;
    const TSXMLElement element = node.toElement();
    setRepresentedObjectUUID(attributeString(element, QStringLiteral("representedObjectUUID")));
    m_slideIndex = TSXMLIntegerValue(attributeString(element, QStringLiteral("slideIndex")));
    for (const TSXMLElement& child : element.childElements()) {
        // A null text means the attribute is missing. A child with another ivarName is passed
        // over, one with just a class name is too, and one with neither ends the read with an
        // exception.
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        if (!ivarName.isNull()) {
            if (ivarName == kHighlightTimes) {
                QList<double> times;
                // Entries that do not convert to a number are dropped. The list is built before
                // the lock, which then covers a single assignment.
                for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                    if (value.canConvert<double>())
                        times.append(value.toDouble());
                std::lock_guard lock(m_mutex);
                m_highlightTimes = times;
            }
            continue;
        }
        if (attributeText(child, TSXMLNames::className).isNull())
            missingIvarName(child);
    }
}

TSXMLElement TSTimelineCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTimelineCue"));
}

TSXMLElement TSTimelineCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTimelineCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.childReferences = {QStringLiteral("TSTimelineHighlightCue"), QStringLiteral("array")};
    type.attributes = {{QStringLiteral("representedObjectUUID"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("slideIndex"), QStringLiteral("xs:short"), true},
                       {TSXMLNames::ivarName, QStringLiteral("xs:string"), false}};
    return type.element();
}

void TSTimelineCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTimelineCue>(QStringLiteral("TSTimelineCue"));
}

// Highlight cue.

TSTimelineHighlightCue::TSTimelineHighlightCue() = default;
TSTimelineHighlightCue::~TSTimelineHighlightCue() = default;

std::shared_ptr<TSTimelineHighlightCue> TSTimelineHighlightCue::highlightCueAtIndex(quint64 index, double time)
{
    auto cue = std::make_shared<TSTimelineHighlightCue>();
    cue->m_highlightIndex = index;
    cue->setTimeStamp(time);
    return cue;
}

void TSTimelineHighlightCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // Without a source of this class the index stays as it was.
    if (const auto* cue = dynamic_cast<const TSTimelineHighlightCue*>(&source))
        m_highlightIndex = cue->m_highlightIndex;
}

TSXMLElement TSTimelineHighlightCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    // The name has to match the one deserializeWithTSXMLNode asks for, or the index is lost on
    // reading.
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("highlightIndex"), qint64(m_highlightIndex)));
    return element;
}

void TSTimelineHighlightCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSCue::deserializeWithTSXMLNode(node);
    m_highlightIndex = TSXMLUnsignedIntegerValue(TSXMLReading::attributeString(node.toElement(), QStringLiteral("highlightIndex")));
}

TSXMLElement TSTimelineHighlightCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTimelineHighlightCue"));
}

TSXMLElement TSTimelineHighlightCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTimelineHighlightCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.attributes = {{QStringLiteral("highlightIndex"), QStringLiteral("xs:short"), true}};
    return type.element();
}

void TSTimelineHighlightCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTimelineHighlightCue>(QStringLiteral("TSTimelineHighlightCue"));
}
