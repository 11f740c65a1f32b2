/*
 * Exercises the audio bin's controller together with its Qt view, through GoogleTest cases that
 * click, press keys, drop files and read back widgets, pixels and model data. The fixture gives a
 * test a fresh controller, view and temporary data folder. A typical case builds cues, adds them
 * with playlist(), shows them with select(), and calls settle() before it checks anything that
 * depends on sorting or queued events. The cases that use real sound generate it with ffmpeg,
 * which must therefore be on the path. Stored defaults outlive a single test, so the cases set or
 * clear the keys they depend on.
 */
#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioLevelView.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSProgressView.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TivAudioBinController.h"
#include "TivAudioBinView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

using TSDefaults::defaults;

namespace {

// Sounds made with the ffmpeg command line, once per run.
class Sounds {
public:
    // The function-local static is built on first use and destroyed at program exit, when
    // QTemporaryDir removes the folder and the tones in it. Tests in one process therefore share
    // the files.
    static Sounds& get()
    {
        static Sounds sounds;
        return sounds;
    }
    // Returns the path of a sine tone, made on the first request for that name. The name alone is
    // the cache key: a second call with the same name and another length gets the first file back,
    // so use a new name for a new length. An empty string reports that ffmpeg did not start, did
    // not finish in time or exited with an error.
    QString tone(const QString& name, double seconds)
    {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            return path;
        QProcess ffmpeg;
        // The lavfi source produces one channel, and "-ac 2" turns it into stereo. "-nostdin"
        // keeps ffmpeg from reading the test runner's terminal, and "-y" from asking before it
        // overwrites.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                QStringLiteral("sine=f=440:r=48000:d=%1").arg(seconds), "-ac", "2", path});
        // The exit code means something only once the process has finished, so the wait of up to
        // 30 seconds comes first and short-circuits the rest.
        return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0 ? path : QString();
    }
    QTemporaryDir dir;
};

// Builds a cue that has an element but no source, which is enough for tests of lists, menus and
// sorting. Type 0 is an audio track and 1 a sound effect, as the menu test below relies on. Tests
// that play something use songCue() instead.
std::shared_ptr<TSAudioCue> cue(const QString& name, const QString& artist = QString(), int type = 0)
{
    auto element = std::make_shared<TSAudioElement>();
    element->setArtist(artist);
    element->setAudioType(type);
    auto c = std::make_shared<TSAudioCue>();
    c->setElement(element);
    c->setDisplayName(name);
    return c;
}

QStringList names(const QList<std::shared_ptr<TSAudioCue>>& cues)
{
    QStringList out;
    for (const auto& c : cues)
        out.append(c->displayName());
    return out;
}

// GoogleTest constructs a new fixture object for each test, so the folder, controller and view are
// not carried over from one case to the next. What does carry over is process-wide: the shared
// settings, the stored defaults and the view loader.
class AudioBinViewTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the bodies may use the view
    // and the document without checking them again. TearDown() still runs in that case.
    void SetUp() override
    {
        auto settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        // Points the shared settings at this test's temporary folder instead of the user's own
        // data.
        settings->setUserDataPath(data.path());
        settings->setManageMedia(false);
        // The remembered playlist row steers which node gets selected, and the remembered sort
        // decides whether a choice flips the direction. Values left by an earlier test would
        // change the results, so they are cleared before the controller is created.
        for (const char* key : {"TSLastAudioPlaylist", "TSAudioBinLastSortOption", "TSLastAudioDirectory"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        // The loader is registered before the controller exists, because the controller is asked
        // for its view right afterwards.
        TivAudioBinView::registerLoader();
        bin = std::make_unique<TivAudioBinController>();
        // The cast gives null both for a missing view and for one of another class, and the
        // assertion after it catches either. The fixture keeps a plain pointer and does not delete
        // the view itself.
        view = qobject_cast<TivAudioBinView*>(bin->playlistView());
        ASSERT_TRUE(view);
        // A fixed size gives the pixel checks and the mouse clicks room: the drawing test samples
        // columns up to 119 pixels into a row.
        view->resize(320, 600);
        view->show();
        bin->updateData();
        ASSERT_TRUE(bin->playlistDoc());
    }
    void TearDown() override
    {
        // The controller goes first, while the loader it was created with is still set. Clearing
        // the loader afterwards leaves nothing registered for the next SetUp() to trip over.
        bin.reset();
        TivAudioBinController::setViewLoader({});
    }
    // Brings the view up to date with the controller. The sort is waited for first, so that
    // whatever it queues is there for the event passes to deliver.
    void settle()
    {
        bin->waitForSorting();
        QCoreApplication::processEvents();
        // Handlers run in the first pass can queue further events, and this second pass picks
        // those up.
        QCoreApplication::processEvents();
    }
    // Appends a playlist after the nodes already there, so the playlist that a new document starts
    // with keeps row 0. The cues are shared, not copied, so a test can keep its own pointers and
    // inspect the same objects later. The node is added but not selected; that is the job of
    // select().
    TSPlaylistController::Node playlist(const QString& name, const QList<std::shared_ptr<TSAudioCue>>& cues)
    {
        TSPlaylistNode::ChildList children(cues.begin(), cues.end());
        auto node = TSPlaylistNode::playlistNodeWithName(name, children);
        bin->playlistDoc()->rootNode()->addChild(node);
        bin->reloadOutline(true);
        return node;
    }
    // Looks up the node's row, selects it and then runs the outline's action, the same two steps
    // as a user's click. The node has to be in the outline already, as playlist() leaves it.
    void select(const TSPlaylistController::Node& node)
    {
        bin->outlineSelectRow(bin->outlineRowForItem(node.get()), false);
        bin->outlineViewAction(nullptr);
        settle();
    }
    // Declared before the controller, so it is destroyed after it and the folder outlasts its
    // user.
    QTemporaryDir data;
    std::unique_ptr<TivAudioBinController> bin;
    TivAudioBinView* view = nullptr;
};

TEST_F(AudioBinViewTest, APaneWithOutlineRowsOf34PointsAndIdleTransport)
{
    // The new document has one playlist, selected.
    ASSERT_EQ(bin->outlineNumberOfRows(), 1);
    EXPECT_TRUE(bin->selectedPlaylistNode());
    auto node = playlist(QStringLiteral("Songs"), {cue("One"), cue("Two")});
    select(node);
    QTableView* table = view->contentsTableView();
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->rowHeight(0), 34);
    EXPECT_EQ(view->currentTimeField()->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(view->remainingTimeField()->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(view->progressView()->isEnabledBar());
    // The icon is checked by the name kept in a dynamic property, which avoids comparing pixmaps.
    // The counterpart while a song plays is "whitePause".
    EXPECT_EQ(view->playPauseButton()->property("imageName").toString(), QStringLiteral("whitePlay"));
    // The outline menu offers Delete, except for the last remaining row.
    QMenu* menu = bin->menuForOutlineView(0);
    // The caller owns the returned menu, hence the delete below. Entries are found by object name,
    // not by their visible text.
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("deleteFromPlaylist")));
    delete menu;
    // Takes no argument and works on the selection, here "Songs". That brings the outline from two
    // rows to one, and for the last row no menu is returned at all.
    bin->deleteFromPlaylist();
    ASSERT_EQ(bin->outlineNumberOfRows(), 1);
    EXPECT_FALSE(bin->menuForOutlineView(0));
    QPixmap shot = view->grab();
    EXPECT_FALSE(shot.isNull());
}

// Each row is drawn by its cell alone: the icon, then the name above the
// artist from 34 points in; nothing of the item's own painting lies between.
TEST_F(AudioBinViewTest, EachRowIsDrawnOnce)
{
    // Identical wide capitals give the rows comparable amounts of ink. Three rows let the selected
    // middle one be checked with an unselected neighbour above and below it.
    auto node = playlist(QStringLiteral("Songs"), {cue(QStringLiteral("WWWWWW"), QStringLiteral("MMMMMM")),
                                                   cue(QStringLiteral("WWWWWW"), QStringLiteral("MMMMMM")),
                                                   cue(QStringLiteral("WWWWWW"), QStringLiteral("MMMMMM"))});
    select(node);
    QTableView* table = view->contentsTableView();
    ASSERT_EQ(table->model()->rowCount(), 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    table->selectRow(1);
    settle();
    // visualRect() answers in viewport coordinates, so the viewport is grabbed rather than the
    // whole table. Pixels and coordinates then match one to one at a device pixel ratio of 1.
    const QImage picture = table->viewport()->grab().toImage();
    picture.save(QDir::temp().filePath(QStringLiteral("audio-bin-rows.png")));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect r = table->visualRect(table->model()->index(row, 0));
        ASSERT_FALSE(r.isEmpty());
        const bool selected = table->selectionModel()->isRowSelected(row, QModelIndex());
        EXPECT_EQ(selected, row == 1);
        // Between the icon (4 to 28) and the text (34 on): the row's background only.
        int stray = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // The background is sampled again on each line, left of where the icon begins. The
            // comparison thus holds for the selected row's colour as well as for the plain one.
            const QColor background = picture.pixelColor(r.left() + 1, y);
            for (int x = r.left() + 29; x <= r.left() + 33; ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The comparison yields 0 or 1, which is added to the count. The three channel
                // differences must sum to more than 24: a shift of 8 in each channel makes 24 and
                // is tolerated, a shift of 9 makes 27 and counts.
                stray += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                             + std::abs(c.blue() - background.blue()) > 24;
            }
        }
        EXPECT_EQ(stray, 0) << "a second drawing of the row";
        // The name and the artist are there, each once: ink in the name's band
        // and in the artist's band, after 34.
        auto inked = [&](int top, int bottom) {
            int count = 0;
            for (int y = top; y <= bottom; ++y) {
                const QColor background = picture.pixelColor(r.left() + 1, y);
                for (int x = r.left() + 34; x < r.left() + 120; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // The absolute difference counts dark text on a light row and light text on a
                    // dark selection alike. The margin of 60 leaves out the faint edges of
                    // smoothed letters.
                    count += std::abs(c.lightness() - background.lightness()) > 60;
                }
            }
            return count;
        };
        EXPECT_GT(inked(r.top(), r.center().y()), 10) << "the name";
        EXPECT_GT(inked(r.center().y() + 1, r.bottom()), 10) << "the artist";
    }
}

