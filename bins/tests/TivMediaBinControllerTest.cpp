#include "TSDisplaySettingsController.h"
#include "TSGeneralDataController.h"
#include "TSGeometryFunctions.h"
#include "TSGeneralSettings.h"
#include "TSGridPasteboard.h"
#include "TSImageElement.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMediaBinLayoutTableView.h"
#include "TSMediaBinLayoutView.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRenderTestSupport.h"
#include "TSModalProgressController.h"
#include "TSTaggingController.h"
#include "TSTaggingView.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TSTivMediaOrganizer.h"
#include "TSTransition.h"
#include "TSDarkControls.h"
#include "TSRowViews.h"
#include "TSTagPlaylistTableCellView.h"
#include "TSTransitionController.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivMediaBinController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QMimeData>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTableWidget>
#include <QTreeView>

#include <gtest/gtest.h>

using TSDefaults::defaults;

namespace {

QStringList gMessages;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { gMessages.append(message); }
struct Capture {
    Capture() { gMessages.clear(), previous = qInstallMessageHandler(collect); }
    ~Capture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// Pictures and a clip made at test time, once per run.
class Media {
public:
    static Media& get()
    {
        static Media media;
        return media;
    }
    QString png(const QString& name, const QColor& color)
    {
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        if (!QFileInfo::exists(path)) {
            QImage image(64, 36, QImage::Format_ARGB32);
            image.fill(color);
            image.save(path);
        }
        return path;
    }
    QString clip()
    {
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        if (QFileInfo::exists(path))
            return path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                "color=c=yellow:s=64x36:d=0.5", "-pix_fmt", "yuv420p", path});
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
    }
    QTemporaryDir dir;
};

std::shared_ptr<TSMediaCue> still(const QString& name, const QColor& color = Qt::gray)
{
    auto cue = TSMediaCue::initWithFilePath(Media::get().png(name, color));
    cue->setDisplayName(name);
    return cue;
}

QStringList names(const QList<TSPlaylistController::Item>& items)
{
    QStringList out;
    for (const auto& item : items)
        out.append(std::dynamic_pointer_cast<TSCue>(item)->displayName());
    return out;
}

class MediaBinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto settings = TSGeneralDataController::sharedController().generalSettings();
        ASSERT_TRUE(settings);
        settings->setUserDataPath(data.path());
        settings->setMediaRepositoryPath(data.filePath(QStringLiteral("Repository")));
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        TSZoneController::setUserDataPathProvider([this] { return data.path(); });
        TSZoneController::sharedController().loadDataFile();
        for (const char* key : {"TSMediaBinLastSortOption", "TSLastMediaBinPlaylistSelection", "mediaBinSelectedView",
                                "showMediaBinTags", "selectedCommModulePlaylist", "TSCommModuleUse8CharNames"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        defaults().setInteger(10, QStringLiteral("TivMediaBinColumns"));
        // A new repository is shared by all users (no question in tests).
        TSTivMediaOrganizer::setRepositoryQuestion([] { return false; });
        bin = std::make_unique<TivMediaBinController>();
        bin->playlistView()->resize(900, 400);
        bin->updateData();
        ASSERT_TRUE(bin->playlistDoc());
    }
    void TearDown() override
    {
        bin.reset();
        auto& zones = TSZoneController::sharedController();
        if (!zones.zones().isEmpty())
            zones.removeZonesAtIndexes(TSIndexSet::fromRange(0, zones.zones().size()));
    }

    // A playlist of cues added after the library, selected.
    std::shared_ptr<TSPlaylistNode> playlistWith(const QList<TSPlaylistController::Item>& cues, const QString& name = "List")
    {
        auto node = TSPlaylistNode::playlistNodeWithName(name, cues);
        bin->playlistDoc()->rootNode()->addChild(node);
        bin->reloadOutline(false);
        bin->outlineSelectRow(bin->outlineRowForItem(node.get()), false);
        bin->outlineViewAction(nullptr);
        return node;
    }
    std::shared_ptr<TSZoneElement> addZone(const QRectF& rect, const QString& name)
    {
        auto& zones = TSZoneController::sharedController();
        auto zone = zones.zoneWithRect(rect);
        zone->setDisplayName(name);
        zones.insertZones({zone}, TSIndexSet(zones.zones().size()));
        return zone;
    }

    QTemporaryDir data;
    std::unique_ptr<TivMediaBinController> bin;
};

TEST_F(MediaBinTest, ANewDocumentHoldsTheBackgroundLibraryAndAPurchasedPlaylistIsAddedAtIndexTwo)
{
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Media.tiv6pl"))));
    auto root = bin->playlistDoc()->rootNode();
    ASSERT_EQ(root->countOfChildren(), 1);
    auto library = TSPlaylistNodeCast(root->childAtIndex(0));
    EXPECT_EQ(library->type(), quint64(TSPlaylistNode::BackgroundLibraryType));
    EXPECT_EQ(library->displayName(), TSLocalizedString(QStringLiteral("TS_MEDIA_PLAYLIST")));
    EXPECT_TRUE(bin->playlistDoc()->tags().isEmpty());
    EXPECT_EQ(bin->outlineSelectedRow(), 0);
    EXPECT_EQ(bin->selectedPlaylistNode(), library);
    EXPECT_EQ(bin->backgroundLibraryNode(), library);
    EXPECT_FALSE(bin->foregroundLibraryNode());

    // Reopened: the same document, nothing added.
    bin->playlistDoc()->rootNode()->addChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("A")));
    bin->playlistDoc()->rootNode()->addChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("B")));
    ASSERT_TRUE(bin->saveDataWithDateModified());
    bin->updateData();
    ASSERT_EQ(bin->playlistDoc()->rootNode()->countOfChildren(), 3);
    {
        Capture capture;
        auto purchased = bin->purchasedPlaylistNode();
        ASSERT_TRUE(purchased);
        EXPECT_TRUE(gMessages.contains(QStringLiteral("ADDING PURCHASED PLAYLIST")));
        EXPECT_EQ(bin->playlistDoc()->rootNode()->indexOfChild(purchased.get()), 2);
        EXPECT_EQ(purchased->displayName(), TSLocalizedString(QStringLiteral("TS_PURCHASED")));
        gMessages.clear();
        EXPECT_EQ(bin->purchasedPlaylistNode(), purchased);
        EXPECT_FALSE(gMessages.contains(QStringLiteral("ADDING PURCHASED PLAYLIST")));
    }
}

TEST_F(MediaBinTest, TriggeringPutsTheItemInItsZoneAndSteps)
{
    TestEngine engine{QSize(320, 180)};
    auto whole = addZone(QRectF(), QStringLiteral("Whole"));
    auto red = still(QStringLiteral("red"), Qt::red);
    auto green = still(QStringLiteral("green"), Qt::green);
    auto blue = still(QStringLiteral("blue"), Qt::blue);
    auto node = playlistWith({red, green, blue});

    // No zone for the cue nor its playlist: logged, NO, highlight unchanged.
    {
        Capture capture;
        EXPECT_FALSE(bin->triggerIndex(1));
        EXPECT_TRUE(gMessages.contains(QStringLiteral("no target zone for trigger")));
        EXPECT_EQ(bin->triggeredIndex(), TSNotFound);
    }
    // A cue zone that names no zone falls back to the playlist's.
    node->setTargetZoneUUID(whole->UUID());
    green->setTargetZoneUUID(QStringLiteral("NO-SUCH-ZONE"));
    EXPECT_TRUE(bin->triggerIndex(1));
    EXPECT_EQ(bin->triggeredIndex(), 1);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return engine.helper().currentBackgroundCue() == green; }, 5000));
    // The default transition fades the picture in: frames until it is up.
    QColor centre;
    TSTestSupport::waitUntil([&] {
        const QImage frame = engine.frame(2);
        centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        return centre.green() > 200;
    }, 8000);
    EXPECT_GT(centre.green(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.red(), 60) << centre.name().toStdString();

    // Next and previous, by the table of the stepping rules.
    struct Step {
        qint64 from;
        bool next;
        qint64 to;
    };
    for (const Step& step : {Step{TSNotFound, true, 2}, Step{2, true, 2}, Step{0, true, 1}, Step{1, false, 0},
                             Step{0, false, 0}, Step{2, false, 1}}) {
        bin->setTriggeredIndex(step.from);
        step.next ? bin->triggerNext() : bin->triggerPrevious();
        EXPECT_EQ(bin->triggeredIndex(), step.to) << step.from << (step.next ? " next" : " previous");
    }
    // The bridge's own follow-on moves the highlight only.
    bin->setTriggeredIndex(0);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("RenderHelperTriggerNextCue"), blue.get());
    EXPECT_EQ(bin->triggeredIndex(), 2);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearBackgroundNotification"));
    EXPECT_EQ(bin->triggeredIndex(), TSNotFound);

    // A foreground cue announces itself once; a background one does not.
    int announced = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSPresentationVideoTriggered"), nullptr, [&](const TSNotification&) { ++announced; });
    EXPECT_TRUE(bin->triggerIndex(0));
    EXPECT_EQ(announced, 0);
    red->setBehavior(2);
    EXPECT_TRUE(bin->triggerIndex(0));
    EXPECT_EQ(announced, 1);

    // A missing file: highlighted, nothing sent.
    auto gone = TSMediaCue::initWithFilePath(Media::get().png(QStringLiteral("gone"), Qt::white));
    QFile::remove(gone->filePath());
    node->addChild(gone);
    bin->resortAndRecount();
    EXPECT_FALSE(bin->triggerIndex(3));
    EXPECT_EQ(bin->triggeredIndex(), 3);
    // Out of range clears the highlight.
    EXPECT_FALSE(bin->_triggerIndexWithTargetZone(9, whole));
    EXPECT_EQ(bin->triggeredIndex(), TSNotFound);
}

