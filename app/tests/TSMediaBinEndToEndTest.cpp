// The media bin as the operator reaches it: the pane under the preview,
// filled from the bundle's "Media.tiv6pl" (three pictures made here), a
// click on a tile puts it on the output, Output > Next Background steps, and
// a drag of a tile reorders the playlist for the next start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSCanvasViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSGridPasteboard.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSNoZoneAlert.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSUIColor.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"
#include "TSQuietSportsDialogs.h"

namespace {

// Starts the real application delegate in-process, works its media bin with synthetic clicks,
// drags and menu actions, and checks the bin's items, the renderer and the saved playlist file.
// Tests that need a filled bin call prepareColours, which leaves a playlist file on disk, and then
// selectColours in a new session. The ASSERT macros in these helpers leave just the helper, so a
// test has to look at HasFatalFailure before it goes on. The zone controller, the renderer and the
// user defaults are shared and outlast a delegate, so the fixture resets the state at the start
// and two tests remove the zone they added.
class TSMediaBinEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the defaults are written, so it cannot undo them. The defaults in
        // turn have to stand before a test creates its delegate. Note the argument order of the
        // setters: value first, key second.
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSUserDefaults::standardUserDefaults().setInteger(10, QStringLiteral("TivMediaBinColumns"));
        // The shared pointer refers to a member of this fixture. TearDown sets it back to null
        // before the fixture is destroyed, so no dangling pointer is left for the next test.
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    // Reads the order of the pictures from the raw text of the saved file, without loading a
    // document, so the check does not depend on the code that reads playlists. The result holds
    // all three colours whatever the file contains; the order alone carries information.
    static QStringList playlistNames(const QString& path)
    {
        QStringList out;
        const QByteArray xml = readAll(path);
        for (const char* colour : {"red", "green", "blue"})
            out.append(QString::fromLatin1(colour));
        // Sorts the colours by the byte offset at which their file name first occurs. With
        // "blue.png" at 900, "red.png" at 1400 and "green.png" at 1900 the result is blue, red,
        // green. A name that is not in the text has offset -1 and sorts to the front.
        std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) {
            return xml.indexOf((a + QStringLiteral(".png")).toUtf8()) < xml.indexOf((b + QStringLiteral(".png")).toUtf8());
        });
        return out;
    }
    static bool near(const QColor& c, const QColor& want)
    {
        // Sums the differences of the three channels and leaves alpha out. Against pure green, a
        // pixel of (20, 230, 30) gives 20 + 25 + 30 = 75 and passes, while pure red gives 510 and
        // fails. The slack allows for small changes of colour through scaling and rendering.
        return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 90;
    }

    // A first start makes the bundle and a zone over the whole output; the
    // media file is then written as another session left it: one playlist
    // "Colours" of a red, a green and a blue picture, aimed at that zone.
    void prepareColours()
    {
        QStringList pictures;
        // The order red, green, blue fixes the item numbers the tests rely on: red is item 0,
        // green 1 and blue 2. The file names matter too, since the checks recognise a cue by the
        // base name of its path.
        for (auto [name, colour] : {std::pair{"red", QColor(Qt::red)}, {"green", QColor(Qt::green)}, {"blue", QColor(Qt::blue)}}) {
            QImage image(64, 36, QImage::Format_ARGB32);
            image.fill(colour);
            pictures.append(media.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            ASSERT_TRUE(image.save(pictures.last()));
        }
        {
            // This first session lives in its own block, so the delegate is gone before the
            // playlist file is written below. The next start then reads that file, with no other
            // session holding a document for the same path.
            TSAppDelegate delegate(&dialogs);
            launchIntoBasketball(delegate);
            path = delegate.mediaBinController()->dataPath();
            ASSERT_TRUE(QFile::exists(path));
            auto& zones = TSZoneController::sharedController();
            auto whole = zones.zoneWithRect(QRectF());
            whole->setDisplayName(QStringLiteral("Output"));
            zones.insertZones({whole}, TSIndexSet(0));
        }
        auto document = TSPlaylistDocument::makeDocument();
        // The library goes in at index 0 and "Colours" at index 1. selectColours clicks row 1, and
        // the checks after a restart read child 1 of the root, so both places depend on this
        // order.
        auto library = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("Media"));
        document->rootNode()->insertChild(library, 0);
        TSPlaylistNode::ChildList cues;
        for (const QString& picture : pictures)
            cues.append(TSMediaCue::initWithFilePath(picture));
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), cues);
        // The zone was inserted at index 0 of the shared controller, so first() finds it even
        // though the delegate that was running then is gone. The playlist keeps the zone's UUID,
        // not a pointer, which is what lets the link survive in the file.
        playlist->setTargetZoneUUID(TSZoneController::sharedController().zones().first()->UUID());
        document->rootNode()->insertChild(playlist, 1);
        TSError error;
        ASSERT_TRUE(document->saveToURL(path, TSPlaylistDocumentType, &error)) << error.localizedDescription().toStdString();
    }
    // Clicks "Colours" in the outline of the bin's pane.
    static void selectColours(TSAppDelegate& delegate)
    {
        openMediaBinPane(delegate);
        TivMediaBinController* bin = delegate.mediaBinController();
        QTreeView* outline = bin->playlistOutlineView();
        ASSERT_TRUE(outline);
        // Two rows are the library and "Colours". The check makes sure that the file from
        // prepareColours was loaded before row 1 is clicked.
        ASSERT_EQ(bin->outlineNumberOfRows(), 2);
        const QModelIndex row = outline->model()->index(1, 0);
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the tree view itself, whose origin may differ.
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(row).center());
        ASSERT_TRUE(bin->selectedPlaylistNode());
        ASSERT_EQ(bin->selectedPlaylistNode()->displayName(), QStringLiteral("Colours"));
        ASSERT_EQ(bin->numberOfItemsInSection(0), 3);
        TSTestSupport::processEventsFor(50);
    }
    // The playlist menu of the outline's row, opened by a right click.
    static QMenu* playlistMenuAt(TivMediaBinController* bin, int row)
    {
        QTreeView* outline = bin->playlistOutlineView();
        const QPoint at = outline->visualRect(outline->model()->index(row, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
        // The event is delivered synchronously and the function carries on after it, so the menu
        // has to open without blocking. The search then takes the first visible top-level QMenu,
        // which means no other menu may be open at the time. The caller gets null if none appeared
        // and does not own the menu.
        QApplication::sendEvent(outline->viewport(), &click);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
    // The output's centre once the bin's default transition has run.
    static QColor centre(const QColor& want)
    {
        QColor seen;
        // Draws a frame and samples its middle pixel, for 1920 by 1080 the one at (960, 540),
        // until it is near the wanted colour or ten seconds have passed. Events are processed in
        // every round so that the transition can advance. After a timeout the last colour seen is
        // returned, which lets the caller print it in its failure message.
        TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(20);
            TSRendererHelper::instance()->renderFrame();
            const QImage frame = TSRendererHelper::instance()->frameImage();
            seen = frame.pixelColor(frame.width() / 2, frame.height() / 2);
            return near(seen, want);
        }, 10000);
        return seen;
    }

    // The folder and its pictures are deleted with the fixture, not with a delegate, so the paths
    // stored in the cues still lead to files after a restart inside the test.
    QTemporaryDir media;
    QString path;
    // Handed by pointer to the delegates. As a fixture member it outlives the delegates, which are
    // local to the test bodies and the helper.
    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};

} // namespace

