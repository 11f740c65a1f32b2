/*
 * Keeps a presentation as an ordered list of slide groups, with arrangements that name those
 * groups by UUID in a playing order, and reads and writes it as XML. Undoable setters pass to
 * underscore twins, which record the old value for undo and then announce the change; the undo
 * blocks call the twins again, and so redo comes about the same way. Groups, arrangements,
 * transition and timeline point back to the document, a link that cannot be made in the
 * constructor and is made by attachOwnedObjects on first need. A mutex guards the usage data, the
 * UUID, the resources directory and the Bible reference.
 */
#include "TSPresentationDocument.h"

#include "TSDisplayElement.h"
#include "TSDisplaySlide.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSModelUndo.h"
#include "TSNotificationCenter.h"
#include "TSOutputFunctions.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSTextElement.h"
#include "TSTimeline.h"
#include "TSTransition.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLDocument.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "TSXMLValueForms.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <cmath>

Q_LOGGING_CATEGORY(lcPresentation, "documents.presentation")

using namespace TSXMLAttributes;

namespace {

// These names serve both as keys for change notification and as ivarName values in the XML, so
// altering one changes the file format as well as what observers listen to.
const QString kGroups = QStringLiteral("groups");
const QString kArrangements = QStringLiteral("arrangements");
// Read from files but not written by tsXMLElement: a flat slide list is turned into groups while
// reading. It is also the key that resizeToSize announces.
const QString kPresentationSlides = QStringLiteral("slides");
const QString kTransition = QStringLiteral("transitionObject");
const QString kTimeline = QStringLiteral("timeline");

QString presentationLocalized(const char* key) { return TSModelUndo::localizedActionName(key); }

// Drops control and format characters, keeping line breaks and tabs.
QString notesSafeString(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        // The format category also takes in zero-width joiners and direction marks, so these
        // vanish from notes too. Surrogate halves have a category of their own, so characters
        // outside the basic plane pass through whole. A text of "a", tab, "b", bell, "c" becomes
        // "a", tab, "bc".
        const QChar::Category category = c.category();
        const bool drop = (category == QChar::Other_Control || category == QChar::Other_Format)
                          && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t');
        if (!drop)
            kept.append(c);
    }
    return kept;
}

// A colour attribute of the file: missing gives no colour, a text that is
// not four numbers transparent black.
QColor colorFromAttribute(const QString& text)
{
    // Null stands for a missing attribute. One that is present but empty is not null, splits into
    // no parts below and so gives transparent black, not an invalid colour.
    if (text.isNull())
        return QColor();
    // Whitespace of any length or kind counts as one separator, so only the number of parts
    // matters here: "1 0 0" has three and gives transparent black.
    if (text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).size() != 4)
        return QColor::fromRgbF(0, 0, 0, 0);
    return TSColorFromXMLString(text);
}

// Tells whether items can go in one after another at these indexes, each meaning the position in
// the finished list. The limit grows by one per item: for a list of 2, {2, 3} fits because 3 is
// the end once the first item is in, while {3} alone does not. It relies on the set giving its
// indexes in ascending order. Equal counts also keep the callers' running index inside their list
// of new items.
template <typename List>
bool presentationInsertionFits(const TSIndexSet& indexes, qsizetype count, const List& list)
{
    if (indexes.count() != count)
        return false;
    qsizetype grown = list.size();
    for (qsizetype index : indexes)
        if (index < 0 || index > grown++)
            return false;
    return true;
}

// Stricter than the insertion check, because replacing never lengthens the list: each index must
// name an existing item, so a list of 3 accepts {0, 2} but not {3}. An empty set is refused as
// well.
template <typename List>
bool replacementFits(const TSIndexSet& indexes, qsizetype count, const List& list)
{
    if (indexes.isEmpty() || indexes.count() != count)
        return false;
    for (qsizetype index : indexes)
        if (index < 0 || index >= list.size())
            return false;
    return true;
}

// Removal filters where insertion and replacement refuse: for a list of 3, {1, 5} becomes {1}, and
// the part that can be removed still is.
template <typename List>
TSIndexSet presentationInsideIndexes(const TSIndexSet& indexes, const List& list)
{
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < list.size())
            valid.addIndex(index);
    return valid;
}

} // namespace

// No shared pointer to the document exists while the constructor runs, so me() would give null
// here. The transition, timeline and first group therefore start without a document and get it
// from attachOwnedObjects later.
TSPresentationDocument::TSPresentationDocument()
    : m_transitionObject(TSTransition::defaultTransition()),
      m_timeline(std::make_shared<TSTimeline>()),
      m_UUID(TSUUIDString())
{
    // A new document starts with one group, so code that works on the first group, such as
    // addScoreboardSlide, has a place to put its slide.
    m_groups.append(std::make_shared<TSSlideGrouping>());
}

TSPresentationDocument::~TSPresentationDocument() = default;

// Ties each key name to its accessors for key-value access. UUID and allSlides have no setter here
// and so are read-only by key. The slide list is computed from the groups, hence its dependency: a
// change announced for groups counts as one for allSlides too.
void TSPresentationDocument::registerKeys(TSKeyRegistrar<TSPresentationDocument>& keys)
{
    using P = TSPresentationDocument;
    keys.key(QStringLiteral("category"), &P::category, &P::setCategory)
        .key(QStringLiteral("selectedArrangementID"), &P::selectedArrangementID, &P::setSelectedArrangementID)
        .key(QStringLiteral("notes"), &P::notes, &P::setNotes)
        .key(QStringLiteral("CCLIDisplay"), &P::CCLIDisplay, &P::setCCLIDisplay)
        .key(QStringLiteral("CCLISongTitle"), &P::CCLISongTitle, &P::setCCLISongTitle)
        .key(QStringLiteral("chordChartPath"), &P::chordChartPath, &P::setChordChartPath)
        .key(QStringLiteral("CCLIPublisher"), &P::CCLIPublisher, &P::setCCLIPublisher)
        .key(QStringLiteral("CCLIArtistCredits"), &P::CCLIArtistCredits, &P::setCCLIArtistCredits)
        .key(QStringLiteral("CCLIAuthor"), &P::CCLIAuthor, &P::setCCLIAuthor)
        .key(QStringLiteral("CCLICopyrightYear"), &P::CCLICopyrightYear, &P::setCCLICopyrightYear)
        .key(QStringLiteral("CCLISongNumber"), &P::CCLISongNumber, &P::setCCLISongNumber)
        .key(kGroups, &P::groups, &P::setGroups)
        .key(kTimeline, &P::timeline, &P::setTimeline)
        .key(kArrangements, &P::arrangements, &P::setArrangements)
        .key(QStringLiteral("dataPath"), &P::dataPath, &P::setDataPath)
        .key(QStringLiteral("dataEnabled"), &P::dataEnabled, &P::setDataEnabled)
        .key(QStringLiteral("lastDateUsed"), &P::lastDateUsed, &P::setLastDateUsed)
        .key(QStringLiteral("usedCount"), &P::usedCount, &P::setUsedCount)
        .key(QStringLiteral("backgroundColor"), &P::backgroundColor, &P::setBackgroundColor)
        .key(QStringLiteral("drawingBackgroundColor"), &P::drawingBackgroundColor, &P::setDrawingBackgroundColor)
        .key(kTransition, &P::transitionObject, &P::setTransitionObject)
        .key(QStringLiteral("UUID"), &P::UUID)
        .key(QStringLiteral("allSlides"), &P::allSlides)
        .dependsOn(QStringLiteral("allSlides"), {kGroups});
    // The setters of these keys announce the change themselves, through changeValueForKey or the
    // will and did calls, so they are marked manual. The setter of lastDateUsed announces nothing
    // and is not listed. Keep the list in step when a setter starts or stops announcing its own
    // change.
    for (const char* key : {"category", "selectedArrangementID", "notes", "CCLIDisplay", "CCLISongTitle", "chordChartPath",
                            "CCLIPublisher", "CCLIArtistCredits", "CCLIAuthor", "CCLICopyrightYear", "CCLISongNumber",
                            "groups", "timeline", "arrangements", "dataPath", "dataEnabled"})
        keys.manualNotification(QString::fromLatin1(key));
}

