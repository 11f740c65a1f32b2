/*
 * Implements one node of a playlist tree: a named container whose children are cues or further
 * nodes, with its own events, target zone and optional hot folder. Public edits such as
 * insertChild check their input, call an underscore twin that registers the inverse step, changes
 * the list between key-value notices and posts a notification, and then name the undo action. The
 * undo manager comes from the document, which a node finds on itself or up its parent chain. A hot
 * folder is watched by a monitor; each rescan lists the folder on its own thread and is compared
 * with the children on the main thread. The XML methods write a node as attributes plus two arrays
 * and read it back, also for the pasteboard.
 */
#include "TSPlaylistNode.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSDocumentCue.h"
#include "TSEvent.h"
#include "TSHotFolder.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSModelUndo.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "TSXMLValueForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

Q_LOGGING_CATEGORY(lcPlaylistNode, "documents.playlists")

using namespace TSXMLAttributes;

using TSLocalized::L;

namespace {
const QString kChildren = QStringLiteral("children");
const QString kEvents = QStringLiteral("events");
const QString kDisplayName = QStringLiteral("displayName");
const QString kTargetZone = QStringLiteral("targetZoneUUID");
// Seconds, shared by all nodes. It is read when a monitor is created, so a later change reaches
// only monitors set up after it.
std::atomic<double> gHotFolderLatency{3.0};
} // namespace

// Rescans of one node list the folder one after another; the count (of
// rescans started whose last step on the main thread has not run) lets
// callers wait.
struct TSRescanState {
    // Held for a whole directory listing, which can be slow. The count has its own mutex so that
    // starting, finishing or waiting for a rescan does not have to wait for a listing.
    std::mutex runMutex;
    std::mutex countMutex;
    std::condition_variable idle;
    int running = 0;

    // Called once per ticket, from the ticket's destructor, on whichever thread lets go of the
    // ticket last. The count is lowered under its lock and the waiters are notified after the lock
    // is free, so a woken thread can take it at once.
    void finished()
    {
        {
            std::lock_guard lock(countMutex);
            --running;
        }
        idle.notify_all();
        // A main thread waiting in its event loop wakes to look again.
        if (QCoreApplication* app = QCoreApplication::instance(); app && !TSMainThread::isMainThread())
            QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
    }
};

namespace {
// One started rescan, counted until its last holder lets go of it: the
// main thread's step, or, when the main queue takes no more work, the
// dropped step.
struct TSRescanTicket {
    // The count goes up in the constructor, on the thread that starts the rescan and before the
    // worker exists. A waitForRescans call right after startRescan therefore already sees it.
    explicit TSRescanTicket(std::shared_ptr<TSRescanState> s) : state(std::move(s))
    {
        std::lock_guard lock(state->countMutex);
        ++state->running;
    }
    ~TSRescanTicket() { state->finished(); }
    // A copy would lower the count twice for one increase, so the ticket is shared through a
    // shared_ptr instead.
    TSRescanTicket(const TSRescanTicket&) = delete;
    TSRescanTicket& operator=(const TSRescanTicket&) = delete;
    // A strong reference: the mutexes and the count outlive the node if the node goes first.
    std::shared_ptr<TSRescanState> state;
};
} // namespace

// Each new node gets a fresh UUID, which copyPropertiesFrom or the XML reader may replace later.
// No shared_ptr owns the node yet, so nothing here may rely on weak_from_this.
TSPlaylistNode::TSPlaylistNode()
    : m_UUID(TSUUIDString()), m_modifiedDate(QDateTime::currentDateTime()), m_rescans(std::make_shared<TSRescanState>())
{
}

TSPlaylistNode::TSPlaylistNode(const QString& name, quint64 type) : TSPlaylistNode()
{
    m_displayName = name;
    m_type = type;
}

// A rescan under way holds a shared_ptr to the node, so this runs only after such a rescan has let
// go. A monitor callback holds just a weak pointer and finds nothing to lock from here on.
TSPlaylistNode::~TSPlaylistNode()
{
    tearDownDirectoryMonitoring();
    m_smartDirectoryURL = QUrl();
}

// hasEvents has no setter and depends on the events list, so changes of that list count as changes
// of hasEvents too.
void TSPlaylistNode::registerKeys(TSKeyRegistrar<TSPlaylistNode>& keys)
{
    using N = TSPlaylistNode;
    keys.key(kDisplayName, &N::displayName, &N::setDisplayName)
        .key(QStringLiteral("UUID"), &N::UUID, &N::setUUID)
        .key(kTargetZone, &N::targetZoneUUID, &N::setTargetZoneUUID)
        .key(QStringLiteral("isExpanded"), &N::isExpanded, &N::setIsExpanded)
        .key(QStringLiteral("type"), &N::type, &N::setType)
        .key(QStringLiteral("hotFolderType"), &N::hotFolderType, &N::setHotFolderType)
        .key(QStringLiteral("hasEvents"), &N::hasEvents)
        .dependsOn(QStringLiteral("hasEvents"), {kEvents});
    // These two setters send willChange and didChange themselves, in the underscore methods, so
    // that undo, which calls those methods directly, is observed as well.
    keys.manualNotification(kDisplayName).manualNotification(kTargetZone);
}

// Constructors.

namespace {
// Children go in after make_shared, not in the constructor, because adoptChild takes the parent
// link from weak_from_this, which is empty until a shared_ptr owns the node. The new node has no
// document yet, hence no undo manager for this insertion.
std::shared_ptr<TSPlaylistNode> made(const QString& name, quint64 type, const TSPlaylistNode::ChildList& children)
{
    auto node = std::make_shared<TSPlaylistNode>(name, type);
    if (!children.isEmpty())
        node->insertChildrenAtIndex(children, 0);
    return node;
}
} // namespace

