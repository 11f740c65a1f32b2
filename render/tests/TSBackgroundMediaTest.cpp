/*
 * Drives the renderer helper through whole cue changes and judges them by the colours of drawn
 * frames, the notifications posted and the positions reported. Each test makes its own TestEngine
 * and triggers cues built from generated clips and pictures of plain colours, so one pixel tells
 * which cue is showing. frameShows first waits for the trigger queue and then looks at pixels,
 * which suits checks after a trigger or a clear. whileRendering draws and polls a condition, for
 * clocks, callbacks and thumbnails that need frames to move on.
 */
#include "TSClearCue.h"
#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSEffect.h"
#include "TSImageElement.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSRenderTestSupport.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TSTimeNotifyingProxy.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"
#include "TSZoneData.h"
#include "TSZoneElement.h"
#include "mxAudioOut.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>

#include <gtest/gtest.h>

namespace {
// Small clips and pictures made with the ffmpeg command line, once per run.
struct MediaFiles {
    // Removed with its contents when the program ends. Tests may add files of their own to it, as
    // the PDF check does.
    QTemporaryDir dir;
    QString blueVideo, redVideo, greenImage;
    // 160 x 90, 4 s: all red, from 1.5 s on with a blue lower half.
    QString splitVideo;
    bool ok = false;

    static const MediaFiles& get()
    {
        // The first test to ask pays for the ffmpeg runs; later ones in the same run get the same
        // files.
        static MediaFiles files;
        return files;
    }

private:
    MediaFiles()
    {
        blueVideo = dir.filePath(QStringLiteral("blue.mp4"));
        redVideo = dir.filePath(QStringLiteral("red.mp4"));
        greenImage = dir.filePath(QStringLiteral("green.png"));
        splitVideo = dir.filePath(QStringLiteral("split.mp4"));
        // Stops at the first command that fails and leaves ok false. Green is given as 0x00ff00
        // because ffmpeg's named green is 0x008000, whose 128 would not pass isGreen's limit of
        // 200.
        ok = make({"-f", "lavfi", "-i", "color=c=blue:s=320x180:d=2:r=30", "-c:v", "mpeg4", "-q:v", "2", blueVideo})
             && make({"-f", "lavfi", "-i", "color=c=red:s=320x180:d=2:r=30", "-c:v", "mpeg4", "-q:v", "2", redVideo})
             && make({"-f", "lavfi", "-i", "color=c=0x00ff00:s=64x36", "-frames:v", "1", greenImage})
             && make({"-f", "lavfi", "-i",
                      "color=c=red:s=160x90:d=4:r=30,drawbox=x=0:y=45:w=160:h=45:color=blue:t=fill:enable='gte(t,1.5)'",
                      "-c:v", "mpeg4", "-q:v", "2", splitVideo});
    }
    static bool make(QStringList args)
    {
        // Prepending works backwards: the three steps put "-v error -y" in front of the given
        // arguments, so ffmpeg reports errors alone and overwrites without asking.
        args.prepend(QStringLiteral("-y"));
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-v"));
        return runToEnd(QStringLiteral("ffmpeg"), args);
    }
};

// The limits leave room for the small colour shifts of lossy video and JPEG, yet an even mix of
// two colours, about 128 each, passes none of the three tests.
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
bool isGreen(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Draws frames until the pixel passes the test (the players decode on their
// own threads).
template <typename Test>
bool frameShows(TestEngine& engine, QPoint at, Test test, int timeoutMs = 4000)
{
    // The empty job returns once the work queued before it is done, so the frames below are drawn
    // after a trigger or clear already given.
    engine.helper().triggerQueue().sync([] {});
    // False means that the pixel did not pass within the time. A check that something stays away
    // therefore expects false and uses up its whole timeout, which is why those calls pass a short
    // one.
    return TSTestSupport::waitUntil([&] { return test(engine.frame(1).pixel(at)); }, timeoutMs);
}

// Waits while frames are drawn (the players' clocks follow the render time).
template <typename Test>
bool whileRendering(TestEngine& engine, Test test, int timeoutMs)
{
    return TSTestSupport::waitUntil(
        [&] {
            // A frame is drawn before each test, so the condition sees the state after at least
            // one new frame. A condition that is always false turns this into plain drawing for
            // the given time.
            engine.helper().renderFrame();
            return test();
        },
        timeoutMs);
}

// With no duration there is no blend to wait out, so pixel tests need not allow for a mix of the
// old and the new picture.
std::shared_ptr<TSTransition> cut()
{
    auto t = std::make_shared<TSTransition>();
    t->setTransitionType(0);
    t->setTransitionDuration(0);
    return t;
}

// The notifications of one name posted while alive.
struct Posted {
    // The name is copied into a QString, so the caller's text need not outlive the constructor.
    // The observer holds this, so the object must stay where it was made.
    explicit Posted(const char* name)
        : token(TSNotificationCenter::defaultCenter().addObserverForName(
              QString::fromLatin1(name), nullptr, [this](const TSNotification& n) { notes.push_back(n); }))
    {
    }
    std::vector<TSNotification> notes;
    // Last on purpose: it is destroyed first, and no notification can then reach a vector that is
    // already gone.
    TSNotificationToken token;
};
} // namespace

// Stills keep their colours, whatever their file's pixel layout: red must
// read red (a red and blue swap is invisible with a green picture).
TEST(TSBackgroundMedia, StillsKeepTheirColours)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QImage::Format format;
        const char* suffix;
        QColor color;
        bool (*test)(QRgb);
    };
    // Neighbouring cases differ in colour, so a picture left over from the case before cannot pass
    // for the new one. Both layouts, with and without alpha, are tried in red and in one more
    // colour or format.
    const Case cases[] = {
        {"red, with alpha", QImage::Format_ARGB32, "png", Qt::red, isRed},
        {"blue, with alpha", QImage::Format_ARGB32, "png", Qt::blue, isBlue},
        {"red, opaque", QImage::Format_RGB32, "png", Qt::red, isRed},
        {"blue, jpeg", QImage::Format_RGB32, "jpg", Qt::blue, isBlue},
    };
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(64, 36, c.format);
        picture.fill(c.color);
        // The counter gives each case a path of its own, so a picture remembered by path cannot
        // stand in for another.
        const QString path = dir.filePath(QStringLiteral("still-%1.%2").arg(n++).arg(QString::fromLatin1(c.suffix)));
        ASSERT_TRUE(picture.save(path));
        auto still = TSMediaCue::initWithFilePath(path);
        ASSERT_TRUE(still);
        helper.triggerBackground(0, still, cut(), std::nullopt, false);
        EXPECT_TRUE(frameShows(engine, QPoint(960, 540), c.test)) << std::hex << engine.frame(1).pixel(960, 540);
        // A second pixel near the bottom left shows that the picture covers more than the middle.
        EXPECT_TRUE(c.test(engine.frame(1).pixel(40, 1040)));
    }
}

