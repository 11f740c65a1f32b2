/*
 * Edits a timeline's cue lists, track list and scalar settings, and writes and reads them as XML.
 * An undoable setter calls its underscore twin and then names the undo action; the twin registers
 * the inverse and changes the field with notification. The inverse calls a twin again, so running
 * it registers the opposite edit in turn. The undo manager comes from the weakly held document,
 * which time cues also receive as their parent. Reading XML fills the fields directly, so
 * setDocument has to follow before edits can be undone.
 */
#include "TSTimeline.h"

#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSMediaPathProviding.h"
#include "TSModelUndo.h"
#include "TSTimelineCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "TSXMLValueForms.h"

#include <QDir>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcTimeline, "documents.timeline")

using namespace TSXMLAttributes;

namespace {

// These strings serve both as notification keys and, for the first two, as the ivarName values in
// the XML. Changing one of those two would stop existing XML from filling its list.
const QString kTimeCues = QStringLiteral("timeCues");
const QString kMediaTracks = QStringLiteral("mediaTracks");
const QString kHighlightCues = QStringLiteral("highlightCues");

QString actionName(const char* key) { return TSModelUndo::localizedActionName(key); }

// A track's file path: a URL's path; a string read as a URL, or as a path
// when it is no file URL.
QString trackPath(const QVariant& track)
{
    if (track.typeId() == QMetaType::QUrl)
        return track.toUrl().path();
    const QString text = track.toString();
    const QUrl url(text);
    if (url.isValid() && url.isLocalFile())
        return url.toLocalFile();
    return text;
}

// Checks a whole insertion before anything is changed, assuming the indexes come in ascending
// order. Each index may be at most the size the list has reached by then. With 3 items, {3, 4}
// fits because the list has grown to 4 before the second insert, but {4} does not, since it would
// leave a gap. One index per new item is required.
template <typename List>
bool fitsInsertion(const TSIndexSet& indexes, qsizetype count, const List& list)
{
    if (indexes.count() != count)
        return false;
    qsizetype grown = list.size();
    for (qsizetype index : indexes)
        if (index < 0 || index > grown++)
            return false;
    return true;
}

// Drops indexes outside the list rather than refusing the whole set: with 3 items, {1, 3, 7}
// becomes {1}. Removals use this, whereas insertions are accepted or refused as a whole.
template <typename List>
TSIndexSet insideIndexes(const TSIndexSet& indexes, const List& list)
{
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < list.size())
            valid.addIndex(index);
    return valid;
}

} // namespace

// Reserves capacity only; the list still starts empty.
TSTimeline::TSTimeline() { m_timeCues.reserve(10); }

TSTimeline::~TSTimeline() = default;

void TSTimeline::registerKeys(TSKeyRegistrar<TSTimeline>& keys)
{
    using T = TSTimeline;
    keys.key(QStringLiteral("loop"), &T::loop, &T::setLoop)
        .key(QStringLiteral("unitOfMeasure"), &T::unitOfMeasure, &T::setUnitOfMeasure)
        .key(QStringLiteral("duration"), &T::duration, &T::setDuration)
        .key(QStringLiteral("timeOffset"), &T::timeOffset, &T::setTimeOffset)
        .key(QStringLiteral("selectedMediaTrackIndex"), &T::selectedMediaTrackIndex, &T::setSelectedMediaTrackIndex)
        .key(kTimeCues, &T::timeCues, &T::setTimeCues)
        .key(kMediaTracks, &T::mediaTracks, &T::setMediaTracks);
    // The setters of these keys announce the change themselves through changeValueForKey.
    // unitOfMeasure is left out because its setter only assigns the field. A new key belongs here
    // if its setter notifies on its own.
    for (const char* key : {"loop", "duration", "timeOffset", "selectedMediaTrackIndex", "timeCues", "mediaTracks"})
        keys.manualNotification(QString::fromLatin1(key));
}

TSUndoManager* TSTimeline::undoManager() const
{
    // The document is held weakly, so this gives null both before setDocument and after the
    // document has been destroyed.
    const std::shared_ptr<TSDocument> document = m_document.lock();
    return document ? document->undoManager() : nullptr;
}

void TSTimeline::setDocument(const std::shared_ptr<TSDocument>& document)
{
    m_document = document;
    // No null check is needed: _setTimeCues drops null cues, _insertTimeCues refuses them and the
    // XML reader keeps only successful casts. Any new way of filling m_timeCues has to keep that
    // rule.
    for (const auto& cue : m_timeCues)
        cue->setParentDocument(document);
}