std::shared_ptr<TSPlaylistNode> TSPlaylistNode::rootNode() { return made(QStringLiteral("root"), RootType, {}); }
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::groupNodeWithName(const QString& name)
{
    // A null name becomes an empty one, so a group starts with a non-null display name.
    return made(name.isNull() ? QStringLiteral("") : name, GroupType, {});
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeWithName(const QString& name, const ChildList& children)
{
    return made(name, PlaylistType, children);
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForLibrary(const ChildList& children)
{
    return made(L("TS_LIBRARY"), LibraryType, children);
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForLibraryWithTitle(const QString& title, quint64 type)
{
    return made(title, type, {});
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForLibraryWithName(const QString& name, const ChildList& children)
{
    return made(name, LibraryType, children);
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(const QString& name,
                                                                                         const ChildList& children)
{
    return made(name, BackgroundLibraryType, children);
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForPresentationLibraryWithName(const QString& name,
                                                                                           const ChildList& children)
{
    return made(name, PresentationLibraryType, children);
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForSmartPlaylistWithName(const QString& name,
                                                                                     const ChildList& children)
{
    auto node = made(name, HotFolderType, children);
    // The folder itself is not set here: watching and scanning begin with setSmartDirectoryURL.
    node->m_hotFolderType = 0;
    return node;
}
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::playlistNodeForPurchasedPlaylist(const ChildList& children)
{
    return made(L("TS_PURCHASED"), PurchasedType, children);
}

// Copying.

std::shared_ptr<TSPlaylistNode> TSPlaylistNode::copy() const
{
    // The object comes from newNodeOfSameClass, so a subclass can supply its own type before the
    // shared fields are filled in.
    std::shared_ptr<TSPlaylistNode> node = newNodeOfSameClass();
    node->copyPropertiesFrom(*this);
    return node;
}

// The copy keeps the source's UUID and holds the same child objects, not copies of them; the
// children's parent links stay as they were. Fields are mostly assigned directly, so no undo step
// is registered and no notification is posted. The monitor is not copied, and assigning the folder
// URL this way starts no scan.
void TSPlaylistNode::copyPropertiesFrom(const TSPlaylistNode& source)
{
    m_displayName = source.displayName();
    setUUID(source.UUID());
    m_smartDirectoryURL = source.m_smartDirectoryURL;
    setModifiedDate(source.modifiedDate());
    m_type = source.m_type;
    m_targetZoneUUID = source.targetZoneUUID();
    m_hotFolderType = source.m_hotFolderType;
    // The source's list is fetched before this node's lock is taken, so the two children locks are
    // not held together.
    const ChildList children = source.children();
    std::lock_guard lock(m_childrenMutex);
    m_children = children;
}

// Fields.

QString TSPlaylistNode::displayName() const { return m_displayName; }

// The entry point for a user's edit. The action name is set only here, not in _setDisplayName, so
// that undoing does not rename the action.
void TSPlaylistNode::setDisplayName(const QString& name)
{
    _setDisplayName(name);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Playlist Name"));
}

// Undo calls this same method with the old name, which registers the opposite step in turn. There
// is no check for an equal name: setting the same one again still registers a step and posts the
// notification.
void TSPlaylistNode::_setDisplayName(const QString& name)
{
    const QString old = m_displayName;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSPlaylistNode& n) { n._setDisplayName(old); });
    willChangeValueForKey(kDisplayName);
    m_displayName = name;
    didChangeValueForKey(kDisplayName);
    // Null names are sent as empty strings, so a receiver finds a non-null string under both "old"
    // and "new".
    TSNotificationCenter::defaultCenter().post(
        TSPlaylistNameChanged, this,
        {{QStringLiteral("old"), old.isNull() ? QStringLiteral("") : old}, {QStringLiteral("new"), name.isNull() ? QStringLiteral("") : name}});
}

QString TSPlaylistNode::UUID() const
{
    // The UUID and the modified date share m_fieldMutex, apart from the children's lock. Both are
    // handed out by value, so a caller never holds a reference into a field that another thread
    // may be replacing.
    std::lock_guard lock(m_fieldMutex);
    return m_UUID;
}

void TSPlaylistNode::setUUID(const QString& uuid)
{
    std::lock_guard lock(m_fieldMutex);
    m_UUID = uuid;
}

QString TSPlaylistNode::targetZoneUUID() const { return m_targetZoneUUID; }

void TSPlaylistNode::setTargetZoneUUID(const QString& uuid)
{
    _setTargetZoneUUID(uuid.isNull() ? QStringLiteral("") : uuid);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Target Zone"));
}

void TSPlaylistNode::_setTargetZoneUUID(const QString& uuid)
{
    // Null is turned into an empty string here too, because undo enters at this method and
    // bypasses the public setter.
    const QString value = uuid.isNull() ? QStringLiteral("") : uuid;
    const QString old = m_targetZoneUUID.isNull() ? QStringLiteral("") : m_targetZoneUUID;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSPlaylistNode& n) { n._setTargetZoneUUID(old); });
    willChangeValueForKey(kTargetZone);
    m_targetZoneUUID = value;
    didChangeValueForKey(kTargetZone);
    TSNotificationCenter::defaultCenter().post(TSPlaylistTargetZoneChanged, this,
                                               {{QStringLiteral("old"), old}, {QStringLiteral("new"), value}});
}

QDateTime TSPlaylistNode::modifiedDate() const
{
    std::lock_guard lock(m_fieldMutex);
    return m_modifiedDate;
}

void TSPlaylistNode::setModifiedDate(const QDateTime& date)
{
    std::lock_guard lock(m_fieldMutex);
    m_modifiedDate = date;
}

void TSPlaylistNode::touch() { setModifiedDate(QDateTime::currentDateTime()); }

// The root and the built-in library and purchased lists stay in place. Every other type value,
// including one not known here, can be dragged.
bool TSPlaylistNode::isDraggable() const
{
    switch (m_type) {
    case RootType:
    case LibraryType:
    case PurchasedType:
    case BackgroundLibraryType:
    case PresentationLibraryType:
        return false;
    default:
        return true;
    }
}

// A getter with a side effect: it also updates m_schedularIconPosition, to 0 with events and 20
// without, so the position is only as fresh as the last call.
bool TSPlaylistNode::hasEvents() const
{
    const bool has = !m_events.isEmpty();
    const qint64 position = has ? 0 : 20;
    if (m_schedularIconPosition != position)
        m_schedularIconPosition = position;
    return has;
}

// RootType and TagPlaylistType have no case here and get the fallback name, as does any unknown
// value.
QString TSPlaylistNode::tableViewIconName() const
{
    switch (m_type) {
    case LibraryType: return QStringLiteral("LWKLibraryIcon");
    case GroupType: return QStringLiteral("bw_folderIconTemplate");
    case PlaylistType: return QStringLiteral("playlist");
    case HotFolderType: return QStringLiteral("smartPlaylistIcon");
    case PurchasedType: return QStringLiteral("purchasedPlaylist_icon");
    case BackgroundLibraryType: return QStringLiteral("TBVideoImageBin");
    case PresentationLibraryType: return QStringLiteral("TSPresentationVideo");
    case ClipboardType: return QStringLiteral("pcoclipboard");
    default: return QStringLiteral("unknownPlaylistItem");
    }
}

// Links.

void TSPlaylistNode::setParentNode(const std::shared_ptr<TSCueParentNode>& node)
{
    // A parent that is not a playlist node casts to null, and the parent link is then cleared.
    setParent(std::dynamic_pointer_cast<TSPlaylistNode>(node));
}

// Taking a parent also takes the parent's document, replacing the node's own. A root keeps the
// document it was given, and a null parent leaves the document untouched.
void TSPlaylistNode::setParent(const std::shared_ptr<TSPlaylistNode>& node)
{
    m_parentNode = node;
    if (m_type != RootType && node)
        setDocument(node->document());
}

// The node's own link is weak and wins while its document lives; otherwise the question goes up
// the parent chain. A detached node without a link answers null.
std::shared_ptr<TSDocument> TSPlaylistNode::document() const
{
    if (std::shared_ptr<TSDocument> own = m_document.lock())
        return own;
    const std::shared_ptr<TSPlaylistNode> parentNode = parent();
    return parentNode ? parentNode->document() : nullptr;
}

std::shared_ptr<TSPlaylistDocument> TSPlaylistNode::playlistDocument() const
{
    return std::dynamic_pointer_cast<TSPlaylistDocument>(document());
}

// Replaces this node's link without looking at the old one, then passes the document down. The
// nodes below are treated more gently, as updateDocumentForChildren overwrites no live link.
void TSPlaylistNode::setDocument(const std::shared_ptr<TSDocument>& document)
{
    m_document = document;
    updateDocumentForChildren();
}

void TSPlaylistNode::updateDocumentForChildren()
{
    // Resolved through document(), so even when the own link is empty the children receive a
    // document found further up.
    const std::shared_ptr<TSDocument> doc = document();
    const std::shared_ptr<TSPlaylistNode> self = weak_from_this().lock();
    std::lock_guard lock(m_childrenMutex);
    for (const Child& child : m_children) {
        if (auto cue = TSPlaylistCueCast(child)) {
            if (doc)
                cue->setParentDocument(doc);
        } else if (auto node = TSPlaylistNodeCast(child)) {
            // A tag playlist lists nodes that belong elsewhere in the tree, so it must not make
            // itself their parent; adoptChild follows the same rule.
            if (self && m_type != TagPlaylistType)
                node->m_parentNode = self;
            // Only a missing or expired link is filled in. A root below keeps its own state, and a
            // node already tied to a live document stays with it.
            if (node->m_type != RootType && doc && !node->m_document.lock())
                node->m_document = doc;
            // Runs even when the document is null, since the parent links below still need to be
            // set. The lock of each level stays held while the levels under it are visited.
            node->updateDocumentForChildren();
        }
    }
}

// Null for a node outside any document, so callers that use the manager directly must check it, as
// moveChildrenAtIndexes does.
TSUndoManager* TSPlaylistNode::undoManager() const
{
    const std::shared_ptr<TSDocument> doc = document();
    return doc ? doc->undoManager() : nullptr;
}

// Children.

TSPlaylistNode::ChildList TSPlaylistNode::children() const
{
    // Returns a copy of the list, which callers can walk without the lock while the node's own
    // list changes. The child objects themselves are shared.
    std::lock_guard lock(m_childrenMutex);
    return m_children;
}

qsizetype TSPlaylistNode::countOfChildren() const
{
    std::lock_guard lock(m_childrenMutex);
    return m_children.size();
}

TSPlaylistNode::Child TSPlaylistNode::childAtIndex(qsizetype index) const
{
    std::lock_guard lock(m_childrenMutex);
    // An index outside the list gives a null child instead of failing.
    return m_children.value(index);
}

// Sets only the child's link to its parent, not the list entry. For a child node, setParent hands
// on this node's document as well; a cue gets its document from handDocumentTo.
void TSPlaylistNode::adoptChild(const Child& child)
{
    if (m_type == TagPlaylistType)
        return;
    const std::shared_ptr<TSPlaylistNode> self = weak_from_this().lock();
    if (auto node = TSPlaylistNodeCast(child))
        node->setParent(self);
    else if (auto cue = TSPlaylistCueCast(child))
        cue->setParentNode(self);
}

// Without a document there is nothing to hand on, and the child keeps whatever it has. This also
// runs for children of a tag playlist, which are not adopted but still get the document.
void TSPlaylistNode::handDocumentTo(const Child& child) const
{
    const std::shared_ptr<TSDocument> doc = document();
    if (!doc)
        return;
    if (auto node = TSPlaylistNodeCast(child)) {
        if (node->m_type != RootType)
            node->setDocument(doc);
    } else if (auto cue = TSPlaylistCueCast(child)) {
        cue->setParentDocument(doc);
    }
}

// Called after the children's lock is released, so receivers of the notification can read the list
// or edit it again.
void TSPlaylistNode::childrenChanged()
{
    touch();
    TSNotificationCenter::defaultCenter().post(TSPlaylistContentChanged, this);
}

// A null child is refused before any step is registered. The document follows after the insertion,
// and the action name is set last, once the step it names exists.
void TSPlaylistNode::insertChild(const Child& child, qint64 index)
{
    if (!child)
        return;
    _insertChild(child, index);
    handDocumentTo(child);
    TSModelUndo::setActionName(undoManager(), L("TS_ADD_PLAYLIST_ITEM"));
}

void TSPlaylistNode::_insertChild(const Child& child, qint64 index)
{
    qint64 at = 0;
    {
        std::lock_guard lock(m_childrenMutex);
        // Out-of-range positions are pulled to the nearest end: with three children, 9 becomes 3
        // and -1 becomes 0. The undo step records this clamped position, not the one asked for.
        at = std::clamp<qint64>(index, 0, m_children.size());
        TSModelUndo::registerUndo(undoManager(), this, [at](TSPlaylistNode& n) { n._removeChildAtIndex(at); });
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), kChildren);
        adoptChild(child);
        m_children.insert(at, child);
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), kChildren);
    }
    childrenChanged();
}