TEST_F(AudioBinViewTest, LibraryFirstNodeBecomesAPlaylistAndTheLastPlaylistIsSelectedAgain)
{
    auto doc = TSPlaylistDocument::makeDocument();
    auto library = TSPlaylistNode::playlistNodeForLibraryWithName(QStringLiteral("Library"));
    auto second = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Second"));
    auto folder = TSPlaylistNode::groupNodeWithName(QStringLiteral("Folder"));
    auto inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Inner"));
    folder->addChild(inner);
    for (const auto& n : {library, second, folder})
        doc->rootNode()->addChild(n);
    // Must be stored before the document is set, since setting it is what restores the selection.
    defaults().setInteger(2, QStringLiteral("TSLastAudioPlaylist"));
    bin->setPlaylistDoc(doc);
    // The node is converted in place: the pointer made above still refers to it and now reports
    // the playlist type.
    EXPECT_EQ(library->type(), quint64(TSPlaylistNode::PlaylistType));
    // The restored selection is the playlist nested inside the folder, not the folder itself.
    EXPECT_EQ(bin->selectedPlaylistNode(), inner);

    // The arrow keys wrap and store the row.
    const int rows = bin->outlineNumberOfRows();
    bin->outlineSelectRow(0, false);
    bin->outlineViewHandleUpKey();
    EXPECT_EQ(bin->outlineSelectedRow(), rows - 1);
    // The key handler stores the new row at once, without a separate outline action.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSLastAudioPlaylist")), rows - 1);
    bin->outlineViewHandleDownKey();
    EXPECT_EQ(bin->outlineSelectedRow(), 0);
}