TEST_F(MediaBinTest, DefaultTransitionAndNextCueLinks)
{
    auto a = still(QStringLiteral("a")), b = still(QStringLiteral("b")), c = still(QStringLiteral("c"));
    auto node = playlistWith({a, b, c});
    ASSERT_TRUE(bin->defaultTransitionObject());
    // Every cue links to its successor, the last to the first.
    bin->reIndexNextCueReferences();
    EXPECT_EQ(a->nextCue(), b);
    EXPECT_EQ(c->nextCue(), a);
    // Go to selection keeps the chosen target across a reload.
    auto video = TSMediaCue::initWithFilePath(Media::get().clip());
    ASSERT_TRUE(video);
    node->insertChild(video, 0);
    bin->resortAndRecount();
    bin->setSelectionIndexes(TSIndexSet(0));
    bin->selectCueForGoToNextMenuAction(3);
    EXPECT_EQ(std::dynamic_pointer_cast<TSVideoElement>(video->element())->playbackBehavior(), 3u);
    EXPECT_EQ(video->nextCueUUID(), c->UUID());
    bin->reIndexNextCueReferences();
    EXPECT_EQ(video->nextCue(), c);
}

TEST_F(MediaBinTest, EightCharacterNamesForTheCommunicationModules)
{
    QList<TSPlaylistController::Item> cues;
    QStringList given = {QStringLiteral("Stadium Intro"), QStringLiteral("Stadium Intro 2")};
    for (int i = 3; i <= 11; ++i)
        given.append(QStringLiteral("Stadium Intro %1").arg(i));
    given << QStringLiteral("Goal") << QStringLiteral("Goal");
    for (const QString& name : given)
        cues.append(still(name));
    auto node = playlistWith(cues);
    EXPECT_FALSE(bin->commModulePlaylist());
    defaults().setBool(true, QStringLiteral("TSCommModuleUse8CharNames"));
    bin->selectForCommModule(node);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("selectedCommModulePlaylist")), node->UUID());
    const auto items = bin->commModulePlaylist();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), given.size());
    EXPECT_EQ(items->at(0).displayName, QStringLiteral("Stadium "));
    EXPECT_EQ(items->at(1).displayName, QStringLiteral("Stadium1"));
    EXPECT_EQ(items->at(10).displayName, QStringLiteral("Stadium10"));
    EXPECT_EQ(items->at(11).displayName, QStringLiteral("Goal"));
    EXPECT_EQ(items->at(12).displayName, QStringLiteral("Goal"));
    EXPECT_EQ(items->at(0).elementKind, TivMediaBinItem::ElementKind::Image);

    // The choice comes back after a reload.
    ASSERT_TRUE(bin->saveDataWithDateModified());
    bin->updateData();
    ASSERT_TRUE(bin->commModulePlaylistNode());
    EXPECT_EQ(bin->commModulePlaylistNode()->UUID(), node->UUID());
}

TEST_F(MediaBinTest, SearchSortAndSelectionRanges)
{
    auto node = playlistWith({still(QStringLiteral("clip10")), still(QStringLiteral("ABC.mov")), still(QStringLiteral("clip2")),
                              still(QStringLiteral("Àbc clip")), still(QStringLiteral("zed"))});
    bin->sorterPopupAction(3); // Name, ascending
    EXPECT_EQ(names(bin->sortedAndFilteredItems()),
              (QStringList{"Àbc clip", "ABC.mov", "clip2", "clip10", "zed"}));
    EXPECT_FALSE(bin->canDrag());
    bin->sorterPopupAction(3); // Name again: descending
    EXPECT_EQ(names(bin->sortedAndFilteredItems()).first(), QStringLiteral("zed"));
    bin->setSearchString(QStringLiteral("abc"));
    // The matches in playlist order, whatever the sort.
    EXPECT_EQ(names(bin->sortedAndFilteredItems()), (QStringList{"ABC.mov", "Àbc clip"}));
    EXPECT_EQ(bin->numberOfItems(), 2);
    EXPECT_FALSE(bin->itemAtIndexPath({0, 2}));
    bin->setSearchString(QString());
    EXPECT_EQ(bin->numberOfItemsInSection(0), 5);
    bin->sorterPopupAction(1);
    EXPECT_TRUE(bin->canDrag());
    EXPECT_EQ(names(bin->sortedAndFilteredItems()).first(), QStringLiteral("clip10"));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSMediaBinLastSortOption")), 1);

    bin->setSelectionIndexes(TSIndexSet(0));
    bin->selectRangeOfPaths({0, 4}, {0, 2});
    EXPECT_EQ(bin->selectionIndexes(), (TSIndexSet{0, 2, 3, 4}));
    EXPECT_EQ(names(bin->selectedObjects()), (QStringList{"clip10", "clip2", "Àbc clip", "zed"}));
    (void)node;
}

TEST_F(MediaBinTest, ListRowsKeysAndTheTriggeredRow)
{
    TestEngine engine{QSize(320, 180)};
    auto zone = addZone(QRectF(), QStringLiteral("Whole"));
    QList<TSPlaylistController::Item> cues;
    for (int i = 0; i < 5; ++i)
        cues.append(still(QStringLiteral("row%1").arg(i), QColor::fromHsv(i * 60, 255, 255)));
    auto live = std::make_shared<TSLiveVideoCue>();
    auto node = playlistWith(cues);
    node->setTargetZoneUUID(zone->UUID());
    defaults().setInteger(1, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    TSMediaBinLayoutTableView* table = bin->layoutTableView();
    ASSERT_TRUE(table->isVisibleTo(bin->playlistView()));
    ASSERT_EQ(table->model()->rowCount(), 5);
    EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 80);
    EXPECT_EQ(table->columnWidth(2), int(std::floor(1920.0f / 1080.0f * 80.0f)));
    EXPECT_EQ(table->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(table->model()->index(2, 7).data().toString(), QStringLiteral("N/A"));
    EXPECT_EQ(table->model()->index(2, 12).data().toString(), TSLocalizedString(QStringLiteral("TS_DEFAULT")));

    // Down on the last row wraps to row 0 and triggers it; Shift only selects.
    table->setFocus();
    table->selectRow(4);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(bin->triggeredIndex(), 0);
    EXPECT_TRUE(table->isRowActive(0));
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(bin->triggeredIndex(), 0);
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(table->selectedRow(), 4);
    EXPECT_EQ(bin->triggeredIndex(), 4);

    // The same selected positions in the grid after switching back.
    bin->setSelectionIndexes(TSIndexSet{1, 3});
    defaults().setInteger(0, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    EXPECT_EQ(bin->selectedIndexPaths(), (QList<TSIndexPath>{{0, 1}, {0, 3}}));
    defaults().setInteger(1, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2);

    // A live-video row: its icon and no duration.
    node->addChild(live);
    bin->resortAndRecount();
    ASSERT_EQ(table->model()->rowCount(), 6);
    EXPECT_EQ(table->model()->index(5, 7).data().toString(), QStringLiteral("N/A"));
    EXPECT_EQ(table->model()->index(5, 8).data().toString(), QStringLiteral("N/A"));
}

TEST_F(MediaBinTest, OutlineRowsTagsAndSelection)
{
    auto group = TSPlaylistNode::groupNodeWithName(QStringLiteral("Group"));
    auto inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Inner"));
    group->addChild(inner);
    bin->playlistDoc()->rootNode()->addChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("P")));
    bin->playlistDoc()->rootNode()->addChild(group);
    TSTaggingController::sharedController().setTags(
        {std::make_shared<TSTag>(QStringLiteral("Red"), Qt::red), std::make_shared<TSTag>(QStringLiteral("Blue"), Qt::blue)});
    defaults().setBool(true, QStringLiteral("showMediaBinTags"));
    bin->synchronizeTagPlaylists();
    QCoreApplication::processEvents();
    EXPECT_EQ(bin->outlineNumberOfChildren(nullptr), 5);
    EXPECT_EQ(TSPlaylistNodeCast(bin->outlineChild(3, nullptr))->type(), quint64(TSPlaylistNode::TagPlaylistType));
    EXPECT_EQ(bin->outlineNumberOfRows(), 5);

    // Down and up wrap; each stores the row.
    bin->outlineSelectRow(1, false);
    bin->outlineViewAction(nullptr);
    ASSERT_EQ(bin->selectedPlaylistNode()->displayName(), QStringLiteral("P"));
    QString posted;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSMediaPlaylistSelected"), nullptr,
        [&](const TSNotification& n) { posted = n.userInfo.value(QStringLiteral("indexPath")).toString(); });
    // A group row: stored, announced with the playlist that stays selected.
    bin->outlineSelectRow(2, false);
    bin->outlineViewAction(nullptr);
    EXPECT_EQ(bin->selectedPlaylistNode()->displayName(), QStringLiteral("P"));
    EXPECT_EQ(posted, QStringLiteral("1"));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSLastMediaBinPlaylistSelection")), 2);
    bin->outlineSelectRow(4, false);
    bin->outlineViewHandleDownKey();
    EXPECT_EQ(bin->outlineSelectedRow(), 0);
    bin->outlineViewHandleUpKey();
    EXPECT_EQ(bin->outlineSelectedRow(), 4);
    TSTaggingController::sharedController().setTags({});
}