TEST(TSBackgroundMedia, StillCuesShowOnTheBackgroundAndClearCueZeroClearsThem)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    auto still = TSMediaCue::initWithFilePath(files.greenImage);
    ASSERT_TRUE(still && std::dynamic_pointer_cast<TSImageElement>(still->element()));

    Posted triggered("TSTriggerBackgroundNotification");
    // Without a rectangle the picture covers the whole surface.
    helper.triggerBackground(0, still, cut(), std::nullopt, false);
    // Checked without a wait: the notification is posted before triggerBackground returns.
    ASSERT_EQ(triggered.notes.size(), 1u);
    EXPECT_EQ(triggered.notes[0].object, still.get());
    // Carries the last argument of the trigger; the video test leaves that argument out and gets
    // true.
    EXPECT_EQ(triggered.notes[0].userInfo.value(QStringLiteral("autoStart")), QVariant(false));
    EXPECT_EQ(helper.currentBackgroundCue(), still);
    EXPECT_FALSE(helper.hasCurrentBackgroundVideoElement());
    EXPECT_TRUE(frameShows(engine, QPoint(960, 540), isGreen));
    {
        const QImage f = engine.frame(1);
        // Four points 40 pixels in from the corners and one low in the middle, so a picture that
        // is letterboxed or shifted would miss at least one.
        for (QPoint p : {QPoint(40, 40), QPoint(40, 1040), QPoint(1880, 40), QPoint(1880, 1040), QPoint(960, 1000)})
            EXPECT_TRUE(isGreen(f.pixel(p))) << p.x() << "," << p.y() << " " << std::hex << f.pixel(p);
    }

    // In a rectangle (y down, as the zones are), replacing zone 0.
    helper.triggerBackground(0, still, cut(), QRectF(100, 100, 400, 300));
    // Waits at a point outside the new rectangle. A point inside was green before as well and
    // would pass at once with the old picture.
    EXPECT_TRUE(frameShows(engine, QPoint(1500, 900), [](QRgb p) { return !isGreen(p); }));
    const QImage frame = engine.frame(1);
    // The rectangle spans 100 to 500 across and 100 to 400 down. The first two points lie 5 pixels
    // inside opposite corners, the third 10 pixels below the lower edge; measured from the bottom
    // instead, the picture would miss them.
    EXPECT_TRUE(isGreen(frame.pixel(105, 105)));
    EXPECT_TRUE(isGreen(frame.pixel(495, 395)));
    EXPECT_FALSE(isGreen(frame.pixel(300, 410)));

    // Clear cue 0 takes the background away.
    TSClearCue clear;
    clear.setActionType(0);
    helper.triggerClearCue(clear);
    EXPECT_TRUE(frameShows(engine, QPoint(300, 250), [](QRgb p) { return !isGreen(p); }));
    // The helper's own record goes too, not just the picture.
    EXPECT_EQ(helper.currentBackgroundCue(), nullptr);

    // A PDF shows its first page.
    {
        const QString pdfPath = files.dir.filePath(QStringLiteral("green.pdf"));
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QSizeF(320, 180), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        // The writer's size is in device units, not points, and the margins were set to zero, so
        // the fill covers the entire page.
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), QColor(0, 255, 0));
        // Ends the document and completes the file; the cue below reads it while the writer still
        // exists.
        painter.end();
        auto pdf = TSMediaCue::initWithFilePath(pdfPath);
        ASSERT_TRUE(pdf && std::dynamic_pointer_cast<TSImageElement>(pdf->element()));
        helper.triggerBackground(0, pdf, cut(), std::nullopt, false);
        EXPECT_TRUE(frameShows(engine, QPoint(960, 540), isGreen));
        helper.clearBackground();
        // The surface has to be free of green here, or the check of the broken picture below could
        // not tell an old picture from a new one.
        EXPECT_TRUE(frameShows(engine, QPoint(960, 540), [](QRgb p) { return !isGreen(p); }));
    }

    // A file that is no picture shows nothing and announces nothing.
    auto broken = TSMediaCue::initWithFilePath(files.dir.filePath(QStringLiteral("missing.png")));
    // The cue is made even though its file does not exist; the failure shows when it is triggered.
    ASSERT_TRUE(broken);
    // Earlier triggers have already posted, so the count is compared with this one and not with
    // zero.
    const size_t announced = triggered.notes.size();
    helper.triggerBackground(0, broken, cut(), std::nullopt);
    EXPECT_EQ(triggered.notes.size(), announced);
    EXPECT_FALSE(frameShows(engine, QPoint(960, 540), isGreen, 200));
}

