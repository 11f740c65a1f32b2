#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class ThumbnailCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSUserDefaults::standardUserDefaults().setObject(support.path(), QStringLiteral("TivAppSupport"));
    }
    void TearDown() override { TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TivAppSupport")); }
    QTemporaryDir support;
    TSTivImageController& images = TSTivImageController::sharedImageController();
};

TEST_F(ThumbnailCache, PixelBuffersAreStoredUprightAt135PointsHigh)
{
    EXPECT_EQ(images.pathToLocalThumbnailCache(), QDir::cleanPath(support.filePath("cache")));
    auto cue = std::make_shared<TSMediaCue>();
    // Bottom-up: the first row is the picture's bottom row (red), the rest blue.
    QByteArray pixels(1920 * 1080 * 4, 0);
    for (int i = 0; i < 1920 * 1080; ++i) {
        const bool bottom = i < 1920 * 60;
        pixels[i * 4 + 0] = char(bottom ? 255 : 0);
        pixels[i * 4 + 2] = char(bottom ? 0 : 255);
        pixels[i * 4 + 3] = char(255);
    }
    images.saveImagePixels(reinterpret_cast<const uchar*>(pixels.constData()), cue, QSize(1920, 1080));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !images.imageForUUID(cue->UUID()).isNull(); }));
    const QImage thumb = images.imageForUUID(cue->UUID());
    EXPECT_EQ(thumb.size(), QSize(240, 135));
    EXPECT_EQ(QColor(thumb.pixel(120, 134)).red(), 255);
    EXPECT_EQ(QColor(thumb.pixel(120, 2)).blue(), 255);
    const QImage file(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png");
    EXPECT_EQ(file.size(), QSize(240, 135));

    // Deleting removes the entry and the file; copying a missing key does nothing.
    images.copyImageForUUID(QStringLiteral("nothing"), QStringLiteral("other"));
    EXPECT_TRUE(images.imageForUUID(QStringLiteral("other")).isNull());
    images.deleteImagesForUUIDs({cue->UUID()});
    EXPECT_TRUE(images.imageForUUID(cue->UUID()).isNull());
    EXPECT_FALSE(QFile::exists(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png"));
}

TEST_F(ThumbnailCache, SavedPicturesAndKeys)
{
    auto cue = std::make_shared<TSMediaCue>();
    images.saveImage(QImage(), cue);
    EXPECT_EQ(images.imageForUUID(cue->UUID()), TSTivImageController::placeholderImage());
    EXPECT_EQ(TSTivImageController::placeholderImage().size(), QSize(16, 9));
    EXPECT_FALSE(QFile::exists(images.pathToLocalThumbnailCache() + "/" + cue->UUID() + ".png"));

    auto element = std::make_shared<TSVideoElement>();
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
    images.copyImageForUUID(QStringLiteral("_Media_a.mov"), QStringLiteral("../../outside"));
    EXPECT_FALSE(images.imageForUUID(QStringLiteral("../../outside")).isNull());
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(support.filePath("outside.png"))));
}

} // namespace
