/*
 * Keeps one playlist document open, mirrors its tree of nodes in an item model for a tree view,
 * and follows which playlist has its contents shown. Changes go to the nodes first; reloadOutline
 * then rebuilds the rows from them, and the row helpers find nodes again by the object address
 * stored in each row. Selecting or clicking a row leads to setSelectedPlaylistNode, which reloads
 * the contents. A flag silences the model's and view's signals during a rebuild, so that
 * rebuilding rows is not taken for user input. Drags keep their nodes or row indexes in members
 * from start to end, and a drop reads these rather than the dragged data when it is a reorder. Row
 * numbers count just the rows open to view, so parents must be expanded before a row is looked up.
 */
#include "TSPlaylistController.h"

#include "TSFileDialogs.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageNamed.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLElement.h"
#include "TSXMLSerializing.h"
#include "TivDocumentController.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlaylistController, "bins.playlists")

namespace {

QString newPlaylistName() { return TSLocalizedString(QStringLiteral("TS_NEW_PLAYLIST")); }

// Purchased playlists and the program's libraries keep their names and places.
bool isProgramLibrary(quint64 type)
{
    return type == TSPlaylistNode::PurchasedType || type == TSPlaylistNode::BackgroundLibraryType
           || type == TSPlaylistNode::PresentationLibraryType;
}

// Null data offers nothing, so callers may pass an event's data on without testing it first.
bool offersAny(const QMimeData* data, const QStringList& types)
{
    return data && std::any_of(types.begin(), types.end(), [data](const QString& type) { return data->hasFormat(type); });
}

} // namespace

// No document is opened here. The handlers call updateData or dumpData on this object, so they
// must be taken off again in the destructor.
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
    // The registered handlers hold a bare pointer to this object; one that stayed behind would be
    // called on a destroyed controller.
    TSNotificationCenter::defaultCenter().removeObserver(this);
}

// Null while no document is open, so the methods here that group changes test it before beginning
// and ending a group.
TSUndoManager* TSPlaylistController::undoManager() const
{
    return m_playlistDoc ? m_playlistDoc->undoManager() : nullptr;
}

QStringList TSPlaylistController::outlineDragTypes()
{
    return {QStringLiteral("com.tessmoor.tivora.library.filenames"),
            QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
            QStringLiteral("com.tessmoor.pastboardType.DVDClip"),
            TSPlaylistNodePasteboardType,
            localReorderDragType,
            QStringLiteral("com.tessmoor.pasteboardType.headerCue"),
            QStringLiteral("text/uri-list"),
            QStringLiteral("com.tessmoor.pasteboardType.cue"),
            cuesPasteboardType};
}

// Differs from the outline's list in its reorder type: contentsReorderDragType stands in place of
// localReorderDragType, which keeps a move of contents rows apart from a move of playlists.
QStringList TSPlaylistController::contentsTableDragTypes()
{
    return {QStringLiteral("com.tessmoor.tivora.library.filenames"),
            QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
            QStringLiteral("com.tessmoor.pasteboardType.headerCue"),
            QStringLiteral("com.tessmoor.pastboardType.DVDClip"),
            TSPlaylistNodePasteboardType,
            contentsReorderDragType,
            QStringLiteral("text/uri-list"),
            QStringLiteral("com.tessmoor.pasteboardType.cue"),
            cuesPasteboardType};
}

// Empty without settings or a user data folder, which callers must test. A folder of "~/Show"
// becomes the home folder's "Show/Playlists/default.tiv6pl".
QString TSPlaylistController::dataPath() const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString user = settings ? settings->userDataPath() : QString();
    if (user.isEmpty())
        return QString();
    return QDir::cleanPath(TSPaths::expandTildeInPath(user)) + QStringLiteral("/Playlists/default.tiv6pl");
}

// Runs from initData's callback for a newly created document, so an existing file does not get a
// further default playlist each time it is opened.
void TSPlaylistController::addDefaultPlaylists(TSPlaylistDocument& document)
{
    const Node root = document.rootNode();
    if (!root)
        return;
    const Node playlist = TSPlaylistNode::playlistNodeWithName(TSLocalizedString(QStringLiteral("TS_DEFAULT")));
    root->insertChild(playlist, 0);
}

// Null until an outline view is set; a dialog given it then simply has no parent.
QWidget* TSPlaylistController::hostWindow() const
{
    return m_outlineView ? m_outlineView->window() : nullptr;
}

// ---------------------------------------------------------------- the document

void TSPlaylistController::initData()
{
    const QString path = dataPath();
    // Without a path the method leaves the present document as it is. After updateData, which has
    // closed it by then, this means no document is open.
    if (path.isEmpty())
        return;
    // The folder has to exist before a new document can be written into it; mkpath also succeeds
    // when it is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    TSError error;
    bool created = false;
    // The cast turns a document of another class into null, so it takes the same way out as a
    // failed open.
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

// Closing comes first, so that pending edits are saved and the old document has left the document
// controller before the path is opened again. The path is read anew, so a changed user data folder
// takes effect here.
void TSPlaylistController::updateData()
{
    dumpData();
    initData();
}

// Setting null runs the whole closing path: edits are saved, observers removed, and both outline
// and contents emptied.
void TSPlaylistController::dumpData() { setPlaylistDoc(nullptr); }

// The one place where the document changes. The order matters: the old undo manager is let go
// while it can still be reached, the old file is saved, the document is swapped, and then rows,
// contents and observers are set up for the new one. Passing the current document does nothing.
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
        // A document without a file or without edits is not written. A failed save is logged and
        // the switch goes on.
        if (!m_playlistDoc->fileURL().isEmpty() && m_playlistDoc->isDocumentEdited() && !m_playlistDoc->saveDocument(&error))
            qCWarning(lcPlaylistController, "%s", qPrintable(error.localizedDescription()));
        TSDocumentController::sharedDocumentController().removeDocument(m_playlistDoc);
    }
    m_playlistDoc = document;
    // The old node belongs to the tree being closed. It is cleared directly because the contents
    // are reloaded below in any case.
    m_selectedPlaylistNode.reset();
    m_numberOfItems = 0;
    reloadOutline(false);
    reloadContents();
    observeUndoManager();
    // The open state of groups is kept in the nodes, while the view has just been given new rows.
    // This has to follow reloadOutline, because expandItem looks for existing rows.
    if (m_playlistDoc && m_playlistDoc->rootNode())
        m_playlistDoc->rootNode()->enumerateDescendantsWithBlock([this](const TSPlaylistNode::Child& child, bool&) {
            if (auto node = TSPlaylistNodeCast(child); node && node->isExpanded())
                expandItem(node.get());
        });
}

