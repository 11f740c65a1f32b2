#include <QImage>
#include <QTemporaryDir>

#include "SportScreenTestSupport.h"
#include "TSAdReport.h"
#include "TSDispatchQueue.h"
#include "TSRendererHelper.h"
#include "TSSportViewControllers.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"

// The advertisements of a sport screen reach the engine through the render
// bridge: each plays in its zone (5, 6, ...) of the advertisement layer.
TEST_F(SportScreenTest, AdvertisementImagesShowOnTheOutputInTheirZones)
{
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    TSSportScreenOutput::setShared(nullptr); // the output the program uses
    TSRendererHelper helper;
    helper.initialize();
    helper.stopDisplayLink();
    TSRendererHelper::setInstance(&helper);
    TSOutputConfiguration configuration;
    configuration.outputSize = QSize(640, 360);
    configuration.screenColor = Qt::black;
    ASSERT_TRUE(helper.create(configuration).isNull());
    helper.renderFrame();

    QTemporaryDir media;
    QImage green(32, 18, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(media.filePath(QStringLiteral("a.png"))));
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(media.path());
    ad->setItemDuration(10);
    // Its zone is gone and it has no rectangle of its own: the whole output.
    ad->setZoneUUID(QStringLiteral("gone"));
    ad->setW(0);
    ad->setH(0);
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/logs/BasketballAd.log"));
    screen.sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                        QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
    screen.triggerAdvertisements();
    EXPECT_EQ(ad->indexToTriggerBackground(), 5);

    auto shows = [&](bool green) {
        helper.triggerQueue().sync([] {});
        return TSTestSupport::waitUntil(
            [&] {
                helper.renderFrame();
                const QRgb p = helper.frameImage().pixel(320, 180);
                return (qGreen(p) > 200 && qRed(p) < 60) == green;
            },
            3000);
    };
    EXPECT_TRUE(shows(true));
    // Zone 5 of the advertisement layer holds it: clearing another zone
    // leaves it, clearing zone 5 takes it away.
    helper.clearZone(6, 0);
    for (int i = 0; i < 3; ++i)
        helper.renderFrame();
    EXPECT_TRUE(shows(true));
    helper.clearZone(5, 0);
    EXPECT_TRUE(shows(false));
    screen.clearAds();
    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}

// The program's output takes the cue palette's cue for each file: a media
// cue for a picture, an audio cue for a sound (which the folder show skips),
// nothing for a text file.
TEST(SportScreenOutput, TheCueForAFileIsThePalettesCue)
{
    QTemporaryDir media;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(media.filePath(QStringLiteral("a.png"))));
    ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QStringLiteral("horn.mp3")), "x"));
    ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QStringLiteral("notes.txt")), "x"));
    TSSportScreenOutput output;
    EXPECT_TRUE(std::dynamic_pointer_cast<TSMediaCue>(output.cueWithFilePath(media.filePath(QStringLiteral("a.png")))));
    const auto horn = output.cueWithFilePath(media.filePath(QStringLiteral("horn.mp3")));
    ASSERT_TRUE(horn);
    EXPECT_EQ(horn->className(), QStringLiteral("TSAudioCue"));
    EXPECT_FALSE(std::dynamic_pointer_cast<TSMediaCue>(horn));
    EXPECT_FALSE(output.cueWithFilePath(media.filePath(QStringLiteral("notes.txt"))));
}


// The advertisement report is read from the log the rotation writes.
class TSAdvertisementReport : public SportScreenTest {};

// A file the engine cannot show (text named like a picture) is passed over:
// each tick the output shows the real picture, and the report read from the
// log counts only it, with its plays and their time.
TEST_F(TSAdvertisementReport, OnlyShownPicturesAreCounted)
{
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    TSSportScreenOutput::setShared(nullptr); // the output the program uses
    TSRendererHelper helper;
    helper.initialize();
    helper.stopDisplayLink();
    TSRendererHelper::setInstance(&helper);
    TSOutputConfiguration configuration;
    configuration.outputSize = QSize(640, 360);
    configuration.screenColor = Qt::black;
    ASSERT_TRUE(helper.create(configuration).isNull());
    helper.renderFrame();

    QTemporaryDir media;
    // Sorted, the fake one comes first: "fake.png" before "real.png".
    ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QStringLiteral("fake.png")), "not a picture\n"));
    QImage green(32, 18, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(media.filePath(QStringLiteral("real.png"))));
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(media.path());
    ad->setItemDuration(5);
    // Its zone is gone and it has no rectangle of its own: the whole output.
    ad->setZoneUUID(QStringLiteral("gone"));
    ad->setW(0);
    ad->setH(0);
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/logs/BasketballAd.log"));
    screen.sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                        QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));

    auto showsGreen = [&] {
        helper.triggerQueue().sync([] {});
        return TSTestSupport::waitUntil(
            [&] {
                helper.renderFrame();
                const QRgb p = helper.frameImage().pixel(320, 180);
                return qGreen(p) > 200 && qRed(p) < 60;
            },
            3000);
    };
    screen.triggerAdvertisements(); // the first tick at once
    EXPECT_TRUE(showsGreen()) << "the real picture on the output after the first tick";
    for (int tick = 1; tick < 4; ++tick) {
        screen.goToNextItem(ad, true, nullptr);
        EXPECT_TRUE(showsGreen()) << "the real picture on the output after tick " << tick + 1;
    }
    screen.clearAds();

    const auto report = TSAdReport::reportFromFile(screen.adLogFilePath());
    ASSERT_EQ(report->count(), 1) << "one day";
    const auto day = report->children().first();
    ASSERT_EQ(day->count(), 1) << qPrintable(report->description());
    const auto file = day->children().first();
    EXPECT_EQ(file->titleString(), QStringLiteral("real.png"));
    EXPECT_EQ(file->impressionString(), QStringLiteral("4"));
    EXPECT_EQ(file->durationString(), QStringLiteral("0:00:20"));
    EXPECT_EQ(report->numberOfChildren(), 5) << "the day and its four plays";
    EXPECT_FALSE(TSTestSupport::readFile(screen.adLogFilePath()).contains("fake.png"));

    // A folder of nothing the engine can show: nothing is shown or logged.
    QFile::remove(media.filePath(QStringLiteral("real.png")));
    const QByteArray before = TSTestSupport::readFile(screen.adLogFilePath());
    screen.goToNextItem(ad, true, nullptr);
    EXPECT_EQ(TSTestSupport::readFile(screen.adLogFilePath()), before);

    TSRendererHelper::setInstance(nullptr);
    helper.shutdown();
}
