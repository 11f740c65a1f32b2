#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSMediaCue.h"
#include "TSOutlineView.h"
#include "TSPlaylistController.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"
#include "TivDocumentController.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Node = TSPlaylistController::Node;

namespace {

// A library as the bins make one: its own file, a real outline and a real
// contents table side by side.
class HostedLibrary : public TSPlaylistController {
public:
    explicit HostedLibrary(QString path = QString()) : m_path(std::move(path)) {}
    QString dataPath() const override { return m_path.isEmpty() ? TSPlaylistController::dataPath() : m_path; }
    TSOutlineView* outline() const { return static_cast<TSOutlineView*>(playlistOutlineView()); }
    TSPlaylistTableView* table() const { return static_cast<TSPlaylistTableView*>(playlistContentsTableView()); }
    QList<QString> added, removed;

protected:
    QWidget* loadPlaylistView() override
    {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("hostedLibrary"));
        auto* layout = new QHBoxLayout(view);
        auto* outline = new TSOutlineView(view);
        auto* table = new TSPlaylistTableView(view);
        outline->setDataSource(this);
        outline->setDelegate(this);
        table->setDataSource(this);
        table->setDelegate(this);
        layout->addWidget(outline);
        layout->addWidget(table);
        setPlaylistViews(outline, table);
        view->resize(600, 500);
        return view;
    }
    void didAddPlaylistNode(const Node& node) override { added.append(node->displayName()); }
    void willRemovePlaylistNode(const Node& node) override { removed.append(node->displayName()); }

private:
    QString m_path;
};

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

// A name being edited in place: the editor of the current row.
QWidget* editorOf(QAbstractItemView* view) { return view->indexWidget(view->currentIndex()); }

QPoint rowTop(QAbstractItemView* view, const QModelIndex& index) { return view->visualRect(index).topLeft() + QPoint(4, 1); }
QPoint rowMiddle(QAbstractItemView* view, const QModelIndex& index) { return view->visualRect(index).center(); }