TEST_F(AudioBinViewTest, MenusAndSettingsActOnTheDisplayedRows)
{
    // The order matters below: row 0 is a track, row 1 a sound effect and row 2 another track.
    auto track = cue("Track"), effect = cue("Effect", QString(), 1), other = cue("Other");
    track->element()->setLoopBehavior(2);
    auto node = playlist(QStringLiteral("P"), {track, effect, other});
    select(node);
    auto model = view->contentsTableView()->model();
    EXPECT_EQ(model->index(0, 0).data(TivAudioBinContentsModel::BehaviorImageRole).toString(), QStringLiteral("next"));
    EXPECT_TRUE(model->index(1, 0).data(TivAudioBinContentsModel::BehaviorImageRole).toString().isEmpty());

    bin->selectRows({0});
    // The menu belongs to the caller. The unique_ptr frees it, and the later reset() deletes this
    // one when the menu for row 1 replaces it.
    std::unique_ptr<QMenu> menu(bin->contextualMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->findChild<QMenu*>(QStringLiteral("playbackBehaviorMenu")));
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("setSoundEffect")));
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("setAudioTrack")));
    bin->selectRows({1});
    menu.reset(bin->contextualMenu());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("setAudioTrack")));
    EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("playbackBehaviorMenu")));

    // Several tracks made sound effects stop as well; the first row stays selected.
    bin->selectRows({0, 2});
    // Row 0 enters with loop behaviour 2 and must leave with 0, so the change of type also resets
    // the behaviour. The selection shrinks from rows 0 and 2 to row 0.
    bin->setAudioType(1);
    EXPECT_EQ(track->element()->audioType(), 1);
    EXPECT_EQ(track->element()->loopBehavior(), 0u);
    EXPECT_EQ(other->element()->audioType(), 1);
    EXPECT_EQ(bin->selectedRows(), QList<int>{0});

    // Sorted by name, removing the second row removes the cue shown there.
    bin->_sortContentsWithTag(1);
    // Choosing tag 1 just before makes this a change of choice, so the list is sorted by name
    // without a flip.
    bin->_sortContentsWithTag(0);
    settle();
    ASSERT_EQ(names(bin->displayedList()), (QStringList{"Effect", "Other", "Track"}));
    // Here the shown order and the stored order differ. Row 1 shows "Other", which is child 2 of
    // the node, while child 1 is "Effect". Deleting by child index would remove the wrong cue.
    bin->selectRows({1});
    bin->deleteFromTable();
    settle();
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Effect", "Track"}));
    EXPECT_EQ(node->indexOfChild(other.get()), TSPlaylistNode::NotFound);
}