// Gives the document as the non-const shared pointer its owned objects take. The result is null
// while no shared pointer owns the document, as in the constructor or for an object not made with
// make_shared, so callers must allow for that.
std::shared_ptr<TSDocument> TSPresentationDocument::me() const
{
    return std::const_pointer_cast<TSDocument>(weak_from_this().lock());
}

// Const so that tsXMLElement can call it too: it changes only the link from the owned objects back
// to the document, and the flag that records it.
void TSPresentationDocument::attachOwnedObjects() const
{
    // The work is done once per document. Objects that arrive later get their document from the
    // method that adds them, so a new way of adding groups, arrangements, a transition or a
    // timeline has to call setDocument itself.
    if (m_attached)
        return;
    const std::shared_ptr<TSDocument> document = me();
    // Without a shared owner the flag stays false, and a later call tries again.
    if (!document)
        return;
    m_attached = true;
    for (const auto& group : m_groups)
        group->setDocument(document);
    for (const auto& arrangement : m_arrangements)
        arrangement->setDocument(document);
    if (m_transitionObject)
        m_transitionObject->setDocument(document);
    if (m_timeline)
        m_timeline->setDocument(document);
}

std::shared_ptr<TSPresentationDocument> TSPresentationDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    // The element is checked before a document is built for it.
    TSXMLReading::requireElement(node, QStringLiteral("TSPresentationDocument"));
    // The document must be owned by a shared pointer before reading starts, because
    // deserializeWithTSXMLNode hands me() to each child it creates.
    auto document = std::make_shared<TSPresentationDocument>();
    document->deserializeWithTSXMLNode(node);
    return document;
}

// Undoable properties.

void TSPresentationDocument::setCategory(const QString& category)
{
    // The twin does the work and the name for the undo menu follows it. Undo and redo call the
    // twin directly, so they restore the value without naming the action anew. The other undoable
    // setters follow the same pattern.
    _setCategory(category);
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_CATEGORY"));
}

void TSPresentationDocument::_setCategory(const QString& category)
{
    // The old value is captured before it is overwritten. Going from "Hymn" to "Song" registers
    // "Hymn"; running that undo calls this method again, which registers "Song" and so provides
    // the redo.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_category](TSPresentationDocument& d) { d._setCategory(old); });
    changeValueForKey(QStringLiteral("category"), m_category, category);
    // Posted after the change, so a listener that asks for the category gets the new one. Being in
    // the twin, it is sent on undo and redo as well.
    TSNotificationCenter::defaultCenter().post(TSLibraryDocumentCategoryChangedNotification, this);
}

void TSPresentationDocument::setSelectedArrangementID(const QString& uuid)
{
    // The ID is not checked against the arrangements. One that matches none is harmless to
    // selectedArrangementGroups, which then falls back to the plain group order.
    _setSelectedArrangementID(uuid);
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_SELECT_ARRANGEMENT"));
}

void TSPresentationDocument::_setSelectedArrangementID(const QString& uuid)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_selectedArrangementID](TSPresentationDocument& d) { d._setSelectedArrangementID(old); });
    changeValueForKey(QStringLiteral("selectedArrangementID"), m_selectedArrangementID, uuid);
}

void TSPresentationDocument::setNotes(const QString& notes)
{
    // Filtering happens only in the public setter. Undo and redo put back the stored text as it
    // was, without running it through the filter a second time.
    _setNotes(notesSafeString(notes));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_NOTES"));
}

void TSPresentationDocument::_setNotes(const QString& notes)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_notes](TSPresentationDocument& d) { d._setNotes(old); });
    changeValueForKey(QStringLiteral("notes"), m_notes, notes);
}

void TSPresentationDocument::setCCLIDisplay(bool display)
{
    _setCCLIDisplay(display);
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_DISPLAY_CCLI"));
}

void TSPresentationDocument::_setCCLIDisplay(bool display)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_CCLIDisplay](TSPresentationDocument& d) { d._setCCLIDisplay(old); });
    changeValueForKey(QStringLiteral("CCLIDisplay"), m_CCLIDisplay, display);
}

// Shared twin of the plain text fields, which picks the field through a member pointer. The undo
// block keeps the key as a bare pointer, so it must outlive the undo stack: pass string literals,
// never the data of a temporary. The key must be the one registered for that same field, or
// observers of another property would be told.
void TSPresentationDocument::_setText(const char* key, QString TSPresentationDocument::*field, const QString& value)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [key, field, old = this->*field](TSPresentationDocument& d) { d._setText(key, field, old); });
    changeValueForKey(QString::fromLatin1(key), this->*field, value);
}

void TSPresentationDocument::setCCLISongTitle(const QString& title)
{
    _setText("CCLISongTitle", &TSPresentationDocument::m_CCLISongTitle, XMLSafeString(title));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_SONG_TITLE"));
}

void TSPresentationDocument::setChordChartPath(const QString& path)
{
    // The path is stored exactly as given, while the CCLI texts go through XMLSafeString first.
    // The same string is returned by attachedMediaPaths.
    _setText("chordChartPath", &TSPresentationDocument::m_chordChartPath, path);
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_CHORD_CHART"));
}

void TSPresentationDocument::setCCLIPublisher(const QString& publisher)
{
    _setText("CCLIPublisher", &TSPresentationDocument::m_CCLIPublisher, XMLSafeString(publisher));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_PUBLISHER"));
}

void TSPresentationDocument::setCCLIArtistCredits(const QString& credits)
{
    _setText("CCLIArtistCredits", &TSPresentationDocument::m_CCLIArtistCredits, XMLSafeString(credits));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_ARTIST"));
}

void TSPresentationDocument::setCCLIAuthor(const QString& author)
{
    _setText("CCLIAuthor", &TSPresentationDocument::m_CCLIAuthor, XMLSafeString(author));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_AUTHOR"));
}

void TSPresentationDocument::setCCLICopyrightYear(const QString& year)
{
    _setText("CCLICopyrightYear", &TSPresentationDocument::m_CCLICopyrightYear, XMLSafeString(year));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_COPYRIGHT"));
}

void TSPresentationDocument::setCCLISongNumber(const QString& number)
{
    _setText("CCLISongNumber", &TSPresentationDocument::m_CCLISongNumber, XMLSafeString(number));
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_CCLI_NUMBER"));
}

void TSPresentationDocument::setGroups(const GroupList& groups)
{
    _setGroups(groups);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Groups"));
}