// Two sessions over one file. The first changes the order by a drag and then adds and removes a
// cue, which must leave that order alone; the second shows that the order was read back from disk.
TEST_F(TSMediaBinEndToEndTest, ClickNextBackgroundAndADragThatSurvivesARestart)
{
    prepareColours();
    if (HasFatalFailure())
        return;

    {
        // The block ends the first session before the restart below, so two delegates never exist
        // at once.
        TSAppDelegate delegate(&dialogs);
        launchIntoBasketball(delegate);
        TivMediaBinController* bin = delegate.mediaBinController();
        QWidget* pane = delegate.window()->findChild<QWidget*>(QStringLiteral("mediaBinSuperView"));
        ASSERT_TRUE(pane);
        ASSERT_TRUE(pane->isAncestorOf(bin->playlistView()));
        EXPECT_TRUE(bin->playlistView()->isVisible());
        // Window > Media Bin and the toolbar's "Media" are the pane's toggles.
        ASSERT_TRUE(menuBarAction(delegate, QStringLiteral("openMediaBin")));

        selectColours(delegate);
        if (HasFatalFailure())
            return;

        // Click the green tile: the renderer shows it, the tile is ringed orange.
        TSMediaBinLayoutView* grid = bin->layoutView();
        // An index path is section, then item, so {0, 1} is the green picture. The rectangle is in
        // the grid's own coordinates and can be used for the click as it is.
        const QRectF greenTile = grid->rectForItemAtIndexPath(TSIndexPath{0, 1});
        ASSERT_FALSE(greenTile.isEmpty());
        QTest::mouseClick(grid, Qt::LeftButton, {}, greenTile.center().toPoint());
        EXPECT_EQ(bin->triggeredIndex(), 1);
        auto green = std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, 1}));
        // triggeredIndex changes with the click, but the renderer takes over the cue later, so
        // this waits with events running. The comparison is by pointer: the renderer has to hold
        // the bin's own cue, not another one for the same file.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(20);
            return TSRendererHelper::instance()->currentBackgroundCue() == green;
        }, 10000));
        grid->update();
        TSTestSupport::processEventsFor(50);
        const QImage shot = grid->grab().toImage();
        const double ratio = shot.devicePixelRatio();
        // Samples half a unit inside the tile's left edge at mid-height, where the ring is drawn.
        // The grabbed image is in device pixels, hence the factor: a tile at x = 10 with its
        // centre at y = 50 and a ratio of 2 is read at (21, 100).
        const QColor ring = shot.pixelColor((QPointF(greenTile.x() + 0.5, greenTile.center().y()) * ratio).toPoint());
        EXPECT_TRUE(near(ring, TSUIColor::tsHighlightColor())) << ring.name().toStdString();
        delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("ts-media-bin-window.png")));

        // Output > Next Background: blue, and again blue (the last item stays).
        QAction* next = menuBarAction(delegate, QStringLiteral("goToNextBackground"));
        ASSERT_TRUE(next);
        auto blue = std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, 2}));
        // The index goes from 1 to 2 in the first round and stays at 2 in the second. Stepping
        // that wrapped round would give 0 the second time and fail the check.
        for (int i = 0; i < 2; ++i) {
            next->trigger();
            EXPECT_EQ(bin->triggeredIndex(), 2);
            EXPECT_TRUE(TSTestSupport::waitUntil([&] {
                TSTestSupport::processEventsFor(20);
                return TSRendererHelper::instance()->currentBackgroundCue() == blue;
            }, 10000));
        }

        // Taken before the drag and kept as an identity. After the paste there are two cues for
        // red.png, and comparing with this pointer tells the original from the copy.
        auto red = std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, 0}));
        // Drag the blue tile before the red one.
        bin->setSelectionIndexes(TSIndexSet(2));
        // The test owns the drag data, since events built by hand do not take it over. It has to
        // stay alive until enter, move and drop have all been delivered.
        std::unique_ptr<QMimeData> data(TSGridPasteboard::mimeDataForItems(bin->draggingItemsForIndexPaths({{0, 2}})));
        const QRectF redTile = grid->rectForItemAtIndexPath(TSIndexPath{0, 0});
        // One unit inside the left edge of the red tile, so the drop falls in front of item 0.
        // Blue moves from 2 to 0, and red and green each shift one place to the right.
        const QPointF at(redTile.x() + 1, redTile.center().y());
        // Enter, move and drop are sent in the order a real drag produces them, without the
        // platform's drag loop. The move has to be accepted before the drop is worth sending,
        // hence the ASSERT after it.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &drop);
        EXPECT_TRUE(drop.isAccepted());
        QStringList order;
        for (qint64 i = 0; i < 3; ++i)
            order.append(QFileInfo(std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, i}))->filePath()).baseName());
        EXPECT_EQ(order, (QStringList{"blue", "red", "green"}));

        // Edit > Copy and Paste on the focused grid add a second red; Edit >
        // Delete takes it away again.
        QAction* copy = menuBarAction(delegate, QStringLiteral("copy"));
        QAction* paste = menuBarAction(delegate, QStringLiteral("paste"));
        QAction* remove = menuBarAction(delegate, QStringLiteral("delete"));
        ASSERT_TRUE(copy && paste && remove);
        // Copy, paste and delete work on the widget that has the focus, so the grid needs it
        // before the actions are triggered. The events processed next let the focus change take
        // effect.
        grid->setFocus();
        TSTestSupport::processEventsFor(20);
        bin->setSelectionIndexes(TSIndexSet(1));
        // No menu is really opened here, so the signal is emitted by hand to give the Edit menu
        // its chance to update the state of its actions. It is repeated before paste and before
        // delete, because the selection and the clipboard have changed by then.
        if (auto* edit = qobject_cast<QMenu*>(copy->parent()))
            emit edit->aboutToShow();
        EXPECT_TRUE(copy->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        copy->trigger();
        TSTestSupport::processEventsFor(20);
        if (auto* edit = qobject_cast<QMenu*>(paste->parent()))
            emit edit->aboutToShow();
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        TSTestSupport::processEventsFor(20);
        ASSERT_EQ(bin->numberOfItemsInSection(0), 4);
        // Looks for the pasted cue by file name and by being a different object from the original
        // red, so the test does not assume where a paste lands. The value stays -1 if no such cue
        // exists, which the ASSERT below catches before the index is used.
        qint64 added = -1;
        for (qint64 i = 0; i < 4; ++i) {
            auto cue = std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, i}));
            if (QFileInfo(cue->filePath()).baseName() == QStringLiteral("red") && cue != red)
                added = i;
        }
        ASSERT_GE(added, 0);
        bin->setSelectionIndexes(TSIndexSet(added));
        if (auto* edit = qobject_cast<QMenu*>(remove->parent()))
            emit edit->aboutToShow();
        remove->trigger();
        TSTestSupport::processEventsFor(20);
        ASSERT_EQ(bin->numberOfItemsInSection(0), 3);
        order.clear();
        for (qint64 i = 0; i < 3; ++i)
            order.append(QFileInfo(std::dynamic_pointer_cast<TSMediaCue>(bin->itemAtIndexPath({0, i}))->filePath()).baseName());
        EXPECT_EQ(order, (QStringList{"blue", "red", "green"}));
        delegate.applicationWillTerminate();
    }
    // Checked between the sessions, after applicationWillTerminate has run and the delegate is
    // gone. A failure here points at saving, while a failure after the restart alone points at
    // loading.
    EXPECT_EQ(playlistNames(path), (QStringList{"blue", "red", "green"}));

    // Restart: the playlist reads blue, red, green.
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    TivMediaBinController* bin = delegate.mediaBinController();
    ASSERT_TRUE(bin->playlistDoc());
    // Child 0 is the library, so "Colours" is child 1, as prepareColours wrote it. The cast gives
    // null if the child is not a playlist node.
    auto playlist = TSPlaylistNodeCast(bin->playlistDoc()->rootNode()->childAtIndex(1));
    ASSERT_TRUE(playlist);
    QStringList order;
    for (const auto& child : playlist->children())
        order.append(QFileInfo(std::dynamic_pointer_cast<TSMediaCue>(child)->filePath()).baseName());
    EXPECT_EQ(order, (QStringList{"blue", "red", "green"}));
}