// Observes this document's undo manager alone. setPlaylistDoc removes the two observers with the
// same names and sender, so a change here needs the matching change there.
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

// The selection is remembered as row numbers, because an undo may have taken the nodes away. If
// rows 2 and 5 were selected and four rows remain, row 2 is selected again and 5 is ignored by
// outlineSelectRow.
void TSPlaylistController::playlistDocumentDidUndo()
{
    // The same rows again, quietly: the shown playlist stays.
    const QList<int> rows = outlineSelectedRows();
    reloadOutline(false);
    // reloadOutline lowers the flag when it ends, so it is raised again here. Otherwise each
    // selected row would reach outlineViewSelectionDidChange and could switch the shown playlist.
    m_reloadingOutline = true;
    for (int row : rows)
        outlineSelectRow(row, true);
    m_reloadingOutline = false;
    // The undone step may have added or removed children of the shown playlist, so the count is
    // taken again before the contents reload.
    if (m_selectedPlaylistNode)
        m_numberOfItems = m_selectedPlaylistNode->countOfChildren();
    reloadContents();
}

void TSPlaylistController::playlistDocumentDidRedo() { TSPlaylistController::playlistDocumentDidUndo(); }

// Saves the document, then stamps its file with the given date, or with the present time when the
// date is invalid. The result tells whether the save worked; a date that could not be set is just
// logged.
bool TSPlaylistController::saveDataWithDateModified(const QDateTime& date)
{
    if (!m_playlistDoc)
        return false;
    TSError error;
    if (!m_playlistDoc->saveDocument(&error)) {
        qCWarning(lcPlaylistController, "%s", qPrintable(error.localizedDescription()));
        return false;
    }
    // Qt sets a file time on an open file only. ReadWrite opens it without truncating, which keeps
    // the data just saved.
    QFile file(dataPath().isEmpty() ? m_playlistDoc->fileURL() : dataPath());
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(date.isValid() ? date : QDateTime::currentDateTime(), QFileDevice::FileModificationTime))
        qCWarning(lcPlaylistController, "*** %s: Error changing file attributes: %s", metaObject()->className(),
                  qPrintable(file.errorString()));
    return true;
}

// ---------------------------------------------------------------- playlists

void TSPlaylistController::setSelectedPlaylistNode(const Node& node)
{
    // Choosing a folder leaves the last playlist on show. Null does pass, and empties the
    // contents.
    if (node && node->type() == TSPlaylistNode::GroupType)
        return;
    if (node == m_selectedPlaylistNode)
        return;
    m_selectedPlaylistNode = node;
    m_numberOfItems = node ? node->countOfChildren() : 0;
    reloadContents();
}

// The nodes come in the order shown, top to bottom. Selected rows inside a closed group are not
// among them, since row numbers cover open rows.
QList<TSPlaylistController::Node> TSPlaylistController::selectedPlaylistNodes() const
{
    QList<Node> nodes;
    for (int row : outlineSelectedRows())
        if (auto node = TSPlaylistNodeCast(outlineItemAtRow(row)))
            nodes.append(node);
    return nodes;
}

// Walks down from the root, one index per level. An index that is out of range or names something
// other than a node is skipped, and the walk goes on from the same node; an empty path gives the
// root. With [1, 7, 0] and two children under node 1, the 7 is skipped and 0 picks that node's
// first child.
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
    // A row inside a closed group has no row number, so the parents are opened before the lookup.
    expandParentOfItem(node);
    const int row = outlineRowForItem(node.get());
    // The root has no row and gives -1. A playlist that is already the sole selection also returns
    // false, so true means that the selection has changed.
    if (row < 0 || outlineSelectedRows() == QList<int>{row})
        return false;
    if (m_outlineView)
        m_outlineView->setFocus(Qt::OtherFocusReason);
    outlineSelectRow(row, false);
    outlineViewAction(nullptr);
    return true;
}

bool TSPlaylistController::selectPlaylistItemAtIndex(qint64) { return false; }