TEST(TSBackgroundMedia, AdvertisementsShowInTheirZoneOfLayerZeroAndAnnounceNothing)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    auto still = TSMediaCue::initWithFilePath(files.greenImage);
    Posted triggered("TSTriggerBackgroundNotification");
    // Zones 5 and 6 lie in opposite corners, each 640 x 360. The tests below look at their
    // centres, (320, 180) and (1600, 900), and at the middle of the surface, which neither covers.
    helper.triggerAd(5, still, cut(), QRectF(0, 0, 640, 360));
    helper.triggerAd(6, still, cut(), QRectF(1280, 720, 640, 360));
    EXPECT_TRUE(triggered.notes.empty());
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), isGreen));
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), isGreen));
    EXPECT_FALSE(isGreen(engine.frame(1).pixel(960, 540)));

    // The background layer's clears leave them; clearing zone 5 leaves zone 6.
    helper.clearBackground();
    // Zone 5 on layer 0. Its picture is waited out first, so the single frame checked after that
    // is drawn with the clear already in effect.
    helper.clearZone(5, 0);
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), [](QRgb p) { return !isGreen(p); }));
    EXPECT_TRUE(isGreen(engine.frame(1).pixel(1600, 900)));
    helper.clearAds();
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), [](QRgb p) { return !isGreen(p); }));
}

// A clear given right after a trigger comes after it, however long the
// trigger waits on its queue: the picture does not stay.
TEST(TSBackgroundMedia, AClearGivenAfterATriggerStillQueuedComesAfterIt)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    auto still = TSMediaCue::initWithFilePath(files.greenImage);
    ASSERT_TRUE(still);
    // A case pairs a trigger with the clear that has to undo it, and names a pixel that the
    // triggered picture covers. The lambdas hold references to locals that outlive the loop.
    struct Case {
        const char* name;
        std::function<void()> trigger, clear;
        QPoint at;
    } cases[] = {
        {"an ad, Clear Ads", [&] { helper.triggerAd(5, still, cut(), QRectF(0, 0, 640, 360)); }, [&] { helper.clearAds(); },
         QPoint(320, 180)},
        {"an ad, its zone cleared", [&] { helper.triggerAd(5, still, cut(), QRectF(0, 0, 640, 360)); },
         [&] { helper.clearZone(5, 0); }, QPoint(320, 180)},
        {"a background, Clear Background", [&] { helper.triggerBackground(0, still, cut(), std::nullopt); },
         [&] { helper.clearBackground(); }, QPoint(960, 540)},
        {"a background, Clear All", [&] { helper.triggerBackground(0, still, cut(), std::nullopt); },
         [&] { helper.clearAll(); }, QPoint(960, 540)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a surface without green, so what is seen later comes from this case.
        ASSERT_TRUE(frameShows(engine, c.at, [](QRgb p) { return !isGreen(p); }));
        // The queue busy with earlier work while the trigger and the clear are given.
        helper.triggerQueue().async([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        c.trigger();
        c.clear();
        // It may show for the frame its cut takes; then it is gone and stays so.
        EXPECT_TRUE(frameShows(engine, c.at, [](QRgb p) { return !isGreen(p); })) << "the picture came after the clear";
        // Not green once is not enough: a late trigger could still bring the picture back, so the
        // pixel is watched for another 300 ms.
        EXPECT_FALSE(frameShows(engine, c.at, isGreen, 300)) << "the picture came back";
    }
}

TEST(TSBackgroundMedia, StillsGoOnToTheirNextCueOnTheImageClock)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    // An advertisement for half a second, then the next one: half a second
    // lies between the clock's whole-second ticks and goes on at the first.
    auto first = TSMediaCue::initWithFilePath(files.greenImage);
    auto next = TSMediaCue::initWithFilePath(files.greenImage);
    auto* image = dynamic_cast<TSImageElement*>(first->element().get());
    ASSERT_TRUE(image);
    // With behaviour 2 the cue goes on to its next cue after the set duration.
    image->setPlaybackBehavior(2);
    image->setGoToNextDuration(0.5f);
    first->setNextCue(next);
    // The next cue names an output zone: it goes there.
    auto& zones = TSZoneController::sharedController();
    // The controller is shared by the whole program, so its list is kept and put back once the
    // next cue has found its place.
    const auto keptZones = zones.zoneData();
    auto data = std::make_shared<TSZoneData>();
    auto zone = zones.zoneWithRect(QRectF(1280, 720, 640, 360));
    data->zones().append(zone);
    // Replaces the list in memory without saving, so this zone is not written to a file here.
    zones.setZoneData(data);
    next->setTargetZoneUUID(zone->UUID());

    Posted nextCue("RenderHelperTriggerNextCue");
    Posted triggered("TSTriggerBackgroundNotification");
    TSTimeNotifyingProxy::clearLatch();
    helper.triggerAd(3, first, cut(), QRectF(0, 0, 640, 360));
    EXPECT_TRUE(helper.isMonitoringTime());
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), isGreen));
    // This wait draws no frames: the image clock runs without them, unlike the clocks of the
    // videos. The limit leaves room for more than one of its one-second ticks.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return nextCue.notes.size() == 1; }, 2500));
    EXPECT_EQ(nextCue.notes[0].object, next.get());
    // The cue counts as the current background cue although it plays on the advertisement layer.
    EXPECT_EQ(helper.currentBackgroundCue(), next);
    // The next advertisement stays on the advertisement layer, in the same
    // engine zone, at the rectangle of its output zone.
    EXPECT_TRUE(triggered.notes.empty());
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), isGreen));
    // The first picture is gone without a clear, because the next cue took over engine zone 3 and
    // moved its rectangle.
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), [](QRgb p) { return !isGreen(p); }));
    zones.setZoneData(keptZones);
    helper.clearBackground();
    // clearBackground must not touch it, which shows that the next cue did not slip to the
    // background layer.
    EXPECT_TRUE(isGreen(engine.frame(2).pixel(1600, 900)));
    // Still addressed as zone 3: the output zone gave the rectangle, not the engine's zone number.
    helper.clearZone(3, 0);
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), [](QRgb p) { return !isGreen(p); }));
    helper.clearAll();
    // With no cue left to go on, clearAll also stops the time monitoring that the trigger started.
    EXPECT_FALSE(helper.isMonitoringTime());
}