TEST_F(AudioBinViewTest, SortingFlipsOnTheSameChoiceAndSearchListsArtistMatchesFirst)
{
    // The values make the orders distinguishable: by name it is Anthem, Blues, Love Song, and by
    // artist Blues (Amy), Anthem (Lovers), Love Song (Zed).
    auto a = cue("Love Song", "Zed"), b = cue("Anthem", "Lovers"), c = cue("Blues", "Amy");
    auto node = playlist(QStringLiteral("P"), {a, b, c});
    select(node);
    // Choosing the remembered sort again flips it; another choice keeps the direction.
    bin->_sortContentsWithTag(1);
    bin->_sortContentsWithTag(0);
    settle();
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Anthem", "Blues", "Love Song"}));
    bin->_sortContentsWithTag(0);
    settle();
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Love Song", "Blues", "Anthem"}));
    // The direction is shared: the artist sort comes reversed too.
    bin->_sortContentsWithTag(2);
    settle();
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Love Song", "Anthem", "Blues"}));
    EXPECT_EQ(view->sortPopUpButton()->text(), bin->sortTitle());

    view->searchField()->setText(QStringLiteral("love"));
    settle();
    // "love" matches Anthem through its artist Lovers and Love Song through its name, regardless
    // of case. The current sort has Love Song ahead of Anthem, so this order can come only from
    // the ranking of the matches.
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Anthem", "Love Song"}));
    view->searchField()->clear();
    settle();
    EXPECT_EQ(names(bin->displayedList()), (QStringList{"Love Song", "Anthem", "Blues"}));
}

TEST_F(AudioBinViewTest, ImportOrdersLikeTheFileManagerAndTakesOnlyAudio)
{
    QTemporaryDir folder;
    // The files are created out of order, and their numbers tell numeric ordering from plain text
    // ordering, which would put "Track 10" before "Track 2". The tone is generated once and copied
    // three times.
    for (const char* name : {"Track 10.wav", "Track 2.wav", "Track 1.wav"})
        ASSERT_TRUE(QFile::copy(Sounds::get().tone(QStringLiteral("t.wav"), 0.5), folder.filePath(QString::fromLatin1(name))));
    QImage(8, 8, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("cover.png")));
    auto node = playlist(QStringLiteral("Import"), {});
    select(node);
    bool done = false, outcome = false;
    // The import reports through a callback, which writes to these locals by reference. The test
    // has to stay in this scope until the callback has run, and the wait below sees to that.
    bin->importFilesWithPaths({QUrl::fromLocalFile(folder.path())}, TSPlaylistNode::NotFound, node, true, [&](bool ok) {
        done = true;
        outcome = ok;
    });
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(outcome);
    settle();
    QStringList added;
    for (const auto& child : node->children())
        added.append(std::dynamic_pointer_cast<TSAudioCue>(child)->displayName());
    // An exact comparison also proves that cover.png was left out, since a fourth child would make
    // the lists differ.
    EXPECT_EQ(added, (QStringList{"Track 1", "Track 2", "Track 10"}));

    // A drop of the folder is accepted: one audio file suffices.
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(folder.path())});
    EXPECT_NE(bin->tableViewValidateDrop(&drop, 0, true), 0);
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("cover.png")))});
    EXPECT_EQ(bin->tableViewValidateDrop(&pictures, 0, true), 0);
}

