#include "TSPlaylistController.h"

#include "TSCue.h"
#include "TivDocumentController.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLElement.h"
#include "TSXMLSerializing.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlaylistController, "bins.playlists")

namespace {

QString text(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

bool isUndeletable(quint64 type)
{
    return type == TSPlaylistNode::BackgroundLibraryType || type == TSPlaylistNode::PresentationLibraryType ||
           type == TSPlaylistNode::TagPlaylistType;
}

bool offersAny(const QMimeData* drag, const QStringList& types)
{
    if (!drag)
        return false;
    return std::any_of(types.begin(), types.end(), [drag](const QString& type) { return drag->hasFormat(type); });
}

} // namespace

// ---- the outline's model: the nodes below the root, folders expandable ----

class TSPlaylistOutlineModel : public QAbstractItemModel {
public:
    explicit TSPlaylistOutlineModel(TSPlaylistController* controller) : QAbstractItemModel(controller), c(controller) {}

    TSPlaylistController::Node root() const
    {
        return c->m_playlistDoc ? c->m_playlistDoc->rootNode() : nullptr;
    }
    TSPlaylistController::Node nodeOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return root();
        // Indexes outlive the nodes they name (the tree changes under the
        // views); a node gone since is none.
        const auto known = m_known.constFind(index.internalPointer());
        return known == m_known.constEnd() ? nullptr : known->lock();
    }
    QModelIndex indexOf(int row, int column, const TSPlaylistController::Node& node) const
    {
        if (m_known.size() > 4096)
            for (auto it = m_known.begin(); it != m_known.end();)
                it = it->expired() ? m_known.erase(it) : std::next(it);
        m_known.insert(node.get(), node);
        return createIndex(row, column, node.get());
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const TSPlaylistController::Node node = nodeOf(parent);
        if (!node || !node->isGroup() || row < 0 || column != 0)
            return QModelIndex();
        const TSPlaylistController::Node child = TSPlaylistNodeCast(node->childAtIndex(row));
        return child ? indexOf(row, column, child) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return QModelIndex();
        const TSPlaylistController::Node node = nodeOf(index);
        const TSPlaylistController::Node parent = node ? node->parent() : nullptr;
        if (!parent || parent == root() || !parent->parent())
            return QModelIndex();
        const qint64 row = parent->indexInParent();
        if (row < 0 || row == TSPlaylistNode::NotFound)
            return QModelIndex();
        return indexOf(int(row), 0, parent);
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (parent.column() > 0)
            return 0;
        const TSPlaylistController::Node node = nodeOf(parent);
        return node && node->isGroup() ? int(node->countOfChildren()) : 0;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TSPlaylistController::Node node = index.isValid() ? nodeOf(index) : nullptr;
        if (!node)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return node->displayName();
        case Qt::SizeHintRole:
            return QSize(-1, 22);
        default:
            return QVariant();
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const TSPlaylistController::Node node = index.isValid() && role == Qt::EditRole ? nodeOf(index) : nullptr;
        if (!node)
            return false;
        node->setDisplayName(value.toString());
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsDropEnabled;
        const TSPlaylistController::Node node = index.isValid() ? nodeOf(index) : nullptr;
        if (!node)
            return flags;
        flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        switch (node->type()) {
        case TSPlaylistNode::PurchasedType:
        case TSPlaylistNode::BackgroundLibraryType:
        case TSPlaylistNode::PresentationLibraryType:
            break;
        default:
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }
    QStringList mimeTypes() const override { return c->registeredOutlineDragTypes(); }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        QList<TSPlaylistController::Node> nodes;
        for (const QModelIndex& index : indexes)
            if (index.isValid() && index.column() == 0)
                if (const TSPlaylistController::Node node = nodeOf(index))
                    nodes.append(node);
        auto* data = new QMimeData;
        if (nodes.isEmpty() || !c->outlineWriteItems(nodes, data)) {
            delete data;
            return nullptr;
        }
        c->outlineDraggingSessionWillBegin(nodes);
        return data;
    }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const override
    {
        TSPlaylistController::Node item = parent.isValid() ? nodeOf(parent) : nullptr;
        qint64 index = row;
        return c->outlineValidateDrop(data, item, index) != TSPlaylistController::DragOperation::None;
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override
    {
        TSPlaylistController::Node item = parent.isValid() ? nodeOf(parent) : nullptr;
        qint64 index = row;
        if (c->outlineValidateDrop(data, item, index) == TSPlaylistController::DragOperation::None)
            return false;
        return c->outlineAcceptDrop(data, item, index);
    }
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TSPlaylistController* c;
    mutable QHash<const void*, std::weak_ptr<TSPlaylistNode>> m_known;
};

// ---- the contents table's model: the selected playlist's items ----

class TSPlaylistContentsModel : public QAbstractTableModel {
public:
    explicit TSPlaylistContentsModel(TSPlaylistController* controller) : QAbstractTableModel(controller), c(controller) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : c->contentsRowCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::SizeHintRole)
            return QSize(-1, c->contentsRowHeight());
        return c->contentsData(index.row(), index.column(), role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    QStringList mimeTypes() const override { return c->registeredContentsDragTypes(); }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        TSIndexSet rows;
        for (const QModelIndex& index : indexes)
            if (index.isValid())
                rows.addIndex(index.row());
        if (rows.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        // Each item's own form (a format holds one item: the first of each type).
        for (qsizetype row : rows) {
            const auto cue = std::dynamic_pointer_cast<TSCue>(c->tablePasteboardWriterForRow(int(row)));
            if (!cue)
                continue;
            for (const QString& type : cue->writableTypesForPasteboard())
                if (!data->hasFormat(type))
                    data->setData(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
        }
        c->tableDraggingSessionWillBegin(rows, data);
        return data;
    }
    static int dropRow(int row, const QModelIndex& parent, bool& onRow, int count)
    {
        onRow = parent.isValid();
        if (onRow)
            return parent.row();
        return row < 0 ? count : row;
    }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const override
    {
        bool onRow = false;
        const int target = dropRow(row, parent, onRow, rowCount(QModelIndex()));
        return c->tableValidateDrop(data, target, onRow) != TSPlaylistController::DragOperation::None;
    }
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override
    {
        bool onRow = false;
        const int target = dropRow(row, parent, onRow, rowCount(QModelIndex()));
        if (c->tableValidateDrop(data, target, onRow) == TSPlaylistController::DragOperation::None)
            return false;
        return c->tableAcceptDrop(data, target, onRow);
    }
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TSPlaylistController* c;
};

// ---- the controller ----

TSPlaylistController::TSPlaylistController(QObject* parent) : QObject(parent)
{
    m_outlineModel = new TSPlaylistOutlineModel(this);
    m_contentsModel = new TSPlaylistContentsModel(this);
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    m_updateObserver = center.addObserverForName(TSPlaylistDataDidUpdateNotification, nullptr,
                                                 [this](const TSNotification&) { updateData(); });
    m_closeObserver = center.addObserverForName(TSCloseAllPlaylistFilesNotification, nullptr,
                                                [this](const TSNotification&) { dumpData(); });
}

TSPlaylistController::~TSPlaylistController()
{
    delete m_playlistView;
    delete m_outlineMenu;
    m_undoObserver = {};
    m_redoObserver = {};
}

const QStringList& TSPlaylistController::outlineDragTypes()
{
    static const QStringList types = {
        TSLibraryFilenamesPasteboardType,
        QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
        QStringLiteral("com.tessmoor.pastboardType.DVDClip"),
        TSPlaylistNodePasteboardType,
        TSPlaylistOutlineViewLocalReorderDragType,
        QStringLiteral("com.tessmoor.pasteboardType.headerCue"),
        TSFileURLPasteboardType,
        QStringLiteral("com.tessmoor.pasteboardType.cue"),
        TSCuesPasteboardType,
    };
    return types;
}

const QStringList& TSPlaylistController::contentsDragTypes()
{
    static const QStringList types = {
        TSLibraryFilenamesPasteboardType,
        QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
        QStringLiteral("com.tessmoor.pasteboardType.headerCue"),
        QStringLiteral("com.tessmoor.pastboardType.DVDClip"),
        TSPlaylistNodePasteboardType,
        TSPlaylistContentsTableViewLocalReorderDragType,
        TSFileURLPasteboardType,
        QStringLiteral("com.tessmoor.pasteboardType.cue"),
        TSCuesPasteboardType,
    };
    return types;
}

// ---- the library file ----

QString TSPlaylistController::dataPath() const
{
    const std::shared_ptr<TSGeneralSettings> settings = TSGeneralDataController::sharedController().generalSettings();
    const QString folder = QDir::cleanPath(TSPaths::expandTildeInPath(settings ? settings->userDataPath() : QString()));
    return folder + QStringLiteral("/Playlists/default.") + TSPlaylistFileExtension;
}

void TSPlaylistController::updateData()
{
    dumpData();
    initData();
}

void TSPlaylistController::dumpData() { setPlaylistDoc(nullptr); }

void TSPlaylistController::initData()
{
    const QString path = dataPath();
    TSDocumentController& controller = TivDocumentController::sharedDocumentController();
    if (const std::shared_ptr<TSDocument> open = controller.documentForURL(path)) {
        TSError error;
        if (open->revertToContentsOfURL(path, TSPlaylistDocumentType, &error))
            setPlaylistDoc(std::dynamic_pointer_cast<TSPlaylistDocument>(open));
        else
            controller.presentError(error);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A missing file starts with the default content; an unreadable one is
    // set aside (never overwritten) and a new library takes its place.
    TSError error;
    const auto prepare = [this](TSDocument& document) {
        if (auto* playlist = dynamic_cast<TSPlaylistDocument*>(&document))
            addDefaultPlaylists(*playlist);
    };
    auto document =
        std::dynamic_pointer_cast<TSPlaylistDocument>(controller.openOrCreateDocumentAtURL(path, TSPlaylistDocumentType, prepare, &error));
    if (!document) {
        controller.presentError(error);
        return;
    }
    setPlaylistDoc(document);
}

void TSPlaylistController::addDefaultPlaylists(TSPlaylistDocument& document)
{
    const Node root = document.rootNode();
    if (!root)
        return;
    const Node playlist = TSPlaylistNode::playlistNodeWithName(text("TS_DEFAULT", "Default"));
    // The first content of a new library is not an undoable edit.
    TSUndoManager* undo = document.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    root->insertChild(playlist, 0);
    if (undo)
        undo->enableUndoRegistration();
}

void TSPlaylistController::setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document)
{
    if (document == m_playlistDoc)
        return;
    if (m_playlistDoc) {
        m_undoObserver = {};
        m_redoObserver = {};
        TSError error;
        // Edits not yet autosaved go to the file before it is closed.
        if (!m_playlistDoc->autosaveNow(&error))
            TivDocumentController::sharedDocumentController().presentError(error);
        TivDocumentController::sharedDocumentController().removeDocument(m_playlistDoc);
        m_playlistDoc.reset();
    }
    m_playlistDoc = document;
    if (!document)
        return;
    reloadOutline();
    setSelectedPlaylistNode(nullptr);
    m_numberOfItems = 0;
    reloadContents();
    if (TSUndoManager* undo = document->undoManager()) {
        TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
        m_undoObserver = center.addObserverForName(TSUndoManagerDidUndoChangeNotification, undo,
                                                   [this](const TSNotification& n) { playlistDocumentDidUndo(n); });
        m_redoObserver = center.addObserverForName(TSUndoManagerDidRedoChangeNotification, undo,
                                                   [this](const TSNotification& n) { playlistDocumentDidRedo(n); });
    }
    expandNodesMarkedExpanded();
}

TSUndoManager* TSPlaylistController::undoManager() const { return m_playlistDoc ? m_playlistDoc->undoManager() : nullptr; }

bool TSPlaylistController::saveDataWithDateModified(const QDateTime& date)
{
    if (!m_playlistDoc)
        return false;
    TSError error;
    if (!m_playlistDoc->saveDocument(&error)) {
        TivDocumentController::sharedDocumentController().presentError(error);
        return false;
    }
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    QFile file(dataPath());
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(when, QFileDevice::FileModificationTime))
        qCWarning(lcPlaylistController).noquote()
            << QStringLiteral("*** %1: Error changing file attributes: %2").arg(QString::fromLatin1(metaObject()->className()), file.errorString());
    return true;
}

// ---- views ----

QWidget* TSPlaylistController::playlistView()
{
    if (!m_playlistView)
        m_playlistView = loadPlaylistView();
    return m_playlistView;
}

void TSPlaylistController::setPlaylistViews(QTreeView* outline, QTableView* contents)
{
    m_outline = outline;
    m_contents = contents;
    if (outline) {
        outline->setModel(m_outlineModel);
        outline->setHeaderHidden(true);
        outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
        outline->setSelectionBehavior(QAbstractItemView::SelectRows);
        outline->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        outline->setDragEnabled(true);
        outline->setAcceptDrops(true);
        outline->setDropIndicatorShown(true);
        outline->setDragDropMode(QAbstractItemView::DragDrop);
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (m_reloading || !m_outline)
                return;
            const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
            if (rows.isEmpty())
                return;
            m_outline->scrollTo(rows.first());
            setSelectedPlaylistNode(nodeForIndex(m_outline->selectionModel()->currentIndex().isValid() &&
                                                         m_outline->selectionModel()->isSelected(m_outline->selectionModel()->currentIndex())
                                                     ? m_outline->selectionModel()->currentIndex()
                                                     : rows.first()));
        });
        connect(outline, &QTreeView::expanded, this, [this](const QModelIndex& index) {
            if (const Node node = nodeForIndex(index))
                node->setIsExpanded(true);
            if (!m_reloading)
                noteShownNodes();
        });
        connect(outline, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
            if (!m_reloading) {
                if (const Node node = nodeForIndex(index))
                    node->setIsExpanded(false);
                noteShownNodes();
            }
        });
    }
    if (contents) {
        contents->setModel(m_contentsModel);
        contents->setSelectionBehavior(QAbstractItemView::SelectRows);
        contents->setSelectionMode(QAbstractItemView::ExtendedSelection);
        contents->setDragEnabled(true);
        contents->setAcceptDrops(true);
        contents->setDropIndicatorShown(true);
        contents->setDragDropMode(QAbstractItemView::DragDrop);
        contents->setDragDropOverwriteMode(false);
        connect(contents->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!m_contents || m_reloading)
                return;
            const QModelIndex current = m_contents->selectionModel()->currentIndex();
            if (current.isValid())
                m_contents->scrollTo(current);
        });
    }
}

