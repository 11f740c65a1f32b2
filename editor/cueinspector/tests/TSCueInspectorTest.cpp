// The cue inspector on the real engine (EGL surfaceless): opening cues,
// property changes reaching the preview, effects, thumbnails and the
// property actions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "RenderView.h"
#include "TSCueInspectorController.h"
#include "TSDialogTestSupport.h"
#include "TSEffect.h"
#include "TSEffectsViewController.h"
#include "TSEffectsWrapper.h"
#include "TSImageElement.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSRenderTestSupport.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSVideoUIController.h"
#include "mxSBRender.h"
#include "mxTexObj.h"

namespace {

// A picture, red on its left half and blue on its right.
QString makeHalves(const QDir& folder)
{
    // Columns 0 to 159 stay red and 160 to 319 turn blue, so two sampled points are enough to
    // detect a horizontal flip. PNG keeps the colours exact. A failed save gives an empty path.
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 180; ++y)
        for (int x = 160; x < 320; ++x)
            image.setPixelColor(x, y, Qt::blue);
    const QString path = folder.filePath(QStringLiteral("halves.png"));
    return image.save(path) ? path : QString();
}

// The limits leave room for the changes that drawing and scaling make to colours. An even mix such
// as 128, 0, 128 is neither red nor blue.
bool isRed(const QColor& c) { return c.red() > 180 && c.blue() < 80; }
bool isBlue(const QColor& c) { return c.blue() > 180 && c.red() < 80; }

// Each test gets its own engine and folder, but the inspector comes from a shared accessor and is
// not owned here. TearDown therefore has to end its work before the engine goes.
class TSCueInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<TestEngine>(QSize(1920, 1080));
        // The display link draws, as in the program.
        engine->helper().startDisplayLink();
        inspector = TSCueInspectorController::sharedInspectorController();
        ASSERT_TRUE(inspector);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp failed, so the inspector may still be
        // null.
        if (inspector)
            inspector->prepareToQuit();
        engine.reset();
    }
    // Frames drawn while waiting, as the display link would draw them.
    template <typename Predicate>
    bool drawUntil(Predicate predicate, int timeoutMs = 8000)
    {
        // Every poll draws a frame before asking, so the predicate sees the result of the latest
        // changes. The result is false when the time runs out first.
        return TSTestSupport::waitUntil([&] {
            engine->helper().renderFrame();
            return predicate();
        }, timeoutMs);
    }
    mxTexObj* shown()
    {
        mxSBRender* r = engine->helper().getRenderer();
        mxTexObj* object = r ? r->CueInspectorObject() : nullptr;
        if (r)
            engine->helper().releaseRenderer();
        return object;
    }

    QTemporaryDir dir;
    std::unique_ptr<TestEngine> engine;
    TSCueInspectorController* inspector = nullptr;
};