// The click comes soon after the second start, while the engine may still
// be drawing its first frame: the picture must show all the same.
TEST_F(TSMediaBinEndToEndTest, TheOutputFrameShowsTheTriggeredPicture)
{
    prepareColours();
    if (HasFatalFailure())
        return;
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    selectColours(delegate);
    if (HasFatalFailure())
        return;
    TivMediaBinController* bin = delegate.mediaBinController();
    TSMediaBinLayoutView* grid = bin->layoutView();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint());
    // Here the rendered pixels are judged, not the cue the renderer reports, so this also covers
    // the decoding of the picture and the zone it is drawn in. If green never arrives, the last
    // colour seen ends up in the failure message.
    const QColor shown = centre(Qt::green);
    TSRendererHelper::instance()->frameImage().save(QDir::temp().filePath(QStringLiteral("ts-media-bin-frame.png")));
    EXPECT_TRUE(near(shown, Qt::green)) << shown.name().toStdString();
    QAction* next = menuBarAction(delegate, QStringLiteral("goToNextBackground"));
    ASSERT_TRUE(next);
    next->trigger();
    // The step goes from item 1 to item 2. The wait matters here, as the frame may still show
    // green, or a mix of both pictures, just after the action.
    const QColor now = centre(Qt::blue);
    EXPECT_TRUE(near(now, Qt::blue)) << now.name().toStdString();
}