TEST_F(MediaBinTest, DropsClipboardAndDeletion)
{
    QList<TSPlaylistController::Item> cues;
    for (const char* name : {"a", "b", "c", "d", "e"})
        cues.append(still(QString::fromLatin1(name)));
    auto node = playlistWith(cues);
    TSMediaBinLayoutView* grid = bin->layoutView();
    auto dropOn = [&](qint64 target, int instruction) {
        std::unique_ptr<QMimeData> data(TSGridPasteboard::mimeDataForItems(bin->draggingItemsForIndexPaths(bin->selectedIndexPaths())));
        return bin->viewAcceptDrop(grid, TSDraggingInfo{data.get(), grid, {}}, TSIndexPath{0, target}, 1, instruction);
    };
    struct Case {
        int instruction;
        QStringList result;
    };
    for (const Case& c : {Case{3, {"a", "d", "e", "b", "c"}}, Case{1, {"a", "d", "b", "c", "e"}}}) {
        node->removeAllChildren();
        node->addChildren(cues);
        bin->resortAndRecount();
        bin->setSelectionIndexes(TSIndexSet{1, 2});
        EXPECT_TRUE(dropOn(4, c.instruction));
        EXPECT_EQ(names(node->children()), c.result) << c.instruction;
    }
    // Beyond the last item: at the end.
    bin->setSelectionIndexes(TSIndexSet(0));
    EXPECT_TRUE(dropOn(40, 1));
    EXPECT_EQ(names(node->children()).last(), QStringLiteral("a"));
    // Sorted by name: refused and logged.
    bin->sorterPopupAction(3);
    {
        Capture capture;
        bin->setSelectionIndexes(TSIndexSet(0));
        EXPECT_FALSE(dropOn(3, 1));
        EXPECT_TRUE(gMessages.contains(
            QStringLiteral("Can not change arrangement while sorting by something other then \"Arrangement\"")));
    }
    bin->sorterPopupAction(1);

    // Paste after the last selected position; cut removes what it copied.
    node->removeAllChildren();
    node->addChildren(cues);
    bin->resortAndRecount();
    bin->setSelectionIndexes(TSIndexSet(0));
    bin->copy();
    ASSERT_TRUE(QApplication::clipboard()->mimeData());
    ASSERT_FALSE(TSGridPasteboard::itemsFromMimeData(QApplication::clipboard()->mimeData()).isEmpty())
        << QApplication::clipboard()->mimeData()->formats().join(",").toStdString();
    bin->setSelectionIndexes(TSIndexSet{2, 5 - 1});
    bin->paste();
    EXPECT_EQ(names(node->children()), (QStringList{"a", "b", "c", "d", "e", "a"}));
    TSTestSupport::processEventsFor(5); // one undo step per event
    bin->setSelectionIndexes(TSIndexSet{1, 3});
    bin->cut();
    EXPECT_EQ(names(node->children()), (QStringList{"a", "c", "e", "a"}));
    EXPECT_TRUE(bin->selectionIndexes().isEmpty());
    bin->undoManager()->undo();
    EXPECT_EQ(names(node->children()), (QStringList{"a", "b", "c", "d", "e", "a"}));

    // Delete: one undo step; a hot folder refuses.
    TSTestSupport::processEventsFor(5);
    bin->setSelectionIndexes(TSIndexSet{0, 5});
    bin->delete_();
    EXPECT_EQ(names(node->children()), (QStringList{"b", "c", "d", "e"}));
    bin->undoManager()->undo();
    EXPECT_EQ(node->countOfChildren(), 6);
    node->setType(TSPlaylistNode::HotFolderType);
    {
        Capture capture;
        bin->setSelectionIndexes(TSIndexSet(0));
        bin->delete_();
        EXPECT_TRUE(gMessages.contains(QStringLiteral("Can not delete from Hot Folder")));
        EXPECT_EQ(node->countOfChildren(), 6);
    }

    // Cues dropped on libraries in the outline take the library's behaviour.
    node->setType(TSPlaylistNode::PlaylistType);
    auto library = bin->backgroundLibraryNode();
    auto foreground = still(QStringLiteral("fg"));
    foreground->setBehavior(2);
    std::unique_ptr<QMimeData> data(TSGridPasteboard::mimeDataForItems(
        {TSPasteboardItem{{{TSMediaCue::pasteboardType(), foreground->pasteboardPropertyListForType(TSMediaCue::pasteboardType()).toByteArray()}}}}));
    EXPECT_TRUE(bin->_handleFileDrop(data.get(), library, -1));
    ASSERT_EQ(library->countOfChildren(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<TSMediaCue>(library->childAtIndex(0))->behavior(), 1u);
    EXPECT_TRUE(bin->_handleFileDrop(data.get(), node, -1));
    EXPECT_EQ(std::dynamic_pointer_cast<TSMediaCue>(node->children().last())->behavior(), 2u);
}

TEST_F(MediaBinTest, MenusSetBehavioursZonesAndHotFolderTypes)
{
    auto video = TSMediaCue::initWithFilePath(Media::get().clip());
    ASSERT_TRUE(video);
    auto image = still(QStringLiteral("img"));
    auto node = playlistWith({video, image});
    auto videoElement = std::dynamic_pointer_cast<TSImageElement>(video->element());
    auto imageElement = std::dynamic_pointer_cast<TSImageElement>(image->element());
    // The video's menu offers loop, stop, next, soft loop and go to selection;
    // the image's stop, next and the duration.
    std::unique_ptr<QMenu> videoMenu(bin->menuForIndexPath(TSIndexPath{0, 0}));
    ASSERT_TRUE(videoMenu);
    EXPECT_TRUE(videoMenu->findChild<QAction*>(QStringLiteral("playback4")));
    EXPECT_TRUE(videoMenu->findChild<QMenu*>(QStringLiteral("goToSelectionMenu")));
    std::unique_ptr<QMenu> imageMenu(bin->menuForIndexPath(TSIndexPath{0, 1}));
    EXPECT_FALSE(imageMenu->findChild<QAction*>(QStringLiteral("playback1")));
    EXPECT_TRUE(imageMenu->findChild<QAction*>(QStringLiteral("setImageDuration")));

    bin->setSelectionIndexes(TSIndexSet{0, 1});
    bin->setPlaybackBehavior(1);
    EXPECT_EQ(videoElement->playbackBehavior(), 1u);
    EXPECT_EQ(imageElement->playbackBehavior(), 0u);
    TSTestSupport::processEventsFor(5); // one undo step per event
    bin->setPlaybackBehavior(2);
    EXPECT_EQ(videoElement->playbackBehavior(), 2u);
    EXPECT_EQ(imageElement->playbackBehavior(), 2u);
    bin->undoManager()->undo();
    EXPECT_EQ(imageElement->playbackBehavior(), 0u);

    auto left = addZone(QRectF(0, 0, 960, 1080), QStringLiteral("Left"));
    bin->setTargetZoneUUID(left);
    EXPECT_EQ(image->targetZoneUUID(), left->UUID());
    // "TS_DEFAULT" stores the empty zone.
    std::unique_ptr<QMenu> menu(bin->menuForIndexPath(TSIndexPath{0, 1}));
    QAction* defaultZone = menu->findChild<QAction*>(QStringLiteral("defaultZone"));
    ASSERT_TRUE(defaultZone);
    EXPECT_FALSE(defaultZone->isChecked());
    defaultZone->trigger();
    EXPECT_EQ(image->targetZoneUUID(), QString(""));
    EXPECT_EQ(video->targetZoneUUID(), QString(""));

    bin->_changeGoToNextImageDuration(7.5f);
    EXPECT_FLOAT_EQ(imageElement->goToNextDuration(), 7.5f);

    // A hot folder switched to foreground: behaviour 2, videos stop.
    node->setType(TSPlaylistNode::HotFolderType);
    bin->selectHotFolderType(1, node);
    EXPECT_EQ(video->behavior(), 2u);
    EXPECT_EQ(image->behavior(), 2u);
    EXPECT_EQ(videoElement->playbackBehavior(), 0u);
    EXPECT_EQ(node->hotFolderType(), 1u);
    std::unique_ptr<QMenu> smartMenu(bin->menuForIndexPath(TSIndexPath{0, 1}));
    EXPECT_TRUE(smartMenu->findChild<QAction*>(QStringLiteral("copy"))->isEnabled());
    EXPECT_FALSE(smartMenu->findChild<QAction*>(QStringLiteral("delete"))->isEnabled());
}

// The zone pop-up's title is dim until the pointer is over it, and dim again
// once its menu closes, though the pointer is still there.
TEST_F(MediaBinTest, TheZonePopUpLightsUpUnderThePointer)
{
    addZone(QRectF(0, 0, 960, 1080), QStringLiteral("Left"));
    QWidget* view = bin->playlistView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* popUp = qobject_cast<TSMediaBinPopupButton*>(bin->zoneSelectionPopUpButton());
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(popUp->isVisible());
    const QColor dim = popUp->titleColor();
    QTest::mouseMove(view, QPoint(2, 2));
    EXPECT_FALSE(popUp->mouseInside());

    QTest::mouseMove(view, popUp->mapTo(view, popUp->rect().center()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return popUp->mouseInside(); }));
    EXPECT_NE(popUp->titleColor(), dim);

    QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->rect().center());
    QWidget* list = popUp->view()->window();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->isVisible(); }));
    QTest::keyClick(popUp->view(), Qt::Key_Escape);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !list->isVisible(); }));
    EXPECT_FALSE(popUp->mouseInside());
    EXPECT_EQ(popUp->titleColor(), dim);

    EXPECT_TRUE(qobject_cast<TSDarkSearchField*>(bin->searchField()));
    // The grid's scroller wakes vertical once laid out.
    auto* area = view->findChild<QScrollArea*>(QStringLiteral("mediaBinScrollView"));
    ASSERT_TRUE(area);
    auto* scroller = qobject_cast<TSScroller*>(area->verticalScrollBar());
    ASSERT_TRUE(scroller);
    if (scroller->isVisible()) {
        EXPECT_TRUE(scroller->isVertical());
    }
}