QWidget* TSPlaylistController::hostWindow() const
{
    if (m_playlistView)
        return m_playlistView->window();
    return m_outline ? m_outline->window() : nullptr;
}

void TSPlaylistController::reloadOutline()
{
    if (!m_outline) {
        m_outlineModel->reload();
        return;
    }
    m_reloading = true;
    m_outlineModel->reload();
    expandNodesMarkedExpanded();
    m_reloading = false;
    noteShownNodes();
}

void TSPlaylistController::noteShownNodes()
{
    m_shownNodes.clear();
    if (!m_playlistDoc || !m_playlistDoc->rootNode())
        return;
    const std::function<void(const Node&)> walk = [&](const Node& parent) {
        for (const TSPlaylistNode::Child& child : parent->children())
            if (const Node node = TSPlaylistNodeCast(child)) {
                m_shownNodes.append(node);
                if (node->isExpandable() && node->isExpanded())
                    walk(node);
            }
    };
    walk(m_playlistDoc->rootNode());
}

void TSPlaylistController::reloadContents()
{
    m_reloading = true;
    m_contentsModel->reload();
    m_reloading = false;
}

void TSPlaylistController::expandNodesMarkedExpanded()
{
    if (!m_outline || !m_playlistDoc || !m_playlistDoc->rootNode())
        return;
    m_playlistDoc->rootNode()->enumerateDescendantsWithBlock([this](const TSPlaylistNode::Child& child, bool&) {
        const Node node = TSPlaylistNodeCast(child);
        if (node && node->isExpanded() && node->isExpandable()) {
            // Only shown nodes can be expanded: expand the ancestors first.
            QList<Node> chain;
            for (Node n = node; n && n->parent(); n = n->parent())
                chain.prepend(n);
            for (const Node& n : chain)
                if (n->isExpanded())
                    m_outline->expand(indexForNode(n));
        }
    });
}