void TSPlaylistNode::removeChildAtIndex(qint64 index)
{
    // An early check that keeps a bad index from naming an undo action. The count can change
    // before the next lock, so _removeChildAtIndex checks again.
    if (index < 0 || index >= countOfChildren())
        return;
    _removeChildAtIndex(index);
    TSModelUndo::setActionName(undoManager(), L("TS_REMOVE_PLAYLIST_ITEM"));
}

void TSPlaylistNode::_removeChildAtIndex(qint64 index)
{
    {
        std::lock_guard lock(m_childrenMutex);
        if (index < 0 || index >= m_children.size())
            return;
        const Child removed = m_children.at(index);
        // The step holds a strong reference to the child, which keeps a removed child alive for as
        // long as it can be brought back.
        TSModelUndo::registerUndo(undoManager(), this, [removed, index](TSPlaylistNode& n) { n._insertChild(removed, index); });
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, TSIndexSet(index), kChildren);
        m_children.removeAt(index);
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, TSIndexSet(index), kChildren);
    }
    childrenChanged();
}

void TSPlaylistNode::insertChildren(const ChildList& children, const TSIndexSet& indexes)
{
    // Null entries are dropped first. The remaining count may then differ from the number of
    // indexes, in which case _insertChildren appends the children at the end.
    ChildList list;
    for (const Child& child : children)
        if (child)
            list.append(child);
    if (list.isEmpty())
        return;
    _insertChildren(list, indexes);
    for (const Child& child : list)
        handDocumentTo(child);
    TSModelUndo::setActionName(undoManager(), L("TS_ADD_PLAYLIST_ITEM"));
}

// The indexes are the positions the children will have afterwards, in ascending order, matching
// the order of the list. With A, B, C and new X, Y at 1 and 3, X goes in first, giving A X B C,
// then Y, giving A X B Y C.
void TSPlaylistNode::_insertChildren(const ChildList& children, const TSIndexSet& indexes)
{
    for (const Child& child : children)
        adoptChild(child);
    {
        std::lock_guard lock(m_childrenMutex);
        const qint64 oldCount = m_children.size();
        TSIndexSet used = indexes;
        // The set must have one index per child, and the last must lie inside the grown list. Two
        // children asked for at 7 and 8 in a list of three fail, as 8 is not below 5, and go to 3
        // and 4 instead.
        const bool fits = indexes.count() == children.size() && !indexes.isEmpty() && indexes.firstIndex() >= 0 &&
                          indexes.lastIndex() < oldCount + children.size();
        if (!fits)
            used = TSIndexSet::fromRange(oldCount, children.size());
        // The inverse removes the positions really used, which matters when the requested ones
        // were replaced.
        TSModelUndo::registerUndo(undoManager(), this, [used](TSPlaylistNode& n) { n._removeChildrenAtIndexes(used); });
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, used, kChildren);
        qsizetype i = 0;
        for (qsizetype index : used)
            m_children.insert(index, children.at(i++));
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, used, kChildren);
    }
    childrenChanged();
}