// A selected outline row is drawn with the playlist rows' gradient: the
// key colour while the outline has the focus, light gray when not.
TEST_F(MediaBinTest, TheSelectedOutlineRowShowsThePlaylistSelection)
{
    auto node = playlistWith({still(QStringLiteral("img"))});
    QWidget* view = bin->playlistView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTreeView* outline = bin->playlistOutlineView();
    const QModelIndex index = outline->currentIndex().isValid() ? outline->currentIndex()
                                                                : outline->selectionModel()->selectedRows().value(0);
    ASSERT_TRUE(index.isValid());
    ASSERT_TRUE(outline->selectionModel()->isSelected(index));
    const QRect row = outline->visualRect(index);
    auto colours = [&] {
        const QImage picture = outline->viewport()->grab().toImage();
        return std::pair{picture.pixelColor(row.left() + 1, row.top()), picture.pixelColor(row.left() + 1, row.bottom())};
    };
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 && std::abs(a.blue() - b.blue()) <= 12;
    };
    view->activateWindow();
    outline->setFocus();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return outline->hasFocus(); }));
    auto [top, bottom] = colours();
    EXPECT_TRUE(near(top, TSPlaylistTableRowView::selectionTop(true))) << top.name().toStdString();
    EXPECT_TRUE(near(bottom, TSPlaylistTableRowView::selectionBottom(true))) << bottom.name().toStdString();
    bin->searchField()->setFocus();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !outline->hasFocus(); }));
    std::tie(top, bottom) = colours();
    EXPECT_TRUE(near(top, TSPlaylistTableRowView::selectionTop(false))) << top.name().toStdString();
    EXPECT_TRUE(near(bottom, TSPlaylistTableRowView::selectionBottom(false))) << bottom.name().toStdString();
}

// The pane's live-video button: a new live cue at the end of the selected
// playlist, its editor in a popover at once; the item menu reopens it.
TEST_F(MediaBinTest, TheLiveVideoButtonAddsACueAndOpensItsEditor)
{
    QToolButton* add = bin->addLiveVideoButton();
    ASSERT_TRUE(add);
    EXPECT_TRUE(bin->playlistView()->isAncestorOf(add));
    std::weak_ptr<TSLiveVideoCue> edited;
    TSLiveVideoCue::setInputControllerFactory([&](const std::shared_ptr<TSLiveVideoCue>& cue) -> QWidget* {
        edited = cue;
        auto* editor = new QLabel(QStringLiteral("sources"));
        editor->setObjectName(QStringLiteral("liveVideoEditor"));
        return editor;
    });

    auto image = still(QStringLiteral("img"));
    auto node = playlistWith({image, still(QStringLiteral("other"))});
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(node->children().size(), 3);
    auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(node->children().last());
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->dateAdded().isValid());
    EXPECT_EQ(bin->numberOfItemsInSection(0), 3);
    EXPECT_EQ(edited.lock(), live);
    QWidget* popover = bin->cueInputPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->findChild<QLabel*>(QStringLiteral("liveVideoEditor")));
    popover->close();

    // The live cue's menu opens its properties; another cue's opens the cue inspector.
    const qint64 at = bin->sortedAndFilteredItems().indexOf(live);
    ASSERT_GE(at, 0);
    std::unique_ptr<QMenu> menu(bin->menuForIndexPath(TSIndexPath{0, at}));
    QAction* properties = menu->findChild<QAction*>(QStringLiteral("inspectCues"));
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->text(), TSLocalizedString(QStringLiteral("TS_LIVECUE_PROPERTIES"), QString()));
    ASSERT_TRUE(properties->isEnabled());
    edited.reset();
    properties->trigger();
    EXPECT_EQ(edited.lock(), live);
    ASSERT_TRUE(bin->cueInputPopover());
    EXPECT_TRUE(bin->cueInputPopover()->isVisible());
    bin->cueInputPopover()->close();
    std::unique_ptr<QMenu> imageMenu(bin->menuForIndexPath(TSIndexPath{0, bin->sortedAndFilteredItems().indexOf(image)}));
    QAction* imageProperties = imageMenu->findChild<QAction*>(QStringLiteral("inspectCues"));
    ASSERT_TRUE(imageProperties);
    EXPECT_TRUE(imageProperties->isEnabled());

    // In the list the popover opens too.
    bin->viewSwitchButton()->setChecked(true);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(node->children().size(), 4);
    ASSERT_TRUE(bin->cueInputPopover());
    EXPECT_TRUE(bin->cueInputPopover()->isVisible());
    bin->cueInputPopover()->close();
    bin->viewSwitchButton()->setChecked(false);

    // Not into a hot folder: its children come from its folder.
    node->setType(TSPlaylistNode::HotFolderType);
    bin->outlineViewSelectionDidChange();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(add->toolTip().isEmpty());
    bin->addLiveVideo();
    EXPECT_EQ(node->children().size(), 4);
    TSLiveVideoCue::setInputControllerFactory({});
}

