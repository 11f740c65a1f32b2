// The playlist library base as the bins use it: a library of its own file,
// a real outline and a contents table beside it, driven with real events.
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSMediaCue.h"
#include "TSPlaylistController.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TivDocumentController.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Node = TSPlaylistController::Node;

namespace {

// Declared ahead because the table and the library refer to each other. The table's members that
// call the library are defined after both classes.
class HostedLibrary;

// The outline as a subclass makes one: its drags, drops, menu and Delete go
// to the library.
class Outline : public QTreeView {
public:
    explicit Outline(TSPlaylistController* library) : m_library(library)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // While a name is being edited, Delete belongs to the text in the editor and must not
        // remove the selected playlists.
        if (event->key() == Qt::Key_Delete && state() != EditingState)
            m_library->delete_(this);
        else
            QTreeView::keyPressEvent(event);
    }
    // The base class is not called, so Qt's own drag from the model never starts beside the
    // library's.
    void startDrag(Qt::DropActions) override { m_library->outlineStartDrag(); }
    // Accepted without looking at the data, because Qt sends move events only to a widget that
    // took the enter event. The real decision is made on each move.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_library->outlineDragMoveEvent(event); }
    void dropEvent(QDropEvent* event) override { m_library->outlineDropEvent(event); }
    void contextMenuEvent(QContextMenuEvent* event) override { m_library->outlineContextMenuEvent(event); }

private:
    // Not owned. The library deletes the outline together with its view, so the pointer stays
    // valid for the outline's whole life.
    TSPlaylistController* m_library;
};

// The contents table as a subclass makes one: drags and drops go to the
// library's contents rules.
class ContentsTable : public QTableView {
public:
    explicit ContentsTable(HostedLibrary* library);
    // Gives the data a drag of these rows would carry and tells the library that the drag has
    // begun. The caller owns the data.
    std::unique_ptr<QMimeData> dragRows(const TSIndexSet& rows);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int dropRow(const QPoint& at, bool* onRow) const;
    HostedLibrary* m_library;
};

