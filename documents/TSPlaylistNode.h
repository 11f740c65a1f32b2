#pragma once

#include "TSCue.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>

class TSEvent;
class TSHotFolderMonitor;
class TSPlaylistDocument;

inline const QString TSPlaylistContentChanged = QStringLiteral("TSPlaylistContentChanged");
inline const QString TSPlaylistNameChanged = QStringLiteral("TSPlaylistNameChanged");
inline const QString TSPlaylistTargetZoneChanged = QStringLiteral("TSPlaylistTargetZoneChanged");
inline const QString TSCurrentMediaPlaylistDidChange = QStringLiteral("TSCurrentMediaPlaylistDidChange");
inline const QString TSPlaylistNodePasteboardType = QStringLiteral("com.tessmoor.pasteboardType.playlistNode");
inline const QString TSPlaylistBundlePasteboardType = QStringLiteral("com.tessmoor.tivora6.playlist.bundle");

// A node of a playlist tree: the root of a playlist document, a library, a
// group of playlists, a playlist, a hot folder (a playlist mirroring a folder
// on disk) or a tag playlist. Its children are nodes and cues; changes of the
// children and of the events are undoable in the document that owns the
// tree, found through the parent links.
//
// Every read and write of the children holds the node's own lock (parent
// before child), so the hot-folder rescan thread and the main thread may
// both call a node; children() hands out a copy taken under the lock.
class TSPlaylistNode : public TSObject,
                       public TSXMLSerializing,
                       public TSCueParentNode,
                       public TSPlaylistChildItem,
                       public std::enable_shared_from_this<TSPlaylistNode> {
    TS_OBJECT(TSPlaylistNode, TSObject)
public:
    using Child = std::shared_ptr<TSObject>;
    using ChildList = QList<Child>;
    using EventList = QList<std::shared_ptr<TSEvent>>;

    enum NodeType : quint64 {
        RootType = 0,
        LibraryType = 1,
        GroupType = 2,
        PlaylistType = 3,
        HotFolderType = 4,
        PurchasedType = 5,
        BackgroundLibraryType = 6,
        PresentationLibraryType = 7,
        ClipboardType = 8,
        TagPlaylistType = 10,
    };
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    TSPlaylistNode();
    TSPlaylistNode(const QString& name, quint64 type);
    ~TSPlaylistNode() override;

    // Constructors by kind; the children are inserted at index 0.
    static std::shared_ptr<TSPlaylistNode> rootNode();
    static std::shared_ptr<TSPlaylistNode> groupNodeWithName(const QString& name);
    static std::shared_ptr<TSPlaylistNode> playlistNodeWithName(const QString& name, const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForLibrary(const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForLibraryWithTitle(const QString& title, quint64 type);
    static std::shared_ptr<TSPlaylistNode> playlistNodeForLibraryWithName(const QString& name, const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForBackgroundLibraryWithName(const QString& name,
                                                                                    const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForPresentationLibraryWithName(const QString& name,
                                                                                      const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForSmartPlaylistWithName(const QString& name,
                                                                                const ChildList& children = {});
    static std::shared_ptr<TSPlaylistNode> playlistNodeForPurchasedPlaylist(const ChildList& children = {});

    // A node of the same class with the same UUID, name, folder (not
    // monitored), date, type, zone and hot-folder type, holding the same
    // child objects (their parent links unchanged).
    virtual std::shared_ptr<TSPlaylistNode> copy() const;
    virtual std::shared_ptr<TSPlaylistNode> newNodeOfSameClass() const { return std::make_shared<TSPlaylistNode>(); }
    void copyPropertiesFrom(const TSPlaylistNode& source);

    // Fields.
    QString displayName() const override;
    // Undoable ("Playlist Name"); posts TSPlaylistNameChanged.
    virtual void setDisplayName(const QString& name);
    QString UUID() const;
    void setUUID(const QString& uuid);
    QString targetZoneUUID() const override;
    // Undoable ("Target Zone"); posts TSPlaylistTargetZoneChanged.
    void setTargetZoneUUID(const QString& uuid);
    QDateTime modifiedDate() const;
    void setModifiedDate(const QDateTime& date);
    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    quint64 hotFolderType() const { return m_hotFolderType; }
    void setHotFolderType(quint64 type) { m_hotFolderType = type; }
    bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool expanded) { m_isExpanded = expanded; }
    qint64 selectedRow() const { return m_selectedRow; }
    void setSelectedRow(qint64 row) { m_selectedRow = row; }
    qint64 schedularIconPosition() const { return m_schedularIconPosition; }
    void setSchedularIconPosition(qint64 position) { m_schedularIconPosition = position; }

    // Derived.
    bool isExpandable() const { return m_type == GroupType; }
    bool isSelectable() const override { return true; }
    bool isPlaylist() const { return m_type != GroupType; }
    bool isGroup() const { return m_type == GroupType || m_type == RootType; }
    bool isDraggable() const;
    bool hasEvents() const;
    QString filePath() const override { return QString(); }
    QString tableViewIconName() const override;

    // Links.
    std::shared_ptr<TSPlaylistNode> parent() const { return m_parentNode.lock(); }
    std::shared_ptr<TSCueParentNode> parentNode() const override { return m_parentNode.lock(); }
    // A node parent becomes the parent; anything else clears it.
    void setParentNode(const std::shared_ptr<TSCueParentNode>& node) override;
    void setParent(const std::shared_ptr<TSPlaylistNode>& node);
    // The node's own document, else its parent's.
    std::shared_ptr<TSDocument> document() const override;
    std::shared_ptr<TSPlaylistDocument> playlistDocument() const;
    void setDocument(const std::shared_ptr<TSDocument>& document);
    void updateDocumentForChildren();
    TSUndoManager* undoManager() const override;

    // Children.
    ChildList children() const;
    qsizetype countOfChildren() const;
    Child childAtIndex(qsizetype index) const;
    void insertChild(const Child& child, qint64 index);
    void removeChildAtIndex(qint64 index);
    void insertChildren(const ChildList& children, const TSIndexSet& indexes);
    void removeChildrenAtIndexes(const TSIndexSet& indexes);
    // Moves the children at the indexes so that they stand, in order, before
    // the child that was at the row (undoable, "TS_MOVE").
    void moveChildrenAtIndexes(const TSIndexSet& indexes, qint64 row);
    void addChild(const Child& child);
    void insertChildrenAtIndex(const ChildList& children, qint64 index);
    void addChildren(const ChildList& children);
    void removeChildrenFromArray(const ChildList& children);
    void removeChildIdenticalTo(const Child& child);
    void removeAllChildren();
    // Appends without undo or notification.
    void addChildSilently(const Child& child);

    // Queries.
    qint64 indexOfChild(const TSObject* child) const;
    qint64 indexInParent() const;
    // Empty for the root.
    QList<qint64> indexPath() const;
    QList<std::shared_ptr<TSPlaylistNode>> flattenedChildren() const;
    ChildList allDescendantPlaylistItems() const;
    void enumerateChildrenWithBlock(const std::function<void(qint64 index, const Child& child, bool& stop)>& block) const;
    bool enumerateDescendantsWithBlock(const std::function<void(const Child& child, bool& stop)>& block) const;
    bool isDescendantOfItem(const TSPlaylistNode* item) const;
    bool containsChildWithUUID(const QString& uuid) const;
    QString description() const;

    // Repair of file paths. The two removals change the children directly:
    // no undo, no change notification. Removes, here and in every node
    // below, the presentation cues whose file is one of paths.
    void removeDescendantDocumentCuesWithPaths(const QStringList& paths);
    // Each presentation cue whose file is gone points at the presentation of
    // the same name in folder when there is one, else is removed.
    void ensureFilePathsAreValidForPath(const QString& folder);
    // Rewrites the files of the cues by change records {"currentPath",
    // "newPath"} (the media organiser's form); root is only passed on.
    void changeDocumentPathTo(const QString& root, const QVariantList& changes);
    // Each cue's name loses its folders and its extension.
    void cleanupCueDisplayNames();

    // Events.
    EventList events() const;
    void setEvents(const EventList& events) { m_events = events; }
    void insertObjectInEventsAtIndex(const std::shared_ptr<TSEvent>& event, qint64 index);
    void insertEventsAtIndexes(const EventList& events, const TSIndexSet& indexes);
    void removeObjectFromEventsAtIndex(qint64 index);
    void removeEventsAtIndexes(const TSIndexSet& indexes);
    void removeEventsObject(const std::shared_ptr<TSEvent>& event);
    void removeAllEvents();
    void sortEventsByDate();

    // Hot folders.
    QUrl smartDirectoryURL() const { return m_smartDirectoryURL; }
    // Undoable; a non-empty folder starts the monitoring and a rescan.
    void setSmartDirectoryURL(const QUrl& url);
    void setupDirectoryMonitoring();
    void tearDownDirectoryMonitoring();
    bool isMonitoringDirectory() const { return m_stream != nullptr; }
    // A rescan lists the folder on a thread of its own and then, on the
    // main thread, makes the new cues and replaces the children.
    void runSmartFolderDirectoryListComparison();
    void runInitialSmartFolderDirectoryComparision();
    // Replaces the children (no undo, no change notification) and posts
    // TSCurrentMediaPlaylistDidChange.
    void updateChildrenWithArray(const ChildList& children);
    // Seconds the monitor gathers events before a rescan (3.0).
    static double hotFolderLatency();
    static void setHotFolderLatency(double seconds);
    // Waits until no rescan of this node runs (tests and shutdown); on the
    // main thread it runs the event loop meanwhile.
    void waitForRescans() const;

    // XML and pasteboard.
    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    // The element made as the last child of parent and then filled: a large
    // tree is built where it stays, not moved up level by level.
    TSXMLElement appendTSXMLElementTo(TSXMLElement& parent) const;
    // The same element written through writer, with the attribute extraName
    // (when not empty) after the node's own.
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSPlaylistNode> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    static QStringList writableTypesForPasteboard();
    static QStringList readableTypesForPasteboard() { return writableTypesForPasteboard(); }
    QVariant pasteboardPropertyListForType(const QString& type) const;
    static std::shared_ptr<TSPlaylistNode> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type);

private:
    static void registerKeys(TSKeyRegistrar<TSPlaylistNode>& keys);
    void fillTSXMLElement(TSXMLElement& element) const;
    void _setDisplayName(const QString& name);
    void _setTargetZoneUUID(const QString& uuid);
    void _insertChild(const Child& child, qint64 index);
    void _removeChildAtIndex(qint64 index);
    void _insertChildren(const ChildList& children, const TSIndexSet& indexes);
    void _removeChildrenAtIndexes(const TSIndexSet& indexes);
    void adoptChild(const Child& child);
    void handDocumentTo(const Child& child) const;
    void childrenChanged();
    void touch();
    void startRescan(bool showingProgress);

    friend class TSSmartPlaylistObject;

    EventList m_events;
    std::unique_ptr<TSHotFolderMonitor> m_stream;
    std::weak_ptr<TSDocument> m_document;
    bool m_isExpanded = false;
    QString m_targetZoneUUID;
    std::weak_ptr<TSPlaylistNode> m_parentNode;
    QString m_displayName;
    QString m_UUID;
    QUrl m_smartDirectoryURL;
    QDateTime m_modifiedDate;
    quint64 m_type = RootType;
    quint64 m_hotFolderType = 2;
    qint64 m_selectedRow = 0;
    mutable qint64 m_schedularIconPosition = 20;
    ChildList m_children;
    mutable std::recursive_mutex m_childrenMutex;
    mutable std::mutex m_fieldMutex;
    std::shared_ptr<struct TSRescanState> m_rescans;
};

// The child as a playlist node or cue; null when it is another kind.
inline std::shared_ptr<TSPlaylistNode> TSPlaylistNodeCast(const TSPlaylistNode::Child& child)
{
    return std::dynamic_pointer_cast<TSPlaylistNode>(child);
}
inline std::shared_ptr<TSCue> TSPlaylistCueCast(const TSPlaylistNode::Child& child)
{
    return std::dynamic_pointer_cast<TSCue>(child);
}