void TSPresentationDocument::_setGroups(const GroupList& groups)
{
    attachOwnedObjects();
    // The whole old list is kept. It holds shared pointers, so groups that drop out of the
    // document stay alive for as long as the undo step does.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_groups](TSPresentationDocument& d) { d._setGroups(old); });
    GroupList kept;
    const std::shared_ptr<TSDocument> document = me();
    // Null entries are dropped here, while the insert and replace methods refuse a list that holds
    // one. Either way m_groups never contains null, and loops such as the one in groupWithUUID
    // rely on that when they use each group unchecked.
    for (const auto& group : groups)
        if (group) {
            group->setDocument(document);
            kept.append(group);
        }
    changeValueForKey(kGroups, m_groups, kept);
}

void TSPresentationDocument::setTimeline(const std::shared_ptr<TSTimeline>& timeline)
{
    _setTimeline(timeline);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Timeline"));
}

void TSPresentationDocument::_setTimeline(const std::shared_ptr<TSTimeline>& timeline)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_timeline](TSPresentationDocument& d) { d._setTimeline(old); });
    // Null is allowed and leaves the document without a timeline; tsXMLElement and
    // attachedMediaPaths test for that case.
    if (timeline)
        timeline->setDocument(me());
    changeValueForKey(kTimeline, m_timeline, timeline);
}

void TSPresentationDocument::setArrangements(const ArrangementList& arrangements)
{
    _setArrangements(arrangements);
    TSModelUndo::setActionName(undoManager(), presentationLocalized("TS_SELECT_ARRANGEMENT"));
}

void TSPresentationDocument::_setArrangements(const ArrangementList& arrangements)
{
    attachOwnedObjects();
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_arrangements](TSPresentationDocument& d) { d._setArrangements(old); });
    ArrangementList kept;
    const std::shared_ptr<TSDocument> document = me();
    // As with groups, null entries are left out, so the lookups by uuid and name can use each
    // arrangement without a test.
    for (const auto& arrangement : arrangements)
        if (arrangement) {
            arrangement->setDocument(document);
            kept.append(arrangement);
        }
    changeValueForKey(kArrangements, m_arrangements, kept);
}

void TSPresentationDocument::setDataPath(const QUrl& path)
{
    _setDataPath(path);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Data Path"));
}

void TSPresentationDocument::_setDataPath(const QUrl& path)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_dataPath](TSPresentationDocument& d) { d._setDataPath(old); });
    changeValueForKey(QStringLiteral("dataPath"), m_dataPath, path);
}

void TSPresentationDocument::setDataEnabled(bool enabled)
{
    _setDataEnabled(enabled);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Data Enabled"));
}

void TSPresentationDocument::_setDataEnabled(bool enabled)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_dataEnabled](TSPresentationDocument& d) { d._setDataEnabled(old); });
    changeValueForKey(QStringLiteral("dataEnabled"), m_dataEnabled, enabled);
}

// Plain accessors.

QDateTime TSPresentationDocument::lastDateUsed() const
{
    std::lock_guard lock(m_mutex);
    return m_lastDateUsed;
}

void TSPresentationDocument::setLastDateUsed(const QDateTime& date)
{
    {
        // The lock ends with this inner block, before the change count is updated, so that
        // whatever runs from there can take m_mutex again, for instance through lastDateUsed().
        std::lock_guard lock(m_mutex);
        m_lastDateUsed = date;
    }
    // Marks the document as changed without an undo step: the date is a record of use, not an edit
    // to take back.
    updateChangeCount(TSDocumentChangeType::ChangeDone);
}

bool TSPresentationDocument::alreadyUpdatedDate() const
{
    // Locked because checkUse may read the flag on the thread that counts a click while the update
    // sets it on the main thread.
    std::lock_guard lock(m_mutex);
    return m_alreadyUpdatedDate;
}

void TSPresentationDocument::setAlreadyUpdatedDate(bool updated)
{
    std::lock_guard lock(m_mutex);
    m_alreadyUpdatedDate = updated;
}

QString TSPresentationDocument::resourcesDirectory() const
{
    std::lock_guard lock(m_mutex);
    return m_resourcesDirectory;
}

void TSPresentationDocument::setResourcesDirectory(const QString& directory)
{
    std::lock_guard lock(m_mutex);
    m_resourcesDirectory = directory;
}

std::shared_ptr<TSBibleReference> TSPresentationDocument::bibleReference() const
{
    std::lock_guard lock(m_mutex);
    return m_bibleReference;
}

void TSPresentationDocument::setBibleReference(const std::shared_ptr<TSBibleReference>& reference)
{
    std::lock_guard lock(m_mutex);
    m_bibleReference = reference;
}

QString TSPresentationDocument::UUID() const
{
    std::lock_guard lock(m_mutex);
    return m_UUID;
}

void TSPresentationDocument::setUUID(const QString& uuid)
{
    // Only the value is replaced: there is no undo step, notification or change count.
    std::lock_guard lock(m_mutex);
    m_UUID = uuid;
}

// Groups.

void TSPresentationDocument::insertObjectInGroupsAtIndex(const std::shared_ptr<TSSlideGrouping>& group, qsizetype index)
{
    // Runs as a list of one through the same checks. An index equal to the number of groups
    // appends; a null group or an index beyond the end is refused with a warning.
    _insertGroupsAtIndexes({group}, TSIndexSet(index));
}

void TSPresentationDocument::insertGroupsAtIndexes(const GroupList& groups, const TSIndexSet& indexes)
{
    _insertGroupsAtIndexes(groups, indexes);
}

void TSPresentationDocument::_insertGroupsAtIndexes(const GroupList& groups, const TSIndexSet& indexes)
{
    attachOwnedObjects();
    // Inserting nothing is no error, so it ends without a warning and without an empty undo step.
    if (groups.isEmpty())
        return;
    // Everything is checked before undo is registered and observers are told, so a refused call
    // leaves no trace but the warning, and the will and did calls stay paired.
    if (groups.contains(nullptr) || !presentationInsertionFits(indexes, groups.size(), m_groups)) {
        qCWarning(lcPresentation, "group insertion refused: the indexes do not fit");
        return;
    }
    // The indexes name positions in the finished list, so removing at the same ones is the exact
    // inverse. Inserting two groups at {1, 3} into a list of two gives old, new, old, new; taking
    // out 1 and 3 leaves the two old ones in order.
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSPresentationDocument& d) { d._removeGroupsAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroups);
    const std::shared_ptr<TSDocument> document = me();
    qsizetype i = 0;
    // Ascending order matters: each insertion shifts what follows, and the next index already
    // allows for the groups put in before it.
    for (qsizetype index : indexes) {
        groups[i]->setDocument(document);
        m_groups.insert(index, groups[i++]);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroups);
}

void TSPresentationDocument::removeObjectFromGroupsAtIndex(qsizetype index) { _removeGroupsAtIndexes(TSIndexSet(index)); }

void TSPresentationDocument::removeGroupsAtIndexes(const TSIndexSet& indexes) { _removeGroupsAtIndexes(indexes); }