TEST_F(AudioBinViewTest, RowsDragAsCuesAndMoveWithinThePlaylist)
{
    auto a = cue("A"), b = cue("B"), c = cue("C");
    auto node = playlist(QStringLiteral("P"), {a, b, c});
    select(node);
    // The caller owns the mime data. This local hides the fixture's folder of the same name for
    // the rest of the test.
    std::unique_ptr<QMimeData> data(bin->pasteboardForRows({0, 1}));
    ASSERT_TRUE(data->hasFormat(QStringLiteral("com.tessmoor.pasteboardType.cues")));
    // Onto a row is refused; between rows moves.
    EXPECT_EQ(bin->tableViewValidateDrop(data.get(), 1, false), 0);
    EXPECT_EQ(bin->tableViewValidateDrop(data.get(), 3, true), 16);
    // The drop position counts the rows as they are before the move. With A and B lifted from 0
    // and 1, position 3 lies after C, which gives C, A, B.
    ASSERT_TRUE(bin->tableViewAcceptDrop(data.get(), 3));
    settle();
    QStringList order;
    for (const auto& child : node->children())
        order.append(std::dynamic_pointer_cast<TSAudioCue>(child)->displayName());
    EXPECT_EQ(order, (QStringList{"C", "A", "B"}));
    // Onto another playlist of the outline: copies.
    auto other = playlist(QStringLiteral("Other"), {});
    std::unique_ptr<QMimeData> copy(bin->pasteboardForRows({0}));
    // Without the reorder format the drop no longer looks like a move within the contents table,
    // and the cues themselves remain to be copied.
    copy->removeFormat(TSPlaylistController::contentsReorderDragType);
    ASSERT_TRUE(bin->_performDropOperation(copy.get(), nullptr, other, -1));
    ASSERT_EQ(other->countOfChildren(), 1);
    // Compares pointers: the other playlist must hold a new object, not a second reference to the
    // cue that stays in this one.
    EXPECT_NE(other->childAtIndex(0), node->childAtIndex(0));
}

// A playable cue: cue() leaves the element without a source, and this adds the local file. The
// type stays 0, a track.
std::shared_ptr<TSAudioCue> songCue(const QString& name, const QString& path)
{
    auto c = cue(name);
    c->element()->setSource(QUrl::fromLocalFile(path));
    return c;
}

QList<int> selectedRows(QTableView* table)
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no particular order, so the rows are sorted to be comparable
    // with a literal list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The contents table's arrow keys: the selection moves one row (Shift