// One start only: a zone made while the program runs (before it, in the
// list, every zone the file had) takes the picture of a playlist aimed at
// it, clicked at once in the pane that Window > Media Bin opens.
TEST_F(TSMediaBinEndToEndTest, AZoneAddedWhileTheProgramRunsShowsTheClickedPicture)
{
    QStringList pictures;
    for (auto [name, colour] : {std::pair{"red", QColor(Qt::red)}, {"green", QColor(Qt::green)}}) {
        QImage image(64, 36, QImage::Format_ARGB32);
        image.fill(colour);
        pictures.append(media.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        ASSERT_TRUE(image.save(pictures.last()));
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    TivMediaBinController* bin = delegate.mediaBinController();
    // The action is a toggle, so triggering it while the pane is open would close it. It is
    // therefore used just when the grid is hidden.
    if (!bin->layoutView()->isVisible()) {
        QAction* open = menuBarAction(delegate, QStringLiteral("openMediaBin"));
        ASSERT_TRUE(open);
        open->trigger();
        TSTestSupport::processEventsFor(50);
    }
    ASSERT_TRUE(bin->layoutView()->isVisible());

    auto& zones = TSZoneController::sharedController();
    const qsizetype before = zones.zones().size();
    auto whole = zones.zoneWithRect(QRectF());
    whole->setDisplayName(QStringLiteral("Output"));
    // Inserting at index 0 puts the new zone in front of those the bundle already has. The count
    // is compared with the one taken before, so the test holds for any number of existing zones.
    zones.insertZones({whole}, TSIndexSet(0));
    ASSERT_EQ(zones.zones().size(), before + 1);
    TSPlaylistNode::ChildList cues;
    for (const QString& picture : pictures)
        cues.append(TSMediaCue::initWithFilePath(picture));
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), cues);
    playlist->setTargetZoneUUID(whole->UUID());
    bin->playlistDoc()->rootNode()->addChild(playlist);
    // The playlist was added to the document directly, so the outline has to be rebuilt before it
    // has a row for it. Selecting the row and calling the outline's action then stands in for the
    // operator's click, and the bin shows the playlist's pictures.
    bin->reloadOutline(false);
    bin->outlineSelectRow(bin->outlineRowForItem(playlist.get()), false);
    bin->outlineViewAction(nullptr);
    ASSERT_EQ(bin->selectedPlaylistNode(), playlist);
    ASSERT_EQ(bin->numberOfItemsInSection(0), 2);
    TSTestSupport::processEventsFor(50);

    TSMediaBinLayoutView* grid = bin->layoutView();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint());
    EXPECT_EQ(bin->triggeredIndex(), 1);
    const QColor shown = centre(Qt::green);
    EXPECT_TRUE(near(shown, Qt::green)) << shown.name().toStdString();
    // The zone controller is shared between tests, so the added zone is taken out again. Its index
    // is looked up at this point and not assumed to be 0 still.
    zones.removeZonesAtIndexes(TSIndexSet(zones.zones().indexOf(whole)));
}