QModelIndex TSPlaylistController::indexForNode(const Node& node) const
{
    if (!node || !node->parent())
        return QModelIndex();
    const QModelIndex parent = indexForNode(node->parent());
    const qint64 row = node->indexInParent();
    if (row == TSPlaylistNode::NotFound || row < 0)
        return QModelIndex();
    return m_outlineModel->index(int(row), 0, parent);
}

TSPlaylistController::Node TSPlaylistController::nodeForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return m_outlineModel->nodeOf(index.siblingAtColumn(0));
}

int TSPlaylistController::outlineRowForNode(const Node& node) const
{
    if (!m_outline)
        return -1;
    const QModelIndex target = indexForNode(node);
    if (!target.isValid())
        return -1;
    int row = 0;
    for (QModelIndex index = m_outlineModel->index(0, 0, QModelIndex()); index.isValid(); index = m_outline->indexBelow(index), ++row)
        if (index == target)
            return row;
    return -1;
}

TSPlaylistController::Node TSPlaylistController::nodeAtOutlineRow(int row) const
{
    if (!m_outline || row < 0)
        return nullptr;
    QModelIndex index = m_outlineModel->index(0, 0, QModelIndex());
    for (int i = 0; index.isValid() && i < row; ++i)
        index = m_outline->indexBelow(index);
    return nodeForIndex(index);
}