// Drag enter, move and drop as the window system delivers them; true when
// the drop was taken.
bool dropAt(QAbstractItemView* view, const QPoint& at, const QMimeData* data, Qt::DropAction action = Qt::MoveAction)
{
    QDragEnterEvent enter(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), action, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

class TSPlaylistControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        previousUserData = settings->userDataPath();
        settings->setUserDataPath(dir.path());
        TSPlaylistNode::setHotFolderLatency(0.05);
    }
    void TearDown() override
    {
        settings->setUserDataPath(previousUserData);
        for (const auto& document : std::vector(TivDocumentController::sharedDocumentController().documents()))
            if (document->fileURL().startsWith(dir.path()))
                TivDocumentController::sharedDocumentController().removeDocument(document);
    }
    // A library opened in its view, shown.
    std::unique_ptr<HostedLibrary> openLibrary(const QString& path = QString())
    {
        auto library = std::make_unique<HostedLibrary>(path);
        library->playlistView()->show();
        library->initData();
        EXPECT_TRUE(library->playlistDoc());
        return library;
    }
    // Replaces the library's top level with the nodes.
    // A library document of these top-level nodes, saved to the library's
    // file and handed to the library (its old document is closed).
    static void setTopLevel(HostedLibrary& library, const QList<Node>& nodes)
    {
        auto document = TSPlaylistDocument::makeDocument();
        const Node root = document->rootNode();
        document->undoManager()->disableUndoRegistration();
        for (const Node& node : nodes)
            root->insertChild(node, root->countOfChildren());
        document->undoManager()->enableUndoRegistration();
        library.setPlaylistDoc(document);
        TSError error;
        ASSERT_TRUE(document->saveToURL(library.dataPath(), TSPlaylistDocumentType, &error));
        TivDocumentController::sharedDocumentController().addDocument(document);
    }
    QModelIndex topIndex(HostedLibrary& library, int row) { return library.outline()->model()->index(row, 0); }
    void selectTop(HostedLibrary& library, const QList<int>& rows)
    {
        library.outline()->selectionModel()->clearSelection();
        for (int row : rows)
            library.outline()->selectionModel()->setCurrentIndex(topIndex(library, row),
                                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir dir;
    std::shared_ptr<TSGeneralSettings> settings;
    QString previousUserData;
};

TEST_F(TSPlaylistControllerTest, LibraryFileIsMadeOnceWithItsDefaultContent)
{
    HostedLibrary base;
    EXPECT_EQ(base.dataPath(), dir.path() + QStringLiteral("/Playlists/default.tiv6pl"));

    {
        auto library = openLibrary();
        ASSERT_TRUE(QFileInfo::exists(library->dataPath()));
        EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
        EXPECT_EQ(library->outline()->model()->rowCount(QModelIndex()), 1);
        // Reloading (as each sport preparation does) adds nothing again.
        library->updateData();
        EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
        EXPECT_FALSE(library->playlistDoc()->undoManager()->canUndo());
    }
    // Written to the file and read back by a new controller.
    auto again = openLibrary();
    EXPECT_EQ(names(again->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
}

TEST_F(TSPlaylistControllerTest, UnreadableLibraryIsSetAsideNotOverwritten)
{
    const QString path = dir.filePath(QStringLiteral("Broken.tiv6pl"));
    ASSERT_TRUE(TSTestSupport::writeFile(path, "<TSPlaylistDocument><not closed"));
    auto library = openLibrary(path);
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("<TSPlaylistDocument><not closed"));
    EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{QStringLiteral("Default")});
}

TEST_F(TSPlaylistControllerTest, NewPlaylistsGoWhereTheSelectionSays)
{
    auto library = openLibrary();
    const Node a = TSPlaylistNode::playlistNodeWithName(QStringLiteral("A"));
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("F"));
    folder->setType(TSPlaylistNode::GroupType);
    const Node inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("I"));
    folder->insertChild(inner, 0);
    const Node b = TSPlaylistNode::playlistNodeWithName(QStringLiteral("B"));
    setTopLevel(*library, {a, folder, b});
    const Node root = library->playlistDoc()->rootNode();

    // Nothing selected: at the end of the top level, selected, its name in editing.
    library->outline()->selectionModel()->clearSelection();
    library->addPlaylist();
    ASSERT_EQ(root->countOfChildren(), 4);
    const Node last = TSPlaylistNodeCast(root->childAtIndex(3));
    EXPECT_EQ(last->displayName(), QStringLiteral("New Playlist"));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{last});
    ASSERT_TRUE(editorOf(library->outline()));
    EXPECT_EQ(library->selectedPlaylistNode(), last);

    // A top-level playlist selected: right after it.
    QTest::keyClick(editorOf(library->outline()), Qt::Key_Escape);
    selectTop(*library, {0});
    library->addPlaylist();
    EXPECT_EQ(names(root), (QStringList{"A", "New Playlist", "F", "B", "New Playlist"}));

    // A folder selected: at its end, the folder expanded, no name editing.
    QTest::keyClick(editorOf(library->outline()), Qt::Key_Escape);
    QApplication::processEvents();
    selectTop(*library, {2});
    library->addPlaylist();
    EXPECT_EQ(names(folder), (QStringList{"I", "New Playlist"}));
    EXPECT_TRUE(library->outline()->isExpanded(library->outline()->model()->index(2, 0)));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{TSPlaylistNodeCast(folder->childAtIndex(1))});
    EXPECT_FALSE(editorOf(library->outline()));

    // A node inside a folder selected: at the end of that folder.
    library->outline()->selectionModel()->setCurrentIndex(library->outline()->model()->index(0, 0, topIndex(*library, 2)),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    library->addPlaylist();
    EXPECT_EQ(names(folder), (QStringList{"I", "New Playlist", "New Playlist"}));

    // A new folder is "New Group", after the top level when a top-level playlist is selected.
    selectTop(*library, {0});
    library->addPlaylistFolder();
    EXPECT_EQ(names(root).last(), QStringLiteral("New Group"));
    EXPECT_EQ(TSPlaylistNodeCast(root->childAtIndex(root->countOfChildren() - 1))->type(), quint64(TSPlaylistNode::GroupType));
    EXPECT_EQ(library->added.size(), 4);

    // Every addition is one undoable step.
    library->playlistDoc()->undoManager()->undo();
    EXPECT_EQ(names(root), (QStringList{"A", "New Playlist", "F", "B", "New Playlist"}));
}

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
        auto library = openLibrary();
        QList<Node> top = {TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L1")),
                           TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L2"))};
        for (const char* name : {"P1", "P2", "P3"})
            top.append(TSPlaylistNode::playlistNodeWithName(QString::fromLatin1(name)));
        for (const char* name : {"T1", "T2"}) {
            const Node tag = TSPlaylistNode::playlistNodeWithName(QString::fromLatin1(name));
            tag->setType(TSPlaylistNode::TagPlaylistType);
            top.append(tag);
        }
        setTopLevel(*library, top);
        selectTop(*library, {c.selectedRow});
        library->addPlaylist();
        const Node root = library->playlistDoc()->rootNode();
        ASSERT_EQ(root->countOfChildren(), 8);
        EXPECT_EQ(TSPlaylistNodeCast(root->childAtIndex(c.expectedIndex))->displayName(), QStringLiteral("New Playlist"));
    }
}

