/*
 * Follows thumbnails from saving to removal, in memory and as PNG files in the cache folder. A
 * picture is filed under a cue's UUID or under an element's source path with its slashes replaced.
 * The image controller is shared by the whole process, so the fixture points its support folder at
 * a temporary one and the tests use fresh cues for fresh keys. Loading and letting go may finish
 * later, so the tests wait for a result, or pause and pump events before checking that nothing
 * happened.
 */
#include "TSHotFolder.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class ThumbnailCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache path follows this default, which keeps the shared controller's files inside
        // the temporary folder.
        TSUserDefaults::standardUserDefaults().setObject(support.path(), QStringLiteral("TivAppSupport"));
    }
    void TearDown() override { TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TivAppSupport")); }
    QTemporaryDir support;
    // Pictures held in memory by this shared object are not cleared between tests.
    TSTivImageController& images = TSTivImageController::sharedImageController();
};

TEST_F(ThumbnailCache, PixelBuffersAreStoredUprightAt135PointsHigh)
{
    EXPECT_EQ(images.pathToLocalThumbnailCache(), QDir::cleanPath(support.filePath("cache")));
    auto cue = std::make_shared<TSMediaCue>();
    // Bottom-up: the first row is the picture's bottom row (red), the rest blue.
    QByteArray pixels(1920 * 1080 * 4, 0);
    // One pass per pixel of four bytes: red at 0, blue at 2, alpha at 3. Pixels below 1920 * 60
    // are the first 60 rows in memory.
    for (int i = 0; i < 1920 * 1080; ++i) {
        const bool bottom = i < 1920 * 60;
        pixels[i * 4 + 0] = char(bottom ? 255 : 0);
        pixels[i * 4 + 2] = char(bottom ? 0 : 255);
        pixels[i * 4 + 3] = char(255);
    }
    images.saveImagePixels(reinterpret_cast<const uchar*>(pixels.constData()), cue, QSize(1920, 1080));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !images.imageForUUID(cue->UUID()).isNull(); }));
    const QImage thumb = images.imageForUUID(cue->UUID());
    // 1080 rows shrink to 135, a factor of 8, so the width becomes 1920 / 8 = 240.
    EXPECT_EQ(thumb.size(), QSize(240, 135));
    // The 60 red rows shrink to about 7, so row 134 is red and row 2 is blue. Without the vertical
    // flip the two would be swapped.
    EXPECT_EQ(QColor(thumb.pixel(120, 134)).red(), 255);
    EXPECT_EQ(QColor(thumb.pixel(120, 2)).blue(), 255);
    const QImage file(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png");
    EXPECT_EQ(file.size(), QSize(240, 135));

    // Deleting removes the entry and the file; copying a missing key does nothing.
    images.copyImageForUUID(QStringLiteral("nothing"), QStringLiteral("other"));
    EXPECT_TRUE(images.imageForUUID(QStringLiteral("other")).isNull());
    // Both the entry and the file are checked straight after the call, so this deletion has to be
    // finished when it returns.
    images.deleteImagesForUUIDs({cue->UUID()});
    EXPECT_TRUE(images.imageForUUID(cue->UUID()).isNull());
    EXPECT_FALSE(QFile::exists(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png"));
}

TEST_F(ThumbnailCache, SavedPicturesAndKeys)
{
    auto cue = std::make_shared<TSMediaCue>();
    // A null image still makes an entry: the key then answers with the 16 by 9 placeholder, and no
    // file is written for it.
    images.saveImage(QImage(), cue);
    EXPECT_EQ(images.imageForUUID(cue->UUID()), TSTivImageController::placeholderImage());
    EXPECT_EQ(TSTivImageController::placeholderImage().size(), QSize(16, 9));
    EXPECT_FALSE(QFile::exists(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png"));

    auto element = std::make_shared<TSVideoElement>();
    // The element's key comes from its source: "/Media/a.mov" becomes "_Media_a.mov", which is a
    // plain file name without folders.
    element->setSource(QVariant(QStringLiteral("/Media/a.mov")));
    QImage green(32, 18, QImage::Format_ARGB32);
    green.fill(Qt::green);
    images.saveImage(green, element.get());
    EXPECT_FALSE(images.imageForUUID(QStringLiteral("_Media_a.mov")).isNull());
    EXPECT_TRUE(QFile::exists(images.pathToLocalThumbnailCache() + "/_Media_a.mov.png"));

    // Keys that would leave the folder are kept in memory only.
    EXPECT_FALSE(TSTivImageController::isStorableKey(QStringLiteral("../escape")));
    EXPECT_FALSE(TSTivImageController::isStorableKey(QStringLiteral("..")));
    EXPECT_TRUE(TSTivImageController::isStorableKey(QStringLiteral("_Media_a.mov")));
    // The copy is made under a key that isStorableKey has to refuse, so the picture can be fetched
    // from memory.
    images.copyImageForUUID(QStringLiteral("_Media_a.mov"), QStringLiteral("../../outside"));
    EXPECT_FALSE(images.imageForUUID(QStringLiteral("../../outside")).isNull());
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(support.filePath("outside.png"))));
}

// Every way a cue goes lets go of its picture in memory and of its cache file;
// a cue that undo can still bring back, or another cue read under the same
// UUID, keeps them. The folder is pruned of the pictures of gone cues.
class TSThumbnailCache : public ThumbnailCache {
protected:
    // A small filled image stands for any thumbnail; the tests look at whether it exists and not
    // at its content.
    QImage picture() const
    {
        QImage image(48, 27, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        return image;
    }
    QString fileOf(const QString& key) const { return images.pathToLocalThumbnailCache() + "/" + key + ".png"; }
    // Needs both the entry and the file, while gone needs both to be missing. With one of the two
    // left, neither holds, so waiting for gone waits for the slower half.
    bool kept(const QString& key) const { return !images.imageForUUID(key).isNull() && QFile::exists(fileOf(key)); }
    bool gone(const QString& key) const { return images.imageForUUID(key).isNull() && !QFile::exists(fileOf(key)); }
    // The returned pointer is the cue's one strong reference held by the test, so resetting it, or
    // handing the cue to a playlist, decides how long the cue lives.
    std::shared_ptr<TSMediaCue> shownCue()
    {
        auto cue = std::make_shared<TSMediaCue>();
        images.saveImageForCue(picture(), cue);
        return cue;
    }
};

TEST_F(TSThumbnailCache, ACueThatIsGoneLetsGoOfItsPictureAndItsCacheFile)
{
    {
        SCOPED_TRACE("a cue no one holds any longer");
        auto cue = shownCue();
        // The key is copied out first because the cue cannot be asked once it is reset.
        const QString key = cue->UUID();
        ASSERT_TRUE(kept(key));
        cue.reset();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return gone(key); })) << "waited for the picture and its file to go";
    }
    {
        SCOPED_TRACE("two cues read under one UUID (a document read again)");
        auto first = shownCue();
        auto second = std::make_shared<TSMediaCue>();
        // Two live cues now share one key, so the picture has to outlast the first of them.
        second->setUUID(first->UUID());
        const QString key = first->UUID();
        first.reset();
        // Gives a mistaken removal time to happen. Checking at once could pass merely because the
        // removal was still pending.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kept(key)) << "the second cue still shows it";
        // Changing the UUID lets go of the old key just as destroying the cue would, and no other
        // cue holds that key now.
        second->setUUID(QStringLiteral("F0000000-0000-4000-8000-000000000001"));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return gone(key); })) << "waited for the picture to go with its last holder";
    }
    {
        SCOPED_TRACE("deleted: kept while undo can bring it back, gone once it cannot");
        auto document = TSPlaylistDocument::makeDocument();
        TSUndoManager* undo = document->undoManager();
        // With grouping by event off, the explicit begin and end below make the removal one undo
        // step of its own.
        undo->setGroupsByEvent(false);
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Game night"));
        document->rootNode()->addChildSilently(playlist);
        auto cue = shownCue();
        const QString key = cue->UUID();
        playlist->addChildren({cue});
        // From here the playlist keeps the cue alive, and after the removal the undo stack does.
        cue.reset();
        undo->beginUndoGrouping();
        playlist->removeChildAtIndex(0);
        undo->endUndoGrouping();
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kept(key)) << "undo can still bring it back";
        undo->undo();
        ASSERT_EQ(playlist->countOfChildren(), 1);
        // Undo and redo move the cue back into the playlist and out again, so the undo manager is
        // once more its last holder.
        undo->redo();
        ASSERT_EQ(playlist->countOfChildren(), 0);
        // Dropping the recorded actions releases that last reference, which is when the picture
        // has to go.
        undo->removeAllActions();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return gone(key); })) << "waited for the deleted cue's picture to go";
    }
    {
        SCOPED_TRACE("its playlist closed");
        auto document = TSPlaylistDocument::makeDocument();
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Warm-up"));
        document->rootNode()->addChildSilently(playlist);
        QStringList keys;
        for (int i = 0; i < 3; ++i) {
            // The local pointer ends with each pass, which leaves the playlist as the holder of
            // the three cues.
            auto cue = shownCue();
            keys << cue->UUID();
            playlist->addChildren({cue});
        }
        // The root node shares ownership of the playlist, so both the local pointer and the
        // document have to go before the cues do.
        playlist.reset();
        document.reset();
        for (const QString& key : keys)
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return gone(key); })) << "waited for " << key.toStdString() << " to go";
    }
    {
        SCOPED_TRACE("its file gone from a hot folder");
        QTemporaryDir drop;
        QImage still(64, 36, QImage::Format_RGB32);
        still.fill(Qt::red);
        ASSERT_TRUE(still.save(drop.filePath("a.png")));
        ASSERT_TRUE(still.save(drop.filePath("b.png")));
        auto node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(drop.path());
        // Nothing here watches the folder: each call compares the directory with the node's
        // present children and reports the differences to the node as delegate.
        const auto rescan = [&] {
            TSSmartPlaylistObject scan(drop.path());
            scan.setDelegate(node);
            scan.compareDirectoryListWithChildred(node->children());
        };
        rescan();
        ASSERT_EQ(node->countOfChildren(), 2);
        // Keyed by file name, because the UUIDs are made up on arrival and the order of the
        // children is not relied on.
        QHash<QString, QString> keyOfFile;
        int arrived = 0;
        for (const auto& child : node->children()) {
            auto cue = std::dynamic_pointer_cast<TSMediaCue>(child);
            ASSERT_TRUE(cue);
            keyOfFile.insert(QFileInfo(cue->filePath()).fileName(), cue->UUID());
            // The callback counts into a local by reference, so the wait for both pictures has to
            // come before this block ends.
            images.imageWithSizeForCue(QSizeF(), cue, [&](const QImage&) { ++arrived; });
        }
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return arrived == 2; })) << "waited for both thumbnails";
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return kept(keyOfFile["a.png"]) && kept(keyOfFile["b.png"]); }))
            << "waited for both cache files";
        // The node learns of the deletion from the rescan. It must drop the one cue and keep the
        // other cue with its picture.
        ASSERT_TRUE(QFile::remove(drop.filePath("a.png")));
        rescan();
        ASSERT_EQ(node->countOfChildren(), 1);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return gone(keyOfFile["a.png"]); })) << "waited for a.png's picture to go";
        EXPECT_TRUE(kept(keyOfFile["b.png"])) << "the cue still in the folder keeps its picture";
    }
    {
        SCOPED_TRACE("a picture that arrives after its cue went is not kept");
        TSTivImageController::Completion deliver;
        QString askedPath;
        // The provider stores the completion instead of calling it, so the test can choose to
        // deliver the frame after the cue is gone.
        images.setFrameProvider([&](const QString& path, const TSTivImageController::Completion& done) {
            askedPath = path;
            deliver = done;
        });
        auto cue = std::make_shared<TSMediaCue>();
        auto video = std::make_shared<TSVideoElement>();
        video->setSource(QVariant(QStringLiteral("/Media/late.mov")));
        cue->setElement(video);
        const QString key = cue->UUID();
        // Nothing is cached yet, so the call returns a null image and asks the provider for a
        // frame.
        EXPECT_TRUE(images.imageWithSizeForCue(QSizeF(), cue, {}).isNull());
        ASSERT_TRUE(deliver) << "the frame was asked for";
        cue.reset();
        QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::blue);
        // The request outlives its cue. Storing this frame would leave an entry and a file that no
        // cue could release any more.
        deliver(frame);
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(gone(key));
        // The provider refers to locals of this block, so it is taken out of the shared controller
        // before they end.
        images.setFrameProvider({});
    }
    {
        SCOPED_TRACE("the cache folder at the start holds only what a live cue shows");
        // No picture is saved for this cue; being alive with this UUID is what protects the file.
        auto live = std::make_shared<TSMediaCue>();
        const QString goneKey = QStringLiteral("0C1D2E3F-0000-4000-8000-0000000000AA");
        ASSERT_TRUE(QDir().mkpath(images.pathToLocalThumbnailCache()));
        // The three files stand for a live cue, a UUID no cue has, and an element's path key.
        // Pruning may take the second one and nothing else.
        for (const QString& key : {live->UUID(), goneKey, QStringLiteral("_Media_a.mov")})
            ASSERT_TRUE(picture().save(fileOf(key)));
        // A file that is not a thumbnail has to survive the pruning as well.
        ASSERT_TRUE(TSTestSupport::writeFile(images.pathToLocalThumbnailCache() + "/notes.txt", "kept"));
        images.loadImagesFromDisk();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !QFile::exists(fileOf(goneKey)); }))
            << "waited for the gone cue's file to be pruned";
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !images.imageForUUID(live->UUID()).isNull(); }))
            << "waited for the live cue's picture to be read";
        EXPECT_TRUE(QFile::exists(fileOf(live->UUID())));
        EXPECT_TRUE(QFile::exists(fileOf(QStringLiteral("_Media_a.mov")))) << "an element's path key is kept";
        EXPECT_TRUE(QFile::exists(images.pathToLocalThumbnailCache() + "/notes.txt"));
        EXPECT_TRUE(images.imageForUUID(goneKey).isNull());
    }
}

} // namespace