// Used to decide where a new node goes. With several rows selected, the one the user touched last
// wins if it is still selected.
TSPlaylistController::Node TSPlaylistController::outlineChosenNode() const
{
    // The current row when it is selected, else the first selected row.
    if (m_outlineView && m_outlineView->selectionModel()) {
        const QModelIndex current = m_outlineView->currentIndex();
        // The object's address is stored in column 0, so an index from another column is moved
        // there first. A current row need not be selected, hence the test.
        if (current.isValid() && m_outlineView->selectionModel()->isSelected(current))
            if (auto* item = m_outlineModel->itemFromIndex(current.siblingAtColumn(0)))
                if (auto node = TSPlaylistNodeCast(itemForModelItem(item)))
                    return node;
    }
    const QList<Node> nodes = selectedPlaylistNodes();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

// Shared last steps for a node that already hangs in the tree. The rows are rebuilt first, since
// the new node has no row before that. If its parent is closed the row number is -1 and the
// selection call does nothing.
void TSPlaylistController::afterAddingNode(const Node& node, bool editName)
{
    reloadOutline(false);
    outlineSelectRow(outlineRowForItem(node.get()), false);
    if (editName)
        editNameOfItem(node.get());
    didAddPlaylistNode(node);
    outlineViewAction(nullptr);
}

// The place depends on the chosen row: at the end of the root with none, inside a chosen folder,
// at the end of the folder that holds the chosen playlist, after the program's libraries, before
// the tag playlists, or else right after the chosen one. The two folder cases return early because
// their helpers run afterAddingNode themselves.
void TSPlaylistController::addPlaylist()
{
    if (!m_playlistDoc)
        return;
    const Node root = m_playlistDoc->rootNode();
    const Node node = TSPlaylistNode::playlistNodeWithName(newPlaylistName());
    node->setDocument(m_playlistDoc);
    const Node chosen = outlineChosenNode();
    const Node parent = chosen ? chosen->parent() : nullptr;
    const Node target = parent ? parent : root;
    if (!chosen) {
        root->insertChild(node, root->countOfChildren());
    } else if (chosen->type() == TSPlaylistNode::GroupType) {
        playlistToGroupFolder(chosen);
        return;
    } else if (parent && parent->type() == TSPlaylistNode::GroupType) {
        addChildNode(node, chosen);
        return;
    } else if (chosen->type() == TSPlaylistNode::PresentationLibraryType
               || chosen->type() == TSPlaylistNode::BackgroundLibraryType) {
        // After the program's libraries.
        const QList<Node> flat = root->flattenedChildren();
        // Starts as the end of the list, which stands if nothing but libraries is found. With two
        // libraries on top followed by a playlist, the loop gives 2.
        qint64 index = flat.size();
        for (qsizetype i = 0; i < flat.size(); ++i)
            if (flat[i]->type() != TSPlaylistNode::BackgroundLibraryType
                && flat[i]->type() != TSPlaylistNode::PresentationLibraryType) {
                index = i;
                break;
            }
        // The index counts places in the flattened list, while the target may have fewer direct
        // children, so it is capped at the target's end.
        target->insertChild(node, std::min(index, target->countOfChildren()));
    } else if (chosen->type() == TSPlaylistNode::TagPlaylistType) {
        // Before the first tag playlist, beside the row shown above it.
        const QList<Node> flat = root->flattenedChildren();
        qint64 index = flat.size();
        for (qsizetype i = 0; i < flat.size(); ++i)
            if (flat[i]->type() == TSPlaylistNode::TagPlaylistType) {
                index = i;
                break;
            }
        // With the first tag playlist at 0 this asks for row -1, gets null, and the root is used
        // instead.
        const Node above = TSPlaylistNodeCast(outlineItemAtRow(int(index) - 1));
        const Node into = above && above->parent() ? above->parent() : root;
        into->insertChild(node, std::min(index, into->countOfChildren()));
    } else {
        // If the chosen playlist is child 2 of its parent, the new one becomes child 3.
        target->insertChild(node, target->indexOfChild(chosen.get()) + 1);
    }
    afterAddingNode(node, true);
}

// Makes its own node and adds it at the end of the folder, without opening the name for editing.
void TSPlaylistController::playlistToGroupFolder(const Node& folder)
{
    if (!folder || !m_playlistDoc)
        return;
    const Node node = TSPlaylistNode::playlistNodeWithName(newPlaylistName());
    node->setDocument(m_playlistDoc);
    folder->setIsExpanded(true);
    // The view must hold the folder open before afterAddingNode runs: reloadOutline restores the
    // groups that the view had open, and the new row can be selected only when its folder is open.
    expandItem(folder.get());
    folder->insertChild(node, folder->countOfChildren());
    afterAddingNode(node, false);
}

// Adds the node as the last child of the selected node's parent, not beside the selected node.
// Without a parent nothing is inserted. Also serves folders, as addPlaylistFolder calls it.
void TSPlaylistController::addChildNode(const Node& node, const Node& selectedNode)
{
    const Node parent = selectedNode ? selectedNode->parent() : nullptr;
    if (!node || !parent)
        return;
    node->setDocument(m_playlistDoc);
    parent->insertChild(node, parent->countOfChildren());
    afterAddingNode(node, true);
}

// The new playlist goes to the top of the root, whatever row is selected.
void TSPlaylistController::addplaylistFromTag()
{
    if (!m_playlistDoc)
        return;
    const Node node = TSPlaylistNode::playlistNodeWithName(newPlaylistName());
    node->setDocument(m_playlistDoc);
    m_playlistDoc->rootNode()->insertChild(node, 0);
    afterAddingNode(node, true);
}

// A folder may hold folders: with a folder chosen the new one goes inside it, with a playlist in a
// folder chosen it goes to the end of that folder, otherwise to the end of the root. The middle
// case also opens the name for editing, because addChildNode does; the others just select the new
// row.
void TSPlaylistController::addPlaylistFolder()
{
    if (!m_playlistDoc)
        return;
    const Node root = m_playlistDoc->rootNode();
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("New Group"));
    folder->setDocument(m_playlistDoc);
    folder->setType(TSPlaylistNode::GroupType);
    const Node chosen = outlineChosenNode();
    if (chosen && chosen->type() == TSPlaylistNode::GroupType) {
        chosen->setIsExpanded(true);
        expandItem(chosen.get());
        chosen->insertChild(folder, chosen->countOfChildren());
    } else if (chosen && chosen->parent() && chosen->parent()->type() == TSPlaylistNode::GroupType) {
        addChildNode(folder, chosen);
        return;
    } else {
        root->insertChild(folder, root->countOfChildren());
    }
    reloadOutline(false);
    outlineSelectRow(outlineRowForItem(folder.get()), false);
}