void TSPlaylistController::selectOutlineRow(int row)
{
    if (!m_outline)
        return;
    const Node node = nodeAtOutlineRow(row);
    const QModelIndex index = indexForNode(node);
    if (!index.isValid())
        return;
    m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSPlaylistController::selectOutlineNodes(const QList<Node>& nodes)
{
    if (!m_outline)
        return;
    QItemSelection selection;
    for (const Node& node : nodes) {
        const QModelIndex index = indexForNode(node);
        if (index.isValid())
            selection.select(index, index);
    }
    m_outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!nodes.isEmpty())
        m_outline->selectionModel()->setCurrentIndex(indexForNode(nodes.first()), QItemSelectionModel::NoUpdate);
}

void TSPlaylistController::editNameOfNode(const Node& node)
{
    if (!m_outline)
        return;
    const QModelIndex index = indexForNode(node);
    if (index.isValid())
        m_outline->edit(index);
}

// ---- selection ----

void TSPlaylistController::setSelectedPlaylistNode(const Node& node)
{
    if (node == m_selectedPlaylistNode || (node && node->type() == TSPlaylistNode::GroupType))
        return;
    m_selectedPlaylistNode = node;
    m_numberOfItems = node ? node->countOfChildren() : 0;
    reloadContents();
}

QList<TSPlaylistController::Node> TSPlaylistController::selectedPlaylistNodes() const
{
    QList<Node> nodes;
    if (!m_outline)
        return nodes;
    QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return outlineRowForNode(nodeForIndex(a)) < outlineRowForNode(nodeForIndex(b));
    });
    for (const QModelIndex& index : rows)
        if (const Node node = nodeForIndex(index))
            nodes.append(node);
    return nodes;
}

QString TSPlaylistController::controllerTitle() const
{
    std::lock_guard lock(m_titleMutex);
    return m_controllerTitle;
}

void TSPlaylistController::setControllerTitle(const QString& title)
{
    std::lock_guard lock(m_titleMutex);
    m_controllerTitle = title;
}

// ---- adding ----

void TSPlaylistController::afterAddingNode(const Node& node, bool editName)
{
    selectOutlineNodes({node});
    if (editName)
        editNameOfNode(node);
    didAddPlaylistNode(node);
    outlineViewAction(nullptr);
}

void TSPlaylistController::addPlaylist(QObject*)
{
    if (!m_playlistDoc)
        return;
    const Node root = m_playlistDoc->rootNode();
    const Node node = TSPlaylistNode::playlistNodeWithName(text("TS_NEW_PLAYLIST", "New Playlist"));
    node->setDocument(m_playlistDoc);
    const QList<Node> selected = selectedPlaylistNodes();
    const Node selection = m_outline ? nodeForIndex(m_outline->currentIndex()) : nullptr;
    const Node chosen = selection && selected.contains(selection) ? selection : (selected.isEmpty() ? nullptr : selected.first());
    if (!chosen) {
        root->insertChild(node, root->countOfChildren());
    } else if (chosen->type() == TSPlaylistNode::GroupType) {
        playlistToGroupFolder(chosen);
        return;
    } else if (const Node parent = chosen->parent(); parent && parent->type() == TSPlaylistNode::GroupType) {
        addChildNode(node, chosen);
        return;
    } else if (chosen->type() == TSPlaylistNode::PresentationLibraryType ||
               chosen->type() == TSPlaylistNode::BackgroundLibraryType) {
        const QList<Node> flat = root->flattenedChildren();
        qint64 index = flat.size();
        for (qsizetype i = 0; i < flat.size(); ++i)
            if (flat[i]->type() != TSPlaylistNode::BackgroundLibraryType && flat[i]->type() != TSPlaylistNode::PresentationLibraryType) {
                index = i;
                break;
            }
        (parent ? parent : root)->insertChild(node, index);
    } else if (chosen->type() == TSPlaylistNode::TagPlaylistType) {
        const QList<Node> flat = root->flattenedChildren();
        qint64 index = flat.size();
        for (qsizetype i = 0; i < flat.size(); ++i)
            if (flat[i]->type() == TSPlaylistNode::TagPlaylistType) {
                index = i;
                break;
            }
        // Into the parent of the node shown just above that place.
        const Node above = nodeAtOutlineRow(int(index) - 1);
        const Node target = above && above->parent() ? above->parent() : root;
        target->insertChild(node, index);
    } else {
        const Node target = parent ? parent : root;
        target->insertChild(node, target->indexOfChild(chosen.get()) + 1);
    }
    reloadOutline();
    afterAddingNode(node, true);
}