TEST_F(MediaBinTest, TheSampleLibraryUnpacksIntoItsOwnFolderAndImports)
{
    ASSERT_FALSE(TivMediaBinController::sampleArchivePath().isEmpty());
    // A temporary folder of this test's own: other programs make folders in the shared one.
    QTemporaryDir privateTemp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", privateTemp.path().toLocal8Bit());
    struct Restore {
        QByteArray value;
        ~Restore() { value.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
    } restore{oldTemp};
    ASSERT_EQ(QDir::tempPath(), privateTemp.path());
    const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(bin->importSampleLibrary());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->isImporting(); }, 20000));
    auto library = bin->backgroundLibraryNode();
    QStringList kinds;
    for (const auto& child : library->children())
        kinds.append(QFileInfo(std::dynamic_pointer_cast<TSMediaCue>(child)->filePath()).suffix());
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"mp4", "png", "png"}));
    for (const auto& child : library->children()) {
        const QString file = std::dynamic_pointer_cast<TSMediaCue>(child)->filePath();
        EXPECT_TRUE(file.startsWith(data.filePath(QStringLiteral("Repository")))) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file));
    }
    // The unpacked folder is gone; its private parent stays, empty.
    QStringList added = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : before)
        added.removeAll(name);
    ASSERT_EQ(added.size(), 1);
    const QDir work(QDir::temp().filePath(added.first()));
    EXPECT_TRUE(work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(QFileInfo(work.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    QDir().rmdir(work.path());

    // A missing archive imports nothing.
    TivMediaBinController::setSampleArchivePath(data.filePath(QStringLiteral("-n missing.zip")));
    EXPECT_FALSE(bin->importSampleLibrary());
    TivMediaBinController::setSampleArchivePath(QString());
    EXPECT_EQ(library->countOfChildren(), 3);
}

TEST_F(MediaBinTest, StoreHandOverHooks)
{
    // A downloaded file lands in the purchased playlist, which is selected;
    // the download is removed.
    const QString download = data.filePath(QStringLiteral("download.png"));
    ASSERT_TRUE(QFile::copy(Media::get().png(QStringLiteral("dl"), Qt::cyan), download));
    bin->mediaStoreDownloadDidFinish({download});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->isImporting(); }));
    auto purchased = bin->purchasedPlaylistNode();
    ASSERT_EQ(purchased->countOfChildren(), 1);
    EXPECT_EQ(bin->selectedPlaylistNode(), purchased);
    EXPECT_FALSE(QFile::exists(download));

    // The store link with the public host in capitals is rewritten.
    defaults().setObject(QStringLiteral("store.example"), QStringLiteral("TSMediaStorePublicHost"));
    defaults().setObject(QStringLiteral("partner.example"), QStringLiteral("TSMediaStorePartnerHost"));
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(purchased->childAtIndex(0));
    std::dynamic_pointer_cast<TSImageElement>(cue->element())->setManufactureURL(QStringLiteral("https://STORE.example/item/7"));
    QStringList links;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSOpenWebStoreForURL"), nullptr,
        [&](const TSNotification& n) { links.append(n.userInfo.value(QStringLiteral("object")).toString()); });
    bin->gotoLink(cue);
    EXPECT_EQ(links, (QStringList{"https://partner.example/item/7"}));
    std::dynamic_pointer_cast<TSImageElement>(cue->element())->setManufactureURL(QString());
    bin->gotoLink(cue);
    EXPECT_EQ(links.size(), 1);
}

} // namespace

namespace {
TSTransitionButton* cellOfType(TSTransitionController& chooser, qint64 type)
{
    for (TSTransitionButton* cell : chooser.matrixCells())
        if (cell->isEnabled() && cell->property("tag").toLongLong() == type)
            return cell;
    return nullptr;
}

// The sort button's menu is the bin's: it goes with the bin.
TEST_F(MediaBinTest, TheSortMenuGoesWithTheBin)
{
    bin->playlistView();
    QPointer<QMenu> sort = bin->sorterPopupMenu();
    ASSERT_TRUE(sort);
    bin.reset();
    EXPECT_FALSE(sort);
}

TEST_F(MediaBinTest, TheDefaultChooserAndTheChooserOfTheSelectedItems)
{
    const QString key = QStringLiteral("TSDefaultVideoImageBinTransitionObject");
    bin->playlistView()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bin->playlistView()));
    TSTransitionController* chooser = bin->transitionController();
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->isForSlide());
    // The button under the grid edits the stored default transition.
    ASSERT_TRUE(bin->transitionButton()->isEnabled());
    QTest::mouseClick(bin->transitionButton(), Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    ASSERT_TRUE(cellOfType(*chooser, 4));
    QTest::mouseClick(cellOfType(*chooser, 4), Qt::LeftButton);
    EXPECT_EQ(defaults().dictionaryForKey(key).value(QStringLiteral("transitionType")).toLongLong(), 4);
    EXPECT_EQ(bin->defaultTransitionObject()->transitionType(), 4);
    EXPECT_EQ(bin->defaultTransitionObject(), chooser->bindingObject().last());
    chooser->closeTransitions();

    // A replacement posted from elsewhere lands in the default and its store.
    TSTransition replacement;
    replacement.setTransitionType(110);
    replacement.setTransitionDuration(0.25);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSMediaTransitionObjectNeedsReplacing"), &replacement);
    EXPECT_EQ(bin->defaultTransitionObject()->transitionType(), 110);
    EXPECT_DOUBLE_EQ(bin->defaultTransitionObject()->transitionDuration(), 0.25);
    EXPECT_EQ(defaults().dictionaryForKey(key).value(QStringLiteral("transitionType")).toLongLong(), 110);

    auto a = still(QStringLiteral("a")), b = still(QStringLiteral("b")), c = still(QStringLiteral("c"));
    for (const auto& cue : {a, b, c})
        cue->setTransitionObject(std::make_shared<TSTransition>());
    playlistWith({a, b, c});
    // Nothing selected: nothing opens.
    bin->setSelectionIndexes(TSIndexSet());
    bin->openTransitionPanel();
    ASSERT_TRUE(bin->cueTransitionController());
    EXPECT_FALSE(bin->cueTransitionController()->isVisible());

    // One item in the grid: the popover over its tile, and the menu item is live.
    bin->setSelectionIndexes(TSIndexSet(1));
    std::unique_ptr<QMenu> menu(bin->menuForIndexPath(TSIndexPath{0, 1}));
    QAction* item = menu->findChild<QAction*>(QStringLiteral("openTransitionPanel"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    TSTransitionController* cueChooser = bin->cueTransitionController();
    ASSERT_TRUE(cueChooser->isPopoverShown());
    EXPECT_EQ(cueChooser->bindingObject(), TSTransitionController::TransitionList{b->transitionObject()});
    QTest::mouseClick(cellOfType(*cueChooser, 130), Qt::LeftButton);
    EXPECT_EQ(b->transitionObject()->transitionType(), 130);
    EXPECT_NE(a->transitionObject()->transitionType(), 130);
    // The default transition is untouched by the item chooser.
    EXPECT_EQ(bin->defaultTransitionObject()->transitionType(), 110);
    cueChooser->closeTransitions();

    // Two items: one choice sets both.
    bin->setSelectionIndexes(TSIndexSet{0, 2});
    bin->openTransitionPanel();
    ASSERT_TRUE(cueChooser->isVisible());
    QTest::mouseClick(cellOfType(*cueChooser, 8), Qt::LeftButton);
    EXPECT_EQ(a->transitionObject()->transitionType(), 8);
    EXPECT_EQ(c->transitionObject()->transitionType(), 8);
    EXPECT_EQ(b->transitionObject()->transitionType(), 130);
    cueChooser->closeTransitions();

    // The list: the popover at the item's row.
    defaults().setInteger(1, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    TSTestSupport::processEventsFor(20);
    bin->setSelectionIndexes(TSIndexSet(2));
    bin->openTransitionPanel();
    EXPECT_TRUE(cueChooser->isPopoverShown());
    cueChooser->closeTransitions();
}

TEST(CueThumbnailTest, AStillIsReadOnceAtThumbnailHeightAndEveryAskerIsAnswered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QImage picture(800, 400, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    auto cue = TSMediaCue::initWithFilePath(path);
    ASSERT_TRUE(cue);
    auto& images = TSTivImageController::sharedImageController();
    const QString stored = TSTivImageController::thumbnailFolder() + QLatin1Char('/') + cue->UUID() + QStringLiteral(".png");
    QFile::remove(stored);

    // Two asks while it is being made: both get the picture, once made.
    QList<QImage> first, second;
    EXPECT_TRUE(images.imageWithSizeForCue(QSizeF(), cue, [&](const QImage& i) { first.append(i); }).isNull());
    EXPECT_EQ(images.imageWithSizeForCue(QSizeF(), cue, [&](const QImage& i) { second.append(i); }),
              TSTivImageController::placeholderImage());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !first.isEmpty() && !second.isEmpty(); }, 5000));
    TSTestSupport::processEventsFor(20);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].size(), QSize(270, 135));
    EXPECT_EQ(first[0].pixelColor(135, 67), QColor(Qt::blue));
    EXPECT_EQ(second[0], first[0]);
    EXPECT_TRUE(QFileInfo::exists(stored));

    // From memory, then from the stored file: answered at once and through the completion.
    QList<QImage> later;
    EXPECT_EQ(images.imageWithSizeForCue(QSizeF(), cue, [&](const QImage& i) { later.append(i); }).size(), QSize(270, 135));
    images.setImageForUUID(cue->UUID(), QImage());
    EXPECT_EQ(images.imageWithSizeForCue(QSizeF(), cue, [&](const QImage& i) { later.append(i); }).size(), QSize(270, 135));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return later.size() == 2; }, 2000));
    EXPECT_EQ(later[1].size(), QSize(270, 135));

    // A file that is not a picture leaves no placeholder behind: the next ask tries again.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    auto bad = TSMediaCue::initWithFilePath(broken);
    if (bad && std::dynamic_pointer_cast<TSImageElement>(bad->element())) {
        bool answered = false;
        images.imageWithSizeForCue(QSizeF(), bad, [&](const QImage&) { answered = true; });
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return images.imageForUUID(bad->UUID()).isNull(); }, 3000));
        EXPECT_FALSE(answered);
    }
    QFile::remove(stored);
}