TEST(TSBackgroundMedia, CreationMakesTheAudioOutputsAndLiveVideoWithoutADeviceShowsNothing)
{
    // Set before the engine is made, because the audio outputs are created with it and take their
    // channel count and delay from here.
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setInteger(4, QStringLiteral("TSAudioChannelCount"));
    defaults.setDouble(120, QStringLiteral("TSAudioDelay"));
    {
        // The inner block ends the engine before the defaults are removed again.
        TestEngine engine(QSize(640, 360));
        TSRendererHelper& helper = engine.helper();
        mxAudioOut* out = helper.getAudioOut();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->mChannels, 4);
        EXPECT_STREQ(out->DeviceUID(), "default");
        EXPECT_EQ(helper.audioDelay(), 120);
        helper.setAudioDelay(1501); // out of range: 0
        EXPECT_EQ(helper.audioDelay(), 0);
        helper.setVolume(0.5f);
        EXPECT_EQ(helper.masterVolumeLevel(), 0.5f);

        const QImage before = engine.frame(1);
        // Both ways of starting live video are tried with a device that does not exist, one in a
        // rectangle on a layer and one on the whole surface with a microphone as well.
        helper.triggerLiveVideoOnLayer(1, 2, QStringLiteral("no such camera"), QString(), 0, true, 0,
                                       QRectF(0, 0, 320, 180));
        helper.triggerLiveVideo(QStringLiteral("no such camera"), QStringLiteral("no such microphone"), 0, true, 0);
        // Compares the images pixel by pixel, so even a black rectangle in place of the missing
        // camera would be noticed on a surface that is not black.
        EXPECT_EQ(engine.frame(2), before);
    }
    // The store is shared by the whole program; later tests must find no value here.
    defaults.removeObjectForKey(QStringLiteral("TSAudioChannelCount"));
    defaults.removeObjectForKey(QStringLiteral("TSAudioDelay"));
}