void TSPresentationDocument::_removeGroupsAtIndexes(const TSIndexSet& indexes)
{
    // Undo, notification and removal below all use the filtered set, so observers never hear of an
    // index that was not there.
    const TSIndexSet valid = presentationInsideIndexes(indexes, m_groups);
    if (valid.isEmpty())
        return;
    GroupList removed;
    // Collected in ascending index order, so that the undo can pair the first removed group with
    // the first index and so on.
    for (qsizetype index : valid)
        removed.append(m_groups.at(index));
    TSModelUndo::registerUndo(undoManager(), this,
                              [removed, valid](TSPresentationDocument& d) { d._insertGroupsAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroups);
    const QList<qsizetype> list = valid.toList();
    // Removal runs from the back so that the indexes still to come stay right. With four groups
    // and {1, 2}, the third goes first and then the second; from the front, the second and then
    // the fourth would be lost.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_groups.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroups);
}

void TSPresentationDocument::replaceObjectInGroupsAtIndex(qsizetype index, const std::shared_ptr<TSSlideGrouping>& group)
{
    _replaceGroupsAtIndexesWithObjects(TSIndexSet(index), {group});
}

void TSPresentationDocument::replaceGroupsAtIndexesWithObjects(const TSIndexSet& indexes, const GroupList& groups)
{
    _replaceGroupsAtIndexesWithObjects(indexes, groups);
}

void TSPresentationDocument::_replaceGroupsAtIndexesWithObjects(const TSIndexSet& indexes, const GroupList& groups)
{
    attachOwnedObjects();
    // An empty index set is refused with the warning here, unlike an empty insertion, which passes
    // silently.
    if (groups.contains(nullptr) || !replacementFits(indexes, groups.size(), m_groups)) {
        qCWarning(lcPresentation, "group replacement refused: the indexes do not fit");
        return;
    }
    GroupList replaced;
    // The old groups must be read before the loop below overwrites them; they are what the undo
    // puts back.
    for (qsizetype index : indexes)
        replaced.append(m_groups.at(index));
    // A replacement is its own inverse: the same indexes with the old groups restore the list,
    // since no position moves.
    TSModelUndo::registerUndo(undoManager(), this, [indexes, replaced](TSPresentationDocument& d) {
        d._replaceGroupsAtIndexesWithObjects(indexes, replaced);
    });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroups);
    const std::shared_ptr<TSDocument> document = me();
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        groups[i]->setDocument(document);
        m_groups[index] = groups[i++];
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroups);
}

// Arrangements.

void TSPresentationDocument::insertObjectInArrangementsAtIndex(const std::shared_ptr<TSSongArrangement>& arrangement,
                                                               qsizetype index)
{
    _insertArrangementsAtIndexes({arrangement}, TSIndexSet(index));
}

void TSPresentationDocument::insertArrangementsAtIndexes(const ArrangementList& arrangements, const TSIndexSet& indexes)
{
    _insertArrangementsAtIndexes(arrangements, indexes);
}

// Works like the insertion of groups: the indexes are final positions in ascending order, so
// appending two arrangements to three uses {3, 4}. Nothing is registered or announced until the
// arguments have passed.
void TSPresentationDocument::_insertArrangementsAtIndexes(const ArrangementList& arrangements, const TSIndexSet& indexes)
{
    attachOwnedObjects();
    if (arrangements.isEmpty())
        return;
    if (arrangements.contains(nullptr) || !presentationInsertionFits(indexes, arrangements.size(), m_arrangements)) {
        qCWarning(lcPresentation, "arrangement insertion refused: the indexes do not fit");
        return;
    }
    // Only the indexes are needed for the undo. The arrangements themselves are captured by the
    // removal when it runs, and that gives the redo.
    TSModelUndo::registerUndo(undoManager(), this,
                              [indexes](TSPresentationDocument& d) { d._removeArrangementsAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kArrangements);
    const std::shared_ptr<TSDocument> document = me();
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        arrangements[i]->setDocument(document);
        m_arrangements.insert(index, arrangements[i++]);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kArrangements);
}

void TSPresentationDocument::removeObjectFromArrangementsAtIndex(qsizetype index)
{
    _removeArrangementsAtIndexes(TSIndexSet(index));
}

void TSPresentationDocument::removeArrangementsAtIndexes(const TSIndexSet& indexes) { _removeArrangementsAtIndexes(indexes); }

void TSPresentationDocument::_removeArrangementsAtIndexes(const TSIndexSet& indexes)
{
    // Indexes outside the list are ignored, and if none is left the call does nothing, not even
    // register an undo step.
    const TSIndexSet valid = presentationInsideIndexes(indexes, m_arrangements);
    if (valid.isEmpty())
        return;
    ArrangementList removed;
    for (qsizetype index : valid)
        removed.append(m_arrangements.at(index));
    TSModelUndo::registerUndo(undoManager(), this,
                              [removed, valid](TSPresentationDocument& d) { d._insertArrangementsAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kArrangements);
    const QList<qsizetype> list = valid.toList();
    // Back to front again, so that removing one arrangement does not shift those still to be
    // removed.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_arrangements.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kArrangements);
}

void TSPresentationDocument::replaceObjectInArrangementsAtIndex(qsizetype index,
                                                                const std::shared_ptr<TSSongArrangement>& arrangement)
{
    _replaceArrangementsAtIndexesWithObjects(TSIndexSet(index), {arrangement});
}

void TSPresentationDocument::replaceArrangementsAtIndexesWithObjects(const TSIndexSet& indexes,
                                                                     const ArrangementList& arrangements)
{
    _replaceArrangementsAtIndexesWithObjects(indexes, arrangements);
}

void TSPresentationDocument::_replaceArrangementsAtIndexesWithObjects(const TSIndexSet& indexes,
                                                                      const ArrangementList& arrangements)
{
    attachOwnedObjects();
    // The count has to match as well as the range, since the loop below steps through both lists
    // together.
    if (arrangements.contains(nullptr) || !replacementFits(indexes, arrangements.size(), m_arrangements)) {
        qCWarning(lcPresentation, "arrangement replacement refused: the indexes do not fit");
        return;
    }
    ArrangementList replaced;
    for (qsizetype index : indexes)
        replaced.append(m_arrangements.at(index));
    // The captured shared pointers keep the replaced arrangements alive until the undo step is
    // discarded.
    TSModelUndo::registerUndo(undoManager(), this, [indexes, replaced](TSPresentationDocument& d) {
        d._replaceArrangementsAtIndexesWithObjects(indexes, replaced);
    });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kArrangements);
    const std::shared_ptr<TSDocument> document = me();
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        arrangements[i]->setDocument(document);
        m_arrangements[index] = arrangements[i++];
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kArrangements);
}

// Structure and lookups.

std::shared_ptr<TSSlideGrouping> TSPresentationDocument::groupWithUUID(const QString& uuid) const
{
    // The first match wins. An unknown uuid gives null, which groupsInArrangement uses to skip IDs
    // of groups that are gone.
    for (const auto& group : groups())
        if (group->uuid() == uuid)
            return group;
    return nullptr;
}

std::shared_ptr<TSSongArrangement> TSPresentationDocument::arrangementForUUID(const QString& uuid) const
{
    // QString treats a null text as equal to an empty one, so without this test a null ID could
    // match an arrangement whose uuid is empty.
    if (uuid.isNull())
        return nullptr;
    for (const auto& arrangement : arrangements())
        if (arrangement->uuid() == uuid)
            return arrangement;
    return nullptr;
}

bool TSPresentationDocument::hasArrangementNamed(const QString& name) const
{
    for (const auto& arrangement : m_arrangements)
        if (arrangement->name() == name)
            return true;
    return false;
}

