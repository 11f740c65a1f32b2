#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <memory>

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
    // Where the subclass keeps its file; empty: no file (initData does nothing).
    virtual QString dataPath() const { return QString(); }
    // Fills a newly created document.
    virtual void addDefaultPlaylists(TSPlaylistDocument& document) { (void)document; }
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
    void addPlaylist();
    void addPlaylistFolder();
    // Outline sender: removes the selected playlists (libraries and tag
    // playlists stay) and records their deletion.
    virtual void delete_(QObject* sender);
    virtual void willRemovePlaylistNode(const Node& node) { (void)node; }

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
    static QStringList outlineDragTypes();
    static QStringList contentsTableDragTypes();

protected:
    // The subclass's outline view; the base gives it its model.
    void setPlaylistOutlineView(QTreeView* view);
    // Fills a model item for an outline item (text and icon in the base).
    virtual void populateOutlineItem(QStandardItem* modelItem, const Item& item) const;
    // Reloads the contents (the subclass's item views).
    virtual void reloadContents() {}
    Item itemForModelItem(const QStandardItem* modelItem) const;
    QStandardItemModel* outlineModel() const { return m_outlineModel; }
    bool m_reloadingOutline = false;

private:
    void fillOutlineLevel(QStandardItem* parent, const TSObject* item, int depth);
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
};
