#include "TSPlaylistController.h"

#include "TSImageNamed.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSUndoManager.h"
#include "TivDocumentController.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlaylistController, "bins.playlists")

TSPlaylistController::TSPlaylistController(QObject* parent) : QObject(parent)
{
    auto& center = TSNotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("TSPlaylistDataDidUpdateNotification"), nullptr,
                       [this](const TSNotification&) { updateData(); });
    center.addObserver(this, QStringLiteral("TSCloseAllPlaylistFilesNotification"), nullptr,
                       [this](const TSNotification&) { dumpData(); });
}

TSPlaylistController::~TSPlaylistController()
{
    TSNotificationCenter::defaultCenter().removeObserver(this);
}

TSUndoManager* TSPlaylistController::undoManager() const
{
    return m_playlistDoc ? m_playlistDoc->undoManager() : nullptr;
}

QStringList TSPlaylistController::outlineDragTypes()
{
    return {QStringLiteral("com.tessmoor.tivora.library"), QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
            QStringLiteral("com.tessmoor.pasteboardType.liveVideoCue"), TSPlaylistNodePasteboardType,
            localReorderDragType, QStringLiteral("text/uri-list")};
}

QStringList TSPlaylistController::contentsTableDragTypes()
{
    QStringList types = outlineDragTypes();
    types.replace(types.indexOf(localReorderDragType), contentsReorderDragType);
    return types;
}

// ---------------------------------------------------------------- the document

void TSPlaylistController::initData()
{
    const QString path = dataPath();
    if (path.isEmpty())
        return;
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    TSError error;
    bool created = false;
    auto document = std::dynamic_pointer_cast<TSPlaylistDocument>(controller.openOrCreateDocumentAtURL(
        path, TSPlaylistDocumentType,
        [this, &created](TSDocument& doc) {
            created = true;
            if (auto* playlist = dynamic_cast<TSPlaylistDocument*>(&doc))
                addDefaultPlaylists(*playlist);
        },
        &error));
    if (!document) {
        controller.presentError(error);
        return;
    }
    (void)created;
    setPlaylistDoc(document);
}

void TSPlaylistController::updateData()
{
    dumpData();
    initData();
}

void TSPlaylistController::dumpData() { setPlaylistDoc(nullptr); }

void TSPlaylistController::setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document)
{
    if (document == m_playlistDoc)
        return;
    auto& center = TSNotificationCenter::defaultCenter();
    if (m_playlistDoc) {
        if (TSUndoManager* undo = m_playlistDoc->undoManager()) {
            center.removeObserver(this, TSUndoManagerDidUndoChangeNotification, undo);
            center.removeObserver(this, TSUndoManagerDidRedoChangeNotification, undo);
        }
        // Pending edits go to the file before the document closes.
        TSError error;
        if (!m_playlistDoc->fileURL().isEmpty() && m_playlistDoc->isDocumentEdited() && !m_playlistDoc->saveDocument(&error))
            qCWarning(lcPlaylistController, "%s", qPrintable(error.localizedDescription()));
        TSDocumentController::sharedDocumentController().removeDocument(m_playlistDoc);
    }
    m_playlistDoc = document;
    m_selectedPlaylistNode.reset();
    reloadOutline(false);
    reloadContents();
    observeUndoManager();
}

void TSPlaylistController::observeUndoManager()
{
    if (!m_playlistDoc || !m_playlistDoc->undoManager())
        return;
    TSUndoManager* undo = m_playlistDoc->undoManager();
    auto& center = TSNotificationCenter::defaultCenter();
    center.addObserver(this, TSUndoManagerDidUndoChangeNotification, undo,
                       [this](const TSNotification&) { playlistDocumentDidUndo(); });
    center.addObserver(this, TSUndoManagerDidRedoChangeNotification, undo,
                       [this](const TSNotification&) { playlistDocumentDidRedo(); });
}

void TSPlaylistController::playlistDocumentDidUndo()
{
    reloadOutline(true);
    reloadContents();
}