TEST_F(TSCueInspectorTest, AStillCueShowsAndItsFlipReachesTheEngineAndTheThumbnail)
{
    const QString path = makeHalves(QDir(dir.path()));
    auto cue = TSMediaCue::initWithFilePath(path);
    ASSERT_TRUE(cue);
    // Takes the transition away first, so the check below proves that opening the cue puts one in.
    cue->setTransitionObject(nullptr);
    int completions = 0;
    inspector->inspectCues({cue}, [&] { ++completions; });
    EXPECT_TRUE(inspector->inspectorWindow()->isVisible());
    EXPECT_TRUE(inspector->isWindowOpen());
    EXPECT_TRUE(inspector->isImageCue());
    EXPECT_FALSE(inspector->isVideoCue());
    EXPECT_TRUE(inspector->renderViewContainer()->isVisible());
    // isVisibleTo asks about the group only up to the property page; isVisible would also be false
    // just because another tab is in front.
    EXPECT_FALSE(inspector->videoPropertiesGroup()->isVisibleTo(inspector->videoImagePropertyView()));
    EXPECT_EQ(engine->helper().renderView(2), inspector->renderView());
    EXPECT_EQ(inspector->observingCue(), cue);
    EXPECT_EQ(cue->element()->parentCue(), cue);
    // A cue without a transition gets the blank one.
    ASSERT_TRUE(cue->transitionObject());
    EXPECT_EQ(inspector->effectsController()->observedEffectsObject(), inspector->observingElement());

    // The preview shows the picture as it is: red on the left.
    ASSERT_TRUE(drawUntil([&] { return shown() != nullptr; }));
    QImage preview;
    // The first frames can be missing or still without the picture, so drawing goes on until the
    // left point is red. The points at x 200 and 440 lie on either side of the picture's middle.
    ASSERT_TRUE(drawUntil([&] {
        preview = engine->helper().ciFrameImage();
        return !preview.isNull() && isRed(preview.pixelColor(200, 180));
    })) << "the inspector's preview";
    EXPECT_TRUE(isBlue(preview.pixelColor(440, 180)));

    // Horizontal flip: the engine gets mode 2, and a second later the
    // thumbnail (135 high) shows blue on the left.
    inspector->flipHorizontalCheckBox()->click();
    EXPECT_TRUE(cue->element() && std::dynamic_pointer_cast<TSImageElement>(cue->element())->isFlippedHorizontally());
    ASSERT_TRUE(shown());
    // No frame is drawn between the click and this check: the flip has to reach the engine's
    // object at once, while the thumbnail waits.
    EXPECT_EQ(shown()->flipMode, 2);
    EXPECT_TRUE(inspector->isThumbnailPending());
    QString stored;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTivImageController::replacedImageNotification, nullptr,
        [&](const TSNotification& n) { stored = n.userInfo.value(QStringLiteral("key")).toString(); });
    ASSERT_TRUE(drawUntil([&] { return completions > 0; }, 10000));
    EXPECT_EQ(stored, cue->UUID());
    const QImage thumbnail = TSTivImageController::sharedImageController().imageForUUID(cue->UUID());
    ASSERT_FALSE(thumbnail.isNull());
    // The picture is 320 by 180, so a height of 135 gives 135 * 320 / 180 = 240 in width. The
    // points at 40 and 200 lie in the left half, 0 to 119, and the right half, 120 to 239.
    EXPECT_EQ(thumbnail.height(), 135);
    EXPECT_EQ(thumbnail.width(), 240);
    EXPECT_TRUE(isBlue(thumbnail.pixelColor(40, 67))) << "flipped: blue on the left " << thumbnail.pixelColor(40, 67).name().toStdString() << " " << thumbnail.pixelColor(200, 67).name().toStdString();
    EXPECT_TRUE(isRed(thumbnail.pixelColor(200, 67)));
    EXPECT_TRUE(QFile::exists(TSTivImageController::thumbnailFolder() + QLatin1Char('/') + cue->UUID() + QStringLiteral(".png")));

    // Undo-free reset: both flips off, mode 0.
    inspector->resetImageFlip();
    // The reset has to change the engine's object and the check box together.
    EXPECT_EQ(shown()->flipMode, 0);
    EXPECT_FALSE(inspector->flipHorizontalCheckBox()->isChecked());
}

// Changes at 0 and 500 ms must give one thumbnail at about 1500 ms, as each change starts the wait
// of a second again. A wait that ran on from the first change would end at 1000 ms, only 500 after
// the second, and fail the check for 950.
TEST_F(TSCueInspectorTest, BurstsMakeOneThumbnailASecondAfterTheLastChange)
{
    auto cue = TSMediaCue::initWithFilePath(makeHalves(QDir(dir.path())));
    ASSERT_TRUE(cue);
    int completions = 0;
    inspector->inspectCues({cue}, [&] { ++completions; });
    auto element = inspector->observingElement();
    ASSERT_TRUE(element);
    element->setValueForKey(QStringLiteral("flippedVertically"), true);
    const qint64 start = TSTestSupport::nowMs();
    TSTestSupport::processEventsFor(500);
    element->setValueForKey(QStringLiteral("flippedVertically"), false);
    const qint64 second = TSTestSupport::nowMs();
    ASSERT_TRUE(drawUntil([&] { return completions > 0; }, 10000));
    // The clock is read just after each change, so the measured spans can come out slightly short;
    // 50 ms of slack covers this and coarse timers.
    EXPECT_GE(TSTestSupport::nowMs() - second, 950);
    EXPECT_GE(TSTestSupport::nowMs() - start, 1450);
    // Leaves time for a surplus thumbnail to show up before the count is checked.
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(completions, 1);
}