// One bad index refuses the whole removal; nothing is removed in part.
void TSPlaylistNode::removeChildrenAtIndexes(const TSIndexSet& indexes)
{
    if (indexes.isEmpty() || indexes.firstIndex() < 0 || indexes.lastIndex() >= countOfChildren())
        return;
    _removeChildrenAtIndexes(indexes);
    TSModelUndo::setActionName(undoManager(), L("TS_REMOVE_PLAYLIST_ITEM"));
}

void TSPlaylistNode::_removeChildrenAtIndexes(const TSIndexSet& indexes)
{
    {
        std::lock_guard lock(m_childrenMutex);
        if (indexes.isEmpty() || indexes.firstIndex() < 0 || indexes.lastIndex() >= m_children.size())
            return;
        // Collected in ascending order, the order in which _insertChildren puts them back at the
        // same indexes on undo.
        ChildList removed;
        for (qsizetype index : indexes)
            removed.append(m_children.at(index));
        TSModelUndo::registerUndo(undoManager(), this,
                                  [removed, indexes](TSPlaylistNode& n) { n._insertChildren(removed, indexes); });
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, kChildren);
        const QList<qsizetype> list = indexes.toList();
        // Removal runs from the back, because taking out a low index first would shift every
        // higher one that is still to be removed.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            m_children.removeAt(*it);
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, kChildren);
    }
    childrenChanged();
}

// The row is a gap counted before anything moves, as a drop position in a table is. Indexes
// outside the list are ignored, and if none remain nothing happens.
void TSPlaylistNode::moveChildrenAtIndexes(const TSIndexSet& indexes, qint64 row)
{
    ChildList moving;
    TSIndexSet valid;
    qint64 target = row;
    {
        std::lock_guard lock(m_childrenMutex);
        for (qsizetype index : indexes)
            if (index >= 0 && index < m_children.size()) {
                valid.addIndex(index);
                moving.append(m_children.at(index));
            }
        if (valid.isEmpty())
            return;
        // Moved children above the row leave the list first, so the target drops by their number.
        // Moving A and B of A B C D to row 3 gives 3 - 2 = 1: C D remains, and the insertion at 1
        // and 2 yields C A B D.
        target = std::clamp<qint64>(row, 0, m_children.size()) - valid.countOfIndexesInRange(0, std::clamp<qint64>(row, 0, m_children.size()));
    }
    TSUndoManager* undo = undoManager();
    // Removal and insertion each register a step; the group makes one undo reverse both. Every
    // begin needs its matching end below.
    if (undo)
        undo->beginUndoGrouping();
    _removeChildrenAtIndexes(valid);
    _insertChildren(moving, TSIndexSet::fromRange(target, moving.size()));
    if (undo) {
        undo->setActionName(L("TS_MOVE"));
        undo->endUndoGrouping();
    }
}

void TSPlaylistNode::addChild(const Child& child) { insertChild(child, countOfChildren()); }

// Builds a run of consecutive positions. If the run does not fit the list, _insertChildren
// appends, unlike insertChild, which clamps.
void TSPlaylistNode::insertChildrenAtIndex(const ChildList& children, qint64 index)
{
    insertChildren(children, TSIndexSet::fromRange(index, children.size()));
}

// The count is read before the insertion takes the lock. If the list shrinks in between, the run
// no longer fits and the children still land at the end.
void TSPlaylistNode::addChildren(const ChildList& children) { insertChildrenAtIndex(children, countOfChildren()); }

// Takes out one entry per given child, the first that is the same object; children not found are
// skipped. Gathering the indexes first makes it a single removal with a single undo step.
void TSPlaylistNode::removeChildrenFromArray(const ChildList& children)
{
    TSIndexSet indexes;
    {
        std::lock_guard lock(m_childrenMutex);
        for (const Child& child : children) {
            const qsizetype at = m_children.indexOf(child);
            if (at >= 0)
                indexes.addIndex(at);
        }
    }
    if (!indexes.isEmpty())
        removeChildrenAtIndexes(indexes);
}

// Unlike removeChildrenFromArray, this removes every entry that points to the same object, not
// just the first.
void TSPlaylistNode::removeChildIdenticalTo(const Child& child)
{
    TSIndexSet indexes;
    {
        std::lock_guard lock(m_childrenMutex);
        for (qsizetype i = 0; i < m_children.size(); ++i)
            if (m_children.at(i) == child)
                indexes.addIndex(i);
    }
    if (!indexes.isEmpty())
        removeChildrenAtIndexes(indexes);
}

void TSPlaylistNode::removeAllChildren()
{
    const qsizetype count = countOfChildren();
    // An empty node is left alone: no undo step, no notification and no new modified date.
    if (count > 0)
        removeChildrenAtIndexes(TSIndexSet::fromRange(0, count));
}

// Appends without an undo step, key-value notice, notification or new modified date, so views and
// the undo history do not learn of it from here.
void TSPlaylistNode::addChildSilently(const Child& child)
{
    if (!child)
        return;
    handDocumentTo(child);
    adoptChild(child);
    std::lock_guard lock(m_childrenMutex);
    m_children.append(child);
}

// Queries.

qint64 TSPlaylistNode::indexOfChild(const TSObject* child) const
{
    std::lock_guard lock(m_childrenMutex);
    // Compares object identity, not UUIDs, so a copy with the same UUID is not found.
    for (qsizetype i = 0; i < m_children.size(); ++i)
        if (m_children.at(i).get() == child)
            return i;
    return NotFound;
}

qint64 TSPlaylistNode::indexInParent() const
{
    const std::shared_ptr<TSPlaylistNode> parentNode = parent();
    return parentNode ? parentNode->indexOfChild(this) : NotFound;
}

// The child positions leading from the top of the tree to this node, built from the parent's path.
// The third child of the root's first child has the path 0, 2; a node without a parent has an
// empty path.
QList<qint64> TSPlaylistNode::indexPath() const
{
    const std::shared_ptr<TSPlaylistNode> parentNode = parent();
    if (!parentNode)
        return {};
    QList<qint64> path = parentNode->indexPath();
    path.append(indexInParent());
    return path;
}

// Lists this node, unless it is the root, and then the nodes below it, depth first and without
// duplicates. Groups below are left out but their contents are kept; a group on which the method
// is called does list itself.
QList<std::shared_ptr<TSPlaylistNode>> TSPlaylistNode::flattenedChildren() const
{
    QList<std::shared_ptr<TSPlaylistNode>> result;
    if (m_type != RootType)
        result.append(std::const_pointer_cast<TSPlaylistNode>(shared_from_this()));
    for (const Child& child : children())
        if (auto node = TSPlaylistNodeCast(child))
            for (const auto& below : node->flattenedChildren())
                if (!result.contains(below) && below->type() != GroupType)
                    result.append(below);
    return result;
}

// Only a group looks deeper, and it gathers through its child nodes alone, so a cue placed
// directly in a group is not returned. Any other type, the root included, gives its direct
// children.
TSPlaylistNode::ChildList TSPlaylistNode::allDescendantPlaylistItems() const
{
    if (m_type != GroupType)
        return children();
    ChildList items;
    for (const Child& child : children())
        if (auto node = TSPlaylistNodeCast(child))
            items.append(node->allDescendantPlaylistItems());
    return items;
}