// The pane's live-video button in the running program: a live cue joins
// "Colours" and its source selector opens in a popover over the bin; the
// cue is in the playlist after a restart.
TEST_F(TSMediaBinEndToEndTest, TheLiveVideoButtonAddsACueWithItsSourceSelector)
{
    prepareColours();
    if (HasFatalFailure())
        return;
    {
        TSAppDelegate delegate(&dialogs);
        launchIntoBasketball(delegate);
        TivMediaBinController* bin = delegate.mediaBinController();
        auto* add = delegate.window()->findChild<QToolButton*>(QStringLiteral("addLiveVideoButton"));
        ASSERT_TRUE(add);
        EXPECT_TRUE(add->isVisible());
        selectColours(delegate);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        // Three pictures from prepareColours and the new live cue make four. The count is checked
        // right after the click, so the cue has to be added at once and not when the popover
        // closes.
        ASSERT_EQ(bin->numberOfItemsInSection(0), 4);
        QWidget* popover = bin->cueInputPopover();
        ASSERT_TRUE(popover);
        EXPECT_TRUE(popover->isVisible());
        QWidget* selector = popover->findChild<QWidget*>(QStringLiteral("liveVideoSelector"));
        ASSERT_TRUE(selector);
        EXPECT_TRUE(selector->findChild<QComboBox*>(QStringLiteral("videoSourcePopup")));
        // Pictures for a person to look at are written just when the variable names a folder;
        // without it the test takes the same path and leaves nothing behind.
        if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty()) {
            delegate.window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/media-bin-live-button.png"));
            popover->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/media-bin-live-popover.png"));
        }
        popover->close();
        TSTestSupport::processEventsFor(50); // the undo step closes with the event
        EXPECT_TRUE(bin->playlistDoc()->isDocumentEdited());
        delegate.applicationWillTerminate();
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    auto playlist = TSPlaylistNodeCast(delegate.mediaBinController()->playlistDoc()->rootNode()->childAtIndex(1));
    ASSERT_TRUE(playlist);
    int live = 0;
    // The cast succeeds for a live cue and gives null for the pictures, so the sum is 0 + 0 + 0 +
    // 1 = 1. Two would mean that the cue was saved twice.
    for (const auto& child : playlist->children())
        live += std::dynamic_pointer_cast<TSLiveVideoCue>(child) ? 1 : 0;
    EXPECT_EQ(live, 1);
}