void TSPlaylistController::playlistDocumentDidRedo()
{
    reloadOutline(true);
    reloadContents();
}

bool TSPlaylistController::saveDataWithDateModified(const QDateTime& date)
{
    if (!m_playlistDoc)
        return false;
    TSError error;
    if (!m_playlistDoc->saveDocument(&error)) {
        qCWarning(lcPlaylistController, "%s", qPrintable(error.localizedDescription()));
        return false;
    }
    QFile file(m_playlistDoc->fileURL());
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(date.isValid() ? date : QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    return true;
}

// ---------------------------------------------------------------- playlists

void TSPlaylistController::setSelectedPlaylistNode(const Node& node)
{
    if (node && node->type() == TSPlaylistNode::GroupType)
        return;
    if (node == m_selectedPlaylistNode)
        return;
    m_selectedPlaylistNode = node;
    m_numberOfItems = node ? node->countOfChildren() : 0;
    reloadContents();
}

QList<TSPlaylistController::Node> TSPlaylistController::selectedPlaylistNodes() const
{
    QList<Node> nodes;
    for (int row : outlineSelectedRows())
        if (auto node = TSPlaylistNodeCast(outlineItemAtRow(row)))
            nodes.append(node);
    return nodes;
}

TSPlaylistController::Node TSPlaylistController::playlistAtIndexPath(const QList<int>& indexPath) const
{
    if (!m_playlistDoc)
        return nullptr;
    Node node = m_playlistDoc->rootNode();
    for (int index : indexPath) {
        if (!node || index < 0 || index >= node->countOfChildren())
            continue;
        if (auto child = TSPlaylistNodeCast(node->childAtIndex(index)))
            node = child;
    }
    return node;
}

bool TSPlaylistController::selectPlaylistAtIndexPath(const QList<int>& indexPath)
{
    Node node = playlistAtIndexPath(indexPath);
    if (!node)
        return false;
    if (auto parent = node->parent())
        expandItem(parent.get());
    const int row = outlineRowForItem(node.get());
    if (row < 0 || outlineSelectedRows() == QList<int>{row})
        return false;
    if (m_outlineView)
        m_outlineView->setFocus(Qt::OtherFocusReason);
    outlineSelectRow(row, false);
    outlineViewAction(nullptr);
    return true;
}

bool TSPlaylistController::selectPlaylistItemAtIndex(qint64) { return false; }

void TSPlaylistController::addPlaylist()
{
    if (!m_playlistDoc)
        return;
    auto node = TSPlaylistNode::playlistNodeWithName(TSLocalizedString(QStringLiteral("TS_NEW_PLAYLIST")));
    m_playlistDoc->rootNode()->addChild(node);
    reloadOutline(false);
    outlineSelectRow(outlineRowForItem(node.get()), false);
    outlineViewAction(nullptr);
}

void TSPlaylistController::addPlaylistFolder()
{
    if (!m_playlistDoc)
        return;
    auto node = TSPlaylistNode::groupNodeWithName(TSLocalizedString(QStringLiteral("TS_NEW_FOLDER")));
    m_playlistDoc->rootNode()->addChild(node);
    reloadOutline(true);
}

void TSPlaylistController::delete_(QObject* sender)
{
    if (!sender || sender != m_outlineView || !m_playlistDoc)
        return;
    QList<int> rows = outlineSelectedRows();
    if (rows.isEmpty())
        return;
    const int first = rows.first();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        Node node = TSPlaylistNodeCast(outlineItemAtRow(row));
        if (!node)
            continue;
        const quint64 type = node->type();
        if (type == TSPlaylistNode::BackgroundLibraryType || type == TSPlaylistNode::PresentationLibraryType
            || type == TSPlaylistNode::TagPlaylistType)
            continue;
        Node parent = node->parent();
        if (!parent)
            continue;
        willRemovePlaylistNode(node);
        m_playlistDoc->addDeletionsUUID(node->UUID());
        parent->removeChildIdenticalTo(node);
    }
    reloadOutline(false);
    outlineSelectRow(std::max(first - 1, 0), false);
    outlineViewAction(nullptr);
}