// Values.

void TSTimeline::setLoop(bool loop)
{
    _setLoop(loop);
    TSModelUndo::setActionName(undoManager(), actionName("TS_LOOP"));
}

void TSTimeline::_setLoop(bool loop)
{
    // The old value is captured before the change below; registered afterwards, the undo would
    // restore the new value. The inverse calls the underscore method, so undoing does not set the
    // action name again. The other scalar twins follow the same pattern.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_loop](TSTimeline& t) { t._setLoop(old); });
    changeValueForKey(QStringLiteral("loop"), m_loop, loop);
}

void TSTimeline::setDuration(double duration)
{
    _setDuration(duration);
    TSModelUndo::setActionName(undoManager(), actionName("TS_DURATION"));
}

void TSTimeline::_setDuration(double duration)
{
    // Registers a step even when the new duration equals the old one.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_duration](TSTimeline& t) { t._setDuration(old); });
    changeValueForKey(QStringLiteral("duration"), m_duration, duration);
}

// Leaves earlier undo steps as they are. From 10, setDuration(20) followed by adjustDuration(25)
// and one undo gives 10, the value captured by setDuration.
void TSTimeline::adjustDuration(double duration) { changeValueForKey(QStringLiteral("duration"), m_duration, duration); }

void TSTimeline::setTimeOffset(double offset)
{
    _setTimeOffset(offset);
    TSModelUndo::setActionName(undoManager(), actionName("TS_TIME_OFFSET"));
}

void TSTimeline::_setTimeOffset(double offset)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_timeOffset](TSTimeline& t) { t._setTimeOffset(old); });
    changeValueForKey(QStringLiteral("timeOffset"), m_timeOffset, offset);
}

void TSTimeline::setSelectedMediaTrackIndex(qint64 index)
{
    _setSelectedMediaTrackIndex(index);
    // The action name is shared with setMediaTracks, so selecting a track and replacing the track
    // list read the same in the undo menu.
    TSModelUndo::setActionName(undoManager(), actionName("TS_ADD_AUDIO_TRACK"));
}

void TSTimeline::_setSelectedMediaTrackIndex(qint64 index)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_selectedMediaTrackIndex](TSTimeline& t) { t._setSelectedMediaTrackIndex(old); });
    changeValueForKey(QStringLiteral("selectedMediaTrackIndex"), m_selectedMediaTrackIndex, index);
}

void TSTimeline::setNilValueForKey(const QString& key)
{
    // A number cannot hold nil, so a nil duration becomes 0. It goes through setDuration and is
    // therefore undoable like any other duration change.
    if (key == QLatin1String("duration")) {
        setDuration(0);
        return;
    }
    TSObject::setNilValueForKey(key);
}

// Time cues.

void TSTimeline::setTimeCues(const CueList& cues)
{
    _setTimeCues(cues);
    TSModelUndo::setActionName(undoManager(), actionName("TS_ADD_CUES"));
}

void TSTimeline::_setTimeCues(const CueList& cues)
{
    // Captures the complete previous list, so one undo restores its members and their order,
    // whatever the new list holds.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_timeCues](TSTimeline& t) { t._setTimeCues(old); });
    CueList kept;
    const std::shared_ptr<TSDocument> document = m_document.lock();
    for (const auto& cue : cues)
        if (cue) {
            // Each cue gets the current document before the list is published, so observers told
            // of the change find the parent already set. Null entries are skipped and the rest
            // keep their order.
            cue->setParentDocument(document);
            kept.append(cue);
        }
    changeValueForKey(kTimeCues, m_timeCues, kept);
}

void TSTimeline::insertTimeCues(const CueList& cues, const TSIndexSet& indexes)
{
    // Empty indexes mean append: with 3 cues present and 2 given, the range is {3, 4}.
    const TSIndexSet at = indexes.isEmpty() ? TSIndexSet::fromRange(m_timeCues.size(), cues.size()) : indexes;
    const std::shared_ptr<TSDocument> document = m_document.lock();
    for (const auto& cue : cues)
        if (cue)
            cue->setParentDocument(document);
    _insertTimeCues(cues, at);
    TSModelUndo::setActionName(undoManager(), actionName("TS_ADD_CUES"));
}