void TSPlaylistController::playlistToGroupFolder(const Node& folder)
{
    if (!folder || !m_playlistDoc)
        return;
    const Node node = TSPlaylistNode::playlistNodeWithName(text("TS_NEW_PLAYLIST", "New Playlist"));
    node->setDocument(m_playlistDoc);
    folder->setIsExpanded(true);
    if (m_outline && folder->parent())
        m_outline->expand(indexForNode(folder));
    folder->insertChild(node, folder->countOfChildren());
    reloadOutline();
    afterAddingNode(node, false);
}

void TSPlaylistController::addChildNode(const Node& node, const Node& selectedNode)
{
    const Node parent = selectedNode ? selectedNode->parent() : nullptr;
    if (!node || !parent)
        return;
    node->setDocument(m_playlistDoc);
    parent->insertChild(node, parent->countOfChildren());
    reloadOutline();
    afterAddingNode(node, true);
}

void TSPlaylistController::addplaylistFromTag(QObject*)
{
    if (!m_playlistDoc)
        return;
    const Node node = TSPlaylistNode::playlistNodeWithName(text("TS_NEW_PLAYLIST", "New Playlist"));
    node->setDocument(m_playlistDoc);
    m_playlistDoc->rootNode()->insertChild(node, 0);
    reloadOutline();
    afterAddingNode(node, true);
}

void TSPlaylistController::addPlaylistFolder(QObject*)
{
    if (!m_playlistDoc)
        return;
    const Node root = m_playlistDoc->rootNode();
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("New Group"));
    folder->setDocument(m_playlistDoc);
    folder->setType(TSPlaylistNode::GroupType);
    const QList<Node> selected = selectedPlaylistNodes();
    const Node chosen = selected.isEmpty() ? nullptr : selected.first();
    if (chosen && chosen->type() == TSPlaylistNode::GroupType) {
        chosen->setIsExpanded(true);
        chosen->insertChild(folder, chosen->countOfChildren());
    } else if (chosen && chosen->parent() && chosen->parent()->type() == TSPlaylistNode::GroupType) {
        addChildNode(folder, chosen);
        return;
    } else {
        root->insertChild(folder, root->countOfChildren());
    }
    reloadOutline();
    selectOutlineNodes({folder});
}

void TSPlaylistController::addHotFolder(QObject*)
{
    auto* panel = new QFileDialog(hostWindow(), QStringLiteral("Select a Directory"));
    panel->setObjectName(QStringLiteral("selectDirectoryPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setFileMode(QFileDialog::Directory);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (!folder.isEmpty())
            addHotFolderWithURL(folder);
    });
    panel->open();
}

void TSPlaylistController::addHotFolderWithURL(const QString& folder)
{
    if (!m_playlistDoc)
        return;
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("InitialSmartFolder"));
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(folder));
    const Node node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(url.toString());
    node->setDocument(m_playlistDoc);
    node->setDisplayName(url.fileName());
    const QList<Node> selected = selectedPlaylistNodes();
    const Node chosen = selected.isEmpty() ? nullptr : selected.first();
    if (chosen && chosen->type() == TSPlaylistNode::GroupType) {
        chosen->setIsExpanded(true);
        chosen->insertChild(node, chosen->countOfChildren());
    } else {
        m_playlistDoc->rootNode()->insertChild(node, m_playlistDoc->rootNode()->countOfChildren());
    }
    node->setSmartDirectoryURL(url);
    reloadOutline();
    afterAddingNode(node, false);
}

// ---- deleting ----

void TSPlaylistController::deleteItems(QObject* sender)
{
    if (!m_outline || sender != m_outline || !m_playlistDoc)
        return;
    const QList<Node> selected = selectedPlaylistNodes();
    if (selected.isEmpty())
        return;
    const int firstRow = outlineRowForNode(selected.first());
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        const Node& node = *it;
        if (isUndeletable(node->type()))
            continue;
        const Node parent = node->parent();
        if (!parent)
            continue;
        willRemovePlaylistNode(node);
        parent->removeChildAtIndex(parent->indexOfChild(node.get()));
        m_playlistDoc->addDeletionsUUID(node->UUID());
    }
    if (undo)
        undo->endUndoGrouping();
    reloadOutline();
    const Node root = m_playlistDoc->rootNode();
    if (root->countOfChildren() == 0)
        setSelectedPlaylistNode(nullptr);
    if (m_outlineModel->rowCount(QModelIndex()) == 0)
        return;
    // The row above the selection; the top row when the selection began there.
    const int row = std::max(firstRow - 1, 0);
    selectOutlineRow(row);
    outlineViewAction(m_outline);
    const Node node = nodeAtOutlineRow(row);
    if (!node || node->countOfChildren() == 0) {
        setSelectedPlaylistNode(nullptr);
    } else if (m_contents) {
        m_contents->selectRow(0);
        tableViewAction(m_contents);
    }
}