namespace {
QString movie(const QString& folder, const QString& name, int width)
{
    const QString path = QDir(folder).filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                            QStringLiteral("color=c=red:s=%1x64:d=0.2").arg(width), "-pix_fmt",
                                            "yuv420p", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
}

// Waits for an import and its completion.
bool import(TivMediaBinController& bin, const QStringList& paths, qint64 index, const TSPlaylistController::Node& node,
            bool* outcome = nullptr)
{
    bool done = false;
    bin.importFilesWithPaths(paths, index, node, true, false, [&](bool ok) {
        done = true;
        if (outcome)
            *outcome = ok;
    });
    return TSTestSupport::waitUntil([&] { return done && !bin.isImporting(); }, 30000);
}
} // namespace

TEST_F(MediaBinTest, ImportOrdersFilesBringsThemInAndShowsProgressForSixOrMore)
{
    QTemporaryDir folder;
    for (const char* name : {"b10.png", "b2.png", "a.jpg"})
        QImage(32, 18, QImage::Format_RGB32).save(folder.filePath(QString::fromLatin1(name)));
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    settings->setManageMedia(true);
    auto node = playlistWith({});
    bool ok = false;
    ASSERT_TRUE(import(*bin, {folder.path()}, TSNotFound, node, &ok));
    EXPECT_TRUE(ok);
    QStringList files;
    for (const auto& child : node->children())
        files.append(std::dynamic_pointer_cast<TSMediaCue>(child)->filePath());
    const QString images = data.filePath(QStringLiteral("Repository/Images/"));
    EXPECT_EQ(files, (QStringList{images + "a.jpg", images + "b2.png", images + "b10.png"}));
    for (const auto& child : node->children())
        EXPECT_EQ(std::dynamic_pointer_cast<TSMediaCue>(child)->behavior(), 1u);
    // One undo step takes the batch back.
    bin->undoManager()->undo();
    EXPECT_EQ(node->countOfChildren(), 0);

    // Five files: no sheet; six: copying first, finishing at the end.
    settings->setManageMedia(false);
    QStringList five, six;
    for (int i = 0; i < 6; ++i) {
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i));
        QImage(8, 8, QImage::Format_RGB32).save(path);
        (i < 5 ? five : six).append(path);
    }
    six = five + six;
    auto* sheet = TSModalProgressController::sharedModalController();
    bool done = false;
    QString atEnd;
    bin->importFilesWithPaths(five, TSNotFound, node, true, false, [&](bool) { done = true; atEnd = sheet->messageField()->text(); });
    EXPECT_FALSE(sheet->sheet()->isVisible());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return done && !bin->isImporting(); }));
    done = false;
    bin->importFilesWithPaths(six, TSNotFound, node, true, false, [&](bool) { done = true; atEnd = sheet->messageField()->text(); });
    EXPECT_TRUE(sheet->sheet()->isVisible());
    EXPECT_EQ(sheet->messageField()->text(), TSLocalizedString(QStringLiteral("TS_COPYING_FILES")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return done && !bin->isImporting(); }));
    EXPECT_EQ(atEnd, TSLocalizedString(QStringLiteral("TS_FINISHING")));
    EXPECT_EQ(node->countOfChildren(), 11);
}

// A file named as a picture that holds random bytes gets no cue, with media
// management on and off; the unsupported-files sheet names it.
TEST_F(MediaBinTest, APictureThatDoesNotReadIsNamedAndGetsNoCue)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(QImage(32, 18, QImage::Format_RGB32).save(good));
    const QString noise = folder.filePath(QStringLiteral("noise.png"));
    {
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(4096, '\0');
        quint32 x = 2463534242u;
        for (char& c : bytes) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x);
        }
        file.write(bytes);
    }
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    bin->playlistView()->show();
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "managed" : "in place");
        settings->setManageMedia(managed);
        auto node = playlistWith({});
        ASSERT_TRUE(import(*bin, {noise, good}, TSNotFound, node));
        ASSERT_EQ(node->countOfChildren(), 1);
        EXPECT_EQ(QFileInfo(std::dynamic_pointer_cast<TSMediaCue>(node->children().first())->filePath()).fileName(),
                  QStringLiteral("good.png"));
        QDialog* sheet = nullptr;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("TSUnsupportedFiles") && w->isVisible())
                    sheet = qobject_cast<QDialog*>(w);
            return sheet != nullptr;
        }));
        auto* table = sheet->findChild<QTableWidget*>(QStringLiteral("tableView"));
        ASSERT_TRUE(table);
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 0)->text(), noise);
        auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("dismissButton"));
        ASSERT_TRUE(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(QFileInfo::exists(noise)) << "the file stays where it is";
    }
}

TEST_F(MediaBinTest, PresentationLibrariesGetForegroundCuesAndOddMovieWidthsANoticeOnce)
{
    auto presentation = TSPlaylistNode::playlistNodeForPresentationLibraryWithName(QStringLiteral("Show"));
    bin->playlistDoc()->rootNode()->addChild(presentation);
    QTemporaryDir folder;
    const QString odd = movie(folder.path(), QStringLiteral("odd.mp4"), 1918);
    const QString even = movie(folder.path(), QStringLiteral("even.mp4"), 1920);
    ASSERT_FALSE(odd.isEmpty());
    ASSERT_FALSE(even.isEmpty());
    defaults().removeObjectForKey(QStringLiteral("donotShowVideoPerformanceNoticeAgain"));
    // Counts the notices and ticks the check box of the first.
    int notices = 0;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* label = dialog->findChild<QLabel*>();
            bool ours = false;
            for (QLabel* l : dialog->findChildren<QLabel*>())
                ours = ours || l->text().contains(QStringLiteral("not divisible by 8"));
            if (!ours)
                continue;
            (void)label;
            ++notices;
            if (auto* box = dialog->findChild<QCheckBox*>(); box && !box->isChecked())
                box->click();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible()) {
                    b->click();
                    break;
                }
        }
    });
    watcher.start();
    ASSERT_TRUE(import(*bin, {odd, even}, TSNotFound, presentation));
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(presentation->countOfChildren(), 2);
    for (const auto& child : presentation->children()) {
        auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
        EXPECT_EQ(cue->behavior(), 2u);
        EXPECT_EQ(std::dynamic_pointer_cast<TSVideoElement>(cue->element())->playbackBehavior(), 0u);
    }
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("donotShowVideoPerformanceNoticeAgain")));
    ASSERT_TRUE(import(*bin, {odd}, TSNotFound, presentation));
    EXPECT_EQ(notices, 1);
    defaults().removeObjectForKey(QStringLiteral("donotShowVideoPerformanceNoticeAgain"));
}