void TSTimeline::_insertTimeCues(const CueList& cues, const TSIndexSet& indexes)
{
    if (cues.isEmpty())
        return;
    // Both checks come before the undo registration and the notification, so a refused insertion
    // leaves no undo step and no unmatched willChange. One null cue refuses the whole batch,
    // unlike _setTimeCues, which filters nulls out.
    if (cues.contains(nullptr) || !fitsInsertion(indexes, cues.size(), m_timeCues)) {
        qCWarning(lcTimeline, "time cue insertion refused: the indexes do not fit");
        return;
    }
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSTimeline& t) { t._removeTimeCuesAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kTimeCues);
    qsizetype i = 0;
    // Indexes are positions in the finished list, so inserting in ascending order puts each cue at
    // its final place. Inserting X and Y at {1, 3} into A B gives A X B, then A X B Y.
    for (qsizetype index : indexes)
        m_timeCues.insert(index, cues[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kTimeCues);
}

void TSTimeline::removeTimeCuesAtIndexes(const TSIndexSet& indexes)
{
    _removeTimeCuesAtIndexes(indexes);
    TSModelUndo::setActionName(undoManager(), actionName("TS_DELETE_CUES"));
}

void TSTimeline::_removeTimeCuesAtIndexes(const TSIndexSet& indexes)
{
    // Only the filtered set is used from here on, so the removal, the undo step and the
    // notifications agree on the same positions.
    const TSIndexSet valid = insideIndexes(indexes, m_timeCues);
    if (valid.isEmpty())
        return;
    CueList removed;
    for (qsizetype index : valid)
        removed.append(m_timeCues.at(index));
    // The removed cues and their indexes are stored in the same order, as _insertTimeCues pairs
    // them one to one. Removing {1, 3} from A B C D leaves A C; undo inserts B at 1 and then D at
    // 3, which restores the original order.
    TSModelUndo::registerUndo(undoManager(), this, [removed, valid](TSTimeline& t) { t._insertTimeCues(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kTimeCues);
    const QList<qsizetype> list = valid.toList();
    // Goes from the highest index down, because removing a lower one first would shift the later
    // cues and make their indexes wrong.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_timeCues.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kTimeCues);
}

// On an empty list the range is empty, and _removeTimeCuesAtIndexes returns without an undo step
// or notification.
void TSTimeline::removeAllCues() { removeTimeCuesAtIndexes(TSIndexSet::fromRange(0, m_timeCues.size())); }

void TSTimeline::removeCuesAssociatedToSlides(const QList<std::shared_ptr<TSDisplaySlide>>& slides)
{
    // Iterates over a copy because the loop removes from m_timeCues, which would invalidate
    // iterators into it.
    const CueList snapshot = m_timeCues;
    for (const auto& cue : snapshot) {
        auto timelineCue = std::dynamic_pointer_cast<TSTimelineCue>(cue);
        const auto represented = timelineCue ? timelineCue->representedObject() : nullptr;
        // The index is looked up anew for each cue, since earlier removals shift the list.
        // Removing B and D from A B C D records B at 1 and then D at 2. Undone newest first, D
        // returns at 2 and B at 1, giving A B C D. Cues that are not timeline cues, or that
        // represent no object, are passed over.
        const qsizetype index = m_timeCues.indexOf(cue);
        if (!represented || !slides.contains(represented) || index < 0)
            continue;
        // Undoing the slides' deletion (the caller's undo group) brings the cue back.
        TSModelUndo::registerUndo(undoManager(), this, [cue, index](TSTimeline& t) { t._insertTimeCues({cue}, TSIndexSet(index)); });
        willChangeValueForKey(kTimeCues);
        m_timeCues.removeAt(index);
        didChangeValueForKey(kTimeCues);
    }
}

// Highlight cues (plain list edits).

void TSTimeline::setHighlightCues(const HighlightList& cues)
{
    _setHighlightCues(cues, true);
    TSModelUndo::setActionName(undoManager(), actionName("TS_ADD_CUES"));
}

void TSTimeline::_setHighlightCues(const HighlightList& cues, bool present)
{
    // The flag is restored with the list, so undoing the first setHighlightCues returns to the
    // state of having no list at all, not to an empty one.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_highlightCues, was = m_hasHighlightCues](TSTimeline& t) {
        t._setHighlightCues(old, was);
    });
    willChangeValueForKey(kHighlightCues);
    m_highlightCues = cues;
    m_hasHighlightCues = present;
    didChangeValueForKey(kHighlightCues);
}

void TSTimeline::insertHighlightCues(const HighlightList& cues, const TSIndexSet& indexes)
{
    // Until setHighlightCues has been called there is no list to edit and the call does nothing.
    // Setting an empty list is enough to enable it. Empty indexes do not append here: their count
    // differs from the number of cues, so nothing is inserted.
    if (!m_hasHighlightCues || cues.isEmpty() || !fitsInsertion(indexes, cues.size(), m_highlightCues))
        return;
    qsizetype i = 0;
    for (qsizetype index : indexes)
        m_highlightCues.insert(index, cues[i++]);
}