TEST_F(TSPlaylistControllerTest, DeleteKeySkipsLibrariesAndRecordsTheDeletions)
{
    auto library = openLibrary();
    const Node background = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("L"));
    const Node p1 = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P1"));
    const Node p2 = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P2"));
    const Node keep = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Keep"));
    const Node tag = TSPlaylistNode::playlistNodeWithName(QStringLiteral("T"));
    tag->setType(TSPlaylistNode::TagPlaylistType);
    p2->insertChild(cue(QStringLiteral("c")), 0);
    setTopLevel(*library, {background, p1, keep, p2, tag});

    selectTop(*library, {0, 1, 3, 4});
    library->outline()->setFocus();
    QTest::keyClick(library->outline(), Qt::Key_Delete);

    const Node root = library->playlistDoc()->rootNode();
    EXPECT_EQ(names(root), (QStringList{"L", "Keep", "T"}));
    EXPECT_EQ(library->removed, (QList<QString>{"P2", "P1"}));
    QStringList recorded;
    for (const auto& deletion : library->playlistDoc()->deletions())
        recorded.append(deletion->uuid());
    EXPECT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded.contains(p1->UUID()));
    EXPECT_TRUE(recorded.contains(p2->UUID()));
    // The row above the selection is the top row: the background library, without items.
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{background});
    EXPECT_FALSE(library->selectedPlaylistNode());

    // Undo keeps the outline's selected rows and reloads both views.
    selectTop(*library, {1});
    EXPECT_EQ(library->selectedPlaylistNode(), keep);
    library->playlistDoc()->undoManager()->undo();
    EXPECT_EQ(names(root), (QStringList{"L", "P1", "Keep", "P2", "T"}));
    EXPECT_EQ(library->outline()->model()->rowCount(QModelIndex()), 5);
    ASSERT_EQ(library->selectedPlaylistNodes().size(), 1);
    EXPECT_EQ(library->selectedPlaylistNodes().first()->displayName(), QStringLiteral("P1"));
}

TEST_F(TSPlaylistControllerTest, LookupsByIndexPathAndName)
{
    auto library = openLibrary();
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("F"));
    folder->setType(TSPlaylistNode::GroupType);
    const Node inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Same"));
    inner->insertChild(cue(QStringLiteral("c")), 0);
    folder->insertChild(inner, 0);
    const Node later = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Same"));
    setTopLevel(*library, {folder, later});
    const Node root = library->playlistDoc()->rootNode();

    EXPECT_EQ(library->playlistAtIndexPath({}), root);
    EXPECT_EQ(library->playlistAtIndexPath({0, 0}), inner);
    EXPECT_EQ(library->playlistAtIndexPath({0, 0, 0}), inner); // the cue's playlist
    EXPECT_EQ(library->playlistAtIndexPath({7, 1}), later);     // out of range stays
    EXPECT_EQ(library->indexPathOfPlaylist(inner), (QList<int>{0, 0}));
    EXPECT_EQ(library->indexPathOfPlaylist(root), QList<int>{});
    EXPECT_EQ(library->playlistWithName(QStringLiteral("Same")), inner);
    EXPECT_FALSE(library->playlistWithName(QStringLiteral("None")));

    // Selecting expands the folder; the playlist already selected answers NO.
    EXPECT_TRUE(library->selectPlaylistAtIndexPath({0, 0}));
    EXPECT_TRUE(library->outline()->isExpanded(topIndex(*library, 0)));
    EXPECT_EQ(library->selectedPlaylistNode(), inner);
    EXPECT_EQ(library->table()->model()->rowCount(), 1);
    EXPECT_FALSE(library->selectPlaylistAtIndexPath({0, 0}));
    EXPECT_EQ(library->groupChildCount(folder), 1);
    EXPECT_EQ(library->groupChildCount(root), 3);
}