TEST_F(MediaBinTest, TagPlaylistsFollowTagsWithUndoableDeletionAndReordering)
{
    auto a = still("ta"), b = still("tb"), c = still("tc");
    auto node = playlistWith({a, b, c});
    defaults().setBool(true, QStringLiteral("showMediaBinTags"));
    auto& tagging = TSTaggingController::sharedController();
    for (const char* name : {"A", "B", "C", "D"})
        tagging.addTag(TSTag::tagWithName(QString::fromLatin1(name), Qt::red));
    QCoreApplication::processEvents();
    ASSERT_EQ(bin->tagPlaylists().size(), 4);
    EXPECT_EQ(bin->playlistDoc()->tags().size(), 4);
    auto tagNames = [&] {
        QStringList out;
        for (const auto& tag : tagging.tags())
            out.append(tag->name());
        return out;
    };

    // Three taggings within 0.5 s: one rebuild.
    const int before = bin->tagSynchronizationCount();
    for (const auto& cue : {a, b, c}) {
        cue->addTag(tagging.tags()[1]);
        QTest::qWait(100);
    }
    EXPECT_EQ(bin->tagSynchronizationCount(), before);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin->tagSynchronizationCount() == before + 1; }));
    QTest::qWait(700);
    EXPECT_EQ(bin->tagSynchronizationCount(), before + 1);
    EXPECT_EQ(bin->tagPlaylists()[1]->countOfChildren(), 3);

    // Moving 0 and 1 to 3: C, A, B, D.
    bin->_reorderTagPlaylistsAtIndexes(TSIndexSet::fromRange(0, 2), 3);
    EXPECT_EQ(tagNames(), (QStringList{"C", "A", "B", "D"}));
    // Deleting B: gone from the cues; undo brings the tag back, not the cues'.
    bin->undoManager()->beginUndoGrouping();
    bin->_removeTagPlaylistsAtIndexes(TSIndexSet::fromRange(2, 1));
    bin->undoManager()->endUndoGrouping();
    EXPECT_EQ(tagNames(), (QStringList{"C", "A", "D"}));
    EXPECT_TRUE(a->tags().isEmpty());
    bin->undoManager()->undo();
    EXPECT_EQ(tagNames(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_TRUE(a->tags().isEmpty());

    // The outline menu of a tag playlist: delete and colour.
    QCoreApplication::processEvents();
    const int row = bin->outlineRowForItem(bin->tagPlaylists()[0].get());
    ASSERT_GE(row, 0);
    std::unique_ptr<QMenu> menu(bin->menuForOutlineView(row));
    ASSERT_TRUE(menu);
    QAction* del = menu->findChild<QAction*>(QStringLiteral("deleteTagAction"));
    ASSERT_TRUE(del);
    EXPECT_EQ(del->text(), TSLocalizedString(QStringLiteral("TS_DELETE_TAG")));
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("changeTagColorAction")));
    del->trigger();
    EXPECT_EQ(tagNames(), (QStringList{"A", "B", "D"}));

    // Hidden tags: no tag playlists; the pane's control switches them.
    ASSERT_TRUE(bin->showTagsButton());
    bin->showTagsButton()->setChecked(false);
    EXPECT_TRUE(bin->tagPlaylists().isEmpty());
    bin->showTagsButton()->setChecked(true);
    EXPECT_EQ(bin->tagPlaylists().size(), 3);
    tagging.setTags({});
}

TEST_F(MediaBinTest, TheItemMenuTagsThroughTheTaggingView)
{
    auto a = still("tv");
    auto node = playlistWith({a});
    defaults().setBool(true, QStringLiteral("showMediaBinTags"));
    TSTaggingController::sharedController().setTags({});
    bin->setSelectionIndexes(TSIndexSet::fromRange(0, 1));
    std::unique_ptr<QMenu> menu(bin->menuForIndexPath(TSIndexPath{0, 0}));
    ASSERT_TRUE(menu);
    auto* view = menu->findChild<TSTaggingView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->labelText(), QStringLiteral("No Tags"));
    view->addEditFields();
    ASSERT_TRUE(view->textField());
    view->textField()->setText(QStringLiteral("Red"));
    view->textFieldAction();
    ASSERT_EQ(a->tags().size(), 1);
    EXPECT_EQ(a->tags().first()->name(), QStringLiteral("Red"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !bin->tagPlaylists().isEmpty() && bin->tagPlaylists()[0]->countOfChildren() == 1; }));
    TSTaggingController::sharedController().setTags({});
}

} // namespace

namespace {
using TSTagPlaylistTableCell = MediaBinTest;

// The tag row of the outline: the tag's colour dot beside its name, in the
// colour of that tag, the name after the dot.
TEST_F(TSTagPlaylistTableCell, IsDrawnInTheOutlineWithTheTagsColourBesideItsName)
{
    const QColor red(200, 30, 40), green(20, 170, 60);
    TSTaggingController::sharedController().setTags(
        {std::make_shared<TSTag>(QStringLiteral("Home"), red), std::make_shared<TSTag>(QStringLiteral("Sponsors"), green)});
    defaults().setBool(true, QStringLiteral("showMediaBinTags"));
    bin->synchronizeTagPlaylists();
    QWidget* view = bin->playlistView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTreeView* outline = bin->playlistOutlineView();
    auto* model = outline->model();
    struct Row {
        QString name;
        QColor color;
    };
    int seen = 0;
    for (const Row& row : {Row{QStringLiteral("Home"), red}, Row{QStringLiteral("Sponsors"), green}}) {
        SCOPED_TRACE(row.name.toStdString());
        QModelIndex index;
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i, 0).data(Qt::DisplayRole).toString() == row.name)
                index = model->index(i, 0);
        ASSERT_TRUE(index.isValid());
        EXPECT_TRUE(index.data(Qt::DecorationRole).value<QIcon>().isNull()) << "no image: the dot";
        const QRect cell = outline->visualRect(index);
        const QImage picture = outline->viewport()->grab().toImage();
        const QRectF dot = TSTagPlaylistTableCellView::dotRect(cell);
        EXPECT_EQ(dot.size(), QSizeF(14, 14));
        const QColor centre = picture.pixelColor(dot.center().toPoint());
        EXPECT_LE(std::abs(centre.red() - row.color.red()) + std::abs(centre.green() - row.color.green())
                      + std::abs(centre.blue() - row.color.blue()),
                  6)
            << centre.name().toStdString();
        // The ring: the colour half-way to black.
        const QColor ring = picture.pixelColor(QPoint(int(dot.center().x()), int(dot.top()) ));
        EXPECT_LT(ring.red() + ring.green() + ring.blue(), centre.red() + centre.green() + centre.blue());
        // Outside the dot, left of the name: the row's own background.
        const QColor background = picture.pixelColor(cell.left() + 1, cell.center().y());
        EXPECT_EQ(picture.pixelColor(int(dot.right()) + 3, cell.center().y()), background);
        // The name is drawn once, after the dot.
        const QRect text = TSTagPlaylistTableCellView::textRect(cell);
        int inked = 0, beforeText = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                const bool ink = std::abs(c.lightness() - background.lightness()) > 60 && c.saturation() < 60;
                if (ink && x >= text.left())
                    ++inked;
                else if (ink && x < int(dot.left()) - 1)
                    ++beforeText;
            }
        EXPECT_GT(inked, 20) << "the name";
        EXPECT_EQ(beforeText, 0) << "nothing left of the dot";
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    outline->viewport()->grab().save(QDir::temp().filePath(QStringLiteral("tag-cells.png")));
    TSTaggingController::sharedController().setTags({});
}
} // namespace

namespace {
using TSThumbnailCache = MediaBinTest;

// A 1-bit palette PNG: red left half; the right half one-pixel columns of
// red and blue, which a thumbnail shows as their mixture (read as 1-bit and
// scaled as such, they come out as stripes and noise of the two colours).
QString monoPalettePicture(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 0, 0));
    image.setColor(1, qRgb(0, 0, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? 0 : x % 2);
    return image.save(path, "PNG") ? path : QString();
}