std::shared_ptr<TSDisplaySlide> TSPresentationDocument::slideWithUUID(const QString& uuid) const
{
    // Searches in document order and returns the first match, so a repeated UUID hides the later
    // slide. cleanUpAfterImport gives such duplicates new ones.
    for (const auto& slide : allSlides())
        if (slide->UUID() == uuid)
            return slide;
    return nullptr;
}

TSPresentationDocument::GroupList TSPresentationDocument::groupsInArrangement(const std::shared_ptr<TSSongArrangement>& arrangement) const
{
    // Null stands for no arrangement and gives the groups in document order. The index and count
    // methods below take over this meaning when they are called with null.
    if (!arrangement)
        return groups();
    GroupList ordered;
    // The arrangement's order decides, and an ID may occur more than once: verse, chorus, verse
    // gives three entries for two groups. IDs with no matching group are skipped, so the result
    // can be shorter than the ID list and its positions need not match those of the IDs.
    for (const QString& id : arrangement->groupIDs())
        if (auto group = groupWithUUID(id))
            ordered.append(group);
    return ordered;
}

TSPresentationDocument::GroupList TSPresentationDocument::selectedArrangementGroups() const
{
    const auto arrangement = arrangementForUUID(m_selectedArrangementID);
    // A selection that is unset or no longer exists shows the groups in document order, not
    // nothing.
    return arrangement ? groupsInArrangement(arrangement) : groups();
}

TSTemplateDocument::SlideList TSPresentationDocument::slidesForArrangementUUID(const QString& uuid) const
{
    // A null uuid asks for the arrangement whose uuid is "Master". If there is none, or the given
    // uuid is unknown, the slides come in document order.
    const auto arrangement = arrangementForUUID(uuid.isNull() ? QStringLiteral("Master") : uuid);
    if (!arrangement)
        return allSlides();
    SlideList slides;
    // A group that the arrangement repeats adds its slides again, so the same slide object can
    // stand in the list several times.
    for (const auto& group : groupsInArrangement(arrangement))
        slides += group->slides();
    return slides;
}

TSTemplateDocument::SlideList TSPresentationDocument::allSlides() const
{
    // Built anew on each call by joining the groups' slides. Adding to or removing from the result
    // leaves the groups untouched, but the slides in it are the document's own objects. Callers
    // that need the list more than once should keep it.
    SlideList slides;
    for (const auto& group : groups())
        slides += group->slides();
    return slides;
}

qsizetype TSPresentationDocument::overallSlideIndexForSlide(qsizetype slide, qsizetype group,
                                                            const std::shared_ptr<TSSongArrangement>& arrangement) const
{
    const GroupList ordered = groupsInArrangement(arrangement);
    // Starts from the position inside the group and adds the sizes of the groups before it. With
    // groups of 3, 2 and 4 slides, slide 1 of group 2 is 1 + 3 + 2 = 6. The slide number itself is
    // not checked, and a group number past the end adds all groups.
    qsizetype index = slide;
    for (qsizetype i = 0; i < group && i < ordered.size(); ++i)
        index += ordered.at(i)->countOfSlides();
    return index;
}

qsizetype TSPresentationDocument::totalSlideCountForArrangement(const std::shared_ptr<TSSongArrangement>& arrangement) const
{
    qsizetype count = 0;
    for (const auto& group : groupsInArrangement(arrangement))
        count += group->countOfSlides();
    return count;
}

QList<qsizetype> TSPresentationDocument::indexPathForOverallSlideIndex(qsizetype index,
                                                                       const std::shared_ptr<TSSongArrangement>& arrangement) const
{
    // An empty path stands for an index that names no slide, whether negative or, further down, at
    // or past the total.
    if (index < 0)
        return {};
    const GroupList ordered = groupsInArrangement(arrangement);
    qsizetype before = 0;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const qsizetype count = ordered.at(i)->countOfSlides();
        // The reverse of overallSlideIndexForSlide. With groups of 3, 2 and 4 slides, index 6
        // passes the first two, whose slides end at 3 and 5, and is found in the third as {2, 1}.
        // Empty groups are stepped over, because adding 0 never takes the sum above the index.
        if (before + count > index)
            return {i, index - before};
        before += count;
    }
    return {};
}

std::shared_ptr<TSDisplaySlide> TSPresentationDocument::nextSlideAfter(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    if (!slide)
        return nullptr;
    // The search stays inside the slide's own group and takes no arrangement into account, so the
    // last slide of a group has no next one.
    const auto group = TSSlideGroupingOfSlide(*slide);
    if (!group)
        return nullptr;
    const SlideList slides = group->slides();
    const qsizetype index = slides.indexOf(slide);
    // A slide that its group does not list is treated like the last one.
    if (index < 0 || index + 1 >= slides.size())
        return nullptr;
    return slides.at(index + 1);
}

void TSPresentationDocument::addScoreboardSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    const GroupList all = groups();
    if (all.isEmpty() || !slide)
        return;
    // The count as index means the end of the first group. The slide goes in through the group's
    // own method, and without a group or a slide nothing happens.
    all.first()->insertObjectInSlidesAtIndex(slide, all.first()->countOfSlides());
}

std::shared_ptr<TSSongArrangement> TSPresentationDocument::newArrangement()
{
    auto arrangement = TSSongArrangement::arrangementForGroups(groups());
    // Goes through the undoable insertion, so creating an arrangement can be undone and is
    // announced to observers.
    insertArrangementsAtIndexes({arrangement}, TSIndexSet(m_arrangements.size()));
    // The name is set after the insertion, so the count already includes the new arrangement: with
    // two there before, it gets the number 3.
    arrangement->setName(QStringLiteral("%1 %2").arg(arrangement->name()).arg(m_arrangements.size()));
    return arrangement;
}

void TSPresentationDocument::removeArrangement(const std::shared_ptr<TSSongArrangement>& arrangement)
{
    m_arrangements.removeOne(arrangement);
}

void TSPresentationDocument::removeAllSlides()
{
    // The groups themselves stay; each is emptied through its own removal method.
    for (const auto& group : groups())
        group->removeSlidesAtIndexes(TSIndexSet::fromRange(0, group->countOfSlides()));
}

void TSPresentationDocument::removeAllGroups()
{
    m_groups.clear();
    auto group = std::make_shared<TSSlideGrouping>();
    // attachOwnedObjects may have run already and would not do so again, so the fresh group gets
    // its document here. Adding it keeps the document at one group, as after construction.
    group->setDocument(me());
    m_groups.append(group);
}

// Usage.

qint32 TSPresentationDocument::clickCount() const
{
    std::lock_guard lock(m_mutex);
    return m_clickCount;
}

void TSPresentationDocument::setClickCount(qint32 count)
{
    {
        // The lock must be released before checkUse, which reads the count and the flag through
        // accessors that take the same mutex.
        std::lock_guard lock(m_mutex);
        m_clickCount = count;
    }
    checkUse();
}

void TSPresentationDocument::incrementClickCount()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_clickCount;
    }
    checkUse();
}

void TSPresentationDocument::decreaseClickCount()
{
    {
        // Counting down is checked like counting up, and there is no lower limit; a negative count
        // just stays under the threshold.
        std::lock_guard lock(m_mutex);
        --m_clickCount;
    }
    checkUse();
}