TEST_F(TSPlaylistControllerTest, RenamingInTheOutlineWithKeys)
{
    auto library = openLibrary();
    const Node plain = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Old"));
    const Node purchased = TSPlaylistNode::playlistNodeForPurchasedPlaylist();
    setTopLevel(*library, {plain, purchased});
    library->playlistView()->activateWindow();
    library->outline()->setFocus();

    selectTop(*library, {0});
    QTest::keyClick(library->outline(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(editorOf(library->outline()));
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Warm-up"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(plain->displayName(), QStringLiteral("Warm-up"));
    library->playlistDoc()->undoManager()->undo();
    EXPECT_EQ(plain->displayName(), QStringLiteral("Old"));

    // A purchased playlist's name is not edited in place.
    selectTop(*library, {1});
    QTest::keyClick(library->outline(), Qt::Key_F2);
    EXPECT_FALSE(editorOf(library->outline()));
}

TEST_F(TSPlaylistControllerTest, HotFolderFromTheSelectDirectoryPanel)
{
    auto library = openLibrary();
    QTemporaryDir media;
    ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QStringLiteral("red.png")), QByteArray()));
    library->addHotFolder();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    }));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select a Directory"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("OK"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    field->setText(media.path());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return library->playlistDoc()->rootNode()->countOfChildren() == 2; }));

    const Node hot = TSPlaylistNodeCast(library->playlistDoc()->rootNode()->childAtIndex(1));
    EXPECT_EQ(hot->type(), quint64(TSPlaylistNode::HotFolderType));
    EXPECT_EQ(hot->displayName(), QFileInfo(media.path()).fileName());
    EXPECT_EQ(hot->smartDirectoryURL(), QUrl::fromLocalFile(media.path()));
    EXPECT_TRUE(hot->isMonitoringDirectory());
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("InitialSmartFolder")));
    EXPECT_EQ(library->selectedPlaylistNodes(), QList<Node>{hot});
    hot->tearDownDirectoryMonitoring();
}

TEST_F(TSPlaylistControllerTest, SavingSetsTheFileDate)
{
    auto library = openLibrary();
    const QDateTime date = QDateTime(QDate(2019, 3, 7), QTime(18, 5, 0));
    ASSERT_TRUE(library->saveDataWithDateModified(date));
    EXPECT_EQ(QFileInfo(library->dataPath()).lastModified(), date);
}

// ---- drag and drop ----

TEST_F(TSPlaylistControllerTest, OutlineReorderByDrops)
{
    auto library = openLibrary();
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("F"));
    folder->setType(TSPlaylistNode::GroupType);
    folder->setIsExpanded(true);
    for (const char* name : {"a", "b", "c", "d"})
        folder->insertChild(TSPlaylistNode::playlistNodeWithName(QString::fromLatin1(name)), folder->countOfChildren());
    const Node sub = TSPlaylistNode::groupNodeWithName(QStringLiteral("Sub"));
    sub->setType(TSPlaylistNode::GroupType);
    folder->insertChild(sub, folder->countOfChildren());
    const Node x = TSPlaylistNode::playlistNodeWithName(QStringLiteral("x"));
    setTopLevel(*library, {folder, x});
    TSOutlineView* outline = library->outline();
    QAbstractItemModel* model = outline->model();
    const QModelIndex f = topIndex(*library, 0);
    ASSERT_TRUE(outline->isExpanded(f));

    // Two playlists of the folder dragged below "d": together, in their order.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0, f), model->index(1, 0, f)}));
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->hasFormat(TSPlaylistOutlineViewLocalReorderDragType));
    EXPECT_EQ(library->draggedNodesList().size(), 2);
    ASSERT_TRUE(dropAt(outline, rowTop(outline, model->index(4, 0, f)), drag.get()));
    library->listDragEnded(outline, Qt::MoveAction);
    EXPECT_EQ(names(folder), (QStringList{"c", "d", "a", "b", "Sub"}));
    EXPECT_TRUE(library->draggedNodesList().isEmpty());

    // A playlist dropped onto another playlist goes just before it.
    drag.reset(model->mimeData({topIndex(*library, 1)}));
    ASSERT_TRUE(dropAt(outline, rowMiddle(outline, model->index(1, 0, f)), drag.get()));
    library->listDragEnded(outline, Qt::MoveAction);
    EXPECT_EQ(names(folder), (QStringList{"c", "x", "d", "a", "b", "Sub"}));
    EXPECT_EQ(library->playlistDoc()->rootNode()->countOfChildren(), 1);

    // A folder onto its own subfolder is refused.
    drag.reset(model->mimeData({f}));
    EXPECT_FALSE(dropAt(outline, rowMiddle(outline, model->index(5, 0, f)), drag.get()));
    library->listDragEnded(outline, Qt::MoveAction);
    EXPECT_EQ(folder->parent(), library->playlistDoc()->rootNode());

    // Libraries of the program cannot be dragged.
    const Node purchased = TSPlaylistNode::playlistNodeForPurchasedPlaylist();
    setTopLevel(*library, {folder, purchased});
    EXPECT_EQ(model->mimeData({topIndex(*library, 1)}), nullptr);
}