// The playlist menu's "Hot Folder" in the running program: the directory
// panel, then a hot folder of the chosen folder's pictures in the outline,
// selected, its pictures in the bin.
TEST_F(TSMediaBinEndToEndTest, ThePlaylistMenuAddsAHotFolderOfTheChosenFolder)
{
    prepareColours();
    if (HasFatalFailure())
        return;
    // Declared before the delegate, so it is destroyed after it: the folder still exists for as
    // long as the program may be watching it.
    QTemporaryDir hotFolder;
    for (auto [name, colour] : {std::pair{"yellow", QColor(Qt::yellow)}, {"cyan", QColor(Qt::cyan)}}) {
        QImage image(64, 36, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(hotFolder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    }
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    selectColours(delegate);
    if (HasFatalFailure())
        return;
    TivMediaBinController* bin = delegate.mediaBinController();
    QMenu* menu = playlistMenuAt(bin, 1);
    ASSERT_TRUE(menu);
    QAction* add = menu->findChild<QAction*>(QStringLiteral("addHotFolder"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), QStringLiteral("Hot Folder"));
    // trigger() runs the action but does not close the menu as a real click would, so the menu is
    // closed by hand. Left open, it would also stay in the way of the clicks that follow.
    add->trigger();
    menu->close();

    QFileDialog* panel = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    }, 5000));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select a Directory"));
    // "fileNameEdit" is the name of the input field in Qt's own file dialog. The system's native
    // dialog has no such child, so this needs the Qt dialog.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    field->setText(hotFolder.path());
    QTest::keyClick(field, Qt::Key_Return);

    const auto root = bin->playlistDoc()->rootNode();
    // The root goes from two children to three, and the new node is the last one, index 2. Its
    // pictures are waited for separately, because the folder is scanned after the node has been
    // added.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return root->countOfChildren() == 3; }, 5000));
    const auto hot = TSPlaylistNodeCast(root->childAtIndex(2));
    ASSERT_TRUE(hot);
    EXPECT_EQ(hot->type(), quint64(TSPlaylistNode::HotFolderType));
    EXPECT_EQ(hot->displayName(), QFileInfo(hotFolder.path()).fileName());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return hot->countOfChildren() == 2; }, 10000));
    EXPECT_EQ(bin->selectedPlaylistNode(), hot);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin->numberOfItemsInSection(0) == 2; }, 10000));
    // Lets running scans finish and then stops the watching, in that order, while the node and the
    // folder both still exist. Otherwise the removal of the temporary folder could set off another
    // scan.
    hot->waitForRescans();
    hot->tearDownDirectoryMonitoring();
}

