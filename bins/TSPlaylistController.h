#pragma once

#include "TSIndexSet.h"
#include "TSListProtocols.h"
#include "TSNotificationCenter.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTreeView>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractItemView;
class QMenu;
class QMimeData;
class QModelIndex;
class TSObject;
class TSPlaylistDocument;
class TSPlaylistNode;
class TSPlaylistOutlineModel;
class TSPlaylistContentsModel;

inline const QString TSPlaylistDataDidUpdateNotification = QStringLiteral("TSPlaylistDataDidUpdateNotification");
inline const QString TSCloseAllPlaylistFilesNotification = QStringLiteral("TSCloseAllPlaylistFilesNotification");
inline const QString TSPlaylistOutlineViewLocalReorderDragType = QStringLiteral("TSPlaylistOutlineViewLocalReorderDragType");
inline const QString TSPlaylistContentsTableViewLocalReorderDragType =
    QStringLiteral("TSPlaylistContentsTableViewLocalReorderDragType");
inline const QString TSLibraryFilenamesPasteboardType = QStringLiteral("com.tessmoor.tivora.library.filenames");
inline const QString TSCuesPasteboardType = QStringLiteral("com.tessmoor.pasteboardType.cues");
// The file-URL type of the pasteboard.
inline const QString TSFileURLPasteboardType = QStringLiteral("text/uri-list");

// The base of the program's playlist libraries (the media bin and the audio
// bin): one playlist document shown as an outline of its node tree and a
// table of the selected playlist's items. The subclass gives the file, the
// two views, the table's cells and what acting on an item means; the base
// loads and creates the file, keeps the views in step, adds, deletes and
// moves nodes and items (also by drag and drop) and saves. Main thread only.
class TSPlaylistController : public QObject,
                             public TSOutlineMenuSource,
                             public TSListDeleteHandler,
                             public TSTableViewActionHandler,
                             public TSUndoManagerSource,
                             public TSListDragSource {
    Q_OBJECT
public:
    using Node = std::shared_ptr<TSPlaylistNode>;
    using Item = std::shared_ptr<TSObject>;

    // The platform's drag operations.
    enum class DragOperation { None, Copy, Generic, Move, Delete };

    explicit TSPlaylistController(QObject* parent = nullptr);
    ~TSPlaylistController() override;

    // The drag types of the outline and of the contents table, in order.
    static const QStringList& outlineDragTypes();
    static const QStringList& contentsDragTypes();

    // ---- the library file ----
    // userData/Playlists/default.tiv6pl in the base; each subclass its own.
    virtual QString dataPath() const;
    void updateData();
    void dumpData();
    void initData();
    // Fills a new library: one playlist named "TS_DEFAULT" at the top.
    virtual void addDefaultPlaylists(TSPlaylistDocument& document);
    virtual void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document);
    std::shared_ptr<TSPlaylistDocument> playlistDoc() const { return m_playlistDoc; }
    TSUndoManager* undoManager() const override;
    bool saveDataWithDateModified(const QDateTime& date = QDateTime());

    // ---- the views ----
    // The library's view, made once by loadPlaylistView.
    QWidget* playlistView();
    QTreeView* playlistOutlineView() const { return m_outline; }
    QTableView* playlistContentsTableView() const { return m_contents; }

    // ---- selection ----
    Node selectedPlaylistNode() const { return m_selectedPlaylistNode; }
    virtual void setSelectedPlaylistNode(const Node& node);
    QList<Node> selectedPlaylistNodes() const;
    qint64 numberOfItems() const { return m_numberOfItems; }
    void setNumberOfItems(qint64 count) { m_numberOfItems = count; }
    QString controllerTitle() const;
    void setControllerTitle(const QString& title);
    bool ascBool() const { return m_ascBool; }
    void setAscBool(bool ascending) { m_ascBool = ascending; }

    // ---- adding and deleting ----
    virtual void addPlaylist(QObject* sender = nullptr);
    virtual void addPlaylistFolder(QObject* sender = nullptr);
    // Opens "Select a Directory"; the chosen folder becomes a hot folder.
    void addHotFolder(QObject* sender = nullptr);
    void addHotFolderWithURL(const QString& folder);
    void addplaylistFromTag(QObject* sender = nullptr);
    void playlistToGroupFolder(const Node& folder);
    void addChildNode(const Node& node, const Node& selectedNode);
    virtual void deleteItems(QObject* sender);
    void listDelete(QObject* sender) override { deleteItems(sender); }
    virtual void willRemovePlaylistNode(const Node&) {}
    virtual void didAddPlaylistNode(const Node&) {}
    int groupChildCount(const Node& folder) const;

    // ---- actions and hooks ----
    virtual void outlineViewAction(QObject* sender);
    virtual void tableViewAction(QAbstractItemView*) override {}
    virtual Item cueForPath(const QString&) const { return nullptr; }
    virtual bool selectPlaylistItemAtIndex(qint64 index);
    QMenu* menuForOutlineView(TSOutlineView* outline, int row) override;

    // ---- lookups ----
    Node playlistAtIndexPath(const QList<int>& indexPath) const;
    std::optional<QList<int>> indexPathOfPlaylist(const Node& node) const;
    void expandParentOfItem(const Node& node);
    virtual bool selectPlaylistAtIndexPath(const QList<int>& indexPath);
    Node playlistWithName(const QString& name) const;

    virtual void playlistDocumentDidUndo(const TSNotification& notification);
    virtual void playlistDocumentDidRedo(const TSNotification& notification);

    // ---- the contents table (the subclass's rows and cells) ----
    virtual int contentsRowCount() const;
    virtual QVariant contentsData(int row, int column, int role) const;
    virtual int contentsRowHeight() const { return 22; }

    // ---- drag and drop ----
    QList<Node> draggedNodesList() const { return m_draggedNodes; }
    std::optional<TSIndexSet> draggedContentIndexes() const { return m_draggedContentIndexes; }
    virtual DragOperation validateDrag(const QMimeData* drag, const Node& node, qint64 index);
    virtual bool performDropOperation(const QMimeData* drag, const Node& node, qint64 index);
    virtual bool handleFileDrop(const QMimeData* drag, const Node& node, qint64 index, const QStringList& excluding);
    void performOutlineViewDragReorder(const QMimeData* drag, const Node& parentNode, qint64 childIndex);
    void performContentsTableViewDragReorder(const QMimeData* drag, qint64 destIndex);
    bool dragIsLocalOutlineViewReorder(const QMimeData* drag) const;
    bool dragIsLocalContentsTableViewReorder(const QMimeData* drag) const;
    // The outline as drag source.
    bool outlineWriteItems(const QList<Node>& nodes, QMimeData* pasteboard);
    void outlineDraggingSessionWillBegin(const QList<Node>& nodes);
    void outlineDraggingSessionEnded(DragOperation operation);
    // The outline as drop target; item none means the root, childIndex -1 a
    // drop onto the item. The drop may be retargeted (item and childIndex).
    DragOperation outlineValidateDrop(const QMimeData* drag, Node& item, qint64& childIndex);
    bool outlineAcceptDrop(const QMimeData* drag, const Node& item, qint64 childIndex);
    // The contents table as drag source.
    Item tablePasteboardWriterForRow(int row) const;
    void tableDraggingSessionWillBegin(const TSIndexSet& rows, QMimeData* pasteboard);
    void tableDraggingSessionEnded(DragOperation operation);
    // The contents table as drop target; onRow: a drop onto the row, not between rows.
    DragOperation tableValidateDrop(const QMimeData* drag, int row, bool onRow);
    bool tableAcceptDrop(const QMimeData* drag, int row, bool onRow);
    void listDragEnded(QAbstractItemView* list, Qt::DropAction action) override;

    // Milliseconds between a drop and the contents table's reload (0.3 s).
    void setDropReloadDelay(int milliseconds) { m_dropReloadDelay = milliseconds; }

    // The window of the library's view (the hot-folder panel's parent).
    QWidget* hostWindow() const;