TEST(TSBackgroundVideo, VideoCuesShowOnTheBackgroundUntilAStillReplacesThem)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    auto video = TSMediaCue::initWithFilePath(files.blueVideo);
    ASSERT_TRUE(video && std::dynamic_pointer_cast<TSVideoElement>(video->element()));

    Posted triggered("TSTriggerBackgroundNotification");
    // The trigger follows at once, without waiting for the preroll to finish.
    helper.prerollCue(video);
    helper.triggerBackground(0, video, cut(), std::nullopt);
    ASSERT_EQ(triggered.notes.size(), 1u);
    EXPECT_EQ(triggered.notes[0].object, video.get());
    // True because the trigger was called without its last argument.
    EXPECT_EQ(triggered.notes[0].userInfo.value(QStringLiteral("autoStart")), QVariant(true));
    EXPECT_EQ(helper.currentBackgroundCue(), video);
    EXPECT_TRUE(helper.hasCurrentBackgroundVideoElement());
    // Without a rectangle the video covers the whole surface.
    EXPECT_TRUE(frameShows(engine, QPoint(960, 540), isBlue));
    EXPECT_TRUE(isBlue(engine.frame(1).pixel(40, 1040)));
    // A tenth of a second is three frames at 30 a second, room for how the file rounds its length.
    EXPECT_NEAR(helper.getBackgroundDuration(), 2.0, 0.1);

    // A still in a rectangle replaces the video in zone 0.
    auto still = TSMediaCue::initWithFilePath(files.greenImage);
    ASSERT_TRUE(still && still->element());
    helper.triggerBackground(0, still, cut(), QRectF(100, 100, 400, 300));
    // This point was blue until now, so green there proves that the still has arrived.
    EXPECT_TRUE(frameShows(engine, QPoint(300, 250), isGreen));
    // Neither colour outside the rectangle: the video is gone and the still keeps to its bounds.
    EXPECT_TRUE(frameShows(engine, QPoint(1500, 900), [](QRgb p) { return !isBlue(p) && !isGreen(p); }));
    EXPECT_FALSE(helper.hasCurrentBackgroundVideoElement());
    // No video in zone 0 reads as a duration of zero, not as an error or the length of the last
    // clip.
    EXPECT_EQ(helper.getBackgroundDuration(), 0.0);
}

// The engine's clock runs with the frames it draws: these use a small
// surface so that frames are cheap.
TEST(TSBackgroundVideo, TransportDrivesThePlayingBackground)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine(QSize(320, 180));
    TSRendererHelper& helper = engine.helper();
    auto video = TSMediaCue::initWithFilePath(files.blueVideo);
    // As read from a file without a play rate: it plays at the default rate.
    std::dynamic_pointer_cast<TSVideoElement>(video->element())->setPlayRate(0);
    helper.triggerBackground(0, video, cut(), std::nullopt);
    EXPECT_TRUE(frameShows(engine, QPoint(160, 90), isBlue));
    EXPECT_NEAR(helper.getBackgroundDuration(), 2.0, 0.1);
    EXPECT_TRUE(whileRendering(engine, [&] { return helper.getBackgroundPos() > 0.2; }, 8000));
    helper.pauseBackground();
    const double paused = helper.getBackgroundPos();
    // The result is of no use here; the call draws frames for 200 ms, in which a clip that is
    // still running would move on.
    whileRendering(engine, [] { return false; }, 200);
    EXPECT_NEAR(helper.getBackgroundPos(), paused, 0.05);
    // Back to 0.1 s, playing again.
    helper.setBackgroundPos(0.1);
    helper.playBackground();
    // The window around 0.1 s allows for frames drawn since the seek. The wait after it, for a
    // position beyond 0.6 s, shows that the clip really runs on.
    EXPECT_TRUE(whileRendering(engine, [&] {
        const double p = helper.getBackgroundPos();
        return p > 0.05 && p < 0.5;
    }, 8000));
    EXPECT_TRUE(whileRendering(engine, [&] { return helper.getBackgroundPos() > 0.6; }, 8000));
    // Cleared, the zone holds no video once the frames have taken it out.
    helper.clearBackground();
    // The clear takes effect through drawn frames, so the duration is polled while drawing and not
    // read straight after the call.
    EXPECT_TRUE(whileRendering(engine, [&] { return helper.getBackgroundDuration() == 0.0; }, 4000));
}

TEST(TSBackgroundVideo, AdvertisementVideosPlayInTheirZones)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();
    auto still = TSMediaCue::initWithFilePath(files.greenImage);
    auto video = TSMediaCue::initWithFilePath(files.blueVideo);
    Posted triggered("TSTriggerBackgroundNotification");
    // A still in zone 5 and a video in zone 6 play side by side on one layer, so a clear of one
    // kind must not reach the other.
    helper.triggerAd(5, still, cut(), QRectF(0, 0, 640, 360));
    helper.triggerAd(6, video, cut(), QRectF(1280, 720, 640, 360));
    EXPECT_TRUE(triggered.notes.empty());
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), isGreen));
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), isBlue));
    EXPECT_FALSE(isGreen(engine.frame(1).pixel(960, 540)));

    // Clearing zone 5 leaves zone 6.
    helper.clearZone(5, 0);
    EXPECT_TRUE(frameShows(engine, QPoint(320, 180), [](QRgb p) { return !isGreen(p); }));
    EXPECT_TRUE(isBlue(engine.frame(1).pixel(1600, 900)));
    helper.clearAds();
    // Tested for blue this time, as the picture left in zone 6 is the clip.
    EXPECT_TRUE(frameShows(engine, QPoint(1600, 900), [](QRgb p) { return !isBlue(p); }));
}

