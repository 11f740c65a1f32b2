#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <memory>
#include <optional>

#include "TSIndexSet.h"

class QAbstractItemView;
class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QStandardItem;
class QStandardItemModel;
class QWidget;
class TSObject;
class TSPlaylistDocument;
class TSPlaylistNode;
class TSUndoManager;

// The base of the media and audio bins: one playlist document, the outline
// of its playlist tree, the selected playlist and the generic playlist
// editing. The outline shows the root node's children (the subclass may add
// rows after them); an outline row is a row among the shown rows, top to
// bottom. Main thread only.
class TSPlaylistController : public QObject {
    Q_OBJECT
public:
    using Node = std::shared_ptr<TSPlaylistNode>;
    using Item = std::shared_ptr<TSObject>;
    static inline const QString localReorderDragType = QStringLiteral("TSPlaylistOutlineViewLocalReorderDragType");
    static inline const QString contentsReorderDragType = QStringLiteral("TSPlaylistContentsTableViewLocalReorderDragType");
    static inline const QString cuesPasteboardType = QStringLiteral("com.tessmoor.pasteboardType.cues");
    // The platform's drag operations.
    enum class DragOperation { None, Copy, Generic, Move, Delete };
    // The item data role that holds the outline item's key.
    static constexpr int ItemKeyRole = Qt::UserRole + 40;

    explicit TSPlaylistController(QObject* parent = nullptr);
    ~TSPlaylistController() override;

    // ---- fields ----
    QTreeView* playlistOutlineView() const { return m_outlineView; }
    std::shared_ptr<TSPlaylistDocument> playlistDoc() const { return m_playlistDoc; }
    Node selectedPlaylistNode() const { return m_selectedPlaylistNode; }
    // Groups and the node already selected are ignored.
    virtual void setSelectedPlaylistNode(const Node& node);
    qint64 numberOfItems() const { return m_numberOfItems; }
    void setNumberOfItems(qint64 count) { m_numberOfItems = count; }
    QString controllerTitle() const { return m_controllerTitle; }
    void setControllerTitle(const QString& title) { m_controllerTitle = title; }
    QList<Node> draggedNodes() const { return m_draggedNodes; }
    void setDraggedNodes(const QList<Node>& nodes) { m_draggedNodes = nodes; }
    bool ascBool() const { return m_ascBool; }
    void setAscBool(bool on) { m_ascBool = on; }
    TSUndoManager* undoManager() const;