// Treats the document as used once more than half as many clicks as it has slides have been
// counted, and then records the date. It is called after every change of the click count, so the
// flag is tested first, before the slides are gathered.
void TSPresentationDocument::checkUse()
{
    if (alreadyUpdatedDate())
        return;
    // Rounded down and then compared with "more than": 5 slides give 2, so the third click counts
    // as use. With no slides the threshold is 0 and the first click is enough.
    const qint64 threshold = qint64(std::floor(double(allSlides().size()) * 0.5));
    if (clickCount() <= threshold)
        return;
    // The update runs on the main thread, where the document's other
    // changes run, so the two never race; the task keeps the document alive.
    auto keep = std::static_pointer_cast<TSPresentationDocument>(me());
    // With no shared owner there is nothing a queued task could keep alive, so the update runs at
    // once on the calling thread.
    if (!keep) {
        updateLastDateUsed();
        return;
    }
    // Set before the task is queued, not when it runs; otherwise further clicks in between would
    // queue more updates.
    setAlreadyUpdatedDate(true); // one update per document object
    dispatchMain([keep] { keep->updateLastDateUsed(); });
}

void TSPresentationDocument::updateLastDateUsed()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime last = lastDateUsed();
    // A stored date in the future, as after the clock was set back, is kept. The click count
    // starts again from zero in either case.
    if (!last.isValid() || last < now) {
        setAlreadyUpdatedDate(true);
        setLastDateUsed(now);
    }
    // Taken only now because setLastDateUsed and setAlreadyUpdatedDate above lock the same mutex
    // themselves.
    std::lock_guard lock(m_mutex);
    m_clickCount = 0;
}

// Import, template, media, size.

void TSPresentationDocument::cleanUpAfterImport()
{
    TSUndoManager* undo = undoManager();
    // Only what was switched off here is switched on again. If the caller had already paused
    // registration, it stays paused afterwards.
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    QSet<QString> seen;
    for (const auto& slide : allSlides()) {
        // The first slide with a UUID keeps it and later ones get a new one: A, B, A becomes A, B
        // and a fresh one. The set then takes the UUID the slide ends up with.
        if (seen.contains(slide->UUID()))
            slide->setUUID(TSUUIDString());
        seen.insert(slide->UUID());
        // Loops over a copy, since removeCue changes the slide's own list during the loop.
        for (const auto& cue : TSDisplaySlide::CueList(slide->cues()))
            if (auto media = std::dynamic_pointer_cast<TSMediaCue>(cue)) {
                // Media cues move from the cue list to the background. With several on one slide
                // each is set in turn, so the last one is the one set in the end.
                slide->setBackgroundMediaCue(media);
                slide->removeCue(media);
            }
    }
    if (pause)
        undo->enableUndoRegistration();
}

QVariantMap TSPresentationDocument::templateDictionaryForTemplateSlide(const std::shared_ptr<TSDisplaySlide>& templateSlide) const
{
    QVariantMap dictionary;
    // No template gives an empty dictionary, which refactorSlides passes on to the slides like any
    // other.
    if (!templateSlide)
        return dictionary;
    // The marking and blanking below are done on a copy, so the template slide keeps its texts and
    // flags.
    const std::shared_ptr<TSDisplaySlide> slide = templateSlide->copy();
    QVariantList texts;
    QVariantList remaining;
    for (const auto& element : slide->displayElements()) {
        element->setFromTemplate(true);
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
            TSAttributedString storage = text->textStorage();
            if (storage.length() > 0) {
                // One space stays behind, because an attributed string carries its formatting on
                // its characters and would have nothing to hold it when empty. Texts that are
                // already empty are left alone.
                storage.replaceCharacters(storage.fullRange(), QStringLiteral(" "));
                text->setTextStorage(storage);
            }
            texts.append(QVariant::fromValue(element));
        } else {
            remaining.append(QVariant::fromValue(element));
        }
    }
    dictionary.insert(TSTemplateDictionaryTextElementArrayKey, texts);
    dictionary.insert(TSTemplateDictionaryRemainingElementArrayKey, remaining);
    // The colour is entered only if the template has one, so a missing key means that it sets
    // none. The drawing flag is entered in either case.
    if (slide->backgroundColor().isValid())
        dictionary.insert(TSTemplateDictionaryBackgroundColorKey, slide->backgroundColor());
    dictionary.insert(TSTemplateDictionaryDrawingBackgroundColorKey, slide->drawingBackgroundColor());
    return dictionary;
}

void TSPresentationDocument::refactorSlides(const SlideList& slides, const std::shared_ptr<TSDisplaySlide>& templateSlide)
{
    TSUndoManager* undo = undoManager();
    // The grouping makes the change to all slides a single undo step. It must be closed again
    // below, so do not return early from the loop.
    if (undo)
        undo->beginUndoGrouping();
    // Built once and used for every slide, so the template is copied a single time however many
    // slides there are.
    const QVariantMap dictionary = templateDictionaryForTemplateSlide(templateSlide);
    for (const auto& slide : slides) {
        if (!slide)
            continue;
        // The refactoring stores the background directly; the undo of the
        // step puts the slide's own back.
        if (undo)
            undo->registerUndo<TSDisplaySlide>(slide, [color = slide->backgroundColor(), drawing = slide->drawingBackgroundColor()](
                                                          TSDisplaySlide& s) {
                s.setBackgroundColor(color);
                s.setDrawingBackgroundColor(drawing);
            });
        // Comes after the undo registration above, whose captured colour and flag must be those
        // from before the template. The build array is made from the elements that result, so it
        // follows.
        slide->refactorUsingTemplateDictionary(dictionary);
        slide->buildElementsBuildArray();
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(presentationLocalized("TS_APPLY_TEMPLATE"));
    }
    // One notification from the document covers all slides, and it is posted after the last slide
    // is done, with or without an undo manager.
    TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange, this);
}

void TSPresentationDocument::refactorUsingTemplateSlide(const std::shared_ptr<TSDisplaySlide>& templateSlide)
{
    // Without slides the call ends here, which avoids an empty undo step and a needless change
    // notification.
    const SlideList slides = allSlides();
    if (!slides.isEmpty())
        refactorSlides(slides, templateSlide);
}

QStringList TSPresentationDocument::attachedMediaPaths() const
{
    QStringList paths;
    // The chord chart comes first, then the slides in document order, then the timeline. Paths are
    // joined as they come, so a file reported by two slides is listed twice.
    if (!m_chordChartPath.isEmpty())
        paths.append(m_chordChartPath);
    for (const auto& slide : allSlides())
        paths += slide->attachedMediaPaths();
    if (m_timeline)
        paths += m_timeline->attachedMediaPaths();
    return paths;
}

void TSPresentationDocument::updateMediaFilePaths(const QVariantList& changes)
{
    if (changes.isEmpty())
        return;
    for (const auto& slide : allSlides())
        slide->updateMediaFilePaths(changes);
}

void TSPresentationDocument::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes)
{
    willChangeValueForKey(kPresentationSlides);
    for (const auto& slide : allSlides())
        slide->resizeToSize(newSize, oldSize, shouldScaleFontSizes);
    didChangeValueForKey(kPresentationSlides);
    // newSize is passed to the slides only. The description and the comparison with the output use
    // the width and height that the document holds at this point.
    setDocumentSizeDescriptionWithWidthHeight(width(), height());
    updateDocumentSizeMatchesOutputResolution();
}