int TSPlaylistController::groupChildCount(const Node& folder) const
{
    if (!folder)
        return 0;
    int count = 0;
    for (const TSPlaylistNode::Child& child : folder->children()) {
        ++count;
        const Node node = TSPlaylistNodeCast(child);
        if (node && node->type() == TSPlaylistNode::GroupType && node->isExpanded())
            count += groupChildCount(node);
    }
    return count;
}

// ---- actions ----

void TSPlaylistController::outlineViewAction(QObject*)
{
    if (!m_outline)
        return;
    const QList<Node> selected = selectedPlaylistNodes();
    if (selected.isEmpty())
        return;
    const Node current = nodeForIndex(m_outline->currentIndex());
    const Node node = current && selected.contains(current) ? current : selected.first();
    if (node->isPlaylist())
        setSelectedPlaylistNode(node);
}

bool TSPlaylistController::selectPlaylistItemAtIndex(qint64) { return false; }

QMenu* TSPlaylistController::menuForOutlineView(TSOutlineView*, int)
{
    if (!m_outlineMenu)
        m_outlineMenu = new QMenu;
    m_outlineMenu->clear();
    return m_outlineMenu;
}

// ---- lookups ----

TSPlaylistController::Node TSPlaylistController::playlistAtIndexPath(const QList<int>& indexPath) const
{
    Node current = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    if (!current)
        return nullptr;
    for (int index : indexPath) {
        if (index < 0 || index >= current->countOfChildren())
            continue;
        if (const Node child = TSPlaylistNodeCast(current->childAtIndex(index)))
            current = child;
    }
    return current;
}

std::optional<QList<int>> TSPlaylistController::indexPathOfPlaylist(const Node& node) const
{
    QList<int> path;
    if (!node)
        return std::nullopt;
    for (Node n = node; n->parent(); n = n->parent()) {
        const qint64 index = n->parent()->indexOfChild(n.get());
        if (index == TSPlaylistNode::NotFound || index < 0)
            return std::nullopt;
        path.prepend(int(index));
    }
    return path;
}

void TSPlaylistController::expandParentOfItem(const Node& node)
{
    if (!m_outline || !node)
        return;
    QList<Node> ancestors;
    for (Node parent = node->parent(); parent && parent->parent(); parent = parent->parent())
        ancestors.append(parent);
    // The nearest first, as asked; an ancestor shows only once its own are expanded.
    for (const Node& parent : ancestors)
        parent->setIsExpanded(true);
    for (auto it = ancestors.crbegin(); it != ancestors.crend(); ++it)
        m_outline->expand(indexForNode(*it));
}

bool TSPlaylistController::selectPlaylistAtIndexPath(const QList<int>& indexPath)
{
    const Node node = playlistAtIndexPath(indexPath);
    if (!node || !m_outline)
        return false;
    expandParentOfItem(node);
    const int row = outlineRowForNode(node);
    const QList<Node> selected = selectedPlaylistNodes();
    if (row < 0 || (selected.size() == 1 && selected.first() == node))
        return false;
    m_outline->setFocus();
    selectOutlineRow(row);
    outlineViewAction(nullptr);
    return true;
}

TSPlaylistController::Node TSPlaylistController::playlistWithName(const QString& name) const
{
    if (!m_playlistDoc)
        return nullptr;
    Node found;
    m_playlistDoc->rootNode()->enumerateDescendantsWithBlock([&](const TSPlaylistNode::Child& child, bool& stop) {
        const Node node = TSPlaylistNodeCast(child);
        if (node && node->displayName() == name) {
            found = node;
            stop = true;
        }
    });
    return found;
}

void TSPlaylistController::playlistDocumentDidUndo(const TSNotification&) { handlePlaylistDocumentUndoRedo(); }
void TSPlaylistController::playlistDocumentDidRedo(const TSNotification&) { handlePlaylistDocumentUndoRedo(); }

void TSPlaylistController::handlePlaylistDocumentUndoRedo()
{
    // The rows as the outline showed them before the change: the selection's
    // indexes still name the nodes shown there (the model's rows are live).
    QList<int> rows;
    if (m_outline)
        for (const QItemSelectionRange& range : m_outline->selectionModel()->selection())
            if (const qsizetype top = m_shownNodes.indexOf(nodeForIndex(range.topLeft())); top >= 0)
                for (int i = 0; i <= range.bottom() - range.top(); ++i)
                    rows.append(int(top) + i);
    reloadOutline();
    if (m_outline) {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = row < m_shownNodes.size() ? indexForNode(m_shownNodes[row]) : QModelIndex();
            if (index.isValid())
                selection.select(index, index);
        }
        m_reloading = true;
        m_outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_reloading = false;
    }
    if (m_selectedPlaylistNode)
        m_numberOfItems = m_selectedPlaylistNode->countOfChildren();
    reloadContents();
}