void TSTimeline::removeHighlightCuesAtIndexes(const TSIndexSet& indexes)
{
    if (!m_hasHighlightCues)
        return;
    const QList<qsizetype> list = insideIndexes(indexes, m_highlightCues).toList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_highlightCues.removeAt(*it);
}

// Media tracks.

void TSTimeline::setMediaTracks(const QVariantList& tracks)
{
    _setMediaTracks(tracks);
    TSModelUndo::setActionName(undoManager(), actionName("TS_ADD_AUDIO_TRACK"));
}

void TSTimeline::_setMediaTracks(const QVariantList& tracks)
{
    // Replacing the whole list is the track edit that registers an undo; insertMediaTracks and
    // removeMediaTracksAtIndexes only notify.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_mediaTracks](TSTimeline& t) { t._setMediaTracks(old); });
    changeValueForKey(kMediaTracks, m_mediaTracks, tracks);
}

void TSTimeline::insertMediaTracks(const QVariantList& tracks, const TSIndexSet& indexes)
{
    const TSIndexSet at = indexes.isEmpty() ? TSIndexSet::fromRange(m_mediaTracks.size(), tracks.size()) : indexes;
    // The check runs on the resolved positions, so the append case passes it too. A set that does
    // not fit is ignored without a log message.
    if (tracks.isEmpty() || !fitsInsertion(at, tracks.size(), m_mediaTracks))
        return;
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kMediaTracks);
    qsizetype i = 0;
    for (qsizetype index : at)
        m_mediaTracks.insert(index, tracks[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kMediaTracks);
}

void TSTimeline::removeMediaTracksAtIndexes(const TSIndexSet& indexes)
{
    // Indexes outside the list are ignored, and if none remain observers hear nothing.
    const TSIndexSet valid = insideIndexes(indexes, m_mediaTracks);
    if (valid.isEmpty())
        return;
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kMediaTracks);
    const QList<qsizetype> list = valid.toList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_mediaTracks.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kMediaTracks);
}

// Media paths.

QStringList TSTimeline::attachedMediaPaths() const
{
    // Cue paths come first, then track paths, each in list order. Empty paths are left out, but a
    // file used twice is listed twice.
    QStringList paths;
    for (const auto& cue : m_timeCues)
        if (auto* media = dynamic_cast<const TSMediaPathProviding*>(cue.get())) {
            const QString path = media->exportedMediaPath();
            if (!path.isEmpty())
                paths.append(path);
        }
    for (const QVariant& track : m_mediaTracks) {
        const QString path = trackPath(track);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void TSTimeline::updateMediaFilePaths(const QVariantList& changes)
{
    // Cues that provide media update their own paths, and only if they report support for it.
    // Tracks are plain values, so the loop below rewrites them in place.
    for (const auto& cue : m_timeCues)
        if (auto* media = dynamic_cast<TSMediaPathProviding*>(cue.get()); media && media->respondsToUpdateMediaFilePaths())
            media->updateMediaFilePaths(changes);
    for (qsizetype i = 0; i < m_mediaTracks.size(); ++i) {
        const QString path = trackPath(m_mediaTracks.at(i));
        if (path.isEmpty())
            continue;
        // The first matching change wins and ends the search, so a track is rewritten at most once
        // per call and a second record cannot move the result again. The order of the changes
        // therefore matters when a file and its folder are both listed.
        for (const QVariant& change : changes) {
            // The file itself moved, or a folder holding it.
            const QVariantMap record = change.toMap();
            // Both sides are cleaned so that trailing or doubled slashes do not prevent a match:
            // "/a/media/" compares as "/a/media".
            const QString current = QDir::cleanPath(record.value(QStringLiteral("currentPath")).toString());
            const QString moved = QDir::cleanPath(record.value(QStringLiteral("newPath")).toString());
            if (current.isEmpty() || moved.isEmpty() || current == QLatin1String("."))
                continue;
            const QString clean = QDir::cleanPath(path);
            if (clean == current) {
                // The entry becomes a file URL even if the track was stored as a plain string.
                m_mediaTracks[i] = QUrl::fromLocalFile(moved);
                break;
            }
            // The added slash limits the match to whole folder names, so "/a/med" does not match
            // "/a/media/x.mp3". For a move from "/a/media" to "/b/m", the track "/a/media/x.mp3"
            // keeps its tail "/x.mp3" and becomes "/b/m/x.mp3".
            if (clean.startsWith(current + QLatin1Char('/'))) {
                m_mediaTracks[i] = QUrl::fromLocalFile(moved + clean.mid(current.size()));
                break;
            }
        }
    }
}

// XML.

TSXMLElement TSTimeline::tsXMLElement() const
{
    TSXMLElement element(className());
    // The "%f" format writes six decimals, so 1.5 is stored as 1.500000 and finer fractions are
    // rounded away.
    element.addAttribute(attributeWithName(QStringLiteral("timeOffset"), QString::asprintf("%f", m_timeOffset)));
    element.addAttribute(attributeWithName(QStringLiteral("duration"), QString::asprintf("%f", m_duration)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("selectedMediaTrackIndex"), m_selectedMediaTrackIndex));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("loop"), m_loop));
    QVariantList cues;
    for (const auto& cue : m_timeCues)
        cues.append(QVariant::fromValue(cue));
    TSXMLElement cueArray = TSXMLCollections::arrayElement(cues);
    // Both lists are written as array elements, and this attribute is how the reader tells them
    // apart. Highlight cues and the unit of measure are not written.
    cueArray.addAttribute(attributeWithName(TSXMLNames::ivarName, kTimeCues));
    element.addChild(cueArray);
    TSXMLElement trackArray = TSXMLCollections::arrayElement(m_mediaTracks);
    trackArray.addAttribute(attributeWithName(TSXMLNames::ivarName, kMediaTracks));
    element.addChild(trackArray);
    return element;
}