// ---------------------------------------------------------------- the outline

void TSPlaylistController::setPlaylistOutlineView(QTreeView* view)
{
    m_outlineView = view;
    if (!m_outlineModel)
        m_outlineModel = new QStandardItemModel(this);
    view->setModel(m_outlineModel);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloadingOutline)
            outlineViewSelectionDidChange();
    });
    connect(view, &QTreeView::clicked, this, [this] { outlineViewAction(m_outlineView); });
    reloadOutline(false);
}

int TSPlaylistController::outlineNumberOfChildren(const TSObject* item) const
{
    if (!item)
        return m_playlistDoc && m_playlistDoc->rootNode() ? int(m_playlistDoc->rootNode()->countOfChildren()) : 0;
    if (auto* node = dynamic_cast<const TSPlaylistNode*>(item))
        return int(node->countOfChildren());
    return 0;
}

TSPlaylistController::Item TSPlaylistController::outlineChild(int index, const TSObject* item) const
{
    if (!item)
        return m_playlistDoc && m_playlistDoc->rootNode() ? m_playlistDoc->rootNode()->childAtIndex(index) : nullptr;
    if (auto* node = dynamic_cast<const TSPlaylistNode*>(item))
        return node->childAtIndex(index);
    return nullptr;
}

double TSPlaylistController::outlineHeightOfRowByItem(const TSObject*) const { return 22; }

QMenu* TSPlaylistController::menuForOutlineView(int) { return nullptr; }