// ---- the contents table ----

int TSPlaylistController::contentsRowCount() const
{
    return m_selectedPlaylistNode ? int(m_selectedPlaylistNode->countOfChildren()) : 0;
}

QVariant TSPlaylistController::contentsData(int row, int column, int role) const
{
    if (column != 0 || (role != Qt::DisplayRole && role != Qt::EditRole) || !m_selectedPlaylistNode)
        return QVariant();
    const TSPlaylistNode::Child child = m_selectedPlaylistNode->childAtIndex(row);
    if (const auto item = std::dynamic_pointer_cast<TSPlaylistChildItem>(child))
        return item->displayName();
    return QVariant();
}

// ---- drag and drop ----

bool TSPlaylistController::dragIsLocalOutlineViewReorder(const QMimeData* drag) const
{
    return drag && !m_draggedNodes.isEmpty() && drag->hasFormat(TSPlaylistOutlineViewLocalReorderDragType);
}

bool TSPlaylistController::dragIsLocalContentsTableViewReorder(const QMimeData* drag) const
{
    return drag && m_draggedContentIndexes && drag->hasFormat(TSPlaylistContentsTableViewLocalReorderDragType);
}

TSPlaylistController::DragOperation TSPlaylistController::validateDrag(const QMimeData* drag, const Node&, qint64)
{
    if (!offersAny(drag, outlineDragTypes()))
        return DragOperation::None;
    if (drag->hasFormat(TSPlaylistNodePasteboardType))
        return dragIsLocalOutlineViewReorder(drag) ? DragOperation::Generic : DragOperation::None;
    return DragOperation::Copy;
}

bool TSPlaylistController::handleFileDrop(const QMimeData*, const Node&, qint64, const QStringList&) { return false; }

bool TSPlaylistController::performDropOperation(const QMimeData* drag, const Node& node, qint64 index)
{
    const Node target = node ? node : (m_playlistDoc ? m_playlistDoc->rootNode() : nullptr);
    if (!target || !drag)
        return false;
    bool handled = false;
    if (drag->hasFormat(TSPlaylistOutlineViewLocalReorderDragType)) {
        performOutlineViewDragReorder(drag, target, index);
        handled = true;
    } else if (drag->hasFormat(TSPlaylistNodePasteboardType)) {
        const Node dropped = TSPlaylistNode::initWithPasteboardPropertyList(
            QString::fromUtf8(drag->data(TSPlaylistNodePasteboardType)), TSPlaylistNodePasteboardType);
        if (dropped) {
            qint64 at = index < 0 ? 0 : index;
            dropped->setDocument(m_playlistDoc);
            target->insertChild(dropped, at++);
            reloadOutline();
            handled = true;
        }
    }
    const bool filesHandled = handleFileDrop(drag, target, index, {});
    // A moment later the table shows the result, its selected row kept.
    QPointer<QTableView> contents = m_contents;
    QTimer::singleShot(m_dropReloadDelay, this, [this, contents] {
        const int row = contents && contents->selectionModel() ? contents->selectionModel()->currentIndex().row() : -1;
        if (m_selectedPlaylistNode)
            m_numberOfItems = m_selectedPlaylistNode->countOfChildren();
        reloadContents();
        if (contents && row >= 0)
            contents->selectRow(row);
    });
    return handled || filesHandled;
}

void TSPlaylistController::performOutlineViewDragReorder(const QMimeData*, const Node& parentNode, qint64 childIndex)
{
    if (!parentNode)
        return;
    const QList<Node> dragged = m_draggedNodes;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    qint64 insertion = childIndex;
    for (const Node& node : dragged) {
        const Node parent = node->parent();
        if (!parent)
            continue;
        const qint64 at = parent->indexOfChild(node.get());
        parent->removeChildAtIndex(at);
        if (parent == parentNode && insertion >= 0 && at < insertion)
            --insertion;
        parentNode->insertChild(node, insertion < 0 ? parentNode->countOfChildren() : insertion);
        if (insertion >= 0)
            ++insertion;
    }
    if (undo)
        undo->endUndoGrouping();
    if (parentNode->parent())
        parentNode->setIsExpanded(true);
    reloadOutline();
    selectOutlineNodes(dragged);
}

TSPlaylistController::Item TSPlaylistController::tablePasteboardWriterForRow(int row) const
{
    return m_selectedPlaylistNode ? m_selectedPlaylistNode->childAtIndex(row) : nullptr;
}

bool TSPlaylistController::outlineWriteItems(const QList<Node>& nodes, QMimeData* pasteboard)
{
    for (const Node& node : nodes) {
        const quint64 type = node->type();
        if (type == TSPlaylistNode::PurchasedType || type == TSPlaylistNode::BackgroundLibraryType ||
            type == TSPlaylistNode::PresentationLibraryType)
            return false;
    }
    pasteboard->setData(TSPlaylistOutlineViewLocalReorderDragType, QByteArray());
    return true;
}

void TSPlaylistController::outlineDraggingSessionWillBegin(const QList<Node>& nodes) { m_draggedNodes = nodes; }

void TSPlaylistController::outlineDraggingSessionEnded(DragOperation operation)
{
    if (operation == DragOperation::Delete) {
        TSUndoManager* undo = undoManager();
        if (undo)
            undo->beginUndoGrouping();
        for (auto it = m_draggedNodes.crbegin(); it != m_draggedNodes.crend(); ++it)
            if (const Node parent = (*it)->parent())
                parent->removeChildAtIndex(parent->indexOfChild(it->get()));
        if (undo)
            undo->endUndoGrouping();
        reloadOutline();
    }
    m_draggedNodes.clear();
}