// extends it), and the row then plays as a click plays it; with Shift
// nothing new starts.
TEST_F(AudioBinViewTest, UpAndDownInTheContentsTableMoveTheSelectionAndPlayTheRow)
{
    // Stays alive for the whole test body, so the song is cleared while the engine still exists.
    // The fixture's controller is torn down after it.
    TestEngine engine{QSize(320, 180)};
    const QString path = Sounds::get().tone(QStringLiteral("song.wav"), 5.0);
    ASSERT_FALSE(path.isEmpty());
    auto a = songCue(QStringLiteral("A"), path), b = songCue(QStringLiteral("B"), path),
         c = songCue(QStringLiteral("C"), path);
    select(playlist(QStringLiteral("P"), {a, b, c}));
    auto* table = view->findChild<QTableView*>(QStringLiteral("playlistContentsTableView"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->model()->rowCount(), 3);
    table->setFocus();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    ASSERT_EQ(bin->currentSongCue(), a) << "a click plays the row";

    // One key press and the state expected after it: the selected rows, and the cue that is then
    // the current song.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected;
        std::shared_ptr<TSAudioCue> playing;
    };
    // The steps build on one another, so they cannot be reordered. Shift+Up from row 1 selects
    // rows 0 and 1 and moves the current row to 0 while B plays on. The last Up cannot go higher,
    // but it reduces the selection to row 0 and starts A.
    const Step steps[] = {
        {Qt::Key_Down, {}, {1}, b},
        {Qt::Key_Down, {}, {2}, c},
        {Qt::Key_Down, {}, {2}, c}, // not past the last row
        {Qt::Key_Up, {}, {1}, b},
        {Qt::Key_Up, Qt::ShiftModifier, {0, 1}, b}, // extends, starts nothing
        {Qt::Key_Up, {}, {0}, a},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " modifiers " << int(step.modifiers));
        QTest::keyClick(table, step.key, step.modifiers);
        settle();
        EXPECT_EQ(selectedRows(table), step.selected);
        const auto playing = bin->currentSongCue();
        // With no current song this compares an empty name, so the step fails with a readable
        // message instead of dereferencing null.
        EXPECT_EQ(playing ? playing->displayName() : QString(), step.playing->displayName());
    }
    bin->clearAudio();
}

// A WAV song (ten seconds or more: a track, not a sound effect) dropped in
// and clicked: the transport's elapsed and remaining times follow it while
// it plays, whatever the file's sample format, and rest at its end.
TEST_F(AudioBinViewTest, AWavRowsTransportMovesWhileItPlays)
{
    TestEngine engine{QSize(320, 180)};
    defaults().setDouble(0.0, QStringLiteral("TivAudioTransitionTime"));
    QTemporaryDir folder;
    // The arguments are ffmpeg output options placed between the tone's input and the output path,
    // so they set the rate, channels, sample format or tags of the file written.
    const struct {
        const char* name;
        QStringList arguments;
    } kinds[] = {
        {"48 kHz stereo 16 bit", {"-ar", "48000", "-ac", "2", "-c:a", "pcm_s16le"}},
        {"44.1 kHz mono 16 bit", {"-ar", "44100", "-ac", "1", "-c:a", "pcm_s16le"}},
        {"48 kHz stereo 24 bit", {"-ar", "48000", "-ac", "2", "-c:a", "pcm_s24le"}},
        {"44.1 kHz stereo float", {"-ar", "44100", "-ac", "2", "-c:a", "pcm_f32le"}},
        {"with a title and an artist", {"-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le", "-metadata", "title=Song",
                                        "-metadata", "artist=Band"}},
        {"22.05 kHz mono 8 bit", {"-ar", "22050", "-ac", "1", "-c:a", "pcm_u8"}},
        {"8 kHz mono mu-law", {"-ar", "8000", "-ac", "1", "-c:a", "pcm_mulaw"}},
        {"44.1 kHz stereo MS ADPCM", {"-ar", "44100", "-ac", "2", "-c:a", "adpcm_ms"}},
        {"96 kHz stereo 32 bit", {"-ar", "96000", "-ac", "2", "-c:a", "pcm_s32le"}},
    };
    auto node = playlist(QStringLiteral("Wav"), {});
    select(node);
    QStringList paths;
    for (const auto& kind : kinds) {
        // Numbering from 0 to 8 makes the order of file names equal the order of the kinds. After
        // the import, the row number can therefore be used as the index into the kinds.
        const QString path = folder.filePath(QStringLiteral("%1.wav").arg(paths.size()));
        // Twelve seconds is past the ten from which an imported file counts as a track, and it
        // leaves ten seconds remaining when two have elapsed.
        QStringList arguments{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=48000:d=12"};
        arguments += kind.arguments;
        arguments << path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << kind.name;
        paths << path;
    }
    // Dropped on the contents table, as from the file manager.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData drop;
    drop.setUrls(urls);
    ASSERT_NE(bin->tableViewValidateDrop(&drop, 0, true), 0);
    ASSERT_TRUE(bin->tableViewAcceptDrop(&drop, 0));
    QTableView* table = view->contentsTableView();
    // The import finishes some time after the drop is accepted, so settle() runs at each poll to
    // let the rows arrive. The result is not used, because the assertion after it reports the
    // actual count.
    TSTestSupport::waitUntil([&] {
        settle();
        return table->model()->rowCount() == int(std::size(kinds));
    });
    ASSERT_EQ(table->model()->rowCount(), int(std::size(kinds)));
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        SCOPED_TRACE(kinds[row].name);
        const QString source = std::dynamic_pointer_cast<TSAudioCue>(node->children().at(row))->element()->source().toLocalFile();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
        ASSERT_TRUE(bin->currentSongCue());
        EXPECT_EQ(bin->currentSongCue()->element()->source().toLocalFile(), source);
        // Elapsed and remaining times move while it plays.
        QStringList elapsed, remaining;
        // Collects the texts as they change, leaving out consecutive repeats. Both fields are read
        // before the condition is evaluated, so the remaining time belonging to the last elapsed
        // time is recorded too.
        const bool moved = TSTestSupport::waitUntil([&] {
            if (elapsed.isEmpty() || elapsed.last() != view->currentTimeField()->text())
                elapsed << view->currentTimeField()->text();
            if (remaining.isEmpty() || remaining.last() != view->remainingTimeField()->text())
                remaining << view->remainingTimeField()->text();
            return elapsed.contains(QStringLiteral("00:00:02"));
        }, 30000);
        EXPECT_TRUE(moved) << "elapsed " << elapsed.join(QLatin1Char(' ')).toStdString() << ", remaining "
                           << remaining.join(QLatin1Char(' ')).toStdString();
        // Having seen one second as well as two shows that the clock counted up rather than
        // jumped.
        EXPECT_TRUE(elapsed.contains(QStringLiteral("00:00:01"))) << elapsed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(remaining.contains(QStringLiteral("00:00:10"))) << remaining.join(QLatin1Char(' ')).toStdString();
        // Two of twelve seconds is about 0.17 as a fraction, which clears 0.1 with some margin.
        EXPECT_GT(view->progressView()->doubleValue(), 0.1);
        // Scrubbed to near its end, it plays out; then the transport rests.
        bin->prepareToSeek(0.9);
        bin->endSeek();
        // At 0.9 of twelve seconds, 10.8 have passed and about 1.2 are left. The song must end by
        // itself here, as nothing in the test stops it.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !bin->currentSongCue(); }, 30000));
        EXPECT_EQ(view->currentTimeField()->text(), QStringLiteral("00:00:00"));
    }
    defaults().removeObjectForKey(QStringLiteral("TivAudioTransitionTime"));
}