    // ---- the document ----
    // userData/Playlists/default.tiv6pl in the base; each subclass its own
    // file (empty: no file, initData does nothing).
    virtual QString dataPath() const;
    // Fills a newly created library: one playlist "TS_DEFAULT" at the top.
    virtual void addDefaultPlaylists(TSPlaylistDocument& document);
    // Opens or creates the file at dataPath; an unreadable file is set aside,
    // never overwritten, and errors are shown.
    void initData();
    void updateData();
    void dumpData();
    virtual void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document);
    // Base handling: the outline and contents reloaded, the selection kept.
    virtual void playlistDocumentDidUndo();
    virtual void playlistDocumentDidRedo();
    // Saves the document and stamps the file (now when no date is given).
    bool saveDataWithDateModified(const QDateTime& date = QDateTime());

    // ---- playlists ----
    QList<Node> selectedPlaylistNodes() const;
    Node playlistAtIndexPath(const QList<int>& indexPath) const;
    // Selects the playlist at the index path; false without change when there
    // is no such playlist or it is already selected.
    virtual bool selectPlaylistAtIndexPath(const QList<int>& indexPath);
    // Does nothing in the base.
    virtual bool selectPlaylistItemAtIndex(qint64 index);
    // A new playlist placed by the outline's selected node.
    virtual void addPlaylist();
    // A new folder "New Group" placed by the outline's selected node.
    virtual void addPlaylistFolder();
    // Opens "Select a Directory"; the chosen folder becomes a hot folder.
    void addHotFolder();
    void addHotFolderWithURL(const QString& folder);
    // A new playlist as the first row.
    void addplaylistFromTag();
    // A new playlist at the end of the folder.
    void playlistToGroupFolder(const Node& folder);
    // The node at the end of the selected node's parent.
    void addChildNode(const Node& node, const Node& selectedNode);
    // Outline sender: removes the selected playlists (libraries and tag
    // playlists stay) in one undo step and records their deletion.
    virtual void delete_(QObject* sender);
    virtual void willRemovePlaylistNode(const Node& node) { (void)node; }
    virtual void didAddPlaylistNode(const Node& node) { (void)node; }
    // The outline rows below a folder: one per child, and an expanded child
    // folder's own count.
    int groupChildCount(const Node& folder) const;
    // The path below the root; none when a node is not among its parent's children.
    std::optional<QList<int>> indexPathOfPlaylist(const Node& node) const;
    // Expands every ancestor of the node in the outline.
    void expandParentOfItem(const Node& node);
    // The first node, depth first from the root, of that display name.
    Node playlistWithName(const QString& name) const;
    // Acting on the contents' selection: the subclass's.
    virtual void tableViewAction(QAbstractItemView* sender) { (void)sender; }
    // The window the panels of the library stand over.
    QWidget* hostWindow() const;

    // ---- the outline ----
    // Top level (null item): the root's children; a node: its children.
    virtual int outlineNumberOfChildren(const TSObject* item) const;
    virtual Item outlineChild(int index, const TSObject* item) const;
    virtual double outlineHeightOfRowByItem(const TSObject* item) const;
    // The playlist menu of a row; the caller owns it.
    virtual QMenu* menuForOutlineView(int row);
    void reloadOutline(bool keepSelection = true);
    int outlineNumberOfRows() const;
    Item outlineItemAtRow(int row) const;
    int outlineRowForItem(const TSObject* item) const;
    // -1 when nothing is selected.
    int outlineSelectedRow() const;
    QList<int> outlineSelectedRows() const;
    void outlineSelectRow(int row, bool extend);
    void expandItem(const TSObject* item);
    virtual void outlineViewSelectionDidChange();
    virtual void outlineViewAction(QObject* sender);

    // ---- outline drops ----
    // 0 none, 1 copy, 4 generic.
    virtual int _validateDrag(const QMimeData* data, const QObject* source, const Node& node, qint64 index);
    virtual bool _performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index);
    virtual bool _handleFileDrop(const QMimeData* data, const Node& node, qint64 index);
    // The outline's own drop rules (reorders retargeted, other drags onto the
    // item under the pointer); index -1 is a drop onto the item.
    int outlineValidateDrop(const QMimeData* data, const QObject* source, const TSObject* item, qint64 childIndex,
                            const TSObject** retargetItem = nullptr, qint64* retargetIndex = nullptr);
    bool outlineAcceptDrop(const QMimeData* data, const QObject* source, const TSObject* item, qint64 childIndex);
    // The types drop validation consults, and the contents table's types.
    static QStringList outlineDragTypes();
    static QStringList contentsTableDragTypes();
    bool _dragIsLocalOutlineViewReorder(const QMimeData* data) const;
    bool _dragIsLocalContentsTableViewReorder(const QMimeData* data) const;
    // Moves the dragged nodes into the target at the index (negative: the end).
    void _performOutlineViewDragReorder(const Node& parentNode, qint64 childIndex);

    // ---- the outline view's events (the subclass's view hands them on) ----
    // The drop place under a point of the outline: the item (null for the
    // top level) and the child index (-1 onto the item).
    void outlineDropPlace(const QPoint& point, const TSObject** item, qint64* index) const;
    // A drag of the selected nodes, when they may be dragged.
    void outlineStartDrag();
    void outlineDragMoveEvent(QDragMoveEvent* event);
    void outlineDropEvent(QDropEvent* event);
    // The row menu.
    void outlineContextMenuEvent(QContextMenuEvent* event);

    // ---- the outline as drag source ----
    // Refused for purchased playlists and the program's libraries.
    bool outlineWriteItems(const QList<Node>& nodes, QMimeData* data);
    void outlineDraggingSessionWillBegin(const QList<Node>& nodes) { m_draggedNodes = nodes; }
    // Delete (dropped on the trash) removes the dragged nodes in one undo step.
    void outlineDraggingSessionEnded(DragOperation operation);

    // ---- the contents table (the subclass's rows) ----
    // The items of the selected playlist the table lists.
    Item tablePasteboardWriterForRow(int row) const;
    std::optional<TSIndexSet> draggedContentIndexes() const { return m_draggedContentIndexes; }
    // Notes the rows, writes the local reorder type and the items' list as
    // one "com.tessmoor.pasteboardType.cues" text.
    void tableDraggingSessionWillBegin(const TSIndexSet& rows, QMimeData* data);
    void tableDraggingSessionEnded(DragOperation operation);
    // onRow: onto the row rather than between rows.
    DragOperation tableValidateDrop(const QMimeData* data, const QObject* source, int row, bool onRow);
    bool tableAcceptDrop(const QMimeData* data, const QObject* source, int row, bool onRow);
    void _performContentsTableViewDragReorder(qint64 destIndex);
    // The contents table the subclass shows (its rows are the subclass's).
    QAbstractItemView* playlistContentsTableView() const { return m_contentsView; }
    // Milliseconds between a drop and the contents' reload (0.3 s).
    void setDropReloadDelay(int milliseconds) { m_dropReloadDelay = milliseconds; }

protected:
    // The subclass's outline view; the base gives it its model.
    void setPlaylistOutlineView(QTreeView* view);
    // The subclass's contents table, for the drop rules and the selection.
    void setPlaylistContentsTableView(QAbstractItemView* view) { m_contentsView = view; }
    // Fills a model item for an outline item (text, icon, and the name
    // editable except for purchased playlists and the program's libraries).
    virtual void populateOutlineItem(QStandardItem* modelItem, const Item& item) const;
    // Reloads the contents (the subclass's item views).
    virtual void reloadContents() {}
    // The rows of the subclass's contents table to select after a reload.
    virtual void selectContentsRows(const TSIndexSet& rows) { (void)rows; }
    // The row put into name editing.
    void editNameOfItem(const TSObject* item);
    Item itemForModelItem(const QStandardItem* modelItem) const;
    QStandardItemModel* outlineModel() const { return m_outlineModel; }
    bool m_reloadingOutline = false;

private:
    void fillOutlineLevel(QStandardItem* parent, const TSObject* item, int depth);
    void afterAddingNode(const Node& node, bool editName);
    Node outlineChosenNode() const;
    QStandardItem* modelItemFor(const TSObject* item) const;
    void observeUndoManager();
    QList<QStandardItem*> shownModelItems() const;

    std::shared_ptr<TSPlaylistDocument> m_playlistDoc;
    Node m_selectedPlaylistNode;
    qint64 m_numberOfItems = 0;
    QString m_controllerTitle;
    QList<Node> m_draggedNodes;
    bool m_ascBool = true;
    QPointer<QTreeView> m_outlineView;
    QStandardItemModel* m_outlineModel = nullptr;
    QHash<quintptr, Item> m_outlineItems;
    std::optional<TSIndexSet> m_draggedContentIndexes;
    QPointer<QAbstractItemView> m_contentsView;
    int m_dropReloadDelay = 300;
};