// Pixels of the picture's left quarter that are not red, and of its right
// quarter that are not the mixture of red and blue (a margin of two left out).
int strayPixels(const QImage& picture, const QRect& area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int stray = 0;
    for (int y = area.top() + 2; y < area.bottom() - 2; ++y) {
        for (int x = area.left() + 2; x < area.left() + area.width() / 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            stray += c.red() < 200 || c.blue() > 60;
        }
        for (int x = area.left() + 3 * area.width() / 4; x < area.right() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            stray += c.red() < 70 || c.blue() < 70 || std::abs(c.red() - c.blue()) > 90 || c.green() > 60;
        }
    }
    return stray;
}

TEST_F(TSThumbnailCache, APalettePictureKeepsItsColoursInTheTileAndTheCache)
{
    const QString path = monoPalettePicture(Media::get().dir.filePath(QStringLiteral("mono.png")), 400, 200);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(QImage(path).format(), QImage::Format_Mono);
    auto cue = TSMediaCue::initWithFilePath(path);
    ASSERT_TRUE(cue);
    auto& images = TSTivImageController::sharedImageController();
    const QString stored = TSTivImageController::thumbnailFolder() + QLatin1Char('/') + cue->UUID() + QStringLiteral(".png");
    QFile::remove(stored);
    images.setImageForUUID(cue->UUID(), QImage());

    // The grid asks for the tile's picture; the cache makes it and the tile shows it.
    defaults().setInteger(0, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    playlistWith({cue});
    QWidget* view = bin->playlistView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    TSMediaBinLayoutView* grid = bin->layoutView();
    ASSERT_TRUE(grid && grid->isVisible());
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QImage made = images.imageForUUID(cue->UUID());
            return made.height() == 135 && QFileInfo::exists(stored);
        },
        10000));
    const QImage thumbnail = images.imageForUUID(cue->UUID());
    EXPECT_EQ(thumbnail.size(), QSize(270, 135));
    EXPECT_EQ(strayPixels(thumbnail, thumbnail.rect()), 0);
    const QImage file(stored);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(strayPixels(file, file.rect()), 0) << "the cache's file";

    // The tile shows the picture once the grid has heard of it.
    const QRect drawn = AspectFitRect(thumbnail.size(), grid->rectForItemAtIndex(0, 0)).toAlignedRect().adjusted(4, 4, -4, -4);
    ASSERT_FALSE(drawn.isEmpty());
    const QRect band(drawn.left(), drawn.center().y() - 6, drawn.width(), 12);
    QImage tile;
    TSTestSupport::waitUntil(
        [&] {
            grid->repaint();
            tile = grid->grab().toImage();
            return strayPixels(tile, band) == 0;
        },
        10000);
    EXPECT_EQ(strayPixels(tile, band), 0) << "the tile";
    tile.save(QDir::temp().filePath(QStringLiteral("palette-tile.png")));
    QFile::remove(stored);
}
// The orange frame marks the cue that is on the output, wherever that cue is
// shown: not the same position of another playlist, nor of a search's
// matches; the cue's own tile when a search or a playlist shows it again.
class TivMediaBinControllerTest : public MediaBinTest {};

TEST_F(TivMediaBinControllerTest, ThePlayingFrameFollowsItsCueThroughSearchAndOtherPlaylists)
{
    TestEngine engine{QSize(320, 180)};
    auto zone = addZone(QRectF(), QStringLiteral("Whole"));
    // Colours far from the frame's orange.
    const QColor colours[] = {Qt::blue, Qt::darkGreen, Qt::gray, Qt::darkCyan, Qt::darkBlue, Qt::darkMagenta};
    QList<TSPlaylistController::Item> others;
    for (int i = 0; i < 6; ++i)
        others.append(still(QStringLiteral("h%1").arg(i), colours[i]));
    auto other = playlistWith(others, QStringLiteral("Other"));
    other->setTargetZoneUUID(zone->UUID());
    QList<TSPlaylistController::Item> cues;
    for (int i = 0; i < 6; ++i)
        cues.append(still(i == 4 ? QStringLiteral("p4") : QStringLiteral("a%1").arg(i), colours[5 - i]));
    auto media = playlistWith(cues, QStringLiteral("Mine"));
    media->setTargetZoneUUID(zone->UUID());
    defaults().setInteger(0, QStringLiteral("mediaBinSelectedView"));
    bin->selectView();
    QWidget* view = bin->playlistView();
    view->resize(1100, 500);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    TSMediaBinLayoutView* grid = bin->layoutView();
    ASSERT_TRUE(grid && grid->isVisible());
    QTreeView* outline = bin->playlistOutlineView();
    ASSERT_TRUE(outline);

    // Pixels of the frame's orange around a tile.
    const QColor orange = TSUIColor::tsHighlightColor();
    auto framePixels = [&](qint64 index) {
        grid->repaint();
        const QImage picture = grid->grab().toImage();
        const QRect tile = grid->rectForItemAtIndex(index, 0).toAlignedRect().adjusted(-3, -3, 3, 3) & picture.rect();
        int count = 0;
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            for (int x = tile.left(); x <= tile.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - orange.red()) <= 24 && std::abs(c.green() - orange.green()) <= 24 &&
                    std::abs(c.blue() - orange.blue()) <= 24)
                    ++count;
            }
        return count;
    };
    // The tile that carries the frame, -1 for none, -2 for more than one.
    auto framedTile = [&] {
        qint64 framed = -1;
        for (qint64 i = 0; i < bin->numberOfItemsInSection(0); ++i) {
            if (framePixels(i) < 40)
                continue;
            framed = framed == -1 ? i : -2;
        }
        return framed;
    };
    // A real click on a playlist's row of the outline.
    auto clickPlaylist = [&](const std::shared_ptr<TSPlaylistNode>& node) {
        QModelIndex index;
        std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < outline->model()->rowCount(parent) && !index.isValid(); ++row) {
                const QModelIndex child = outline->model()->index(row, 0, parent);
                if (child.data(TSPlaylistController::ItemKeyRole).value<quintptr>() == quintptr(node.get()))
                    index = child;
                else
                    find(child);
            }
        };
        find(QModelIndex());
        ASSERT_TRUE(index.isValid()) << node->displayName().toStdString();
        outline->scrollTo(index);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin->selectedPlaylistNode() == node; }))
            << "the playlist chosen: " << node->displayName().toStdString();
    };
    auto type = [&](const QString& text) {
        QLineEdit* search = bin->searchField();
        search->setFocus();
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, text);
    };

    clickPlaylist(media);
    ASSERT_EQ(names(bin->sortedAndFilteredItems()), (QStringList{"a0", "a1", "a2", "a3", "p4", "a5"}));
    EXPECT_EQ(framedTile(), -1) << "nothing played yet";
    // The fifth tile is clicked: it plays and carries the frame.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndex(4, 0).center().toPoint());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return engine.helper().currentBackgroundCue() == cues[4]; }, 5000))
        << "p4 on the output";
    EXPECT_EQ(framedTile(), 4);

    // Another playlist: its fifth tile is not on the output.
    clickPlaylist(other);
    EXPECT_EQ(bin->triggeredIndex(), TSNotFound);
    EXPECT_EQ(framedTile(), -1) << "no tile of the other playlist is framed";
    clickPlaylist(media);
    EXPECT_EQ(framedTile(), 4) << "back on the playing cue's playlist";

    // A search whose matches put another cue fifth, then one that shows the
    // playing cue first.
    type(QStringLiteral("a"));
    ASSERT_EQ(names(bin->sortedAndFilteredItems()), (QStringList{"a0", "a1", "a2", "a3", "a5"}));
    EXPECT_EQ(framedTile(), -1) << "the playing cue is not among the matches";
    type(QStringLiteral("p4"));
    ASSERT_EQ(names(bin->sortedAndFilteredItems()), (QStringList{"p4"}));
    EXPECT_EQ(bin->triggeredIndex(), 0);
    EXPECT_EQ(framedTile(), 0);
    type(QString());
    EXPECT_EQ(framedTile(), 4);
    EXPECT_EQ(engine.helper().currentBackgroundCue(), cues[4]) << "still the same cue on the output";

    // Played from the other playlist: the frame goes there.
    clickPlaylist(other);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectForItemAtIndex(1, 0).center().toPoint());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return engine.helper().currentBackgroundCue() == others[1]; }, 5000));
    EXPECT_EQ(framedTile(), 1);
    grid->grab().save(QDir::temp().filePath(QStringLiteral("media-bin-playing-frame.png")));
    clickPlaylist(media);
    EXPECT_EQ(framedTile(), -1) << "the first playlist's cue is no longer on the output";
}

} // namespace