TEST(TSBackgroundVideo, CuesGoOnToTheirNextCueAtTheirMediaTimes)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine(QSize(320, 180));
    TSRendererHelper& helper = engine.helper();
    // A still for half a second, then a video that goes on 0.5 s before its
    // end (its transition's length), then a still again.
    auto first = TSMediaCue::initWithFilePath(files.greenImage);
    auto video = TSMediaCue::initWithFilePath(files.blueVideo);
    auto last = TSMediaCue::initWithFilePath(files.greenImage);
    auto* image = dynamic_cast<TSImageElement*>(first->element().get());
    ASSERT_TRUE(image);
    // The still's half second comes from its element. The clip below has no such duration and goes
    // by its own length and transition.
    image->setPlaybackBehavior(2);
    image->setGoToNextDuration(0.5f);
    first->setNextCue(video);
    auto* clip = dynamic_cast<TSVideoElement*>(video->element().get());
    ASSERT_TRUE(clip);
    clip->setPlaybackBehavior(2);
    auto fade = std::make_shared<TSTransition>();
    fade->setTransitionType(1);
    fade->setTransitionDuration(0.5);
    // Placed on the cue itself, not passed to the trigger: its 0.5 s is taken off the clip's 2.0
    // s, so the next cue is due at 1.5 s.
    video->setTransitionObject(fade);
    video->setNextCue(last);

    Posted next("RenderHelperTriggerNextCue");
    TSTimeNotifyingProxy::clearLatch();
    // In zone 2: the media time is read from the zone the video plays in.
    helper.triggerBackground(2, first, cut(), std::nullopt);
    EXPECT_TRUE(frameShows(engine, QPoint(160, 90), isGreen));
    // Half a second on the one-second image clock: the first tick goes on.
    ASSERT_TRUE(whileRendering(engine, [&] { return next.notes.size() == 1; }, 4000));
    EXPECT_EQ(next.notes[0].object, video.get());
    EXPECT_EQ(helper.currentBackgroundCue(), video);
    EXPECT_TRUE(frameShows(engine, QPoint(160, 90), isBlue));
    EXPECT_EQ(helper.getBackgroundPos(), 0.0); // the transport's zone 0 is empty
    // The video's callback at 2.0 - 0.5 s.
    ASSERT_TRUE(whileRendering(engine, [&] { return next.notes.size() == 2; }, 10000));
    EXPECT_EQ(next.notes[1].object, last.get());
    EXPECT_EQ(helper.currentBackgroundCue(), last);
    // Green again, as in the first cue, but blue was seen in between, so this is the last still.
    EXPECT_TRUE(frameShows(engine, QPoint(160, 90), isGreen));
    helper.clearAll();
    EXPECT_FALSE(helper.isMonitoringTime());
}

TEST(TSBackgroundVideo, SlideVideoElementsPlayInsideTheirBounds)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    auto slide = std::make_shared<TSDisplaySlide>();
    auto clip = TSVideoElement::elementForSource(QUrl::fromLocalFile(files.redVideo));
    // The left edge lies between two pixels, so the checks below keep 5 pixels or more away from
    // the edges.
    clip->setBounds(QRectF(200.4, 300, 400, 300));
    slide->addElement(clip);
    TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);
    EXPECT_TRUE(frameShows(engine, QPoint(400, 450), isRed));
    const QImage frame = engine.frame(1);
    // Near opposite corners of a 400 x 300 area. The clip is 320 x 180; fitted with its shape kept
    // it would be 225 high and leave bars of about 37 pixels, where both points would fail.
    EXPECT_TRUE(isRed(frame.pixel(205, 305)));
    EXPECT_TRUE(isRed(frame.pixel(595, 595)));
    // One point about 10 pixels beyond each side: left, right, top and bottom.
    for (QPoint outside : {QPoint(190, 450), QPoint(610, 450), QPoint(400, 290), QPoint(400, 610)})
        EXPECT_FALSE(isRed(frame.pixel(outside))) << outside.x() << "," << outside.y();
    engine.helper().clearSlide();
    // The slide renderer is shared and outlives this test, so it must let go of the objects it
    // observes.
    TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
}

TEST(TSBackgroundMedia, ElementEffectsReachTheEngine)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine(QSize(320, 180));
    TSRendererHelper& helper = engine.helper();
    auto plain = TSMediaCue::initWithFilePath(files.greenImage);
    helper.triggerBackground(0, plain, cut(), std::nullopt, false);
    ASSERT_TRUE(frameShows(engine, QPoint(160, 90), isGreen));
    // The untinted colour as this engine draws it, taken for comparison because a drawn pixel need
    // not be exactly 0x00ff00.
    const QRgb without = engine.frame(1).pixel(160, 90);

    std::shared_ptr<TSEffect> tint;
    // The effect is copied, so the cue gets one of its own and the helper's prototype stays as it
    // was. If no effect has this name, the pointer stays null and the assertion ends the test.
    for (const auto& prototype : helper.loadFX())
        if (prototype->displayName() == QLatin1String("Tint"))
            tint = prototype->copy();
    ASSERT_TRUE(tint);
    auto tinted = TSMediaCue::initWithFilePath(files.greenImage);
    auto image = std::dynamic_pointer_cast<TSImageElement>(tinted->element());
    ASSERT_TRUE(image);
    image->addEffect(tint);
    helper.triggerBackground(0, tinted, cut(), std::nullopt, false);
    // Asks for a change, not for a certain colour. While the plain picture is still showing the
    // pixel equals the earlier one, so the wait ends when the tinted cue has replaced it.
    EXPECT_TRUE(frameShows(engine, QPoint(160, 90), [without](QRgb p) { return p != without; }))
        << std::hex << without;
}