void TSPlaylistController::populateOutlineItem(QStandardItem* modelItem, const Item& item) const
{
    if (auto node = TSPlaylistNodeCast(item)) {
        modelItem->setText(node->displayName());
        const QImage icon = TSImageNamed(node->tableViewIconName());
        if (!icon.isNull())
            modelItem->setIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

void TSPlaylistController::fillOutlineLevel(QStandardItem* parent, const TSObject* item, int depth)
{
    const int count = outlineNumberOfChildren(item);
    for (int i = 0; i < count; ++i) {
        Item child = outlineChild(i, item);
        auto node = TSPlaylistNodeCast(child);
        // Only nodes are rows: the cues of a playlist are its contents.
        if (!node)
            continue;
        auto* modelItem = new QStandardItem;
        modelItem->setData(QVariant::fromValue(quintptr(child.get())), ItemKeyRole);
        modelItem->setSizeHint(QSize(0, int(outlineHeightOfRowByItem(child.get()))));
        modelItem->setEditable(false);
        m_outlineItems.insert(quintptr(child.get()), child);
        populateOutlineItem(modelItem, child);
        parent->appendRow(modelItem);
        if (node->type() == TSPlaylistNode::GroupType && depth < 64)
            fillOutlineLevel(modelItem, child.get(), depth + 1);
    }
}

void TSPlaylistController::reloadOutline(bool keepSelection)
{
    if (!m_outlineModel)
        return;
    QList<const TSObject*> selected, expanded;
    if (keepSelection)
        for (int row : outlineSelectedRows())
            selected.append(outlineItemAtRow(row).get());
    if (m_outlineView)
        for (QStandardItem* item : shownModelItems())
            if (m_outlineView->isExpanded(item->index()))
                expanded.append(itemForModelItem(item).get());
    m_reloadingOutline = true;
    const auto keep = m_outlineItems; // the old rows' objects live until the new rows exist
    m_outlineItems.clear();
    m_outlineModel->clear();
    fillOutlineLevel(m_outlineModel->invisibleRootItem(), nullptr, 0);
    if (m_outlineView) {
        for (const TSObject* object : expanded)
            expandItem(object);
        for (const TSObject* object : selected)
            if (int row = outlineRowForItem(object); row >= 0)
                outlineSelectRow(row, true);
    }
    m_reloadingOutline = false;
}

QList<QStandardItem*> TSPlaylistController::shownModelItems() const
{
    QList<QStandardItem*> rows;
    if (!m_outlineModel)
        return rows;
    std::function<void(QStandardItem*)> walk = [&](QStandardItem* parent) {
        for (int i = 0; i < parent->rowCount(); ++i) {
            QStandardItem* child = parent->child(i);
            rows.append(child);
            if (child->hasChildren() && m_outlineView && m_outlineView->isExpanded(child->index()))
                walk(child);
        }
    };
    walk(m_outlineModel->invisibleRootItem());
    return rows;
}

TSPlaylistController::Item TSPlaylistController::itemForModelItem(const QStandardItem* modelItem) const
{
    return modelItem ? m_outlineItems.value(modelItem->data(ItemKeyRole).value<quintptr>()) : nullptr;
}

int TSPlaylistController::outlineNumberOfRows() const { return int(shownModelItems().size()); }

TSPlaylistController::Item TSPlaylistController::outlineItemAtRow(int row) const
{
    const QList<QStandardItem*> rows = shownModelItems();
    return row >= 0 && row < rows.size() ? itemForModelItem(rows[row]) : nullptr;
}

int TSPlaylistController::outlineRowForItem(const TSObject* item) const
{
    const QList<QStandardItem*> rows = shownModelItems();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->data(ItemKeyRole).value<quintptr>() == quintptr(item))
            return i;
    return -1;
}

QList<int> TSPlaylistController::outlineSelectedRows() const
{
    QList<int> result;
    if (!m_outlineView || !m_outlineView->selectionModel())
        return result;
    const QList<QStandardItem*> rows = shownModelItems();
    for (int i = 0; i < rows.size(); ++i)
        if (m_outlineView->selectionModel()->isSelected(rows[i]->index()))
            result.append(i);
    return result;
}

int TSPlaylistController::outlineSelectedRow() const
{
    const QList<int> rows = outlineSelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TSPlaylistController::outlineSelectRow(int row, bool extend)
{
    if (!m_outlineView || !m_outlineView->selectionModel())
        return;
    const QList<QStandardItem*> rows = shownModelItems();
    if (row < 0 || row >= rows.size())
        return;
    const auto flags = (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect)
                       | QItemSelectionModel::Rows;
    m_outlineView->selectionModel()->select(rows[row]->index(), flags);
    m_outlineView->selectionModel()->setCurrentIndex(rows[row]->index(), QItemSelectionModel::NoUpdate);
}

void TSPlaylistController::expandItem(const TSObject* item)
{
    if (!m_outlineView || !m_outlineModel || !item)
        return;
    std::function<bool(QStandardItem*)> find = [&](QStandardItem* parent) {
        for (int i = 0; i < parent->rowCount(); ++i) {
            QStandardItem* child = parent->child(i);
            if (child->data(ItemKeyRole).value<quintptr>() == quintptr(item)) {
                for (QStandardItem* up = child; up; up = up->parent())
                    m_outlineView->expand(up->index());
                return true;
            }
            if (find(child))
                return true;
        }
        return false;
    };
    find(m_outlineModel->invisibleRootItem());
}

void TSPlaylistController::outlineViewSelectionDidChange()
{
    const int row = outlineSelectedRow();
    if (row < 0)
        return;
    if (m_outlineView)
        m_outlineView->scrollTo(shownModelItems().at(row)->index());
    setSelectedPlaylistNode(TSPlaylistNodeCast(outlineItemAtRow(row)));
}

void TSPlaylistController::outlineViewAction(QObject*)
{
    auto node = TSPlaylistNodeCast(outlineItemAtRow(outlineSelectedRow()));
    if (node && node->isPlaylist())
        setSelectedPlaylistNode(node);
}

// ---------------------------------------------------------------- outline drops

int TSPlaylistController::_validateDrag(const QMimeData* data, const QObject* source, const Node&, qint64)
{
    if (!data)
        return 0;
    bool registered = false;
    for (const QString& type : outlineDragTypes())
        registered = registered || data->hasFormat(type);
    if (!registered && !data->hasUrls())
        return 0;
    if (data->hasFormat(TSPlaylistNodePasteboardType) && !m_draggedNodes.isEmpty())
        return source == m_outlineView ? 4 : 0;
    return 1;
}

bool TSPlaylistController::_performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    if (!data || !node)
        return false;
    bool did = false;
    if (data->hasFormat(localReorderDragType) && source == m_outlineView && !m_draggedNodes.isEmpty()) {
        qint64 at = index < 0 ? 0 : index;
        for (const Node& dragged : m_draggedNodes) {
            Node parent = dragged->parent();
            if (!parent || dragged.get() == node.get() || node->isDescendantOfItem(dragged.get()))
                continue;
            const qint64 from = parent->indexOfChild(dragged.get());
            if (parent == node && from < at)
                --at;
            parent->removeChildIdenticalTo(dragged);
            node->insertChild(dragged, at++);
            did = true;
        }
    } else if (data->hasFormat(TSPlaylistNodePasteboardType)) {
        auto dropped = TSPlaylistNode::initWithPasteboardPropertyList(data->data(TSPlaylistNodePasteboardType),
                                                                      TSPlaylistNodePasteboardType);
        if (dropped) {
            node->insertChild(dropped, index < 0 ? 0 : index);
            did = true;
        }
    }
    const bool handled = _handleFileDrop(data, node, index);
    QPointer<TSPlaylistController> self(this);
    QTimer::singleShot(300, this, [self] {
        if (self)
            self->reloadOutline(true);
    });
    return did || handled;
}

bool TSPlaylistController::_handleFileDrop(const QMimeData*, const Node&, qint64) { return false; }

int TSPlaylistController::outlineValidateDrop(const QMimeData* data, const QObject* source, const TSObject* item,
                                              qint64 childIndex, const TSObject** retargetItem, qint64* retargetIndex)
{
    if (!data)
        return 0;
    const TSObject* target = item;
    qint64 index = childIndex;
    const Node root = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    auto nodeOf = [&](const TSObject* object) -> Node {
        if (!object)
            return root;
        return TSPlaylistNodeCast(m_outlineItems.value(quintptr(object)));
    };
    if (data->hasFormat(localReorderDragType) && source == m_outlineView) {
        Node node = nodeOf(target);
        if (node && node->type() != TSPlaylistNode::GroupType && node != root && index == -1) {
            // A playlist target moves the drop to its parent, at its place.
            Node parent = node->parent();
            index = parent ? parent->indexOfChild(node.get()) : 0;
            node = parent;
            target = parent == root ? nullptr : parent.get();
        }
        for (const Node& dragged : m_draggedNodes)
            if (node && (node == dragged || node->isDescendantOfItem(dragged.get())))
                return 0;
    } else {
        bool registered = data->hasUrls();
        for (const QString& type : outlineDragTypes())
            registered = registered || data->hasFormat(type);
        if (registered) {
            // Cues and files go onto the playlist under the pointer itself.
            Node node = nodeOf(target);
            if (!target || !node || node->type() == TSPlaylistNode::GroupType)
                return 0;
            index = -1;
        }
    }
    if (retargetItem)
        *retargetItem = target;
    if (retargetIndex)
        *retargetIndex = index;
    return _validateDrag(data, source, nodeOf(target), index);
}

bool TSPlaylistController::outlineAcceptDrop(const QMimeData* data, const QObject* source, const TSObject* item,
                                             qint64 childIndex)
{
    for (const Node& dragged : m_draggedNodes)
        if (dragged.get() == item && dragged->type() == TSPlaylistNode::GroupType)
            return false;
    const Node root = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    Node node = item ? TSPlaylistNodeCast(m_outlineItems.value(quintptr(item))) : root;
    return _performDropOperation(data, source, node, childIndex);
}