protected:
    // Makes the library's view with its outline and contents table (which
    // become the controller's through setPlaylistViews).
    virtual QWidget* loadPlaylistView() { return nullptr; }
    void setPlaylistViews(QTreeView* outline, QTableView* contents);
    // The drag types the views take: the base lists unless the subclass says otherwise.
    virtual QStringList registeredOutlineDragTypes() const { return outlineDragTypes(); }
    virtual QStringList registeredContentsDragTypes() const { return contentsDragTypes(); }

    void reloadOutline();
    void reloadContents();
    int outlineRowForNode(const Node& node) const;
    Node nodeAtOutlineRow(int row) const;
    void selectOutlineRow(int row);
    void selectOutlineNodes(const QList<Node>& nodes);
    void editNameOfNode(const Node& node);

private:
    friend class TSPlaylistOutlineModel;
    friend class TSPlaylistContentsModel;
    void handlePlaylistDocumentUndoRedo();
    void expandNodesMarkedExpanded();
    void noteShownNodes();
    void afterAddingNode(const Node& node, bool editName);
    QModelIndex indexForNode(const Node& node) const;
    Node nodeForIndex(const QModelIndex& index) const;

    QPointer<QWidget> m_playlistView;
    QPointer<QTreeView> m_outline;
    QPointer<QTableView> m_contents;
    TSPlaylistOutlineModel* m_outlineModel = nullptr;
    TSPlaylistContentsModel* m_contentsModel = nullptr;
    std::shared_ptr<TSPlaylistDocument> m_playlistDoc;
    QList<Node> m_draggedNodes;
    QList<Node> m_shownNodes; // the outline's rows at its last reload
    std::optional<TSIndexSet> m_draggedContentIndexes;
    bool m_ascBool = true;
    Node m_selectedPlaylistNode;
    qint64 m_numberOfItems = 0;
    QString m_controllerTitle;
    mutable std::mutex m_titleMutex;
    QMenu* m_outlineMenu = nullptr;
    TSNotificationToken m_updateObserver, m_closeObserver, m_undoObserver, m_redoObserver;
    int m_dropReloadDelay = 300;
    bool m_reloading = false;
};