TEST(TSBackgroundVideo, TheFirstTriggerRecordsTheTransitionTime)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine(QSize(320, 180));
    auto video = TSMediaCue::initWithFilePath(files.blueVideo);
    auto element = std::dynamic_pointer_cast<TSVideoElement>(video->element());
    ASSERT_TRUE(element);
    element->setPlaybackBehavior(2);
    auto dissolve = std::make_shared<TSTransition>();
    dissolve->setTransitionType(0);
    dissolve->setTransitionDuration(0.75);
    engine.helper().triggerBackground(0, video, dissolve, std::nullopt);
    // Read without a wait or a frame: the time is recorded on the element before the trigger
    // returns.
    EXPECT_EQ(element->currentTransitionTime(), 0.75);
    auto longer = std::make_shared<TSTransition>();
    longer->setTransitionType(0);
    longer->setTransitionDuration(2);
    // The same cue with a transition of 2 s; the element keeps its 0.75.
    engine.helper().triggerBackground(0, video, longer, std::nullopt);
    EXPECT_EQ(element->currentTransitionTime(), 0.75) << "kept once recorded";
    engine.helper().clearAll();
}

namespace {
// A thumbnail's outcome, handed over from the thumbnail queue.
struct Thumbnail {
    // Guards the three members below, which the completion fills on another thread.
    std::mutex lock;
    bool done = false;
    QImage image;
    TSError error;
    // The completion holds this, so a Thumbnail has to live until its answer has come.
    TSRendererHelper::ThumbnailCompletion completion()
    {
        return [this](const QImage& i, const TSError& e) {
            std::lock_guard<std::mutex> hold(lock);
            image = i;
            error = e;
            // Set under the same lock as the results. A caller that has seen arrived return true
            // can therefore read image and error without locking again.
            done = true;
        };
    }
    bool arrived(TestEngine& engine)
    {
        // Draws while it waits, because the engine answers a request for a movie frame only when
        // frames are being drawn.
        return whileRendering(engine, [this] {
            std::lock_guard<std::mutex> hold(lock);
            return done;
        }, 8000);
    }
};
} // namespace

TEST(TSBackgroundVideo, ThumbnailsAreFramesOfTheMovieFromTheEngine)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    TSRendererHelper& helper = engine.helper();

    // Automatic position: half of 4 s, so the blue half shows; rows top first.
    auto clip = std::make_shared<TSVideoElement>();
    clip->setSource(QUrl::fromLocalFile(files.splitVideo));
    Thumbnail automatic;
    // The -1 asks for the automatic position. In this clip that is 2 s, past the change at 1.5 s.
    helper.thumbnailForElement(clip.get(), -1, automatic.completion());
    ASSERT_TRUE(automatic.arrived(engine));
    EXPECT_TRUE(automatic.error.isNull());
    ASSERT_EQ(automatic.image.size(), QSize(160, 90));
    // Row 20 is in the upper half and row 70 in the lower, which begins at row 45. An image handed
    // over bottom first would show the two colours swapped.
    EXPECT_TRUE(isRed(automatic.image.pixel(80, 20))) << std::hex << automatic.image.pixel(80, 20);
    EXPECT_TRUE(isBlue(automatic.image.pixel(80, 70))) << std::hex << automatic.image.pixel(80, 70);

    Thumbnail early;
    helper.thumbnailForMovie(files.splitVideo, 0.5, early.completion());
    ASSERT_TRUE(early.arrived(engine));
    // The same pixel as the blue one above. At 0.5 s the lower half is still red, so the position
    // asked for was really used.
    EXPECT_TRUE(isRed(early.image.pixel(80, 70))) << std::hex << early.image.pixel(80, 70);

    auto still = std::make_shared<TSImageElement>();
    still->setSource(QUrl::fromLocalFile(files.greenImage));
    Thumbnail picture;
    helper.thumbnailForElement(still.get(), -1, picture.completion());
    ASSERT_TRUE(picture.arrived(engine));
    // The picture comes in its own size, not scaled to that of the movies.
    ASSERT_EQ(picture.image.size(), QSize(64, 36));
    EXPECT_TRUE(isGreen(picture.image.pixel(32, 18)));

    // Failures: no path is code 1, a missing file the engine's code, another
    // kind of element -1; each completes without an image.
    struct Case {
        const char* name;
        std::function<void(TSRendererHelper::ThumbnailCompletion)> ask;
        // Empty where the code comes from the engine; such a case is then checked for a code other
        // than zero and no more.
        std::optional<qint64> code;
    };
    auto noPath = std::make_shared<TSVideoElement>();
    auto shape = std::make_shared<TSShapeElement>();
    const QString missing = files.splitVideo + QStringLiteral(".missing");
    const std::vector<Case> cases{
        {"no path", [&](auto c) { helper.thumbnailForElement(noPath.get(), -1, c); }, 1},
        {"missing file", [&](auto c) { helper.thumbnailForMovie(missing, -1, c); }, std::nullopt},
        {"shape", [&](auto c) { helper.thumbnailForElement(shape.get(), -1, c); }, -1},
    };
    for (const Case& c : cases) {
        // A new one for each case, so an earlier answer cannot be taken for this one.
        Thumbnail failed;
        c.ask(failed.completion());
        ASSERT_TRUE(failed.arrived(engine)) << c.name;
        EXPECT_TRUE(failed.image.isNull()) << c.name;
        EXPECT_EQ(failed.error.domain(), TessmoorErrorDomain) << c.name;
        EXPECT_NE(failed.error.code(), 0) << c.name;
        if (c.code) {
            EXPECT_EQ(failed.error.code(), *c.code) << c.name;
        }
    }
}