void TSPlaylistController::addHotFolder()
{
    const QString folderKey = QStringLiteral("TSLastHotFolderDirectory");
    auto* panel = new QFileDialog(hostWindow(), QStringLiteral("Select a Directory"), TSFileDialogs::startDirectory(folderKey));
    panel->setObjectName(QStringLiteral("selectDirectoryPanel"));
    // open() returns at once, so the panel lives on after this method and frees itself when it
    // closes.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setFileMode(QFileDialog::Directory);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The panel can outlast the controller, so the callback tests this pointer. The folder is
    // remembered either way.
    QPointer<TSPlaylistController> self(this);
    TSFileDialogs::whenAccepted(panel, [self, folderKey](const QStringList& folders) {
        TSFileDialogs::rememberDirectory(folderKey, folders.first());
        if (self)
            self->addHotFolderWithURL(folders.first());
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
    const Node chosen = outlineChosenNode();
    // Here just a chosen folder matters; with a playlist chosen, even one inside a folder, the
    // node goes to the end of the root.
    if (chosen && chosen->type() == TSPlaylistNode::GroupType) {
        chosen->setIsExpanded(true);
        expandItem(chosen.get());
        chosen->insertChild(node, chosen->countOfChildren());
    } else {
        m_playlistDoc->rootNode()->insertChild(node, m_playlistDoc->rootNode()->countOfChildren());
    }
    node->setSmartDirectoryURL(url);
    afterAddingNode(node, false);
}

// Acts for the outline view alone: a null sender or another object is ignored, so callers must
// pass the view itself.
void TSPlaylistController::delete_(QObject* sender)
{
    if (!sender || sender != m_outlineView || !m_playlistDoc)
        return;
    QList<int> rows = outlineSelectedRows();
    if (rows.isEmpty())
        return;
    // The rows come in ascending order, so this is the topmost one. It has to be read before the
    // sort below turns the order round.
    const int first = rows.first();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // The nodes are collected before the first removal, so that the loop works on objects and no
    // longer depends on row numbers.
    QList<Node> doomed;
    for (int row : rows)
        if (Node node = TSPlaylistNodeCast(outlineItemAtRow(row)))
            doomed.append(node);
    TSUndoManager* undo = undoManager();
    // One group around the loop makes a deletion of several playlists a single undo step.
    if (undo)
        undo->beginUndoGrouping();
    for (const Node& node : doomed) {
        const quint64 type = node->type();
        // These kinds stay in place even when they are part of the selection; the other selected
        // nodes are still removed.
        if (type == TSPlaylistNode::BackgroundLibraryType || type == TSPlaylistNode::PresentationLibraryType
            || type == TSPlaylistNode::TagPlaylistType)
            continue;
        // Looked up at the moment of removal: a node whose parent is already gone from it is
        // passed over.
        Node parent = node->parent();
        if (!parent)
            continue;
        // Called while the node still hangs in the tree, so that its parent and place can still be
        // read.
        willRemovePlaylistNode(node);
        parent->removeChildAtIndex(parent->indexOfChild(node.get()));
        m_playlistDoc->addDeletionsUUID(node->UUID());
    }
    if (undo)
        undo->endUndoGrouping();
    reloadOutline(false);
    // The rebuild sends no selection change, so with an empty tree the shown playlist has to be
    // cleared by hand.
    if (m_playlistDoc->rootNode()->countOfChildren() == 0)
        setSelectedPlaylistNode(nullptr);
    if (outlineNumberOfRows() == 0)
        return;
    // The row above the selection; the top row when the selection began there.
    const int row = std::max(first - 1, 0);
    // After deleting rows 3 and 4, row 2 is selected; after deleting row 0, the new row 0.
    outlineSelectRow(row, false);
    outlineViewAction(m_outlineView);
    const Node node = TSPlaylistNodeCast(outlineItemAtRow(row));
    // An empty node clears the contents. Otherwise the first contents row is selected and its
    // action run, as if the user had picked it.
    if (!node || node->countOfChildren() == 0) {
        setSelectedPlaylistNode(nullptr);
    } else if (m_contentsView) {
        selectContentsRows(TSIndexSet(0));
        tableViewAction(m_contentsView);
    }
}

// Counts what a folder takes up when shown: its children, plus those of open folders inside it, at
// any depth. A folder with two playlists and an open folder of three gives 3 + 3 = 6; with the
// inner folder closed it gives 3. Null counts as 0.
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

// The reverse of playlistAtIndexPath. The second child of the root's first child gives [0, 1], and
// the root itself gives an empty path, which is not the same as no value.
std::optional<QList<int>> TSPlaylistController::indexPathOfPlaylist(const Node& node) const
{
    if (!node)
        return std::nullopt;
    QList<int> path;
    for (Node n = node; n->parent(); n = n->parent()) {
        const qint64 index = n->parent()->indexOfChild(n.get());
        if (index < 0 || index == TSPlaylistNode::NotFound)
            return std::nullopt;
        // The climb goes from the node upwards, so each index found is put in front of the earlier
        // ones.
        path.prepend(int(index));
    }
    return path;
}

void TSPlaylistController::expandParentOfItem(const Node& node)
{
    if (!node)
        return;
    // Stops below the root, which has no row of its own. The open state is set in the node, which
    // outlives the rows, and in the view, which shows it; the node passed in is left as it was.
    for (Node parent = node->parent(); parent && parent->parent(); parent = parent->parent()) {
        parent->setIsExpanded(true);
        expandItem(parent.get());
    }
}

// Compares display names exactly. If several playlists share a name, the first one met in the walk
// is returned.
TSPlaylistController::Node TSPlaylistController::playlistWithName(const QString& name) const
{
    if (!m_playlistDoc || !m_playlistDoc->rootNode())
        return nullptr;
    Node found;
    m_playlistDoc->rootNode()->enumerateDescendantsWithBlock([&](const TSPlaylistNode::Child& child, bool& stop) {
        if (const Node node = TSPlaylistNodeCast(child); node && node->displayName() == name) {
            found = node;
            stop = true;
        }
    });
    return found;
}

// ---------------------------------------------------------------- the outline

void TSPlaylistController::setPlaylistOutlineView(QTreeView* view)
{
    // The view must not be null. The model is made on the first call and used again for a later
    // view.
    m_outlineView = view;
    if (!m_outlineModel)
        m_outlineModel = new QStandardItemModel(this);
    view->setModel(m_outlineModel);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // setModel gives the view a new selection model, so this connection has to be made after it.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloadingOutline)
            outlineViewSelectionDidChange();
    });
    // A click on a row that is already selected changes no selection, so it needs its own way to
    // the action.
    connect(view, &QTreeView::clicked, this, [this] { outlineViewAction(m_outlineView); });
    // A name edited in place, one undoable step.
    connect(m_outlineModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_reloadingOutline)
            return;
        // The signal comes for any change of an item, an icon included. Comparing the names first
        // keeps such changes from renaming the node, and so from adding undo steps.
        if (auto node = TSPlaylistNodeCast(itemForModelItem(item)); node && node->displayName() != item->text())
            node->setDisplayName(item->text());
    });
    reloadOutline(false);
}