// The block runs with the children's lock held, so it must not wait for another thread that needs
// this list. Setting the flag ends the walk after the current child.
void TSPlaylistNode::enumerateChildrenWithBlock(const std::function<void(qint64, const Child&, bool&)>& block) const
{
    std::lock_guard lock(m_childrenMutex);
    bool stop = false;
    for (qsizetype i = 0; i < m_children.size() && !stop; ++i)
        block(i, m_children.at(i), stop);
}

// Visits each child before what lies below it. Every level has its own stop flag, so a stop deeper
// down travels up through the return value, true meaning that the walk was cut short.
bool TSPlaylistNode::enumerateDescendantsWithBlock(const std::function<void(const Child&, bool&)>& block) const
{
    bool stop = false;
    std::lock_guard lock(m_childrenMutex);
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        const Child child = m_children.at(i);
        block(child, stop);
        if (stop)
            return true;
        if (auto node = TSPlaylistNodeCast(child))
            if (node->enumerateDescendantsWithBlock(block))
                return true;
    }
    return stop;
}

// A node counts as its own descendant, which lets a caller refuse a drop onto the dragged node
// itself with the same test. A null item gives false.
bool TSPlaylistNode::isDescendantOfItem(const TSPlaylistNode* item) const
{
    for (const TSPlaylistNode* node = this; node;) {
        if (node == item)
            return true;
        const std::shared_ptr<TSPlaylistNode> up = node->parent();
        node = up.get();
    }
    return false;
}

// Looks at direct children only, not at the levels below.
bool TSPlaylistNode::containsChildWithUUID(const QString& uuid) const
{
    for (const Child& child : children()) {
        if (auto node = TSPlaylistNodeCast(child); node && node->UUID() == uuid)
            return true;
        if (auto cue = TSPlaylistCueCast(child); cue && cue->UUID() == uuid)
            return true;
    }
    return false;
}

// Repair of file paths.

namespace {
// Makes two spellings of a path comparable: "/a/./b" and "/a//b" both become "/a/b". This works on
// the text alone and does not ask the disk or resolve links.
QString repairComparedPath(const QString& path) { return QDir::cleanPath(TSPaths::expandTildeInPath(path)); }

// "C:\Media\a.mov" -> "/Media/a.mov"; other paths stay as they are.
QString repairSlashedPath(QString path)
{
    if (!path.contains(QLatin1Char('\\')))
        return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    // The colon is cut only when something follows it; a path that ends in its colon is left whole
    // instead of becoming empty.
    if (colon >= 0 && colon < path.size() - 1)
        path.remove(0, colon + 1);
    return path;
}

// The "newPath" of the first change whose "currentPath" contains part.
QString repairChangedPath(const QVariantList& changes, const QString& part)
{
    for (const QVariant& change : changes) {
        const QVariantMap entry = change.toMap();
        // The search ends at the first match even if that entry has no new path; callers take the
        // resulting empty string as no change. An empty part is contained in every path and would
        // match the first entry.
        if (entry.value(QStringLiteral("currentPath")).toString().contains(part))
            return entry.value(QStringLiteral("newPath")).toString();
    }
    return QString();
}
} // namespace

// Edits the lists in place at every level, without undo steps or notifications. The paths are
// passed down as given, since each level brings them into comparable form itself.
void TSPlaylistNode::removeDescendantDocumentCuesWithPaths(const QStringList& paths)
{
    QStringList standardized;
    for (const QString& path : paths)
        standardized.append(repairComparedPath(path));
    std::lock_guard lock(m_childrenMutex);
    for (qsizetype i = 0; i < m_children.size();) {
        const Child child = m_children[i];
        if (auto cue = std::dynamic_pointer_cast<TSDocumentCue>(child)) {
            if (standardized.contains(repairComparedPath(cue->filePath()))) {
                // After a removal the next child has moved into this index, so the loop continues
                // without advancing; otherwise it would skip that child.
                m_children.removeAt(i);
                continue;
            }
        } else if (auto node = TSPlaylistNodeCast(child)) {
            node->removeDescendantDocumentCuesWithPaths(paths);
        }
        ++i;
    }
}

// Repairs direct document cues only. A cue whose file is gone is pointed to a file of the same
// base name in the folder, if there is one, and is otherwise removed, without an undo step or a
// notification.
void TSPlaylistNode::ensureFilePathsAreValidForPath(const QString& folder)
{
    const QDir directory(TSPaths::expandTildeInPath(folder));
    std::lock_guard lock(m_childrenMutex);
    TSIndexSet missing;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        auto cue = std::dynamic_pointer_cast<TSDocumentCue>(m_children[i]);
        if (!cue || QFileInfo::exists(cue->filePath()))
            continue;
        // Only the last extension is replaced: a missing "Show.v2.old" is looked for as
        // "Show.v2.tiv6" in the folder.
        const QString candidate =
            directory.filePath(QFileInfo(cue->filePath()).completeBaseName() + QStringLiteral(".tiv6"));
        if (QFileInfo::exists(candidate))
            cue->setFilePath(candidate);
        else
            missing.addIndex(i);
    }
    // The loop above only records positions, so its indexes stay true while it runs. Deleting from
    // the back keeps the recorded lower ones true here as well.
    for (qsizetype i = m_children.size() - 1; i >= 0; --i)
        if (missing.contains(i))
            m_children.removeAt(i);
}

// Points cues at new files according to a list of changes. Document cues are matched by display
// name, media and audio cues by file name, and nodes pass the call on. The root argument takes no
// part in the matching and is just handed down.
void TSPlaylistNode::changeDocumentPathTo(const QString& root, const QVariantList& changes)
{
    for (const Child& child : children()) {
        if (auto cue = std::dynamic_pointer_cast<TSDocumentCue>(child)) {
            if (const QString path = repairChangedPath(changes, cue->displayName()); !path.isEmpty())
                cue->setFilePath(path);
            continue;
        }
        std::shared_ptr<TSMediaCue> media = std::dynamic_pointer_cast<TSMediaCue>(child);
        std::shared_ptr<TSAudioCue> audio = std::dynamic_pointer_cast<TSAudioCue>(child);
        if (media || audio) {
            const auto mediaElement = media ? media->element() : nullptr;
            const auto audioElement = audio ? audio->element() : nullptr;
            // A non-empty source proves that one of the two elements exists, so the else branch
            // below can use the audio element without a check of its own.
            const QUrl source = mediaElement ? mediaElement->source() : audioElement ? audioElement->source() : QUrl();
            if (source.isEmpty())
                continue;
            const QString name = QFileInfo(repairSlashedPath(source.isLocalFile() ? source.toLocalFile() : source.path())).fileName();
            // The file name has to be non-empty, because an empty one would match the first change
            // in the list.
            if (const QString path = repairChangedPath(changes, name); !name.isEmpty() && !path.isEmpty()) {
                if (mediaElement)
                    mediaElement->setSource(QUrl::fromLocalFile(path));
                else
                    audioElement->setSource(QUrl::fromLocalFile(path));
            }
            continue;
        }
        // Every playlist below, not only groups: a playlist's cues have files too.
        if (auto node = TSPlaylistNodeCast(child)) {
            node->changeDocumentPathTo(root, changes);
            continue;
        }
        qCWarning(lcPlaylistNode) << "Failed to change document root for child data" << child.get();
    }
}