// A row selected without playing it (Ctrl+click) starts with the
// transport's play button; while it plays the level meter lights, for mono
// and stereo AAC and WAV songs alike.
TEST_F(AudioBinViewTest, ThePlayButtonStartsTheSelectedRowAndTheMeterLightsForMonoAndStereo)
{
    TestEngine engine{QSize(320, 180)};
    // Levels are measured below, so the volume is set explicitly instead of depending on whatever
    // is stored.
    defaults().setDouble(1.0, QStringLiteral("masterVolumeLevel"));
    defaults().setDouble(0.0, QStringLiteral("TivAudioTransitionTime"));
    QTemporaryDir folder;
    // The file extension selects the container ffmpeg writes, and the arguments select channels,
    // rate and codec. The entry with a cover brings a second input of its own, maps sound and
    // picture explicitly and marks the picture as attached.
    const struct {
        const char* name;
        const char* file;
        QStringList arguments;
    } kinds[] = {
        {"mono AAC", "mono.m4a", {"-ac", "1", "-c:a", "aac"}},
        {"mono AAC at 22.05 kHz", "mono22.m4a", {"-ac", "1", "-ar", "22050", "-c:a", "aac"}},
        {"mono AAC at 48 kHz", "mono48.m4a", {"-ac", "1", "-ar", "48000", "-c:a", "aac"}},
        {"mono AAC at 8 kHz", "mono8.m4a", {"-ac", "1", "-ar", "8000", "-c:a", "aac"}},
        {"mono AAC at 96 kHz", "mono96.m4a", {"-ac", "1", "-ar", "96000", "-c:a", "aac"}},
        {"mono AAC stream", "mono.aac", {"-ac", "1", "-c:a", "aac"}},
        {"mono MP3", "mono.mp3", {"-ac", "1", "-c:a", "libmp3lame"}},
        {"mono AAC with its cover",
         "cover.m4a",
         {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=0.04", "-map", "0:a", "-map", "1:v", "-frames:v", "1", "-ac", "1",
          "-c:a", "aac", "-c:v", "mjpeg", "-disposition:v:0", "attached_pic"}},
        {"stereo AAC", "stereo.m4a", {"-ac", "2", "-c:a", "aac"}},
        {"mono WAV", "mono.wav", {"-ac", "1", "-c:a", "pcm_s16le"}},
        {"stereo WAV", "stereo.wav", {"-ac", "2", "-c:a", "pcm_s16le"}},
    };
    QList<std::shared_ptr<TSAudioCue>> songs;
    for (const auto& kind : kinds) {
        const QString path = folder.filePath(QString::fromLatin1(kind.file));
        QStringList arguments{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:r=44100:d=12"};
        // The order matters to ffmpeg. These arguments follow the tone's input, so an additional
        // input among them becomes number 1 and the tone stays number 0, as the cover entry's
        // mapping expects.
        arguments += kind.arguments;
        arguments << path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << kind.name;
        // Appended in the order of the kinds, so one row number indexes the table, the songs and
        // the kinds.
        songs << songCue(QString::fromLatin1(kind.name), path);
    }
    select(playlist(QStringLiteral("Kinds"), songs));
    QTableView* table = view->contentsTableView();
    ASSERT_EQ(table->model()->rowCount(), int(std::size(kinds)));
    TSAudioLevelView* meter = view->audioLevelsView();
    // The meter's lit pixels: those its bars change from the idle meter's.
    const QImage idle = meter->grab().toImage();
    // The idle picture has to be taken before anything plays, because it is the reference that lit
    // pixels are counted against.
    auto litPixels = [&] {
        const QImage picture = meter->grab().toImage();
        // Pictures of different sizes cannot be compared pixel by pixel, and reading past the edge
        // of the idle one would be invalid. The whole area is reported as changed instead.
        if (picture.size() != idle.size())
            return picture.width() * picture.height();
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                lit += picture.pixel(x, y) != idle.pixel(x, y);
        return lit;
    };
    for (int row = 0; row < int(std::size(kinds)); ++row) {
        SCOPED_TRACE(kinds[row].name);
        // The pass relies on an idle transport, or the check after the Ctrl+click would see the
        // previous song. The end of the loop waits for that state.
        ASSERT_FALSE(bin->currentSongCue());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          table->visualRect(table->model()->index(row, 0)).center());
        settle();
        ASSERT_EQ(selectedRows(table), QList<int>{row});
        EXPECT_FALSE(bin->currentSongCue()) << "a Ctrl+click only selects";
        QTest::mouseClick(view->playPauseButton(), Qt::LeftButton);
        ASSERT_EQ(bin->currentSongCue(), songs[row]) << "the play button starts the selected row";
        EXPECT_EQ(view->playPauseButton()->property("imageName").toString(), QStringLiteral("whitePause"));
        // Kept outside the lambda so that the failure message can print the last levels read. They
        // start at the meter's floor, which is the value for no signal.
        double levels[2] = {meter->floorLevel, meter->floorLevel};
        const bool lit = TSTestSupport::waitUntil([&] {
            QCoreApplication::processEvents();
            levels[0] = meter->level(0);
            levels[1] = meter->level(1);
            // Both channels must rise above -60 dB, for mono songs too, so a single channel has to
            // light both bars. The pixel count checks separately that the levels were really
            // painted.
            return levels[0] > -60 && levels[1] > -60 && litPixels() > 20;
        }, 20000);
        // On failure this tells apart a meter that was not updated from a controller that had no
        // levels. A level of -999 in the message marks an empty list.
        EXPECT_TRUE(lit) << "levels " << levels[0] << " dB, " << levels[1] << " dB; lit pixels " << litPixels()
                         << "; the bin's " << bin->meterChannels() << " channels at "
                         << (bin->meterLevels().isEmpty() ? -999.0 : bin->meterLevels().first()) << " dB; at "
                         << bin->currentTimeText().toStdString() << (bin->currentSongCue() ? " playing" : " idle");
        bin->clearAudio();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->currentSongCue(); }, 20000));
    }
    defaults().removeObjectForKey(QStringLiteral("masterVolumeLevel"));
    defaults().removeObjectForKey(QStringLiteral("TivAudioTransitionTime"));
}

} // namespace