// Searches every level, closed groups included, unlike the helpers that work with row numbers. The
// address is merely compared and not followed, so a pointer to a vanished object simply finds
// nothing.
QStandardItem* TSPlaylistController::modelItemFor(const TSObject* item) const
{
    if (!m_outlineModel || !item)
        return nullptr;
    std::function<QStandardItem*(QStandardItem*)> find = [&](QStandardItem* parent) -> QStandardItem* {
        for (int i = 0; i < parent->rowCount(); ++i) {
            QStandardItem* child = parent->child(i);
            if (child->data(ItemKeyRole).value<quintptr>() == quintptr(item))
                return child;
            if (QStandardItem* deeper = find(child))
                return deeper;
        }
        return nullptr;
    };
    return find(m_outlineModel->invisibleRootItem());
}

void TSPlaylistController::editNameOfItem(const TSObject* item)
{
    QStandardItem* modelItem = modelItemFor(item);
    // Rows of the program's libraries are not editable and are left alone.
    if (!m_outlineView || !modelItem || !modelItem->isEditable())
        return;
    m_outlineView->setCurrentIndex(modelItem->index());
    m_outlineView->edit(modelItem->index());
}

// A null item stands for the invisible root, here and in outlineChild. Items that are not nodes
// have no children.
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

// Null means no menu, and outlineContextMenuEvent then shows none.
QMenu* TSPlaylistController::menuForOutlineView(int) { return nullptr; }

void TSPlaylistController::populateOutlineItem(QStandardItem* modelItem, const Item& item) const
{
    if (auto node = TSPlaylistNodeCast(item)) {
        modelItem->setText(node->displayName());
        modelItem->setEditable(!isProgramLibrary(node->type()));
        const QImage icon = TSImageNamed(node->tableViewIconName());
        // A missing image leaves the row without an icon and does not stop it from being filled.
        if (!icon.isNull())
            modelItem->setIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

// Adds a row for each node below the given item and goes down into folders only, so a playlist has
// no rows under it. The root's children are depth 0; folders at depth 64 still get a row but are
// not filled, which bounds the recursion.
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
        // The row stores a bare address; this entry holds the object itself and lets
        // itemForModelItem turn the address back into it.
        m_outlineItems.insert(quintptr(child.get()), child);
        populateOutlineItem(modelItem, child);
        parent->appendRow(modelItem);
        if (node->type() == TSPlaylistNode::GroupType && depth < 64)
            fillOutlineLevel(modelItem, child.get(), depth + 1);
    }
}

// Throws away all rows and builds them again from the nodes. Open groups are carried over in any
// case, the selection only on request. Safe to call before there is a model, when it does nothing;
// without a view it just fills the model.
void TSPlaylistController::reloadOutline(bool keepSelection)
{
    if (!m_outlineModel)
        return;
    QList<const TSObject*> selected, expanded;
    if (keepSelection)
        for (int row : outlineSelectedRows())
            selected.append(outlineItemAtRow(row).get());
    // Closed groups are not walked into, so a group that is open inside a closed one is not noted
    // here.
    if (m_outlineView)
        for (QStandardItem* item : shownModelItems())
            if (m_outlineView->isExpanded(item->index()))
                expanded.append(itemForModelItem(item).get());
    // From here to the end, selection changes and item changes are ignored by the handlers set up
    // in setPlaylistOutlineView. Without this, emptying the model could switch the shown playlist.
    m_reloadingOutline = true;
    const auto keep = m_outlineItems; // the old rows' objects live until the new rows exist
    m_outlineItems.clear();
    // Clearing resets the model, and the view loses its selection and open rows with it; that is
    // why both were noted above.
    m_outlineModel->clear();
    fillOutlineLevel(m_outlineModel->invisibleRootItem(), nullptr, 0);
    if (m_outlineView) {
        // Groups are opened before rows are selected, because a row in a closed group cannot be
        // found by number.
        for (const TSObject* object : expanded)
            expandItem(object);
        for (const TSObject* object : selected)
            if (int row = outlineRowForItem(object); row >= 0)
                outlineSelectRow(row, true);
    }
    m_reloadingOutline = false;
}

// Lists the rows as the user sees them; a place in this list is the row number used throughout.
// With A open over A1 and A2, and B after it, B is row 3; with A closed, B is row 1. Without a
// view just the top level counts.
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

// An address that is no longer in the table gives null, so callers can test the result without
// following an old pointer.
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

// Gives -1 for an object that has no row or lies in a closed group. outlineSelectRow accepts -1
// and ignores it.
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

// With extend the row is added to the selection, otherwise it replaces it. A row out of range
// changes nothing.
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
    // The current row moves along, since outlineChosenNode asks for it first. NoUpdate keeps this
    // call from altering the selection just made.
    m_outlineView->selectionModel()->setCurrentIndex(rows[row]->index(), QItemSelectionModel::NoUpdate);
}