void TSPresentationDocument::updateDocumentSizeMatchesOutputResolution()
{
    // The result is stored, not worked out when asked for, so this has to be called again after
    // the document size or the output size changes.
    m_documentSizeMatchesOutputResolution = QSizeF(double(width()), double(height())) == OutputDocumentSize();
}

QString TSPresentationDocument::description() const
{
    QString text = QStringLiteral("<%1: %2 %3 {%4, %5}")
                       .arg(className(), QString::asprintf("%p", static_cast<const void*>(this)),
                            QFileInfo(fileURL()).fileName())
                       .arg(width())
                       .arg(height());
    const GroupList all = groups();
    // Lists each group with its slide count: two groups of 3 and 2 slides add "(G0:3) (G1:2) ".
    for (qsizetype i = 0; i < all.size(); ++i)
        text += QStringLiteral("(G%1:%2) ").arg(i).arg(all.at(i)->countOfSlides());
    return text + QLatin1Char('>');
}

// The file.

bool TSPresentationDocument::canConcurrentlyReadDocumentsOfType(const QString& typeName)
{
    // The three types accepted here are the same three that readFromData hands to the conversion.
    return typeName == TSPresentationDocumentType || typeName == TSPresentationDocumentTypeVersion5
           || typeName == TSPresentationDocumentTypeVersion4;
}

bool TSPresentationDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    const TSXMLDocument document = version6DocumentFromData(data, typeName, TSPresentationDocumentType,
                                                            TSPresentationDocumentTypeVersion5,
                                                            TSPresentationDocumentTypeVersion4, className(), error);
    // A null document ends the read before any field has been touched.
    if (document.isNull())
        return false;
    // Parsing returns nothing that could tell of a failure, so it runs inside readGuarded, which
    // has the error pointer.
    return readGuarded(error, [&] { deserializeWithTSXMLNode(document.rootElement()); });
}

TSXMLElement TSPresentationDocument::tsXMLElement() const
{
    // The children write themselves out further down, so they are given their document first if
    // they have not had it yet.
    attachOwnedObjects();
    TSXMLElement element = baseXMLElement();
    // Attribute names must match those read in deserializeWithTSXMLNode and declared in
    // tsXMLSchemaTypeDefinition; a new attribute belongs in all three.
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("usedCount"), m_usedCount));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("backgroundColor"), m_backgroundColor));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("drawingBackgroundColor"), m_drawingBackgroundColor));
    // This date and the resources directory below are read through their accessors because m_mutex
    // guards them; the other fields are read directly.
    element.addAttribute(tsAttributeWithNameDateValue(QStringLiteral("lastDateUsed"), lastDateUsed()));
    element.addAttribute(attributeWithName(QStringLiteral("selectedArrangementID"), m_selectedArrangementID));
    element.addAttribute(attributeWithName(QStringLiteral("category"), m_category));
    element.addAttribute(attributeWithName(QStringLiteral("resourcesDirectory"), resourcesDirectory()));
    element.addAttribute(attributeWithName(QStringLiteral("notes"), m_notes));
    element.addAttribute(tsAttributeWithNameUrlValue(QStringLiteral("dataPath"), m_dataPath));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("dataEnabled"), m_dataEnabled));
    // The song and CCLI fields and the chord chart (declared by the schema as well).
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("CCLIDisplay"), m_CCLIDisplay));
    element.addAttribute(attributeWithName(QStringLiteral("CCLIAuthor"), m_CCLIAuthor));
    element.addAttribute(attributeWithName(QStringLiteral("CCLIArtistCredits"), m_CCLIArtistCredits));
    element.addAttribute(attributeWithName(QStringLiteral("CCLISongTitle"), m_CCLISongTitle));
    element.addAttribute(attributeWithName(QStringLiteral("CCLIPublisher"), m_CCLIPublisher));
    element.addAttribute(attributeWithName(QStringLiteral("CCLICopyrightYear"), m_CCLICopyrightYear));
    element.addAttribute(attributeWithName(QStringLiteral("CCLISongNumber"), m_CCLISongNumber));
    element.addAttribute(attributeWithName(QStringLiteral("chordChartPath"), m_chordChartPath));

    // A transition of type -1 is not written. When the child is absent, reading leaves the
    // document with the transition it already had.
    if (m_transitionObject && m_transitionObject->transitionType() != -1) {
        TSXMLElement transition = m_transitionObject->tsXMLElement();
        if (!transition.isNull()) {
            // The ivarName tells the reader which property a child belongs to; the element alone
            // does not say so in this form.
            transition.addAttribute(attributeWithName(TSXMLNames::ivarName, kTransition));
            element.addChild(transition);
        }
    }
    QVariantList groupValues;
    for (const auto& group : m_groups)
        groupValues.append(QVariant::fromValue(group));
    TSXMLElement groupArray = TSXMLCollections::arrayElement(groupValues);
    groupArray.addAttribute(attributeWithName(TSXMLNames::ivarName, kGroups));
    // The array is added even if it is empty. The reader then knows that the file has groups,
    // takes the empty list and does not look for flat slides.
    element.addChild(groupArray);
    QVariantList arrangementValues;
    for (const auto& arrangement : m_arrangements)
        arrangementValues.append(QVariant::fromValue(arrangement));
    TSXMLElement arrangementArray = TSXMLCollections::arrayElement(arrangementValues);
    arrangementArray.addAttribute(attributeWithName(TSXMLNames::ivarName, kArrangements));
    element.addChild(arrangementArray);
    if (m_timeline) {
        TSXMLElement timeline = m_timeline->tsXMLElement();
        timeline.addAttribute(attributeWithName(TSXMLNames::ivarName, kTimeline));
        element.addChild(timeline);
    }
    return element;
}

// Puts a flat slide list into groups, starting a new one whenever the label changes. Labels Verse,
// Verse, Chorus, Verse give groups of 2, 1 and 1: only neighbours are joined, so the last Verse
// gets a group of its own. New groups go after those already there. The list must not contain
// null.
void TSPresentationDocument::distributeSlidesByLabel(const SlideList& slides)
{
    std::shared_ptr<TSDisplaySlide> previous;
    for (const auto& slide : slides) {
        const QString label = slide->label();
        // Unlabelled slides never join, not even with each other, so each gets its own group.
        const bool sameAsPrevious = previous && !label.isEmpty() && label == previous->label();
        std::shared_ptr<TSSlideGrouping> target;
        if (sameAsPrevious && !m_groups.isEmpty()) {
            target = m_groups.last();
        } else {
            target = std::make_shared<TSSlideGrouping>();
            target->setName(label);
            // Goes through the undoable insertion, which the reader has paused for the time of the
            // load. It also gives the group its document before any slide is added.
            insertObjectInGroupsAtIndex(target, m_groups.size());
        }
        target->insertObjectInSlidesAtIndex(slide, target->countOfSlides());
        previous = slide;
    }
}

void TSPresentationDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    attachOwnedObjects();
    // Loading is not something the user can undo, and the old values captured would be those of a
    // blank document, so registration is off while the fields are filled.
    TSUndoManager* undo = undoManager();
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    // A destructor switches registration on again, so this happens on every way out, including an
    // exception thrown while a child is read.
    struct Restore {
        TSUndoManager* undo;
        bool pause;
        ~Restore()
        {
            if (pause)
                undo->enableUndoRegistration();
        }
    } restore{undo, pause};

    deserializeBaseWithTSXMLNode(element, false);
    using namespace TSXMLReading;
    // From here on most fields are assigned directly and not through their setters, so that
    // loading sends no notifications and does not mark the document as changed.
    m_usedCount = TSXMLIntegerValue(attributeText(element, QStringLiteral("usedCount")));
    m_backgroundColor = colorFromAttribute(attributeText(element, QStringLiteral("backgroundColor")));
    m_drawingBackgroundColor = TSXMLBoolValue(attributeText(element, QStringLiteral("drawingBackgroundColor")));
    {
        // Parsed before the lock is taken, to hold it only for the assignment. setLastDateUsed
        // would not do here because it updates the change count.
        const QDateTime date = TSXMLValue::dateFromXMLString(attributeString(element, QStringLiteral("lastDateUsed")));
        std::lock_guard lock(m_mutex);
        m_lastDateUsed = date;
    }
    m_category = attributeString(element, QStringLiteral("category"));
    setResourcesDirectory(attributeString(element, QStringLiteral("resourcesDirectory")));
    m_notes = attributeString(element, QStringLiteral("notes"));
    const QString dataPath = attributeString(element, QStringLiteral("dataPath"));
    m_dataPath = dataPath.isEmpty() ? QUrl() : TSXMLValue::urlFromXMLString(dataPath);
    m_dataEnabled = TSXMLBoolValue(attributeText(element, QStringLiteral("dataEnabled")));
    // Taken as it stands, without a check against the arrangements, which are read only further
    // down.
    m_selectedArrangementID = attributeString(element, QStringLiteral("selectedArrangementID"));
    m_CCLIDisplay = TSXMLBoolValue(attributeText(element, QStringLiteral("CCLIDisplay")));
    m_CCLIAuthor = attributeString(element, QStringLiteral("CCLIAuthor"));
    m_CCLIArtistCredits = attributeString(element, QStringLiteral("CCLIArtistCredits"));
    m_CCLISongTitle = attributeString(element, QStringLiteral("CCLISongTitle"));
    m_CCLIPublisher = attributeString(element, QStringLiteral("CCLIPublisher"));
    m_CCLICopyrightYear = attributeString(element, QStringLiteral("CCLICopyrightYear"));
    m_CCLISongNumber = attributeString(element, QStringLiteral("CCLISongNumber"));
    m_chordChartPath = attributeString(element, QStringLiteral("chordChartPath"));

    const std::shared_ptr<TSDocument> document = me();
    // Tells a file without a group array from one whose array is empty; the size of m_groups could
    // not, since a new document starts with a group.
    bool sawGroups = false;
    bool sawSlides = false;
    SlideList flatSlides;
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        QString property = ivarName;
        if (ivarName.isNull()) {
            // The older form: an object of a named class under the property
            // named like the element; only the document's object properties.
            const QString className = attributeText(child, TSXMLNames::className);
            if (className.isNull())
                continue;
            // Name and class must both fit: an element "timeline" of class TSTimeline is taken,
            // while one with any other class, or a "groups" element without an ivarName, is passed
            // over.
            const bool known = (child.name() == kTransition && className == QLatin1String("TSTransition"))
                               || (child.name() == kTimeline && className == QLatin1String("TSTimeline"));
            if (!known)
                continue;
            property = child.name();
        }
        if (property == kTransition) {
            // If no object comes back, the present transition stays in place; the timeline below
            // is handled the same way.
            if (auto transition = TSTransition::initWithTSXMLNode(child)) {
                transition->setDocument(document);
                m_transitionObject = transition;
            }
        } else if (property == kTimeline) {
            if (auto timeline = TSTimeline::initWithTSXMLNode(child)) {
                timeline->setDocument(document);
                m_timeline = timeline;
            }
        } else if (property == kGroups) {
            GroupList groups;
            // Entries that are not groups are skipped by the cast, so the new list holds no null.
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto group = TSXMLObjectCast<TSSlideGrouping>(value)) {
                    group->setDocument(document);
                    groups.append(group);
                }
            // Replaces the whole list, including the group that the constructor put in.
            m_groups = groups;
            sawGroups = true;
        } else if (property == kArrangements) {
            ArrangementList arrangements;
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto arrangement = TSXMLObjectCast<TSSongArrangement>(value)) {
                    arrangement->setDocument(document);
                    arrangements.append(arrangement);
                }
            m_arrangements = arrangements;
        } else if (property == kPresentationSlides) {
            // A second slide array in the file replaces the first instead of adding to it.
            flatSlides.clear();
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto slide = TSXMLObjectCast<TSDisplaySlide>(value))
                    flatSlides.append(slide);
            sawSlides = true;
        }
    }
    // Decided after the loop, since the groups may come later in the file than the flat slides.
    // Where both are present, the groups win and the flat list is dropped.
    if (sawSlides && !sawGroups)
        distributeSlidesByLabel(flatSlides);
}

TSXMLElement TSPresentationDocument::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPresentationDocument"));
}

TSXMLElement TSPresentationDocument::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPresentationDocument");
    type.childReferences = {QStringLiteral("TSTimeline"), QStringLiteral("TSBibleReference"), QStringLiteral("TSTransition"),
                            QStringLiteral("array")};
    const QString integer = QStringLiteral("xs:integer"), string = QStringLiteral("xs:string"),
                  boolean = QStringLiteral("xs:boolean");
    // Describes what tsXMLElement writes, so the two have to change together. The version number,
    // document type, width and height are not added there by hand as the other attributes are.
    type.attributes = {{QStringLiteral("versionNumber"), integer, true},
                       {QStringLiteral("docType"), integer, true},
                       {QStringLiteral("width"), integer, true},
                       {QStringLiteral("height"), integer, true},
                       {QStringLiteral("usedCount"), integer, true},
                       {QStringLiteral("backgroundColor"), string, true},
                       {QStringLiteral("drawingBackgroundColor"), boolean, true},
                       {QStringLiteral("CCLIDisplay"), boolean, true},
                       {QStringLiteral("lastDateUsed"), QStringLiteral("dateTime-or-empty"), true},
                       {QStringLiteral("selectedArrangementID"), string, true},
                       {QStringLiteral("category"), string, true},
                       {QStringLiteral("resourcesDirectory"), string, true},
                       {QStringLiteral("notes"), string, true},
                       {QStringLiteral("CCLIAuthor"), string, true},
                       {QStringLiteral("CCLIArtistCredits"), string, true},
                       {QStringLiteral("CCLISongTitle"), string, true},
                       {QStringLiteral("CCLIPublisher"), string, true},
                       {QStringLiteral("CCLICopyrightYear"), string, true},
                       {QStringLiteral("CCLISongNumber"), string, true},
                       {QStringLiteral("chordChartPath"), string, true},
                       {QStringLiteral("dataPath"), string, false},
                       {QStringLiteral("dataEnabled"), boolean, false}};
    return type.element();
}

void TSPresentationDocument::registerXMLClass()
{
    // The registered name is the one initWithTSXMLNode requires of the element, so the two must
    // stay the same.
    TSXMLClassRegistry::registerModelClass<TSPresentationDocument>(QStringLiteral("TSPresentationDocument"));
}