TEST_F(TSPlaylistControllerTest, OutlineDropsFromElsewhereGoOntoPlaylists)
{
    auto library = openLibrary();
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("F"));
    folder->setType(TSPlaylistNode::GroupType);
    const Node playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    setTopLevel(*library, {folder, playlist});
    TSOutlineView* outline = library->outline();

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png")))});
    struct Case {
        const char* name;
        QPoint at;
        Node item;
        qint64 index;
        bool accepted;
    };
    const Case cases[] = {
        {"onto a playlist", rowMiddle(outline, topIndex(*library, 1)), playlist, -1, true},
        {"onto a folder", rowMiddle(outline, topIndex(*library, 0)), folder, -1, false},
        {"between rows (the root)", rowTop(outline, topIndex(*library, 1)), nullptr, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node item = c.item;
        qint64 index = c.index;
        EXPECT_EQ(library->outlineValidateDrop(&files, item, index) != TSPlaylistController::DragOperation::None, c.accepted);
        QDragMoveEvent move(c.at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(c.at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &enter);
        QApplication::sendEvent(outline->viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
    }
    // A node from another program's outline is not taken; nothing offered, nothing taken.
    QMimeData node;
    node.setData(TSPlaylistNodePasteboardType, playlist->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toString().toUtf8());
    Node item = playlist;
    qint64 index = -1;
    EXPECT_EQ(library->outlineValidateDrop(&node, item, index), TSPlaylistController::DragOperation::None);
    QMimeData nothing;
    nothing.setText(QStringLiteral("text"));
    item = playlist;
    EXPECT_EQ(library->validateDrag(&nothing, item, -1), TSPlaylistController::DragOperation::None);
    EXPECT_EQ(library->validateDrag(&files, item, -1), TSPlaylistController::DragOperation::Copy);
}

TEST_F(TSPlaylistControllerTest, ContentsReorderAndDropRules)
{
    auto library = openLibrary();
    const Node playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    for (int i = 0; i < 5; ++i)
        playlist->insertChild(cue(QString::number(i)), i);
    const Node other = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Q"));
    setTopLevel(*library, {playlist, other});
    selectTop(*library, {0});
    ASSERT_EQ(library->selectedPlaylistNode(), playlist);
    TSPlaylistTableView* table = library->table();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 5);

    // Three rows give one text of the three items as a list, beside the items' own form.
    {
        std::unique_ptr<QMimeData> three(model->mimeData({model->index(0, 0), model->index(1, 0), model->index(2, 0)}));
        ASSERT_TRUE(three->hasFormat(TSCuesPasteboardType));
        const TSXMLDocument list = TSXMLDocument::initWithData(three->data(TSCuesPasteboardType), TSXMLNodeOptionsNone, nullptr);
        ASSERT_FALSE(list.isNull());
        EXPECT_EQ(list.rootElement().name(), QStringLiteral("array"));
        EXPECT_EQ(list.rootElement().childCount(), 3);
        EXPECT_TRUE(three->hasFormat(TSMediaCue::pasteboardType()));
        library->listDragEnded(table, Qt::CopyAction);
        EXPECT_FALSE(library->draggedContentIndexes());
    }

    // Items 0 and 2 dragged to row 4 end at 2 and 3, in their order; one undo restores both.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0), model->index(2, 0)}));
    EXPECT_EQ(library->draggedContentIndexes(), std::optional<TSIndexSet>(TSIndexSet{0, 2}));
    // Onto a row (not between rows): refused.
    EXPECT_FALSE(dropAt(table, rowMiddle(table, model->index(3, 0)), drag.get()));
    ASSERT_TRUE(dropAt(table, rowTop(table, model->index(4, 0)), drag.get()));
    library->listDragEnded(table, Qt::MoveAction);
    EXPECT_EQ(names(playlist), (QStringList{"1", "3", "0", "2", "4"}));
    QList<int> selected = table->selectedRowIndexes();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{2, 3}));
    library->playlistDoc()->undoManager()->undo();
    EXPECT_EQ(names(playlist), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(model->rowCount(), 5);

    // With two playlists selected in the outline, or into a clipboard playlist: refused.
    selectTop(*library, {0, 1});
    drag.reset(model->mimeData({model->index(0, 0)}));
    EXPECT_FALSE(library->tableAcceptDrop(drag.get(), 3, false));
    library->listDragEnded(table, Qt::IgnoreAction);
    selectTop(*library, {0});
    playlist->setType(TSPlaylistNode::ClipboardType);
    drag.reset(model->mimeData({model->index(0, 0)}));
    EXPECT_FALSE(library->tableAcceptDrop(drag.get(), 3, false));
    library->listDragEnded(table, Qt::IgnoreAction);
    EXPECT_EQ(names(playlist), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST_F(TSPlaylistControllerTest, DragsEndedOnTheTrashRemoveInOneStep)
{
    // Qt drags know no trash; the operation still removes what it names.
    auto library = openLibrary();
    const Node a = TSPlaylistNode::playlistNodeWithName(QStringLiteral("A"));
    const Node b = TSPlaylistNode::playlistNodeWithName(QStringLiteral("B"));
    const Node c = TSPlaylistNode::playlistNodeWithName(QStringLiteral("C"));
    for (int i = 0; i < 3; ++i)
        c->insertChild(cue(QString::number(i)), i);
    setTopLevel(*library, {a, b, c});
    QAbstractItemModel* outlineModel = library->outline()->model();
    std::unique_ptr<QMimeData> drag(outlineModel->mimeData({topIndex(*library, 0), topIndex(*library, 1)}));
    library->outlineDraggingSessionEnded(TSPlaylistController::DragOperation::Delete);
    EXPECT_EQ(names(library->playlistDoc()->rootNode()), QStringList{"C"});
    library->playlistDoc()->undoManager()->undo();
    EXPECT_EQ(names(library->playlistDoc()->rootNode()), (QStringList{"A", "B", "C"}));

    selectTop(*library, {2});
    QAbstractItemModel* tableModel = library->table()->model();
    drag.reset(tableModel->mimeData({tableModel->index(0, 0), tableModel->index(2, 0)}));
    library->tableDraggingSessionEnded(TSPlaylistController::DragOperation::Delete);
    EXPECT_EQ(names(c), QStringList{"1"});
    EXPECT_FALSE(library->draggedContentIndexes());
}

TEST_F(TSPlaylistControllerTest, DroppedNodeTextIsInsertedAndTheTableReloadsLater)
{
    auto library = openLibrary();
    library->setDropReloadDelay(20);
    const Node folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("F"));
    folder->setType(TSPlaylistNode::GroupType);
    setTopLevel(*library, {folder});
    const Node copied = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Copied"));
    QMimeData drop;
    drop.setData(TSPlaylistNodePasteboardType, copied->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toString().toUtf8());
    EXPECT_TRUE(library->performDropOperation(&drop, folder, -1));
    ASSERT_EQ(folder->countOfChildren(), 1);
    EXPECT_EQ(TSPlaylistNodeCast(folder->childAtIndex(0))->UUID(), copied->UUID());
    // A drop nobody handles answers NO.
    QMimeData nothing;
    EXPECT_FALSE(library->performDropOperation(&nothing, folder, 0));
    TSTestSupport::processEventsFor(60);
}

} // namespace