// The playlist menu's "Import Sample Media": the shipped samples, copied
// into the media folder, fill the library the user right-clicked.
TEST_F(TSMediaBinEndToEndTest, ThePlaylistMenuImportsTheSampleMedia)
{
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    TivMediaBinController* bin = delegate.mediaBinController();
    QTreeView* outline = bin->playlistOutlineView();
    ASSERT_TRUE(outline);
    const auto library = bin->backgroundLibraryNode();
    ASSERT_TRUE(library);
    // This test skips prepareColours and works on a new bundle, whose library is row 0. It has to
    // be empty, as the wait below counts to exactly three.
    ASSERT_EQ(library->countOfChildren(), 0);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->model()->index(0, 0)).center());
    QMenu* menu = playlistMenuAt(bin, 0);
    ASSERT_TRUE(menu);
    QAction* samples = menu->findChild<QAction*>(QStringLiteral("importSampleLibrary"));
    ASSERT_TRUE(samples);
    ASSERT_TRUE(samples->isEnabled()) << samples->toolTip().toStdString();
    EXPECT_EQ(samples->text(), QStringLiteral("Import Sample Media"));
    samples->trigger();
    menu->close();

    // Both conditions are needed: the third cue can be in the list while the import is still
    // finishing. The library node is held directly, so the count does not depend on what the bin
    // shows.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return library->countOfChildren() == 3 && !bin->isImporting(); }, 20000));
    QStringList names;
    const QString repository = TSGeneralDataController::sharedController().generalSettings()->mediaRepositoryPath();
    for (const auto& child : library->children()) {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
        ASSERT_TRUE(cue);
        names.append(QFileInfo(cue->filePath()).fileName());
        EXPECT_TRUE(QFile::exists(cue->filePath())) << cue->filePath().toStdString();
        // The setting may hold a path that starts with a tilde, while cues hold full paths, so it
        // is expanded before the comparison. The prefix shows that the cue refers to the copy in
        // the media folder and not to the shipped sample.
        EXPECT_TRUE(cue->filePath().startsWith(TSPaths::expandTildeInPath(repository))) << cue->filePath().toStdString();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Blue Frame.png", "Moving Pattern.mp4", "Test Pattern.png"}));
    EXPECT_EQ(bin->selectedPlaylistNode(), library);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin->numberOfItemsInSection(0) == 3; }, 5000));
    delegate.applicationWillTerminate();
}