TSPlaylistController::DragOperation TSPlaylistController::outlineValidateDrop(const QMimeData* drag, Node& item, qint64& childIndex)
{
    if (!drag)
        return DragOperation::None;
    const Node root = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    if (!root)
        return DragOperation::None;
    if (drag->hasFormat(TSPlaylistOutlineViewLocalReorderDragType)) {
        if (item && item->isPlaylist()) {
            // Onto a playlist: the dragged nodes go just before it.
            const Node parent = item->parent();
            childIndex = parent ? parent->indexOfChild(item.get()) : 0;
            item = parent == root ? nullptr : parent;
        }
        const Node target = item ? item : root;
        if (target->isGroup())
            for (const Node& dragged : m_draggedNodes)
                if (dragged == target || target->isDescendantOfItem(dragged.get()))
                    return DragOperation::None;
        return validateDrag(drag, target, childIndex);
    }
    if (offersAny(drag, outlineDragTypes())) {
        // Drops from elsewhere go onto a playlist itself.
        childIndex = -1;
        if (!item || item->isGroup())
            return DragOperation::None;
        return validateDrag(drag, item, childIndex);
    }
    return validateDrag(drag, item ? item : root, childIndex);
}

bool TSPlaylistController::outlineAcceptDrop(const QMimeData* drag, const Node& item, qint64 childIndex)
{
    if (item && item->type() == TSPlaylistNode::GroupType && m_draggedNodes.contains(item))
        return false;
    return performDropOperation(drag, item, childIndex);
}

void TSPlaylistController::tableDraggingSessionWillBegin(const TSIndexSet& rows, QMimeData* pasteboard)
{
    m_draggedContentIndexes = rows;
    pasteboard->setData(TSPlaylistContentsTableViewLocalReorderDragType, QByteArray());
    TSXMLElement list(QStringLiteral("array"));
    for (qsizetype row : rows)
        if (const auto* item = dynamic_cast<const TSXMLSerializing*>(tablePasteboardWriterForRow(int(row)).get()))
            list.addChild(item->tsXMLElement());
    const QString textForm = list.xmlStringWithOptions(TSXMLNodePrettyPrint);
    if (textForm.isEmpty())
        qCWarning(lcPlaylistController) << "Did not set Property List";
    else
        pasteboard->setData(TSCuesPasteboardType, textForm.toUtf8());
}

void TSPlaylistController::tableDraggingSessionEnded(DragOperation operation)
{
    if (operation == DragOperation::Delete && m_draggedContentIndexes && m_selectedPlaylistNode) {
        m_selectedPlaylistNode->removeChildrenAtIndexes(*m_draggedContentIndexes);
        m_numberOfItems = m_selectedPlaylistNode->countOfChildren();
        reloadContents();
    }
    m_draggedContentIndexes.reset();
}

void TSPlaylistController::listDragEnded(QAbstractItemView* list, Qt::DropAction)
{
    // Qt's drags know no trash: an ended drag only clears the drag state.
    if (list == m_outline)
        outlineDraggingSessionEnded(DragOperation::None);
    else if (list == m_contents)
        tableDraggingSessionEnded(DragOperation::None);
}

TSPlaylistController::DragOperation TSPlaylistController::tableValidateDrop(const QMimeData* drag, int row, bool onRow)
{
    if (onRow)
        return DragOperation::None;
    if (dragIsLocalContentsTableViewReorder(drag))
        return DragOperation::Move;
    return validateDrag(drag, m_selectedPlaylistNode, row);
}

bool TSPlaylistController::tableAcceptDrop(const QMimeData* drag, int row, bool onRow)
{
    if (onRow || selectedPlaylistNodes().size() != 1 || !m_selectedPlaylistNode ||
        m_selectedPlaylistNode->type() == TSPlaylistNode::ClipboardType)
        return false;
    if (dragIsLocalContentsTableViewReorder(drag)) {
        performContentsTableViewDragReorder(drag, row);
        return true;
    }
    return performDropOperation(drag, m_selectedPlaylistNode, row);
}

void TSPlaylistController::performContentsTableViewDragReorder(const QMimeData*, qint64 destIndex)
{
    if (!m_draggedContentIndexes || !m_selectedPlaylistNode)
        return;
    const TSIndexSet rows = *m_draggedContentIndexes;
    TSPlaylistNode::ChildList items;
    for (qsizetype row : rows)
        if (const TSPlaylistNode::Child item = m_selectedPlaylistNode->childAtIndex(row))
            items.append(item);
    const qint64 before = rows.countOfIndexesInRange(0, destIndex);
    const qint64 dest = std::clamp<qint64>(destIndex - before, 0, m_selectedPlaylistNode->countOfChildren() - items.size());
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    m_selectedPlaylistNode->removeChildrenAtIndexes(rows);
    m_selectedPlaylistNode->insertChildren(items, TSIndexSet::fromRange(dest, items.size()));
    if (undo)
        undo->endUndoGrouping();
    reloadContents();
    if (m_contents) {
        QItemSelection selection;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QModelIndex index = m_contentsModel->index(int(dest + i), 0);
            selection.select(index, index);
        }
        m_contents->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}