TEST_F(TSCueInspectorTest, EffectsReachThePreviewAndAnnounceTheirRows)
{
    auto cue = TSMediaCue::initWithFilePath(makeHalves(QDir(dir.path())));
    ASSERT_TRUE(cue);
    inspector->inspectCues({cue});
    ASSERT_TRUE(drawUntil([&] { return shown() != nullptr; }));
    const QList<TSEffectsWrapper*> rows = inspector->effectsController()->effects();
    ASSERT_GE(rows.size(), 2) << "the engine's effects";
    QVariantList announced;
    QStringList uuids;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEffectRowChanged"), nullptr, [&](const TSNotification& n) {
            announced.append(n.userInfo.value(QStringLiteral("value")));
            uuids.append(n.userInfo.value(QStringLiteral("UUID")).toString());
        });
    rows.at(0)->checkBox()->click();
    rows.at(1)->checkBox()->click();
    EXPECT_EQ(shown()->effectCount, 2);
    auto element = inspector->observingElement();
    ASSERT_EQ(element->effects().size(), 2);
    // Off again: exactly that effect leaves the preview.
    rows.at(1)->checkBox()->click();
    EXPECT_EQ(shown()->effectCount, 1);
    EXPECT_EQ(announced, (QVariantList{true, true, false}));
    // The instance is a copy of the row's prototype, and the announcement has to carry the
    // prototype's UUID, because the list finds the row by it.
    EXPECT_EQ(uuids.last(), rows.at(1)->prototype()->UUID());
    EXPECT_TRUE(inspector->isThumbnailPending());

    // effectInArray gives the effect of the first list that the second lacks: b for a, b, c
    // against a, c. With the shorter list first nothing is left over, so it gives null.
    auto a = std::make_shared<TSEffect>(), b = std::make_shared<TSEffect>(), c = std::make_shared<TSEffect>();
    EXPECT_EQ(TSCueInspectorController::effectInArray({a, b, c}, {a, c}), b);
    EXPECT_EQ(TSCueInspectorController::effectInArray({a, c}, {a, b, c}), nullptr);
}