// A tile clicked in a playlist with no zone says so in the window and offers
// the zones page; there the first "+" (with its first-visit hint up) adds a
// zone.
TEST_F(TSMediaBinEndToEndTest, ATileWithoutAZoneSaysSoAndTheZonesPageAddsOneAtTheFirstClick)
{
    QImage image(64, 36, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString picture = media.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(image.save(picture));
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    TivMediaBinController* bin = delegate.mediaBinController();
    if (!bin->layoutView()->isVisible()) {
        QAction* open = menuBarAction(delegate, QStringLiteral("openMediaBin"));
        ASSERT_TRUE(open);
        open->trigger();
        TSTestSupport::processEventsFor(50);
    }
    auto& zones = TSZoneController::sharedController();
    ASSERT_TRUE(zones.zones().isEmpty()) << "a new bundle has no zone";
    // No target zone is set on this playlist, and the bundle has no zone either. That is the state
    // in which a click has to explain itself.
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), {TSMediaCue::initWithFilePath(picture)});
    bin->playlistDoc()->rootNode()->addChild(playlist);
    bin->reloadOutline(false);
    bin->outlineSelectRow(bin->outlineRowForItem(playlist.get()), false);
    bin->outlineViewAction(nullptr);
    ASSERT_EQ(bin->selectedPlaylistNode(), playlist);
    TSTestSupport::processEventsFor(50);

    TSMediaBinLayoutView* grid = bin->layoutView();
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    // Asked for directly after the click, with no events processed between, so the alert has to be
    // up by the time the click returns, and it must not block in a modal loop.
    QMessageBox* alert = TSNoZoneAlert::visibleAlert();
    ASSERT_TRUE(alert) << "nothing in the window says why nothing shows";
    EXPECT_TRUE(window->isAncestorOf(alert) || alert->parentWidget() == window);
    auto* openZones = alert->findChild<QPushButton*>(QStringLiteral("openZonesButton"));
    ASSERT_TRUE(openZones);
    QTest::mouseClick(openZones, Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    EXPECT_FALSE(TSNoZoneAlert::visibleAlert());

    TSCanvasViewController* page = delegate.sportViewController()->editorController()->zoneEditorController();
    ASSERT_TRUE(page && page->view()->isVisible());
    // A QPointer turns null when its widget is deleted. The check after the click can therefore
    // accept both a hint that was hidden and one that was destroyed.
    QPointer<QWidget> hint = window->findChild<QWidget*>(QStringLiteral("addPopOver"));
    ASSERT_TRUE(hint && hint->isVisible()) << "the first visit shows the hint";
    // The click goes through the window, as the window system delivers it.
    QAbstractButton* add = page->addButton();
    // The button's centre is translated into window coordinates: for a 24 by 24 button at (100,
    // 50) that is (111, 61). Sent to the QWindow, the click passes through Qt's own dispatch,
    // where an open hint could swallow it; a click sent to the button would bypass that.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, add->mapTo(window, add->rect().center()));
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(zones.zones().size(), 1);
    EXPECT_TRUE(!hint || !hint->isVisible()) << "the click closed the hint as well";
    // Takes the zone out of the shared controller again, then keeps the event loop running for a
    // while so that delayed work finishes while the delegate and its window still exist.
    zones.removeZonesAtIndexes(TSIndexSet(0));
    TSTestSupport::processEventsFor(1500);
}