std::shared_ptr<TSTimeline> TSTimeline::initWithTSXMLNode(const TSXMLNode& node)
{
    auto timeline = std::make_shared<TSTimeline>();
    const TSXMLElement element = TSXMLReading::requireElement(node, QStringLiteral("TSTimeline"));
    using namespace TSXMLReading;
    // Fields are assigned directly, so loading creates no undo steps and sends no notifications.
    timeline->m_timeOffset = TSXMLDoubleValue(attributeText(element, QStringLiteral("timeOffset")));
    timeline->m_duration = TSXMLDoubleValue(attributeText(element, QStringLiteral("duration")));
    timeline->m_selectedMediaTrackIndex = TSXMLInt32Value(attributeText(element, QStringLiteral("selectedMediaTrackIndex")));
    timeline->m_loop = TSXMLBoolValue(attributeText(element, QStringLiteral("loop")));
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        // The ivarName attribute decides first. A child with an unknown name is skipped, so extra
        // arrays do not stop the load, and if a known name appears twice the later array replaces
        // the earlier one.
        if (!ivarName.isNull()) {
            if (ivarName == kTimeCues) {
                CueList cues;
                // Entries that do not cast to a cue are dropped, which keeps null out of
                // m_timeCues. The cues get their parent document later, from setDocument.
                for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                    if (auto cue = TSXMLObjectCast<TSCue>(value))
                        cues.append(cue);
                timeline->m_timeCues = cues;
            } else if (ivarName == kMediaTracks) {
                QVariantList tracks;
                // Only URLs and strings are accepted, the two forms trackPath tells apart.
                for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                    if (value.typeId() == QMetaType::QUrl || value.typeId() == QMetaType::QString)
                        tracks.append(value);
                timeline->m_mediaTracks = tracks;
            }
            continue;
        }
        if (!attributeText(child, TSXMLNames::className).isNull())
            continue; // a timeline has no property that an object of a named class fills
        // Reached only by a child with neither attribute. The exception leaves the function, so no
        // partly filled timeline is returned.
        throw TSXMLException(QStringLiteral("Missing ivarName"),
                             QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                                 .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
    }
    return timeline;
}

TSXMLElement TSTimeline::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTimeline"));
}

TSXMLElement TSTimeline::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTimeline");
    type.childReferences = {QStringLiteral("array")};
    // The names must match those used by tsXMLElement and initWithTSXMLNode. The four attributes
    // that tsXMLElement writes on its own element are marked true; ivarName, which it sets only on
    // the child arrays, is marked false.
    type.attributes = {{QStringLiteral("timeOffset"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("duration"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("selectedMediaTrackIndex"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("loop"), QStringLiteral("xs:boolean"), true},
                       {TSXMLNames::ivarName, QStringLiteral("xs:string"), false}};
    return type.element();
}

void TSTimeline::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSTimeline>(QStringLiteral("TSTimeline")); }