// The first opening, Properties chosen on the tab bar: the page shows its
// own controls only; the effects' rows (Blur, Tint...) stay on the Effects
// page until it is chosen.
TEST_F(TSCueInspectorTest, ThePropertiesTabShowsNoEffectsThroughItTheFirstTime)
{
    auto cue = TSMediaCue::initWithFilePath(makeHalves(QDir(dir.path())));
    ASSERT_TRUE(cue);
    inspector->inspectCues({cue});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector->inspectorWindow()));
    QTabWidget* tabs = inspector->inspectorTabView();
    QTabBar* bar = tabs->tabBar();
    int properties = -1, effects = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Properties"))
            properties = i;
        if (tabs->tabText(i) == QLatin1String("Effects"))
            effects = i;
    }
    ASSERT_GE(properties, 0);
    ASSERT_GE(effects, 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(properties).center());
    TSTestSupport::processEventsFor(20);
    ASSERT_EQ(tabs->currentIndex(), properties);
    const QList<TSEffectsWrapper*> rows = inspector->effectsController()->effects();
    ASSERT_GE(rows.size(), 2);
    EXPECT_FALSE(inspector->colorAdjustmentView()->isVisible()) << "the effects page lies over the properties";
    QStringList shownTitles;
    // isVisible is true only when the label and all its parents are shown, so a title collected
    // here is on a page in view. The titles go into the failure message.
    for (TSEffectsWrapper* row : rows)
        if (QLabel* title = row->titleBarView()->findChild<QLabel*>(QStringLiteral("titleField")); title && title->isVisible())
            shownTitles << title->text();
    EXPECT_TRUE(shownTitles.isEmpty()) << shownTitles.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(inspector->videoImagePropertyView()->isVisible());

    // Effects chosen: its rows show, the properties go.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(effects).center());
    TSTestSupport::processEventsFor(20);
    EXPECT_TRUE(inspector->colorAdjustmentView()->isVisible());
    EXPECT_FALSE(inspector->videoImagePropertyView()->isVisible());
    QLabel* first = rows.first()->titleBarView()->findChild<QLabel*>(QStringLiteral("titleField"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(TSCueInspectorTest, VideoPropertyActionsAndSelections)
{
    // Makes four seconds of plain red at 30 frames a second, 120 frames. The test needs an ffmpeg
    // with libx264 on the search path; waitForFinished gives false when it cannot start or takes
    // over a minute.
    QProcess ffmpeg;
    const QString movie = dir.filePath(QStringLiteral("clip.mp4"));
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=red:s=160x90:d=4:r=30"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("--"), movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    auto cue = TSMediaCue::initWithFilePath(movie);
    ASSERT_TRUE(cue);
    auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element());
    ASSERT_TRUE(video);
    // 600 ticks make a second, so the end and out points are both at 2400.
    video->setTimeScale(600);
    video->setEndPoint(4 * 600);
    video->setOutPoint(4 * 600);
    auto still = TSMediaCue::initWithFilePath(makeHalves(QDir(dir.path())));
    inspector->inspectCues({cue, still});
    EXPECT_TRUE(inspector->isVideoCue());
    EXPECT_TRUE(inspector->firstCueSelected());
    EXPECT_FALSE(inspector->lastCueSelected());
    EXPECT_TRUE(inspector->videoPropertiesGroup()->isVisibleTo(inspector->videoImagePropertyView()));
    EXPECT_TRUE(inspector->videoUIController()->isUpdating());
    EXPECT_TRUE(inspector->videoUIController()->controlsCueInspector());

    // The same argument has different effects: 5 takes the play rate from 1.5 to 0 but leaves the
    // volume at 0.7, while 2 sets either to 2.0. The uneven starting values make an unwanted
    // change visible.
    video->setPlayRate(1.5);
    inspector->jumpToPlayRate(5);
    EXPECT_EQ(video->playRate(), 0.0);
    inspector->jumpToPlayRate(2);
    EXPECT_EQ(video->playRate(), 2.0);
    video->setAudioVolume(0.7);
    inspector->jumpToVolume(5);
    EXPECT_EQ(video->audioVolume(), 0.7);
    inspector->jumpToVolume(2);
    EXPECT_EQ(video->audioVolume(), 2.0);
    // The argument is in tenths: 15 gives 1.5.
    inspector->setPlayRateFrom(15);
    EXPECT_DOUBLE_EQ(video->playRate(), 1.5);

    // An in point at 2.5 s of time scale 600 is 1500 ticks.
    ASSERT_TRUE(drawUntil([&] { return engine->helper().getBackgroundDurationCI() > 3; }));
    // Seeks only once the duration is known; the clip's 4 s leave room after 2.5.
    engine->helper().setBackgroundPosCI(2.5, false);
    // A frame lasts 1/30 s, about 0.033, so 0.04 lets the position land one frame away. In ticks
    // that is 600 * 0.04 = 24, an in point from 1476 to 1524, all within second 2 of the text
    // field.
    ASSERT_TRUE(drawUntil([&] { return std::abs(engine->helper().getBackgroundPosCI() - 2.5) < 0.04; }));
    inspector->setInPoint();
    EXPECT_NEAR(video->inPoint(), 1500, 600 * 0.04);
    EXPECT_TRUE(inspector->inPointTextField()->text().startsWith(QStringLiteral("00:00:02;")));
    inspector->resetInOutPoints();
    EXPECT_EQ(video->inPoint(), 0);
    EXPECT_EQ(video->outPoint(), video->endPoint());

    // The audio pop-up lists the devices; a choice is kept.
    ASSERT_GE(inspector->audioDevicePopUp()->count(), 1);
    const QVariantMap device = inspector->audioDevicePopUp()->itemData(0).toMap();
    EXPECT_EQ(device.value(QStringLiteral("UID")).toString(), QStringLiteral("default"));
    inspector->updateAudioDevice(device);
    // Reads the choice back from the stored defaults, not from the inspector, to show that it was
    // saved.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults()
                  .objectForKey(QStringLiteral("TSMediaCueInspectorAudioOutputDevice"))
                  .toMap()
                  .value(QStringLiteral("UID")),
              QStringLiteral("default"));

    // Two selected: element observation stops, the preview stays.
    inspector->setSelectionIndexes({0, 1});
    // With two cues selected there is no single element to edit. Choosing only index 1, the still,
    // brings back one that is both an image and the last cue.
    EXPECT_FALSE(inspector->observingElement());
    EXPECT_TRUE(inspector->renderViewContainer()->isVisible());
    inspector->setSelectionIndexes({1});
    EXPECT_TRUE(inspector->isImageCue());
    EXPECT_TRUE(inspector->lastCueSelected());

    // Closing ends the inspection.
    inspector->inspectorWindow()->close();
    EXPECT_FALSE(inspector->isWindowOpen());
    EXPECT_FALSE(inspector->renderViewContainer()->isVisible());
    EXPECT_FALSE(inspector->observingCue());
}