void TSPlaylistNode::cleanupCueDisplayNames()
{
    for (const Child& child : children()) {
        if (auto cue = std::dynamic_pointer_cast<TSCue>(child)) {
            const QString name = cue->displayName();
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            // The extension is the part after the last dot of the last component.
            QString stripped = dot > slash + 1 ? name.left(dot) : name;
            stripped = stripped.mid(stripped.lastIndexOf(QLatin1Char('/')) + 1);
            cue->setDisplayName(stripped);
        } else {
            qCWarning(lcPlaylistNode) << "Failed to strip file extension for child" << child.get();
        }
    }
}

QString TSPlaylistNode::description() const
{
    return QStringLiteral("<%1 %2> %3")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_displayName);
}

// Events.

TSPlaylistNode::EventList TSPlaylistNode::events() const { return m_events; }

// An index outside the list, including a negative one, means append. The event gets its parent
// through shared_from_this, so the node must already be owned by a shared_ptr.
void TSPlaylistNode::insertObjectInEventsAtIndex(const std::shared_ptr<TSEvent>& event, qint64 index)
{
    if (!event)
        return;
    const qint64 at = (index >= 0 && index < m_events.size()) ? index : m_events.size();
    TSModelUndo::registerUndo(undoManager(), this, [at](TSPlaylistNode& n) { n.removeObjectFromEventsAtIndex(at); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), kEvents);
    m_events.insert(at, event);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), kEvents);
    touch();
    event->setPlaylistParent(shared_from_this());
}

// Refuses the whole call when the counts differ or a position does not fit, where _insertChildren
// would append instead.
void TSPlaylistNode::insertEventsAtIndexes(const EventList& events, const TSIndexSet& indexes)
{
    if (events.size() != indexes.count() || events.isEmpty())
        return;
    // The list grows by one with each insertion, and so does the highest allowed index. With two
    // events, 2 and 3 pass, while 3 alone is refused because it would leave a gap.
    qint64 grown = m_events.size();
    for (qsizetype index : indexes)
        if (index < 0 || index > grown++)
            return;
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSPlaylistNode& n) { n.removeEventsAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kEvents);
    qsizetype i = 0;
    for (qsizetype index : indexes)
        m_events.insert(index, events.at(i++));
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kEvents);
    touch();
    for (const auto& event : events)
        if (event)
            event->setPlaylistParent(shared_from_this());
}

void TSPlaylistNode::removeObjectFromEventsAtIndex(qint64 index)
{
    if (index < 0 || index >= m_events.size())
        return;
    const std::shared_ptr<TSEvent> event = m_events.at(index);
    TSModelUndo::registerUndo(undoManager(), this, [event, index](TSPlaylistNode& n) { n.insertObjectInEventsAtIndex(event, index); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, TSIndexSet(index), kEvents);
    m_events.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, TSIndexSet(index), kEvents);
    touch();
}

// Indexes outside the list are dropped and the rest are removed, unlike removeChildrenAtIndexes,
// which then removes nothing. The undo step records just the valid ones, so that events and
// indexes still pair up.
void TSPlaylistNode::removeEventsAtIndexes(const TSIndexSet& indexes)
{
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_events.size())
            valid.addIndex(index);
    if (valid.isEmpty())
        return;
    EventList removed;
    for (qsizetype index : valid)
        removed.append(m_events.at(index));
    TSModelUndo::registerUndo(undoManager(), this, [removed, valid](TSPlaylistNode& n) { n.insertEventsAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kEvents);
    const QList<qsizetype> list = valid.toList();
    // Back to front, so the lower indexes stay true while entries disappear.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_events.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kEvents);
    touch();
}

// Removes the first entry that is this same object. Observers are told that the whole list
// changed, not which index did.
void TSPlaylistNode::removeEventsObject(const std::shared_ptr<TSEvent>& event)
{
    const qsizetype at = m_events.indexOf(event);
    if (at < 0)
        return;
    TSModelUndo::registerUndo(undoManager(), this, [event, at](TSPlaylistNode& n) { n.insertObjectInEventsAtIndex(event, at); });
    willChangeValueForKey(kEvents);
    m_events.removeAt(at);
    didChangeValueForKey(kEvents);
    touch();
}

void TSPlaylistNode::removeAllEvents()
{
    if (m_events.isEmpty())
        return;
    // The full list is saved before clear, and undo inserts it again at 0 up to its size, which
    // fits the then empty list.
    const EventList all = m_events;
    const TSIndexSet range = TSIndexSet::fromRange(0, all.size());
    TSModelUndo::registerUndo(undoManager(), this, [all, range](TSPlaylistNode& n) { n.insertEventsAtIndexes(all, range); });
    willChangeValueForKey(kEvents);
    m_events.clear();
    didChangeValueForKey(kEvents);
    touch();
}

// The sort is stable: events with the same date keep their order. It registers no undo step, sends
// no notice and leaves the modified date alone.
void TSPlaylistNode::sortEventsByDate()
{
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const std::shared_ptr<TSEvent>& a, const std::shared_ptr<TSEvent>& b) { return a->date() < b->date(); });
}

// Hot folders.

double TSPlaylistNode::hotFolderLatency() { return gHotFolderLatency.load(); }
void TSPlaylistNode::setHotFolderLatency(double seconds) { gHotFolderLatency.store(seconds); }

// Also the method that undo calls, so going back to an earlier folder triggers a scan again. A URL
// that is invalid or has no path is stored without starting one.
void TSPlaylistNode::setSmartDirectoryURL(const QUrl& url)
{
    const QUrl old = m_smartDirectoryURL;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSPlaylistNode& n) { n.setSmartDirectoryURL(old); });
    m_smartDirectoryURL = url;
    if (url.isValid() && !url.path().isEmpty()) {
        setupDirectoryMonitoring();
        if (TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("InitialSmartFolder")))
            runInitialSmartFolderDirectoryComparision();
        else
            runSmartFolderDirectoryListComparison();
    }
}

// A node has one monitor at a time: while m_stream is set this returns early, until
// tearDownDirectoryMonitoring clears it.
void TSPlaylistNode::setupDirectoryMonitoring()
{
    QString path = m_smartDirectoryURL.isLocalFile() ? m_smartDirectoryURL.toLocalFile() : m_smartDirectoryURL.path();
    if (path.startsWith(QLatin1Char('~')))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty() || m_stream)
        return;
    // Watching must not keep the node alive. The weak pointer is locked only on the main thread,
    // and a change reported after the node is gone does nothing.
    std::weak_ptr<TSPlaylistNode> weak = weak_from_this();
    // The monitor's thread holds no node: the rescan starts on the main thread.
    m_stream = std::make_unique<TSHotFolderMonitor>(path, hotFolderLatency(), [weak] {
        dispatchMain([weak] {
            if (auto node = weak.lock())
                node->runSmartFolderDirectoryListComparison();
        });
    });
}

void TSPlaylistNode::tearDownDirectoryMonitoring() { m_stream.reset(); }

void TSPlaylistNode::runSmartFolderDirectoryListComparison() { startRescan(false); }

void TSPlaylistNode::runInitialSmartFolderDirectoryComparision() { startRescan(true); }