// A concrete library with its own widgets. It fills the contents table from the selected playlist
// and records the hook calls of the base class, so that tests can check which ones ran and in what
// order.
class HostedLibrary : public TSPlaylistController {
public:
    explicit HostedLibrary(QString path = QString()) : m_path(std::move(path))
    {
        // The view has no parent. The layout makes the outline and the table its children, so
        // deleting the view in the destructor deletes all three.
        view = new QWidget;
        auto* layout = new QHBoxLayout(view);
        outline = new Outline(this);
        table = new ContentsTable(this);
        // The model is a member, so it is already constructed here and is destroyed only after the
        // destructor body has deleted the table that shows it.
        table->setModel(&contents);
        layout->addWidget(outline);
        layout->addWidget(table);
        setPlaylistOutlineView(outline);
        setPlaylistContentsTableView(table);
        // Tests aim drops at the rectangles of rows, so the widgets need a size in which the rows
        // are really laid out.
        view->resize(600, 500);
    }
    ~HostedLibrary() override
    {
        // Must come before the view is deleted, and in this destructor rather than the base's:
        // there, virtual calls would no longer reach the overrides of this class.
        dumpData();
        delete view;
    }
    // With no path given, the base class's own path is used, which lies below the user data path
    // that the fixture sets.
    QString dataPath() const override { return m_path.isEmpty() ? TSPlaylistController::dataPath() : m_path; }
    QModelIndex top(int row) const { return outline->model()->index(row, 0); }
    // Selects exactly these top-level rows. Each row is added to the selection and becomes the
    // current one, so after {1, 3, 4} all three are selected and row 4 is current. editorOf()
    // looks at the current row only.
    void selectTop(const QList<int>& rows)
    {
        outline->selectionModel()->clearSelection();
        for (int row : rows)
            outline->selectionModel()->setCurrentIndex(top(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QWidget* view = nullptr;
    Outline* outline = nullptr;
    ContentsTable* table = nullptr;
    QStandardItemModel contents;
    // Display names in the order in which the hooks were called, taken at the call, so a later
    // rename does not change them.
    QStringList added, removed;
    int actions = 0;

protected:
    // Clears first, so the table is empty when there is no single playlist to show. A child that
    // is not a TSPlaylistChildItem gets no row; table rows match child indexes only while no child
    // is skipped.
    void reloadContents() override
    {
        contents.clear();
        if (const Node playlist = selectedPlaylistNode())
            for (const auto& child : playlist->children())
                if (const auto item = std::dynamic_pointer_cast<TSPlaylistChildItem>(child))
                    contents.appendRow(new QStandardItem(item->displayName()));
    }
    // Clears once and then adds row by row. Clearing with each row would leave only the last one
    // selected.
    void selectContentsRows(const TSIndexSet& rows) override
    {
        table->clearSelection();
        for (qsizetype row : rows)
            table->selectionModel()->select(contents.index(int(row), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void didAddPlaylistNode(const Node& node) override { added.append(node->displayName()); }
    void willRemovePlaylistNode(const Node& node) override { removed.append(node->displayName()); }
    void tableViewAction(QAbstractItemView*) override { ++actions; }

private:
    QString m_path;
};

ContentsTable::ContentsTable(HostedLibrary* library) : m_library(library)
{
    setAcceptDrops(true);
    setDragEnabled(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Stands in for startDrag(): a real QDrag runs its own event loop until the mouse is released,
// which a test cannot wait for. The drag counts as running until tableDraggingSessionEnded() is
// called.
std::unique_ptr<QMimeData> ContentsTable::dragRows(const TSIndexSet& rows)
{
    auto data = std::make_unique<QMimeData>();
    // Setting a format again replaces its data, so of several cues with the same type only the
    // last one's own form remains. The list of all dragged items comes from the session call
    // below.
    for (qsizetype row : rows)
        if (auto cue = std::dynamic_pointer_cast<TSCue>(m_library->tablePasteboardWriterForRow(int(row))))
            data->setData(cue->cuePasteboardType(), cue->pasteboardPropertyListForType(cue->cuePasteboardType()).toByteArray());
    // Called after the loop with the same data object, so the library can add its own format to
    // what the rows have written.
    m_library->tableDraggingSessionWillBegin(rows, data.get());
    return data;
}

// Turns a point into an insertion row. The middle half of a row means onto it, the outer quarters
// mean between rows. For row 2 with top 80 and height 40, bottom() is 119: y 85 gives 2, y 100
// gives 2 with onRow set, and y 112 gives 3.
int ContentsTable::dropRow(const QPoint& at, bool* onRow) const
{
    const QModelIndex index = indexAt(at);
    *onRow = false;
    // Below the last row, or in an empty table, the drop goes to the end.
    if (!index.isValid())
        return model()->rowCount();
    const QRect r = visualRect(index);
    if (at.y() > r.top() + r.height() / 4 && at.y() < r.bottom() - r.height() / 4)
        *onRow = true;
    return index.row() + (at.y() >= r.bottom() - r.height() / 4 ? 1 : 0);
}

// The source is null unless a real QDrag is running, so with the events that dropAt() sends the
// library gets no source widget. The explicit ignore() is what dropAt() reads as a refusal.
void ContentsTable::dragMoveEvent(QDragMoveEvent* event)
{
    bool onRow = false;
    const int row = dropRow(event->position().toPoint(), &onRow);
    if (m_library->tableValidateDrop(event->mimeData(), event->source(), row, onRow) != TSPlaylistController::DragOperation::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The row is worked out again from the drop's own position, since nothing is remembered from the
// last move.
void ContentsTable::dropEvent(QDropEvent* event)
{
    bool onRow = false;
    const int row = dropRow(event->position().toPoint(), &onRow);
    if (m_library->tableAcceptDrop(event->mimeData(), event->source(), row, onRow))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The display names of the direct children in their order. Nested nodes are not listed, so a
// folder shows as one name.
QStringList names(const Node& node)
{
    QStringList list;
    for (const auto& child : node->children())
        if (const auto item = std::dynamic_pointer_cast<TSPlaylistChildItem>(child))
            list.append(item->displayName());
    return list;
}

std::shared_ptr<TSMediaCue> cue(const QString& name)
{
    auto media = std::make_shared<TSMediaCue>();
    media->setDisplayName(name);
    return media;
}

Node tagPlaylist(const QString& name)
{
    const Node tag = TSPlaylistNode::playlistNodeWithName(name);
    tag->setType(TSPlaylistNode::TagPlaylistType);
    return tag;
}

Node folderNamed(const QString& name)
{
    const Node folder = TSPlaylistNode::groupNodeWithName(name);
    folder->setType(TSPlaylistNode::GroupType);
    return folder;
}

// indexWidget() also returns an open item editor, so this is null when the current row is not
// being edited.
QWidget* editorOf(QAbstractItemView* view) { return view->indexWidget(view->currentIndex()); }
// One pixel below the upper edge lies in the row's upper quarter and so means the gap before the
// row. rowMiddle() means onto the row.
QPoint rowTop(QAbstractItemView* view, const QModelIndex& index) { return view->visualRect(index).topLeft() + QPoint(4, 1); }
QPoint rowMiddle(QAbstractItemView* view, const QModelIndex& index) { return view->visualRect(index).center(); }

// Drag enter, move and drop as the window system delivers them; true when
// the drop was taken.
bool dropAt(QAbstractItemView* view, const QPoint& at, const QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, because an item view receives its drag events there and takes their
    // positions in viewport coordinates.
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    // As in a real drag, a refused move is followed by no drop, so the view's drop handler does
    // not run at all.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

// Gives each test a user data directory of its own and puts the shared settings back afterwards,
// so the tests do not see each other's library files.
class TSPlaylistControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        // The settings object belongs to a controller shared by the whole process, so the old path
        // is kept and restored in TearDown().
        previousUserData = settings->userDataPath();
        settings->setUserDataPath(dir.path());
    }
    void TearDown() override
    {
        settings->setUserDataPath(previousUserData);
        // Documents are removed during the loop, so it runs over a copy of the list. Only those
        // whose file lies in this test's directory are removed.
        for (const auto& document : std::vector(TivDocumentController::sharedDocumentController().documents()))
            if (document->fileURL().startsWith(dir.path()))
                TivDocumentController::sharedDocumentController().removeDocument(document);
    }
    // Shows the view before loading, so the rows have a visible outline to be laid out in. An
    // empty path means the default file in the fixture's directory.
    std::unique_ptr<HostedLibrary> openLibrary(const QString& path = QString())
    {
        auto library = std::make_unique<HostedLibrary>(path);
        library->view->show();
        library->initData();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(library->playlistDoc());
        return library;
    }
    // A library document of these top-level nodes, saved to the library's
    // file and handed to the library (its old document is closed).
    static void setTopLevel(HostedLibrary& library, const QList<Node>& nodes)
    {
        auto document = TSPlaylistDocument::makeDocument();
        const Node root = document->rootNode();
        // Building the tree must leave nothing on the undo stack; otherwise an undo in a test
        // could take away the starting nodes instead of the change under test.
        document->undoManager()->disableUndoRegistration();
        for (const Node& node : nodes)
            root->insertChild(node, root->countOfChildren());
        document->undoManager()->enableUndoRegistration();
        TSError error;
        // Saving first gives the document its file URL, by which TearDown() finds it again. A
        // failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(document->saveToURL(library.dataPath(), TSPlaylistDocumentType, &error));
        TivDocumentController::sharedDocumentController().addDocument(document);
        library.setPlaylistDoc(document);
    }

    // The directory and its files are deleted with the fixture object, which happens after
    // TearDown() has pointed the settings elsewhere.
    QTemporaryDir dir;
    std::shared_ptr<TSGeneralSettings> settings;
    QString previousUserData;
};

TEST_F(TSPlaylistControllerTest, LibraryFileIsMadeOnceWithItsDefaultContent)
{
    {
        // No initData() here: the path can be asked for before any document is loaded.
        HostedLibrary base;
        EXPECT_EQ(base.dataPath(), dir.path() + QStringLiteral("/Playlists/default.tiv6pl"));
    }
    {
        // The inner block destroys this library before the next one opens, so the two never hold
        // the same file at once.
        auto library = openLibrary();
        ASSERT_TRUE(QFileInfo::exists(library->dataPath()));
        EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
        EXPECT_EQ(library->outline->model()->rowCount(), 1);
        // Each sport preparation reloads it: nothing is added again.
        library->updateData();
        EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
    }
    // Reads the file that the first library left behind. A second Default entry would mean that
    // the default content was added to an existing library.
    auto again = openLibrary();
    EXPECT_EQ(names(again->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
}

TEST_F(TSPlaylistControllerTest, NewPlaylistsGoWhereTheSelectionSays)
{
    // The steps below build on each other: each one changes the tree, and the row numbers used
    // later depend on it.
    auto library = openLibrary();
    const Node a = TSPlaylistNode::playlistNodeWithName(QStringLiteral("A"));
    const Node folder = folderNamed(QStringLiteral("F"));
    folder->insertChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("I")), 0);
    const Node b = TSPlaylistNode::playlistNodeWithName(QStringLiteral("B"));
    setTopLevel(*library, {a, folder, b});
    const Node root = library->playlistDoc()->rootNode();
    Outline* outline = library->outline;

    // Nothing selected: at the end of the top level, selected, its name in editing.
    outline->selectionModel()->clearSelection();
    library->addPlaylist();
    // A, F and B take indexes 0 to 2, so the new playlist is at 3.
    ASSERT_EQ(root->countOfChildren(), 4);
    const Node last = TSPlaylistNodeCast(root->childAtIndex(3));
    EXPECT_EQ(last->displayName(), QStringLiteral("New Playlist"));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{last});
    EXPECT_EQ(library->selectedPlaylistNode(), last);
    auto* editor = qobject_cast<QLineEdit*>(editorOf(outline));
    ASSERT_TRUE(editor);
    TSTestSupport::processEventsFor(5); // the addition is its own undo step
    // The typed name is the playlist's, one undo step.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Warm-up"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the name reaches the playlist
    // only once events are processed.
    QApplication::processEvents();
    EXPECT_EQ(last->displayName(), QStringLiteral("Warm-up"));
    // Takes back only the name. The events processed before typing had already closed the undo
    // step of the addition, so the playlist itself stays.
    library->undoManager()->undo();
    EXPECT_EQ(last->displayName(), QStringLiteral("New Playlist"));

    // A top-level playlist selected: right after it.
    library->selectTop({0});
    library->addPlaylist();
    EXPECT_EQ(names(root), (QStringList{"A", "New Playlist", "F", "B", "New Playlist"}));
    // The addition leaves the name editor open. Escape closes it without a rename, so the next
    // step starts with no editor.
    QTest::keyClick(editorOf(outline), Qt::Key_Escape);

    // A folder selected: at its end, the folder expanded, no name editing.
    library->selectTop({2});
    // The playlist just added after A is now row 1, which has pushed the folder from row 1 to row
    // 2.
    library->addPlaylist();
    EXPECT_EQ(names(folder), (QStringList{"I", "New Playlist"}));
    EXPECT_TRUE(outline->isExpanded(library->top(2)));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{TSPlaylistNodeCast(folder->childAtIndex(1))});
    EXPECT_FALSE(editorOf(outline));

    // A node inside a folder selected: at the end of that folder.
    outline->selectionModel()->setCurrentIndex(outline->model()->index(0, 0, library->top(2)),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Only the folder's child is selected here, not the folder, and the name editor does open,
    // unlike in the step before.
    library->addPlaylist();
    EXPECT_EQ(names(folder), (QStringList{"I", "New Playlist", "New Playlist"}));
    QTest::keyClick(editorOf(outline), Qt::Key_Escape);

    // A new folder is "New Group": at the end of the top level beside a
    // top-level playlist, inside a selected folder.
    library->selectTop({0});
    library->addPlaylistFolder();
    EXPECT_EQ(names(root).last(), QStringLiteral("New Group"));
    EXPECT_EQ(TSPlaylistNodeCast(root->childAtIndex(root->countOfChildren() - 1))->type(), quint64(TSPlaylistNode::GroupType));
    library->selectTop({2});
    library->addPlaylistFolder();
    EXPECT_EQ(names(folder).last(), QStringLiteral("New Group"));
    // The four are the one at the end, the one after A and the two inside the folder. The two new
    // groups are not among them.
    EXPECT_EQ(library->added.size(), 4); // folders call no hook

    // A new playlist at the top, in editing.
    library->addplaylistFromTag();
    EXPECT_EQ(names(root).first(), QStringLiteral("New Playlist"));
    EXPECT_TRUE(editorOf(outline));
}

// The top level keeps its order of libraries, playlists and tag playlists whatever is selected.
// With L1, L2, P1, P2, P3, T1, T2 at 0 to 6, selecting L1 inserts at 2, after the last library and
// not right after L1; selecting T1 inserts at 5, before the first tag playlist.
TEST_F(TSPlaylistControllerTest, NewPlaylistBesideLibrariesAndTagPlaylists)
{
    struct Case {
        const char* name;
        int selectedRow;
        int expectedIndex;
    };
    const Case cases[] = {{"background library selected", 0, 2}, {"tag playlist selected", 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens the library anew on the same file. setTopLevel() then replaces what the
        // case before left in it.
        auto library = openLibrary();
        QList<Node> top = {TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L1")),
                           TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L2"))};
        for (const char* name : {"P1", "P2", "P3"})
            top.append(TSPlaylistNode::playlistNodeWithName(QString::fromLatin1(name)));
        top.append(tagPlaylist(QStringLiteral("T1")));
        top.append(tagPlaylist(QStringLiteral("T2")));
        setTopLevel(*library, top);
        library->selectTop({c.selectedRow});
        library->addPlaylist();
        const Node root = library->playlistDoc()->rootNode();
        // Seven nodes and the new one. The check is fatal because the index below must exist.
        ASSERT_EQ(root->countOfChildren(), 8);
        EXPECT_EQ(TSPlaylistNodeCast(root->childAtIndex(c.expectedIndex))->displayName(), QStringLiteral("New Playlist"));
    }
}

TEST_F(TSPlaylistControllerTest, DeleteKeySkipsLibrariesAndRecordsTheDeletionsInOneStep)
{
    auto library = openLibrary();
    const Node background = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L"));
    const Node p1 = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P1"));
    const Node p2 = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P2"));
    const Node keep = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Keep"));
    keep->insertChild(cue(QStringLiteral("k")), 0);
    const Node tag = tagPlaylist(QStringLiteral("T"));
    setTopLevel(*library, {background, p1, keep, p2, tag});

    // The rows are P1, P2 and the tag playlist. Keep lies between them unselected, so the
    // selection has a gap.
    library->selectTop({1, 3, 4});
    library->outline->setFocus();
    QTest::keyClick(library->outline, Qt::Key_Delete);

    const Node root = library->playlistDoc()->rootNode();
    EXPECT_EQ(names(root), (QStringList{"L", "Keep", "T"}));
    // The lower one goes first: removing row 3 leaves the index of row 1 as it was, while the
    // other order would shift P2 to row 2.
    EXPECT_EQ(library->removed, (QStringList{"P2", "P1"}));
    QStringList recorded;
    for (const auto& deletion : library->playlistDoc()->deletions())
        recorded.append(deletion->uuid());
    // Only the two playlists are recorded. The order of the records is not fixed here, so the
    // uuids are looked up one by one.
    EXPECT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded.contains(p1->UUID()));
    EXPECT_TRUE(recorded.contains(p2->UUID()));
    // The row above the selection: the library, without items, so no playlist.
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{background});
    EXPECT_FALSE(library->selectedPlaylistNode());

    // One undo brings both back; the outline keeps its selected rows.
    library->selectTop({1});
    // After the deletion the rows are L, Keep, T, so row 1 is Keep. The undo puts P1 back at row
    // 1, and since the selection stays with the row and not with the node, P1 is the selected one
    // afterwards.
    EXPECT_EQ(library->selectedPlaylistNode(), keep);
    library->undoManager()->undo();
    EXPECT_EQ(names(root), (QStringList{"L", "P1", "Keep", "P2", "T"}));
    EXPECT_EQ(library->outline->model()->rowCount(), 5);
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{p1});

    // A playlist with items above the deleted one: its first item is acted on.
    library->selectTop({3});
    // Earlier selections may already have counted actions, so only the difference is checked.
    const int actions = library->actions;
    QTest::keyClick(library->outline, Qt::Key_Delete);
    // Row 3 was P2. The row above it is Keep, which holds the cue k, so unlike the library L it
    // does count as the selected playlist.
    EXPECT_EQ(library->selectedPlaylistNode(), keep);
    EXPECT_EQ(library->actions, actions + 1);
}

TEST_F(TSPlaylistControllerTest, LookupsByIndexPathAndName)
{
    auto library = openLibrary();
    const Node folder = folderNamed(QStringLiteral("F"));
    const Node inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Same"));
    inner->insertChild(cue(QStringLiteral("c")), 0);
    folder->insertChild(inner, 0);
    const Node later = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Same"));
    // The tree is F at 0, holding a playlist Same with one cue, and a second playlist Same at 1.
    setTopLevel(*library, {folder, later});
    const Node root = library->playlistDoc()->rootNode();

    EXPECT_EQ(library->playlistAtIndexPath({}), root);
    EXPECT_EQ(library->playlistAtIndexPath({0, 0}), inner);
    EXPECT_EQ(library->playlistAtIndexPath({0, 0, 0}), inner); // the cue's playlist
    // 7 does not exist in the root, so the walk stays at the root; 1 then leads to the second
    // top-level node.
    EXPECT_EQ(library->playlistAtIndexPath({7, 1}), later);     // out of range stays
    EXPECT_EQ(library->indexPathOfPlaylist(inner), (QList<int>{0, 0}));
    EXPECT_EQ(library->indexPathOfPlaylist(root), QList<int>{});
    // A node outside the library gives the same empty path as the root, so an empty result alone
    // does not tell the two apart.
    EXPECT_EQ(library->indexPathOfPlaylist(TSPlaylistNode::playlistNodeWithName(QStringLiteral("x"))), QList<int>{});
    // The search goes into a folder before it moves on to the next sibling: the one inside F at 0
    // is found ahead of the top-level one at 1.
    EXPECT_EQ(library->playlistWithName(QStringLiteral("Same")), inner);
    EXPECT_FALSE(library->playlistWithName(QStringLiteral("None")));

    EXPECT_EQ(library->groupChildCount(folder), 1);
    EXPECT_EQ(library->groupChildCount(root), 2); // the folder is collapsed

    // Selecting expands the folder; the playlist already selected answers NO.
    EXPECT_TRUE(library->selectPlaylistAtIndexPath({0, 0}));
    EXPECT_TRUE(library->outline->isExpanded(library->top(0)));
    EXPECT_EQ(library->selectedPlaylistNode(), inner);
    EXPECT_EQ(library->contents.rowCount(), 1);
    // False does not mean failure here. The playlist was found, but the selection did not change.
    EXPECT_FALSE(library->selectPlaylistAtIndexPath({0, 0}));
    EXPECT_TRUE(folder->isExpanded());
    // Now the folder, the playlist in it and the second top-level playlist. The cue is not
    // counted, or it would be 4.
    EXPECT_EQ(library->groupChildCount(root), 3);
}

TEST_F(TSPlaylistControllerTest, ProgramLibrariesKeepTheirNames)
{
    auto library = openLibrary();
    const Node purchased = TSPlaylistNode::playlistNodeForPurchasedPlaylist();
    const Node background = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L"));
    const Node plain = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Old"));
    setTopLevel(*library, {purchased, background, plain});
    // The editor needs a window that can take the focus; the outline then gets the key as it would
    // from a user.
    library->view->activateWindow();
    library->outline->setFocus();
    for (int row : {0, 1}) {
        library->selectTop({row});
        QTest::keyClick(library->outline, Qt::Key_F2);
        EXPECT_FALSE(editorOf(library->outline)) << row;
    }
    library->selectTop({2});
    QTest::keyClick(library->outline, Qt::Key_F2);
    // The counterpart to the loop above: F2 does open an editor on an ordinary playlist, so its
    // absence on the first two rows comes from their type and not from a key that had no effect.
    EXPECT_TRUE(editorOf(library->outline));
}

TEST_F(TSPlaylistControllerTest, HotFolderFromTheSelectDirectoryPanel)
{
    auto library = openLibrary();
    QTemporaryDir media;
    // A real image, so the chosen directory has a media file for the scan to find.
    QImage still(4, 4, QImage::Format_ARGB32);
    still.fill(Qt::red);
    ASSERT_TRUE(still.save(media.filePath(QStringLiteral("red.png"))));
    library->addHotFolder();
    QFileDialog* panel = nullptr;
    // addHotFolder() returns while the panel is still open, so the panel is looked for among the
    // visible top-level windows until it appears.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    }));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select a Directory"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("OK"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    // The object name of the name field inside Qt's own dialog. A native system dialog has no such
    // child, so the test needs the Qt one.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    field->setText(media.path());
    QTest::keyClick(field, Qt::Key_Return);
    // The default playlist and the new hot folder. The choice is handled in the event loop, hence
    // the wait.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return library->playlistDoc()->rootNode()->countOfChildren() == 2; }));

    const Node hot = TSPlaylistNodeCast(library->playlistDoc()->rootNode()->childAtIndex(1));
    EXPECT_EQ(hot->type(), quint64(TSPlaylistNode::HotFolderType));
    EXPECT_EQ(hot->displayName(), QFileInfo(media.path()).fileName());
    EXPECT_EQ(hot->smartDirectoryURL(), QUrl::fromLocalFile(media.path()));
    EXPECT_TRUE(hot->isMonitoringDirectory());
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("InitialSmartFolder")));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{hot});
    EXPECT_EQ(library->added, QStringList{hot->displayName()});
    // The directory object was declared after the library and is destroyed before it, so scans
    // must be finished and monitoring stopped while the directory still exists.
    hot->waitForRescans();
    hot->tearDownDirectoryMonitoring();
}

TEST_F(TSPlaylistControllerTest, SavingSetsTheFileDate)
{
    auto library = openLibrary();
    // Whole seconds, so the comparison is exact even where the file system stores no finer time.
    const QDateTime date(QDate(2019, 3, 7), QTime(18, 5, 0));
    ASSERT_TRUE(library->saveDataWithDateModified(date));
    EXPECT_EQ(QFileInfo(library->dataPath()).lastModified(), date);
}

// ---- drag and drop ----

TEST_F(TSPlaylistControllerTest, OutlineReorderByDrops)
{
    auto library = openLibrary();
    const Node folder = folderNamed(QStringLiteral("F"));
    // Set before the outline sees the tree. The rows inside the folder must be visible, since a
    // hidden row has no rectangle to aim a drop at.
    folder->setIsExpanded(true);
    for (const char* name : {"a", "b", "c", "d"})
        folder->insertChild(TSPlaylistNode::playlistNodeWithName(QString::fromLatin1(name)), folder->countOfChildren());
    const Node sub = folderNamed(QStringLiteral("Sub"));
    folder->insertChild(sub, folder->countOfChildren());
    const Node x = TSPlaylistNode::playlistNodeWithName(QStringLiteral("x"));
    setTopLevel(*library, {folder, x});
    Outline* outline = library->outline;
    QAbstractItemModel* model = outline->model();
    const QModelIndex f = library->top(0);
    ASSERT_TRUE(outline->isExpanded(f));
    // Finds a and b afresh at each call, always in the order a, b, wherever they stand in the
    // folder by then.
    auto children = [&] {
        QList<Node> nodes;
        for (const char* name : {"a", "b"})
            for (const auto& child : folder->children())
                if (auto node = TSPlaylistNodeCast(child); node && node->displayName() == QLatin1String(name))
                    nodes.append(node);
        return nodes;
    };
    // Does what the start of a real drag does: write the data, then announce the nodes. The caller
    // keeps the data alive until the drop is done.
    auto drag = [&](const QList<Node>& nodes) {
        auto data = std::make_unique<QMimeData>();
        EXPECT_TRUE(library->outlineWriteItems(nodes, data.get()));
        library->outlineDraggingSessionWillBegin(nodes);
        return data;
    };
    // The drops below come from the outline itself.
    auto dropFromOutline = [&](const QPoint& at, const QMimeData* data) {
        // A drop event's source is the running drag's; outside a real drag it
        // is none, so the outline's rules are asked with the outline as source.
        TSTestSupport::processEventsFor(5); // each drop its own undo step
        // The place is given as a node and a child index within it; -1 stands for a drop onto the
        // node itself.
        const TSObject* item = nullptr;
        qint64 index = -1;
        library->outlineDropPlace(at, &item, &index);
        const TSObject* target = item;
        qint64 targetIndex = index;
        // Validation gets the target by pointer and can redirect it, so acceptance must use target
        // and targetIndex and not the place first found. A refused drop never reaches acceptance.
        const bool ok = library->outlineValidateDrop(data, outline, item, index, &target, &targetIndex)
                        && library->outlineAcceptDrop(data, outline, target, targetIndex);
        // Ended after a refusal too, so the dragged nodes do not carry over into the next drag.
        // None as the operation deletes nothing.
        library->outlineDraggingSessionEnded(TSPlaylistController::DragOperation::None);
        return ok;
    };

    // Two playlists of the folder dragged below "d": together, in their order, one undo step.
    auto data = drag(children());
    // Row 4 is Sub, so its upper edge is the gap after d, at index 4. Both dragged nodes come from
    // above that gap, which moves up by two once they are taken out: they end at 2 and 3.
    ASSERT_TRUE(dropFromOutline(rowTop(outline, model->index(4, 0, f)), data.get()));
    EXPECT_EQ(names(folder), (QStringList{"c", "d", "a", "b", "Sub"}));
    EXPECT_TRUE(library->draggedNodes().isEmpty());
    library->undoManager()->undo();
    EXPECT_EQ(names(folder), (QStringList{"a", "b", "c", "d", "Sub"}));

    // A playlist dropped onto another playlist goes just before it.
    data = drag({x});
    // Row 1 is b after the undo. x takes index 1 and b moves to 2; the top level is left with the
    // folder alone.
    ASSERT_TRUE(dropFromOutline(rowMiddle(outline, model->index(1, 0, library->top(0))), data.get()));
    EXPECT_EQ(names(folder), (QStringList{"a", "x", "b", "c", "d", "Sub"}));
    EXPECT_EQ(library->playlistDoc()->rootNode()->countOfChildren(), 1);

    // A folder onto its own subfolder is refused.
    data = drag({folder});
    // With x inside the folder, Sub is now row 5. Moving the folder there would make it its own
    // descendant.
    EXPECT_FALSE(dropFromOutline(rowMiddle(outline, model->index(5, 0, library->top(0))), data.get()));
    EXPECT_EQ(folder->parent(), library->playlistDoc()->rootNode());

    // Purchased playlists and the program's libraries are not dragged.
    QMimeData refused;
    EXPECT_FALSE(library->outlineWriteItems({TSPlaylistNode::playlistNodeForPurchasedPlaylist()}, &refused));
    // One node that may not be dragged refuses the whole list, even though x alone could be
    // dragged, and nothing is written to the data.
    EXPECT_FALSE(library->outlineWriteItems({x, TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L"))}, &refused));
    EXPECT_FALSE(refused.hasFormat(TSPlaylistController::localReorderDragType));

    // A drag ended on the trash removes what it dragged, one undo step.
    TSTestSupport::processEventsFor(5);
    // No drop takes place here; the end of the session with Delete is what removes the nodes. They
    // are not adjacent, a at 0 and b at 2, and the undo must put each back at its own place.
    library->outlineDraggingSessionWillBegin(children());
    library->outlineDraggingSessionEnded(TSPlaylistController::DragOperation::Delete);
    EXPECT_EQ(names(folder), (QStringList{"x", "c", "d", "Sub"}));
    library->undoManager()->undo();
    EXPECT_EQ(names(folder), (QStringList{"a", "x", "b", "c", "d", "Sub"}));
}

TEST_F(TSPlaylistControllerTest, OutlineDropsFromElsewhereGoOntoPlaylists)
{
    auto library = openLibrary();
    const Node folder = folderNamed(QStringLiteral("F"));
    const Node playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    setTopLevel(*library, {folder, playlist});
    Outline* outline = library->outline;

    QMimeData files;
    // No such file is created. Only moves are sent and rules asked, so nothing is ever imported
    // from the URL.
    files.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png")))});
    struct Case {
        const char* name;
        QPoint at;
        bool accepted;
    };
    const Case cases[] = {
        {"onto a playlist", rowMiddle(outline, library->top(1)), true},
        {"onto a folder", rowMiddle(outline, library->top(0)), false},
        {"between rows (the root)", rowTop(outline, library->top(1)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent by hand instead of through dropAt(), which would go on to drop the files after an
        // accepted move. The rows stay as they are, so the points worked out above remain right
        // for every case.
        QDragEnterEvent enter(c.at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &enter);
        QDragMoveEvent move(c.at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
    }
    // A node from another outline is not taken; a drag of nothing known neither.
    QMimeData node;
    node.setData(TSPlaylistNodePasteboardType, playlist->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toByteArray());
    // The target is the playlist itself and the source is null, as for a drag that did not begin
    // in this outline.
    EXPECT_EQ(library->_validateDrag(&node, nullptr, playlist, -1), 0);
    QMimeData nothing;
    nothing.setText(QStringLiteral("text"));
    EXPECT_EQ(library->_validateDrag(&nothing, nullptr, playlist, -1), 0);
    // The same target and place take files, so the two zeros above are due to the data.
    EXPECT_EQ(library->_validateDrag(&files, nullptr, playlist, -1), 1);
}

TEST_F(TSPlaylistControllerTest, ContentsReorderAndDropRules)
{
    auto library = openLibrary();
    library->setDropReloadDelay(10);
    const Node playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    for (int i = 0; i < 5; ++i)
        playlist->insertChild(cue(QString::number(i)), i);
    const Node other = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Q"));
    setTopLevel(*library, {playlist, other});
    library->selectTop({0});
    ASSERT_EQ(library->selectedPlaylistNode(), playlist);
    ContentsTable* table = library->table;
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 5);

    // Three rows give one text of the three items as a list, beside the items' own form.
    {
        // Each row writes the cue's own format, and the start of the session adds the list, so
        // both are found in the same data.
        auto three = table->dragRows(TSIndexSet{0, 1, 2});
        ASSERT_TRUE(three->hasFormat(TSPlaylistController::cuesPasteboardType));
        const TSXMLDocument list = TSXMLDocument::initWithData(three->data(TSPlaylistController::cuesPasteboardType), TSXMLNodeOptionsNone, nullptr);
        ASSERT_FALSE(list.isNull());
        EXPECT_EQ(list.rootElement().name(), QStringLiteral("array"));
        EXPECT_EQ(list.rootElement().childElements().size(), 3);
        EXPECT_TRUE(three->hasFormat(TSMediaCue::pasteboardType()));
        // Must be called although nothing was dropped; until then the library still remembers rows
        // 0 to 2 as dragged.
        library->tableDraggingSessionEnded(TSPlaylistController::DragOperation::None);
        EXPECT_FALSE(library->draggedContentIndexes());
    }

    // Items 0 and 2 dragged to row 4 end at 2 and 3, in their order, selected; one undo restores both.
    auto drag = table->dragRows(TSIndexSet{0, 2});
    EXPECT_EQ(library->draggedContentIndexes(), std::optional<TSIndexSet>(TSIndexSet{0, 2}));
    // Onto a row (not between rows): refused.
    EXPECT_FALSE(dropAt(table, rowMiddle(table, model->index(3, 0)), drag.get()));
    // The gap before row 4. Items 0 and 2 both come from above it, so the insertion point moves
    // from 4 to 2 when they are taken out, and 1, 3 and 4 close up around them.
    ASSERT_TRUE(dropAt(table, rowTop(table, model->index(4, 0)), drag.get()));
    library->tableDraggingSessionEnded(TSPlaylistController::DragOperation::None);
    EXPECT_EQ(names(playlist), (QStringList{"1", "3", "0", "2", "4"}));
    QList<int> selected;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        selected.append(index.row());
    // selectedRows() promises no order, so the rows are sorted before they are compared.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{2, 3}));
    library->undoManager()->undo();
    EXPECT_EQ(names(playlist), (QStringList{"0", "1", "2", "3", "4"}));
    // The table has been filled again and still shows five rows, one for each item.
    EXPECT_EQ(model->rowCount(), 5);

    // With two playlists selected in the outline, or into a clipboard playlist: refused.
    library->selectTop({0, 1});
    drag = table->dragRows(TSIndexSet{0});
    // Asked directly, without tableValidateDrop(): acceptance has to refuse by itself as well.
    EXPECT_FALSE(library->tableAcceptDrop(drag.get(), table, 3, false));
    // A single playlist is selected again, so the type set next is the only reason left for a
    // refusal.
    library->selectTop({0});
    playlist->setType(TSPlaylistNode::ClipboardType);
    EXPECT_FALSE(library->tableAcceptDrop(drag.get(), table, 3, false));
    // An ordinary playlist again before the drag ends, since the next step expects the dragged
    // item to be removed.
    playlist->setType(TSPlaylistNode::PlaylistType);

    // Ended on the trash: the dragged items leave the playlist.
    library->tableDraggingSessionEnded(TSPlaylistController::DragOperation::Delete);
    // The drag of row 0 begun above was never ended, as both drops were refused, so it is item 0
    // that leaves.
    EXPECT_EQ(names(playlist), (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(library->draggedContentIndexes());
}

TEST_F(TSPlaylistControllerTest, DroppedNodeTextIsInsertedAndTheContentsReloadLater)
{
    auto library = openLibrary();
    // Long enough to see the table before the reload, short enough to wait for.
    library->setDropReloadDelay(20);
    const Node folder = folderNamed(QStringLiteral("F"));
    const Node shown = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Shown"));
    setTopLevel(*library, {folder, shown});
    library->selectTop({1});
    ASSERT_EQ(library->selectedPlaylistNode(), shown);

    const Node copied = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Copied"));
    QMimeData drop;
    drop.setData(TSPlaylistNodePasteboardType, copied->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toByteArray());
    // Called directly, without asking _validateDrag() first. The index -1 means onto the folder,
    // and the node becomes its child.
    EXPECT_TRUE(library->_performDropOperation(&drop, nullptr, folder, -1));
    ASSERT_EQ(folder->countOfChildren(), 1);
    // The node is read from the bytes of the drop, so it is recognised by its UUID, which the text
    // carries, and not by its pointer.
    EXPECT_EQ(TSPlaylistNodeCast(folder->childAtIndex(0))->UUID(), copied->UUID());
    // A drop nobody handles answers NO.
    QMimeData nothing;
    EXPECT_FALSE(library->_performDropOperation(&nothing, nullptr, folder, 0));

    // The contents show a change made meanwhile only after the delay.
    shown->insertChild(cue(QStringLiteral("late")), 0);
    // Adding a child does not refresh the table by itself, and the reload put off by the drop
    // above cannot run before events are processed.
    EXPECT_EQ(library->contents.rowCount(), 0);
    // The wait lets events run, so the pending reload comes and shows the late cue. The limit of
    // 2000 is far above the delay of 20, which leaves room for a slow machine.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return library->contents.rowCount() == 1; }, 2000));
}

} // namespace