// Change Source with the dialog Qt shows: the picture's path entered in the
// dialog's own name field and its Select button pressed gives the cue the
// new picture; the next time the dialog opens in that picture's folder.
TEST_F(TSCueInspectorTest, ChangeSourceTakesTheFileChosenInTheDialog)
{
    const QString first = makeHalves(QDir(dir.path()));
    // Saving an image does not create folders, so this one is made first. It differs from the
    // first picture's folder, which lets the last check tell where the dialog opens the second
    // time.
    QDir().mkpath(dir.filePath(QStringLiteral("other")));
    const QString second = dir.filePath(QStringLiteral("other/green.png"));
    QImage green(320, 180, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(second));
    auto cue = TSMediaCue::initWithFilePath(first);
    ASSERT_TRUE(cue);
    inspector->inspectCues({cue});
    auto* change = inspector->inspectorWindow()->findChild<QPushButton*>(QStringLiteral("changeSourceButton"));
    ASSERT_TRUE(change && change->isEnabled());
    QTest::mouseClick(change, Qt::LeftButton);
    // The click returns while the dialog is open; a dialog run in a blocking loop would not let
    // the test get here.
    QFileDialog* panel = TSDialogTestSupport::visibleFileDialog(QStringLiteral("changeSourcePanel"));
    ASSERT_TRUE(panel);
    EXPECT_NE(QDir(panel->directory()).canonicalPath(), QDir::current().canonicalPath()) << "not the working folder";
    ASSERT_TRUE(TSDialogTestSupport::chooseInFileDialog(panel, second));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return cue->element()->source() == QUrl::fromLocalFile(second); }))
        << cue->element()->source().toString().toStdString();

    QTest::mouseClick(change, Qt::LeftButton);
    panel = TSDialogTestSupport::visibleFileDialog(QStringLiteral("changeSourcePanel"));
    ASSERT_TRUE(panel);
    // Canonical paths are compared because the temporary folder can lie behind a symbolic link.
    // For the file, canonicalPath gives its folder without the file name.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QFileInfo(second).canonicalPath());
    // Closes the dialog without a choice, so it does not stay open for the next test.
    panel->reject();
}

// Escape, typed in the inspector or in one of its fields, closes it as its
// close button does.
TEST_F(TSCueInspectorTest, EscapeClosesTheInspector)
{
    auto cue = TSMediaCue::initWithFilePath(makeHalves(QDir(dir.path())));
    ASSERT_TRUE(cue);
    for (const bool inAField : {false, true}) {
        inspector->inspectCues({cue}, [] {});
        QWidget* window = inspector->inspectorWindow();
        ASSERT_TRUE(window->isVisible());
        QWidget* target = window;
        if (inAField) {
            // Typed in a field, the key goes to the field first and must still close the window.
            target = window->findChild<QLineEdit*>();
            ASSERT_TRUE(target);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << (inAField ? "from a field" : "from the window");
        EXPECT_FALSE(inspector->isWindowOpen());
        EXPECT_FALSE(inspector->observingCue());
    }
}

} // namespace