// Checks and copies what it needs on the calling thread, lists the folder on a detached thread and
// finishes on the main thread. Several rescans may be started in a row; waitForRescans waits for
// all of them.
void TSPlaylistNode::startRescan(bool showingProgress)
{
    if (m_smartDirectoryURL.isEmpty() || m_smartDirectoryURL.toString().isEmpty())
        return;
    // The strong reference keeps the node alive until the last step is done. A node that no
    // shared_ptr owns is not rescanned.
    std::shared_ptr<TSPlaylistNode> self = weak_from_this().lock();
    if (!self)
        return;
    const QString path = m_smartDirectoryURL.isLocalFile() ? m_smartDirectoryURL.toLocalFile() : m_smartDirectoryURL.path();
    // The rescan thread gets plain data only: the folder and the names the
    // children have now. The node, its cues and its document's undo manager
    // belong to the main thread, where the comparison and the new cues are
    // made.
    const QStringList childNames = TSSmartPlaylistObject::filesFromChildren(children());
    // The ticket travels from the worker to the main thread's step. Whichever holds it last lowers
    // the count, so a step that is dropped without running does not leave a waiter hanging.
    auto ticket = std::make_shared<TSRescanTicket>(m_rescans);
    std::thread([self = std::move(self), path, childNames, showingProgress, ticket = std::move(ticket)]() mutable {
        TSHotFolderListing listing;
        {
            // One listing at a time per node; their steps reach the main thread in the same order.
            std::lock_guard run(ticket->state->runMutex);
            TSSmartPlaylistObject rescan(path);
            // Null for ordinary rescans, so only the initial scan opens a progress session. The
            // listing gets the same pointer and must accept null.
            TSHotFolderProgressSink* progress = showingProgress ? TSHotFolderProgressSink::shared() : nullptr;
            if (progress) {
                progress->beginSession();
                progress->setProgress(0);
            }
            listing = rescan.listDirectory(childNames, progress);
            if (progress)
                progress->endSession();
        }
        // The node and the ticket go with the step: the node is let go of on the main thread.
        dispatchMain([self = std::move(self), path, listing = std::move(listing), ticket = std::move(ticket)]() mutable {
            TSSmartPlaylistObject rescan(path);
            rescan.setDelegate(self);
            // Reads the children afresh, as they may have changed since childNames was taken for
            // the listing.
            rescan.compareDirectoryListWithChildred(self->children(), listing);
            // The step's own reference to the node goes before the ticket, so it is already
            // released when a waiter sees the count reach zero.
            self.reset();
            ticket.reset();
        });
    }).detach();
}

// Returns when no rescan of this node is pending. Called from another thread, it depends on the
// main thread to run the last steps, so the main thread must not be blocked waiting for that
// caller.
void TSPlaylistNode::waitForRescans() const
{
    // A copy of the pointer keeps the state valid even if the node goes away while events are
    // processed.
    const std::shared_ptr<TSRescanState> state = m_rescans;
    auto pending = [&] {
        std::lock_guard lock(state->countMutex);
        return state->running > 0;
    };
    if (QCoreApplication::instance() && TSMainThread::isMainThread()) {
        // Each rescan's last step runs on this thread: run its events until they have.
        while (pending())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return;
    }
    // The main thread may not block here, since it would wait for steps that only it can run;
    // other threads simply sleep until the count is zero.
    std::unique_lock lock(state->countMutex);
    state->idle.wait(lock, [&] { return state->running == 0; });
}

// Replaces the whole list without an undo step, key-value notice or new modified date. The lock is
// released first, because updateDocumentForChildren takes it again to link the new children to
// this node and its document.
void TSPlaylistNode::updateChildrenWithArray(const ChildList& children)
{
    {
        std::lock_guard lock(m_childrenMutex);
        m_children = children;
    }
    updateDocumentForChildren();
    TSNotificationCenter::defaultCenter().post(TSCurrentMediaPlaylistDidChange, this);
}

// XML.

TSXMLElement TSPlaylistNode::tsXMLElement() const
{
    TSXMLElement element(className());
    fillTSXMLElement(element);
    return element;
}

// Adds the element to the parent before filling it, so the subtree is built in place. This needs
// the element to stay linked to the parent after addChild.
TSXMLElement TSPlaylistNode::appendTSXMLElementTo(TSXMLElement& parent) const
{
    TSXMLElement element(className());
    parent.addChild(element);
    fillTSXMLElement(element);
    return element;
}

// Builds the same content as writeTSXMLElement streams, so a new field has to go into both, as
// well as into the reader and the schema definition. Both arrays are added even when empty.
void TSPlaylistNode::fillTSXMLElement(TSXMLElement& element) const
{
    element.addAttribute(attributeWithName(kDisplayName, m_displayName));
    element.addAttribute(attributeWithName(QStringLiteral("UUID"), UUID()));
    element.addAttribute(attributeWithName(QStringLiteral("smartDirectoryURL"),
                                           m_smartDirectoryURL.isEmpty() ? QString() : m_smartDirectoryURL.toString(QUrl::FullyEncoded)));
    element.addAttribute(tsAttributeWithNameDateValue(QStringLiteral("modifiedDate"), modifiedDate()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("type"), qint64(m_type)));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("isExpanded"), m_isExpanded));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("hotFolderType"), qint64(m_hotFolderType)));
    element.addAttribute(attributeWithName(kTargetZone, m_targetZoneUUID));
    // The lists go in first and fill in place.
    TSXMLElement children(QStringLiteral("array"));
    children.addAttribute(attributeWithName(TSXMLNames::ivarName, kChildren));
    element.addChild(children);
    for (const Child& child : this->children()) {
        if (const auto node = TSPlaylistNodeCast(child))
            node->appendTSXMLElementTo(children);
        else if (const auto* serializable = dynamic_cast<const TSXMLSerializing*>(child.get()))
            children.addChild(serializable->tsXMLElement());
    }
    TSXMLElement events(QStringLiteral("array"));
    events.addAttribute(attributeWithName(TSXMLNames::ivarName, kEvents));
    element.addChild(events);
    for (const auto& event : m_events)
        if (event)
            events.addChild(event->tsXMLElement());
}

// The streaming twin of fillTSXMLElement, which needs no tree in memory. The extra attribute lets
// a caller mark the element; it has to come before the arrays, since attributes belong to the
// start tag.
void TSPlaylistNode::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName,
                                       const QString& extraValue) const
{
    using namespace TSXMLStreaming;
    writer.startElement(className());
    writeStringAttribute(writer, QLatin1StringView("displayName"), m_displayName);
    writeStringAttribute(writer, QLatin1StringView("UUID"), UUID());
    writeStringAttribute(writer, QLatin1StringView("smartDirectoryURL"),
                         m_smartDirectoryURL.isEmpty() ? QString() : m_smartDirectoryURL.toString(QUrl::FullyEncoded));
    writeDateAttribute(writer, QLatin1StringView("modifiedDate"), modifiedDate());
    writeIntegerAttribute(writer, QLatin1StringView("type"), qint64(m_type));
    writeBoolAttribute(writer, QLatin1StringView("isExpanded"), m_isExpanded);
    writeIntegerAttribute(writer, QLatin1StringView("hotFolderType"), qint64(m_hotFolderType));
    writeStringAttribute(writer, QLatin1StringView("targetZoneUUID"), m_targetZoneUUID);
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    writer.startElement(QLatin1StringView("array"));
    writer.writeAttribute(ivarName, kChildren);
    for (const Child& child : this->children()) {
        // The qualified call skips virtual dispatch, so child nodes are written by this very body.
        // A child that is neither a node nor serializable is left out without a message.
        if (const auto node = TSPlaylistNodeCast(child))
            node->TSPlaylistNode::writeTSXMLElement(writer);
        else if (const auto* serializable = dynamic_cast<const TSXMLSerializing*>(child.get()))
            serializable->writeTSXMLElement(writer);
    }
    writer.endElement();
    writer.startElement(QLatin1StringView("array"));
    writer.writeAttribute(ivarName, kEvents);
    for (const auto& event : m_events)
        if (event)
            event->writeTSXMLElement(writer);
    writer.endElement();
    writer.endElement();
}