// Opens the row in the view, with all rows above it, but does not touch the node. Callers that
// want the state kept in the document call setIsExpanded as well.
void TSPlaylistController::expandItem(const TSObject* item)
{
    if (!m_outlineView || !m_outlineModel || !item)
        return;
    std::function<bool(QStandardItem*)> find = [&](QStandardItem* parent) {
        for (int i = 0; i < parent->rowCount(); ++i) {
            QStandardItem* child = parent->child(i);
            if (child->data(ItemKeyRole).value<quintptr>() == quintptr(item)) {
                // parent() is null for a top level item, which ends the climb.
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

// With several rows selected the topmost decides which playlist is shown. An empty selection
// leaves the shown playlist as it is.
void TSPlaylistController::outlineViewSelectionDidChange()
{
    const int row = outlineSelectedRow();
    if (row < 0)
        return;
    if (m_outlineView)
        m_outlineView->scrollTo(shownModelItems().at(row)->index());
    setSelectedPlaylistNode(TSPlaylistNodeCast(outlineItemAtRow(row)));
}

// Shows the topmost selected row if it is a playlist; other rows leave the contents alone. The
// sender is not used, so callers may pass null.
void TSPlaylistController::outlineViewAction(QObject*)
{
    auto node = TSPlaylistNodeCast(outlineItemAtRow(outlineSelectedRow()));
    if (node && node->isPlaylist())
        setSelectedPlaylistNode(node);
}

// ---------------------------------------------------------------- outline drops

bool TSPlaylistController::_dragIsLocalOutlineViewReorder(const QMimeData* data) const
{
    // The marker in the data is not enough: the drag must also have nodes noted in this
    // controller.
    return data && !m_draggedNodes.isEmpty() && data->hasFormat(localReorderDragType);
}

bool TSPlaylistController::_dragIsLocalContentsTableViewReorder(const QMimeData* data) const
{
    return data && m_draggedContentIndexes && data->hasFormat(contentsReorderDragType);
}

// Answers with a number: tableValidateDrop turns 1 into Copy and 4 into Generic, and the outline
// takes any nonzero value as a yes. Playlist nodes are accepted just as a reorder within this
// controller's own outline.
int TSPlaylistController::_validateDrag(const QMimeData* data, const QObject* source, const Node&, qint64)
{
    if (!offersAny(data, outlineDragTypes()))
        return int(DragOperation::None);
    if (data->hasFormat(TSPlaylistNodePasteboardType))
        return source == m_outlineView && _dragIsLocalOutlineViewReorder(data) ? 4 : 0;
    return 1;
}

bool TSPlaylistController::_performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    if (!data || !node)
        return false;
    bool did = false;
    // Must be tested before the node type, because outlineStartDrag writes both. The other way
    // round, moving a playlist would insert a copy of it.
    if (data->hasFormat(localReorderDragType)) {
        if (source == m_outlineView)
            _performOutlineViewDragReorder(node, index);
        did = true;
    } else if (data->hasFormat(TSPlaylistNodePasteboardType)) {
        // One node text per pasteboard item; Qt's drags carry one.
        if (auto dropped = TSPlaylistNode::initWithPasteboardPropertyList(
                QString::fromUtf8(data->data(TSPlaylistNodePasteboardType)), TSPlaylistNodePasteboardType)) {
            dropped->setDocument(m_playlistDoc);
            // A negative index means onto the node and puts the new one first. An index past the
            // end is lowered to it, so 9 in a node with three children becomes 3.
            node->insertChild(dropped, index < 0 ? 0 : std::min(index, node->countOfChildren()));
            reloadOutline(true);
            did = true;
        }
    }
    const bool handled = _handleFileDrop(data, node, index);
    // A moment later the contents show the result, their selected rows kept.
    QPointer<TSPlaylistController> self(this);
    // The timer is bound to this object and does not fire once it is gone. The selection is read
    // when it fires, not at the drop, and is restored by row number.
    QTimer::singleShot(m_dropReloadDelay, this, [self] {
        if (!self)
            return;
        TSIndexSet rows;
        if (QAbstractItemView* view = self->m_contentsView; view && view->selectionModel())
            for (const QModelIndex& index : view->selectionModel()->selectedRows())
                rows.addIndex(index.row());
        if (self->m_selectedPlaylistNode)
            self->m_numberOfItems = self->m_selectedPlaylistNode->countOfChildren();
        self->reloadContents();
        self->selectContentsRows(rows);
    });
    return did || handled;
}

bool TSPlaylistController::_handleFileDrop(const QMimeData*, const Node&, qint64) { return false; }

// Moves the dragged nodes, in their order, to childIndex in the new parent, or to its end when the
// index is negative. Dragging A and B out of A B C D to index 3 gives C A B D.
void TSPlaylistController::_performOutlineViewDragReorder(const Node& parentNode, qint64 childIndex)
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
        // A node cannot go into itself or into one of its own descendants, as that would cut the
        // branch off from the tree. Such nodes stay where they are while the others move.
        if (!parent || node == parentNode || parentNode->isDescendantOfItem(node.get()))
            continue;
        const qint64 at = parent->indexOfChild(node.get());
        parent->removeChildAtIndex(at);
        // Taking out an earlier sibling shifts the target by one: with A at 0 and a target of 3,
        // the place becomes 2. After the insertion it steps forward, so that the next node lands
        // behind this one.
        if (parent == parentNode && insertion >= 0 && at < insertion)
            --insertion;
        parentNode->insertChild(node, insertion < 0 ? parentNode->countOfChildren() : std::min(insertion, parentNode->countOfChildren()));
        if (insertion >= 0)
            ++insertion;
    }
    if (undo)
        undo->endUndoGrouping();
    // The root has no row to open. Any other parent is opened before the rebuild, so that the
    // moved rows are in view and can be selected again below.
    if (parentNode->parent()) {
        parentNode->setIsExpanded(true);
        expandItem(parentNode.get());
    }
    reloadOutline(false);
    for (const Node& node : dragged)
        outlineSelectRow(outlineRowForItem(node.get()), true);
}

// A single library among the nodes refuses the whole drag, and so does an empty list; callers may
// rely on at least one node when this returns true.
bool TSPlaylistController::outlineWriteItems(const QList<Node>& nodes, QMimeData* data)
{
    if (!data || nodes.isEmpty())
        return false;
    for (const Node& node : nodes)
        if (isProgramLibrary(node->type()))
            return false;
    // The data is empty on purpose: the drop tests whether the format is there and takes the nodes
    // from m_draggedNodes.
    data->setData(localReorderDragType, QByteArray());
    return true;
}

void TSPlaylistController::outlineDraggingSessionEnded(DragOperation operation)
{
    // A drag that ended as a deletion removes the nodes from their parents in one undo step.
    // outlineStartDrag passes None and so just reaches the clearing below.
    if (operation == DragOperation::Delete && !m_draggedNodes.isEmpty()) {
        TSUndoManager* undo = undoManager();
        if (undo)
            undo->beginUndoGrouping();
        for (auto it = m_draggedNodes.crbegin(); it != m_draggedNodes.crend(); ++it)
            if (const Node parent = (*it)->parent())
                parent->removeChildAtIndex(parent->indexOfChild(it->get()));
        if (undo)
            undo->endUndoGrouping();
        reloadOutline(false);
    }
    // Has to happen however the drag ended, since leftover nodes would make a later drag look like
    // a local reorder.
    m_draggedNodes.clear();
}

// Decides whether a drop is possible and where it would really go. A null item means the root, and
// an index of -1 means onto the item rather than between its children. Zero refuses the drop.
int TSPlaylistController::outlineValidateDrop(const QMimeData* data, const QObject* source, const TSObject* item,
                                              qint64 childIndex, const TSObject** retargetItem, qint64* retargetIndex)
{
    if (!data)
        return 0;
    const Node root = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    if (!root)
        return 0;
    const TSObject* target = item;
    qint64 index = childIndex;
    auto nodeOf = [&](const TSObject* object) -> Node {
        if (!object)
            return root;
        // The address is looked up among the present rows and not followed, so an object whose row
        // is gone refuses the drop.
        return TSPlaylistNodeCast(m_outlineItems.value(quintptr(object)));
    };
    Node node = nodeOf(target);
    if (!node)
        return 0;
    if (data->hasFormat(localReorderDragType)) {
        if (node != root && node->isPlaylist()) {
            // Onto a playlist: the dragged nodes go just before it.
            Node parent = node->parent();
            // A drop onto the playlist at index 2 of a folder becomes a drop into that folder at
            // 2.
            index = parent ? parent->indexOfChild(node.get()) : 0;
            node = parent ? parent : root;
            target = node == root ? nullptr : node.get();
        }
        // Refuses the drop when the target folder is being dragged itself or lies inside a dragged
        // one.
        if (node->isGroup())
            for (const Node& dragged : m_draggedNodes)
                if (node == dragged || node->isDescendantOfItem(dragged.get()))
                    return 0;
    } else if (offersAny(data, outlineDragTypes())) {
        // Drops from elsewhere go onto a playlist itself.
        if (!target || node->isGroup())
            return 0;
        // A place between rows is not kept for such drops; -1 stands for the playlist as a whole.
        index = -1;
    }
    // Written only when the checks above have passed, so a caller that was refused there still has
    // the values it put in.
    if (retargetItem)
        *retargetItem = target;
    if (retargetIndex)
        *retargetIndex = index;
    return _validateDrag(data, source, node, index);
}

bool TSPlaylistController::outlineAcceptDrop(const QMimeData* data, const QObject* source, const TSObject* item,
                                             qint64 childIndex)
{
    // Takes the place worked out by outlineValidateDrop. A folder dropped onto itself is refused
    // here as well, for callers that come without that check.
    for (const Node& dragged : m_draggedNodes)
        if (dragged.get() == item && dragged->type() == TSPlaylistNode::GroupType)
            return false;
    const Node root = m_playlistDoc ? m_playlistDoc->rootNode() : nullptr;
    Node node = item ? TSPlaylistNodeCast(m_outlineItems.value(quintptr(item))) : root;
    return _performDropOperation(data, source, node, childIndex);
}

// ---------------------------------------------------------------- outline events

void TSPlaylistController::outlineContextMenuEvent(QContextMenuEvent* event)
{
    if (!m_outlineView)
        return;
    const QModelIndex index = m_outlineView->indexAt(event->pos());
    if (!index.isValid())
        return;
    // The address serves just to find the row number and is not followed.
    const auto* object = reinterpret_cast<const TSObject*>(index.data(ItemKeyRole).value<quintptr>());
    if (QMenu* menu = menuForOutlineView(outlineRowForItem(object))) {
        // popup returns while the menu is still open, so the menu frees itself on closing.
        // menuForOutlineView must therefore hand out a new menu for each call.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void TSPlaylistController::outlineStartDrag()
{
    if (!m_outlineView)
        return;
    const QList<Node> nodes = selectedPlaylistNodes();
    auto* data = new QMimeData;
    // Refused data is freed here; otherwise the drag object takes it over in setMimeData.
    if (!outlineWriteItems(nodes, data)) {
        delete data;
        return;
    }
    // There is at least one node, as outlineWriteItems refuses an empty list. Just the first
    // node's text goes into the data.
    data->setData(TSPlaylistNodePasteboardType, nodes.first()->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toByteArray());
    outlineDraggingSessionWillBegin(nodes);
    // exec runs its own event loop until the drop, and the controller may be destroyed in that
    // time. The session must have begun before it, because the drop is handled inside.
    QPointer<TSPlaylistController> self(this);
    auto* drag = new QDrag(m_outlineView);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // Qt's drags know no trash: an ended drag only clears the drag state.
    if (self)
        self->outlineDraggingSessionEnded(DragOperation::None);
}

// Turns a point in the view into a drop place: an item with index -1 for onto a row, or a parent
// with a child index for between rows, where a null parent is the root.
void TSPlaylistController::outlineDropPlace(const QPoint& point, const TSObject** item, qint64* index) const
{
    *item = nullptr;
    *index = -1;
    if (!m_outlineView)
        return;
    const QModelIndex at = m_outlineView->indexAt(point);
    auto objectOf = [](const QModelIndex& i) { return reinterpret_cast<const TSObject*>(i.data(ItemKeyRole).value<quintptr>()); };
    // Below the last row the drop goes to the end of the top level.
    if (!at.isValid()) {
        *index = m_outlineView->model() ? m_outlineView->model()->rowCount() : 0;
        return;
    }
    const QRect r = m_outlineView->visualRect(at);
    // For a row 22 high the edge is 5: the top five pixels mean before the row, the bottom five
    // after it, and the twelve between them onto it. The minimum of 2 keeps low rows from losing
    // their edges.
    const int edge = std::max(r.height() / 4, 2);
    if (point.y() < r.top() + edge || point.y() > r.bottom() - edge) {
        // Between rows: the parent's child index.
        *item = at.parent().isValid() ? objectOf(at.parent()) : nullptr;
        *index = at.row() + (point.y() > r.bottom() - edge ? 1 : 0);
        return;
    }
    *item = objectOf(at);
}

void TSPlaylistController::outlineDragMoveEvent(QDragMoveEvent* event)
{
    const TSObject* item = nullptr;
    qint64 index = -1;
    outlineDropPlace(event->position().toPoint(), &item, &index);
    // Just asks whether a drop would be taken, so the corrected place is not requested; the drop
    // event works it out again.
    if (outlineValidateDrop(event->mimeData(), event->source(), item, index))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSPlaylistController::outlineDropEvent(QDropEvent* event)
{
    const TSObject* item = nullptr;
    qint64 index = -1;
    outlineDropPlace(event->position().toPoint(), &item, &index);
    const TSObject* target = item;
    qint64 targetIndex = index;
    // The corrected target must be handed on to outlineAcceptDrop: a reorder onto a playlist has
    // by then become a place in its parent. Both start out as the place under the pointer.
    if (outlineValidateDrop(event->mimeData(), event->source(), item, index, &target, &targetIndex)
        && outlineAcceptDrop(event->mimeData(), event->source(), target, targetIndex))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---------------------------------------------------------------- contents drags

TSPlaylistController::Item TSPlaylistController::tablePasteboardWriterForRow(int row) const
{
    // Null without a shown playlist or for a negative row.
    return m_selectedPlaylistNode && row >= 0 ? m_selectedPlaylistNode->childAtIndex(row) : nullptr;
}

// The rows are noted even without data, because a reorder works from these indexes and not from
// the dragged text.
void TSPlaylistController::tableDraggingSessionWillBegin(const TSIndexSet& rows, QMimeData* data)
{
    m_draggedContentIndexes = rows;
    if (!data)
        return;
    data->setData(contentsReorderDragType, QByteArray());
    TSXMLElement list(QStringLiteral("array"));
    int written = 0;
    // Items that cannot be written as XML are left out of the list. If none can, the cue type is
    // not offered and a warning is logged, but the rows can still be reordered.
    for (qsizetype row : rows)
        if (const auto* item = dynamic_cast<const TSXMLSerializing*>(tablePasteboardWriterForRow(int(row)).get())) {
            list.addChild(item->tsXMLElement());
            ++written;
        }
    const QString text = written ? list.xmlStringWithOptions(TSXMLNodePrettyPrint) : QString();
    if (text.isEmpty())
        qCWarning(lcPlaylistController) << "Did not set Property List";
    else
        data->setData(cuesPasteboardType, text.toUtf8());
}

void TSPlaylistController::tableDraggingSessionEnded(DragOperation operation)
{
    // A drag that ended as a deletion takes the noted rows out of the shown playlist and counts
    // again.
    if (operation == DragOperation::Delete && m_draggedContentIndexes && m_selectedPlaylistNode) {
        m_selectedPlaylistNode->removeChildrenAtIndexes(*m_draggedContentIndexes);
        m_numberOfItems = m_selectedPlaylistNode->countOfChildren();
        reloadContents();
    }
    // Reset however the drag ended; a leftover set would let a later drag pass for a local
    // reorder.
    m_draggedContentIndexes.reset();
}

TSPlaylistController::DragOperation TSPlaylistController::tableValidateDrop(const QMimeData* data, const QObject* source,
                                                                            int row, bool onRow)
{
    // Contents take drops between rows, not onto them.
    if (onRow || !data)
        return DragOperation::None;
    // Tested first, because a local drag may also carry the cue type, for which _validateDrag
    // answers 1, and the move would turn into a copy.
    if (_dragIsLocalContentsTableViewReorder(data))
        return DragOperation::Move;
    switch (_validateDrag(data, source, m_selectedPlaylistNode, row)) {
    case 1:
        return DragOperation::Copy;
    case 4:
        return DragOperation::Generic;
    default:
        return DragOperation::None;
    }
}

bool TSPlaylistController::tableAcceptDrop(const QMimeData* data, const QObject* source, int row, bool onRow)
{
    // The drop needs exactly one selected outline row besides a shown playlist, so that its target
    // is not in doubt. A playlist of clipboard type takes no drops.
    if (onRow || !data || selectedPlaylistNodes().size() != 1 || !m_selectedPlaylistNode
        || m_selectedPlaylistNode->type() == TSPlaylistNode::ClipboardType)
        return false;
    if (_dragIsLocalContentsTableViewReorder(data)) {
        _performContentsTableViewDragReorder(row);
        return true;
    }
    return _performDropOperation(data, source, m_selectedPlaylistNode, row);
}

// Moves the noted rows, as one block, to just before the row that stood at destIndex. Of six rows,
// moving 1 and 4 to 5 leaves the order 0 2 3 1 4 5.
void TSPlaylistController::_performContentsTableViewDragReorder(qint64 destIndex)
{
    if (!m_draggedContentIndexes || !m_selectedPlaylistNode)
        return;
    const TSIndexSet rows = *m_draggedContentIndexes;
    TSPlaylistNode::ChildList items;
    // The items are gathered before the removal, after which the indexes would name other rows.
    for (qsizetype row : rows)
        if (const TSPlaylistNode::Child item = m_selectedPlaylistNode->childAtIndex(row))
            items.append(item);
    if (items.isEmpty())
        return;
    // Rows taken out above the target shift it up. In the example both 1 and 4 lie before 5, so
    // the block goes in at 5 - 2 = 3.
    qint64 before = 0;
    for (qsizetype row : rows)
        if (row < destIndex)
            ++before;
    // The upper limit is the number of rows left after the removal, 6 - 2 = 4 in the example; a
    // negative target becomes 0.
    const qint64 dest = std::clamp<qint64>(destIndex - before, 0, m_selectedPlaylistNode->countOfChildren() - items.size());
    TSUndoManager* undo = undoManager();
    // Removal and insertion form one undo step; undone singly, the items would be missing in
    // between.
    if (undo)
        undo->beginUndoGrouping();
    m_selectedPlaylistNode->removeChildrenAtIndexes(rows);
    m_selectedPlaylistNode->insertChildren(items, TSIndexSet::fromRange(dest, items.size()));
    if (undo)
        undo->endUndoGrouping();
    reloadContents();
    // The moved rows stand together now, so the selection is one range from the new place.
    selectContentsRows(TSIndexSet::fromRange(dest, items.size()));
}

#include "moc_TSPlaylistController.cpp"