TEST(TSBackgroundVideo, AThumbnailWithoutADrawnFrameFailsAndIsNotStored)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    // No frames are drawn: the engine's snapshot times out.
    TestEngine engine;
    QTemporaryDir folder;
    // A copy in a new folder has a path no other test has used, so no stored thumbnail can exist
    // for it.
    const QString movie = folder.filePath(QStringLiteral("Undrawn.mov"));
    ASSERT_TRUE(QFile::copy(files.splitVideo, movie));
    Thumbnail direct;
    engine.helper().thumbnailForMovie(movie, -1, direct.completion());
    // Waits without drawing, where arrived would draw frames and let the snapshot succeed. The
    // lock is needed because the completion may be running at that moment.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        std::lock_guard<std::mutex> hold(direct.lock);
        return direct.done;
    }, 8000));
    EXPECT_TRUE(direct.image.isNull());
    EXPECT_EQ(direct.error.domain(), TessmoorErrorDomain);
    EXPECT_EQ(direct.error.code(), -3);

    // Through the image controller: the placeholder stays, no file is kept.
    auto clip = std::make_shared<TSVideoElement>();
    clip->setSource(QUrl::fromLocalFile(movie));
    // The controller's key is the path with its slashes replaced: /tmp/x/Undrawn.mov becomes
    // _tmp_x_Undrawn.mov, and the stored file adds .png to that.
    const QString key = QString(movie).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString stored = TSTivImageController::thumbnailFolder() + QLatin1Char('/') + key + QStringLiteral(".png");
    Posted replaced(TSTivImageController::replacedImageNotification.toUtf8().constData());
    TSTivImageController& images = TSTivImageController::sharedImageController();
    // Also starts the request for the movie's frame, which is why the next line already finds a
    // placeholder under the key.
    const QImage before = clip->image();
    EXPECT_FALSE(images.imageForUUID(key).isNull()) << "the placeholder while asked";
    // The entry going away marks the end of the failed request, so the checks below are not made
    // too early.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return images.imageForUUID(key).isNull(); }, 8000));
    // Gives a notification that is still on its way time to arrive, so the empty list means that
    // none was posted.
    TSTestSupport::processEventsFor(100);
    EXPECT_TRUE(replaced.notes.empty());
    EXPECT_FALSE(QFileInfo::exists(stored));
    EXPECT_EQ(clip->image(), before);

    // Asked again while frames are drawn, the thumbnail comes and is kept.
    images.imageWithSizeForVideoElement(QSizeF(240, 135), clip.get(), {});
    ASSERT_TRUE(whileRendering(engine, [&] { return !replaced.notes.empty(); }, 30000));
    EXPECT_TRUE(QFileInfo::exists(stored));
}

TEST(TSBackgroundVideo, AVideoElementsPictureBecomesAFrameOfItsMovie)
{
    const MediaFiles& files = MediaFiles::get();
    ASSERT_TRUE(files.ok);
    TestEngine engine;
    // The image controller asks the bridge for the frame of a movie it has
    // no thumbnail of; the element shows the placeholder until it arrives.
    auto clip = std::make_shared<TSVideoElement>();
    clip->setSource(QUrl::fromLocalFile(files.splitVideo));
    const QString key = QString(files.splitVideo).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString stored = TSTivImageController::thumbnailFolder() + QLatin1Char('/') + key + QStringLiteral(".png");
    // Listening starts before the picture is asked for, so the notice cannot be missed.
    Posted replaced(TSTivImageController::replacedImageNotification.toUtf8().constData());
    // Called for its effect: asking for the picture sets off the request. The placeholder it
    // returns is not looked at.
    clip->image();
    // However slowly a busy machine draws: the picture comes once frames are drawn.
    ASSERT_TRUE(whileRendering(engine, [&] { return !replaced.notes.empty(); }, 120000));
    const QImage picture = clip->image();
    // One and a half times the movie's 160 x 90, so the halves now meet between rows 67 and 68,
    // and the points below lie well to either side.
    ASSERT_EQ(picture.size(), QSize(240, 135));
    EXPECT_TRUE(isRed(picture.pixel(120, 30))) << std::hex << picture.pixel(120, 30);
    EXPECT_TRUE(isBlue(picture.pixel(120, 105))) << std::hex << picture.pixel(120, 105);
    // Kept for the next run of the program.
    const QImage file(stored);
    ASSERT_EQ(file.size(), QSize(240, 135));
    EXPECT_TRUE(isBlue(file.pixel(120, 105)));
}