std::shared_ptr<TSPlaylistNode> TSPlaylistNode::initWithTSXMLNode(const TSXMLNode& node)
{
    // Registration comes first, before the nested arrays are turned into objects.
    TSRegisterPlaylistXMLClasses();
    auto result = std::make_shared<TSPlaylistNode>();
    result->deserializeWithTSXMLNode(node);
    return result;
}

// Fills an existing node, assigning fields directly so that loading sends no change notices for
// them. A wrong element or a nameless child raises TSXMLException, and whatever was read before
// that stays set.
void TSPlaylistNode::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, className());
    // Without the attribute, the UUID made by the constructor stays.
    if (hasAttribute(element, QStringLiteral("UUID")))
        setUUID(attributeString(element, QStringLiteral("UUID")));
    m_displayName = attributeString(element, kDisplayName);
    m_targetZoneUUID = attributeString(element, kTargetZone);
    const QString date = attributeText(element, QStringLiteral("modifiedDate"));
    setModifiedDate(date.isEmpty() ? QDateTime() : TSXMLValue::dateFromXMLString(date));
    // Text that is not a number reads as 0, for the type and for the hot folder type below.
    m_type = attributeString(element, QStringLiteral("type")).toULongLong();
    m_hotFolderType = attributeString(element, QStringLiteral("hotFolderType")).toULongLong();
    m_isExpanded = attributeString(element, QStringLiteral("isExpanded")) == QLatin1String("true");
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        if (ivarName == kChildren) {
            ChildList list;
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child)) {
                const TSObjectRef ref = TSObject::objectFromVariant(value);
                // Anything that is neither a playlist node nor a cue is dropped here, so the child
                // list holds only those two kinds.
                if (ref.holder && (std::dynamic_pointer_cast<TSPlaylistNode>(ref.holder) || std::dynamic_pointer_cast<TSCue>(ref.holder)))
                    list.append(ref.holder);
            }
            const std::shared_ptr<TSPlaylistNode> self = weak_from_this().lock();
            for (const Child& item : list) {
                // The link is set directly instead of through setParent, so no document is passed
                // down while loading; updateDocumentForChildren does that once the tree is
                // attached to one.
                if (auto childNode = TSPlaylistNodeCast(item))
                    childNode->m_parentNode = self;
                else if (auto cue = TSPlaylistCueCast(item))
                    cue->setParentNode(self);
            }
            std::lock_guard lock(m_childrenMutex);
            m_children = list;
        } else if (ivarName == kEvents) {
            EventList list;
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto event = TSXMLObjectCast<TSEvent>(value))
                    list.append(event);
            m_events = list;
            if (const std::shared_ptr<TSPlaylistNode> self = weak_from_this().lock())
                for (const auto& event : list)
                    event->setPlaylistParent(self);
        } else if (ivarName.isNull()) {
            // A child element needs an ivarName or a class name; with neither, reading fails. An
            // ivarName other than the two known ones is ignored.
            if (attributeText(child, TSXMLNames::className).isNull())
                throw TSXMLException(QStringLiteral("Missing ivarName"),
                                     QStringLiteral("Unable to init object from child node with no %1 attribute ").arg(TSXMLNames::ivarName));
            // An object of a named class fills no property of a node.
        }
    }
    // The folder comes last because setting it starts the monitor and a rescan, and the rescan
    // takes the names of the children loaded above.
    QString folder = attributeString(element, QStringLiteral("smartDirectoryURL"));
    if (!folder.isEmpty()) {
        // The tilde is replaced by the home folder: with /home/me, "~/Shows" becomes
        // "/home/me/Shows". That has no scheme, so it is turned into a file URL below.
        if (folder.contains(QLatin1Char('~'))) {
            const int tilde = folder.indexOf(QLatin1Char('~'));
            folder = folder.left(tilde) + QDir::homePath() + folder.mid(tilde + 1);
        }
        QUrl url(folder);
        if (url.scheme().isEmpty())
            url = QUrl::fromLocalFile(folder);
        setSmartDirectoryURL(url);
    }
}

TSXMLElement TSPlaylistNode::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPlaylistNode"));
}

TSXMLElement TSPlaylistNode::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPlaylistNode");
    // Exactly two array elements, children and events, which both writers produce even for an
    // empty node.
    type.minOccurs = QStringLiteral("2");
    type.maxOccurs = QStringLiteral("2");
    type.childReferences = {QStringLiteral("array")};
    const QString string = QStringLiteral("xs:string");
    // An xs:byte reaches from -128 to 127, so a new type value beyond 127 would no longer match
    // this schema.
    const QString byte = QStringLiteral("xs:byte");
    type.attributes = {{kDisplayName, string, true},
                       {QStringLiteral("UUID"), string, true},
                       {QStringLiteral("smartDirectoryURL"), string, true},
                       {QStringLiteral("modifiedDate"), QStringLiteral("dateTime-or-empty"), true},
                       {QStringLiteral("type"), byte, true},
                       {QStringLiteral("isExpanded"), QStringLiteral("xs:boolean"), true},
                       {TSXMLNames::ivarName, string, false},
                       {QStringLiteral("hotFolderType"), byte, true},
                       {kTargetZone, string, false}};
    return type.element();
}

void TSPlaylistNode::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPlaylistNode>(QStringLiteral("TSPlaylistNode"));
}

QStringList TSPlaylistNode::writableTypesForPasteboard()
{
    static const QStringList types = {TSPlaylistNodePasteboardType, TSPlaylistBundlePasteboardType};
    return types;
}

QVariant TSPlaylistNode::pasteboardPropertyListForType(const QString& type) const
{
    // Only the node type is answered here, with the XML as a string; any other type, including the
    // bundle type offered above, gives an invalid QVariant.
    if (type != TSPlaylistNodePasteboardType)
        return QVariant();
    return QString::fromUtf8(tsXMLElement().xmlStringWithOptions(TSXMLNodePrettyPrint).toUtf8());
}

// Accepts the XML as bytes or as a string and answers null for another type, unreadable XML or a
// rejected element. A pasted node with a hot folder starts to watch and scan it at once, as any
// node read from XML does.
std::shared_ptr<TSPlaylistNode> TSPlaylistNode::initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type)
{
    if (type != TSPlaylistNodePasteboardType)
        return nullptr;
    const QByteArray data = propertyList.typeId() == QMetaType::QByteArray ? propertyList.toByteArray()
                                                                           : propertyList.toString().toUtf8();
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &error);
    if (document.isNull() || document.rootElement().isNull())
        return nullptr;
    // Pasted data may come from anywhere, so a read failure is logged and answered with null
    // instead of reaching the caller as an exception.
    try {
        return initWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcPlaylistNode) << "a pasted playlist node could not be read:" << exception.reason();
        return nullptr;
    }
}
